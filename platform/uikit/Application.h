#pragma once
// The application object: one per process, over a host chosen at start. It owns the
// main run loop, the main screen and the touches, routes host events to windows,
// views and the delegate, and tracks the life-cycle state. Main thread only.

#include "platform/uikit/ApplicationDelegate.h"
#include "platform/uikit/Geometry.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/Screen.h"

#include <memory>
#include <vector>

namespace UIKit
{

class HeadlessHost;
class RunLoop;
class Touch;
class View;
class Window;

enum class ApplicationState
{
    kActive,
    kInactive,
    kBackground,
};

class Application
{
public:
    // Makes the process's application over a host of the asked kind (auto falls back to
    // headless without a display). Null when one exists already, or when a windowed
    // host was asked for and cannot start. The delegate is not owned.
    static Application* Create(const HostOptions& options, ApplicationDelegate* delegate);
    // Destroys the application; windows and views must be gone or be destroyed after.
    static void Destroy();
    static Application* Shared();

    // Create, launch, run until termination, destroy: the process's application loop.
    // Returns the exit status given to Terminate, or 1 when no host could start.
    static int Main(int argc, char** argv, ApplicationDelegate& delegate, const HostOptions& options);

    // Sends did-finish-launching now and did-become-active on the loop's first pass.
    void Launch(const LaunchOptions& options = {});
    // Sends will-terminate and stops the run loop; Main then returns exitStatus.
    void Terminate(int exitStatus = 0);
    bool IsTerminated() const { return m_Terminated; }
    int GetExitStatus() const { return m_ExitStatus; }

    ApplicationState GetState() const { return m_State; }
    ApplicationDelegate* GetDelegate() const { return m_Delegate; }
    RunLoop& GetMainRunLoop() const { return *m_RunLoop; }
    Host& GetHost() const { return *m_Host; }
    HostKind GetHostKind() const;
    // The headless host for injecting events, or null on the windowed host.
    HeadlessHost* GetHeadlessHost() const;
    Screen& GetMainScreen() { return m_MainScreen; }
    // Whether windows keep their shape when the interface turns (desktop hosts).
    bool KeepsWindowShape() const { return m_KeepsWindowShape; }

    const std::vector<Window*>& GetWindows() const { return m_Windows; }
    Window* GetKeyWindow() const { return m_KeyWindow; }

    View* GetFirstResponder() const { return m_FirstResponder; }
    // Keyboard shown with the first responder, and its frame in window points.
    bool IsKeyboardShown() const { return m_KeyboardShown; }
    Rect GetKeyboardFrame() const;

    // The device orientation the host reports; notifications posted while generating.
    int GetDeviceOrientation() const { return m_DeviceOrientation; }
    bool IsGeneratingDeviceOrientationNotifications() const { return m_GeneratingOrientation > 0; }
    void BeginGeneratingDeviceOrientationNotifications() { ++m_GeneratingOrientation; }
    void EndGeneratingDeviceOrientationNotifications();

    int GetStatusBarOrientation() const { return m_StatusBarOrientation; }
    // Posts the will-change notifications (frame, then orientation) when it changes.
    void SetStatusBarOrientation(int orientation);

    // The status bar's state. These hosts draw no status bar: the state is kept for the
    // code that lays out by it. Hidden, style 0, until set (the launch applies the
    // application's information dictionary). The animated flags are accepted; there is
    // nothing to animate.
    bool IsStatusBarHidden() const { return m_StatusBarHidden; }
    // Posts the will-change-frame notification when the bar comes or goes.
    void SetStatusBarHidden(bool hidden, bool animated = false);
    // 0 default (dark content), 1 light content.
    int GetStatusBarStyle() const { return m_StatusBarStyle; }
    void SetStatusBarStyle(int style, bool animated = false);
    // Empty while hidden; while shown, kStatusBarHeight points high across the main
    // screen's width at its top.
    Rect GetStatusBarFrame() const;
    static constexpr float kStatusBarHeight = 20.0f;

    // Touches down now, in the order they began.
    const std::vector<Touch*>& GetActiveTouches() const { return m_ActiveTouchList; }

    // For the window layer's own classes.
    void RegisterWindow(Window* window);
    void UnregisterWindow(Window* window);
    void MakeKeyWindow(Window* window);
    bool SetFirstResponder(View* view);
    void ViewLeftHierarchy(View* view);
    void ViewWillBeDestroyed(View* view);

    // The hold the platform keeps on a presented controller: it lives until the holder takes
    // the hold back (dismissal) or the application ends, whichever is first; at the end the
    // holds go before anything else, while the windows still stand.
    void HoldPresented(std::shared_ptr<void> presented);
    std::shared_ptr<void> TakePresented(const void* presented);

    ~Application();

private:
    Application(std::unique_ptr<Host> host, ApplicationDelegate* delegate);
    void HandleHostEvent(HostEvent& event);
    void HandleTouch(const HostEvent& event);
    void HandleLifecycle(LifecycleEvent event);
    void HandleSystemMessage(const SystemMessage& message);
    void HandleDeviceOrientation(int orientation);
    void CancelAllTouches();
    void DeliverTouches(const std::vector<Touch*>& changed, TouchPhase phase, double timestamp);
    void FinishTouches();
    void LayoutWindows();
    void ShowKeyboard(bool show);
    public:
    // Re-reads the main screen's size and scale from the host (after a window opened).
    void RefreshScreenFromHost();

private:

    std::unique_ptr<Host> m_Host;
    std::unique_ptr<RunLoop> m_RunLoop;
    ApplicationDelegate* m_Delegate;
    std::vector<std::shared_ptr<void>> m_Presented;
    Screen m_MainScreen;
    std::vector<Window*> m_Windows;
    Window* m_KeyWindow = nullptr;
    View* m_FirstResponder = nullptr;
    std::vector<std::unique_ptr<Touch>> m_Touches;
    std::vector<Touch*> m_ActiveTouchList;
    // Touches let go of after their retirement, for the next fingers down.
    std::vector<std::unique_ptr<Touch>> m_SpareTouches;
    // Lists a touch delivery fills, kept from one delivery to the next; a delivery made
    // from inside a view's handler builds its own.
    struct TouchScratch;
    TouchScratch& Scratch();
    std::unique_ptr<TouchScratch> m_TouchScratch;
    int m_DeliveryDepth = 0;
    // Last completed tap, for tap counts.
    Point m_LastTapLocation;
    double m_LastTapTime = -1.0;
    int m_LastTapCount = 0;
    ApplicationState m_State = ApplicationState::kInactive;
    int m_DeviceOrientation = kOrientationPortrait;
    int m_StatusBarOrientation = kOrientationPortrait;
    int m_StatusBarStyle = 0;
    bool m_StatusBarHidden = true;
    int m_GeneratingOrientation = 0;
    float m_KeyboardHeightPoints = 0.0f;
    bool m_KeepsWindowShape = false;
    int m_ExitStatus = 0;
    bool m_Terminated = false;
    bool m_KeyboardShown = false;
};

} // namespace UIKit
