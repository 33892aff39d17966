#pragma once
// PolygonCollider2D: a polygon collider whose paths are its own serialized data.
// Main thread only.

#include "Runtime/Physics/2D/Polygon2D.h"
#include "Runtime/Physics/2D/PolygonColliderBase2D.h"

class PolygonCollider2D : public PolygonColliderBase2D
{
    ZZ_OBJECT_CLASS(PolygonCollider2D, PolygonColliderBase2D)
public:
    explicit PolygonCollider2D(MemoryLabel label);
    ~PolygonCollider2D() override = default;

    // One path: a regular pentagon of radius 1 around the origin.
    void Reset() override;
    // The sprite's outline, else a pentagon fitted to the local bounds.
    void ResetFromContext() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const Polygon2D& GetPaths() const override { return m_Poly; }
    Polygon2D& GetPolygon() { return m_Poly; }
    // Replaces the paths and re-creates the fixtures.
    void SetPaths(const Polygon2D& paths);

private:
    Polygon2D m_Poly;
};
