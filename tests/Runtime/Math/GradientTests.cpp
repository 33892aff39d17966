// Colour gradients: defaults, repair of short key lists and compilation into the merged table.

#include "Runtime/Math/Gradient.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Fills gradient keys by hand, compiles them with InitializeOptimized and checks the merged times,
// packed colours and reciprocals in the resulting table. Colour keys use the red, green and blue
// of m_Keys and alpha keys use the alpha of the same array, but each kind has its own times and
// count, so one array element can describe two different moments. Counts must be set along with
// the times, since entries beyond them are ignored. RepairKeyCounts is a separate step that
// compilation does not perform.
uint32_t Packed(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    return ColorRGBA32(r, g, b, a).GetUInt32();
}
} // namespace

TEST(Gradient, DefaultIsOpaqueWhiteAndCompilesToTwoEntries)
{
    const Gradient g;
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[0].GetUInt32(), 0xFFFFFFFFU);
    EXPECT_EQ(g.m_Keys[1].GetUInt32(), 0xFFFFFFFFU);
    EXPECT_EQ(g.m_Keys[2].GetUInt32(), 0U);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);
    EXPECT_EQ(g.m_ColorTimes[7], 0);

    OptimizedGradient table{};
    g.InitializeOptimized(table);
    ASSERT_EQ(table.keyCount, 2);
    EXPECT_EQ(table.times[0], 0U);
    EXPECT_EQ(table.times[1], 65535U);
    EXPECT_EQ(table.colors[0], 0xFFFFFFFFU);
    EXPECT_EQ(table.colors[1], 0xFFFFFFFFU);
    // rcp[i] belongs to the span from entry i - 1 to entry i and is 0x1000000 / span + 1, here
    // 16777216 / 65535 = 256, plus 1.
    EXPECT_EQ(table.rcp[1], 257U);
}

TEST(Gradient, SharedTimesMergeAndChannelsInterpolateIndependently)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    // Its blue applies at time 65535, but its alpha of 128 applies at 32768, because the two time
    // lists differ.
    g.m_Keys[1] = ColorRGBA32(0, 0, 255, 128);
    g.m_Keys[2] = ColorRGBA32(0, 0, 0, 0);
    g.m_ColorTimes[0] = 0;
    g.m_ColorTimes[1] = 65535;
    g.m_AlphaTimes[0] = 0;
    g.m_AlphaTimes[1] = 32768;
    g.m_AlphaTimes[2] = 65535;
    g.m_NumAlphaKeys = 3;

    OptimizedGradient table{};
    g.InitializeOptimized(table);
    // Two colour times and three alpha times share 0 and 65535, which leaves three entries.
    ASSERT_EQ(table.keyCount, 3);
    EXPECT_EQ(table.times[0], 0U);
    EXPECT_EQ(table.times[1], 32768U);
    EXPECT_EQ(table.times[2], 65535U);
    EXPECT_EQ(table.colors[0], Packed(255, 0, 0, 255));
    // The colour is halfway: f = 128, so blue is 255 * 128 / 256 = 127.5, cut to 127. Alpha comes
    // straight from its own key.
    EXPECT_EQ(table.colors[1], Packed(127, 0, 127, 128));
    EXPECT_EQ(table.colors[2], Packed(0, 0, 255, 0));
    EXPECT_EQ(table.rcp[1], 0x1000000U / 32768U + 1U);
    EXPECT_EQ(table.rcp[2], 0x1000000U / 32767U + 1U);
}

TEST(Gradient, RisingChannelsMatchPerByteLerp)
{
    // With every channel rising the packed two-bytes-at-a-time lerp equals a per-byte
    // c0 + floor(f * (c1 - c0) / 256) with f = floor(floor((t - t0) * 65536 / span) / 256).
    std::mt19937 engine(3);
    for (int trial = 0; trial < 200; ++trial)
    {
        Gradient g;
        uint8_t lo[4], hi[4];
        for (int c = 0; c < 4; ++c)
        {
            lo[c] = uint8_t(engine() % 200);
            // The increment is at most 255 - lo, so hi neither falls below lo nor wraps past 255.
            hi[c] = uint8_t(lo[c] + engine() % (256 - lo[c]));
        }
        g.m_Keys[0] = ColorRGBA32(lo[0], lo[1], lo[2], lo[3]);
        g.m_Keys[1] = ColorRGBA32(hi[0], hi[1], hi[2], hi[3]);
        const uint32_t t0 = engine() % 1000;
        const uint32_t t1 = 64000 + engine() % 1500;
        // Strictly between t0 and t1, so the table has three distinct times.
        const uint32_t mid = t0 + 1 + engine() % (t1 - t0 - 1);
        g.m_ColorTimes[0] = uint16_t(t0);
        g.m_ColorTimes[1] = uint16_t(t1);
        g.m_AlphaTimes[0] = uint16_t(t0);
        g.m_AlphaTimes[1] = uint16_t(mid);
        g.m_AlphaTimes[2] = uint16_t(t1);
        // Alpha reaches hi[3] at mid through key 1 and stays there until t1 through this key.
        g.m_Keys[2].a = hi[3];
        g.m_NumAlphaKeys = 3;

        OptimizedGradient table{};
        g.InitializeOptimized(table);
        ASSERT_EQ(table.keyCount, 3);
        ASSERT_EQ(table.times[1], mid);
        // The product fits in 32 bits because mid - t0 stays below 65536. With t0 = 0, t1 = 64000
        // and mid = 32000 the result is 32768 >> 8 = 128.
        const uint32_t f = ((mid - t0) * 65536U / (t1 - t0)) >> 8;
        const ColorRGBA32 got = ColorRGBA32::FromUInt32(table.colors[1]);
        EXPECT_EQ(got.r, lo[0] + (f * (hi[0] - lo[0]) >> 8));
        EXPECT_EQ(got.g, lo[1] + (f * (hi[1] - lo[1]) >> 8));
        EXPECT_EQ(got.b, lo[2] + (f * (hi[2] - lo[2]) >> 8));
        EXPECT_EQ(got.a, hi[3]); // alpha comes from the alpha keys, which reach hi at `mid`
    }
}

TEST(Gradient, SixteenDistinctTimesGiveSixteenEntries)
{
    Gradient g;
    g.m_NumColorKeys = 8;
    g.m_NumAlphaKeys = 8;
    for (int i = 0; i < 8; ++i)
    {
        g.m_Keys[i] = ColorRGBA32(uint8_t(i * 30), uint8_t(255 - i * 30), 7, uint8_t(i * 10));
        g.m_ColorTimes[i] = uint16_t(i * 8000);
        // Alpha times fall midway between colour times, so no two coincide and neighbouring
        // entries are 4000 apart.
        g.m_AlphaTimes[i] = uint16_t(i * 8000 + 4000);
    }
    OptimizedGradient table{};
    g.InitializeOptimized(table);
    ASSERT_EQ(table.keyCount, 16);
    for (int i = 1; i < 16; ++i)
    {
        EXPECT_LT(table.times[i - 1], table.times[i]);
        EXPECT_EQ(table.rcp[i], 0x1000000U / 4000U + 1U);
    }
    // Entries at colour key times carry that key's colour exactly.
    for (int i = 0; i < 8; ++i)
    {
        // Colour keys land on the even entries. Alpha is not compared, as it is interpolated at
        // these times.
        const ColorRGBA32 c = ColorRGBA32::FromUInt32(table.colors[i * 2]);
        EXPECT_EQ(c.r, g.m_Keys[i].r) << i;
        EXPECT_EQ(c.g, g.m_Keys[i].g) << i;
    }
}

TEST(Gradient, RepairGivesShortKeyListsTwoKeys)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_Keys[1] = ColorRGBA32(99, 99, 99, 99);
    g.m_ColorTimes[0] = 500;
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 0;
    g.RepairKeyCounts();
    EXPECT_EQ(g.m_NumColorKeys, 2);
    EXPECT_EQ(g.m_NumAlphaKeys, 2);
    EXPECT_EQ(g.m_Keys[1].GetUInt32(), ColorRGBA32(10, 20, 30, 40).GetUInt32());
    // Repair spreads the single key over the full range, so its own time of 500 is replaced by 0
    // and 65535.
    EXPECT_EQ(g.m_ColorTimes[0], 0);
    EXPECT_EQ(g.m_ColorTimes[1], 65535);
    EXPECT_EQ(g.m_AlphaTimes[1], 65535);

    OptimizedGradient table{};
    g.InitializeOptimized(table);
    ASSERT_EQ(table.keyCount, 2);
    EXPECT_EQ(table.colors[0], Packed(10, 20, 30, 40));
    EXPECT_EQ(table.colors[1], Packed(10, 20, 30, 40));

    // Alpha alone is repaired with key 0's alpha; colour keys are left alone.
    Gradient alphaOnly;
    alphaOnly.m_Keys[0] = ColorRGBA32(1, 2, 3, 4);
    alphaOnly.m_Keys[1] = ColorRGBA32(5, 6, 7, 8);
    alphaOnly.m_NumAlphaKeys = 1;
    alphaOnly.RepairKeyCounts();
    // Only the alpha byte of key 1 is replaced; 5, 6 and 7 still belong to a valid colour key.
    EXPECT_EQ(alphaOnly.m_Keys[1].GetUInt32(), ColorRGBA32(5, 6, 7, 4).GetUInt32());
}

TEST(Gradient, OutOfRangeCountsAndSingleKeysStaySafe)
{
    Gradient g;
    g.m_NumColorKeys = 200; // from damaged data
    g.m_NumAlphaKeys = 1;
    OptimizedGradient table{};
    g.InitializeOptimized(table);
    // The count of 200 exceeds the eight key slots, so only the size of the table is asserted, not
    // its colours.
    EXPECT_LE(table.keyCount, kOptimizedGradientMaxNumKeys);
    EXPECT_GE(table.keyCount, 1);

    Gradient single;
    single.m_NumColorKeys = 1;
    single.m_NumAlphaKeys = 1;
    single.m_Keys[0] = ColorRGBA32(1, 2, 3, 4);
    single.InitializeOptimized(table);
    ASSERT_EQ(table.keyCount, 1);
    // Without RepairKeyCounts the lone key's own colour is not used.
    EXPECT_EQ(table.colors[0], 0xFFFFFFFFU); // fewer than two keys: white, opaque
}
