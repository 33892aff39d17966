#pragma once
// A cooked cloth mesh: the rest positions and triangles cloths are made from. Created
// from a cooked stream and released through PhysicsSdk; shared by the cloths that use it.

#include <cstdint>
#include <vector>

namespace PhysicsKit
{

class ClothMesh
{
public:
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_Vertices.size() / 3); }
    uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    const float* GetVertices() const { return m_Vertices.data(); }
    const uint32_t* GetIndices() const { return m_Indices.data(); }
    // kClothMeshTearable when cooked for tearing.
    uint32_t GetFlags() const { return m_Flags; }
    // Number of cloths made from the mesh.
    uint32_t GetReferenceCount() const { return m_References; }

private:
    friend class PhysicsSdk;
    friend class Cloth;
    ClothMesh() = default;
    ~ClothMesh() = default;
    ClothMesh(const ClothMesh&) = delete;
    ClothMesh& operator=(const ClothMesh&) = delete;

    std::vector<float> m_Vertices;
    std::vector<uint32_t> m_Indices;
    uint32_t m_Flags = 0;
    uint32_t m_References = 0;
};

} // namespace PhysicsKit
