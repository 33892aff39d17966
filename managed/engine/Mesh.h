#pragma once
// ZozezEngine.Mesh with the value types it exchanges (CombineInstance, BoneWeight) and the
// legacy particle record (Particle). A mesh made by a script is created by its constructor;
// array properties pass whole arrays to and from the engine in one call. Main thread.

#include "managed/engine/Bounds.h"
#include "managed/engine/Color.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Object.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
class Mesh;

// One entry of a mesh combination: the mesh (by instance identifier), a submesh and a transform.
struct CombineInstance
{
    ZZ_STRUCT(CombineInstance);

public:
    ZZ_PRIVATE_FIELD(int32_t, m_MeshInstanceID);
    ZZ_PRIVATE_FIELD(int32_t, m_SubMeshIndex);
    ZZ_PRIVATE_FIELD(Matrix4x4, m_Transform);

    // Stores 0 for a null or destroyed mesh.
    void set_mesh(Mesh* value);
    ZZ_METHOD(set_mesh);
    int32_t get_subMeshIndex() const { return m_SubMeshIndex; }
    ZZ_METHOD(get_subMeshIndex);
    void set_subMeshIndex(int32_t value) { m_SubMeshIndex = value; }
    ZZ_METHOD(set_subMeshIndex);
    Matrix4x4 get_transform() const { return m_Transform; }
    ZZ_METHOD(get_transform);
    void set_transform(Matrix4x4 value) { m_Transform = value; }
    ZZ_METHOD(set_transform);
};

// The skinning weights of one vertex.
struct BoneWeight
{
    ZZ_STRUCT(BoneWeight);

public:
    ZZ_PRIVATE_FIELD(float, m_Weight0);
    ZZ_PRIVATE_FIELD(float, m_Weight1);
    ZZ_PRIVATE_FIELD(float, m_Weight2);
    ZZ_PRIVATE_FIELD(float, m_Weight3);
    ZZ_PRIVATE_FIELD(int32_t, m_BoneIndex0);
    ZZ_PRIVATE_FIELD(int32_t, m_BoneIndex1);
    ZZ_PRIVATE_FIELD(int32_t, m_BoneIndex2);
    ZZ_PRIVATE_FIELD(int32_t, m_BoneIndex3);

    ZZ_FIELD_PROPERTY(float, weight0, m_Weight0);
    ZZ_FIELD_PROPERTY(float, weight1, m_Weight1);
    ZZ_FIELD_PROPERTY(float, weight2, m_Weight2);
    ZZ_FIELD_PROPERTY(float, weight3, m_Weight3);
    ZZ_FIELD_PROPERTY(int32_t, boneIndex0, m_BoneIndex0);
    ZZ_FIELD_PROPERTY(int32_t, boneIndex1, m_BoneIndex1);
    ZZ_FIELD_PROPERTY(int32_t, boneIndex2, m_BoneIndex2);
    ZZ_FIELD_PROPERTY(int32_t, boneIndex3, m_BoneIndex3);

    int32_t GetHashCode() const;
    ZZ_METHOD(GetHashCode);
    // Exact: a boxed BoneWeight with equal indices and weights (NaN equal to NaN).
    bool Equals(System::Object* other) const;
    ZZ_METHOD(Equals);
    // Equal indices, weights within the vector tolerance.
    static bool op_Equality(BoneWeight lhs, BoneWeight rhs);
    ZZ_METHOD(op_Equality);
    static bool op_Inequality(BoneWeight lhs, BoneWeight rhs)
    {
        return !op_Equality(lhs, rhs);
    }
    ZZ_METHOD(op_Inequality);
};

// One legacy particle as exchanged with an emitter.
struct Particle
{
    ZZ_STRUCT(Particle);

public:
    ZZ_PRIVATE_FIELD(Vector3, m_Position);
    ZZ_PRIVATE_FIELD(Vector3, m_Velocity);
    ZZ_PRIVATE_FIELD(float, m_Size);
    ZZ_PRIVATE_FIELD(float, m_Rotation);
    ZZ_PRIVATE_FIELD(float, m_AngularVelocity);
    ZZ_PRIVATE_FIELD(float, m_Energy);
    ZZ_PRIVATE_FIELD(float, m_StartEnergy);
    ZZ_PRIVATE_FIELD(Color, m_Color);

    ZZ_FIELD_PROPERTY(Vector3, position, m_Position);
    ZZ_FIELD_PROPERTY(Vector3, velocity, m_Velocity);
    ZZ_FIELD_PROPERTY(float, size, m_Size);
    ZZ_FIELD_PROPERTY(float, rotation, m_Rotation);
    ZZ_FIELD_PROPERTY(float, angularVelocity, m_AngularVelocity);
    ZZ_FIELD_PROPERTY(float, energy, m_Energy);
    ZZ_FIELD_PROPERTY(float, startEnergy, m_StartEnergy);
    ZZ_FIELD_PROPERTY(Color, color, m_Color);
};
class Mesh : public Object
{
    ZZ_CLASS_EX(Mesh, Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static Mesh* New();

    void Clear(bool keepVertexLayout);
    ZZ_METHOD_SIG(Clear, void(bool));
    void Clear() { Clear(true); }
    ZZ_METHOD_SIG(Clear, void());
    Managed::Array<Vector3>* get_vertices();
    ZZ_METHOD(get_vertices);
    void set_vertices(Managed::Array<Vector3>* value);
    ZZ_METHOD(set_vertices);
    void set_normals(Managed::Array<Vector3>* value);
    ZZ_METHOD(set_normals);
    Managed::Array<Vector2>* get_uv();
    ZZ_METHOD(get_uv);
    void set_uv(Managed::Array<Vector2>* value);
    ZZ_METHOD(set_uv);
    void set_colors(Managed::Array<Color>* value);
    ZZ_METHOD(set_colors);
    Managed::Array<int32_t>* get_triangles();
    ZZ_METHOD(get_triangles);
    // One submesh holding these indices.
    void set_triangles(Managed::Array<int32_t>* value);
    ZZ_METHOD(set_triangles);
    void SetTriangles(Managed::Array<int32_t>* triangles, int32_t submesh);
    ZZ_METHOD(SetTriangles);
    int32_t get_vertexCount();
    ZZ_METHOD(get_vertexCount);
    void set_subMeshCount(int32_t value);
    ZZ_METHOD(set_subMeshCount);
    Bounds get_bounds();
    ZZ_METHOD(get_bounds);
    void RecalculateBounds();
    ZZ_METHOD(RecalculateBounds);
    void RecalculateNormals();
    ZZ_METHOD(RecalculateNormals);
    void Optimize();
    ZZ_METHOD(Optimize);
    void CombineMeshes(Managed::Array<CombineInstance>* combine, bool mergeSubMeshes, bool useMatrices);
    ZZ_METHOD_SIG(CombineMeshes, void(Managed::Array<CombineInstance>*, bool, bool));
    void CombineMeshes(Managed::Array<CombineInstance>* combine) { CombineMeshes(combine, true, true); }
    ZZ_METHOD_SIG(CombineMeshes, void(Managed::Array<CombineInstance>*));
    void set_boneWeights(Managed::Array<BoneWeight>* value);
    ZZ_METHOD(set_boneWeights);
    void set_bindposes(Managed::Array<Matrix4x4>* value);
    ZZ_METHOD(set_bindposes);
    void UploadMeshData(bool markNoLongerReadable);
    ZZ_METHOD(UploadMeshData);
};

} // namespace ZozezEngine
