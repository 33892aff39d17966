#pragma once
// Where values sit in a recorded parameter stream that may change before the recording
// is replayed: each patch names the property, the offset of its value from the start of
// the recorded bytes and, where known, the storage the value was read from. Owned by
// the recording; one thread.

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
    int32_t type = kTypeFloat;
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
    std::vector<GfxPatch> patches;
    std::vector<GfxTexturePatch> texturePatches;

    void AddPatch(int type, int nameID, const void* source, size_t offset)
    {
        patches.push_back(GfxPatch{type, nameID, source, offset});
    }
    void Reset()
    {
        patches.clear();
        texturePatches.clear();
    }
};
