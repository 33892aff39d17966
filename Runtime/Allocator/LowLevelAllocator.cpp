#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
void* LowLevelFinish(void* raw, size_t size)
{
    if (raw == nullptr)
        return nullptr;
    std::memcpy(raw, &size, sizeof(size));
    return static_cast<uint8_t*>(raw) + LowLevelAllocator::kPrefixSize;
}
} // namespace

void* LowLevelAllocator::Malloc(size_t size)
{
    if (size > SIZE_MAX - kPrefixSize)
        return nullptr;
    return LowLevelFinish(std::malloc(size + kPrefixSize), size);
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    if (size != 0 && count > (SIZE_MAX - kPrefixSize) / size)
        return nullptr;
    const size_t bytes = count * size;
    return LowLevelFinish(std::calloc(1, bytes + kPrefixSize), bytes);
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kPrefixSize)
        return nullptr;
    void* raw = std::realloc(static_cast<uint8_t*>(ptr) - kPrefixSize, size + kPrefixSize);
    return LowLevelFinish(raw, size);
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    std::free(static_cast<uint8_t*>(ptr) - kPrefixSize);
}

size_t LowLevelAllocator::GetSize(const void* ptr)
{
    if (ptr == nullptr)
        return 0;
    size_t size;
    std::memcpy(&size, static_cast<const uint8_t*>(ptr) - kPrefixSize, sizeof(size));
    return size;
}
