#pragma once
// The calling thread's recently freed small blocks of the level below, kept for its next
// allocations of the same size class so that the common allocation and free reach neither the
// system heap nor a shared structure. A block's class is its size in 16-byte steps; every block
// the cache hands out or takes has exactly its class's size (the size the level below records).
// Bounded per class and in bytes; the blocks go back to the system heap when the thread ends. Off
// under the address sanitizer, which must see every reuse.

#include "foundation/Allocator/LowLevelAllocator.h"

#include <cstddef>
#include <cstdint>

namespace AllocatorDetail
{
inline constexpr size_t kRawCacheStep = 16;
inline constexpr int kRawCacheClasses = 67; // sizes up to 1056 bytes (1 KiB with its padding)
inline constexpr size_t kRawCacheLargest = (kRawCacheClasses - 1) * kRawCacheStep;
inline constexpr int kRawCacheDepth = 16;
inline constexpr size_t kRawCacheBudget = 65536; // bytes a thread keeps at most
#if defined(ZZ_ASAN)
inline constexpr bool kRawCacheOn = false;
#else
inline constexpr bool kRawCacheOn = true;
#endif

struct RawBlockCache
{
    // 0 until the thread first keeps a block, 1 while it may keep blocks, 2 once emptied at its end.
    int state;
    uint32_t bytes;
    uint8_t count[kRawCacheClasses];
    void* blocks[kRawCacheClasses][kRawCacheDepth];
};
extern __thread RawBlockCache t_RawBlockCache;

// Arranges the calling thread's cache to be emptied at its end; false when that cannot be had.
bool StartRawBlockCache();

// A block of the level below with room for at least size bytes, or null.
inline void* TakeRawBlock(size_t size)
{
    if (!kRawCacheOn || size > kRawCacheLargest)
        return LowLevelAllocator::Malloc(size);
    const size_t cls = (size + kRawCacheStep - 1) / kRawCacheStep;
    RawBlockCache& cache = t_RawBlockCache;
    if (cache.count[cls] != 0)
    {
        cache.bytes -= static_cast<uint32_t>(cls * kRawCacheStep);
        return cache.blocks[cls][--cache.count[cls]];
    }
    return LowLevelAllocator::Malloc(cls * kRawCacheStep);
}

// Gives a block of the level below back: kept when its size is a class size and there is room.
inline void GiveRawBlock(void* raw)
{
    if (kRawCacheOn)
    {
        const size_t size = LowLevelAllocator::GetSize(raw);
        const size_t cls = size / kRawCacheStep;
        RawBlockCache& cache = t_RawBlockCache;
        if (size <= kRawCacheLargest && size % kRawCacheStep == 0 && cache.count[cls] < kRawCacheDepth &&
            cache.bytes + size <= kRawCacheBudget && (cache.state == 1 || (cache.state == 0 && StartRawBlockCache())))
        {
            cache.bytes += static_cast<uint32_t>(size);
            cache.blocks[cls][cache.count[cls]++] = raw;
            return;
        }
    }
    LowLevelAllocator::Free(raw);
}
} // namespace AllocatorDetail
