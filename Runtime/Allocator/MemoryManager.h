#pragma once
// Labelled allocation entry points. Every allocation of the program goes through
// the process-wide memory manager; plain new/delete arrive under kMemNewDelete.
// All functions are thread-safe; kMemTempAlloc memory is per thread and is freed
// on the thread that allocated it, in reverse order where possible.

#include "Runtime/Allocator/MemoryLabels.h"

#include <cstddef>
#include <new>

// Options of an allocation request: bit 0 = may fail (null without a report).
enum AllocateOptions : int
{
    kAllocateOptionNone = 0,
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

void* MallocWithLabel(size_t size, size_t alignment, MemoryLabel label, int options = 0, const char* file = "",
                      int line = 0);
void* ReallocWithLabel(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options = 0,
                       const char* file = "", int line = 0);
void FreeWithLabel(void* ptr, MemoryLabel label);
void* NewWithLabel(size_t size, MemoryLabel label, bool unused, size_t alignment, const char* file, int line);
void DeleteWithLabel(void* ptr, MemoryLabel label);
void FreeTempMemory(void* ptr);

// The process-wide manager. Built on first use (during static initialisation).
class MemoryManager
{
public:
    // Gives the calling thread its temporary stack allocator (0 = default size); on the
    // main thread the first call also installs the main allocators. Every engine thread
    // calls it when it starts and ThreadCleanup when it ends.
    void ThreadInitialize(size_t blockSize = 0);
    void ThreadCleanup();
    // Resizes the calling thread's temporary block, keeping its contents.
    void SetTempAllocatorSize(size_t size);
    // Once per frame from the player loop.
    void FrameMaintenance(bool cleanup);
};
MemoryManager& GetMemoryManager();

// Allocation helpers used throughout the engine.
#define ZZ_MALLOC(label, size) MallocWithLabel((size), 16, (label), 0, __FILE__, __LINE__)
#define ZZ_MALLOC_ALIGNED(label, size, align) MallocWithLabel((size), (align), (label), 0, __FILE__, __LINE__)
#define ZZ_MALLOC_NULL(label, size) MallocWithLabel((size), 16, (label), kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__)
#define ZZ_REALLOC(label, ptr, size) ReallocWithLabel((ptr), (size), 16, (label), 0, __FILE__, __LINE__)
#define ZZ_FREE(label, ptr) FreeWithLabel((ptr), (label))
// ZZ_NEW(Type, label)(constructor arguments); ZZ_DELETE(pointer, label) runs the destructor and frees.
#define ZZ_NEW(Type, label) new (NewWithLabel(sizeof(Type), (label), true, alignof(Type) > 16 ? alignof(Type) : 16, __FILE__, __LINE__)) Type
template <typename T>
inline void ZzDeleteWithLabel(T* ptr, MemoryLabel label)
{
    if (ptr == nullptr)
        return;
    ptr->~T();
    DeleteWithLabel(const_cast<void*>(static_cast<const volatile void*>(ptr)), label);
}
#define ZZ_DELETE(ptr, label) ZzDeleteWithLabel((ptr), (label))
