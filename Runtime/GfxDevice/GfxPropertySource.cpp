/*
 * Keeps shader property values in three maps keyed by name id and answers a device's lookups from
 * them. Floats, vectors and matrices share one map, so setting one kind replaces another under the
 * same id; textures and buffers live apart. A getter fills the value and its PropertyLookup
 * together, and the source it reports points into the map's own storage, so it lasts no longer
 * than that entry. ResolveTextureCombinerStages works through the GfxPropertySource interface and
 * so takes other sources too.
 */
#include "Runtime/GfxDevice/GfxPropertySource.h"

#include <algorithm>
#include <cstring>

void GfxPropertyMap::SetFloat(int nameID, float value)
{
    m_Values[nameID].floats.assign(1, value);
}

void GfxPropertyMap::SetVector(int nameID, const float value[4])
{
    m_Values[nameID].floats.assign(value, value + 4);
}

void GfxPropertyMap::SetMatrix(int nameID, const float value[16])
{
    m_Values[nameID].floats.assign(value, value + 16);
}

void GfxPropertyMap::SetTexture(int nameID, const TexEnvData& texture)
{
    m_Textures[nameID] = texture;
}

void GfxPropertyMap::SetBuffer(int nameID, int32_t buffer)
{
    m_Buffers[nameID] = buffer;
}

// A vector or matrix stored under the name answers with its first float.
float GfxPropertyMap::GetFloat(int nameID, PropertyLookup& lookup) const
{
    auto it = m_Values.find(nameID);
    if (it == m_Values.end() || it->second.floats.empty())
    {
        lookup = PropertyLookup();
        return 0.0f;
    }
    lookup.kind = kShaderPropFromSheet;
    lookup.source = it->second.floats.data();
    return it->second.floats[0];
}

void GfxPropertyMap::GetVector(int nameID, float out[4], PropertyLookup& lookup) const
{
    // Cleared first because a stored float fills just out[0]: 2.5 reads back as (2.5, 0, 0, 0).
    std::fill(out, out + 4, 0.0f);
    auto it = m_Values.find(nameID);
    if (it == m_Values.end())
    {
        lookup = PropertyLookup();
        return;
    }
    const std::vector<float>& f = it->second.floats;
    std::copy(f.begin(), f.begin() + std::min<size_t>(4, f.size()), out);
    lookup.kind = kShaderPropFromSheet;
    lookup.source = f.data();
}

// A missing name counts as maxCount zeros, but a found one returns what is stored: asked for 16
// floats, a stored vector yields 4 and leaves out[4] to out[15] untouched.
int GfxPropertyMap::GetValues(int nameID, float* out, int maxCount, PropertyLookup& lookup) const
{
    auto it = m_Values.find(nameID);
    if (it == m_Values.end())
    {
        lookup = PropertyLookup();
        std::fill(out, out + maxCount, 0.0f);
        return maxCount;
    }
    const std::vector<float>& f = it->second.floats;
    const int count = std::min<int>(maxCount, int(f.size()));
    std::copy(f.begin(), f.begin() + count, out);
    lookup.kind = kShaderPropFromSheet;
    lookup.source = f.data();
    return count;
}

void GfxPropertyMap::GetTexture(int nameID, int dimension, TexEnvData& out, PropertyLookup& lookup,
                                int& outMatrixNameID, int& outMatrixKind) const
{
    outMatrixNameID = -1;
    outMatrixKind = kShaderPropFromSheet;
    auto it = m_Textures.find(nameID);
    if (it == m_Textures.end())
    {
        out = TexEnvData();
        // The placeholder still carries the requested dimension: a 2D request gives flags 2 | 256
        // = 258.
        out.flags = TexEnvData::MakeFlags(dimension, 0, true);
        lookup = PropertyLookup();
        return;
    }
    out = it->second;
    lookup.kind = kShaderPropFromSheet;
    lookup.source = &it->second;
}

int32_t GfxPropertyMap::GetBuffer(int nameID, PropertyLookup& lookup) const
{
    auto it = m_Buffers.find(nameID);
    if (it == m_Buffers.end())
    {
        lookup = PropertyLookup();
        return 0;
    }
    lookup.kind = kShaderPropFromSheet;
    lookup.source = &it->second;
    return it->second;
}

void ResolveTextureCombinerStages(const TextureCombinerStage* stages, size_t count, const GfxPropertySource* props,
                                  std::vector<TexEnvData>& setups, std::vector<float>& colors)
{
    setups.assign(count, TexEnvData{});
    colors.assign(count * 4, 0.0f);
    for (size_t i = 0; i < count; ++i)
    {
        const TextureCombinerStage& stage = stages[i];
        TexEnvData& setup = setups[i];
        setup.flags = TexEnvData::MakeFlags(stage.dimension, stage.texGen, true);
        if (props != nullptr && stage.textureNameID >= 0)
        {
            PropertyLookup lookup;
            int matrixName = -1;
            int matrixKind = 0;
            props->GetTexture(stage.textureNameID, stage.dimension, setup, lookup, matrixName, matrixKind);
            // The stage's texgen mode wins over the one stored with the texture: flags 0x102 with
            // mode 3 become 0x132.
            setup.flags = (setup.flags & ~0xF0u) | (uint32_t(stage.texGen & 15) << 4);
        }
        // The constant goes in first, so it stands when there is no source or no colour name; a
        // named colour then overwrites all four floats.
        std::memcpy(&colors[i * 4], stage.constantColor, 16);
        if (props != nullptr && stage.colorNameID >= 0)
        {
            PropertyLookup lookup;
            props->GetVector(stage.colorNameID, &colors[i * 4], lookup);
        }
    }
}
