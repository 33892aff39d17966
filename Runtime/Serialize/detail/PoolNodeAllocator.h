#pragma once
// A standard allocator that takes single map nodes from a PoolAllocator, so that maps
// holding many entries do not call the general allocator per entry. Larger requests
// (never made by node-based containers) go to the general allocator.

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Utilities/PoolAllocator.h"

#include <cstddef>

template <class T>
class PoolNodeAllocator
{
public:
    using value_type = T;

    explicit PoolNodeAllocator(PoolAllocator* pool) : m_Pool(pool) {}
    template <class U>
    PoolNodeAllocator(const PoolNodeAllocator<U>& other) : m_Pool(other.GetPool())
    {
    }

    T* allocate(size_t count)
    {
        if (count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()) && alignof(T) <= alignof(std::max_align_t))
            return static_cast<T*>(m_Pool->Allocate(sizeof(T)));
        return static_cast<T*>(MallocWithLabel(count * sizeof(T), alignof(T), kMemSerialization, 0, __FILE__, __LINE__));
    }
    void deallocate(T* block, size_t count)
    {
        if (count == 1 && sizeof(T) <= size_t(m_Pool->GetBlockSize()) && alignof(T) <= alignof(std::max_align_t))
            m_Pool->Deallocate(block);
        else
            FreeWithLabel(block, kMemSerialization);
    }

    PoolAllocator* GetPool() const { return m_Pool; }
    template <class U>
    bool operator==(const PoolNodeAllocator<U>& other) const
    {
        return m_Pool == other.GetPool();
    }

private:
    PoolAllocator* m_Pool;
};
