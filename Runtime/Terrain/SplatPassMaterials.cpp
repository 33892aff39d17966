/*
 * Makes, keeps and fills the materials that draw a terrain's splats and its base map. Both Prepare
 * methods settle the shaders first, then reuse a living material or make a new one, copy the
 * template onto it and bind the terrain's textures. Each material is stored beside its instance
 * id, and the two are compared before use because the object may have been destroyed elsewhere.
 * The terrain data is held by id and looked up at each use; when it is gone, null textures are
 * bound. A different template releases all the materials and shaders.
 */
#include "Runtime/Terrain/SplatPassMaterials.h"

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaderNames.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>

namespace
{
struct SplatPropertyIDs
{
    int mainTex = PropertyNameToID("_MainTex");
    int control = PropertyNameToID("_Control");
    int splat[4] = {PropertyNameToID("_Splat0"), PropertyNameToID("_Splat1"), PropertyNameToID("_Splat2"),
                    PropertyNameToID("_Splat3")};
    int normal[4] = {PropertyNameToID("_Normal0"), PropertyNameToID("_Normal1"), PropertyNameToID("_Normal2"),
                     PropertyNameToID("_Normal3")};
};

// Built at the first call, not during static initialisation, and then shared by all terrains.
const SplatPropertyIDs& IDs()
{
    static const SplatPropertyIDs ids;
    return ids;
}

TerrainData* ResolveData(int32_t id)
{
    PPtr<TerrainData> data;
    data.SetInstanceID(id);
    return data.Get();
}

Shader* FindShaderNamed(const char* name)
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// Forgets a made material that is no longer a live object.
void ForgetIfGone(Material*& material, int32_t& instanceID)
{
    // The pointer is only compared, never followed, as it may dangle. An id that now leads to
    // another object fails the test as well.
    if (material != nullptr && Object::IDToPointer(instanceID) != material)
        material = nullptr;
    if (material == nullptr)
        instanceID = 0;
}

void DestroyMaterial(Material*& material, int32_t& instanceID)
{
    // Must come first: it drops a material that is already gone, which would otherwise be
    // destroyed a second time.
    ForgetIfGone(material, instanceID);
    if (material != nullptr)
        DestroyObjectHighLevel(material, true);
    material = nullptr;
    instanceID = 0;
}

// Sets pointer and id together, with 0 for a failed creation, so that ForgetIfGone can rely on the
// pair.
Material* MakeMaterial(Shader* shader, int32_t& instanceID)
{
    Material* material = Material::CreateMaterial(shader, kTerrainRunTimeHideFlags);
    instanceID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

// Copied properties can replace textures bound earlier, so callers bind the terrain's own textures
// after this call.
void CopyTemplate(Material& material, Material* templateMaterial)
{
    if (templateMaterial == nullptr)
        return;
    material.CopyPropertiesFromMaterial(*templateMaterial);
    material.CopyKeywords(*templateMaterial);
}
} // namespace

SplatPassMaterials::SplatPassMaterials(TerrainData* terrainData)
    : m_TerrainData(terrainData != nullptr ? terrainData->GetInstanceID() : 0)
{
}

SplatPassMaterials::~SplatPassMaterials()
{
    Release();
}

void SplatPassMaterials::Release()
{
    // The shaders are borrowed from the template or the script mapper, so they are forgotten and
    // not destroyed. The null base-map shader also makes the next ResolveShaders search again,
    // even for a null template.
    m_BaseMapShader = m_FirstPassShader = m_AddPassShader = nullptr;
    for (int p = 0; p < kMaxPasses; ++p)
        DestroyMaterial(m_PassMaterials[p], m_PassMaterialIDs[p]);
    DestroyMaterial(m_BaseMapMaterial, m_BaseMapMaterialID);
    m_TemplateMaterial = nullptr;
}

void SplatPassMaterials::ResolveShaders(Material* templateMaterial)
{
    // Templates are told apart by pointer alone. While the pointer stays the same and a base-map
    // shader is known, the shaders are kept, so a shader swapped inside the template is picked up
    // only after Release.
    if (templateMaterial != m_TemplateMaterial)
    {
        Release();
        m_TemplateMaterial = templateMaterial;
    }
    else if (m_BaseMapShader != nullptr)
        return;
    if (templateMaterial != nullptr)
    {
        Shader* shader = templateMaterial->GetShader();
        if (shader == nullptr)
            shader = Shader::GetDefault();
        if (shader != nullptr)
        {
            m_FirstPassShader = shader;
            m_AddPassShader = shader->GetDependency("AddPassShader");
            m_BaseMapShader = shader->GetDependency("BaseMapShader");
        }
    }
    // Each shader falls back on its own: a template shader that names only an add pass keeps its
    // first and add passes and takes just the base-map shader from the built-in ones.
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindShaderNamed(kTerrainDiffuseShaderName);
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindShaderNamed(kTerrainFirstPassShaderName);
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindShaderNamed(kTerrainAddPassShaderName);
    // The diffuse shader stands in for a missing pass shader so that something can be drawn. It
    // may be missing too, in which case the pointers stay null.
    if (m_FirstPassShader == nullptr || m_AddPassShader == nullptr)
    {
        Shader* diffuse = FindShaderNamed(kTerrainDiffuseShaderName);
        if (m_FirstPassShader == nullptr)
            m_FirstPassShader = diffuse;
        if (m_AddPassShader == nullptr)
            m_AddPassShader = diffuse;
        ZZ_LOG_ERROR("%s", kTerrainMissingShadersMessage);
    }
}

Material* SplatPassMaterials::PrepareBaseMapMaterial(Material* templateMaterial)
{
    ResolveShaders(templateMaterial);
    TerrainData* data = ResolveData(m_TerrainData);
    Texture2D* baseMap = data != nullptr ? data->GetSplatDatabase().GetBaseMap() : nullptr;
    ForgetIfGone(m_BaseMapMaterial, m_BaseMapMaterialID);
    // A living material is also replaced when its main texture no longer resolves, as after the
    // base map was destroyed.
    if (m_BaseMapMaterial == nullptr || m_BaseMapMaterial->GetTexture(IDs().mainTex) == nullptr)
    {
        DestroyMaterial(m_BaseMapMaterial, m_BaseMapMaterialID);
        m_BaseMapMaterial = MakeMaterial(m_BaseMapShader, m_BaseMapMaterialID);
        if (m_BaseMapMaterial == nullptr)
            return nullptr;
        m_BaseMapMaterial->SetTexture(IDs().mainTex, baseMap);
    }
    if (templateMaterial != nullptr)
    {
        // The copy may bring in the template's own main texture, so the base map is bound again
        // afterwards.
        CopyTemplate(*m_BaseMapMaterial, templateMaterial);
        m_BaseMapMaterial->SetTexture(IDs().mainTex, baseMap);
    }
    return m_BaseMapMaterial;
}

Material* const* SplatPassMaterials::PrepareSplatPasses(Material* templateMaterial, int& passCount)
{
    ResolveShaders(templateMaterial);
    TerrainData* data = ResolveData(m_TerrainData);
    const SplatDatabase* splats = data != nullptr ? &data->GetSplatDatabase() : nullptr;
    const int n = splats != nullptr ? int(splats->GetSplatPrototypes().size()) : 0;
    Texture2D* baseMap = splats != nullptr ? splats->GetBaseMap() : nullptr;
    // Splats past the 32 passes are not drawn.
    const int last = std::min(std::max(1, n), kMaxPasses * 4);
    int pass = -1;
    // With 6 splats, i = 0 to 3 fill pass 0, and i = 4 and 5 fill channels 0 and 1 of pass 1,
    // giving a passCount of 2. Without splats the loop still runs once, for pass 0.
    for (int i = 0; i < last; ++i)
    {
        const int p = i / 4;
        if (p != pass)
        {
            Material*& material = m_PassMaterials[p];
            ForgetIfGone(material, m_PassMaterialIDs[p]);
            if (material == nullptr)
            {
                material = MakeMaterial(p == 0 ? m_FirstPassShader : m_AddPassShader, m_PassMaterialIDs[p]);
                if (material == nullptr)
                    break;
                // Each further pass gets a later queue, so it is drawn after the ones it adds to:
                // a shader queue of 2000 gives 2000, 2001, 2002.
                const int queue = material->GetActualRenderQueue() + p;
                if (queue != material->GetCustomRenderQueue())
                    material->SetCustomRenderQueue(queue);
            }
            CopyTemplate(*material, templateMaterial);
            if (material->HasProperty(IDs().mainTex))
                material->SetTexture(IDs().mainTex, baseMap);
            // Set before the tag test, so a material whose shader does not take four splats is
            // still counted and drawn. It gets no alphamap or splats here, and no pass follows it.
            pass = p;
            if (material->GetTag("SplatCount", true, std::string()) != "4")
                break;
            material->SetTexture(IDs().control, p < n && splats != nullptr ? splats->GetAlphaTexture(p) : nullptr);
        }
        BindSplatLayer(*m_PassMaterials[pass], i - 4 * pass, i, true);
    }
    // A pass whose material could not be made never reached the assignment to pass, so it is left
    // out. Entries of the array from passCount on are not part of the result.
    passCount = pass + 1;
    return m_PassMaterials;
}

void SplatPassMaterials::BindSplatLayer(Material& material, int channel, int splat, bool withNormalMap)
{
    const int splatName = IDs().splat[channel];
    const int normalName = IDs().normal[channel];
    const bool hasSplat = material.HasProperty(splatName);
    const bool hasNormal = withNormalMap && material.HasProperty(normalName);
    TerrainData* data = ResolveData(m_TerrainData);
    const std::vector<SplatPrototype>* prototypes =
        data != nullptr ? &data->GetSplatDatabase().GetSplatPrototypes() : nullptr;
    if (prototypes == nullptr || splat >= int(prototypes->size()))
    {
        // Cleared, not skipped, so that a texture from the template or from a removed splat does
        // not stay bound.
        if (hasSplat)
            material.SetTexture(splatName, nullptr);
        if (hasNormal)
            material.SetTexture(normalName, nullptr);
        return;
    }
    const SplatPrototype& prototype = (*prototypes)[size_t(splat)];
    const Vector3f size = data->GetHeightmap().GetSize();
    // Turns tile sizes in world units into repeats across the terrain, with the tile's y running
    // along z. A terrain 600 wide with tiles of 15 gives a scale of 40, and a tile offset of 3
    // gives 40 * (3 / 600) = 0.2, a fifth of a tile.
    const Vector2f scale(size.x / prototype.tileSize.x, size.z / prototype.tileSize.y);
    const Vector2f offset(scale.x * (prototype.tileOffset.x / size.x), scale.y * (prototype.tileOffset.y / size.z));
    if (hasSplat)
    {
        material.SetTexture(splatName, prototype.texture.Get());
        material.SetTextureScale(splatName, scale);
        material.SetTextureOffset(splatName, offset);
    }
    // Only the texture is set: the tiling is stored on the splat property alone.
    if (hasNormal)
        material.SetTexture(normalName, prototype.normalMap.Get());
}
