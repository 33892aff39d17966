#pragma once
// A standard allocator that takes its memory under a label chosen when the container is
// made, so that one class can account its storage to whatever its creator asks for.

#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>

template <class T>
class RuntimeLabelAllocator
{
public:
    using value_type = T;

    explicit RuntimeLabelAllocator(MemoryLabel label) noexcept : m_Label(label) {}
    template <class U>
    RuntimeLabelAllocator(const RuntimeLabelAllocator<U>& other) noexcept : m_Label(other.GetLabel())
    {
    }

    T* allocate(size_t count)
    {
        const size_t align = alignof(T) > 16 ? alignof(T) : 16;
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), align, m_Label, 0, __FILE__, __LINE__));
    }
    void deallocate(T* block, size_t) noexcept { FreeWithLabel(block, m_Label); }

    MemoryLabel GetLabel() const noexcept { return m_Label; }
    template <class U>
    bool operator==(const RuntimeLabelAllocator<U>& other) const noexcept
    {
        return m_Label == other.GetLabel();
    }
    template <class U>
    bool operator!=(const RuntimeLabelAllocator<U>& other) const noexcept
    {
        return m_Label != other.GetLabel();
    }

private:
    MemoryLabel m_Label;
};
