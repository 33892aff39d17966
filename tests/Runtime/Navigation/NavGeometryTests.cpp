// Navigation geometry primitives: distances, containment, overlap, heights, tile directions.
#include "Runtime/Navigation/NavGeometry.h"

#include <gtest/gtest.h>

namespace
{
// Unit square in x/z in the mesh's winding.
const float kSquare[] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};

// The expected distances are squared: a point at x = 4 lies 2 past the segment's end at x = 2, so
// 4 is wanted, with t clamped to 1.
TEST(NavGeometry, PointSegmentDistanceClampsAndHandlesZeroLength)
{
    const float p[3] = {0, 0, 0}, q[3] = {2, 5, 0};
    struct Case
    {
        float pt[3];
        float dist;
        float t;
    } cases[] = {
        {{1, 0, 1}, 1.0f, 0.5f},  // over the middle; y is ignored
        {{-1, 0, 0}, 1.0f, 0.0f}, // before the start
        {{4, 0, 0}, 4.0f, 1.0f},  // past the end
    };
    for (const Case& c : cases)
    {
        // Starts outside 0..1, so a call that left t unwritten would fail the check below.
        float t = -1;
        EXPECT_FLOAT_EQ(pointSegmentDistanceSq2D(c.pt, p, q, t), c.dist);
        EXPECT_FLOAT_EQ(t, c.t);
    }
    float t = -1;
    const float pt[3] = {3, 0, 4};
    // The same point passed twice gives a segment of length zero. The distance falls back to the
    // one from that point, 3 * 3 + 4 * 4 = 25, and t must be exactly 0 instead of the result of a
    // division by zero.
    EXPECT_FLOAT_EQ(pointSegmentDistanceSq2D(pt, p, p, t), 25.0f);
    EXPECT_EQ(t, 0.0f);
}

TEST(NavGeometry, PointInConvexPolygonCountsEdgesAsInside)
{
    // The height of 9 on the inside point shows that y plays no part; the outside point misses the
    // x = 1 edge by just 0.01.
    const float inside[3] = {0.5f, 9, 0.5f}, onEdge[3] = {1, 0, 0.5f}, corner[3] = {0, 0, 0},
                outside[3] = {1.01f, 0, 0.5f};
    EXPECT_TRUE(pointInConvexPolygon2D(inside, kSquare, 4));
    EXPECT_TRUE(pointInConvexPolygon2D(onEdge, kSquare, 4));
    EXPECT_TRUE(pointInConvexPolygon2D(corner, kSquare, 4));
    EXPECT_FALSE(pointInConvexPolygon2D(outside, kSquare, 4));
    // With no vertices there is no edge to reject the point, so the answer is true even for the
    // point refused above.
    EXPECT_TRUE(pointInConvexPolygon2D(outside, kSquare, 0));
}

TEST(NavGeometry, EdgeDistancesIndexEdgesByTheirFirstVertex)
{
    const float pt[3] = {1.5f, 0, 0.25f};
    float dist[4], t[4];
    // The return value tells whether the point is inside, but the arrays are filled in either
    // case.
    EXPECT_FALSE(polygonEdgeDistances2D(pt, kSquare, 4, dist, t));
    // Edge 2 runs from (1, 1) to (1, 0): the point lies 0.5 beyond it at three quarters.
    EXPECT_FLOAT_EQ(dist[2], 0.25f);
    // t counts from the edge's first vertex at z = 1 down to z = 0, so z = 0.25 gives 0.75.
    EXPECT_FLOAT_EQ(t[2], 0.75f);
    EXPECT_FLOAT_EQ(dist[0], 1.5f * 1.5f);
    const float in[3] = {0.5f, 0, 0.5f};
    EXPECT_TRUE(polygonEdgeDistances2D(in, kSquare, 4, dist, t));
}

TEST(NavGeometry, PolygonsThatOnlyTouchDoNotOverlap)
{
    const float right[] = {1, 0, 0, 1, 0, 1, 2, 0, 1, 2, 0, 0};
    // Covers a quarter of the square, x and z from 0.5 to 1, whereas the polygon before it shares
    // just the x = 1 edge.
    const float shifted[] = {0.5f, 0, 0.5f, 0.5f, 0, 1.5f, 1.5f, 0, 1.5f, 1.5f, 0, 0.5f};
    const float far[] = {3, 0, 3, 3, 0, 4, 4, 0, 4, 4, 0, 3};
    EXPECT_FALSE(polygonsOverlap2D(kSquare, 4, right, 4));
    EXPECT_TRUE(polygonsOverlap2D(kSquare, 4, shifted, 4));
    EXPECT_FALSE(polygonsOverlap2D(kSquare, 4, far, 4));
}

TEST(NavGeometry, HeightOnTriangleInterpolatesAndToleratesTinyOvershoot)
{
    // These corners span the plane y = 4x + 2z, so (0.25, 0.25) has the height 1 + 0.5 = 1.5.
    const float a[3] = {0, 0, 0}, b[3] = {0, 2, 1}, c[3] = {1, 4, 0};
    float h = 0;
    const float mid[3] = {0.25f, 0, 0.25f};
    ASSERT_TRUE(heightOnTriangle(mid, a, b, c, h));
    EXPECT_FLOAT_EQ(h, 1.5f);
    // The accepted overshoot lies between this 0.00005 and the 0.01 refused below.
    const float justOutside[3] = {-0.00005f, 0, 0.5f};
    EXPECT_TRUE(heightOnTriangle(justOutside, a, b, c, h));
    const float outside[3] = {-0.01f, 0, 0.5f};
    EXPECT_FALSE(heightOnTriangle(outside, a, b, c, h));
    // With a given twice the triangle has no area and no plane to interpolate on, so the call must
    // report failure.
    const float degenerate[3] = {1, 0, 1};
    EXPECT_FALSE(heightOnTriangle(mid, a, a, degenerate, h));
}

TEST(NavGeometry, ClassifyOutsideTileMapsOutcodesToDirections)
{
    // The bounds are half open: x = 0 is still inside (255), while x = 10 is already outside
    // towards +x. Directions count from +x (0) through +z (2) and -x (4) to -z (6), with the
    // diagonals at the odd numbers.
    const float bmin[3] = {0, 0, 0}, bmax[3] = {10, 0, 10};
    struct Case
    {
        float x, z;
        uint8_t dir;
    } cases[] = {{5, 5, 255}, {0, 0, 255}, {10, 5, 0}, {10, 10, 1}, {5, 10, 2}, {-1, 10, 3},
                 {-1, 5, 4},  {-1, -1, 5}, {5, -1, 6}, {10, -1, 7}};
    for (const Case& c : cases)
    {
        const float pt[3] = {c.x, 0, c.z};
        EXPECT_EQ(classifyOutsideTile(pt, bmin, bmax), c.dir) << c.x << "," << c.z;
    }
}

TEST(NavGeometry, ClipSegmentReportsEntryAndExitEdges)
{
    float tmin, tmax;
    int segMin, segMax;
    // The segment is 3 long in x and starts at -1, so it enters at x = 0 after 1/3 and leaves at x
    // = 1 after 2/3.
    const float a[3] = {-1, 0, 0.5f}, b[3] = {2, 0, 0.5f};
    ASSERT_TRUE(clipSegmentByPolygon2D(a, b, kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_FLOAT_EQ(tmin, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(tmax, 2.0f / 3.0f);
    EXPECT_EQ(segMin, 0); // x = 0 edge, from vertex 0
    EXPECT_EQ(segMax, 2); // x = 1 edge, from vertex 2
    // Both ends are inside, so the clip succeeds without crossing an edge and reports -1 for entry
    // and exit.
    const float c[3] = {0.5f, 0, 0.5f}, e[3] = {0.6f, 0, 0.6f};
    ASSERT_TRUE(clipSegmentByPolygon2D(c, e, kSquare, 4, tmin, tmax, segMin, segMax));
    EXPECT_EQ(segMin, -1);
    EXPECT_EQ(segMax, -1);
    // Parallel to the z = 1 edge and wholly beyond it, so no part is left.
    const float m[3] = {-1, 0, 2}, n[3] = {2, 0, 2};
    EXPECT_FALSE(clipSegmentByPolygon2D(m, n, kSquare, 4, tmin, tmax, segMin, segMax));
}

TEST(NavGeometry, ClosestPointOnTriangleCoversVertexEdgeAndFaceRegions)
{
    // A right triangle in the y = 0 plane. The point (2, 0, 2) projects onto the middle of its
    // long side, (1, 0, 1), and the one above the face just loses its height.
    const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 0, 2};
    struct Case
    {
        float p[3];
        float want[3];
    } cases[] = {
        {{-1, 0, -1}, {0, 0, 0}},     // vertex a
        {{3, 1, -1}, {2, 0, 0}},      // vertex b
        {{1, 0, -3}, {1, 0, 0}},      // edge ab
        {{2, 0, 2}, {1, 0, 1}},       // edge bc
        {{0.5f, 5, 0.5f}, {0.5f, 0, 0.5f}}, // face
    };
    for (const Case& k : cases)
    {
        float out[3];
        closestPointOnTriangle(out, k.p, a, b, c);
        EXPECT_FLOAT_EQ(out[0], k.want[0]);
        EXPECT_FLOAT_EQ(out[1], k.want[1]);
        EXPECT_FLOAT_EQ(out[2], k.want[2]);
    }
}
} // namespace
