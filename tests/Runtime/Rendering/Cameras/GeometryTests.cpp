// Bounding volumes and geometric tests: edge cases of the box, plane, ray and clipping
// routines, and the frustum test against a corner-by-corner brute force on random boxes.
#include "Runtime/Rendering/Intersection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
// Culled exactly when all eight corners lie behind one plane.
bool BruteForceVisible(const AABB& box, const Plane* planes, int count)
{
    // A corner lying exactly on a plane has distance 0 and does not count as behind it.
    Vector3f corners[8];
    box.GetCorners(corners);
    for (int p = 0; p < count; ++p)
    {
        bool allBehind = true;
        for (const Vector3f& c : corners)
            allBehind = allBehind && planes[p].GetDistanceToPoint(c) < 0.0F;
        // One plane with all corners behind it settles the matter. A box outside the frustum that
        // no single plane rejects still counts as visible, and the tested routine has to agree on
        // that too.
        if (allBehind)
            return false;
    }
    return true;
}
} // namespace

TEST(GeometryTest, BoxOverlapAndContainmentEdges)
{
    const AABB a(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Boxes are given as centre and half size: the first spans x from -1 to 1, this one from 1 to
    // 3, so they share just the face at x = 1.
    const AABB touching(Vector3f(2, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBAABBInclusive(a, touching));
    EXPECT_FALSE(IntersectAABBAABB(a, touching));
    // Points on a face belong to the box and have distance zero.
    EXPECT_TRUE(a.IsInside(Vector3f(1, 0.5F, -1)));
    EXPECT_EQ(0.0F, CalculateSqrDistance(Vector3f(1, 0.5F, -1), a));
    // The point is 2 past the box in x and 1 past it in y, so the squares 4 and 1 add up.
    EXPECT_FLOAT_EQ(4.0F + 1.0F, CalculateSqrDistance(Vector3f(3, 2, 0), a));
    // A sphere of radius 2 around x = 3 reaches exactly to the face at x = 1. Touching is not
    // enough here; the radius 2.01 below does overlap.
    EXPECT_FALSE(IntersectAABBSphere(a, Sphere{Vector3f(3, 0, 0), 2.0F}));
    EXPECT_TRUE(IntersectAABBSphere(a, Sphere{Vector3f(3, 0, 0), 2.01F}));
}

TEST(GeometryTest, MergeHandlesEmptyBoxes)
{
    // A default-constructed box is empty and must leave the other box unchanged, whether it is the
    // first argument or the second.
    const MinMaxAABB empty;
    const MinMaxAABB b(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
    EXPECT_EQ(b.min, MergeMinMaxAABB(empty, b).min);
    EXPECT_EQ(b.max, MergeMinMaxAABB(b, empty).max);
    EXPECT_TRUE(IsEmptyMinMaxAABB(MergeMinMaxAABB(empty, empty)));
}

TEST(GeometryTest, TransformedBoxCoversEveryTransformedCorner)
{
    Matrix4x4f m;
    // Turning about all three axes with uneven scale mixes the axes, so a mistake in one term
    // would show in the result.
    m.SetTRS(Vector3f(1, -2, 3), EulerToQuaternion(Vector3f(0.3F, 1.1F, -0.4F)), Vector3f(2, 1, 0.5F));
    const AABB box(Vector3f(0.5F, 1, -1), Vector3f(1, 2, 3));
    const AABB fast = TransformAABB(box, m);
    // The reference result: it transforms the corners and bounds them, and the direct method must
    // match it up to rounding.
    const AABB corners = TransformAABBByCorners(box, m);
    EXPECT_TRUE(CompareApproximately(fast.m_Center, corners.m_Center, 1e-4F));
    EXPECT_TRUE(CompareApproximately(fast.m_Extent, corners.m_Extent, 1e-4F));
}

TEST(GeometryTest, PlaneAndPointDistances)
{
    const Plane planes[2] = {Plane(1, 0, 0, -3), Plane(0, 1, 0, -1)};
    // The origin is 3 behind the first plane and 1 behind the second. The expected answer is 1,
    // neither the larger distance nor the sum.
    EXPECT_FLOAT_EQ(1.0F, PointDistanceOutsidePlanes(Vector3f::zero, planes, 2));
    // In front of both planes, by 2 and by 4, so nothing lies outside.
    EXPECT_EQ(0.0F, PointDistanceOutsidePlanes(Vector3f(5, 5, 0), planes, 2));
    // Faces back towards the origin: the distance is 10 - z, so points beyond z = 10 are behind
    // it.
    const Plane far(0, 0, -1, 10);
    const Plane six[6] = {Plane(1, 0, 0, 100), Plane(-1, 0, 0, 100), Plane(0, 1, 0, 100),
                          Plane(0, -1, 0, 100), Plane(0, 0, 1, 100), far};
    const AABB beyondFar(Vector3f(0, 0, 20), Vector3f(1, 1, 1));
    // Bit i of the mask switches on plane i. With no bits set nothing can reject the box, although
    // it spans z from 19 to 21.
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(beyondFar, six, 0));
    // Bit 5 is the far plane, the one plane that rejects this box; the other five accept it.
    EXPECT_FALSE(IntersectAABBPlaneBoundsMasked(beyondFar, six, 0b100000));
    EXPECT_TRUE(IntersectAABBPlaneBoundsMasked(beyondFar, six, 0b011111));
}

TEST(GeometryTest, FrustumCornersWithZeroWAreOrigin)
{
    Matrix4x4f m;
    // Gives w = 0 for all corners, where a perspective divide would produce infinities or NaN.
    m.SetZero();
    Vector3f corners[8];
    CalculateFrustumCorners(m, corners);
    for (const Vector3f& c : corners)
        EXPECT_EQ(Vector3f::zero, c);
}

TEST(GeometryTest, RayTests)
{
    const AABB box(Vector3f::zero, Vector3f(1, 1, 1));
    float tNear = 0.0F, tFar = 0.0F;
    ASSERT_TRUE(IntersectRayAABB(Ray{Vector3f::zero, Vector3f(1, 0, 0)}, box, &tNear, &tFar));
    // The ray starts inside the box, so the entry point lies behind its origin and the exit ahead
    // of it.
    EXPECT_LT(tNear, 0.0F);
    EXPECT_GE(tFar, 0.0F);
    // The box is on the ray's line but wholly behind the origin, which is a miss.
    EXPECT_FALSE(IntersectRayAABB(Ray{Vector3f(5, 0, 0), Vector3f(1, 0, 0)}, box, &tNear, &tFar));
    float t = -1.0F;
    // The ray starts on a corner of the triangle: corners count as hits, at distance 0. Starting t
    // at -1 shows that it is written.
    EXPECT_TRUE(IntersectRayTriangle(Ray{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, Vector3f(0, 0, 0), Vector3f(1, 0, 0),
                                     Vector3f(0, 1, 0), &t));
    EXPECT_EQ(0.0F, t);
    // The ray runs parallel to the triangle one unit away from it. The distance output is optional
    // and left out here.
    EXPECT_FALSE(IntersectRayTriangle(Ray{Vector3f(0, 0, -1), Vector3f(1, 0, 0)}, Vector3f(0, 0, 0), Vector3f(1, 0, 0),
                                      Vector3f(0, 1, 0)));
    // The plane z = 2: hit ahead at 2, behind (distance written, false), parallel (untouched).
    const Plane plane(0, 0, 1, -2);
    float enter = -7.0F;
    EXPECT_TRUE(plane.Raycast(Ray{Vector3f::zero, Vector3f(0, 0, 1)}, enter));
    EXPECT_FLOAT_EQ(2.0F, enter);
    EXPECT_FALSE(plane.Raycast(Ray{Vector3f::zero, Vector3f(0, 0, -1)}, enter));
    // The distance is written even though the call returned false, so callers must go by the
    // return value and not by the sign of a variable set earlier.
    EXPECT_FLOAT_EQ(-2.0F, enter);
    enter = -7.0F;
    EXPECT_FALSE(plane.Raycast(Ray{Vector3f::zero, Vector3f(1, 0, 0)}, enter));
    EXPECT_EQ(-7.0F, enter);
}

TEST(GeometryTest, BoxCornersAndGrowth)
{
    Vector3f corners[8];
    AABB(Vector3f(1, 2, 3), Vector3f(1, 1, 1)).GetCorners(corners);
    // For this box type the index is a bit pattern: bit 0 picks the maximum in x, bit 1 in y and
    // bit 2 in z. So corner 1 differs from corner 0 in x, and corner 7 has all three maxima.
    EXPECT_EQ(Vector3f(0, 1, 2), corners[0]);
    EXPECT_EQ(Vector3f(2, 1, 2), corners[1]);
    EXPECT_EQ(Vector3f(0, 3, 2), corners[2]);
    EXPECT_EQ(Vector3f(2, 3, 4), corners[7]);
    MinMaxAABB(Vector3f(0, 0, 0), Vector3f(1, 2, 3)).GetCorners(corners);
    // The min/max box numbers its corners differently: corner 2 has the maximum in x and y, corner
    // 7 the minimum in x. Indices cannot be carried over from one type to the other.
    EXPECT_EQ(Vector3f(1, 2, 0), corners[2]);
    EXPECT_EQ(Vector3f(0, 2, 3), corners[7]);
    AABB box = AABB::zero;
    box.Encapsulate(Vector3f(2, -4, 0));
    // The zero box is a point at the origin and not an empty box, so the origin stays covered: x
    // spans 0 to 2 and y -4 to 0.
    EXPECT_EQ(Vector3f(1, -2, 0), box.m_Center);
    EXPECT_EQ(Vector3f(1, 2, 0), box.m_Extent);
}

TEST(GeometryTest, ClippingATriangleWithOneVertexBehindMakesAQuadAndTwoCaps)
{
    // Against the plane z = 0, the middle vertex is behind and the other two in front. The two
    // edges that meet in it are cut at (0.5, 0, 0) and (0, 0, 0).
    const Vector3f triangle[3] = {Vector3f(0, 0, 1), Vector3f(1, 0, -1), Vector3f(-1, 0, 1)};
    Vector3f out[8], caps[8];
    uint8_t count = 0, capCount = 0;
    ASSERT_TRUE(ClipPolygonByPlane(3, triangle, Plane(0, 0, 1, 0), count, out, capCount, caps));
    // Two kept vertices plus the two cut points; the cut points alone are the caps.
    EXPECT_EQ(4, count);
    EXPECT_EQ(2, capCount);
    capCount = 0;
    // With the plane at z = 5 the whole triangle is behind. The count still holds 4 from the first
    // call, so the zero checked next shows that it is rewritten.
    EXPECT_FALSE(ClipPolygonByPlane(3, triangle, Plane(0, 0, 1, -5), count, out, capCount, caps));
    EXPECT_EQ(0, count);
}

TEST(GeometryTest, FrustumTestMatchesBruteForceOnRandomBoxes)
{
    Matrix4x4f projection;
    projection.SetPerspective(60.0F, 1.5F, 0.3F, 50.0F);
    Matrix4x4f view;
    view.SetTRInverse(Vector3f(1, 2, 3), EulerToQuaternion(Vector3f(0.2F, 0.7F, 0.0F)));
    // Projection times view, so the extracted planes are in world space, like the boxes.
    Matrix4x4f worldToClip = projection;
    worldToClip *= view;
    Plane planes[6];
    ExtractProjectionPlanes(worldToClip, planes);
    // A fixed seed repeats the same boxes on each run, so the index printed on failure leads back
    // to the box.
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> position(-60.0F, 60.0F);
    std::uniform_real_distribution<float> size(0.01F, 6.0F);
    int visible = 0;
    for (int i = 0; i < 4000; ++i)
    {
        const AABB box(Vector3f(position(random), position(random), position(random)),
                       Vector3f(size(random), size(random), size(random)));
        const bool expected = BruteForceVisible(box, planes, 6);
        ASSERT_EQ(expected, IntersectAABBFrustum(box, planes)) << i;
        visible += expected;
    }
    // Guards the comparison itself: if nearly all boxes were culled, or nearly none, agreement
    // would say little.
    EXPECT_GT(visible, 50);
    EXPECT_LT(visible, 3950);
}

TEST(GeometryTest, BoundingSphereOfAFrustumSliceHoldsEveryCorner)
{
    Matrix4x4f projection;
    projection.SetPerspective(70.0F, 1.3F, 0.5F, 40.0F);
    Matrix4x4f clipToWorld;
    // Just the projection is inverted, as for a camera at the origin with no rotation.
    Matrix4x4f::Invert(projection, clipToWorld);
    Vector3f corners[8], slice[8];
    CalculateFrustumCorners(clipToWorld, corners);
    GetFrustumSliceCorners(corners, 0.1F, 0.4F, slice);
    Vector3f center;
    float radius = 0.0F;
    // The test asks that the sphere holds the slice, not that it is the smallest that does. The
    // slack in the comparison covers rounding for corners that lie on the surface.
    CalculateBoundingSphereFromFrustumPoints(slice, center, radius);
    for (const Vector3f& c : slice)
        EXPECT_LE(Magnitude(c - center), radius * 1.0001F + 1e-4F);
}
