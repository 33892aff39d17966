/*
 * Picks the rendering API, makes its device or base context, and gives the graphics devices the
 * hooks through which they start, take a context and present. g_SelectedAPI carries the choice
 * between the functions, and apiNone means it is still open. StartGraphics registers the back ends
 * first, because the devices reach the platform through those hooks, then tries Metal, OpenGL ES 3
 * and OpenGL ES 2, and in batch mode ends at the null device. ResetRenderingAPI reopens the
 * choice, which the fallbacks rely on before they walk again.
 */
#include "Classes/Zozez/RenderingContext.h"

#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/GlesHelper.h"
#include "Classes/Zozez/MetalHelper.h"
#include "Classes/Zozez/ZozezView.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"
#include "platform/metal/Metal.h"

#include <cstdlib>
#include <cstring>

namespace
{
int g_SelectedAPI = apiNone;
MTLDeviceRef g_MetalDevice;
MTLFrameworkBundle* g_MetalBundle = nullptr;
bool g_ForceGLES2 = false;
bool g_NoGraphics = false;
std::unique_ptr<GLES::Context> g_MainContext;
// Borrowed from the main display and cached by the context hooks. ResetRenderingAPI clears it
// together with the base context, so that a later start fetches it again.
GLES::Context* g_MainDisplayContext = nullptr;

// Handed to the device code as a query because registration comes before the selection: a value
// copied at that moment could still be apiNone.
int SelectedAPIForDevice()
{
    return g_SelectedAPI;
}

// The Metal candidate of the walk: the framework bundle loaded, then the system's default
// device; without a device the bundle is unloaded again and the walk goes on.
bool CreateMetalDevice()
{
    g_MetalBundle = MTLFrameworkBundle::bundleWithPath(kMTLFrameworkPath);
    if (g_MetalBundle != nullptr)
        g_MetalBundle->load();
    g_MetalDevice = MTLCreateSystemDefaultDevice();
    if (!g_MetalDevice)
    {
        if (g_MetalBundle != nullptr)
            g_MetalBundle->unload();
        return false;
    }
    return true;
}

// The lowest system version for each API. On 7.1, for example, Metal is refused and OpenGL ES 3
// passes; OpenGL ES 2 has no minimum.
bool SystemVersionAllows(int api)
{
    if (api == apiMetal)
        return IsSystemVersionAtLeastForRendering(8, 0);
    if (api == apiOpenGLES3)
        return IsSystemVersionAtLeastForRendering(7, 0);
    return true;
}

bool IsCandidateTried(int api)
{
    return SystemVersionAllows(api) && IsRenderingAPIAllowed(api);
}

// The OpenGL ES candidates of the walk: the main context of that API, when one can be made.
bool CreateGLESContext(int api)
{
    // The assignment releases any earlier base context, and a failed creation leaves g_MainContext
    // null.
    g_MainContext = GLES::Context::Create(api);
    return g_MainContext != nullptr;
}

void InitMetalRenderingAndGetScreenSize(int* width, int* height)
{
    StartMainDisplayRendering(width, height);
}
// Metal when a Metal device can be made, else the newest allowed OpenGL ES.
int SelectAPI(bool tryMetal)
{
    // The tests short-circuit, so the Metal bundle is not loaded when the system version or the
    // settings rule Metal out.
    if (tryMetal && IsCandidateTried(apiMetal) && CreateMetalDevice())
    {
        g_SelectedAPI = apiMetal;
        ZozezRenderingView::InitializeForAPI(g_SelectedAPI);
        return g_SelectedAPI;
    }
    // Counts down through the API numbers, so it depends on apiOpenGLES3 being numbered above
    // apiOpenGLES2. Forcing OpenGL ES 2 skips the first step.
    for (int api = apiOpenGLES3; api >= apiOpenGLES2; --api)
    {
        if (!IsCandidateTried(api) || (api == apiOpenGLES3 && IsOpenGLES2Forced()))
            continue;
        if (CreateGLESContext(api))
        {
            g_SelectedAPI = api;
            break;
        }
    }
    // Reached without a success too; the view class is then told the unchanged value, which is
    // apiNone when the walk started from an open choice.
    ZozezRenderingView::InitializeForAPI(g_SelectedAPI);
    return g_SelectedAPI;
}
} // namespace

MTLDeviceRef GetMetalDevice()
{
    return g_MetalDevice;
}

MTLFrameworkBundle* GetMetalBundle()
{
    return g_MetalBundle;
}

int ZozezSelectedRenderingAPI()
{
    return g_SelectedAPI;
}

// The caller borrows the pointer. It is null until an OpenGL ES context has been made and again
// after a reset.
GLES::Context* GetMainGLESContext()
{
    return g_MainContext.get();
}

void SetNoGraphics(bool none)
{
    g_NoGraphics = none;
}

// Does nothing when the driver would not be needed: no graphics wanted, an API already chosen,
// Metal due to be served by the recording device, or no OpenGL ES version allowed.
void PrepareRenderingAPI()
{
    if (g_NoGraphics || g_SelectedAPI != apiNone ||
        (IsRenderingAPIAllowed(apiMetal) && MTLIsRecordingDeviceEnabled()) ||
        (!IsRenderingAPIAllowed(apiOpenGLES3) && !IsRenderingAPIAllowed(apiOpenGLES2)))
        return;
    // Only without a window system: a window system's display would open its connection
    // beside the windowed host's own start-up.
    if (GLES::DefaultDisplayKind() == GLES::DisplayKind::kSurfaceless)
        GLES::PrepareDisplay(GLES::DisplayKind::kSurfaceless);
}

void AbandonRenderingPreparation()
{
    // Shutting down a display that is not open closes only a prepared one.
    if (g_SelectedAPI == apiNone && !GLES::IsInitialized())
        GLES::Shutdown();
}

// The choice is made once: a repeated call is reported and does not start a second walk. With
// graphics switched off, g_SelectedAPI stays apiNone.
int SelectRenderingAPI()
{
    if (g_SelectedAPI != apiNone)
    {
        ReportFatalAssertFailure("[ZozezAppController selectRenderingApi] called twice", __FILE__, __LINE__);
        return g_SelectedAPI;
    }
    if (g_NoGraphics)
    {
        ZozezRenderingView::InitializeForAPI(apiNone);
        return apiNone;
    }
    // On this platform the system has no Metal device (unless a test switched the
    // recording device on), so the walk goes on to OpenGL ES.
    return SelectAPI(true);
}

void SetForceOpenGLES2(bool force)
{
    g_ForceGLES2 = force;
}

// The environment is read at each call. Unset, empty and exactly "0" count as off; "1" forces
// OpenGL ES 2, and so does "00", since the whole text is compared.
bool IsOpenGLES2Forced()
{
    const char* variable = std::getenv("ZOZEZ_FORCE_GLES2");
    return g_ForceGLES2 || (variable != nullptr && variable[0] != '\0' && std::strcmp(variable, "0") != 0);
}

void ResetRenderingAPI()
{
    // The context is taken off the current thread before it is destroyed, so that no released
    // context stays current.
    if (g_MainContext && GLES::Context::GetCurrent() == g_MainContext.get())
        GLES::Context::SetCurrent(nullptr);
    g_MainContext.reset();
    g_MainDisplayContext = nullptr;
    g_MetalDevice.reset();
    g_SelectedAPI = apiNone;
    ZozezRenderingView::InitializeForAPI(apiNone);
}

// Works out the size from the main screen, requests it, and then starts the display's rendering,
// so the request is already in place when InitRendering runs. Fractions of the screen size are cut
// off: 375.5 becomes 375. Either output pointer may be null.
void StartMainDisplayRendering(int* width, int* height)
{
    DisplayConnection& main = DisplayManager::Instance().GetMainDisplay();
    const UIKit::Size screen = main.GetScreenSize();
    int32_t w = 0;
    int32_t h = 0;
    GetRequestedRenderingSize(int32_t(screen.width), int32_t(screen.height), &w, &h);
    RequestResolution(uint32_t(w), uint32_t(h));
    main.InitRendering();
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    // Metal has no base context to make current.
    if (g_SelectedAPI != apiMetal)
        GLES::Context::SetCurrent(g_MainContext.get());
}

bool InitGLESContextForDevice()
{
    // Without a base context the display is left untouched and the device start is told to fail.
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

// Fetches the display's context if the device start found none. If there is still none, null is
// passed on, the same call ReleaseGLESContext makes.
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

// No loss is ever reported: the reset flag, when given, is cleared and the answer is true.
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
    RegisterGfxDeviceGLES30();
    RegisterGfxDeviceMetal();
    MetalPlatformHooks metalHooks;
    metalHooks.getMetalDevice = &GetMetalDevice;
    // The hook returns a pointer to const, and a function pointer with a different return type
    // does not convert, so the lambda adapts GetMetalBundle.
    metalHooks.getMetalBundle = []() -> const MTLFrameworkBundle* { return GetMetalBundle(); };
    metalHooks.initRenderingAndGetScreenSize = &InitMetalRenderingAndGetScreenSize;
    metalHooks.getCommandQueue = &GetMainDisplayCommandQueue;
    metalHooks.startFrameRendering = &StartDisplaysFrame;
    metalHooks.present = &DevicePresentFrame;
    // SetMetalPlatformHooks receives a whole new set, so the two window rectangle hooks are
    // carried over from the current one; otherwise whatever was installed there would be lost.
    metalHooks.setWindowRect = GetMetalPlatformHooks().setWindowRect;
    metalHooks.getWindowRect = GetMetalPlatformHooks().getWindowRect;
    SetMetalPlatformHooks(metalHooks);
    GLES20PlatformHooks hooks;
    hooks.initContextForDevice = &InitGLESContextForDevice;
    hooks.acquireContext = &AcquireGLESContext;
    hooks.releaseContext = &ReleaseGLESContext;
    hooks.present = &DevicePresentFrame;
    hooks.handleInvalidState = &HandleGfxDeviceInvalidState;
    SetGLES20PlatformHooks(hooks);
    GLES30PlatformHooks hooks3;
    hooks3.prepareRendering = &InitGLESContextForDevice;
    hooks3.acquireContext = &AcquireGLESContext;
    hooks3.releaseContext = &ReleaseGLESContext;
    hooks3.present = &DevicePresentFrame;
    hooks3.handleInvalidState = &HandleGfxDeviceInvalidState;
    SetGLES30PlatformHooks(hooks3);
    SetSelectedRenderingAPIQuery(&SelectedAPIForDevice);
}

namespace
{
// Even the null device can fail to be created; the result is then kFailed, in batch mode too.
GraphicsStartResult StartWithoutRendering()
{
    GfxDevice* device = CreateGfxDevice(kGfxRendererNone, kGfxCreateDirect);
    SetGfxDevice(device);
    return device != nullptr ? GraphicsStartResult::kNoRendering : GraphicsStartResult::kFailed;
}
} // namespace

// Works whether or not SelectRenderingAPI ran before: an existing choice is used, and an open one
// is settled here.
GraphicsStartResult StartGraphics(bool batchMode)
{
    RegisterGraphicsBackends();
    if (batchMode && g_NoGraphics)
    {
        ConsolePrintf("Batch mode: -nographics; running without rendering.\n");
        return StartWithoutRendering();
    }
    // Metal needs no EGL: with a Metal device the device is made straight away.
    if (g_SelectedAPI == apiNone && IsCandidateTried(apiMetal) && CreateMetalDevice())
    {
        g_SelectedAPI = apiMetal;
        ZozezRenderingView::InitializeForAPI(g_SelectedAPI);
    }
    if (g_SelectedAPI == apiMetal)
    {
        if (InitializeGfxDevice())
        {
            InitRenderingMTL();
            return GraphicsStartResult::kDevice;
        }
        ZZ_LOG_ERROR("The Metal device could not start; trying OpenGL ES");
        // The device is shut down before the reset releases the Metal device under it. The reset
        // also returns the choice to apiNone, which lets the OpenGL ES selection below run.
        ShutdownGfxDevice();
        ResetRenderingAPI();
    }
    if (GLES::IsInitialized() || GLES::Initialize(GLES::DefaultDisplayKind()))
    {
        // Metal has had its turn above, so this walk leaves it out.
        if (g_SelectedAPI == apiNone)
            SelectAPI(false);
        if (g_SelectedAPI != apiNone && InitializeGfxDevice())
            return GraphicsStartResult::kDevice;
        // An OpenGL ES 3 context whose device does not start: run on OpenGL ES 2 instead.
        if (g_SelectedAPI == apiOpenGLES3)
        {
            ResetRenderingAPI();
            // The force flag is raised just for this walk and then restored, so a later selection
            // follows the caller's setting. With version 3 chosen and its device failing, the
            // reset gives apiNone, the walk skips 3, and 2 is tried.
            const bool forced = g_ForceGLES2;
            g_ForceGLES2 = true;
            SelectAPI(false);
            g_ForceGLES2 = forced;
            if (g_SelectedAPI == apiOpenGLES2 && InitializeGfxDevice())
                return GraphicsStartResult::kDevice;
        }
    }
    if (!batchMode)
    {
        ZZ_LOG_ERROR("No graphics device could be created: %s", GLES::GetInitializationError().c_str());
        return GraphicsStartResult::kFailed;
    }
    ConsolePrintf("Batch mode: EGL could not start (%s); running without rendering.\n",
                  GLES::GetInitializationError().c_str());
    return StartWithoutRendering();
}

// Runs from user to provider: the device first, then the displays it draws on, then the base
// context and the API choice.
void StopGraphics()
{
    ShutdownGfxDevice();
    DisplayManager::Destroy();
    ResetRenderingAPI();
}
