// Half-precision conversion and the blits that involve half or float images.

#include "Runtime/Image/HalfConversion.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Case tables below pass one of these texts to LogCapture::Contains, so the spelling has to match
// what the blitter logs, character for character.
const char* const kOnlyRGBA = "Bilinear floating-point blitter is only supported for RGBA float formats";
const char* const kDifferent = "Bilinear floating-point blitter is not supported for different pixel formats";

// Builds a float from an exact bit pattern, which lets a case name one particular NaN. Copying the
// bytes avoids the undefined behaviour of reading an integer through a float pointer.
float FromBits(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(HalfConversion, FloatToHalfRoundsAndSaturates)
{
    // Expected values are raw half bits, so zero signs and NaN payloads count too. Near 65504
    // halves are 32 apart, so 65520 lies exactly half-way to 65536 and becomes infinity, 0x7C00.
    // Just above 1.0 the step is 2^-10: adding 2^-11 is half a step and rounds up to 0x3C01, while
    // 2^-12 is a quarter step and is dropped.
    const struct
    {
        float value;
        uint16_t half;
    } cases[] = {
        {1.0F, 0x3C00},
        {-2.0F, 0xC000},
        {65504.0F, 0x7BFF},
        {65536.0F, 0x7C00},
        {65520.0F, 0x7C00},              // rounds up past the largest half
        {std::ldexp(1.0F, -24), 0x0001}, // smallest denormal
        {std::ldexp(1.0F, -25), 0x0001}, // half of it rounds up
        {std::ldexp(1.0F, -26), 0x0000},
        {-std::ldexp(1.0F, -30), 0x0000}, // underflow drops the sign
        {-0.0F, 0x0000},
        {1.0F + std::ldexp(1.0F, -11), 0x3C01}, // half-way rounds up in magnitude
        {1.0F + std::ldexp(1.0F, -12), 0x3C00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {-std::numeric_limits<float>::infinity(), 0xFC00},
        {FromBits(0x7FC00000u), 0x7E00}, // quiet NaN keeps its top mantissa bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.half, ConvertFloatToHalf(c.value)) << c.value;
}

TEST(HalfConversion, EveryHalfSurvivesTheRoundTrip)
{
    EXPECT_EQ(std::ldexp(1.0F, -24), ConvertHalfToFloat(0x0001));
    EXPECT_TRUE(std::isinf(ConvertHalfToFloat(0x7C00)));
    // 0xB800 has the sign bit set, exponent field 14 and a zero mantissa, which gives -(2^(14-15))
    // = -0.5.
    EXPECT_EQ(-0.5F, ConvertHalfToFloat(0xB800));
    // The counter is wider than 16 bits because a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end. The range includes both infinities and the NaN patterns, which must come
    // back bit for bit.
    for (uint32_t h = 0; h < 0x10000; ++h)
    {
        if (h == 0x8000) // negative zero becomes +0
            continue;
        ASSERT_EQ(h, ConvertFloatToHalf(ConvertHalfToFloat(uint16_t(h)))) << std::hex << h;
    }
    EXPECT_EQ(0, ConvertFloatToHalf(ConvertHalfToFloat(0x8000)));
}

TEST(FloatBlitter, BytesToFloatAndBack)
{
    uint8_t rgb[3] = {10, 20, 30};
    float argb[4] = {};
    ImageReference(1, 1, 16, ARGBFloat, argb).BlitImage(ImageReference(1, 1, 3, RGB24, rgb), 0);
    // ARGBFloat stores alpha first. RGB24 carries no alpha, so it is filled with 1.
    EXPECT_EQ(1.0F, argb[0]);
    // EXPECT_EQ compares floats exactly, so the expected value uses the same multiplication by a
    // rounded 1/255; dividing by 255 could differ in the last bit.
    EXPECT_EQ(10 * 0.003921569F, argb[1]);
    EXPECT_EQ(20 * 0.003921569F, argb[2]);
    EXPECT_EQ(30 * 0.003921569F, argb[3]);

    uint8_t back[3] = {};
    ImageReference(1, 1, 3, RGB24, back).BlitImage(ImageReference(1, 1, 16, ARGBFloat, argb), 0);
    EXPECT_EQ(0, std::memcmp(rgb, back, 3));

    // Out-of-range floats saturate; 0.5 rounds to 128. RGBA32 is not a byte layout, so this
    // also covers the BGRA32 temporary.
    float values[4] = {0.25F, -0.5F, 1.5F, 0.5F}; // A, R, G, B
    uint8_t rgba[4] = {};
    // Channels are reordered as well as converted: R -0.5 clamps to 0, G 1.5 clamps to 255, B 0.5
    // * 255 = 127.5 rounds to 128, and A 0.25 * 255 = 63.75 rounds to 64 and lands last.
    ImageReference(1, 1, 4, RGBA32, rgba).BlitImage(ImageReference(1, 1, 16, ARGBFloat, values), 0);
    EXPECT_EQ(0, rgba[0]);
    EXPECT_EQ(255, rgba[1]);
    EXPECT_EQ(128, rgba[2]);
    EXPECT_EQ(64, rgba[3]);

    // Alpha8 becomes (1, 1, 1, a) in half precision.
    uint8_t alpha = 255;
    uint16_t half[4] = {};
    ImageReference(1, 1, 8, RGBAHalf, half).BlitImage(ImageReference(1, 1, 1, Alpha8, &alpha), 0);
    for (uint16_t h : half)
        EXPECT_EQ(0x3C00, h);
}

TEST(FloatBlitter, HalfAndFloatConvertElementByElement)
{
    // The value 65536 does not fit a half and turns into infinity, so blue is the one channel that
    // cannot return to its old value on the way back.
    const float argb[4] = {0.5F, 1.0F, -2.0F, 65536.0F}; // A, R, G, B
    uint16_t half[4] = {};
    ImageReference(1, 1, 8, RGBAHalf, half).BlitImage(ImageReference(1, 1, 16, ARGBFloat, const_cast<float*>(argb)), 0);
    EXPECT_EQ(0x3C00, half[0]); // R
    EXPECT_EQ(0xC000, half[1]); // G
    EXPECT_EQ(0x7C00, half[2]); // B
    EXPECT_EQ(0x3800, half[3]); // A

    float back[4] = {};
    ImageReference(1, 1, 16, ARGBFloat, back).BlitImage(ImageReference(1, 1, 8, RGBAHalf, half), 0);
    EXPECT_EQ(0.5F, back[0]);
    EXPECT_EQ(1.0F, back[1]);
    EXPECT_EQ(-2.0F, back[2]);
    EXPECT_TRUE(std::isinf(back[3]));
}

TEST(FloatBlitter, ModeZeroConvertsOnlyTheOverlap)
{
    std::vector<float> src(4 * 4 * 4, 0.5F);
    std::vector<uint16_t> dst(8 * 8 * 4, 0xABCD);
    // Both pitches are 64 bytes for different reasons: 8 pixels of 4 halves, and 4 pixels of 4
    // floats.
    ImageReference(8, 8, 64, RGBAHalf, dst.data()).BlitImage(ImageReference(4, 4, 64, ARGBFloat, src.data()), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x < 4 && y < 4 ? 0x3800 : 0xABCD, dst[size_t((y * 8 + x) * 4)]) << x << "," << y;

    // Into a format that needs the BGRA32 temporary, the rest of the destination stays too.
    std::vector<uint16_t> rgb565(8 * 8, 0x1234);
    ImageReference(8, 8, 16, RGB565, rgb565.data()).BlitImage(ImageReference(4, 4, 64, ARGBFloat, src.data()), 0);
    // Each 0.5 becomes the byte 128, which shortens to 128 >> 3 = 16 in five bits and 128 >> 2 =
    // 32 in six.
    EXPECT_EQ((16 << 11) | (32 << 5) | 16, rgb565[0]);
    // Index 4 is the first pixel to the right of the 4x4 overlap, and index 63 is the far corner.
    EXPECT_EQ(0x1234, rgb565[4]);
    EXPECT_EQ(0x1234, rgb565[63]);
}

TEST(FloatBlitter, FloatImagesScaleBilinearly)
{
    const float src[8] = {1.0F, 0.0F, 0.0F, 0.0F, 0.0F, 1.0F, 0.5F, 0.25F};
    float dst[12] = {};
    ImageReference(3, 1, 48, ARGBFloat, dst).BlitImage(ImageReference(2, 1, 32, ARGBFloat, const_cast<float*>(src)), 2);
    // The end pixels equal the two source pixels and the middle one is their average, for example
    // (0.5 + 0) / 2 = 0.25 for green. These values are exact in binary, so no tolerance is needed.
    const float expected[12] = {1, 0, 0, 0, 0.5F, 0.5F, 0.25F, 0.125F, 0, 1, 0.5F, 0.25F};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(expected[i], dst[i]) << i;

    // Float into bytes goes through a scaled float temporary.
    uint8_t rgba[3 * 4] = {};
    ImageReference(3, 1, 12, RGBA32, rgba).BlitImage(ImageReference(2, 1, 32, ARGBFloat, const_cast<float*>(src)), 1);
    EXPECT_EQ(128, rgba[4]); // R of the middle pixel
    EXPECT_EQ(128, rgba[7]); // A
}

TEST(FloatBlitter, HalfScalingIsRefusedWithAMessage)
{
    std::vector<uint16_t> half(2 * 2 * 4, 0x3C00);
    std::vector<float> floats(2 * 2 * 4, 1.0F);
    struct Case
    {
        int dstFormat, srcFormat;
        const char* message;
    } cases[] = {{RGBAHalf, RGBAHalf, kOnlyRGBA},
                 {ARGBFloat, RGBAHalf, kDifferent},
                 {RGBAHalf, ARGBFloat, kDifferent},
                 {RGBA32, RGBAHalf, kOnlyRGBA},
                 {RGBAHalf, RGBA32, kOnlyRGBA}};
    for (const Case& c : cases)
    {
        // Sized for 16 bytes per pixel, the widest format in the table, so one buffer serves every
        // case and the unused tail is checked for stray writes as well.
        std::vector<uint8_t> dst(4 * 4 * 16, 0xEE);
        std::vector<uint8_t> bytes(2 * 2 * 4, 9);
        void* srcData = c.srcFormat == RGBAHalf    ? static_cast<void*>(half.data())
                        : c.srcFormat == ARGBFloat ? static_cast<void*>(floats.data())
                                                   : static_cast<void*>(bytes.data());
        // The capture has to exist before the blit whose message it is asked about.
        LogCapture log;
        const int dstBytes = GetTextureFormatPixelBytes(c.dstFormat);
        ImageReference(4, 4, 4 * dstBytes, c.dstFormat, dst.data())
            .BlitImage(ImageReference(2, 2, 2 * GetTextureFormatPixelBytes(c.srcFormat), c.srcFormat, srcData), 2);
        EXPECT_TRUE(log.Contains(c.message)) << c.dstFormat << " <- " << c.srcFormat << ": " << log.Text();
        // Comparing the whole buffer shows that a refused blit leaves the destination as it was,
        // not partly scaled.
        EXPECT_EQ(std::vector<uint8_t>(4 * 4 * 16, 0xEE), dst);
    }
}
} // namespace
