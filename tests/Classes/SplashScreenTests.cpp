// The splash screen: the launch image chosen for device, screen and orientation, the
// orientations its controller allows, the upright turn, and the activity indicator that
// shows at most once.

#include "Classes/AppInformation.h"
#include "Classes/UI/SplashScreen.h"
#include "platform/uikit/View.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Only a long side of 480 gets the 320-point width; the 568, 667 and 736 phones share 414. The
// cases therefore tell phones apart by long side, scale and the iOS 7 flag, not by a true width.
// The exact float comparison holds because callers pass the literal 480.0F.
SplashDevice Phone(float longSide, float scale, bool ios7 = true)
{
    SplashDevice d;
    d.isPhone = true;
    d.screenBounds = UIKit::Size{longSide == 480.0F ? 320.0F : 414.0F, longSide};
    d.screenScale = scale;
    d.atLeastIOS7 = ios7;
    return d;
}

// The screen stays 768 x 1024 points for both scales, so a difference in the chosen name can come
// only from the scale, the iOS 7 flag or the orientation.
SplashDevice Tablet(float scale, bool ios7 = true)
{
    SplashDevice d;
    d.isPhone = false;
    d.screenBounds = UIKit::Size{768.0F, 1024.0F};
    d.screenScale = scale;
    d.atLeastIOS7 = ios7;
    return d;
}
} // namespace

TEST(SplashScreenTest, LaunchImageNamesFollowDeviceScreenAndOrientation)
{
    struct Case
    {
        SplashDevice device;
        int orientation;
        const char* expected;
    };
    const Case cases[] = {
        {Tablet(1.0F), 1, "LaunchImage-700-Portrait~ipad.png"},
        {Tablet(1.0F), 3, "LaunchImage-700-Landscape~ipad.png"},
        {Tablet(2.0F), 4, "LaunchImage-700-Landscape@2x~ipad.png"},
        {Tablet(2.0F, false), 1, "LaunchImage-Portrait@2x~ipad.png"},
        {Phone(480.0F, 1.0F), 1, "LaunchImage-700.png"},
        {Phone(480.0F, 2.0F), 3, "LaunchImage-700@2x.png"},
        {Phone(568.0F, 2.0F), 1, "LaunchImage-700-568h@2x.png"},
        {Phone(568.0F, 2.0F, false), 1, "LaunchImage-568h@2x.png"},
        // The zoomed display mode reports scale 3 on a 667-point screen.
        {Phone(667.0F, 3.0F), 1, "LaunchImage-800-667h@2x.png"},
        {Phone(736.0F, 3.0F), 3, "LaunchImage-800-Landscape-736h@3x.png"},
        {Phone(736.0F, 3.0F), 1, "LaunchImage-800-Portrait-736h@3x.png"},
    };
    const AppInformation everyOrientation;
    for (const Case& c : cases)
    {
        // The settings depend on the device alone; the orientation is passed to the name lookup
        // separately, so a landscape name can be asked for whatever orientations the settings
        // allow.
        const SplashSettings settings = ComputeSplashSettings(everyOrientation, c.device);
        EXPECT_EQ(c.expected, LaunchImageFileName(settings, c.device, c.orientation)) << c.expected;
    }
}

TEST(SplashScreenTest, AllowedOrientationsNarrowByDeviceAndLaunchScreen)
{
    // A phone that allows portrait and landscape keeps only the portrait ones.
    const SplashSettings phone = ComputeSplashSettings(AppInformation{}, Phone(568.0F, 2.0F));
    EXPECT_TRUE(phone.allowsPortrait);
    EXPECT_TRUE(phone.allowsUpsideDown);
    EXPECT_FALSE(phone.allowsLandscapeLeft);
    EXPECT_FALSE(phone.allowsLandscapeRight);
    // With only portrait orientations left the phone's splash does not rotate, unlike the tablet
    // checked at the end of this test.
    EXPECT_FALSE(phone.rotates);

    // Landscape only with the launch screen: landscape right alone, turned to code 3.
    AppInformation landscape;
    landscape.launchStoryboardName = "LaunchScreen";
    // Both landscape sides are listed on purpose, to show that the left one is dropped and the
    // right one kept.
    landscape.supportedInterfaceOrientations = {"UIInterfaceOrientationLandscapeLeft",
                                                "UIInterfaceOrientationLandscapeRight"};
    const SplashSettings launchScreen = ComputeSplashSettings(landscape, Phone(568.0F, 2.0F));
    EXPECT_TRUE(launchScreen.usesLaunchScreen);
    EXPECT_TRUE(launchScreen.landscapeLaunchScreen);
    EXPECT_TRUE(launchScreen.allowsLandscapeRight);
    EXPECT_FALSE(launchScreen.allowsLandscapeLeft);

    // This host's information names no launch screen, so launch images are used.
    EXPECT_FALSE(ComputeSplashSettings(GetAppInformation(), Phone(568.0F, 2.0F)).usesLaunchScreen);
    EXPECT_TRUE(ComputeSplashSettings(GetAppInformation(), Tablet(1.0F)).rotates);
}

TEST(SplashScreenTest, SplashTurnsUprightAndSwapsItsBounds)
{
    // A null argument is enough to create both the splash and its controller, which the test then
    // reaches through their Instance functions.
    ShowSplashScreen(nullptr);
    SplashScreenController* controller = SplashScreenController::Instance();
    ASSERT_NE(nullptr, controller);
    SplashScreen* splash = SplashScreen::Instance();
    ASSERT_NE(nullptr, splash);
    // Gives the view a known size and a fresh transform, so the results below do not depend on
    // what showing the splash has already done to it.
    splash->SetBounds(UIKit::MakeRect(0.0F, 0.0F, 320.0F, 480.0F));
    splash->SetTransform(SplashTransform{});
    // A quarter turn swaps the sides, 320 x 480 becoming 480 x 320. The transform's b is the sine
    // of the angle, 1 or -1 by direction, so only its size is checked.
    RotateViewToOrientation(*controller, *splash, 3, true);
    EXPECT_NEAR(480.0F, splash->GetBounds().size.width, 1e-3);
    EXPECT_NEAR(320.0F, splash->GetBounds().size.height, 1e-3);
    EXPECT_NEAR(1.0F, std::fabs(splash->GetTransform().b), 1e-6);
    // Back to portrait undoes the turn.
    RotateViewToOrientation(*controller, *splash, 1, true);
    // The width returns to 320 and a, the cosine, to 1, so a second rotation replaces the first
    // and does not add to it.
    EXPECT_NEAR(320.0F, splash->GetBounds().size.width, 1e-3);
    EXPECT_NEAR(1.0F, splash->GetTransform().a, 1e-6);
    HideSplashScreen();
    EXPECT_EQ(nullptr, SplashScreen::Instance());
    EXPECT_EQ(nullptr, SplashScreenController::Instance());
    // Hiding again with no splash left must be harmless.
    HideSplashScreen();
}

TEST(SplashScreenTest, ActivityIndicatorShowsOnceAndNotForANegativeStyle)
{
    UIKit::View parent(UIKit::MakeRect(0.0F, 0.0F, 200.0F, 100.0F));
    // A negative style means no indicator, so no instance may exist afterwards.
    ShowActivityIndicator(&parent, -1);
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());

    ShowActivityIndicator(&parent, 2);
    ActivityIndicator* shown = ActivityIndicator::Instance();
    ASSERT_NE(nullptr, shown);
    EXPECT_TRUE(shown->IsAnimating());
    // The indicator is centred in its parent: half of 200 x 100 is (100, 50).
    EXPECT_EQ(100.0F, shown->GetCenter().x);
    EXPECT_EQ(50.0F, shown->GetCenter().y);
    // While one indicator is up, a further request is ignored: the instance is the same and its
    // style remains 2, not 0.
    ShowActivityIndicator(&parent, 0);
    EXPECT_EQ(shown, ActivityIndicator::Instance());
    EXPECT_EQ(2, ActivityIndicator::Instance()->GetStyle());
    // Clears the shared instance, which also keeps the indicator from lasting beyond this test.
    HideActivityIndicator();
    EXPECT_EQ(nullptr, ActivityIndicator::Instance());
}
