// The display-link drive of the application controller in the headless host: one frame
// step per tick, never more than one queued, none while resigned, the frame interval of
// the target frame rate, the devices' presents held back while the first frame is
// made and while the application is inactive, the root controller each orientation
// request chooses, and the full-screen layout of the first root and the splash.

#include "Classes/ZozezAppController.h"
#include "foundation/Logging/LogAssert.h"
#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/RenderingContext.h"
#include "Classes/Zozez/ZozezView.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/UI/ZozezViewController.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "platform/metal/Metal.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/DisplayLink.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <cstdarg>
#include <cstdio>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_FrameSteps;

} // namespace

class DisplayLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        SetPlayerPause(kPlayerRunning);
        UIKit::HostOptions options;
        options.kind = UIKit::HostKind::kHeadless;
        m_Controller = std::make_unique<ZozezAppController>();
        m_App = UIKit::Application::Create(options, m_Controller.get());
        ASSERT_NE(nullptr, m_App);
        m_SavedHooks = GetAppDisplayHooks();
        GetAppDisplayHooks().prepareFrameRendering = [] { s_FrameSteps.push_back("prepare"); };
        GetAppDisplayHooks().teardownRendering = [] { s_FrameSteps.push_back("teardown"); };
        s_FrameSteps.clear();
        GetAppControllerFlags() = AppControllerFlags();
    }
    void TearDown() override
    {
        GetAppDisplayHooks() = m_SavedHooks;
        GetAppControllerFlags() = AppControllerFlags();
        SetTargetFrameRate(-1);
        m_Controller.reset(); // before the run loop its display link belongs to
        UIKit::Application::Destroy();
    }

    std::unique_ptr<ZozezAppController> m_Controller;
    UIKit::Application* m_App = nullptr;
    AppDisplayHooks m_SavedHooks;
};


TEST_F(DisplayLinkTest, EachTickRunsOneFrameStepAndQueuesAtMostOne)
{
    m_Controller->CreateDisplayLink();
    UIKit::DisplayLink* link = m_Controller->GetZozezDisplayLink();
    ASSERT_NE(nullptr, link);
    EXPECT_EQ(2, link->GetFrameInterval()); // target -1: 30 frames a second

    m_App->GetMainRunLoop().RunUntil([&] { return m_Controller->GetFramesRun() >= 3; }, 1000);
    EXPECT_EQ(3, m_Controller->GetFramesRun());
    EXPECT_EQ(3u, link->GetTickCount());
    for (size_t i = 0; i < s_FrameSteps.size(); i += 2)
    {
        EXPECT_EQ("prepare", s_FrameSteps[i]);
        EXPECT_EQ("teardown", s_FrameSteps[i + 1]);
    }

    // A tick pauses the link until its queued frame ran: the link does not fire meanwhile.
    const int64_t before = m_Controller->GetFramesRun();
    const uint64_t ticks = link->GetTickCount();
    m_Controller->RepaintDisplayLink();
    EXPECT_TRUE(link->IsPaused());
    m_App->GetHeadlessHost()->AdvanceTime(1.0);
    m_App->GetMainRunLoop().RunOnce(false);
    EXPECT_EQ(ticks, link->GetTickCount());
    EXPECT_EQ(before + 1, m_Controller->GetFramesRun());
    EXPECT_FALSE(link->IsPaused());
}

TEST_F(DisplayLinkTest, ResignedApplicationTicksWithoutFramesAndScriptsChangeTheInterval)
{
    m_Controller->CreateDisplayLink();
    UIKit::DisplayLink* link = m_Controller->GetZozezDisplayLink();
    GetAppControllerFlags().didResignActive = true;
    m_App->GetMainRunLoop().RunUntil([&] { return link->GetTickCount() >= 3; }, 1000);
    m_App->GetMainRunLoop().RunOnce(false);
    EXPECT_EQ(0, m_Controller->GetFramesRun());

    struct Case
    {
        int rate;
        int interval;
    };
    for (const Case& c : {Case{60, 1}, Case{-1, 1}, Case{0, 1}, Case{45, 1}, Case{25, 2}, Case{20, 3}, Case{120, 1}})
    {
        SetTargetFrameRate(c.rate); // reaches the controller through the engine's callback
        EXPECT_EQ(c.interval, link->GetFrameInterval()) << c.rate;
    }
}

TEST_F(DisplayLinkTest, DevicePresentsReachTheDisplaysUnlessHeldBack)
{
    static int s_Presents;
    s_Presents = 0;
    GetAppDisplayHooks().present = [] { ++s_Presents; };
    DevicePresentFrame();
    EXPECT_EQ(1, s_Presents);

    AppControllerFlags& flags = GetAppControllerFlags();
    flags.skipPresent = true; // the first frame of the game view is made but not shown
    DevicePresentFrame();
    flags.skipPresent = false;
    flags.didResignActive = true; // nothing reaches the screen while inactive
    DevicePresentFrame();
    EXPECT_EQ(1, s_Presents);
    flags.didResignActive = false;
    DevicePresentFrame();
    EXPECT_EQ(2, s_Presents);
}

TEST_F(DisplayLinkTest, ResignationPausesAfterOneMoreFrameAndTheNextActivationResumes)
{
    AppControllerFlags& flags = GetAppControllerFlags();
    flags.applicationReady = true;
    m_Controller->WillResignActive(*m_App);
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    EXPECT_TRUE(flags.didResignActive);
    EXPECT_EQ((std::vector<std::string>{"prepare", "teardown"}), s_FrameSteps) << "one frame shows the pause";

    m_Controller->DidBecomeActive(*m_App);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_FALSE(flags.didResignActive);

    // An activation without a resignation before it only gives the focus back.
    ApplicationSetPause(true);
    m_Controller->DidBecomeActive(*m_App);
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    ApplicationSetPause(false);
}

// Graphics ready: the rendering flag is set and scripts' screenshots come from the main
// display's surface.
TEST(GraphicsReadyTest, TheMainDisplayTakesScreenshotsOnceGraphicsAreReady)
{
    MTLSetRecordingDeviceEnabled(true);
    ZozezAppController controller;
    UIKit::HostOptions options{
        .kind = UIKit::HostKind::kHeadless, .screenWidth = 32.0f, .screenHeight = 24.0f, .screenScale = 2.0f};
    ASSERT_NE(nullptr, UIKit::Application::Create(options, &controller));
    ASSERT_EQ(apiMetal, SelectRenderingAPI());
    DisplayManager::Instance().SetMainViewFactory(
        [] { return std::unique_ptr<UIKit::View>(ZozezView::CreateFromMainScreen()); });
    DisplayManager::Instance().GetMainDisplay().CreateView(true);
    ASSERT_EQ(GraphicsStartResult::kDevice, StartGraphics(true));
    ZozezDisplaySurfaceBase* surface = DisplayManager::Instance().GetMainDisplay().GetSurface();
    ASSERT_NE(nullptr, surface);
    EXPECT_EQ(0, surface->screenshotEnabled);

    NotifyGfxInited();
    EXPECT_EQ(1, surface->screenshotEnabled);
    EXPECT_TRUE(IsRenderingInitialised());

    StopGraphics();
    UIKit::Application::Destroy();
    MTLSetRecordingDeviceEnabled(false);
    ResetGraphicsCaps();
}

// Each repaint checks the requested orientation: one fixed orientation gets the controller of
// that orientation; automatic rotation puts the auto-rotating controller in once.
TEST_F(DisplayLinkTest, OrientationRequestsChooseTheRootController)
{
    ScreenManager& screen = GetScreenManager();
    const int32_t previous = screen.GetRequestedOrientation();
    screen.RequestOrientation(3);
    const std::unique_ptr<UIKit::ViewController> fixed(m_Controller->CreateRootViewController());
    EXPECT_NE(nullptr, dynamic_cast<ZozezLandscapeLeftOnlyViewController*>(fixed.get()));
    EXPECT_EQ(8u, fixed->SupportedInterfaceOrientations());

    screen.RequestOrientation(5);
    m_Controller->CheckOrientationRequest();
    UIKit::ViewController* root = m_Controller->GetRootViewController();
    ASSERT_NE(nullptr, dynamic_cast<ZozezDefaultViewController*>(root));
    UIKit::View marker;
    root->SetView(&marker);
    m_Controller->CheckOrientationRequest();
    ASSERT_NE(nullptr, m_Controller->GetRootViewController());
    EXPECT_EQ(&marker, m_Controller->GetRootViewController()->GetView()) << "a second controller was made";
    m_Controller->GetRootViewController()->SetView(nullptr);
    screen.RequestOrientation(previous);
}

// Building the view hierarchy: the root controller lays out full screen under the splash,
// whose controller holds the window and lays out full screen too.
TEST_F(DisplayLinkTest, TheRootAndTheSplashControllersLayOutFullScreen)
{
    ScreenManager& screen = GetScreenManager();
    const int32_t previous = screen.GetRequestedOrientation();
    screen.RequestOrientation(3);
    m_Controller->InitWindow();
    m_Controller->InitZozezView();
    m_Controller->CreateViewHierarchy();
    UIKit::ViewController* root = m_Controller->GetRootViewController();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(m_Controller->GetRootView(), root->GetView());
    EXPECT_TRUE(root->WantsFullScreenLayout());
    SplashScreenController* splash = SplashScreenController::Instance();
    ASSERT_NE(nullptr, splash);
    EXPECT_EQ(splash, m_Controller->GetWindow()->GetRootViewController());
    EXPECT_TRUE(splash->WantsFullScreenLayout());
    m_Controller->ReleaseViewHierarchy();
    UIKit::View::SetAnimationsEnabled(true);
    screen.RequestOrientation(previous);
}

namespace
{
int ViewLogToStderr(int, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return 0;
}
} // namespace

// Programming errors in building the view hierarchy stop the process with the assertion's text.
TEST(ViewHierarchyDeathTest, MissingPiecesAndBadOrientationsStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetConsolePrintHook(&ViewLogToStderr);
            ZozezAppController controller;
            controller.CreateViewHierarchy();
        },
        "_zozezView should be inited at this point");
    for (int orientation : {0, 5, 7})
        EXPECT_DEATH(
            {
                SetConsolePrintHook(&ViewLogToStderr);
                ZozezAppController controller;
                delete controller.CreateZozezViewControllerForOrientation(orientation);
            },
            "bad ScreenOrientation provided")
            << orientation;
}

// Choosing the rendering interface twice, or reading it before the choice, stops the process.
TEST(RenderingSelectionDeathTest, SecondSelectionAndEarlyReadStopTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            SetConsolePrintHook(&ViewLogToStderr);
            ZozezAppController controller;
            (void)controller.RenderingAPI();
        },
        "called before \\[ZozezAppController selectRenderingApi\\]");
    EXPECT_DEATH(
        {
            SetConsolePrintHook(&ViewLogToStderr);
            ZozezAppController controller;
            controller.SelectRenderingAPI();
            controller.SelectRenderingAPI();
        },
        "selectRenderingApi\\] called twice");
}
