/*
 * Turns a format and dimensions into byte counts. CalculateImageSize64 holds the per-format
 * arithmetic, and the other size functions reach it directly or through the 32-bit wrapper, adding
 * up mip levels, slices or images on top. The layout functions do their sums in 64 bits and
 * compare them with INT32_MAX, after testing the format and dimensions. Nothing here keeps state
 * between calls.
 */
#include "Runtime/Image/ImageSize.h"

#include "Runtime/Image/TextureFormat.h"

#include <algorithm>
#include <climits>

namespace
{
// Rounds up for the positive values passed here: 5 pixels in blocks of 4 give (5 + 3) / 4 = 2
// blocks.
int64_t CeilDiv(int64_t x, int64_t k)
{
    return (x + k - 1) / k;
}

int AstcFootprint(int format)
{
    // Indexed by distance from the first format of a range, so both ranges must keep their six
    // formats consecutive and in this order.
    static constexpr int kFootprints[6] = {4, 5, 6, 8, 10, 12};
    if (format >= ASTC_4x4 && format <= ASTC_12x12)
        return kFootprints[format - ASTC_4x4];
    if (format >= ASTC_ALT_4x4 && format <= ASTC_ALT_12x12)
        return kFootprints[format - ASTC_ALT_4x4];
    return 0;
}
} // namespace

int64_t CalculateImageSize64(int64_t width, int64_t height, int format)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Formats with whole bytes per pixel end here; a result of 0 sends the rest on to the block
    // formats below.
    const int pixelBytes = GetTextureFormatPixelBytes(format);
    if (pixelBytes != 0)
        return width * height * pixelBytes;
    switch (format)
    {
    case DXT1:
    case ATC_RGB4:
        return CeilDiv(width, 4) * CeilDiv(height, 4) * 8;
    case DXT3:
    case DXT5:
    case ATC_RGBA8:
        return CeilDiv(width, 4) * CeilDiv(height, 4) * 16;
    case PVRTC_RGB2:
    case PVRTC_RGBA2:
        // Dimensions below the minimum count as the minimum, so a 1 x 1 level still takes (16 * 2
        // * 8 + 7) / 8 = 32 bytes.
        return (std::max<int64_t>(width, 16) * 2 * std::max<int64_t>(height, 8) + 7) / 8;
    case PVRTC_RGB4:
    case PVRTC_RGBA4:
        return (std::max<int64_t>(width, 8) * 4 * std::max<int64_t>(height, 8) + 7) / 8;
    case ETC_RGB4:
    case EAC_R:
    case EAC_R_SIGNED:
    case ETC2_RGB:
    case ETC2_RGBA1:
        return (std::max<int64_t>(width, 4) * 4 * std::max<int64_t>(height, 4) + 7) / 8;
    case EAC_RG:
    case EAC_RG_SIGNED:
    case ETC2_RGBA8:
        return (std::max<int64_t>(width, 4) * 8 * std::max<int64_t>(height, 4) + 7) / 8;
    default:
        break;
    }
    const int k = AstcFootprint(format);
    if (k != 0)
        return CeilDiv(width, k) * CeilDiv(height, k) * 16;
    return 0;
}

int CalculateImageSize(int width, int height, int format)
{
    return int(CalculateImageSize64(width, height, format));
}

int CalculateImageSizeForUpload(int width, int height, int format)
{
    if (format == RGB24 || format == BGR24)
        format = ARGB32;
    return CalculateImageSize(width, height, format);
}

int CalculateMipMapCount3D(uint32_t width, uint32_t height, uint32_t depth)
{
    uint32_t largest = std::max(width, std::max(height, depth));
    int count = 0;
    // Each pass drops one bit: 5 goes 5, 2, 1, 0 and gives 3 levels.
    while (largest != 0)
    {
        ++count;
        largest >>= 1;
    }
    return count;
}

int CalculateMipMapsSize(int width, int height, int format, int levelCount)
{
    if (width == 0 || height == 0 || levelCount <= 0)
        return 0;
    int total = 0;
    for (int i = 0; i < levelCount; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined, so the shift stops at 31, where max
        // already holds a positive edge at 1.
        const int s = std::min(i, 31);
        total += CalculateImageSize(std::max(1, width >> s), std::max(1, height >> s), format);
    }
    return total;
}

int CalculateImageSizeWithMipMaps(int width, int height, int format)
{
    return CalculateMipMapsSize(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

int64_t CalculateTextureImageSize(const TextureDataLayout& layout)
{
    if (!IsValidTextureFormat(layout.format))
        return -1;
    if (layout.width < 1 || layout.height < 1 || layout.depth < 1 || layout.width > kMaxTextureDataDimension ||
        layout.height > kMaxTextureDataDimension || layout.depth > kMaxTextureDataDimension)
        return -1;
    const int levels = layout.mipMap ? CalculateMipMapCount3D(layout.width, layout.height, layout.depth) : 1;
    int64_t total = 0;
    for (int i = 0; i < levels; ++i)
    {
        // The edge limit of 16384 allows at most 15 levels, so i stays below the width of an int.
        // Depth halves too: 8 x 8 x 4 is followed by 4 x 4 x 2, 2 x 2 x 1 and 1 x 1 x 1.
        const int64_t w = std::max(1, layout.width >> i);
        const int64_t h = std::max(1, layout.height >> i);
        const int64_t d = std::max(1, layout.depth >> i);
        total += CalculateImageSize64(w, h, layout.format) * d;
        if (total > INT32_MAX)
            return -1;
    }
    return total;
}

TextureDataError ValidateTextureData(const TextureDataLayout& layout, int64_t completeImageSize, int64_t byteCount)
{
    if (!IsValidTextureFormat(layout.format))
        return TextureDataError::kInvalidFormat;
    if (layout.width < 1 || layout.height < 1 || layout.depth < 1 || layout.imageCount < 1)
        return TextureDataError::kInvalidDimensions;
    // An edge above the limit passes the test before this and comes back as -1, so it is reported
    // as kTooLarge, not kInvalidDimensions.
    const int64_t imageSize = CalculateTextureImageSize(layout);
    if (imageSize < 0 || imageSize * layout.imageCount > INT32_MAX)
        return TextureDataError::kTooLarge;
    // Any negative stored size skips this comparison, not only -1.
    if (completeImageSize >= 0 && completeImageSize != imageSize)
        return TextureDataError::kImageSizeMismatch;
    if (byteCount != imageSize * layout.imageCount)
        return TextureDataError::kByteCountMismatch;
    return TextureDataError::kNone;
}

const char* GetTextureDataErrorMessage(TextureDataError error)
{
    switch (error)
    {
    case TextureDataError::kNone:
        return "Texture data is valid";
    case TextureDataError::kInvalidFormat:
        return "Texture data has an invalid texture format";
    case TextureDataError::kInvalidDimensions:
        return "Texture data has an invalid size or image count";
    case TextureDataError::kTooLarge:
        return "Texture data is larger than a texture can hold";
    case TextureDataError::kImageSizeMismatch:
        return "Texture data image size does not match its format and dimensions";
    case TextureDataError::kByteCountMismatch:
        return "Texture data byte count does not match its format, dimensions and image count";
    }
    return "Texture data is invalid";
}
