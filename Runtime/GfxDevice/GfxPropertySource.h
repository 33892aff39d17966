#pragma once
// Where a device reads the current values of shader properties: the material's property
// sheet, the global sheet or the built-in values. The shader and material code implement
// it; GfxPropertyMap is a small self-contained one. Each lookup reports the kind of
// place the value came from and a pointer to its storage (for display-list patches).

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <map>
#include <vector>

enum ShaderPropertyKind : int32_t
{
    kShaderPropFromSheet = 0,
    kShaderPropFromGlobal = 1,
    kShaderPropFromOther = 2,
    kShaderPropFromBuiltin = 3,
    kShaderPropMissing = 4,
};

// Kinds whose values may change before a recorded list is replayed.
inline bool IsPatchableKind(int kind)
{
    return kind == kShaderPropFromGlobal || kind == kShaderPropFromOther || kind == kShaderPropMissing;
}

struct PropertyLookup
{
    int32_t kind = kShaderPropMissing;
    const void* source = nullptr; // storage of the value; null for missing values
};

class GfxPropertySource
{
public:
    virtual ~GfxPropertySource() = default;
    virtual float GetFloat(int nameID, PropertyLookup& lookup) const = 0;
    virtual void GetVector(int nameID, float out[4], PropertyLookup& lookup) const = 0;
    // Writes at most maxCount floats (a matrix or an array); returns how many it wrote.
    virtual int GetValues(int nameID, float* out, int maxCount, PropertyLookup& lookup) const = 0;
    // The texture bound to a property for a dimension, with its matrix property and the
    // kind of that matrix.
    virtual void GetTexture(int nameID, int dimension, TexEnvData& out, PropertyLookup& lookup,
                            int& outMatrixNameID, int& outMatrixKind) const = 0;
    virtual int32_t GetBuffer(int nameID, PropertyLookup& lookup) const = 0;
};

// Properties held in maps: floats, vectors, matrices, textures and buffers by name id.
// Everything found reports kind 0; anything else kind 4 with zero values.
class GfxPropertyMap : public GfxPropertySource
{
public:
    void SetFloat(int nameID, float value);
    void SetVector(int nameID, const float value[4]);
    void SetMatrix(int nameID, const float value[16]);
    void SetTexture(int nameID, const TexEnvData& texture);
    void SetBuffer(int nameID, int32_t buffer);

    float GetFloat(int nameID, PropertyLookup& lookup) const override;
    void GetVector(int nameID, float out[4], PropertyLookup& lookup) const override;
    int GetValues(int nameID, float* out, int maxCount, PropertyLookup& lookup) const override;
    void GetTexture(int nameID, int dimension, TexEnvData& out, PropertyLookup& lookup, int& outMatrixNameID,
                    int& outMatrixKind) const override;
    int32_t GetBuffer(int nameID, PropertyLookup& lookup) const override;

private:
    struct Values
    {
        std::vector<float> floats;
    };
    std::map<int, Values> m_Values;
    std::map<int, TexEnvData> m_Textures;
    std::map<int, int32_t> m_Buffers;
};

// Texture environments and constant colours of combiner stages, looked up in the property source
// where a stage names them (props may be null): one environment and four floats per stage.
void ResolveTextureCombinerStages(const TextureCombinerStage* stages, size_t count, const GfxPropertySource* props,
                                  std::vector<TexEnvData>& setups, std::vector<float>& colors);
