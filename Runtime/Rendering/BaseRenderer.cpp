/*
 * Supplies the shared part of drawable objects: cached world bounds, the lightmap index byte, and
 * shader passes drawn with per-renderer property overrides. SetPassWithCustomProperties asks
 * ApplyCustomProperties for a private copy of the material's property sheet with the block's
 * values written over it, and falls back to the shared material when there is none. That copy is
 * kept between draws together with the identities and hashes it was built from, so an unchanged
 * draw reuses it. The free functions at the end decide whether the current quality level permits a
 * pass.
 */
#include "Runtime/Rendering/BaseRenderer.h"

#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/MurmurHash.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kCustomPropertiesSeed = 0x9747b28c;

// Used by the sub-shader's fixed-function state or named by its passes' programs. GLSL
// programs name their uniforms only to the device, so a property the material holds (the
// shader declares it) counts as used too: a sprite's texture reaches its shader that way.
bool SubShaderUsesProperty(const ShaderLang::SubShader& subShader, const ShaderLang::PropertySheet& material,
                           int nameID)
{
    if (std::find(subShader.m_PropertyIds.begin(), subShader.m_PropertyIds.end(), nameID) !=
        subShader.m_PropertyIds.end())
        return true;
    // Entries of the pass list may be null and are skipped.
    for (const ShaderLang::Pass* pass : subShader.m_Passes)
        if (pass != nullptr && pass->m_PropertyIds.ids.count(nameID) != 0)
            return true;
    return material.HasProperty(nameID);
}

// Bounds-checked lookup. Null covers a missing shader, a shader without runtime data and an index
// out of range, and ApplyCustomProperties then treats the block as having no effect.
const ShaderLang::SubShader* FindSubShader(Shader* shader, int subShaderIndex)
{
    if (shader == nullptr || shader->GetRuntimeShader() == nullptr)
        return nullptr;
    ShaderLang::RuntimeShader& runtime = *shader->GetRuntimeShader();
    if (subShaderIndex < 0 || subShaderIndex >= runtime.GetSubShaderCount())
        return nullptr;
    return &runtime.GetSubShader(subShaderIndex);
}

// Restores the global keywords on every way out of a pass application.
class ScopedKeywords
{
public:
    // The old set is saved before the new keywords are merged in. Restoring the whole saved set,
    // rather than removing the added keywords, keeps those that were already on globally.
    explicit ScopedKeywords(ShaderKeywordSet keywords) : m_Saved(GlobalShaderKeywords()) { GlobalShaderKeywords() |= keywords; }
    ~ScopedKeywords() { GlobalShaderKeywords() = m_Saved; }
    // Not copyable, because a second object would write the saved set back a second time, at the
    // wrong moment.
    ScopedKeywords(const ScopedKeywords&) = delete;
    ScopedKeywords& operator=(const ScopedKeywords&) = delete;

private:
    ShaderKeywordSet m_Saved;
};
} // namespace

BaseRenderer::BaseRenderer(RendererType type) : m_RendererType(type)
{
}

// Frees the per-draw copy but not the property block, which is held as a plain pointer and must be
// kept alive by whoever set it.
BaseRenderer::~BaseRenderer()
{
    ReleaseDrawProperties();
}

const AABB& BaseRenderer::GetWorldAABB()
{
    // The flags are cleared after the virtual update returns, so an UpdateTransformInfo override
    // must not call GetWorldAABB or GetTransformInfo on the same object: the flags would still be
    // set and the calls would recurse without end. It should fill m_TransformInfo directly.
    if (m_TransformDirty || m_BoundsDirty)
    {
        UpdateTransformInfo();
        m_TransformDirty = false;
        m_BoundsDirty = false;
    }
    return m_TransformInfo.worldAABB;
}

const TransformInfo& BaseRenderer::GetTransformInfo()
{
    // Called for its side effect of refreshing the whole structure; the returned bounds are
    // ignored.
    GetWorldAABB();
    return m_TransformInfo;
}

// Maps an int onto one byte. 3 is stored as 3, while -1 and 255 both end up as "none". 254 is
// stored too, and then HasLightmapIndex is true but IsLightmapped is false. 300 or -2 logs the
// error and stores "none".
void BaseRenderer::SetLightmapIndex(int index)
{
    if (index == -1)
        m_LightmapIndex = kNoLightmapIndex;
    else if (index >= 0 && index <= 255)
        m_LightmapIndex = static_cast<uint8_t>(index);
    else
    {
        ZZ_LOG_ERROR("Lightmap index must be less than 256");
        m_LightmapIndex = kNoLightmapIndex;
    }
}

uint32_t BaseRenderer::ComputeCustomPropertiesHash() const
{
    if (m_CustomProperties == nullptr)
        return 0;
    uint32_t hash = kCustomPropertiesSeed;
    const MaterialPropertyBlock::Property* records = m_CustomProperties->GetPropertiesBegin();
    for (size_t i = 0; i < m_CustomProperties->GetPropertyCount(); ++i)
    {
        // Name and shape are gathered into 12 contiguous bytes so that no padding and no record
        // offset enters the hash. Each result seeds the next step, which makes the order of
        // entries count as well.
        const int32_t identity[3] = {records[i].nameID, records[i].rows, records[i].cols};
        hash = ComputeMurmurHash2(identity, sizeof(identity), hash);
    }
    return ComputeMurmurHash2(m_CustomProperties->GetValuesBegin(), m_CustomProperties->GetValueCount() * sizeof(float),
                              hash);
}

// Drops this object's reference and forgets the copy. Clearing the pointer is enough to invalidate
// the cache, since ApplyCustomProperties tests it before it looks at the remembered hashes and
// sub-shader index.
void BaseRenderer::ReleaseDrawProperties()
{
    if (m_DrawProperties != nullptr)
        m_DrawProperties->Release();
    m_DrawProperties = nullptr;
    m_DrawPropertiesMaterial = 0;
    m_DrawPropertiesShader = nullptr;
}

const ShaderLang::PropertySheet* BaseRenderer::ApplyCustomProperties(Material& material, Shader* shader,
                                                                     int subShaderIndex)
{
    if (m_CustomProperties == nullptr || m_CustomProperties->GetPropertyCount() == 0)
        return nullptr;
    const ShaderLang::SubShader* subShader = FindSubShader(shader, subShaderIndex);
    if (subShader == nullptr)
        return nullptr;

    ShaderLang::PropertySheet& source = material.GetOrBuildProperties();
    // The copy is remade only when the material, its values, the block or the sub-shader changed.
    if (m_DrawProperties != nullptr && m_DrawPropertiesMaterial == material.GetInstanceID() &&
        m_DrawPropertiesMaterialHash == material.GetPropertiesHash() && m_DrawPropertiesBlockHash == m_CustomPropertiesHash &&
        m_DrawPropertiesShader == shader && m_DrawPropertiesSubShader == subShaderIndex && !material.ArePropertiesChanged())
        return m_DrawProperties;

    const bool linear = GetActiveColorSpace() == kColorSpaceLinear;
    // The copy is created lazily by the first entry that really applies. A block whose entries are
    // all unused or of an unsupported shape therefore costs no allocation and leaves this null.
    ShaderLang::PropertySheet* copy = nullptr;
    const MaterialPropertyBlock::Property* records = m_CustomProperties->GetPropertiesBegin();
    const float* values = m_CustomProperties->GetValuesBegin();
    for (size_t i = 0; i < m_CustomProperties->GetPropertyCount(); ++i)
    {
        const MaterialPropertyBlock::Property& record = records[i];
        if (!SubShaderUsesProperty(*subShader, source, record.nameID))
            continue;
        const float* v = values + record.offset;
        if (record.textureDimension != 0)
        {
            // A texture entry holds the device texture id; its texel size travels as its own vector.
            if (copy == nullptr)
                copy = new ShaderLang::PropertySheet(source);
            uint32_t textureID = 0;
            // The id's raw bits sit in a float slot, so they are copied bytewise; a numeric
            // conversion from float would give a different number.
            std::memcpy(&textureID, v, sizeof(textureID));
            // The override replaces the texture id but keeps the texel size the sheet already has
            // for this name, or zeros when it has none.
            const ShaderLang::TextureProperty* existing = copy->FindTextureProperty(record.nameID);
            const Vector4f texel = existing != nullptr && existing->texelSize != nullptr ? *existing->texelSize
                                                                                          : Vector4f(0, 0, 0, 0);
            copy->SetTextureHandle(record.nameID, textureID, int(texel.z), int(texel.w), texel.x, texel.y, 1.0f, 1.0f);
            continue;
        }
        const bool isFloat = record.rows == 1 && record.cols == 1;
        const bool isVector = record.rows == 1 && record.cols == 4;
        const bool isMatrix = record.rows == 4 && record.cols == 4;
        if (!isFloat && !isVector && !isMatrix)
            continue;
        if (copy == nullptr)
            copy = new ShaderLang::PropertySheet(source);
        if (isFloat)
            copy->SetFloat(record.nameID, v[0]);
        else if (isVector)
        {
            // Colour values in the block are in gamma space, so with linear rendering the first
            // three components are converted. The fourth is passed through, and vectors not
            // declared as colours are left alone.
            if (linear && copy->IsColorProperty(record.nameID))
                copy->SetVector(record.nameID, GammaToLinearSpace(v[0]), GammaToLinearSpace(v[1]),
                                GammaToLinearSpace(v[2]), v[3]);
            else
                copy->SetVector(record.nameID, v[0], v[1], v[2], v[3]);
        }
        else
            copy->SetFloatArray(record.nameID, 16, v);
    }
    // The previous copy is released only now; the new one was built from the material's sheet, not
    // from it. Pointers returned by earlier calls end here.
    ReleaseDrawProperties();
    if (copy == nullptr)
        return nullptr;
    m_DrawProperties = copy;
    m_DrawPropertiesMaterial = material.GetInstanceID();
    m_DrawPropertiesMaterialHash = material.GetPropertiesHash();
    m_DrawPropertiesBlockHash = m_CustomPropertiesHash;
    m_DrawPropertiesShader = shader;
    m_DrawPropertiesSubShader = subShaderIndex;
    return m_DrawProperties;
}

const ChannelAssigns* BaseRenderer::SetPassWithCustomProperties(Material& material, int passIndex, Shader* shader,
                                                                int subShaderIndex)
{
    const ShaderLang::PropertySheet* sheet = ApplyCustomProperties(material, shader, subShaderIndex);
    // No effective override: the shared material's own path is used, with its normal caching.
    if (sheet == nullptr)
        return material.SetPassWithShader(passIndex, shader, subShaderIndex);
    if (shader == nullptr)
        return nullptr;
    ScopedKeywords keywords(material.GetShaderKeywordSet());
    // A key of its own, so device state cached for the shared material is not reused.
    const int32_t key = int32_t(material.GetPropertiesHash() ^ m_CustomPropertiesHash ^ 0x5bd1e995u);
    return shader->ApplyPass(subShaderIndex, passIndex, key, sheet);
}

void SetObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix.GetPtr(), transformType);
}

// Counts as off when no quality settings exist.
bool GetSoftVegetation()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

bool IsPassAllowedByQuality(int pass, Material& material)
{
    Shader* shader = material.GetShader();
    ShaderLang::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    const int subShader = shader != nullptr ? shader->GetActiveSubShaderIndex() : -1;
    // A pass that cannot be resolved is reported as not allowed, so callers skip it instead of
    // drawing with a missing sub-shader.
    if (runtime == nullptr || subShader < 0 || subShader >= runtime->GetSubShaderCount())
        return false;
    const ShaderLang::SubShader& sub = runtime->GetSubShader(subShader);
    const ShaderLang::Pass* entry = pass >= 0 && pass < sub.GetTotalPassCount() ? sub.GetPass(pass) : nullptr;
    // The options are in the low 16 bits: a value of 0x00030001 passes 1 to the other overload.
    return entry != nullptr && IsPassAllowedByQuality(int(entry->m_LightModeAndOptions & 0xFFFF));
}

bool IsPassAllowedByQuality(int requiredOptions)
{
    // Bit 0 is the one option known here, and a pass requiring another bit is refused. So 0 is
    // allowed, 1 depends on soft vegetation, and 2 or 3 is rejected whatever the quality level.
    if ((requiredOptions & ~1) != 0)
        return false;
    return (requiredOptions & 1) == 0 || GetSoftVegetation();
}
