// The rendering part of the application delegate: the rendering interface chosen once at
// launch, the display link that drives the frames and the callbacks the engine sends back.

#include "Classes/ZozezAppController.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/GlesHelper.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/DisplayLink.h"
#include "platform/uikit/RunLoop.h"

namespace
{
bool s_RenderingInitialised = false;
} // namespace

namespace
{
// The main display's surface record; null without a rendering surface (batch mode).
ZozezDisplaySurfaceBase* MainDisplaySurface()
{
    DisplayManager* manager = DisplayManager::InstanceIfCreated();
    if (manager == nullptr || manager->DisplayCount() == 0)
        return nullptr;
    return manager->GetMainDisplay().GetSurface();
}
} // namespace

bool IsRenderingInitialised()
{
    return s_RenderingInitialised;
}

int FrameIntervalForTargetRate(int framesPerSecond)
{
    if (framesPerSecond < 1)
        return 1;
    const int interval = static_cast<int>(60.0F / static_cast<float>(framesPerSecond));
    return interval < 1 ? 1 : interval;
}

void ZozezAppController::SelectRenderingAPI()
{
    ZZ_FATAL_ASSERT_MSG(m_RenderingAPI == -1, "[ZozezAppController selectRenderingApi] called twice");
    const AppDisplayHooks& hooks = GetAppDisplayHooks();
    // Without a graphics layer no interface is taken and frames draw nothing.
    m_RenderingAPI = hooks.selectRenderingAPI != nullptr ? hooks.selectRenderingAPI() : 0;
}

int ZozezAppController::RenderingAPI() const
{
    ZZ_FATAL_ASSERT_MSG(m_RenderingAPI != -1,
                        "[ZozezAppController renderingAPI] called before [ZozezAppController selectRenderingApi]");
    return m_RenderingAPI;
}

void ZozezAppController::CreateDisplayLink()
{
    const int fps = ClampedTargetFrameRate();
    const int animationFrameInterval = static_cast<int>(60.0F / static_cast<float>(fps));
    ZZ_FATAL_ASSERT_MSG(animationFrameInterval >= 1, "animationFrameInterval >= 1");
    m_DisplayLink = std::make_unique<UIKit::DisplayLink>([this](UIKit::DisplayLink&) { RepaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(animationFrameInterval);
    if (UIKit::Application* app = UIKit::Application::Shared())
        m_DisplayLink->AddToRunLoop(app->GetMainRunLoop());
}

void ZozezAppController::RepaintDisplayLink()
{
    UIKit::Application* app = UIKit::Application::Shared();
    if (app == nullptr || !m_DisplayLink)
        return;
    // Paused until the queued frame ran: at most one frame is pending, slow frames drop ticks.
    m_DisplayLink->SetPaused(true);
    app->GetMainRunLoop().DispatchAsync([this] {
        if (!GetAppControllerFlags().didResignActive)
            Repaint();
        if (m_DisplayLink)
            m_DisplayLink->SetPaused(false);
    });
}

void ZozezAppController::Repaint()
{
    CheckOrientationRequest();
    if (m_ZozezView)
        m_ZozezView->RecreateSurfaceIfNeeded();
    if (!IsApplicationPaused())
        RunFrameStep(false);
}

bool ZozezAppController::Paused() const
{
    return IsApplicationPaused();
}

void ZozezAppController::SetPaused(bool paused)
{
    ApplicationSetPause(paused);
}

void ZozezAppController::CallbackGfxInited()
{
    if (auto setup = GetAppDisplayHooks().renderingSetup)
        setup(RenderingAPI());
    s_RenderingInitialised = true;
    ShouldAttachRenderDelegate();
    SendMainDisplayInited(MainDisplaySurface());
    if (m_ZozezView)
        m_ZozezView->RecreateSurface();
    // Scripts' screenshots are taken from the main display only.
    if (ZozezDisplaySurfaceBase* surface = MainDisplaySurface())
        surface->screenshotEnabled = 1;
}

void ZozezAppController::CallbackPresent()
{
    const AppControllerFlags& flags = GetAppControllerFlags();
    if (flags.skipPresent || flags.didResignActive)
        return;
    // The surfaces tell the render plug-in once each frame is resolved.
    if (auto present = GetAppDisplayHooks().present)
        present();
}

void ZozezAppController::CallbackFramerateChange(int framesPerSecond)
{
    if (m_DisplayLink)
        m_DisplayLink->SetFrameInterval(FrameIntervalForTargetRate(framesPerSecond));
}

void NotifyGfxInited()
{
    if (ZozezAppController* controller = GetAppController())
        controller->CallbackGfxInited();
}

void NotifyPresent()
{
    if (ZozezAppController* controller = GetAppController())
        controller->CallbackPresent();
}

void NotifyFramerateChange(int framesPerSecond)
{
    if (ZozezAppController* controller = GetAppController())
        controller->CallbackFramerateChange(framesPerSecond);
}

void RepaintFrame()
{
    if (ZozezAppController* controller = GetAppController())
        controller->RunFrameStep(false);
}

void RunResignFrame()
{
    if (ZozezAppController* controller = GetAppController())
        controller->RunFrameStep(true);
}
