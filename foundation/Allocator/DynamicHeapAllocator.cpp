#include "foundation/Allocator/DynamicHeapAllocator.h"

#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/detail/DynamicHeapAllocatorImpl.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
