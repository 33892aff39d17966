#pragma once
// The terrain module's interface as the rest of the engine calls it: camera culling asks
// it to prepare and submit the terrains a camera sees, the terrain collider asks it for
// physics data, navigation for heights. The terrain library implements it and installs it
// in the ITerrainManager slot (ModuleInterfaces.h); an empty slot means no terrains.
// Main thread.

#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

struct AABB;
struct SceneNode;
class Camera;
class Heightmap;
class NativeTerrain;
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
    // The per-camera pass, run by camera culling before the scene is culled: selects,
    // balances and submits every terrain on a layer of the mask to the camera.
    virtual void PrepareTerrainsForCamera(Camera& camera, uint32_t cullingMask) = 0;
    virtual void SetLightmapIndexForAll(int index) = 0;
    virtual void RegisterTerrain(NativeTerrain* terrain) = 0;
    virtual void UnregisterTerrain(NativeTerrain* terrain) = 0;
    virtual NativeTerrain* GetActiveTerrain() = 0;
    virtual const std::vector<NativeTerrain*>& GetTerrainList() = 0;
    // Drops every patch vertex buffer of every camera (the device lost them).
    virtual void ReleaseAllVertexBuffers() = 0;
    // Walks every terrain's patch renderers without any effect.
    virtual void VisitPatchRenderers() = 0;
    // The mesh trees the camera's last pass chose, for scene culling.
    virtual void CollectTreeSceneNodes(Camera& camera, std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) = 0;
    // After a level's lightmaps were appended behind `offset` existing ones.
    virtual void OffsetLightmapIndices(int offset) = 0;
};
