/*
 * Cuts a polygon into triangles by walking its outline and clipping one ear at a time.
 * TriangulatePolygon does the work on plain points, while the class holds a managed list of
 * points, passes them on and copies the indices into a managed list. Clipping removes corners from
 * a separate order list, so the input points stay untouched and the indices still fit them at the
 * end.
 */
#include "game/meshes/ground/PolygonTriangulator.h"

#include <cstddef>
#include <limits>

using ZozezEngine::Vector2;

namespace
{
// The corner v of (u, v, w) is an ear: convex (a degenerate corner is not) and no other
// remaining point inside or on the triangle.
bool IsEar(const Vector2* points, const std::vector<int32_t>& order, int32_t u, int32_t v, int32_t w, int32_t nv)
{
    const Vector2 a = points[order[static_cast<size_t>(u)]];
    const Vector2 b = points[order[static_cast<size_t>(v)]];
    const Vector2 c = points[order[static_cast<size_t>(w)]];
    // Twice the signed area of the triangle, positive for a left turn, which is convex on a
    // counter-clockwise walk. Collinear corners give 0 and are refused.
    if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < std::numeric_limits<float>::min())
        return false;
    for (int32_t k = 0; k < nv; ++k)
    {
        if (k == u || k == v || k == w)
            continue;
        const Vector2 p = points[order[static_cast<size_t>(k)]];
        // The point is inside when it lies left of or on all three edges. Because 0 counts, a
        // second point at the same place as a corner also blocks the ear.
        if ((c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x) >= 0.0F &&
            (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x) >= 0.0F &&
            (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) >= 0.0F)
            return false;
    }
    return true;
}
} // namespace

std::vector<int32_t> TriangulatePolygon(const Vector2* points, int32_t count)
{
    std::vector<int32_t> triangles;
    if (points == nullptr || count < 3)
        return triangles;
    float area = 0.0F;
    // Shoelace sum: q trails p by one and starts at the last point, which closes the outline. A
    // positive result means counter-clockwise.
    for (int32_t q = count - 1, p = 0; p < count; q = p++)
        area += points[q].x * points[p].y - points[p].x * points[q].y;
    area *= 0.5F;
    // Walk counter-clockwise whatever the polygon's winding.
    std::vector<int32_t> order(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k)
        order[static_cast<size_t>(k)] = area > 0.0F ? k : count - 1 - k;
    triangles.reserve(static_cast<size_t>(count - 2) * 3);
    int32_t nv = count;
    int32_t guard = 2 * nv;
    // Starting at the last place makes order[0] the first corner tried. The square (0,0), (1,0),
    // (1,1), (0,1) gives the triangles 3, 0, 1 and 1, 2, 3.
    int32_t v = nv - 1;
    while (nv > 2)
    {
        // No ear in two rounds: the outline crosses itself or runs back on itself.
        if (guard-- <= 0)
            break;
        int32_t u = v;
        if (u >= nv)
            u = 0;
        v = u + 1;
        if (v >= nv)
            v = 0;
        int32_t w = v + 1;
        if (w >= nv)
            w = 0;
        if (!IsEar(points, order, u, v, w, nv))
            continue;
        triangles.push_back(order[static_cast<size_t>(u)]);
        triangles.push_back(order[static_cast<size_t>(v)]);
        triangles.push_back(order[static_cast<size_t>(w)]);
        // After the erase, v names the corner behind the clipped one, and the next pass takes it
        // as u. The guard restarts from the smaller count.
        order.erase(order.begin() + v);
        --nv;
        guard = 2 * nv;
    }
    return triangles;
}

PolygonTriangulator* PolygonTriangulator::New(const Vector2* source, int32_t count)
{
    auto* triangulator = Managed::New<PolygonTriangulator>();
    triangulator->points = PointList::New(count);
    for (int32_t i = 0; i < count; ++i)
        triangulator->points->Add(source[i]);
    return triangulator;
}

void PolygonTriangulator::Ctor(Managed::Array<Vector2>* source)
{
    if (source == nullptr)
        Managed::RaiseNullReference();
    points = PointList::New(source->Length());
    for (int32_t i = 0; i < source->Length(); ++i)
        points->Add(source->Data()[i]);
}

PolygonTriangulator::IndexList* PolygonTriangulator::Triangulate()
{
    // The count is passed along because a list's backing array can be longer than its contents. An
    // absent or empty list passes null and gives an empty result.
    const int32_t count = points != nullptr ? points->get_Count() : 0;
    const std::vector<int32_t> triangles = TriangulatePolygon(count > 0 ? points->m_Items->Data() : nullptr, count);
    IndexList* result = IndexList::New(static_cast<int32_t>(triangles.size()));
    for (int32_t index : triangles)
        result->Add(index);
    return result;
}
