// Integer blits: format conversion (generic and specialised layouts), point and bilinear
// scaling with 16.16 stepping, row copies and flipping.

#include "Runtime/Image/BlitterImage.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <utility>
#include <vector>

namespace
{
// Checks blits pixel by pixel on small buffers owned by the tests, which Wrap and ImageReference
// merely point at, so a buffer must outlive its view. Tests that need a hand-made or altered
// PixelFormat go through Wrap and BlitImageRaw; those content with a texture format number use
// ImageReference and BlitImage. The last argument of a blit is the mode: 0 copies without scaling,
// 1 picks the nearest point, 2 filters bilinearly. Expected values are either worked out by hand
// or taken from the generic converter, reached by stripping a flag with AsGeneric.
BlitterImage Wrap(int width, int height, const PixelFormat& format, void* data)
{
    BlitterImage b;
    b.width = width;
    b.height = height;
    // Rows are packed without padding, so the buffer must hold rowBytes * height bytes: 3x3 in
    // RGB24 means 9-byte rows and 27 bytes.
    b.rowBytes = width * format.GetBytesPerPixel();
    b.format = format;
    b.data = static_cast<uint8_t*>(data);
    return b;
}

// Converts one pixel of srcFormat to dstFormat (mode 0, same size).
uint32_t ConvertOne(int dstFormat, int srcFormat, uint32_t pixel)
{
    uint8_t src[4], dst[4] = {};
    std::memcpy(src, &pixel, 4);
    ImageReference(1, 1, 4, dstFormat, dst).BlitImage(ImageReference(1, 1, 4, srcFormat, src), 0);
    uint32_t out = 0;
    // Copies just the bytes of one destination pixel, so the upper bytes of the result stay zero
    // for formats narrower than 32 bits.
    std::memcpy(&out, dst, size_t(GetTextureFormatPixelBytes(dstFormat)));
    return out;
}

// Puts b0 in the lowest byte, which on a little-endian host is the first in memory: Word4(1, 2, 3,
// 0) is 0x00030201.
uint32_t Word4(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24);
}

TEST(Blitter, ConvertsBetweenTextureFormats)
{
    // Narrowing drops low bits. In the first case the bytes are B 0x40, G 0x80, R 0xFF, which
    // become 8, 32 and 31, so 31 << 11 | 32 << 5 | 8 is 0xFC08. Alpha 15 widens to 0xF0 from
    // RGBA4444 but to 0xFF from ARGB4444 to BGRA32, because that pair has a specialised converter.
    struct Case
    {
        int dst, src;
        uint32_t in, out;
    } cases[] = {
        {RGB565, BGRA32, Word4(0x40, 0x80, 0xFF, 0x80), 0xFC08},
        {BGRA32, RGB565, 0xFFFF, Word4(0xF8, 0xFC, 0xF8, 0xFF)},
        {RGBA4444, RGBA32, Word4(0xBB, 0xAA, 0x99, 0x88), 0xBA98},
        {RGBA32, RGBA4444, 0xF00F, Word4(0xF0, 0x00, 0x00, 0xF0)},
        {RGBA32, Alpha8, 0x7F, 0x7F000000},
        {Alpha8, RGBA32, 0x7F000000, 0x7F},
        {BGRA32, ARGB4444, 0xF123, Word4(0x30, 0x20, 0x10, 0xFF)},
        {RGBA32, ARGB32, Word4(0x11, 0x22, 0x33, 0x44), Word4(0x22, 0x33, 0x44, 0x11)},
        {RGB24, BGR24, Word4(1, 2, 3, 0), Word4(3, 2, 1, 0)},
        // Widening leaves the new low bits zero (5-bit 31 becomes 248), alpha is filled.
        {RGBA32, RGB565, 0xF800, Word4(0xF8, 0, 0, 0xFF)},
        {ARGB4444, RGB24, Word4(0xFF, 0x80, 0x0F, 0), 0xFF80},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, ConvertOne(c.dst, c.src, c.in)) << c.dst << " <- " << c.src << std::hex << " " << c.in;
}

TEST(Blitter, LuminanceDestinationsUseTheWeightTable)
{
    // The flag set below marks this 8-bit layout as luminance; its masks alone describe a plain
    // blue channel.
    PixelFormat luminance(8, 0, 0, 0xFF, 0, kPixelFormatInteger);
    luminance.flags |= kPixelFormatLuminanceAlpha;
    // Red, green and blue alone give 76, 149 and 29, which add up to 254, so full white stops one
    // short of 255.
    const struct
    {
        uint32_t bgra;
        uint8_t y;
    } cases[] = {{0xFFFFFFFF, 254}, {0xFF808080, 127}, {0xFFFF0000, 76}, {0xFF00FF00, 149}, {0xFF0000FF, 29}};
    for (const auto& c : cases)
    {
        uint32_t src = c.bgra;
        uint8_t dst = 0;
        BlitImageRaw(Wrap(1, 1, luminance, &dst), Wrap(1, 1, GetPixelFormatForTextureFormat(BGRA32), &src), 0);
        EXPECT_EQ(c.y, dst) << std::hex << c.bgra;
    }
}

TEST(Blitter, SixteenBitAlphaIsReplicatedOnlyWhereSpecialised)
{
    const PixelFormat argb1555(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelFormatInteger);
    const PixelFormat argb4444 = GetPixelFormatForTextureFormat(ARGB4444);
    // The three pixels are alpha alone, white without alpha, and white with alpha. The single
    // alpha bit fills the whole wider field, giving 0xF000 where a plain shift would give 0x8000.
    uint16_t src[3] = {0x8000, 0x7FFF, 0xFFFF};
    uint16_t dst[3] = {};
    BlitImageRaw(Wrap(3, 1, argb4444, dst), Wrap(3, 1, argb1555, src), 0);
    EXPECT_EQ(0xF000, dst[0]);
    EXPECT_EQ(0x0FFF, dst[1]);
    EXPECT_EQ(0xFFFF, dst[2]);

    uint32_t bgra[2] = {};
    BlitImageRaw(Wrap(2, 1, GetPixelFormatForTextureFormat(BGRA32), bgra), Wrap(2, 1, argb1555, src), 0);
    EXPECT_EQ(0xFF000000u, bgra[0]);
    // Colour bits are not replicated: 31 becomes 0xF8 in each channel.
    EXPECT_EQ(0x00F8F8F8u, bgra[1]);
}

// Converters compiled for fixed layouts (the six specialised ones and the common texture
// layouts) must agree with the generic rule for every pixel, except for the three alpha
// widenings that replicate bits. A descriptor without the four-channel bit is not
// recognised, so it takes the generic road with the same masks.
const PixelFormat kFixedLayouts[10] = {
    PixelFormat(8, 0xE0, 0x1C, 0x03, 0, kPixelFormatInteger),
    PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0, kPixelFormatInteger),
    PixelFormat(24, 0xFF0000, 0xFF00, 0xFF, 0, kPixelFormatInteger),
    PixelFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000, kPixelFormatInteger),
    PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000, kPixelFormatInteger),
    PixelFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, kPixelFormatInteger),
    GetPixelFormatForTextureFormat(RGBA32),
    GetPixelFormatForTextureFormat(ARGB32),
    GetPixelFormatForTextureFormat(RGB24),
    GetPixelFormatForTextureFormat(RGBA4444),
};

// Takes the format by value, so the shared table entry keeps its flag.
PixelFormat AsGeneric(PixelFormat f)
{
    f.flags &= ~kPixelFormatFourChannel;
    return f;
}

// The fixed seed makes the bytes the same on every run, so a failing pixel can be reproduced.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> v(count);
    for (uint8_t& b : v)
        b = uint8_t(random());
    return v;
}

TEST(Blitter, FixedLayoutConvertersMatchTheGenericRule)
{
    const int count = 64;
    // Four bytes per pixel suffice for the widest layout; narrower ones read only the front of the
    // buffer.
    std::vector<uint8_t> source = RandomBytes(size_t(count) * 4, 7);
    for (int s = 0; s < 10; ++s)
        for (int d = 0; d < 10; ++d)
        {
            // A layout paired with itself needs no conversion, which leaves 90 of the 100 pairs.
            if (s == d)
                continue;
            const PixelFormat& src = kFixedLayouts[s];
            const PixelFormat& dst = kFixedLayouts[d];
            std::vector<uint8_t> fixed(size_t(count) * 4, 0), generic(size_t(count) * 4, 0);
            BlitImageRaw(Wrap(count, 1, dst, fixed.data()), Wrap(count, 1, src, source.data()), 0);
            BlitImageRaw(Wrap(count, 1, AsGeneric(dst), generic.data()), Wrap(count, 1, AsGeneric(src), source.data()),
                         0);
            // Indices refer to kFixedLayouts: 3 is the 1-5-5-5 layout, 4 is 4-4-4-4 and 5 is
            // 8-8-8-8, so these are the widenings from 1 to 4, 1 to 8 and 4 to 8 alpha bits.
            const bool widensAlpha = (s == 3 && (d == 4 || d == 5)) || (s == 4 && d == 5);
            const int bytes = dst.GetBytesPerPixel();
            for (int i = 0; i < count; ++i)
            {
                // Both words start at zero so that pixels of one to three bytes compare without
                // stray upper bytes.
                uint32_t a = 0, b = 0;
                std::memcpy(&a, &fixed[size_t(i * bytes)], size_t(bytes));
                std::memcpy(&b, &generic[size_t(i * bytes)], size_t(bytes));
                if (widensAlpha)
                {
                    // Only the alpha bits are excused; the colour bits must still agree.
                    a &= ~dst.maskA;
                    b &= ~dst.maskA;
                }
                ASSERT_EQ(b, a) << "layout " << s << " -> " << d << " pixel " << i;
            }
        }
}

TEST(Blitter, ByteLayoutBilinearMatchesTheGenericFilter)
{
    // RGBA32, ARGB32 and RGB24 filter with the generic 16-bit weights, only faster.
    for (int layout = 6; layout <= 8; ++layout)
    {
        const PixelFormat& f = kFixedLayouts[layout];
        const int bytes = f.GetBytesPerPixel();
        std::vector<uint8_t> source = RandomBytes(size_t(7 * 5 * bytes), uint32_t(layout));
        // From 7x5, the first size shrinks both axes and the second enlarges both.
        for (const auto& size : {std::pair<int, int>{3, 2}, std::pair<int, int>{11, 9}})
        {
            std::vector<uint8_t> fast(size_t(size.first * size.second * bytes)), generic(fast.size());
            BlitImageRaw(Wrap(size.first, size.second, f, fast.data()), Wrap(7, 5, f, source.data()), 2);
            BlitImageRaw(Wrap(size.first, size.second, AsGeneric(f), generic.data()),
                         Wrap(7, 5, AsGeneric(f), source.data()), 2);
            EXPECT_EQ(generic, fast) << "layout " << layout << " to " << size.first << "x" << size.second;
        }
    }
}

TEST(Blitter, ModeZeroCopiesTheOverlapOnly)
{
    // The values 1 to 16 never equal the 0xEE fill, so an untouched destination pixel can be told
    // from a copied one.
    std::vector<uint8_t> src(16);
    for (int i = 0; i < 16; ++i)
        src[size_t(i)] = uint8_t(i + 1);
    std::vector<uint8_t> dst(64, 0xEE);
    ImageReference(8, 8, 8, Alpha8, dst.data()).BlitImage(ImageReference(4, 4, 4, Alpha8, src.data()), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(x < 4 && y < 4 ? src[size_t(y * 4 + x)] : 0xEE, dst[size_t(y * 8 + x)]) << x << "," << y;

    // Different formats convert the same block; modes 1 and 2 at equal size only convert.
    for (int mode = 0; mode < 3; ++mode)
    {
        // Alpha8 carries no colour, so the conversion must overwrite the fill with zero colour and
        // the source value as alpha.
        std::vector<uint8_t> rgba(4 * 4 * 4, 0xEE);
        ImageReference(4, 4, 16, RGBA32, rgba.data()).BlitImage(ImageReference(4, 4, 4, Alpha8, src.data()), mode);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(Word4(0, 0, 0, src[size_t(i)]), Word4(rgba[size_t(i * 4)], rgba[size_t(i * 4 + 1)],
                                                            rgba[size_t(i * 4 + 2)], rgba[size_t(i * 4 + 3)]));
    }
}

TEST(Blitter, RowScalingFollowsTheFixedPointRules)
{
    // Bilinear enlargement steps by (source - 1) / (destination - 1) in 16.16. For 2 -> 7 that is
    // 65536 / 6 = 10922, so pixel 2 sits at 21844 and 255 * 21844 / 65536 = 84.99 truncates to 84.
    // In the 4 -> 2 reduction the results are those of positions 0.5 and 2.5.
    struct Case
    {
        int mode, format;
        std::vector<uint8_t> src;
        std::vector<uint8_t> expected;
    } cases[] = {
        // Bilinear enlargement 2 -> 5: positions 0, 0.25, 0.5, 0.75, 1.
        {2, Alpha8, {0, 200}, {0, 50, 100, 150, 200}},
        // Bilinear reduction 4 -> 2: even blends of 0,1 and 2,3.
        {2, Alpha8, {10, 20, 30, 50}, {15, 40}},
        // Point reduction 4 -> 2 takes pixels 1 and 3.
        {1, Alpha8, {10, 20, 30, 50}, {20, 50}},
        // Bilinear 2 -> 7 stops just short of the last pixel (last position 65532).
        {2, Alpha8, {0, 255}, {0, 42, 84, 127, 169, 212, 254}},
        // 24-bit BGR uses 8-bit weights: 2 -> 3 puts the middle at 128/256.
        {2, BGR24, {0, 0, 0, 255, 101, 3}, {0, 0, 0, 127, 50, 1, 255, 101, 3}},
    };
    for (const Case& c : cases)
    {
        const int bytes = GetTextureFormatPixelBytes(c.format);
        // Widths follow from the byte counts: in BGR24, 6 source bytes are 2 pixels and 9 expected
        // bytes are 3.
        const int srcWidth = int(c.src.size()) / bytes, dstWidth = int(c.expected.size()) / bytes;
        std::vector<uint8_t> src = c.src, dst(c.expected.size(), 0xEE);
        ImageReference(dstWidth, 1, dstWidth * bytes, c.format, dst.data())
            .BlitImage(ImageReference(srcWidth, 1, srcWidth * bytes, c.format, src.data()), c.mode);
        EXPECT_EQ(c.expected, dst) << "mode " << c.mode << " " << srcWidth << " -> " << dstWidth;
    }
}

TEST(Blitter, BilinearSpecialisedFormatsUseTheirOwnWeightPrecision)
{
    // RGB565 has 5-bit weights: the middle of black and white (2 -> 3) is (15, 31, 15).
    uint16_t src565[2] = {0x0000, 0xFFFF};
    // The middle weight is 16 of 32, and the products truncate: half of 31 is 15, half of the
    // 6-bit green 63 is 31.
    uint16_t dst565[3] = {};
    ImageReference(3, 1, 6, RGB565, dst565).BlitImage(ImageReference(2, 1, 4, RGB565, src565), 2);
    EXPECT_EQ(0x0000, dst565[0]);
    EXPECT_EQ((15 << 11) | (31 << 5) | 15, dst565[1]);
    EXPECT_EQ(0xFFFF, dst565[2]);

    // ARGB4444 has 4-bit weights over all four channels.
    uint16_t src4444[2] = {0x0000, 0xFFFF};
    // The middle weight is 8 of 16, so 15 becomes 7.5 and truncates to 7 in every nibble, alpha
    // included.
    uint16_t dst4444[3] = {};
    ImageReference(3, 1, 6, ARGB4444, dst4444).BlitImage(ImageReference(2, 1, 4, ARGB4444, src4444), 2);
    EXPECT_EQ(0x7777, dst4444[1]);
}

TEST(Blitter, BilinearTwoByTwoToFiveByFiveKeepsCorners)
{
    const uint32_t src[4] = {Word4(0, 0, 0, 255), Word4(255, 0, 0, 255), Word4(0, 255, 0, 255), Word4(0, 0, 255, 255)};
    std::vector<uint32_t> dst(25, 0);
    // The cast only satisfies the parameter type. The array is const, so the blit must not write
    // to its source.
    ImageReference(5, 5, 20, RGBA32, dst.data())
        .BlitImage(ImageReference(2, 2, 8, RGBA32, const_cast<uint32_t*>(src)), 2);
    // Going from 2 to 5 steps by exactly 16384, so the last position is a full 65536 and the far
    // corners come out unblended, unlike the 2 -> 7 row case.
    EXPECT_EQ(src[0], dst[0]);
    EXPECT_EQ(src[1], dst[4]);
    EXPECT_EQ(src[2], dst[20]);
    EXPECT_EQ(src[3], dst[24]);
    // Centre: each row average truncates (127), then the two rows average.
    EXPECT_EQ(Word4(63, 63, 63, 255), dst[12]);
}

TEST(Blitter, SingleRowSourceScalesVerticallyWithItself)
{
    // With one source row there is no second row to blend with, so each of the three output rows
    // must repeat it.
    uint8_t src[2] = {40, 80};
    uint8_t dst[6] = {};
    ImageReference(2, 3, 2, Alpha8, dst).BlitImage(ImageReference(2, 1, 2, Alpha8, src), 2);
    for (int y = 0; y < 3; ++y)
    {
        EXPECT_EQ(40, dst[y * 2]);
        EXPECT_EQ(80, dst[y * 2 + 1]);
    }
}

TEST(Blitter, FlipReversesRowsAndTwiceRestores)
{
    std::vector<uint8_t> pixels(3 * 3 * 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i);
    // The flip works in place on pixels, so the reference copy has to be taken first.
    const std::vector<uint8_t> original = pixels;
    const BlitterImage image = Wrap(3, 3, GetPixelFormatForTextureFormat(RGB24), pixels.data());
    FlipBlitterImageY(image);
    // Rows are 9 bytes long: byte 18 starts the last row, which moves to the top, and byte 9
    // starts the middle row, which stays put.
    EXPECT_EQ(original[18], pixels[0]);
    EXPECT_EQ(original[9], pixels[9]);
    FlipBlitterImageY(image);
    EXPECT_EQ(original, pixels);

    // A single row has no partner to swap with and must come through unchanged.
    std::vector<uint8_t> single = {1, 2, 3};
    FlipBlitterImageY(Wrap(1, 1, GetPixelFormatForTextureFormat(RGB24), single.data()));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), single);
}
} // namespace
