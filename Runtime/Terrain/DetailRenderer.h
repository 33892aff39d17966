#pragma once
// The details of one terrain for one camera: one mesh per detail patch and render mode
// (grass billboards, lit meshes, waving meshes), built on first need and cached; the
// patches in a window around the camera within the detail distance and the view are
// handed to the camera each frame with the waving-grass properties. With collection on,
// meshes of patches that left the window are freed at the end of the pass. Owned by a
// terrain's per-camera renderer set; main thread.

#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <cstdint>
#include <map>

class Camera;
class TerrainData;

class DetailObjectRenderer
{
public:
    struct DetailPatchRecord
    {
        int32_t mesh = 0; // instance id of the patch mesh, 0 when none
        bool visible = false;
        bool empty = false;
        bool initialised = false;
        int32_t lastUsedFrame = 0;
        int32_t x = 0;
        int32_t z = 0;
    };

    DetailObjectRenderer(TerrainData* terrainData, const Vector3f& position, int lightmapIndex);
    ~DetailObjectRenderer();
    DetailObjectRenderer(const DetailObjectRenderer&) = delete;
    DetailObjectRenderer& operator=(const DetailObjectRenderer&) = delete;

    void Render(Camera& camera, float distance, int layer, float density, bool collect);
    // Drops every cached patch mesh (density or heights changed).
    void DropAllPatches();
    // Drops the meshes of the patches the detail database marks dirty.
    void DropDirtyPatches();
    // Destroys the materials and every cached mesh; the records stay, emptied, so a later
    // visit builds them again.
    void ReleaseResources();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    const std::map<int, DetailPatchRecord>& GetPatches(int mode) const { return m_Patches[mode]; }
    float GetWavePhase() const { return m_WavePhase; }
    // The window of patches around a camera at rel (terrain-relative), each end clamped.
    static void PatchWindow(const Vector3f& rel, const Vector3f& size, int patchCount, float distance, int& x0,
                            int& x1, int& z0, int& z1);

private:
    DetailPatchRecord& GetPatchRecord(int x, int z, int mode, float density);
    static void DestroyRecordMesh(DetailPatchRecord& record);

    int32_t m_Materials[3] = {};
    int32_t m_TerrainData = 0;
    Vector3f m_TerrainSize;
    int32_t m_LightmapIndex = -1;
    std::map<int, DetailPatchRecord> m_Patches[3];
    Vector3f m_Position;
    int32_t m_FrameCounter = 0;
    float m_WavePhase = 0.0F;
};
