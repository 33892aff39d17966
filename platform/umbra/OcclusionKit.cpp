#include "platform/umbra/OcclusionKit.h"

#include "Runtime/Allocator/MemoryManager.h"

#include <cstring>

struct OcclusionTome
{
    size_t size;
    uint32_t version;
    int32_t objectCount;
    // The block follows.
};

namespace
{
uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

void WriteWord(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

const uint8_t* BlockOf(const OcclusionTome* tome)
{
    return reinterpret_cast<const uint8_t*>(tome + 1);
}
} // namespace

namespace occlusion_kit
{
OcclusionTome* Load(const uint8_t* bytes, size_t byteCount)
{
    if (bytes == nullptr || byteCount < kHeaderBytes || ReadWord(bytes) != kMagic)
        return nullptr;
    const uint32_t objectCount = ReadWord(bytes + 8);
    // The table must lie inside the block.
    if (objectCount > (byteCount - kHeaderBytes) / 4)
        return nullptr;
    void* memory = MallocWithLabel(sizeof(OcclusionTome) + byteCount, 16, kMemPVS, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                   __LINE__);
    if (memory == nullptr)
        return nullptr;
    OcclusionTome* tome = static_cast<OcclusionTome*>(memory);
    tome->size = byteCount;
    tome->version = ReadWord(bytes + 4);
    tome->objectCount = int32_t(objectCount);
    std::memcpy(tome + 1, bytes, byteCount);
    return tome;
}

bool IsDeprecated(const OcclusionTome* tome)
{
    return tome != nullptr && tome->version < kFormatVersion;
}

size_t GetSize(const OcclusionTome* tome)
{
    return tome != nullptr ? tome->size : 0;
}

const uint8_t* GetData(const OcclusionTome* tome)
{
    return tome != nullptr ? BlockOf(tome) : nullptr;
}

int GetObjectCount(const OcclusionTome* tome)
{
    return tome != nullptr ? tome->objectCount : 0;
}

int32_t GetObjectUserID(const OcclusionTome* tome, int index)
{
    if (tome == nullptr || index < 0 || index >= tome->objectCount)
        return -1;
    return int32_t(ReadWord(BlockOf(tome) + kHeaderBytes + size_t(index) * 4));
}

bool IsObjectVisible(const OcclusionTome*, int)
{
    return true;
}

void Free(OcclusionTome* tome)
{
    if (tome != nullptr)
        FreeWithLabel(tome, kMemPVS);
}

size_t WriteBlock(const int32_t* userIDs, int count, uint8_t* out, size_t outCapacity)
{
    if (count < 0)
        return 0;
    const size_t size = kHeaderBytes + size_t(count) * 4;
    if (out == nullptr || outCapacity < size)
        return size;
    WriteWord(out, kMagic);
    WriteWord(out + 4, kFormatVersion);
    WriteWord(out + 8, uint32_t(count));
    for (int i = 0; i < count; ++i)
        WriteWord(out + kHeaderBytes + size_t(i) * 4, uint32_t(userIDs[i]));
    return size;
}
} // namespace occlusion_kit
