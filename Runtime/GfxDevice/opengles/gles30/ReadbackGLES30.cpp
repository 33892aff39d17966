// Pixels out of the current render target on the OpenGL ES 3 device: resolving
// multisampled colour and depth, screenshots, image read-back and grabbing into render
// textures. Everything goes through framebuffer blits between cached framebuffers, and
// the active framebuffer is bound again afterwards.
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"

#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/gles30/RenderSurfaceGLES30.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
// Channel count and alpha presence of a format. GrabIntoRenderTexture compares two of these to
// decide whether a plain texture copy can produce the destination.
struct ColorComponents
{
    GLenum format;
    int channels;
    bool alpha;
};

// A format missing here gives no match in FindComponents, and the grab then goes through a blit.
// GL_RGB8 is one such format.
const ColorComponents kGrabComponents[] = {
    {GL_RGBA4, 4, true},   {GL_RGB5_A1, 4, true}, {GL_RGBA8, 4, true},         {GL_RGB10_A2, 4, true},
    {GL_RGBA32F, 4, true}, {GL_RGBA16F, 4, true}, {GL_RGBA32I, 4, true},       {GL_RGB565, 3, false},
    {GL_R11F_G11F_B10F, 3, false}, {GL_R8, 1, false}, {GL_R16F, 1, false},     {GL_R32F, 1, false},
    {GL_R32I, 1, false},   {GL_RG16F, 2, false},  {GL_RG32F, 2, false},        {GL_RG32I, 2, false},
};

// Formats accepted for screenshots of a framebuffer object. Float and integer formats are left
// out, since the pixels are read as GL_RGBA with GL_UNSIGNED_BYTE, which suits normalized formats.
// The path without an active framebuffer does not consult this list.
const GLenum kScreenshotFormats[] = {GL_RGB8,  GL_RGBA4, GL_RGB5_A1, GL_RGBA8,        GL_RGB10_A2,
                                     GL_R8,    GL_RG8,   GL_SRGB8,   GL_SRGB8_ALPHA8, GL_RGB565};

// The result points into the static table, so it stays valid; null means the format is not listed.
const ColorComponents* FindComponents(uint32_t format)
{
    for (const ColorComponents& entry : kGrabComponents)
        if (entry.format == format)
            return &entry;
    return nullptr;
}

bool IsScreenshotFormat(uint32_t format)
{
    return std::find(std::begin(kScreenshotFormats), std::end(kScreenshotFormats), format) !=
           std::end(kScreenshotFormats);
}

// The window-system framebuffer reads from GL_BACK, objects from their attachments.
GLenum ReadBufferFor(GLenum binding, int colorIndex)
{
    // The argument is the binding query, such as GL_READ_FRAMEBUFFER_BINDING, not a bind target.
    // The answer holds only until that binding changes.
    GLint bound = 0;
    glGetIntegerv(binding, &bound);
    return bound == 0 ? GLenum(GL_BACK) : GLenum(GL_COLOR_ATTACHMENT0 + colorIndex);
}

// GL answers both queries for the framebuffer bound for drawing, so this has to be asked before a
// resolve target is bound there.
bool IsBoundFramebufferMultisampled()
{
    GLint sampleBuffers = 0;
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    glGetIntegerv(GL_SAMPLES, &samples);
    return sampleBuffers > 0 || samples > 1;
}

void BlitColor(int x0, int y0, int x1, int y1, int dx0, int dy0, int dx1, int dy1)
{
    // Nearest filtering is the mode GL accepts for integer colours as well. A destination
    // rectangle with swapped edges mirrors the image, which CopyFrameCapture uses.
    glBlitFramebuffer(x0, y0, x1, y1, dx0, dy0, dx1, dy1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void SetDrawBuffer0()
{
    // Draw buffers are stored in the framebuffer object, so the target must already be bound for
    // drawing when this runs.
    const GLenum buffer = GL_COLOR_ATTACHMENT0;
    glDrawBuffers(1, &buffer);
}

FramebufferSetupGLES30 SingleColorSetup(RenderSurfaceGLES30* color, RenderSurfaceGLES30* depth)
{
    FramebufferSetupGLES30 setup;
    setup.colorCount = 1;
    setup.color[0] = color;
    setup.depth = depth;
    return setup;
}
} // namespace

// The source handle only selects which attachment of the active framebuffer is read. The pixels
// come from that framebuffer, and the area copied is the destination's size.
void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle sourceHandle, RenderSurfaceHandle destinationHandle)
{
    RenderSurfaceGLES30* source = RenderSurfaceGLES30::FromHandle(sourceHandle);
    RenderSurfaceGLES30* destination = RenderSurfaceGLES30::FromHandle(destinationHandle);
    if (source == nullptr || destination == nullptr)
        return;
    const FramebufferGLES30* active = m_ActiveFramebuffer;
    // Starts at the colour count, so an unsuccessful search leaves an index that is out of range.
    // With two colours and no match k stays 2, and the check below reports the error.
    int k = active != nullptr ? active->setup.colorCount : 0;
    if (active != nullptr)
        for (int i = 0; i < std::min(active->setup.colorCount, 4); ++i)
            if (active->setup.color[i] == source)
            {
                k = i;
                break;
            }
    if (active == nullptr || k >= std::min(active->setup.colorCount, 4))
    {
        ZZ_LOG_ERROR("ResolveColorSurface(): the source is not a colour surface of the active render target");
        return;
    }
    const FramebufferGLES30* target = GetFramebufferCache().GetFramebuffer(SingleColorSetup(destination, nullptr));
    // The read buffer is changed for the blit and put back once the active framebuffer is bound
    // again.
    GLint readBuffer = GL_COLOR_ATTACHMENT0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, active->name);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + k));
    // Both rectangles are identical because GL requires that when the source is multisampled.
    BlitColor(0, 0, destination->width, destination->height, 0, 0, destination->width, destination->height);
    glBindFramebuffer(GL_FRAMEBUFFER, active->name);
    glReadBuffer(GLenum(readBuffer));
}

// Copies the depth of the active framebuffer into the given depth surface. The colour handle
// merely completes the cached target framebuffer and may be null; a null depth surface makes the
// call do nothing.
void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    RenderSurfaceGLES30* depth = RenderSurfaceGLES30::FromHandle(depthHandle);
    if (depth == nullptr)
        return;
    const FramebufferGLES30* target =
        GetFramebufferCache().GetFramebuffer(SingleColorSetup(RenderSurfaceGLES30::FromHandle(colorHandle), depth));
    const GLuint activeName = m_ActiveFramebuffer != nullptr ? m_ActiveFramebuffer->name : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target->name);
    // Recorded in the target framebuffer, which is the one bound at this point. It has to come
    // before the read binding moves to the source.
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, activeName);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    // Only the depth bit is passed, so stencil is not copied. GL accepts nothing but GL_NEAREST
    // for depth.
    glBlitFramebuffer(0, 0, depth->width, depth->height, 0, 0, depth->width, depth->height, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, activeName);
}

// Writes width * height * 4 bytes to the buffer, bottom row first as GL reads them. Single-sampled
// sources are read directly; multisampled ones are first resolved into a temporary framebuffer,
// since glReadPixels cannot read them.
bool GfxDeviceGLES30::CaptureScreenshot(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t* rgba32)
{
    if (rgba32 == nullptr || width <= 0 || height <= 0)
        return false;
    const FramebufferGLES30* active = m_ActiveFramebuffer;
    if (active != nullptr)
    {
        // The first occupied colour slot is the one captured; -1 means there is none and ends in
        // the error below.
        const int k = FirstColorAttachmentIndex(*active);
        const RenderSurfaceGLES30* surface = k >= 0 ? active->setup.color[k] : nullptr;
        if (surface == nullptr || !IsScreenshotFormat(surface->GetInternalFormat()))
        {
            ZZ_LOG_ERROR("Active FBO is not compatible with screenshots");
            return false;
        }
        if (surface->samples < 2)
        {
            glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + k));
            glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
            return true;
        }
        // Same format and size as the source surface, because a multisampled resolve cannot
        // convert or scale. It is fetched before the bindings are split, as creating a framebuffer
        // rebinds both targets.
        const FramebufferGLES30* resolved = GetFramebufferCache().GetTemporaryFramebuffer(
            surface->GetInternalFormat(), 0, surface->width, surface->height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved->name);
        SetDrawBuffer0();
        glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + k));
        // Blits from the origin rather than from x, y, keeping the two rectangles equal. For x =
        // 10 and width = 100 it resolves columns 0 to 109, and the read below then starts at 10.
        BlitColor(0, 0, x + width, y + height, 0, 0, x + width, y + height);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved->name);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        // Rebinds both targets and carries out any discard still pending on the surfaces, so it
        // has to follow the read.
        BindFramebufferAndDiscard(*active);
        return true;
    }
    if (!IsBoundFramebufferMultisampled())
    {
        glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    // Sized to reach the far corner of the rectangle: x = 10 with width = 100 needs 110 columns.
    // The format is queried while the back buffer is still bound for drawing.
    const FramebufferGLES30* resolved =
        GetFramebufferCache().GetTemporaryFramebuffer(GetBackBufferColorFormat(), 0, x + width, y + height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved->name);
    SetDrawBuffer0();
    // Only the draw binding has moved so far, so the read binding still names the source.
    glReadBuffer(ReadBufferFor(GL_READ_FRAMEBUFFER_BINDING, 0));
    BlitColor(0, 0, x + width, y + height, 0, 0, x + width, y + height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved->name);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    BindDefaultFramebuffer();
    glReadBuffer(ReadBufferFor(GL_READ_FRAMEBUFFER_BINDING, 0));
    return true;
}

// Starts a copy that finishes later on the GPU and returns its handle, or 0 when the capture is
// refused. The caller may poll with IsFrameCaptureReady and then collects the pixels with
// FinishFrameCapture.
uint32_t GfxDeviceGLES30::BeginFrameCapture(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The back buffer only.
    const FramebufferGLES30* active = m_ActiveFramebuffer;
    if (active == nullptr || active != m_DefaultFramebuffer || width <= 0 || height <= 0)
        return 0;
    const int k = FirstColorAttachmentIndex(*active);
    const RenderSurfaceGLES30* surface = k >= 0 ? active->setup.color[k] : nullptr;
    // Only what a copy keeps bit for bit: 8-bit RGBA, one sample.
    if (surface == nullptr || surface->GetInternalFormat() != GL_RGBA8 || surface->samples >= 2)
        return 0;
    // A negative value means the extension has not been looked up yet; the answer is kept as 0 or
    // 1.
    if (m_ReadsRowsReversed < 0)
        m_ReadsRowsReversed = IsGLExtensionSupported("GL_ANGLE_pack_reverse_row_order") ? 1 : 0;
    // The copy is stored upside down, and FinishFrameCapture needs this extension to turn the rows
    // back while reading.
    if (m_ReadsRowsReversed == 0)
        return 0;

    FrameCaptureGLES30* capture = nullptr;
    // Handle 0 marks a free entry. The first free one is taken, but a later free one of the same
    // size replaces it, which spares new storage. With 640x480 and 1280x720 both free, a 1280x720
    // request picks the second.
    for (FrameCaptureGLES30& entry : m_FrameCaptures)
        if (entry.handle == 0 && (capture == nullptr || (entry.width == width && entry.height == height)))
            capture = &entry;
    // Captures still pending keep their own entries, so the list grows when none is free.
    if (capture == nullptr)
        capture = &m_FrameCaptures.emplace_back();
    // The counter skips 0 when it wraps, because 0 means both failure and a free entry.
    if (++m_LastFrameCaptureHandle == 0)
        m_LastFrameCaptureHandle = 1;
    capture->handle = m_LastFrameCaptureHandle;
    capture->x = x;
    capture->y = y;
    capture->width = width;
    capture->height = height;
    // Copied at once: whatever reaches the back buffer later, by any path, cannot reach the
    // capture. The copy is drawn while the caller goes on; its fence tells when.
    CopyFrameCapture(*capture, k);
    // Sends the copy and its fence to the GPU. IsFrameCaptureReady polls without flushing, so an
    // unsent fence might never signal.
    glFlush();
    return capture->handle;
}

namespace
{
// The framebuffer and renderbuffer bindings, put back as they were when it goes.
struct BindingsScope
{
    // Only these three bindings are remembered. Read buffer, scissor and pixel store changes made
    // inside the scope have to be handled by the code that makes them.
    GLint read = 0;
    GLint draw = 0;
    GLint renderbuffer = 0;
    BindingsScope()
    {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
    }
    ~BindingsScope()
    {
        // Read and draw are restored separately, since they may have named different framebuffers.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
    }
    BindingsScope(const BindingsScope&) = delete;
    BindingsScope& operator=(const BindingsScope&) = delete;
};
} // namespace

// Expects the rectangle to be filled in and m_DefaultFramebuffer to be set, as BeginFrameCapture
// has checked. Storage is specified again only when the size differs from the last copy held by
// this entry.
void GfxDeviceGLES30::CopyFrameCapture(FrameCaptureGLES30& capture, int attachment)
{
    const BindingsScope bindings;
    if (capture.copyWidth != capture.width || capture.copyHeight != capture.height)
    {
        // The names are generated once and kept when the size changes; only the storage behind
        // them is replaced.
        if (capture.renderbuffer == 0)
            glGenRenderbuffers(1, &capture.renderbuffer);
        if (capture.framebuffer == 0)
            glGenFramebuffers(1, &capture.framebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, capture.renderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, capture.width, capture.height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, capture.framebuffer);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, capture.renderbuffer);
        // Remembered so that the next capture of this size skips the whole block.
        capture.copyWidth = capture.width;
        capture.copyHeight = capture.height;
    }
    // The copy is upside down: a mirrored blit is drawn by the rasteriser after the frame,
    // where a straight one may be a copy that waits for the frame first. Blits are
    // scissored.
    const bool scissored = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    if (scissored)
        glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_DefaultFramebuffer->name);
    glReadBuffer(GLenum(GL_COLOR_ATTACHMENT0 + attachment));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, capture.framebuffer);
    // The destination runs from height down to 0. With a height of 100, the lowest source row
    // lands in row 99 and the highest in row 0.
    BlitColor(capture.x, capture.y, capture.x + capture.width, capture.y + capture.height, 0, capture.height,
              capture.width, 0);
    if (scissored)
        glEnable(GL_SCISSOR_TEST);
    // A fence left from an earlier use must be deleted before the field is overwritten, or it
    // would leak.
    if (capture.fence != nullptr)
        glDeleteSync(static_cast<GLsync>(capture.fence));
    // Placed after the blit, so it signals only once the copy is complete.
    capture.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

GfxDeviceGLES30::FrameCaptureGLES30* GfxDeviceGLES30::FindFrameCapture(uint32_t handle)
{
    // Free entries carry handle 0, so without this check a search for 0 would return one of them.
    if (handle == 0)
        return nullptr;
    for (FrameCaptureGLES30& entry : m_FrameCaptures)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

bool GfxDeviceGLES30::IsFrameCaptureReady(uint32_t handle)
{
    FrameCaptureGLES30* capture = FindFrameCapture(handle);
    // An unknown handle or a missing fence counts as ready, so a polling caller does not wait
    // forever.
    if (capture == nullptr || capture->fence == nullptr)
        return true;
    // A zero timeout only asks for the state and returns at once. A failed wait is not a timeout,
    // so it also counts as ready.
    const GLenum state = glClientWaitSync(static_cast<GLsync>(capture->fence), 0, 0);
    return state != GL_TIMEOUT_EXPIRED;
}

// Blocks until the copy is done, frees the entry and writes width * height * 4 bytes. A null
// buffer drops the capture: the entry is released and the result is false.
bool GfxDeviceGLES30::FinishFrameCapture(uint32_t handle, uint8_t* rgba32)
{
    FrameCaptureGLES30* capture = FindFrameCapture(handle);
    if (capture == nullptr)
        return false;
    if (capture->fence != nullptr)
    {
        GLsync fence = static_cast<GLsync>(capture->fence);
        // Repeats while the wait times out; a failed wait leaves the loop too. The flush bit makes
        // sure the fence has been submitted.
        while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED) == GL_TIMEOUT_EXPIRED)
        {
        }
        glDeleteSync(fence);
        capture->fence = nullptr;
    }
    // Released before the buffer check, so the handle ends on either path. Framebuffer,
    // renderbuffer and size stay with the entry for reuse.
    capture->handle = 0;
    if (rgba32 == nullptr)
        return false;
    // The copy upside down, read upside down again: rows bottom first.
    const BindingsScope bindings;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, capture->framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_REVERSE_ROW_ORDER_ANGLE, 1);
    glReadPixels(0, 0, capture->width, capture->height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    // Pixel store state belongs to the context, so leaving this on would flip the rows of later
    // screenshots.
    glPixelStorei(GL_PACK_REVERSE_ROW_ORDER_ANGLE, 0);
    return true;
}

// Pass false when the GL names no longer exist: the records are then dropped without any GL call.
void GfxDeviceGLES30::DeleteFrameCaptures(bool namesLive)
{
    if (namesLive)
        for (FrameCaptureGLES30& entry : m_FrameCaptures)
        {
            if (entry.fence != nullptr)
                glDeleteSync(static_cast<GLsync>(entry.fence));
            if (entry.framebuffer != 0)
                glDeleteFramebuffers(1, &entry.framebuffer);
            if (entry.renderbuffer != 0)
                glDeleteRenderbuffers(1, &entry.renderbuffer);
        }
    // Every outstanding handle becomes unknown, so IsFrameCaptureReady returns true for it and
    // FinishFrameCapture returns false.
    m_FrameCaptures.clear();
}

bool GfxDeviceGLES30::ReadbackImage(GfxReadbackImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                                    int32_t destX, int32_t destY)
{
    if (image.data == nullptr || width <= 0 || height <= 0)
        return false;
    // Straight into the image only when the rectangle fits in it; anything else is clipped
    // by the converting copy below.
    const bool direct = image.format == RGBA32 && destX == 0 && image.rowBytes == width * 4 && destY >= 0 &&
                        destY + height <= image.height && width <= image.width;
    // glReadPixels writes rows without gaps here, which is why the row size must equal width * 4,
    // such as 400 bytes for 100 pixels. The offset is widened before multiplying so a large image
    // does not overflow int.
    if (direct)
        return CaptureScreenshot(x, y, width, height, image.data + ptrdiff_t(destY) * image.rowBytes);
    // Holds the whole requested rectangle, even the part that will be clipped. The factors are
    // widened first so the size is not computed in int.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    if (!CaptureScreenshot(x, y, width, height, pixels.data()))
        return false;
    ImageReference target(image.width, image.height, image.rowBytes, image.format, image.data);
    const ImageReference source(width, height, width * 4, RGBA32, pixels.data());
    target.BlitImageAt(source, destX, destY);
    return true;
}

// Copies a rectangle of the current target to the destination's origin, through a texture copy
// where possible and otherwise through blits. The depth handle is not used.
void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int32_t x,
                                            int32_t y, int32_t width, int32_t height)
{
    RenderSurfaceGLES30* destination = RenderSurfaceGLES30::FromHandle(colorHandle);
    if (destination == nullptr)
        return;
    if (destination->samples >= 2)
    {
        ZZ_LOG_ERROR("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    const FramebufferGLES30* active = m_ActiveFramebuffer;
    const int k = active != nullptr ? FirstColorAttachmentIndex(*active) : 0;
    // Stays null when no framebuffer is active; format, sample count and size then come from the
    // back buffer and the requested rectangle.
    const RenderSurfaceGLES30* sourceSurface = active != nullptr && k >= 0 ? active->setup.color[k] : nullptr;
    if (active != nullptr && sourceSurface == nullptr)
    {
        ZZ_LOG_ERROR("GrabIntoRenderTexture(): the active render target has no colour surface");
        return;
    }
    const uint32_t sourceFormat = sourceSurface != nullptr ? sourceSurface->GetInternalFormat() : GetBackBufferColorFormat();
    const bool sourceMultisampled =
        sourceSurface != nullptr ? sourceSurface->samples > 1 : IsBoundFramebufferMultisampled();
    const uint32_t destinationFormat = destination->GetInternalFormat();
    // A blit cannot convert between integer and non-integer colours, so the mix is refused before
    // any binding changes.
    if (IsIntegerColorFormatGLES30(sourceFormat) != IsIntegerColorFormatGLES30(destinationFormat))
    {
        ZZ_LOG_ERROR("GrabIntoRenderTexture(): Conversion between integer and non-integer RenderSurfaces is not "
                     "supported");
        return;
    }

    const ColorComponents* from = FindComponents(sourceFormat);
    const ColorComponents* to = FindComponents(destinationFormat);
    // A texture copy may drop components but cannot add them. GL_RGBA8 to GL_RGB565 qualifies with
    // 4 against 3 channels, while the reverse fails and takes the blit.
    const bool copyPath = destination->GetKind() == RenderSurfaceKind::kTexture2D && active == nullptr &&
                          !sourceMultisampled && from != nullptr && to != nullptr &&
                          from->channels >= to->channels && (from->alpha || !to->alpha);
    if (copyPath)
    {
        // Binding goes through the device so that its record of unit 0 matches GL; the copy below
        // writes to the texture bound there.
        SetTexture(kShaderTypeFragment, 0, 0, destination->textureID, kTexDim2D,
                   std::numeric_limits<float>::infinity());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }

    // Fetched before the read and draw bindings are split, because creating a framebuffer binds
    // both targets to the same name.
    const FramebufferGLES30* target = GetFramebufferCache().GetFramebuffer(SingleColorSetup(destination, nullptr));
    const GLenum sourceAttachment =
        active != nullptr ? GLenum(GL_COLOR_ATTACHMENT0 + k) : ReadBufferFor(GL_READ_FRAMEBUFFER_BINDING, 0);
    // Without a surface to ask, the size only has to reach the far edge of the rectangle: x = 10
    // and width = 100 give 110.
    const int sourceWidth = sourceSurface != nullptr ? sourceSurface->width : x + width;
    const int sourceHeight = sourceSurface != nullptr ? sourceSurface->height : y + height;
    if (sourceMultisampled && (sourceFormat != destinationFormat || x != 0 || y != 0))
    {
        // Resolve first: a multisampled blit can neither convert nor offset.
        const FramebufferGLES30* resolved =
            GetFramebufferCache().GetTemporaryFramebuffer(sourceFormat, 0, sourceWidth, sourceHeight);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved->name);
        glReadBuffer(sourceAttachment);
        SetDrawBuffer0();
        BlitColor(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved->name);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        SetDrawBuffer0();
    }
    else
    {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        SetDrawBuffer0();
        glReadBuffer(sourceAttachment);
    }
    // The source is now either single-sampled, or multisampled with equal format and origin 0, 0,
    // so this blit is allowed in both cases.
    BlitColor(x, y, x + width, y + height, 0, 0, width, height);
    if (active != nullptr)
        BindFramebufferAndDiscard(*active);
    else
        BindDefaultFramebuffer();
    // Chosen after the rebinding, since the answer depends on whether framebuffer 0 or an object
    // is now bound for reading.
    glReadBuffer(ReadBufferFor(GL_READ_FRAMEBUFFER_BINDING, 0));
}
