// Promotion elements laid out for a screen: resolution, sizes, positions and addresses.

#include "external/Reels/source/channel/ChannelPlatform.h"
#include "external/Reels/source/channel/ChannelPromoLayout.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/personality.h>
#include <sys/utsname.h>

namespace
{
// High above 1900 pixels on either side, low below 900 on both, medium otherwise; the address
// of the chosen resolution only, with no fall-back.
TEST(ChannelPromoLayoutTest, TheImageFollowsTheScreensResolution)
{
    channel::PromoViewParams all;
    all.imageUrlHighRes = "H";
    all.imageUrlMediumRes = "M";
    all.imageUrlLowRes = "L";
    // The pairs sit on both sides of each limit. 1900 on both sides is still medium while 1901 on
    // one side is high, and 900 on one side is enough to leave low, which 899 on both sides is
    // not.
    const struct
    {
        float w, h;
        const char* expected;
    } cases[] = {{2048, 1536, "H"}, {1901, 100, "H"}, {100, 1901, "H"}, {1900, 1900, "M"}, {1136, 640, "M"},
                 {900, 100, "M"},   {100, 900, "M"},  {899, 899, "L"},  {480, 320, "L"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, channel::convertPromoViewParams(all, c.w, c.h, 1).imageUrl) << c.w << "x" << c.h;

    // The medium address is left unset and 1136 x 640 selects medium, so the result is an empty
    // string although both neighbours are filled.
    channel::PromoViewParams record;
    record.imageUrlHighRes = "H";
    record.imageUrlLowRes = "L";
    EXPECT_EQ("", channel::convertPromoViewParams(record, 1136, 640, 1).imageUrl); // no fall-back
}

// Sizes are fractions of the screen in pixels, and the finished frame is divided by the scale to
// give points. Width: 0.5 * 1024 = 512 pixels, 256 points at scale 2.
TEST(ChannelPromoLayoutTest, SizesAndPositions)
{
    channel::PromoViewParams record;
    record.normalWidth = 0.5f;
    record.normalHeight = 0.25f;
    record.pressedWidth = 0.6f;
    record.pressedHeight = 0.3f;
    record.positionX = "right";
    record.positionY = "bottom";
    const auto out = channel::convertPromoViewParams(record, 1024, 768, 2);
    // The right margin is 2 % of the width: 1024 - 20.48 - 512 = 491.52 pixels, halved to 245.76.
    EXPECT_NEAR(245.76f, out.rect.x, 1e-3);
    // The bottom margin comes from the height, unlike the top one below: 768 - 15.36 - 192 =
    // 560.64 pixels, halved to 280.32.
    EXPECT_NEAR(280.32f, out.rect.y, 1e-3);
    EXPECT_NEAR(256.0f, out.rect.width, 1e-3);
    EXPECT_NEAR(96.0f, out.rect.height, 1e-3);
    // The pressed frame is aligned by its own size, not centred on the normal one. 1003.52 is the
    // width less its margin and 614.4 is 0.6 * 1024, which gives 194.56 points.
    EXPECT_NEAR((1003.52f - 614.4f) / 2, out.rectPressed.x, 1e-3);
    EXPECT_NEAR(115.2f, out.rectPressed.height, 1e-3);

    channel::PromoViewParams full; // default sizes: the whole screen at the record's position
    const auto whole = channel::convertPromoViewParams(full, 1136, 640, 1);
    EXPECT_EQ(1136.0f, whole.rect.width);
    EXPECT_EQ(640.0f, whole.rect.height);
    EXPECT_EQ(0.0f, whole.rect.x);

    // Only the vertical text is set. With positionX left at its default the element is centred
    // horizontally, at 284, instead of taking the record's x.
    channel::PromoViewParams top;
    top.normalWidth = 0.5f;
    top.normalHeight = 0.5f;
    top.positionY = "top";
    const auto atTop = channel::convertPromoViewParams(top, 1136, 640, 1);
    EXPECT_NEAR(22.72f, atTop.rect.y, 1e-3); // 2 % of the width
    EXPECT_NEAR((1136.0f - 568.0f) / 2, atTop.rect.x, 1e-3);
}

// "left" keeps the margin of 2 % for both frames and any other vertical text centres; the
// pressed sizes follow the normal sizes' condition, not their own; the texts come along.
TEST(ChannelPromoLayoutTest, LeftMarginPressedSizesAndTexts)
{
    channel::PromoViewParams record;
    record.normalWidth = 0.25f;
    // A negative size stands for the full side. The pressed height of 0.5 would give 125 points,
    // but 250 is expected because the normal height decides for both frames.
    record.normalHeight = -1.0f; // full height, whatever the pressed height says
    record.pressedWidth = 0.5f;
    record.pressedHeight = 0.5f;
    record.positionX = "left";
    record.positionY = "middle";
    record.name = "badge";
    record.type = "button";
    record.animationType = "slide";
    record.animationFromDirection = "top";
    const auto out = channel::convertPromoViewParams(record, 1000, 500, 2);
    // 2 % of 1000 is 20 pixels, so 10 points at scale 2. Both frames start there although their
    // widths differ.
    EXPECT_FLOAT_EQ(10.0f, out.rect.x);
    EXPECT_FLOAT_EQ(10.0f, out.rectPressed.x);
    EXPECT_FLOAT_EQ(125.0f, out.rect.width);
    EXPECT_FLOAT_EQ(250.0f, out.rectPressed.width);
    EXPECT_FLOAT_EQ(250.0f, out.rect.height);
    EXPECT_FLOAT_EQ(250.0f, out.rectPressed.height);
    // Centring a frame as high as the screen leaves no room above it, hence 0.
    EXPECT_FLOAT_EQ(0.0f, out.rect.y);
    EXPECT_FLOAT_EQ(0.0f, out.rectPressed.y);
    EXPECT_EQ("badge", out.name);
    EXPECT_EQ("button", out.type);
    EXPECT_EQ("slide", out.animationType);
    EXPECT_EQ("top", out.animationFromDirection);

    // A full width leaves the pressed width full too.
    record.normalWidth = -1.0f;
    // With both position texts empty the record's own x and y are used. They are pixels and still
    // get divided by the scale: 7 becomes 3.5 and 9 becomes 4.5.
    record.positionX = "";
    record.positionY = "";
    record.x = 7;
    record.y = 9;
    const auto whole = channel::convertPromoViewParams(record, 1000, 500, 2);
    // pressedWidth is still 0.5, which alone would give 250 points.
    EXPECT_FLOAT_EQ(500.0f, whole.rectPressed.width);
    EXPECT_FLOAT_EQ(3.5f, whole.rect.x) << "the record's pixels, in points";
    EXPECT_FLOAT_EQ(4.5f, whole.rectPressed.y);
}

// The store address is used only while the redirect address is empty. The position division
// changes the caller's record and keeps whole numbers, so each further call divides again: 101
// becomes 50, then 25.
TEST(ChannelPromoLayoutTest, RedirectWinsAndAddingDividesThePositionInPlace)
{
    channel::PromoViewParams record;
    record.actionUrlAppStore = "store";
    record.actionUrlRedirect = "redirect";
    EXPECT_EQ("redirect", channel::convertPromoViewParams(record, 480, 320, 1).actionUrl);
    record.actionUrlRedirect.clear();
    EXPECT_EQ("store", channel::convertPromoViewParams(record, 480, 320, 1).actionUrl);

    record.x = 101;
    record.y = -41;
    channel::dividePromoPosition(record, 2.0f);
    EXPECT_EQ(50, record.x);
    EXPECT_EQ(-20, record.y); // toward zero
    channel::dividePromoPosition(record, 2.0f);
    EXPECT_EQ(25, record.x);
}

} // namespace

namespace
{
// The version is the kernel's release; a 2.6 personality makes the kernel report "2.6.x".
TEST(ChannelPlatformTest, VersionTestReadsTheSystemsRelease)
{
    // The argument 0xffffffff only queries the current personality and changes nothing, so the
    // value can be put back after each pass.
    const int saved = personality(0xffffffff);
    ASSERT_NE(saved, -1);
    for (const unsigned long persona : {static_cast<unsigned long>(saved), static_cast<unsigned long>(saved) | UNAME26})
    {
        ASSERT_NE(personality(persona), -1);
        utsname name{};
        ASSERT_EQ(uname(&name), 0);
        // The release is copied while the changed personality is in force, so it is the same text
        // that the function under test gets to see.
        const std::string release = name.release;
        const bool below = channel::isSystemVersionBelow6();
        // The personality belongs to the running process, so it is restored before the checks and
        // a failed expectation cannot leave it changed.
        personality(static_cast<unsigned long>(saved));
        // strtod stops at the second dot, so a release such as "5.15.0" compares as 5.15.
        EXPECT_EQ(below, std::strtod(release.c_str(), nullptr) < 6.0) << release;
        // The unmodified pass depends on the machine's kernel. Only the 2.6 pass has a fixed
        // answer, which makes sure the true result is tested on newer kernels too.
        if ((persona & UNAME26) != 0)
        {
            EXPECT_TRUE(below) << release;
        }
    }
}

// Pixels are points times scale, rounded to the nearest whole number. The sides are swapped only
// in landscape and only when the bounds are taller than wide: 320 x 568 at scale 2 gives 1136 x
// 640.
TEST(ChannelPlatformTest, ScreenPixelsFollowTheInterfaceOrientation)
{
    const struct
    {
        float width, height, scale;
        int orientation;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {320, 568, 2, UIKit::kOrientationLandscapeRight, 1136, 640}, // bounds taller than wide
        {320, 568, 2, UIKit::kOrientationLandscapeLeft, 1136, 640},
        {320, 568, 2, UIKit::kOrientationPortrait, 640, 1136},
        {568, 320, 2, UIKit::kOrientationLandscapeRight, 1136, 640}, // already wide
        {568, 320, 2, UIKit::kOrientationPortrait, 1136, 640},       // portrait never swaps
        {100.3f, 50.2f, 1.5f, UIKit::kOrientationPortrait, 150, 75}, // 150.45 + 0.5, rounded down
        {160.25f, 90.75f, 2, UIKit::kOrientationPortrait, 321, 182}, // halves round up
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " orientation " << c.orientation);
        // The screen size and scale are fixed by the options given at creation, so each case drops
        // the previous application and makes a new one.
        UIKit::Application::Destroy();
        UIKit::Application* app = UIKit::Application::Create(
            UIKit::HostOptions{.kind = UIKit::HostKind::kHeadless, .screenWidth = c.width, .screenHeight = c.height,
                               .screenScale = c.scale},
            nullptr);
        ASSERT_NE(app, nullptr);
        app->SetStatusBarOrientation(c.orientation);
        EXPECT_EQ(channel::getScreenWidthInPixels(), c.expectedWidth);
        EXPECT_EQ(channel::getScreenHeightInPixels(), c.expectedHeight);
    }
    UIKit::Application::Destroy();
    // With no application there is no screen to measure, and both functions return 0.
    EXPECT_EQ(channel::getScreenWidthInPixels(), 0);
    EXPECT_EQ(channel::getScreenHeightInPixels(), 0);
}
} // namespace
