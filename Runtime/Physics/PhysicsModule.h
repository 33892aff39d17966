#pragma once
// PhysicsModule: the IPhysics of the 3D physics; stateless, every operation forwards to a
// physics class or to the kit. Made by the kit's start-up and put in the module slot.

#include "Runtime/Physics/IPhysics.h"

class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Object& rigidbody, const RigidbodyState& state) override;
    void GetRigidbodyState(Object& rigidbody, RigidbodyState& state) override;
    Vector3f GetRigidbodyVelocity(Object& rigidbody) override;
    Vector3f GetGravity() override;
    void* CreateKitMesh(bool convex, MemoryStream& stream) override;
    void ReleaseKitTriangleMesh(void* mesh) override;
    void ReleaseKitConvexMesh(void* mesh) override;
    void SetCapsuleHeight(Object& capsuleCollider, float height) override;
    void ConvertCollision(const ContactRecord& record, Collision& out) override;
    int32_t GetColliderMaterial(Object& collider) override;
    int32_t GetMeshColliderMesh(Object& meshCollider) override;
    bool CookMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType,
                  MemoryStream& stream) override;
    void* CreateKitMeshFromMesh(Object& mesh, bool convex, const Matrix4x4f& matrix, int transformType) override;
    MemoryStream* CookMeshToStream(Object& mesh, bool convex) override;
    void ReleaseStream(MemoryStream* stream) override;
    void ReleaseHeightField(void* heightField) override;
    void* CreateHeightField(const HeightFieldDescription* description) override;
    void SetClothVertices(void* cloth, void* positions, void* normals, void* tangents, int stride) override;
    void ReloadHeightField(void* heightField, const HeightFieldDescription* description) override;
};

// Creates the module and fills the slot; the shut-down empties it and frees the module.
void CreatePhysicsModule();
void DestroyPhysicsModule();
