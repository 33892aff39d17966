#include "game/meshes/ground/PolygonTriangulator.h"

#include "platform/box2d/PolygonTessellator.h"

#include <cstddef>

using ZozezEngine::Vector2;

std::vector<int32_t> TriangulatePolygon(const Vector2* points, int32_t count)
{
    std::vector<int32_t> triangles;
    if (points == nullptr || count < 3)
        return triangles;
    float area = 0.0F;
    for (int32_t q = count - 1, p = 0; p < count; q = p++)
        area += points[q].x * points[p].y - points[p].x * points[q].y;
    if (area == 0.0F)
        return triangles;

    std::vector<Box2D::Vec2> contour(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        contour[static_cast<size_t>(i)] = Box2D::Vec2{points[i].x, points[i].y};
    Box2D::PolygonTessellator tessellator;
    tessellator.AddContour(contour.data(), count);
    if (!tessellator.Tessellate(3))
        return triangles;
    const int polygonCount = tessellator.GetPolygonCount();
    triangles.reserve(static_cast<size_t>(polygonCount) * 3);
    for (int i = 0; i < polygonCount; ++i)
    {
        int corner[3];
        if (tessellator.GetPolygonInputIndices(i, corner) != 3 || corner[0] < 0 || corner[1] < 0 || corner[2] < 0 ||
            corner[0] >= count || corner[1] >= count || corner[2] >= count)
            continue;
        const Vector2 a = points[corner[0]];
        const Vector2 b = points[corner[1]];
        const Vector2 c = points[corner[2]];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < 0.0F)
            std::swap(corner[1], corner[2]);
        triangles.insert(triangles.end(), corner, corner + 3);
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
    const int32_t count = points != nullptr ? points->get_Count() : 0;
    const std::vector<int32_t> triangles = TriangulatePolygon(count > 0 ? points->m_Items->Data() : nullptr, count);
    IndexList* result = IndexList::New(static_cast<int32_t>(triangles.size()));
    for (int32_t index : triangles)
        result->Add(index);
    return result;
}
