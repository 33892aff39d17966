#pragma once
// MeshCollider: the shape of a mesh (class 64), as a kit triangle mesh or, with m_Convex,
// a convex mesh. Unscaled colliders share the mesh's own kit mesh; under a scaled
// transform (or when the mesh asks for it) the collider cooks a private kit mesh with
// the scale baked in and releases it with its shape. Mesh colliders carry no sweep
// skeleton. Main thread.

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"

class MeshCollider : public Collider
{
    ZZ_OBJECT_CLASS(MeshCollider, Collider)
public:
    explicit MeshCollider(MemoryLabel label);
    // Leaves the mesh's user list and releases a private kit mesh.
    ~MeshCollider() override;

    // Class callbacks: the mesh-deleted handler.
    static void InitializeClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    void Create(Rigidbody* ignoredBody) override;
    // A scale change re-cooks: the shape is built again from the mesh.
    void ScaleChanged() override;
    void Cleanup() override;
    // Moves the shape to another body keeping its kit mesh.
    void ReCreate() override;
    void TransformChanged(uint32_t mask) override;

    const MeshReference& GetSharedMesh() const { return m_Mesh; }
    // A different mesh than the one in use is stored and, when active and enabled, built.
    void SetSharedMesh(const MeshReference& mesh);
    bool GetConvex() const { return m_Convex != 0; }
    void SetConvex(bool convex);
    bool GetSmoothSphereCollisions() const { return m_SmoothSphereCollisions != 0; }
    void SetSmoothSphereCollisions(bool smooth);
    // True while the shape uses the mesh's own kit mesh.
    bool UsesSharedKitMesh() const { return m_SharedKitMesh; }
    int32_t GetMeshInUse() const { return m_MeshInUse; }

    // Makes the shape from a kit mesh (opaque, of the collider's kind).
    void AttachMesh(void* kitMesh, Rigidbody* ignoredBody);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_SmoothSphereCollisions", "m_Convex", "m_Mesh"; version 2.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void LinkToMesh(Object& mesh);
    void UnlinkFromMesh();

    uint8_t m_SmoothSphereCollisions;
    uint8_t m_Convex;
    bool m_SharedKitMesh;
    MeshReference m_Mesh;
    int32_t m_MeshInUse;
    int32_t m_LinkedMesh; // the mesh whose user list holds this collider, 0 for none
};
