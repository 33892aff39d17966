#include "Classes/PlayerGraphics.h"

#include "Classes/UI/PlayerTouchInput.h"
#include "Classes/Zozez/DisplayManager.h"
#include "Classes/Zozez/GlesHelper.h"
#include "Classes/Zozez/RenderingContext.h"
#include "Classes/Zozez/ZozezView.h"
#include "Classes/ZozezAppController.h"
#include "Classes/PlayerOptions.h"
#include "Classes/ScreenshotWriter.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerEntryPoints.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Substance/ProceduralServices.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Utilities/Argv.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/ViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>

namespace
{
// Set when the device draws; the null device of a batch run without EGL leaves it clear,
// so no GL call is made on the display's behalf.
bool s_PlayerRendering = false;
// Without a window (batch mode) a frame is rasterised only when it is captured.
bool s_OnlyCapturedFramesDrawn = false;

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

// --- Rendering slots and screenshots ---
std::string s_ScreenshotFolder;
std::vector<int64_t> s_ScreenshotFrames;
int64_t s_RenderedFrames = 0;
bool s_FrameCounted = true;
std::string s_NamedScreenshot;

// Shots are encoded and written off the main thread; the run waits for them at its end.
std::unique_ptr<ScreenshotWriter> s_ScreenshotWriter;
bool s_ScreenshotWriteFailed = false;

// A run asked for its screenshots fails without them: once, with status 1.
void ReportFailedScreenshots()
{
    if (s_ScreenshotWriter == nullptr)
        return;
    const std::vector<std::string> failed = s_ScreenshotWriter->TakeFailures();
    if (failed.empty())
        return;
    for (size_t i = 0; i < failed.size(); ++i)
        ZZ_LOG_ERROR("Failed to store screen shot");
    s_ScreenshotFolder.clear();
    if (s_ScreenshotWriteFailed)
        return;
    s_ScreenshotWriteFailed = true;
    if (UIKit::Application* app = UIKit::Application::Shared(); app != nullptr && !app->IsTerminated())
        app->GetMainRunLoop().DispatchAsync([app] { app->Terminate(1); });
}

// Shots whose frame the device still draws (BeginFrameCapture), oldest first; each goes to
// the writer once its pixels are read.
struct PendingScreenshot
{
    std::string path;
    int32_t width;
    int32_t height;
    uint32_t capture;
};
std::deque<PendingScreenshot> s_PendingScreenshots;
// The frames a run has in flight before the oldest is waited for.
constexpr size_t kMaxPendingScreenshots = 4;

// The writer, made at the first shot.
ScreenshotWriter& Writer()
{
    if (s_ScreenshotWriter == nullptr)
        s_ScreenshotWriter = std::make_unique<ScreenshotWriter>();
    return *s_ScreenshotWriter;
}

void SubmitScreenshot(std::string path, int32_t width, int32_t height, std::vector<uint8_t> pixels)
{
    // Read-back rows come bottom first, which is the order the PNG writer expects.
    Writer().Submit(std::move(path), width, height, std::move(pixels));
}

// Reads the oldest pending shot, waiting for its frame to be drawn, and hands it on.
void ReadOldestPendingScreenshot()
{
    PendingScreenshot shot = std::move(s_PendingScreenshots.front());
    s_PendingScreenshots.pop_front();
    std::vector<uint8_t> pixels = Writer().TakeBuffer(size_t(shot.width) * size_t(shot.height) * 4);
    if (IsGfxDevice() && GetGfxDevice().FinishFrameCapture(shot.capture, pixels.data()))
        SubmitScreenshot(std::move(shot.path), shot.width, shot.height, std::move(pixels));
    else
        ZZ_LOG_ERROR("Failed to capture screen shot");
}

// Reads the pending shots whose frames are drawn (all of them when wait is set), in the
// order they were taken.
void CollectPendingScreenshots(bool wait)
{
    while (!s_PendingScreenshots.empty())
    {
        if (!wait && IsGfxDevice() && !GetGfxDevice().IsFrameCaptureReady(s_PendingScreenshots.front().capture))
            return;
        ReadOldestPendingScreenshot();
    }
}

void FinishScreenshots()
{
    CollectPendingScreenshots(true);
    if (s_ScreenshotWriter == nullptr)
        return;
    s_ScreenshotWriter->Finish();
    ReportFailedScreenshots();
    s_ScreenshotWriter.reset();
}

// The projection that draws tile (x, y) of an n x n grid over the whole of the original
// one: the tile's part of clip space is scaled and moved onto all of it.
Matrix4x4f TileProjection(const Matrix4x4f& projection, int32_t n, int32_t x, int32_t y)
{
    Matrix4x4f tile = Matrix4x4f::identity;
    tile.Get(0, 0) = float(n);
    tile.Get(1, 1) = float(n);
    tile.Get(0, 3) = float(n - 1 - 2 * x);
    tile.Get(1, 3) = float(n - 1 - 2 * y);
    tile *= projection;
    return tile;
}

struct TiledCamera
{
    Camera* camera;
    Matrix4x4f projection;
    bool implicitProjection;
};

void RestoreProjections(const std::vector<TiledCamera>& cameras)
{
    for (const TiledCamera& tiled : cameras)
    {
        if (tiled.implicitProjection)
            tiled.camera->ResetProjectionMatrix();
        else
            tiled.camera->SetProjectionMatrix(tiled.projection);
        tiled.camera->SetDirty();
    }
}
} // namespace

bool TakeScreenshot(int32_t superSize, ScreenshotImage& image)
{
    RenderManager* manager = GetRenderManagerPtr();
    if (manager == nullptr || !IsGfxDevice())
        return false;
    const RectInt rect = RoundRectToPixels(manager->GetWindowRect());
    if (rect.width <= 0 || rect.height <= 0)
        return false;
    GfxDevice& device = GetGfxDevice();
    const size_t tileRowBytes = size_t(rect.width) * 4;
    if (superSize < 2)
    {
        image.width = rect.width;
        image.height = rect.height;
        image.pixels.assign(tileRowBytes * size_t(rect.height), 0);
        if (!device.CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, image.pixels.data()))
        {
            ZZ_LOG_ERROR("Failed to capture screen shot");
            return false;
        }
        return true;
    }

    const int32_t n = superSize;
    std::vector<TiledCamera> cameras;
    for (int32_t id : manager->GetOnscreenCameras())
    {
        Camera* camera = dynamic_cast<Camera*>(PPtrToObjectPlatform(id));
        if (camera == nullptr)
            continue;
        cameras.push_back({camera, camera->GetProjectionMatrix(), camera->IsImplicitProjectionMatrix()});
    }
    image.width = rect.width * n;
    image.height = rect.height * n;
    image.pixels.assign(tileRowBytes * size_t(n) * size_t(rect.height) * size_t(n), 0);
    std::vector<uint8_t> tile(tileRowBytes * size_t(rect.height));
    for (int32_t y = 0; y < n; ++y)
        for (int32_t x = 0; x < n; ++x)
        {
            for (const TiledCamera& tiled : cameras)
            {
                tiled.camera->SetDirty();
                tiled.camera->SetProjectionMatrix(TileProjection(tiled.projection, n, x, y));
            }
            manager->RenderCameras();
            if (!device.CaptureScreenshot(rect.x, rect.y, rect.width, rect.height, tile.data()))
            {
                RestoreProjections(cameras);
                ZZ_LOG_ERROR("Failed to capture screen shot");
                return false;
            }
            // Both the tiles and the image run bottom row first.
            for (int32_t row = 0; row < rect.height; ++row)
                std::memcpy(image.pixels.data() + (size_t(y) * size_t(rect.height) + size_t(row)) * tileRowBytes * size_t(n) +
                                size_t(x) * tileRowBytes,
                            tile.data() + size_t(row) * tileRowBytes, tileRowBytes);
        }
    RestoreProjections(cameras);
    return true;
}

namespace
{

// The frame as it stands, read now or, where the device can, once it is drawn while the
// run goes on.
void WriteScreenshot(const std::string& path)
{
    if (RenderManager* manager = GetRenderManagerPtr(); manager != nullptr && IsGfxDevice())
    {
        const RectInt rect = RoundRectToPixels(manager->GetWindowRect());
        if (rect.width > 0 && rect.height > 0)
            if (const uint32_t capture = GetGfxDevice().BeginFrameCapture(rect.x, rect.y, rect.width, rect.height))
            {
                s_PendingScreenshots.push_back(PendingScreenshot{path, rect.width, rect.height, capture});
                if (s_PendingScreenshots.size() > kMaxPendingScreenshots)
                    ReadOldestPendingScreenshot();
                return;
            }
    }
    ScreenshotImage image;
    if (!TakeScreenshot(1, image))
        return;
    SubmitScreenshot(path, image.width, image.height, std::move(image.pixels));
}

void RenderPlayerCameras()
{
    RenderManager& manager = GetRenderManager();
    // Headless surfaces never report a view size: the back buffer's size is the window;
    // without a back buffer (batch mode without EGL) the screen's rendering size is, so
    // cameras place and fit everything as they would on a surface.
    Rectf rect;
    if (RenderSurfaceHandle back = IsGfxDevice() ? GetGfxDevice().GetBackBufferColorSurface() : nullptr;
        back != nullptr && back->width > 0)
        rect = Rectf(0.0F, 0.0F, float(back->width), float(back->height));
    else if (!s_PlayerRendering)
    {
        int32_t width = 0;
        int32_t height = 0;
        GetRenderingResolution(&width, &height);
        if (width > 0 && height > 0)
            rect = Rectf(0.0F, 0.0F, float(width), float(height));
    }
    if (rect.width > 0.0F && manager.GetWindowRect() != rect)
        manager.SetWindowRect(rect);
    manager.RenderOffscreenCameras();
    manager.RenderCameras();
    if (s_FrameCounted)
        ++s_RenderedFrames;
}

void (*s_RepaintGUI)() = nullptr;

// The GUI draws over the cameras; a screenshot of the frame is taken after both.
void RepaintGUIAndCaptureFrame()
{
    if (s_RepaintGUI != nullptr)
        s_RepaintGUI();
    CollectPendingScreenshots(false);
    ReportFailedScreenshots();
    if (s_ScreenshotFolder.empty())
        return;
    if (s_FrameCounted &&
        std::find(s_ScreenshotFrames.begin(), s_ScreenshotFrames.end(), s_RenderedFrames) != s_ScreenshotFrames.end())
    {
        char name[64];
        std::snprintf(name, sizeof(name), kScreenshotFileFormat, static_cast<long long>(s_RenderedFrames));
        WriteScreenshot(s_ScreenshotFolder + "/" + name);
    }
    if (!s_NamedScreenshot.empty() && !s_ScreenshotFolder.empty())
    {
        WriteScreenshot(s_ScreenshotFolder + "/" + s_NamedScreenshot);
        s_NamedScreenshot.clear();
    }
}

void SetPlayerRenderWindowRect(float x, float y, float width, float height)
{
    GetRenderManager().SetWindowRect(Rectf(x, y, width, height));
}

// The render manager's window rectangle as the Metal back-buffer blit sets and restores it.
void SetMetalWindowRect(int x, int y, int width, int height)
{
    GetRenderManager().SetWindowRect(Rectf(float(x), float(y), float(width), float(height)));
}

void GetMetalWindowRect(int* x, int* y, int* width, int* height)
{
    const RectInt rect = RoundRectToPixels(GetRenderManager().GetWindowRect());
    *x = rect.x;
    *y = rect.y;
    *width = rect.width;
    *height = rect.height;
}

void NotifyInvisibleRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->NotifyInvisible();
}

void ClearSceneIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScenePtr())
        scene->ClearIntermediateRenderers();
}

// --- Device slots of the engine ---
bool CreatePlayerGfxDevice(int)
{
    const GraphicsStartResult result = StartGraphics(IsBatchmode());
    s_PlayerRendering = result == GraphicsStartResult::kDevice;
    UIKit::Application* app = UIKit::Application::Shared();
    s_OnlyCapturedFramesDrawn = app != nullptr && app->GetHostKind() == UIKit::HostKind::kHeadless;
    return result != GraphicsStartResult::kFailed;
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

// Whether the frame about to be made is written to a screenshot.
bool NextFrameIsCaptured()
{
    if (s_ScreenshotFolder.empty())
        return false;
    return !s_NamedScreenshot.empty() ||
           (s_FrameCounted && std::find(s_ScreenshotFrames.begin(), s_ScreenshotFrames.end(), s_RenderedFrames + 1) !=
                                  s_ScreenshotFrames.end());
}

void PreparePlayerFrameRendering()
{
    if (!s_PlayerRendering)
        return;
    // Nobody sees a batch frame that is not captured: everything but the rasterising runs,
    // so the game behaves the same and a captured frame is drawn whole. A script reading
    // the frame back asks for it to be drawn (SetBackBufferDrawn) before it renders.
    if (s_OnlyCapturedFramesDrawn)
        GetGfxDevice().SetBackBufferDrawn(NextFrameIsCaptured());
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

bool IsDynamicBatchingEnabled()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings == nullptr || settings->enableDynamicBatching;
}

void UpdateSkinnedMeshes()
{
    SkinnedMeshRenderer::UpdateAllSkinnedMeshes(1, nullptr);
}

void GarbageCollectRenderTextures(int frames)
{
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->GarbageCollect(frames);
}
} // namespace

void InstallPlayerGraphics()
{
    PlayerServices& services = GetPlayerServices();
    RegisterGfxDeviceThreaded();
    SetDisplayListGlobalProperties([] { return static_cast<const GfxPropertySource*>(ShaderLang::GetGlobalProperties()); });
    services.createGfxDevice = &CreatePlayerGfxDevice;
    services.gfxDeviceExists = &IsGfxDevice;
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
    services.checkGpuSupport = []
    {
        const GfxDevice* device = GetGfxDevicePtr();
        return device != nullptr ? device->CheckGpuSupport() : std::string();
    };
    services.renderAllCameras = &RenderPlayerCameras;
    services.setRenderWindowRect = &SetPlayerRenderWindowRect;
    services.updateRendererScene = &NotifyInvisibleRenderers;
    services.updateDeferredRenderers = &UpdateAllRenderers;
    services.clearIntermediateRenderers = &ClearSceneIntermediateRenderers;
    services.createRenderTexturePool = &InitRenderBufferManager;
    services.destroyRenderTexturePool = &CleanupRenderBufferManager;
    services.garbageCollectRenderTextures = &GarbageCollectRenderTextures;
    services.updateSkinnedMeshes = &UpdateSkinnedMeshes;
    RegisterIMGUIPlayerServices(services);
    s_RepaintGUI = services.renderGUI;
    services.renderGUI = &RepaintGUIAndCaptureFrame;
    services.setDefaultFont = [] { SetDefaultFont(nullptr); };
    services.createShaderPropertySheet = &ShaderLang::InitializeShaderLangGlobals;
    services.loadBuiltinShaders = &LoadBuiltinShaders;
    services.cleanupShaders = &CleanupShaders;
    // Shaders found broken during the frame give up their programs at its end.
    services.releaseDeferredShaderData = &Shader::ReplaceBrokenShaders;
    // The text frame moves on and the text mesh cache forgets the layouts unused for
    // more than five frames (a running clock's texts would otherwise pile up).
    services.advanceDynamicFontFrame = [] {
        AdvanceTextFrame();
        CachedTextMesh::GarbageCollect();
    };
    ConnectProceduralServices();
    services.integrateProceduralTextures = &IntegrateProceduralTextures;
    GetMeshBatchingSettings().dynamicBatchingEnabled = &IsDynamicBatchingEnabled;
    ScreenManager::SetOrientationReevaluator(&UIKit::ViewController::AttemptRotationToDeviceOrientation);
    SetFullscreenSwitch(
        [](bool fullScreen)
        {
            UIKit::Application* app = UIKit::Application::Shared();
            if (app != nullptr && app->GetKeyWindow() != nullptr)
                app->GetHost().SetWindowFullscreen(*app->GetKeyWindow(), fullScreen);
        });
    // The scripts' sleep timeout reaches the desktop's idle timer.
    RegisterScreenSleepHook(
        [](bool enabled)
        {
            if (UIKit::Application* app = UIKit::Application::Shared())
                app->GetHost().SetScreenSaverAllowed(enabled);
        });

    // The driver loads while the engine starts without graphics (none for a batch run that
    // starts no device).
    SetNoGraphics(IsBatchmode() && HasArg(kArgNoGraphics));
    GetPlayerPlatformCallbacks().prepareGraphics = &PrepareRenderingAPI;
    GetPlayerPlatformCallbacks().abandonGraphicsPreparation = &AbandonRenderingPreparation;
    GetPlayerPlatformCallbacks().finishPendingWrites = &FinishScreenshots;
    // Scripts' displays hold the native screen of their display connection.
    GetPlayerPlatformCallbacks().getDisplaySystemExtents = [](const void* display, int32_t* width, int32_t* height)
    {
        uint32_t w = 0;
        uint32_t h = 0;
        GetDisplaySystemSize(static_cast<UIKit::Screen*>(const_cast<void*>(display)), &w, &h);
        *width = int32_t(w);
        *height = int32_t(h);
    };
    GetPlayerPlatformCallbacks().getDisplayBuffers = [](const void* display, RenderSurfaceBase** color,
                                                        RenderSurfaceBase** depth)
    { GetDisplayRenderBuffers(static_cast<UIKit::Screen*>(const_cast<void*>(display)), color, depth); };
    GetPlayerPlatformCallbacks().setDisplayRenderingResolution = [](const void* display, int32_t width, int32_t height)
    {
        SetDisplayRenderingResolution(static_cast<UIKit::Screen*>(const_cast<void*>(display)), uint32_t(width),
                                      uint32_t(height));
    };
    AppDisplayHooks& display = GetAppDisplayHooks();
    display.selectRenderingAPI = &SelectPlayerRenderingAPI;
    display.createGameView = &CreatePlayerGameView;
    display.renderingSetup = &SetupPlayerRendering;
    display.prepareFrameRendering = &PreparePlayerFrameRendering;
    display.teardownRendering = &TeardownPlayerRendering;
    display.present = &PresentPlayerDisplays;
    display.updateDisplayList = [] { DisplayManager::Instance().UpdateDisplayListInZozez(); };

    ZozezViewEngineHooks view;
    view.reportSurfaceSize = &ReportViewSurfaceSize;
    view.getRenderingSize = &GetViewRenderingSize;
    view.getSampleCount = &GetViewSampleCount;
    view.setBackBuffers = &SetBackBuffersForAPI;
    view.use32BitColor = &GetUse32BitDisplayBuffer;
    view.use24BitDepth = &GetUse24BitDepthBuffer;
    view.isRenderingInitialised = &IsRenderingInitialised;
    view.isApplicationReady = &IsViewApplicationReady;
    view.isPaused = &IsApplicationPaused;
    view.repaintFrame = &RepaintFrame;
    view.setSkipPresent = &SetViewSkipPresent;
    view.queueTouches = &QueueViewTouches;
    SetZozezViewEngineHooks(view);

    MetalPlatformHooks metal = GetMetalPlatformHooks();
    metal.setWindowRect = &SetMetalWindowRect;
    metal.getWindowRect = &GetMetalWindowRect;
    SetMetalPlatformHooks(metal);

    SetRequestResolutionFunction(&RequestScreenResolution);
    SetRenderingAPIAllowedQuery(&IsRenderingAPIAllowedBySettings);
    SetSystemVersionQuery(&IsSystemVersionAtLeast);
}

void RequestNamedScreenshot(const std::string& fileName)
{
    s_NamedScreenshot = fileName;
}

void SetPlayerFrameCounted(bool counted)
{
    s_FrameCounted = counted;
}

bool PlayerScreenshotsFailed()
{
    FinishScreenshots();
    return s_ScreenshotWriteFailed;
}

void SetPlayerScreenshots(const std::string& folder, const std::vector<int64_t>& frames)
{
    FinishScreenshots();
    s_ScreenshotWriteFailed = false;
    s_ScreenshotFolder = folder;
    s_ScreenshotFrames = frames;
    s_RenderedFrames = 0;
}
