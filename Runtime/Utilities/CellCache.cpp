/*
 * Caches query results in a hash map whose 64-bit key combines a cell of space with one of six
 * directions. Store and Find build the key in the same way, so they meet only when given the same
 * cell size. Two key values are reserved for the map's own empty and deleted marks, and both
 * functions turn them away before touching the map.
 */
#include "Runtime/Utilities/CellCache.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Utilities/MurmurHash.h"
#include "platform/sparsehash/DenseHash.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint64_t kCellCacheSeed = (uint64_t(0xdeadbeefu) << 32) | 409413374u;

// Repeats the word to fill 12 bytes, the same length as the three floats of a cell key.
uint64_t HashOfWords(uint32_t word)
{
    const uint32_t words[3] = {word, word, word};
    return ComputeMurmurHash64A(words, sizeof(words), kCellCacheSeed);
}
} // namespace

struct CellCache::Table
{
    struct Value
    {
        CellCachePayload payload;
        int32_t value1;
        int32_t value2;
    };
    // The keys are hashes already.
    struct KeyHash
    {
        // The key is already well mixed, so hashing it again would gain nothing.
        size_t operator()(uint64_t key) const { return static_cast<size_t>(key); }
    };
    // The map's default size is its smallest: 32 buckets.
    DenseHashMap<uint64_t, Value, kMemSTL, KeyHash> entries;
};
static_assert(sizeof(std::pair<const uint64_t, CellCache::Table::Value>) == 32, "cell cache entries are 32 bytes");

CellCache::CellCache() : m_Table(ZZ_NEW(Table, kMemSTL)())
{
    // The dense hash map needs its empty key before the first insertion, and its deleted key
    // before anything can be erased.
    m_Table->entries.set_empty_key(GetEmptyKey());
    m_Table->entries.set_deleted_key(GetDeletedKey());
}

CellCache::~CellCache() { ZZ_DELETE(m_Table, kMemSTL); }

size_t CellCache::GetEntryCount() const { return m_Table->entries.size(); }

size_t CellCache::GetBucketCount() const { return m_Table->entries.bucket_count(); }

uint64_t CellCache::GetEmptyKey()
{
    static const uint64_t key = HashOfWords(0x7FFFFFFFu);
    return key;
}

uint64_t CellCache::GetDeletedKey()
{
    static const uint64_t key = HashOfWords(0u);
    return key;
}

// The sign is taken from the largest component: (-3, 2, 1) gives 1. A tie between y and z goes to
// y, and a zero vector gives 1, because x wins the tie and is not above zero.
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
    // Floor, unlike truncation, keeps the cells on both sides of zero apart. With cell size 0.5,
    // the point (1.2, 3, -0.1) falls in cell (2, 1, -1), y being divided by 2. The cell size must
    // not be zero.
    const float cell[3] = {std::floor(p.x / cellSize), std::floor(p.y / (4.0f * cellSize)),
                           std::floor(p.z / cellSize)};
    // The direction codes 0 to 5 change only the lowest three bits, so one cell has six different
    // keys.
    return ComputeMurmurHash64A(cell, sizeof(cell), kCellCacheSeed) ^
           static_cast<uint64_t>(ComputeDirectionCode(direction));
}

bool CellCache::Store(const CellCacheVector3& position, const CellCacheVector3& direction,
                      const CellCachePayload& payload, int32_t value1, int32_t value2, float cellSize)
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    // The table cannot hold its reserved keys: such a cell is simply not cached.
    if (key == GetEmptyKey() || key == GetDeletedKey())
        return true;
    m_Table->entries[key] = Table::Value{payload, value1, value2};
    return true;
}

bool CellCache::Find(const CellCacheVector3& position, const CellCacheVector3& direction,
                     CellCachePayload& outPayload, int32_t& outValue1, int32_t& outValue2, float cellSize) const
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    if (key == GetEmptyKey() || key == GetDeletedKey())
        return false;
    const auto found = m_Table->entries.find(key);
    // On a miss the output arguments keep the values the caller gave them.
    if (found == m_Table->entries.end())
        return false;
    outPayload = found->second.payload;
    outValue1 = found->second.value1;
    outValue2 = found->second.value2;
    return true;
}
