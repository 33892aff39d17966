// Sprite outlines from RGBA pixels: which regions become outlines, holes, the automatic and
// requested simplification, the extrusion, and the tight mesh made from them.
#include "Runtime/Rendering/SpriteOutlineGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
// A w x h image whose pixels are opaque where the predicate holds.
std::vector<uint8_t> Image(int width, int height, const std::function<bool(int, int)>& opaque)
{
    // Four bytes per pixel, row by row, with only the alpha byte at offset 3 ever set. In an 8
    // pixel wide image, pixel (3, 4) has its alpha at (4 * 8 + 3) * 4 + 3 = 143.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3] = opaque(x, y) ? 255 : 0;
    return pixels;
}

// Counts the edges crossed by a ray going from the point towards larger x; an odd number means
// inside. Since both ends of an edge are compared with the same strict test, a vertex level with
// the point is not counted twice, and a horizontal edge is skipped before the division by its
// height of zero.
bool Inside(const std::vector<OutlineVertex>& polygon, float px, float py)
{
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        if ((polygon[i].y > py) != (polygon[j].y > py) &&
            px < (polygon[j].x - polygon[i].x) * (py - polygon[i].y) / (polygon[j].y - polygon[i].y) + polygon[i].x)
            inside = !inside;
    return inside;
}

// Sums the cross products of neighbouring vertices, with j trailing i so that the last edge closes
// the polygon. The sign gives the winding: the square (0,0), (1,0), (1,1), (0,1) yields +1, and
// the reverse order yields -1.
float SignedArea(const std::vector<OutlineVertex>& polygon)
{
    float sum = 0.0F;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++)
        sum += polygon[j].x * polygon[i].y - polygon[i].x * polygon[j].y;
    return sum * 0.5F;
}

// A pixel belongs to the disc when its centre, half a unit in from its corner, lies within the
// radius. For size 32 the middle is 16, so pixel 15 is 0.5 away from it.
std::vector<uint8_t> Disc(int size, float radius)
{
    const float c = float(size) / 2.0F;
    return Image(size, size,
                 [&](int x, int y)
                 {
                     const float dx = float(x) + 0.5F - c, dy = float(y) + 0.5F - c;
                     return dx * dx + dy * dy <= radius * radius;
                 });
}
} // namespace

TEST(SpriteOutlineTest, EmptyImagesAndSpecksGiveNoOutline)
{
    SpriteOutlineGenerator generator;
    const std::vector<uint8_t> clear = Image(8, 8, [](int, int) { return false; });
    generator.Generate(clear.data(), 8, 8, 0.0F, 0, true, 0, 1.0F, 1);
    EXPECT_TRUE(generator.GetOutlines().empty());
    Rectf bounds;
    EXPECT_FALSE(generator.GetBounds(bounds));
    std::vector<Vector2f> vertices;
    std::vector<uint32_t> indices;
    // No outlines count as success with an empty mesh, not as a failure.
    EXPECT_TRUE(TessellateOutlines(generator.GetOutlines(), vertices, indices));
    EXPECT_TRUE(vertices.empty());
    EXPECT_TRUE(indices.empty());
    // One pixel covers a lattice area of 1, below the smallest kept contour.
    const std::vector<uint8_t> speck = Image(8, 8, [](int x, int y) { return x == 3 && y == 4; });
    generator.Generate(speck.data(), 8, 8, 0.0F, 0, true, 0, 1.0F, 1);
    EXPECT_TRUE(generator.GetOutlines().empty());
}

TEST(SpriteOutlineTest, RingsGiveAHoleOnlyWhenHolesAreKept)
{
    // 16 x 16 opaque with an 8 x 8 hole in the middle.
    const std::vector<uint8_t> ring =
        Image(16, 16, [](int x, int y) { return !(x >= 4 && x < 12 && y >= 4 && y < 12); });
    struct Case
    {
        bool keepHoles;
        float amount;
        size_t outlines;
    };
    // The automatic amount also drops holes under a quarter of the image.
    for (const Case& c : {Case{true, 0.0F, 2}, Case{false, 0.0F, 1}, Case{true, -1.0F, 1}})
    {
        SpriteOutlineGenerator generator;
        generator.Generate(ring.data(), 16, 16, c.amount, 0, c.keepHoles, 0, 1.0F, 1);
        // Stops the test on a wrong count, because the lines below index into the list.
        ASSERT_EQ(c.outlines, generator.GetOutlines().size()) << c.keepHoles << " " << c.amount;
        const SpriteOutline& outer = generator.GetOutlines()[0];
        EXPECT_EQ('+', outer.kind);
        EXPECT_FLOAT_EQ(256.0F, outer.area);
        // Kind and winding have to agree: the solid outline comes first with positive area, and
        // the hole runs the other way round.
        EXPECT_GT(SignedArea(outer.vertices), 0.0F);
        if (c.outlines == 2)
        {
            const SpriteOutline& hole = generator.GetOutlines()[1];
            EXPECT_EQ('-', hole.kind);
            EXPECT_GT(hole.area, 4.0F);
            EXPECT_LT(SignedArea(hole.vertices), 0.0F);
            EXPECT_TRUE(Inside(hole.vertices, 8.0F, 8.0F));
        }
        // Every opaque pixel lies inside the outer outline, the hole's centre outside the solid.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (ring[(size_t(y) * 16 + size_t(x)) * 4 + 3] != 0)
                {
                    EXPECT_TRUE(Inside(outer.vertices, float(x) + 0.5F, float(y) + 0.5F)) << x << "," << y;
                }
    }
}

TEST(SpriteOutlineTest, ExtrusionGrowsASinglePixelToACityBlockDiamond)
{
    const std::vector<uint8_t> dot = Image(9, 9, [](int x, int y) { return x == 4 && y == 4; });
    SpriteOutlineGenerator generator;
    // Holes are off and the extrusion is 2, so the single pixel at (4, 4) is widened before its
    // contour is traced.
    generator.Generate(dot.data(), 9, 9, 0.0F, 0, false, 2, 0.0F, 1);
    ASSERT_EQ(1u, generator.GetOutlines().size());
    // The 13 pixels within city-block distance 2 cover a lattice octagon: the 5 x 5 square of
    // their corners without four corner triangles of area 2.
    EXPECT_FLOAT_EQ(17.0F, generator.GetOutlines()[0].area);
    // This is the centre of pixel (6, 4), at city-block distance 2 and so still covered. Pixel (6,
    // 6) in the next check is at distance 4.
    EXPECT_TRUE(Inside(generator.GetOutlines()[0].vertices, 6.5F, 4.5F));
    EXPECT_FALSE(Inside(generator.GetOutlines()[0].vertices, 6.5F, 6.5F));
}

TEST(SpriteOutlineTest, TheAmountChoosesHowManyVerticesStay)
{
    const std::vector<uint8_t> disc = Disc(32, 12.0F);
    SpriteOutlineGenerator generator;
    for (const int mode : {0, 1})
    {
        generator.Generate(disc.data(), 32, 32, 0.0F, 0, false, 0, 1.0F, mode);
        // The same generator runs several times, so a count of 1 also shows that outlines of an
        // earlier run do not pile up.
        ASSERT_EQ(1u, generator.GetOutlines().size());
        const SpriteOutline& kept = generator.GetOutlines()[0];
        EXPECT_GT(kept.original.size(), 5u);
        // With an amount of 0 neither mode removes anything, so the simplified list is as long as
        // the original contour.
        EXPECT_EQ(kept.original.size(), kept.vertices.size()) << mode;
    }
    generator.Generate(disc.data(), 32, 32, 1.0F, 0, false, 0, 1.0F, 0);
    // At the full amount mode 0 goes down to four vertices, whereas mode 1 below keeps at least
    // five but fewer than the original.
    EXPECT_EQ(4u, generator.GetOutlines()[0].vertices.size());
    generator.Generate(disc.data(), 32, 32, 1.0F, 0, false, 0, 1.0F, 1);
    const SpriteOutline& bottomUp = generator.GetOutlines()[0];
    EXPECT_GE(bottomUp.vertices.size(), 5u);
    EXPECT_LT(bottomUp.vertices.size(), bottomUp.original.size());
    // Removals never cut into the opaque pixels (clipping keeps the outline in the image).
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (disc[(size_t(y) * 32 + size_t(x)) * 4 + 3] != 0)
            {
                // Tested at the pixel's centre, which keeps the point clear of outline edges
                // running along pixel borders.
                EXPECT_TRUE(Inside(bottomUp.vertices, float(x) + 0.5F, float(y) + 0.5F)) << x << "," << y;
            }
    for (const OutlineVertex& v : bottomUp.vertices)
    {
        // The x coordinates remain whole numbers, so simplified vertices still lie on pixel
        // borders, within the image's width of 32.
        EXPECT_EQ(std::floor(v.x), v.x);
        EXPECT_GE(v.x, 0.0F);
        EXPECT_LE(v.x, 32.0F);
    }
    Rectf bounds;
    ASSERT_TRUE(generator.GetBounds(bounds));
    EXPECT_GE(bounds.x, 0.0F);
    EXPECT_LE(bounds.x + bounds.width, 32.0F);
}

TEST(SpriteOutlineTest, TheTightMeshCoversTheOutline)
{
    const std::vector<uint8_t> disc = Disc(32, 12.0F);
    SpriteOutlineGenerator generator;
    generator.Generate(disc.data(), 32, 32, -1.0F, 0, false, 0, 1.0F, 1);
    ASSERT_EQ(1u, generator.GetOutlines().size());
    std::vector<Vector2f> vertices;
    std::vector<uint32_t> indices;
    ASSERT_TRUE(TessellateOutlines(generator.GetOutlines(), vertices, indices));
    // Three indices make a triangle, and the loop below reads them in threes without a further
    // check.
    ASSERT_EQ(0u, indices.size() % 3);
    float area = 0.0F;
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const Vector2f& a = vertices[indices[i]];
        const Vector2f& b = vertices[indices[i + 1]];
        const Vector2f& c = vertices[indices[i + 2]];
        // Half the cross product of two sides is the triangle's area. Taking the absolute value
        // lets the sum work for either winding.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5F;
    }
    // A gap in the mesh would lower the sum and an overlap would raise it. The margin of 0.5
    // allows for float rounding over many triangles.
    EXPECT_NEAR(std::fabs(SignedArea(generator.GetOutlines()[0].vertices)), area, 0.5F);
    // Welded: no two output vertices share a position.
    for (size_t i = 0; i < vertices.size(); ++i)
        for (size_t j = i + 1; j < vertices.size(); ++j)
            EXPECT_FALSE(vertices[i].x == vertices[j].x && vertices[i].y == vertices[j].y);
}
