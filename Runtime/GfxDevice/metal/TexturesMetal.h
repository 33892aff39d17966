#pragma once
// The Metal device's texture registry (texture id -> texture and sampling settings), the
// pixel-format tables and the functions the platform layer uses to build render-surface
// records around its own textures. Device thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"

#include <cstdint>

struct TextureEntryMetal
{
    MTLTextureRef texture;
    uint32_t zero = 0;
    uint8_t filter = 0; // 0 point, 1 bilinear, 2 trilinear
    uint8_t wrap = 0;   // 0 repeat, 1 clamp
    uint8_t anisoLevel = 0;
    uint8_t flags = 0; // bit 0: has mip maps

    uint64_t SamplerKey() const;
};

// The registry entry of an id, or null.
TextureEntryMetal* FindMetalTexture(TextureID texture);
// Registers a texture for an id (replacing the texture of an existing entry).
void RegisterMetalTexture(TextureID texture, const MTLTextureRef& metalTexture);
void UnregisterMetalTexture(TextureID texture);
size_t GetMetalTextureCount();
void ReleaseMetalTextureRegistry();

// Pixel format of an engine texture format (sRGB variant when asked); invalid when unmapped.
MTLPixelFormat MetalTextureFormat(int format, bool sRGB);
// Pixel format of a render-texture format.
MTLPixelFormat MetalRenderTextureFormat(int format, bool sRGB);

// Size of a platform surface: width, height, samples and a fourth value that is always 1.
struct MetalSurfaceSize
{
    int width = 0;
    int height = 0;
    int samples = 1;
    int one = 1;
};
// Fills (or, given null, makes) a record without storage.
RenderSurfaceMetal* InitRenderSurface(RenderSurfaceMetal* surface, bool isColor, TextureID texture, uint32_t flags,
                                      const MetalSurfaceSize& size);
RenderSurfaceMetal* CreateDummyRenderSurface(bool isColor, const MetalSurfaceSize& size);
void FreeRenderSurfaceRecord(RenderSurfaceMetal* surface);
// Registers the texture under the surface's id (a new id without a surface); the id.
TextureID SetRenderSurfaceTexture(RenderSurfaceMetal* surface, const MTLTextureRef& texture);
// Registers the 4 x 4 default texture for an id (bilinear, clamped, no mip maps).
void UseDefaultTexture(TextureID texture);
