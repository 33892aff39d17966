#pragma once
// Google sparsehash's dense hash map and set (open addressing, quadratic probing, a bucket
// count that is a power of two, growing before half the buckets are in use and shrinking below
// a fifth) with their storage under an engine memory label. Each table needs its reserved
// empty key set (and a deleted key before any erase); those keys cannot be stored.

#include "foundation/Allocator/MemoryManager.h"

#include <sparsehash/dense_hash_map>
#include <sparsehash/dense_hash_set>

#include <cstddef>
#include <functional>
#include <new>

template <class T, MemoryLabel Label>
class SparsehashLabelAllocator
{
public:
    typedef T value_type;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    template <class U>
    struct rebind
    {
        typedef SparsehashLabelAllocator<U, Label> other;
    };

    SparsehashLabelAllocator() = default;
    template <class U>
    SparsehashLabelAllocator(const SparsehashLabelAllocator<U, Label>&)
    {
    }

    pointer address(reference r) const { return &r; }
    const_pointer address(const_reference r) const { return &r; }
    pointer allocate(size_type n, const_pointer = nullptr)
    {
        void* p = MallocWithLabel(n * sizeof(T), alignof(T) > 16 ? alignof(T) : 16, Label, 0, __FILE__, __LINE__);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<pointer>(p);
    }
    void deallocate(pointer p, size_type) { FreeWithLabel(p, Label); }
    size_type max_size() const { return size_t(-1) / sizeof(T); }
    void construct(pointer p, const T& value) { new (p) T(value); }
    void destroy(pointer p) { p->~T(); }
    template <class U>
    bool operator==(const SparsehashLabelAllocator<U, Label>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const SparsehashLabelAllocator<U, Label>&) const
    {
        return false;
    }
};

template <class Key, class Value, MemoryLabel Label = kMemSTL, class Hash = std::hash<Key>>
using DenseHashMap = google::dense_hash_map<Key, Value, Hash, std::equal_to<Key>,
                                            SparsehashLabelAllocator<std::pair<const Key, Value>, Label>>;

template <class Key, MemoryLabel Label = kMemSTL, class Hash = std::hash<Key>>
using DenseHashSet = google::dense_hash_set<Key, Hash, std::equal_to<Key>, SparsehashLabelAllocator<Key, Label>>;
