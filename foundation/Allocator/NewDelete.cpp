// The program's global allocation operators: every plain new and delete goes to
// the memory manager under "NewDelete". Linked into every executable as objects,
// so the definitions always replace the standard library's.
#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>
#include <new>

namespace
{
// Passes each replaceable form of new and delete to MallocWithLabel and FreeWithLabel with one
// shared label, so a block from one form can go back through another. The throwing forms share one
// allocation path, which enters a separate cold loop only after a refusal; the nothrow forms
// return the manager's answer directly. Scalar and array forms differ only in the text passed as
// the file name. No state is kept here.
constexpr const char* kOverloadedNewFile = "Overloaded New";
constexpr const char* kOverloadedNewArrayFile = "Overloaded New[]";
constexpr size_t kNewDeleteAlignment = 16;
// A request of 0 bytes still yields a distinct block.
constexpr size_t kZeroSizeNewRequest = 4;

// After a failed request: the new-handler runs until memory is had; without one, std::bad_alloc.
[[gnu::noinline, gnu::cold]] void* NewDeleteRetryOrThrow(size_t size, size_t alignment, const char* file)
{
    // The handler is fetched again each round because a handler may install another one or remove
    // itself, and a removed handler ends the loop with bad_alloc. A handler that throws also
    // leaves the loop.
    for (;;)
    {
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        // A handler that returns without making memory available is called again after the next
        // refusal, with no limit on the rounds.
        handler();
        if (void* ptr = MallocWithLabel(size, alignment, kMemNewDelete, 0, file, 0))
            return ptr;
    }
}

// Every allocation calls MallocWithLabel itself: the allocation counters of the tests and benchmarks wrap that entry point at link time.
[[gnu::always_inline]] inline void* NewDeleteAllocateOrThrow(size_t size, size_t alignment, const char* file)
{
    // Raised before the first try, so a request of 0 goes on as 4 in the retry loop as well.
    if (size == 0)
        size = kZeroSizeNewRequest;
    if (void* ptr = MallocWithLabel(size, alignment, kMemNewDelete, 0, file, 0))
        return ptr;
    return NewDeleteRetryOrThrow(size, alignment, file);
}

// Takes no size or alignment: the pointer and the label are all that FreeWithLabel needs, so every
// form of delete can end here.
[[gnu::always_inline]] inline void NewDeleteFree(void* ptr)
{
    FreeWithLabel(ptr, kMemNewDelete);
}

// A refused request reaches the caller as null. Because of noexcept, an exception escaping from
// below would end the program.
void* NewDeleteAllocateNoThrow(size_t size, size_t alignment, const char* file) noexcept
{
    return MallocWithLabel(size, alignment, kMemNewDelete, 0, file, 0);
}

// Raises small alignments to the one plain new uses and keeps larger ones: 8 becomes 16, 64 stays
// 64.
size_t NewDeleteAlignment(std::align_val_t alignment)
{
    const size_t a = static_cast<size_t>(alignment);
    return a > kNewDeleteAlignment ? a : kNewDeleteAlignment;
}
} // namespace

void* operator new(size_t size) { return NewDeleteAllocateOrThrow(size, kNewDeleteAlignment, kOverloadedNewFile); }
void* operator new[](size_t size) { return NewDeleteAllocateOrThrow(size, kNewDeleteAlignment, kOverloadedNewArrayFile); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocateNoThrow(size, kNewDeleteAlignment, kOverloadedNewFile);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewDeleteAllocateNoThrow(size, kNewDeleteAlignment, kOverloadedNewArrayFile);
}
// The compiler picks the align_val_t forms for types aligned more strictly than plain new
// guarantees.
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
// The nothrow forms of delete run when a constructor throws inside a nothrow new expression.
void operator delete(void* ptr, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
void operator delete[](void* ptr, const std::nothrow_t&) noexcept { NewDeleteFree(ptr); }
// The size is ignored. It need not match the request made, since a size of 0 was asked for as 4.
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
