// Bilinear sampling with clamp and repeat, and block writes with their checks and messages.

#include "Runtime/Image/PixelAccess.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/Color.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
const char* const kSampleMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
// Shorter than the list for sampling: BGRA32 and DXT can be read but not written.
const char* const kWriteMessage = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// 4x2 Alpha8 with alpha 0, 40, 80, 120 in row 0 and 160, 200, 240, 255 in row 1.
const uint8_t kAlphaRamp[8] = {0, 40, 80, 120, 160, 200, 240, 255};

// Alpha8 keeps its byte in alpha alone, so this one channel shows which pixels were blended. A
// clamp of 1 holds coordinates at the edge, 0 repeats the image.
float SampleAlpha(float u, float v, int clamp)
{
    ColorRGBAf c;
    GetImagePixelBilinear(&c, kAlphaRamp, 4, 2, Alpha8, clamp, u, v);
    return c.a;
}

TEST(PixelAccess, SamplesAtPixelCentresAndWraps)
{
    EXPECT_EQ(0.0F, SampleAlpha(0.0F, 0.0F, 1));
    // Coordinates scale by the image size without a half-pixel shift: 0.25 * 4 = 1 lands exactly
    // on pixel 1, so nothing is blended and an exact comparison holds.
    EXPECT_EQ(40 / 255.0F, SampleAlpha(0.25F, 0.0F, 1));
    // u = v = 1 addresses pixel (4, 2): the last pixel with clamp, pixel (0, 0) with repeat.
    EXPECT_EQ(1.0F, SampleAlpha(1.0F, 1.0F, 1));
    EXPECT_EQ(0.0F, SampleAlpha(1.0F, 1.0F, 0));
    // u = -0.125 blends pixels 3 and 0 evenly with repeat, and is pixel 0 with clamp.
    EXPECT_FLOAT_EQ(0.5F * 120 / 255.0F, SampleAlpha(-0.125F, 0.0F, 0));
    EXPECT_EQ(0.0F, SampleAlpha(-0.125F, 0.0F, 1));
    // -0.25 * 4 = -1 wraps to pixel 3 with no blend.
    EXPECT_FLOAT_EQ(120 / 255.0F, SampleAlpha(-0.25F, 0.0F, 0));
    // Half-way between the rows.
    EXPECT_FLOAT_EQ(0.5F * (0 + 160) / 255.0F, SampleAlpha(0.0F, 0.25F, 1));

    ColorRGBAf c;
    GetImagePixelBilinear(&c, kAlphaRamp, 4, 2, Alpha8, 1, 0.0F, 0.0F);
    // Alpha8 has no colour, so the sampler fills in white instead of black.
    EXPECT_EQ(1.0F, c.r);
    EXPECT_EQ(1.0F, c.g);
    EXPECT_EQ(1.0F, c.b);
}

TEST(PixelAccess, ChannelOrderOfEachSampledFormat)
{
    // Four different bytes, so a swap of any two channels shows up in the result.
    const uint8_t pixel[4] = {10, 20, 30, 40};
    const struct
    {
        int format;
        ColorRGBAf expected;
    } cases[] = {
        {RGB24, ColorRGBAf(10 / 255.0F, 20 / 255.0F, 30 / 255.0F, 1.0F)},
        {RGBA32, ColorRGBAf(10 / 255.0F, 20 / 255.0F, 30 / 255.0F, 40 / 255.0F)},
        {ARGB32, ColorRGBAf(20 / 255.0F, 30 / 255.0F, 40 / 255.0F, 10 / 255.0F)},
        {BGRA32, ColorRGBAf(30 / 255.0F, 20 / 255.0F, 10 / 255.0F, 40 / 255.0F)},
    };
    for (const auto& c : cases)
    {
        ColorRGBAf out;
        // In a 1x1 image each neighbour is the same pixel, so blending cannot alter the value and
        // only the channel order is tested. RGB24 reads three bytes and reports alpha as 1.
        GetImagePixelBilinear(&out, pixel, 1, 1, c.format, 1, 0.0F, 0.0F);
        EXPECT_EQ(c.expected, out) << c.format;
    }
}

TEST(PixelAccess, UnsupportedSampleFormatsGiveWhiteAndLog)
{
    const uint8_t bytes[64] = {};
    for (int format :
         std::initializer_list<int>{RGB565, ARGB4444, BGR24, LumAlpha16, RGBAHalf, PVRTC_RGB4, ETC2_RGB, 0})
    {
        LogCapture log;
        // Starts as transparent black, so the white checked below must have been written by the
        // call.
        ColorRGBAf c(0, 0, 0, 0);
        GetImagePixelBilinear(&c, bytes, 2, 2, format, 1, 0.0F, 0.0F);
        EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), c) << format;
        // One message for each call, not one for each of the pixels a bilinear sample blends. The
        // capture is created anew for each format, so counts do not add up across the loop.
        EXPECT_EQ(1, log.Count(kSampleMessage)) << format;
    }
}

TEST(PixelAccess, SamplesDXT1Blocks)
{
    // One 4x4 DXT1 block: colour 0 pure red, colour 1 pure blue, pixel (1, 0) uses index 1.
    const uint8_t block[8] = {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x00, 0x00, 0x00};
    ColorRGBAf c;
    GetImagePixelBilinear(&c, block, 4, 4, DXT1, 1, 0.0F, 0.0F);
    EXPECT_EQ(ColorRGBAf(1, 0, 0, 1), c);
    // 0.25 * 4 = 1 addresses the blue pixel exactly.
    GetImagePixelBilinear(&c, block, 4, 4, DXT1, 1, 0.25F, 0.0F);
    EXPECT_EQ(ColorRGBAf(0, 0, 1, 1), c);
    // Between the two: an even blend.
    GetImagePixelBilinear(&c, block, 4, 4, DXT1, 1, 0.125F, 0.0F);
    EXPECT_FLOAT_EQ(0.5F, c.r);
    EXPECT_FLOAT_EQ(0.5F, c.b);
}

TEST(PixelAccess, SetPixelBlockChecksInOrder)
{
    // 0xEE is a marker: a refused write must leave all 64 bytes as they were, which the comparison
    // of the whole buffer checks.
    std::vector<uint8_t> image(4 * 4 * 4, 0xEE);
    const std::vector<ColorRGBAf> colors(16, ColorRGBAf(1, 1, 1, 1));
    // The first row has two faults, a DXT5 image and a width of 0, and must report the format. The
    // others have one each: 3x3 needs 9 colours and gets 8, a block at x = 2 with width 3 ends at
    // 5 in a 4-pixel row, and BGRA32 is refused although it can be sampled.
    const struct
    {
        int format, x, y, w, h, count;
        const char* message;
    } cases[] = {
        {DXT5, 0, 0, 0, 1, 16, kWriteMessage},
        {RGBA32, 0, 0, 0, 1, 16, "Width and height must be positive"},
        {RGBA32, 0, 0, 3, 3, 8, "Array size must be at least width*height"},
        {RGBA32, 2, 0, 3, 1, 16, "Texture rectangle is out of bounds"},
        {RGBA32, -1, 0, 1, 1, 16, "Texture rectangle is out of bounds"},
        {RGBA32, 0, 3, 1, 2, 16, "Texture rectangle is out of bounds"},
        {BGRA32, 0, 0, 1, 1, 16, kWriteMessage},
        {ARGB4444, 0, 0, 1, 1, 16, kWriteMessage},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(SetImagePixelBlock(image.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.count, colors.data()));
        EXPECT_TRUE(log.Contains(c.message)) << c.message << " | " << log.Text();
        EXPECT_EQ(std::vector<uint8_t>(4 * 4 * 4, 0xEE), image);
    }
}

TEST(PixelAccess, SetPixelBlockConvertsAndPlacesColours)
{
    // Covers rounding and both clamps: 0.5 * 255 = 127.5 becomes 128, -1 becomes 0 and 2 becomes
    // 255.
    const ColorRGBAf color(0.5F, -1.0F, 2.0F, 0.5F);
    uint8_t rgba[4 * 2 * 4];
    std::fill(std::begin(rgba), std::end(rgba), uint8_t(0xEE));
    const ColorRGBAf block[2] = {color, ColorRGBAf(0, 0, 0, 0)};
    ASSERT_TRUE(SetImagePixelBlock(rgba, 4, 2, RGBA32, 2, 1, 2, 1, 2, block));
    // Rows are tightly packed, so pixel (2, 1) of the 4-wide image starts at byte (1 * 4 + 2) * 4
    // = 24.
    const uint8_t* written = rgba + (1 * 4 + 2) * 4;
    EXPECT_EQ(128, written[0]);
    EXPECT_EQ(0, written[1]);
    EXPECT_EQ(255, written[2]);
    EXPECT_EQ(128, written[3]);
    // The second colour goes to the next pixel in the row, while pixel (0, 0), outside the block,
    // keeps its marker.
    EXPECT_EQ(0, written[4]);
    EXPECT_EQ(0xEE, rgba[0]);

    uint16_t rgb565 = 0;
    ASSERT_TRUE(SetImagePixelBlock(reinterpret_cast<uint8_t*>(&rgb565), 1, 1, RGB565, 0, 0, 1, 1, 1, &color));
    // Each channel is scaled to its own width: red 0.5 * 31 = 15.5 rounds to 16, green clamps to 0
    // and blue to 31.
    EXPECT_EQ((16 << 11) | (0 << 5) | 31, rgb565);

    uint8_t argb[4] = {};
    ASSERT_TRUE(SetImagePixelBlock(argb, 1, 1, ARGB32, 0, 0, 1, 1, 1, &color));
    EXPECT_EQ(128, argb[0]);
    EXPECT_EQ(128, argb[1]);
    uint8_t alpha = 0;
    ASSERT_TRUE(SetImagePixelBlock(&alpha, 1, 1, Alpha8, 0, 0, 1, 1, 1, &color));
    EXPECT_EQ(128, alpha);
}
} // namespace
