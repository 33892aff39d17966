#pragma once
// The application delegate of the player: it starts the engine without graphics when
// launching finishes, builds the window and the game view, starts graphics and the
// first level on the first activation, drives one frame per display-link tick, and
// turns every life-cycle event into the matching engine call. Its rendering and
// view-handling parts live in ZozezAppController+Rendering.cpp and
// UI/ZozezAppController+ViewHandling.cpp. One per process; main thread only.

#include "Classes/TouchScript.h"
#include "platform/uikit/ApplicationDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DisplayConnection;
class RenderPluginDelegate;

namespace UIKit
{
class DisplayLink;
class HeadlessHost;
class View;
class ViewController;
class Window;
} // namespace UIKit

// What the controller needs of the game view; the player's own view answers it until
// the graphics layer's view replaces it through AppDisplayHooks.
class AppGameView
{
public:
    virtual ~AppGameView() = default;
    virtual UIKit::View& GetView() = 0;
    // The engine orientation of the content (1...4).
    virtual int GetContentOrientation() const = 0;
    virtual void WillRotateTo(int orientation) = 0;
    virtual void DidRotate() = 0;
    virtual void RecreateSurfaceIfNeeded() {}
    virtual void RecreateSurface() {}
};

// What the graphics layer adds to the controller; empty slots mean no rendering
// (batch mode before the graphics device lands).
struct AppDisplayHooks
{
    // Chooses and creates the rendering interface; its number (0 none).
    int (*selectRenderingAPI)() = nullptr;
    // The game view for the main screen; null slot: the player's plain view.
    std::unique_ptr<AppGameView> (*createGameView)() = nullptr;
    void (*renderingSetup)(int renderingInterface) = nullptr;
    void (*prepareFrameRendering)() = nullptr;
    void (*teardownRendering)() = nullptr;
    void (*present)() = nullptr;
    void (*updateDisplayList)() = nullptr;
};
AppDisplayHooks& GetAppDisplayHooks();

// Player options read from the command line.
struct AppOptions
{
    std::string dataFolder;      // empty: the folder the platform finds (Data beside the program, installed)
    int64_t frameCount = -1;     // frames to run before terminating; -1 runs until quit
    std::string saveFolder;              // empty: the user's folders
    std::string screenshotFolder;        // empty: no screenshots
    std::vector<int64_t> screenshotFrames; // rendered frames (1 = first) written as PNG
    bool threadedRendering = false;        // the device client with a render thread
    int screenWidth = 0;                   // headless screen size in points; 0: the host's default
    int screenHeight = 0;
    std::vector<ScriptedInput> touchScript; // replayed through the headless host
    std::string urlRecordFile;              // not empty: addresses are written there, never opened
    std::string audioWavFile;               // not empty: the audio mix is written there
    std::string buildFile;                  // not empty: the builds played in the -level level
    bool fullscreen = false;                // the window starts on the whole desktop
};

class ZozezAppController : public UIKit::ApplicationDelegate
{
public:
    explicit ZozezAppController(AppOptions options = {});
    ~ZozezAppController() override;

    bool DidFinishLaunching(UIKit::Application& app, const UIKit::LaunchOptions& options) override;
    void DidBecomeActive(UIKit::Application& app) override;
    void WillResignActive(UIKit::Application& app) override;
    void DidEnterBackground(UIKit::Application& app) override;
    void WillEnterForeground(UIKit::Application& app) override;
    void DidReceiveMemoryWarning(UIKit::Application& app) override;
    void WillTerminate(UIKit::Application& app) override;
    uint32_t SupportedInterfaceOrientationsForWindow(UIKit::Application& app, UIKit::Window* window) override;
    void DidReceiveLocalNotification(UIKit::Application& app, const UIKit::LocalNotification& notification) override;
    void DidReceiveRemoteNotification(UIKit::Application& app, const UIKit::PropertyValue& payload) override;
    void DidRegisterForRemoteNotifications(UIKit::Application& app, const std::vector<uint8_t>& deviceToken) override;
    void DidFailToRegisterForRemoteNotifications(UIKit::Application& app, const UIKit::SystemError& error) override;
    bool OpenURL(UIKit::Application& app, const UIKit::OpenURLRequest& request) override;
    void HardwareKeyChanged(UIKit::Application& app, const char* keyName, bool down) override;
    void ScrollWheelMoved(UIKit::Application& app, float x, float y) override;

    // Second half of start-up, scheduled by the first activation.
    void StartZozez();
    // Empty hooks for subclasses: end of launching, graphics ready.
    virtual void PreStartZozez() {}
    virtual void ShouldAttachRenderDelegate() {}

    // --- Rendering (ZozezAppController+Rendering.cpp) ---
    void SelectRenderingAPI();
    int RenderingAPI() const;
    void CreateDisplayLink();
    void RepaintDisplayLink();
    void Repaint();
    bool Paused() const;
    void SetPaused(bool paused);
    void CallbackGfxInited();
    void CallbackPresent();
    void CallbackFramerateChange(int framesPerSecond);

    // --- View handling (UI/ZozezAppController+ViewHandling.cpp) ---
    // The main window, made once by launching.
    void InitWindow();
    void InitZozezView();
    std::unique_ptr<AppGameView> InitZozezViewImpl();
    void CreateViewHierarchy();
    void CreateViewHierarchyImpl();
    UIKit::ViewController* CreateRootViewController();
    UIKit::ViewController* CreateAutorotatingZozezViewController();
    UIKit::ViewController* CreateZozezViewControllerForOrientation(int orientation);
    void TransitionToViewController(UIKit::ViewController* controller);
    void ReleaseViewHierarchy();
    void ShowGameUI();
    void CheckOrientationRequest();
    void OrientZozez(int orientation);
    void OnForcedOrientation(int orientation);
    void UpdateOrientationFromController(UIKit::ViewController* controller);

    UIKit::Window* GetWindow() const { return m_Window.get(); }
    // The window is the controller's own: setting another has no effect.
    void SetWindow(UIKit::Window*) {}
    AppGameView* GetZozezView() const { return m_ZozezView.get(); }
    UIKit::View* GetRootView() const { return m_RootView; }
    UIKit::ViewController* GetRootViewController() const { return m_RootController.get(); }
    UIKit::DisplayLink* GetZozezDisplayLink() const { return m_DisplayLink.get(); }
    // The main display's connection; null without the graphics layer's display manager.
    DisplayConnection* GetMainDisplay() const { return m_MainDisplay; }
    // The optional render plug-in, told about the main surface and every presented frame.
    RenderPluginDelegate* GetRenderDelegate() const;
    void SetRenderDelegate(std::shared_ptr<RenderPluginDelegate> delegate);
    const AppOptions& GetOptions() const { return m_Options; }
    int64_t GetFramesRun() const { return m_FramesRun; }

    // One frame step: input, display preparation, a player-loop pass, tear-down.
    void RunFrameStep(bool resign);
    // Ends the run after the current pass (the frame count is reached).
    void RequestQuit();

private:
    AppOptions m_Options;
    std::unique_ptr<AppGameView> m_ZozezView;
    std::unique_ptr<UIKit::DisplayLink> m_DisplayLink;
    std::unique_ptr<UIKit::Window> m_Window;
    UIKit::View* m_RootView = nullptr;
    std::unique_ptr<UIKit::ViewController> m_RootController;
    std::unique_ptr<UIKit::ViewController> m_RetiredController;
    DisplayConnection* m_MainDisplay = nullptr;
    int m_RenderingAPI = -1;
    int64_t m_FramesRun = 0;
    long long m_SteadyAllocationsStart = 0;
    bool m_StartupFinished = false;
    // Hands the touch script's events of that frame to the headless host.
    void ReplayTouchScript(int64_t frame);
    bool m_QuitRequested = false;
    // -automated in batch mode: the episode driver, stepped after every frame.
    void StepAutomatedPlay();
    void EndAutomatedPlay(int status);
    struct AutomatedRun* m_AutomatedRun = nullptr;
    bool m_AutomatedEnded = false;
};

// Process-wide state of the delegate.
struct AppControllerFlags
{
    bool applicationReady = false;
    bool skipPresent = false;
    bool didResignActive = false;
    bool startScheduled = false;
    bool autorotationSetUp = false;
};
AppControllerFlags& GetAppControllerFlags();

// The delegate of the running application, or null.
ZozezAppController* GetAppController();
UIKit::ViewController* AppRootViewController();
AppGameView* AppGameViewOf();
UIKit::View* AppRootView();
int ZozezCurrentOrientation();

// The frame step's input: motion sensors and the touch frame, only while the player runs.
void ProcessInputQueue();

// Plain entries the engine reaches the delegate through.
void NotifyGfxInited();
void NotifyPresent();
inline void PresentFrameCallback() { NotifyPresent(); }
void NotifyFramerateChange(int framesPerSecond);
void RepaintFrame();
void RunResignFrame();
// Refreshes between frames after a script changed the target rate: 60 / fps, at least 1
// (so -1 and 0 run at every refresh, unlike the 30 frames a second at creation).
int FrameIntervalForTargetRate(int framesPerSecond);
// Set once the graphics layer's rendering set-up ran.
bool IsRenderingInitialised();

// The process entry's preparation: crash hook, console fall-back, configuration folder.
void PrepareProcessEnvironment();
// The platform's font folders and fallback font names (null-terminated), in their own
// namespace: the font code's lists of the same names are built from them.
namespace Platform
{
const char* const* GetFontFolders();
const char* const* GetFallbackFontNames();
} // namespace Platform
// Where compiled script code would register native modules; nothing here.
void RegisterScriptModules();
// Whether the system counts as at least a version (the six compatibility flags).
bool IsSystemVersionAtLeast(int major, int minor);
// The six flags start-up records: the system is at least 6.0, 7.0, 8.0, 8.1, 8.2, 9.0.
const bool* OSVersionFlags();
inline bool IsSystemVersionAtLeast8_1() { return OSVersionFlags()[3]; }
