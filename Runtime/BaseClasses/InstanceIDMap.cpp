#include "Runtime/BaseClasses/InstanceIDMap.h"

#include "foundation/Allocator/MemoryManager.h"

namespace
{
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
    if (m_Buckets)
        FreeWithLabel(m_Buckets, kMemSTL);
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

size_t InstanceIDMap::MinBucketsFor(size_t entries)
{
    size_t count = kMinBuckets;
    while (entries >= count / 2)
        count *= 2;
    return count;
}

const InstanceIDMap::Bucket* InstanceIDMap::FindBucket(int32_t instanceID) const
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return nullptr;
    const size_t mask = m_BucketCount - 1;
    size_t index = Hash(instanceID) & mask;
    for (size_t probe = 1; probe <= m_BucketCount; ++probe)
    {
        const Bucket& bucket = m_Buckets[index];
        if (bucket.key == kEmptyKey)
            return nullptr;
        if (bucket.key == instanceID)
            return &bucket;
        index = (index + probe) & mask;
    }
    return nullptr;
}

Object* InstanceIDMap::Find(int32_t instanceID) const
{
    const Bucket* bucket = FindBucket(instanceID);
    return bucket ? bucket->value : nullptr;
}

bool InstanceIDMap::Insert(int32_t instanceID, Object* object)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey || FindBucket(instanceID) != nullptr)
        return false;

    if (m_ConsiderShrink)
    {
        m_ConsiderShrink = false;
        if (m_Live < m_BucketCount / 5 && m_BucketCount > kMinBuckets)
        {
            size_t count = m_BucketCount / 2;
            while (count > kMinBuckets && m_Live < count / 5)
                count /= 2;
            Rebuild(count);
        }
    }
    if (m_Live + m_Deleted + 1 > m_BucketCount / 2)
        Rebuild(MinBucketsFor(m_Live + 1));

    const size_t mask = m_BucketCount - 1;
    size_t index = Hash(instanceID) & mask;
    Bucket* reuse = nullptr;
    for (size_t probe = 1;; ++probe)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.key == kEmptyKey)
            break;
        if (bucket.key == kDeletedKey && reuse == nullptr)
            reuse = &bucket;
        index = (index + probe) & mask;
    }
    Bucket& target = reuse ? *reuse : m_Buckets[index];
    if (reuse)
        --m_Deleted;
    target.key = instanceID;
    target.value = object;
    ++m_Live;
    return true;
}

bool InstanceIDMap::Erase(int32_t instanceID)
{
    Bucket* bucket = const_cast<Bucket*>(FindBucket(instanceID));
    if (bucket == nullptr)
        return false;
    bucket->key = kDeletedKey;
    bucket->value = nullptr;
    --m_Live;
    ++m_Deleted;
    m_ConsiderShrink = true;
    return true;
}

void InstanceIDMap::Rebuild(size_t bucketCount)
{
    Bucket* buckets = static_cast<Bucket*>(
        MallocWithLabel(bucketCount * sizeof(Bucket), alignof(Bucket) > 16 ? alignof(Bucket) : 16, kMemSTL, 0,
                        __FILE__, __LINE__));
    for (size_t i = 0; i < bucketCount; ++i)
    {
        buckets[i].key = kEmptyKey;
        buckets[i].value = nullptr;
    }
    const size_t mask = bucketCount - 1;
    for (size_t i = 0; i < m_BucketCount; ++i)
    {
        const Bucket& old = m_Buckets[i];
        if (old.key == kEmptyKey || old.key == kDeletedKey)
            continue;
        size_t index = Hash(old.key) & mask;
        for (size_t probe = 1; buckets[index].key != kEmptyKey; ++probe)
            index = (index + probe) & mask;
        buckets[index] = old;
    }
    if (m_Buckets)
        FreeWithLabel(m_Buckets, kMemSTL);
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    m_Deleted = 0;
}
