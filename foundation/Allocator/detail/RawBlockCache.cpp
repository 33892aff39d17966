#include "foundation/Allocator/detail/RawBlockCache.h"

#include <pthread.h>

__thread AllocatorDetail::RawBlockCache AllocatorDetail::t_RawBlockCache;

namespace
{
pthread_key_t s_RawCacheKey;
bool s_RawCacheKeyMade = false;
pthread_once_t s_RawCacheKeyOnce = PTHREAD_ONCE_INIT;

// Runs at thread exit; blocks freed later on this thread go straight to the system heap.
void EmptyRawBlockCache(void*)
{
    AllocatorDetail::RawBlockCache& cache = AllocatorDetail::t_RawBlockCache;
    cache.state = 2;
    cache.bytes = 0;
    for (int cls = 0; cls < AllocatorDetail::kRawCacheClasses; ++cls)
    {
        while (cache.count[cls] != 0)
            LowLevelAllocator::Free(cache.blocks[cls][--cache.count[cls]]);
    }
}

void MakeRawCacheKey() { s_RawCacheKeyMade = pthread_key_create(&s_RawCacheKey, EmptyRawBlockCache) == 0; }
} // namespace

bool AllocatorDetail::StartRawBlockCache()
{
    RawBlockCache& cache = t_RawBlockCache;
    pthread_once(&s_RawCacheKeyOnce, MakeRawCacheKey);
    // Any non-null value makes the key's destructor run at thread exit.
    cache.state = s_RawCacheKeyMade && pthread_setspecific(s_RawCacheKey, &cache) == 0 ? 1 : 2;
    return cache.state == 1;
}
