// Image views and owning images: clipping, flipping, reshaping, offset blits, mip chains,
// border padding and compressed block copies.

#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageOperations.h"
#include "Runtime/Image/ImageSize.h"
#include "Runtime/Image/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace
{
// An Alpha8 buffer whose pixel (x, y) holds y * width + x.
std::vector<uint8_t> Numbered(int width, int height)
{
    std::vector<uint8_t> v(size_t(width * height));
    std::iota(v.begin(), v.end(), uint8_t(0));
    return v;
}

TEST(ImageReference, ViewsWithoutDescriptorOrPixelsAreEmpty)
{
    uint8_t bytes[64] = {};
    const ImageReference views[] = {ImageReference(4, 4, 8, DXT1, bytes), ImageReference(4, 4, 8, LumAlpha16, bytes),
                                    ImageReference(0, 4, 0, RGBA32, bytes), ImageReference(4, 4, 16, RGBA32, nullptr),
                                    ImageReference(4, 4, 16, 60, bytes)};
    for (ImageReference v : views)
    {
        EXPECT_FALSE(v.HasData());
        EXPECT_FALSE(v.ClipImage(0, 0, 2, 2).HasData());
        v.FlipImageY();
        ImageReference target(4, 4, 16, RGBA32, bytes);
        target.BlitImage(v, 0);
    }
    for (uint8_t b : bytes)
        EXPECT_EQ(0, b);
}

TEST(ImageReference, ClipClampsOriginAndCutsAtFarEdges)
{
    std::vector<uint8_t> pixels = Numbered(10, 10);
    const ImageReference view(10, 10, 10, Alpha8, pixels.data());

    const ImageReference corner = view.ClipImage(8, 8, 5, 5);
    EXPECT_EQ(2, corner.GetWidth());
    EXPECT_EQ(2, corner.GetHeight());
    EXPECT_EQ(10, corner.GetRowBytes());
    EXPECT_EQ(88, corner.GetImageData()[0]);

    const ImageReference negative = view.ClipImage(-2, 0, 5, 5);
    EXPECT_EQ(5, negative.GetWidth());
    EXPECT_EQ(pixels.data(), negative.GetImageData());

    EXPECT_FALSE(view.ClipImage(12, 0, 5, 5).HasData());
    EXPECT_FALSE(view.ClipImage(0, 0, 0, 5).HasData());
    EXPECT_FALSE(view.ClipImage(3, 3, -1, 2).HasData());
}

TEST(ImageReference, FlipMovesOnlyImageBytesAndKeepsMiddleRow)
{
    // 2x3 RGB24 with a row stride of 8: the two padding bytes of each row stay put.
    std::vector<uint8_t> pixels(24);
    std::iota(pixels.begin(), pixels.end(), uint8_t(0));
    ImageReference view(2, 3, 8, RGB24, pixels.data());
    view.FlipImageY();
    const std::vector<uint8_t> expected = {16, 17, 18, 19, 20, 21, 6, 7, 8, 9, 10, 11,
                                           12, 13, 14, 15, 0,  1,  2, 3, 4, 5, 22, 23};
    EXPECT_EQ(expected, pixels);
}

TEST(Image, SetImageDimensionsKeepsOrReplacesTheBuffer)
{
    Image image(4, 4, RGBA32);
    ASSERT_TRUE(image.HasData());
    uint8_t* before = image.GetImageData();
    image.SetImageDimensions(2, 2, RGBA32, false);
    EXPECT_EQ(before, image.GetImageData());
    EXPECT_EQ(8, image.GetRowBytes());

    Image exact(4, 4, RGBA32);
    exact.SetImageDimensions(2, 2, RGBA32, true);
    EXPECT_TRUE(exact.HasData());
    EXPECT_EQ(2, exact.GetWidth());

    // Formats without a descriptor never hold a buffer, so no view can address it.
    exact.SetImageDimensions(2, 2, LumAlpha16, false);
    EXPECT_FALSE(exact.HasData());
    EXPECT_FALSE(Image(0, 4, RGBA32).HasData());
    EXPECT_FALSE(Image(4, 4, DXT5).HasData());
}

TEST(Image, ReformatFromItselfKeepsThePicture)
{
    Image image(2, 1, RGBA32);
    const uint8_t pixels[8] = {0, 0, 0, 255, 200, 100, 40, 255};
    std::memcpy(image.GetImageData(), pixels, 8);
    image.ReformatImage(3, 1, RGB24, 2);
    ASSERT_TRUE(image.HasData());
    EXPECT_EQ(RGB24, image.GetFormat());
    EXPECT_EQ(9, image.GetRowBytes());
    // Different formats scale by point sampling: 2 -> 3 samples source pixels 0, 0 and 1.
    const uint8_t expected[9] = {0, 0, 0, 0, 0, 0, 200, 100, 40};
    EXPECT_EQ(0, std::memcmp(expected, image.GetImageData(), 9));

    uint8_t* unchanged = image.GetImageData();
    image.ReformatImage(3, 1, RGB24, 0);
    EXPECT_EQ(unchanged, image.GetImageData());
}

TEST(ImageReference, BlitAtClipsAgainstTheDestination)
{
    std::vector<uint8_t> src = Numbered(4, 2);
    struct Case
    {
        int x, y;
        std::vector<uint8_t> expected; // 4x3 destination, 0xEE untouched
    } cases[] = {
        {1, 1, {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0, 1, 2, 0xEE, 4, 5, 6}},
        {-2, 0, {2, 3, 0xEE, 0xEE, 6, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {0, -1, {4, 5, 6, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}},
        {4, 0, std::vector<uint8_t>(12, 0xEE)},
        {-4, 0, std::vector<uint8_t>(12, 0xEE)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> dst(12, 0xEE);
        ImageReference(4, 3, 4, Alpha8, dst.data()).BlitImageAt(ImageReference(4, 2, 4, Alpha8, src.data()), c.x, c.y);
        EXPECT_EQ(c.expected, dst) << c.x << "," << c.y;
    }
    // Formats are converted at the offset: Alpha8 into RGBA32 lands in the alpha byte.
    std::vector<uint8_t> rgba(4 * 4 * 1, 0);
    ImageReference(4, 1, 16, RGBA32, rgba.data()).BlitImageAt(ImageReference(4, 2, 4, Alpha8, src.data()), 2, 0);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), rgba);
}

TEST(ImageOperations, MipChainOfFlatAndVolumeImages)
{
    // 5x5x1: levels 2x2 and 1x1 follow level 0 directly.
    std::vector<uint8_t> chain(size_t(CalculateImageSizeWithMipMaps(5, 5, Alpha8)), 0xEE);
    std::fill(chain.begin(), chain.begin() + 25, uint8_t(80));
    CreateMipMap(chain.data(), 5, 5, 1, Alpha8);
    EXPECT_EQ(25u + 4u + 1u, chain.size());
    for (size_t i = 25; i < chain.size(); ++i)
        EXPECT_EQ(80, chain[i]) << i;

    // 8x8x4 Alpha8: slices hold 10, 20, 30, 50; level 1 slices average pairs: 15 and 40.
    const int w = 8, d = 4;
    std::vector<uint8_t> volume(size_t(w * w * d + 4 * 4 * 2 + 2 * 2 * 1 + 1), 0xEE);
    const uint8_t sliceValues[4] = {10, 20, 30, 50};
    for (int s = 0; s < d; ++s)
        std::fill(volume.begin() + s * 64, volume.begin() + (s + 1) * 64, sliceValues[s]);
    CreateMipMap(volume.data(), w, w, d, Alpha8);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(15, volume[size_t(256 + i)]);
        EXPECT_EQ(40, volume[size_t(256 + 16 + i)]);
    }
    // Level 2 (2x2x1) averages 15 and 40 with truncation; level 3 keeps it.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(27, volume[size_t(288 + i)]);
    EXPECT_EQ(27, volume[292]);
}

TEST(ImageOperations, PadImageBorderRepeatsLastUsedRowAndColumn)
{
    std::vector<uint8_t> pixels(16, 0);
    pixels[0] = 1;
    pixels[1] = 2;
    pixels[4] = 3;
    pixels[5] = 4;
    PadImageBorder(ImageReference(4, 4, 4, Alpha8, pixels.data()), 2, 2);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4, 3, 4, 4, 4}), pixels);
}

TEST(ImageOperations, CompressedBlockCopies)
{
    // A 6x6 DXT1 image is 2x2 blocks; padded into 12x8 (3x2 blocks) with clearing.
    std::vector<uint8_t> src(4 * 8);
    std::iota(src.begin(), src.end(), uint8_t(1));
    std::vector<uint8_t> dst(3 * 3 * 8, 0xEE);
    CopyCompressedImagePadded(DXT1, src.data(), 6, 6, dst.data(), 12, 12, true);
    for (int row = 0; row < 3; ++row)
        for (int block = 0; block < 3; ++block)
            for (int b = 0; b < 8; ++b)
            {
                const uint8_t expected = (row < 2 && block < 2) ? src[size_t((row * 2 + block) * 8 + b)] : 0;
                EXPECT_EQ(expected, dst[size_t((row * 3 + block) * 8 + b)]) << row << " " << block << " " << b;
            }
    // Without clearing the rest is left alone.
    std::vector<uint8_t> kept(3 * 3 * 8, 0xEE);
    CopyCompressedImagePadded(DXT1, src.data(), 6, 6, kept.data(), 12, 12, false);
    EXPECT_EQ(0xEE, kept[16]);
    EXPECT_EQ(0xEE, kept.back());

    // DXT1 -> DXT5: an opaque alpha block in front of every colour block, rows at the destination pitch.
    std::vector<uint8_t> expanded(3 * 2 * 16, 0xAB);
    ExpandDXT1ToDXT5Blocks(src.data(), 6, 6, expanded.data(), 12);
    for (int row = 0; row < 2; ++row)
        for (int block = 0; block < 2; ++block)
        {
            const uint8_t* out = expanded.data() + (row * 3 + block) * 16;
            for (int b = 0; b < 8; ++b)
            {
                EXPECT_EQ(0xFF, out[b]);
                EXPECT_EQ(src[size_t((row * 2 + block) * 8 + b)], out[8 + b]);
            }
        }
    EXPECT_EQ(0xAB, expanded[2 * 16]);
}
} // namespace
