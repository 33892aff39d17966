// Software decoding of ETC2/EAC, S3TC and PVRTC blocks, with blocks assembled here field by
// field from the published bit layouts.

#include "Runtime/Image/DXTDecoder.h"
#include "Runtime/Image/ETC2Decoder.h"
#include "Runtime/Image/SoftwareDecompression.h"
#include "Runtime/Image/TextureFormat.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

namespace
{
using Rgba = std::array<uint8_t, 4>;

// A 64-bit block word written big-endian, as ETC2 and EAC store it.
std::array<uint8_t, 8> BigEndian(uint64_t w)
{
    std::array<uint8_t, 8> b{};
    for (int i = 0; i < 8; ++i)
        b[size_t(i)] = uint8_t(w >> (56 - 8 * i));
    return b;
}

uint64_t Field(uint64_t value, int lowBit)
{
    return value << lowBit;
}

// Sets the 2-bit index of pixel (x, y): LSB at bit x*4+y, MSB 16 bits above.
uint64_t Index(int x, int y, int index)
{
    const int i = x * 4 + y;
    return (uint64_t(index & 1) << i) | (uint64_t(index >> 1) << (16 + i));
}

Rgba DecodeEtcPixel(uint64_t word, int x, int y, bool punchThrough)
{
    const auto block = BigEndian(word);
    uint8_t colors[16][3];
    uint8_t alpha[16];
    std::fill(std::begin(alpha), std::end(alpha), uint8_t(255));
    DecodeETC2ColorBlock(block.data(), colors, alpha, punchThrough);
    const int p = y * 4 + x;
    return {colors[p][0], colors[p][1], colors[p][2], alpha[p]};
}

// Individual mode with both halves set to one 4-bit colour and all indices 0 (+2).
uint64_t SolidBlock(int r, int g, int b)
{
    return Field(uint64_t(r), 60) | Field(uint64_t(r), 56) | Field(uint64_t(g), 52) | Field(uint64_t(g), 48) |
           Field(uint64_t(b), 44) | Field(uint64_t(b), 40);
}

TEST(ETC2Decoder, IndividualAndDifferentialModes)
{
    // Individual: base 1 red (table 0), base 2 green (table 7), side by side.
    const uint64_t individual = Field(0xF, 60) | Field(0xF, 48) | Field(7, 34) | Index(3, 0, 3) | Index(0, 3, 1);
    EXPECT_EQ((Rgba{255, 2, 2, 255}), DecodeEtcPixel(individual, 0, 0, false));
    EXPECT_EQ((Rgba{0, 72, 0, 255}), DecodeEtcPixel(individual, 3, 0, false));
    EXPECT_EQ((Rgba{255, 8, 8, 255}), DecodeEtcPixel(individual, 0, 3, false)); // red half, +8
    // Flipped: the halves are stacked, so (0, 3) is in the green half with +183.
    EXPECT_EQ((Rgba{183, 255, 183, 255}), DecodeEtcPixel(individual | Field(1, 32), 0, 3, false));

    // Differential: R 16 (+1), G 0, B 31 (-1).
    const uint64_t differential = Field(16, 59) | Field(1, 56) | Field(31, 43) | Field(7, 40) | Field(1, 33);
    EXPECT_EQ((Rgba{134, 2, 255, 255}), DecodeEtcPixel(differential, 1, 2, false));
    EXPECT_EQ((Rgba{142, 2, 249, 255}), DecodeEtcPixel(differential, 2, 2, false));
}

TEST(ETC2Decoder, OverflowSelectsTHAndPlanarModes)
{
    // T: R 31 + 1 overflows. Colour 1 = R 0b1101, colour 2 = grey 8, distance index 3 (16).
    const uint64_t t = Field(31, 59) | Field(1, 56) | Field(8, 44) | Field(8, 40) | Field(8, 36) | Field(1, 34) |
                       Field(1, 33) | Field(1, 32) | Index(1, 0, 1) | Index(2, 0, 2) | Index(3, 0, 3);
    EXPECT_EQ((Rgba{221, 0, 0, 255}), DecodeEtcPixel(t, 0, 0, false));
    EXPECT_EQ((Rgba{152, 152, 152, 255}), DecodeEtcPixel(t, 1, 0, false));
    EXPECT_EQ((Rgba{136, 136, 136, 255}), DecodeEtcPixel(t, 2, 0, false));
    EXPECT_EQ((Rgba{120, 120, 120, 255}), DecodeEtcPixel(t, 3, 0, false));

    // H: G 0 - 4 overflows. Colour 1 = R 4, colour 2 = G 15; colour 1 orders first, so the
    // distance index gets its low bit: 1 -> distance 6.
    const uint64_t h =
        Field(4, 59) | Field(1, 50) | Field(0xF, 39) | Field(1, 33) | Index(1, 0, 1) | Index(2, 0, 2) | Index(3, 0, 3);
    EXPECT_EQ((Rgba{74, 6, 6, 255}), DecodeEtcPixel(h, 0, 0, false));
    EXPECT_EQ((Rgba{62, 0, 0, 255}), DecodeEtcPixel(h, 1, 0, false));
    EXPECT_EQ((Rgba{6, 255, 6, 255}), DecodeEtcPixel(h, 2, 0, false));
    EXPECT_EQ((Rgba{0, 249, 0, 255}), DecodeEtcPixel(h, 3, 0, false));

    // Planar: B 0 - 4 overflows; only RH is set, so red ramps across x.
    const uint64_t planar = Field(1, 42) | Field(0x1F, 34) | Field(1, 33) | Field(1, 32);
    const uint8_t ramp[4] = {0, 64, 128, 191};
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ((Rgba{ramp[x], 0, 0, 255}), DecodeEtcPixel(planar, x, y, false)) << x << "," << y;
}

TEST(ETC2Decoder, PunchThroughAlpha)
{
    const uint64_t base =
        Field(16, 59) | Field(16, 51) | Field(16, 43) | Index(1, 0, 2) | Index(2, 0, 1) | Index(3, 0, 3);
    // Opaque bit clear: index 2 is transparent black and index 0 takes modifier 0.
    EXPECT_EQ((Rgba{132, 132, 132, 255}), DecodeEtcPixel(base, 0, 0, true));
    EXPECT_EQ((Rgba{0, 0, 0, 0}), DecodeEtcPixel(base, 1, 0, true));
    EXPECT_EQ((Rgba{140, 140, 140, 255}), DecodeEtcPixel(base, 2, 0, true));
    EXPECT_EQ((Rgba{124, 124, 124, 255}), DecodeEtcPixel(base, 3, 0, true));
    // Opaque bit set: the ordinary differential table.
    const uint64_t opaque = base | Field(1, 33);
    EXPECT_EQ((Rgba{134, 134, 134, 255}), DecodeEtcPixel(opaque, 0, 0, true));
    EXPECT_EQ((Rgba{130, 130, 130, 255}), DecodeEtcPixel(opaque, 1, 0, true));
}

TEST(ETC2Decoder, EACAlpha)
{
    uint8_t alpha[16];
    DecodeEACAlphaBlock(BigEndian(Field(100, 56) | Field(5, 48) | 0x123456789ABull).data(), alpha);
    for (uint8_t a : alpha)
        EXPECT_EQ(100, a); // multiplier 0

    // Base 128, multiplier 2, table 13; pixel (0, 0) index 3 (-10), pixel (0, 1) index 7 (+9).
    DecodeEACAlphaBlock(BigEndian(Field(128, 56) | Field(2, 52) | Field(13, 48) | Field(3, 45) | Field(7, 42)).data(),
                        alpha);
    EXPECT_EQ(108, alpha[0]);
    EXPECT_EQ(146, alpha[4]);
    EXPECT_EQ(126, alpha[1]); // index 0 (-1)
}

TEST(ETC2Decoder, ImagesCoverWholeBlocksAndClipToTheDestination)
{
    // 6x6 reads 2x2 blocks; with an 8x8 destination every pixel is written.
    std::vector<uint8_t> src;
    const uint64_t blocks[4] = {SolidBlock(1, 0, 0), SolidBlock(0, 1, 0), SolidBlock(0, 0, 1), SolidBlock(1, 1, 1)};
    for (uint64_t b : blocks)
        for (uint8_t byte : BigEndian(b))
            src.push_back(byte);
    std::vector<uint8_t> dst(8 * 8 * 4, 0xEE);
    DecodeETC2RGBImage(dst.data(), src.data(), 6, 6, 8, 8);
    const Rgba quadrant[4] = {{19, 2, 2, 255}, {2, 19, 2, 255}, {2, 2, 19, 255}, {19, 19, 19, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint8_t* p = &dst[size_t((y * 8 + x) * 4)];
            EXPECT_EQ(quadrant[(y / 4) * 2 + x / 4], (Rgba{p[0], p[1], p[2], p[3]})) << x << "," << y;
        }

    // An 8-pixel-wide grid into a 6-pixel-wide destination leaves nothing past column 5.
    std::vector<uint8_t> narrow(6 * 4 * 4 + 8, 0xEE);
    DecodeETC2RGBImage(narrow.data(), src.data(), 8, 4, 6, 4);
    EXPECT_EQ(2, narrow[size_t(5 * 4 + 0)]);
    EXPECT_EQ(19, narrow[size_t(5 * 4 + 1)]);
    EXPECT_EQ(0xEE, narrow[size_t(6 * 4 * 4)]);

    // RGBA8: the EAC block comes first.
    std::vector<uint8_t> rgba8;
    for (uint8_t byte : BigEndian(Field(77, 56)))
        rgba8.push_back(byte);
    for (uint8_t byte : BigEndian(SolidBlock(0, 0, 1)))
        rgba8.push_back(byte);
    std::vector<uint8_t> out(16 * 4);
    DecodeETC2RGBA8Image(out.data(), rgba8.data(), 4, 4, 4, 4);
    EXPECT_EQ((Rgba{2, 2, 19, 77}), (Rgba{out[60], out[61], out[62], out[63]}));
}

Rgba DecodeDxtPixel(int format, const std::vector<uint8_t>& block, int index)
{
    uint8_t pixels[16][4];
    EXPECT_TRUE(DecodeDXTBlock(format, block.data(), pixels));
    return {pixels[index][0], pixels[index][1], pixels[index][2], pixels[index][3]};
}

TEST(DXTDecoder, ColourAndAlphaBlocks)
{
    // Red over blue, indices 0, 1, 2, 3 in the first row.
    const std::vector<uint8_t> four = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0};
    EXPECT_EQ((Rgba{255, 0, 0, 255}), DecodeDxtPixel(DXT1, four, 0));
    EXPECT_EQ((Rgba{0, 0, 255, 255}), DecodeDxtPixel(DXT1, four, 1));
    EXPECT_EQ((Rgba{170, 0, 85, 255}), DecodeDxtPixel(DXT1, four, 2));
    EXPECT_EQ((Rgba{85, 0, 170, 255}), DecodeDxtPixel(DXT1, four, 3));
    // Colour 0 not above colour 1: three colours and transparent black.
    const std::vector<uint8_t> three = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
    EXPECT_EQ((Rgba{127, 0, 127, 255}), DecodeDxtPixel(DXT1, three, 2));
    EXPECT_EQ((Rgba{0, 0, 0, 0}), DecodeDxtPixel(DXT1, three, 3));

    // DXT3: explicit 4-bit alpha; the colour block always has four colours.
    std::vector<uint8_t> dxt3 = {0x1F, 0xA0, 0, 0, 0, 0, 0, 0};
    dxt3.insert(dxt3.end(), three.begin(), three.end());
    EXPECT_EQ((Rgba{0, 0, 255, 255}), DecodeDxtPixel(DXT3, dxt3, 0));
    EXPECT_EQ(0x11, DecodeDxtPixel(DXT3, dxt3, 1)[3]);
    EXPECT_EQ(0xAA, DecodeDxtPixel(DXT3, dxt3, 3)[3]);
    EXPECT_EQ((Rgba{85, 0, 170, 0}), DecodeDxtPixel(DXT3, dxt3, 2));

    // DXT5: eight interpolated alphas when a0 > a1; six plus 0 and 255 otherwise.
    // Indices 0..7 for the first eight pixels: 0o76543210 packed 3 bits each.
    std::vector<uint8_t> dxt5 = {255, 0, 0x88, 0xC6, 0xFA, 0, 0, 0};
    dxt5.insert(dxt5.end(), four.begin(), four.end());
    const uint8_t eight[8] = {255, 0, 218, 182, 145, 109, 72, 36};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(eight[i], DecodeDxtPixel(DXT5, dxt5, i)[3]) << i;
    dxt5[0] = 0;
    dxt5[1] = 100;
    const uint8_t six[8] = {0, 100, 20, 40, 60, 80, 0, 255};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(six[i], DecodeDxtPixel(DXT5, dxt5, i)[3]) << i;

    uint8_t unused[16][4];
    EXPECT_FALSE(DecodeDXTBlock(ETC2_RGB, four.data(), unused));
}

TEST(SoftwareDecompression, EntryPointDecodesOnlyItsFormats)
{
    std::vector<uint8_t> src(64, 0x5A), dst(16 * 4, 0xEE);
    for (int format : std::initializer_list<int>{ETC_RGB4, ATC_RGB4, EAC_R, ASTC_4x4, RGBA32, 0})
    {
        EXPECT_FALSE(DecompressPVRTCImage(format, 4, 4, src.data(), 4, 4, dst.data())) << format;
        EXPECT_FALSE(CanDecompressTextureFormat(format));
    }
    EXPECT_EQ(std::vector<uint8_t>(16 * 4, 0xEE), dst);
    EXPECT_FALSE(DecompressPVRTCImage(PVRTC_RGB4, 12, 8, src.data(), 12, 8, dst.data()));
    EXPECT_EQ(std::vector<uint8_t>(16 * 4, 0xEE), dst);
    EXPECT_TRUE(DecompressPVRTCImage(PVRTC_RGB4, 8, 0, src.data(), 8, 0, dst.data()));

    // S3TC is left to the wider entry, which uploads and pixel reads use.
    const std::vector<uint8_t> red = {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0};
    for (int format : {DXT1, DXT3, DXT5})
        EXPECT_FALSE(DecompressPVRTCImage(format, 4, 4, 3, red.data(), 4, 4, dst.data())) << format;
    EXPECT_EQ(std::vector<uint8_t>(16 * 4, 0xEE), dst);
    ASSERT_TRUE(DecompressTextureImage(DXT1, 4, 4, red.data(), 4, 4, dst.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((Rgba{255, 0, 0, 255}),
                  (Rgba{dst[size_t(i * 4)], dst[size_t(i * 4 + 1)], dst[size_t(i * 4 + 2)], dst[size_t(i * 4 + 3)]}));
}

// A PVRTC block: modulation word, then colour word (B in the high half, A in the low half).
void PutPvrBlock(std::vector<uint8_t>& data, int index, uint32_t modulation, uint32_t colors)
{
    for (int i = 0; i < 4; ++i)
    {
        data[size_t(index * 8 + i)] = uint8_t(modulation >> (8 * i));
        data[size_t(index * 8 + 4 + i)] = uint8_t(colors >> (8 * i));
    }
}

Rgba PvrPixel(const std::vector<uint8_t>& out, int width, int x, int y)
{
    const uint8_t* p = &out[size_t((y * width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

TEST(PVRTCDecoder, OpaqueColoursExpandToFullBytes)
{
    // 8x8 at 4 bpp is 2x2 blocks; all opaque white.
    std::vector<uint8_t> src(4 * 8);
    for (int i = 0; i < 4; ++i)
        PutPvrBlock(src, i, 0, 0xFFFFFFFEu);
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTCImage(PVRTC_RGBA4, 8, 8, src.data(), 8, 8, out.data()));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ((Rgba{255, 255, 255, 255}), PvrPixel(out, 8, x, y)) << x << "," << y;
}

TEST(PVRTCDecoder, BlocksAreReadInTwiddledOrder)
{
    // 16x8 at 4 bpp: 4x2 blocks. Block i holds grey level 4 * i (5-bit) as both colours, so the
    // centre pixel of each block (x % 4 == 2, y % 4 == 2) shows its own block unblended.
    std::vector<uint8_t> src(8 * 8);
    for (int i = 0; i < 8; ++i)
    {
        const uint32_t c = 0x8000u | uint32_t(4 * i) << 10 | uint32_t(4 * i) << 5 | uint32_t(4 * i);
        PutPvrBlock(src, i, 0, (c << 16) | (c & 0xFFFE));
    }
    std::vector<uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTCImage(PVRTC_RGB4, 16, 8, src.data(), 16, 8, out.data()));
    // Morton order with one interleaved bit: (bx, by) -> by | (bx & 1) << 1 | (bx >> 1) << 2.
    const int blockAt[2][4] = {{0, 2, 4, 6}, {1, 3, 5, 7}};
    for (int by = 0; by < 2; ++by)
        for (int bx = 0; bx < 4; ++bx)
        {
            const int level = 4 * blockAt[by][bx];
            const int byte = (level << 3) | (level >> 2);
            EXPECT_EQ(byte, PvrPixel(out, 16, bx * 4 + 2, by * 4 + 2)[0]) << bx << "," << by;
        }
    // Pixel (0, 0) wraps: it blends the last and first block columns and rows.
    // Levels 28, 4, 24 and 0 at u = v = 2 of 4.
    EXPECT_EQ(115, PvrPixel(out, 16, 0, 0)[0]);
}

TEST(PVRTCDecoder, PunchThroughModulationClearsAlpha)
{
    // Mode flag 1, every modulation value 2: weight 4 (even blend) and alpha 0.
    std::vector<uint8_t> src(4 * 8);
    const uint32_t colorB = 0xFFFF, colorA = 0x8000; // opaque white, opaque black
    for (int i = 0; i < 4; ++i)
        PutPvrBlock(src, i, 0xAAAAAAAAu, (colorB << 16) | colorA | 1);
    std::vector<uint8_t> out(8 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTCImage(PVRTC_RGBA4, 8, 8, src.data(), 8, 8, out.data()));
    EXPECT_EQ((Rgba{127, 127, 127, 0}), PvrPixel(out, 8, 3, 5));
}

TEST(PVRTCDecoder, TwoBitInterpolatedModesFillFromTheChosenNeighbours)
{
    // 16x8 at 2 bpp: 2x2 blocks, all alike. Stored pixels of rows 0 and 2 have weight 8, of rows
    // 1 and 3 weight 0; colour A black, colour B white, so a pixel shows its weight.
    const uint32_t colors = 0xFFFF8001u;
    struct Case
    {
        uint32_t modulation;
        uint8_t unstored; // pixel (1, 0): up/down are 0, left/right are 8
    } cases[] = {
        {0x00FF00FFu, 0},   // bit 0 and bit 20 set: up and down
        {0x00EF00FFu, 255}, // bit 0 set, bit 20 clear: left and right
        {0x00FF00FEu, 127}, // bit 0 clear: all four
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> src(4 * 8);
        for (int i = 0; i < 4; ++i)
            PutPvrBlock(src, i, c.modulation, colors);
        std::vector<uint8_t> out(16 * 8 * 4);
        ASSERT_TRUE(DecompressPVRTCImage(PVRTC_RGB2, 16, 8, src.data(), 16, 8, out.data()));
        EXPECT_EQ(c.unstored, PvrPixel(out, 16, 1, 0)[0]) << std::hex << c.modulation;
        EXPECT_EQ(255, PvrPixel(out, 16, 4, 2)[0]) << std::hex << c.modulation; // bit 21 set
        EXPECT_EQ(255, PvrPixel(out, 16, 0, 0)[0]) << std::hex << c.modulation; // bit 1 set
        EXPECT_EQ(0, PvrPixel(out, 16, 1, 1)[0]) << std::hex << c.modulation;
    }
}
} // namespace
