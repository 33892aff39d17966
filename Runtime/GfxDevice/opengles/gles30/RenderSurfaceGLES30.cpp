/*
 * Implements the render surfaces of the OpenGL ES 3 device, the cache of framebuffers built from
 * them, the format tables and the functions through which the platform layer registers its screen
 * surfaces. A surface attaches itself to whichever framebuffer is bound; the cache binds a new
 * one, lets the surfaces attach and keeps the result under the setup's surface pointers. Those
 * keys are plain pointers, so framebuffers using a surface have to be removed before the surface
 * goes away. Platform surfaces wrap existing GL names and give them up before destruction, and the
 * screen's framebuffer is tracked in a file-level pointer shared by the binding functions.
 */
#include "Runtime/GfxDevice/opengles/gles30/RenderSurfaceGLES30.h"

#include "Runtime/GfxDevice/opengles/TextureIdMapGLES.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Borrowed from the framebuffer cache, which resets it to null before deleting the record it
// points to.
const FramebufferGLES30* g_DefaultForBinding = nullptr;

constexpr float kKeepBias = std::numeric_limits<float>::infinity();

// The device owns the texture unit cache; surfaces bind through it.
void BindOnUnit0(TextureID texture, int dimension)
{
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->SetTexture(kShaderTypeFragment, 0, 0, texture, dimension, kKeepBias);
}

// Decides whether AttachDepth also fills the stencil attachment; only the two packed formats carry
// both parts.
bool HasStencilPart(uint32_t format)
{
    return format == GL_DEPTH24_STENCIL8 || format == GL_DEPTH32F_STENCIL8;
}

int ClampFace(int face)
{
    // Keeps the face inside the six cube map targets: -1 becomes 0 and 9 becomes 5.
    return std::clamp(face, 0, 5);
}

const char* FramebufferStatusName(GLenum status)
{
    switch (status)
    {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS: return "INCOMPLETE_DIMENSIONS";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "UNSUPPORTED";
    default: return "unknown error";
    }
}

// Expects a real surface: null would match any setup without depth.
bool SetupUses(const FramebufferSetupGLES30& setup, const RenderSurfaceGLES30* surface)
{
    if (setup.depth == surface)
        return true;
    for (int i = 0; i < std::min(setup.colorCount, 4); ++i)
        if (setup.color[i] == surface)
            return true;
    return false;
}

struct TransferFormat
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
};

// glTexImage2D wants a format and type that fit the internal format even when no pixels are
// passed, so texture formats used for allocation need a row here.
const TransferFormat kTransferFormats[] = {
    {GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {GL_R8_SNORM, GL_RED, GL_BYTE},
    {GL_RG8_SNORM, GL_RG, GL_BYTE},
    {GL_RGB8_SNORM, GL_RGB, GL_BYTE},
    {GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {GL_R16F, GL_RED, GL_HALF_FLOAT},
    {GL_RG16F, GL_RG, GL_HALF_FLOAT},
    {GL_RGB16F, GL_RGB, GL_HALF_FLOAT},
    {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {GL_R32F, GL_RED, GL_FLOAT},
    {GL_RG32F, GL_RG, GL_FLOAT},
    {GL_RGB32F, GL_RGB, GL_FLOAT},
    {GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
    {GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
    {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT},
    {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT},
    {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8},
    {GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {GL_R8I, GL_RED_INTEGER, GL_BYTE},
    {GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
    {GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
    {GL_R32I, GL_RED_INTEGER, GL_INT},
    {GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
    {GL_RG8I, GL_RG_INTEGER, GL_BYTE},
    {GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RG32I, GL_RG_INTEGER, GL_INT},
    {GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
    {GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
    {GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
    {GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RGB32I, GL_RGB_INTEGER, GL_INT},
    {GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
    {GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
    {GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
    {GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
    {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
    {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
    {GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
};

// Indexed by render texture format number. The zeros at 1 and 3 mark entries without a colour
// format.
const GLenum kColorRenderTextureFormats[20] = {
    GL_RGBA8, 0,          GL_RGBA16F, 0,       GL_RGB565, GL_RGBA4,   GL_RGB5_A1, GL_RGBA8,  GL_RGB10_A2, GL_R11F_G11F_B10F,
    GL_RGBA8, GL_RGBA32F, GL_RG32F,   GL_RG16F, GL_R32F,  GL_R16F,    GL_R8,      GL_RGBA32I, GL_RG32I,   GL_R32I,
};
} // namespace

// --- Surfaces --------------------------------------------------------------------------------------

RenderSurfaceGLES30::RenderSurfaceGLES30(RenderSurfaceKind kind, uint32_t internalFormat, int width, int height,
                                         int samples)
    : m_Kind(kind), m_InternalFormat(internalFormat)
{
    this->width = width;
    this->height = height;
    this->samples = samples;
}

// With adopt set, the texture already has storage behind its ID and no GL call is made. Otherwise
// a GL name is created and level 0 allocated with undefined contents.
RenderTexture2DGLES30::RenderTexture2DGLES30(TextureID texture, uint32_t internalFormat, int width, int height,
                                             bool adopt)
    : RenderSurfaceGLES30(RenderSurfaceKind::kTexture2D, internalFormat, width, height, 1)
{
    textureID = texture;
    if (adopt)
        return;
    // The ID needs a GL name before it can be bound, and the allocation below applies to the bound
    // texture.
    GetOrCreateGLTextureForID(texture);
    BindOnUnit0(texture, kTexDim2D);
    GLenum format = 0;
    GLenum type = 0;
    GetTransferFormatAndType(internalFormat, format, type);
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), width, height, 0, format, type, nullptr);
}

// Runs for adopted textures too, which is why DestroyPlatformSurface clears the ID before deleting
// one. Once the device is gone, no call is made.
RenderTexture2DGLES30::~RenderTexture2DGLES30()
{
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->DeleteTexture(textureID);
}

// Attaches to whatever is bound as GL_FRAMEBUFFER, so the caller binds first. The face argument
// means nothing for a 2D texture.
void RenderTexture2DGLES30::AttachColor(int index, int)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + index), GL_TEXTURE_2D,
                           GetGLTextureForID(textureID), 0);
}

void RenderTexture2DGLES30::AttachDepth(int)
{
    const GLuint name = GetGLTextureForID(textureID);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, name, 0);
    // A packed format serves both attachment points with the same texture name.
    if (HasStencilPart(GetInternalFormat()))
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, name, 0);
}

RenderTextureCubeGLES30::RenderTextureCubeGLES30(TextureID texture, uint32_t internalFormat, int width, int height)
    : RenderSurfaceGLES30(RenderSurfaceKind::kTextureCube, internalFormat, width, height, 1)
{
    textureID = texture;
    GetOrCreateGLTextureForID(texture);
    BindOnUnit0(texture, kTexDimCUBE);
    GLenum format = 0;
    GLenum type = 0;
    GetTransferFormatAndType(internalFormat, format, type);
    // The six face targets are consecutive enum values. All faces get storage, so any of them can
    // be attached later.
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GLint(internalFormat), width, height, 0, format,
                     type, nullptr);
}

void RenderTextureCubeGLES30::AttachColor(int index, int face)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + index),
                           GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(face)), GetGLTextureForID(textureID), 0);
}

void RenderTextureCubeGLES30::AttachDepth(int face)
{
    const GLuint name = GetGLTextureForID(textureID);
    const GLenum target = GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + ClampFace(face));
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, target, name, 0);
    if (HasStencilPart(GetInternalFormat()))
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, target, name, 0);
}

// A non-zero existing name is taken over as it is, without allocating. The destructor would still
// delete it, so an owner elsewhere has to be protected by calling ForgetName first.
RenderBufferGLES30::RenderBufferGLES30(uint32_t internalFormat, int width, int height, int samples,
                                       uint32_t existingName)
    : RenderSurfaceGLES30(RenderSurfaceKind::kRenderBuffer, internalFormat, width, height, samples)
{
    if (existingName != 0)
    {
        m_RenderBuffer = existingName;
        return;
    }
    glGenRenderbuffers(1, &m_RenderBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_RenderBuffer);
    // Sample counts below 2 use plain storage; a count of 4 gets multisampled storage.
    if (samples < 2)
        glRenderbufferStorage(GL_RENDERBUFFER, internalFormat, width, height);
    else
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
}

RenderBufferGLES30::~RenderBufferGLES30()
{
    if (m_RenderBuffer != 0)
        glDeleteRenderbuffers(1, &m_RenderBuffer);
}

void RenderBufferGLES30::AttachColor(int index, int)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GLenum(GL_COLOR_ATTACHMENT0 + index), GL_RENDERBUFFER, m_RenderBuffer);
}

void RenderBufferGLES30::AttachDepth(int)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_RenderBuffer);
    if (HasStencilPart(GetInternalFormat()))
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_RenderBuffer);
}

RenderBufferCubeGLES30::RenderBufferCubeGLES30(uint32_t internalFormat, int width, int height, int samples)
    : RenderSurfaceGLES30(RenderSurfaceKind::kRenderBufferCube, internalFormat, width, height, samples)
{
    // GL has no cube renderbuffer, so six separate ones stand for the faces, each created and
    // owned by this surface.
    for (RenderBufferGLES30*& face : m_Faces)
        face = new RenderBufferGLES30(internalFormat, width, height, samples, 0);
}

RenderBufferCubeGLES30::~RenderBufferCubeGLES30()
{
    for (RenderBufferGLES30* face : m_Faces)
        delete face;
}

void RenderBufferCubeGLES30::AttachColor(int index, int face)
{
    // The face has already selected the buffer; the inner call ignores it.
    m_Faces[ClampFace(face)]->AttachColor(index, face);
}

void RenderBufferCubeGLES30::AttachDepth(int face)
{
    m_Faces[ClampFace(face)]->AttachDepth(face);
}

// Represents a back buffer without a GL object of its own, hence format 0 and one sample.
// GetFramebuffer skips such surfaces when attaching colours.
DummyRenderSurfaceGLES30::DummyRenderSurfaceGLES30(int width, int height, bool isColor, bool isBackBuffer)
    : RenderSurfaceGLES30(RenderSurfaceKind::kDummy, 0, width, height, 1)
{
    colorSurface = isColor;
    backBuffer = isBackBuffer;
}

// --- Framebuffer cache ---------------------------------------------------------------------------------

bool CompareFramebufferSetups(const FramebufferSetupGLES30& a, const FramebufferSetupGLES30& b)
{
    // Orders setups by colour count, depth, face and then the colour slots, and returns false for
    // equal ones. All four slots are compared, even those beyond the count, so unused slots must
    // be null for two equal setups to match.
    if (a.colorCount != b.colorCount)
        return a.colorCount < b.colorCount;
    // std::less gives unrelated pointers a consistent order, which the plain operator does not
    // promise.
    if (a.depth != b.depth)
        return std::less<const void*>()(a.depth, b.depth);
    if (a.face != b.face)
        return a.face < b.face;
    for (int i = 0; i < 4; ++i)
        if (a.color[i] != b.color[i])
            return std::less<const void*>()(a.color[i], b.color[i]);
    return false;
}

int FirstColorAttachmentIndex(const FramebufferGLES30& framebuffer)
{
    // Skips empty slots: with slot 0 null and slot 1 filled the result is 1. Callers must check
    // for -1 before indexing.
    for (int i = 0; i < std::min(framebuffer.setup.colorCount, 4); ++i)
        if (framebuffer.setup.color[i] != nullptr)
            return i;
    return -1;
}

FramebufferCacheGLES30::~FramebufferCacheGLES30()
{
    Clear();
}

// Returns the cached record for the setup or makes one. An existing name of -1 asks for a new GL
// framebuffer; any other value, 0 included, is adopted. When the setup is already cached, the
// existing name is ignored.
FramebufferGLES30* FramebufferCacheGLES30::GetFramebuffer(const FramebufferSetupGLES30& setup, int64_t existingName)
{
    auto found = m_Framebuffers.find(setup);
    if (found != m_Framebuffers.end())
        return found->second;
    FramebufferGLES30* record = new FramebufferGLES30();
    record->setup = setup;
    m_Framebuffers.emplace(record->setup, record);
    if (existingName != -1)
    {
        // Left without the owned mark, which only the path below sets, so the cache does not
        // generate or attach anything for it.
        record->name = uint32_t(existingName);
        return record;
    }
    GLint previous = 0;
    // Reports the draw binding, and the restore at the end applies it to both targets. A caller
    // that wants separate read and draw bindings has to set them after this call.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &record->name);
    // Tells the cache that it generated the name and has to delete it.
    record->owned = true;
    glBindFramebuffer(GL_FRAMEBUFFER, record->name);
    // Empty and dummy slots are skipped without shifting the others, so the surface in slot 2 is
    // always attachment 2.
    for (int i = 0; i < std::min(setup.colorCount, 4); ++i)
        if (setup.color[i] != nullptr && !setup.color[i]->IsDummy())
            setup.color[i]->AttachColor(i, setup.face);
    if (setup.depth != nullptr)
        setup.depth->AttachDepth(setup.face);
    // An incomplete framebuffer is only logged; the record stays cached and is returned, so the
    // message appears once per setup.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        ZZ_LOG_ERROR("Framebuffer is not complete: %s", FramebufferStatusName(status));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return record;
}

RenderBufferGLES30* FramebufferCacheGLES30::GetRenderBuffer(uint32_t format, int width, int height)
{
    // A new key starts with a null pointer, and the reference lets the new buffer be stored in the
    // map directly. The cache owns these single-sampled buffers until Clear.
    RenderBufferGLES30*& slot = m_RenderBuffers[std::make_tuple(int32_t(format), int32_t(width), int32_t(height))];
    if (slot == nullptr)
        slot = new RenderBufferGLES30(format, width, height, 1, 0);
    return slot;
}

// A format of 0 leaves that part out. Equal formats and sizes yield the same framebuffer again, so
// it still holds old pixels and two users at once would overwrite each other.
FramebufferGLES30* FramebufferCacheGLES30::GetTemporaryFramebuffer(uint32_t colorFormat, uint32_t depthFormat,
                                                                  int width, int height)
{
    FramebufferSetupGLES30 setup;
    if (colorFormat != 0)
    {
        setup.colorCount = 1;
        setup.color[0] = GetRenderBuffer(colorFormat, width, height);
    }
    if (depthFormat != 0)
        setup.depth = GetRenderBuffer(depthFormat, width, height);
    return GetFramebuffer(setup);
}

// Has to run before the surface is deleted. Setups are matched by address, so a new surface
// allocated at the same place could otherwise find the old framebuffer.
void FramebufferCacheGLES30::RemoveFramebuffersUsing(const RenderSurfaceGLES30* surface)
{
    // Collected first, because erasing entries during the walk would invalidate the iterator.
    std::vector<FramebufferGLES30*> doomed;
    for (auto& entry : m_Framebuffers)
        if (SetupUses(entry.first, surface))
            doomed.push_back(entry.second);
    for (FramebufferGLES30* record : doomed)
    {
        if (g_DefaultForBinding == record)
            g_DefaultForBinding = nullptr;
        // The key is read from the record itself, so the erase must come before the delete.
        m_Framebuffers.erase(record->setup);
        // Adopted names belong to someone else and are left alone, as is framebuffer 0.
        if (record->name != 0 && record->owned)
            glDeleteFramebuffers(1, &record->name);
        delete record;
    }
}

void FramebufferCacheGLES30::Clear()
{
    for (auto& entry : m_Framebuffers)
    {
        if (g_DefaultForBinding == entry.second)
            g_DefaultForBinding = nullptr;
        if (entry.second->name != 0 && entry.second->owned)
            glDeleteFramebuffers(1, &entry.second->name);
        delete entry.second;
    }
    m_Framebuffers.clear();
    // The renderbuffers go after the framebuffers, whose setups point at them.
    for (auto& entry : m_RenderBuffers)
        delete entry.second;
    m_RenderBuffers.clear();
}

// For names that are no longer valid: with all of them zeroed, Clear frees the records without
// asking GL to delete anything.
void FramebufferCacheGLES30::ForgetAll()
{
    for (auto& entry : m_Framebuffers)
        entry.second->name = 0;
    for (auto& entry : m_RenderBuffers)
        entry.second->ForgetName();
    Clear();
}

// Makes a cached framebuffer current and tells GL which of its old contents are not needed.
// Discard flags are one-shot: they are cleared as they are collected, so binding again does not
// invalidate what has been drawn since.
void BindFramebufferAndDiscard(const FramebufferGLES30& framebuffer)
{
    const FramebufferSetupGLES30& setup = framebuffer.setup;
    GLenum drawBuffers[4];
    GLsizei drawCount = 0;
    // Room for four colours plus depth and stencil.
    GLenum invalidate[6];
    GLsizei invalidateCount = 0;
    const bool system = framebuffer.name == 0;
    for (int k = 0; k < std::min(setup.colorCount, 4); ++k)
    {
        RenderSurfaceGLES30* color = setup.color[k];
        if (color == nullptr)
            continue;
        drawBuffers[drawCount++] = GLenum(GL_COLOR_ATTACHMENT0 + k);
        if (color->ShouldDiscard())
        {
            // Framebuffer 0 names its buffers GL_COLOR, GL_DEPTH and GL_STENCIL when invalidating,
            // while objects use attachment names.
            invalidate[invalidateCount++] = system ? GLenum(GL_COLOR) : GLenum(GL_COLOR_ATTACHMENT0 + k);
            color->SetDiscard(false);
        }
    }
    if (setup.depth != nullptr && !setup.depth->IsDummy() && setup.depth->ShouldDiscard())
    {
        invalidate[invalidateCount++] = system ? GLenum(GL_DEPTH) : GLenum(GL_DEPTH_ATTACHMENT);
        invalidate[invalidateCount++] = system ? GLenum(GL_STENCIL) : GLenum(GL_STENCIL_ATTACHMENT);
        setup.depth->SetDiscard(false);
    }
    // Comes before the calls below, since draw buffers and invalidation apply to the framebuffer
    // that is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name);
    // The system framebuffer takes only GL_BACK (or GL_NONE) as its draw buffer.
    if (system && drawCount > 0)
    {
        const GLenum back = GL_BACK;
        glDrawBuffers(1, &back);
    }
    else
    {
        glDrawBuffers(drawCount, drawBuffers);
    }
    if (invalidateCount > 0)
        glInvalidateFramebuffer(GL_FRAMEBUFFER, invalidateCount, invalidate);
}

void SetDefaultFramebufferForBinding(const FramebufferGLES30* framebuffer)
{
    // Only the pointer is kept. The record must stay alive, which the cache covers by clearing
    // this when it deletes the record.
    g_DefaultForBinding = framebuffer;
}

void BindDefaultFramebuffer()
{
    // Without a recorded default this binds framebuffer 0, which draws to GL_BACK; a framebuffer
    // object draws to its first attachment.
    const GLuint name = g_DefaultForBinding != nullptr ? g_DefaultForBinding->name : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    const GLenum buffer = name == 0 ? GLenum(GL_BACK) : GLenum(GL_COLOR_ATTACHMENT0);
    glDrawBuffers(1, &buffer);
}

// --- Format tables --------------------------------------------------------------------------------------

uint32_t ColorRenderTextureFormatToGL(int format)
{
    if (format < 0)
        return GL_RGBA8;
    // Numbers outside the table fall back to GL_RGBA8, so -1 and 20 both give it. Entries 1 and 3
    // inside the table still return 0.
    return format > 19 ? GL_RGBA8 : kColorRenderTextureFormats[format];
}

uint32_t DepthFormatToGLTexture(int depthFormat)
{
    // Textures get depth without stencil, and any number other than 1 or 2 returns 0, unlike the
    // renderbuffer variant below.
    switch (depthFormat)
    {
    case 1: return GL_DEPTH_COMPONENT16;
    case 2: return GL_DEPTH_COMPONENT24;
    default: return 0;
    }
}

uint32_t DepthFormatToGLRenderbuffer(int depthFormat)
{
    // Formats 1 and 2 both map to the packed depth and stencil format, so a request for 16 bits
    // also gets 24 bits of depth. Format 0 yields stencil alone.
    switch (depthFormat)
    {
    case 0: return GL_STENCIL_INDEX8;
    case 1:
    case 2: return GL_DEPTH24_STENCIL8;
    default: return 0;
    }
}

void GetTransferFormatAndType(uint32_t internalFormat, uint32_t& outFormat, uint32_t& outType)
{
    // Cleared first, so a format missing from the table comes back as 0 for both outputs.
    outFormat = 0;
    outType = 0;
    for (const TransferFormat& row : kTransferFormats)
    {
        if (row.internalFormat == internalFormat)
        {
            outFormat = row.format;
            outType = row.type;
            return;
        }
    }
}

uint32_t BackBufferColorFormatFromBits(int r, int g, int b, int a)
{
    struct Row
    {
        int r, g, b, a;
        GLenum format;
    };
    static const Row kRows[] = {{4, 4, 4, 4, GL_RGBA4},
                                {5, 5, 5, 1, GL_RGB5_A1},
                                {5, 6, 5, 0, GL_RGB565},
                                {8, 8, 8, 0, GL_RGB8},
                                {8, 8, 8, 8, GL_RGBA8}};
    // All four bit counts must match a row exactly. 8, 8, 8, 0 gives GL_RGB8, while 10, 10, 10, 2
    // matches nothing and returns 0.
    for (const Row& row : kRows)
        if (row.r == r && row.g == g && row.b == b && row.a == a)
            return row.format;
    return 0;
}

// GL reports the bits of the framebuffer bound for drawing, so the back buffer has to be bound
// when this is called.
uint32_t GetBackBufferColorFormat()
{
    GLint bits[4] = {};
    const GLenum queries[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    for (int i = 0; i < 4; ++i)
        glGetIntegerv(queries[i], &bits[i]);
    return BackBufferColorFormatFromBits(bits[0], bits[1], bits[2], bits[3]);
}

bool IsIntegerColorFormatGLES30(uint32_t internalFormat)
{
    // Covers the three integer formats that the colour render texture table can produce, not every
    // integer format of GL.
    return internalFormat == GL_R32I || internalFormat == GL_RG32I || internalFormat == GL_RGBA32I;
}

// --- Platform entry points ---------------------------------------------------------------------------------

namespace
{
// The screen's GL objects belong to the platform layer, which deletes them itself.
void DestroyPlatformSurface(RenderSurfaceGLES30* surface)
{
    if (surface == nullptr)
        return;
    // The device drops its references while the pointer is still valid, before the delete below.
    if (GfxDeviceGLES30* device = GetGLES30Device())
        device->ForgetSurface(surface);
    // With the name forgotten, the destructor has no renderbuffer to delete and the platform keeps
    // its own.
    if (surface->GetKind() == RenderSurfaceKind::kRenderBuffer)
        static_cast<RenderBufferGLES30*>(surface)->ForgetName();
    if (surface->GetKind() == RenderSurfaceKind::kTexture2D)
    {
        // Drops the link between the ID and the platform's texture, then zeroes the ID so the
        // destructor no longer refers to it.
        RemoveGLTextureForID(surface->textureID);
        surface->textureID = 0;
    }
    delete surface;
}

RenderSurfaceHandle CreatePlatformSurface(RenderSurfaceHandle previous, uint32_t glTexture, uint32_t glRenderbuffer,
                                          int width, int height, uint32_t internalFormat, int samples,
                                          bool backBuffer, bool color)
{
    // Read before the previous surface is destroyed, so the replacement keeps the same texture ID
    // and holders of that ID reach the new surface.
    TextureID texture = previous != nullptr ? previous->textureID : 0;
    DestroyPlatformSurface(RenderSurfaceGLES30::FromHandle(previous));
    if (texture == 0)
    {
        GfxDeviceGLES30* device = GetGLES30Device();
        texture = device != nullptr ? device->CreateTextureID() : 0;
    }
    RenderSurfaceGLES30* surface = nullptr;
    if (glTexture != 0)
    {
        // Points the ID at the platform's texture. The surface is then created with adopt set, so
        // the storage is not specified again; the sample count is not used on this path.
        SetGLTextureForID(texture, glTexture);
        surface = new RenderTexture2DGLES30(texture, internalFormat, width, height, true);
    }
    else
    {
        // The sample count is raised to at least 1. A renderbuffer name of 0 makes the constructor
        // allocate a new one.
        surface = new RenderBufferGLES30(internalFormat, width, height, std::max(samples, 1), glRenderbuffer);
        surface->textureID = texture;
    }
    surface->backBuffer = backBuffer;
    surface->colorSurface = color;
    return surface;
}
} // namespace

RenderSurfaceHandle CreateExternalColorSurfaceGLES30(RenderSurfaceHandle previous, uint32_t glTexture,
                                                     uint32_t glRenderbuffer, int width, int height, bool is32Bit,
                                                     int samples, bool backBuffer)
{
    // A 32-bit surface uses table entry 0, GL_RGBA8; otherwise entry 4 gives GL_RGB565.
    const uint32_t format = ColorRenderTextureFormatToGL(is32Bit ? 0 : 4);
    return CreatePlatformSurface(previous, glTexture, glRenderbuffer, width, height, format, samples, backBuffer, true);
}

RenderSurfaceHandle CreateExternalDepthSurfaceGLES30(RenderSurfaceHandle previous, uint32_t glTexture,
                                                     uint32_t glRenderbuffer, int width, int height, bool is24Bit,
                                                     int samples, bool backBuffer)
{
    const uint32_t format = DepthFormatToGLRenderbuffer(is24Bit ? 2 : 1);
    return CreatePlatformSurface(previous, glTexture, glRenderbuffer, width, height, format, samples, backBuffer,
                                 false);
}

void DestroyExternalSurfaceGLES30(RenderSurfaceHandle surface)
{
    DestroyPlatformSurface(RenderSurfaceGLES30::FromHandle(surface));
}

// Ties a framebuffer made by the platform to a pair of surfaces. It must come before anything else
// asks the cache for that pair, because an already cached record is kept and the given name
// ignored.
void RegisterExternalFramebufferGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth, uint32_t framebuffer)
{
    GfxDeviceGLES30* device = GetGLES30Device();
    if (device == nullptr)
        return;
    FramebufferSetupGLES30 setup;
    setup.colorCount = 1;
    setup.color[0] = RenderSurfaceGLES30::FromHandle(color);
    setup.depth = RenderSurfaceGLES30::FromHandle(depth);
    device->GetFramebufferCache().GetFramebuffer(setup, int64_t(framebuffer));
}

void SetDefaultFramebufferSurfacesGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    GfxDeviceGLES30* device = GetGLES30Device();
    if (device == nullptr || color == nullptr)
        return;
    FramebufferSetupGLES30 setup;
    setup.colorCount = 1;
    setup.color[0] = RenderSurfaceGLES30::FromHandle(color);
    setup.depth = RenderSurfaceGLES30::FromHandle(depth);
    // Finds the framebuffer registered for this pair, or generates one when none was registered.
    const FramebufferGLES30* record = device->GetFramebufferCache().GetFramebuffer(setup);
    device->SetDefaultFramebuffer(record);
    // The dummy back buffer surfaces take the real size, so code that reads the dimensions from
    // them sees the current screen.
    device->GetBackBufferColorDummy()->width = color->width;
    device->GetBackBufferColorDummy()->height = color->height;
    // Without a depth surface the depth dummy keeps its previous size.
    if (depth != nullptr)
    {
        device->GetBackBufferDepthDummy()->width = depth->width;
        device->GetBackBufferDepthDummy()->height = depth->height;
    }
}

void BindDefaultFramebufferSurfacesGLES30(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    // Has to precede the bind, which uses the recorded default. With a null colour nothing new is
    // recorded, and the bind still takes place.
    SetDefaultFramebufferSurfacesGLES30(color, depth);
    BindDefaultFramebuffer();
}

void CreateBackBufferDummySurfaces(RenderSurfaceGLES30*& color, RenderSurfaceGLES30*& depth)
{
    // Both start at 0 by 0 and get their size from SetDefaultFramebufferSurfacesGLES30. No pointer
    // is kept here, so the caller holds the only ones.
    color = new DummyRenderSurfaceGLES30(0, 0, true, true);
    depth = new DummyRenderSurfaceGLES30(0, 0, false, true);
}
