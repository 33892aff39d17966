#pragma once
// Pool heap: blocks come from TLSF heaps over pools taken from the level below;
// requests too big for a pool get their own memory ("large allocations"). The
// most recently successful pool is kept at the front of its list. With use-locking
// on every operation holds the allocator's recursive mutex; with it off only list
// changes and Contains from other threads take it.

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/detail/AllocatorMutex.h"

#include <cstdint>

template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    static constexpr size_t kBlockOverhead = 19;

    DynamicHeapAllocator(uint32_t poolIncrementSize, size_t splitLimit, bool useLocking, const char* name);
    // Returns the pools and large allocations to the level below.
    ~DynamicHeapAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    bool CheckIntegrity() override;
    bool ValidatePointer(void* ptr) override;
    void CountFreeBlocksBySize(int* counters, int count) override;
    void CountUsedBlocksBySize(int* counters, int count) override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetBlockInfo(void* ptr) override { return ptr; }

    // The padded length asked of TLSF for a request: size + alignment + 3, rounded
    // above 32 bytes up to a multiple of 2^(floor(log2 L) - 5).
    static size_t PaddedRequestSize(size_t size, size_t alignment);

    // Inspection for the memory overview and tests.
    int GetPoolCount() const;
    int GetLargeAllocationCount() const;

private:
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        void* tlsf;
        void* memory;
        size_t size;
        int liveAllocations;
        size_t requestedBytes;
    };
    struct LargeAllocation
    {
        LargeAllocation* next;
        void* memory;
        void* userPtr;
        size_t size;
    };

    PoolRecord* FindPool(const void* ptr, PoolRecord* const** owningList = nullptr) const;
    LargeAllocation* FindLarge(const void* userPtr) const;
    void PushFront(PoolRecord*& list, PoolRecord* pool);
    void Unlink(PoolRecord*& list, PoolRecord* pool);
    void* AllocateFromPools(PoolRecord*& list, size_t size, size_t padded, PoolRecord** pool);
    void* CreatePoolAndAllocate(PoolRecord*& list, size_t size, size_t padded, PoolRecord** pool);
    void ReleasePool(PoolRecord*& list, PoolRecord* pool);
    template <class Fn>
    void ForEachPool(Fn fn) const;

    PoolRecord* m_SmallPools = nullptr;
    PoolRecord* m_LargePools = nullptr;
    mutable AllocatorMutex m_Mutex;
    bool m_UseLocking;
    size_t m_SplitLimit;
    size_t m_PoolSize;
    LargeAllocation* m_LargeAllocations = nullptr;
};

class LowLevelAllocator;
extern template class DynamicHeapAllocator<LowLevelAllocator>;
