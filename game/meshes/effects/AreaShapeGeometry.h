#pragma once
// AreaShapeGeometry: the flat geometry of the area shapes, in the shape's local x/y plane at
// z = 0, written into caller-sized buffers: a triangle fan disc and a cone whose bottom edge
// and circular cap form one strip. Pure functions; any thread.

#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

#include <cstdint>

namespace AreaShapeGeometry
{
// Below one segment there is no fan or strip to build (an empty or negative array); one or
// two segments give the degenerate shapes the formulas give.
inline constexpr int32_t kMinSegments = 1;

// segments + 1 vertices: the centre, then the rim from angle 0 counter-clockwise.
void DiscVertices(int32_t segments, float radius, ZozezEngine::Vector3* vertices);
// 3 * segments indices: (0, k + 1, k) for k = 1 .. segments - 1, then (0, 1, segments).
void DiscTriangles(int32_t segments, int32_t* triangles);

// The cone's frame: the edges of length L meet at the origin, opening upwards by the full
// angle; the straight bottom edge lies at y = baseHeight and the cap circle touches both edges.
struct ConeFrame
{
    float halfAngle = 0.0F; // radians
    ZozezEngine::Vector3 bottomLeft;
    ZozezEngine::Vector3 bottomRight;
    ZozezEngine::Vector3 capCentre;
    float capRadius = 0.0F;
};
ConeFrame MakeConeFrame(float length, float angleDegrees, float baseHeight);
// The outline's frame: bottom corners pushed out diagonally and the cap radius grown by width.
ConeFrame WidenConeFrame(const ConeFrame& frame, float width);

// 2 * n vertices: n on the bottom edge from left to right, then n on the cap from the left
// edge point over the top to the right one. n is odd and at least kMinSegments.
void ConeVertices(int32_t n, const ConeFrame& frame, ZozezEngine::Vector3* vertices);
// 6 * n - 6 indices: the quads between bottom point t and cap point n + t, split on one
// diagonal in the left half and on the other in the right half.
void ConeTriangles(int32_t n, int32_t* triangles);

// Planar mapping: each UV is the vertex's x and y.
void PlanarUvs(const ZozezEngine::Vector3* vertices, int32_t count, ZozezEngine::Vector2* uvs);
} // namespace AreaShapeGeometry
