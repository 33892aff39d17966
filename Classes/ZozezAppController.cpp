#include "Classes/ZozezAppController.h"

#include "Classes/AppInformation.h"
#include "Classes/AppSystemEvents.h"
#include "Classes/MotionSensors.h"
#include "Classes/MoviePlayer.h"
#include "Classes/PlayerAllocations.h"
#include "Classes/PlayerGraphics.h"
#include "Classes/SceneDriverView.h"
#include "Classes/WindowSettings.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/PlayerGameView.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/CameraCapture.h"
#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/PathNameUtility.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/CrashHooks.h"
#include "Runtime/Platform/GameCenter.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Platform/PlatformNames.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/HardwareStats.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Player/TouchInput.h"
#include "Runtime/Serialize/PreloadManager.h"
#include "Runtime/Time/TimeManager.h"
#include "managed/engine/Random.h"
#include "Runtime/Utilities/Argv.h"
#include "game/Startup/FrameClockHold.h"
#include "platform/runtime/Streams.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/DisplayLink.h"
#include "platform/uikit/RunLoop.h"
#include "source/talmor/core/Cloud.h"
#include "platform/uikit/URLOpener.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <syslog.h>

namespace
{
// This host answers the system-version questions as the newest system the player knows.
constexpr int kHostSystemVersion[2] = {9, 0};

struct VersionFlag
{
    int major;
    int minor;
};
constexpr VersionFlag kVersionFlags[] = {{6, 0}, {7, 0}, {8, 0}, {8, 1}, {8, 2}, {9, 0}};
bool s_VersionFlags[6] = {};
bool s_CompatibilityFlags[3] = {};

ZozezAppController* s_Controller = nullptr;

// This system's font folders and the families tried when a glyph is missing.
const char* const kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts", nullptr};
const char* const kFallbackFontNames[] = {"Noto Sans CJK JP", "Noto Sans CJK TC", "Noto Sans CJK SC",
                                          "Noto Sans CJK KR", "Noto Sans Thai", "Noto Sans Yi",
                                          "DejaVu Sans", "Liberation Sans", nullptr};

int LogToSystemLogHandler(int, const char* format, va_list args)
{
    vsyslog(LOG_NOTICE, format, args);
    return 0;
}
} // namespace

AppDisplayHooks& GetAppDisplayHooks()
{
    static AppDisplayHooks hooks;
    return hooks;
}

AppControllerFlags& GetAppControllerFlags()
{
    static AppControllerFlags flags;
    return flags;
}

const bool* OSVersionFlags()
{
    return s_VersionFlags;
}

bool IsSystemVersionAtLeast(int major, int minor)
{
    return kHostSystemVersion[0] > major || (kHostSystemVersion[0] == major && kHostSystemVersion[1] >= minor);
}

void PrepareProcessEnvironment()
{
    InstallUncaughtExceptionLogger();
    for (bool& flag : s_CompatibilityFlags)
        flag = true;
    for (size_t i = 0; i < std::size(kVersionFlags); ++i)
        s_VersionFlags[i] = IsSystemVersionAtLeast(kVersionFlags[i].major, kVersionFlags[i].minor);
    // Output that cannot be written (no terminal, closed descriptor) goes to the system log.
    std::fputc('\n', stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        SetConsolePrintHook(&LogToSystemLogHandler);
    setenv("XDG_CONFIG_HOME", GetDocumentsPath().c_str(), 1);
    // Scripts' persistent data and cache folders follow the save folder.
    RegisterPlatformFolders();
    // Web requests go through the URL connection layer; downloaded archives advance once a frame.
    RegisterWWWConnection();
    GetPlayerServices().updateWebArchiveStreams = &UpdateWebArchiveStreams;
    GetPlayerServices().sendHardwareStats = &SendPlayerHardwareStats;
    GetPlayerServices().releaseHardwareStatsRequest = &ReleasePlayerHardwareStatsRequest;
    RegisterPlatformFontLists(&Platform::GetFontFolders, &Platform::GetFallbackFontNames);
    RegisterURLOpenerHook([](const char* url) { UIKit::GetURLOpener()->OpenURL(url); });
    InitGameControllers();
}

namespace Platform
{
const char* const* GetFontFolders()
{
    return kFontFolders;
}

const char* const* GetFallbackFontNames()
{
    return kFallbackFontNames;
}
} // namespace Platform

void RegisterScriptModules() {}

ZozezAppController::ZozezAppController(AppOptions options) : m_Options(std::move(options))
{
    s_Controller = this;
    PlayerPlatformCallbacks& callbacks = GetPlayerPlatformCallbacks();
    callbacks.notifyGfxInited = &NotifyGfxInited;
    callbacks.notifyPresent = &NotifyPresent;
    callbacks.notifyFramerateChange = &NotifyFramerateChange;
    callbacks.startMotionSensors = &StartMotionSensors;
    GetPlayerServices().deliverGameCenterCallbacks = &RunNextGameCenterCallback;
    GetPlayerServices().endDeviceOrientationNotifications = [] {
        UIKit::Application* app = UIKit::Application::Shared();
        if (app != nullptr && app->IsGeneratingDeviceOrientationNotifications())
            app->EndGeneratingDeviceOrientationNotifications();
    };
    SetCameraOrientationSource(&ZozezCurrentOrientation);
    RegisterCameraCapture();
    SetGameControllerPoll(&PollGameControllers);
    callbacks.selectedRenderingInterface = [] { return s_Controller != nullptr ? s_Controller->RenderingAPI() : 0; };
}

ZozezAppController::~ZozezAppController()
{
    EndAutomatedRun(m_AutomatedRun);
    m_AutomatedRun = nullptr;
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
    m_DisplayLink.reset();
    StopMotionSensors();
    ReleaseViewHierarchy();
    if (s_Controller == this)
        s_Controller = nullptr;
}

ZozezAppController* GetAppController()
{
    return s_Controller;
}

RenderPluginDelegate* ZozezAppController::GetRenderDelegate() const
{
    return GetAppRenderDelegate();
}

void ZozezAppController::SetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate)
{
    SetAppRenderDelegate(std::move(delegate));
}

void ProcessInputQueue()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    ReadMotionSensors();
    AdvanceTouchFrame();
}

namespace
{
// Seconds the loading thread waits before each operation in batch mode.
constexpr const char* kLoadingDelayVariable = "ZOZEZ_LOADING_DELAY";

// The headless host's virtual clock: a batch run's game time advances by the display
// link's interval each frame, whatever the frames cost, so runs repeat exactly.
double HeadlessHostClock()
{
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr ? app->GetHost().Now() : 0.0;
}
} // namespace

bool ZozezAppController::DidFinishLaunching(UIKit::Application& app, const UIKit::LaunchOptions& options)
{
    ConsolePrintf("-> applicationDidFinishLaunching()\n");
    // The status bar starts as the information dictionary sets it.
    ApplyStatusBarSettings(app, GetAppInformation());
    // The store keeps them until scripts ask, even before the engine exists.
    if (options.localNotification)
        SendLocalNotification(*options.localNotification);
    if (options.remoteNotification)
        SendRemoteNotification(*options.remoteNotification);
    if (!app.IsGeneratingDeviceOrientationNotifications())
        app.BeginGeneratingDeviceOrientationNotifications();
    if (app.GetHostKind() == UIKit::HostKind::kHeadless)
    {
        TimeManager::SetProcessClock(&HeadlessHostClock);
        // In virtual time a load must span the same frames however long the thread takes.
        GetPreloadManager().SetFrameLocked(true);
        // Tests stand in for a loaded machine with a loading thread that starts each
        // operation late; what the game sees must not change.
        if (const char* delay = std::getenv(kLoadingDelayVariable))
            GetPreloadManager().SetThreadDelay(std::strtod(delay, nullptr));
        // A batch run's saves and programme cache are replaced whole but not pushed through
        // to the disk: a sync per save costs the run more wall time than its frames.
        Managed::SetSyncToStorage(false);
        SetFileSyncToStorage(false);
    }
    const std::string bundle = GetBundlePath();
    const std::string data = m_Options.dataFolder.empty() ? GetDataFolderPath() : m_Options.dataFolder;
    if (m_Options.dataFolder.empty() && !IsFileCreated(AppendPathName(data, PlatformNames::kMainDataFile)))
    {
        std::string tried;
        for (const std::string& folder : GetDataFolderCandidates())
            tried += (tried.empty() ? "" : ", ") + folder;
        ConsolePrintf("No data folder was found (looked in %s); -datafolder names one\n", tried.c_str());
    }
    if (!InitApplicationNoGraphics(bundle.c_str(), data.c_str()))
        return false;
    if (m_Options.fullscreen && app.GetHostKind() == UIKit::HostKind::kWindowed)
        if (auto* screen = dynamic_cast<ScreenManagerLinux*>(GetScreenManagerPtr()))
            screen->ReportFullscreen(true);
    SelectRenderingAPI();
    InitWindow();
    InitZozezView();
    if (DisplayManager* displays = DisplayManager::InstanceIfCreated())
        m_MainDisplay = &displays->GetMainDisplay();
    KeyboardDelegate::Initialize();
    RegisterKeyboardFunctions();
    CreateViewHierarchy();
    PreStartZozez();
    return true;
}

void ZozezAppController::DidBecomeActive(UIKit::Application& app)
{
    ConsolePrintf("-> applicationDidBecomeActive()\n");
    AppControllerFlags& flags = GetAppControllerFlags();
    if (flags.applicationReady)
    {
        if (flags.didResignActive)
            ApplicationSetPause(false);
        ApplicationSetFocus(true);
    }
    else if (!flags.startScheduled)
    {
        flags.startScheduled = true;
        // Start-up goes on in the next pass of the run loop.
        app.GetMainRunLoop().AddTimer(0.0, 0.0, [this] { StartZozez(); });
    }
    flags.didResignActive = false;
}

void ZozezAppController::StartZozez()
{
    ZZ_FAIL_COND(GetAppControllerFlags().applicationReady,
                 "[ZozezAppController startZozez:] called after Zozez has been initialized");
    if (!InitApplicationGraphics())
        return;
    if (auto update = GetAppDisplayHooks().updateDisplayList)
        update();
    SplashScreenController* splash = SplashScreenController::Instance();
    UpdateOrientationFromController(splash != nullptr ? static_cast<UIKit::ViewController*>(splash)
                                                      : m_RootController.get());
    // The scripts' generator starts from the clock's second; in batch mode a fixed seed before
    // the first scene makes two runs of the same data and input draw the same frames.
    if (UIKit::Application* shared = UIKit::Application::Shared();
        shared != nullptr && shared->GetHostKind() == UIKit::HostKind::kHeadless)
    {
        constexpr int32_t kBatchSeed = 1;
        ZozezEngine::Random::set_seed(kBatchSeed);
    }
    LoadApplication();
    ShowGameUI();
    CreateDisplayLink();
    ApplicationSetFocus(true);
}

void ZozezAppController::WillResignActive(UIKit::Application& app)
{
    ConsolePrintf("-> applicationWillResignActive()\n");
    AppControllerFlags& flags = GetAppControllerFlags();
    // The window's place reaches the disk with the pause's preferences sync.
    WindowSettings::Remember(app);
    if (flags.applicationReady)
    {
        ApplicationSetFocus(false);
        // The movie puts back the state it found before the application's pause records it.
        StopCurrentMovie();
        ApplicationSetPause(true);
        // Scripts see the pause in one more rendered frame before the application goes inactive.
        RunFrameStep(true);
    }
    flags.didResignActive = true;
}

void ZozezAppController::DidEnterBackground(UIKit::Application&)
{
    ConsolePrintf("-> applicationDidEnterBackground()\n");
}

void ZozezAppController::WillEnterForeground(UIKit::Application&)
{
    ConsolePrintf("-> applicationWillEnterForeground()\n");
    if (GetAppControllerFlags().applicationReady && m_ZozezView)
        m_ZozezView->RecreateSurfaceIfNeeded();
}

void ZozezAppController::DidReceiveMemoryWarning(UIKit::Application&)
{
    ConsolePrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void ZozezAppController::WillTerminate(UIKit::Application& app)
{
    ConsolePrintf("-> applicationWillTerminate()\n");
    WindowSettings::Remember(app);
    // The link belongs to the run loop that goes away with the application.
    if (m_DisplayLink)
        m_DisplayLink->Invalidate();
    m_DisplayLink.reset();
    CleanupApplication();
}

void ZozezAppController::DidReceiveLocalNotification(UIKit::Application&, const UIKit::LocalNotification& notification)
{
    DeliverLocalNotification(this, notification);
}

void ZozezAppController::DidReceiveRemoteNotification(UIKit::Application&, const UIKit::PropertyValue& payload)
{
    DeliverRemoteNotification(this, payload);
}

void ZozezAppController::DidRegisterForRemoteNotifications(UIKit::Application&, const std::vector<uint8_t>& deviceToken)
{
    DeliverDeviceToken(this, deviceToken);
}

void ZozezAppController::DidFailToRegisterForRemoteNotifications(UIKit::Application&, const UIKit::SystemError& error)
{
    DeliverRemoteRegistrationError(this, error);
}

bool ZozezAppController::OpenURL(UIKit::Application&, const UIKit::OpenURLRequest& request)
{
    DeliverOpenURL(this, request);
    // The cloud SDK hears every opened URL too; the URL counts as handled whatever it does.
    bml::Cloud::onOpenUrl(request.url, request.sourceApplication.value_or(std::string()));
    return true;
}

void ZozezAppController::HardwareKeyChanged(UIKit::Application& app, const char* keyName, bool down)
{
    if (down && app.GetHostKind() == UIKit::HostKind::kWindowed && std::strcmp(keyName, WindowSettings::kFullscreenKey) == 0)
        WindowSettings::ToggleFullscreen();
    ForwardHardwareKey(keyName, down);
}

void ZozezAppController::ScrollWheelMoved(UIKit::Application&, float x, float y)
{
    ReportScrollWheel(x, y);
}

uint32_t ZozezAppController::SupportedInterfaceOrientationsForWindow(UIKit::Application&, UIKit::Window*)
{
    return 30;
}

void ZozezAppController::RunFrameStep(bool resign)
{
    if (!m_StartupFinished)
    {
        m_StartupFinished = true;
        const std::vector<std::string> unknown = GetUnqueriedOptions();
        // A misspelt bound (--frames=5) must not leave a batch run going until it is killed.
        const bool unbounded = IsBatchmode() && !IsAutomated() && m_Options.frameCount < 0;
        for (const std::string& option : unknown)
            ConsolePrintf(unbounded ? "Unknown option %s (zozez --help lists the options)\n"
                                    : "Unknown option %s is ignored (zozez --help lists the options)\n",
                          option.c_str());
        if (unbounded && !unknown.empty())
        {
            ConsolePrintf("A batch run without -frames or -automated does not start with an unknown option; "
                          "quitting player!\n");
            m_QuitRequested = true;
            if (UIKit::Application* app = UIKit::Application::Shared())
                app->GetMainRunLoop().DispatchAsync([app] { app->Terminate(1); });
            return;
        }
        ReplayTouchScript(0);
    }
    if (m_QuitRequested)
        return;
    if (m_Options.frameCount >= 0 && m_FramesRun >= m_Options.frameCount)
    {
        if (m_AutomatedRun != nullptr && !m_AutomatedEnded)
        {
            ConsolePrintf("automated: the frame count ran out before the episode ended\n");
            EndAutomatedPlay(1);
            return;
        }
        RequestQuit();
        return;
    }
    ProcessInputQueue();
    // A check script waiting for an answer from outside the player held the clock: this
    // frame runs, but neither the touch script, the screenshots nor -frames count it.
    const bool counted = !TakeFrameClockHold();
    SetPlayerFrameCounted(counted);
    // With a counter, a run of -frames reports the heap allocations of its second half.
    const PlayerAllocationCounter counter = m_Options.frameCount >= 2 ? GetPlayerAllocationCounter() : nullptr;
    if (counter != nullptr && m_FramesRun == m_Options.frameCount / 2)
        m_SteadyAllocationsStart = counter();
    const AppDisplayHooks& hooks = GetAppDisplayHooks();
    if (hooks.prepareFrameRendering != nullptr)
        hooks.prepareFrameRendering();
    if (resign)
        RunPlayerLoopOnce();
    else
        RunPlayerLoop();
    if (hooks.teardownRendering != nullptr)
        hooks.teardownRendering();
    if (!counted)
        return;
    ++m_FramesRun;
    ReplayTouchScript(m_FramesRun);
    StepAutomatedPlay();
    if (counter != nullptr && m_FramesRun == m_Options.frameCount)
    {
        const int64_t frames = m_Options.frameCount - m_Options.frameCount / 2;
        std::fprintf(stderr, "allocations: %lld steady frames, %.2f heap allocations each\n",
                     static_cast<long long>(frames), double(counter() - m_SteadyAllocationsStart) / double(frames));
    }
    if (m_Options.frameCount >= 0 && m_FramesRun == m_Options.frameCount)
        RequestQuit();
}

void ZozezAppController::ReplayTouchScript(int64_t frame)
{
    if (m_Options.touchScript.empty())
        return;
    UIKit::Application* app = UIKit::Application::Shared();
    UIKit::HeadlessHost* host = app != nullptr ? app->GetHeadlessHost() : nullptr;
    if (host == nullptr)
    {
        if (frame == 0)
            ConsolePrintf("The touch script needs the headless host (-batchmode); it is ignored\n");
        return;
    }
    InjectScriptedInput(*host, m_Options.touchScript, frame, host->GetScreenScale());
}

void ZozezAppController::StepAutomatedPlay()
{
    if (m_AutomatedEnded || (!IsAutomated() && !BuildsRequested()))
        return;
    if (m_AutomatedRun == nullptr)
    {
        UIKit::Application* app = UIKit::Application::Shared();
        UIKit::HeadlessHost* host = app != nullptr ? app->GetHeadlessHost() : nullptr;
        if (host == nullptr)
        {
            // A window is played with the mouse; the driver plays through the headless host.
            ConsolePrintf("automated: automated play needs -batchmode; the game waits for the mouse\n");
            m_AutomatedEnded = true;
            return;
        }
        // A touch script plays first: the driver starts once its last event was handed over,
        // from whatever screen the script left.
        const bool scripted = !m_Options.touchScript.empty();
        if (scripted && m_FramesRun <= m_Options.touchScript.back().frame)
            return;
        if (!DataHoldsEpisode())
        {
            // Data without an episode (engine data): its first scene is the demonstration,
            // run without input and, unless -frames says otherwise, for a fixed stretch.
            constexpr int64_t kDemonstrationFrames = 300;
            if (m_Options.frameCount < 0)
                m_Options.frameCount = m_FramesRun + kDemonstrationFrames;
            ConsolePrintf("automated: the data holds no episode; its first scene runs without input until frame %lld\n",
                          static_cast<long long>(m_Options.frameCount));
            m_AutomatedEnded = true;
            return;
        }
        m_AutomatedRun = StartAutomatedRun(*host, scripted, m_Options.buildFile);
        if (m_AutomatedRun == nullptr)
        {
            EndAutomatedPlay(1);
            return;
        }
    }
    int status = 0;
    if (StepAutomatedRun(*m_AutomatedRun, status))
        EndAutomatedPlay(status);
}

void ZozezAppController::EndAutomatedPlay(int status)
{
    m_AutomatedEnded = true;
    m_QuitRequested = true;
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->GetMainRunLoop().DispatchAsync([app, status] { app->Terminate(status); });
}

void ZozezAppController::RequestQuit()
{
    m_QuitRequested = true;
    // Terminated from the next pass: this frame's caller still holds the display link.
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->GetMainRunLoop().DispatchAsync([app] { app->Terminate(0); });
}

UIKit::ViewController* AppRootViewController()
{
    return s_Controller != nullptr ? s_Controller->GetRootViewController() : nullptr;
}

AppGameView* AppGameViewOf()
{
    return s_Controller != nullptr ? s_Controller->GetZozezView() : nullptr;
}

UIKit::View* AppRootView()
{
    return s_Controller != nullptr ? s_Controller->GetRootView() : nullptr;
}

int ZozezCurrentOrientation()
{
    const AppGameView* view = AppGameViewOf();
    return view != nullptr ? view->GetContentOrientation() : 1;
}
