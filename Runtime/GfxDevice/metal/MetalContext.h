#pragma once
// The process-wide part of the Metal device that the platform layer reaches without a
// device pointer: the Metal device, queue, frame's command buffer and open encoder, the
// active render targets, the back-buffer surfaces and frame numbers, plus the hooks the
// platform layer fills and its frame entry points. Device thread, except
// MetalFrameCompleted (any thread; a plain store of the frame number).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "platform/metal/Metal.h"

#include <atomic>
#include <cstdint>

// A render colour or depth surface of the Metal device.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    // colorSurface and backBuffer of the base are the record's isColor and isBackBuffer.
    uint8_t loadAction = 0;      // 2: previous contents need not be loaded
    uint8_t storeAction = 0;     // 1: contents need not be stored
    MTLTextureRef texture;       // multisample storage when samples > 1
    MTLTextureRef secondTexture; // colour: resolve texture; depth: stencil texture
};

constexpr uint32_t kSurfaceFlagDummy = 0x40;

// The active render-target set, compared and copied as a whole.
struct MetalTargets
{
    RenderSurfaceMetal* colors[4];
    RenderSurfaceMetal* depth;
    int32_t count;
    int32_t mipLevel;
    int32_t face;
};

enum MetalPassState : int32_t
{
    kMetalPassNeeded = 0,
    kMetalPassOpen = 1,
    kMetalPassEnded = 2,
};

constexpr int kMetalDescriptorClassCount = 14;

struct MetalContext
{
    MTLDeviceRef device;
    MTLCommandQueueRef commandQueue;
    MTLCommandBufferRef commandBuffer;
    MTLRenderCommandEncoderRef encoder;
    int32_t passState = kMetalPassNeeded;
    MetalTargets targets = {};
    int32_t viewport[4] = {};
    int32_t scissor[4] = {};
    RenderSurfaceMetal backBufferColor;
    RenderSurfaceMetal backBufferDepth;
    const MTLClass* descriptorClasses[kMetalDescriptorClassCount] = {};
    int32_t currentFrame = 0;
    std::atomic<int32_t> completedFrame{0};
    MTLTextureRef defaultTexture;
};
MetalContext& GetMetalContext();

// What the platform layer offers the Metal device; each may be null.
struct MetalPlatformHooks
{
    // The Metal device made at start-up, or null when Metal is not in use.
    MTLDeviceRef (*getMetalDevice)() = nullptr;
    // The Metal framework bundle, whose classNamed gives the descriptor classes.
    const MTLFrameworkBundle* (*getMetalBundle)() = nullptr;
    // The main display surface's command queue.
    MTLCommandQueueRef (*getCommandQueue)() = nullptr;
    // Fills the screen size and starts the main display's rendering.
    void (*initRenderingAndGetScreenSize)(int* width, int* height) = nullptr;
    // The display manager's start of frame rendering.
    void (*startFrameRendering)() = nullptr;
    // The application's present callback.
    void (*present)() = nullptr;
    // The render manager's window rectangle.
    void (*setWindowRect)(int x, int y, int width, int height) = nullptr;
    void (*getWindowRect)(int* x, int* y, int* width, int* height) = nullptr;
    // Draws a clear of the current viewport (a pass is open, so it cannot be a load action).
    void (*clearByDrawing)(uint32_t flags, const float color[4], float depth, int32_t stencil) = nullptr;
    // The system-version flag for 8.1 or later (front and back stencil faces).
    bool systemVersionAtLeast8_1 = true;
};
void SetMetalPlatformHooks(const MetalPlatformHooks& hooks);
const MetalPlatformHooks& GetMetalPlatformHooks();

// Platform entry points of the frame.
void MetalBeginFrame(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth, int frame);
MTLCommandBufferRef MetalTakeCommandBuffer();
void MetalFrameCompleted(int frame);
void MetalSetBackBuffer(const RenderSurfaceMetal& color, const RenderSurfaceMetal& depth);
