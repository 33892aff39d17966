#pragma once
// The open-addressing table keyed by a pair of colliders that holds the contact records
// and the ignored pairs: power-of-two bucket counts from 32, quadratic probing, empty
// buckets hold the null pair and erased ones the all-ones pair; it grows before it is
// half full (erased buckets counted) and shrinks on the next insertion after erasures
// leave fewer than a fifth of its buckets live. Erasing never moves entries, so a walk
// over the buckets may erase as it goes. Main thread.

#include <cstddef>
#include <cstdint>
#include <vector>

// The two colliders' instance identifiers, lower first.
struct ColliderPairKey
{
    int32_t a = 0;
    int32_t b = 0;

    static ColliderPairKey Make(int32_t first, int32_t second)
    {
        return first <= second ? ColliderPairKey{first, second} : ColliderPairKey{second, first};
    }
    bool Contains(int32_t id) const { return a == id || b == id; }
    friend bool operator==(const ColliderPairKey& x, const ColliderPairKey& y) { return x.a == y.a && x.b == y.b; }
};

// The pair hash, in 32-bit unsigned arithmetic.
inline uint32_t HashColliderPair(const ColliderPairKey& key)
{
    const uint32_t a = static_cast<uint32_t>(key.a);
    const uint32_t b = static_cast<uint32_t>(key.b);
    const uint32_t x = a * 4097u + 0x7ED55D16u;
    const uint32_t y = (b ^ x ^ (x >> 19) ^ 0xC761C23Cu) * 33u;
    return (y + 0xE9F8CC1Du) ^ ((y + 0x165667B1u) << 9);
}

template <class Value>
class ColliderPairTable
{
public:
    static constexpr size_t kMinBuckets = 32;

    struct Bucket
    {
        ColliderPairKey key;
        Value value{};
    };

    ColliderPairTable() : m_Buckets(kMinBuckets) {}

    size_t Size() const { return m_Live; }
    size_t BucketCount() const { return m_Buckets.size(); }
    bool Empty() const { return m_Live == 0; }

    Value* Find(const ColliderPairKey& key)
    {
        const size_t index = FindIndex(key);
        return index == kNotFound ? nullptr : &m_Buckets[index].value;
    }

    // The entry for the key, inserting a value-initialised one when absent.
    Value& Insert(const ColliderPairKey& key, bool* inserted = nullptr)
    {
        const size_t found = FindIndex(key);
        if (found != kNotFound)
        {
            if (inserted)
                *inserted = false;
            return m_Buckets[found].value;
        }
        if (inserted)
            *inserted = true;
        if (m_ErasedSinceInsert)
        {
            m_ErasedSinceInsert = false;
            size_t target = m_Buckets.size();
            while (target > kMinBuckets && m_Live * 5 < target)
                target /= 2;
            if (target != m_Buckets.size())
                Rebuild(target);
        }
        if ((m_Used + 1) * 2 > m_Buckets.size())
        {
            size_t target = kMinBuckets;
            while (target <= (m_Live + 1) * 2)
                target *= 2;
            Rebuild(target);
        }
        const size_t index = FindFreeIndex(key);
        Bucket& bucket = m_Buckets[index];
        if (!IsErased(bucket.key))
            ++m_Used;
        bucket.key = key;
        bucket.value = Value{};
        ++m_Live;
        return bucket.value;
    }

    bool Erase(const ColliderPairKey& key)
    {
        const size_t index = FindIndex(key);
        if (index == kNotFound)
            return false;
        EraseAt(index);
        return true;
    }

    // Bucket walk: live entries are those with IsLive(i).
    bool IsLive(size_t index) const { return IsLiveKey(m_Buckets[index].key); }
    Bucket& At(size_t index) { return m_Buckets[index]; }
    void EraseAt(size_t index)
    {
        Bucket& bucket = m_Buckets[index];
        if (!IsLiveKey(bucket.key))
            return;
        bucket.key = ColliderPairKey{-1, -1};
        bucket.value = Value{};
        --m_Live;
        m_ErasedSinceInsert = true;
    }

    void Clear()
    {
        m_Buckets.assign(kMinBuckets, Bucket{});
        m_Live = m_Used = 0;
        m_ErasedSinceInsert = false;
    }

private:
    static constexpr size_t kNotFound = static_cast<size_t>(-1);

    static bool IsEmpty(const ColliderPairKey& key) { return key.a == 0 && key.b == 0; }
    static bool IsErased(const ColliderPairKey& key) { return key.a == -1 && key.b == -1; }
    static bool IsLiveKey(const ColliderPairKey& key) { return !IsEmpty(key) && !IsErased(key); }

    size_t FindIndex(const ColliderPairKey& key) const
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t index = HashColliderPair(key) & mask;
        for (size_t probe = 1; probe <= m_Buckets.size(); ++probe)
        {
            const ColliderPairKey& current = m_Buckets[index].key;
            if (IsEmpty(current))
                return kNotFound;
            if (current == key)
                return index;
            index = (index + probe) & mask;
        }
        return kNotFound;
    }

    size_t FindFreeIndex(const ColliderPairKey& key) const
    {
        const size_t mask = m_Buckets.size() - 1;
        size_t index = HashColliderPair(key) & mask;
        for (size_t probe = 1;; ++probe)
        {
            if (!IsLiveKey(m_Buckets[index].key))
                return index;
            index = (index + probe) & mask;
        }
    }

    void Rebuild(size_t bucketCount)
    {
        std::vector<Bucket> old(bucketCount);
        old.swap(m_Buckets);
        m_Live = m_Used = 0;
        for (Bucket& bucket : old)
        {
            if (!IsLiveKey(bucket.key))
                continue;
            const size_t index = FindFreeIndex(bucket.key);
            m_Buckets[index] = std::move(bucket);
            ++m_Live;
            ++m_Used;
        }
    }

    std::vector<Bucket> m_Buckets;
    size_t m_Live = 0;
    size_t m_Used = 0;   // live and erased buckets
    bool m_ErasedSinceInsert = false;
};
