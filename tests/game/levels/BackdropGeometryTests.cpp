// The backdrop's shapes: the sky's gradient rows in height order with its ends filled in, a
// range of hills whose ridge stays within its height band over a flat foot and follows its
// seed, and clouds that float inside their band.

#include "game/levels/detail/BackdropGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace BackdropGeometry;

namespace
{
void ExpectTrianglesInRange(const Shape& shape)
{
    EXPECT_EQ(0U, shape.triangles.size() % 3);
    for (int32_t index : shape.triangles)
    {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, static_cast<int32_t>(shape.vertices.size()));
    }
}
} // namespace

TEST(BackdropGeometryTest, AGradientHasOneRowPerStopInHeightOrderWithItsEndsFilled)
{
    const Colour blue{0.2F, 0.4F, 0.9F, 1.0F};
    const Colour pale{0.9F, 0.95F, 1.0F, 1.0F};
    // Given top first and neither end at 0: the bottom row repeats the lowest stop.
    const Shape sky = Gradient({{0.9F, blue}, {0.3F, pale}});
    ASSERT_EQ(8U, sky.vertices.size());
    ExpectTrianglesInRange(sky);
    EXPECT_EQ(18U, sky.triangles.size()) << "three bands of two triangles";
    const float heights[4] = {-0.5F, -0.2F, 0.4F, 0.5F};
    const Colour colours[4] = {pale, pale, blue, blue};
    for (int row = 0; row < 4; ++row)
        for (int side = 0; side < 2; ++side)
        {
            const Vertex& v = sky.vertices[static_cast<size_t>(2 * row + side)];
            EXPECT_FLOAT_EQ(side == 0 ? -0.5F : 0.5F, v.x);
            EXPECT_NEAR(heights[row], v.y, 1e-6F) << row;
            EXPECT_FLOAT_EQ(colours[row].b, v.colour.b) << row;
        }
    EXPECT_EQ(4U, Gradient({}).vertices.size()) << "no stops: one white band";
}

TEST(BackdropGeometryTest, HillsRidgeWithinTheirBandOverAFlatFootAndFollowTheirSeed)
{
    const Colour top{0.5F, 0.7F, 0.5F, 1.0F};
    const Colour foot{0.6F, 0.8F, 0.6F, 1.0F};
    const Shape hills = Hills(100.0F, 10.0F, 30.0F, 50, 3, top, foot);
    ASSERT_EQ(102U, hills.vertices.size());
    ExpectTrianglesInRange(hills);
    float lowest = 1e9F, highest = -1e9F;
    for (size_t i = 0; i < hills.vertices.size(); i += 2)
    {
        EXPECT_FLOAT_EQ(-30.0F, hills.vertices[i].y);
        EXPECT_FLOAT_EQ(foot.g, hills.vertices[i].colour.g);
        const float ridge = hills.vertices[i + 1].y;
        lowest = std::min(lowest, ridge);
        highest = std::max(highest, ridge);
        EXPECT_FLOAT_EQ(hills.vertices[i].x, hills.vertices[i + 1].x);
    }
    EXPECT_GE(lowest, 2.5F - 1e-4F);
    EXPECT_LE(highest, 10.0F + 1e-4F);
    EXPECT_GT(highest - lowest, 3.0F) << "it rises and falls";
    EXPECT_FLOAT_EQ(-50.0F, hills.vertices.front().x);
    EXPECT_FLOAT_EQ(50.0F, hills.vertices.back().x);

    const Shape again = Hills(100.0F, 10.0F, 30.0F, 50, 3, top, foot);
    const Shape other = Hills(100.0F, 10.0F, 30.0F, 50, 4, top, foot);
    bool differs = false;
    for (size_t i = 1; i < hills.vertices.size(); i += 2)
    {
        EXPECT_FLOAT_EQ(hills.vertices[i].y, again.vertices[i].y);
        differs = differs || hills.vertices[i].y != other.vertices[i].y;
    }
    EXPECT_TRUE(differs) << "another seed, other hills";
}

TEST(BackdropGeometryTest, CloudsFloatInsideTheirBand)
{
    const Shape clouds = Clouds(200.0F, 10.0F, 8.0F, 6, 7, Colour{1.0F, 1.0F, 1.0F, 0.9F});
    ASSERT_FALSE(clouds.vertices.empty());
    ExpectTrianglesInRange(clouds);
    float left = 1e9F, right = -1e9F;
    for (const Vertex& v : clouds.vertices)
    {
        left = std::min(left, v.x);
        right = std::max(right, v.x);
        EXPECT_GT(v.y, -8.0F);
        EXPECT_LT(v.y, 18.0F);
        EXPECT_LE(v.colour.a, 0.9F + 1e-6F);
    }
    EXPECT_GT(left, -100.0F - 8.0F);
    EXPECT_LT(right, 100.0F + 8.0F);
    EXPECT_GT(right - left, 120.0F) << "spread over the width";
    EXPECT_TRUE(Clouds(200.0F, 10.0F, 8.0F, 0, 7, Colour{}).vertices.empty());
}
