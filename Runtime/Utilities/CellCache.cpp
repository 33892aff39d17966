#include "Runtime/Utilities/CellCache.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/MurmurHash.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr size_t kCellCacheMinBuckets = 32;
constexpr uint64_t kCellCacheSeed = (uint64_t(0xdeadbeefu) << 32) | 409413374u;

inline size_t CellCacheBucketOf(uint64_t key, size_t mask) { return static_cast<size_t>(key ^ (key >> 32)) & mask; }
} // namespace

struct CellCache::Slot
{
    CellCacheEntry entry;
    bool used;
};

CellCache::CellCache() { Rehash(kCellCacheMinBuckets); }

CellCache::~CellCache() { ZZ_FREE(kMemSTL, m_Slots); }

int CellCache::ComputeDirectionCode(const CellCacheVector3& d)
{
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    const float az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

uint64_t CellCache::ComputeKey(const CellCacheVector3& p, const CellCacheVector3& direction, float cellSize)
{
    const float cell[3] = {std::floor(p.x / cellSize), std::floor(p.y / (4.0f * cellSize)),
                           std::floor(p.z / cellSize)};
    return ComputeMurmurHash64A(cell, sizeof(cell), kCellCacheSeed) ^
           static_cast<uint64_t>(ComputeDirectionCode(direction));
}

const CellCache::Slot* CellCache::FindSlot(uint64_t key) const
{
    const size_t mask = m_BucketCount - 1;
    size_t index = CellCacheBucketOf(key, mask);
    // Triangular steps visit every bucket of a power-of-two table.
    for (size_t probe = 1; probe <= m_BucketCount; ++probe)
    {
        const Slot& slot = m_Slots[index];
        if (!slot.used || slot.entry.key == key)
            return &slot;
        index = (index + probe) & mask;
    }
    return nullptr;
}

void CellCache::Rehash(size_t bucketCount)
{
    Slot* oldSlots = m_Slots;
    const size_t oldCount = m_BucketCount;
    m_Slots = static_cast<Slot*>(ZZ_MALLOC(kMemSTL, bucketCount * sizeof(Slot)));
    std::memset(static_cast<void*>(m_Slots), 0, bucketCount * sizeof(Slot));
    m_BucketCount = bucketCount;
    for (size_t i = 0; i < oldCount; ++i)
    {
        if (!oldSlots[i].used)
            continue;
        Slot* slot = const_cast<Slot*>(FindSlot(oldSlots[i].entry.key));
        *slot = oldSlots[i];
    }
    ZZ_FREE(kMemSTL, oldSlots);
}

bool CellCache::Store(const CellCacheVector3& position, const CellCacheVector3& direction,
                      const CellCachePayload& payload, int32_t value1, int32_t value2, float cellSize)
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    Slot* slot = const_cast<Slot*>(FindSlot(key));
    if (slot == nullptr || !slot->used)
    {
        // Keep at most half of the buckets in use.
        if ((m_Count + 1) * 2 > m_BucketCount)
        {
            Rehash(m_BucketCount * 2);
            slot = const_cast<Slot*>(FindSlot(key));
        }
        slot->used = true;
        ++m_Count;
    }
    slot->entry = CellCacheEntry{key, payload, value1, value2};
    return true;
}

bool CellCache::Find(const CellCacheVector3& position, const CellCacheVector3& direction,
                     CellCachePayload& outPayload, int32_t& outValue1, int32_t& outValue2, float cellSize) const
{
    const Slot* slot = FindSlot(ComputeKey(position, direction, cellSize));
    if (slot == nullptr || !slot->used)
        return false;
    outPayload = slot->entry.payload;
    outValue1 = slot->entry.value1;
    outValue2 = slot->entry.value2;
    return true;
}
