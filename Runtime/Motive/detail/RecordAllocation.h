#pragma once
// Construction of runtime records and arrays through a motive allocator: a record or
// array of default-constructed elements, or null when the allocator fails; arrays of 0
// elements are null.

#include "Runtime/Motive/MotiveAllocator.h"

#include <cstdint>
#include <new>

namespace motive::detail
{
template <class T> T* NewRecord(memory::Allocator& allocator, size_t alignment = 4)
{
    void* memory = allocator.Allocate(sizeof(T), alignment < alignof(T) ? alignof(T) : alignment);
    return memory != nullptr ? new (memory) T() : nullptr;
}

template <class T> T* NewArray(uint32_t n, memory::Allocator& allocator, size_t alignment = 4)
{
    if (n == 0)
        return nullptr;
    T* data = static_cast<T*>(allocator.Allocate(sizeof(T) * n, alignment < alignof(T) ? alignof(T) : alignment));
    if (data != nullptr)
        for (uint32_t i = 0; i < n; ++i)
            new (data + i) T();
    return data;
}

// Records here are trivially destructible; only the memory is returned.
inline void Free(void* pointer, memory::Allocator& allocator)
{
    if (pointer != nullptr)
        allocator.Deallocate(pointer);
}
} // namespace motive::detail
