#pragma once
// IPhysics: how engine code outside physics reaches the 3D physics. The physics module
// fills the slot (GetIPhysics, Runtime/Utilities/ModuleInterfaces.h) when the kit starts
// and empties it at shut-down, so callers test for null and skip physics work. Kit
// meshes are opaque pointers here. Main thread.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

class MemoryStream;
class Object;
struct Collision;
struct ContactRecord;

// A height field of rows x columns 32-bit samples (row-major): bits 0-15 the signed
// height, 16-22 the first triangle's material, 23 the cell's diagonal, 24-30 the second
// triangle's material. The samples are copied; the caller frees them after the call.
struct HeightFieldDescription
{
    int32_t rows = 0;
    int32_t columns = 0;
    const uint32_t* samples = nullptr;
    uint32_t sampleStride = 4;
    float verticalExtent = 0.0F;
    float thickness = 0.0F;
    float convexEdgeThreshold = 0.0F;
    uint32_t flags = 0;
};

struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

class IPhysics
{
public:
    // Rigid bodies are passed as the Rigidbody component; other objects are ignored.
    virtual void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Object& rigidbody, RigidbodyState& state) = 0;
    virtual Vector3f GetRigidbodyVelocity(Object& rigidbody) = 0;
    virtual Vector3f GetGravity() = 0;
    virtual void* CreateKitMesh(bool convex, MemoryStream& stream) = 0;
    virtual void ReleaseKitTriangleMesh(void* mesh) = 0;
    virtual void ReleaseKitConvexMesh(void* mesh) = 0;
    virtual void SetCapsuleHeight(Object& capsuleCollider, float height) = 0;
    // The receiver's collision value of a collision message's record.
    virtual void ConvertCollision(const ContactRecord& record, Collision& out) = 0;
    // Instance identifiers of the referenced material and mesh (0 for none).
    virtual int32_t GetColliderMaterial(Object& collider) = 0;
    virtual int32_t GetMeshColliderMesh(Object& meshCollider) = 0;
    virtual bool CookMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                          MemoryStream& stream) = 0;
    virtual void* CreateKitMeshFromMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType) = 0;
    // A new stream owned by the caller (free it with ReleaseStream), also when cooking
    // failed: then the kit makes no mesh of it.
    virtual MemoryStream* CookMeshToStream(Object& mesh, bool convex) = 0;
    virtual void ReleaseStream(MemoryStream* stream) = 0;
    virtual void ReleaseHeightField(void* heightField) = 0;
    // Height fields from a HeightFieldDescription; null when the kit refuses it.
    virtual void* CreateHeightField(const HeightFieldDescription* description) = 0;
    // A skinned renderer's skinned vertices for the cloth that linked itself to it
    // (positions, normals and tangents or null, at the byte stride); the cloth later writes
    // its result into the same memory. Valid until the frame's cloth step ends.
    virtual void SetClothVertices(void* cloth, void* positions, void* normals, void* tangents, int stride) = 0;
    // Replaces a height field's samples in place, so shapes built on the field stay valid.
    virtual void ReloadHeightField(void* heightField, const HeightFieldDescription* description) = 0;

    // The names the mesh code uses for the cooking operations above (kind 1 convex, else
    // a triangle mesh).
    void* CookAndCreateMesh(Object& mesh, int kind, const Matrix4x4f& matrix, int transformType)
    {
        return CreateKitMeshFromMesh(mesh, kind == 1, matrix, transformType);
    }
    void* CreateMeshFromCookedStream(int kind, MemoryStream& stream) { return CreateKitMesh(kind == 1, stream); }
    void DeleteCookedStream(MemoryStream* stream) { ReleaseStream(stream); }
    void ReleaseTriangleMesh(void* mesh) { ReleaseKitTriangleMesh(mesh); }
    void ReleaseConvexMesh(void* mesh) { ReleaseKitConvexMesh(mesh); }

protected:
    ~IPhysics() = default;
};
