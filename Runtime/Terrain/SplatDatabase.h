#pragma once
// The texturing half of a terrain asset: the splat prototypes (a texture with its tiling),
// the alphamap textures that weight them (alphamap k holds splats 4k..4k+3 in R, G, B, A)
// and the resolutions. Lives inside TerrainData. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

class TerrainData;
class Texture2D;

#include "Runtime/BaseClasses/Object.h"

// Run-time objects the terrain makes carry these hide flags.
constexpr int kTerrainRunTimeHideFlags = 13;

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize{15.0F, 15.0F};
    Vector2f tileOffset{0.0F, 0.0F};

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class SplatDatabase
{
public:
    // At most 32 passes of four splats are drawn.
    static constexpr int kMaxSplats = 128;

    explicit SplatDatabase(TerrainData* owner) : m_TerrainData(owner) {}
    // Destroys the base map.
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    // Gives every alphamap slot the splats need a texture when it has none (the first
    // painted with splat 0, the others empty); the list grows to one slot per four splats.
    // Does nothing for a mode with bit 2 (the data was prepared on the loading thread).
    void CreateMissingAlphamaps(AwakeFromLoadMode mode);
    // Rebuilds the base map from the splats and alphamaps. A new base map stays without an
    // instance id (so this runs on the loading thread too); with upload it is registered
    // and goes to the device.
    void RebuildBaseMap(bool upload);
    // Rebuilds and uploads when dirty; true when it did.
    bool EnsureBaseMapUpToDate();
    // Registers a built base map when it is not yet (hide flags 13, clamped) and uploads it.
    void UploadBaseMap();
    // A x A x n weight bytes (n splats), splat s of texel p at p * n + s.
    void ReadAlphamapWeights(std::vector<uint8_t>& out);
    Texture2D* GetAlphaTexture(int index) const;
    // The base map, registered or not; null before the first rebuild.
    Texture2D* GetBaseMap() const;

    std::vector<SplatPrototype>& GetSplatPrototypes() { return m_Splats; }
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    std::vector<PPtr<Texture2D>>& GetAlphaTextures() { return m_AlphaTextures; }
    const std::vector<PPtr<Texture2D>>& GetAlphaTextures() const { return m_AlphaTextures; }
    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    void SetAlphamapResolution(int resolution) { m_AlphamapResolution = resolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    void SetBaseMapResolution(int resolution) { m_BaseMapResolution = resolution; }
    // Number of alphamaps the splats need: one per four, rounded up.
    int GetAlphamapCount() const { return (int(m_Splats.size()) + 3) / 4; }
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }
    void SetBaseMapDirty() { m_BaseMapDirty = true; }

    // "m_Splats", "m_AlphaTextures", "m_AlphamapResolution", "m_BaseMapResolution".
    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    Texture2D* m_BaseMap = nullptr; // owned; unregistered until uploaded
    int32_t m_BaseMapID = 0;        // its instance id once registered
    TerrainData* m_TerrainData;
    int32_t m_AlphamapResolution = 512;
    int32_t m_BaseMapResolution = 512;
    bool m_BaseMapDirty = true;
};
