/*
 * Owns one connection per screen, each with its window, view and rendering surface, and drives
 * them through the frame. A single manager holds the connections and marks one as the main
 * display; preparing, starting, presenting and tearing down a frame go through it and branch on
 * whether a surface is Metal or OpenGL ES. Surfaces are built late: the engine-facing queries
 * create the view and buffers the first time a screen is asked about. A new resolution for a
 * secondary display is only noted, then applied after that display's next present.
 */
#include "Classes/Zozez/DisplayManager.h"

#include "Classes/Zozez/MetalHelper.h"
#include "Classes/Zozez/ZozezView.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESLayer.h"
#include "platform/metal/MetalViewLayer.h"
#include "platform/uikit/Layer.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/Window.h"

#include <vector>

namespace
{
// Empty until the first Initialize or Instance call, and empty again after Destroy.
std::unique_ptr<DisplayManager>& Singleton()
{
    static std::unique_ptr<DisplayManager> instance;
    return instance;
}

RequestResolutionFunction g_RequestResolution = nullptr;

float GetScreenScale(UIKit::Screen* screen)
{
    return screen != nullptr ? screen->GetNativeScale() : 1.0f;
}
} // namespace

// --- DisplayConnection ------------------------------------------------------------------

DisplayConnection::DisplayConnection(UIKit::Screen* screen) : m_Screen(screen)
{
    // The mode's size serves until a view exists; UpdateScreenSize then replaces it with the
    // view's size.
    if (screen != nullptr)
        m_ScreenSize = screen->GetCurrentModeSize();
}

DisplayConnection::~DisplayConnection()
{
    // The record is held by its base type, so its api tag decides which concrete type is torn down
    // and deleted. The buffers go first, while the device and queue that served them are still
    // held.
    if (ZozezDisplaySurfaceMTL* surface = HasMetalSurface() ? static_cast<ZozezDisplaySurfaceMTL*>(m_Surface) : nullptr)
    {
        DestroySystemSurfaceMTL(*surface);
        DestroyTargetSurfaceMTL(*surface);
        DestroyDepthSurfaceMTL(*surface);
        DestroyEngineBuffersMTL(*surface);
        surface->device.reset();
        surface->commandQueue.reset();
        surface->layer = nullptr;
        delete surface;
    }
    else if (m_Surface != nullptr)
    {
        auto* gles = static_cast<ZozezDisplaySurfaceGLES*>(m_Surface);
        DestroySystemSurfaceGLES(gles);
        DestroyTargetSurfaceGLES(gles);
        DestroyDepthSurfaceGLES(gles);
        DestroyEngineBuffersGLES(gles);
        // The record owns its context, so deleting it while that context is current would leave
        // the thread bound to a destroyed one.
        if (GLES::Context::GetCurrent() == gles->context)
            GLES::Context::SetCurrent(nullptr);
        gles->context = nullptr;
        gles->layer = nullptr;
        delete gles;
    }
    m_Surface = nullptr;
    // The surface's layer belongs to this view, which is why the view goes only after the surface.
    m_OwnedView.reset();
    m_Window.reset();
}

ZozezDisplaySurfaceBase* DisplayConnection::GetSurface() const
{
    return m_Surface;
}

bool DisplayConnection::HasMetalSurface() const
{
    return m_Surface != nullptr && m_Surface->api == apiMetal;
}

// No surface gives a quiet null, but a Metal surface is reported as a failed assertion. Callers
// therefore test HasMetalSurface first; GetSurfaceMTL mirrors this rule.
ZozezDisplaySurfaceGLES* DisplayConnection::GetSurfaceGLES() const
{
    if (m_Surface == nullptr)
        return nullptr;
    if (m_Surface->api == apiMetal)
    {
        ReportAssertFailure("_surface->api != apiMetal", __FILE__, __LINE__);
        return nullptr;
    }
    return static_cast<ZozezDisplaySurfaceGLES*>(m_Surface);
}

ZozezDisplaySurfaceMTL* DisplayConnection::GetSurfaceMTL() const
{
    if (m_Surface == nullptr)
        return nullptr;
    if (m_Surface->api != apiMetal)
    {
        ReportAssertFailure("_surface->api == apiMetal", __FILE__, __LINE__);
        return nullptr;
    }
    return static_cast<ZozezDisplaySurfaceMTL*>(m_Surface);
}

// Runs once per connection, since an existing view ends it at once. The factory is consulted for
// the main screen only and takes precedence over useForRendering, which otherwise chooses between
// a rendering view and a plain one. Without showRightAway, the view is not yet part of the window.
void DisplayConnection::CreateView(bool useForRendering, bool showRightAway)
{
    if (m_View != nullptr)
        return;
    const UIKit::Rect bounds = m_Screen != nullptr ? m_Screen->GetBounds() : UIKit::Rect{};
    m_Window.reset(new UIKit::Window(bounds));
    m_Window->SetScreen(m_Screen);
    const bool mainScreen = m_Screen == UIKit::Screen::Main();
    if (mainScreen && DisplayManager::Instance().GetMainViewFactory())
    {
        m_OwnedView = DisplayManager::Instance().GetMainViewFactory()();
        if (dynamic_cast<ZozezView*>(m_OwnedView.get()) == nullptr)
            ReportAssertFailure("You MUST use ZozezView subclass as zozez view", __FILE__, __LINE__);
    }
    else if (useForRendering)
        m_OwnedView.reset(new ZozezRenderingView(bounds));
    else
        m_OwnedView.reset(new UIKit::View(bounds));
    m_View = m_OwnedView.get();
    // A factory may return null; the window then exists without a view, and a later call tries
    // again.
    if (m_View == nullptr)
        return;
    m_View->SetContentScaleFactor(GetScreenScale(m_Screen));
    UpdateScreenSize();
    if (showRightAway)
    {
        m_Window->AddSubview(m_View);
        m_Window->MakeKeyAndVisible();
    }
}

// Hiding also takes the window off its screen, and showing puts it back on the connection's own.
void DisplayConnection::ShouldShowWindow(bool show)
{
    if (!m_Window)
        return;
    m_Window->SetHidden(!show);
    m_Window->SetScreen(show ? m_Screen : nullptr);
}

// Bounds are in points and surfaces in pixels: 1024x768 at a scale of 2 becomes 2048x1536.
void DisplayConnection::UpdateScreenSize()
{
    if (m_View == nullptr)
        return;
    const UIKit::Rect bounds = m_View->GetBounds();
    const float scale = GetScreenScale(m_Screen);
    m_ScreenSize = UIKit::Size{bounds.size.width * scale, bounds.size.height * scale};
}

// Makes the surface record with its layer and its queue or context, but no buffers; those come
// from RecreateSurface. The api tag is set here because the accessors and the destructor cast by
// it.
void DisplayConnection::InitRendering()
{
    if (GetSurface() != nullptr)
        return;
    UIKit::Layer* viewLayer = m_View != nullptr ? m_View->GetLayer() : nullptr;
    if (ZozezSelectedRenderingAPI() == apiMetal)
    {
        auto* record = new ZozezDisplaySurfaceMTL();
        ZozezDisplaySurfaceMTL& surface = *record;
        // A view backed by another kind of layer leaves this null, and RecreateSurface then logs
        // an error and builds nothing.
        auto* metalLayer = dynamic_cast<MetalViewLayer*>(viewLayer);
        surface.layer = metalLayer != nullptr ? &metalLayer->GetMetalLayer() : nullptr;
        surface.device = GetMetalDevice();
        if (surface.device)
            surface.commandQueue = surface.device->newCommandQueue();
        surface.api = apiMetal;
        m_Surface = record;
        return;
    }
    auto* surface = new ZozezDisplaySurfaceGLES();
    m_Surface = surface;
    surface->layer = dynamic_cast<GLES::DrawableLayer*>(viewLayer);
    surface->ownedContext = CreateContextEAGL(GetMainGLESContext());
    surface->context = surface->ownedContext.get();
    surface->api = ZozezSelectedRenderingAPI();
}

// The screen size is measured anew each time, so a view that was resized or rescaled gets buffers
// to match.
void DisplayConnection::RecreateSurface(const RenderingSurfaceParams& params)
{
    if (GetSurface() == nullptr)
        InitRendering();
    UpdateScreenSize();
    if (HasMetalSurface())
    {
        ZozezDisplaySurfaceMTL& metal = *GetSurfaceMTL();
        if (metal.layer == nullptr || !metal.device)
        {
            ZZ_LOG_ERROR("The display has no Metal layer or device; its surface is not built");
            return;
        }
        RecreateSurfaceMTL(metal, params, uint32_t(m_ScreenSize.width), uint32_t(m_ScreenSize.height));
        return;
    }
    ZozezDisplaySurfaceGLES* surface = GetSurfaceGLES();
    if (surface->layer == nullptr || surface->context == nullptr)
    {
        ZZ_LOG_ERROR("The display has no OpenGL ES layer or context; its surface is not built");
        return;
    }
    RecreateSurfaceGLES(surface, params, uint32_t(m_ScreenSize.width), uint32_t(m_ScreenSize.height));
}

// The finished frame is shown at its old size before a requested resolution is applied, so buffers
// are not replaced while they still hold an unpresented frame.
void DisplayConnection::Present()
{
    ZozezDisplaySurfaceBase* surface = GetSurface();
    if (surface == nullptr)
        return;
    if (HasMetalSurface())
    {
        PreparePresentMTL(*GetSurfaceMTL(), &BlitToBackBuffer);
        PresentMTL(*GetSurfaceMTL());
    }
    else
    {
        PreparePresentGLES(GetSurfaceGLES());
        PresentGLES(GetSurfaceGLES());
    }
    if (m_NeedRecreateSurface)
    {
        // All settings except the rendering size are carried over from the current surface.
        RenderingSurfaceParams params;
        params.sampleCount = surface->sampleCount;
        params.renderWidth = int32_t(m_RequestedRenderingSize.width);
        params.renderHeight = int32_t(m_RequestedRenderingSize.height);
        params.use32BitColor = surface->use32BitColor != 0;
        params.use24BitDepth = surface->use24BitDepth != 0;
        params.useVideoTextureCache = surface->videoTextureCache != nullptr;
        RecreateSurface(params);
        m_NeedRecreateSurface = false;
        // The record itself survives the rebuild, so this reads the size actually given, which may
        // differ from the one requested.
        m_RequestedRenderingSize = UIKit::Size{float(surface->renderWidth), float(surface->renderHeight)};
    }
}

// Takes effect at the end of the next Present; of several requests before that, the last one wins.
void DisplayConnection::RequestRenderingResolution(UIKit::Size size)
{
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

// --- DisplayManager --------------------------------------------------------------------------

DisplayManager::DisplayManager()
{
    for (UIKit::Screen* screen : UIKit::Screen::GetScreens())
        RegisterScreen(screen);
    // At least one connection must exist, because the fallback for the main display below takes
    // the first entry without checking.
    if (m_Connections.empty())
        RegisterScreen(UIKit::Screen::Main());
    m_MainDisplay = Display(UIKit::Screen::Main());
    if (m_MainDisplay == nullptr)
        m_MainDisplay = m_Connections.begin()->second.get();
}

// Creates the manager explicitly and reports an assertion if there already is one, whereas
// Instance creates it silently on demand.
void DisplayManager::Initialize()
{
    if (Singleton())
    {
        ReportAssertFailure("[DisplayManager Initialize] called after creating handler", __FILE__, __LINE__);
        return;
    }
    Singleton().reset(new DisplayManager());
}

DisplayManager& DisplayManager::Instance()
{
    if (!Singleton())
        Singleton().reset(new DisplayManager());
    return *Singleton();
}

DisplayManager* DisplayManager::InstanceIfCreated()
{
    return Singleton().get();
}

void DisplayManager::Destroy()
{
    Singleton().reset();
}

void DisplayManager::RegisterScreen(UIKit::Screen* screen)
{
    m_Connections[screen].reset(new DisplayConnection(screen));
}

DisplayConnection* DisplayManager::Display(UIKit::Screen* screen)
{
    auto it = m_Connections.find(screen);
    return it == m_Connections.end() ? nullptr : it->second.get();
}

// Displays without a surface are skipped, so a block may use the surface without a null check. It
// must not add or remove displays, as the map is being walked.
void DisplayManager::EnumerateDisplays(const std::function<void(DisplayConnection&)>& block)
{
    for (auto& entry : m_Connections)
        if (entry.second->GetSurface() != nullptr)
            block(*entry.second);
}

// Only the main display's target is bound; secondary displays are left alone here.
void DisplayManager::PrepareFrameRendering()
{
    if (m_MainDisplay->HasMetalSurface())
        BindMainTargetMTL(*m_MainDisplay->GetSurfaceMTL());
    else
        BindMainTargetGLES();
}

void DisplayManager::StartFrameRendering()
{
    EnumerateDisplays(
        [](DisplayConnection& c)
        {
            if (c.HasMetalSurface())
                StartFrameMTL(*c.GetSurfaceMTL());
            else
                StartFrameGLES(c.GetSurfaceGLES());
        });
}

void DisplayManager::Present()
{
    EnumerateDisplays([](DisplayConnection& c) { c.Present(); });
}

// Each display ends its own frame first, and the shared commit or teardown then runs once for all
// of them.
void DisplayManager::TeardownRendering()
{
    bool metal = false;
    EnumerateDisplays(
        [&metal](DisplayConnection& c)
        {
            if (c.HasMetalSurface())
            {
                EndFrameMTL(*c.GetSurfaceMTL());
                metal = true;
            }
            else
                EndFrameGLES(c.GetSurfaceGLES());
        });
    if (metal || m_MainDisplay->HasMetalSurface())
        CommitFrameMTL();
    else
        TeardownFrameGLES(m_MainDisplay->GetSurfaceGLES());
}

// Sends the engine the complete list rather than a change. When the platform reports no screens,
// the main screen stands in, as it does in the constructor.
void DisplayManager::UpdateDisplayListInZozez()
{
    std::vector<UIKit::Screen*> screens = UIKit::Screen::GetScreens();
    if (screens.empty())
        screens.push_back(UIKit::Screen::Main());
    std::vector<const void*> available;
    for (UIKit::Screen* screen : screens)
        if (DisplayAvailable(screen))
            available.push_back(screen);
    UpdateDisplayList(available.data(), available.size());
}

// The connection is registered first, so it already exists when the list is rebuilt.
void DisplayManager::ScreenDidConnect(UIKit::Screen* screen)
{
    RegisterScreen(screen);
    UpdateDisplayListInZozez();
}

void DisplayManager::ScreenDidDisconnect(UIKit::Screen* screen)
{
    auto it = m_Connections.find(screen);
    // The main display stays even if its screen goes away, because m_MainDisplay points into this
    // map and the frame functions use it without checking.
    if (it == m_Connections.end() || it->second.get() == m_MainDisplay)
        return;
    // The render buffers are read from the surface record, which the erase below deletes, so they
    // have to be released first.
    if (const ZozezDisplaySurfaceBase* surface = it->second->GetSurface())
        ReleaseDisplaySurfaces(surface->renderColorBuffer, surface->renderDepthBuffer);
    m_Connections.erase(it);
    UpdateDisplayListInZozez();
}

// --- Engine-facing functions --------------------------------------------------------------------

namespace
{
// Brings a screen's display to the point where its surface can be queried, and returns null for an
// unregistered screen. A Metal surface with a layer, or an OpenGL ES one whose system framebuffer
// exists, counts as ready and returns early, so repeated queries do not rebuild anything.
// Otherwise the surface is built and the main display's frame is started again.
DisplayConnection* EnsureDisplayReady(UIKit::Screen* screen)
{
    DisplayConnection* connection = DisplayManager::Instance().Display(screen);
    if (connection == nullptr)
        return nullptr;
    if (connection->GetView() == nullptr)
        connection->CreateView(true);
    if (connection->HasMetalSurface())
    {
        if (connection->GetSurfaceMTL()->layer != nullptr)
            return connection;
    }
    else if (const ZozezDisplaySurfaceGLES* surface = connection->GetSurfaceGLES();
             surface != nullptr && surface->systemFramebuffer != 0)
        return connection;
    RenderingSurfaceParams params;
    params.sampleCount = 0;
    params.renderWidth = -1;
    params.renderHeight = -1;
    const ZozezViewEngineHooks& hooks = GetZozezViewEngineHooks();
    // A hook that is not set counts as a yes, so 32-bit colour and 24-bit depth are the defaults.
    params.use32BitColor = hooks.use32BitColor == nullptr || hooks.use32BitColor();
    params.use24BitDepth = hooks.use24BitDepth == nullptr || hooks.use24BitDepth();
    params.useVideoTextureCache = false;
    connection->RecreateSurface(params);
    // The main display is used here whichever screen was asked for, so the engine carries on with
    // the main surface after another one was built.
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    if (main.HasMetalSurface())
    {
        StartFrameMTL(*main.GetSurfaceMTL());
        return connection;
    }
    // The scope lasts until the function returns, so it covers both the context switch and the
    // start of the frame.
    GfxDeviceOwnershipScope ownership;
    MakeCurrentContextEAGL(GetMainDisplayContextGLES());
    StartFrameGLES(DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES());
    return connection;
}
} // namespace

int GetDisplayCount()
{
    return DisplayManager::Instance().DisplayCount();
}

bool IsDisplayAvailable(UIKit::Screen* screen)
{
    return DisplayManager::Instance().DisplayAvailable(screen);
}

// Not a plain read: the first query for a screen can create its view and surface. An unknown
// screen gives 0x0.
void GetDisplaySystemSize(UIKit::Screen* screen, uint32_t* width, uint32_t* height)
{
    DisplayConnection* connection = EnsureDisplayReady(screen);
    const ZozezDisplaySurfaceBase* surface = connection != nullptr ? connection->GetSurface() : nullptr;
    if (width != nullptr)
        *width = surface != nullptr ? surface->systemWidth : 0;
    if (height != nullptr)
        *height = surface != nullptr ? surface->systemHeight : 0;
}

// Builds the display on demand as the size query does. The buffers still belong to the surface, so
// the pointers must not be kept across a rebuild or disconnection.
void GetDisplayRenderBuffers(UIKit::Screen* screen, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* connection = EnsureDisplayReady(screen);
    const ZozezDisplaySurfaceBase* surface = connection != nullptr ? connection->GetSurface() : nullptr;
    if (color != nullptr)
        *color = surface != nullptr ? surface->renderColorBuffer : nullptr;
    if (depth != nullptr)
        *depth = surface != nullptr ? surface->renderDepthBuffer : nullptr;
}

void SetRequestResolutionFunction(RequestResolutionFunction function)
{
    g_RequestResolution = function;
}

// Without a registered function, the request is only printed.
void RequestResolution(uint32_t width, uint32_t height)
{
    ConsolePrintf("Requesting Resolution: %ux%u\n", width, height);
    if (g_RequestResolution != nullptr)
        g_RequestResolution(width, height);
}

// The main display's resolution goes through the engine's registered function, while another
// display records the size and rebuilds its own surface after its next present.
void SetDisplayRenderingResolution(UIKit::Screen* screen, uint32_t width, uint32_t height)
{
    DisplayConnection* connection = EnsureDisplayReady(screen);
    if (connection == nullptr)
        return;
    if (connection == &DisplayManager::Instance().GetMainDisplay())
        RequestResolution(width, height);
    else
        connection->RequestRenderingResolution(UIKit::Size{float(width), float(height)});
}

GLES::Context* GetMainDisplayContextGLES()
{
    // Tested first because GetSurfaceGLES would report an assertion for a Metal surface.
    if (DisplayManager::Instance().GetMainDisplay().HasMetalSurface())
        return nullptr;
    const ZozezDisplaySurfaceGLES* surface = DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES();
    return surface != nullptr ? surface->context : nullptr;
}

void StartDisplaysFrame()
{
    DisplayManager::Instance().StartFrameRendering();
}

MTLCommandQueueRef GetMainDisplayCommandQueue()
{
    // Asking for the queue must not create the manager as a side effect, so this avoids Instance
    // and gives null when there is none.
    DisplayManager* manager = DisplayManager::InstanceIfCreated();
    if (manager == nullptr || !manager->GetMainDisplay().HasMetalSurface())
        return nullptr;
    return manager->GetMainDisplay().GetSurfaceMTL()->commandQueue;
}
