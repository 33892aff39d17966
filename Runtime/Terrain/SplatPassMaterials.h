#pragma once
// The materials one terrain draws its patches with: the splats in passes of four (the
// first-pass shader for splats 0-3, the add-pass shader for every further four, each pass
// with its alphamap as "_Control"), and the base-map material for distant patches. The
// shaders come from a template material (its shader and that shader's "AddPassShader" and
// "BaseMapShader" dependencies) or, failing that, from the built-in terrain shaders by
// name. Owned by a PatchQuadTree; main thread.

#include "Runtime/Shaders/MaterialFwd.h"

#include <cstdint>

class Shader;
class TerrainData;

class SplatPassMaterials
{
public:
    static constexpr int kMaxPasses = 32;

    explicit SplatPassMaterials(TerrainData* terrainData);
    ~SplatPassMaterials();
    SplatPassMaterials(const SplatPassMaterials&) = delete;
    SplatPassMaterials& operator=(const SplatPassMaterials&) = delete;

    // Forgets the shaders and destroys every material made.
    void Release();
    // Picks the three shaders for the template (a different template starts over).
    void ResolveShaders(Material* templateMaterial);
    // The base-map material, "_MainTex" bound to the terrain's base map.
    Material* PrepareBaseMapMaterial(Material* templateMaterial);
    // The pass materials with their splats and alphamaps bound; passCount gets how many
    // to draw (at least one).
    Material* const* PrepareSplatPasses(Material* templateMaterial, int& passCount);
    // Binds splat `splat` (or nothing, past the last splat) to channel 0..3 of a pass.
    void BindSplatLayer(Material& material, int channel, int splat, bool withNormalMap);

    Shader* GetBaseMapShader() const { return m_BaseMapShader; }
    Shader* GetFirstPassShader() const { return m_FirstPassShader; }
    Shader* GetAddPassShader() const { return m_AddPassShader; }

private:
    int32_t m_TerrainData;
    Shader* m_BaseMapShader = nullptr;
    Shader* m_FirstPassShader = nullptr;
    Shader* m_AddPassShader = nullptr;
    // The materials made, with their instance ids: an object clean-up (the player's exit
    // among them) may destroy them first, and only a live one is used or destroyed.
    Material* m_PassMaterials[kMaxPasses] = {};
    int32_t m_PassMaterialIDs[kMaxPasses] = {};
    Material* m_BaseMapMaterial = nullptr;
    int32_t m_BaseMapMaterialID = 0;
    Material* m_TemplateMaterial = nullptr;
};
