#pragma once
// The Metal side of a display's rendering surface: the layer, device and queue, the
// drawable of the current frame, intermediate targets when the rendering size differs
// from the system size or multisampling is on, depth and stencil textures, and the
// engine surface records handed to the Metal device each frame. Main thread, except
// StartFrameMTL and PresentMTL, which run where the device begins and presents frames.

#include "Classes/Zozez/GlesHelper.h"
#include "platform/metal/Metal.h"

#include <atomic>
#include <cstdint>

struct RenderSurfaceMetal;
struct MetalSurfaceSize;

struct ZozezDisplaySurfaceMTL : ZozezDisplaySurfaceBase
{
    CAMetalLayer* layer = nullptr;
    MTLDeviceRef device;
    MTLCommandQueueRef commandQueue;
    MTLDrawableRef drawable;
    MTLTextureRef drawableTexture;
    MTLTextureRef targetColorRT;
    MTLTextureRef targetAAColorRT;
    MTLTextureRef depthTexture;
    MTLTextureRef stencilTexture;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0;
};

// The Metal device chosen at API selection (null when OpenGL ES was chosen).
MTLDeviceRef GetMetalDevice();
// The Metal framework bundle loaded at API selection (unloaded again when no device came back).
MTLFrameworkBundle* GetMetalBundle();
// The command queue of the main display's Metal surface (null without one).
MTLCommandQueueRef GetMainDisplayCommandQueue();
inline MTLCommandQueueRef GetMetalCommandQueue() { return GetMainDisplayCommandQueue(); }

// The platform's entries into the Metal device: surface records (a given record is filled,
// null makes one; a colour record's texture is registered under its id, a depth record keeps
// its texture and stencil texture), their release, the frame start on a pair, the frame's
// command buffer (taken from the device) and the back-buffer pair.
RenderSurfaceBase* InitMetalSurfaceDescriptor(RenderSurfaceBase* surface, bool isColor, const MetalSurfaceSize& params);
RenderSurfaceBase* CreateMetalSurface(RenderSurfaceBase* surface, bool isColor, const MTLTextureRef& texture,
                                      const MetalSurfaceSize& params);
RenderSurfaceBase* CreateMetalColorSurface(RenderSurfaceBase* surface, const MTLTextureRef& texture,
                                           const MTLTextureRef& resolve, const MetalSurfaceSize& params);
RenderSurfaceBase* CreateMetalDepthSurface(RenderSurfaceBase* surface, const MTLTextureRef& texture,
                                           const MTLTextureRef& stencil, const MetalSurfaceSize& params);
void DestroyMetalSurface(RenderSurfaceBase* surface);
void StartMetalFrame(RenderSurfaceBase* color, RenderSurfaceBase* depth, int32_t frame);
MTLCommandBufferRef GetMetalFrameCommandBuffer();
void SetMetalBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// Sets the shared surface feature flags for Metal (multisampling on).
void InitRenderingMTL();
// The re-creation rules on a Metal surface whose system size is screenWidth x screenHeight.
void RecreateSurfaceMTL(ZozezDisplaySurfaceMTL& surface, const RenderingSurfaceParams& params, uint32_t screenWidth,
                        uint32_t screenHeight);
void CreateSystemSurfaceMTL(ZozezDisplaySurfaceMTL& surface);
void DestroySystemSurfaceMTL(ZozezDisplaySurfaceMTL& surface);
void CreateTargetSurfaceMTL(ZozezDisplaySurfaceMTL& surface);
void DestroyTargetSurfaceMTL(ZozezDisplaySurfaceMTL& surface);
void CreateDepthSurfaceMTL(ZozezDisplaySurfaceMTL& surface);
void DestroyDepthSurfaceMTL(ZozezDisplaySurfaceMTL& surface);
void CreateEngineBuffersMTL(ZozezDisplaySurfaceMTL& surface);
void DestroyEngineBuffersMTL(ZozezDisplaySurfaceMTL& surface);
// Takes the frame's drawable and hands the back-buffer pair to the device; false (frame
// skipped for this display, its handles keep their textures) when the layer has no
// drawable.
bool StartFrameMTL(ZozezDisplaySurfaceMTL& surface);
void EndFrameMTL(ZozezDisplaySurfaceMTL& surface);
// Once per frame before the player loop: advances the frame counter and begins the
// device's frame on the surface's buffers.
void BindMainTargetMTL(ZozezDisplaySurfaceMTL& surface);
// Makes the pair the render target and lets the engine capture the pending screenshot.
void ReadMetalScreenshot(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Draws the rendered target over the whole system-sized back buffer (the active render
// target), with the render manager's window rectangle set to the target size meanwhile.
void BlitToBackBuffer(const MTLTextureRef& target, int systemWidth, int systemHeight, int targetWidth,
                      int targetHeight);
// Takes the screenshot when asked, then hands the system pair to the device and has blit
// draw the intermediate target onto it.
using MetalBlitToBackBuffer = void (*)(const MTLTextureRef& target, int systemWidth, int systemHeight, int targetWidth,
                                       int targetHeight);
void PreparePresentMTL(ZozezDisplaySurfaceMTL& surface, MetalBlitToBackBuffer blit);
void PresentMTL(ZozezDisplaySurfaceMTL& surface);
// Commits the frame's command buffer; its completion reports the frame number.
void CommitFrameMTL();
// The process-wide Metal frame counter.
int32_t GetMetalFrameCounter();
