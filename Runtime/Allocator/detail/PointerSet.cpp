#include "Runtime/Allocator/detail/PointerSet.h"

#include <cstdlib>

namespace
{
constexpr size_t kPointerSetMinCapacity = 64;
constexpr size_t kPointerSetNotFound = ~size_t(0);

class PointerSetShardLock
{
public:
    explicit PointerSetShardLock(pthread_mutex_t& mutex) : m_Mutex(mutex) { pthread_mutex_lock(&m_Mutex); }
    ~PointerSetShardLock() { pthread_mutex_unlock(&m_Mutex); }
    PointerSetShardLock(const PointerSetShardLock&) = delete;
    PointerSetShardLock& operator=(const PointerSetShardLock&) = delete;

private:
    pthread_mutex_t& m_Mutex;
};
} // namespace

PointerSet::PointerSet()
{
    for (Shard& shard : m_Shards)
    {
        pthread_mutex_init(&shard.mutex, nullptr);
        shard.slots = nullptr;
        shard.capacity = 0;
        shard.count = 0;
    }
}

PointerSet::~PointerSet()
{
    for (Shard& shard : m_Shards)
    {
        std::free(shard.slots);
        pthread_mutex_destroy(&shard.mutex);
    }
}

uint64_t PointerSet::Hash(uintptr_t key)
{
    return static_cast<uint64_t>(key >> 4) * 0x9E3779B97F4A7C15ull;
}

size_t PointerSet::ShardIndex(uintptr_t key)
{
    return static_cast<size_t>((static_cast<uint64_t>(key >> 26) * 0x9E3779B97F4A7C15ull) >> 58);
}

size_t PointerSet::Home(const Shard& shard, uintptr_t key)
{
    return static_cast<size_t>(Hash(key) >> 20) & (shard.capacity - 1);
}

size_t PointerSet::Find(const Shard& shard, uintptr_t key)
{
    if (shard.capacity == 0)
        return kPointerSetNotFound;
    const size_t mask = shard.capacity - 1;
    for (size_t i = Home(shard, key);; i = (i + 1) & mask)
    {
        if (shard.slots[i] == key)
            return i;
        if (shard.slots[i] == 0)
            return kPointerSetNotFound;
    }
}

bool PointerSet::Grow(Shard& shard)
{
    const size_t capacity = shard.capacity ? shard.capacity * 2 : kPointerSetMinCapacity;
    uintptr_t* slots = static_cast<uintptr_t*>(std::calloc(capacity, sizeof(uintptr_t)));
    if (slots == nullptr)
        return false;
    Shard grown{};
    grown.slots = slots;
    grown.capacity = capacity;
    for (size_t i = 0; i < shard.capacity; ++i)
    {
        const uintptr_t key = shard.slots[i];
        if (key == 0)
            continue;
        size_t j = Home(grown, key);
        while (slots[j] != 0)
            j = (j + 1) & (capacity - 1);
        slots[j] = key;
    }
    std::free(shard.slots);
    shard.slots = slots;
    shard.capacity = capacity;
    return true;
}

bool PointerSet::Insert(const void* ptr)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (key == 0)
        return false;
    Shard& shard = m_Shards[ShardIndex(key)];
    PointerSetShardLock lock(shard.mutex);
    if (Find(shard, key) != kPointerSetNotFound)
        return true;
    // Grow at half load; a failed growth still fills the table up to one free slot.
    if ((shard.count + 1) * 2 > shard.capacity && !Grow(shard) && shard.count + 1 >= shard.capacity)
        return false;
    size_t i = Home(shard, key);
    while (shard.slots[i] != 0)
        i = (i + 1) & (shard.capacity - 1);
    shard.slots[i] = key;
    ++shard.count;
    return true;
}

bool PointerSet::Erase(const void* ptr)
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    Shard& shard = m_Shards[ShardIndex(key)];
    PointerSetShardLock lock(shard.mutex);
    size_t hole = Find(shard, key);
    if (hole == kPointerSetNotFound)
        return false;
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    const size_t mask = shard.capacity - 1;
    shard.slots[hole] = 0;
    for (size_t j = (hole + 1) & mask; shard.slots[j] != 0; j = (j + 1) & mask)
    {
        const size_t home = Home(shard, shard.slots[j]);
        const bool homeInGap = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
        if (homeInGap)
        {
            shard.slots[hole] = shard.slots[j];
            shard.slots[j] = 0;
            hole = j;
        }
    }
    --shard.count;
    return true;
}

bool PointerSet::Contains(const void* ptr) const
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(ptr);
    if (key == 0)
        return false;
    const Shard& shard = m_Shards[ShardIndex(key)];
    PointerSetShardLock lock(shard.mutex);
    return Find(shard, key) != kPointerSetNotFound;
}

size_t PointerSet::Count() const
{
    size_t total = 0;
    for (const Shard& shard : m_Shards)
    {
        PointerSetShardLock lock(shard.mutex);
        total += shard.count;
    }
    return total;
}
