/*
 * Answers questions about a texture format number from one table and a set of range tests, without
 * any state. The ranges depend on the numbering in the enum, where related formats are neighbours,
 * so inserting or moving a number changes several answers at once.
 */
#include "Runtime/Image/TextureFormat.h"

namespace
{
// Bytes per pixel, indexed by format number.
constexpr uint8_t kPixelBytes[kTexFormatCount] = {
    0, 1, 2, 3, 4, 4, 16, 2, 3, 2, // 0-9
    0, 0, 0, 2, 4, 0, 0,  8, 0, 0, // 10-19
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 20-29
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 30-39
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 40-49
    0, 0, 0, 0, 0, 0, 0,  0, 0, 0, // 50-59
};
static_assert(sizeof(kPixelBytes) == kTexFormatCount, "one entry per format number");

bool InRange(int format, int first, int last)
{
    return format >= first && format <= last;
}
} // namespace

int GetTextureFormatPixelBytes(int format)
{
    // Format numbers can come from files, so the table is indexed only after a range check;
    // unknown numbers give 0.
    if (format < 0 || format >= kTexFormatCount)
        return 0;
    return kPixelBytes[format];
}

int GetTextureFormatRowBytes(int width, int format)
{
    // Rows are tightly packed, with no alignment added: 101 RGB24 pixels take 303 bytes.
    return width * GetTextureFormatPixelBytes(format);
}

bool IsValidTextureFormat(int format)
{
    // The gaps 15, 16, 18 to 29 and 37 are not formats. The reserved numbers 38 to 40 count as
    // valid, and as compressed below.
    return InRange(format, 1, 14) || format == RGBAHalf || InRange(format, 30, 36) || InRange(format, 38, 59);
}

bool IsCompressedTextureFormat(int format)
{
    return InRange(format, DXT1, DXT5) || InRange(format, 30, 36) || InRange(format, 38, 59);
}

int GetTextureFormatBlockAlignment(int format)
{
    switch (format)
    {
    case DXT1:
    case DXT3:
    case DXT5:
    case ETC_RGB4:
    case ATC_RGB4:
    case ATC_RGBA8:
        return 4;
    default:
        // Covers the EAC and ETC2 formats, 41 to 47. PVRTC and ASTC fall through to 1.
        return InRange(format, EAC_R, ETC2_RGBA8) ? 4 : 1;
    }
}

int GetTextureFormatMinimumMipSize(int format)
{
    if (format == PVRTC_RGB2 || format == PVRTC_RGBA2)
        return 16;
    if (format == PVRTC_RGB4 || format == PVRTC_RGBA4)
        return 8;
    return GetTextureFormatBlockAlignment(format);
}

bool HasPixelFormatDescriptor(int format)
{
    // Must match the cases of GetPixelFormatForTextureFormat. The range 1 to 8 gives eight formats
    // and the three single tests the rest; LumAlpha16 is left out although it has a pixel size.
    return InRange(format, Alpha8, BGR24) || format == RGBA4444 || format == BGRA32 || format == RGBAHalf;
}

const char* GetTextureFormatFamily(int format)
{
    if (InRange(format, DXT1, DXT5))
        return "DXT";
    if (InRange(format, PVRTC_RGB2, PVRTC_RGBA4))
        return "PVRTC";
    if (format == ETC_RGB4)
        return "ETC1";
    if (format == ATC_RGB4 || format == ATC_RGBA8)
        return "ATC";
    if (InRange(format, EAC_R, EAC_RG_SIGNED))
        return "EAC";
    if (InRange(format, ETC2_RGB, ETC2_RGBA8))
        return "ETC2";
    // Reached by ASTC and the reserved numbers as well as by uncompressed formats.
    return "UNKNOWN";
}

int GetTextureFormatBlockBytes(int format)
{
    switch (format)
    {
    case DXT1:
    case ETC_RGB4:
    case ATC_RGB4:
    case EAC_R:
    case EAC_R_SIGNED:
    case ETC2_RGB:
    case ETC2_RGBA1:
        return 8;
    case DXT3:
    case DXT5:
    case ATC_RGBA8:
    case EAC_RG:
    case EAC_RG_SIGNED:
    case ETC2_RGBA8:
        return 16;
    default:
        return 0;
    }
}

// Render-texture formats have their own numbering, so 1 and 3 here are unrelated to Alpha8 and
// RGB24.
bool IsDepthRenderTextureFormat(int renderTextureFormat)
{
    return renderTextureFormat == 1 || renderTextureFormat == 3;
}

bool IsHalfOrDepthRenderTextureFormat(int renderTextureFormat)
{
    // Includes both depth formats accepted by IsDepthRenderTextureFormat, so the two lists have to
    // change together.
    switch (renderTextureFormat)
    {
    case 1:
    case 2:
    case 3:
    case 13:
    case 15:
        return true;
    default:
        return false;
    }
}
