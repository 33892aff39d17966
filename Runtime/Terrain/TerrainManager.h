#pragma once
// The terrain manager: the one object through which the rest of the engine reaches
// terrains (installed in the ITerrainManager slot while the terrain classes are
// initialised). It keeps the enabled terrains in registration order and the active
// terrain, answers height and physics questions about a heightmap, and prepares every
// visible terrain once per camera: expiry, pending changes, level selection, neighbour
// links and balancing. Main thread.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Terrain/NativeTerrain.h"
#include "Runtime/Terrain/PatchQuadTree.h"

#include <vector>

class Camera;
class Heightmap;
class Object;

class TerrainManager final : public ITerrainManager
{
public:
    void* GetHeightFieldForPhysics(Heightmap& heightmap) override;
    int GetDefaultMaterialIndex(const Heightmap& heightmap) override;
    Vector3f GetTerrainSize(const Heightmap& heightmap) override;
    bool SampleWorldHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                           float& outHeight) override;
    // Selection, links and balance from the camera's view at the time manager's frame,
    // then every terrain's patches submitted to the camera.
    void PrepareTerrainsForCamera(Camera& camera, uint32_t cullingMask) override;
    // The selection half of the pass for a view, at the manager's own frame counter.
    void PrepareTerrainsForCamera(TerrainCameraID camera, uint32_t cullingMask, const PatchCameraView& view);
    void SetLightmapIndexForAll(int index) override;
    void RegisterTerrain(NativeTerrain* terrain) override;
    void UnregisterTerrain(NativeTerrain* terrain) override;
    NativeTerrain* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::vector<NativeTerrain*>& GetTerrainList() override { return m_Terrains; }
    void ReleaseAllVertexBuffers() override;
    void VisitPatchRenderers() override;
    // For every terrain that draws trees and has (or gets) a renderer set for the camera.
    void CollectTreeSceneNodes(Camera& camera, std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) override;

    // After an additive level load appended its lightmaps behind `offset` existing ones:
    // every terrain that uses a lightmap moves to the appended copy.
    void OffsetLightmapIndices(int offset) override;
    // The terrains of the last camera pass.
    const std::vector<NativeTerrain*>& GetPassList() const { return m_PassList; }
    // The frame counter the passes age renderer sets by; one step per call.
    void AdvanceFrame() { ++m_Frame; }
    uint32_t GetFrame() const { return m_Frame; }

    // Creates the manager and installs it; Destroy deletes it and clears the slot.
    static void Create();
    static void Destroy();
    // The installed manager, or null.
    static TerrainManager* Get();

    // What level selection reads of a camera.
    static PatchCameraView ViewOf(Camera& camera);

private:
    void SelectForCamera(TerrainCameraID camera, uint32_t cullingMask, const PatchCameraView& view, uint32_t frame);

    std::vector<NativeTerrain*> m_PassList;
    std::vector<NativeTerrain*> m_Terrains;
    NativeTerrain* m_ActiveTerrain = nullptr;
    uint32_t m_Frame = 0;
};
