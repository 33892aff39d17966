#pragma once
// Heightmap: the 16-bit height samples of a terrain, its level-of-detail patch layout
// (17 x 17 sample patches, level 0 finest) with a stored error and height range per
// patch, and the physics height field that terrain colliders are built on. Lives
// inside TerrainData. Main thread, except reads of the heights, which are pure.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

class PatchQuadTree;
class PhysicMaterial;
class TerrainData;
class TerrainCollider;

// Membership of a collider in its heightmap's collider list; the collider owns the node.
struct HeightmapColliderLink
{
    HeightmapColliderLink* prev = nullptr;
    HeightmapColliderLink* next = nullptr;
    TerrainCollider* owner = nullptr;
    // Rebuilds the owner's shape when the height field was reloaded, and drops its physics
    // objects (unlinking it) when the heightmap goes (both set by the owner).
    void (*rebuild)(TerrainCollider& owner) = nullptr;
    void (*release)(TerrainCollider& owner) = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    // Leaves whatever list it is in; an unlinked node stays unlinked.
    void Unlink();
};

class Heightmap
{
public:
    static constexpr int kPatchQuads = 16;
    static constexpr int kPatchVertices = 17;
    // A sample value of kMaxHeightSample is the full height m_Scale.y.
    static constexpr float kMaxHeightSample = 32766.0F;

    explicit Heightmap(TerrainData* owner);
    // Cleans up every collider built on it, then releases the physics height field.
    virtual ~Heightmap();
    virtual void Unused() {}

    Heightmap(const Heightmap&) = delete;
    Heightmap& operator=(const Heightmap&) = delete;

    // Height of a sample, indices clamped to the grid.
    float GetHeight(int x, int z) const;
    // Height at a normalised position, the cell split along (ix, iz)-(ix+1, iz+1).
    float InterpolateHeight(float u, float v) const;
    Vector3f GridNormal(int x, int z) const;
    Vector3f InterpolateNormal(float u, float v) const;
    // The sample normal reading past the borders into the heights of the terrains next to
    // the quadtree drawing this heightmap (its neighbours: 0 lower x, 1 higher x, 2 higher z,
    // 3 lower z); without a quadtree or neighbour the border samples repeat.
    Vector3f GridNormalAcrossBorders(int x, int z, const PatchQuadTree* quadTree) const;
    Vector3f GetSize() const;

    int PatchArrayIndex(int x, int z, int level) const;
    int GetPatchCount() const;
    float GetPatchError(int x, int z, int level) const;
    AABB GetPatchBounds(int x, int z, int level) const;
    // Positions, normals (read across the borders into the neighbours) and uvs of a patch's
    // 17 x 17 vertices, vertex (i, j) at i * 17 + j (i along x), through three cursors that
    // advance by stride floats a vertex.
    void WritePatchVertices(int x, int z, int level, float* positions, float* normals, float* uvs, size_t stride,
                            const PatchQuadTree* quadTree) const;
    // The 17 x 17 world heights of a patch (i along x, j along z, i-major).
    void FillPatchGrid(int x, int z, int level, float* grid) const;
    float ComputePatchError(int x, int z, int level) const;
    void ComputePatchRange(int x, int z, int level);
    // Recomputes every patch whose stored error is +infinity; out gets their indices.
    void RefreshStalePatches(std::vector<int>& out);
    // Marks every patch stale (the data builder and height edits use it).
    void MarkAllPatchesStale();
    // Whether width, height, levels and the array lengths describe a consistent patch layout.
    bool IsLayoutConsistent() const;

    // Physics: the height field is created on first use; null without a physics module.
    void* GetHeightField();
    int GetPhysicMaterialIndex() const;
    // 32-bit samples: height in bits 0-15, the material's low 7 bits in 16-22 and 24-30,
    // the split bit 23. x-major like m_Heights.
    void BuildHeightFieldSamples(std::vector<uint32_t>& out) const;
    void RefreshHeightField();
    void ReleaseHeightField();
    // Completes loading: refreshes the height field and rebuilds every linked collider.
    void AwakeFromLoad();
    // Asks every linked collider to rebuild its shape.
    void RecreateColliders();
    void LinkCollider(HeightmapColliderLink& link);
    HeightmapColliderLink& GetColliderList() { return m_Colliders; }

    TerrainData* GetTerrainData() const { return m_TerrainData; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLevels() const { return m_Levels; }
    const Vector3f& GetScale() const { return m_Scale; }
    void SetScale(const Vector3f& scale) { m_Scale = scale; }
    // Resizes the grid to a square of 16 * 2^levels + 1 samples, all zero, every patch stale.
    void SetResolution(int levels);
    std::vector<int16_t>& GetHeights() { return m_Heights; }
    const std::vector<int16_t>& GetHeights() const { return m_Heights; }
    std::vector<float>& GetPrecomputedError() { return m_PrecomputedError; }
    std::vector<float>& GetMinMaxPatchHeights() { return m_MinMaxPatchHeights; }
    const PPtr<PhysicMaterial>& GetDefaultPhysicMaterial() const { return m_DefaultPhysicMaterial; }
    void SetDefaultPhysicMaterial(const PPtr<PhysicMaterial>& material) { m_DefaultPhysicMaterial = material; }
    void* GetExistingHeightField() const { return m_HeightField; }

    // "m_Heights" (aligned), "m_PrecomputedError", "m_MinMaxPatchHeights",
    // "m_DefaultPhysicMaterial", "m_Width", "m_Height", "m_Levels", "m_Scale".
    static const char* GetTypeString() { return "Heightmap"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    int PatchLevelOffset(int level) const;

    TerrainData* m_TerrainData;
    std::vector<int16_t> m_Heights;
    std::vector<float> m_PrecomputedError;
    std::vector<float> m_MinMaxPatchHeights;
    HeightmapColliderLink m_Colliders; // list head: prev and next point at itself when empty
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Levels = 0;
    Vector3f m_Scale = Vector3f::one;
    PPtr<PhysicMaterial> m_DefaultPhysicMaterial;
    void* m_HeightField = nullptr;
};
