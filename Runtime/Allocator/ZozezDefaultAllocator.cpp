#include "Runtime/Allocator/ZozezDefaultAllocator.h"

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/detail/ZozezDefaultAllocatorImpl.h"

template class ZozezDefaultAllocator<LowLevelAllocator>;
