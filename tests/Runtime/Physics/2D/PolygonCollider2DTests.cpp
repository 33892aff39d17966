// Polygon colliders: outlines decomposed into convex pieces of at most 8 vertices that
// cover exactly the area the outline encloses (odd winding), and the paths that are
// refused.
#include "Runtime/Physics/2D/ConvexPolygon2D.h"
#include "Runtime/Physics/2D/Polygon2D.h"
#include "Runtime/Physics/2D/PolygonCollider2D.h"
#include "platform/box2d/Fixture.h"
#include "tests/support/LogCapture.h"
#include "tests/Runtime/Physics/2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sums up one run of the decomposition. Piece areas are added up as they are, so pieces that
// overlap push the sum above the outline's area and a gap leaves it below. Comparing one number
// thus checks the cover in both directions.
struct Decomposition
{
    int pieces = 0;
    float area = 0.0F;
    bool allValid = true;
};

// Asks the collider for its shapes directly, with an identity matrix, so the points stay in the
// coordinates the paths were given in. The fixtures are not consulted, which lets a test compare
// their count with this result.
Decomposition Decompose(PolygonCollider2D& collider)
{
    std::vector<Box2D::Shape> shapes;
    collider.Decompose(shapes, Matrix4x4f::identity);
    Decomposition result;
    result.pieces = static_cast<int>(shapes.size());
    for (const Box2D::Shape& shape : shapes)
    {
        std::vector<Vector2f> points;
        for (int i = 0; i < shape.count; ++i)
            points.emplace_back(shape.vertices[i].x, shape.vertices[i].y);
        // The absolute value is taken per piece, since the sign of the area depends on winding and
        // pieces wound in opposite ways would cancel out.
        result.area += std::fabs(PolygonArea(points.data(), shape.count));
        // One bad piece makes the flag false for good, and the later pieces are then no longer
        // checked.
        result.allValid = result.allValid && shape.count <= 8 && IsValidConvexPolygon(points.data(), shape.count);
    }
    return result;
}

// The count is set before the paths because SetPath refuses an index outside the list. A new
// Polygon2D already holds a default square, which path 0 overwrites.
Polygon2D Paths(const std::vector<std::vector<Vector2f>>& paths)
{
    Polygon2D polygon;
    polygon.SetPathCount(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        polygon.SetPath(i, paths[i].data(), paths[i].size());
    return polygon;
}

// Walks counter-clockwise from (radius, 0) and leaves out the closing point: for count 4 the
// angles are 0, 90, 180 and 270 degrees.
std::vector<Vector2f> RegularPolygon(int count, float radius)
{
    std::vector<Vector2f> points;
    for (int i = 0; i < count; ++i)
    {
        const float angle = 6.2831855F * i / count;
        points.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
    }
    return points;
}
} // namespace

TEST(PolygonCollider2D, PiecesCoverExactlyTheEnclosedArea)
{
    Scene2D scene;
    auto* go = scene.Make("outline");
    auto* collider = scene.Add<PolygonCollider2D>(go);
    const std::vector<Vector2f> star = [] {
        std::vector<Vector2f> points;
        for (int i = 0; i < 10; ++i)
        {
            const float angle = 6.2831855F * i / 10.0F;
            // Alternating radii make the five points at 0.8 reflex corners, so the star cannot be
            // a single convex piece.
            const float r = (i % 2 == 0) ? 2.0F : 0.8F;
            points.emplace_back(r * std::cos(angle), r * std::sin(angle));
        }
        return points;
    }();
    struct Case
    {
        const char* name;
        std::vector<std::vector<Vector2f>> paths;
        float area;
        // A lower bound, so the test does not depend on how the outline happens to be split.
        int minPieces;
    };
    // Areas by hand: the L is a 2 x 2 square less a unit corner, 3; the bow tie is two unit
    // squares meeting at (1, 1), 2; the ring is 16 - 4 = 12. The forty-gon has 40 sides and a
    // piece has at most 8, hence at least 5 pieces. Repeated points must change neither the area
    // nor the validity of the pieces.
    const std::vector<Case> cases = {
        {"convex square", {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4.0F, 1},
        {"concave L", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 3.0F, 2},
        {"self-touching bow tie of squares", {{{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}}, 2.0F, 2},
        {"star", {star}, std::fabs(PolygonArea(star.data(), 10)), 2},
        {"square with a hole", {{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}, 12.0F, 2},
        {"forty-gon", {RegularPolygon(40, 3.0F)}, std::fabs(PolygonArea(RegularPolygon(40, 3.0F).data(), 40)), 5},
        {"repeated points", {{{0, 0}, {0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 2}}}, 4.0F, 1},
    };
    for (const Case& c : cases)
    {
        // The same collider serves all cases, so fixtures left over from the previous paths would
        // show up in the count below.
        collider->SetPaths(Paths(c.paths));
        const Decomposition d = Decompose(*collider);
        // The tolerance grows with the area: 0.0004 for the square of area 4, 0.0012 for the ring
        // of area 12.
        EXPECT_NEAR(d.area, c.area, c.area * 1e-4F) << c.name;
        EXPECT_GE(d.pieces, c.minPieces) << c.name;
        EXPECT_TRUE(d.allValid) << c.name;
        EXPECT_EQ(static_cast<int>(collider->GetFixtures().size()), d.pieces) << c.name;
    }
}

// Both paths run counter-clockwise, so the hole comes from counting enclosures and not from an
// opposite winding. The origin is enclosed twice, which is even and therefore outside; (1.5, 0) is
// enclosed once and therefore inside.
TEST(PolygonCollider2D, HoleStaysEmpty)
{
    Scene2D scene;
    auto* go = scene.Make("ring");
    auto* collider = scene.Add<PolygonCollider2D>(go);
    collider->SetPaths(Paths({{{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}}));
    EXPECT_FALSE(collider->OverlapPoint(Vector2f(0.0F, 0.0F)));
    EXPECT_TRUE(collider->OverlapPoint(Vector2f(1.5F, 0.0F)));
    EXPECT_TRUE(collider->OverlapPoint(Vector2f(-1.5F, -1.5F)));
}

TEST(PolygonCollider2D, UnusablePathsGiveNoFixture)
{
    Scene2D scene;
    auto* go = scene.Make("refused");
    auto* collider = scene.Add<PolygonCollider2D>(go);
    // Without fixtures at the start, the empty lists expected below would prove nothing.
    ASSERT_FALSE(collider->GetFixtures().empty());   // the reset pentagon

    // Four points on one line enclose no area, so no piece comes out of them and the status has to
    // say so.
    collider->SetPaths(Paths({{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}));
    EXPECT_TRUE(collider->GetFixtures().empty());
    EXPECT_EQ(collider->GetCreationStatus(), Collider2D::kNoValidShape);

    // A far point drops its whole path; the other path still counts.
    collider->SetPaths(Paths({{{0, 0}, {2e6F, 0}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}}));
    EXPECT_EQ(collider->GetFixtures().size(), 1u);
    // This point lies inside the dropped triangle, so a hit would mean that part of the path was
    // kept.
    EXPECT_FALSE(collider->OverlapPoint(Vector2f(0.2F, 0.2F)));
    collider->SetPaths(Paths({{{0, 0}, {2e6F, 0}, {0, 1}}}));
    EXPECT_TRUE(collider->GetFixtures().empty());
}

TEST(PolygonCollider2D, ResetGivesAPentagonOfRadiusOne)
{
    Scene2D scene;
    auto* go = scene.Make("pentagon");
    auto* collider = scene.Add<PolygonCollider2D>(go);
    const Polygon2D& paths = collider->GetPaths();
    ASSERT_EQ(paths.GetPathCount(), 1u);
    ASSERT_EQ(paths.GetPath(0).size(), 5u);
    EXPECT_EQ(paths.GetPath(0)[0], Vector2f(0.0F, 1.0F));
    // The second point is at x = sin(72 degrees), about 0.951, to the right of the top point, so
    // the pentagon runs clockwise.
    EXPECT_NEAR(paths.GetPath(0)[1].x, std::sin(6.2831855F / 5.0F), 1e-6F);
    // Five corners of a convex outline fit into one piece of at most 8.
    EXPECT_EQ(collider->GetFixtures().size(), 1u);
}

TEST(Polygon2D, StartsAsTheSquareAndRefusesPathsOutsideTheList)
{
    Polygon2D paths;
    ASSERT_EQ(paths.GetPathCount(), 1u);
    // A copy of the default path, used further down to recognise an untouched entry in other
    // lists.
    const Polygon2D::Path square(paths.GetPath(0));
    EXPECT_EQ(square, (Polygon2D::Path{{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}));

    const Vector2f triangle[3] = {{0, 0}, {1, 0}, {0, 1}};
    struct Case
    {
        size_t pathsBefore;
        int index;
        bool refused;
        size_t pathsAfter;
    } cases[] = {
        {1, 0, false, 1}, // replaces the path
        {0, 0, false, 1}, // makes the first path of an empty list
        {1, 1, true, 1},  // one past the list
        {2, -1, true, 2}, // negative
    };
    for (const Case& c : cases)
    {
        Polygon2D list;
        list.SetPathCount(c.pathsBefore);
        // A new capture per case keeps the message of one refusal from being counted for the next
        // case.
        LogCapture log;
        list.SetPath(c.index, triangle, 3);
        EXPECT_EQ(c.refused, log.Contains("Failed setting path. Index is out of bounds.")) << c.index;
        // Must hold before the checks below, which read paths by index.
        ASSERT_EQ(list.GetPathCount(), c.pathsAfter) << c.index;
        if (!c.refused)
        {
            EXPECT_EQ(list.GetPath(size_t(c.index)).size(), 3u);
        }
        else if (c.pathsBefore > 0)
        {
            // Both refused cases start with at least one path, and path 0 still has to be the
            // default square.
            EXPECT_EQ(list.GetPath(0), square) << "the list is left as it was";
        }
    }
}
