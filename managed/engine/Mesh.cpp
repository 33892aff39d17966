/*
 * Forwards script-side mesh operations to the engine and supplies layout checks, hashing and
 * comparison for the value types that travel with them. Each Mesh method makes one call with the
 * mesh as first argument and keeps no vertex or index data here, so a getter asks the engine again
 * every time. New runs Ctor, whose create call precedes any other use of the new mesh.
 */
#include "managed/engine/Mesh.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VertexKernels.h"
#include "managed/engine/Vector4.h"
#include "managed/engine/calls/MeshCalls.h"

#include <cmath>
#include <cstring>

namespace ZozezEngine
{
// The sizes follow from the fields: two int32_t and a matrix of 16 floats give 4 + 4 + 64 = 72,
// with the matrix at offset 8. Adding or reordering a field stops the build here instead of
// shifting what the engine reads.
ZZ_OFFSETOF_BEGIN
static_assert(sizeof(CombineInstance) == 72 && offsetof(CombineInstance, m_Transform) == 8,
              "the engine reads combine instances as 72-byte records");
static_assert(sizeof(BoneWeight) == sizeof(BoneInfluence) && offsetof(BoneWeight, m_BoneIndex0) == 16,
              "bone weights have the layout of the engine's skin influences");
// Two vectors, five floats and a colour: 12 + 12 + 20 + 16 = 60.
static_assert(sizeof(Particle) == 60, "a particle is 60 bytes");
ZZ_OFFSETOF_END

namespace
{

int32_t FloatBits(float value)
{
    int32_t bits = 0;
    // Copies the bit pattern, where a cast would convert the number: 1.0f gives 0x3F800000, not 1.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// float.Equals: equal values, or both NaN.
bool SameFloat(float a, float b)
{
    // NaN compares unequal to itself, so without the second test a NaN weight would make a value
    // differ from its own copy.
    return a == b || (std::isnan(a) && std::isnan(b));
}
} // namespace

void Mesh::Ctor()
{
    Calls::Mesh_Internal_Create(this);
}

Mesh* Mesh::New()
{
    Mesh* mesh = Managed::New<Mesh>();
    mesh->Ctor();
    return mesh;
}

void Mesh::Clear(bool keepVertexLayout)
{
    Calls::Mesh_Clear(this, keepVertexLayout ? 1 : 0);
}

Managed::Array<Vector3>* Mesh::get_vertices()
{
    return Calls::Mesh_get_vertices(this);
}

void Mesh::set_vertices(Managed::Array<Vector3>* value)
{
    Calls::Mesh_set_vertices(this, value);
}

void Mesh::set_normals(Managed::Array<Vector3>* value)
{
    Calls::Mesh_set_normals(this, value);
}

Managed::Array<Vector2>* Mesh::get_uv()
{
    return Calls::Mesh_get_uv(this);
}

void Mesh::set_uv(Managed::Array<Vector2>* value)
{
    Calls::Mesh_set_uv(this, value);
}

void Mesh::set_colors(Managed::Array<Color>* value)
{
    Calls::Mesh_set_colors(this, value);
}

Managed::Array<int32_t>* Mesh::get_triangles()
{
    return Calls::Mesh_get_triangles(this);
}

void Mesh::set_triangles(Managed::Array<int32_t>* value)
{
    Calls::Mesh_set_triangles(this, value);
}

void Mesh::SetTriangles(Managed::Array<int32_t>* triangles, int32_t submesh)
{
    Calls::Mesh_SetTriangles(this, triangles, submesh);
}

int32_t Mesh::get_vertexCount()
{
    return Calls::Mesh_get_vertexCount(this);
}

void Mesh::set_subMeshCount(int32_t value)
{
    Calls::Mesh_set_subMeshCount(this, value);
}

Bounds Mesh::get_bounds()
{
    Bounds value{};
    Calls::Mesh_INTERNAL_get_bounds(this, &value);
    return value;
}

void Mesh::RecalculateBounds()
{
    Calls::Mesh_RecalculateBounds(this);
}

void Mesh::RecalculateNormals()
{
    Calls::Mesh_RecalculateNormals(this);
}

void Mesh::Optimize()
{
    Calls::Mesh_Optimize(this);
}

void Mesh::CombineMeshes(Managed::Array<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices)
{
    Calls::Mesh_CombineMeshes(this, combine, mergeSubMeshes ? 1 : 0, useMatrices ? 1 : 0);
}

void Mesh::set_boneWeights(Managed::Array<BoneWeight>* value)
{
    Calls::Mesh_set_boneWeights(this, value);
}

void Mesh::set_bindposes(Managed::Array<Matrix4x4>* value)
{
    Calls::Mesh_set_bindposes(this, value);
}

void Mesh::UploadMeshData(bool markNoLongerReadable)
{
    Calls::Mesh_UploadMeshData(this, markNoLongerReadable ? 1 : 0);
}

void CombineInstance::set_mesh(Mesh* value)
{
    // op_Inequality replaces a plain pointer test so that a destroyed mesh also takes the 0
    // branch; GetInstanceID runs only when the test passes.
    m_MeshInstanceID = Object::op_Inequality(value, nullptr) ? value->GetInstanceID() : 0;
}

int32_t BoneWeight::GetHashCode() const
{
    // Indices 1, 2, 3, 4 with all weights +0.0f give 1 ^ 8 ^ 0 ^ 2 = 11. The differing shifts make
    // the result depend on which slot holds a value.
    return m_BoneIndex0 ^ (m_BoneIndex1 << 2) ^ (m_BoneIndex2 >> 2) ^ (m_BoneIndex3 >> 1) ^
           (FloatBits(m_Weight0) << 5) ^ (FloatBits(m_Weight1) << 4) ^ (FloatBits(m_Weight2) >> 4) ^
           (FloatBits(m_Weight3) >> 3);
}

bool BoneWeight::Equals(System::Object* other) const
{
    if (other == nullptr || !Managed::IsInstance<BoneWeight>(other))
        return false;
    // Unboxing relies on the type test above.
    const BoneWeight rhs = Managed::UnboxValue<BoneWeight>(other);
    return m_BoneIndex0 == rhs.m_BoneIndex0 && m_BoneIndex1 == rhs.m_BoneIndex1 && m_BoneIndex2 == rhs.m_BoneIndex2 &&
           m_BoneIndex3 == rhs.m_BoneIndex3 && SameFloat(m_Weight0, rhs.m_Weight0) &&
           SameFloat(m_Weight1, rhs.m_Weight1) && SameFloat(m_Weight2, rhs.m_Weight2) &&
           SameFloat(m_Weight3, rhs.m_Weight3);
}

bool BoneWeight::op_Equality(BoneWeight lhs, BoneWeight rhs)
{
    // Indices must match exactly; only the weights go through Vector4's tolerant comparison, so
    // this can accept pairs that Equals rejects.
    return lhs.m_BoneIndex0 == rhs.m_BoneIndex0 && lhs.m_BoneIndex1 == rhs.m_BoneIndex1 &&
           lhs.m_BoneIndex2 == rhs.m_BoneIndex2 && lhs.m_BoneIndex3 == rhs.m_BoneIndex3 &&
           Vector4(lhs.m_Weight0, lhs.m_Weight1, lhs.m_Weight2, lhs.m_Weight3) ==
               Vector4(rhs.m_Weight0, rhs.m_Weight1, rhs.m_Weight2, rhs.m_Weight3);
}
} // namespace ZozezEngine
