#pragma once
// KeptFreeList: freed blocks of one size, chained through their first bytes (each kept block
// starts with the next one's address), for the next allocation of that size on the same
// thread. The owner gives the size; at destruction it frees what is left with ReleaseAll.

#include <cstddef>
#include <new>

struct KeptFreeList
{
    void* head = nullptr;
    size_t count = 0;

    // The block kept last, or nullptr.
    void* Pop()
    {
        void* block = head;
        if (block != nullptr)
        {
            head = *static_cast<void**>(block);
            --count;
        }
        return block;
    }
    // Keeps a block of at least a pointer's size; false when `most` are kept (the caller frees it).
    bool Push(void* block, size_t most)
    {
        if (count >= most)
            return false;
        *static_cast<void**>(block) = head;
        head = block;
        ++count;
        return true;
    }
    // Frees every kept block as ::operator new made them, `size` bytes each.
    void ReleaseAll(size_t size)
    {
        while (void* block = Pop())
            ::operator delete(block, size);
    }
};
