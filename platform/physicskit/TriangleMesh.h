#pragma once
// A cooked triangle mesh, shared by the triangle-mesh shapes that use it. Created
// and released through PhysicsSdk.

#include <cstdint>
#include <vector>

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace PhysicsKit
{

class TriangleMesh
{
public:
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_Vertices.size() / 3); }
    uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const float* GetVertices() const { return m_Vertices.data(); }
    const uint32_t* GetIndices() const { return m_Indices.data(); }
    // Number of shapes that use the mesh.
    uint32_t GetReferenceCount() const { return m_References; }

private:
    friend class PhysicsSdk;
    friend class Shape;
    TriangleMesh() = default;
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;
    void Build();

    std::vector<float> m_Vertices;
    std::vector<uint32_t> m_Indices;
    btTriangleIndexVertexArray* m_Array = nullptr;
    btBvhTriangleMeshShape* m_Bvh = nullptr;
    uint32_t m_References = 0;
};

} // namespace PhysicsKit
