// Windows follow their root controller's allowed orientations: rotation callbacks,
// the turned window size, device orientation changes and appearance calls, also of the
// controllers presented over others; the status bar follows the controller on top.
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include "tests/support/LogCapture.h"

namespace
{

using UIKit::MakeRect;

// Drives windows and view controllers through rotations and presentations on the headless host and
// compares the callbacks they record. An interface orientation has to satisfy both the
// application's mask, set through m_Delegate, and the root controller's mask. Setting a root
// controller turns the window at once, while an injected device orientation takes effect when Pump
// runs the loop. RecordingController logs calls as strings and this view logs its size at each
// layout, so the tests can check order as well as results. The last tests cover presented
// controllers and the status bar.
class LayoutRecordingView : public UIKit::View
{
public:
    using UIKit::View::View;
    std::vector<UIKit::Size> layoutSizes;
    void LayoutSubviews() override { layoutSizes.push_back(GetBounds().size); }
};

// Allows the orientations in the given mask and logs rotation and appearance calls in one list, so
// their relative order can be compared. Orientations are logged as raw numbers: in these tests 1
// is portrait and 4 is landscape left.
class RecordingController : public UIKit::ViewController
{
public:
    explicit RecordingController(uint32_t mask, bool autorotate = true) : m_Mask(mask), m_Autorotate(autorotate) {}
    std::vector<std::string> calls;

    uint32_t SupportedInterfaceOrientations() const override { return m_Mask; }
    bool ShouldAutorotate() const override { return m_Autorotate; }
    void WillRotateToInterfaceOrientation(int o, double) override { calls.push_back("will:" + std::to_string(o)); }
    void DidRotateFromInterfaceOrientation(int o) override
    {
        // The size is read during the callback, not afterwards, so the entry shows whether the
        // view already had its turned bounds when the rotation ended.
        const UIKit::View* view = GetView();
        calls.push_back("did:" + std::to_string(o) + " " + std::to_string(int(view->GetBounds().size.width)) + "x" +
                        std::to_string(int(view->GetBounds().size.height)));
    }
    void ViewWillAppear(bool) override { calls.push_back("willAppear"); }
    void ViewDidAppear(bool) override { calls.push_back("didAppear"); }
    void ViewWillDisappear(bool) override { calls.push_back("willDisappear"); }
    void ViewDidDisappear(bool) override { calls.push_back("didDisappear"); }

private:
    uint32_t m_Mask;
    bool m_Autorotate;
};

class OrientationTest : public HeadlessAppTest
{
protected:
    // Starts at 1x1 so that a size taken from the window cannot be mistaken for the initial one.
    // As a fixture member it outlives the windows and controllers that a test body declares.
    LayoutRecordingView m_Root{MakeRect(0, 0, 1, 1)};
};

TEST_F(OrientationTest, AFixedLandscapeControllerTurnsThePortraitWindow)
{
    UIKit::Window window;
    // The window is shown in portrait before it has a controller, so the turn below comes from
    // setting the root.
    window.MakeKeyAndVisible();
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationPortrait);
    RecordingController landscapeLeft(UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft));
    landscapeLeft.SetView(&m_Root);
    // There is no Pump after this: appearance calls, rotation and layout have all happened when
    // the call returns.
    window.SetRootViewController(&landscapeLeft);

    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationLandscapeLeft);
    EXPECT_EQ(landscapeLeft.GetInterfaceOrientation(), UIKit::kOrientationLandscapeLeft);
    EXPECT_EQ(m_App->GetStatusBarOrientation(), UIKit::kOrientationLandscapeLeft);
    // The view is laid out at the turned size before the controller hears the rotation ended.
    EXPECT_EQ(landscapeLeft.calls,
              (std::vector<std::string>{"willAppear", "didAppear", "will:4", "did:1 480x320"}));
    ASSERT_FALSE(m_Root.layoutSizes.empty());
    EXPECT_EQ(m_Root.layoutSizes.back(), (UIKit::Size{480, 320}));
    EXPECT_EQ(window.GetBounds().size, (UIKit::Size{480, 320}));
    EXPECT_EQ(m_Root.GetSuperview(), &window);

    // Replacing the controller: the old one disappears, the new one turns the window back.
    LayoutRecordingView otherRoot{MakeRect(0, 0, 1, 1)};
    RecordingController portrait(UIKit::OrientationMask(UIKit::kOrientationPortrait));
    portrait.SetView(&otherRoot);
    window.SetRootViewController(&portrait);
    EXPECT_EQ(landscapeLeft.calls.back(), "didDisappear");
    EXPECT_EQ(m_Root.GetSuperview(), nullptr);
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationPortrait);
    EXPECT_EQ(window.GetBounds().size, (UIKit::Size{320, 480}));
    // The new controller hears the turn back as well: it came from orientation 4 and its view is
    // 320x480 again.
    EXPECT_EQ(portrait.calls.back(), "did:4 320x480");
}

// A desktop window keeps the shape it was given: the interface turns, the window does not.
TEST_F(OrientationTest, AWindowThatKeepsItsShapeTurnsOnlyTheInterface)
{
    // The option is set before CreateApp so that the application used below is created with it.
    m_Options.keepWindowShape = true;
    CreateApp();
    UIKit::Window window;
    window.MakeKeyAndVisible();
    RecordingController landscapeLeft(UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft));
    landscapeLeft.SetView(&m_Root);
    window.SetRootViewController(&landscapeLeft);
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationLandscapeLeft);
    EXPECT_EQ(m_App->GetStatusBarOrientation(), UIKit::kOrientationLandscapeLeft);
    // The orientation is landscape, yet the bounds stay 320x480, and the rotation callback sees
    // that same size.
    EXPECT_EQ(window.GetBounds().size, (UIKit::Size{320, 480}));
    EXPECT_EQ(landscapeLeft.calls.back(), "did:1 320x480");
}

TEST_F(OrientationTest, AutorotationFollowsTheDeviceWithinTheAllowedSet)
{
    // The application allows three orientations and the controller allows all, so only the
    // application's mask can rule out upside down.
    m_Delegate.supportedMask = UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft) |
                               UIKit::OrientationMask(UIKit::kOrientationLandscapeRight) |
                               UIKit::OrientationMask(UIKit::kOrientationPortrait);
    UIKit::Window window;
    RecordingController any(UIKit::kOrientationMaskAll);
    any.SetView(&m_Root);
    window.SetRootViewController(&any);
    window.MakeKeyAndVisible();

    int posted = 0;
    const auto observer = UIKit::NotificationCenter::Default().AddObserver(
        UIKit::kDeviceOrientationDidChangeNotification, nullptr, [&](const UIKit::Notification&) { ++posted; });
    // Device notifications are posted between the Begin and End calls; the rotation of the window
    // does not depend on them.
    m_App->BeginGeneratingDeviceOrientationNotifications();

    m_Host->InjectDeviceOrientation(UIKit::kOrientationLandscapeRight);
    Pump();
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationLandscapeRight);
    // Upside down is not allowed by the application: the window stays.
    m_Host->InjectDeviceOrientation(UIKit::kOrientationPortraitUpsideDown);
    Pump();
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationLandscapeRight);
    // Two posts for one turn: the notification reports the device's change even where the
    // interface does not follow.
    EXPECT_EQ(posted, 2);

    m_App->EndGeneratingDeviceOrientationNotifications();
    m_Host->InjectDeviceOrientation(UIKit::kOrientationPortrait);
    Pump();
    // After End the count stays at 2, while the window still turns to portrait.
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationPortrait);
    // The observer captures the local counter by reference and the default center is shared, so it
    // must be removed before the test returns.
    UIKit::NotificationCenter::Default().RemoveObserver(observer);
}

TEST_F(OrientationTest, ControllersThatDoNotAutorotateWaitForAnAttempt)
{
    UIKit::Window window;
    // All orientations are allowed but autorotation is refused, so the device change below must
    // leave the window in portrait.
    RecordingController fixed(UIKit::kOrientationMaskAll, false);
    fixed.SetView(&m_Root);
    window.SetRootViewController(&fixed);
    m_Host->InjectDeviceOrientation(UIKit::kOrientationLandscapeLeft);
    Pump();
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationPortrait);

    // A controller that later allows only the device's orientation gets it on an attempt.
    RecordingController follower(UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft));
    follower.SetView(&m_Root);
    // Becoming the root is enough to turn the window, since landscape left is the one orientation
    // this controller allows. The attempt that follows keeps it there.
    window.SetRootViewController(&follower);
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationLandscapeLeft);
    UIKit::ViewController::AttemptRotationToDeviceOrientation();
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationLandscapeLeft);
}

TEST_F(OrientationTest, NoCommonOrientationKeepsTheCurrentOneAndSaysSo)
{
    m_Delegate.supportedMask = UIKit::OrientationMask(UIKit::kOrientationPortrait);
    UIKit::Window window;
    RecordingController landscapeOnly(UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft));
    landscapeOnly.SetView(&m_Root);
    // The capture starts before the root is set, because the message is logged during that call.
    LogCapture log;
    window.SetRootViewController(&landscapeOnly);
    // Portrait and landscape left have nothing in common, so the window keeps its orientation
    // although the controller does not allow it.
    EXPECT_EQ(window.GetInterfaceOrientation(), UIKit::kOrientationPortrait);
    EXPECT_TRUE(log.Contains("allows no orientation the application supports"));
}

// A presented controller gets the appearance calls, one presentation at a time, and
// a controller that goes away leaves its presenter free.
TEST_F(OrientationTest, PresentedControllersAppearOnceAndLetGoWhenDestroyed)
{
    UIKit::ViewController presenter;
    presenter.SetView(&m_Root);
    UIKit::View firstView;
    UIKit::View otherView;
    RecordingController first(UIKit::kOrientationMaskAll);
    RecordingController other(UIKit::kOrientationMaskAll);
    first.SetView(&firstView);
    other.SetView(&otherView);
    int completions = 0;
    presenter.PresentViewController(&first, true, [&] { ++completions; });
    // The presenter already shows a controller, so this request is refused: no appearance calls,
    // no presenting controller and no completion, which leaves the count at 1.
    presenter.PresentViewController(&other, true, [&] { ++completions; });
    EXPECT_EQ(first.calls, (std::vector<std::string>{"willAppear", "didAppear"}));
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(other.GetPresentingViewController(), nullptr);
    EXPECT_EQ(completions, 1);
    presenter.DismissViewController(false, [&] { ++completions; });
    EXPECT_EQ(first.calls, (std::vector<std::string>{"willAppear", "didAppear", "willDisappear", "didDisappear"}));
    EXPECT_EQ(completions, 2);
    // Nothing is presented any more, so the completion does not run and the count stays at 2.
    presenter.DismissViewController(false, [&] { ++completions; });
    EXPECT_EQ(completions, 2);

    {
        // Locals are destroyed in reverse order, the view first and then the controller. The view
        // is taken out of the hierarchy before that, and the controller's end must clear the
        // presenter's pointer to it.
        RecordingController brief(UIKit::kOrientationMaskAll);
        UIKit::View briefView;
        brief.SetView(&briefView);
        presenter.PresentViewController(&brief, false);
        EXPECT_EQ(presenter.GetPresentedViewController(), &brief);
        briefView.RemoveFromSuperview();
    }
    EXPECT_EQ(presenter.GetPresentedViewController(), nullptr);
    // The same controller that was refused earlier is accepted now, which shows that the presenter
    // is free again.
    presenter.PresentViewController(&other, false);
    EXPECT_EQ(other.GetPresentingViewController(), &presenter);
    presenter.DismissViewController(false);
}

class StatusBarController : public UIKit::ViewController
{
public:
    // SetView is called in the constructor body, when m_View is already constructed although it is
    // declared last.
    explicit StatusBarController(bool hidden) : m_Hidden(hidden) { SetView(&m_View); }
    bool PrefersStatusBarHidden() const override { return m_Hidden; }

private:
    bool m_Hidden;
    UIKit::View m_View{MakeRect(0, 0, 10, 10)};
};

// Each presentation and dismissal over a window's root controller gives the status bar the
// answer of the controller then on top; one outside a window leaves the bar as it is.
TEST_F(OrientationTest, TheStatusBarFollowsTheControllerOnTopOfAWindowsPresentations)
{
    UIKit::Application& app = *UIKit::Application::Shared();
    UIKit::Window window;
    StatusBarController root(false);
    StatusBarController hiding(true);
    UIKit::ViewController plain;
    UIKit::View plainView;
    plain.SetView(&plainView);
    window.SetRootViewController(&root);
    // Gives the bar a known state, so the changes below come from the presentations.
    app.SetStatusBarHidden(false);

    root.PresentViewController(&hiding, true);
    EXPECT_TRUE(app.IsStatusBarHidden());
    hiding.PresentViewController(&plain, true);
    EXPECT_FALSE(app.IsStatusBarHidden()) << "a controller answers not hidden unless it says so";
    // Called on the presented controller itself, which shows nothing of its own, so it is the one
    // that goes away. Earlier tests dismiss through the presenter instead.
    plain.DismissViewController(true);
    EXPECT_TRUE(app.IsStatusBarHidden()) << "back to the one it was shown over";
    hiding.DismissViewController(true);
    EXPECT_FALSE(app.IsStatusBarHidden()) << "the root controller's answer";

    StatusBarController loose(false);
    app.SetStatusBarHidden(false);
    // The presented controller prefers a hidden bar, so the bar would change here if its answer
    // were used.
    loose.PresentViewController(&hiding, false);
    EXPECT_FALSE(app.IsStatusBarHidden()) << "not in a window";
    loose.DismissViewController(false);
}

} // namespace
