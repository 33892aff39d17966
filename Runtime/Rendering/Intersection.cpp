/*
 * Does the geometry behind culling: moving boxes, deriving frustum corners and planes, testing
 * overlaps and rays, and clipping convex polygons. Results depend on the arguments alone, and the
 * larger routines are built from the small ones: the corner-based transform grows a min/max box
 * point by point, while the projected bounds and the shadow hull both send polygons through the
 * plane clipper. Plane tests share one convention: a signed distance of zero or more is inside.
 * Frustum routines share one corner order, near four first and far four at the same index plus
 * four. Overlap tests differ in whether touching counts, so they are not interchangeable.
 */
#include "Runtime/Rendering/Intersection.h"

#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Vector4.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Identity for min and max: a bound that starts here is replaced by the first finite value it
// meets.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Multiplies by the full 4x4 matrix, stored column by column, and divides by w, as perspective and
// inverse perspective matrices need.
Vector3f TransformPointProjective(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // A point with almost no w has no finite projection; the zero vector is returned instead of
    // dividing.
    if (std::fabs(w) <= 1e-7F)
        return Vector3f::zero;
    return Vector3f(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                    m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]) /
           w;
}

// The absolute matrix entries add up how far each box axis reaches along each result axis. Turning
// extents (1, 1, 1) by 45 degrees about z gives 0.707 + 0.707 = 1.414 in x and y. The caller
// passes the finished centre because the forward and inverse transforms apply the translation at
// different moments.
AABB TransformAABBBy3x3(const AABB& box, const Matrix3x3f& r, const Vector3f& center)
{
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(r.Get(i, 0)) * box.m_Extent.x + std::fabs(r.Get(i, 1)) * box.m_Extent.y +
                    std::fabs(r.Get(i, 2)) * box.m_Extent.z;
    return AABB(center, extent);
}

float Det3(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Dot(a, Cross(b, c));
}
} // namespace

// Sums the squared overshoot per axis, so a point inside gives 0. With extents of 1 and an offset
// of (3, 0, -2) from the centre, the result is 4 + 0 + 1 = 5.
float CalculateSqrDistance(const Vector3f& point, const AABB& box)
{
    const Vector3f v = point - box.m_Center;
    float sum = 0.0F;
    for (int i = 0; i < 3; ++i)
    {
        const float e = box.m_Extent[i];
        if (v[i] < -e)
            sum += (v[i] + e) * (v[i] + e);
        else if (v[i] > e)
            sum += (v[i] - e) * (v[i] - e);
    }
    return sum;
}

// Recognises only the untouched infinite state, in either corner. A box with finite but swapped
// corners does not count as empty.
bool IsEmptyMinMaxAABB(const MinMaxAABB& box)
{
    return box.min == Vector3f(kInfinity, kInfinity, kInfinity) || box.max == Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

void EncapsulateMinMaxAABB(MinMaxAABB& box, const Vector3f& point)
{
    box.min = Min(box.min, point);
    box.max = Max(box.max, point);
}

// An empty input has no influence: the result keeps its default state when a is empty, and equals
// a when b is.
MinMaxAABB MergeMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    MinMaxAABB result;
    if (!IsEmptyMinMaxAABB(a))
        result = a;
    if (IsEmptyMinMaxAABB(b))
        return result;
    result.min = Min(result.min, b.min);
    result.max = Max(result.max, b.max);
    return result;
}

// Needs a non-empty box: adding opposite infinities would make the centre NaN.
AABB MinMaxToAABB(const MinMaxAABB& box)
{
    return AABB((box.min + box.max) * 0.5F, (box.max - box.min) * 0.5F);
}

// Takes rotation, scale and mirroring from the upper 3x3 part, so the matrix must be affine. The
// result encloses the moved box rather than its contents, so repeated transforms can keep growing
// it.
AABB TransformAABB(const AABB& box, const Matrix4x4f& m)
{
    Vector3f extent;
    for (int i = 0; i < 3; ++i)
        extent[i] = std::fabs(m.Get(i, 0)) * box.m_Extent.x + std::fabs(m.Get(i, 1)) * box.m_Extent.y +
                    std::fabs(m.Get(i, 2)) * box.m_Extent.z;
    return AABB(m.MultiplyPoint3(box.m_Center), extent);
}

AABB TransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(rotation, r);
    return TransformAABBBy3x3(box, r, r.MultiplyVector3(box.m_Center) + position);
}

// Undoes the transform above by subtracting the position first and rotating afterwards. The
// conjugate is the inverse rotation only for a unit quaternion.
AABB InverseTransformAABB(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f r;
    QuaternionToMatrix3x3(Conjugate(rotation), r);
    return TransformAABBBy3x3(box, r, r.MultiplyVector3(box.m_Center - position));
}

// Maps all eight corners and bounds them, which relies on a default MinMaxAABB starting out empty.
AABB TransformAABBByCorners(const AABB& box, const Matrix4x4f& matrix)
{
    Vector3f corners[8];
    box.GetCorners(corners);
    MinMaxAABB bounds;
    for (const Vector3f& corner : corners)
        EncapsulateMinMaxAABB(bounds, matrix.MultiplyPoint3(corner));
    return MinMaxToAABB(bounds);
}

// A point is inside when -w <= x, y, z <= w in clip space. So x + w >= 0 becomes the plane row 3 +
// row 0, and w - x >= 0 becomes row 3 - row 0. The near plane is therefore at z = -w.
void ExtractProjectionPlanes(const Matrix4x4f& m, Plane out[6])
{
    auto row = [&m](int r) { return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3)); };
    const Vector4f r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4f rows[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i)
    {
        out[i] = Plane(rows[i].x, rows[i].y, rows[i].z, rows[i].w);
        // Without unit normals the planes would still separate inside from outside, but their
        // distances would not be in world units.
        out[i].Normalize();
    }
}

void CalculateFrustumCorners(const Matrix4x4f& m, Vector3f out[8])
{
    // Near corners are 0 to 3 and far corners 4 to 7, with i and i + 4 on the same side edge.
    // Slicing, the bounding sphere and the hull's face table index by this order.
    static const float kCorners[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                         {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        out[i] = TransformPointProjective(m, Vector3f(kCorners[i][0], kCorners[i][1], kCorners[i][2]));
}

// Moves along the four side edges, 0 being the near end and 1 the far end. With near at 1 and far
// at 101, a fraction of 0.25 lands at depth 26. The output must not be the input array, since
// out[i] is written before c[i] is read again.
void GetFrustumSliceCorners(const Vector3f c[8], float t1, float t2, Vector3f out[8])
{
    for (int i = 0; i < 4; ++i)
    {
        out[i] = c[i] * (1.0F - t1) + c[i + 4] * t1;
        out[i + 4] = c[i] * (1.0F - t2) + c[i + 4] * t2;
    }
}

void CalculateSphereFrom4Points(const Vector3f p[4], Vector3f& outCenter, float& outRadius)
{
    // 2 (pi - p0) · c = |pi|² - |p0|², solved by Cramer's rule.
    const Vector3f a = (p[1] - p[0]) * 2.0F;
    const Vector3f b = (p[2] - p[0]) * 2.0F;
    const Vector3f c = (p[3] - p[0]) * 2.0F;
    const float s0 = SqrMagnitude(p[0]);
    const Vector3f rhs(SqrMagnitude(p[1]) - s0, SqrMagnitude(p[2]) - s0, SqrMagnitude(p[3]) - s0);
    // Rows a, b, c: det of the matrix with those rows equals the triple product.
    const Vector3f colX(a.x, b.x, c.x), colY(a.y, b.y, c.y), colZ(a.z, b.z, c.z);
    const float det = Det3(colX, colY, colZ);
    // The determinant is 48 times the volume of the tetrahedron, so what counts as flat depends on
    // the scale of the points.
    if (std::fabs(det) < 1e-12F)
    {
        // Coplanar points: the smallest sphere around their centroid.
        outCenter = (p[0] + p[1] + p[2] + p[3]) * 0.25F;
        float r2 = 0.0F;
        for (int i = 0; i < 4; ++i)
            r2 = std::max(r2, SqrMagnitude(p[i] - outCenter));
        outRadius = std::sqrt(r2);
        return;
    }
    // Each coordinate replaces its own column with the right-hand side. The four points are then
    // equally far from the centre, so any one gives the radius.
    outCenter = Vector3f(Det3(rhs, colY, colZ), Det3(colX, rhs, colZ), Det3(colX, colY, rhs)) / det;
    outRadius = Magnitude(p[0] - outCenter);
}

// Tests two near and two far corners in place of eight. This suits a frustum symmetric about its
// axis, where a centre on the axis is equally far from the four near corners and equally far from
// the four far ones.
void CalculateBoundingSphereFromFrustumPoints(const Vector3f c[8], Vector3f& outCenter, float& outRadius)
{
    const Vector3f q[4] = {c[0], c[3], c[5], c[7]};
    // Tries the sphere whose diameter is a to b and accepts it only if x and y fit inside;
    // otherwise the outputs stay untouched.
    auto tryDiameter = [&](const Vector3f& a, const Vector3f& b, const Vector3f& x, const Vector3f& y) {
        const Vector3f center = (a + b) * 0.5F;
        const float r2 = SqrMagnitude(a - center);
        if (SqrMagnitude(x - center) <= r2 && SqrMagnitude(y - center) <= r2)
        {
            outCenter = center;
            outRadius = std::sqrt(r2);
            return true;
        }
        return false;
    };
    // The far diagonal comes first: in a wide, shallow frustum its sphere already holds the near
    // corners and is smaller than one through four points.
    if (tryDiameter(q[2], q[3], q[0], q[1]) || tryDiameter(q[0], q[1], q[2], q[3]))
        return;
    CalculateSphereFrom4Points(q, outCenter, outRadius);
}

// Gives the apex, then the corners of the square base at full range. With range 10 and k = 2 the
// base reaches 5 to each side.
void CalculateSpotLightCorners(float range, float k, const Matrix4x4f& m, Vector3f out[5])
{
    const float h = range / k;
    out[0] = m.GetPosition();
    out[1] = m.MultiplyPoint3(Vector3f(-h, -h, range));
    out[2] = m.MultiplyPoint3(Vector3f(h, -h, range));
    out[3] = m.MultiplyPoint3(Vector3f(h, h, range));
    out[4] = m.MultiplyPoint3(Vector3f(-h, h, range));
}

// Boxes that merely touch do not intersect. The negated comparison also makes a NaN coordinate
// count as no overlap.
bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) < a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

// Touching counts here, so even two zero-sized boxes at the same place intersect.
bool IntersectAABBAABBInclusive(const AABB& a, const AABB& b)
{
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a.m_Center[i] - b.m_Center[i]) <= a.m_Extent[i] + b.m_Extent[i]))
            return false;
    return true;
}

// Strict comparison: a sphere that just touches the box misses it, and so does one of radius zero,
// even inside the box.
bool IntersectAABBSphere(const AABB& box, const Sphere& sphere)
{
    return CalculateSqrDistance(sphere.center, box) < sphere.radius * sphere.radius;
}

// Checks the corner lying furthest along each normal: a centre at -3 with a reach of 2 leaves that
// corner at -1, so the box is out. It is conservative, since a box outside near a frustum edge can
// pass when no single plane rejects it. No planes means true.
bool IntersectAABBPlaneBounds(const AABB& box, const Plane* planes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Plane& p = planes[i];
        const float center = Dot(p.normal, box.m_Center) + p.distance;
        const float reach = std::fabs(p.normal.x) * box.m_Extent.x + std::fabs(p.normal.y) * box.m_Extent.y +
                            std::fabs(p.normal.z) * box.m_Extent.z;
        if (center + reach < 0.0F)
            return false;
    }
    return true;
}

bool IntersectAABBPlaneBoundsMasked(const AABB& box, const Plane* planes, uint32_t mask)
{
    // Bit k selects planes[k], and the loop stops after the highest set bit. The limit of 32 comes
    // first because a wider shift is undefined. A zero mask accepts the box.
    for (int k = 0; k < 32 && (1u << k) <= mask; ++k)
        if ((mask & (1u << k)) != 0 && !IntersectAABBPlaneBounds(box, planes + k, 1))
            return false;
    return true;
}

// Returns the smallest depth among the planes the point is behind: signed distances of -5 and -2
// give 2. A point behind none gives 0.
float PointDistanceOutsidePlanes(const Vector3f& point, const Plane* planes, int count)
{
    bool behind = false;
    float largest = -kInfinity;
    for (int i = 0; i < count; ++i)
    {
        const float s = planes[i].GetDistanceToPoint(point);
        if (s < 0.0F)
        {
            behind = true;
            largest = std::max(largest, s);
        }
    }
    return behind ? -largest : 0.0F;
}

// Narrows one interval of ray parameters slab by slab; the outputs are written only on a hit. They
// are distances only for a unit direction, and the near value is negative when the origin is
// inside.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear, float* outFar)
{
    float tNear = -kInfinity;
    float tFar = kInfinity;
    for (int i = 0; i < 3; ++i)
    {
        const float delta = box.m_Center[i] - ray.origin[i];
        const float inv = 1.0F / ray.direction[i];
        float t1 = (delta - box.m_Extent[i]) * inv;
        float t2 = (delta + box.m_Extent[i]) * inv;
        if (t1 > t2)
            std::swap(t1, t2);
        tNear = std::max(tNear, t1);
        tFar = std::min(tFar, t2);
        // An empty interval means the slabs are not crossed together; a negative far end puts the
        // box behind the origin.
        if (tNear > tFar || tFar < 0.0F)
            return false;
    }
    if (outNear)
        *outNear = tNear;
    if (outFar)
        *outFar = tFar;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float* outNear)
{
    return IntersectRayAABB(ray, box, outNear, nullptr);
}

// Solves for the barycentric weights u (of b) and v (of c) before the distance, so most misses
// leave early. Both sides of the triangle are hit.
bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c, float* outT)
{
    const Vector3f e1 = b - a;
    const Vector3f e2 = c - a;
    const Vector3f p = Cross(ray.direction, e2);
    const float det = Dot(e1, p);
    // Near zero when the ray runs parallel to the triangle or the triangle has no area.
    if (std::fabs(det) < 1e-6F)
        return false;
    const float inv = 1.0F / det;
    const Vector3f s = ray.origin - a;
    const float u = Dot(s, p) * inv;
    if (u < 0.0F || u > 1.0F)
        return false;
    const Vector3f q = Cross(s, e1);
    const float v = Dot(ray.direction, q) * inv;
    if (v < 0.0F || u + v > 1.0F)
        return false;
    const float t = Dot(e2, q) * inv;
    if (t < 0.0F)
        return false;
    if (outT)
        *outT = t;
    return true;
}

bool IntersectRayTriangle(const Ray& ray, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return IntersectRayTriangle(ray, a, b, c, nullptr);
}

// The parameter is written even when the plane lies behind the origin and the result is false, but
// not for a parallel ray. For the plane y = 2, an origin at y = 5 and a direction of -1 in y give
// (-5 + 2) / -1 = 3.
bool IntersectRayPlane(const Ray& ray, const Plane& plane, float* outT)
{
    const float denominator = Dot(plane.normal, ray.direction);
    if (std::fabs(denominator) < 1e-6F)
        return false;
    const float t = (-Dot(plane.normal, ray.origin) - plane.distance) / denominator;
    *outT = t;
    return t > 0.0F;
}

bool Plane::Raycast(const Ray& ray, float& enter) const
{
    return IntersectRayPlane(ray, *this, &enter);
}

// Both end points count as hits. A segment parallel to the plane is refused even if it lies in it,
// and the point is then not written.
bool IntersectSegmentPlane(const Vector3f& a, const Vector3f& b, const Plane& plane, Vector3f* outPoint)
{
    const Vector3f ab = b - a;
    const float m = Dot(plane.normal, ab);
    if (std::fabs(m) < 1e-6F)
        return false;
    const float t = (-Dot(plane.normal, a) - plane.distance) / m;
    if (t < 0.0F || t > 1.0F)
        return false;
    *outPoint = a + ab * t;
    return true;
}

float TriangleArea(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Magnitude(Cross(c - a, b - a)) * 0.5F;
}

// Walks the edges and emits what remains of each, so the order round the polygon is kept. A square
// with two corners outside yields four vertices, two of them also caps. The cap count is not
// reset, which lets a caller collect caps over several polygons; it must set the count to zero
// first. The output needs room for one vertex more than a convex input.
bool ClipPolygonByPlane(int n, const Vector3f* vertices, const Plane& plane, uint8_t& outCount, Vector3f* out,
                        uint8_t& capCount, Vector3f* caps)
{
    outCount = 0;
    if (n <= 2)
        return false;
    int emitted = 0;
    for (int j = 0; j < n; ++j)
    {
        const Vector3f& a = vertices[j];
        const Vector3f& b = vertices[(j + 1) % n];
        const bool aIn = plane.GetDistanceToPoint(a) >= 0.0F;
        const bool bIn = plane.GetDistanceToPoint(b) >= 0.0F;
        Vector3f hit;
        if (aIn && bIn)
            out[emitted++] = b;
        else if (aIn && !bIn)
        {
            if (IntersectSegmentPlane(a, b, plane, &hit))
            {
                out[emitted++] = hit;
                caps[capCount++] = hit;
            }
        }
        else if (!aIn && bIn)
        {
            if (IntersectSegmentPlane(a, b, plane, &hit))
            {
                out[emitted++] = hit;
                caps[capCount++] = hit;
            }
            out[emitted++] = b;
        }
    }
    outCount = static_cast<uint8_t>(emitted);
    return emitted > 0;
}

// Clipping precedes projection because a point behind the eye would divide by a negative w and
// land mirrored.
void ProjectClippedPolygonsBounds(const PolygonSoup& soup, const Plane& clipPlane, const Matrix4x4f& m,
                                  MinMaxAABB& bounds)
{
    Vector3f work[128];
    Vector3f caps[128];
    const Vector3f* polygon = soup.vertices;
    for (int i = 0; i < soup.polygonCount; ++i)
    {
        const int count = soup.vertexCounts[i];
        uint8_t outCount = 0;
        uint8_t capCount = 0;
        // Larger polygons add nothing to the bounds, but the pointer below still steps over their
        // vertices to stay in line with the counts.
        if (count < 64)
            ClipPolygonByPlane(count, polygon, clipPlane, outCount, work, capCount, caps);
        for (int v = 0; v < outCount; ++v)
            EncapsulateMinMaxAABB(bounds, TransformPointProjective(m, work[v]));
        polygon += count;
    }
    // If nothing survived, the infinities pass through these clamps unchanged and the box still
    // reads as empty. Depth is not clamped.
    bounds.min.x = std::max(bounds.min.x, -1.0F);
    bounds.min.y = std::max(bounds.min.y, -1.0F);
    bounds.max.x = std::min(bounds.max.x, 1.0F);
    bounds.max.y = std::min(bounds.max.y, 1.0F);
}

namespace
{
// Orders cap points of one plane into a convex polygon (angle around their centroid),
// dropping duplicates, so the next planes clip a closed solid.
int OrderCapPolygon(Vector3f* points, int count, const Vector3f& normal)
{
    // Neighbouring faces cut the same edge and report the same point, so duplicates are squeezed
    // out in place.
    int unique = 0;
    for (int i = 0; i < count; ++i)
    {
        bool duplicate = false;
        for (int j = 0; j < unique && !duplicate; ++j)
            duplicate = SqrMagnitude(points[i] - points[j]) < 1e-12F;
        if (!duplicate)
            points[unique++] = points[i];
    }
    if (unique < 3)
        return 0;
    Vector3f center;
    for (int i = 0; i < unique; ++i)
        center += points[i];
    center /= static_cast<float>(unique);
    const Vector3f u = OrthoNormalVector(normal);
    const Vector3f v = Cross(normal, u);
    // The centroid lies inside a convex outline, so the angle around it, measured in the plane's
    // own two axes, gives the order of the vertices.
    std::sort(points, points + unique, [&](const Vector3f& a, const Vector3f& b) {
        return std::atan2(Dot(a - center, v), Dot(a - center, u)) < std::atan2(Dot(b - center, v), Dot(b - center, u));
    });
    return unique;
}
} // namespace

// Cuts the frustum down to the box as a closed solid, then appends each remaining vertex and its
// copy pushed along -L to where it leaves the box. Vertices shared by faces are appended
// repeatedly, existing contents of the vector stay, and nothing is added when the two volumes do
// not meet.
void CalculateFocusedLightHull(const Vector3f c[8], const Vector3f& L, const MinMaxAABB& box,
                               std::vector<Vector3f>& outPoints)
{
    constexpr int kMaxPolygons = 16;
    constexpr int kMaxVertices = 64;
    struct Buffer
    {
        Vector3f vertices[kMaxPolygons][kMaxVertices];
        int counts[kMaxPolygons];
        int polygons = 0;
    };
    // The two buffers swap roles after each plane, one being read while the other is filled.
    Buffer buffers[2];
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};
    for (int f = 0; f < 6; ++f)
    {
        for (int v = 0; v < 4; ++v)
            buffers[0].vertices[f][v] = c[kFaces[f][v]];
        buffers[0].counts[f] = 4;
    }
    buffers[0].polygons = 6;
    // The normals point into the box: the first plane keeps y - min.y >= 0.
    const Plane planes[6] = {Plane(0, 1, 0, -box.min.y), Plane(0, -1, 0, box.max.y), Plane(1, 0, 0, -box.min.x),
                             Plane(-1, 0, 0, box.max.x), Plane(0, 0, 1, -box.min.z), Plane(0, 0, -1, box.max.z)};
    int current = 0;
    for (int p = 0; p < 6; ++p)
    {
        const Buffer& in = buffers[current];
        Buffer& out = buffers[1 - current];
        out.polygons = 0;
        Vector3f caps[256];
        uint8_t capCount = 0;
        for (int i = 0; i < in.polygons; ++i)
        {
            uint8_t count = 0;
            // The count is 8 bits wide. Since a convex polygon adds at most two caps, holding it
            // at 250 prevents wrapping and overrunning the array.
            if (capCount > 250)
                capCount = 250;
            Vector3f clipped[kMaxVertices];
            if (in.counts[i] >= kMaxVertices / 2)
                continue;
            if (!ClipPolygonByPlane(in.counts[i], in.vertices[i], planes[p], count, clipped, capCount, caps))
                continue;
            if (out.polygons >= kMaxPolygons)
                break;
            std::copy(clipped, clipped + count, out.vertices[out.polygons]);
            out.counts[out.polygons++] = count;
        }
        if (out.polygons == 0)
            return;
        // The cut leaves a hole that later planes must see as a face. The last plane needs none,
        // because its cap points are already vertices of the clipped faces.
        if (p < 5 && out.polygons < kMaxPolygons)
        {
            // The limit of 31 keeps the new face below the size at which the next pass would skip
            // it.
            const int capVertices = OrderCapPolygon(caps, std::min<int>(capCount, kMaxVertices / 2 - 1), planes[p].normal);
            if (capVertices >= 3)
            {
                std::copy(caps, caps + capVertices, out.vertices[out.polygons]);
                out.counts[out.polygons++] = capVertices;
            }
        }
        current = 1 - current;
    }
    const Buffer& result = buffers[current];
    int total = 0;
    for (int i = 0; i < result.polygons; ++i)
        total += result.counts[i];
    outPoints.reserve(outPoints.size() + size_t(total) * 2);
    const Vector3f d = -L;
    static const int kAxes[3] = {2, 1, 0};
    for (int i = 0; i < result.polygons; ++i)
        for (int v = 0; v < result.counts[i]; ++v)
        {
            const Vector3f& point = result.vertices[i][v];
            outPoints.push_back(point);
            float tEnter = 0.0F;
            float tExit = 1e30F;
            bool miss = false;
            for (int axis : kAxes)
            {
                // An axis the ray hardly moves along cannot be divided by; the point just has to
                // lie within the box on it.
                if (d[axis] >= -1e-10F && d[axis] <= 1e-10F)
                {
                    if (point[axis] < box.min[axis] || point[axis] > box.max[axis])
                        miss = true;
                    continue;
                }
                float t1 = (box.min[axis] - point[axis]) / d[axis];
                float t2 = (box.max[axis] - point[axis]) / d[axis];
                if (t1 > t2)
                    std::swap(t1, t2);
                tEnter = std::clamp(std::max(tEnter, t1), 0.0F, 1e30F);
                tExit = std::clamp(std::min(tExit, t2), 0.0F, 1e30F);
            }
            if (miss || tEnter > tExit)
                continue;
            // A vertex at y = 4 in a box reaching y = 10, with d = (0, 1, 0), gets tExit = 6 and a
            // copy at y = 10.
            if (tExit >= 0.0F)
                outPoints.push_back(point + d * tExit);
            else if (tEnter >= 0.0F)
                outPoints.push_back(point + d * tEnter);
        }
}
