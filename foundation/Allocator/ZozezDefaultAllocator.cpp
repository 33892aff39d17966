/*
 * Instantiates the allocator template over LowLevelAllocator, as the header's extern declaration
 * requires.
 */
#include "foundation/Allocator/ZozezDefaultAllocator.h"

#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/detail/ZozezDefaultAllocatorImpl.h"

template class ZozezDefaultAllocator<LowLevelAllocator>;
