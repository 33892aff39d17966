// Format queries, image and mip-chain sizes, and the checks on texture data from files.

#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"

#include <gtest/gtest.h>

namespace
{
// Expected answers for one format value. pixelBytes is 0 both for block-compressed formats and for
// invalid values, so it cannot tell them apart; the valid and compressed columns do that.
struct FormatRow
{
    int format;
    int pixelBytes;
    bool valid;
    bool compressed;
    int alignment;
    int minMip;
    const char* family;
};

TEST(TextureFormat, QueriesMatchTheFormatTable)
{
    // The bare numbers 0, 15, 16, 18, 29, 37, 60 and -1 are values that must be refused. Each
    // still has to answer the other queries with harmless defaults: 0 bytes, alignment 1, minimum
    // mip 1 and the family "UNKNOWN". CompressedReserved38 differs from its neighbour 37: it
    // counts as valid and compressed although it has no family.
    const FormatRow rows[] = {
        {0, 0, false, false, 1, 1, "UNKNOWN"},
        {Alpha8, 1, true, false, 1, 1, "UNKNOWN"},
        {ARGBFloat, 16, true, false, 1, 1, "UNKNOWN"},
        {LumAlpha16, 2, true, false, 1, 1, "UNKNOWN"},
        {DXT1, 0, true, true, 4, 4, "DXT"},
        {DXT5, 0, true, true, 4, 4, "DXT"},
        {15, 0, false, false, 1, 1, "UNKNOWN"},
        {16, 0, false, false, 1, 1, "UNKNOWN"},
        {RGBAHalf, 8, true, false, 1, 1, "UNKNOWN"},
        {18, 0, false, false, 1, 1, "UNKNOWN"},
        {29, 0, false, false, 1, 1, "UNKNOWN"},
        {PVRTC_RGB2, 0, true, true, 1, 16, "PVRTC"},
        {PVRTC_RGBA4, 0, true, true, 1, 8, "PVRTC"},
        {ETC_RGB4, 0, true, true, 4, 4, "ETC1"},
        {ATC_RGBA8, 0, true, true, 4, 4, "ATC"},
        {37, 0, false, false, 1, 1, "UNKNOWN"},
        {CompressedReserved38, 0, true, true, 1, 1, "UNKNOWN"},
        {EAC_RG_SIGNED, 0, true, true, 4, 4, "EAC"},
        {ETC2_RGBA8, 0, true, true, 4, 4, "ETC2"},
        {ASTC_12x12, 0, true, true, 1, 1, "UNKNOWN"},
        {ASTC_ALT_4x4, 0, true, true, 1, 1, "UNKNOWN"},
        {60, 0, false, false, 1, 1, "UNKNOWN"},
        {-1, 0, false, false, 1, 1, "UNKNOWN"},
    };
    for (const FormatRow& r : rows)
    {
        // The expectations below do not print the format, so the trace is what ties a failure to
        // its row.
        SCOPED_TRACE(r.format);
        EXPECT_EQ(r.pixelBytes, GetTextureFormatPixelBytes(r.format));
        EXPECT_EQ(r.valid, IsValidTextureFormat(r.format));
        EXPECT_EQ(r.compressed, IsCompressedTextureFormat(r.format));
        EXPECT_EQ(r.alignment, GetTextureFormatBlockAlignment(r.format));
        EXPECT_EQ(r.minMip, GetTextureFormatMinimumMipSize(r.format));
        // Compares the characters; EXPECT_EQ on two const char* values would compare addresses.
        EXPECT_STREQ(r.family, GetTextureFormatFamily(r.format));
    }
    // A block format has no size per pixel, so its row size comes out as 0 rather than as a guess.
    // RGB24 gives 10 * 3 = 30, with no padding to a multiple of 4.
    EXPECT_EQ(0, GetTextureFormatRowBytes(10, DXT1));
    EXPECT_EQ(30, GetTextureFormatRowBytes(10, RGB24));
}

TEST(TextureFormat, RenderTextureClasses)
{
    for (int f = 0; f < 20; ++f)
    {
        EXPECT_EQ(f == 1 || f == 3, IsDepthRenderTextureFormat(f)) << f;
        // The depth values 1 and 3 must pass both queries, while 2, 13 and 15 pass this one alone.
        // Running up to 19 also covers values that belong to neither class.
        EXPECT_EQ(f == 1 || f == 2 || f == 3 || f == 13 || f == 15, IsHalfOrDepthRenderTextureFormat(f)) << f;
    }
}

TEST(ImageSize, OneImageInEveryStorageRule)
{
    struct Case
    {
        // The 1x1 rows pin the smallest size of each block format, such as 32 bytes for PVRTC.
        // Larger sizes follow different rules: 5x5 DXT1 rounds up to 2x2 blocks of 8 bytes = 32,
        // and 13x13 ASTC_12x12 to 2x2 blocks of 16 = 64, but 6x6 ETC_RGB4 is plain 6 * 6 / 2 = 18
        // with no rounding to blocks.
        int width, height, format, bytes;
    } cases[] = {
        {1, 1, DXT1, 8},        {1, 1, ATC_RGB4, 8},      {1, 1, DXT5, 16},
        {1, 1, ATC_RGBA8, 16},  {1, 1, PVRTC_RGB2, 32},   {1, 1, PVRTC_RGBA2, 32},
        {1, 1, PVRTC_RGB4, 32}, {1, 1, PVRTC_RGBA4, 32},  {1, 1, ETC_RGB4, 8},
        {1, 1, EAC_R, 8},       {1, 1, ETC2_RGB, 8},      {1, 1, EAC_RG, 16},
        {1, 1, ETC2_RGBA8, 16}, {1, 1, ASTC_4x4, 16},     {1, 1, ASTC_ALT_12x12, 16},
        {6, 6, ETC_RGB4, 18},   {13, 13, ASTC_12x12, 64}, {5, 5, DXT1, 32},
        {3, 7, RGB24, 63},      {2, 2, ARGBFloat, 64},    {4, 4, CompressedReserved38, 0},
        {4, 4, 37, 0},          {0, 4, RGBA32, 0},
    };
    // Formats without a storage rule (37 and CompressedReserved38) and a zero width give 0, so a
    // caller has to treat 0 as "no image".
    for (const Case& c : cases)
        EXPECT_EQ(c.bytes, CalculateImageSize(c.width, c.height, c.format)) << c.format << " " << c.width;
    // The upload size counts 4 bytes for a 3-byte pixel: 4 * 4 * 4 = 64, against 4 * 4 * 3 = 48 in
    // storage. BGR24 follows the same rule as RGB24.
    EXPECT_EQ(64, CalculateImageSizeForUpload(4, 4, RGB24));
    EXPECT_EQ(48, CalculateImageSize(4, 4, RGB24));
    EXPECT_EQ(64, CalculateImageSizeForUpload(4, 4, BGR24));
}

TEST(ImageSize, MipCountsAndChainSizes)
{
    struct Count
    {
        // Unsigned, because 0x80000000 does not fit a signed int; its top bit gives the full 32
        // levels. The largest side decides the count: 3x5 goes 5, 2, 1 = 3 levels, and a depth of
        // 300 alone gives 9.
        uint32_t w, h, d;
        int levels;
    } counts[] = {{1, 1, 1, 1}, {2, 1, 1, 2},    {3, 5, 1, 3},   {1024, 512, 1, 11},
                  {0, 0, 0, 0}, {512, 1, 1, 10}, {1, 1, 300, 9}, {0x80000000u, 1, 1, 32}};
    for (const Count& c : counts)
        EXPECT_EQ(c.levels, CalculateMipMapCount3D(c.w, c.h, c.d)) << c.w << "x" << c.h << "x" << c.d;

    EXPECT_EQ(0, CalculateMipMapsSize(0, 16, RGBA32, 5));
    // Zero levels take zero bytes, which lets the same function serve as the byte offset of a mip
    // level: the size of the levels before it.
    EXPECT_EQ(0, CalculateMipMapsSize(4, 4, RGBA32, 0));
    EXPECT_EQ(84, CalculateMipMapsSize(4, 4, RGBA32, 3));
    // A side stops halving at 1: 3x1 takes 9 bytes, then 1x1 takes 3.
    EXPECT_EQ(12, CalculateMipMapsSize(3, 1, RGB24, 2));
    EXPECT_EQ(64 + 16 + 4, CalculateImageSizeWithMipMaps(4, 4, RGBA32));
    // Block formats keep whole blocks at the small levels: 8x8 DXT1 = 32 + 8 + 8 + 8.
    EXPECT_EQ(56, CalculateImageSizeWithMipMaps(8, 8, DXT1));
}

TEST(TextureData, ValidationAcceptsOnlyMatchingHeaders)
{
    const TextureDataLayout rgba{.format = RGBA32, .width = 4, .height = 4, .mipMap = true};
    EXPECT_EQ(84, CalculateTextureImageSize(rgba));
    EXPECT_EQ(TextureDataError::kNone, ValidateTextureData(rgba, 84, 84));
    // A declared image size of -1 means "not given" and skips that comparison; the byte count is
    // still checked.
    EXPECT_EQ(TextureDataError::kNone, ValidateTextureData(rgba, -1, 84));

    const TextureDataLayout cube{.format = DXT1, .width = 8, .height = 8, .imageCount = 6};
    // The declared size is that of one image, 2x2 blocks of 8 bytes = 32, while the byte count
    // covers all six.
    EXPECT_EQ(TextureDataError::kNone, ValidateTextureData(cube, 32, 6 * 32));
    EXPECT_EQ(TextureDataError::kByteCountMismatch, ValidateTextureData(cube, 32, 5 * 32));

    const TextureDataLayout volume{.format = Alpha8, .width = 4, .height = 4, .depth = 4, .mipMap = true};
    // 4x4x4 + 2x2x2 + 1x1x1
    EXPECT_EQ(73, CalculateTextureImageSize(volume));

    // Layouts that must be refused, with the error each one earns. The rows with -1 and 0 bytes
    // would also fail the byte count, so they show that format, dimensions and limits are judged
    // before it. 4x40000 needs only 640000 bytes and is refused for its side length; 16384x16384
    // at 16 bytes a pixel is 2^32 bytes, and nine images of 2^28 bytes pass the signed 32-bit
    // range. 63 and 65 bytes against 64 show that the count must match exactly.
    struct Bad
    {
        TextureDataLayout layout;
        int64_t imageSize;
        int64_t bytes;
        TextureDataError error;
    } bad[] = {
        {{.format = 37, .width = 4, .height = 4}, -1, 0, TextureDataError::kInvalidFormat},
        {{.format = 0, .width = 4, .height = 4}, -1, 0, TextureDataError::kInvalidFormat},
        {{.format = RGBA32, .width = 0, .height = 4}, -1, 0, TextureDataError::kInvalidDimensions},
        {{.format = RGBA32, .width = 4, .height = -4}, -1, 0, TextureDataError::kInvalidDimensions},
        {{.format = RGBA32, .width = 4, .height = 4, .imageCount = 0}, -1, 0, TextureDataError::kInvalidDimensions},
        {{.format = RGBA32, .width = 4, .height = 40000}, -1, 0, TextureDataError::kTooLarge},
        {{.format = ARGBFloat, .width = 16384, .height = 16384}, -1, 0, TextureDataError::kTooLarge},
        {{.format = RGBA32, .width = 8192, .height = 8192, .imageCount = 9}, -1, 0, TextureDataError::kTooLarge},
        {{.format = RGBA32, .width = 4, .height = 4}, 60, 64, TextureDataError::kImageSizeMismatch},
        {{.format = RGBA32, .width = 4, .height = 4}, 64, 63, TextureDataError::kByteCountMismatch},
        {{.format = RGBA32, .width = 4, .height = 4}, 64, 65, TextureDataError::kByteCountMismatch},
    };
    for (const Bad& b : bad)
    {
        EXPECT_EQ(b.error, ValidateTextureData(b.layout, b.imageSize, b.bytes))
            << b.layout.format << " " << b.layout.width << "x" << b.layout.height;
        // None of these errors may fall through to the text for success.
        EXPECT_STRNE("Texture data is valid", GetTextureDataErrorMessage(b.error));
    }
}
} // namespace
