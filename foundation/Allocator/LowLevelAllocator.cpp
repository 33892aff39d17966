#include "foundation/Allocator/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > (SIZE_MAX - kPrefixSize) / size)
        return nullptr;
    const size_t bytes = count * size;
    return Finish(std::calloc(1, bytes + kPrefixSize), bytes);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kPrefixSize)
        return nullptr;
    void* raw = std::realloc(static_cast<uint8_t*>(ptr) - kPrefixSize, size + kPrefixSize);
    return Finish(raw, size);
}
