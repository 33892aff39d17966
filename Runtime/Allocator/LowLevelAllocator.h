#pragma once
// The level below the allocators: the system heap with a 16-byte prefix that
// records the size. Thread-safe as the system heap is; null when it fails.

#include <cstddef>

class LowLevelAllocator
{
public:
    static constexpr size_t kPrefixSize = 16;

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    // The size recorded for a block of Malloc/Calloc/Realloc.
    static size_t GetSize(const void* ptr);
};
