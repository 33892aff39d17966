#pragma once
// A simplified mesh inside a shape that stands for it in continuous collision. Bullet
// sweeps a sphere, so the skeleton contributes the radius of that sphere.

#include <cstdint>

#include "platform/physicskit/KitMath.h"

namespace PhysicsKit
{

class CcdSkeleton
{
public:
    Bounds3 GetBounds() const { return m_Bounds; }
    // Radius of the sphere swept for the shape: the smallest half extent of the bounds.
    float GetSweptRadius() const { return m_SweptRadius; }
    uint32_t GetVertexCount() const { return m_VertexCount; }

private:
    friend class PhysicsSdk;
    CcdSkeleton() = default;
    ~CcdSkeleton() = default;

    Bounds3 m_Bounds;
    float m_SweptRadius = 0.0f;
    uint32_t m_VertexCount = 0;
};

} // namespace PhysicsKit
