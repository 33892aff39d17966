#include "Runtime/Physics/2D/PolygonColliderBase2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics/2D/ConvexPolygon2D.h"
#include "Runtime/Physics/2D/Polygon2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Physics/2D/detail/ScratchBuffer2D.h"
#include "platform/box2d/PolygonTessellator.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(PolygonColliderBase2D, true)

namespace
{
constexpr float kPolygonWeldDistanceSquared = 2.5e-5F;
constexpr float kMaxDistanceSquared = 1e12F;
constexpr size_t kStackPathPoints = 248;

float PolygonDistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = a - b;
    return Dot(d, d);
}
} // namespace

void PolygonColliderBase2D::Create(const Rigidbody2D* ignored)
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    const Polygon2D& paths = GetPaths();
    if (owner == nullptr || !owner->IsActive() || paths.IsEmpty() || paths.GetPath(0).size() <= 2)
        return;
    SetCreationStatus(kCreatedNormally);
    Box2D::Body* body = nullptr;
    Matrix4x4f matrix;
    GetBodyAndMatrix(body, matrix, ignored);
    std::vector<Box2D::Shape> shapes;
    Decompose(shapes, matrix);
    if (shapes.empty())
    {
        SetCreationStatus(kNoValidShape);
        return;
    }
    CreateFixtures(Box2D::FixtureDef(), body, shapes.data(), static_cast<int>(shapes.size()));
}

void PolygonColliderBase2D::Decompose(std::vector<Box2D::Shape>& shapes, const Matrix4x4f& matrix)
{
    shapes.clear();
    const Polygon2D& paths = GetPaths();
    if (paths.IsEmpty())
        return;
    Box2D::PolygonTessellator tessellator;
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        const Polygon2D::Path& path = paths.GetPath(p);
        if (path.size() < 3)
            continue;
        ScratchBuffer2D<Box2D::Vec2, kStackPathPoints> mapped(path.size());
        size_t kept = 0;
        bool usable = true;
        for (const Vector2f& point : path)
        {
            const Vector2f q = MapPoint(matrix, point);
            // A point far outside any sensible world drops its whole path.
            if (!IsFinite2D(q) || Dot(q, q) > kMaxDistanceSquared)
            {
                usable = false;
                break;
            }
            if (kept > 0 && PolygonDistanceSquared(q, FromBox2D(mapped[kept - 1])) <= kPolygonWeldDistanceSquared)
                continue;
            mapped[kept++] = ToBox2D(q);
        }
        if (usable && kept > 0)
            tessellator.AddContour(mapped.Data(), static_cast<int>(kept));
    }
    if (tessellator.GetContourCount() == 0 || !tessellator.Tessellate(Box2D::kMaxPolygonVertices))
        return;
    const int pieces = tessellator.GetPolygonCount();
    if (pieces <= 0)
        return;
    shapes.reserve(static_cast<size_t>(pieces));
    const float radius = GetPolygonRadius();
    for (int i = 0; i < pieces; ++i)
    {
        Box2D::Vec2 raw[Box2D::kMaxPolygonVertices];
        const int rawCount = tessellator.GetPolygon(i, raw);
        Vector2f vertices[Box2D::kMaxPolygonVertices];
        int count = 0;
        for (int v = 0; v < rawCount; ++v)
        {
            const Vector2f q = FromBox2D(raw[v]);
            if (count > 0 && PolygonDistanceSquared(q, vertices[count - 1]) <= kPolygonWeldDistanceSquared)
                continue;
            vertices[count++] = q;
        }
        if (count < 3 || !IsValidConvexPolygon(vertices, count))
        {
            SetCreationStatus(kPieceDropped);
            continue;
        }
        Box2D::Shape shape;
        shape.type = Box2D::ShapeType::Polygon;
        shape.radius = radius;
        shape.count = count;
        for (int v = 0; v < count; ++v)
            shape.vertices[v] = ToBox2D(vertices[v]);
        shapes.push_back(shape);
    }
}
