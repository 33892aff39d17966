#include "Runtime/Allocator/ZozezDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/detail/ZozezDefaultAllocatorImpl.h"

// Allocator identifiers start at 1, so zeroed entries never match.
__thread AllocatorDetail::DefaultMapCache AllocatorDetail::t_DefaultMapCache[AllocatorDetail::kDefaultMapCacheEntries];

template class ZozezDefaultAllocator<LowLevelAllocator>;
