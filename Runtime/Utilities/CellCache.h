#pragma once
// Remembers, per cell of space and per main direction, the result of an expensive
// collision query (the particle system's world collision uses it). Cells are four
// times taller than wide. The cache owns its table, a sparsehash dense hash map under the
// "STL" label; it is not thread-safe.

#include <cstddef>
#include <cstdint>

struct CellCacheVector3
{
    float x, y, z;
};

struct CellCachePayload
{
    float values[4];
};

struct CellCacheEntry
{
    uint64_t key;
    CellCachePayload payload;
    int32_t value1;
    int32_t value2;
};
static_assert(sizeof(CellCacheEntry) == 32, "cell cache entries are 32 bytes");

class CellCache
{
public:
    CellCache();
    ~CellCache();
    CellCache(const CellCache&) = delete;
    CellCache& operator=(const CellCache&) = delete;

    // Stores the entry of the position's cell and the direction's main axis, replacing
    // an earlier one with the same key.
    bool Store(const CellCacheVector3& position, const CellCacheVector3& direction, const CellCachePayload& payload,
               int32_t value1, int32_t value2, float cellSize);
    // Copies the entry out and returns true when the cell and direction have one.
    bool Find(const CellCacheVector3& position, const CellCacheVector3& direction, CellCachePayload& outPayload,
              int32_t& outValue1, int32_t& outValue2, float cellSize) const;

    size_t GetEntryCount() const;
    size_t GetBucketCount() const;

    // 0/1 for +x/-x, 2/3 for +y/-y, 4/5 for +z/-z, by the largest component (x wins ties).
    static int ComputeDirectionCode(const CellCacheVector3& direction);
    // MurmurHash64A of the three cell coordinates (as floats), low bits XOR the direction code.
    static uint64_t ComputeKey(const CellCacheVector3& position, const CellCacheVector3& direction, float cellSize);
    // The table's reserved keys: the MurmurHash64A of three floats with the bit pattern 0x7FFFFFFF
    // (empty) and of three zero words (deleted). A cell whose key is one of them is not kept.
    static uint64_t GetEmptyKey();
    static uint64_t GetDeletedKey();

    struct Table;

private:
    Table* m_Table;
};
