// The program's global allocation operators: every plain new and delete goes to
// the memory manager under "NewDelete". Linked into every executable as objects,
// so the definitions always replace the standard library's.
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/detail/MemoryManagerInline.h"

#include <cstddef>
#include <new>

namespace
{
constexpr const char* kOverloadedNewFile = "Overloaded New";
constexpr const char* kOverloadedNewArrayFile = "Overloaded New[]";
constexpr size_t kNewDeleteAlignment = 16;
// A request of 0 bytes still yields a distinct block.
constexpr size_t kZeroSizeNewRequest = 4;

// Throws std::bad_alloc when the manager and the new-handler cannot find memory.
void* NewDeleteAllocateOrThrow(size_t size, size_t alignment, const char* file)
{
    if (size == 0)
        size = kZeroSizeNewRequest;
    for (;;)
    {
        if (void* ptr = MallocWithLabel(size, alignment, kMemNewDelete, 0, file, 0))
            return ptr;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

// The common request and free, a small block from or to the thread's cache, without a call.
[[gnu::always_inline]] inline void* NewDeleteFromThreadCache(size_t size)
{
    MemoryManager* manager = AllocatorDetail::g_ProcessMemoryManager.load(std::memory_order_acquire);
    return manager != nullptr ? manager->AllocateFromThreadCache(size, kNewDeleteAlignment, kMemNewDelete) : nullptr;
}

[[gnu::always_inline]] inline void* NewDeleteAllocate(size_t size, const char* file)
{
    if (size == 0)
        size = kZeroSizeNewRequest;
    if (void* ptr = NewDeleteFromThreadCache(size))
        return ptr;
    return NewDeleteAllocateOrThrow(size, kNewDeleteAlignment, file);
}

[[gnu::always_inline]] inline void NewDeleteFree(void* ptr)
{
    MemoryManager* manager = AllocatorDetail::g_ProcessMemoryManager.load(std::memory_order_acquire);
    if (manager != nullptr && manager->DeallocateToThreadCache(ptr, kMemNewDelete))
        return;
    FreeWithLabel(ptr, kMemNewDelete);
}

void* NewDeleteAllocateNoThrow(size_t size, size_t alignment, const char* file) noexcept
{
    return MallocWithLabel(size, alignment, kMemNewDelete, 0, file, 0);
}

size_t NewDeleteAlignment(std::align_val_t alignment)
{
    const size_t a = static_cast<size_t>(alignment);
    return a > kNewDeleteAlignment ? a : kNewDeleteAlignment;
}
} // namespace

void* operator new(size_t size) { return NewDeleteAllocate(size, kOverloadedNewFile); }
void* operator new[](size_t size) { return NewDeleteAllocate(size, kOverloadedNewArrayFile); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocateNoThrow(size, kNewDeleteAlignment, kOverloadedNewFile);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocateNoThrow(size, kNewDeleteAlignment, kOverloadedNewArrayFile);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    return NewDeleteAllocateOrThrow(size, NewDeleteAlignment(alignment), kOverloadedNewFile);
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return NewDeleteAllocateOrThrow(size, NewDeleteAlignment(alignment), kOverloadedNewArrayFile);
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocateNoThrow(size, NewDeleteAlignment(alignment), kOverloadedNewFile);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocateNoThrow(size, NewDeleteAlignment(alignment), kOverloadedNewArrayFile);
}

void operator delete(void* ptr) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, size_t) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, size_t) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, size_t, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, size_t, std::align_val_t) noexcept { NewDeleteFree(ptr); }
void operator delete(void* ptr, std::align_val_t, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, std::align_val_t, const std::nothrow_t&) noexcept
{
    NewDeleteFree(ptr);
}
