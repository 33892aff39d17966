#pragma once
// The software decompression entry point: turns one compressed level into RGBA32
// pixels (rows in memory order, a stride of dstWidth pixels) for devices that cannot
// sample the format and for pixel reads. Any thread.

#include <cstdint>

// Decodes PVRTC (30-33), ETC2 (45-47) and S3TC (DXT1, DXT3, DXT5) levels of width x height
// pixels from src into dst (dstWidth x dstHeight pixels, at least the level rounded up to
// whole blocks) and returns true; returns false and writes nothing for every other format
// and for PVRTC levels whose sides are not powers of two. src must hold the level's size
// (CalculateImageSize).
bool DecompressPVRTCImage(int format, int width, int height, const uint8_t* src, int dstWidth, int dstHeight,
                          uint8_t* dst);
// The same with the level's mip index, which the decoders do not need.
bool DecompressPVRTCImage(int format, int width, int height, int mipLevel, const uint8_t* src, int dstWidth,
                          int dstHeight, uint8_t* dst);
// True for the formats the entry point decodes.
bool CanDecompressTextureFormat(int format);
