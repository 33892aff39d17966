#pragma once
// Blocks for the script class records' name maps and the script manager's map of records,
// which a level change empties and the next level fills again on the main and the loading
// thread: blocks of up to 128 bytes come from kept blocks of their size class (made at the
// first request of the class and never freed), shared by the threads; larger ones, and every
// block in address sanitizer builds, come from the heap.

#include <cstddef>

void* TakeScriptCacheBlock(size_t size);
void GiveScriptCacheBlock(void* block, size_t size) noexcept;

template <class T> struct ScriptCacheAllocator
{
    using value_type = T;
    ScriptCacheAllocator() noexcept = default;
    template <class U> ScriptCacheAllocator(const ScriptCacheAllocator<U>&) noexcept {}
    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= 16);
        return static_cast<T*>(TakeScriptCacheBlock(count * sizeof(T)));
    }
    void deallocate(T* block, size_t count) noexcept { GiveScriptCacheBlock(block, count * sizeof(T)); }
    template <class U> bool operator==(const ScriptCacheAllocator<U>&) const noexcept { return true; }
};

