/*
 * Checks in three stages whether a few points make a polygon with usable area: near-duplicates are
 * welded, a hull is wrapped around the rest, and the hull's edges and area are measured. Only the
 * verdict is returned; the caller's points stay as they are.
 */
#include "Runtime/Physics/2D/ConvexPolygon2D.h"

#include <cmath>

namespace
{
constexpr int kMaxVertices = 8;
// A squared distance: points closer than 0.05 weld, since 0.05 * 0.05 = 0.0025.
constexpr float kWeldDistanceSquared = 0.0025F;
constexpr float kMinEdgeLengthSquared = 1.4210855e-14F;
constexpr float kMinArea = 1.1920929e-7F;

float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return Dot(d, d);
}

float Cross(const Vector2f& a, const Vector2f& b)
{
    return a.x * b.y - a.y * b.x;
}
} // namespace

bool IsValidConvexPolygon(const Vector2f* points, int count)
{
    if (points == nullptr || count < 3 || count > kMaxVertices)
        return false;

    Vector2f welded[kMaxVertices];
    int n = 0;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // Compares with kept points only, so x = 0, 0.04, 0.08 on a line keeps the first and the
        // third.
        for (int j = 0; j < n; ++j)
            if (DistanceSquared(points[i], welded[j]) < kWeldDistanceSquared)
            {
                unique = false;
                break;
            }
        if (unique)
            welded[n++] = points[i];
    }
    if (n < 3)
        return false;

    // Gift wrapping from the rightmost point (lowest among equals).
    int start = 0;
    for (int i = 1; i < n; ++i)
        if (welded[i].x > welded[start].x || (welded[i].x == welded[start].x && welded[i].y < welded[start].y))
            start = i;
    int hull[kMaxVertices];
    int hullCount = 0;
    int current = start;
    for (;;)
    {
        // Rounding could keep the wrap from returning to its start; this bound ends the loop and
        // keeps the writes inside hull.
        if (hullCount >= kMaxVertices)
            return false;
        hull[hullCount++] = current;
        int next = 0;
        for (int j = 1; j < n; ++j)
        {
            if (next == current)
            {
                next = j;
                continue;
            }
            const Vector2f r = welded[next] - welded[current];
            const Vector2f v = welded[j] - welded[current];
            const float c = Cross(r, v);
            // A negative cross product puts j clockwise of the candidate, so j takes over and the
            // hull runs counter-clockwise.
            if (c < 0.0F)
                next = j;
            // Of points in one line the farthest wins, which leaves points in the middle of an
            // edge out of the hull.
            if (c == 0.0F && Dot(v, v) > Dot(r, r))
                next = j;
        }
        current = next;
        if (next == start)
            break;
    }
    if (hullCount < 3)
        return false;

    float area = 0.0F;
    for (int i = 0; i < hullCount; ++i)
    {
        const Vector2f& a = welded[hull[i]];
        const Vector2f& b = welded[hull[(i + 1) % hullCount]];
        if (DistanceSquared(a, b) <= kMinEdgeLengthSquared)
            return false;
        // Shoelace sum, positive for counter-clockwise order: (0,0), (1,0), (0,1) gives 0.5.
        area += (a.x * b.y - a.y * b.x) * 0.5F;
    }
    return std::isfinite(area) && area > kMinArea;
}
