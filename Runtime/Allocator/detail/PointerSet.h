#pragma once
// A thread-safe set of block addresses, sharded by 64 MiB address region with one
// mutex per shard: the system heap serves each thread from its own arena region,
// so threads mostly touch their own shards. Tables live on the system heap (never
// on the memory manager), so it can track the blocks of the global operator new.
// Construction does not allocate.

#include <cstddef>
#include <cstdint>
#include <pthread.h>

class PointerSet
{
public:
    PointerSet();
    ~PointerSet();
    PointerSet(const PointerSet&) = delete;
    PointerSet& operator=(const PointerSet&) = delete;

    // False only when the set is full and cannot grow.
    bool Insert(const void* ptr);
    // False when ptr was not in the set.
    bool Erase(const void* ptr);
    bool Contains(const void* ptr) const;
    size_t Count() const;

private:
    static constexpr int kShardCount = 64;
    struct alignas(64) Shard
    {
        mutable pthread_mutex_t mutex;
        uintptr_t* slots;
        size_t capacity;
        size_t count;
    };

    static uint64_t Hash(uintptr_t key);
    static size_t ShardIndex(uintptr_t key);
    static size_t Home(const Shard& shard, uintptr_t key);
    static size_t Find(const Shard& shard, uintptr_t key);
    static bool Grow(Shard& shard);

    Shard m_Shards[kShardCount];
};
