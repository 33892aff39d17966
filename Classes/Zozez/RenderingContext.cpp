#include "Classes/Zozez/RenderingContext.h"

#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/GlesHelper.h"
#include "Classes/Zozez/ZozezView.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"
#include "Runtime/Logging/LogAssert.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"

namespace
{
int g_SelectedAPI = apiNone;
std::unique_ptr<GLES::Context> g_MainContext;
GLES::Context* g_MainDisplayContext = nullptr;

int SelectedAPIForDevice()
{
    return g_SelectedAPI;
}

void PresentMainDisplay()
{
    DisplayManager::Instance().Present();
}
} // namespace

int ZozezSelectedRenderingAPI()
{
    return g_SelectedAPI;
}

GLES::Context* GetMainGLESContext()
{
    return g_MainContext.get();
}

int SelectRenderingAPI()
{
    if (g_SelectedAPI != apiNone)
    {
        ReportAssertFailure("[ZozezAppController selectRenderingApi] called twice", __FILE__, __LINE__);
        return g_SelectedAPI;
    }
    // Metal cannot create a device on this platform, so the walk starts at OpenGL ES 3.
    for (int api = apiOpenGLES3; api >= apiOpenGLES2; --api)
    {
        if (!IsRenderingAPIAllowed(api))
            continue;
        g_MainContext = GLES::Context::Create(api);
        if (g_MainContext)
        {
            g_SelectedAPI = api;
            break;
        }
    }
    ZozezRenderingView::InitializeForAPI(g_SelectedAPI);
    return g_SelectedAPI;
}

void ResetRenderingAPI()
{
    if (g_MainContext && GLES::Context::GetCurrent() == g_MainContext.get())
        GLES::Context::SetCurrent(nullptr);
    g_MainContext.reset();
    g_MainDisplayContext = nullptr;
    g_SelectedAPI = apiNone;
    ZozezRenderingView::InitializeForAPI(apiNone);
}

void StartMainDisplayRendering(int* width, int* height)
{
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    main.InitRendering();
    const ZozezDisplaySurfaceGLES* surface = main.GetSurfaceGLES();
    const int w = surface != nullptr ? int(surface->renderWidth) : 0;
    const int h = surface != nullptr ? int(surface->renderHeight) : 0;
    if (w > 0 && h > 0)
        RequestResolution(uint32_t(w), uint32_t(h));
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (g_SelectedAPI != apiMetal)
        GLES::Context::SetCurrent(g_MainContext.get());
}

bool InitGLESContextForDevice()
{
    if (!g_MainContext)
        return false;
    int width = 0;
    int height = 0;
    StartMainDisplayRendering(&width, &height);
    g_MainDisplayContext = GetMainDisplayContextGLES();
    if (g_MainDisplayContext == nullptr)
        g_MainDisplayContext = GetMainDisplayContextGLES();
    if (g_MainDisplayContext != nullptr)
        MakeCurrentContextEAGL(g_MainDisplayContext);
    return true;
}

void AcquireGLESContext()
{
    if (g_MainDisplayContext == nullptr)
        g_MainDisplayContext = GetMainDisplayContextGLES();
    MakeCurrentContextEAGL(g_MainDisplayContext);
}

void ReleaseGLESContext()
{
    MakeCurrentContextEAGL(nullptr);
}

bool IsGfxDeviceStateValid()
{
    return true;
}

bool HandleGfxDeviceInvalidState(bool* outResetNeeded)
{
    if (outResetNeeded != nullptr)
        *outResetNeeded = false;
    return true;
}

void RegisterGraphicsBackends()
{
    RegisterBuiltinShaderPropertyNames();
    RegisterGfxDeviceNull();
    RegisterGfxDeviceGLES20();
    GLES20PlatformHooks hooks;
    hooks.initContextForDevice = &InitGLESContextForDevice;
    hooks.acquireContext = &AcquireGLESContext;
    hooks.releaseContext = &ReleaseGLESContext;
    hooks.present = &PresentMainDisplay;
    hooks.handleInvalidState = &HandleGfxDeviceInvalidState;
    SetGLES20PlatformHooks(hooks);
    SetSelectedRenderingAPIQuery(&SelectedAPIForDevice);
}

GraphicsStartResult StartGraphics(bool batchMode)
{
    RegisterGraphicsBackends();
    if (GLES::IsInitialized() || GLES::Initialize(GLES::DefaultDisplayKind()))
    {
        if (g_SelectedAPI == apiNone)
            SelectRenderingAPI();
        // The OpenGL ES 3 device is not part of this player: a GLES 3 choice runs on the
        // OpenGL ES 2 device, whose programmes a GLES 3 context also runs.
        if (g_SelectedAPI == apiOpenGLES3)
            g_SelectedAPI = apiOpenGLES2;
        if (g_SelectedAPI != apiNone && InitializeGfxDevice())
            return GraphicsStartResult::kDevice;
    }
    if (!batchMode)
    {
        ZZ_LOG_ERROR("No graphics device could be created: %s", GLES::GetInitializationError().c_str());
        return GraphicsStartResult::kFailed;
    }
    ConsolePrintf("Batch mode: EGL could not start (%s); running without rendering.\n",
                  GLES::GetInitializationError().c_str());
    GfxDevice* device = CreateGfxDevice(kGfxRendererNone, kGfxCreateDirect);
    SetGfxDevice(device);
    return device != nullptr ? GraphicsStartResult::kNoRendering : GraphicsStartResult::kFailed;
}

void StopGraphics()
{
    ShutdownGfxDevice();
    DisplayManager::Destroy();
    ResetRenderingAPI();
}
