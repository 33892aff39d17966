#pragma once
// Where values sit in a recorded parameter stream that may change before the recording
// is replayed: each patch names the property, the offset of its value from the start of
// the recorded bytes and, where known, the storage the value was read from. One list per
// kind of value (floats, vectors, matrices, buffers, textures); replays visit them in the
// order floats, vectors, matrices, textures, buffers. Owned by the recording; one thread.

#include <cstddef>
#include <cstdint>
#include <vector>

struct GfxPatch
{
    enum Type : int32_t
    {
        kTypeFloat = 0,
        kTypeVector = 1,
        kTypeMatrix = 2,
        kTypeBuffer = 3,
    };
    int32_t nameID = -1;
    const void* source = nullptr; // null: look the value up again by name at replay
    size_t offset = 0;
};

struct GfxTexturePatch
{
    enum Flags : uint32_t
    {
        kPatchTexture = 1,
        kPatchMatrix = 2,
    };
    int32_t nameID = -1;
    int32_t matrixNameID = -1;
    const void* environment = nullptr;
    int32_t dimension = 0;
    size_t offset = 0;
    uint32_t flags = 0;
};

struct GfxPatchInfo
{
    std::vector<GfxPatch> floatPatches;
    std::vector<GfxPatch> vectorPatches;
    std::vector<GfxPatch> matrixPatches;
    std::vector<GfxPatch> bufferPatches;
    std::vector<GfxTexturePatch> texturePatches;

    std::vector<GfxPatch>& Patches(int type)
    {
        switch (type)
        {
        case GfxPatch::kTypeVector: return vectorPatches;
        case GfxPatch::kTypeMatrix: return matrixPatches;
        case GfxPatch::kTypeBuffer: return bufferPatches;
        default: return floatPatches;
        }
    }
    const std::vector<GfxPatch>& Patches(int type) const { return const_cast<GfxPatchInfo*>(this)->Patches(type); }
    void AddPatch(int type, int nameID, const void* source, size_t offset)
    {
        Patches(type).push_back(GfxPatch{nameID, source, offset});
    }
    bool IsEmpty() const
    {
        return floatPatches.empty() && vectorPatches.empty() && matrixPatches.empty() && bufferPatches.empty() &&
               texturePatches.empty();
    }
    void Reset()
    {
        floatPatches.clear();
        vectorPatches.clear();
        matrixPatches.clear();
        bufferPatches.clear();
        texturePatches.clear();
    }
};

// The value kinds in the order replays write and read them; textures come between
// matrices and buffers.
constexpr int kGfxPatchValueTypesBeforeTextures[] = {GfxPatch::kTypeFloat, GfxPatch::kTypeVector,
                                                     GfxPatch::kTypeMatrix};
