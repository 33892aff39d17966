#pragma once
// TerrainCollider: the physics side of a terrain (class 154). Its shape is a height field
// of its TerrainData's heightmap, placed at the game object's position without rotation
// or scale; while the world plays it can add one static capsule per tree whose prefab
// carries a capsule collider. It stays linked in the heightmap's collider list while it
// has a shape, so a reloaded heightmap rebuilds it. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Terrain/Heightmap.h"

#include <vector>

class TerrainData;

class TerrainCollider : public Collider
{
    ZZ_OBJECT_CLASS(TerrainCollider, Collider)
public:
    explicit TerrainCollider(MemoryLabel label);
    ~TerrainCollider() override;
    // The "OnTerrainChanged" handler.
    static void InitializeClass();

    void Reset() override;
    bool UsesMaterial() const override { return false; }
    void Create(Rigidbody* ignoredBody) override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;
    // Transform scale never reaches the shape.
    void ScaleChanged() override {}
    void UpdateStaticPose() override { PlaceShapeAtTransform(); }
    // The shape at the game object's world position, identity rotation.
    void PlaceShapeAtTransform();
    bool ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out) override;

    // A different terrain data rebuilds the shape at once; the same one does nothing.
    void SetTerrainData(TerrainData* terrainData);
    TerrainData* GetTerrainData() const { return m_TerrainData.Get(); }
    bool GetCreateTreeColliders() const { return m_CreateTreeColliders != 0; }
    void SetCreateTreeColliders(bool value) { m_CreateTreeColliders = value ? 1 : 0; }
    const std::vector<KitShape*>& GetTreeCapsules() const { return m_TreeCapsules; }
    const Vector3f& GetTerrainSizeInverse() const { return m_TerrainSizeInverse; }
    bool IsLinkedToHeightmap() const { return m_HeightmapLink.IsLinked(); }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_TerrainData", "m_CreateTreeColliders" after the collider's fields.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void CreateTreeColliders();
    void ReleaseTreeColliders();

    PPtr<TerrainData> m_TerrainData;
    uint8_t m_CreateTreeColliders;
    HeightmapColliderLink m_HeightmapLink;
    std::vector<KitShape*> m_TreeCapsules;
    Vector3f m_TerrainSizeInverse;
};
