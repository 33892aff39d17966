#pragma once
// Turns a video frame (a BGRA pixel buffer) into a texture of the current rendering
// interface: through the texture cache when there is one, otherwise by uploading the
// pixels into one of two textures in turn. Shared by camera capture and video playback.
// Main thread.

#include "platform/video/PixelBuffer.h"

#include <cstdint>
#include <memory>

struct CMVideoSampling
{
    std::shared_ptr<CoreVideo::TextureCache> cvTextureCache;
    std::shared_ptr<CoreVideo::CacheTexture> cvTextureCacheTexture;
    std::shared_ptr<const CoreVideo::PixelBuffer> cvImageBuffer;
    uint32_t glTex[2] = {0, 0};
};

// The texture work of the upload path; OpenGL ES by default (a context must be current).
struct VideoTextureOps
{
    void (*generate)(uint32_t names[2]) = nullptr;
    void (*upload)(uint32_t name, const CoreVideo::PixelBuffer& frame) = nullptr;
    // Linear filtering and clamp-to-edge wrapping.
    void (*setSampling)(uint32_t name) = nullptr;
    void (*destroy)(const uint32_t names[2]) = nullptr;
};
// Null restores the OpenGL ES operations.
void SetVideoTextureOps(const VideoTextureOps* ops);

void CMVideoSamplingInitialize(CMVideoSampling* sampling);
void CMVideoSamplingUninitialize(CMVideoSampling* sampling);
// The frame's texture name, with the frame's size out; keeps the frame as the last one.
intptr_t CMVideoSamplingSampleBuffer(CMVideoSampling* sampling, std::shared_ptr<const CoreVideo::PixelBuffer> frame,
                                     int32_t* width, int32_t* height);
intptr_t CMVideoSamplingLastSampledTexture(const CMVideoSampling* sampling);
