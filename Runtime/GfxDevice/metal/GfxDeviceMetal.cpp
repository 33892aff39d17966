/*
 * Drives Metal rendering through one process-wide context that the device methods and the
 * platform's frame functions both use. A pass moves through three states: it is needed once
 * targets are set, open while an encoder exists, and ended when that encoder closes. Choosing
 * targets only records them; the encoder is made later, so that a clear can become the load action
 * of the pass. Each surface carries pending load and store actions, which starting a pass consumes
 * and resets. Read-backs end the pass, commit the command buffer and wait, after which a new
 * buffer and a new pass are required.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/GfxDevice/metal/VBOMetal.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"

#include <algorithm>
#include <cstring>

namespace
{
// Lives outside the device object, so the platform functions can use it even when no device
// exists. The constructor and destructor of the device reset its contents.
MetalContext g_Context;
// Callbacks supplied by the platform layer. Any of them may be null, so each call is preceded by a
// test.
MetalPlatformHooks g_Hooks;
// Does not own the device: the constructor sets it and the destructor clears it.
GfxDeviceMetal* g_Device = nullptr;

// The position of a name here is its index in descriptorClasses, so entries cannot be reordered on
// their own.
constexpr const char* kDescriptorClassNames[kMetalDescriptorClassCount] = {
    "MTLDepthStencilDescriptor",
    "MTLStencilDescriptor",
    "MTLRenderPipelineDescriptor",
    "MTLRenderPipelineColorAttachmentDescriptor",
    "MTLRenderPassDescriptor",
    "MTLRenderPassAttachmentDescriptor",
    "MTLRenderPassColorAttachmentDescriptor",
    "MTLRenderPassDepthAttachmentDescriptor",
    "MTLRenderPassStencilAttachmentDescriptor",
    "MTLSamplerDescriptor",
    "MTLVertexDescriptor",
    "MTLVertexAttributeDescriptor",
    "MTLVertexBufferLayoutDescriptor",
    "MTLTextureDescriptor",
};

// Writes into the existing record instead of replacing it, because the device and the current
// targets hold pointers to the back-buffer records.
void CopySurfaceRecord(RenderSurfaceMetal& dest, const RenderSurfaceMetal& source)
{
    static_cast<RenderSurfaceBase&>(dest) = source;
    dest.loadAction = source.loadAction;
    dest.storeAction = source.storeAction;
    dest.texture = source.texture;
    dest.secondTexture = source.secondTexture;
}

// The cast is unchecked: the handle must refer to a Metal surface. A null handle stays null.
RenderSurfaceMetal* AsMetal(RenderSurfaceHandle surface)
{
    return static_cast<RenderSurfaceMetal*>(surface);
}

bool IsDummy(const RenderSurfaceMetal* surface)
{
    return surface == nullptr || (surface->flags & kSurfaceFlagDummy) != 0;
}

// A requested clear wins over the surface's own setting. Otherwise a pending value of 2 lets the
// old contents be dropped, and any other value keeps them.
MTLLoadAction LoadActionFor(bool clear, const RenderSurfaceMetal& surface)
{
    if (clear)
        return MTLLoadActionClear;
    return surface.loadAction == 2 ? MTLLoadActionDontCare : MTLLoadActionLoad;
}

// Only the renderer name is asked of the device; the rest are fixed values, so a limit changed
// here applies to every device alike.
void FillCaps(const MTLDevice& device)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.rendererString = device.name();
    caps.vendorString = "Apple";
    caps.driverVersionString = "Metal";
    caps.fixedVersionString = "Metal";
    caps.driverLibraryString = "Metal";
    caps.shaderCaps = 30;
    caps.videoMemoryMB = 128.0f;
    caps.maxLights = 8;
    caps.maxAnisoLevel = 16;
    caps.maxTexUnits = 16;
    caps.maxTexCoords = 16;
    caps.maxTexImageUnits = 16;
    caps.maxTextureSize = 4096;
    caps.maxCubeMapSize = 4096;
    caps.maxRenderTextureSize = 4096;
    caps.maxMRTs = 4;
    caps.hasAnisoFilter = true;
    caps.hasMipLevelBias = true;
    caps.hasMipMaxLevel = true;
    caps.hasMultiSample = true;
    caps.npot = kNPOTFull;
    caps.npotRT = kNPOTFull;
    caps.hasSRGBReadWrite = true;
    caps.hasRenderToTexture = true;
    caps.hasRenderToCubemap = true;
    caps.hasNativeDepthTexture = true;
    caps.hasNativeShadowMap = true;
    caps.hasStencil = true;
    caps.hasStencilInDepthTexture = true;
    caps.hasTwoSidedStencil = true;
    caps.canSampleRenderTargetDepth = true;
    caps.hasRGBMLightmaps = false;
    caps.noSoftShadows = false;
    caps.noNativeShadowMapScreenSpace = false;
    caps.gles.hasHalfFloatVertices = true;
    caps.gles.hasBlendMinMax = true;
    caps.gles.hasPackedDepthStencilTextures = true;
    for (int format : {14, 30, 31, 32, 33, 41, 42, 43, 44, 45, 46, 47})
        caps.supportsTextureFormat[format] = true;
    caps.supportsTextureFormat[9] = false;
    // Of the render texture formats, 7, 9 and 10 end up unsupported; 8 is let through by its own
    // test.
    for (int format = 0; format < kRTFormatCount; ++format)
        caps.supportsRenderTextureFormat[format] = format <= 6 || format == 8 || format >= 11;
}

// The engine format that a read of this pixel format yields.
int ReadFormatFor(MTLPixelFormat format)
{
    switch (format)
    {
    // The sRGB variant shares the engine format of the plain one because the read copies stored
    // bytes without converting them.
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
        return RGBA32;
    case MTLPixelFormatRGBA16Float:
        return RGBAHalf;
    default:
        return BGRA32;
    }
}
} // namespace

MetalContext& GetMetalContext()
{
    return g_Context;
}

void SetMetalPlatformHooks(const MetalPlatformHooks& hooks)
{
    g_Hooks = hooks;
}

const MetalPlatformHooks& GetMetalPlatformHooks()
{
    return g_Hooks;
}

GfxDeviceMetal* GetGfxDeviceMetal()
{
    return g_Device;
}

// --- Creation ------------------------------------------------------------------------------

GfxDeviceMetal* CreateMetalGfxDevice()
{
    // Both sizes stay zero when the platform supplies no hook to fill them.
    int width = 0;
    int height = 0;
    if (g_Hooks.initRenderingAndGetScreenSize != nullptr)
        g_Hooks.initRenderingAndGetScreenSize(&width, &height);
    ConsolePrintf("Init: screen size %ix%i\n", width, height);
    if (g_Hooks.setWindowRect != nullptr)
        g_Hooks.setWindowRect(0, 0, width, height);
    MTLDeviceRef device = g_Hooks.getMetalDevice != nullptr ? g_Hooks.getMetalDevice() : nullptr;
    // Without a Metal device, creation fails with null before the caps are touched.
    if (!device)
        return nullptr;
    ConsolePrintf("Initializing Metal device caps\n");
    // Must come before the next line, which moves the device reference away.
    FillCaps(*device);
    return new GfxDeviceMetal(std::move(device));
}

void RegisterGfxDeviceMetal()
{
    // Only registers a creator; no device is made until that function is called.
    RegisterGfxDeviceCreator(kGfxRendererMetal, []() -> GfxDevice* { return CreateMetalGfxDevice(); });
    RegisterMetalGpuProgramFactory();
}

GfxDeviceMetal::GfxDeviceMetal(MTLDeviceRef device)
{
    g_Device = this;
    MetalContext& c = g_Context;
    const MTLFrameworkBundle* bundle = g_Hooks.getMetalBundle != nullptr ? g_Hooks.getMetalBundle() : nullptr;
    for (int i = 0; i < kMetalDescriptorClassCount; ++i)
    {
        // A missing bundle or class leaves a null entry and a log line, and construction carries
        // on.
        c.descriptorClasses[i] = bundle != nullptr ? bundle->classNamed(kDescriptorClassNames[i]) : nullptr;
        if (c.descriptorClasses[i] == nullptr)
            ConsolePrintf("Metal: no class %s\n", kDescriptorClassNames[i]);
    }
    // The context needs its device first, since the constant buffer pool and the buffers created
    // below are made from it.
    c.device = std::move(device);
    c.passState = kMetalPassNeeded;
    c.targets = {};
    c.encoder.reset();
    c.currentFrame = 0;
    c.completedFrame.store(0);
    c.backBufferColor = RenderSurfaceMetal();
    c.backBufferColor.colorSurface = true;
    c.backBufferColor.backBuffer = true;
    c.backBufferDepth = RenderSurfaceMetal();
    c.backBufferDepth.backBuffer = true;
    // These point into the context, so they stay valid when the platform later copies new
    // back-buffer surfaces into the same records.
    m_BackBufferColor = &c.backBufferColor;
    m_BackBufferDepth = &c.backBufferDepth;
    m_ConstantBufferPool.SetDevice(c.device);
    // Matches the current frame number of zero set above.
    m_ConstantBufferPool.StartFrame(0);
    OnCreate();
    Matrix4x4f identity;
    identity.SetIdentity();
    std::memcpy(m_World, identity.GetPtr(), sizeof(m_World));
    std::memcpy(m_Projection, identity.GetPtr(), sizeof(m_Projection));
    std::memcpy(m_WorldView, identity.GetPtr(), sizeof(m_WorldView));
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), identity.GetPtr(), 64);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatProj), identity.GetPtr(), 64);
    InvalidateState();
    ResetFrameStats();
    SetRendererKind(kGfxRendererMetal);
    m_UsesOpenGLClipSpace = false;
    m_UsesHalfTexelOffset = false;
    m_IsThreadable = true;
    m_DeviceIntSetting = -1;
    m_BackBufferDepthFormat = 2;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // One white RGBA colour, 16 bytes.
    m_DefaultColorStream = c.device->newBufferWithBytes(ones, sizeof(ones), 0);
    m_FogBuffer = c.device->newBufferWithLength(32768, 0);
    m_FogBuffer->setLabel("FogConstantBuffer");
    m_FogWriteOffset = 0;
    // A negative value marks the cached fog as unset, so that it does not pass for a real entry.
    std::fill(std::begin(m_FogCached), std::end(m_FogCached), -1.0f);
}

GfxDeviceMetal::~GfxDeviceMetal()
{
    MetalContext& c = g_Context;
    // Metal requires an encoder to be ended before it is released, so an open pass is closed
    // first.
    if (c.passState == kMetalPassOpen && c.encoder)
        c.encoder->endEncoding();
    c.encoder.reset();
    // Everything made from the device is dropped before the device reference itself, which goes
    // last.
    m_DynamicVBO.reset();
    ReleaseMetalIndexRing();
    ReleaseMetalVertexLayouts();
    ReleaseMetalTextureRegistry();
    m_ConstantBufferPool.Release();
    m_Samplers.clear();
    m_PipelineCache.clear();
    m_DepthStencilCache.clear();
    m_DefaultColorStream.reset();
    m_FogBuffer.reset();
    c.commandBuffer.reset();
    c.commandQueue.reset();
    c.backBufferColor = RenderSurfaceMetal();
    c.backBufferDepth = RenderSurfaceMetal();
    c.targets = {};
    c.defaultTexture.reset();
    c.device.reset();
    // If a newer device has already registered itself, its pointer is left alone.
    if (g_Device == this)
        g_Device = nullptr;
}

// The pointer is borrowed: the context keeps ownership, and after destruction the result is null.
void* GfxDeviceMetal::GetNativeDevicePointer()
{
    return g_Context.device.get();
}

// --- Frame entry points of the platform layer ------------------------------------------------

void MetalSetBackBuffer(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth)
{
    CopySurfaceRecord(g_Context.backBufferColor, color);
    CopySurfaceRecord(g_Context.backBufferDepth, depth);
}

void MetalBeginFrame(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth, int frame)
{
    MetalContext& c = g_Context;
    if (g_Hooks.getCommandQueue != nullptr)
        c.commandQueue = g_Hooks.getCommandQueue();
    // A buffer left over from earlier work that was not taken is continued instead of being
    // replaced, so its commands are kept.
    if (!c.commandBuffer && c.commandQueue)
        c.commandBuffer = c.commandQueue->commandBuffer();
    MetalSetBackBuffer(color, depth);
    // Has to follow the copy above, which brings in the caller's load actions. The value 2 makes
    // the first pass of the frame skip loading old back-buffer contents unless it clears.
    c.backBufferColor.loadAction = 2;
    c.backBufferDepth.loadAction = 2;
    c.currentFrame = frame;
    if (g_Device != nullptr)
    {
        RenderSurfaceHandle colors[1] = {&c.backBufferColor};
        // Makes the back buffer the current target. After a pass has ended its first colour slot
        // is null, so this differs from the stored record and a new pass is requested.
        g_Device->SetRenderTargets(1, colors, &c.backBufferDepth, 0, 0);
        g_Device->GetConstantBufferPool().StartFrame(frame);
        g_Device->StartFrameRings(frame);
    }
}

// Hands the command buffer to the caller, who becomes responsible for committing it. The context
// is left empty, and the next frame or pass start creates a new buffer.
MTLCommandBufferRef MetalTakeCommandBuffer()
{
    MTLCommandBufferRef buffer = std::move(g_Context.commandBuffer);
    g_Context.commandBuffer.reset();
    return buffer;
}

void MetalFrameCompleted(int frame)
{
    // Relaxed order publishes the number alone; it does not order any other memory between
    // threads.
    g_Context.completedFrame.store(frame, std::memory_order_relaxed);
    if (g_Device != nullptr)
        g_Device->GetConstantBufferPool().SetCompletedFrame(frame);
}

// --- Render targets and passes ----------------------------------------------------------------

void GfxDeviceMetal::SetRenderTargets(int32_t count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      int32_t mipLevel, int32_t face)
{
    MetalTargets record;
    // The records are compared byte by byte below, so slots beyond count must hold zeros and not
    // stack leftovers.
    std::memset(&record, 0, sizeof(record));
    count = std::clamp(count, 0, 4);
    for (int i = 0; i < count; ++i)
        record.colors[i] = colors != nullptr ? AsMetal(colors[i]) : nullptr;
    record.depth = AsMetal(depth);
    record.count = count;
    record.mipLevel = mipLevel;
    record.face = std::clamp(face, 0, 5);
    MetalContext& c = g_Context;
    // Setting identical targets again is a no-op: the open pass, its viewport and the cached state
    // all survive.
    if (std::memcmp(&record, &c.targets, sizeof(record)) == 0)
        return;
    ++m_TargetChanges;
    ++m_FrameStats.state.renderTargetChanges;
    InvalidateState();
    // Must run while the old targets are still in the context, because ending the pass may build
    // mipmaps for the old first colour surface.
    EndPass();
    c.targets = record;
    c.passState = kMetalPassNeeded;
    // Sizes the viewport and scissor to the chosen mip level: a 1024 by 512 surface at level 3
    // gives 128 by 64. The clamp keeps the shift valid for negative or huge levels. Without a
    // first colour surface both rectangles are empty.
    const int shift = std::min(std::max(mipLevel, 0), 31);
    const RenderSurfaceMetal* color0 = record.colors[0];
    const int w = color0 != nullptr ? color0->width >> shift : 0;
    const int h = color0 != nullptr ? color0->height >> shift : 0;
    const int rect[4] = {0, 0, w, h};
    std::memcpy(c.viewport, rect, sizeof(rect));
    std::memcpy(c.scissor, rect, sizeof(rect));
}

void GfxDeviceMetal::BeginPass(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    MetalContext& c = g_Context;
    // The buffer is created on demand, since the platform may have taken the last one. With no
    // queue to be had, the method returns without an encoder and the pass stays needed.
    if (!c.commandBuffer)
    {
        if (!c.commandQueue && g_Hooks.getCommandQueue != nullptr)
            c.commandQueue = g_Hooks.getCommandQueue();
        if (!c.commandQueue)
            return;
        c.commandBuffer = c.commandQueue->commandBuffer();
    }
    MTLRenderPassDescriptor pass;
    for (int i = 0; i < c.targets.count; ++i)
    {
        RenderSurfaceMetal* surface = c.targets.colors[i];
        // A skipped slot keeps its index free, so later colour attachments do not shift down.
        if (IsDummy(surface) || !surface->texture)
            continue;
        auto a = std::make_shared<MTLRenderPassColorAttachmentDescriptor>();
        a->texture = surface->texture;
        a->slice = c.targets.face;
        a->level = c.targets.mipLevel;
        if (color != nullptr)
            a->clearColor = {double(color[0]), double(color[1]), double(color[2]), double(color[3])};
        a->loadAction = LoadActionFor((clearFlags & kClearColor) != 0, *surface);
        if (surface->samples > 1)
        {
            // A multisampled surface draws into its main texture and resolves into the second one.
            // The samples themselves are not stored.
            a->storeAction = MTLStoreActionMultisampleResolve;
            a->resolveTexture = surface->secondTexture;
        }
        else
            a->storeAction = surface->storeAction == 1 ? MTLStoreActionDontCare : MTLStoreActionStore;
        // The pending actions serve for one pass only. Back at zero, a later pass on this surface
        // loads what this one drew and stores its result.
        surface->loadAction = 0;
        surface->storeAction = 0;
        pass.colorAttachments[i] = std::move(a);
    }
    RenderSurfaceMetal* depthSurface = c.targets.depth;
    if (!IsDummy(depthSurface))
    {
        // Multisampled depth is dropped at the end of the pass even when the surface asks for
        // storing.
        const MTLStoreAction store =
            depthSurface->storeAction == 1 || depthSurface->samples > 1 ? MTLStoreActionDontCare : MTLStoreActionStore;
        if (depthSurface->texture)
        {
            auto a = std::make_shared<MTLRenderPassDepthAttachmentDescriptor>();
            a->texture = depthSurface->texture;
            a->slice = c.targets.face;
            a->clearDepth = depth;
            a->loadAction = LoadActionFor((clearFlags & kClearDepth) != 0, *depthSurface);
            a->storeAction = store;
            pass.depthAttachment = std::move(a);
        }
        // On a depth surface the second texture holds stencil, unlike a colour surface, where it
        // is the resolve target.
        if (depthSurface->secondTexture)
        {
            auto a = std::make_shared<MTLRenderPassStencilAttachmentDescriptor>();
            a->texture = depthSurface->secondTexture;
            a->clearStencil = uint32_t(stencil);
            a->loadAction = LoadActionFor((clearFlags & kClearStencil) != 0, *depthSurface);
            a->storeAction = store;
            pass.stencilAttachment = std::move(a);
        }
        // Reset only after both attachments are built, because depth and stencil read the same
        // pending load action.
        depthSurface->loadAction = 0;
        depthSurface->storeAction = 0;
    }
    c.encoder = c.commandBuffer->renderCommandEncoderWithDescriptor(pass);
    c.passState = kMetalPassOpen;
    // A new encoder starts with Metal's defaults, so the rectangles remembered in the context are
    // applied again. This is how a viewport set between passes takes effect.
    MTLViewport viewport{
        double(c.viewport[0]), double(c.viewport[1]), double(c.viewport[2]), double(c.viewport[3]), 0.0, 1.0};
    c.encoder->setViewport(viewport);
    c.encoder->setScissorRect({c.scissor[0], c.scissor[1], c.scissor[2], c.scissor[3]});
}

void GfxDeviceMetal::EndPass()
{
    MetalContext& c = g_Context;
    // Does nothing unless a pass is open, so a target whose pass was never started keeps its place
    // in the context.
    if (c.passState != kMetalPassOpen)
        return;
    if (c.encoder)
        c.encoder->endEncoding();
    c.encoder.reset();
    RenderSurfaceMetal* color0 = c.targets.colors[0];
    // Mipmaps are rebuilt only when both flag bits are set. The blit encoder comes after the
    // render encoder has ended, as a command buffer allows one open encoder at a time.
    if (color0 != nullptr && color0->texture && (color0->flags & 0x80) && (color0->flags & 0x2) && c.commandBuffer)
    {
        MTLBlitCommandEncoderRef blit = c.commandBuffer->blitCommandEncoder();
        blit->generateMipmapsForTexture(color0->texture);
        blit->endEncoding();
    }
    // Forgetting the first colour and the depth surface makes the next target call differ from the
    // record. Code that wants to resume on the same targets must save them before this call and
    // put them back afterwards.
    c.targets.colors[0] = nullptr;
    c.targets.depth = nullptr;
    c.passState = kMetalPassEnded;
}

void GfxDeviceMetal::Clear(uint32_t clearFlags, const float color[4], float depth, int32_t stencil)
{
    MetalContext& c = g_Context;
    // Before the pass has started, a clear costs no drawing: it becomes the load action of the new
    // encoder. Once a pass is open or has ended, the platform hook has to clear by drawing
    // instead.
    if (c.passState == kMetalPassNeeded)
    {
        BeginPass(clearFlags, color, depth, stencil);
        return;
    }
    if (g_Hooks.clearByDrawing != nullptr)
        g_Hooks.clearByDrawing(clearFlags, color, depth, stencil);
}

void GfxDeviceMetal::SetViewport(int32_t x, int32_t y, int32_t width, int32_t height)
{
    MetalContext& c = g_Context;
    // The rectangle is remembered even without an encoder, and the next pass start applies it.
    c.viewport[0] = x;
    c.viewport[1] = y;
    c.viewport[2] = width;
    c.viewport[3] = height;
    if (c.passState == kMetalPassOpen && c.encoder)
        c.encoder->setViewport({double(x), double(y), double(width), double(height), 0.0, 1.0});
}

void GfxDeviceMetal::GetViewport(int32_t out[4]) const
{
    std::memcpy(out, g_Context.viewport, sizeof(g_Context.viewport));
}

void GfxDeviceMetal::SetScissorRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    MetalContext& c = g_Context;
    c.scissor[0] = x;
    c.scissor[1] = y;
    c.scissor[2] = width;
    c.scissor[3] = height;
    if (c.passState == kMetalPassOpen && c.encoder)
        c.encoder->setScissorRect({x, y, width, height});
}

void GfxDeviceMetal::DisableScissor()
{
    const RenderSurfaceMetal* color0 = g_Context.targets.colors[0];
    SetScissorRect(0, 0, color0 != nullptr ? color0->width : 0, color0 != nullptr ? color0->height : 0);
}

void GfxDeviceMetal::GetScissorRect(int32_t out[4]) const
{
    std::memcpy(out, g_Context.scissor, sizeof(g_Context.scissor));
}

void GfxDeviceMetal::DiscardContents(RenderSurfaceHandle& surface)
{
    // Takes effect when a pass next starts on the surface: old contents are not loaded unless that
    // pass clears. The texture itself stays allocated.
    if (surface != nullptr)
        AsMetal(surface)->loadAction = 2;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderColorSurface(int32_t index)
{
    // Out-of-range indices give null, and so does slot 0 after a pass has ended.
    return index >= 0 && index < 4 ? g_Context.targets.colors[index] : nullptr;
}

RenderSurfaceHandle GfxDeviceMetal::GetActiveRenderDepthSurface()
{
    return g_Context.targets.depth;
}

int32_t GfxDeviceMetal::GetActiveSurfaceWidth() const
{
    const RenderSurfaceMetal* color0 = g_Context.targets.colors[0];
    return color0 != nullptr ? color0->width : 0;
}

int32_t GfxDeviceMetal::GetActiveSurfaceHeight() const
{
    const RenderSurfaceMetal* color0 = g_Context.targets.colors[0];
    return color0 != nullptr ? color0->height : 0;
}

// --- Frames ------------------------------------------------------------------------------------

void GfxDeviceMetal::BeginFrame()
{
    MetalContext& c = g_Context;
    // The hook runs once per frame number, however often this method is called within that frame.
    if (c.currentFrame != m_LastBeginFrame)
    {
        if (g_Hooks.startFrameRendering != nullptr)
            g_Hooks.startFrameRendering();
        m_LastBeginFrame = c.currentFrame;
    }
    m_InsideFrame = true;
    if (g_Hooks.getCommandQueue != nullptr)
        c.commandQueue = g_Hooks.getCommandQueue();
    if (!c.commandBuffer && c.commandQueue)
        c.commandBuffer = c.commandQueue->commandBuffer();
}

void GfxDeviceMetal::EndFrame()
{
    m_InsideFrame = false;
}

void GfxDeviceMetal::PresentFrame()
{
    // The encoder has to be closed before the platform presents, as a command buffer cannot be
    // committed with an encoder still open.
    EndPass();
    if (g_Hooks.present != nullptr)
        g_Hooks.present();
    InvalidateState();
}

// --- Read-back --------------------------------------------------------------------------------

void GfxDeviceMetal::ReadSurfaceSync(RenderSurfaceMetal& surface, int left, int bottom, int width, int height,
                                     std::vector<uint8_t>& out, int& outFormat)
{
    MetalContext& c = g_Context;
    if (c.targets.colors[0] != nullptr)
    {
        // Cancels any pending discard, so that the pass which resumes after the read loads the
        // existing image.
        c.targets.colors[0]->loadAction = 0;
        c.targets.colors[0]->storeAction = 0;
    }
    if (c.targets.depth != nullptr)
    {
        c.targets.depth->loadAction = 0;
        c.targets.depth->storeAction = 0;
    }
    // The pass is ended without forgetting the targets: the read keeps the target's attachments.
    const MetalTargets targets = c.targets;
    EndPass();
    c.targets = targets;
    if (c.commandBuffer)
    {
        // The CPU copy below needs finished GPU work, hence the blocking wait. A committed buffer
        // cannot record again, so callers must install a new one afterwards.
        c.commandBuffer->commit();
        c.commandBuffer->waitUntilCompleted();
    }
    // A colour surface with a second texture is read from that resolved image. The colour test
    // keeps a depth surface from returning its stencil texture.
    const MTLTextureRef& texture =
        surface.secondTexture && surface.colorSurface ? surface.secondTexture : surface.texture;
    outFormat = texture ? ReadFormatFor(texture->pixelFormat()) : BGRA32;
    const int pixel = GetTextureFormatPixelBytes(outFormat);
    // Sized and zeroed before the early return, so a missing texture yields a blank image of the
    // expected size. Negative sizes count as zero.
    out.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * size_t(pixel), 0);
    if (!texture || width <= 0 || height <= 0)
        return;
    // Callers count rows from the bottom, Metal from the top. With a surface 768 high, bottom 100
    // and height 200, the region starts at row 768 - 100 - 200 = 468.
    MTLRegion region{{left, surface.height - bottom - height, 0}, {width, height, 1}};
    texture->getBytes(out.data(), width * pixel, region, 0);
}

void GfxDeviceMetal::RestartAfterReadback()
{
    MetalContext& c = g_Context;
    // Replaces the buffer that the read committed. The targets were kept, so marking a pass as
    // needed resumes drawing on them.
    c.commandBuffer = c.commandQueue ? c.commandQueue->commandBuffer() : nullptr;
    c.passState = kMetalPassNeeded;
    InvalidateState();
}

bool GfxDeviceMetal::CaptureScreenshot(int32_t left, int32_t bottom, int32_t width, int32_t height, uint8_t* rgba32)
{
    std::vector<uint8_t> pixels;
    int format = BGRA32;
    ReadSurfaceSync(g_Context.backBufferColor, left, bottom, width, height, pixels, format);
    const int pixel = GetTextureFormatPixelBytes(format);
    ImageReference read(width, height, width * pixel, format, pixels.data());
    // The rows arrive top first; flipping them gives the bottom-first order used by the
    // destination.
    read.FlipImageY();
    if (rgba32 != nullptr)
    {
        ImageReference dest(width, height, width * 4, RGBA32, rgba32);
        dest.BlitImage(read);
    }
    // Runs even when no output was requested, since the read has ended the pass and committed the
    // buffer either way.
    RestartAfterReadback();
    return true;
}

bool GfxDeviceMetal::ReadbackImage(GfxReadbackImage& image, int32_t left, int32_t bottom, int32_t width, int32_t height,
                                   int32_t destX, int32_t destY)
{
    RenderSurfaceMetal* color0 = g_Context.targets.colors[0];
    // The first colour slot is null once a pass has ended, in which case the back buffer is read.
    if (color0 == nullptr)
        color0 = &g_Context.backBufferColor;
    std::vector<uint8_t> pixels;
    int format = BGRA32;
    ReadSurfaceSync(*color0, left, bottom, width, height, pixels, format);
    const int pixel = GetTextureFormatPixelBytes(format);
    ImageReference read(width, height, width * pixel, format, pixels.data());
    read.FlipImageY();
    ImageReference dest(image.width, image.height, image.rowBytes, image.format, image.data);
    dest.BlitImageAt(read, destX, destY);
    RestartAfterReadback();
    return true;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int32_t x, int32_t y,
                                           int32_t width, int32_t height)
{
    MetalContext& c = g_Context;
    RenderSurfaceMetal* dest = AsMetal(color);
    RenderSurfaceMetal* color0 = c.targets.colors[0];
    // Requires an encoder in the context: without one, nothing is copied.
    if (!c.encoder || dest == nullptr || !dest->texture || color0 == nullptr)
        return;
    // Prefers the second texture, which holds the resolved image of a multisampled surface.
    const MTLTextureRef source = color0->secondTexture ? color0->secondTexture : color0->texture;
    if (!source)
        return;
    // Equal pixel formats allow a copy on the GPU within the current command buffer, with no wait.
    if (source->pixelFormat() == dest->texture->pixelFormat())
    {
        color0->loadAction = 0;
        color0->storeAction = 0;
        if (c.targets.depth != nullptr)
        {
            c.targets.depth->loadAction = 0;
            c.targets.depth->storeAction = 0;
        }
        // Ending the pass clears the first colour and depth slots, so the targets are put back for
        // drawing to go on.
        const MetalTargets targets = c.targets;
        EndPass();
        c.targets = targets;
        if (c.commandBuffer)
        {
            MTLBlitCommandEncoderRef blit = c.commandBuffer->blitCommandEncoder();
            blit->copyFromTexture(source, 0, 0, {x, y, 0}, {width, height, 1}, dest->texture, 0, 0, {0, 0, 0});
            blit->endEncoding();
        }
    }
    else
    {
        std::vector<uint8_t> pixels;
        int format = BGRA32;
        ReadSurfaceSync(*color0, x, y, width, height, pixels, format);
        const int pixel = GetTextureFormatPixelBytes(format);
        ImageReference read(width, height, width * pixel, format, pixels.data());
        // This path goes through the CPU and writes half-float RGBA, 8 bytes a pixel, so it relies
        // on a destination of that layout. A grab of 256 by 128 needs 262144 bytes.
        std::vector<uint8_t> half(size_t(width) * size_t(height) * 8);
        ImageReference converted(width, height, width * 8, RGBAHalf, half.data());
        converted.BlitImage(read);
        dest->texture->replaceRegion({{0, 0, 0}, {width, height, 1}}, 0, 0, half.data(), width * 8, width * height * 8);
        // Needed in this branch alone, because the synchronous read committed the previous buffer.
        c.commandBuffer = c.commandQueue ? c.commandQueue->commandBuffer() : nullptr;
    }
    c.passState = kMetalPassNeeded;
    InvalidateState();
}

// --- Transforms ---------------------------------------------------------------------------------

void GfxDeviceMetal::ComputeWorldView()
{
    // The product is computed lazily: setters only raise flags, and repeated queries between
    // changes reuse the stored matrix.
    if (!m_WorldChanged && !m_ViewChanged)
        return;
    Matrix4x4f worldView(m_BuiltinValues.Mat(kShaderMatView));
    // View times world, so a vertex is taken through the world matrix first.
    worldView *= Matrix4x4f(m_World);
    std::memcpy(m_WorldView, worldView.GetPtr(), sizeof(m_WorldView));
    m_WorldChanged = false;
    m_ViewChanged = false;
}

void GfxDeviceMetal::SetWorldMatrix(const float matrix[16])
{
    std::memcpy(m_World, matrix, sizeof(m_World));
    m_WorldChanged = true;
}

void GfxDeviceMetal::SetViewMatrix(const float matrix[16])
{
    std::memcpy(m_BuiltinValues.Mat(kShaderMatView), matrix, 64);
    // The combined matrix is built here and not when the projection is set, so the projection
    // should be set before the view.
    Matrix4x4f viewProj(m_BuiltinValues.Mat(kShaderMatProj));
    viewProj *= Matrix4x4f(matrix);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatViewProj), viewProj.GetPtr(), 64);
    Matrix4x4f identity;
    identity.SetIdentity();
    // Setting a view resets the world matrix to identity, so a world matrix must be set after the
    // view to have effect.
    std::memcpy(m_World, identity.GetPtr(), sizeof(m_World));
    m_WorldChanged = true;
    m_ViewChanged = true;
}

void GfxDeviceMetal::SetProjectionMatrix(const float matrix[16])
{
    // The matrix is kept as given, while the built-in shader value receives a copy adapted to the
    // device's clip space.
    std::memcpy(m_Projection, matrix, sizeof(m_Projection));
    float device[16];
    std::memcpy(device, matrix, sizeof(device));
    CalculateDeviceProjectionMatrix(device);
    std::memcpy(m_BuiltinValues.Mat(kShaderMatProj), device, 64);
}

void GfxDeviceMetal::GetWorldViewMatrix(float out[16])
{
    ComputeWorldView();
    std::memcpy(out, m_WorldView, sizeof(m_WorldView));
}

// --- State reset --------------------------------------------------------------------------------

void GfxDeviceMetal::InvalidateState()
{
    // Forgets cached state so that nothing is assumed about a new encoder. Vertices collected for
    // immediate drawing are discarded too, not drawn.
    m_ImmediateVertices.clear();
    m_ImmediateVertex = ImmediateVertexMetal();
    // The state objects are only unbound here; nothing is deleted.
    m_BlendState = nullptr;
    m_RasterState = nullptr;
    m_DepthState = nullptr;
    m_StencilState = nullptr;
    m_RasterDirty = true;
    m_DepthStencilDirty = true;
    for (int i = 0; i < kShaderTypeCount; ++i)
    {
        m_Programs[i] = nullptr;
        m_ProgramParams[i] = nullptr;
        m_ProgramBuffers[i] = nullptr;
    }
    m_UsingShaders = false;
    m_FixedFunctionActive = false;
    // The all-ones ID, like the -1 offsets and stencil reference below, stands for an unknown
    // binding. Zero would be mistaken for a real value.
    for (auto& units : m_BoundTextures)
        std::fill(std::begin(units), std::end(units), TextureID(0xFFFFFFFFu));
    for (int i = 0; i < 4; ++i)
    {
        m_VertexStreams[i].reset();
        m_VertexStreamOffsets[i] = -1;
    }
    m_CurrentPipeline.reset();
    m_PipelineSet = false;
    m_StencilRef = -1;
    m_FF.textureCount = 0;
    for (TextureUnitStateGLES& stage : m_FF.units)
    {
        stage = TextureUnitStateGLES();
        // Colours of -1 and all-ones combiners likewise mark each stage as unset.
        std::fill(std::begin(stage.envColor), std::end(stage.envColor), -1.0f);
        stage.colorCombiner = 0xFFFFFFFFu;
        stage.alphaCombiner = 0xFFFFFFFFu;
        stage.dimension = 0;
        stage.texGen = 255;
        stage.identityMatrix = true;
    }
    m_TexGenPositionMask = 0;
}

void GfxDeviceMetal::DestroyGpuProgramParameters(GpuProgramParameters* params)
{
    delete params;
}

bool GfxDeviceMetal::IsShaderActive(int32_t shaderType) const
{
    // Generated fixed-function programs occupy the same slots as real shaders, so a filled slot is
    // not enough: their parameter layout tells them apart. Out-of-range types give false before
    // any array is read.
    return shaderType >= 0 && shaderType < kShaderTypeCount && m_Programs[shaderType] != nullptr &&
           !IsFixedFunctionLayoutMetal(m_ProgramParams[shaderType]);
}
