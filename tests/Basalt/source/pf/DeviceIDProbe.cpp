// Prints what pf::DeviceID answers on the host it runs on, one "name=value" line each: "device"
// for the device identifier, then the platform identifiers. The device identifier tests run it
// on hosts of their own; its one argument is the application-data folder of the registry, and
// the keychain is the Secret Service the environment names.

#include "Basalt/source/io/File.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/util/RegistryAccessor.h"

#include <cstdio>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    io::setAppDataPath(argv[1]);
    // The registry key of the device identifier tests.
    util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x11));
    pf::DeviceID device;
    std::printf("device=%s\n", device.getDeviceID().c_str());
    for (const auto& [name, value] : device.getPlatformIDs())
        std::printf("%s=%s\n", name.c_str(), value.c_str());
    return 0;
}
