#pragma once
// Texture uploads of the OpenGL ES 3 device: mip chains of 2D, cube and 3D textures and
// sub-rectangles, each choosing per format between a plain upload, a CPU conversion to
// the fallback format, a compressed upload and a CPU decompression to RGBA. Data sizes
// are checked against the levels read before anything is sent. Render thread only.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GfxDeviceGLES30;

void UploadTexture2DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize, int width,
                           int height, int format, int mipCount, int skipMipLevels, int colorSpace);
void UploadTextureSubData2DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize,
                                  int mipLevel, int x, int y, int width, int height, int format);
void UploadTextureCubeGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize,
                             int faceDataSize, int edge, int format, int mipCount, int colorSpace);
void UploadTexture3DGLES30(GfxDeviceGLES30& device, TextureID texture, const uint8_t* data, int dataSize, int width,
                           int height, int depth, int format, int mipCount);

// Level uploaders: each sends levels 0..levelCount-1 of a chain starting at width x height
// to target and answers the bytes sent to GL.
int UploadPlainLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                      const uint8_t* data);
int UploadCompressedLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                           const uint8_t* data);
int UploadConvertedLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                          const uint8_t* data, int fallbackFormat);
int UploadDecompressedLevels(uint32_t target, int format, bool srgb, int width, int height, int levelCount,
                             const uint8_t* data);

// Byte size of the first levelCount levels of a chain (64-bit: data from files).
int64_t GetMipChainBytesGLES30(int format, int width, int height, int levelCount);
// The memory-tracker key of a texture id.
const void* TextureMemoryKeyGLES30(TextureID texture);
