/*
 * Serves blocks from TLSF pools and falls back to single allocations of the level below. Allocate
 * picks the small or large pool list by padded size, tries its pools, then a new pool, then a
 * large allocation with its own record. Deallocate searches the pools by address, then the large
 * list by user pointer, and gives a pool back once its last block is freed. m_UseLocking decides
 * whether these calls hold the recursive m_Mutex throughout; changes to the lists lock it either
 * way. The header word before a block must stay intact, since resizing and size queries read it.
 */
#pragma once
// Template bodies of DynamicHeapAllocator, included by its source (which instantiates it over
// LowLevelAllocator) and by tests that instantiate it over a fault-injecting level below.

#include "foundation/Allocator/DynamicHeapAllocator.h"
#include "foundation/Allocator/detail/BlockHeader.h"
#include "foundation/Allocator/detail/Tlsf.h"
#include "foundation/Logging/LogAssert.h"

#include <cstring>
#include <initializer_list>

namespace AllocatorDetail
{
// Zero gives -1, as __builtin_clzll is undefined for it; 100 gives 63 - 57 = 6.
inline int DynamicHeapFloorLog2(size_t x) { return x ? 63 - __builtin_clzll(static_cast<unsigned long long>(x)) : -1; }

struct DynamicHeapBlockCount
{
    int* counters;
    int count;
    bool used;
};

// Entry i counts sizes from 2^i up to 2^(i+1) - 1, and the last entry also takes everything
// larger: size 100 goes to entry 6, or to entry 3 when count is 4. Size 0 goes to entry 0.
inline void DynamicHeapCountBlock(void*, size_t size, bool used, void* user)
{
    DynamicHeapBlockCount* c = static_cast<DynamicHeapBlockCount*>(user);
    if (used != c->used)
        return;
    int index = DynamicHeapFloorLog2(size);
    if (index < 0)
        index = 0;
    if (index > c->count - 1)
        index = c->count - 1;
    ++c->counters[index];
}

inline void DynamicHeapIgnoreBlock(void*, size_t, bool, void*) {}
} // namespace AllocatorDetail

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::DynamicHeapAllocator(uint32_t poolIncrementSize, size_t splitLimit, bool useLocking,
                                                     const char* name)
    : BaseAllocator(name), m_UseLocking(useLocking), m_SplitLimit(splitLimit), m_PoolSize(poolIncrementSize)
{
}

template <class LLAlloc>
DynamicHeapAllocator<LLAlloc>::~DynamicHeapAllocator()
{
    AllocatorLock lock(m_Mutex);
    for (PoolRecord** list : {&m_SmallPools, &m_LargePools})
    {
        // Unlink moves the head on to the next pool and sets it to null after the last one, which
        // ends the loop. Blocks still in use go with their pool.
        while (*list != nullptr)
        {
            PoolRecord* pool = *list;
            Unlink(*list, pool);
            LLAlloc::Free(pool->memory);
            LLAlloc::Free(pool);
        }
    }
    while (m_LargeAllocations != nullptr)
    {
        LargeAllocation* large = m_LargeAllocations;
        m_LargeAllocations = large->next;
        LLAlloc::Free(large->memory);
        LLAlloc::Free(large);
    }
}

// The header takes 4 bytes and the padding at most alignment - 1, hence alignment + 3. Above 32
// the sum is rounded up to a multiple of 1/32 of the largest power of two not above it: 1000 bytes
// aligned to 16 give 1019, the granule is 512 / 32 = 16 and the result 1024.
template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::PaddedRequestSize(size_t size, size_t alignment)
{
    size_t padded = size + alignment + 3;
    if (padded > 32)
    {
        const size_t granule = size_t(1) << (AllocatorDetail::DynamicHeapFloorLog2(padded) - 5);
        padded = (padded + granule - 1) & ~(granule - 1);
    }
    return padded;
}

// The list is a ring: list->prev is its back, and a single pool is its own neighbour on both
// sides.
template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::PushFront(PoolRecord*& list, PoolRecord* pool)
{
    // Locked even when m_UseLocking is false, because the counting methods, and Contains on other
    // threads, read the rings under this mutex.
    AllocatorLock lock(m_Mutex);
    if (list == nullptr)
    {
        pool->prev = pool->next = pool;
    }
    else
    {
        pool->next = list;
        pool->prev = list->prev;
        list->prev->next = pool;
        list->prev = pool;
    }
    list = pool;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Unlink(PoolRecord*& list, PoolRecord* pool)
{
    AllocatorLock lock(m_Mutex);
    if (pool->next == pool)
    {
        list = nullptr;
    }
    else
    {
        pool->prev->next = pool->next;
        pool->next->prev = pool->prev;
        if (list == pool)
            list = pool->next;
    }
    pool->prev = pool->next = nullptr;
}

template <class LLAlloc>
template <class Fn>
void DynamicHeapAllocator<LLAlloc>::ForEachPool(Fn fn) const
{
    for (PoolRecord* list : {m_SmallPools, m_LargePools})
    {
        if (list == nullptr)
            continue;
        PoolRecord* pool = list;
        do
        {
            PoolRecord* next = pool->next;
            if (fn(pool))
                return;
            pool = next;
        } while (pool != list);
    }
}

// Linear search by address range, end excluded. owningList receives the address of the head member
// itself, so that Deallocate can have the head changed when the pool goes.
template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::PoolRecord* DynamicHeapAllocator<LLAlloc>::FindPool(
    const void* ptr, PoolRecord* const** owningList) const
{
    const uint8_t* p = static_cast<const uint8_t*>(ptr);
    for (PoolRecord* const* list : {&m_SmallPools, &m_LargePools})
    {
        PoolRecord* pool = *list;
        if (pool == nullptr)
            continue;
        do
        {
            const uint8_t* begin = static_cast<const uint8_t*>(pool->memory);
            if (p >= begin && p < begin + pool->size)
            {
                if (owningList)
                    *owningList = list;
                return pool;
            }
            pool = pool->next;
        } while (pool != *list);
    }
    return nullptr;
}

// Matches only the exact user pointer; an address inside a large block is not found, while
// FindPool accepts any address in a pool.
template <class LLAlloc>
typename DynamicHeapAllocator<LLAlloc>::LargeAllocation* DynamicHeapAllocator<LLAlloc>::FindLarge(
    const void* userPtr) const
{
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
    {
        if (large->userPtr == userPtr)
            return large;
    }
    return nullptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::AllocateFromPools(PoolRecord*& list, size_t size, size_t padded,
                                                       PoolRecord** pool)
{
    if (list == nullptr)
        return nullptr;
    void* raw = Tlsf::Malloc(list->tlsf, padded);
    if (raw != nullptr)
    {
        *pool = list;
        return raw;
    }
    // From a quarter of the pool size on, only the front pool is tried; a new pool or a large
    // allocation then has to serve the request.
    if (size >= m_PoolSize / 4)
        return nullptr;
    // The front pool failed; try the others from the back, and keep the one that
    // serves at the front for the next request.
    for (PoolRecord* p = list->prev; p != list; p = p->prev)
    {
        raw = Tlsf::Malloc(p->tlsf, padded);
        if (raw != nullptr)
        {
            // Moving p changes the ring and its head, so the loop must not go on after this.
            Unlink(list, p);
            PushFront(list, p);
            *pool = p;
            return raw;
        }
    }
    return nullptr;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::CreatePoolAndAllocate(PoolRecord*& list, size_t size, size_t padded,
                                                           PoolRecord** pool)
{
    // Requests of half a pool or more get no new pool, and Allocate makes a large allocation for
    // them.
    if (2 * size >= m_PoolSize)
        return nullptr;
    size_t amount = m_PoolSize;
    void* memory = nullptr;
    for (;;)
    {
        memory = LLAlloc::Malloc(amount);
        if (memory != nullptr)
            break;
        // When memory is short, a smaller pool will do while it is more than twice the request:
        // with a pool size of 1 MiB and a request of 100 KiB the attempts are 1024, 512 and 256
        // KiB, and 128 KiB is refused.
        amount /= 2;
        if (amount <= 2 * size || amount < Tlsf::kMinAreaSize)
            return nullptr;
    }
    void* tlsf = Tlsf::Create(memory, amount);
    PoolRecord* record = tlsf ? static_cast<PoolRecord*>(LLAlloc::Calloc(1, sizeof(PoolRecord))) : nullptr;
    if (record == nullptr)
    {
        LLAlloc::Free(memory);
        return nullptr;
    }
    record->tlsf = tlsf;
    record->memory = memory;
    record->size = amount;
    void* raw = Tlsf::Malloc(tlsf, padded);
    if (raw == nullptr)
    {
        // A halved pool too small for the request would otherwise stay empty for good.
        LLAlloc::Free(memory);
        LLAlloc::Free(record);
        return nullptr;
    }
    // Counted and linked only after the first block was served, so the failing paths above have no
    // statistics or list entry to undo.
    Add(m_TotalReservedMemory, amount);
    PushFront(list, record);
    *pool = record;
    return raw;
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    AllocatorLock lock(m_UseLocking ? &m_Mutex : nullptr);

    const size_t padded = PaddedRequestSize(size, alignment);
    // The padded size decides, not the requested one: with a limit of 128, 110 bytes aligned to 16
    // become 132 and go to the large pools. A reference, so that the helpers change the head
    // member itself.
    PoolRecord*& list = padded < m_SplitLimit ? m_SmallPools : m_LargePools;
    PoolRecord* pool = nullptr;
    void* raw = AllocateFromPools(list, size, padded, &pool);
    if (raw == nullptr)
        raw = CreatePoolAndAllocate(list, size, padded, &pool);

    LargeAllocation* large = nullptr;
    if (raw == nullptr)
    {
        raw = LLAlloc::Malloc(padded);
        large = raw ? static_cast<LargeAllocation*>(LLAlloc::Malloc(sizeof(LargeAllocation))) : nullptr;
        if (large == nullptr)
        {
            LLAlloc::Free(raw);
            ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
            return nullptr;
        }
        large->memory = raw;
        large->size = size;
        // Counts the requested size, not the padded one; Deallocate subtracts the same
        // large->size.
        Add(m_TotalReservedMemory, size);
        AllocatorLock listLock(m_Mutex);
        large->next = m_LargeAllocations;
        m_LargeAllocations = large;
    }
    else
    {
        ++pool->liveAllocations;
        pool->requestedBytes += size;
    }

    // The header goes directly before the aligned address: for a raw address that is a multiple of
    // 16 and an alignment of 16, the padding is 12 and the block starts at raw + 16.
    void* ptr = BlockHeader::Place(raw, size, alignment);
    RegisterAllocationData(size, kBlockOverhead);
    if (large != nullptr)
        large->userPtr = ptr;
    return ptr;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::ReleasePool(PoolRecord*& list, PoolRecord* pool)
{
    // Unlinked first, so that no search meets a pool whose memory is gone. The record is freed
    // last, as its fields are needed until then.
    Unlink(list, pool);
    Tlsf::Destroy(pool->tlsf);
    LLAlloc::Free(pool->memory);
    Sub(m_TotalReservedMemory, pool->size);
    LLAlloc::Free(pool);
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    AllocatorLock lock(m_UseLocking ? &m_Mutex : nullptr);

    PoolRecord* const* list = nullptr;
    if (PoolRecord* pool = FindPool(ptr, &list))
    {
        // Read before Tlsf::Free, as the header lies inside the memory being freed.
        const size_t size = BlockHeader::Size(ptr);
        RegisterDeallocationData(size, kBlockOverhead);
        --pool->liveAllocations;
        pool->requestedBytes = pool->requestedBytes > size ? pool->requestedBytes - size : 0;
        Tlsf::Free(pool->tlsf, BlockHeader::RawStart(ptr));
        if (pool->liveAllocations == 0)
            ReleasePool(*const_cast<PoolRecord**>(list), pool);
        return;
    }

    LargeAllocation* large = FindLarge(ptr);
    if (large == nullptr)
    {
        LogFormatted(kLogError, 307, 0, "Could not find reallocpointer in LargeAllocationlist");
        return;
    }
    RegisterDeallocationData(large->size, kBlockOverhead);
    {
        AllocatorLock listLock(m_Mutex);
        // The walk needs no null test, since FindLarge has just found large in this list.
        LargeAllocation** link = &m_LargeAllocations;
        while (*link != large)
            link = &(*link)->next;
        *link = large->next;
    }
    LLAlloc::Free(large->memory);
    Sub(m_TotalReservedMemory, large->size);
    LLAlloc::Free(large);
}

template <class LLAlloc>
void* DynamicHeapAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;

    size_t oldSize;
    {
        AllocatorLock lock(m_UseLocking ? &m_Mutex : nullptr);
        oldSize = BlockHeader::Size(ptr);
        if (PoolRecord* pool = FindPool(ptr))
        {
            const size_t oldPadding = BlockHeader::PaddingOf(ptr);
            // Keep the old data whole even when it sat behind a larger padding than the
            // new alignment needs.
            const size_t kept = oldSize < size ? oldSize : size;
            size_t rawSize = size + alignment + 3;
            // Example: 100 bytes behind a padding of 60 end at raw + 164. Resized to 100 bytes
            // with alignment 8, the plain sum is 111 and would cut the data off, so 164 is
            // requested.
            if (rawSize < oldPadding + BlockHeader::kHeaderSize + kept)
                rawSize = oldPadding + BlockHeader::kHeaderSize + kept;
            uint8_t* newRaw = static_cast<uint8_t*>(Tlsf::Realloc(pool->tlsf, BlockHeader::RawStart(ptr), rawSize));
            if (newRaw != nullptr)
            {
                const size_t newPadding = BlockHeader::Padding(newRaw, alignment);
                // The block may have moved to an address with another remainder, which changes the
                // padding. The data has to move before Place writes: if the padding grows from 4
                // to 12, the data starts at offset 8, just where the new padding word and header
                // go. Both ranges may overlap, hence memmove.
                if (newPadding != oldPadding)
                    std::memmove(newRaw + newPadding + BlockHeader::kHeaderSize,
                                 newRaw + oldPadding + BlockHeader::kHeaderSize, kept);
                void* newPtr = BlockHeader::Place(newRaw, size, alignment);
                // The pool's live count stays as it is, since the block remains in the same pool.
                RegisterDeallocationData(oldSize, kBlockOverhead);
                RegisterAllocationData(size, kBlockOverhead);
                pool->requestedBytes = (pool->requestedBytes > oldSize ? pool->requestedBytes - oldSize : 0) + size;
                return newPtr;
            }
        }
    }

    // Reached for large allocations and when the pool cannot resize the block. ptr is released
    // only after the copy, so the caller keeps the old block if this allocation fails.
    void* newPtr = Allocate(size, alignment);
    if (newPtr == nullptr)
        return nullptr;
    std::memcpy(newPtr, ptr, oldSize < size ? oldSize : size);
    Deallocate(ptr);
    return newPtr;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::Contains(const void* ptr)
{
    if (ptr == nullptr)
        return false;
    AllocatorLock lock(m_UseLocking || !IsAllocatorMainThread() ? &m_Mutex : nullptr);
    return FindPool(ptr) != nullptr || FindLarge(ptr) != nullptr;
}

template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::ValidatePointer(void* ptr)
{
    return Contains(ptr);
}

// Covers the pools only; large allocations are not examined.
template <class LLAlloc>
bool DynamicHeapAllocator<LLAlloc>::CheckIntegrity()
{
    AllocatorLock lock(m_Mutex);
    int errors = 0;
    ForEachPool([&](PoolRecord* pool) {
        errors += Tlsf::Check(pool->tlsf);
        Tlsf::WalkPool(pool->tlsf, AllocatorDetail::DynamicHeapIgnoreBlock, nullptr);
        return false;
    });
    return errors == 0;
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::CountFreeBlocksBySize(int* counters, int count)
{
    // A count of 0 would turn the last index in DynamicHeapCountBlock into -1.
    if (counters == nullptr || count <= 0)
        return;
    AllocatorLock lock(m_Mutex);
    std::memset(counters, 0, sizeof(int) * static_cast<size_t>(count));
    AllocatorDetail::DynamicHeapBlockCount c{counters, count, false};
    ForEachPool([&](PoolRecord* pool) {
        Tlsf::WalkPool(pool->tlsf, AllocatorDetail::DynamicHeapCountBlock, &c);
        return false;
    });
}

template <class LLAlloc>
void DynamicHeapAllocator<LLAlloc>::CountUsedBlocksBySize(int* counters, int count)
{
    if (counters == nullptr || count <= 0)
        return;
    AllocatorLock lock(m_Mutex);
    AllocatorDetail::DynamicHeapBlockCount c{counters, count, true};
    ForEachPool([&](PoolRecord* pool) {
        Tlsf::WalkPool(pool->tlsf, AllocatorDetail::DynamicHeapCountBlock, &c);
        return false;
    });
}

// Reads the header without a look-up or a lock, so ptr has to be the start of a live block. A
// stored word of 200 or 201 means 100 bytes.
template <class LLAlloc>
size_t DynamicHeapAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return BlockHeader::Size(ptr);
}

template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetPoolCount() const
{
    AllocatorLock lock(m_Mutex);
    int n = 0;
    ForEachPool([&](PoolRecord*) {
        ++n;
        return false;
    });
    return n;
}

// Walks the whole list on each call, as no running count is kept.
template <class LLAlloc>
int DynamicHeapAllocator<LLAlloc>::GetLargeAllocationCount() const
{
    AllocatorLock lock(m_Mutex);
    int n = 0;
    for (LargeAllocation* large = m_LargeAllocations; large != nullptr; large = large->next)
        ++n;
    return n;
}
