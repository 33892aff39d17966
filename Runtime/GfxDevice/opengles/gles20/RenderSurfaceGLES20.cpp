// Render surfaces, render-target sets, framebuffers and read-back of the OpenGL ES 2 device.
#include "Runtime/GfxDevice/opengles/gles20/RenderSurfaceGLES20.h"

#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles/gles20/detail/TextureUploadGLES20.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The cast is unchecked, so a handle has to be null or point to a RenderSurfaceGLES2; null stays
// null.
RenderSurfaceGLES2* AsGLES(RenderSurfaceHandle handle)
{
    return static_cast<RenderSurfaceGLES2*>(handle);
}

// Compares addresses over all four colour slots, whatever colorCount says. The surface must not be
// null, because a null argument would match a set that has no depth or an empty colour slot.
bool SetHoldsSurface(const RenderTargetSetGLES2& set, const RenderSurfaceGLES2* surface)
{
    if (set.depth == surface)
        return true;
    for (int i = 0; i < 4; ++i)
        if (set.color[i] == surface)
            return true;
    return false;
}

// Maps the channel depths of the default framebuffer to a render-texture format. Only four exact
// layouts are recognised; anything else is reported as ARGB32, so 8/8/8 with 0 alpha bits and
// 10/10/10/2 both end up there.
int FormatFromBits(int r, int g, int b, int a)
{
    if (r == 8 && g == 8 && b == 8 && a == 8)
        return kRTFormatARGB32;
    if (r == 4 && g == 4 && b == 4 && a == 4)
        return kRTFormatARGB4444;
    if (r == 5 && g == 5 && b == 5 && a == 1)
        return kRTFormatARGB1555;
    if (r == 5 && g == 6 && b == 5 && a == 0)
        return kRTFormatRGB565;
    return kRTFormatARGB32;
}

struct ColorFormatGL
{
    GLenum format;
    GLenum type;
};

// Gives the format and type pair for glTexImage2D. OpenGL ES 2 wants the internal format to equal
// the format, so one value serves for both. The sRGB flag matters for ARGB32 alone; the other
// formats ignore it. Returns false, leaving out untouched, for formats that have no colour texture
// here.
bool GetRenderColorFormat(int format, bool srgb, ColorFormatGL& out)
{
    // The half-float type comes from the capabilities because the ES 2 extension and later core
    // versions use different enum values for it.
    const GLenum half = GLenum(GetGraphicsCaps().gles.halfFloatType);
    switch (format)
    {
    case kRTFormatARGB32: out = {srgb ? GLenum(GL_SRGB_ALPHA_EXT) : GLenum(GL_RGBA), GL_UNSIGNED_BYTE}; return true;
    case kRTFormatARGBHalf: out = {GL_RGBA, half}; return true;
    case kRTFormatRGB565: out = {GL_RGB, GL_UNSIGNED_SHORT_5_6_5}; return true;
    case kRTFormatARGB4444: out = {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4}; return true;
    case kRTFormatARGB1555: out = {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1}; return true;
    case kRTFormatARGBFloat: out = {GL_RGBA, GL_FLOAT}; return true;
    case kRTFormatRGFloat: out = {GL_RG_EXT, GL_FLOAT}; return true;
    case kRTFormatRGHalf: out = {GL_RG_EXT, half}; return true;
    case kRTFormatRFloat: out = {GL_RED_EXT, GL_FLOAT}; return true;
    case kRTFormatRHalf: out = {GL_RED_EXT, half}; return true;
    case kRTFormatR8: out = {GL_RED_EXT, GL_UNSIGNED_BYTE}; return true;
    default: return false;
    }
}

// Tells the driver that the contents of the currently bound framebuffer are no longer needed. It
// does nothing without the extension. The window system's framebuffer 0 takes the names
// GL_COLOR_EXT, GL_DEPTH_EXT and GL_STENCIL_EXT, while a framebuffer object takes attachment
// points; the wrong kind is a GL error, so the first argument must match what is bound.
void DiscardAttachments(bool backBufferOnZero, bool color, bool depth)
{
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    if (ep.glDiscardFramebufferEXT == nullptr || !GetGraphicsCaps().gles.hasDiscardFramebuffer)
        return;
    GLenum attachments[3];
    int count = 0;
    if (color)
        attachments[count++] = backBufferOnZero ? GL_COLOR_EXT : GL_COLOR_ATTACHMENT0;
    if (depth)
    {
        // Depth and stencil go together, so colour plus depth fills exactly the three entries of
        // the array.
        attachments[count++] = backBufferOnZero ? GL_DEPTH_EXT : GL_DEPTH_ATTACHMENT;
        attachments[count++] = backBufferOnZero ? GL_STENCIL_EXT : GL_STENCIL_ATTACHMENT;
    }
    if (count > 0)
        ep.glDiscardFramebufferEXT(GL_FRAMEBUFFER, count, attachments);
}

// Returns a new renderbuffer that the caller has to delete, and leaves it bound. If more than one
// sample is asked for but the multisample entry point is missing, the storage is quietly
// single-sampled.
GLuint CreateRenderbufferStorage(GLenum internalFormat, int width, int height, int samples)
{
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    if (samples > 1 && ep.glRenderbufferStorageMultisample != nullptr)
        ep.glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    return renderbuffer;
}
} // namespace

// --- Sets --------------------------------------------------------------------------------------

bool RenderTargetSetGLES2::operator==(const RenderTargetSetGLES2& o) const
{
    // Compares all four colour slots, so entries beyond colorCount take part too; sets built here
    // start from a default one and leave those slots alone.
    return std::equal(std::begin(color), std::end(color), std::begin(o.color)) && depth == o.depth &&
           colorCount == o.colorCount && mipLevel == o.mipLevel && face == o.face;
}

bool RenderTargetSetLessGLES2::operator()(const RenderTargetSetGLES2& a, const RenderTargetSetGLES2& b) const
{
    return CompareRenderTargetSets(a, b);
}

// The strict ordering behind the framebuffer cache. It has to look at the same fields as
// operator==: if one were left out, two sets differing only there, say face 2 and face 3 of one
// cube map, would share a framebuffer.
bool CompareRenderTargetSets(const RenderTargetSetGLES2& a, const RenderTargetSetGLES2& b)
{
    // std::less is used because the built-in < gives no dependable order for pointers to unrelated
    // objects.
    for (int i = 0; i < 4; ++i)
        if (a.color[i] != b.color[i])
            return std::less<const void*>()(a.color[i], b.color[i]);
    if (a.depth != b.depth)
        return std::less<const void*>()(a.depth, b.depth);
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    if (a.mipLevel != b.mipLevel)
        return a.mipLevel < b.mipLevel;
    return a.face < b.face;
}

// --- Device: surfaces -----------------------------------------------------------------------------

RenderSurfaceGLES2* GfxDeviceGLES20::CreateColorSurfaceGLES2(TextureID texture, int32_t width, int32_t height,
                                                             int32_t samples, int32_t dimension, uint32_t createFlags,
                                                             int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (format < 0 || format >= kRTFormatCount || !caps.supportsRenderTextureFormat[format])
        return nullptr;
    RenderSurfaceGLES2* surface = new RenderSurfaceGLES2();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    // Keeps the count between 1 and the device limit: 8 samples with a limit of 4 become 4, and a
    // limit of 0 still gives 1.
    surface->samples = std::clamp(samples, 1, std::max(caps.gles.maxSamples, 1));
    surface->flags = createFlags;
    surface->format = format;
    surface->colorSurface = true;
    surface->dimension = dimension;
    // These formats get no colour storage here, and GetFramebufferForTargets likewise never
    // attaches a texture for them.
    if (format == kRTFormatDepth || format == kRTFormatShadowMap)
        return surface;

    ColorFormatGL gl{};
    if (!GetRenderColorFormat(format, (createFlags & kSurfaceCreateSRGB) != 0, gl))
    {
        delete surface;
        return nullptr;
    }
    // Without a texture the surface can be drawn to and resolved but not sampled. Every format
    // except RGB565 is stored as RGBA8, and the sample count only takes effect when the device
    // supports multisampling.
    if (texture == 0)
    {
        const GLenum storage = format == kRTFormatRGB565 ? GL_RGB565 : GL_RGBA8_OES;
        const bool multisample = surface->samples > 1 && caps.hasMultiSample;
        surface->renderbuffer = CreateRenderbufferStorage(storage, width, height, multisample ? surface->samples : 1);
        return surface;
    }
    const GLuint name = GetOrCreateGLTextureForID(texture);
    if (dimension == kTexDimCUBE)
    {
        BindTextureUnit0(name, kTexDimCUBE);
        // All six faces need storage of the same size before the cube texture is complete, even if
        // only one face is rendered to. The null pointer allocates without filling.
        for (int face = 0; face < 6; ++face)
            glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GLint(gl.format), width, height, 0,
                         gl.format, gl.type, nullptr);
        return surface;
    }
    BindTextureUnit0(name, kTexDim2D);
    // GL's default minifying filter expects mipmaps, which would leave a texture with only level 0
    // incomplete. Edge clamping is also what ES 2 requires for sizes that are not powers of two.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(gl.format), width, height, 0, gl.format, gl.type, nullptr);
    // Run on still undefined contents, this serves to allocate the smaller levels;
    // BindPendingRenderTarget fills them again after rendering if the surface also has the
    // automatic flag.
    if (createFlags & kSurfaceCreateMipmap)
        glGenerateMipmap(GL_TEXTURE_2D);
    return surface;
}

// Creates a depth surface, as a texture when the ID already has a GL name and as a renderbuffer
// otherwise. Unlike the colour version it never creates the GL name itself and never returns null.
RenderSurfaceGLES2* GfxDeviceGLES20::CreateDepthSurfaceGLES2(TextureID texture, int32_t width, int32_t height,
                                                             int32_t samples, uint32_t createFlags,
                                                             int32_t depthFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    RenderSurfaceGLES2* surface = new RenderSurfaceGLES2();
    surface->textureID = texture;
    surface->width = width;
    surface->height = height;
    surface->samples = std::clamp(samples, 1, std::max(caps.gles.maxSamples, 1));
    surface->flags = createFlags;
    surface->format = depthFormat;

    // The starting point is 16 bits, and depthFormat 2 raises it as far as the device allows:
    // packed 24/8 with stencil first, then plain 24-bit depth, and 16 bits if neither is there.
    GLenum renderbufferFormat = caps.gles.hasNLZ ? 0x8E2C /* GL_DEPTH_COMPONENT16_NONLINEAR_NV */ : GL_DEPTH_COMPONENT16;
    GLenum textureFormat = GL_DEPTH_COMPONENT;
    GLenum textureType = GL_UNSIGNED_SHORT;
    if (depthFormat == 2 && caps.hasStencil)
    {
        renderbufferFormat = GL_DEPTH24_STENCIL8_OES;
        textureFormat = GL_DEPTH_STENCIL_OES;
        textureType = GL_UNSIGNED_INT_24_8_OES;
        // GetFramebufferForTargets reads this flag to decide whether the same storage is attached
        // as stencil too.
        surface->stencil = true;
    }
    else if (depthFormat == 2 && caps.gles.has24DepthFormat)
    {
        renderbufferFormat = GL_DEPTH_COMPONENT24_OES;
        textureType = GL_UNSIGNED_INT;
    }
    const GLuint name = texture != 0 ? GetGLTextureForID(texture) : 0;
    if (name != 0)
    {
        BindTextureUnit0(name, kTexDim2D);
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(textureFormat), width, height, 0, textureFormat, textureType, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With the comparison mode on, sampling returns the result of a less-or-equal test against
        // the reference depth instead of the stored depth.
        if (createFlags & kSurfaceCreateShadowmap)
        {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_EXT, GL_COMPARE_REF_TO_TEXTURE_EXT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_EXT, GL_LEQUAL);
        }
        BindTextureUnit0(0, kTexDim2D);
        return surface;
    }
    // Format 0 means no depth: the surface exists with renderbuffer 0, so attaching it attaches
    // nothing.
    if (depthFormat != 0)
        surface->renderbuffer = CreateRenderbufferStorage(renderbufferFormat, width, height,
                                                          surface->samples > 1 && caps.hasMultiSample ? surface->samples : 1);
    return surface;
}

// Frees a surface and everything that refers to it. Cached framebuffers naming it go first, then
// the active and bound sets are moved to the back buffer if they hold it, and only then is the
// memory released. The cache is keyed by address, so an entry left behind could be found by a
// later surface allocated at the same place.
void GfxDeviceGLES20::DestroySurfaceGLES2(RenderSurfaceGLES2* surface)
{
    if (surface->textureID != 0)
        DeleteTexture(surface->textureID);
    // The loop below binds framebuffers to take them apart, so the current binding is remembered
    // here and put back afterwards.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    for (auto it = m_FramebufferCache.begin(); it != m_FramebufferCache.end();)
    {
        // The default framebuffer is never detached or deleted, even if its set names this
        // surface.
        if (!SetHoldsSurface(it->first, surface) || it->second == m_DefaultFramebuffer)
        {
            ++it;
            continue;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, it->second);
        for (int i = 0; i < 4; ++i)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + i), GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        // The framebuffer about to be deleted was the bound one, so the default framebuffer is
        // restored in its place.
        if (GLint(it->second) == previous)
            previous = GLint(m_DefaultFramebuffer);
        glDeleteFramebuffers(1, &it->second);
        it = m_FramebufferCache.erase(it);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    RenderTargetSetGLES2 backSet;
    backSet.color[0] = &m_BackColor;
    backSet.depth = &m_BackDepth;
    backSet.colorCount = 1;
    if (SetHoldsSurface(m_ActiveSet, surface))
    {
        ZZ_LOG_WARNING("RenderTexture warning: Destroying active render texture. Switching to main context.");
        // The switch happens while the surface is still allocated, because BindPendingRenderTarget
        // reads the previously bound colour surface through m_BoundSet.
        m_ActiveSet = backSet;
        m_BoundNow = false;
        BindPendingRenderTarget();
    }
    else if (SetHoldsSurface(m_BoundSet, surface))
    {
        // Another target is already waiting, but the bound set still names this surface.
        // Overwriting it keeps BindPendingRenderTarget from treating the dying surface as the
        // previous target and building mipmaps for it; that call then copies the active set over
        // this one.
        m_BoundSet = backSet;
        m_BoundNow = false;
        BindPendingRenderTarget();
    }
    if (surface->renderbuffer != 0)
        glDeleteRenderbuffers(1, &surface->renderbuffer);
    delete surface;
}

// Back-buffer surfaces are members of the device or belong to the platform, so they are left alone
// and the handle is kept. Otherwise the handle is cleared, and the cached state is invalidated
// because the destruction changed GL bindings.
void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& handle)
{
    RenderSurfaceGLES2* surface = AsGLES(handle);
    if (surface == nullptr || surface->backBuffer)
        return;
    DestroySurfaceGLES2(surface);
    handle = nullptr;
    InvalidateState();
}

// Only records the new target; GL is touched at the next BindPendingRenderTarget. Several changes
// without a draw between them therefore cost no framebuffer binds. The count is clamped, so 6
// colours become 4, and a negative count becomes 0.
bool GfxDeviceGLES20::SetRenderTargetsGLES2(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                            int32_t mipLevel, int32_t face)
{
    RenderTargetSetGLES2 set;
    set.colorCount = std::clamp(count, 0, 4);
    for (int i = 0; i < set.colorCount; ++i)
        set.color[i] = AsGLES(colors[i]);
    set.depth = AsGLES(depth);
    set.mipLevel = mipLevel;
    set.face = face;
    if (set == m_ActiveSet)
        return false;
    ++m_FrameStats.state.renderTargetChanges;
    if (m_SpareFramebuffers[0] == 0)
        glGenFramebuffers(2, m_SpareFramebuffers);
    // Must come before any other framebuffer is bound, since it takes whatever is bound at the
    // time as the default one.
    InitDefaultFramebuffer();
    // Discards apply to the framebuffer that is bound in GL, so they are issued while the old set
    // is still there. If the old set was never bound, its marks stay on the surfaces.
    if (m_BoundNow)
        ApplySurfaceMarks(false);
    m_ActiveSet = set;
    m_BoundNow = false;
    ForgetBlendState();
    return true;
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int32_t index)
{
    return index >= 0 && index < 4 ? m_ActiveSet.color[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface()
{
    return m_ActiveSet.depth;
}

// Checks against the renderbuffer limit alone; the two formats play no part.
bool GfxDeviceGLES20::IsRenderTargetSizeSupported(int32_t width, int32_t height, int, int) const
{
    const int limit = GetGraphicsCaps().gles.maxRenderBufferSize;
    return width <= limit && height <= limit;
}

// Validates both surfaces and then resolves. The pixels come from the first colour surface of the
// active set, not through the source argument, so source has to be the active target when this is
// called.
void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES2* source = AsGLES(sourceHandle);
    RenderSurfaceGLES2* destination = AsGLES(destinationHandle);
    if (source == nullptr || destination == nullptr || !source->colorSurface || !destination->colorSurface)
    {
        ZZ_LOG_WARNING("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // The source must have renderbuffer storage and the destination a GL texture; a destination
    // that is only a renderbuffer is refused.
    if (source->renderbuffer == 0 || GetGLTextureForID(destination->textureID) == 0)
    {
        ZZ_LOG_ERROR("RenderTexture: Resolving NULL buffers.");
        return;
    }
    ResolveMultisampleAPPLE(destination);
}

namespace
{
bool HasAppleResolve()
{
    return GetGraphicsCaps().gles.hasAppleMSAA && GetGLESEntryPoints().glResolveMultisampleFramebufferAPPLE != nullptr;
}
} // namespace

// Resolves the bound multisampled colour into another surface's framebuffer. Callers must have
// checked HasAppleResolve, as the entry point is called without a test. On return the read and
// draw bindings differ, so m_BoundNow is cleared and the next use binds the active set again.
void GfxDeviceGLES20::ResolveBoundIntoGLES2(RenderSurfaceGLES2* surface)
{
    BindPendingRenderTarget();
    // Read before GetFramebufferForTargets, which binds the framebuffer it builds when the set is
    // not cached yet.
    GLint current = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &current);
    // A render texture of its own size: the back buffer's depth would make it incomplete.
    RenderTargetSetGLES2 resolved;
    resolved.color[0] = surface != nullptr ? surface : &m_BackColor;
    resolved.depth = surface != nullptr ? nullptr : &m_BackDepth;
    resolved.colorCount = 1;
    const GLuint target = GetFramebufferForTargets(resolved);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER_APPLE, target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER_APPLE, GLuint(current));
    GetGLESEntryPoints().glResolveMultisampleFramebufferAPPLE();
    m_BoundNow = false;
}

// Resolves and then gives up the multisampled contents, which saves tile-based GPUs from writing
// them to memory. After this call the colour samples of the active target are undefined.
void GfxDeviceGLES20::ResolveMultisampleAPPLE(RenderSurfaceGLES2* surface)
{
    if (!HasAppleResolve())
        return;
    BindPendingRenderTarget();
    RenderSurfaceGLES2* depth = m_BoundSet.depth;
    // The depth discard is issued before the resolve changes the bindings, and its mark is cleared
    // so that ApplySurfaceMarks does not repeat it.
    if (depth != nullptr && depth->shouldDiscard)
    {
        depth->shouldDiscard = false;
        DiscardAttachments(false, false, true);
    }
    RenderSurfaceGLES2* color = m_BoundSet.color[0];
    ResolveBoundIntoGLES2(surface);
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    // Relies on the read binding still being the multisampled framebuffer, as
    // ResolveBoundIntoGLES2 leaves it.
    if (ep.glDiscardFramebufferEXT != nullptr && GetGraphicsCaps().gles.hasDiscardFramebuffer)
    {
        const GLenum attachment = GL_COLOR_ATTACHMENT0;
        ep.glDiscardFramebufferEXT(GL_READ_FRAMEBUFFER_APPLE, 1, &attachment);
    }
    if (color != nullptr)
        color->shouldDiscard = false;
}

// Lets code that reads pixels work on a multisampled target, which glReadPixels and
// glCopyTexSubImage2D cannot read from directly. Each non-null result must go to EndResolveTarget
// before another is made, because only one saved framebuffer is kept.
RenderSurfaceGLES2* GfxDeviceGLES20::CreateResolveTarget()
{
    BindPendingRenderTarget();
    const RenderSurfaceGLES2* color = m_BoundSet.color[0];
    if (color == nullptr || color->samples <= 1 || !HasAppleResolve())
        return nullptr;
    RenderSurfaceGLES2* target =
        CreateColorSurfaceGLES2(CreateTextureID(), color->width, color->height, 1, kTexDim2D, 0, color->format);
    if (target == nullptr)
        return nullptr;
    m_ResolveSavedFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_ResolveSavedFramebuffer);
    ResolveBoundIntoGLES2(target);
    // The same set that ResolveBoundIntoGLES2 built for this target, with no depth and one colour,
    // so this finds the cached framebuffer. Binding it to GL_FRAMEBUFFER sets both read and draw.
    RenderTargetSetGLES2 set;
    set.color[0] = target;
    set.colorCount = 1;
    glBindFramebuffer(GL_FRAMEBUFFER, GetFramebufferForTargets(set));
    return target;
}

void GfxDeviceGLES20::EndResolveTarget(RenderSurfaceGLES2* target)
{
    if (target == nullptr)
        return;
    // The saved framebuffer is bound first so that DestroySurfaceGLES2 sees it as the current one
    // and restores it after deleting the temporary framebuffer. Accepts null, so callers need not
    // test the result of CreateResolveTarget.
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_ResolveSavedFramebuffer));
    DestroySurfaceGLES2(target);
    m_BoundNow = false;
}

// Records that the old contents are not needed. An active surface is discarded when the device
// leaves it, in ApplySurfaceMarks(false), and any marked surface is cleared when it is next bound.
// Nothing is sent to GL here.
void GfxDeviceGLES20::MarkSurfaceContentsDiscarded(RenderSurfaceGLES2* surface)
{
    if (surface == nullptr)
        return;
    const bool active = surface->colorSurface ? m_ActiveSet.color[0] == surface : m_ActiveSet.depth == surface;
    if (active && GetGraphicsCaps().gles.hasDiscardFramebuffer)
        surface->shouldDiscard = true;
    surface->shouldClear = true;
}

// --- Binding --------------------------------------------------------------------------------------

void GfxDeviceGLES20::InitDefaultFramebuffer()
{
    if (m_DefaultFramebufferInitialized)
        return;
    m_DefaultFramebufferInitialized = true;
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (m_DefaultFramebuffer == 0)
        m_DefaultFramebuffer = GLuint(framebuffer);
    GLint r = 0, g = 0, b = 0, a = 0, depth = 0;
    glGetIntegerv(GL_RED_BITS, &r);
    glGetIntegerv(GL_GREEN_BITS, &g);
    glGetIntegerv(GL_BLUE_BITS, &b);
    glGetIntegerv(GL_ALPHA_BITS, &a);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    m_BackColor.format = FormatFromBits(r, g, b, a);
    RenderTargetSetGLES2 backSet;
    backSet.color[0] = &m_BackColor;
    backSet.depth = &m_BackDepth;
    backSet.colorCount = 1;
    m_FramebufferCache[backSet] = m_DefaultFramebuffer;
    // 0 bits give 0, 16 bits give 1 and any other depth gives 2, the same codes the depth surfaces
    // use.
    m_BackBufferDepthFormat = depth == 0 ? 0 : (depth == 16 ? 1 : 2);
    // glGetError returns one flag per call, so the loop empties them all, including any raised by
    // the queries above.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// Makes platform surfaces the back buffer by copying their values into m_BackColor and
// m_BackDepth. The members keep their addresses, so sets and the cache key that point to them
// remain valid. A null argument leaves that member's previous values in place.
void GfxDeviceGLES20::SetBackBufferSet(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, uint32_t framebuffer)
{
    RenderTargetSetGLES2 old;
    old.color[0] = &m_BackColor;
    old.depth = &m_BackDepth;
    old.colorCount = 1;
    m_FramebufferCache.erase(old);
    if (color != nullptr)
    {
        const int format = color->format;
        static_cast<RenderSurfaceBase&>(m_BackColor) = static_cast<const RenderSurfaceBase&>(*color);
        m_BackColor.format = format;
        m_BackColor.renderbuffer = color->renderbuffer;
    }
    if (depth != nullptr)
    {
        static_cast<RenderSurfaceBase&>(m_BackDepth) = static_cast<const RenderSurfaceBase&>(*depth);
        m_BackDepth.format = depth->format;
        m_BackDepth.renderbuffer = depth->renderbuffer;
        m_BackDepth.stencil = depth->stencil;
    }
    // Set after the copies, since those could bring over the source's own flags.
    // DestroyRenderSurface depends on backBuffer to leave these members alone.
    m_BackColor.backBuffer = m_BackDepth.backBuffer = true;
    m_BackColor.colorSurface = true;
    m_DefaultFramebuffer = framebuffer;
    m_DefaultFramebufferInitialized = true;
    m_FramebufferCache[old] = framebuffer;
    m_BackBufferDepthFormat = m_BackDepth.format;
    // The back buffer may now be a different framebuffer, so an active back buffer has to be bound
    // again.
    if (m_ActiveSet.color[0] == &m_BackColor)
        m_BoundNow = false;
}

// The clear itself happens in ApplySurfaceMarks(true) at the next bind. Making the back buffer
// active also drops m_BoundNow, so that bind takes place even if the back buffer was bound
// already.
void GfxDeviceGLES20::MarkBackBufferForClear(bool makeActive)
{
    m_BackColor.shouldClear = true;
    m_BackDepth.shouldClear = true;
    if (makeActive)
    {
        RenderTargetSetGLES2 backSet;
        backSet.color[0] = &m_BackColor;
        backSet.depth = &m_BackDepth;
        backSet.colorCount = 1;
        m_ActiveSet = backSet;
        m_BoundNow = false;
    }
}

// Finds or builds the framebuffer for a set. A newly built one is left bound while a cached one is
// not, so callers must bind the result themselves. The cache keeps it until one of its surfaces is
// destroyed.
uint32_t GfxDeviceGLES20::GetFramebufferForTargets(const RenderTargetSetGLES2& set)
{
    auto found = m_FramebufferCache.find(set);
    if (found != m_FramebufferCache.end())
        return found->second;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const GLESEntryPoints& ep = GetGLESEntryPoints();
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    bool forceRenderbufferDepth = false;
    std::vector<GLenum> drawBuffers;
    for (int i = 0; i < set.colorCount; ++i)
    {
        const RenderSurfaceGLES2* color = set.color[i];
        const GLenum attachment = GLenum(GL_COLOR_ATTACHMENT0 + i);
        // Added before the null test so that list position and attachment number stay equal: with
        // slot 0 empty and slot 1 used, the list is still attachment 0, attachment 1.
        drawBuffers.push_back(attachment);
        if (color == nullptr)
            continue;
        const GLuint texture = GetGLTextureForID(color->textureID);
        if (texture == 0 || color->format == kRTFormatDepth || color->format == kRTFormatShadowMap)
        {
            if (color->renderbuffer != 0)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, color->renderbuffer);
            // All attachments of a framebuffer need matching sample counts, and a depth texture
            // has a single sample, so multisampled colour takes depth from its renderbuffer.
            if (color->samples > 1 && !caps.gles.hasMSAARenderToTexture)
                forceRenderbufferDepth = true;
        }
        else if (color->dimension == kTexDimCUBE)
        {
            // The face is clamped to 0 to 5 and level 0 is attached; the set's mipLevel is used
            // only for plain 2D textures.
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment,
                                   GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + std::clamp(set.face, 0, 5)), texture, 0);
        }
        else if (color->samples > 1 && caps.gles.hasMSAARenderToTexture && ep.glFramebufferTexture2DMultisample)
        {
            ep.glFramebufferTexture2DMultisample(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, 0, color->samples);
            forceRenderbufferDepth = true;
        }
        else
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, texture, set.mipLevel);
        }
    }
    if (caps.gles.hasDrawBuffers && ep.glDrawBuffersNV != nullptr && !drawBuffers.empty())
        ep.glDrawBuffersNV(int(drawBuffers.size()), drawBuffers.data());
    if (const RenderSurfaceGLES2* depth = set.depth)
    {
        const GLuint texture = GetGLTextureForID(depth->textureID);
        if (texture == 0 || forceRenderbufferDepth)
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth->renderbuffer);
            // Depth without stencil attaches renderbuffer 0, which explicitly leaves the stencil
            // point empty.
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                      depth->stencil && caps.hasStencil ? depth->renderbuffer : 0);
        }
        else
        {
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
            if (caps.gles.hasPackedDepthStencilTextures && depth->stencil)
                glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        }
    }
    m_FramebufferCache[set] = framebuffer;
    return framebuffer;
}

// Handles the marks left on the first colour surface and the depth surface of the bound set;
// colour slots 1 to 3 are not looked at.
void GfxDeviceGLES20::ApplySurfaceMarks(bool afterBind)
{
    if (!afterBind)
    {
        RenderSurfaceGLES2* color = m_BoundSet.color[0];
        RenderSurfaceGLES2* depth = m_BoundSet.depth;
        const bool discardColor = color != nullptr && color->shouldDiscard;
        const bool discardDepth = depth != nullptr && depth->shouldDiscard;
        if (!discardColor && !discardDepth)
            return;
        if (color != nullptr)
            color->shouldDiscard = false;
        if (depth != nullptr)
            depth->shouldDiscard = false;
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        // Even the back buffer can be a framebuffer object on some platforms, so the special names
        // are used only when GL reports framebuffer 0.
        DiscardAttachments(color == &m_BackColor && framebuffer == 0, discardColor, discardDepth);
        return;
    }
    RenderSurfaceGLES2* color = m_BoundSet.color[0];
    RenderSurfaceGLES2* depth = m_BoundSet.depth;
    uint32_t flags = 0;
    if (color != nullptr && color->shouldClear)
    {
        // Marks are cleared before Clear is called, so each one leads to a single clear.
        color->shouldClear = false;
        flags |= kClearColor;
    }
    if (depth != nullptr && depth->shouldClear)
    {
        depth->shouldClear = false;
        flags |= kClearDepth | kClearStencil;
    }
    if (flags != 0)
    {
        const float black[4] = {0, 0, 0, 1};
        Clear(flags, black, 1.0f, 0);
    }
}

void GfxDeviceGLES20::BindActiveFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, GetFramebufferForTargets(m_BoundSet));
    ApplyViewportAndScissor();
}

// Carries out the target change that SetRenderTargetsGLES2 postponed. It returns at once when the
// active set is already bound, so any code about to draw, clear or read can call it freely.
void GfxDeviceGLES20::BindPendingRenderTarget()
{
    if (m_BoundNow)
        return;
    // Set before the work starts, so a nested call from one of the steps below returns immediately
    // instead of binding again.
    m_BoundNow = true;
    RenderSurfaceGLES2* previousColor = m_BoundSet.color[0];
    m_BoundSet = m_ActiveSet;
    InitDefaultFramebuffer();
    BindActiveFramebuffer();
    ApplySurfaceMarks(true);
    // Rendering to the previous target is finished only now, so its mipmaps are rebuilt here. Both
    // flags are needed, and switching only the face or mip level of the same surface does not
    // trigger it.
    if (previousColor != nullptr && previousColor != m_BoundSet.color[0] && (previousColor->flags & kSurfaceCreateMipmap) &&
        (previousColor->flags & kSurfaceCreateAutoGenMips))
    {
        const GLuint texture = GetGLTextureForID(previousColor->textureID);
        if (texture != 0)
        {
            BindTextureUnit0(texture, kTexDim2D);
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
}

// Reports the surface's own format if the device supports it as a render texture, and 0 otherwise.
// The clamp serves the table lookup.
int32_t GfxDeviceGLES20::GetDefaultRTFormatFor(const RenderSurfaceGLES2* color) const
{
    const int format = color != nullptr ? color->format : m_BackColor.format;
    return GetGraphicsCaps().supportsRenderTextureFormat[std::clamp(format, 0, kRTFormatCount - 1)] ? format : 0;
}

int32_t GfxDeviceGLES20::GetDefaultRTFormat() const
{
    return GetDefaultRTFormatFor(m_ActiveSet.color[0]);
}

int32_t GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGBHalf] ? kRTFormatARGBHalf : GetDefaultRTFormat();
}

// --- Read-back --------------------------------------------------------------------------------------

bool GfxDeviceGLES20::CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    BindPendingRenderTarget();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

namespace
{
// The GL format and type an image format is read as; false for formats without one.
bool ReadbackPairGLES2(int format, GLenum& glFormat, GLenum& glType, int& pixelBytes)
{
    switch (format)
    {
    case 1: glFormat = GL_ALPHA, glType = GL_UNSIGNED_BYTE, pixelBytes = 1; return true;
    case 3: glFormat = GL_RGB, glType = GL_UNSIGNED_BYTE, pixelBytes = 3; return true;
    case 4: glFormat = GL_RGBA, glType = GL_UNSIGNED_BYTE, pixelBytes = 4; return true;
    case 7: glFormat = GL_RGB, glType = GL_UNSIGNED_SHORT_5_6_5, pixelBytes = 2; return true;
    default: return false;
    }
}
} // namespace

// Copies a rectangle of the active target into the image at destX, destY, either straight into its
// memory or through an RGBA copy. Rectangles that would reach outside the image are refused before
// anything is bound.
bool GfxDeviceGLES20::ReadbackImageGLES2(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width,
                                         int32_t height, int32_t destX, int32_t destY)
{
    if (!IsReadbackFormatGLES2(image.format) || image.data == nullptr || width <= 0 || height <= 0 || destX < 0 ||
        destY < 0 || destX + width > image.width || destY + height > image.height)
        return false;
    BindPendingRenderTarget();
    RenderSurfaceGLES2* resolve = CreateResolveTarget();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLenum glFormat = 0, glType = 0;
    int pixelBytes = 0;
    GLint readFormat = 0, readType = 0;
    // The preferred read format depends on the bound framebuffer, so it is queried after
    // CreateResolveTarget has bound the one that will be read.
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    bool ok = true;
    // Reading straight into the image needs the driver's preferred pair and tightly packed full
    // rows. For a 64-pixel-wide 5_6_5 image that means rowBytes of 128, and destY 2 starts at byte
    // 256. Full width also implies destX 0, given the bounds check above.
    if (ReadbackPairGLES2(image.format, glFormat, glType, pixelBytes) && GLint(glFormat) == readFormat &&
        GLint(glType) == readType && width == image.width && image.rowBytes == width * pixelBytes)
    {
        glReadPixels(left, bottom, width, height, glFormat, glType,
                     image.data + size_t(destY) * size_t(image.rowBytes));
    }
    else
    {
        // RGBA with unsigned bytes is the pair every ES 2 driver accepts, so it serves all
        // remaining cases at 4 bytes a pixel before conversion.
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        ok = ConvertRGBA32Rows(rgba.data(), width, height, image, destX, destY);
    }
    EndResolveTarget(resolve);
    return ok;
}

// Copies part of the active target into the lower left corner of the surface's texture. The
// texture needs storage of at least width by height already, because glCopyTexSubImage2D does not
// allocate.
void GfxDeviceGLES20::GrabIntoTextureGLES2(RenderSurfaceGLES2* surface, int32_t x, int32_t y, int32_t width,
                                           int32_t height)
{
    if (surface == nullptr || surface->backBuffer)
        return;
    BindPendingRenderTarget();
    const RenderSurfaceGLES2* active = m_BoundSet.color[0];
    const bool multisampled = active != nullptr && active->samples > 1 && HasAppleResolve();
    // A grab of the whole multisampled target can be resolved straight into the texture. A resolve
    // covers the full surface, so a smaller rectangle goes through a temporary single-sample copy
    // instead.
    if (multisampled && x == 0 && y == 0 && width == active->width && height == active->height)
    {
        ResolveBoundIntoGLES2(surface);
        return;
    }
    RenderSurfaceGLES2* resolve = multisampled ? CreateResolveTarget() : nullptr;
    const GLuint texture = GetGLTextureForID(surface->textureID);
    if (texture != 0)
    {
        BindTextureUnit0(texture, kTexDim2D);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    }
    EndResolveTarget(resolve);
}

// --- Platform entry points ------------------------------------------------------------------------------

RenderSurfaceGLES2* CreateExternalColorSurfaceGLES2(RenderSurfaceGLES2* surface, uint32_t glTexture,
                                                    uint32_t renderbuffer, int width, int height, bool is32Bit,
                                                    int samples, bool backBuffer)
{
    // Passing an existing surface refills it in place, which keeps its address and so the cache
    // entries that name it.
    if (surface == nullptr)
        surface = new RenderSurfaceGLES2();
    if (glTexture != 0)
    {
        GfxDevice* device = GetGfxDevicePtr();
        // A GL texture made by the platform gets a device texture ID so that the usual lookups
        // find it. Without a device no new ID can be made and the surface's present one is used.
        surface->textureID = device != nullptr ? device->CreateTextureID() : surface->textureID;
        SetGLTextureForID(surface->textureID, glTexture);
    }
    else
    {
        surface->textureID = 0;
    }
    surface->renderbuffer = renderbuffer;
    surface->width = width;
    surface->height = height;
    surface->samples = std::max(samples, 1);
    surface->format = is32Bit ? kRTFormatARGB32 : kRTFormatRGB565;
    surface->colorSurface = true;
    surface->backBuffer = backBuffer;
    return surface;
}

RenderSurfaceGLES2* CreateExternalDepthSurfaceGLES2(RenderSurfaceGLES2* surface, uint32_t glTexture,
                                                    uint32_t renderbuffer, int width, int height, bool is24Bit,
                                                    int samples, bool backBuffer)
{
    if (surface == nullptr)
        surface = new RenderSurfaceGLES2();
    (void)glTexture;
    surface->textureID = 0;
    surface->renderbuffer = renderbuffer;
    surface->width = width;
    surface->height = height;
    surface->samples = std::max(samples, 1);
    // 2 for 24 bits and 1 otherwise; SetBackBufferSet copies this value into the device's
    // back-buffer depth format.
    surface->format = is24Bit ? 2 : 1;
    surface->stencil = is24Bit && GetGraphicsCaps().hasStencil;
    surface->colorSurface = false;
    surface->backBuffer = backBuffer;
    return surface;
}

void DestroyExternalSurfaceGLES2(RenderSurfaceGLES2* surface)
{
    if (surface == nullptr)
        return;
    // The framebuffers belong to the platform; only forget the sets naming the surface,
    // so a later surface at the same address cannot find them.
    if (GfxDeviceGLES20* device = GetGLES20Device())
    {
        FramebufferCacheGLES2& cache = device->GetFramebufferCache();
        for (auto it = cache.begin(); it != cache.end();)
            it = SetHoldsSurface(it->first, surface) ? cache.erase(it) : std::next(it);
    }
    // Only the ID mapping is removed here, where DestroySurfaceGLES2 would call DeleteTexture; the
    // renderbuffer is not deleted either.
    if (surface->textureID != 0)
        RemoveGLTextureForID(surface->textureID);
    delete surface;
}

void RegisterExternalFramebufferGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, uint32_t framebuffer)
{
    GfxDeviceGLES20* device = GetGLES20Device();
    if (device == nullptr)
        return;
    // Lookups succeed only with an identical set, so this one and the one in
    // SetDefaultFramebufferSurfacesGLES2 must be built alike: one colour, default face and mip
    // level. Registering the same pair again replaces the framebuffer.
    RenderTargetSetGLES2 set;
    set.color[0] = color;
    set.depth = depth;
    set.colorCount = 1;
    device->GetFramebufferCache()[set] = framebuffer;
}

void SetDefaultFramebufferSurfacesGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth)
{
    GfxDeviceGLES20* device = GetGLES20Device();
    if (device == nullptr || color == nullptr)
        return;
    RenderTargetSetGLES2 set;
    set.color[0] = color;
    set.depth = depth;
    set.colorCount = 1;
    auto found = device->GetFramebufferCache().find(set);
    // A pair that was never registered falls back to framebuffer 0, the window system's own.
    const uint32_t framebuffer = found != device->GetFramebufferCache().end() ? found->second : 0;
    device->SetBackBufferSet(color, depth, framebuffer);
}

void BindDefaultFramebufferSurfacesGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth)
{
    // The surfaces are copied first and marked afterwards, so the copy cannot overwrite the clear
    // marks. With a null colour nothing is copied, but the present back buffer is still made
    // active and marked.
    SetDefaultFramebufferSurfacesGLES2(color, depth);
    GfxDeviceGLES20* device = GetGLES20Device();
    if (device != nullptr)
        device->MarkBackBufferForClear(true);
}
