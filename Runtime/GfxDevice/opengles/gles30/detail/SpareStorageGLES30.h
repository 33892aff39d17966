#pragma once
// Storage of deleted objects of one class (at most kMost blocks of kSize bytes), linked
// through their first word and kept per thread for the next object made there, so a device
// on another thread never shares the list; given back to the heap when the thread ends.
// Blocks come from ::operator new, aligned to kAlign.

#include "foundation/Allocator/ThreadKept.h"

#include <cstddef>
#include <new>

template <size_t kSize, size_t kAlign, size_t kMost>
class SpareStorageGLES30
{
public:
    // A kept block, or null.
    static void* Take()
    {
        List* list = ThisThread();
        if (list == nullptr || list->first == nullptr)
            return nullptr;
        void* memory = list->first;
        list->first = *static_cast<void**>(memory);
        --list->count;
        return memory;
    }

    // False when the block is not kept (the caller frees it).
    static bool Keep(void* memory)
    {
        List* list = ThisThread();
        if (list == nullptr || list->count >= kMost)
            return false;
        *static_cast<void**>(memory) = list->first;
        list->first = memory;
        ++list->count;
        return true;
    }

    // Frees a block as ::operator new made it.
    static void Free(void* memory)
    {
        if constexpr (kAlign > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
            ::operator delete(memory, std::align_val_t(kAlign));
        else
            ::operator delete(memory);
    }

private:
    static_assert(kSize >= sizeof(void*), "a kept block holds the link to the next");

    struct List
    {
        void* first = nullptr;
        size_t count = 0;
        ~List()
        {
            while (void* memory = first)
            {
                first = *static_cast<void**>(memory);
                Free(memory);
            }
        }
    };

    // Null once the thread's list is gone (the thread ends).
    static List* ThisThread()
    {
        return ThreadKept<List>();
    }

};
