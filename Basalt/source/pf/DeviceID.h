#pragma once
// Which device and which installation the SDK runs on. Identifiers leave as texts; device
// identifiers are published only as SHA-1 digests. The identifier for vendor is cached in
// the keychain and the registry so it survives a reinstallation. Queries may run on any
// thread but not two at a time (the keychain store takes no lock).

#include "Basalt/source/lang/Object.h"

#include <map>
#include <string>
#include <vector>

namespace pf
{
class DeviceID : public lang::Object
{
public:
    DeviceID();
    ~DeviceID() override;

    // 40 upper-case hexadecimal digits: the SHA-1 digest of the hardware address, or of the
    // identifier for vendor where there is no usable address.
    std::string getDeviceID();
    // "IOS_IDFA", "IOS_IDFV" and "WLAN_MAC" (digest of the address), each when known.
    std::map<std::string, std::string> getPlatformIDs();

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

// A random UUID made on first use and kept in the registry. Throws util::JSON::BadType when
// the registry document or its "basalt" member is neither Null nor an Object.
std::string getInstallationID();
// getInstallationID under the name the SDK's layers use.
inline std::string getInstallationId()
{
    return getInstallationID();
}

// Texts of this area, in one place.
namespace deviceid
{
constexpr const char* kUnavailable = "unavailable";
constexpr const char* kPlaceholderAddress = "02:00:00:00:00:00";
constexpr const char* kAdvertisingKey = "IOS_IDFA";
constexpr const char* kVendorKey = "IOS_IDFV";
constexpr const char* kAddressKey = "WLAN_MAC";
} // namespace deviceid
} // namespace pf
