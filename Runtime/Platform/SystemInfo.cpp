#include "Runtime/Platform/SystemInfo.h"

#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/PlatformNames.h"

#include <atomic>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
std::atomic<int32_t> gPhysicalMemoryMB{0};

int32_t QueryPhysicalMemoryMB()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        return static_cast<int32_t>((static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)) >> 20);
    struct sysinfo info;
    if (::sysinfo(&info) == 0)
        return static_cast<int32_t>((static_cast<uint64_t>(info.totalram) * info.mem_unit) >> 20);
    return 0;
}
} // namespace

std::string GetOperatingSystemString()
{
    const char* name = GetSystemName();
    const char* version = GetSystemVersion();
    std::string text = name ? name : "";
    text += ' ';
    text += version ? version : "";
    return text;
}

std::string GetProcessorTypeName()
{
    utsname names;
    if (::uname(&names) != 0 || names.machine[0] == '\0')
        return PlatformNames::kUnknownProcessor;
    return names.machine;
}

int32_t GetPhysicalMemoryMB()
{
    // A zero result is asked again next time; a race only recomputes the same value.
    int32_t megabytes = gPhysicalMemoryMB.load(std::memory_order_relaxed);
    if (megabytes != 0)
        return megabytes;
    megabytes = QueryPhysicalMemoryMB();
    gPhysicalMemoryMB.store(megabytes, std::memory_order_relaxed);
    return megabytes;
}

int32_t GetCaptureAuthorization(int32_t kind)
{
    if (kind == kCaptureMediaVideo || kind == kCaptureMediaAudio)
        return kCaptureAuthorized;
    return kCaptureDeniedOrUnavailable;
}
