// The ground surface geometry from plain inputs: outline, collider band, fill triangles,
// edge offsets and strip, control pixels and the segment tests under them.

#include "game/meshes/ground/PolygonTriangulator.h"
#include "game/meshes/ground/SurfaceGeometry.h"
#include "game/meshes/ground/SurfaceShape.h"
#include "managed/engine/Vector4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using ZozezEngine::Color;
using ZozezEngine::Rect;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;
using ZozezEngine::Vector4;

namespace
{
// Checks the ground surface geometry by feeding small hand-made node lists to SurfaceShape,
// TriangulatePolygon and SurfaceGeometry and comparing the results with worked numbers. Most tests
// wrap a node vector in a SurfaceCurve, which is built from the vector's data pointer and size, so
// the vector stays in a named variable while the curve is in use. Two tests use generated input
// instead: fills are checked by comparing areas, and edge offsets against a plain every-pair
// search. Points are 2D with y up, and outlines run clockwise around the ground.
SurfaceCurve CurveOf(const std::vector<Vector2>& nodes, Rect boundary, bool closed = false)
{
    return SurfaceCurve{nodes.data(), static_cast<int32_t>(nodes.size()), boundary, closed};
}

// The size assertion returns from this helper alone, which keeps the loop from reading past the
// shorter list; the calling test carries on with its next case.
void ExpectPoints(const std::vector<Vector2>& expected, const std::vector<Vector2>& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-5F) << "point " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-5F) << "point " << i;
    }
}

// Positive when a, b, c run counter-clockwise: (0,0), (1,0), (0,1) gives 0.5. Coordinates are
// widened to double before subtracting, so thin triangles keep their sign and sums over thousands
// of pieces stay accurate.
double SignedArea(const Vector2& a, const Vector2& b, const Vector2& c)
{
    return 0.5 * ((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                  (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x));
}

// Shoelace sum with the same sign rule as SignedArea. An empty list gives 0: the first q wraps
// around, but the loop ends before it is used as an index.
double PolygonArea(const std::vector<Vector2>& points)
{
    double area = 0.0;
    // q trails p by one and starts at the last point, so the first step adds the closing edge.
    for (size_t q = points.size() - 1, p = 0; p < points.size(); q = p++)
        area += static_cast<double>(points[q].x) * points[p].y - static_cast<double>(points[p].x) * points[q].y;
    return 0.5 * area;
}
} // namespace

TEST(SurfaceShape, OutlineRunsFromTheEndProjectionAroundTheBoundaryToTheStart)
{
    const Rect boundary(0, 0, 10, 5);
    struct Case
    {
        const char* name;
        std::vector<Vector2> nodes;
        Rect boundary;
        bool closed;
        std::vector<Vector2> outline;
    };
    // The boundary is walked clockwise: left along the bottom, up the left side, right along the
    // top, down the right side. So an end at (8,0) reaches a start at (2,0) directly, while an end
    // at (2,0) must pass all four corners to reach (8,0).
    const Case cases[] = {
        {"both ends on the bottom, start nearer the corner: no corner",
         {{2, 1}, {8, 1}},
         boundary,
         false,
         {{8, 0}, {2, 0}, {2, 1}, {8, 1}}},
        {"both ends on the bottom, end nearer the corner: the whole boundary",
         {{8, 1}, {2, 1}},
         boundary,
         false,
         {{2, 0}, {0, 0}, {0, 5}, {10, 5}, {10, 0}, {8, 0}, {8, 1}, {2, 1}}},
        {"nodes on the boundary are not repeated",
         {{0, 3}, {5, 1}, {10, 3}},
         boundary,
         false,
         {{10, 0}, {0, 0}, {0, 3}, {5, 1}, {10, 3}}},
        {"a closed curve is its nodes without the repeated last",
         {{1, 1}, {4, 1}, {4, 4}, {1, 1}},
         boundary,
         true,
         {{1, 1}, {4, 1}, {4, 4}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectPoints(c.outline, SurfaceShape::BuildOutline(CurveOf(c.nodes, c.boundary, c.closed)));
    }
}

TEST(SurfaceShape, ProjectionAvoidsSidesBehindTheCurve)
{
    // The start (5, 1) is nearest the bottom, but the curve runs beneath it and to its right.
    const std::vector<Vector2> nodes = {{5, 1}, {6, 3}, {9, 0.5F}, {1, 0.5F}};
    const SurfaceCurve curve = CurveOf(nodes, Rect(0, 0, 10, 10));
    // ProjectStart moves the point it is given onto the chosen side, so each check passes a copy
    // and leaves the curve's own node alone.
    Vector2 start = nodes[0];
    // Going down meets the last segment at y = 0.5, and going right meets the segment from (6,3)
    // to (9,0.5) at x = 8.4. Left and right are both 5 away, but only left is free. Side 0 is the
    // bottom and side 1 the left.
    EXPECT_EQ(1, SurfaceShape::ProjectStart(curve, start)) << "left: 5 away, bottom and right are blocked";
    EXPECT_EQ(Vector2(0, 1), start);

    // Equally near every side with nothing in the way: the first side of the order keeps it.
    const std::vector<Vector2> centred = {{5, 5}, {5, 9}};
    Vector2 middle = centred[0];
    EXPECT_EQ(0, SurfaceShape::ProjectStart(CurveOf(centred, Rect(0, 0, 10, 10)), middle));
    EXPECT_EQ(Vector2(5, 0), middle);

    // Walled in on every side: the nearest side regardless.
    const std::vector<Vector2> box = {{5, 5}, {1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1.5F}};
    // The walls at 1 and 9 cross the straight path from (5,5) to each side. With no free side the
    // choice falls back to distance alone, and the four-way tie at 5 goes to side 0 again.
    Vector2 inside = box[0];
    EXPECT_EQ(0, SurfaceShape::ProjectStart(CurveOf(box, Rect(0, 0, 10, 10)), inside));
    EXPECT_EQ(Vector2(5, 0), inside);

    // A rectangle's sides are numbered 0 to 3, so 4 is the first index out of range: the call must
    // report failure and leave the point at zero.
    Vector2 bad;
    EXPECT_FALSE(SurfaceShape::PointOnSide(Rect(0, 0, 1, 1), Vector2(0.5F, 0.5F), 4, bad));
    EXPECT_EQ(Vector2(0, 0), bad);
}

TEST(SurfaceShape, BoundaryGrowsToTheNodesAndNeverShrinks)
{
    // Even an empty rectangle counts as a point to keep. In x the range 0..0 grows to -1..2,
    // giving width 3; in y it grows to 0..5 although the lowest node is at 3.
    Rect boundary(0, 0, 0, 0);
    const std::vector<Vector2> nodes = {{2, 3}, {-1, 5}};
    SurfaceShape::FitToNodes(boundary, nodes.data(), 2);
    EXPECT_EQ(Rect(-1, 0, 3, 5), boundary) << "the origin stays inside";
}

TEST(SurfaceShape, ColliderBandClosesBackOnItsFirstVertices)
{
    // Outline point i becomes vertices 2i and 2i + 1, at minus and plus half the depth, so depth
    // 10 puts them at z = -5 and z = 5.
    const SurfaceColliderMesh band = SurfaceShape::BuildColliderBand({{0, 0}, {1, 0}, {0, 1}}, 10.0F);
    ASSERT_EQ(6U, band.vertices.size());
    EXPECT_EQ(Vector3(1, 0, -5), band.vertices[2]);
    EXPECT_EQ(Vector3(1, 0, 5), band.vertices[3]);
    // Each outline edge adds two triangles: 2i, 2i+1, 2i+2 and 2i+2, 2i+1, 2i+3. For the last edge
    // the indices past 5 wrap to 0 and 1, which closes the band without duplicating vertices.
    const std::vector<int32_t> expected = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 0, 0, 5, 1};
    EXPECT_EQ(expected, band.triangles);
}

TEST(SurfaceShape, TriangulationWindsCounterClockwiseAndTheFillFacesAway)
{
    // A clockwise square: two triangles on its own points.
    const std::vector<Vector2> square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The result holds indices into the points passed in, three per triangle, even when the input
    // is walked in reverse to make it counter-clockwise.
    const std::vector<int32_t> triangles = TriangulatePolygon(square.data(), 4);
    EXPECT_EQ((std::vector<int32_t>{0, 3, 2, 2, 1, 0}), triangles) << "ears clipped from the reversed walk";
    double area = 0.0;
    for (size_t t = 0; t < triangles.size(); t += 3)
    {
        const double piece = SignedArea(square[triangles[t]], square[triangles[t + 1]], square[triangles[t + 2]]);
        EXPECT_GT(piece, 0.0);
        area += piece;
    }
    // With every piece positive, a total equal to the square's area rules out a triangle counted
    // twice or left out.
    EXPECT_DOUBLE_EQ(1.0, area);

    // The fill uses the same points with the opposite winding from the triangulator, hence the
    // negative areas below, and its normals point towards negative z.
    const SurfaceFillMesh fill = SurfaceShape::BuildFill(square, Vector2(1, 1), Vector2(0, 0));
    ASSERT_EQ(6U, fill.triangles.size());
    for (size_t t = 0; t < fill.triangles.size(); t += 3)
        EXPECT_LT(SignedArea(square[fill.triangles[t]], square[fill.triangles[t + 1]], square[fill.triangles[t + 2]]),
                  0.0);
    EXPECT_EQ(Vector3(0, 0, -1), fill.normals[3]);

    // Points on one line enclose no area, so there is no ear to clip; two points cannot form a
    // triangle at all. Both give an empty list rather than degenerate triangles.
    const std::vector<Vector2> collinear = {{0, 0}, {1, 1}, {2, 2}};
    EXPECT_TRUE(TriangulatePolygon(collinear.data(), 3).empty());
    EXPECT_TRUE(TriangulatePolygon(square.data(), 2).empty());
}

// An outline whose last edge crosses its first clips two ears, then finds no further ear in
// two rounds: the triangles found so far are the result.
TEST(SurfaceShape, AnOutlineThatCrossesItselfKeepsTheTrianglesFoundBeforeTheClippingStops)
{
    const std::vector<Vector2> crossing = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, -1}};
    // The edge from (1,1) to (1,-1) crosses the first edge at (1,0). Clipping points 1 and 3
    // leaves 0, 2, 4, which winds clockwise and so is no ear. The result has two triangles where a
    // simple five-point outline would give three.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 3, 4}), TriangulatePolygon(crossing.data(), 5));
}

TEST(SurfaceShape, FillUvIsOffsetThenScaled)
{
    // The third argument is subtracted first, then the second divides: (3 - 1) / 2 = 1 and (4 - 0)
    // / 2 = 2. Dividing first would give 0.5 for x.
    EXPECT_EQ(Vector2(1, 2), SurfaceShape::FillUv(Vector2(3, 4), Vector2(2, 2), Vector2(1, 0)));
}

TEST(SurfaceShape, FillCoversRandomOutlinesExactly)
{
    // A fixed seed repeats the same outlines on every run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(40);
    for (int32_t count : {3, 17, 100, 1000, 8192})
    {
        SCOPED_TRACE(count);
        // A star-shaped polygon (simple: points in angle order at random radii).
        std::uniform_real_distribution<float> radius(1.0F, 10.0F);
        std::vector<Vector2> star;
        for (int32_t i = 0; i < count; ++i)
        {
            const double angle = 2.0 * M_PI * i / count;
            const float r = radius(random);
            star.emplace_back(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)));
        }
        // A ground curve walking right, closed by the outline through the boundary.
        std::uniform_real_distribution<float> height(1.0F, 9.0F);
        std::vector<Vector2> nodes;
        // x grows by 0.25 at each node, so the curve cannot cross itself whatever the heights are.
        for (int32_t i = 0; i < count; ++i)
            nodes.emplace_back(static_cast<float>(i) * 0.25F + 0.5F, height(random));
        Rect boundary(0, 0, 0, 10);
        SurfaceShape::FitToNodes(boundary, nodes.data(), count);
        // The extra half unit leaves both ends 0.5 from a vertical side and at least 1 from the
        // bottom and top. The end therefore projects to the right side and the start to the left,
        // and the outline gains two projections and two bottom corners.
        boundary.set_xMax(boundary.get_xMax() + 0.5F);
        const std::vector<Vector2> outline = SurfaceShape::BuildOutline(CurveOf(nodes, boundary));

        // The star runs counter-clockwise and the outline clockwise, so both input windings are
        // covered.
        const std::vector<Vector2>* polygons[] = {&star, &outline};
        for (const std::vector<Vector2>* polygon : polygons)
        {
            const SurfaceFillMesh fill = SurfaceShape::BuildFill(*polygon, Vector2(1, 1), Vector2(0, 0));
            ASSERT_EQ(0U, fill.triangles.size() % 3);
            double area = 0.0;
            for (size_t t = 0; t < fill.triangles.size(); t += 3)
            {
                // Indices are checked before the area sum uses them to read the polygon; a bad one
                // ends the test instead of reading out of bounds.
                for (size_t k = 0; k < 3; ++k)
                {
                    ASSERT_GE(fill.triangles[t + k], 0);
                    ASSERT_LT(fill.triangles[t + k], static_cast<int32_t>(polygon->size()));
                }
                area += std::fabs(SignedArea((*polygon)[fill.triangles[t]], (*polygon)[fill.triangles[t + 1]],
                                             (*polygon)[fill.triangles[t + 2]]));
            }
            // The tolerance is relative because the area grows with the point count. Absolute
            // values are compared, so this test checks coverage and not winding.
            const double expected = std::fabs(PolygonArea(*polygon));
            EXPECT_NEAR(expected, area, expected * 1e-5);
        }
    }
}

TEST(SurfaceShape, EdgeOffsetsFollowTheWorkedExamples)
{
    const Rect boundary(0, 0, 4, 4);
    struct Case
    {
        const char* name;
        std::vector<Vector2> nodes;
        std::vector<Vector2> offsets;
    };
    // The strip lies to the right of the walking direction, so below a curve walking right. An
    // end's offset is where its projection line meets the offset line. In the third case the ends
    // project sideways at y = 2 while the offset line lies at y = 1, so there is no meeting point
    // and the node is used.
    const Case cases[] = {
        {"ends on the left and right sides: zero width there", {{0, 2}, {4, 2}}, {{0, 2}, {4, 2}}},
        {"ends projected to the bottom", {{1, 1}, {2, 1}, {3, 1}}, {{1, 0}, {2, 0}, {3, 0}}},
        {"projection parallel to the offset line: the nodes themselves",
         {{1, 2}, {2, 2}, {3, 2}},
         {{1, 2}, {2, 1}, {3, 2}}},
        {"an offset outside the boundary is clamped", {{1, 0.5F}, {2, 0.5F}, {3, 0.5F}}, {{1, 0}, {2, 0}, {3, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // One width per node: the function receives a bare pointer, so the array must be as long
        // as the curve's node count.
        const std::vector<float> widths(c.nodes.size(), 1.0F);
        ExpectPoints(c.offsets, SurfaceShape::ComputeEdgeOffsets(CurveOf(c.nodes, boundary), widths.data()));
    }
}

TEST(SurfaceShape, CrossingOffsetsCollapseToTheirIntersection)
{
    // A tower narrower than the strip: the offsets under its walls cross.
    const std::vector<Vector2> nodes = {{3, 4}, {4.9F, 4}, {4.9F, 6}, {5.1F, 6}, {5.1F, 4}, {7, 4}};
    const std::vector<float> widths(nodes.size(), 2.0F);
    const std::vector<Vector2> offsets =
        SurfaceShape::ComputeEdgeOffsets(CurveOf(nodes, Rect(0, 0, 10, 10)), widths.data());
    ASSERT_EQ(6U, offsets.size());
    // The start is 3 from the left side and projects horizontally, parallel to its offset line, so
    // its offset is the node itself.
    EXPECT_EQ(Vector2(3, 4), offsets[0]);
    // Before collapsing, offsets 1 to 4 are about (6.31, 2.59), (6.31, 4.59), (3.69, 4.59) and
    // (3.69, 2.59). Segment 0 crosses segment 3 near (3.69, 3.71), so offsets 1 to 3 all move to
    // that point.
    const Vector2 hit = offsets[1];
    EXPECT_EQ(hit, offsets[2]);
    EXPECT_EQ(hit, offsets[3]);
    // Where the first offset segment (towards the right wall's offset) meets the left one.
    const float wallX = 5.1F - 2.0F * std::sqrt(0.5F);
    EXPECT_NEAR(wallX, hit.x, 1e-4F);
    // At a right-angled corner the offset lies the full width along the bisector, so each
    // coordinate shifts by width times sqrt(0.5). The next check evaluates the line from (3,4) to
    // this point at wallX.
    const Vector2 firstEnd(4.9F + 2.0F * std::sqrt(0.5F), 4.0F - 2.0F * std::sqrt(0.5F));
    EXPECT_NEAR(4.0F + (firstEnd.y - 4.0F) * (wallX - 3.0F) / (firstEnd.x - 3.0F), hit.y, 1e-4F);
    EXPECT_NEAR(wallX, offsets[4].x, 1e-4F) << "the point after the loop stays";
}

// Every later segment tested against each in turn: the rule the edge offsets follow, however
// they find the segments to test.
std::vector<Vector2> CollapsedByEveryPair(const SurfaceCurve& curve, const float* widths)
{
    const int32_t n = curve.count;
    // The ends depend on the boundary projection and the inner nodes on their two neighbours, so
    // they come from different functions. All offsets must exist before the first crossing is
    // tested.
    std::vector<Vector2> offsets{SurfaceShape::StartOffset(curve, widths[0])};
    for (int32_t i = 1; i + 1 < n; ++i)
        offsets.push_back(SurfaceShape::InnerOffset(curve, i, widths[i]));
    offsets.push_back(SurfaceShape::EndOffset(curve, widths[n - 1]));
    const int32_t count = n;
    for (int32_t l = 0; l + 1 < count; ++l)
    {
        // n offsets form segments 0 to n - 2. On a closed curve the first and last segments share
        // node 0; testing that pair would find the shared point and collapse the whole strip, so
        // it is skipped.
        const int32_t lastU = curve.closed && l == 0 ? count - 3 : count - 2;
        // The search starts at l + 2 because neighbouring segments always share an endpoint, which
        // would count as a crossing.
        for (int32_t u = l + 2; u <= lastU; ++u)
        {
            Vector2 hit;
            if (!SurfaceGeometry::SegmentsIntersect(offsets[l], offsets[l + 1], offsets[u], offsets[u + 1], hit))
                continue;
            // Segment l now ends at the hit and segment u starts there, while offset u + 1 keeps
            // its place. The change is made in place, so later values of l test the collapsed
            // points and the order of l matters.
            for (int32_t k = l + 1; k <= u; ++k)
                offsets[k] = hit;
            // Only the nearest crossing in curve order is used for each l; carrying on would test
            // segment l against points that have just moved.
            break;
        }
    }
    return offsets;
}

TEST(SurfaceShape, LongJaggedCurvesCollapseEveryLoopAsTestingEveryPairWould)
{
    // Dips and spikes narrower than the strip, open and closed, over a wide and a tall
    // boundary: many loops, some inside others, and loops of segments far apart in the line.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> step(0.05F, 0.6F);
    std::uniform_real_distribution<float> height(-3.0F, 3.0F);
    struct Case
    {
        int32_t nodes;
        bool closed;
        float width;
    };
    // Steps between nodes are at most 0.6, less than the smallest width of 0.8, so offsets of
    // neighbouring nodes often overlap and form loops.
    for (const Case c : {Case{3000, false, 1.5F}, Case{1200, true, 0.8F}, Case{400, false, 4.0F}})
    {
        SCOPED_TRACE(c.nodes);
        std::vector<Vector2> nodes;
        float x = 1.0F;
        for (int32_t i = 0; i < c.nodes; ++i)
        {
            nodes.emplace_back(x, 10.0F + height(random));
            x += step(random);
        }
        // A closed curve carries its first node again at the end, so this case has 1201 nodes.
        if (c.closed)
            nodes.push_back(nodes.front());
        // x has already moved one step past the last node, so the boundary leaves room on the
        // right; heights lie between 7 and 13, well inside 0 to 20.
        const Rect boundary(0.0F, 0.0F, x + 1.0F, 20.0F);
        const std::vector<float> widths(nodes.size(), c.width);
        const SurfaceCurve curve = CurveOf(nodes, boundary, c.closed);
        const std::vector<Vector2> expected = CollapsedByEveryPair(curve, widths.data());
        const std::vector<Vector2> offsets = SurfaceShape::ComputeEdgeOffsets(curve, widths.data());
        ASSERT_EQ(expected.size(), offsets.size());
        size_t collapsed = 0;
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // Equality is exact on purpose: both ways must test the same pairs in the same order
            // to get identical floats. Stopping at the first mismatch avoids thousands of
            // follow-on failures.
            ASSERT_EQ(expected[i], offsets[i]) << "offset " << i;
            // Counts neighbours that share a position, the mark of a collapsed loop. Without
            // enough of them, more than 150 for 3000 nodes, the comparison above would prove
            // little.
            collapsed += i > 0 && offsets[i] == offsets[i - 1];
        }
        EXPECT_GT(collapsed, expected.size() / 20) << "the curve has loops to collapse";
    }
}

TEST(SurfaceShape, AClosedCurvesEndsMeetWithoutCollapsingItsStrip)
{
    // Clockwise, so the offsets lie inside; the first and last offset segments share node 0.
    const std::vector<Vector2> loop = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {0, 0}};
    const std::vector<float> widths(loop.size(), 0.5F);
    const std::vector<Vector2> offsets =
        SurfaceShape::ComputeEdgeOffsets(CurveOf(loop, Rect(0, 0, 2, 2), true), widths.data());
    // Each corner offset moves 0.5 along the bisector, about 0.354 per axis. Both ends sit on the
    // boundary and get zero width. Were segments 0 and 3 tested against each other, their meeting
    // at (0,0) would pull the three inner offsets there.
    const float d = 0.5F * std::sqrt(0.5F);
    ExpectPoints({{0, 0}, {d, 2 - d}, {2 - d, 2 - d}, {2 - d, d}, {0, 0}}, offsets);
}

TEST(SurfaceShape, EdgeStripLaysOutVerticesUvsColoursAndTriangles)
{
    const std::vector<Vector2> nodes = {{1, 1}, {2, 1}, {3, 1}};
    const SurfaceCurve curve = CurveOf(nodes, Rect(0, 0, 4, 4));
    const std::vector<float> widths(3, 1.0F);
    const SurfaceEdgeMesh strip =
        SurfaceShape::BuildEdgeStrip(curve, SurfaceShape::ComputeEdgeOffsets(curve, widths.data()));
    // Node i gives vertex 2i on the curve and 2i + 1 at its offset. Curve vertices after the first
    // sit at z = -0.01; the first one and the offset vertices stay at 0.
    const std::vector<Vector3> vertices = {{1, 1, 0}, {1, 0, 0}, {2, 1, -0.01F}, {2, 0, 0}, {3, 1, -0.01F}, {3, 0, 0}};
    EXPECT_EQ(vertices, strip.vertices);
    const std::vector<Vector2> uv = {{0, 0}, {0, 0}, {1, 1}, {1, 1}, {2, 2}, {2, 2}};
    EXPECT_EQ(uv, strip.uv);
    ASSERT_EQ(6U, strip.colors.size());
    // Red is 1 on the curve and 0 at the offset, so it fades across the strip's width.
    EXPECT_EQ(1.0F, strip.colors[4].r);
    EXPECT_EQ(0.0F, strip.colors[5].r);
    // Each quad is normally split along the diagonal from its first offset vertex to its second
    // curve vertex, here 1 to 2 and then 3 to 4.
    const std::vector<int32_t> triangles = {0, 2, 1, 1, 2, 3, 2, 4, 3, 3, 4, 5};
    EXPECT_EQ(triangles, strip.triangles);

    // An offset point inside the quad's first triangle: the other diagonal.
    const std::vector<Vector2> bent = {{0, 0}, {2, 0}};
    // The first triangle would be (0,0), (2,0), (0,-2), and the second offset (0.5,-0.5) lies
    // inside it, so the usual split would fold one triangle over the other. Splitting from vertex
    // 0 to vertex 3 avoids the overlap.
    const SurfaceEdgeMesh cut =
        SurfaceShape::BuildEdgeStrip(CurveOf(bent, Rect(-5, -5, 10, 10)), {{0, -2}, {0.5F, -0.5F}});
    const std::vector<int32_t> cutTriangles = {0, 3, 1, 0, 2, 3};
    EXPECT_EQ(cutTriangles, cut.triangles);
}

TEST(SurfaceShape, ControlTexturesHoldOnePixelPerNode)
{
    // One control texture covers four surface textures, one per colour channel, so the count
    // rounds up: 5 needs 2. The width is the node count rounded up to a power of two, and at least
    // 1.
    EXPECT_EQ(2, SurfaceShape::ControlTextureCount(5));
    EXPECT_EQ(1, SurfaceShape::ControlTextureCount(4));
    EXPECT_EQ(0, SurfaceShape::ControlTextureCount(0));
    EXPECT_EQ(8, SurfaceShape::ControlTextureWidth(5));
    EXPECT_EQ(4, SurfaceShape::ControlTextureWidth(4));
    EXPECT_EQ(1, SurfaceShape::ControlTextureWidth(0));

    // Index t sets channel t % 4 of control texture t / 4: 6 goes to blue of texture 1, 3 to alpha
    // of texture 0. A node with -1 stays zero in both.
    const int32_t indices[] = {0, 6, 3, 4, -1};
    const std::vector<Color> first = SurfaceShape::ControlPixels(indices, 5, 0);
    const std::vector<Color> second = SurfaceShape::ControlPixels(indices, 5, 1);
    // The pixel list has one entry per node and is not padded to the texture width of 8.
    ASSERT_EQ(5U, first.size());
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)first[0]);
    EXPECT_EQ(Vector4(0, 0, 0, 0), (Vector4)first[1]);
    EXPECT_EQ(Vector4(0, 0, 0, 1), (Vector4)first[2]);
    EXPECT_EQ(Vector4(0, 0, 1, 0), (Vector4)second[1]) << "texture 6: channel B of control texture 1";
    EXPECT_EQ(Vector4(1, 0, 0, 0), (Vector4)second[3]);
    EXPECT_EQ(Vector4(0, 0, 0, 0), (Vector4)first[4]);
    EXPECT_EQ(Vector4(0, 0, 0, 0), (Vector4)second[4]);
}

TEST(SurfaceGeometry, SegmentTestsHonourTheAxisToleranceAndParallels)
{
    // Starts at a value no case produces, so a call that reports a hit without writing it is
    // noticed.
    Vector2 hit(7, 7);
    EXPECT_TRUE(SurfaceGeometry::SegmentsIntersect(Vector2(0, 0), Vector2(2, 0), Vector2(2, 0), Vector2(2, 3), hit))
        << "an axis segment touching at an end";
    EXPECT_EQ(Vector2(2, 0), hit);
    EXPECT_TRUE(
        SurfaceGeometry::SegmentsIntersect(Vector2(0, 0), Vector2(2, 0), Vector2(2.005F, -1), Vector2(2.005F, 1)))
        << "within 0.01 of an axis segment's end";
    EXPECT_FALSE(SurfaceGeometry::SegmentsIntersect(Vector2(0, 0), Vector2(1, 1), Vector2(1.5F, 1.5F), Vector2(3, 0)))
        << "slanted segments miss past the end";
    EXPECT_TRUE(SurfaceGeometry::SegmentsIntersect(Vector2(0, 0), Vector2(1, 1), Vector2(1, 1), Vector2(2, 0), hit))
        << "slanted segments touching at an end, the hit inside both boxes";
    EXPECT_EQ(Vector2(1, 1), hit);
    // The previous call left (1,1) here, so the zero checked next proves that a miss resets the
    // output.
    EXPECT_FALSE(SurfaceGeometry::SegmentsIntersect(Vector2(0, 0), Vector2(1, 1), Vector2(0, 1), Vector2(1, 2), hit));
    EXPECT_EQ(Vector2(0, 0), hit) << "parallel: no hit";

    // The second argument is a direction, not a second point; LineIntersection below takes two
    // points on each line instead.
    EXPECT_TRUE(SurfaceGeometry::RayHitsLine(Vector2(0, 0), Vector2(0, -1), Vector2(-1, -2), Vector2(1, -2), hit));
    EXPECT_EQ(Vector2(0, -2), hit);
    EXPECT_FALSE(SurfaceGeometry::RayHitsLine(Vector2(0, 0), Vector2(0, 1), Vector2(-1, -2), Vector2(1, -2), hit))
        << "behind the ray";
    EXPECT_TRUE(SurfaceGeometry::LineIntersection(Vector2(0, 0), Vector2(0, 1), Vector2(-1, -2), Vector2(1, -2), hit))
        << "lines meet behind the first point too";
    EXPECT_EQ(Vector2(0, -2), hit);
    EXPECT_FALSE(SurfaceGeometry::LineIntersection(Vector2(0, 0), Vector2(1, 1), Vector2(0, 1), Vector2(1, 2), hit));
    EXPECT_EQ(Vector2(0, 0), hit) << "parallel lines";

    EXPECT_TRUE(SurfaceGeometry::PointInTriangle(Vector2(0.25F, 0.25F), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)));
    EXPECT_FALSE(SurfaceGeometry::PointInTriangle(Vector2(0.5F, 0), Vector2(0, 0), Vector2(1, 0), Vector2(0, 1)))
        << "on an edge is outside";
    // The convex test needs clockwise points: inside means not left of any edge. Unlike
    // PointInTriangle, it accepts a point on an edge, such as (0, 0.5).
    const Vector2 clockwise[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_TRUE(SurfaceGeometry::PointInConvexPolygon(Vector2(0.5F, 0.5F), clockwise, 4));
    EXPECT_TRUE(SurfaceGeometry::PointInConvexPolygon(Vector2(0, 0.5F), clockwise, 4));
    EXPECT_FALSE(SurfaceGeometry::PointInConvexPolygon(Vector2(1.5F, 0.5F), clockwise, 4));
    // Comparisons with NaN are false, so a check that only rejects points found outside an edge
    // would let this one through.
    EXPECT_FALSE(SurfaceGeometry::PointInConvexPolygon(Vector2(std::nanf(""), 0.5F), clockwise, 4))
        << "a point that is on the right of no edge";
    EXPECT_TRUE(SurfaceGeometry::SegmentCrossesPolygon(Vector2(-1, 0.5F), Vector2(0.5F, 0.5F), clockwise, 4));
    EXPECT_FALSE(SurfaceGeometry::SegmentCrossesPolygon(Vector2(2, 2), Vector2(3, 3), clockwise, 4));
    EXPECT_TRUE(SurfaceGeometry::SegmentCrossesPolygon(Vector2(0.5F, -1), Vector2(0.5F, 0.5F), clockwise, 4))
        << "the closing edge from the last point to the first";
    EXPECT_FALSE(SurfaceGeometry::PointInConvexPolygon(Vector2(0.5F, -0.5F), clockwise, 4))
        << "outside the closing edge only";

    const Vector2 up = SurfaceGeometry::DirectionFromAngle(90.0F);
    // The angle is in degrees, and the cosine of a rounded 90 degrees is not exactly 0, hence the
    // tolerance.
    EXPECT_NEAR(0.0F, up.x, 1e-6F);
    EXPECT_NEAR(1.0F, up.y, 1e-6F);
    EXPECT_FLOAT_EQ(4.0F, SurfaceGeometry::Lerp(0.0F, 2.0F, 2.0F)) << "t is not clamped";
    // With t = -1 the weights are 2 and -1: x is 2 * 1 - 3 = -1 and z is 0 + 4 = 4.
    EXPECT_EQ(Vector3(-1, 0, 4), SurfaceGeometry::Lerp(Vector3(1, 0, 0), Vector3(3, 0, -4), -1.0F))
        << "(1 - t) a + t b per component";
    Vector2 outside(-3, 7);
    SurfaceShape::Clamp(Rect(0, 0, 4, 5), outside);
    EXPECT_EQ(Vector2(0, 5), outside);
}

TEST(SurfaceGeometry, DiagnosticsNameTheCallerAndTellEmptyTexts)
{
    // GoogleTest puts the body of each TEST in a method named TestBody, so finding it shows that
    // the name is the calling function's.
    EXPECT_NE(std::string::npos, SurfaceGeometry::CallerName().find("TestBody"));
    EXPECT_TRUE(SurfaceGeometry::IsEmptyText(nullptr));
    EXPECT_TRUE(SurfaceGeometry::IsEmptyText(""));
    EXPECT_FALSE(SurfaceGeometry::IsEmptyText("a"));
}
