#pragma once
// Render surfaces of the OpenGL ES 2 device and the framebuffers built for each distinct
// set of them, plus the entry points the platform layer uses to hand the screen's
// buffers to the device. Context thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>

struct RenderSurfaceGLES2 : RenderSurfaceBase
{
    int32_t format = 0;       // colour: render-texture format; depth: 0 none, 1 16-bit, 2 24-bit
    int32_t dimension = kTexDim2D;
    uint32_t renderbuffer = 0;
    bool stencil = false;     // depth storage with a stencil part
};

struct RenderTargetSetGLES2
{
    RenderSurfaceGLES2* color[4] = {};
    RenderSurfaceGLES2* depth = nullptr;
    int32_t colorCount = 0;
    int32_t mipLevel = 0;
    int32_t face = -1;

    bool operator==(const RenderTargetSetGLES2& o) const;
    bool operator!=(const RenderTargetSetGLES2& o) const { return !(*this == o); }
};

// The cache order: colour surfaces 0..3 and the depth surface by address, then the colour
// count, the mip level and the cube face.
bool CompareRenderTargetSets(const RenderTargetSetGLES2& a, const RenderTargetSetGLES2& b);
struct RenderTargetSetLessGLES2
{
    bool operator()(const RenderTargetSetGLES2& a, const RenderTargetSetGLES2& b) const;
};

using FramebufferCacheGLES2 = std::map<RenderTargetSetGLES2, uint32_t, RenderTargetSetLessGLES2>;

// Platform entry points: surfaces over GL objects the platform made for the screen.
// The surface is created when surface is null, else refilled; returns it.
RenderSurfaceGLES2* CreateExternalColorSurfaceGLES2(RenderSurfaceGLES2* surface, uint32_t glTexture,
                                                    uint32_t renderbuffer, int width, int height, bool is32Bit,
                                                    int samples, bool backBuffer);
RenderSurfaceGLES2* CreateExternalDepthSurfaceGLES2(RenderSurfaceGLES2* surface, uint32_t glTexture,
                                                    uint32_t renderbuffer, int width, int height, bool is24Bit,
                                                    int samples, bool backBuffer);
void DestroyExternalSurfaceGLES2(RenderSurfaceGLES2* surface);
// Enters a framebuffer for the set {color, depth, 1, 0, -1} of the current device.
void RegisterExternalFramebufferGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth, uint32_t framebuffer);
// Makes the given surfaces the device's back buffer (their framebuffer the back buffer's).
void SetDefaultFramebufferSurfacesGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth);
// The same, also marking the back buffer for clearing and making it the active target.
void BindDefaultFramebufferSurfacesGLES2(RenderSurfaceGLES2* color, RenderSurfaceGLES2* depth);
