#pragma once
// Template bodies of ZozezDefaultAllocator, included by its source (which instantiates it over
// LowLevelAllocator), by the memory manager (which inlines its hot paths) and by tests that
// instantiate it over a fault-injecting level below.

#include "foundation/Allocator/ZozezDefaultAllocator.h"
#include "foundation/Allocator/detail/BlockHeader.h"
#include "foundation/Allocator/detail/RawBlockCache.h"

#include <atomic>
#include <cstring>
#include <type_traits>

namespace AllocatorDetail
{
inline constexpr int kDefaultMapL1Shift = 39;
inline constexpr int kDefaultMapL2Shift = 30;
inline constexpr int kDefaultMapL3Shift = 21;
inline constexpr int kDefaultMapL4Shift = 13;
inline constexpr uintptr_t kDefaultMapUpperMask = 511;
inline constexpr uintptr_t kDefaultMapL4Mask = 255;
inline constexpr uintptr_t kDefaultMapAddressLimit = uintptr_t(1) << 48;
// Smallest alignment handed out, so that every block start is the start of a granule.
inline constexpr size_t kDefaultMinAlignment = 16;

inline uintptr_t DefaultMapAddress(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Map slots are read without the mutex; a node is stored only once it is complete.
template <class T>
inline T* DefaultMapLoad(T* const* slot)
{
    return __atomic_load_n(slot, __ATOMIC_ACQUIRE);
}
template <class T>
inline void DefaultMapStore(T** slot, T* value)
{
    __atomic_store_n(slot, value, __ATOMIC_RELEASE);
}

// The calling thread's recent bitmap look-ups, by region. Allocator identifiers are never reused
// and nodes live as long as their allocator, so an entry never points at freed memory.
struct DefaultMapCache
{
    uint32_t allocator;
    uintptr_t region;
    uint32_t* bitmap;
};
inline constexpr int kDefaultMapCacheEntries = 16;
extern __thread DefaultMapCache t_DefaultMapCache[kDefaultMapCacheEntries];
// Allocators whose blocks share a region (all come from the same system heap) use different entries.
inline size_t DefaultMapCacheIndex(uintptr_t region, uint32_t allocator)
{
    return static_cast<size_t>(region + allocator) & (kDefaultMapCacheEntries - 1);
}

// Only the record's owner (or the holder of the mutex, for the shared record) writes it.
inline void DefaultStatAdd(std::atomic<int64_t>& v, int64_t n)
{
    v.store(v.load(std::memory_order_relaxed) + n, std::memory_order_relaxed);
}

// Sums read while other threads count may dip below zero for a moment.
inline size_t DefaultStatSize(int64_t v) { return v > 0 ? static_cast<size_t>(v) : 0; }

// Blocks of the system heap's level pass through the calling thread's cache; other levels
// (fault-injecting ones in tests) are called directly.
template <class LLAlloc>
inline void* DefaultTakeRaw(size_t size)
{
    if constexpr (std::is_same_v<LLAlloc, LowLevelAllocator>)
        return TakeRawBlock(size);
    else
        return LLAlloc::Malloc(size);
}
template <class LLAlloc>
inline void DefaultGiveRaw(void* raw)
{
    if constexpr (std::is_same_v<LLAlloc, LowLevelAllocator>)
        GiveRawBlock(raw);
    else
        LLAlloc::Free(raw);
}
} // namespace AllocatorDetail

template <class LLAlloc>
ZozezDefaultAllocator<LLAlloc>::ZozezDefaultAllocator(const char* name) : BaseAllocator(name)
{
    if constexpr (std::is_same_v<LLAlloc, LowLevelAllocator>)
        m_Kind = AllocatorKind::kDefault;
}

template <class LLAlloc>
ZozezDefaultAllocator<LLAlloc>::~ZozezDefaultAllocator()
{
    // Live blocks stay valid (objects in static storage may still use them at exit);
    // only the map goes.
    AllocatorLock lock(m_Mutex);
    FreeTree();
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::FreeTree()
{
    if (m_Root != nullptr)
    {
        for (uintptr_t i1 = 0; i1 <= AllocatorDetail::kDefaultMapUpperMask; ++i1)
        {
            void** l2 = static_cast<void**>(m_Root[i1]);
            if (!l2)
                continue;
            for (uintptr_t i2 = 0; i2 <= AllocatorDetail::kDefaultMapUpperMask; ++i2)
            {
                void** l3 = static_cast<void**>(l2[i2]);
                if (!l3)
                    continue;
                for (uintptr_t i3 = 0; i3 <= AllocatorDetail::kDefaultMapUpperMask; ++i3)
                {
                    void** l4 = static_cast<void**>(l3[i3]);
                    if (!l4)
                        continue;
                    for (uintptr_t i4 = 0; i4 <= AllocatorDetail::kDefaultMapL4Mask; ++i4)
                        LLAlloc::Free(l4[i4]);
                    LLAlloc::Free(l4);
                }
                LLAlloc::Free(l3);
            }
            LLAlloc::Free(l2);
        }
        LLAlloc::Free(m_Root);
        m_Root = nullptr;
    }
    for (void*& spare : m_SpareNodes)
    {
        LLAlloc::Free(spare);
        spare = nullptr;
    }
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::NodeBytes(NodeLevel level)
{
    switch (level)
    {
    case kLevel2:
    case kLevel3: return kUpperNodeBytes;
    case kLevel4: return kLastIndexNodeBytes;
    default: return kBitmapNodeBytes;
    }
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::RecordNodeBytes(int64_t bytes)
{
    const int slot = AllocatorThreadSlot();
    if (slot == kAllocatorSharedSlot)
    {
        AllocatorLock lock(m_Mutex);
        AllocatorDetail::DefaultStatAdd(m_Stats[slot].nodeBytes, bytes);
        return;
    }
    AllocatorDetail::DefaultStatAdd(m_Stats[slot].nodeBytes, bytes);
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::Publish(StatRecord& record)
{
    const int64_t pending = record.pending.load(std::memory_order_relaxed);
    const int64_t before = m_PublishedRequested.fetch_add(pending, std::memory_order_relaxed);
    const int64_t high = before + record.pendingPeak.load(std::memory_order_relaxed);
    int64_t peak = m_PeakRequested.load(std::memory_order_relaxed);
    while (high > peak && !m_PeakRequested.compare_exchange_weak(peak, high, std::memory_order_relaxed))
    {
    }
    record.pending.store(0, std::memory_order_relaxed);
    record.pendingPeak.store(0, std::memory_order_relaxed);
}

// A block counted out only lowers the pending change, so only a block counted in can raise its
// high-water mark, and each direction can only cross its own publishing limit.
template <class LLAlloc>
template <bool Added>
inline void ZozezDefaultAllocator<LLAlloc>::CountBlock(StatRecord& record, int64_t bytes)
{
    AllocatorDetail::DefaultStatAdd(record.blocks, Added ? 1 : -1);
    const int64_t pending = record.pending.load(std::memory_order_relaxed) + (Added ? bytes : -bytes);
    record.pending.store(pending, std::memory_order_relaxed);
    if constexpr (Added)
    {
        if (pending > record.pendingPeak.load(std::memory_order_relaxed))
            record.pendingPeak.store(pending, std::memory_order_relaxed);
        if (__builtin_expect(pending >= kPeakPublishBytes, 0))
            Publish(record);
    }
    else if (__builtin_expect(pending <= -kPeakPublishBytes, 0))
        Publish(record);
}

template <class LLAlloc>
template <bool Added>
inline void ZozezDefaultAllocator<LLAlloc>::RecordBlock(int slot, int64_t bytes)
{
    if (__builtin_expect(slot == kAllocatorSharedSlot, 0))
    {
        RecordSharedBlock<Added>(bytes);
        return;
    }
    CountBlock<Added>(m_Stats[slot], bytes);
}

template <class LLAlloc>
template <bool Added>
void ZozezDefaultAllocator<LLAlloc>::RecordSharedBlock(int64_t bytes)
{
    AllocatorLock lock(m_Mutex);
    CountBlock<Added>(m_Stats[kAllocatorSharedSlot], bytes);
}

template <class LLAlloc>
int64_t ZozezDefaultAllocator<LLAlloc>::SumStats(std::atomic<int64_t> StatRecord::*field) const
{
    int64_t sum = 0;
    for (const StatRecord& record : m_Stats)
        sum += (record.*field).load(std::memory_order_relaxed);
    return sum;
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetAllocatedMemorySize() const
{
    return AllocatorDetail::DefaultStatSize(m_PublishedRequested.load(std::memory_order_relaxed) +
                                            SumStats(&StatRecord::pending));
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetReservedSizeTotal() const
{
    return AllocatorDetail::DefaultStatSize(m_PublishedRequested.load(std::memory_order_relaxed) +
                                            SumStats(&StatRecord::pending) +
                                            SumStats(&StatRecord::blocks) * int64_t(kBlockOverhead));
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetBookKeepingMemoryUsage() const
{
    return AllocatorDetail::DefaultStatSize(SumStats(&StatRecord::nodeBytes) +
                                            SumStats(&StatRecord::blocks) * int64_t(kBlockOverhead));
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetAllocatorSizeTotalUsed() const
{
    return GetAllocatedMemorySize() + GetBookKeepingMemoryUsage();
}

template <class LLAlloc>
int ZozezDefaultAllocator<LLAlloc>::GetNumberOfAllocations() const
{
    return static_cast<int>(SumStats(&StatRecord::blocks));
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetPeakAllocatedMemorySize() const
{
    const int64_t unpublished = m_PublishedRequested.load(std::memory_order_relaxed) + SumStats(&StatRecord::pendingPeak);
    const int64_t peak = m_PeakRequested.load(std::memory_order_relaxed);
    return AllocatorDetail::DefaultStatSize(peak > unpublished ? peak : unpublished);
}

// Node creation and the spares run under the mutex.
template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::NewNode(NodeLevel level)
{
    void* node = LLAlloc::Calloc(1, NodeBytes(level));
    if (node != nullptr)
    {
        RecordNodeBytes(static_cast<int64_t>(NodeBytes(level)));
        return node;
    }
    // The spare is already counted in the overhead.
    node = m_SpareNodes[level];
    m_SpareNodes[level] = nullptr;
    if (node != nullptr)
        m_SparesReady.store(false, std::memory_order_relaxed);
    return node;
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::EnsureSpareNodes()
{
    if (m_SparesReady.load(std::memory_order_acquire))
        return true;
    AllocatorLock lock(m_Mutex);
    for (int level = 0; level < kNodeLevelCount; ++level)
    {
        if (m_SpareNodes[level] != nullptr)
            continue;
        m_SpareNodes[level] = LLAlloc::Calloc(1, NodeBytes(static_cast<NodeLevel>(level)));
        if (m_SpareNodes[level] == nullptr)
            return false;
        RecordNodeBytes(static_cast<int64_t>(NodeBytes(static_cast<NodeLevel>(level))));
    }
    if (AllocatorDetail::DefaultMapLoad(&m_Root) == nullptr)
    {
        void** root = static_cast<void**>(LLAlloc::Calloc(1, kUpperNodeBytes));
        if (root == nullptr)
            return false;
        RecordNodeBytes(static_cast<int64_t>(kUpperNodeBytes));
        AllocatorDetail::DefaultMapStore(&m_Root, root);
    }
    m_SparesReady.store(true, std::memory_order_release);
    return true;
}

template <class LLAlloc>
uint32_t* ZozezDefaultAllocator<LLAlloc>::CreateBitmap(const void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    AllocatorLock lock(m_Mutex);
    void** root = AllocatorDetail::DefaultMapLoad(&m_Root);
    if (root == nullptr)
    {
        root = static_cast<void**>(LLAlloc::Calloc(1, kUpperNodeBytes));
        if (root == nullptr)
            return nullptr;
        RecordNodeBytes(static_cast<int64_t>(kUpperNodeBytes));
        AllocatorDetail::DefaultMapStore(&m_Root, root);
    }
    const size_t index[] = {
        (a >> AllocatorDetail::kDefaultMapL1Shift) & AllocatorDetail::kDefaultMapUpperMask,
        (a >> AllocatorDetail::kDefaultMapL2Shift) & AllocatorDetail::kDefaultMapUpperMask,
        (a >> AllocatorDetail::kDefaultMapL3Shift) & AllocatorDetail::kDefaultMapUpperMask,
        (a >> AllocatorDetail::kDefaultMapL4Shift) & AllocatorDetail::kDefaultMapL4Mask,
    };
    static_assert(sizeof(index) / sizeof(index[0]) == kNodeLevelCount);
    void** node = root;
    for (int level = 0; level < kNodeLevelCount; ++level)
    {
        void** slot = &node[index[level]];
        void* child = AllocatorDetail::DefaultMapLoad(slot);
        if (child == nullptr)
        {
            child = NewNode(static_cast<NodeLevel>(level));
            if (child == nullptr)
                return nullptr;
            // Published complete (zero-filled) to readers that walk without the mutex.
            AllocatorDetail::DefaultMapStore(slot, child);
        }
        node = static_cast<void**>(child);
    }
    return reinterpret_cast<uint32_t*>(node);
}

template <class LLAlloc>
inline bool ZozezDefaultAllocator<LLAlloc>::SetBit(const void* ptr, int slot)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (a >= AllocatorDetail::kDefaultMapAddressLimit)
        return false;
    uint32_t* bitmap = FindBitmap(ptr);
    if (__builtin_expect(bitmap == nullptr, 0) && (bitmap = CreateBitmap(ptr)) == nullptr)
        return false;
    ChangeBit<true>(bitmap, a, slot);
    return true;
}

template <class LLAlloc>
inline uint32_t* ZozezDefaultAllocator<LLAlloc>::FindBitmap(const void* ptr) const
{
    // The cache holds only bitmaps that exist.
    if (uint32_t* bitmap = FindCachedBitmap(ptr))
        return bitmap;
    return WalkToBitmap(ptr);
}

template <class LLAlloc>
uint32_t* ZozezDefaultAllocator<LLAlloc>::WalkToBitmap(const void* ptr) const
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    void** root = AllocatorDetail::DefaultMapLoad(&m_Root);
    if (root == nullptr || a >= AllocatorDetail::kDefaultMapAddressLimit)
        return nullptr;
    void** l2 = static_cast<void**>(AllocatorDetail::DefaultMapLoad(
        &root[(a >> AllocatorDetail::kDefaultMapL1Shift) & AllocatorDetail::kDefaultMapUpperMask]));
    if (!l2)
        return nullptr;
    void** l3 = static_cast<void**>(AllocatorDetail::DefaultMapLoad(
        &l2[(a >> AllocatorDetail::kDefaultMapL2Shift) & AllocatorDetail::kDefaultMapUpperMask]));
    if (!l3)
        return nullptr;
    void** l4 = static_cast<void**>(AllocatorDetail::DefaultMapLoad(
        &l3[(a >> AllocatorDetail::kDefaultMapL3Shift) & AllocatorDetail::kDefaultMapUpperMask]));
    if (!l4)
        return nullptr;
    uint32_t* bitmap = static_cast<uint32_t*>(AllocatorDetail::DefaultMapLoad(
        &l4[(a >> AllocatorDetail::kDefaultMapL4Shift) & AllocatorDetail::kDefaultMapL4Mask]));
    if (bitmap != nullptr)
    {
        const uintptr_t region = a >> AllocatorDetail::kDefaultMapL4Shift;
        AllocatorDetail::t_DefaultMapCache[AllocatorDetail::DefaultMapCacheIndex(region, GetAllocatorIdentifier())] = {
            GetAllocatorIdentifier(), region, bitmap};
    }
    return bitmap;
}

template <class LLAlloc>
template <bool Set>
inline bool ZozezDefaultAllocator<LLAlloc>::ChangeBit(uint32_t* bitmap, uintptr_t a, int slot)
{
    uint32_t* word = &bitmap[(a >> 9) & 15];
    const uint32_t bit = 1u << ((a >> 4) & 31);
    uint32_t* ownerWord = &bitmap[kBitmapWords];
    uint32_t owner = __atomic_load_n(ownerWord, __ATOMIC_RELAXED);
    if (__builtin_expect(slot != kAllocatorSharedSlot, 1))
    {
        const uint32_t tag = static_cast<uint32_t>(slot) + 1;
        if (__builtin_expect(owner == kBitmapUnowned, 0))
            owner = ClaimBitmap(ownerWord, tag);
        if (__builtin_expect(owner == tag, 1))
        {
            // Announce the node, then check the mark again: a thread taking the node over fences
            // this thread in between, so either it sees the announcement or this thread sees its mark.
            AllocatorBusyEntry& busy = g_AllocatorBusy[slot];
            __atomic_store_n(&busy.node, bitmap, __ATOMIC_RELAXED);
            __atomic_signal_fence(__ATOMIC_SEQ_CST);
            if (__builtin_expect(__atomic_load_n(ownerWord, __ATOMIC_RELAXED) == tag, 1))
            {
                const uint32_t old = __atomic_load_n(word, __ATOMIC_RELAXED);
                __atomic_store_n(word, Set ? (old | bit) : (old & ~bit), __ATOMIC_RELEASE);
                __atomic_store_n(&busy.node, nullptr, __ATOMIC_RELEASE);
                return (old & bit) != 0;
            }
            __atomic_store_n(&busy.node, nullptr, __ATOMIC_RELEASE);
            owner = __atomic_load_n(ownerWord, __ATOMIC_RELAXED);
        }
    }
    if (owner != kBitmapShared)
        TakeOverBitmap(bitmap);
    const uint32_t old = Set ? __atomic_fetch_or(word, bit, __ATOMIC_ACQ_REL)
                             : __atomic_fetch_and(word, ~bit, __ATOMIC_ACQ_REL);
    return (old & bit) != 0;
}

template <class LLAlloc>
uint32_t ZozezDefaultAllocator<LLAlloc>::ClaimBitmap(uint32_t* ownerWord, uint32_t tag)
{
    // Without a process-wide fence no thread may own a node: every change is then atomic.
    uint32_t mark = AllocatorCanFenceThreads() ? tag : kBitmapShared;
    uint32_t expected = kBitmapUnowned;
    if (__atomic_compare_exchange_n(ownerWord, &expected, mark, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return mark;
    return expected;
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::TakeOverBitmap(uint32_t* bitmap)
{
    uint32_t* ownerWord = &bitmap[kBitmapWords];
    uint32_t owner = __atomic_load_n(ownerWord, __ATOMIC_ACQUIRE);
    for (;;)
    {
        if (owner == kBitmapShared)
            return;
        if (owner == kBitmapTakingOver)
        {
            // Another thread is taking it over; its changes start once the owner is out.
            __builtin_ia32_pause();
            owner = __atomic_load_n(ownerWord, __ATOMIC_ACQUIRE);
            continue;
        }
        const uint32_t next = owner == kBitmapUnowned ? kBitmapShared : kBitmapTakingOver;
        if (!__atomic_compare_exchange_n(ownerWord, &owner, next, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
            continue;
        if (next == kBitmapShared)
            return;
        AllocatorFenceThreads();
        const AllocatorBusyEntry& busy = g_AllocatorBusy[owner - 1];
        while (__atomic_load_n(&busy.node, __ATOMIC_ACQUIRE) == bitmap)
            __builtin_ia32_pause();
        __atomic_store_n(ownerWord, kBitmapShared, __ATOMIC_RELEASE);
        return;
    }
}

template <class LLAlloc>
inline bool ZozezDefaultAllocator<LLAlloc>::ClearBit(const void* ptr, int slot)
{
    uint32_t* bitmap = FindBitmap(ptr);
    if (bitmap == nullptr)
        return false;
    return ChangeBit<false>(bitmap, AllocatorDetail::DefaultMapAddress(ptr), slot);
}

template <class LLAlloc>
inline void* ZozezDefaultAllocator<LLAlloc>::RegisterBlock(void* raw, size_t size, size_t alignment)
{
    if (__builtin_expect(raw == nullptr, 0))
        return nullptr;
    void* ptr = BlockHeader::Place(raw, size, alignment);
    const int slot = AllocatorThreadSlot();
    if (__builtin_expect(!SetBit(ptr, slot), 0))
    {
        AllocatorDetail::DefaultGiveRaw<LLAlloc>(raw);
        return nullptr;
    }
    RecordBlock<true>(slot, static_cast<int64_t>(size));
    return ptr;
}

template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::AllocateGeneral(size_t size, size_t alignment)
{
    if (alignment < AllocatorDetail::kDefaultMinAlignment)
        alignment = AllocatorDetail::kDefaultMinAlignment;
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    return RegisterBlock(AllocatorDetail::DefaultTakeRaw<LLAlloc>(size + alignment + 3), size, alignment);
}

template <class LLAlloc>
inline void* ZozezDefaultAllocator<LLAlloc>::AllocateInline(size_t size, size_t alignment)
{
    // The common request, small with the least alignment, with the alignment a constant.
    constexpr size_t kAlignment = AllocatorDetail::kDefaultMinAlignment;
    constexpr size_t kInlineLargest = 4096;
    if (__builtin_expect(alignment > kAlignment || size > kInlineLargest, 0))
        return AllocateGeneral(size, alignment);
    return RegisterBlock(AllocatorDetail::DefaultTakeRaw<LLAlloc>(size + kAlignment + 3), size, kAlignment);
}

template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    return AllocateInline(size, alignment);
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    TryDeallocateInline(ptr);
}

template <class LLAlloc>
inline bool ZozezDefaultAllocator<LLAlloc>::TryDeallocateInline(void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (ptr == nullptr || (a & (AllocatorDetail::kDefaultMinAlignment - 1)) != 0)
        return false;
    // Clearing the bit first withdraws the address before the system heap can hand it out again.
    const int slot = AllocatorThreadSlot();
    if (!ClearBit(ptr, slot))
        return false;
    RecordBlock<false>(slot, static_cast<int64_t>(BlockHeader::Size(ptr)));
    AllocatorDetail::DefaultGiveRaw<LLAlloc>(BlockHeader::RawStart(ptr));
    return true;
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    return TryDeallocateInline(ptr);
}

template <class LLAlloc>
inline uint32_t* ZozezDefaultAllocator<LLAlloc>::FindCachedBitmap(const void* ptr) const
{
    const uintptr_t region = AllocatorDetail::DefaultMapAddress(ptr) >> AllocatorDetail::kDefaultMapL4Shift;
    const AllocatorDetail::DefaultMapCache& cache =
        AllocatorDetail::t_DefaultMapCache[AllocatorDetail::DefaultMapCacheIndex(region, GetAllocatorIdentifier())];
    if (__builtin_expect(cache.region != region || cache.allocator != GetAllocatorIdentifier(), 0))
        return nullptr;
    return cache.bitmap;
}

template <class LLAlloc>
template <bool Set>
inline bool ZozezDefaultAllocator<LLAlloc>::ChangeBitWithoutCall(uint32_t* bitmap, uintptr_t a, int slot)
{
    uint32_t* word = &bitmap[(a >> 9) & 15];
    const uint32_t bit = 1u << ((a >> 4) & 31);
    uint32_t* ownerWord = &bitmap[kBitmapWords];
    const uint32_t owner = __atomic_load_n(ownerWord, __ATOMIC_RELAXED);
    if (__builtin_expect(owner == kBitmapShared, 0))
    {
        const uint32_t old = Set ? __atomic_fetch_or(word, bit, __ATOMIC_ACQ_REL)
                                 : __atomic_fetch_and(word, ~bit, __ATOMIC_ACQ_REL);
        return Set || (old & bit) != 0;
    }
    // The owner's plain change, announced as in ChangeBit; a take-over under way (or a node of
    // another thread) is left to the full path.
    if (__builtin_expect(owner != static_cast<uint32_t>(slot) + 1, 0))
        return false;
    AllocatorBusyEntry& busy = g_AllocatorBusy[slot];
    __atomic_store_n(&busy.node, bitmap, __ATOMIC_RELAXED);
    __atomic_signal_fence(__ATOMIC_SEQ_CST);
    bool changed = false;
    if (__builtin_expect(__atomic_load_n(ownerWord, __ATOMIC_RELAXED) == owner, 1))
    {
        const uint32_t old = __atomic_load_n(word, __ATOMIC_RELAXED);
        changed = Set || (old & bit) != 0;
        if (changed)
            __atomic_store_n(word, Set ? (old | bit) : (old & ~bit), __ATOMIC_RELEASE);
    }
    __atomic_store_n(&busy.node, nullptr, __ATOMIC_RELEASE);
    return changed;
}

template <class LLAlloc>
inline void* ZozezDefaultAllocator<LLAlloc>::TryAllocateFromCache(size_t size)
{
    using namespace AllocatorDetail;
    // Only blocks of the system heap's level pass through the thread's cache.
    if constexpr (!std::is_same_v<LLAlloc, LowLevelAllocator>)
        return nullptr;
    constexpr size_t kExtra = kDefaultMinAlignment + 3;
    if (!kRawCacheOn || __builtin_expect(size > kRawCacheLargest - kExtra, 0))
        return nullptr;
    const size_t cls = (size + kExtra + kRawCacheStep - 1) / kRawCacheStep;
    RawBlockCache& cache = t_RawBlockCache;
    const unsigned count = cache.count[cls];
    const int slot = t_AllocatorThreadSlot;
    if (__builtin_expect(count == 0 || static_cast<unsigned>(slot) >= static_cast<unsigned>(kAllocatorThreadSlots), 0))
        return nullptr;
    void* raw = cache.blocks[cls][count - 1];
    uint8_t* ptr = static_cast<uint8_t*>(raw) + BlockHeader::Padding(raw, kDefaultMinAlignment) + BlockHeader::kHeaderSize;
    uint32_t* bitmap = FindCachedBitmap(ptr);
    StatRecord& record = m_Stats[slot];
    const int64_t pending = record.pending.load(std::memory_order_relaxed) + static_cast<int64_t>(size);
    if (__builtin_expect(bitmap == nullptr || pending >= kPeakPublishBytes, 0))
        return nullptr;
    if (__builtin_expect(!ChangeBitWithoutCall<true>(bitmap, DefaultMapAddress(ptr), slot), 0))
        return nullptr;
    cache.count[cls] = static_cast<uint8_t>(count - 1);
    cache.bytes -= static_cast<uint32_t>(cls * kRawCacheStep);
    BlockHeader::Place(raw, size, kDefaultMinAlignment);
    DefaultStatAdd(record.blocks, 1);
    record.pending.store(pending, std::memory_order_relaxed);
    if (pending > record.pendingPeak.load(std::memory_order_relaxed))
        record.pendingPeak.store(pending, std::memory_order_relaxed);
    return ptr;
}

template <class LLAlloc>
inline bool ZozezDefaultAllocator<LLAlloc>::TryDeallocateToCache(void* ptr)
{
    using namespace AllocatorDetail;
    if constexpr (!std::is_same_v<LLAlloc, LowLevelAllocator>)
        return false;
    const uintptr_t a = DefaultMapAddress(ptr);
    const int slot = t_AllocatorThreadSlot;
    if (!kRawCacheOn || __builtin_expect((a & (kDefaultMinAlignment - 1)) != 0 ||
                                             static_cast<unsigned>(slot) >= static_cast<unsigned>(kAllocatorThreadSlots),
                                         0))
        return false;
    uint32_t* bitmap = FindCachedBitmap(ptr);
    if (__builtin_expect(bitmap == nullptr, 0))
        return false;
    // Not a live block of this allocator: the full path decides what it is.
    if ((__atomic_load_n(&bitmap[(a >> 9) & 15], __ATOMIC_RELAXED) & (1u << ((a >> 4) & 31))) == 0)
        return false;
    void* raw = BlockHeader::RawStart(ptr);
    const size_t rawSize = LowLevelAllocator::GetSize(raw);
    const size_t cls = rawSize / kRawCacheStep;
    RawBlockCache& cache = t_RawBlockCache;
    StatRecord& record = m_Stats[slot];
    const int64_t pending = record.pending.load(std::memory_order_relaxed) - static_cast<int64_t>(BlockHeader::Size(ptr));
    if (__builtin_expect(rawSize > kRawCacheLargest || rawSize % kRawCacheStep != 0 || cache.count[cls] >= kRawCacheDepth ||
                             cache.bytes + rawSize > kRawCacheBudget || cache.state != 1 || pending <= -kPeakPublishBytes,
                         0))
        return false;
    // Clearing the bit first withdraws the address; false when the bit was gone (a racing free).
    if (__builtin_expect(!ChangeBitWithoutCall<false>(bitmap, a, slot), 0))
        return false;
    DefaultStatAdd(record.blocks, -1);
    record.pending.store(pending, std::memory_order_relaxed);
    cache.bytes += static_cast<uint32_t>(rawSize);
    cache.blocks[cls][cache.count[cls]++] = raw;
    return true;
}

template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (alignment < AllocatorDetail::kDefaultMinAlignment)
        alignment = AllocatorDetail::kDefaultMinAlignment;
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    if (!EnsureSpareNodes())
        return nullptr;

    const size_t oldSize = BlockHeader::Size(ptr);
    const size_t oldPadding = BlockHeader::PaddingOf(ptr);
    void* raw = BlockHeader::RawStart(ptr);
    // Unregister before the system heap may hand the old address to another thread.
    const int slot = AllocatorThreadSlot();
    if (!ClearBit(ptr, slot))
        return nullptr;
    RecordBlock<false>(slot, static_cast<int64_t>(oldSize));

    // The old data must survive the resize even when it sat behind a larger padding
    // than the new alignment needs.
    const size_t kept = oldSize < size ? oldSize : size;
    size_t rawSize = size + alignment + 3;
    if (rawSize < oldPadding + BlockHeader::kHeaderSize + kept)
        rawSize = oldPadding + BlockHeader::kHeaderSize + kept;
    uint8_t* newRaw = static_cast<uint8_t*>(LLAlloc::Realloc(raw, rawSize));
    if (newRaw == nullptr)
    {
        SetBit(ptr, slot); // map nodes are never released while the allocator lives, so this cannot fail
        RecordBlock<true>(slot, static_cast<int64_t>(oldSize));
        return nullptr;
    }

    const size_t newPadding = BlockHeader::Padding(newRaw, alignment);
    if (newPadding != oldPadding)
        std::memmove(newRaw + newPadding + BlockHeader::kHeaderSize, newRaw + oldPadding + BlockHeader::kHeaderSize,
                     kept);
    void* newPtr = BlockHeader::Place(newRaw, size, alignment);
    // Spare nodes guarantee room in the map for the new address.
    const bool registered = SetBit(newPtr, slot);
    (void)registered;
    RecordBlock<true>(slot, static_cast<int64_t>(size));
    return newPtr;
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (ptr == nullptr || (a & (AllocatorDetail::kDefaultMinAlignment - 1)) != 0)
        return false;
    const uint32_t* bitmap = FindBitmap(ptr);
    if (bitmap == nullptr)
        return false;
    return (__atomic_load_n(&bitmap[(a >> 9) & 15], __ATOMIC_ACQUIRE) & (1u << ((a >> 4) & 31))) != 0;
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return BlockHeader::Size(ptr);
}
