#include "Classes/PlayerGraphics.h"

#include "Classes/UI/PlayerTouchInput.h"
#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/GlesHelper.h"
#include "Classes/Zozez/RenderingContext.h"
#include "Classes/Zozez/ZozezView.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Utilities/Argv.h"

namespace
{
// Set when the device draws; the null device of a batch run without EGL leaves it clear,
// so no GL call is made on the display's behalf.
bool s_PlayerRendering = false;

// The controller's game view over the graphics layer's ZozezView, which the main
// display's connection owns.
class ZozezGameView : public AppGameView
{
public:
    explicit ZozezGameView(ZozezView& view) : m_View(view) {}
    UIKit::View& GetView() override { return m_View; }
    int GetContentOrientation() const override { return m_View.GetContentOrientation(); }
    void WillRotateTo(int orientation) override { m_View.WillRotateTo(orientation); }
    void DidRotate() override { m_View.DidRotate(); }
    void RecreateSurfaceIfNeeded() override
    {
        if (s_PlayerRendering)
            m_View.RecreateGLESSurfaceIfNeeded();
    }
    void RecreateSurface() override
    {
        if (s_PlayerRendering)
            m_View.RecreateGLESSurface();
    }

private:
    ZozezView& m_View;
};

// --- Device slots of the engine ---
bool CreatePlayerGfxDevice(int)
{
    const GraphicsStartResult result = StartGraphics(IsBatchmode());
    s_PlayerRendering = result == GraphicsStartResult::kDevice;
    return result != GraphicsStartResult::kFailed;
}

void DestroyPlayerGfxDevice()
{
    // The display's connection owns the game view: the delegate lets go of it first.
    if (ZozezAppController* controller = GetAppController())
        controller->ReleaseViewHierarchy();
    s_PlayerRendering = false;
    StopGraphics();
}

bool IsPlayerGfxDeviceValid()
{
    return !IsGfxDevice() || GetGfxDevice().IsValidState();
}

bool RecoverPlayerGfxDevice()
{
    return IsGfxDevice() && GetGfxDevice().HandleInvalidState() && GetGfxDevice().IsValidState();
}

bool IsPlayerGfxInsideFrame()
{
    return IsGfxDevice() && GetGfxDevice().IsInsideFrame();
}

template <void (GfxDevice::*Step)()>
void CallPlayerGfxDevice()
{
    if (IsGfxDevice())
        (GetGfxDevice().*Step)();
}

// --- Display hooks of the delegate ---
int SelectPlayerRenderingAPI()
{
    return SelectRenderingAPI();
}

std::unique_ptr<AppGameView> CreatePlayerGameView()
{
    DisplayManager::Initialize();
    DisplayManager& manager = DisplayManager::Instance();
    manager.SetMainViewFactory([] { return std::unique_ptr<UIKit::View>(ZozezView::CreateFromMainScreen()); });
    DisplayConnection& main = manager.GetMainDisplay();
    main.CreateView(true, false);
    auto* view = dynamic_cast<ZozezView*>(main.GetView());
    ZZ_ASSERT(view != nullptr);
    return std::make_unique<ZozezGameView>(*view);
}

void SetupPlayerRendering(int renderingInterface)
{
    if (s_PlayerRendering && (renderingInterface == apiOpenGLES2 || renderingInterface == apiOpenGLES3))
        InitRenderingGLES();
}

void PreparePlayerFrameRendering()
{
    if (s_PlayerRendering)
        DisplayManager::Instance().PrepareFrameRendering();
}

void TeardownPlayerRendering()
{
    if (s_PlayerRendering)
        DisplayManager::Instance().TeardownRendering();
}

void PresentPlayerDisplays()
{
    if (s_PlayerRendering)
        DisplayManager::Instance().Present();
}

// --- Engine hooks of the game view ---
void ReportViewSurfaceSize(uint32_t width, uint32_t height, int orientation)
{
    ReportSurfaceSize(static_cast<int32_t>(width), static_cast<int32_t>(height), orientation);
}

void GetViewRenderingSize(int* width, int* height)
{
    int32_t w = 0;
    int32_t h = 0;
    GetRenderingResolution(&w, &h);
    *width = w;
    *height = h;
}

int GetViewSampleCount()
{
    return GetMSAASamples(0);
}

bool IsViewApplicationReady()
{
    return GetAppControllerFlags().applicationReady;
}

void SetViewSkipPresent(bool skip)
{
    GetAppControllerFlags().skipPresent = skip;
}
} // namespace

void InstallPlayerGraphics()
{
    PlayerServices& services = GetPlayerServices();
    services.createGfxDevice = &CreatePlayerGfxDevice;
    services.gfxDeviceExists = &IsGfxDevice;
    services.destroyGfxDevice = &DestroyPlayerGfxDevice;
    services.isGfxDeviceValid = &IsPlayerGfxDeviceValid;
    services.recoverGfxDevice = &RecoverPlayerGfxDevice;
    services.isInsideFrame = &IsPlayerGfxInsideFrame;
    services.beginFrame = &CallPlayerGfxDevice<&GfxDevice::BeginFrame>;
    services.endFrame = &CallPlayerGfxDevice<&GfxDevice::EndFrame>;
    services.presentFrame = &CallPlayerGfxDevice<&GfxDevice::PresentFrame>;
    services.resetFrameStats = &CallPlayerGfxDevice<&GfxDevice::ResetFrameStats>;
    services.restartFrameStatsClock = &CallPlayerGfxDevice<&GfxDevice::BeginFrameStats>;
    services.invalidateDeviceState = &CallPlayerGfxDevice<&GfxDevice::InvalidateState>;
    services.finishRendering = &CallPlayerGfxDevice<&GfxDevice::FinishRendering>;

    AppDisplayHooks& display = GetAppDisplayHooks();
    display.selectRenderingAPI = &SelectPlayerRenderingAPI;
    display.createGameView = &CreatePlayerGameView;
    display.renderingSetup = &SetupPlayerRendering;
    display.prepareFrameRendering = &PreparePlayerFrameRendering;
    display.teardownRendering = &TeardownPlayerRendering;
    display.present = &PresentPlayerDisplays;

    ZozezViewEngineHooks view;
    view.reportSurfaceSize = &ReportViewSurfaceSize;
    view.getRenderingSize = &GetViewRenderingSize;
    view.getSampleCount = &GetViewSampleCount;
    view.use32BitColor = &GetUse32BitDisplayBuffer;
    view.use24BitDepth = &GetUse24BitDepthBuffer;
    view.isRenderingInitialised = &IsRenderingInitialised;
    view.isApplicationReady = &IsViewApplicationReady;
    view.isPaused = &IsApplicationPaused;
    view.repaintFrame = &RepaintFrame;
    view.setSkipPresent = &SetViewSkipPresent;
    view.queueTouches = &QueueViewTouches;
    SetZozezViewEngineHooks(view);

    SetRequestResolutionFunction(&RequestScreenResolution);
    SetRenderingAPIAllowedQuery(&IsRenderingAPIAllowedBySettings);
}
