#include "foundation/Allocator/ZozezDefaultAllocator.h"

#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/detail/ZozezDefaultAllocatorImpl.h"

// Allocator identifiers start at 1, so zeroed entries never match.
__thread AllocatorDetail::DefaultMapCache AllocatorDetail::t_DefaultMapCache[AllocatorDetail::kDefaultMapCacheEntries];

template class ZozezDefaultAllocator<LowLevelAllocator>;
