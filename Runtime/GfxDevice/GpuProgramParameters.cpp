/*
 * Collects the parameters a GPU programme declares and, for each draw or recording, writes their
 * current values into one flat byte stream. The Add methods fill the lists and add up the stream
 * size; SortAndIndex then orders the value parameters by name and builds the index FindParam
 * reads. PrepareValues walks the lists in a fixed order: loose values, constant-buffer values,
 * textures, buffers. The stream carries no names, so its reader must walk the same sorted lists in
 * the same order. When patches are given, values that may change before replay are also noted by
 * their offset from base; the Record functions do the same for single values.
 */
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include "Runtime/GfxDevice/GfxPatchInfo.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kValueBytesVector = 16;
// A 4-byte count followed by 16 floats: 4 + 16 * 4 = 68.
constexpr int kValueBytesMatrix = 68;
constexpr int kValueBytesTexture = 80;
constexpr int kValueBytesBuffer = 4;
constexpr int kMaxOrdinaryNameID = 1073741823;

bool IsOrdinaryNameID(int id)
{
    return id >= -1 && id <= kMaxOrdinaryNameID;
}

void SortByName(std::vector<GpuProgramParameters::ValueParameter>& params)
{
    // Stable, so parameters with equal names keep the order in which they were added.
    std::stable_sort(params.begin(), params.end(),
                     [](const GpuProgramParameters::ValueParameter& a, const GpuProgramParameters::ValueParameter& b) {
                         return a.nameID < b.nameID;
                     });
}

// Writes one value at out and returns the position after it. Scalars and vectors take 16 bytes
// without a count; matrices and arrays take a count and then their floats. Values from the
// property sheet or the built-ins get no patch, while a missing one gets a patch with a null
// source.
uint8_t* WriteValueParameter(const GpuProgramParameters::ValueParameter& param, const GfxPropertySource& props,
                             uint8_t* out, const uint8_t* base, GfxPatchInfo* patches)
{
    PropertyLookup lookup;
    if (param.rowCount == 1 && param.arraySize <= 1)
    {
        // Zeros fill the unused components, so a single float still takes a full 16-byte slot,
        // matching what AddVectorParam reserved.
        float values[4] = {0, 0, 0, 0};
        int patchType = GfxPatch::kTypeVector;
        if (param.colCount == 1)
        {
            values[0] = props.GetFloat(param.nameID, lookup);
            patchType = GfxPatch::kTypeFloat;
        }
        else
        {
            props.GetVector(param.nameID, values, lookup);
        }
        std::memcpy(out, values, sizeof(values));
        if (patches != nullptr && IsPatchableKind(lookup.kind))
            patches->AddPatch(patchType, param.nameID, lookup.kind == kShaderPropMissing ? nullptr : lookup.source,
                              size_t(out - base));
        return out + kValueBytesVector;
    }
    // At least 16 floats are requested, so a 3x3 matrix asks for 16 and not 9. That is the room
    // AddMatrixParam reserved.
    const int wanted = std::max(int(param.rowCount) * param.arraySize * int(param.colCount), 16);
    // The floats are written in place behind the count, so out must be 4-byte aligned. Every entry
    // size is a multiple of 4, which keeps later entries aligned if the buffer starts so.
    float* floats = reinterpret_cast<float*>(out + 4);
    const int count = props.GetValues(param.nameID, floats, wanted, lookup);
    const int32_t count32 = count;
    std::memcpy(out, &count32, 4);
    if (patches != nullptr && IsPatchableKind(lookup.kind))
        patches->AddPatch(GfxPatch::kTypeMatrix, param.nameID, lookup.kind == kShaderPropMissing ? nullptr : lookup.source,
                          size_t(out + 4 - base));
    // Advances by the floats really written, so a source that returns 4 makes the entry 20 bytes
    // long and the next one follows directly. A reader has to step by the stored count.
    return out + 4 + count * 4;
}
} // namespace

void GpuProgramParameters::AddToNames(int nameID, int bytes, GpuProgramNameSet* names)
{
    if (names == nullptr || !IsOrdinaryNameID(nameID))
        return;
    // A name counts once per set, with the size it was first added with: the same vector declared
    // by two programmes sharing the set adds 16 bytes, not 32.
    if (names->ids.insert(nameID).second)
        names->totalBytes += bytes;
}

void GpuProgramParameters::AddVectorParam(int index, int type, int dimension, const char* name, int cbIndex,
                                          GpuProgramNameSet* names)
{
    // An index outside the list gives -1 here and puts the parameter among the loose values below,
    // so a constant buffer must be added before its parameters.
    const int cbId = cbIndex >= 0 && cbIndex < int(m_ConstantBuffers.size()) ? m_ConstantBuffers[cbIndex].nameID : -1;
    // A name taken as a built-in is held in m_BuiltinParams alone: it gets no value parameter, no
    // stream bytes and no entry in names.
    if (SetBuiltinInstanceVectorIndex(m_BuiltinParams, name, index, dimension, cbId))
        return;
    ValueParameter param;
    param.nameID = PropertyNameToID(name);
    param.index = index;
    param.arraySize = 1;
    param.type = type;
    param.rowCount = 1;
    param.colCount = uint8_t(dimension);
    if (cbIndex >= 0 && cbIndex < int(m_ConstantBuffers.size()))
        m_ConstantBuffers[cbIndex].valueParams.push_back(param);
    else
        m_ValueParams.push_back(param);
    m_ValuesSize += kValueBytesVector;
    // The new parameter is out of order and absent from the name index until SortAndIndex runs
    // again.
    m_Status = kStatusDirty;
    AddToNames(param.nameID, kValueBytesVector, names);
}

void GpuProgramParameters::AddMatrixParam(int index, int type, const char* name, int rowCount, int colCount,
                                          int cbIndex, GpuProgramNameSet* names)
{
    const int cbId = cbIndex >= 0 && cbIndex < int(m_ConstantBuffers.size()) ? m_ConstantBuffers[cbIndex].nameID : -1;
    // As with vectors, a built-in matrix leaves the value lists and the stream size unchanged.
    if (SetBuiltinInstanceMatrixIndex(m_BuiltinParams, name, index, rowCount, colCount, cbId))
        return;
    ValueParameter param;
    param.nameID = PropertyNameToID(name);
    param.index = index;
    param.arraySize = 1;
    param.type = type;
    param.rowCount = uint8_t(rowCount);
    param.colCount = uint8_t(colCount);
    if (cbIndex >= 0 && cbIndex < int(m_ConstantBuffers.size()))
        m_ConstantBuffers[cbIndex].valueParams.push_back(param);
    else
        m_ValueParams.push_back(param);
    m_ValuesSize += kValueBytesMatrix;
    m_Status = kStatusDirty;
    AddToNames(param.nameID, kValueBytesMatrix, names);
}

void GpuProgramParameters::AddTextureParam(const char* name, int index, int samplerIndex, int dimension,
                                           GpuProgramNameSet* names)
{
    TextureParameter param;
    param.nameID = PropertyNameToID(name);
    param.index = index;
    param.samplerIndex = samplerIndex;
    param.dimension = dimension;
    m_TextureParams.push_back(param);
    m_ValuesSize += kValueBytesTexture;
    m_Status = kStatusDirty;
    AddToNames(param.nameID, kValueBytesTexture, names);
}

// SortAndIndex does not touch buffer parameters, so the status can stay as it is; they are written
// in the order added.
void GpuProgramParameters::AddBufferParam(int index, const char* name, GpuProgramNameSet* names)
{
    BufferParameter param;
    param.nameID = PropertyNameToID(name);
    param.index = index;
    m_BufferParams.push_back(param);
    m_ValuesSize += kValueBytesBuffer;
    AddToNames(param.nameID, kValueBytesBuffer, names);
}

int GpuProgramParameters::AddConstantBuffer(int nameID, int size, int bindIndex)
{
    ConstantBuffer cb;
    cb.nameID = nameID;
    cb.size = size;
    cb.bindIndex = bindIndex;
    m_ConstantBuffers.push_back(cb);
    // The result is the cbIndex to pass to AddVectorParam and AddMatrixParam.
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParameters::SortAndIndex()
{
    m_NameIndex.clear();
    // Each list is sorted before it is indexed, because the index stores positions that a later
    // sort would make stale. Pointers obtained from FindParam do not survive this either.
    SortByName(m_ValueParams);
    for (size_t i = 0; i < m_ValueParams.size(); ++i)
        m_NameIndex.push_back({m_ValueParams[i].nameID, int32_t((uint32_t(i) << 16) | 0xFFFFu)});
    for (size_t cb = 0; cb < m_ConstantBuffers.size(); ++cb)
    {
        SortByName(m_ConstantBuffers[cb].valueParams);
        for (size_t i = 0; i < m_ConstantBuffers[cb].valueParams.size(); ++i)
            m_NameIndex.push_back({m_ConstantBuffers[cb].valueParams[i].nameID,
                                   int32_t((uint32_t(i) << 16) | (uint32_t(cb) & 0xFFFFu))});
    }
    // Loose values were entered first and the sort is stable, so for a name present in several
    // places FindParam returns the loose one, then the lowest buffer.
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](const ParamLocation& a, const ParamLocation& b) { return a.nameID < b.nameID; });
    m_Status = kStatusReady;
}

void GpuProgramParameters::MakeReady()
{
    if (m_Status == kStatusDirty)
        SortAndIndex();
}

// Reads the index as it stands and does not rebuild it, so MakeReady must have run since the last
// parameter was added. Returns null, with outCBIndex untouched, when the name is not found.
const GpuProgramParameters::ValueParameter* GpuProgramParameters::FindParam(int nameID, int* outCBIndex) const
{
    for (const ParamLocation& loc : m_NameIndex)
    {
        if (loc.nameID != nameID)
            continue;
        // The signed 16-bit cast turns 0xFFFF back into -1, the mark of a loose value.
        const int cb = int16_t(loc.location & 0xFFFF);
        const int index = int(uint32_t(loc.location) >> 16);
        if (outCBIndex != nullptr)
            *outCBIndex = cb;
        if (cb < 0)
            return &m_ValueParams[index];
        return &m_ConstantBuffers[cb].valueParams[index];
    }
    return nullptr;
}

// The dimension is part of the key: one name may be declared for both a 2D and a cube texture.
const GpuProgramParameters::TextureParameter* GpuProgramParameters::FindTextureParam(int nameID, int dimension) const
{
    for (const TextureParameter& t : m_TextureParams)
        if (t.nameID == nameID && t.dimension == dimension)
            return &t;
    return nullptr;
}

// Writes at buffer and returns the end of the written bytes; base is the start of the whole
// recording, from which patch offsets count. With buffer 32 bytes past base, a second vector is
// patched at 32 + 16 = 48.
uint8_t* GpuProgramParameters::PrepareValues(const GfxPropertySource& props, uint8_t* buffer, const uint8_t* base,
                                             GfxPatchInfo* patches, bool* outRecordingFailed) const
{
    // The first call after a change sorts the lists despite being const. Calling MakeReady
    // beforehand keeps this call from modifying the object.
    if (m_Status == kStatusDirty)
        const_cast<GpuProgramParameters*>(this)->SortAndIndex();
    uint8_t* out = buffer;
    for (const ValueParameter& param : m_ValueParams)
        out = WriteValueParameter(param, props, out, base, patches);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        for (const ValueParameter& param : cb.valueParams)
            out = WriteValueParameter(param, props, out, base, patches);
    for (const TextureParameter& t : m_TextureParams)
    {
        if (patches != nullptr)
        {
            // A missing texture does not stop the walk: its entry is still written and the layout
            // stays the same. The flag is set but never cleared here, so the caller must start it
            // at false.
            if (!RecordTexture(out, base, t.nameID, -1, t.dimension, props, *patches) && outRecordingFailed)
                *outRecordingFailed = true;
        }
        else
        {
            TexEnvData entry;
            PropertyLookup lookup;
            int matrixName = -1;
            int matrixKind = 0;
            props.GetTexture(t.nameID, t.dimension, entry, lookup, matrixName, matrixKind);
            std::memcpy(out, &entry, sizeof(entry));
        }
        out += kValueBytesTexture;
    }
    for (const BufferParameter& b : m_BufferParams)
    {
        PropertyLookup lookup;
        const int32_t value = props.GetBuffer(b.nameID, lookup);
        std::memcpy(out, &value, 4);
        if (patches != nullptr && IsPatchableKind(lookup.kind))
            patches->AddPatch(GfxPatch::kTypeBuffer, b.nameID, lookup.kind == kShaderPropMissing ? nullptr : lookup.source,
                              size_t(out - base));
        out += kValueBytesBuffer;
    }
    return out;
}

// Records a bare 4-byte float, unlike the 16-byte slot of WriteValueParameter. A name id of -1
// means the literal in ref.value; otherwise the looked-up value replaces it.
uint8_t* RecordFloat(uint8_t* dest, const uint8_t* base, const ShaderPropertyRef& ref, const GfxPropertySource& props,
                     GfxPatchInfo& patches)
{
    float value = ref.value;
    if (ref.nameID != -1)
    {
        PropertyLookup lookup;
        value = props.GetFloat(ref.nameID, lookup);
        if (IsPatchableKind(lookup.kind))
            patches.AddPatch(GfxPatch::kTypeFloat, ref.nameID, lookup.kind == kShaderPropMissing ? nullptr : lookup.source,
                             size_t(dest - base));
    }
    std::memcpy(dest, &value, 4);
    return dest + 4;
}

uint8_t* RecordVector(uint8_t* dest, const uint8_t* base, const ShaderVectorRef& ref, const GfxPropertySource& props,
                      GfxPatchInfo& patches)
{
    // Without a name of its own the vector is recorded component by component, so each named
    // component gets its own float patch and literals get none.
    if (ref.nameID == -1)
    {
        for (const ShaderPropertyRef& component : ref.components)
            dest = RecordFloat(dest, base, component, props, patches);
        return dest;
    }
    float values[4];
    PropertyLookup lookup;
    props.GetVector(ref.nameID, values, lookup);
    if (IsPatchableKind(lookup.kind))
        patches.AddPatch(GfxPatch::kTypeVector, ref.nameID, lookup.kind == kShaderPropMissing ? nullptr : lookup.source,
                         size_t(dest - base));
    std::memcpy(dest, values, sizeof(values));
    return dest + sizeof(values);
}

// Writes the 80-byte entry at dest and leaves advancing to the caller. False means the property is
// missing, in which case no patch is added.
bool RecordTexture(uint8_t* dest, const uint8_t* base, int nameID, int matrixNameID, int dimension,
                   const GfxPropertySource& props, GfxPatchInfo& patches)
{
    TexEnvData entry;
    PropertyLookup lookup;
    int envMatrixName = -1;
    int matrixKind = kShaderPropFromSheet;
    props.GetTexture(nameID, dimension, entry, lookup, envMatrixName, matrixKind);
    // Copied before the missing test, so dest is filled even when the result is false.
    std::memcpy(dest, &entry, sizeof(entry));
    if (lookup.kind == kShaderPropMissing)
        return false;
    uint32_t flags = 0;
    if (lookup.kind == kShaderPropFromGlobal || lookup.kind == kShaderPropFromOther)
        flags |= GfxTexturePatch::kPatchTexture;
    // The caller's matrix name takes precedence over the one the texture reports; with neither, no
    // matrix patch is made.
    const int matrixName = matrixNameID != -1 ? matrixNameID : envMatrixName;
    if (matrixName != -1 && IsPatchableKind(matrixKind))
        flags |= GfxTexturePatch::kPatchMatrix;
    // Texture and matrix are judged apart: a texture from the sheet with a global matrix gets a
    // patch with kPatchMatrix alone, and one with both from the sheet gets none.
    if (flags != 0)
    {
        GfxTexturePatch patch;
        patch.nameID = nameID;
        patch.matrixNameID = matrixNameID;
        patch.environment = lookup.source;
        patch.dimension = dimension;
        patch.offset = size_t(dest - base);
        patch.flags = flags;
        patches.texturePatches.push_back(patch);
    }
    return true;
}
