#pragma once
// One display connection per screen: the screen's window, the view showing the game and
// the rendering surface (OpenGL ES or Metal, by the selected API); the manager drives
// every connection through the frame and answers the engine's display questions. These hosts have one screen, the main
// one. Main thread.

#include "Classes/Zozez/GlesHelper.h"
#include "platform/uikit/Geometry.h"

#include <functional>
#include <map>
#include <memory>

namespace UIKit
{
class Screen;
class View;
class Window;
} // namespace UIKit
class ZozezRenderingView;
struct ZozezDisplaySurfaceMTL;

class DisplayConnection
{
public:
    explicit DisplayConnection(UIKit::Screen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void CreateView(bool useForRendering, bool showRightAway = true);
    void ShouldShowWindow(bool show);
    void UpdateScreenSize();
    // Allocates the surface record: for OpenGL ES with a context sharing the base context,
    // for Metal with the selected Metal device and a new command queue of it.
    void InitRendering();
    void RecreateSurface(const RenderingSurfaceParams& params);
    void Present();
    void RequestRenderingResolution(UIKit::Size size);

    UIKit::Screen* GetScreen() const { return m_Screen; }
    UIKit::Window* GetWindow() const { return m_Window.get(); }
    UIKit::View* GetView() const { return m_View; }
    UIKit::Size GetScreenSize() const { return m_ScreenSize; }
    ZozezDisplaySurfaceBase* GetSurface() const;
    // The surface as its OpenGL ES or Metal record (null before rendering starts).
    ZozezDisplaySurfaceGLES* GetSurfaceGLES() const;
    ZozezDisplaySurfaceMTL* GetSurfaceMTL() const;
    // Whether the surface is a Metal record.
    bool HasMetalSurface() const;
    bool NeedsRecreateSurface() const { return m_NeedRecreateSurface; }
    UIKit::Size GetRequestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    UIKit::Screen* m_Screen;
    std::unique_ptr<UIKit::Window> m_Window;
    UIKit::View* m_View = nullptr;
    std::unique_ptr<UIKit::View> m_OwnedView;
    UIKit::Size m_ScreenSize;
    // Owned; an OpenGL ES or Metal record by its api, null before rendering starts.
    ZozezDisplaySurfaceBase* m_Surface = nullptr;
    bool m_NeedRecreateSurface = false;
    UIKit::Size m_RequestedRenderingSize{-1.0f, -1.0f};
};

class DisplayManager
{
public:
    // Creates the singleton; a second call reports "[DisplayManager Initialize] called
    // after creating handler" and keeps the existing one.
    static void Initialize();
    static DisplayManager& Instance();
    // The singleton when it exists, without creating it.
    static DisplayManager* InstanceIfCreated();
    // Destroys the singleton (shutdown, tests).
    static void Destroy();

    // The application's factory of the main screen's view (its initZozezView); the view
    // must be a ZozezView. The connection owns what the factory returns.
    using MainViewFactory = std::function<std::unique_ptr<UIKit::View>()>;
    void SetMainViewFactory(MainViewFactory factory) { m_MainViewFactory = std::move(factory); }
    const MainViewFactory& GetMainViewFactory() const { return m_MainViewFactory; }

    DisplayConnection& GetMainDisplay() { return *m_MainDisplay; }
    int DisplayCount() const { return int(m_Connections.size()); }
    DisplayConnection* Display(UIKit::Screen* screen);
    bool DisplayAvailable(UIKit::Screen* screen) { return Display(screen) != nullptr; }
    void EnumerateDisplays(const std::function<void(DisplayConnection&)>& block);

    void PrepareFrameRendering();
    void StartFrameRendering();
    void Present();
    void TeardownRendering();

    // Hands the engine the screens that have a connection, in the system's order.
    void UpdateDisplayListInZozez();
    // A screen came or went (these hosts report none; the handlers stand ready): a new
    // screen gets its connection; a screen that goes first sends the cameras rendering into
    // its surface back to the default back buffer. Both tell the engine the new list.
    void ScreenDidConnect(UIKit::Screen* screen);
    void ScreenDidDisconnect(UIKit::Screen* screen);

private:
    DisplayManager();
    void RegisterScreen(UIKit::Screen* screen);

    std::map<UIKit::Screen*, std::unique_ptr<DisplayConnection>> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
    MainViewFactory m_MainViewFactory;
};

// Engine-facing display queries.
int GetDisplayCount();
bool IsDisplayAvailable(UIKit::Screen* screen);
void GetDisplaySystemSize(UIKit::Screen* screen, uint32_t* width, uint32_t* height);
void GetDisplayRenderBuffers(UIKit::Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth);
inline void GetDisplayBuffers(UIKit::Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    GetDisplayRenderBuffers(screen, color, depth);
}
inline void GetDisplaySystemExtents(UIKit::Screen* screen, uint32_t* width, uint32_t* height)
{
    GetDisplaySystemSize(screen, width, height);
}
void SetDisplayRenderingResolution(UIKit::Screen* screen, uint32_t width, uint32_t height);
GLES::Context* GetMainDisplayContextGLES();
// Called by the Metal device at the start of its frame: every display takes its drawable.
void StartDisplaysFrame();
inline void NotifyStartFrameRendering() { StartDisplaysFrame(); }

// The engine's side of the main display's resolution (the screen manager fills it).
using RequestResolutionFunction = void (*)(uint32_t width, uint32_t height);
void SetRequestResolutionFunction(RequestResolutionFunction function);
// Prints "Requesting Resolution: %ux%u\n" and hands the size to the screen manager.
void RequestResolution(uint32_t width, uint32_t height);

// The rendering API chosen at start-up (0 before), and its base context.
int ZozezSelectedRenderingAPI();
inline int GetSelectedRenderingAPI() { return ZozezSelectedRenderingAPI(); }
GLES::Context* GetMainGLESContext();
