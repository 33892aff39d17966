#pragma once
// Scratch arrays of carving under the per-thread temporary label ("TempAlloc"): freed on
// the thread that made them, within the carving of one frame.

#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>
#include <new>
#include <vector>

template <class T>
struct NavTempAllocator
{
    using value_type = T;

    NavTempAllocator() = default;
    template <class U>
    NavTempAllocator(const NavTempAllocator<U>&) noexcept
    {
    }

    T* allocate(size_t n)
    {
        void* p = MallocWithLabel(n * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, kMemTempAlloc,
                                  kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, kMemTempAlloc); }

    template <class U>
    bool operator==(const NavTempAllocator<U>&) const noexcept
    {
        return true;
    }
};

template <class T>
using NavTempVector = std::vector<T, NavTempAllocator<T>>;
