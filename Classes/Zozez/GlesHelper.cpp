/*
 * Builds and presents the OpenGL ES buffers behind a display and passes them to the engine's ES 2
 * or ES 3 device through a table chosen by API number. RecreateSurfaceGLES compares the wanted
 * parameters with the surface record, then rebuilds the system, target and depth buffers and the
 * engine's records in that order, since each step reads GL names made by the earlier ones. At the
 * end of a frame PreparePresentGLES resolves and scales the image into the system framebuffer, and
 * PresentGLES shows it. The feature flags in g_Features are shared state that steers creation,
 * discarding and resolving, so they have to be set before a surface is built.
 */
#include "Classes/Zozez/GlesHelper.h"
#include "Classes/Zozez/BackBufferQuad.h"

#include "Runtime/GfxDevice/GfxDevice.h"

#include "Classes/Zozez/DisplayManager.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles/gles20/RenderSurfaceGLES20.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "Runtime/GfxDevice/opengles/gles30/RenderSurfaceGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "platform/egl/GLESApi.h"
#include "platform/egl/GLESContext.h"
#include "platform/egl/GLESDisplay.h"
#include "platform/egl/GLESLayer.h"

#include <algorithm>

namespace
{
// Null until a query is installed; IsRenderingAPIAllowed then lets every API through.
RenderingAPIAllowedQuery g_APIAllowed = nullptr;
// Null until a query is installed, in which case every version check succeeds and
// CreateContextEAGL starts with OpenGL ES 3.
SystemVersionQuery g_SystemVersionAtLeast = nullptr;
// Filled by InitRenderingGLES or replaced whole by SetSurfaceFeatures. Buffers are created and
// later resolved according to these flags, so changing them while a surface exists can make the
// two stages disagree.
SurfaceFeaturesGLES g_Features;

// Prefers the ES 2 device and falls back to the ES 3 one; the result can be null, so callers test
// it before use.
GfxThreadableDevice* CurrentGLESDevice()
{
    if (GfxDeviceGLES20* device = GetGLES20Device())
        return device;
    return GetGLES30Device();
}

// A surface without a context counts as not ES 3, which keeps the ES 3 entry points from being
// called for it.
bool IsGLES3Context(const ZozezDisplaySurfaceGLES* surface)
{
    return surface->context != nullptr && surface->context->GetMajorVersion() >= 3;
}

// Acts on whatever renderbuffer is bound to GL_RENDERBUFFER, so the caller binds its own first and
// has the surface's context current.
void StorageMultisample(const ZozezDisplaySurfaceGLES* surface, GLenum format, int samples, int width, int height)
{
    if (IsGLES3Context(surface))
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    ZZ_GLES_CHECK();
}

// Tells GL that the listed attachments of the framebuffer bound to the target need not be kept,
// which spares tile-based GPUs from writing them to memory. An ES 3 context uses the core call, an
// older one the extension if the feature flag is set; otherwise nothing is discarded and the image
// is still correct.
void Discard(const ZozezDisplaySurfaceGLES* surface, GLenum target, int count, const GLenum* attachments)
{
    if (IsGLES3Context(surface))
        glInvalidateFramebuffer(target, count, attachments);
    else if (g_Features.supportsDiscard)
    {
        // The extension function is not part of core ES 2, so its address is looked up at run
        // time, and a null result just skips the discard.
        auto discard = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(GLES::GetProcAddress("glDiscardFramebufferEXT"));
        if (discard != nullptr)
            discard(target, count, attachments);
    }
    ZZ_GLES_CHECK();
}

// The devices' entry points for the screen's buffers, one set per OpenGL ES device.
struct DeviceSurfaceEntryPoints
{
    // Takes the record from the previous call, or null the first time, and returns the one to
    // keep. The caller passes either a texture or a renderbuffer name and 0 for the other.
    RenderSurfaceBase* (*createColor)(RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer, int width,
                                      int height, bool is32Bit, int samples, bool backBuffer);
    RenderSurfaceBase* (*createDepth)(RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer, int width,
                                      int height, bool is24Bit, int samples, bool backBuffer);
    void (*destroy)(RenderSurfaceBase* surface);
    // Ties a colour and depth record to the GL framebuffer object that holds their attachments, so
    // it has to run after both records are created.
    void (*registerFramebuffer)(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer);
    void (*setDefault)(RenderSurfaceBase* color, RenderSurfaceBase* depth);
};

// An unchecked downcast: the record must have been created through the ES 2 table. Passing one
// made through the ES 3 table would be undefined behaviour, so a surface has to keep the same API
// number from creation to destruction.
RenderSurfaceGLES2* AsGLES2(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceGLES2*>(surface);
}

// The ES 2 functions take their own record type, so captureless lambdas adapt them to the
// base-class signatures of the table. Initialisation is positional: the entries must stay in the
// order of the struct's members.
const DeviceSurfaceEntryPoints kGLES2SurfaceEntryPoints = {
    [](RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer, int width, int height, bool is32Bit,
       int samples, bool backBuffer) -> RenderSurfaceBase* {
        return CreateExternalColorSurfaceGLES2(AsGLES2(previous), texture, renderbuffer, width, height, is32Bit,
                                               samples, backBuffer);
    },
    [](RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer, int width, int height, bool is24Bit,
       int samples, bool backBuffer) -> RenderSurfaceBase* {
        return CreateExternalDepthSurfaceGLES2(AsGLES2(previous), texture, renderbuffer, width, height, is24Bit,
                                               samples, backBuffer);
    },
    [](RenderSurfaceBase* surface) { DestroyExternalSurfaceGLES2(AsGLES2(surface)); },
    [](RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer) {
        RegisterExternalFramebufferGLES2(AsGLES2(color), AsGLES2(depth), framebuffer);
    },
    [](RenderSurfaceBase* color, RenderSurfaceBase* depth) {
        SetDefaultFramebufferSurfacesGLES2(AsGLES2(color), AsGLES2(depth));
    },
};

// These functions already have the table's signatures, so their addresses are stored directly,
// again in the order of the struct's members.
const DeviceSurfaceEntryPoints kGLES3SurfaceEntryPoints = {
    &CreateExternalColorSurfaceGLES30, &CreateExternalDepthSurfaceGLES30, &DestroyExternalSurfaceGLES30,
    &RegisterExternalFramebufferGLES30, &SetDefaultFramebufferSurfacesGLES30,
};

// The OpenGL ES 2 back end for API 1 or 2, the OpenGL ES 3 one for any other value.
const DeviceSurfaceEntryPoints& SurfaceEntryPoints(int api)
{
    return api == 1 || api == apiOpenGLES2 ? kGLES2SurfaceEntryPoints : kGLES3SurfaceEntryPoints;
}
} // namespace

// Forwards to the back end for the API. The result must be stored in place of the previous record,
// as CreateEngineBuffersGLES does.
RenderSurfaceBase* CreateColorSurface(int api, RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer,
                                      int width, int height, bool is32Bit, int samples, bool backBuffer)
{
    return SurfaceEntryPoints(api).createColor(previous, texture, renderbuffer, width, height, is32Bit, samples,
                                               backBuffer);
}

RenderSurfaceBase* CreateDepthSurface(int api, RenderSurfaceBase* previous, uint32_t texture, uint32_t renderbuffer,
                                      int width, int height, bool is24Bit, int samples, bool backBuffer)
{
    return SurfaceEntryPoints(api).createDepth(previous, texture, renderbuffer, width, height, is24Bit, samples,
                                               backBuffer);
}

// The API must be the one the record was created with, because it selects the type the record is
// treated as. The caller's pointer is left unchanged, so the caller clears it.
void DestroyColorSurface(int api, RenderSurfaceBase* surface)
{
    SurfaceEntryPoints(api).destroy(surface);
}

void DestroyDepthSurface(int api, RenderSurfaceBase* surface)
{
    SurfaceEntryPoints(api).destroy(surface);
}

void CreateRenderTarget(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    SurfaceEntryPoints(api).registerFramebuffer(color, depth, framebuffer);
}

void SetBackBuffers(int api, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SurfaceEntryPoints(api).setDefault(color, depth);
}

namespace
{
// Either hook may be null: without isRequested no screenshot is ever requested, and without
// capture FinishScreenshot does nothing.
ScreenshotHooks g_ScreenshotHooks;
} // namespace

void SetScreenshotHooks(const ScreenshotHooks& hooks)
{
    g_ScreenshotHooks = hooks;
}

bool IsScreenshotRequested()
{
    return g_ScreenshotHooks.isRequested != nullptr && g_ScreenshotHooks.isRequested();
}

// The capture hook receives no arguments, so PreparePresentGLES binds the framebuffer with the
// finished image before calling this.
void FinishScreenshot()
{
    if (g_ScreenshotHooks.capture != nullptr)
        g_ScreenshotHooks.capture();
}

// Returns true when no error is pending. glGetError clears the flag it returns, and that flag may
// have been set by any GL call since the last check, so the file and line tell where the error was
// noticed, not necessarily where it arose.
bool CheckGLError(const char* file, int line)
{
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    ConsolePrintf("OpenGLES error 0x%04X in %s:%i\n", unsigned(error), file, line);
    return false;
}

// --- Context utilities ------------------------------------------------------------------

void SetRenderingAPIAllowedQuery(RenderingAPIAllowedQuery query)
{
    g_APIAllowed = query;
}

bool IsRenderingAPIAllowed(int api)
{
    return g_APIAllowed == nullptr || g_APIAllowed(api);
}

void SetSystemVersionQuery(SystemVersionQuery query)
{
    g_SystemVersionAtLeast = query;
}

bool IsSystemVersionAtLeastForRendering(int major, int minor)
{
    return g_SystemVersionAtLeast == nullptr || g_SystemVersionAtLeast(major, minor);
}

// With a context to share, the new one takes the same API version, and neither the allowed query
// nor a lower version is tried. Without one, versions are tried from the highest down and the
// first that can be created wins; null means that none could.
std::unique_ptr<GLES::Context> CreateContextEAGL(GLES::Context* share)
{
    if (share != nullptr)
        return GLES::Context::Create(share->GetApi(), share);
    const bool atLeast7 = IsSystemVersionAtLeastForRendering(7, 0);
    // On system version 7.0 or later this tries ES 3 and then ES 2; on an older system it starts
    // and ends with ES 2. A version that is disallowed or fails to create just moves the loop on.
    for (int api = atLeast7 ? GLES::kContextApiGLES3 : GLES::kContextApiGLES2; api >= GLES::kContextApiGLES2; --api)
    {
        if (!IsRenderingAPIAllowed(api))
            continue;
        if (std::unique_ptr<GLES::Context> context = GLES::Context::Create(api))
            return context;
    }
    return nullptr;
}

bool MakeCurrentContextEAGL(GLES::Context* context)
{
    return GLES::Context::SetCurrent(context);
}

// Gives the renderbuffer currently bound to GL_RENDERBUFFER its storage from the layer, so the
// caller must bind it first. False for a null context or when the request fails.
bool AllocateRenderbufferStorageEAGL(GLES::Context* context, GLES::DrawableLayer* layer)
{
    return context != nullptr && context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer);
}

// Passing a null layer detaches the storage from the bound renderbuffer; the renderbuffer itself
// must still be bound and not yet deleted.
bool DeallocateRenderbufferStorageEAGL(GLES::Context* context)
{
    return context != nullptr && context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr);
}

// Takes the device's thread ownership for the life of the scope, but only in threaded mode, with a
// device present and away from the render thread. In other cases the scope does nothing.
GfxDeviceOwnershipScope::GfxDeviceOwnershipScope()
{
    if (GetGfxThreadingMode() == kGfxThreadingThreaded && IsGfxDevice() && !IsRenderThread())
    {
        GetGfxDevice().AcquireThreadOwnership();
        m_Acquired = true;
    }
}

GfxDeviceOwnershipScope::~GfxDeviceOwnershipScope()
{
    // Releases only what this scope acquired; the mode or device is not tested again, so acquire
    // and release stay paired.
    if (m_Acquired)
        GetGfxDevice().ReleaseThreadOwnership();
}

// Makes a context current and remembers the one that was. GL names belong to a context or its
// share group, so the functions below open such a scope before touching a surface's objects. When
// the context is already current both ends skip the switch, which makes nested scopes cheap.
ContextSwitchScope::ContextSwitchScope(GLES::Context* context)
    : m_Previous(GLES::Context::GetCurrent()), m_Requested(context)
{
    if (m_Requested != m_Previous)
        GLES::Context::SetCurrent(m_Requested);
}

ContextSwitchScope::~ContextSwitchScope()
{
    // Restores the context seen at construction, even if that was null. Scopes therefore have to
    // end in the reverse order of their creation, as block scoping ensures.
    if (m_Requested != m_Previous)
        GLES::Context::SetCurrent(m_Previous);
}

// --- Surfaces -------------------------------------------------------------------------------

const SurfaceFeaturesGLES& GetSurfaceFeaturesGLES()
{
    return g_Features;
}

void SetSurfaceFeatures(const SurfaceFeaturesGLES& features)
{
    g_Features = features;
}

void InitRenderingGLES()
{
    const int api = ZozezSelectedRenderingAPI();
    ZZ_ASSERT(api == apiOpenGLES2 || api == apiOpenGLES3);
    // The three features are core in ES 3, so no extension is queried. On ES 2 each depends on its
    // own extension and any of them may be missing.
    if (api == apiOpenGLES3)
    {
        g_Features = SurfaceFeaturesGLES{true, true, true};
        return;
    }
    g_Features.supportsDiscard = QueryGLExtension("GL_EXT_discard_framebuffer");
    g_Features.supportsMSAA = QueryGLExtension("GL_APPLE_framebuffer_multisample");
    g_Features.supportsPackedDepthStencil = QueryGLExtension("GL_OES_packed_depth_stencil");
}

// Builds the renderbuffer whose storage comes from the layer and the framebuffer that draws into
// it. This is the image finally shown, so it has the layer's size, whatever size the game renders
// at.
void CreateSystemSurfaceGLES(ZozezDisplaySurfaceGLES* surface)
{
    // Frees the earlier objects first, so the function also serves for a rebuild. That call
    // restores the previous context when it returns, which is why a scope is opened again below.
    DestroySystemSurfaceGLES(surface);
    ContextSwitchScope scope(surface->context);
    surface->layer->SetOpaque(true);
    // The colour format has to be set before storage is requested from the layer further down, as
    // the storage is allocated with these properties.
    surface->layer->SetDrawableProperties(false, surface->use32BitColor ? GLES::DrawableColorFormat::kRGBA8
                                                                        : GLES::DrawableColorFormat::kRGB565);
    // Kept in the record because the multisampled colour buffer is allocated with the same format:
    // ES 3 rejects a multisample resolve between different formats.
    surface->colorFormat = surface->use32BitColor ? 0x8058 : 0x8D62;
    glGenRenderbuffers(1, &surface->systemColorRenderbuffer);
    ZZ_GLES_CHECK();
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    ZZ_GLES_CHECK();
    AllocateRenderbufferStorageEAGL(surface->context, surface->layer);
    ZZ_GLES_CHECK();
    glGenFramebuffers(1, &surface->systemFramebuffer);
    ZZ_GLES_CHECK();
    glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
    ZZ_GLES_CHECK();
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    ZZ_GLES_CHECK();
}

// Releases the layer's storage and the system objects. Each name is tested and then zeroed, so a
// second call, or one on a surface never built, deletes nothing.
void DestroySystemSurfaceGLES(ZozezDisplaySurfaceGLES* surface)
{
    ContextSwitchScope scope(surface->context);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ZZ_GLES_CHECK();
    if (surface->systemColorRenderbuffer != 0)
    {
        // The renderbuffer is bound once more because detaching the layer's storage works on the
        // bound one; it is deleted only after that.
        glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
        DeallocateRenderbufferStorageEAGL(surface->context);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &surface->systemColorRenderbuffer);
        ZZ_GLES_CHECK();
        surface->systemColorRenderbuffer = 0;
    }
    // With neither a target nor a multisampled framebuffer the game draws straight into the system
    // framebuffer, so the depth buffer is attached there and goes with it. Otherwise it belongs to
    // one of the other framebuffers and is left alone.
    if (surface->targetFramebuffer == 0 && surface->msaaFramebuffer == 0 && surface->depthRenderbuffer != 0)
    {
        glDeleteRenderbuffers(1, &surface->depthRenderbuffer);
        ZZ_GLES_CHECK();
        surface->depthRenderbuffer = 0;
    }
    if (surface->systemFramebuffer != 0)
    {
        glDeleteFramebuffers(1, &surface->systemFramebuffer);
        ZZ_GLES_CHECK();
        surface->systemFramebuffer = 0;
    }
}

// Creates up to two optional stages in front of the system framebuffer: a texture to be scaled to
// the screen and a multisampled buffer to be resolved. Rendering 1024x768 on a 2048x1536 system
// surface needs the texture; at equal sizes, without the video cache flag and with fewer than 2
// samples, neither is made and the game renders directly into the system framebuffer.
void CreateTargetSurfaceGLES(ZozezDisplaySurfaceGLES* surface)
{
    DestroyTargetSurfaceGLES(surface);
    ContextSwitchScope scope(surface->context);
    if (surface->renderWidth != surface->systemWidth || surface->renderHeight != surface->systemHeight ||
        surface->useVideoTextureCache)
    {
        // No video texture cache on this platform: the target is always a plain texture.
        glGenTextures(1, &surface->targetColorTexture);
        glBindTexture(GL_TEXTURE_2D, surface->targetColorTexture);
        // The texture is stretched to the system size, hence linear filtering. It has a single
        // level, and GL's default minifying filter expects mipmaps, so without this setting the
        // texture would be incomplete; ES 2 also requires edge clamping for sizes that are not
        // powers of two.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ZZ_GLES_CHECK();
        if (surface->use32BitColor)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(surface->renderWidth), GLsizei(surface->renderHeight), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, GLsizei(surface->renderWidth), GLsizei(surface->renderHeight), 0,
                         GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
        ZZ_GLES_CHECK();
        glGenFramebuffers(1, &surface->targetFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, surface->targetColorTexture, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        ZZ_GLES_CHECK();
    }
    // Independent of the texture above: with both present the game draws into the multisampled
    // buffer, which is later resolved into the texture. Sample counts of 0 and 1 both mean no
    // multisampling.
    if (g_Features.supportsMSAA && surface->sampleCount >= 2)
    {
        glGenRenderbuffers(1, &surface->msaaColorRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        glGenFramebuffers(1, &surface->msaaFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer);
        StorageMultisample(surface, surface->colorFormat, surface->sampleCount, int(surface->renderWidth),
                           int(surface->renderHeight));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, surface->msaaColorRenderbuffer);
        ZZ_GLES_CHECK();
    }
}

// Deletes the texture and the multisampled objects that exist; the system framebuffer and the
// depth buffer are not touched.
void DestroyTargetSurfaceGLES(ZozezDisplaySurfaceGLES* surface)
{
    ContextSwitchScope scope(surface->context);
    if (surface->targetColorTexture != 0)
        glDeleteTextures(1, &surface->targetColorTexture);
    surface->targetColorTexture = 0;
    surface->videoCacheTexture = surface->videoPixelBuffer = surface->videoTextureCache = nullptr;
    if (surface->targetFramebuffer != 0)
        glDeleteFramebuffers(1, &surface->targetFramebuffer);
    if (surface->msaaColorRenderbuffer != 0)
        glDeleteRenderbuffers(1, &surface->msaaColorRenderbuffer);
    if (surface->msaaFramebuffer != 0)
        glDeleteFramebuffers(1, &surface->msaaFramebuffer);
    ZZ_GLES_CHECK();
    // Zero is how the other functions tell that a stage is absent. A stale name here would make
    // CreateDepthSurfaceGLES and CreateEngineBuffersGLES choose a framebuffer that has been
    // deleted.
    surface->targetFramebuffer = surface->msaaColorRenderbuffer = surface->msaaFramebuffer = 0;
}

// Allocates depth at the render size and attaches it to the framebuffer the game draws into. It
// must run after the system and target surfaces are built, because it picks that framebuffer by
// their names.
void CreateDepthSurfaceGLES(ZozezDisplaySurfaceGLES* surface)
{
    DestroyDepthSurfaceGLES(surface);
    ContextSwitchScope scope(surface->context);
    if (!surface->use24BitDepth)
        surface->depthFormat = 0x81A5;
    else
        surface->depthFormat = g_Features.supportsPackedDepthStencil ? 0x88F0 : 0x81A6;
    glGenRenderbuffers(1, &surface->depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->depthRenderbuffer);
    ZZ_GLES_CHECK();
    // The same condition as for the multisampled colour buffer: all attachments of a framebuffer
    // need the same sample count, or it is incomplete.
    if (g_Features.supportsMSAA && surface->sampleCount >= 2)
        StorageMultisample(surface, surface->depthFormat, surface->sampleCount, int(surface->renderWidth),
                           int(surface->renderHeight));
    else
        glRenderbufferStorage(GL_RENDERBUFFER, surface->depthFormat, GLsizei(surface->renderWidth),
                              GLsizei(surface->renderHeight));
    ZZ_GLES_CHECK();
    // The first stage present wins: multisampled, then target, then system.
    // CreateEngineBuffersGLES follows the same order, so the engine's depth record describes the
    // buffer attached to the framebuffer it draws into.
    const GLuint framebuffer = surface->msaaFramebuffer != 0 ? surface->msaaFramebuffer
                               : surface->targetFramebuffer != 0 ? surface->targetFramebuffer
                                                                 : surface->systemFramebuffer;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    // Stencil shares the depth renderbuffer, which is possible only when the packed format was
    // chosen above; in the other cases the framebuffer has no stencil attachment.
    if (g_Features.supportsPackedDepthStencil && surface->use24BitDepth)
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, surface->depthRenderbuffer);
    ZZ_GLES_CHECK();
}

void DestroyDepthSurfaceGLES(ZozezDisplaySurfaceGLES* surface)
{
    if (surface->depthRenderbuffer == 0)
        return;
    ContextSwitchScope scope(surface->context);
    glDeleteRenderbuffers(1, &surface->depthRenderbuffer);
    ZZ_GLES_CHECK();
    surface->depthRenderbuffer = 0;
}

// Describes the finished GL objects to the engine. The render pair is what the game draws into; a
// separate system pair exists only when a resolve or scaling step stands between that and the
// layer's buffer.
void CreateEngineBuffersGLES(ZozezDisplaySurfaceGLES* surface)
{
    ContextSwitchScope scope(surface->context);
    GLuint framebuffer = surface->systemFramebuffer;
    GLuint texture = 0;
    GLuint renderbuffer = surface->systemColorRenderbuffer;
    // Multisampling takes precedence even when a target texture exists, and colour then goes to a
    // renderbuffer with texture 0. With just the target, the texture is passed and the
    // renderbuffer is 0.
    if (surface->msaaFramebuffer != 0)
    {
        framebuffer = surface->msaaFramebuffer;
        renderbuffer = surface->msaaColorRenderbuffer;
    }
    else if (surface->targetFramebuffer != 0)
    {
        framebuffer = surface->targetFramebuffer;
        texture = surface->targetColorTexture;
        renderbuffer = 0;
    }
    const int width = int(surface->renderWidth);
    const int height = int(surface->renderHeight);
    const int api = surface->api;
    surface->renderColorBuffer = CreateColorSurface(api, surface->renderColorBuffer, texture, renderbuffer, width,
                                                    height, surface->use32BitColor != 0, surface->sampleCount, true);
    surface->renderDepthBuffer =
        CreateDepthSurface(api, surface->renderDepthBuffer, 0, surface->depthRenderbuffer, width, height,
                           surface->use24BitDepth != 0, surface->sampleCount, true);
    CreateRenderTarget(api, surface->renderColorBuffer, surface->renderDepthBuffer, framebuffer);
    if (surface->msaaFramebuffer != 0 || surface->targetFramebuffer != 0)
    {
        // The system pair always has 1 sample, since it receives an image already resolved. Its
        // depth record has neither texture nor renderbuffer: the final draw needs no depth, but
        // the engine still sets colour and depth together.
        surface->systemColorBuffer = CreateColorSurface(api, surface->systemColorBuffer, 0,
                                                        surface->systemColorRenderbuffer, int(surface->systemWidth),
                                                        int(surface->systemHeight), surface->use32BitColor != 0, 1, true);
        surface->systemDepthBuffer = CreateDepthSurface(api, surface->systemDepthBuffer, 0, 0, int(surface->systemWidth),
                                                        int(surface->systemHeight), surface->use24BitDepth != 0, 1, true);
        CreateRenderTarget(api, surface->systemColorBuffer, surface->systemDepthBuffer, surface->systemFramebuffer);
    }
    else
    {
        // Rendering goes straight to the system framebuffer, so the render pair already describes
        // it. An earlier system pair is dropped and its pointers cleared, because the next call
        // passes them on as the previous records.
        DestroyColorSurface(api, surface->systemColorBuffer);
        DestroyDepthSurface(api, surface->systemDepthBuffer);
        surface->systemColorBuffer = surface->systemDepthBuffer = nullptr;
    }
}

// Frees the engine's records, not the GL objects they describe. Cleared pointers make the next
// CreateEngineBuffersGLES start from new records.
void DestroyEngineBuffersGLES(ZozezDisplaySurfaceGLES* surface)
{
    const int api = surface->api;
    DestroyColorSurface(api, surface->renderColorBuffer);
    DestroyColorSurface(api, surface->systemColorBuffer);
    surface->renderColorBuffer = surface->systemColorBuffer = nullptr;
    DestroyDepthSurface(api, surface->renderDepthBuffer);
    DestroyDepthSurface(api, surface->systemDepthBuffer);
    surface->renderDepthBuffer = surface->systemDepthBuffer = nullptr;
}

void SetDefaultFramebufferSurfacesForAPI(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    // Metal has no entry in the OpenGL ES tables, so it is handled first and returns. Its call
    // takes references, so unless both records exist the current back buffer is kept.
    if (ZozezSelectedRenderingAPI() == apiMetal)
    {
        if (color != nullptr && depth != nullptr)
            MetalSetBackBuffer(*static_cast<RenderSurfaceMetal*>(color), *static_cast<RenderSurfaceMetal*>(depth));
        return;
    }
    SetBackBuffers(ZozezSelectedRenderingAPI(), color, depth);
}

// Also tells the screen manager the size of the new back buffer, which is the colour record's
// size. A missing or empty colour record leaves the reported size as it was.
void SetBackBuffersForAPI(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetDefaultFramebufferSurfacesForAPI(color, depth);
    if (color != nullptr && color->width > 0 && color->height > 0)
        SetScreenSize(color->width, color->height);
}

// Draws the texture over the current back buffer, scaling from target to system size. The caller
// must have set the system pair as the default and bound it as render target, as
// PreparePresentGLES does.
void BlitToBackBuffer(uint32_t targetTexture, int systemWidth, int systemHeight, int targetWidth, int targetHeight)
{
    GfxThreadableDevice* device = CurrentGLESDevice();
    if (device == nullptr || targetTexture == 0 || targetWidth <= 0 || targetHeight <= 0)
        return;
    // A texture id of its own for the GL name, for the length of the draw.
    const TextureID texture = device->CreateTextureID();
    SetGLTextureForID(texture, targetTexture);
    DrawTextureOverBackBuffer(*device, texture, systemWidth, systemHeight, targetWidth, targetHeight, false);
    // The mapping is removed before the id is freed, so a later user of the same id does not find
    // this GL texture. The texture itself is still owned by the surface.
    RemoveGLTextureForID(texture);
    device->FreeTextureID(texture);
    if (GfxDeviceGLES30* gles3 = GetGLES30Device())
        gles3->ForgetTextureUnit(-1);
}

// Takes the frame from the buffer the game drew into to the system framebuffer, ready for
// PresentGLES. With 4 samples, a 1024x768 render size and a 2048x1536 system size, the samples are
// resolved into the 1024x768 texture, which is then drawn at 2048x1536. Stages the surface lacks
// are skipped.
void PreparePresentGLES(ZozezDisplaySurfaceGLES* surface)
{
    {
        ContextSwitchScope scope(surface->context);
        if (surface->sampleCount >= 2 && g_Features.supportsMSAA && surface->msaaFramebuffer != 0)
        {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, surface->msaaFramebuffer);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER,
                              surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer);
            const GLenum depthStencil[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
            // Only colour is copied by the resolve, so the multisampled depth and stencil can be
            // dropped beforehand; the colour has to stay until the blit is done.
            Discard(surface, GL_READ_FRAMEBUFFER, 2, depthStencil);
            // Source and destination rectangles are identical because ES 3 does not allow a
            // multisample resolve to scale. Any change of size is left to the texture draw below.
            glBlitFramebuffer(0, 0, GLint(surface->renderWidth), GLint(surface->renderHeight), 0, 0,
                              GLint(surface->renderWidth), GLint(surface->renderHeight), GL_COLOR_BUFFER_BIT, GL_NEAREST);
            ZZ_GLES_CHECK();
        }
        if (surface->screenshotEnabled != 0 && IsScreenshotRequested())
        {
            // The capture comes after the resolve, since a multisampled framebuffer cannot be read
            // directly. With a target present, the picture has the render size rather than the
            // system size.
            glBindFramebuffer(GL_FRAMEBUFFER,
                              surface->targetFramebuffer != 0 ? surface->targetFramebuffer : surface->systemFramebuffer);
            FinishScreenshot();
        }
    }
    SendFrameResolved();
    if (surface->targetColorTexture != 0)
    {
        ZZ_ASSERT(surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0);
        // The rendered target is drawn onto the layer's buffer by the engine, with the main
        // display's context current.
        ZozezDisplaySurfaceGLES* main = DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES();
        ContextSwitchScope scope(main != nullptr && main->context != nullptr ? main->context : surface->context);
        // From here the system pair is the engine's back buffer. The game's render pair is not
        // restored in this function; BindMainTargetGLES sets it for the main display.
        SetDefaultFramebufferSurfacesForAPI(surface->systemColorBuffer, surface->systemDepthBuffer);
        if (GfxDevice* device = CurrentGLESDevice())
        {
            RenderSurfaceHandle color = device->GetBackBufferColorSurface();
            device->SetRenderTargets(1, &color, device->GetBackBufferDepthSurface(), 0, -1);
        }
        BlitToBackBuffer(surface->targetColorTexture, int(surface->systemWidth), int(surface->systemHeight),
                         int(surface->renderWidth), int(surface->renderHeight));
    }
    // Contents are dropped only now that the resolve, the capture and the scaled draw have read
    // them. Doing so earlier would leave the next stage with undefined pixels.
    if (g_Features.supportsDiscard)
    {
        ContextSwitchScope scope(surface->context);
        const GLenum all[3] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (surface->msaaFramebuffer != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, surface->msaaFramebuffer);
            Discard(surface, GL_FRAMEBUFFER, 3, all);
        }
        if (surface->targetFramebuffer != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, surface->targetFramebuffer);
            Discard(surface, GL_FRAMEBUFFER, 3, all);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, surface->systemFramebuffer);
        // Starting one entry into the array leaves out the colour attachment, which holds the
        // image PresentGLES is about to show; just depth and stencil are discarded.
        Discard(surface, GL_FRAMEBUFFER, 2, all + 1);
    }
    // The devices must bind their target again after the framebuffer changes above: the
    // OpenGL ES 2 device lazily before its next use, the OpenGL ES 3 device at once.
    if (GfxDeviceGLES20* device = GetGLES20Device())
        device->ForgetBoundRenderTarget();
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->RebindActiveFramebuffer();
}

// Shows the system renderbuffer. It has to be bound first, because presenting works on the
// binding; a surface without a context or buffer is skipped.
void PresentGLES(ZozezDisplaySurfaceGLES* surface)
{
    if (surface->context == nullptr || surface->systemColorRenderbuffer == 0)
        return;
    ContextSwitchScope scope(surface->context);
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    surface->context->PresentRenderbuffer(GL_RENDERBUFFER);
    ZZ_GLES_CHECK();
}

void StartFrameGLES(ZozezDisplaySurfaceGLES*) {}
void EndFrameGLES(ZozezDisplaySurfaceGLES*) {}
void TeardownFrameGLES(ZozezDisplaySurfaceGLES*) {}

// Makes the main display's render pair the back buffer and binds it, undoing the switch to the
// system pair made in PreparePresentGLES. It does nothing until a device, a surface and its colour
// record exist.
void BindMainTargetGLES()
{
    ZozezDisplaySurfaceGLES* surface = DisplayManager::Instance().GetMainDisplay().GetSurfaceGLES();
    GfxDevice* device = GetGLES20Device();
    if (device == nullptr)
        device = GetGLES30Device();
    if (surface == nullptr || device == nullptr || surface->renderColorBuffer == nullptr)
        return;
    SetDefaultFramebufferSurfacesForAPI(surface->renderColorBuffer, surface->renderDepthBuffer);
    // The handles are read from the device after the defaults are set, so that they refer to the
    // pair just installed.
    RenderSurfaceHandle color = device->GetBackBufferColorSurface();
    device->SetRenderTargets(1, &color, device->GetBackBufferDepthSurface(), 0, -1);
}

// Stores the wanted parameters in the record and reports which parts must be rebuilt. It creates
// no GL objects, so the caller has to act on the plan, which is not reported again once the values
// are stored.
SurfaceRebuildPlan ApplySurfaceParams(ZozezDisplaySurfaceBase& surface, const RenderingSurfaceParams& params,
                                      uint32_t screenWidth, uint32_t screenHeight)
{
    const bool systemChanged = surface.systemWidth != screenWidth || surface.systemHeight != screenHeight;
    // A requested size of 0 or less means the system size. On a 2048x1536 surface rendered at full
    // size, a request of 0x0 changes nothing, while 1024x768 marks target and depth for
    // rebuilding. The comparison uses the old system size; a new one is caught by systemChanged.
    const bool renderChanged = (params.renderWidth > 0 && surface.renderWidth != uint32_t(params.renderWidth)) ||
                               (params.renderHeight > 0 && surface.renderHeight != uint32_t(params.renderHeight)) ||
                               (params.renderWidth <= 0 && surface.renderWidth != surface.systemWidth) ||
                               (params.renderHeight <= 0 && surface.renderHeight != surface.systemHeight);
    // Without multisampling support the stored count is forced to 0 below. Unless the support flag
    // were tested here too, a request for 4 samples would differ from 0 on every call and cause a
    // rebuild each time.
    const bool msaaChanged = g_Features.supportsMSAA && params.sampleCount != surface.sampleCount;
    const bool depthChanged = int32_t(params.use24BitDepth) != surface.use24BitDepth;
    const bool cacheChanged = int32_t(params.useVideoTextureCache) != surface.useVideoTextureCache;
    SurfaceRebuildPlan plan;
    plan.systemChanged = systemChanged;
    plan.target = systemChanged || renderChanged || msaaChanged || cacheChanged;
    plan.depth = systemChanged || renderChanged || msaaChanged || depthChanged;

    surface.useVideoTextureCache = params.useVideoTextureCache;
    surface.use32BitColor = params.use32BitColor;
    surface.use24BitDepth = params.use24BitDepth;
    surface.systemWidth = screenWidth;
    surface.systemHeight = screenHeight;
    // Resolved against the system size stored just above, so these lines must follow it.
    surface.renderWidth = params.renderWidth > 0 ? uint32_t(params.renderWidth) : surface.systemWidth;
    surface.renderHeight = params.renderHeight > 0 ? uint32_t(params.renderHeight) : surface.systemHeight;
    surface.sampleCount = g_Features.supportsMSAA ? params.sampleCount : 0;
    return plan;
}

// Brings the surface to the given parameters, rebuilding what the plan names. A new screen size
// renews all parts, because every buffer depends on it directly or through the render size.
void RecreateSurfaceGLES(ZozezDisplaySurfaceGLES* surface, const RenderingSurfaceParams& params, uint32_t screenWidth,
                         uint32_t screenHeight)
{
    const SurfaceRebuildPlan plan = ApplySurfaceParams(*surface, params, screenWidth, screenHeight);
    // The missing framebuffer covers a surface not built yet, whose recorded size might already
    // equal the screen's.
    const bool rebuildSystem = plan.systemChanged || surface->systemFramebuffer == 0;

    if (rebuildSystem)
        CreateSystemSurfaceGLES(surface);
    if (plan.target)
        CreateTargetSurfaceGLES(surface);
    if (plan.depth)
        CreateDepthSurfaceGLES(surface);
    // Runs last, since the engine's records hold the framebuffer, texture and renderbuffer names
    // that the steps above have just replaced.
    if (rebuildSystem || plan.target)
        CreateEngineBuffersGLES(surface);
}
