#pragma once
// A level below the allocators that fails on request, to drive their failure paths.

#include "foundation/Allocator/LowLevelAllocator.h"

#include <cstddef>
#include <cstdint>

struct FaultyLowLevelAllocator
{
    // Mallocs larger than this fail.
    static inline size_t mallocLimit = SIZE_MAX;
    static inline bool failRealloc = false;
    static inline bool failCalloc = false;

    static void Reset()
    {
        mallocLimit = SIZE_MAX;
        failRealloc = false;
        failCalloc = false;
    }
    static void* Malloc(size_t size) { return size > mallocLimit ? nullptr : LowLevelAllocator::Malloc(size); }
    static void* Calloc(size_t count, size_t size) { return failCalloc ? nullptr : LowLevelAllocator::Calloc(count, size); }
    static void* Realloc(void* ptr, size_t size) { return failRealloc ? nullptr : LowLevelAllocator::Realloc(ptr, size); }
    static void Free(void* ptr) { LowLevelAllocator::Free(ptr); }
};
