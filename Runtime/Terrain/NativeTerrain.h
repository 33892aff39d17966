#pragma once
// NativeTerrain: the native object behind one script terrain component. It holds the
// rendering settings, the TerrainData reference, up to four neighbouring terrains, the
// change flags received since the last camera pass and one renderer set per camera.
// Scripts reach it through checked handles (TerrainHandles); the terrain manager drives
// it once per camera. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "Runtime/Terrain/TreeStore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Zozez
{
class GameObject;
}
class PatchQuadTree;
class TerrainData;
class TreeCameraRenderer;
class DetailObjectRenderer;

// The camera a pass renders for: compared by identity, never dereferenced.
using TerrainCameraID = const void*;

// One camera's renderers of a terrain; dropped after more than 100 unused frames.
struct TerrainRendererSet
{
    TerrainCameraID camera = nullptr;
    std::unique_ptr<PatchQuadTree> patchRenderer;
    std::unique_ptr<TreeCameraRenderer> treeRenderer;
    std::unique_ptr<DetailObjectRenderer> detailRenderer;
    uint32_t lastUsedFrame = 0;

    TerrainRendererSet();
    TerrainRendererSet(TerrainRendererSet&&) noexcept;
    TerrainRendererSet& operator=(TerrainRendererSet&&) noexcept;
    ~TerrainRendererSet();
};

// Bits of editorRenderFlags.
enum TerrainRenderFlags : int32_t
{
    kTerrainDrawHeightmap = 1,
    kTerrainDrawTrees = 2,
    kTerrainDrawDetails = 4,
    kTerrainDrawAll = 7,
};

// Scripts hold terrains by handle: a stale or foreign handle resolves to null.
using TerrainHandle = int64_t;

class NativeTerrain
{
public:
    // A new instance for the game object (and the script component it belongs to) and its
    // handle (never 0).
    static TerrainHandle Construct(Zozez::GameObject* owner, int32_t componentInstanceID = 0);
    // The live instance of a handle, or null.
    static NativeTerrain* Resolve(TerrainHandle handle);
    // Frees the instance of a live handle (its sets and neighbour links with it); false
    // for a stale handle.
    static bool Cleanup(TerrainHandle handle);
    TerrainHandle GetHandle() const { return m_Handle; }

    // Sets expire after this many frames without use (strictly more).
    static constexpr uint32_t kRendererSetLifetime = 100;

    explicit NativeTerrain(Zozez::GameObject* owner);
    ~NativeTerrain();
    NativeTerrain(const NativeTerrain&) = delete;
    NativeTerrain& operator=(const NativeTerrain&) = delete;

    // Adds or removes the owning game object as a user of the data (when it resolves).
    void OnEnable();
    void OnDisable();
    // Drops every renderer set. The sets are destroyed at the next camera pass
    // (DestroyRetiredSets), never between a camera's culling and its drawing.
    void Flush();
    // Destroys the sets dropped since the last call (the terrain manager, before a pass).
    static void DestroyRetiredSets();

    TerrainData* GetTerrainData() const;
    void SetTerrainData(TerrainData* data);
    int32_t GetTerrainDataInstanceID() const { return m_TerrainData.GetInstanceID(); }
    Zozez::GameObject* GetGameObject() const { return m_GameObject; }
    // The script component that made the instance (0 when made from code).
    int32_t GetComponentInstanceID() const { return m_ComponentInstanceID; }
    // World position of the owning game object.
    Vector3f GetPosition() const;

    // Height of the ground under a world position, relative to the terrain's own height.
    float SampleHeight(const Vector3f& worldPosition) const;
    // Recomputes the patches marked stale, re-seats the trees and refreshes every set.
    void ApplyDelayedHeightmapModification();
    void AddTreeInstance(const TreeInstance& instance);
    void RemoveTrees(float x, float z, float radius, int prototype);
    void SetNeighbors(NativeTerrain* left, NativeTerrain* top, NativeTerrain* right, NativeTerrain* bottom);
    NativeTerrain* GetNeighbor(int direction) const { return m_Neighbors[direction]; }
    // Forgets any link to a terrain that is going away (done for every live instance when
    // one is destroyed).
    void ClearNeighbor(const NativeTerrain* terrain);
    // Flush (8) drops the sets at once; dirty details (16) are dropped at once; the rest waits.
    void OnTerrainChanged(int32_t flags);
    void ApplyPendingChanges();
    int32_t GetPendingChanges() const { return m_PendingChanges; }
    void ExpireRendererSets(uint32_t frame);
    // The camera's set (created when the data resolves); none when its mask culls the layer.
    TerrainRendererSet* GetRendererSet(TerrainCameraID camera, uint32_t cullingMask, uint32_t frame);
    PatchQuadTree* FindPatchQuadTree(TerrainCameraID camera, uint32_t cullingMask) const;
    const std::vector<TerrainRendererSet>& GetRendererSets() const { return m_RendererSets; }
    // True when the owning object's position moved since the last pass (stored, sets flushed).
    bool UpdateCachedPosition();

    float GetHeightmapPixelError() const { return m_HeightmapPixelError; }
    void SetHeightmapPixelError(float value) { m_HeightmapPixelError = value; }
    int GetHeightmapMaximumLOD() const { return m_HeightmapMaximumLOD; }
    void SetHeightmapMaximumLOD(int value) { m_HeightmapMaximumLOD = value; }
    float GetBasemapDistance() const { return m_BasemapDistance; }
    void SetBasemapDistance(float value) { m_BasemapDistance = value; }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index);
    int GetLightmapSize() const { return m_LightmapSize; }
    // Stores nothing: the size is reported by its getter only.
    void SetLightmapSize(int) {}
    float GetTreeDistance() const { return m_TreeDistance; }
    void SetTreeDistance(float value) { m_TreeDistance = value; }
    float GetTreeBillboardDistance() const { return m_TreeBillboardDistance; }
    void SetTreeBillboardDistance(float value) { m_TreeBillboardDistance = value; }
    float GetTreeCrossFadeLength() const { return m_TreeCrossFadeLength; }
    void SetTreeCrossFadeLength(float value) { m_TreeCrossFadeLength = value; }
    int GetTreeMaximumFullLODCount() const { return m_TreeMaximumFullLODCount; }
    void SetTreeMaximumFullLODCount(int value) { m_TreeMaximumFullLODCount = value; }
    float GetDetailObjectDistance() const { return m_DetailObjectDistance; }
    void SetDetailObjectDistance(float value) { m_DetailObjectDistance = value; }
    float GetDetailObjectDensity() const { return m_DetailObjectDensity; }
    // Clamped to [0, 1].
    void SetDetailObjectDensity(float value);
    bool GetCastShadows() const { return m_CastShadows != 0; }
    void SetCastShadows(bool value) { m_CastShadows = value ? 1 : 0; }
    bool GetDrawTreesAndFoliage() const { return m_DrawTreesAndFoliage != 0; }
    void SetDrawTreesAndFoliage(bool value) { m_DrawTreesAndFoliage = value ? 1 : 0; }
    bool GetCollectDetailPatches() const { return m_CollectDetailPatches != 0; }
    void SetCollectDetailPatches(bool value) { m_CollectDetailPatches = value ? 1 : 0; }
    int32_t GetMaterialTemplateInstanceID() const { return m_MaterialTemplate; }
    void SetMaterialTemplateInstanceID(int32_t id) { m_MaterialTemplate = id; }
    int GetEditorRenderFlags() const { return m_EditorRenderFlags; }
    void SetEditorRenderFlags(int flags) { m_EditorRenderFlags = flags; }

private:
    bool CullsLayer(uint32_t cullingMask) const;

    PPtr<TerrainData> m_TerrainData;
    Vector3f m_CachedPosition;
    Zozez::GameObject* m_GameObject;
    float m_HeightmapPixelError = 5.0F;
    int32_t m_HeightmapMaximumLOD = 0;
    float m_BasemapDistance = 1000.0F;
    int32_t m_LightmapIndex = -1;
    int32_t m_LightmapSize = 1024;
    float m_TreeDistance = 5000.0F;
    float m_TreeBillboardDistance = 50.0F;
    float m_TreeCrossFadeLength = 5.0F;
    int32_t m_TreeMaximumFullLODCount = 50;
    float m_DetailObjectDistance = 80.0F;
    float m_DetailObjectDensity = 1.0F;
    uint8_t m_CastShadows = 1;
    uint8_t m_DrawTreesAndFoliage = 1;
    uint8_t m_CollectDetailPatches = 1;
    int32_t m_MaterialTemplate = 0;
    NativeTerrain* m_Neighbors[4] = {}; // left, right, top, bottom (the quadtree's directions)
    int32_t m_EditorRenderFlags = kTerrainDrawAll;
    int32_t m_PendingChanges = 0;
    std::vector<TerrainRendererSet> m_RendererSets;
    TerrainHandle m_Handle = 0;
    int32_t m_ComponentInstanceID = 0;
};
