#pragma once
// A standard allocator for node containers (map, set) whose freed single nodes wait on a list
// of the freeing thread, by node size, for the next node of that size: containers filled and
// dropped again and again (the property tables of every material a level makes) then take
// few blocks from the heap. At most kMostKeptNodes nodes of a size a thread; address
// sanitizer builds keep none. Any thread; a node may be freed on another thread than the one
// that made it.

#include "foundation/Allocator/KeptFreeList.h"
#include "foundation/Allocator/ThreadKept.h"

#include <cstddef>
#include <new>

namespace KeptNodes
{
inline constexpr size_t kMostKeptNodes = kKeepFreedBlocks ? 4096 : 0;

// The freed nodes of one size on one thread.
template <size_t Size> struct List : KeptFreeList
{
    ~List() { ReleaseAll(Size); }
    // Null once the thread's list is gone (the thread ends).
    static List* OfThread() { return ThreadKept<List>(); }
};

// A kept block of Size bytes, or null.
template <size_t Size> void* Take()
{
    List<Size>* list = List<Size>::OfThread();
    return list != nullptr ? list->Pop() : nullptr;
}

// Keeps a block of Size bytes (at least a pointer's) for the next Take; false when the list
// is full or gone (the caller frees it).
template <size_t Size> bool Give(void* block)
{
    static_assert(Size >= sizeof(void*));
    List<Size>* list = List<Size>::OfThread();
    return list != nullptr && list->Push(block, kMostKeptNodes);
}
} // namespace KeptNodes

template <class T> class KeptNodeAllocator
{
public:
    using value_type = T;

    KeptNodeAllocator() noexcept = default;
    template <class U> KeptNodeAllocator(const KeptNodeAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if constexpr (kKept)
            if (count == 1)
                if (void* node = KeptNodes::Take<sizeof(T)>())
                    return static_cast<T*>(node);
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            return static_cast<T*>(::operator new(count * sizeof(T), std::align_val_t(alignof(T))));
        else
            return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept
    {
        if constexpr (kKept)
            if (count == 1 && KeptNodes::Give<sizeof(T)>(block))
                return;
        if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(block, count * sizeof(T), std::align_val_t(alignof(T)));
        else
            ::operator delete(block, count * sizeof(T));
    }

    template <class U> bool operator==(const KeptNodeAllocator<U>&) const noexcept { return true; }

private:
    static constexpr bool kKept = sizeof(T) >= sizeof(void*) && alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__;
};
