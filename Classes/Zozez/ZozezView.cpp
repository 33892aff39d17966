/*
 * Keeps the engine and the main display's surface in step with the view's size, calling out
 * through a table of optional hooks. A layout pass records and reports the size and flags the
 * surface as stale when the size in points changed; the rebuild waits for DidRotate or
 * RecreateGLESSurfaceIfNeeded. RecreateGLESSurface then tells the plug-ins, rebuilds, hands the
 * buffers on and repaints. Hooks and selected API are shared by all views, so both have to be set
 * before a view is built if its first size report and its layer are to count.
 */
#include "Classes/Zozez/ZozezView.h"

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Zozez/DisplayManager.h"
#include "platform/egl/GLESLayer.h"
#include "platform/metal/MetalViewLayer.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/Screen.h"

#include <algorithm>

namespace
{
ZozezViewEngineHooks g_Hooks;
int g_LayerAPI = apiNone;
} // namespace

void SetZozezViewEngineHooks(const ZozezViewEngineHooks& hooks)
{
    // Replaces the whole table: a field left null here drops the hook that was set before.
    g_Hooks = hooks;
}

const ZozezViewEngineHooks& GetZozezViewEngineHooks()
{
    return g_Hooks;
}

void ZozezRenderingView::InitializeForAPI(int api)
{
    g_LayerAPI = api;
}

int ZozezRenderingView::GetLayerAPI()
{
    return g_LayerAPI;
}

std::unique_ptr<UIKit::Layer> ZozezRenderingView::MakeLayer()
{
    if (g_LayerAPI == apiOpenGLES2 || g_LayerAPI == apiOpenGLES3)
        return GLES::DrawableLayer::Create(*this);
    if (g_LayerAPI == apiMetal)
        return MetalViewLayer::Create(*this);
    return nullptr;
}

ZozezView::ZozezView(UIKit::Rect frame, float scale) : ZozezRenderingView(frame)
{
    SetMultipleTouchEnabled(true);
    SetExclusiveTouch(true);
    // The scale has to be in place before the size is recorded, since the pixel size is derived
    // from it: 320 points at scale 2 are reported as 640.
    SetContentScaleFactor(scale);
    OnUpdateSurfaceSize(frame.size);
}

std::unique_ptr<ZozezView> ZozezView::CreateFromMainScreen()
{
    UIKit::Screen* screen = UIKit::Screen::Main();
    const UIKit::Rect bounds = screen != nullptr ? screen->GetBounds() : UIKit::Rect{};
    return std::make_unique<ZozezView>(bounds, screen != nullptr ? screen->GetNativeScale() : 1.0f);
}

void ZozezView::LayoutSubviews()
{
    const UIKit::Size size = GetBounds().size;
    // Compared before OnUpdateSurfaceSize overwrites m_SurfaceSize; in the other order the flag
    // would never be set.
    if (size.width != m_SurfaceSize.width || size.height != m_SurfaceSize.height)
        m_RecreateView = true;
    OnUpdateSurfaceSize(size);
    UIKit::View::LayoutSubviews();
}

void ZozezView::OnUpdateSurfaceSize(UIKit::Size size)
{
    m_SurfaceSize = size;
    // Truncation toward zero, not rounding.
    m_ReportedWidth = uint32_t(size.width * GetContentScaleFactor());
    // For example, 100.5 points at scale 1.5 make 150.75, reported as 150.
    m_ReportedHeight = uint32_t(size.height * GetContentScaleFactor());
    // Values outside 1 to 4 are reported as 1, while m_CurOrientation keeps what it was given.
    const int orientation = m_CurOrientation >= 1 && m_CurOrientation <= 4 ? m_CurOrientation : 1;
    if (g_Hooks.reportSurfaceSize != nullptr)
        g_Hooks.reportSurfaceSize(m_ReportedWidth, m_ReportedHeight, orientation);
}

void ZozezView::WillRotateTo(int orientation)
{
    // Stored before anyone is told, so listeners that ask for the content orientation already get
    // the new one.
    m_CurOrientation = orientation;
    SendOrientationChange(orientation);
    UIKit::NotificationCenter::Default().Post(kZozezViewWillRotate, this);
}

void ZozezView::DidRotate()
{
    // Set by a layout pass that saw another size; a half turn that keeps the bounds needs no
    // rebuild.
    if (m_RecreateView)
    {
        RecreateGLESSurface();
        const bool ready = g_Hooks.isApplicationReady != nullptr && g_Hooks.isApplicationReady();
        const bool paused = g_Hooks.isPaused != nullptr && g_Hooks.isPaused();
        // Present skipping is off again by now, unlike during the repaint inside
        // RecreateGLESSurface.
        if (ready && !paused && g_Hooks.repaintFrame != nullptr)
            g_Hooks.repaintFrame();
    }
    UIKit::NotificationCenter::Default().Post(kZozezViewDidRotate, this);
}

RenderingSurfaceParams ZozezView::CurrentSettings() const
{
    RenderingSurfaceParams params;
    int width = int(m_ReportedWidth);
    int height = int(m_ReportedHeight);
    // The sizes go in preset to the reported pixels, which stay in force if there is no hook.
    if (g_Hooks.getRenderingSize != nullptr)
        g_Hooks.getRenderingSize(&width, &height);
    params.renderWidth = width;
    params.renderHeight = height;
    // No hook means 0 samples; a request for 8 becomes 4.
    params.sampleCount = std::clamp(g_Hooks.getSampleCount != nullptr ? g_Hooks.getSampleCount() : 0, 0, 4);
    params.use32BitColor = g_Hooks.use32BitColor == nullptr || g_Hooks.use32BitColor();
    params.use24BitDepth = g_Hooks.use24BitDepth == nullptr || g_Hooks.use24BitDepth();
    params.useVideoTextureCache = false;
    return params;
}

void ZozezView::RecreateGLESSurfaceIfNeeded()
{
    const ZozezDisplaySurfaceBase* surface = DisplayManager::Instance().GetMainDisplay().GetSurface();
    const RenderingSurfaceParams settings = CurrentSettings();
    // One difference is enough to rebuild. The sample count matters only with MSAA support;
    // otherwise a request the surface cannot meet could force a rebuild on each call.
    if (surface != nullptr && surface->use32BitColor == int32_t(settings.use32BitColor) &&
        surface->use24BitDepth == int32_t(settings.use24BitDepth) &&
        int(surface->renderWidth) == settings.renderWidth && int(surface->renderHeight) == settings.renderHeight &&
        surface->systemWidth == m_ReportedWidth && surface->systemHeight == m_ReportedHeight &&
        (!GetSurfaceFeaturesGLES().supportsMSAA || surface->sampleCount == settings.sampleCount) && !m_RecreateView)
        return;
    RecreateGLESSurface();
}

void ZozezView::RecreateGLESSurface()
{
    const bool initialised = g_Hooks.isRenderingInitialised == nullptr || g_Hooks.isRenderingInitialised();
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    if (initialised && main.GetSurface() != nullptr)
    {
        RenderingSurfaceParams params = CurrentSettings();
        // Sent before the rebuild and by pointer, so the settings can still be adjusted.
        SendBeforeMainDisplaySurfaceRecreate(&params);
        main.RecreateSurface(params);
        SendAfterMainDisplaySurfaceRecreate();
        // Fetched after the rebuild, so that the engine is given the new buffers and not the old
        // ones.
        ZozezDisplaySurfaceBase* surface = main.GetSurface();
        if (g_Hooks.setBackBuffers != nullptr)
            g_Hooks.setBackBuffers(surface->renderColorBuffer, surface->renderDepthBuffer);
        else
            SetBackBuffersForAPI(surface->renderColorBuffer, surface->renderDepthBuffer);
        const bool ready = g_Hooks.isApplicationReady != nullptr && g_Hooks.isApplicationReady();
        if (ready)
        {
            // The repaint fills the new surface without presenting it; the flag must be lowered
            // afterwards or later frames would stay unseen.
            if (g_Hooks.setSkipPresent != nullptr)
                g_Hooks.setSkipPresent(true);
            const bool paused = g_Hooks.isPaused != nullptr && g_Hooks.isPaused();
            if (!paused && g_Hooks.repaintFrame != nullptr)
                g_Hooks.repaintFrame();
            if (g_Hooks.setSkipPresent != nullptr)
                g_Hooks.setSkipPresent(false);
        }
    }
    // Cleared even when nothing was rebuilt; RecreateGLESSurfaceIfNeeded still finds a size
    // difference by comparing with the surface.
    m_RecreateView = false;
}

void ZozezView::TouchesBegan(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    if (g_Hooks.queueTouches != nullptr)
        g_Hooks.queueTouches(touches, event, 0);
}
void ZozezView::TouchesMoved(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    if (g_Hooks.queueTouches != nullptr)
        g_Hooks.queueTouches(touches, event, 1);
}
void ZozezView::TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    if (g_Hooks.queueTouches != nullptr)
        g_Hooks.queueTouches(touches, event, 2);
}
void ZozezView::TouchesCancelled(const UIKit::TouchSet& touches, const UIKit::TouchEvent& event)
{
    if (g_Hooks.queueTouches != nullptr)
        g_Hooks.queueTouches(touches, event, 3);
}
