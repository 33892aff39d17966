#pragma once
// SurfaceGeometry: the plane geometry the ground surfaces are built with (segment and line
// intersections, point-in-shape tests). Plain float arithmetic on script vectors; any thread.

#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

#include <cstdint>
#include <source_location>
#include <string>

struct SurfaceGeometry
{
    // Below this (the smallest positive float) two lines count as parallel.
    static constexpr float kParallelLimit = 1.4e-45F;
    // Bounding-box slack of an axis-aligned segment, so touching axis segments meet.
    static constexpr float kAxisTolerance = 0.01F;

    // The segments' intersection point in hit ((0, 0) when parallel); true when it lies in
    // both segments' bounding boxes.
    static bool SegmentsIntersect(ZozezEngine::Vector2 a1, ZozezEngine::Vector2 a2, ZozezEngine::Vector2 b1,
                                  ZozezEngine::Vector2 b2, ZozezEngine::Vector2& hit);
    static bool SegmentsIntersect(ZozezEngine::Vector2 a1, ZozezEngine::Vector2 a2, ZozezEngine::Vector2 b1,
                                  ZozezEngine::Vector2 b2);
    // The lines' intersection; true when it is not behind a1 seen along a2 - a1 (callers pass
    // a1 = (0, 0)).
    static bool RayHitsLine(ZozezEngine::Vector2 a1, ZozezEngine::Vector2 a2, ZozezEngine::Vector2 b1,
                            ZozezEngine::Vector2 b2, ZozezEngine::Vector2& hit);
    // The lines' intersection; false for parallel lines.
    static bool LineIntersection(ZozezEngine::Vector2 a1, ZozezEngine::Vector2 a2, ZozezEngine::Vector2 b1,
                                 ZozezEngine::Vector2 b2, ZozezEngine::Vector2& hit);
    // Any edge of the polygon, its closing edge included (count at least 1).
    static bool SegmentCrossesPolygon(ZozezEngine::Vector2 a, ZozezEngine::Vector2 b,
                                      const ZozezEngine::Vector2* polygon, int32_t count);
    // Right of or on every edge of a clockwise polygon.
    static bool PointInConvexPolygon(ZozezEngine::Vector2 p, const ZozezEngine::Vector2* polygon, int32_t count);
    // Strictly inside the triangle (barycentric).
    static bool PointInTriangle(ZozezEngine::Vector2 p, ZozezEngine::Vector2 a, ZozezEngine::Vector2 b,
                                ZozezEngine::Vector2 c);
    static float Cross(ZozezEngine::Vector2 a, ZozezEngine::Vector2 b) { return a.x * b.y - a.y * b.x; }
    static ZozezEngine::Vector2 DirectionFromAngle(float degrees);
    // (1 - t) a + t b, t not clamped.
    static float Lerp(float a, float b, float t) { return (1.0F - t) * a + t * b; }
    static ZozezEngine::Vector3 Lerp(ZozezEngine::Vector3 a, ZozezEngine::Vector3 b, float t);
    // normalize((d.y, -d.x)); the zero vector for a (near) zero d.
    static ZozezEngine::Vector2 RightNormal(ZozezEngine::Vector2 d);

    // Diagnostics for timing a build step: the label and the real time since start-up are
    // kept until the next call. Main thread.
    static void StartTiming(const char* label);
    // The name of the function that calls this one.
    static std::string CallerName(std::source_location caller = std::source_location::current());
    // True for a null or empty text.
    static bool IsEmptyText(const char* text) { return text == nullptr || text[0] == '\0'; }
};
