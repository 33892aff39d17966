#pragma once
// The details of a terrain (grass quads and small meshes): the prototypes, a square grid
// of patches holding per prototype layer and sample cell how many objects grow there, and
// the waving-grass settings. Its serialized form also carries the tree store's lists.
// Lives inside TerrainData. Main thread, except the atlas build from the preload list,
// which also runs on the loading thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Zozez
{
class GameObject;
}
class TerrainData;
class Texture2D;
class TreeStore;

struct DetailPatch
{
    AABB bounds;
    bool dirty = false; // run time: renderers drop this patch's meshes
    std::vector<uint8_t> layerIndices;
    std::vector<uint8_t> numberOfObjects;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum DetailRenderMode : int32_t
{
    kDetailBillboard = 0, // waving billboard quad
    kDetailMeshLit = 1,   // vertex-lit mesh
    kDetailMeshWaving = 2,
    kDetailRenderModeCount = 3,
};

struct DetailPrototype
{
    PPtr<Zozez::GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1.0F;
    float maxWidth = 2.0F;
    float minHeight = 1.0F;
    float maxHeight = 2.0F;
    float noiseSpread = 10.0F;
    float bendFactor = 1.0F;
    ColorRGBAf healthyColor{67.0F / 255.0F, 249.0F / 255.0F, 42.0F / 255.0F, 1.0F};
    ColorRGBAf dryColor{205.0F / 255.0F, 188.0F / 255.0F, 26.0F / 255.0F, 1.0F};
    float lightmapFactor = 1.0F;
    int32_t renderMode = kDetailMeshWaving;
    int32_t usePrototypeMesh = 0;

    // Run-time geometry of one instance in prototype space.
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<ColorRGBA32> colors;
    std::vector<uint16_t> triangles;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A stored rotation: "Vector3f" of "x", "y", "z".
struct DetailRotation
{
    float x = 0.0F, y = 0.0F, z = 0.0F;

    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// xorshift-128 generator of the patch builder: seeded per cell, so patches rebuild alike.
struct DetailRandom
{
    uint32_t x = 0, y = 0, z = 0, w = 0;

    void Seed(uint32_t seed);
    uint32_t Next();
    // (Next() & 0x7FFFFF) / 8388607.
    float NextFloat();
};

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeStore* treeStore);
    // Destroys the atlas.
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    // Rebuilds every prototype's geometry (a prefab's mesh, or the grass quad of a texture;
    // prototypes that cannot be used get none) and packs their textures into the atlas,
    // the uvs following. An atlas packed while loading is registered and uploaded instead,
    // the uvs following the rectangles found then. Main thread.
    void RefreshPrototypes();
    // Each prototype's geometry and its texture (null for a prototype that was dropped; a
    // dropped prototype loses its vertices, uvs, colours and triangles).
    void BuildPrototypeGeometry(std::vector<Texture2D*>& textures);
    // Packs the saved preload list into a new atlas without registering or uploading it
    // and keeps the rectangles; nothing when the list is empty or an entry is not a live
    // 2D texture, or an atlas exists. Any thread.
    void BuildAtlasFromPreloadList();
    void RefreshPrototypesIfDirty()
    {
        if (m_PrototypesDirty)
            RefreshPrototypes();
    }
    // The atlas of the prototype textures, or null before it was first built.
    Texture2D* GetAtlasTexture() const;
    // Per preload entry, its place in the atlas packed while loading (atlas units).
    const std::vector<Rectf>& GetAtlasRects() const { return m_AtlasRects; }

    std::vector<DetailPatch>& GetPatches() { return m_Patches; }
    const std::vector<DetailPatch>& GetPatches() const { return m_Patches; }
    std::vector<DetailPrototype>& GetDetailPrototypes() { return m_DetailPrototypes; }
    const std::vector<DetailPrototype>& GetDetailPrototypes() const { return m_DetailPrototypes; }
    std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() { return m_PreloadTextureAtlasData; }
    const std::vector<PPtr<Texture2D>>& GetPreloadTextureAtlasData() const { return m_PreloadTextureAtlasData; }
    int GetPatchCount() const { return m_PatchCount; }
    int GetPatchSamples() const { return m_PatchSamples; }
    // Resizes the patch grid to count x count empty patches of samples x samples cells.
    void SetResolution(int count, int samples);
    bool IsPatchEmpty(int x, int z) const;
    bool IsPatchDirty(int x, int z) const;
    const ColorRGBAf& GetWavingGrassTint() const { return m_WavingGrassTint; }
    float GetWavingGrassStrength() const { return m_WavingGrassStrength; }
    float GetWavingGrassAmount() const { return m_WavingGrassAmount; }
    float GetWavingGrassSpeed() const { return m_WavingGrassSpeed; }
    DetailRandom& GetRandom() { return m_Random; }
    void SetPrototypesDirty() { m_PrototypesDirty = true; }
    void SetPatchDirty(int x, int z, bool dirty) { m_Patches[size_t(x + z * m_PatchCount)].dirty = dirty; }
    bool ArePrototypesDirty() const { return m_PrototypesDirty; }

    // "m_Patches", "m_DetailPrototypes", "m_PatchCount", "m_PatchSamples",
    // "m_RandomRotations", "WavingGrassTint", "m_WavingGrassStrength", "m_WavingGrassAmount",
    // "m_WavingGrassSpeed", "m_TreeInstances", "m_TreePrototypes", "m_PreloadTextureAtlasData".
    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void RemapUVs(const std::vector<Rectf>& rects);

    bool m_PrototypesDirty = true;
    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    TerrainData* m_TerrainData;
    TreeStore* m_TreeStore;
    int32_t m_PatchCount = 0;
    int32_t m_PatchSamples = 8;
    std::vector<DetailRotation> m_RandomRotations;
    Texture2D* m_AtlasTexture = nullptr; // owned; unregistered when packed while loading
    int32_t m_AtlasTextureID = 0;        // its instance id once registered
    ColorRGBAf m_WavingGrassTint{0.7F, 0.6F, 0.5F, 0.0F};
    float m_WavingGrassStrength = 0.5F;
    float m_WavingGrassAmount = 0.5F;
    float m_WavingGrassSpeed = 0.5F;
    DetailRandom m_Random;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;
    std::vector<Rectf> m_AtlasRects;
};
