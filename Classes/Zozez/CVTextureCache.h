#pragma once
// The texture-cache layer that camera and video frames go through. This host's caches are
// unsupported: no cache is made (the failure is printed with the platform's status), so
// callers take the upload path. Main thread.

#include "platform/video/PixelBuffer.h"

#include <cstdint>
#include <memory>

bool CVTextureCacheSupported();
// Null after printing "Error at CVOpenGLESTextureCacheCreate: %d".
std::shared_ptr<CoreVideo::TextureCache> MakeCVTextureCache();
void ClearCVTextureCache(CoreVideo::TextureCache* cache);
// Null without a cache or image (nothing printed), or after printing the failure.
std::shared_ptr<CoreVideo::CacheTexture> MakeTextureFromCVImage(CoreVideo::TextureCache* cache,
                                                                const CoreVideo::PixelBuffer* image, int32_t width,
                                                                int32_t height);
std::shared_ptr<CoreVideo::PixelBuffer> MakeCVPixelBuffer(int32_t width, int32_t height);
// The pixel buffer goes out through pixelBuffer even when no texture can be made.
std::shared_ptr<CoreVideo::CacheTexture> MakeCVRenderTarget(CoreVideo::TextureCache* cache, int32_t width,
                                                            int32_t height,
                                                            std::shared_ptr<CoreVideo::PixelBuffer>* pixelBuffer);
// The texture of a cache texture for each API (asserted to be the selected one; there is
// none to give on this host), and whichever of the two matches the selected API.
uint32_t GetGLTextureFromCVTextureCache(const CoreVideo::CacheTexture* texture);
intptr_t GetMetalTextureFromCVTextureCache(const CoreVideo::CacheTexture* texture);
// Native texture name of a cache texture (0 for none).
intptr_t GetTextureFromCVTexture(const CoreVideo::CacheTexture* texture);
bool CVTextureIsFlipped(const CoreVideo::CacheTexture* texture);
