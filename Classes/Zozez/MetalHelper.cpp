/*
 * Keeps a display's Metal textures and the engine's surface records in step from rebuild to
 * present. RecreateSurfaceMTL rebuilds the stale parts, textures first, because the engine records
 * take references to them. A frame then runs through StartFrameMTL, which fetches the drawable and
 * points the records at it, BindMainTargetMTL, PreparePresentMTL, PresentMTL and CommitFrameMTL.
 * Size and sample count decide whether rendering goes straight into the drawable, resolves into
 * it, or goes through an intermediate texture that is blitted. The displays share one frame
 * counter and the Metal context's command buffer.
 */
#include "Classes/Zozez/MetalHelper.h"
#include "Classes/Zozez/BackBufferQuad.h"

#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Math/Matrix4x4.h"

#include <cassert>

namespace
{
// Shared by the surfaces of this API rather than kept per display. It is atomic because it can be
// read while another thread advances it.
std::atomic<int32_t> g_FrameCounter{0};

// The layer and both colour targets use this one format. A multisample resolve needs equal formats
// on both sides, and the drawable itself can be the resolve texture.
constexpr MTLPixelFormat kColorFormat = MTLPixelFormatBGRA8Unorm;

// Describes a single-level, single-slice texture. Pass samples above 1 only with the multisample
// type, since Metal rejects other combinations.
MTLTextureDescriptor Descriptor(MTLTextureType type, MTLPixelFormat format, int width, int height, int samples)
{
    MTLTextureDescriptor desc;
    desc.textureType = type;
    desc.pixelFormat = format;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.arrayLength = 1;
    desc.mipmapLevelCount = 1;
    desc.sampleCount = samples;
    return desc;
}

MetalSurfaceSize SystemSize(const ZozezDisplaySurfaceMTL& s)
{
    return {int(s.systemWidth), int(s.systemHeight), 1, 1};
}

// A stored sample count of 0 means no multisampling and becomes 1 here, so a record never
// describes zero samples.
MetalSurfaceSize TargetSize(const ZozezDisplaySurfaceMTL& s)
{
    return {int(s.renderWidth), int(s.renderHeight), s.sampleCount > 0 ? s.sampleCount : 1, 1};
}

// The cast is unchecked: the record must have been made by the Metal back end. Null stays null.
RenderSurfaceMetal* Metal(RenderSurfaceBase* surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

// A back-buffer colour record on a texture (with a resolve texture when given).
RenderSurfaceBase* ColorHandle(const MTLTextureRef& texture, const MTLTextureRef& resolve, const MetalSurfaceSize& size)
{
    RenderSurfaceBase* surface = CreateMetalColorSurface(nullptr, texture, resolve, size);
    surface->backBuffer = true;
    return surface;
}

// Retargets an existing record instead of making a new one, so pointers to the handle stay valid
// while the drawable changes from frame to frame. The resolve texture is overwritten too, so
// passing null drops the previous one. A null handle is ignored.
void PointAt(RenderSurfaceBase* handle, const MTLTextureRef& texture, const MTLTextureRef& resolve,
             const MetalSurfaceSize& size)
{
    RenderSurfaceMetal* surface = Metal(handle);
    if (surface == nullptr)
        return;
    surface->width = size.width;
    surface->height = size.height;
    surface->samples = size.samples;
    SetRenderSurfaceTexture(surface, texture);
    surface->secondTexture = resolve;
}

// Clearing the caller's pointer makes a second release harmless, as DestroyMetalSurface ignores
// null.
void Release(RenderSurfaceBase*& handle)
{
    DestroyMetalSurface(handle);
    handle = nullptr;
}
} // namespace

RenderSurfaceBase* InitMetalSurfaceDescriptor(RenderSurfaceBase* surface, bool isColor, const MetalSurfaceSize& params)
{
    return InitRenderSurface(Metal(surface), isColor, 0, 0, params);
}

// A colour texture goes through SetRenderSurfaceTexture, while a depth texture is stored directly.
// A colour record may be made without a texture; the drawable's is filled in later by
// StartFrameMTL.
RenderSurfaceBase* CreateMetalSurface(RenderSurfaceBase* surface, bool isColor, const MTLTextureRef& texture,
                                      const MetalSurfaceSize& params)
{
    RenderSurfaceMetal* record = Metal(InitMetalSurfaceDescriptor(surface, isColor, params));
    if (isColor && texture)
        SetRenderSurfaceTexture(record, texture);
    else if (!isColor)
        record->texture = texture;
    return record;
}

RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* surface, const MTLTextureRef& texture,
                                           const MTLTextureRef& resolve, const MetalSurfaceSize& params)
{
    RenderSurfaceMetal* record = Metal(CreateMetalSurface(surface, true, texture, params));
    record->secondTexture = resolve;
    return record;
}

RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* surface, const MTLTextureRef& texture,
                                           const MTLTextureRef& stencil, const MetalSurfaceSize& params)
{
    RenderSurfaceMetal* record = Metal(CreateMetalSurface(surface, false, texture, params));
    record->secondTexture = stencil;
    return record;
}

// The texture's ID is unregistered before the record is freed, because the record holds the only
// copy read here. An ID of 0 means nothing was registered.
void DestroyMetalSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr)
        return;
    RenderSurfaceMetal* record = Metal(surface);
    if (record->textureID != 0)
        UnregisterMetalTexture(record->textureID);
    FreeRenderSurfaceRecord(record);
}

// Both records are dereferenced, so neither may be null; BindMainTargetMTL checks the pair before
// calling.
void StartMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t frame)
{
    MetalBeginFrame(*Metal(color), *Metal(depth), frame);
}

MTLCommandBufferRef GetMetalFrameCommandBuffer()
{
    return MetalTakeCommandBuffer();
}

void SetMetalBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    MetalSetBackBuffer(*Metal(color), *Metal(depth));
}

int32_t GetMetalFrameCounter()
{
    return g_FrameCounter.load();
}

// Starts from the current flags so that only the multisample one changes and the others keep their
// values.
void InitRenderingMTL()
{
    SurfaceFeaturesGLES features = GetSurfaceFeaturesGLES();
    features.supportsMSAA = true;
    SetSurfaceFeatures(features);
}

// Order matters: the engine buffers come last because they copy references to the target and depth
// textures built before them.
void RecreateSurfaceMTL(ZozezDisplaySurfaceMTL& surface, const RenderingSurfaceParams& params, uint32_t screenWidth,
                        uint32_t screenHeight)
{
    const SurfaceRebuildPlan plan = ApplySurfaceParams(surface, params, screenWidth, screenHeight);
    // An empty drawableTexture also forces a rebuild. That holds before the first frame and after
    // EndFrameMTL, even when the size is unchanged.
    const bool rebuildSystem = plan.systemChanged || !surface.drawableTexture;
    if (surface.layer != nullptr)
    {
        surface.layer->drawableWidth = int(screenWidth);
        surface.layer->drawableHeight = int(screenHeight);
    }
    if (rebuildSystem)
        CreateSystemSurfaceMTL(surface);
    if (plan.target)
        CreateTargetSurfaceMTL(surface);
    if (plan.depth)
        CreateDepthSurfaceMTL(surface);
    if (rebuildSystem || plan.target)
        CreateEngineBuffersMTL(surface);
}

// Binds the given pair first, because the capture reads from the current render target.
void ReadMetalScreenshot(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (device == nullptr || color == nullptr || depth == nullptr)
        return;
    RenderSurfaceHandle colors[1] = {color};
    device->SetRenderTargets(1, colors, depth, 0, 0);
    FinishScreenshot();
}

// Draws the target over whatever back buffer is bound, so PreparePresentMTL binds the system pair
// before calling its blit. An empty target or a non-positive target size draws nothing.
void BlitToBackBuffer(const MTLTextureRef& target, int systemWidth, int systemHeight, int targetWidth, int targetHeight)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (device == nullptr || !target || targetWidth <= 0 || targetHeight <= 0)
        return;
    // The ID exists only for this draw. It is unregistered before being freed, so a reused ID
    // cannot still refer to this texture.
    const TextureID texture = device->CreateTextureID();
    device->RegisterNativeTextureThreadable(texture, reinterpret_cast<intptr_t>(target.get()));
    DrawTextureOverBackBuffer(*device, texture, systemWidth, systemHeight, targetWidth, targetHeight, true);
    device->UnregisterNativeTextureThreadable(texture);
    device->FreeTextureID(texture);
}

// Configures the layer but creates no texture: the colour texture arrives with each drawable in
// StartFrameMTL.
void CreateSystemSurfaceMTL(ZozezDisplaySurfaceMTL& surface)
{
    surface.drawableTexture.reset();
    if (surface.layer != nullptr)
    {
        CAMetalLayer& layer = *surface.layer;
        layer.presentsWithTransaction = false;
        layer.drawsAsynchronously = true;
        layer.backgroundColor[0] = layer.backgroundColor[1] = layer.backgroundColor[2] = 0.0f;
        layer.backgroundColor[3] = 1.0f;
        layer.device = surface.device;
        layer.pixelFormat = kColorFormat;
        // Lets the drawable's texture be used for more than a render attachment, such as being
        // read or copied.
        layer.framebufferOnly = false;
    }
    surface.colorFormat = kColorFormat;
}

void DestroySystemSurfaceMTL(ZozezDisplaySurfaceMTL& surface)
{
    surface.drawableTexture.reset();
}

// Allocates only what the drawable cannot provide. With a 1920x1080 system size, rendering at
// 1280x720 with 4 samples makes both textures; 1920x1080 with 4 samples makes only the multisample
// one, which resolves into the drawable; 1920x1080 with 1 sample makes neither, unless the video
// cache switch is on.
void CreateTargetSurfaceMTL(ZozezDisplaySurfaceMTL& surface)
{
    DestroyTargetSurfaceMTL(surface);
    if (!surface.device)
        return;
    const int w = int(surface.renderWidth);
    const int h = int(surface.renderHeight);
    // The video texture cache does not exist on this platform: an ordinary texture serves.
    if (surface.renderWidth != surface.systemWidth || surface.renderHeight != surface.systemHeight ||
        surface.useVideoTextureCache)
    {
        surface.targetColorRT =
            surface.device->newTextureWithDescriptor(Descriptor(MTLTextureType2D, kColorFormat, w, h, 1));
        if (surface.targetColorRT)
            surface.targetColorRT->setLabel("targetColorRT");
    }
    // Counts of 0 and 1 both mean plain rendering, so a multisample texture starts at 2 samples.
    if (surface.sampleCount >= 2)
    {
        surface.targetAAColorRT = surface.device->newTextureWithDescriptor(
            Descriptor(MTLTextureType2DMultisample, kColorFormat, w, h, surface.sampleCount));
        if (surface.targetAAColorRT)
            surface.targetAAColorRT->setLabel("targetAAColorRT");
    }
}

void DestroyTargetSurfaceMTL(ZozezDisplaySurfaceMTL& surface)
{
    surface.targetColorRT.reset();
    surface.targetAAColorRT.reset();
    surface.videoCacheTexture = nullptr;
    surface.videoPixelBuffer = nullptr;
    surface.videoTextureCache = nullptr;
}

// Depth and stencil follow the render size and the same 2-sample threshold as the colour target,
// because the attachments of one Metal pass must agree in sample count.
void CreateDepthSurfaceMTL(ZozezDisplaySurfaceMTL& surface)
{
    surface.depthTexture.reset();
    surface.stencilTexture.reset();
    if (!surface.device)
        return;
    const bool multisample = surface.sampleCount >= 2;
    const MTLTextureType type = multisample ? MTLTextureType2DMultisample : MTLTextureType2D;
    const int samples = multisample ? surface.sampleCount : 1;
    surface.depthTexture = surface.device->newTextureWithDescriptor(
        Descriptor(type, MTLPixelFormatDepth32Float, int(surface.renderWidth), int(surface.renderHeight), samples));
    surface.stencilTexture = surface.device->newTextureWithDescriptor(
        Descriptor(type, MTLPixelFormatStencil8, int(surface.renderWidth), int(surface.renderHeight), samples));
}

void DestroyDepthSurfaceMTL(ZozezDisplaySurfaceMTL& surface)
{
    surface.depthTexture.reset();
    surface.stencilTexture.reset();
}

// Old records are released first, so pointers taken from the surface before this call are no
// longer valid.
void CreateEngineBuffersMTL(ZozezDisplaySurfaceMTL& surface)
{
    DestroyEngineBuffersMTL(surface);
    // In the multisample case targetColorRT may be empty; StartFrameMTL then supplies the
    // drawable's texture as the resolve target. In the last case the record has no texture at all
    // until a frame starts.
    if (surface.targetAAColorRT)
        surface.renderColorBuffer = ColorHandle(surface.targetAAColorRT, surface.targetColorRT, TargetSize(surface));
    else if (surface.targetColorRT)
        surface.renderColorBuffer = ColorHandle(surface.targetColorRT, nullptr, TargetSize(surface));
    else
        surface.renderColorBuffer = ColorHandle(nullptr, nullptr, SystemSize(surface));
    RenderSurfaceBase* depth =
        CreateMetalDepthSurface(nullptr, surface.depthTexture, surface.stencilTexture, TargetSize(surface));
    depth->backBuffer = true;
    surface.renderDepthBuffer = depth;
    // A separate system pair is needed only when an intermediate texture must be blitted to the
    // screen. Otherwise the render pair already ends in the drawable and the system handles stay
    // null.
    if (surface.targetColorRT)
    {
        surface.systemColorBuffer = ColorHandle(nullptr, nullptr, SystemSize(surface));
        RenderSurfaceBase* systemDepth = InitMetalSurfaceDescriptor(nullptr, false, SystemSize(surface));
        systemDepth->backBuffer = true;
        surface.systemDepthBuffer = systemDepth;
    }
}

void DestroyEngineBuffersMTL(ZozezDisplaySurfaceMTL& surface)
{
    Release(surface.renderColorBuffer);
    Release(surface.renderDepthBuffer);
    Release(surface.systemColorBuffer);
    Release(surface.systemDepthBuffer);
}

// Returns false when the layer is missing or gives no drawable, leaving the device's back buffer
// untouched.
bool StartFrameMTL(ZozezDisplaySurfaceMTL& surface)
{
    // The old drawable is let go before the next is requested, as the layer has a small pool and
    // nextDrawable can wait while its drawables are in use.
    surface.drawable.reset();
    surface.drawable = surface.layer != nullptr ? surface.layer->nextDrawable() : nullptr;
    // No drawable (the screen is locking, say): the display has no back buffer this frame
    // and its handles keep the textures they had.
    if (!surface.drawable)
        return false;
    surface.drawableTexture = surface.drawable->texture();
    // The drawable's texture goes to whichever record ends on screen: the blit destination, the
    // resolve target, or the render colour itself. In the last two cases the render and system
    // sizes are equal, as a difference would have created targetColorRT.
    if (surface.targetColorRT)
        PointAt(surface.systemColorBuffer, surface.drawableTexture, nullptr, SystemSize(surface));
    else if (surface.targetAAColorRT)
        PointAt(surface.renderColorBuffer, surface.targetAAColorRT, surface.drawableTexture, TargetSize(surface));
    else
        PointAt(surface.renderColorBuffer, surface.drawableTexture, nullptr, TargetSize(surface));
    if (surface.renderColorBuffer != nullptr && surface.renderDepthBuffer != nullptr)
        SetMetalBackBuffer(surface.renderColorBuffer, surface.renderDepthBuffer);
    else if (surface.systemColorBuffer != nullptr && surface.systemDepthBuffer != nullptr)
        SetMetalBackBuffer(surface.systemColorBuffer, surface.systemDepthBuffer);
    return true;
}

// Drops both references so the layer can recycle the drawable.
void EndFrameMTL(ZozezDisplaySurfaceMTL& surface)
{
    surface.drawableTexture.reset();
    surface.drawable.reset();
}

void BindMainTargetMTL(ZozezDisplaySurfaceMTL& surface)
{
    // fetch_add returns the old value, so adding 1 gives this frame's number: the first call
    // yields 1. The counter advances even if no complete pair is found below.
    const int32_t frame = g_FrameCounter.fetch_add(1, std::memory_order_seq_cst) + 1;
    RenderSurfaceBase* color = surface.renderColorBuffer;
    RenderSurfaceBase* depth = surface.renderDepthBuffer;
    if (color == nullptr || depth == nullptr)
    {
        color = surface.systemColorBuffer;
        depth = surface.systemDepthBuffer;
    }
    if (color != nullptr && depth != nullptr)
        StartMetalFrame(color, depth, frame);
}

// Must run before PresentMTL, since the blit has to be recorded ahead of the present on the
// command buffer.
void PreparePresentMTL(ZozezDisplaySurfaceMTL& surface, MetalBlitToBackBuffer blit)
{
    // A display that found no drawable at the start of the frame is skipped until the next one.
    if (!surface.drawable)
        return;
    // The capture comes before the back buffer is switched, while the rendered image is still in
    // the render pair.
    if (surface.screenshotEnabled && IsScreenshotRequested())
    {
        if (surface.renderColorBuffer != nullptr && surface.renderDepthBuffer != nullptr)
            ReadMetalScreenshot(surface.renderColorBuffer, surface.renderDepthBuffer);
        else
            ReadMetalScreenshot(surface.systemColorBuffer, surface.systemDepthBuffer);
    }
    // Without an intermediate texture the image reaches the drawable by direct rendering or
    // resolve, so no blit is needed.
    if (!surface.targetColorRT)
    {
        SendFrameResolved();
        return;
    }
    assert(surface.systemColorBuffer != nullptr && surface.systemDepthBuffer != nullptr);
    if (surface.systemColorBuffer == nullptr || surface.systemDepthBuffer == nullptr)
        return;
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    // The pass into the target ends before the back-buffer records change under it.
    if (device != nullptr)
        device->EndPass();
    // From here the back buffer is the drawable. The context's own back-buffer records, not the
    // surface's, are then bound as the render target for the blit.
    SetMetalBackBuffer(surface.systemColorBuffer, surface.systemDepthBuffer);
    if (device != nullptr)
    {
        MetalContext& c = GetMetalContext();
        RenderSurfaceHandle colors[1] = {&c.backBufferColor};
        device->SetRenderTargets(1, colors, &c.backBufferDepth, 0, 0);
    }
    // The source is targetColorRT even with multisampling, because it holds the resolved image
    // once the pass has ended.
    if (blit != nullptr)
        blit(surface.targetColorRT, int(surface.systemWidth), int(surface.systemHeight), int(surface.renderWidth),
             int(surface.renderHeight));
    // The blit's pass ends before the drawable is presented on the same command buffer.
    if (device != nullptr)
        device->EndPass();
    SendFrameResolved();
}

// Only schedules the present; nothing is shown until CommitFrameMTL commits the buffer. The buffer
// is borrowed by reference, so it stays in the context for other displays and for that commit.
void PresentMTL(ZozezDisplaySurfaceMTL& surface)
{
    const MTLCommandBufferRef& buffer = GetMetalContext().commandBuffer;
    if (surface.drawable && buffer)
        buffer->presentDrawable(surface.drawable);
}

// Call after the displays have presented, since a committed buffer accepts no more work. With no
// buffer there is nothing to submit and no completion is reported.
void CommitFrameMTL()
{
    MTLCommandBufferRef buffer = GetMetalFrameCommandBuffer();
    if (!buffer)
        return;
    const int32_t frame = g_FrameCounter.load();
    // The number is captured by value because the counter can move on before the GPU finishes: if
    // frame 7 completes when the counter reads 8, it still reports 7. Metal requires the handler
    // to be added before the commit and may call it on another thread.
    buffer->addCompletedHandler([frame](MTLCommandBuffer&) { MetalFrameCompleted(frame); });
    buffer->commit();
}
