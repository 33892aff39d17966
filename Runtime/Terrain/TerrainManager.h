#pragma once
// The terrain manager: the one object through which the rest of the engine reaches
// terrains (installed in the ITerrainManager slot while the terrain classes are
// initialised). It keeps the enabled terrains in registration order and the active
// terrain, answers height and physics questions about a heightmap, and prepares every
// visible terrain once per camera: expiry, pending changes, level selection, neighbour
// links and balancing. Main thread.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Terrain/NativeTerrain.h"
#include "Runtime/Terrain/PatchQuadTree.h"

#include <vector>

class Heightmap;
class Object;

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
    virtual void* GetHeightFieldForPhysics(Heightmap& heightmap) = 0;
    virtual int GetDefaultMaterialIndex(const Heightmap& heightmap) = 0;
    virtual Vector3f GetTerrainSize(const Heightmap& heightmap) = 0;
    // Height at a world position over terrain data placed at terrainPosition; false
    // outside its horizontal extent or for anything but terrain data.
    virtual bool SampleWorldHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                   float& outHeight) = 0;
    virtual void PrepareTerrainsForCamera(TerrainCameraID camera, uint32_t cullingMask, const PatchCameraView& view) = 0;
    virtual void SetLightmapIndexForAll(int index) = 0;
    virtual void RegisterTerrain(NativeTerrain* terrain) = 0;
    virtual void UnregisterTerrain(NativeTerrain* terrain) = 0;
    virtual NativeTerrain* GetActiveTerrain() = 0;
    virtual const std::vector<NativeTerrain*>& GetTerrainList() = 0;
};

class TerrainManager final : public ITerrainManager
{
public:
    void* GetHeightFieldForPhysics(Heightmap& heightmap) override;
    int GetDefaultMaterialIndex(const Heightmap& heightmap) override;
    Vector3f GetTerrainSize(const Heightmap& heightmap) override;
    bool SampleWorldHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                           float& outHeight) override;
    void PrepareTerrainsForCamera(TerrainCameraID camera, uint32_t cullingMask, const PatchCameraView& view) override;
    void SetLightmapIndexForAll(int index) override;
    void RegisterTerrain(NativeTerrain* terrain) override;
    void UnregisterTerrain(NativeTerrain* terrain) override;
    NativeTerrain* GetActiveTerrain() override { return m_ActiveTerrain; }
    const std::vector<NativeTerrain*>& GetTerrainList() override { return m_Terrains; }

    // After an additive level load appended its lightmaps behind `offset` existing ones:
    // every terrain that uses a lightmap moves to the appended copy.
    void OffsetLightmapIndices(int offset);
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

private:
    std::vector<NativeTerrain*> m_PassList;
    std::vector<NativeTerrain*> m_Terrains;
    NativeTerrain* m_ActiveTerrain = nullptr;
    uint32_t m_Frame = 0;
};
