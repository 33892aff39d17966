#pragma once
// Texture-format numbers (stored in files as signed 32-bit values) and the pure
// queries on them: pixel and block sizes, classes, alignments. Any thread.

#include <cstdint>

enum TextureFormat : int32_t
{
    kTexFormatNone = 0,
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    ARGBFloat = 6,
    RGB565 = 7,
    BGR24 = 8,
    LumAlpha16 = 9,
    DXT1 = 10,
    DXT3 = 11,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RGBAHalf = 17,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    CompressedReserved38 = 38,
    CompressedReserved39 = 39,
    CompressedReserved40 = 40,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_4x4 = 48,
    ASTC_5x5 = 49,
    ASTC_6x6 = 50,
    ASTC_8x8 = 51,
    ASTC_10x10 = 52,
    ASTC_12x12 = 53,
    ASTC_ALT_4x4 = 54,
    ASTC_ALT_5x5 = 55,
    ASTC_ALT_6x6 = 56,
    ASTC_ALT_8x8 = 57,
    ASTC_ALT_10x10 = 58,
    ASTC_ALT_12x12 = 59,
    kTexFormatCount = 60, // numbers from here up are not texture formats
};

// Spare bytes an owning image allocates after its pixels.
constexpr int kImagePadding = 16;

// Bytes per pixel; 0 for block-compressed formats and numbers that are not formats.
int GetTextureFormatPixelBytes(int format);
// width x bytes per pixel; 0 for compressed formats.
int GetTextureFormatRowBytes(int width, int format);
bool IsValidTextureFormat(int format);
bool IsCompressedTextureFormat(int format);
// Device-side sizes are rounded up to a multiple of this (4 for 4x4 block formats).
int GetTextureFormatBlockAlignment(int format);
// The smallest edge a stored compressed level is treated as having.
int GetTextureFormatMinimumMipSize(int format);
// True for the eleven formats with a pixel-format descriptor (views, blits, pixel access).
bool HasPixelFormatDescriptor(int format);
// Family word used in messages about unsupported compressed formats ("DXT", "PVRTC", ... "UNKNOWN").
const char* GetTextureFormatFamily(int format);
// Bytes of one compressed block for the formats stored in 4x4 blocks of 8 or 16 bytes, else 0.
int GetTextureFormatBlockBytes(int format);

// Render-texture formats are numbered by the render-texture code; these two tests live here.
bool IsDepthRenderTextureFormat(int renderTextureFormat);
bool IsHalfOrDepthRenderTextureFormat(int renderTextureFormat);
