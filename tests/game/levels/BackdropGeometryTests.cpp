// The backdrop's shapes: the sky's gradient rows in height order with its ends filled in, a
// range of hills whose ridge stays within its height band over a flat foot and follows its
// seed, clouds that float inside their band with one colour where their puffs overlap, and a look's outlined pieces.

#include "game/levels/detail/BackdropGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace BackdropGeometry;

namespace
{
// Indices are signed, so both ends of the range are checked. An empty shape passes, which is why
// callers test the sizes themselves.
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
    // Four rows of two vertices: the two stops plus a repeated row at either end.
    ASSERT_EQ(8U, sky.vertices.size());
    ExpectTrianglesInRange(sky);
    EXPECT_EQ(18U, sky.triangles.size()) << "three bands of two triangles";
    // A stop's height h lands at h - 0.5, so 0.3 becomes -0.2 and 0.9 becomes 0.4. The end rows at
    // -0.5 and 0.5 take the colour of the nearest stop.
    const float heights[4] = {-0.5F, -0.2F, 0.4F, 0.5F};
    const Colour colours[4] = {pale, pale, blue, blue};
    for (int row = 0; row < 4; ++row)
        for (int side = 0; side < 2; ++side)
        {
            // Rows run from the bottom up, with the left vertex at 2 * row and the right one after
            // it.
            const Vertex& v = sky.vertices[static_cast<size_t>(2 * row + side)];
            EXPECT_FLOAT_EQ(side == 0 ? -0.5F : 0.5F, v.x);
            EXPECT_NEAR(heights[row], v.y, 1e-6F) << row;
            // Blue alone is enough to tell the stops apart: 0.9 against 1.0.
            EXPECT_FLOAT_EQ(colours[row].b, v.colour.b) << row;
        }
    EXPECT_EQ(4U, Gradient({}).vertices.size()) << "no stops: one white band";
}

TEST(BackdropGeometryTest, HillsRidgeWithinTheirBandOverAFlatFootAndFollowTheirSeed)
{
    const Colour top{0.5F, 0.7F, 0.5F, 1.0F};
    const Colour foot{0.6F, 0.8F, 0.6F, 1.0F};
    const Shape hills = Hills(100.0F, 10.0F, 30.0F, 50, 3, top, foot);
    // 50 segments have 51 columns, and each column has a foot vertex followed by a ridge vertex.
    ASSERT_EQ(102U, hills.vertices.size());
    ExpectTrianglesInRange(hills);
    float lowest = 1e9F, highest = -1e9F;
    // Steps by column: the even index is the foot, at the full depth of 30 below zero, and the odd
    // one is the ridge straight above it.
    for (size_t i = 0; i < hills.vertices.size(); i += 2)
    {
        EXPECT_FLOAT_EQ(-30.0F, hills.vertices[i].y);
        EXPECT_FLOAT_EQ(foot.g, hills.vertices[i].colour.g);
        const float ridge = hills.vertices[i + 1].y;
        lowest = std::min(lowest, ridge);
        highest = std::max(highest, ridge);
        EXPECT_FLOAT_EQ(hills.vertices[i].x, hills.vertices[i + 1].x);
    }
    // The ridge may fall to a quarter of the height, 10 / 4 = 2.5, but not lower, and may reach
    // the full 10. The small margin is for rounding.
    EXPECT_GE(lowest, 2.5F - 1e-4F);
    EXPECT_LE(highest, 10.0F + 1e-4F);
    EXPECT_GT(highest - lowest, 3.0F) << "it rises and falls";
    EXPECT_FLOAT_EQ(-50.0F, hills.vertices.front().x);
    EXPECT_FLOAT_EQ(50.0F, hills.vertices.back().x);

    const Shape again = Hills(100.0F, 10.0F, 30.0F, 50, 3, top, foot);
    const Shape other = Hills(100.0F, 10.0F, 30.0F, 50, 4, top, foot);
    // One differing ridge point is enough for the other seed, while the same seed has to repeat
    // all of them.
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
        // The limits are the band from 0 to 10 widened by the size argument 8 on both sides; the x
        // limits below widen -100 to 100 in the same way.
        EXPECT_GT(v.y, -8.0F);
        EXPECT_LT(v.y, 18.0F);
        EXPECT_FLOAT_EQ(0.9F, v.colour.a) << "overlapping puffs must not add up";
    }
    EXPECT_GT(left, -100.0F - 8.0F);
    EXPECT_LT(right, 100.0F + 8.0F);
    // Six clouds bunched together would still pass the limits above, so their spread must also
    // exceed 60 per cent of the width.
    EXPECT_GT(right - left, 120.0F) << "spread over the width";
    EXPECT_TRUE(Clouds(200.0F, 10.0F, 8.0F, 0, 7, Colour{}).vertices.empty());
}

// Where puffs overlap, each draws the same colour at the same place, so no lens shows where
// one puff's edge crosses another (a point is coloured as the triangles covering it blend
// their corners).
TEST(BackdropGeometryTest, OverlappingPuffsShowOneColourWhereTheyMeet)
{
    const Shape clouds = Clouds(60.0F, 4.0F, 8.0F, 3, 7, Colour{0.9F, 0.94F, 0.99F, 1.0F});
    ASSERT_FALSE(clouds.triangles.empty());
    int overlaps = 0;
    float worst = 0.0F;
    // Samples points a quarter unit apart, 56 rows of 320, and tests each against every triangle.
    // The first triangle found over a point sets the colour that later ones must match.
    for (float y = -4.0F; y < 10.0F; y += 0.25F)
        for (float x = -40.0F; x < 40.0F; x += 0.25F)
        {
            bool seen = false;
            float first[3] = {};
            for (size_t t = 0; t + 2 < clouds.triangles.size(); t += 3)
            {
                const Vertex& a = clouds.vertices[static_cast<size_t>(clouds.triangles[t])];
                const Vertex& b = clouds.vertices[static_cast<size_t>(clouds.triangles[t + 1])];
                const Vertex& c = clouds.vertices[static_cast<size_t>(clouds.triangles[t + 2])];
                // Twice the signed area of the triangle. Its sign follows the winding, and
                // dividing by it cancels that sign in the weights, so triangles of either winding
                // work.
                const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
                // A triangle with almost no area covers nothing, and dividing by its area would
                // make the weights meaningless.
                if (std::fabs(area) < 1e-9F)
                    continue;
                // Weights of corners b and c at the point; a gets the rest, so they add up to 1.
                // For corners (0,0), (1,0), (0,1) and the point (0.25,0.25) they are 0.5, 0.25 and
                // 0.25.
                const float wb = ((x - a.x) * (c.y - a.y) - (c.x - a.x) * (y - a.y)) / area;
                const float wc = ((b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y)) / area;
                const float wa = 1.0F - wb - wc;
                // A negative weight means that the point is outside. Zero is let through, so
                // points on an edge count as covered.
                if (wa < 0.0F || wb < 0.0F || wc < 0.0F)
                    continue;
                const float colour[3] = {wa * a.colour.r + wb * b.colour.r + wc * c.colour.r,
                                         wa * a.colour.g + wb * b.colour.g + wc * c.colour.g,
                                         wa * a.colour.b + wb * b.colour.b + wc * c.colour.b};
                if (!seen)
                {
                    seen = true;
                    std::copy(colour, colour + 3, first);
                    continue;
                }
                // A second puff's triangle over the same point (the fan's own neighbours share
                // only edges, which this grid misses almost always; they agree there anyway).
                ++overlaps;
                for (int k = 0; k < 3; ++k)
                    worst = std::max(worst, std::fabs(colour[k] - first[k]));
            }
        }
    // Without enough overlaps the colour check below would pass having compared little or nothing.
    EXPECT_GT(overlaps, 100) << "the puffs overlap";
    EXPECT_LT(worst, 1e-4F) << "one colour where puffs overlap";
}

// Cut to a vertex limit, every triangle comes back whole, in order, with its own corners.
TEST(BackdropGeometryTest, SplittingKeepsEveryTriangleInOrderWithinTheVertexLimit)
{
    struct Case
    {
        const char* what;
        Shape shape;
        size_t limit;
    };
    // The second case has 102 vertices against a limit of 7, so the strip is cut many times and
    // corners shared across a cut must appear in both parts.
    const Case cases[] = {
        {"two thousand clouds", Clouds(4000.0F, 10.0F, 8.0F, 2000, 7, Colour{}), 65535},
        {"hills sharing vertices", Hills(100.0F, 5.0F, 10.0F, 50, 3, Colour{}, Colour{}), 7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A shape within the limit would not be cut at all, and the case would prove nothing.
        ASSERT_GT(c.shape.vertices.size(), c.limit);
        const std::vector<Shape> parts = Split(c.shape, c.limit);
        ASSERT_GT(parts.size(), 1U);
        // Runs on across the parts, so position t in the original index list is compared with the
        // parts laid end to end.
        size_t t = 0;
        for (const Shape& part : parts)
        {
            EXPECT_LE(part.vertices.size(), c.limit);
            ExpectTrianglesInRange(part);
            for (size_t k = 0; k < part.triangles.size(); ++k, ++t)
            {
                // Stops before reading past the original list if the parts hold more triangles
                // than it; the final count catches the opposite, a lost one.
                ASSERT_LT(t, c.shape.triangles.size());
                const Vertex& want = c.shape.vertices[static_cast<size_t>(c.shape.triangles[t])];
                const Vertex& got = part.vertices[static_cast<size_t>(part.triangles[k])];
                // Exact comparison: splitting must copy vertices, not recompute them.
                ASSERT_EQ(want.x, got.x) << t;
                ASSERT_EQ(want.y, got.y) << t;
                ASSERT_EQ(want.colour.a, got.colour.a) << t;
            }
        }
        EXPECT_EQ(c.shape.triangles.size(), t) << "no triangle lost";
    }
    // A shape that fits comes back as one part with its indices unchanged, and an empty shape
    // gives no parts at all.
    const Shape few = Clouds(200.0F, 10.0F, 8.0F, 6, 7, Colour{});
    const std::vector<Shape> whole = Split(few, 65535);
    ASSERT_EQ(1U, whole.size());
    EXPECT_EQ(few.vertices.size(), whole[0].vertices.size());
    EXPECT_EQ(few.triangles, whole[0].triangles);
    EXPECT_TRUE(Split(Shape{}, 65535).empty());
}

namespace
{
// Starts inside out, so the first vertex replaces all four sides. An empty range leaves left
// greater than right.
struct Bounds
{
    float left = 1e9F, right = -1e9F, bottom = 1e9F, top = -1e9F;
};

// Covers the vertices from "from" up to but not including "to", so that one fan of a piece can be
// measured by itself.
Bounds BoundsOf(const Shape& shape, size_t from, size_t to)
{
    Bounds b;
    for (size_t i = from; i < to; ++i)
    {
        b.left = std::min(b.left, shape.vertices[i].x);
        b.right = std::max(b.right, shape.vertices[i].x);
        b.bottom = std::min(b.bottom, shape.vertices[i].y);
        b.top = std::max(b.top, shape.vertices[i].y);
    }
    return b;
}
} // namespace

TEST(BackdropGeometryTest, APieceIsEdgedDarkerInItsOwnHueAroundAFillLighterAtTheTop)
{
    const Colour yellow{1.0F, 0.8F, 0.2F, 1.0F};
    // A 2 x 1 box turned a quarter: it stands 1 wide and 2 high around (3, 4).
    const Shape box = Pieces({{Form::Box, 3.0F, 4.0F, 2.0F, 1.0F, 90.0F, yellow}}, 0.1F);
    ExpectTrianglesInRange(box);
    // Outline fan (centre and 4 corners), fill fan, highlight fan.
    ASSERT_EQ(15U, box.vertices.size());
    // Vertices 0 to 4 are the outline. The turned box has half sizes 0.5 and 1, each grown by the
    // outline width 0.1: 3 - 0.6 = 2.4 on the left and 4 + 1.1 = 5.1 at the top.
    const Bounds edge = BoundsOf(box, 0, 5);
    EXPECT_NEAR(2.4F, edge.left, 1e-4F);
    EXPECT_NEAR(3.6F, edge.right, 1e-4F);
    EXPECT_NEAR(2.9F, edge.bottom, 1e-4F);
    EXPECT_NEAR(5.1F, edge.top, 1e-4F);
    const Bounds fill = BoundsOf(box, 5, 10);
    EXPECT_NEAR(2.5F, fill.left, 1e-4F);
    EXPECT_NEAR(5.0F, fill.top, 1e-4F);
    for (size_t i = 0; i < 5; ++i)
    {
        // The outline is the fill colour times 0.6: red 1.0 becomes 0.6 and green 0.8 becomes
        // 0.48. One factor for both channels is what keeps the hue.
        const Colour& c = box.vertices[i].colour;
        EXPECT_NEAR(0.6F, c.r, 1e-4F);
        EXPECT_NEAR(0.48F, c.g, 1e-4F) << "the outline keeps the hue";
    }
    // The starting values are on the failing side of the checks below, so a side that gets no
    // corner cannot pass unnoticed.
    float topGreen = 0.0F, bottomGreen = 1.0F;
    // Starts at 6 to leave out the fan's centre, vertex 5, which is neither top nor bottom. The
    // conditional picks which variable receives the corner's green.
    for (size_t i = 6; i < 10; ++i)
        (box.vertices[i].y > 4.0F ? topGreen : bottomGreen) = box.vertices[i].colour.g;
    EXPECT_GT(topGreen, yellow.g);
    EXPECT_LT(bottomGreen, yellow.g);
    // The highlight lies inside the fill near its upper edge.
    const Bounds light = BoundsOf(box, 10, 15);
    // 4.5 is halfway between the box's centre at 4 and its upper edge at 5.
    EXPECT_GT(light.bottom, 4.5F);
    EXPECT_LT(light.top, fill.top);
    EXPECT_GT(light.left, fill.left);
    // Later pieces draw over earlier ones: their triangles follow.
    const Shape two = Pieces({{Form::Ellipse, 0.0F, 0.0F, 2.0F, 2.0F, 0.0F, yellow},
                              {Form::Pennant, 5.0F, 0.0F, 2.0F, 1.0F, 0.0F, yellow}},
                             0.0F);
    ExpectTrianglesInRange(two);
    ASSERT_FALSE(two.triangles.empty());
    // The pennant, 2 wide around x = 5, lies right of 3, and the ellipse of radius 1 lies left of
    // 1.5, so the x of a vertex tells which piece it belongs to.
    EXPECT_GT(two.vertices[size_t(two.triangles.back())].x, 3.0F);
    EXPECT_LT(two.vertices[size_t(two.triangles.front())].x, 1.5F);
    for (const Vertex& v : two.vertices)
    {
        if (v.x < 2.5F)
        {
            // With no outline width, nothing may reach beyond radius 1, so the squared distance is
            // at most 1 plus a little for rounding.
            EXPECT_LE(v.x * v.x + v.y * v.y, 1.0001F) << "the ellipse stays inside its size";
        }
    }
    EXPECT_TRUE(Pieces({}, 0.1F).vertices.empty());
    // Written into a used shape: what was there goes, the result is a fresh shape's.
    Shape reused = two;
    Pieces({{Form::Box, 3.0F, 4.0F, 2.0F, 1.0F, 90.0F, yellow}}, 0.1F, reused);
    ASSERT_EQ(box.vertices.size(), reused.vertices.size());
    // Equal indices also show that numbering starts again at 0 and does not continue after the old
    // vertices.
    EXPECT_EQ(box.triangles, reused.triangles);
    for (size_t i = 0; i < box.vertices.size(); ++i)
    {
        EXPECT_EQ(box.vertices[i].x, reused.vertices[i].x);
        EXPECT_EQ(box.vertices[i].y, reused.vertices[i].y);
    }
}
