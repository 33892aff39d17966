#pragma once
// The software decompression entry point: turns one compressed level into RGBA32
// pixels (rows in memory order, a stride of dstWidth pixels) for devices that cannot
// sample the format and for pixel reads. Any thread.

#include <cstdint>

// Decodes PVRTC (30-33) and ETC2 (45-47) levels of width x height pixels from src into dst
// (dstWidth x dstHeight pixels, at least the level rounded up to whole blocks) and returns
// true; returns false and writes nothing for every other format (S3TC included) and for
// PVRTC levels whose sides are not powers of two. src must hold the level's size
// (CalculateImageSize).
bool DecompressPVRTCImage(int format, int width, int height, const uint8_t* src, int dstWidth, int dstHeight,
                          uint8_t* dst);
// The same with the level's mip index, which the decoders do not need.
bool DecompressPVRTCImage(int format, int width, int height, int mipLevel, const uint8_t* src, int dstWidth,
                          int dstHeight, uint8_t* dst);
// DecompressPVRTCImage, and S3TC (DXT1, DXT3, DXT5) as well: what uploads to devices that
// cannot sample a format and pixel reads of compressed textures go through.
bool DecompressTextureImage(int format, int width, int height, const uint8_t* src, int dstWidth, int dstHeight,
                            uint8_t* dst);
// True for the formats DecompressTextureImage decodes.
bool CanDecompressTextureFormat(int format);
