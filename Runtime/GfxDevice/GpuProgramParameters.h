#pragma once
// The shader properties one compiled GPU programme reads and where: vector and matrix
// uniforms (global or in constant buffers), textures and buffers, plus the locations of
// the per-draw built-ins. Filled by the back end while it parses a programme; turns the
// current property values into one flat parameter buffer each time the programme is
// used, recording patches while a display list is recorded. Device thread.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

class GfxPropertySource;
struct GfxPatchInfo;

// Value types as programmes declare them.
enum ShaderParamType : int32_t
{
    kShaderParamFloat = 0,
    kShaderParamInt = 1,
    kShaderParamBool = 2,
};

// Ids the name set collects: every name id a group of programmes reads, with the bytes
// their values take.
struct GpuProgramNameSet
{
    std::set<int> ids;
    int totalBytes = 0;
};

// A literal float or, with nameID >= 0, a property reference.
struct ShaderPropertyRef
{
    float value = 0.0f;
    int32_t nameID = -1;
};

struct ShaderVectorRef
{
    ShaderPropertyRef components[4];
    int32_t nameID = -1; // the whole vector's property, -1: four separate references
};

class GpuProgramParameters
{
public:
    struct ValueParameter
    {
        int32_t nameID = -1;
        int32_t index = -1;
        int32_t arraySize = 1;
        int32_t type = kShaderParamFloat;
        uint8_t rowCount = 1;
        uint8_t colCount = 4;
    };
    struct ParamLocation
    {
        int32_t nameID = -1;
        int32_t location = 0; // low 16 bits: constant buffer (-1 global); high 16: index
    };
    struct TextureParameter
    {
        int32_t nameID = -1;
        int32_t index = -1;
        int32_t samplerIndex = -1;
        int32_t dimension = 0;
    };
    struct BufferParameter
    {
        int32_t nameID = -1;
        int32_t index = -1;
    };
    struct ConstantBuffer
    {
        int32_t nameID = -1;
        std::vector<ValueParameter> valueParams;
        int32_t size = 0;
        int32_t bindIndex = -1;
    };
    enum Status : int32_t
    {
        kStatusNew = 0,
        kStatusDirty = 1,
        kStatusReady = 2,
    };

    GpuProgramParameters() = default;

    void AddVectorParam(int index, int type, int dimension, const char* name, int cbIndex, GpuProgramNameSet* names);
    void AddMatrixParam(int index, int type, const char* name, int rowCount, int colCount, int cbIndex,
                        GpuProgramNameSet* names);
    void AddTextureParam(const char* name, int index, int samplerIndex, int dimension, GpuProgramNameSet* names);
    void AddBufferParam(int index, const char* name, GpuProgramNameSet* names);
    // Adds a constant buffer; returns its index.
    int AddConstantBuffer(int nameID, int size, int bindIndex);
    void ClearConstantBuffers() { m_ConstantBuffers.clear(); }

    // Sorts each list by name id and builds the name index (only when parameters were added).
    void MakeReady();
    const ValueParameter* FindParam(int nameID, int* outCBIndex) const;
    const TextureParameter* FindTextureParam(int nameID, int dimension) const;

    // Writes the parameter buffer from buffer on and returns its end. patches is given
    // only while recording; offsets are measured from base. buffer needs GetValuesSize() bytes.
    uint8_t* PrepareValues(const GfxPropertySource& props, uint8_t* buffer, const uint8_t* base,
                           GfxPatchInfo* patches, bool* outRecordingFailed) const;

    const std::vector<ValueParameter>& GetValueParams() const { return m_ValueParams; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_TextureParams; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_BufferParams; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    BuiltinShaderParamIndices& GetBuiltinParams() { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    int GetStatus() const { return m_Status; }

private:
    void AddToNames(int nameID, int bytes, GpuProgramNameSet* names);
    void SortAndIndex();

    // PrepareValues is logically const: it only brings the lazy index up to date.
    mutable std::vector<ValueParameter> m_ValueParams;
    mutable std::vector<ParamLocation> m_NameIndex;
    std::vector<TextureParameter> m_TextureParams;
    std::vector<BufferParameter> m_BufferParams;
    mutable std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    int m_ValuesSize = 0;
    mutable int m_Status = kStatusNew;
};

// Patch operations for single recorded property references; each writes the value at
// dest and returns the position after it.
uint8_t* RecordFloat(uint8_t* dest, const uint8_t* base, const ShaderPropertyRef& ref, const GfxPropertySource& props,
                     GfxPatchInfo& patches);
uint8_t* RecordVector(uint8_t* dest, const uint8_t* base, const ShaderVectorRef& ref, const GfxPropertySource& props,
                      GfxPatchInfo& patches);
// Fills the 80-byte texture entry at dest; false when the texture cannot be patched (missing).
bool RecordTexture(uint8_t* dest, const uint8_t* base, int nameID, int matrixNameID, int dimension,
                   const GfxPropertySource& props, GfxPatchInfo& patches);
