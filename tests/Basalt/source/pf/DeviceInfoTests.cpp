// The device description: the screen density from the main screen's scale, the model from
// the system's machine name.

#include "Basalt/source/pf/DeviceInfo.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>

namespace
{
using DeviceInfoTest = HeadlessAppTest;

// The density is worked out when a DeviceInfo is created, so each pass of the loop needs a new
// application with its own scale before a new object is made.
TEST_F(DeviceInfoTest, DensityIsTheScreenScaleTimes160Truncated)
{
    // 2.61 is the case that shows truncation: 2.61 * 160 is 417.6, and rounding would give 418.
    const std::pair<float, int> cases[] = {{1.0F, 160}, {1.5F, 240}, {2.0F, 320}, {2.61F, 417}};
    for (const auto& [scale, dpi] : cases)
    {
        m_Options.screenScale = scale;
        CreateApp();
        EXPECT_EQ(dpi, lang::Ptr<pf::DeviceInfo>(new pf::DeviceInfo)->getDPI()) << scale;
    }
    // With the application gone the density falls back to 160, the same as a scale of 1.
    UIKit::Application::Destroy();
    EXPECT_EQ(160, lang::Ptr<pf::DeviceInfo>(new pf::DeviceInfo)->getDPI()) << "no screen to ask";
}

TEST(DeviceInfoModelTest, TheModelIsTheMachineName)
{
    utsname name{};
    ASSERT_EQ(0, uname(&name));
    // If both fields held the same text, the check below could not tell which one the model came
    // from.
    ASSERT_NE(std::string(name.machine), std::string(name.sysname));
    EXPECT_EQ(std::string(name.machine), lang::Ptr<pf::DeviceInfo>(new pf::DeviceInfo)->getModel());
}
} // namespace
