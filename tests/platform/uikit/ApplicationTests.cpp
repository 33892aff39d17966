// The application's life cycle as the delegate sees it, and the process loop.
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include "platform/uikit/DisplayLink.h"
#include "platform/uikit/NotificationCenter.h"

#include "tests/support/LogCapture.h"

using UIKit::LifecycleEvent;

namespace
{

class ApplicationLifecycle : public HeadlessAppTest
{
};

TEST_F(ApplicationLifecycle, LaunchThenActivationOnTheFirstPass)
{
    UIKit::LaunchOptions options;
    options.arguments = {"zozez", "-batchmode"};
    m_App->Launch(options);
    EXPECT_EQ(m_Delegate.calls, (std::vector<std::string>{"launch:2"}));
    EXPECT_EQ(m_App->GetState(), UIKit::ApplicationState::kInactive);
    Pump();
    EXPECT_EQ(m_Delegate.calls, (std::vector<std::string>{"launch:2", "active"}));
    EXPECT_EQ(m_App->GetState(), UIKit::ApplicationState::kActive);
}

TEST_F(ApplicationLifecycle, HostEventsBecomeAWellFormedDelegateSequence)
{
    struct Case
    {
        const char* name;
        std::vector<LifecycleEvent> events;
        std::vector<std::string> calls;
        UIKit::ApplicationState state;
    };
    const Case cases[] = {
        {"full round trip",
         {LifecycleEvent::kWillResignActive, LifecycleEvent::kDidEnterBackground, LifecycleEvent::kWillEnterForeground,
          LifecycleEvent::kDidBecomeActive},
         {"resign", "background", "foreground", "active"},
         UIKit::ApplicationState::kActive},
        {"background straight from active resigns first",
         {LifecycleEvent::kDidEnterBackground},
         {"resign", "background"},
         UIKit::ApplicationState::kBackground},
        {"activation from background enters the foreground first",
         {LifecycleEvent::kDidEnterBackground, LifecycleEvent::kDidBecomeActive},
         {"resign", "background", "foreground", "active"},
         UIKit::ApplicationState::kActive},
        {"repeats are dropped",
         {LifecycleEvent::kDidBecomeActive, LifecycleEvent::kWillResignActive, LifecycleEvent::kWillResignActive,
          LifecycleEvent::kWillEnterForeground},
         {"resign"},
         UIKit::ApplicationState::kInactive},
        {"memory warnings in any state",
         {LifecycleEvent::kMemoryWarning, LifecycleEvent::kDidEnterBackground, LifecycleEvent::kMemoryWarning},
         {"memory", "resign", "background", "memory"},
         UIKit::ApplicationState::kBackground},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CreateApp();
        m_Delegate.calls.clear();
        m_App->Launch();
        Pump();
        m_Delegate.calls.clear();
        for (LifecycleEvent e : c.events)
            m_Host->InjectLifecycle(e);
        Pump();
        EXPECT_EQ(m_Delegate.calls, c.calls);
        EXPECT_EQ(m_App->GetState(), c.state);
    }
}

TEST_F(ApplicationLifecycle, EachDelegateCallIsFollowedByItsNotification)
{
    std::vector<std::string> seen;
    auto& center = UIKit::NotificationCenter::Default();
    center.AddObserver("", nullptr, [&](const UIKit::Notification& n) {
        if (n.name.rfind("Application", 0) == 0)
            seen.push_back(n.name + " after " + (m_Delegate.calls.empty() ? "-" : m_Delegate.calls.back()));
    }, this);
    m_App->Launch();
    Pump();
    m_Host->InjectLifecycle(LifecycleEvent::kWillResignActive);
    Pump();
    // A change posts the two will-change notifications; setting the same value again none.
    const int other = m_App->GetStatusBarOrientation() == UIKit::kOrientationPortraitUpsideDown
                          ? UIKit::kOrientationPortrait
                          : UIKit::kOrientationPortraitUpsideDown;
    m_App->SetStatusBarOrientation(other);
    m_App->SetStatusBarOrientation(other);
    center.RemoveObserversOf(this);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        std::string(UIKit::kApplicationDidFinishLaunchingNotification) + " after launch:0",
                        std::string(UIKit::kApplicationDidBecomeActiveNotification) + " after active",
                        std::string(UIKit::kApplicationWillResignActiveNotification) + " after resign",
                        std::string(UIKit::kApplicationWillChangeStatusBarFrameNotification) + " after resign",
                        std::string(UIKit::kApplicationWillChangeStatusBarOrientationNotification) + " after resign"}));
}

// Hidden until shown; shown, the bar is 20 points high across the screen, and each change of
// its visibility (not a repeat, not the style) posts the will-change-frame notification.
TEST_F(ApplicationLifecycle, TheStatusBarKeepsItsStateAndFrame)
{
    int frameChanges = 0;
    UIKit::NotificationCenter::Default().AddObserver(UIKit::kApplicationWillChangeStatusBarFrameNotification, nullptr,
                                                     [&](const UIKit::Notification&) { ++frameChanges; }, this);
    EXPECT_TRUE(m_App->IsStatusBarHidden());
    EXPECT_EQ(m_App->GetStatusBarStyle(), 0);
    EXPECT_EQ(m_App->GetStatusBarFrame(), UIKit::Rect{});
    struct Step
    {
        bool hidden;
        bool animated;
        UIKit::Rect frame;
        int frameChanges;
    };
    const Step steps[] = {
        {false, false, UIKit::MakeRect(0, 0, 320, 20), 1},
        {false, true, UIKit::MakeRect(0, 0, 320, 20), 1},
        {true, true, UIKit::Rect{}, 2},
        {true, false, UIKit::Rect{}, 2},
        {false, true, UIKit::MakeRect(0, 0, 320, 20), 3},
    };
    for (const Step& step : steps)
    {
        m_App->SetStatusBarHidden(step.hidden, step.animated);
        EXPECT_EQ(m_App->IsStatusBarHidden(), step.hidden);
        EXPECT_EQ(m_App->GetStatusBarFrame(), step.frame) << step.hidden;
        EXPECT_EQ(frameChanges, step.frameChanges) << step.hidden;
    }
    m_App->SetStatusBarStyle(1, true);
    EXPECT_EQ(m_App->GetStatusBarStyle(), 1);
    EXPECT_EQ(frameChanges, 3);
    UIKit::NotificationCenter::Default().RemoveObserversOf(this);
}

TEST_F(ApplicationLifecycle, TerminationStopsTheLoopOnce)
{
    m_App->Launch();
    Pump();
    m_Host->InjectLifecycle(LifecycleEvent::kTerminate);
    EXPECT_FALSE(m_App->GetMainRunLoop().RunOnce(false));
    EXPECT_TRUE(m_App->IsTerminated());
    m_App->Terminate(5);
    EXPECT_EQ(m_App->GetExitStatus(), 0);
    EXPECT_EQ(m_Delegate.calls.back(), "terminate");
    EXPECT_EQ(std::count(m_Delegate.calls.begin(), m_Delegate.calls.end(), "terminate"), 1);
}

TEST_F(ApplicationLifecycle, OnlyOneApplicationAtATime)
{
    LogCapture log;
    RecordingDelegate other;
    EXPECT_EQ(UIKit::Application::Create(m_Options, &other), nullptr);
    EXPECT_TRUE(log.Contains("An application exists already"));
    EXPECT_EQ(UIKit::Application::Shared(), m_App);
}

// Starts a display link when active and ends the process after a number of ticks.
class FrameCountingDelegate : public RecordingDelegate
{
public:
    int framesToRun = 0;
    int frames = 0;
    std::unique_ptr<UIKit::DisplayLink> link;

    void DidBecomeActive(UIKit::Application& app) override
    {
        RecordingDelegate::DidBecomeActive(app);
        link = std::make_unique<UIKit::DisplayLink>([this, &app](UIKit::DisplayLink&) {
            if (++frames == framesToRun)
                app.Terminate(3);
        });
        link->AddToRunLoop(app.GetMainRunLoop());
    }
    void WillTerminate(UIKit::Application& app) override
    {
        RecordingDelegate::WillTerminate(app);
        link.reset();
    }
};

TEST(ApplicationMain, RunsUntilTerminationAndReturnsTheStatus)
{
    FrameCountingDelegate delegate;
    delegate.framesToRun = 120;
    char arg0[] = "zozez";
    char* argv[] = {arg0, nullptr};
    const UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    EXPECT_EQ(UIKit::Application::Main(1, argv, delegate, options), 3);
    EXPECT_EQ(delegate.frames, 120);
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"launch:1", "active", "terminate"}));
    EXPECT_EQ(UIKit::Application::Shared(), nullptr);
}

} // namespace
