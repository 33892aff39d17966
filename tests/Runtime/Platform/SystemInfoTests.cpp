// Operating system, processor, memory and capture-permission answers.
#include "Runtime/Platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/utsname.h>

namespace
{
TEST(SystemInfo, OperatingSystemAndProcessorComeFromTheKernel)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(GetOperatingSystemString(), std::string(names.sysname) + " " + names.release);
    EXPECT_EQ(GetProcessorTypeName(), names.machine);
}

TEST(SystemInfo, PhysicalMemoryAgreesWithTheKernelsTotal)
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long kilobytes = 0;
    while (meminfo >> key)
    {
        if (key == "MemTotal:")
        {
            meminfo >> kilobytes;
            break;
        }
        meminfo.ignore(1 << 10, '\n');
    }
    ASSERT_GT(kilobytes, 0);
    const int megabytes = GetPhysicalMemoryMB();
    EXPECT_EQ(megabytes, static_cast<int>(kilobytes / 1024));
    EXPECT_EQ(GetPhysicalMemoryMB(), megabytes);
}

TEST(SystemInfo, CaptureIsAllowedWithoutAPermissionModel)
{
    EXPECT_EQ(GetCaptureAuthorization(kCaptureMediaVideo), kCaptureAuthorized);
    EXPECT_EQ(GetCaptureAuthorization(kCaptureMediaAudio), kCaptureAuthorized);
    for (int kind : {0, 3, -1})
        EXPECT_EQ(GetCaptureAuthorization(kind), kCaptureDeniedOrUnavailable) << kind;
}
} // namespace
