#pragma once
// The host under the window layer: where events, time and native windows come
// from. One host per application, chosen at start; main thread only except Wake.

#include "platform/uikit/Geometry.h"
#include "platform/uikit/SystemMessages.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class Window;

enum class HostKind
{
    kAuto,     // windowed when a display can be opened, headless otherwise
    kHeadless, // batch mode and tests: no window, time advances as fast as asked
    kWindowed, // an SDL2 window with real time
};

// Start-up choices of the host; screen size in points.
struct HostOptions
{
    HostKind kind = HostKind::kAuto;
    std::string title = "Zozez";
    float screenWidth = 1024.0f;
    float screenHeight = 768.0f;
    float screenScale = 1.0f;
    int refreshRate = 60;
    // Height in points of the on-screen keyboard reported to text input; desktop hosts
    // type on a real keyboard, so none by default.
    float keyboardHeight = 0.0f;
    // The window on the whole desktop; it keeps the screen size (and the place) as its
    // windowed size to go back to.
    bool fullscreen = false;
    // Where the window stands on the desktop: the top-left corner of its frame (the window
    // manager's border around it), in screen points; without one, or when that place is on
    // no display, the window system places it.
    bool hasWindowOrigin = false;
    Point windowOrigin = {};
    // A device's screen turns the window with the interface orientation; a desktop window
    // keeps the shape it was given whatever orientation the interface takes.
    bool keepWindowShape = false;
};

// A window's windowed place and size on the desktop (the last ones while it is on the whole
// desktop) and whether it is on the whole desktop now.
struct WindowPlacement
{
    bool known = false; // false: the host has no such window
    Point origin;
    Size size;
    bool fullscreen = false;
};

enum class TouchPhase : int32_t
{
    kBegan = 0,
    kMoved = 1,
    kStationary = 2,
    kEnded = 3,
    kCancelled = 4,
};

enum class LifecycleEvent
{
    kDidBecomeActive,
    kWillResignActive,
    kDidEnterBackground,
    kWillEnterForeground,
    kMemoryWarning,
    kTerminate,
};

enum class KeyCommand
{
    kBackspace,
    kReturn,
    kEscape,
};

// Interface orientations (the platform's numbering; masks are 1 << orientation).
enum InterfaceOrientation : int32_t
{
    kOrientationUnknown = 0,
    kOrientationPortrait = 1,
    kOrientationPortraitUpsideDown = 2,
    kOrientationLandscapeRight = 3,
    kOrientationLandscapeLeft = 4,
};

constexpr uint32_t OrientationMask(int orientation) { return 1u << orientation; }
constexpr uint32_t kOrientationMaskAll = 30;
constexpr bool IsLandscapeOrientation(int orientation)
{
    return orientation == kOrientationLandscapeRight || orientation == kOrientationLandscapeLeft;
}

// One input or system event as the host reports it.
struct HostEvent
{
    enum class Kind
    {
        kTouch,
        kLifecycle,
        kText,
        kKey,
        kDeviceOrientation,
        kWindowResized,
        kKeyState,
        kSystemMessage,
        kScroll,
    };
    Kind kind = Kind::kTouch;
    // Touches: a key unique among the host's fingers, phase and location in window points.
    uint64_t finger = 0;
    TouchPhase phase = TouchPhase::kBegan;
    Point location;
    // Window the event belongs to; null means the key window.
    Window* window = nullptr;
    LifecycleEvent lifecycle = LifecycleEvent::kDidBecomeActive;
    std::string text;
    KeyCommand key = KeyCommand::kReturn;
    bool commandModifier = false; // Ctrl or the system key held with the key
    int orientation = 0;
    Size size; // resized window size in points
    // Key states: the key's name in the engine's key-name table (a static string) and
    // whether it went down or up.
    const char* keyName = nullptr;
    bool keyDown = false;
    // Wheel scrolls: notches this event, x to the right and y away from the user.
    float scrollX = 0.0f;
    float scrollY = 0.0f;
    // System messages (notifications, registration, opened URLs).
    std::shared_ptr<const SystemMessage> message;
};

// What the GL layer needs to make a window surface on a native window.
struct NativeWindowHandle
{
    enum class System
    {
        kNone,
        kX11,
        kWayland,
    };
    System system = System::kNone;
    void* display = nullptr;       // X11 Display* or wl_display*
    uintptr_t window = 0;          // X11 Window id
    void* surface = nullptr;       // wl_surface*
    int pixelWidth = 0;
    int pixelHeight = 0;
};

class Host
{
public:
    virtual ~Host() = default;
    virtual HostKind GetKind() const = 0;
    // False when the host cannot run here (no display for the windowed host).
    virtual bool Start(const HostOptions& options) = 0;
    virtual void Stop() = 0;

    // Main screen in points and its scale, as known now.
    virtual Size GetScreenSize() const = 0;
    virtual float GetScreenScale() const = 0;
    virtual int GetRefreshRate() const = 0;

    // Seconds on the host's clock (virtual for the headless host).
    virtual double Now() const = 0;
    // Blocks until deadline (host clock), an event, or Wake. A negative deadline waits
    // for an event or Wake only.
    virtual void WaitUntil(double deadline) = 0;
    // Any thread: ends a wait early.
    virtual void Wake() = 0;
    virtual void PollEvents(std::vector<HostEvent>& out) = 0;

    // Native windows follow the window layer's visible windows.
    virtual void ShowWindow(Window& window) = 0;
    virtual void HideWindow(Window& window) = 0;
    virtual void ResizeWindow(Window& window, Size size) = 0;
    virtual NativeWindowHandle GetNativeWindow(const Window& window) const = 0;

    virtual void SetTextInputActive(bool active) = 0;
    // Windowed hosts put the window on the whole desktop or back to its windowed size;
    // others have no window to switch.
    virtual void SetWindowFullscreen(Window&, bool) {}
    // Whether the desktop may blank the screen or start its screen saver while the
    // application runs (the idle timer); hosts without a screen ignore it.
    virtual void SetScreenSaverAllowed(bool) {}
    virtual WindowPlacement GetWindowPlacement(const Window&) const { return {}; }
};

// The host kind's name for logs ("headless", "windowed", "auto").
const char* HostKindName(HostKind kind);

// Windowed host over SDL2; Start fails without a display.
std::unique_ptr<Host> CreateWindowedHost();
// Whether a display is there for the windowed host (X11 or Wayland variables set).
bool IsDisplayAvailable();

} // namespace UIKit
