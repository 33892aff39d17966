// Device generation codes and pixel densities, and this machine's identity.
#include "Runtime/Platform/DeviceIdentity.h"
#include "Runtime/Platform/PlatformQueries.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/utsname.h>

namespace
{
// Checks the device lookup in its two steps, from model string to generation code and from code to
// pixel density, and then checks this machine's own answers against uname and against the same
// lookup. Several models can share a code: iPhone2,2 and iPhone9,1 both give 10001, so a code does
// not lead back to one model.
TEST(DeviceIdentity, ModelStringsMapToGenerations)
{
    // The number after the comma matters: iPhone7,2 gives 21 but iPhone7,1 gives 22, and iPad6,8
    // gives 27 but iPad6,11 gives 10002. Names outside the Apple families, and the empty string,
    // give 0.
    const std::pair<const char*, int> cases[] = {
        {"iPhone2,1", 3},   {"iPhone2,2", 10001}, {"iPhone3,3", 8},    {"iPhone5,2", 13},  {"iPhone5,3", 17},
        {"iPhone7,2", 21},  {"iPhone7,1", 22},    {"iPhone8,2", 26},   {"iPhone9,1", 10001},
        {"iPod4,1", 9},     {"iPod5,1", 14},      {"iPod7,1", 10003},  {"iPad1,1", 7},     {"iPad2,4", 10},
        {"iPad2,5", 15},    {"iPad3,3", 12},      {"iPad3,4", 16},     {"iPad4,3", 19},    {"iPad4,4", 20},
        {"iPad4,7", 23},    {"iPad5,1", 10002},   {"iPad5,3", 24},     {"iPad6,3", 28},    {"iPad6,8", 27},
        {"iPad6,11", 10002}, {"x86_64", 0},        {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceGenerationFromModel(c.first), c.second) << c.first;
    EXPECT_EQ(DeviceGenerationFromModel(nullptr), 0);
}

TEST(DeviceIdentity, GenerationsMapToPixelDensities)
{
    // The last row holds codes without a density, which answer -1: 0 for an unknown device, and 29
    // and 10004, each one past the highest code listed in its range.
    const std::pair<int, float> cases[] = {
        {3, 163.0f},   {15, 163.0f},   {7, 132.0f},  {10, 132.0f},   {24, 264.0f}, {10002, 264.0f},
        {22, 401.0f},  {26, 401.0f},   {28, 326.0f}, {10001, 326.0f}, {10003, 326.0f},
        {0, -1.0f},    {29, -1.0f},    {10004, -1.0f},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeviceDPIFromGeneration(c.first), c.second) << c.first;
}

TEST(DeviceIdentity, ThisMachineAnswersFromTheKernel)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(GetSystemName(), names.sysname);
    EXPECT_STREQ(GetSystemVersion(), names.release);
    ASSERT_NE(GetDeviceModel(), nullptr);
    EXPECT_NE(std::string(GetDeviceModel()), "");
    EXPECT_EQ(GetVendorIdentifier(), nullptr);
    EXPECT_EQ(GetDeviceGeneration(), DeviceGenerationFromModel(GetDeviceModel()));
}
} // namespace
