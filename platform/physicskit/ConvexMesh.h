#pragma once
// A cooked convex hull with its mass properties at unit density, shared by the
// convex shapes that use it. Created and released through PhysicsSdk.

#include <cstdint>
#include <vector>

#include "platform/physicskit/KitMath.h"

namespace PhysicsKit
{

class ConvexMesh
{
public:
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_Points.size() / 3); }
    const float* GetVertices() const { return m_Points.data(); }
    uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_Triangles.size() / 3); }
    const uint32_t* GetTriangles() const { return m_Triangles.data(); }
    float GetVolume() const { return m_Volume; }
    Vec3 GetCenterOfMass() const { return m_CenterOfMass; }
    // Inertia tensor about the centre of mass at unit density, row-major 3x3.
    const float* GetInertia() const { return m_Inertia; }
    uint32_t GetReferenceCount() const { return m_References; }

private:
    friend class PhysicsSdk;
    friend class Shape;
    ConvexMesh() = default;
    ~ConvexMesh() = default;
    ConvexMesh(const ConvexMesh&) = delete;
    ConvexMesh& operator=(const ConvexMesh&) = delete;

    std::vector<float> m_Points;
    std::vector<uint32_t> m_Triangles;
    float m_Volume = 0.0f;
    Vec3 m_CenterOfMass;
    float m_Inertia[9] = {};
    uint32_t m_References = 0;
};

} // namespace PhysicsKit
