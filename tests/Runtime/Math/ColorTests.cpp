// Float colours packed into four bytes: clamping, rounding and values that are not numbers.
#include "Runtime/Math/Color.h"

#include <gtest/gtest.h>

#include <cmath>

// Converts single channels and whole colours to bytes, placing the tested value in different
// channels so that a swapped channel shows up.
TEST(Color, PackingRoundsAndClampsEachChannel)
{
    struct Case
    {
        float value;
        uint8_t byte;
    };
    // Halves round up: 0.5 * 255 = 127.5 gives 128. NaN becomes 0, while infinity clamps to 255.
    const Case cases[] = {{0.5F, 128},   {-1.0F, 0}, {1.01F, 255},       {1.0F, 255}, {0.0F, 0},
                          {0.999F, 255}, {0.1F, 26}, {1.0F / 255.0F, 1}, {NAN, 0},    {INFINITY, 255}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(ConvertToColorByte(c.value), c.byte) << c.value;
        const ColorRGBA32 packed = ConvertToColorRGBA32(ColorRGBAf(c.value, 0.0F, 1.0F, c.value));
        EXPECT_EQ(packed, ColorRGBA32(c.byte, 0, 255, c.byte)) << c.value;
        ColorRGBA32 out;
        ColorToRGBA32(out, ColorRGBAf(1.0F, c.value, 0.0F, 0.0F));
        EXPECT_EQ(out, ColorRGBA32(255, c.byte, 0, 0)) << c.value;
    }
}
