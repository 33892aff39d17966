#pragma once
// Front of the per-thread stack allocators: every call acts on the calling
// thread's own allocator, found through a thread-local slot. A table of the
// threads' allocators serves the statistics. Threads register their allocator at
// start (ThreadInitialize) and remove it at their end (ThreadCleanup).

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/detail/AllocatorMutex.h"

#include <pthread.h>

class MemoryManager;

namespace AllocatorDetail
{
// The calling thread's allocator of the instance that registered it last, read without a call.
// Allocator identifiers are never reused, so a slot left by a destroyed instance matches nothing.
struct ThreadTempSlot
{
    uint32_t owner;
    void* allocator;
};
extern __thread ThreadTempSlot t_ThreadTempSlot;
} // namespace AllocatorDetail

template <class Alloc>
class TLSAllocator : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    // manager: where the threads' allocator objects were allocated (null = the process manager).
    explicit TLSAllocator(const char* name, MemoryManager* manager = nullptr);
    ~TLSAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool IsAssigned() const override;
    bool CheckIntegrity() override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetBlockInfo(void* ptr) override;
    // Takes ownership of the calling thread's allocator (allocated under "Manager").
    void ThreadInitialize(BaseAllocator* allocator) override;
    // Destroys the calling thread's allocator and frees its object under "Manager".
    void ThreadCleanup() override;
    void FrameMaintenance(bool cleanup) override;

    // Frees through the calling thread's allocator when it owns ptr.
    bool TryDeallocate(void* ptr) override;
    // Resizes the calling thread's block (contents kept); false when refused.
    bool SetBlockSize(size_t blockSize);
    // The calling thread's allocator, or null.
    Alloc* GetCurrentAllocator() const;
    // The same from the thread's slot alone: null when the slot does not hold this instance's.
    [[gnu::always_inline]] Alloc* GetCurrentAllocatorInline() const
    {
        const AllocatorDetail::ThreadTempSlot& slot = AllocatorDetail::t_ThreadTempSlot;
        return __builtin_expect(slot.owner == GetAllocatorIdentifier(), 1) ? static_cast<Alloc*>(slot.allocator)
                                                                           : nullptr;
    }

    static int GetInstanceCount();

private:
    template <class Fn>
    size_t SumOverThreads(Fn fn) const;

    Alloc* m_ThreadTempAllocators[kMaxThreads] = {};
    pthread_key_t m_Key;
    bool m_KeyValid;
    mutable AllocatorMutex m_TableMutex;
    MemoryManager* m_Manager;
};

class StackAllocator;
extern template class TLSAllocator<StackAllocator>;
