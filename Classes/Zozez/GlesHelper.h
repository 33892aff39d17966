#pragma once
// The OpenGL ES side of a display's rendering surface: the surface record shared with
// the display connection, the context utilities the surface code uses, and the
// operations that build, rebuild, present and tear down the GL objects of a surface
// and hand its buffers to the graphics device. Main thread (present: where the device
// presents).

#include <cstdint>
#include <memory>

namespace GLES
{
class Context;
class DrawableLayer;
} // namespace GLES
struct RenderSurfaceBase;

enum RenderingAPI : int32_t
{
    apiNone = 0,
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// The head every display surface has, whatever the rendering API.
struct ZozezDisplaySurfaceBase
{
    // Surfaces of the device of the selected API (OpenGL ES 2 or 3).
    RenderSurfaceBase* renderColorBuffer = nullptr;
    RenderSurfaceBase* renderDepthBuffer = nullptr;
    RenderSurfaceBase* systemColorBuffer = nullptr;
    RenderSurfaceBase* systemDepthBuffer = nullptr;
    void* videoTextureCache = nullptr;
    void* videoCacheTexture = nullptr;
    void* videoPixelBuffer = nullptr;
    uint32_t renderWidth = 0;
    uint32_t renderHeight = 0;
    uint32_t systemWidth = 0;
    uint32_t systemHeight = 0;
    int32_t sampleCount = 0;
    int32_t useVideoTextureCache = 0;
    int32_t use32BitColor = 0;
    int32_t use24BitDepth = 0;
    int32_t screenshotEnabled = 0;
    int32_t api = apiNone;
};

struct ZozezDisplaySurfaceGLES : ZozezDisplaySurfaceBase
{
    GLES::DrawableLayer* layer = nullptr;
    GLES::Context* context = nullptr;
    uint32_t systemFramebuffer = 0;
    uint32_t systemColorRenderbuffer = 0;
    uint32_t targetFramebuffer = 0;
    uint32_t targetColorTexture = 0;
    uint32_t msaaFramebuffer = 0;
    uint32_t msaaColorRenderbuffer = 0;
    uint32_t depthRenderbuffer = 0;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
    // The context this record made for itself (released with the record).
    std::unique_ptr<GLES::Context> ownedContext;
};

struct RenderingSurfaceParams
{
    int32_t sampleCount = 0;
    int32_t renderWidth = -1;
    int32_t renderHeight = -1;
    bool use32BitColor = true;
    bool use24BitDepth = true;
    bool useVideoTextureCache = false;
};

// --- Context utilities ---------------------------------------------------------------
// A new context sharing share's objects and API, or (without share) the newest allowed
// API from 3 (2 below system 7.0) down to 2; null when none could be made. The caller
// owns it.
std::unique_ptr<GLES::Context> CreateContextEAGL(GLES::Context* share);
bool MakeCurrentContextEAGL(GLES::Context* context);
bool AllocateRenderbufferStorageEAGL(GLES::Context* context, GLES::DrawableLayer* layer);
bool DeallocateRenderbufferStorageEAGL(GLES::Context* context);
// Which APIs the player settings allow ("targetIOSGraphics": -1 all, else at least the
// API number); filled by the settings code, all allowed without it.
using RenderingAPIAllowedQuery = bool (*)(int api);
void SetRenderingAPIAllowedQuery(RenderingAPIAllowedQuery query);
bool IsRenderingAPIAllowed(int api);
// Whether the system counts as at least a version (the start-up version flags): OpenGL ES 3
// is tried only from 7.0 on. Filled by the application; every version counts as reached
// without it.
using SystemVersionQuery = bool (*)(int major, int minor);
void SetSystemVersionQuery(SystemVersionQuery query);
// The installed query's answer; true while none is installed.
bool IsSystemVersionAtLeastForRendering(int major, int minor);

// Switches the current context for a scope and restores the previous one on exit.
// Lends the main thread the graphics context for a scope while the device runs on its
// render thread (the device client hands it over and back); nothing otherwise.
class GfxDeviceOwnershipScope
{
public:
    GfxDeviceOwnershipScope();
    ~GfxDeviceOwnershipScope();
    GfxDeviceOwnershipScope(const GfxDeviceOwnershipScope&) = delete;
    GfxDeviceOwnershipScope& operator=(const GfxDeviceOwnershipScope&) = delete;

private:
    bool m_Acquired = false;
};

class ContextSwitchScope
{
public:
    explicit ContextSwitchScope(GLES::Context* context);
    ~ContextSwitchScope();
    ContextSwitchScope(const ContextSwitchScope&) = delete;
    ContextSwitchScope& operator=(const ContextSwitchScope&) = delete;

private:
    GfxDeviceOwnershipScope m_Ownership;
    GLES::Context* m_Previous;
    GLES::Context* m_Requested;
};

// --- Surface operations ----------------------------------------------------------------
struct SurfaceFeaturesGLES
{
    bool supportsDiscard = false;
    bool supportsMSAA = false;
    bool supportsPackedDepthStencil = false;
};
const SurfaceFeaturesGLES& GetSurfaceFeaturesGLES();
// Set by the Metal surface's start-up (the flags are shared by both APIs).
void SetSurfaceFeatures(const SurfaceFeaturesGLES& features);
void InitRenderingGLES();
void CreateSystemSurfaceGLES(ZozezDisplaySurfaceGLES* surface);
void DestroySystemSurfaceGLES(ZozezDisplaySurfaceGLES* surface);
void CreateTargetSurfaceGLES(ZozezDisplaySurfaceGLES* surface);
void DestroyTargetSurfaceGLES(ZozezDisplaySurfaceGLES* surface);
void CreateDepthSurfaceGLES(ZozezDisplaySurfaceGLES* surface);
void DestroyDepthSurfaceGLES(ZozezDisplaySurfaceGLES* surface);
void CreateEngineBuffersGLES(ZozezDisplaySurfaceGLES* surface);
void DestroyEngineBuffersGLES(ZozezDisplaySurfaceGLES* surface);
void PreparePresentGLES(ZozezDisplaySurfaceGLES* surface);
void PresentGLES(ZozezDisplaySurfaceGLES* surface);
void StartFrameGLES(ZozezDisplaySurfaceGLES* surface);
void EndFrameGLES(ZozezDisplaySurfaceGLES* surface);
void TeardownFrameGLES(ZozezDisplaySurfaceGLES* surface);
void BindMainTargetGLES();
// The engine's render-surface entries, by API: the OpenGL ES 2 back end for 1 or 2, the
// OpenGL ES 3 one for any other value. A create updates the previous handle (null: a new
// one) to the texture or renderbuffer given; a render target ties the pair to a framebuffer.
RenderSurfaceBase* CreateColorSurface(int api, RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer,
                                      int width, int height, bool is32Bit, int samples, bool backBuffer);
RenderSurfaceBase* CreateDepthSurface(int api, RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer,
                                      int width, int height, bool is24Bit, int samples, bool backBuffer);
void DestroyColorSurface(int api, RenderSurfaceBase* surface);
void DestroyDepthSurface(int api, RenderSurfaceBase* surface);
void CreateRenderTarget(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
// Makes the pair the device's back buffer.
void SetBackBuffers(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Hands a display's rendering buffers to the device of the selected API as its back buffer.
void SetDefaultFramebufferSurfacesForAPI(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The same, then the screen takes the colour buffer's size (cameras lay out by it at once).
void SetBackBuffersForAPI(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The part of the re-creation rules both APIs share: stores the request's sizes and
// switches in the record and says what must be rebuilt (the system surface also when
// the API has none yet).
struct SurfaceRebuildPlan
{
    bool systemChanged = false;
    bool target = false;
    bool depth = false;
};
SurfaceRebuildPlan ApplySurfaceParams(ZozezDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                      uint32_t screenWidth, uint32_t screenHeight);
// Applies the re-creation rules to a surface whose system size is screenWidth x screenHeight.
void RecreateSurfaceGLES(ZozezDisplaySurfaceGLES* surface, const RenderingSurfaceParams& params, uint32_t screenWidth,
                         uint32_t screenHeight);
// The engine's pending screenshot request as the surfaces of both APIs ask it: whether one
// is requested, and its capture from the current render target. Without hooks none is.
struct ScreenshotHooks
{
    bool (*isRequested)() = nullptr;
    void (*capture)() = nullptr;
};
void SetScreenshotHooks(const ScreenshotHooks& hooks);
bool IsScreenshotRequested();
void FinishScreenshot();

// Prints "OpenGLES error 0x%04X in %s:%i\n" when GL reports an error; true when none.
bool CheckGLError(const char* file, int line);
#define ZZ_GLES_CHECK() CheckGLError(__FILE__, __LINE__)
