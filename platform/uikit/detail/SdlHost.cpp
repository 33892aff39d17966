// The windowed host over SDL2: one SDL window per visible window, the mouse and
// touch screens as touches, focus and minimising as the life-cycle, the close
// button as termination, and SDL text events as keyboard input.
#include "platform/uikit/Host.h"
#include "platform/uikit/SdlKeyNames.h"

#include "platform/uikit/Window.h"

#include "foundation/Logging/LogAssert.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace UIKit
{

namespace
{
// The mouse's left button acts as one finger with a key no touch device produces.
constexpr uint64_t kSdlMouseFinger = ~uint64_t(0);

// Start must succeed before windows are shown. From then on m_Windows ties SDL window ids to UIKit
// windows: calls from above search it by Window pointer, while events coming from SDL search it by
// id. Translate turns SDL events into HostEvents and keeps only the mouse button's state between
// them.
class SdlHost final : public Host
{
public:
    ~SdlHost() override { Stop(); }

    HostKind GetKind() const override { return HostKind::kWindowed; }

    bool Start(const HostOptions& options) override
    {
        // Touches and the mouse each report once: no synthetic events of the other kind.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // SDL counts subsystem starts, so a successful call here has to be matched by exactly one
        // SDL_QuitSubSystem in Stop.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            ConsolePrintf("SDL video could not start: %s\n", SDL_GetError());
            return false;
        }
        // Set before the remaining checks: SetScreenSaverAllowed does nothing without it, and Stop
        // would not give the subsystems back on the failure path below.
        m_Started = true;
        // SDL keeps the screen awake from video start-up on; the idle timer's state decides.
        SetScreenSaverAllowed(m_ScreenSaverAllowed);
        // SDL falls back to drivers that show nothing (offscreen, dummy); those are no windowed host.
        const char* driver = SDL_GetCurrentVideoDriver();
        // Only X11 and Wayland pass; a missing driver name is refused as well.
        if (driver == nullptr || (SDL_strcmp(driver, "x11") != 0 && SDL_strcmp(driver, "wayland") != 0))
        {
            ConsolePrintf("SDL found no window system (video driver %s).\n", driver ? driver : "none");
            Stop();
            return false;
        }
        // Returns the largest Uint32 when no event types are left, which Wake checks for.
        m_WakeEventType = SDL_RegisterEvents(1);
        // SDL enables text input at start on desktops; it follows the first responder here.
        SDL_StopTextInput();
        m_Options = options;
        // The two sizes part only in full screen: 1280x720 asked for on a 1920x1080 desktop gives
        // a screen of 1920x1080 and a windowed size of 1280x720. If the desktop mode cannot be
        // read, the screen keeps the size asked for.
        m_ScreenSize = Size{options.screenWidth, options.screenHeight};
        m_WindowedSize = m_ScreenSize;
        if (options.fullscreen)
        {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
                m_ScreenSize = Size{static_cast<float>(mode.w), static_cast<float>(mode.h)};
        }
        m_ScreenScale = options.screenScale > 0.0f ? options.screenScale : 1.0f;
        m_RefreshRate = options.refreshRate > 0 ? options.refreshRate : 60;
        m_Frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        // Marks the zero of Now, so deadlines given to WaitUntil count in seconds from here.
        m_StartCounter = SDL_GetPerformanceCounter();
        return true;
    }

    // May run more than once, as after a failed Start and again from the destructor: the map is
    // empty and m_Started false the second time. Windows are destroyed while the video subsystem
    // is still running.
    void Stop() override
    {
        for (auto& entry : m_Windows)
            SDL_DestroyWindow(entry.second.sdl);
        m_Windows.clear();
        if (m_Started)
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m_Started = false;
    }

    Size GetScreenSize() const override { return m_ScreenSize; }
    float GetScreenScale() const override { return m_ScreenScale; }
    int GetRefreshRate() const override { return m_RefreshRate; }

    double Now() const override
    {
        // Subtracts as integers before converting, since a large counter held in a double could
        // lose its low digits. At a frequency of 1,000,000,000, a difference of 2,500,000 is
        // 0.0025 seconds.
        return static_cast<double>(SDL_GetPerformanceCounter() - m_StartCounter) / m_Frequency;
    }

    void WaitUntil(double deadline) override
    {
        // A negative deadline waits without limit. In both waits the null event pointer leaves the
        // event in the queue for PollEvents to read.
        if (deadline < 0.0)
        {
            SDL_WaitEvent(nullptr);
            return;
        }
        const double remaining = deadline - Now();
        if (remaining <= 0.0)
            return;
        // Rounded up to whole milliseconds: 0.4 ms left becomes 1, where cutting it off would give
        // 0 and make a caller waiting for the deadline spin.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(remaining * 1000.0)));
    }

    void Wake() override
    {
        // The pushed event serves only to end a wait; Translate has no case for its type and drops
        // it.
        if (!m_Started || m_WakeEventType == static_cast<Uint32>(-1))
            return;
        SDL_Event e;
        SDL_zero(e);
        e.type = m_WakeEventType;
        SDL_PushEvent(&e);
    }

    void PollEvents(std::vector<HostEvent>& out) override
    {
        SDL_Event e;
        // Empties the queue. One SDL event can add no host event, one, or two, as when Backspace
        // goes down.
        while (SDL_PollEvent(&e))
            Translate(e, out);
    }

    void ShowWindow(Window& window) override
    {
        // A window the host already has is shown again, so each UIKit window has at most one entry
        // and the searches can stop at the first match.
        for (auto& entry : m_Windows)
        {
            if (entry.second.window == &window)
            {
                SDL_ShowWindow(entry.second.sdl);
                return;
            }
        }
        const Rect frame = window.GetFrame();
        Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
        // On the whole desktop the window is made at its windowed size, which it takes again
        // when it leaves the whole desktop.
        const Size size = m_Options.fullscreen ? m_WindowedSize : frame.size;
        if (m_Options.fullscreen)
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
        // Undefined leaves the placing to the window system; a remembered origin is used only when
        // enough of the window would be visible there.
        int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
        if (m_Options.hasWindowOrigin && IsOnADisplay(static_cast<int>(m_Options.windowOrigin.x),
                                                      static_cast<int>(m_Options.windowOrigin.y), width, height))
        {
            x = static_cast<int>(m_Options.windowOrigin.x);
            y = static_cast<int>(m_Options.windowOrigin.y);
        }
        SDL_Window* sdl = SDL_CreateWindow(m_Options.title.c_str(), x, y, width, height, flags);
        if (sdl == nullptr)
        {
            // No entry is made on failure, so later calls for this window find nothing and return
            // empty results or do nothing.
            ZZ_LOG_ERROR("SDL could not open a window: %s", SDL_GetError());
            return;
        }
        // x and y are either both undefined or both set, so testing one is enough. The window
        // system's choice is read back, to be remembered as the windowed place.
        if (x == SDL_WINDOWPOS_UNDEFINED)
            SDL_GetWindowPosition(sdl, &x, &y);

        m_Windows[SDL_GetWindowID(sdl)] =
            Entry{sdl, &window, WindowPlacement{true, Point{static_cast<float>(x), static_cast<float>(y)}, size, false}};
        // High-density displays: the pixel size over the point size is the scale.
        int w = 0, h = 0, pw = 0, ph = 0;
        SDL_GetWindowSize(sdl, &w, &h);
        SDL_GetWindowSizeInPixels(sdl, &pw, &ph);
        // Replaces the scale from the options: 2880 pixels across 1440 points gives 2.0.
        // Window::SetHidden refreshes the screen after showing, which picks this up.
        if (w > 0 && pw > 0)
            m_ScreenScale = static_cast<float>(pw) / static_cast<float>(w);
    }

    void HideWindow(Window& window) override
    {
        for (auto it = m_Windows.begin(); it != m_Windows.end(); ++it)
        {
            if (it->second.window == &window)
            {
                // Destroys the SDL window instead of hiding it, so native handles taken from it
                // end here and the next ShowWindow makes a new one.
                SDL_DestroyWindow(it->second.sdl);
                // Erasing invalidates the iterator, so the loop must be left at once.
                m_Windows.erase(it);
                return;
            }
        }
    }

    void SetWindowFullscreen(Window& window, bool fullscreen) override
    {
        for (auto& [id, entry] : m_Windows)
        {
            if (entry.window != &window)
                continue;
            // The windowed place and size before the window covers the desktop.
            if (fullscreen)
                entry.windowed = WindowedPlacement(entry);
            // The desktop kind of full screen covers the display without changing its mode; 0 goes
            // back to a window. The placement has to be taken before this call, as afterwards SDL
            // reports the full-screen geometry.
            if (SDL_SetWindowFullscreen(entry.sdl, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
                ZZ_LOG_ERROR("SDL could not switch full screen: %s", SDL_GetError());
        }
    }

    void SetScreenSaverAllowed(bool allowed) override
    {
        // Kept even before Start, which applies the stored value once video is running.
        m_ScreenSaverAllowed = allowed;
        if (!m_Started)
            return;
        if (allowed)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }

    WindowPlacement GetWindowPlacement(const Window& window) const override
    {
        for (const auto& [id, entry] : m_Windows)
            if (entry.window == &window)
                return WindowedPlacement(entry);
        return {};
    }

    void ResizeWindow(Window& window, Size size) override
    {
        // SDL reports the new size back as a size-changed event, which reaches the window as its
        // current size and changes nothing there.
        if (SDL_Window* sdl = Find(window))
            SDL_SetWindowSize(sdl, static_cast<int>(size.width), static_cast<int>(size.height));
    }

    NativeWindowHandle GetNativeWindow(const Window& window) const override
    {
        NativeWindowHandle handle;
        SDL_Window* sdl = Find(window);
        if (sdl == nullptr)
            return handle;
        SDL_SysWMinfo info;
        // SDL reads this version to learn which layout of the structure the caller was built with,
        // so it must be filled in before the query.
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(sdl, &info))
            return handle;
        // Pixels rather than points, which differ on high-density displays. They are filled in
        // even when the window system below is not one of the known ones.
        SDL_GetWindowSizeInPixels(sdl, &handle.pixelWidth, &handle.pixelHeight);
        switch (info.subsystem)
        {
#if defined(SDL_VIDEO_DRIVER_X11)
            case SDL_SYSWM_X11:
                handle.system = NativeWindowHandle::System::kX11;
                handle.display = info.info.x11.display;
                // An X11 window is a number, not a pointer, hence the cast; Wayland gives a
                // surface pointer and uses a field of its own.
                handle.window = static_cast<uintptr_t>(info.info.x11.window);
                break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
            case SDL_SYSWM_WAYLAND:
                handle.system = NativeWindowHandle::System::kWayland;
                handle.display = info.info.wl.display;
                handle.surface = info.info.wl.surface;
                break;
#endif
            default:
                break;
        }
        return handle;
    }

    void SetTextInputActive(bool active) override
    {
        // Switches SDL_TEXTINPUT events only; key events arrive either way.
        if (active)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

private:
    // The SDL window belongs to the entry and is destroyed by HideWindow or Stop. The UIKit window
    // is only borrowed, and its destructor calls HideWindow while it is shown.
    struct Entry
    {
        SDL_Window* sdl;
        Window* window;
        // The place and size it had when it last went on the whole desktop.
        WindowPlacement windowed;
    };

    // Windowed: where it is now; on the whole desktop: where it was.
    static WindowPlacement WindowedPlacement(const Entry& entry)
    {
        // The desktop full-screen flag includes this bit, so the test covers both kinds of full
        // screen.
        if ((SDL_GetWindowFlags(entry.sdl) & SDL_WINDOW_FULLSCREEN) != 0)
        {
            WindowPlacement placement = entry.windowed;
            placement.fullscreen = true;
            return placement;
        }
        int x = 0, y = 0, w = 0, h = 0;
        SDL_GetWindowPosition(entry.sdl, &x, &y);
        SDL_GetWindowSize(entry.sdl, &w, &h);
        // The place is the frame's, where a window manager puts a new window asked for there.
        int top = 0, left = 0;
        // SDL's position is that of the content, inside the borders: content at (105, 130) with a
        // left border of 5 and a top one of 30 gives (100, 100). Without this, a window saved and
        // reopened would shift by its borders each time. Where borders are not reported, the
        // position stays as read.
        if (SDL_GetWindowBordersSize(entry.sdl, &top, &left, nullptr, nullptr) == 0)
        {
            x -= left;
            y -= top;
        }
        return WindowPlacement{true, Point{static_cast<float>(x), static_cast<float>(y)},
                               Size{static_cast<float>(w), static_cast<float>(h)}, false};
    }

    // Whether a fair part of the window would show on one of the displays (a remembered
    // place may belong to a screen that is gone).
    static bool IsOnADisplay(int x, int y, int w, int h)
    {
        // The overlap must reach 64 in both directions, or the window's whole side if that is
        // shorter. On a display 1920 wide starting at 0, an 800 wide window at x 1900 overlaps by
        // 20 and fails, while at 1800 it overlaps by 120 and passes. A window off the display
        // gives a negative overlap and fails too.
        constexpr int kVisible = 64;
        for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
        {
            SDL_Rect bounds;
            if (SDL_GetDisplayBounds(i, &bounds) != 0)
                continue;
            const int left = std::max(x, bounds.x), right = std::min(x + w, bounds.x + bounds.w);
            const int top = std::max(y, bounds.y), bottom = std::min(y + h, bounds.y + bounds.h);
            if (right - left >= std::min(kVisible, w) && bottom - top >= std::min(kVisible, h))
                return true;
        }
        return false;
    }

    SDL_Window* Find(const Window& window) const
    {
        for (const auto& entry : m_Windows)
            if (entry.second.window == &window)
                return entry.second.sdl;
        return nullptr;
    }

    // Null for an id no longer in the map, as when events of a window just destroyed are still
    // queued; the host event then carries no window.
    Window* WindowFor(Uint32 id) const
    {
        auto it = m_Windows.find(id);
        return it != m_Windows.end() ? it->second.window : nullptr;
    }

    static HostEvent Lifecycle(LifecycleEvent event)
    {
        HostEvent e;
        e.kind = HostEvent::Kind::kLifecycle;
        e.lifecycle = event;
        return e;
    }

    static HostEvent TouchEvent(TouchPhase phase, uint64_t finger, Point location, Window* window)
    {
        HostEvent e;
        e.kind = HostEvent::Kind::kTouch;
        e.phase = phase;
        e.finger = finger;
        e.location = location;
        e.window = window;
        return e;
    }

    void Translate(const SDL_Event& e, std::vector<HostEvent>& out)
    {
        switch (e.type)
        {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                // Closing the last window can make SDL send a quit event besides the window's
                // close event, so kTerminate may be reported twice.
                out.push_back(Lifecycle(LifecycleEvent::kTerminate));
                break;
            case SDL_APP_LOWMEMORY:
                out.push_back(Lifecycle(LifecycleEvent::kMemoryWarning));
                break;
            case SDL_WINDOWEVENT:
                TranslateWindowEvent(e.window, out);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL makes from touches are skipped, since the finger events
                // already report them. Other buttons produce nothing.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // Lets motion through only while the button is held, because a hovering mouse has
                // no counterpart among touches.
                m_MouseDown = e.type == SDL_MOUSEBUTTONDOWN;
                out.push_back(TouchEvent(m_MouseDown ? TouchPhase::kBegan : TouchPhase::kEnded, kSdlMouseFinger,
                                         Point{static_cast<float>(e.button.x), static_cast<float>(e.button.y)},
                                         WindowFor(e.button.windowID)));
                break;
            case SDL_MOUSEWHEEL:
            {
                if (e.wheel.which == SDL_TOUCH_MOUSEID)
                    break;
                // SDL marks the direction as flipped when the system reverses scrolling; the sign
                // undoes that, so a flipped y of 1 is passed on as -1.
                const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                HostEvent scroll;
                scroll.kind = HostEvent::Kind::kScroll;
                scroll.scrollX = flip * static_cast<float>(e.wheel.x);
                scroll.scrollY = flip * static_cast<float>(e.wheel.y);
                scroll.window = WindowFor(e.wheel.windowID);
                out.push_back(std::move(scroll));
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !m_MouseDown)
                    break;
                out.push_back(TouchEvent(TouchPhase::kMoved, kSdlMouseFinger,
                                         Point{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                                         WindowFor(e.motion.windowID)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
            {
                Window* window = WindowFor(e.tfinger.windowID);
                // A touch without a known window goes to the entry with the lowest SDL id; with no
                // windows at all, the screen size scales it.
                if (window == nullptr && !m_Windows.empty())
                    window = m_Windows.begin()->second.window;
                const Size size = window ? window->GetBounds().size : m_ScreenSize;
                const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::kBegan
                                         : e.type == SDL_FINGERUP ? TouchPhase::kEnded
                                                                  : TouchPhase::kMoved;
                // The device id fills the upper half so that equal finger ids on two touch screens
                // stay apart: finger 3 on device 1 becomes 4294967299.
                const uint64_t finger = (static_cast<uint64_t>(e.tfinger.touchId) << 32) ^
                                        static_cast<uint64_t>(e.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, so 0.5 across a width of
                // 320 is 160 points.
                out.push_back(TouchEvent(phase, finger, Point{e.tfinger.x * size.width, e.tfinger.y * size.height},
                                         window));
                break;
            }
            case SDL_TEXTINPUT:
            {
                HostEvent text;
                text.kind = HostEvent::Kind::kText;
                // UTF-8, and one event may hold several characters, as when an input method
                // commits a word.
                text.text = e.text.text;
                out.push_back(std::move(text));
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
            {
                // Every named key reaches the engine's key states; auto-repeats change nothing there.
                const bool down = e.type == SDL_KEYDOWN;
                // Holding Backspace shows the split: the first press gives a kKeyState and a kKey
                // event, each repeat a kKey alone, and the release a kKeyState alone. Keys without
                // a name give no state event.
                if (e.key.repeat == 0)
                    if (const char* name = SdlKeyName(e.key.keysym.sym))
                    {
                        HostEvent state;
                        state.kind = HostEvent::Kind::kKeyState;
                        state.keyName = name;
                        state.keyDown = down;
                        out.push_back(std::move(state));
                    }
                if (!down)
                    break;
                // Editing keys also go to the text responder, repeats included.
                HostEvent key;
                key.kind = HostEvent::Kind::kKey;
                // Control and the GUI key both count, on either side of the keyboard.
                key.commandModifier = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
                switch (e.key.keysym.sym)
                {
                    case SDLK_BACKSPACE: key.key = KeyCommand::kBackspace; break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER: key.key = KeyCommand::kReturn; break;
                    case SDLK_ESCAPE: key.key = KeyCommand::kEscape; break;
                    // Returns instead of breaking, as a break would leave only this inner switch
                    // and push a key event for a key that is not an editing key.
                    default: return;
                }
                out.push_back(std::move(key));
                break;
            }
            default:
                break;
        }
    }

    void TranslateWindowEvent(const SDL_WindowEvent& e, std::vector<HostEvent>& out)
    {
        switch (e.event)
        {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                out.push_back(Lifecycle(LifecycleEvent::kDidBecomeActive));
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                out.push_back(Lifecycle(LifecycleEvent::kWillResignActive));
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                // The release may never arrive once the window is minimised; without the reset,
                // motion after a restore would pass for a drag.
                m_MouseDown = false;
                out.push_back(Lifecycle(LifecycleEvent::kDidEnterBackground));
                break;
            case SDL_WINDOWEVENT_RESTORED:
            {
                out.push_back(Lifecycle(LifecycleEvent::kWillEnterForeground));
                // A window restored with the keyboard focus it kept gets no focus event: it is
                // active again at once, or the game would stay paused.
                SDL_Window* sdl = SDL_GetWindowFromID(e.windowID);
                // Pushed after kWillEnterForeground, so the application hears of the foreground
                // before it is told it is active.
                if (sdl != nullptr && (SDL_GetWindowFlags(sdl) & SDL_WINDOW_INPUT_FOCUS) != 0)
                    out.push_back(Lifecycle(LifecycleEvent::kDidBecomeActive));
                break;
            }
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            {
                HostEvent resized;
                resized.kind = HostEvent::Kind::kWindowResized;
                resized.window = WindowFor(e.windowID);
                // Sent for resizes by the user and by SDL_SetWindowSize alike; data1 and data2 are
                // the new width and height in points.
                resized.size = Size{static_cast<float>(e.data1), static_cast<float>(e.data2)};
                out.push_back(std::move(resized));
                break;
            }
            case SDL_WINDOWEVENT_CLOSE:
                out.push_back(Lifecycle(LifecycleEvent::kTerminate));
                break;
            default:
                break;
        }
    }

    HostOptions m_Options;
    std::map<Uint32, Entry> m_Windows;
    Size m_ScreenSize;
    Size m_WindowedSize; // the size asked for the window when it is not on the whole desktop
    float m_ScreenScale = 1.0f;
    int m_RefreshRate = 60;
    bool m_ScreenSaverAllowed = true;
    // Starts at 1 so that Now does not divide by zero before Start reads the real frequency.
    double m_Frequency = 1.0;
    Uint64 m_StartCounter = 0;
    // The same value SDL_RegisterEvents returns on failure, so one test in Wake covers both a host
    // not yet started and a failed registration.
    Uint32 m_WakeEventType = static_cast<Uint32>(-1);
    bool m_Started = false;
    bool m_MouseDown = false;
};
} // namespace

std::unique_ptr<Host> CreateWindowedHost()
{
    // Nothing in SDL is touched until Start is called on the result.
    return std::make_unique<SdlHost>();
}

bool IsDisplayAvailable()
{
    // Looks only at the environment: a variable that is set but empty counts as missing, and no
    // connection is tried, so Start can still fail after a true answer.
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

} // namespace UIKit
