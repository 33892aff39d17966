#pragma once
// A standard-container allocator that takes its memory under one fixed label, so
// that registry tables are accounted where the memory report expects them.

#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>

template <typename T, MemoryLabel Label>
class LabelAllocator
{
public:
    using value_type = T;
    template <typename U>
    struct rebind
    {
        using other = LabelAllocator<U, Label>;
    };

    LabelAllocator() noexcept = default;
    template <typename U>
    LabelAllocator(const LabelAllocator<U, Label>&) noexcept {}

    T* allocate(size_t n)
    {
        const size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<T*>(MallocWithLabel(n * sizeof(T), align, Label, 0, __FILE__, __LINE__));
    }
    void deallocate(T* p, size_t) noexcept { FreeWithLabel(p, Label); }

    template <typename U>
    bool operator==(const LabelAllocator<U, Label>&) const noexcept { return true; }
    template <typename U>
    bool operator!=(const LabelAllocator<U, Label>&) const noexcept { return false; }
};
