/*
 * Keeps object pointers in a hash table whose used buckets, live and deleted together, stay at
 * half or less, so a probe meets an empty bucket and stops. Lookup, insertion and rebuild start at
 * the hash and step by 1, 2, 3 and so on; the three must stay identical or entries are lost.
 * Erasing only marks a bucket, and an insertion later reuses the mark or clears it by a rebuild.
 * After construction only an insertion moves entries.
 */
#include "Runtime/BaseClasses/InstanceIDMap.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/Allocator/MemoryManager.h"

namespace
{
// Bit i set when keys[i] (of sixteen, 16-aligned) is live: the empty (-1) and deleted (-2)
// keys are the two with key | 1 == -1.
uint32_t LiveKeys16(const int32_t* keys)
{
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi32(1);
    const __m128i allSet = _mm_set1_epi32(-1);
    uint32_t dead = 0;
    for (int quad = 0; quad < 4; ++quad)
    {
        const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(keys + 4 * quad));
        // -2 is 0xFFFFFFFE, so setting bit 0 turns it into -1 and one comparison finds both unused
        // keys.
        const __m128i unused = _mm_cmpeq_epi32(_mm_or_si128(k, one), allSet);
        dead |= static_cast<uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(unused))) << (4 * quad);
    }
    return ~dead & 0xFFFFu;
#else
    uint32_t live = 0;
    for (int i = 0; i < 16; ++i)
        live |= static_cast<uint32_t>((keys[i] | 1) != -1) << i;
    return live;
#endif
}

// Doubles from 32: 0 gives 32 and 100 gives 128. A power of two lets hash & (count - 1) select a
// bucket.
size_t RoundUpBucketCount(size_t requested)
{
    size_t count = InstanceIDMap::kMinBuckets;
    while (count < requested)
        count *= 2;
    return count;
}
} // namespace

InstanceIDMap::InstanceIDMap(size_t requestedBuckets)
{
    Rebuild(RoundUpBucketCount(requestedBuckets));
}

InstanceIDMap::~InstanceIDMap()
{
    if (m_Keys)
        FreeWithLabel(m_Keys, kMemSTL);
}

uint32_t InstanceIDMap::Hash(int32_t instanceID)
{
    uint32_t a = static_cast<uint32_t>(instanceID);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

// Entries stay below half of the result: 15 gives 32, 16 gives 64.
size_t InstanceIDMap::MinBucketsFor(size_t entries)
{
    size_t count = kMinBuckets;
    while (entries >= count / 2)
        count *= 2;
    return count;
}

uint32_t InstanceIDMap::LiveMask(size_t group) const
{
    return LiveKeys16(m_Keys + group);
}

size_t InstanceIDMap::SkipEmptyBuckets(size_t index) const
{
    if (index >= m_BucketCount)
        return m_BucketCount;
    size_t group = index & ~(kGroupBuckets - 1);
    // Index 21 lies in the group at 16, so the shift by 5 drops buckets 16 to 20.
    uint32_t live = LiveKeys16(m_Keys + group) & (0xFFFFu << (index - group));
    while (live == 0)
    {
        group += kGroupBuckets;
        if (group >= m_BucketCount)
            return m_BucketCount;
        live = LiveKeys16(m_Keys + group);
    }
    return group + static_cast<size_t>(__builtin_ctz(live));
}

size_t InstanceIDMap::FindBucket(int32_t instanceID) const
{
    // Without this test a search for -2 would match a deleted bucket.
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return kNoBucket;
    const size_t mask = m_BucketCount - 1;
    size_t index = Hash(instanceID) & mask;
    // With a power-of-two count the growing steps reach every bucket within m_BucketCount probes.
    // A deleted bucket does not end the search, as the id may lie beyond it.
    for (size_t probe = 1; probe <= m_BucketCount; ++probe)
    {
        const int32_t key = m_Keys[index];
        if (key == kEmptyKey)
            return kNoBucket;
        if (key == instanceID)
            return index;
        index = (index + probe) & mask;
    }
    return kNoBucket;
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    const size_t bucket = FindBucket(instanceID);
    return bucket != kNoBucket ? m_Values[bucket] : nullptr;
}

bool InstanceIDMap::Insert(int32_t instanceID, Object* object, int32_t classID)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey || FindBucket(instanceID) != kNoBucket)
        return false;

    if (m_ConsiderShrink)
    {
        m_ConsiderShrink = false;
        // With 128 buckets and 5 live, 5 < 25 allows 64, 5 < 12 halves again, and 32 is the floor.
        if (m_Live < m_BucketCount / 5 && m_BucketCount > kMinBuckets)
        {
            size_t count = m_BucketCount / 2;
            while (count > kMinBuckets && m_Live < count / 5)
                count /= 2;
            Rebuild(count);
        }
    }
    // Deleted buckets lengthen probes too, so they count towards the load. With 32 buckets, 5 live
    // and 11 deleted, 17 > 16 rebuilds at MinBucketsFor(6) = 32, which just clears the marks.
    if (m_Live + m_Deleted + 1 > m_BucketCount / 2)
        Rebuild(MinBucketsFor(m_Live + 1));

    const size_t mask = m_BucketCount - 1;
    size_t index = Hash(instanceID) & mask;
    size_t reuse = kNoBucket;
    for (size_t probe = 1;; ++probe)
    {
        const int32_t key = m_Keys[index];
        if (key == kEmptyKey)
            break;
        if (key == kDeletedKey && reuse == kNoBucket)
            reuse = index;
        index = (index + probe) & mask;
    }
    // The first deleted bucket met is preferred to the empty one, which puts the entry earlier on
    // its probe path.
    if (reuse != kNoBucket)
    {
        index = reuse;
        --m_Deleted;
    }
    m_Keys[index] = instanceID;
    m_Values[index] = object;
    m_ClassIDs[index] = classID;
    ++m_Live;
    return true;
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    const size_t bucket = FindBucket(instanceID);
    if (bucket == kNoBucket)
        return false;
    // An empty key here would cut off ids placed further along the same probe path.
    m_Keys[bucket] = kDeletedKey;
    --m_Live;
    ++m_Deleted;
    m_ConsiderShrink = true;
    return true;
}

// The count must be a power of two with room for the live entries, whose number does not change.
// The old block is read while the new one fills, so it is freed last; during construction
// m_BucketCount is 0 and nothing is copied.
void InstanceIDMap::Rebuild(size_t bucketCount)
{
    // The values start 16-aligned: bucket counts are powers of two of at least 32.
    static_assert(kMinBuckets * sizeof(int32_t) % 16 == 0);
    void* block = MallocWithLabel(bucketCount * (2 * sizeof(int32_t) + sizeof(Object*)), 16, kMemSTL, 0, __FILE__,
                                  __LINE__);
    int32_t* keys = static_cast<int32_t*>(block);
    Object** values = reinterpret_cast<Object**>(keys + bucketCount);
    int32_t* classIDs = reinterpret_cast<int32_t*>(values + bucketCount);
    std::fill_n(keys, bucketCount, kEmptyKey);
    const size_t mask = bucketCount - 1;
    // The live entries in bucket order, found sixteen keys at a time (about half the buckets
    // are live: a branch per bucket would guess wrong on every other one).
    for (size_t group = 0; group < m_BucketCount; group += kGroupBuckets)
        for (uint32_t live = LiveKeys16(m_Keys + group); live != 0; live &= live - 1)
        {
            const size_t i = group + static_cast<size_t>(__builtin_ctz(live));
            const int32_t key = m_Keys[i];
            size_t index = Hash(key) & mask;
            for (size_t probe = 1; keys[index] != kEmptyKey; ++probe)
                index = (index + probe) & mask;
            keys[index] = key;
            values[index] = m_Values[i];
            classIDs[index] = m_ClassIDs[i];
        }
    if (m_Keys)
        FreeWithLabel(m_Keys, kMemSTL);
    m_Keys = keys;
    m_Values = values;
    m_ClassIDs = classIDs;
    m_BucketCount = bucketCount;
    m_Deleted = 0;
}
