#pragma once
// PolygonColliderBase2D: the abstract base of colliders made of arbitrary outlines. It maps
// the paths into the body's frame, decomposes the area they enclose (odd winding) into
// convex pieces of at most 8 vertices with the tessellator, checks every piece and makes
// one fixture per piece. Main thread only.

#include "Runtime/Physics/2D/Collider2D.h"

#include <vector>

class Polygon2D;

class PolygonColliderBase2D : public Collider2D
{
    ZZ_OBJECT_CLASS(PolygonColliderBase2D, Collider2D)
public:
    explicit PolygonColliderBase2D(MemoryLabel label) : Collider2D(label) {}
    ~PolygonColliderBase2D() override = default;

    // The paths to decompose.
    virtual const Polygon2D& GetPaths() const = 0;

    void Create(const Rigidbody2D* ignored) override;
    // The convex pieces of the paths mapped through the matrix; empty when none survive.
    // Sets creation status 2 when a piece was dropped.
    void Decompose(std::vector<Box2D::Shape>& shapes, const Matrix4x4f& matrix);
};
