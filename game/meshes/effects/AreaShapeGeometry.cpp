/*
 * Fills caller-sized buffers with the points, indices and UVs of a flat disc and a round-capped
 * cone, keeping no state between calls. For a cone, MakeConeFrame works out corners and cap,
 * WidenConeFrame derives the outline's frame from that, and ConeVertices and ConeTriangles must
 * then get the same n, because the indices expect bottom points at 0 to n - 1 and cap points from
 * n on.
 */
#include "game/meshes/effects/AreaShapeGeometry.h"

#include <cmath>

using ZozezEngine::Vector3;

namespace AreaShapeGeometry
{
namespace
{
constexpr float kPi = 3.14159274F;

float Sin(float f)
{
    return static_cast<float>(std::sin(static_cast<double>(f)));
}

float Cos(float f)
{
    return static_cast<float>(std::cos(static_cast<double>(f)));
}

float Tan(float f)
{
    return static_cast<float>(std::tan(static_cast<double>(f)));
}
} // namespace

void DiscVertices(int32_t segments, float radius, Vector3* vertices)
{
    vertices[0] = Vector3(0.0F, 0.0F, 0.0F);
    for (int32_t k = 0; k < segments; ++k)
    {
        const float angle = 2.0F * kPi * static_cast<float>(k) / static_cast<float>(segments);
        vertices[k + 1] = Vector3(radius * Cos(angle), radius * Sin(angle), 0.0F);
    }
}

void DiscTriangles(int32_t segments, int32_t* triangles)
{
    int32_t at = 0;
    for (int32_t k = 1; k < segments; ++k)
    {
        triangles[at++] = 0;
        triangles[at++] = k + 1;
        triangles[at++] = k;
    }
    // The rim has no duplicate end point, so the closing triangle goes back to point 1. Four
    // segments give (0,2,1), (0,3,2), (0,4,3), (0,1,4), all clockwise with x right and y up, like
    // the cone's triangles.
    triangles[at++] = 0;
    triangles[at++] = 1;
    triangles[at] = segments;
}

ConeFrame MakeConeFrame(float length, float angleDegrees, float baseHeight)
{
    ConeFrame frame;
    const float a = angleDegrees * kPi / 180.0F / 2.0F;
    frame.halfAngle = a;
    const Vector3 p1(-length * Sin(a), length * Cos(a), 0.0F);
    const Vector3 p2(length * Sin(a), length * Cos(a), 0.0F);
    const float toBase = baseHeight / Cos(a);
    frame.bottomLeft = Vector3::Normalize(p1) * toBase;
    frame.bottomRight = Vector3::Normalize(p2) * toBase;
    const Vector3 middle = (p1 + p2) * 0.5F;
    // Places the centre at height length / cos(a), where the circle is tangent to the edges at
    // their far ends. Length 2 and 90 degrees give ends (-1.414, 1.414) and (1.414, 1.414), centre
    // (0, 2.828) and radius 2.
    frame.capCentre = middle + Vector3(0.0F, 1.0F, 0.0F) * ((p2 - middle).get_magnitude() / Tan(kPi / 2.0F - a));
    frame.capRadius = length * Tan(a);
    return frame;
}

ConeFrame WidenConeFrame(const ConeFrame& frame, float width)
{
    ConeFrame wide = frame;
    // 1 / sqrt(2) on each axis moves a corner by width in total. Centre and half angle carry over,
    // so both caps are concentric.
    const float d = width * 0.70710677F;
    wide.bottomLeft = frame.bottomLeft + Vector3(-d, -d, 0.0F);
    wide.bottomRight = frame.bottomRight + Vector3(d, -d, 0.0F);
    wide.capRadius = frame.capRadius + width;
    return wide;
}

void ConeVertices(int32_t n, const ConeFrame& frame, Vector3* vertices)
{
    const Vector3 q1 = frame.bottomLeft;
    const Vector3 q2 = frame.bottomRight;
    const Vector3 along = Vector3::Normalize(q2 - q1);
    const float step = (q2 - q1).get_magnitude() / static_cast<float>(n - 1);
    for (int32_t t = 0; t < n - 1; ++t)
        vertices[t] = q1 + along * static_cast<float>(t) * step;
    // Set directly so the last point is exactly the corner, free of rounding from the steps.
    vertices[n - 1] = q2;

    const float a = frame.halfAngle;
    for (int32_t j = 0; j < n; ++j)
    {
        const int32_t m = n - 1 - j;
        // The cap sweeps 180 degrees plus the full angle: at 90 degrees and n = 5 it visits 225,
        // 157.5, 90, 22.5 and -45 degrees. The separate case for the left end also avoids 0 / 0
        // when n is 1.
        const float theta =
            m == n - 1 ? a + kPi : -a + (2.0F * a + kPi) * static_cast<float>(m) / static_cast<float>(n - 1);
        vertices[n + j] = frame.capCentre + Vector3(Cos(theta), Sin(theta), 0.0F) * frame.capRadius;
    }
}

void ConeTriangles(int32_t n, int32_t* triangles)
{
    // Switching the diagonal at the middle makes the strip mirror-symmetric. For n = 5, quad 0 is
    // split from 1 to 5 and quad 3 from 3 to 9.
    const int32_t half = n / 2;
    int32_t at = 0;
    for (int32_t t = 0; t < n - 1; ++t)
    {
        triangles[at++] = t;
        triangles[at++] = t < half ? n + t : n + t + 1;
        triangles[at++] = t + 1;
    }
    for (int32_t t = 0; t < n - 1; ++t)
    {
        triangles[at++] = n + t;
        triangles[at++] = n + t + 1;
        triangles[at++] = t < half ? t + 1 : t;
    }
}

void PlanarUvs(const Vector3* vertices, int32_t count, ZozezEngine::Vector2* uvs)
{
    for (int32_t i = 0; i < count; ++i)
        uvs[i] = ZozezEngine::Vector2(vertices[i].x, vertices[i].y);
}
} // namespace AreaShapeGeometry
