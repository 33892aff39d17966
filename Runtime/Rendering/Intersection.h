#pragma once
// Bounding volumes and the geometric tests culling rests on: box transforms and
// distances, frustum corners and planes, box/sphere/plane/ray tests, convex polygon
// clipping and the compound routines for light rectangles and shadow hulls. Every
// function is pure and allocation-free (except the caller-owned hull vector); any thread.

#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/Plane.h"

#include <cstdint>
#include <vector>

struct Sphere
{
    Vector3f center;
    float radius = 0.0F;
};

struct Ray
{
    Vector3f origin;
    Vector3f direction;
};

// A soup of convex polygons stored one after another.
struct PolygonSoup
{
    const Vector3f* vertices = nullptr;
    const uint8_t* vertexCounts = nullptr;
    int polygonCount = 0;
};

// --- Boxes ---
float CalculateSqrDistance(const Vector3f& point, const AABB& box);
bool IsEmptyMinMaxAABB(const MinMaxAABB& box);
void EncapsulateMinMaxAABB(MinMaxAABB& box, const Vector3f& point);
MinMaxAABB MergeMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b);
AABB MinMaxToAABB(const MinMaxAABB& box);
AABB TransformAABB(const AABB& box, const Matrix4x4f& matrix);
AABB TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix);

// --- Frusta ---
// The six normalised planes of a world-to-clip matrix (left, right, bottom, top, near, far).
void ExtractProjectionPlanes(const Matrix4x4f& worldToClip, Plane out[6]);
void CalculateFrustumCorners(const Matrix4x4f& clipToWorld, Vector3f out[8]);
void GetFrustumSliceCorners(const Vector3f corners[8], float nearFraction, float farFraction, Vector3f out[8]);
void CalculateSphereFrom4Points(const Vector3f points[4], Vector3f& outCenter, float& outRadius);
void CalculateBoundingSphereFromFrustumPoints(const Vector3f corners[8], Vector3f& outCenter, float& outRadius);
void CalculateSpotLightCorners(float range, float cotangent, const Matrix4x4f& lightMatrix, Vector3f out[5]);

// --- Tests ---
bool IntersectAABBAABB(const AABB& a, const AABB& b);
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b);
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere);
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count);
inline bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]) { return IntersectAABBPlaneBounds(box, planes, 6); }
bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t mask);
float PointDistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear, float* outFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outT);
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c);
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT);
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint);
float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c);

// --- Clipping and compound routines ---
// Sutherland-Hodgman; emitted intersections are appended to the cap list too.
bool ClipPolygonByPlane(int vertexCount, const Vector3f* vertices, const Plane& plane, uint8_t& outVertexCount,
                        Vector3f* outVertices, uint8_t& capCount, Vector3f* capVertices);
// Clips every polygon by the plane, projects the survivors and grows the box (caller starts it
// empty); x and y are then clamped to [-1, 1].
void ProjectClippedPolygonsBounds(const PolygonSoup& soup, const Plane& clipPlane, const Matrix4x4f& worldToClip,
                                  MinMaxAABB& inOutBounds);
void CalculateFocusedLightHull(const Vector3f corners[8], const Vector3f& lightDirection, const MinMaxAABB& box,
                               std::vector<Vector3f>& outPoints);
