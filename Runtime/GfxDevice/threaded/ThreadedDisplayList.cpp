/*
 * Replays a recorded command block with property values that are looked up anew at the time of
 * each call. Patches name the byte offsets in the recording that depend on global properties. When
 * the client is serializing, Call writes the list pointer and the current values into the command
 * stream, and Patch later reads those values back into the recorded bytes. Otherwise the bytes are
 * patched directly and replayed at once on the calling thread. Either way, UpdateClientState then
 * brings the client's own fog and shader flags in line with what the list sets, working from a
 * separate patched copy of the fog record.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Threads/CommandStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace
{
GfxGlobalPropertiesQuery g_GlobalProperties = nullptr;

const float kListIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
constexpr uint32_t kTextureBindingBytes = 16;
constexpr uint32_t kTextureMatrixBytes = 64;
// Flags bits a texture patch keeps from the recording: texture-coordinate generation
// (bits 4-7) and the identity-matrix flag (bit 8) belong to the stage, not the texture.
constexpr uint32_t kRecordedTexEnvFlags = 0x1F0u;

// Gives the bytes one value takes in the stream and in the recording. WritePatchValues and Patch
// both size their accesses with it, so a change here alters both ends together. Floats and buffer
// ids share the 4-byte default.
uint32_t PatchValueSize(int type)
{
    switch (type)
    {
    case GfxPatch::kTypeVector:
        return 16;
    case GfxPatch::kTypeMatrix:
        return 64;
    default:
        return 4;
    }
}

// Values are looked up by name every time: the storage a recording saw may be gone.
void CurrentPatchValue(int type, const GfxPatch& patch, uint8_t* out)
{
    // With no query set, or one that returns null, floats, vectors and buffer ids become zero and
    // matrices become identity, so out is filled in each case.
    const GfxPropertySource* props = g_GlobalProperties != nullptr ? g_GlobalProperties() : nullptr;
    PropertyLookup lookup;
    switch (type)
    {
    case GfxPatch::kTypeFloat:
    {
        const float value = props != nullptr ? props->GetFloat(patch.nameID, lookup) : 0.0f;
        std::memcpy(out, &value, 4);
        break;
    }
    case GfxPatch::kTypeVector:
    {
        float value[4] = {0, 0, 0, 0};
        if (props != nullptr)
            props->GetVector(patch.nameID, value, lookup);
        std::memcpy(out, value, 16);
        break;
    }
    case GfxPatch::kTypeMatrix:
    {
        float value[16];
        const int count = props != nullptr ? props->GetValues(patch.nameID, value, 16, lookup) : 0;
        // A missing property or one with fewer than 16 floats yields identity, so a partly filled
        // local array is never copied out.
        std::memcpy(out, count >= 16 && lookup.kind != kShaderPropMissing ? value : kListIdentity, 64);
        break;
    }
    default:
    {
        const int32_t value = props != nullptr ? props->GetBuffer(patch.nameID, lookup) : 0;
        std::memcpy(out, &value, 4);
        break;
    }
    }
}

// Without a property source the entry keeps the state its constructor gave it. The matrix is
// looked up under the patch's own name; the matrix name and kind that GetTexture returns are not
// used here.
void CurrentTextureValue(const GfxTexturePatch& patch, TexEnvData& entry)
{
    const GfxPropertySource* props = g_GlobalProperties != nullptr ? g_GlobalProperties() : nullptr;
    if (props == nullptr)
        return;
    PropertyLookup lookup;
    int matrixName = -1;
    int matrixKind = 0;
    props->GetTexture(patch.nameID, patch.dimension, entry, lookup, matrixName, matrixKind);
    if (patch.matrixNameID != -1)
    {
        float matrix[16];
        PropertyLookup matrixLookup;
        const int count = props->GetValues(patch.matrixNameID, matrix, 16, matrixLookup);
        std::memcpy(entry.matrix, count >= 16 && matrixLookup.kind != kShaderPropMissing ? matrix : kListIdentity, 64);
    }
}

// Stores a patch value into recorded bytes; matrices only as far as the recording held values.
void StorePatchValue(std::vector<uint8_t>& bytes, int type, const GfxPatch& patch, const uint8_t* value)
{
    uint32_t size = PatchValueSize(type);
    // A recorded matrix has its float count in the 4 bytes just before the patch offset. A count
    // of 12 gives 48 bytes to overwrite, and 20 is clamped to 16, giving 64. Writing a full 64
    // bytes over a shorter record would run into the data that follows it. The offset tests keep
    // the count read inside the buffer.
    if (type == GfxPatch::kTypeMatrix && patch.offset >= 4 && patch.offset <= bytes.size())
    {
        int32_t recordedCount = 0;
        std::memcpy(&recordedCount, bytes.data() + patch.offset - 4, 4);
        size = uint32_t(std::clamp(recordedCount, 0, 16)) * 4u;
    }
    // The remaining room is found by subtraction after the offset test, so nothing wraps around.
    // With 100 bytes and offset 90, a 16-byte value exceeds the 10 left and is dropped.
    if (patch.offset > bytes.size() || size > bytes.size() - patch.offset)
        return;
    std::memcpy(bytes.data() + patch.offset, value, size);
}

// A null binding or matrix leaves that part of the recorded entry as it was. The bounds test asks
// for room for a whole TexEnvData even when one part is written.
void StoreTextureValue(std::vector<uint8_t>& bytes, const GfxTexturePatch& patch, const uint8_t* binding,
                       const uint8_t* matrix)
{
    if (patch.offset > bytes.size() || sizeof(TexEnvData) > bytes.size() - patch.offset)
        return;
    uint8_t* at = bytes.data() + patch.offset;
    if (binding != nullptr)
    {
        // The recorded flags must be saved before the binding copy below overwrites them.
        uint32_t recordedFlags = 0;
        std::memcpy(&recordedFlags, at + offsetof(TexEnvData, flags), 4);
        std::memcpy(at, binding, kTextureBindingBytes);
        uint32_t flags = 0;
        std::memcpy(&flags, at + offsetof(TexEnvData, flags), 4);
        // Recorded flags 0x130 and new flags 0x0F5 merge to 0x135: bits 4-8 come from the
        // recording, the rest from the new texture.
        flags = (flags & ~kRecordedTexEnvFlags) | (recordedFlags & kRecordedTexEnvFlags);
        std::memcpy(at + offsetof(TexEnvData, flags), &flags, 4);
    }
    if (matrix != nullptr)
        std::memcpy(at + offsetof(TexEnvData, matrix), matrix, kTextureMatrixBytes);
}
} // namespace

// Sets the one query shared by all lists. It is consulted at each value lookup, so a new query
// takes effect from the next lookup on.
void SetDisplayListGlobalProperties(GfxGlobalPropertiesQuery query)
{
    g_GlobalProperties = query;
}

// The bytes and patches have to be in place before the fog record is extracted, because
// AppendPatchedRange reads both. A negative fog offset is kept as a marker for UpdateClientState;
// otherwise the member holds an offset into m_ClientData, not into the recording.
ThreadedDisplayList::ThreadedDisplayList(GfxDeviceClient& client, const void* bytes, int32_t size,
                                         const GfxStreamRecord& record)
    : m_Client(client), m_HasShaders(record.hasShaders), m_ChildLists(record.childLists)
{
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    if (begin != nullptr && size > 0)
        m_Recorded.bytes.assign(begin, begin + size);
    m_Recorded.patches = record.patches;
    std::copy(record.shaderActive, record.shaderActive + kShaderTypeCount, m_ShaderActive);
    m_FogRecordOffset = record.fogRecordOffset < 0
                            ? record.fogRecordOffset
                            : AppendPatchedRange(record.fogRecordOffset, int32_t(sizeof(GfxFogParams)));
}

// Gives back the references that Call took when the child lists were recorded into this one.
ThreadedDisplayList::~ThreadedDisplayList()
{
    for (ThreadedDisplayList* child : m_ChildLists)
        child->Release();
}

// Copies a range of the recording into m_ClientData with the value patches that start inside it,
// and returns its new position. Texture patches are not carried over. A range outside the
// recording appends nothing and returns -1.
int32_t ThreadedDisplayList::AppendPatchedRange(int32_t start, int32_t length)
{
    const int32_t position = int32_t(m_ClientData.bytes.size());
    if (start < 0 || length < 0 || size_t(start) + size_t(length) > m_Recorded.bytes.size())
        return -1;
    m_ClientData.bytes.insert(m_ClientData.bytes.end(), m_Recorded.bytes.begin() + start,
                              m_Recorded.bytes.begin() + start + length);
    for (const int type : {GfxPatch::kTypeFloat, GfxPatch::kTypeVector, GfxPatch::kTypeMatrix, GfxPatch::kTypeBuffer})
        for (const GfxPatch& patch : m_Recorded.patches.Patches(type))
            if (patch.offset >= size_t(start) && patch.offset < size_t(start) + size_t(length))
            {
                GfxPatch copy = patch;
                // Rebases the offset to the copy: a patch at 120 in a range starting at 100,
                // appended at position 0, moves to 20.
                copy.offset = patch.offset - size_t(start) + size_t(position);
                m_ClientData.patches.Patches(type).push_back(copy);
            }
    return position;
}

void ThreadedDisplayList::Call()
{
    GfxDeviceClient& client = m_Client;
    if (client.IsSerializing())
    {
        // Played from the main stream, the worker drops this reference after the replay;
        // recorded into another list, that list keeps it (and the worker takes its own
        // reference for each replay).
        AddRef();
        if (client.IsRecording())
            client.GetCurrentRecord().childLists.push_back(this);
        CommandStreamBuffer& stream = client.GetCommandQueue();
        stream.WriteValueType<int32_t>(kGfxCmd_DisplayList_Call);
        stream.WriteValueType(this);
        // The values follow the id and pointer directly, in the order in which Patch consumes
        // them.
        WritePatchValues(stream);
        client.SubmitCommands();
    }
    else
    {
        // CallImmediate replays on this thread, so the recording can be patched without passing
        // values through the stream.
        PatchInPlace(m_Recorded);
        client.GetWorker()->CallImmediate(this);
    }
    UpdateClientState(client);
}

// Writes value patches first, then textures, then buffers. This order, the sizes and the 4-byte
// alignment form an unmarked format shared with Patch; changing one side alone would make later
// reads take the wrong bytes.
void ThreadedDisplayList::WritePatchValues(CommandStreamBuffer& stream) const
{
    const GfxPatchInfo& patches = m_Recorded.patches;
    for (const int type : kGfxPatchValueTypesBeforeTextures)
        for (const GfxPatch& patch : patches.Patches(type))
            if (void* at = stream.GetWriteDataPointer(PatchValueSize(type), 4))
                CurrentPatchValue(type, patch, static_cast<uint8_t*>(at));
    for (const GfxTexturePatch& patch : patches.texturePatches)
    {
        TexEnvData entry;
        CurrentTextureValue(patch, entry);
        if ((patch.flags & GfxTexturePatch::kPatchTexture) != 0)
            if (void* at = stream.GetWriteDataPointer(kTextureBindingBytes, 4))
                std::memcpy(at, &entry, kTextureBindingBytes);
        if ((patch.flags & GfxTexturePatch::kPatchMatrix) != 0)
            if (void* at = stream.GetWriteDataPointer(kTextureMatrixBytes, 4))
                std::memcpy(at, entry.matrix, kTextureMatrixBytes);
    }
    for (const GfxPatch& patch : patches.bufferPatches)
        if (void* at = stream.GetWriteDataPointer(PatchValueSize(GfxPatch::kTypeBuffer), 4))
            CurrentPatchValue(GfxPatch::kTypeBuffer, patch, static_cast<uint8_t*>(at));
}

void ThreadedDisplayList::PatchInPlace(PatchableData& data)
{
    // Large enough for the biggest value, a 64-byte matrix.
    uint8_t value[64];
    for (const int type : kGfxPatchValueTypesBeforeTextures)
        for (const GfxPatch& patch : data.patches.Patches(type))
        {
            CurrentPatchValue(type, patch, value);
            StorePatchValue(data.bytes, type, patch, value);
        }
    for (const GfxTexturePatch& patch : data.patches.texturePatches)
    {
        TexEnvData entry;
        CurrentTextureValue(patch, entry);
        StoreTextureValue(
            data.bytes, patch,
            (patch.flags & GfxTexturePatch::kPatchTexture) ? reinterpret_cast<const uint8_t*>(&entry) : nullptr,
            (patch.flags & GfxTexturePatch::kPatchMatrix) ? reinterpret_cast<const uint8_t*>(entry.matrix) : nullptr);
    }
    for (const GfxPatch& patch : data.patches.bufferPatches)
    {
        CurrentPatchValue(GfxPatch::kTypeBuffer, patch, value);
        StorePatchValue(data.bytes, GfxPatch::kTypeBuffer, patch, value);
    }
}

// The reading counterpart of WritePatchValues. It walks the same patch lists, so these must not
// change between writing and reading.
void ThreadedDisplayList::Patch(CommandStreamBuffer& stream)
{
    for (const int type : kGfxPatchValueTypesBeforeTextures)
        for (const GfxPatch& patch : m_Recorded.patches.Patches(type))
            if (const void* at = stream.GetReadDataPointer(PatchValueSize(type), 4))
                StorePatchValue(m_Recorded.bytes, type, patch, static_cast<const uint8_t*>(at));
    for (const GfxTexturePatch& patch : m_Recorded.patches.texturePatches)
    {
        const void* binding = nullptr;
        const void* matrix = nullptr;
        uint8_t bindingCopy[kTextureBindingBytes];
        if ((patch.flags & GfxTexturePatch::kPatchTexture) != 0)
            if ((binding = stream.GetReadDataPointer(kTextureBindingBytes, 4)) != nullptr)
            {
                // The binding is copied out before the matrix is read, so it does not depend on
                // the earlier stream pointer staying valid across another read.
                std::memcpy(bindingCopy, binding, sizeof(bindingCopy));
                binding = bindingCopy;
            }
        if ((patch.flags & GfxTexturePatch::kPatchMatrix) != 0)
            matrix = stream.GetReadDataPointer(kTextureMatrixBytes, 4);
        StoreTextureValue(m_Recorded.bytes, patch, static_cast<const uint8_t*>(binding),
                          static_cast<const uint8_t*>(matrix));
    }
    for (const GfxPatch& patch : m_Recorded.patches.bufferPatches)
        if (const void* at = stream.GetReadDataPointer(PatchValueSize(GfxPatch::kTypeBuffer), 4))
            StorePatchValue(m_Recorded.bytes, GfxPatch::kTypeBuffer, patch, static_cast<const uint8_t*>(at));
}

// Patches m_ClientData rather than m_Recorded, whose bytes Patch rewrites from the stream when the
// command is played.
void ThreadedDisplayList::UpdateClientState(GfxDeviceClient& client)
{
    if (!m_ClientData.bytes.empty())
        PatchInPlace(m_ClientData);
    // -2 marks a list that leaves fog disabled. Other negative values, including the -1 of a
    // failed copy, leave the client's fog untouched.
    if (m_FogRecordOffset == -2)
        client.RestoreFogDisabled();
    else if (m_FogRecordOffset >= 0 && size_t(m_FogRecordOffset) + sizeof(GfxFogParams) <= m_ClientData.bytes.size())
    {
        GfxFogParams fog;
        std::memcpy(&fog, m_ClientData.bytes.data() + m_FogRecordOffset, sizeof(fog));
        client.RestoreFogParams(fog);
    }
    if (m_HasShaders)
        client.RestoreShaderActiveFlags(m_ShaderActive);
}
