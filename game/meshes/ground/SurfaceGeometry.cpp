/*
 * Solves line pairs with 2 by 2 determinants: one value rejects parallel lines, one formula finds
 * the meeting point, and the segment version then checks that point against both segments' boxes.
 * The polygon crossing and ray tests build on these. The point tests use cross and dot products
 * instead, and the polygon one relies on clockwise order.
 */
#include "game/meshes/ground/SurfaceGeometry.h"

#include "managed/engine/Time.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
float Determinant(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2)
{
    return (a1.x - a2.x) * (b1.y - b2.y) - (a1.y - a2.y) * (b1.x - b2.x);
}

// d must be the non-zero Determinant of the same four points. For (0, 0)-(2, 2) and (0, 2)-(2, 0),
// d is -8, pre 0 and post -4, which gives (1, 1).
Vector2 LinesMeet(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, float d)
{
    const float pre = a1.x * a2.y - a1.y * a2.x;
    const float post = b1.x * b2.y - b1.y * b2.x;
    return Vector2((pre * (b1.x - b2.x) - (a1.x - a2.x) * post) / d, (pre * (b1.y - b2.y) - (a1.y - a2.y) * post) / d);
}

bool InSegmentBox(Vector2 p, Vector2 s1, Vector2 s2)
{
    // p already lies on the segment's line, so a box test is enough. A horizontal or vertical
    // segment has a box without thickness, which rounding could make p miss; the slack absorbs
    // this and also lengthens such a segment by 0.01 at each end.
    const float dx = std::fabs(s1.x - s2.x);
    const float dy = std::fabs(s1.y - s2.y);
    const float slack = dx <= SurfaceGeometry::kParallelLimit || dy <= SurfaceGeometry::kParallelLimit
                            ? SurfaceGeometry::kAxisTolerance
                            : 0.0F;
    return p.x >= std::min(s1.x, s2.x) - slack && p.x <= std::max(s1.x, s2.x) + slack &&
           p.y >= std::min(s1.y, s2.y) - slack && p.y <= std::max(s1.y, s2.y) + slack;
}
} // namespace

bool SurfaceGeometry::SegmentsIntersect(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& hit)
{
    hit = Vector2(0.0F, 0.0F);
    const float d = Determinant(a1, a2, b1, b2);
    if (std::fabs(d) <= kParallelLimit)
        return false;
    hit = LinesMeet(a1, a2, b1, b2, d);
    return InSegmentBox(hit, a1, a2) && InSegmentBox(hit, b1, b2);
}

bool SurfaceGeometry::SegmentsIntersect(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2)
{
    Vector2 hit;
    return SegmentsIntersect(a1, a2, b1, b2, hit);
}

bool SurfaceGeometry::RayHitsLine(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& hit)
{
    if (!LineIntersection(a1, a2, b1, b2, hit))
        return false;
    // hit is read as a direction from the origin, which is why a1 has to be (0, 0). With a2 = (1,
    // 0), a hit at (3, 0) passes and one at (-3, 0) fails.
    return Vector2::Dot(hit, Vector2(a2.x - a1.x, a2.y - a1.y)) >= 0.0F;
}

bool SurfaceGeometry::LineIntersection(Vector2 a1, Vector2 a2, Vector2 b1, Vector2 b2, Vector2& hit)
{
    hit = Vector2(0.0F, 0.0F);
    const float d = Determinant(a1, a2, b1, b2);
    if (std::fabs(d) <= kParallelLimit)
        return false;
    hit = LinesMeet(a1, a2, b1, b2, d);
    return true;
}

bool SurfaceGeometry::SegmentCrossesPolygon(Vector2 a, Vector2 b, const Vector2* polygon, int32_t count)
{
    if (polygon == nullptr || count < 1)
        return false;
    // Starting from the last corner makes the closing edge the first one tested. A segment wholly
    // inside crosses nothing and returns false, so NodesInArea tests the curve's ends separately.
    Vector2 previous = polygon[count - 1];
    for (int32_t i = 0; i < count; ++i)
    {
        if (SegmentsIntersect(a, b, previous, polygon[i]))
            return true;
        previous = polygon[i];
    }
    return false;
}

bool SurfaceGeometry::PointInConvexPolygon(Vector2 p, const Vector2* polygon, int32_t count)
{
    if (polygon == nullptr || count < 1)
        return false;
    Vector2 previous = polygon[count - 1];
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2 edge(polygon[i].x - previous.x, polygon[i].y - previous.y);
        // Negated, so that a NaN point lies on the right of no edge.
        if (!(Cross(edge, Vector2(p.x - previous.x, p.y - previous.y)) <= 0.0F))
            return false;
        previous = polygon[i];
    }
    return true;
}

bool SurfaceGeometry::PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c)
{
    const Vector2 e(c.x - a.x, c.y - a.y);
    const Vector2 f(b.x - a.x, b.y - a.y);
    const Vector2 g(p.x - a.x, p.y - a.y);
    const float ee = Vector2::Dot(e, e);
    const float ef = Vector2::Dot(e, f);
    const float eg = Vector2::Dot(e, g);
    const float ff = Vector2::Dot(f, f);
    const float fg = Vector2::Dot(f, g);
    // For a = (0, 0), b = (0, 4), c = (4, 0) and p = (1, 1), u and w are both 64 / 256 = 0.25. If
    // den is 0 the quotients are infinite or NaN and fail the last test.
    const float den = ee * ff - ef * ef;
    const float u = (ff * eg - ef * fg) / den;
    const float w = (ee * fg - ef * eg) / den;
    return u > 0.0F && w > 0.0F && u + w < 1.0F;
}

Vector2 SurfaceGeometry::DirectionFromAngle(float degrees)
{
    const float radians = degrees * 0.017453292F;
    return Vector2(std::cos(radians), std::sin(radians));
}

Vector3 SurfaceGeometry::Lerp(Vector3 a, Vector3 b, float t)
{
    return Vector3(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t));
}

Vector2 SurfaceGeometry::RightNormal(Vector2 d)
{
    return Vector2(d.y, -d.x).get_normalized();
}

namespace
{
std::string g_TimingLabel;
float g_TimingStart = 0.0F;
} // namespace

void SurfaceGeometry::StartTiming(const char* label)
{
    g_TimingLabel = label != nullptr ? label : "";
    g_TimingStart = ZozezEngine::Time::get_realtimeSinceStartup();
}

std::string SurfaceGeometry::CallerName(std::source_location caller)
{
    // The default argument is evaluated where CallerName is called, so it carries the caller's
    // name.
    return caller.function_name();
}
