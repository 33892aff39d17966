// The base map blend: tiling steps, mip choice, missing textures as white, no splats as
// opaque white, and channel sums that saturate instead of carrying into the next channel.
#include "Runtime/Terrain/BaseMapBlend.h"

#include <gtest/gtest.h>

namespace
{
uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255)
{
    return r | (g << 8) | (b << 16) | (a << 24);
}
} // namespace

TEST(BaseMapBlend, NoSplatsGiveOpaqueWhite)
{
    std::vector<uint32_t> out;
    BaseMapBlend::Blend({}, nullptr, 4, 100, 100, 8, out);
    ASSERT_EQ(out.size(), 64U);
    for (uint32_t pixel : out)
        EXPECT_EQ(pixel, 0xFFFFFFFFu);
}

TEST(BaseMapBlend, OneTileOverTheTerrainReadsEveryTexelOnce)
{
    // A 4 x 4 texture tiled once over the terrain onto a 4 x 4 base map: a step of one texel.
    std::vector<uint32_t> texels(16);
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = Rgba(i * 10, 200 - i, 7, 99);
    BaseMapBlend::SplatSource splat;
    splat.pixels = texels.data();
    splat.width = splat.height = 4;
    splat.tileSize = Vector2f(100, 100);
    const std::vector<uint8_t> weights(2 * 2, 255); // 2 x 2 alphamap, full weight
    std::vector<uint32_t> out;
    BaseMapBlend::Blend({splat}, weights.data(), 2, 100, 100, 4, out);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(out[i], Rgba((i * 10 * 255) >> 8, ((200 - i) * 255) >> 8, (7 * 255) >> 8, 0)) << i;
}

TEST(BaseMapBlend, MissingTexturesBlendAsWhiteAndSumsSaturate)
{
    BaseMapBlend::SplatSource missing; // no pixels
    std::vector<uint32_t> out;
    const std::vector<uint8_t> half = {128};
    BaseMapBlend::Blend({missing}, half.data(), 1, 10, 10, 2, out);
    EXPECT_EQ(out[0], Rgba(127, 127, 127, 0));

    // Two white splats weighted 200 each: 398 per channel would carry into the next channel.
    const std::vector<uint8_t> heavy = {200, 200};
    BaseMapBlend::Blend({missing, missing}, heavy.data(), 1, 10, 10, 2, out);
    EXPECT_EQ(out[3], Rgba(255, 255, 255, 0));
}

TEST(BaseMapBlend, MipLevelMatchesTheBaseMapDensity)
{
    struct Case
    {
        int size;
        int mips;
        float tile;
        int expected;
    };
    for (const Case& c : {Case{512, 10, 1000, 0}, Case{2048, 12, 1000, 2}, Case{2048, 2, 1000, 1},
                          Case{256, 9, 100, 2}})
        EXPECT_EQ(BaseMapBlend::ChooseMipLevel(c.size, c.size, c.mips, Vector2f(c.tile, c.tile), 1000, 1000, 512),
                  c.expected)
            << c.size << " " << c.tile;
}
