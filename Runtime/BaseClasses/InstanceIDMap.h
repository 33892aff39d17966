#pragma once
// The map from instance identifier to live object: open addressing with triangular
// probing, keys -1 (empty) and -2 (deleted), Jenkins' integer hash, grown before an
// insertion that would pass half load and shrunk on the insertion after a removal
// when fewer than a fifth of the buckets are live. The keys lie apart from the values
// and each entry's class identifier (one block: keys, values, classes), so probes and
// rebuilds walk four bytes a bucket and a search by class touches no object. Not
// thread-safe: the object registry guards it with its lock.

#include <cstddef>
#include <cstdint>

class Object;

class InstanceIDMap
{
public:
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;
    static constexpr size_t kDefaultBuckets = 131072;

    explicit InstanceIDMap(size_t requestedBuckets = kDefaultBuckets);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    // Enters id -> object with the object's class identifier; an id already present keeps
    // its entry and false is returned.
    bool Insert(int32_t instanceID, Object* object, int32_t classID = 0);
    Object* Find(int32_t instanceID) const;
    bool Contains(int32_t instanceID) const { return FindBucket(instanceID) != kNoBucket; }
    // Turns the id's bucket into a deleted bucket; false when absent.
    bool Erase(int32_t instanceID);

    size_t Size() const { return m_Live; }
    size_t BucketCount() const { return m_BucketCount; }
    size_t DeletedCount() const { return m_Deleted; }

    // The first bucket at or after index that holds a live entry; BucketCount() when none.
    size_t SkipEmptyBuckets(size_t index) const;

    // Visits live entries in bucket order; the map must not change meanwhile.
    template <typename Visitor>
    void ForEach(Visitor&& visit) const
    {
        for (size_t group = 0; group < m_BucketCount; group += kGroupBuckets)
            for (uint32_t live = LiveMask(group); live != 0; live &= live - 1)
            {
                const size_t i = group + static_cast<size_t>(__builtin_ctz(live));
                visit(m_Keys[i], m_Values[i]);
            }
    }

    // As ForEach, with the class identifier the entry was inserted with.
    template <typename Visitor>
    void ForEachWithClass(Visitor&& visit) const
    {
        for (size_t group = 0; group < m_BucketCount; group += kGroupBuckets)
            for (uint32_t live = LiveMask(group); live != 0; live &= live - 1)
            {
                const size_t i = group + static_cast<size_t>(__builtin_ctz(live));
                visit(m_Keys[i], m_Values[i], m_ClassIDs[i]);
            }
    }

    static uint32_t Hash(int32_t instanceID);

private:
    static constexpr size_t kNoBucket = ~size_t(0);
    // Buckets are scanned sixteen keys at a time; every bucket count is a multiple of it.
    static constexpr size_t kGroupBuckets = 16;
    static_assert(kMinBuckets % kGroupBuckets == 0);

    // Bit i set when bucket group + i holds a live entry; group is a multiple of kGroupBuckets.
    uint32_t LiveMask(size_t group) const;

    // The bucket holding the id; kNoBucket when absent.
    size_t FindBucket(int32_t instanceID) const;
    void Rebuild(size_t bucketCount);
    static size_t MinBucketsFor(size_t entries);

    // One block: the keys, then the values and the class identifiers (read only where the
    // key is live).
    int32_t* m_Keys = nullptr;
    Object** m_Values = nullptr;
    int32_t* m_ClassIDs = nullptr;
    size_t m_BucketCount = 0;
    size_t m_Live = 0;
    size_t m_Deleted = 0;
    bool m_ConsiderShrink = false;
};
