#pragma once
// Labelled allocation entry points. Every allocation of the program goes through
// the process-wide memory manager; plain new/delete arrive under kMemNewDelete.
// All functions are thread-safe; kMemTempAlloc memory is per thread and is freed
// on the thread that allocated it, in reverse order where possible.

#include "foundation/Allocator/MemoryLabels.h"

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

// Memory held outside the heap (graphics driver buffers), accounted by address.
// Thread-safe. A second registration of the same address logs an error and keeps the first.
void RegisterExternalAllocation(const void* ptr, size_t size, const void* owner, const char* file, int line);
void UnregisterExternalAllocation(const void* ptr);
// The size recorded for ptr, 0 when it is not registered.
size_t GetExternalAllocationSize(const void* ptr);
// The sizes of all registered allocations together.
size_t GetExternalAllocationTotal();
// The same accounting under the graphics devices' names; the owner identifier is not kept.
inline void RegisterGPUMemory(const void* object, size_t size, int /*ownerID*/, const char* file, int line)
{
    RegisterExternalAllocation(object, size, nullptr, file, line);
}
inline void UnregisterGPUMemory(const void* object, const char* /*file*/, int /*line*/)
{
    UnregisterExternalAllocation(object);
}

class BaseAllocator;
class StackAllocator;
class LowLevelAllocator;
template <class Alloc>
class TLSAllocator;
template <class LLAlloc>
class DynamicHeapAllocator;

// Routes each request by label to one of its allocators. The process-wide manager
// (GetMemoryManager) lives in static storage together with its allocators, so the
// first allocation of the process, even one during static initialisation, is served.
// Label routing is read without a lock: installation (ThreadInitialize on the main
// thread) and shutdown (ThreadCleanup on the main thread) happen while no other
// engine thread runs. Requests themselves are thread-safe.
class MemoryManager
{
public:
    static constexpr int kMaxRegisteredAllocators = 16;
    static constexpr int kMaxCustomAllocators = 16;
    static constexpr size_t kMainThreadTempBlockSize = 524288;
    static constexpr size_t kThreadTempBlockSize = 65536;
    // Exactly the allocator objects the manager creates for itself (checked in the source).
    static constexpr size_t kAllocatorAreaSize = 2080;
    static constexpr size_t kAllocatorAreaAlignment = 64;

    MemoryManager();
    // Only managers other than the process one are ever destroyed.
    ~MemoryManager();
    MemoryManager(const MemoryManager&) = delete;
    MemoryManager& operator=(const MemoryManager&) = delete;

    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options = 0, const char* file = "",
                   int line = 0);
    void Deallocate(void* ptr, MemoryLabel label);
    // A request its allocator refused: the out-of-memory report unless options allow null; null.
    [[gnu::noinline, gnu::cold]] void* FailAllocation(size_t size, size_t alignment, MemoryLabel label, int options,
                                                    const char* file, int line);
    // A free its label's allocator (already asked, for a built-in label other than TempAlloc) did
    // not own: the other allocators, or the system heap when none of them owns it.
    [[gnu::noinline]] void DeallocateSlow(void* ptr, MemoryLabel label);
    // Allocate and Deallocate without their inline try of the thread's stack block.
    void* AllocateRouted(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void DeallocateRouted(void* ptr, MemoryLabel label);
    // A TempAlloc request in the calling thread's stack block, or the pop of its newest block:
    // null or false, nothing changed, when it does not apply.
    [[gnu::always_inline]] inline void* AllocateFromThreadStack(size_t size, size_t alignment, MemoryLabel label);
    [[gnu::always_inline]] inline bool DeallocateFromThreadStack(void* ptr, MemoryLabel label);
    // Null on failure, with the old block left valid.
    void* Reallocate(void* ptr, size_t size, size_t alignment, MemoryLabel label, int options = 0,
                     const char* file = "", int line = 0);

    // Gives the calling thread its temporary stack allocator (0 = default size); on the
    // main thread the first call also installs the main allocators. Every engine thread
    // calls it when it starts and ThreadCleanup when it ends.
    void ThreadInitialize(size_t blockSize = 0);
    // On the main thread this also shuts the manager down (fallback allocator only).
    void ThreadCleanup();
    // Resizes the calling thread's temporary block, keeping its contents.
    void SetTempAllocatorSize(size_t size);
    // Once per frame from the player loop.
    void FrameMaintenance(bool cleanup);

    // The allocator serving a label; null for "no label" and unknown custom labels.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    // The allocator owning ptr, or null.
    BaseAllocator* GetAllocatorContainingPtr(const void* ptr) const;
    // Routes a custom label (above the built-in ones) to an allocator the caller keeps
    // alive. Main thread, before other threads use the label. False when the table is full.
    bool SetCustomAllocator(MemoryLabel label, BaseAllocator* allocator);

    // Prints and logs the out-of-memory report with the memory overview.
    void OutOfMemoryError(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);

    bool IsActive() const { return m_Active; }
    bool AreMainAllocatorsInstalled() const { return m_MainAllocatorsInstalled; }
    int GetRegisteredAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetRegisteredAllocator(int index) const;
    DynamicHeapAllocator<LowLevelAllocator>* GetFallbackAllocator() const { return m_FallbackAllocator; }
    TLSAllocator<StackAllocator>* GetTempAllocator() const { return m_TempAllocator; }

    // Alignment every allocator sees: at least 16, a power of two.
    static size_t RoundAlignment(size_t alignment);

private:
    void InitializeMainThreadAllocators();
    void RegisterAllocator(BaseAllocator* allocator);
    void ShutDown();
    void ReportUnownedPointer(const void* ptr, MemoryLabel label) const;
    // The requests the direct paths of Allocate and Deallocate leave out (TempAlloc, other labels,
    // before installation and after shutdown).
    [[gnu::noinline]] void* AllocateSlow(size_t size, size_t alignment, MemoryLabel label, int options,
                                         const char* file, int line);
    // Frees ptr through the allocator that owns it, skipping one already asked; false when none does.
    bool DeallocateThroughOwner(void* ptr, const BaseAllocator* tried);
    template <class T, class... Args>
    T* PlaceAllocator(Args... args);

    int m_NumAllocators = 0;
    BaseAllocator* m_Allocators[kMaxRegisteredAllocators] = {};
    // Allocators removed at shutdown. They stay alive until the manager itself goes: other
    // threads (service workers finishing a job at exit) may still be inside them or free
    // their blocks.
    int m_NumRetiredAllocators = 0;
    BaseAllocator* m_RetiredAllocators[kMaxRegisteredAllocators] = {};
    bool m_MainAllocatorsInstalled = false;
    bool m_Active = false;
    TLSAllocator<StackAllocator>* m_TempAllocator = nullptr;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator = nullptr;
    BaseAllocator* m_LabelAllocators[kMemLabelCount] = {};

    struct CustomAllocator
    {
        MemoryLabel label;
        BaseAllocator* allocator;
    };
    int m_NumCustomAllocators = 0;
    CustomAllocator m_CustomAllocators[kMaxCustomAllocators] = {};

    // The allocators live here, one after another, never on the heap.
    BaseAllocator* m_TempAllocatorObject = nullptr;
    size_t m_AreaUsed = 0;
    alignas(kAllocatorAreaAlignment) unsigned char m_AllocatorArea[kAllocatorAreaSize];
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
