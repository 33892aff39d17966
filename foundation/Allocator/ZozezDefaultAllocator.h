#pragma once
// General allocator over the level below. It tells its own blocks without a
// search: a radix tree over the address marks, one bit per 16-byte granule, the
// start of every live block. Thread-safe without a lock on the common paths: a
// bitmap node belongs to the first thread that changes it, which sets and clears
// its bits with plain stores; once another thread needs it the node is taken over
// (a process-wide fence, once per node) and changed with atomic operations from
// then on. Counters are kept per thread slot, and only the creation of map nodes
// takes the mutex. Map nodes stay in place until the allocator is destroyed (a
// concurrent reader may be inside one) and count in the overhead from their
// creation; with no node ever released, the bitmap nodes keep no count of their
// set bits: their extra word records the owner. On one thread every figure is exact; across threads the peak is the published
// total plus each thread's unpublished high-water mark (within kPeakPublishBytes
// per thread).

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/detail/AllocatorMutex.h"
#include "foundation/Allocator/detail/AllocatorThreadSlot.h"

#include <atomic>
#include <cstdint>

template <class LLAlloc>
class ZozezDefaultAllocator : public BaseAllocator
{
public:
    // Accounted per block: the header word and the worst-case padding of 16-byte alignment.
    static constexpr size_t kBlockOverhead = 19;

    // Pointer map over the 48-bit user address space of x86_64: four index levels
    // (bits 39-47, 30-38, 21-29, 13-20), then a bitmap node of 16 words whose word is
    // picked by bits 9-12 and bit by bits 4-8. Every node has one extra word.
    static constexpr int kUpperEntries = 512;
    static constexpr int kLastIndexEntries = 256;
    static constexpr int kBitmapWords = 16;
    static constexpr size_t kUpperNodeBytes = (kUpperEntries + 1) * sizeof(void*);
    static constexpr size_t kLastIndexNodeBytes = (kLastIndexEntries + 1) * sizeof(void*);
    static constexpr size_t kBitmapNodeBytes = (kBitmapWords + 1) * sizeof(uint32_t);
    // The extra word of a bitmap node: who may change the node. A thread slot's number + 1
    // owns it (plain stores); shared nodes are changed with atomic operations.
    static constexpr uint32_t kBitmapUnowned = 0;
    static constexpr uint32_t kBitmapTakingOver = 0xFFFFFFFEu;
    static constexpr uint32_t kBitmapShared = 0xFFFFFFFFu;
    // A thread's net change of requested bytes is added to the shared total (and the
    // peak) once it reaches this size either way.
    static constexpr int64_t kPeakPublishBytes = 65536;

    explicit ZozezDefaultAllocator(const char* name);
    ~ZozezDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // One map look-up: the block's bit is cleared atomically, so of two racing frees only one succeeds.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedSizeTotal() const override;
    size_t GetPeakAllocatedMemorySize() const override;
    size_t GetBookKeepingMemoryUsage() const override;
    int GetNumberOfAllocations() const override;
    void* GetBlockInfo(void* ptr) override { return ptr; }

    // The bodies of Allocate and TryDeallocate, for callers that know the allocator's type and
    // want the common case inline (the memory manager). Same rules as the virtual ones.
    [[gnu::always_inline]] inline void* AllocateInline(size_t size, size_t alignment);
    [[gnu::always_inline]] inline bool TryDeallocateInline(void* ptr);
    // The most common request alone (a block of 16-byte alignment from the thread's cache, the
    // thread's own map node, no totals to publish), making no call. Null or false, with nothing
    // changed, for every other case: the caller then takes the full path.
    [[gnu::always_inline]] inline void* TryAllocateFromCache(size_t size);
    [[gnu::always_inline]] inline bool TryDeallocateToCache(void* ptr);

private:
    enum NodeLevel
    {
        kLevel2,
        kLevel3,
        kLevel4,
        kLevelBitmap,
        kNodeLevelCount
    };

    // Counters of one thread slot, written only by the slot's owner (or under the
    // mutex for the shared slot). Signed: a block freed on another thread is taken
    // off that thread's record. The requested bytes are m_PublishedRequested plus
    // every record's pending change.
    struct alignas(64) StatRecord
    {
        std::atomic<int64_t> blocks{0};
        std::atomic<int64_t> nodeBytes{0};
        // Change of requested bytes not yet added to m_PublishedRequested, and its highest value since.
        std::atomic<int64_t> pending{0};
        std::atomic<int64_t> pendingPeak{0};
    };

    // The allocation and free paths inline the first group; the rest runs rarely.
    [[gnu::always_inline]] inline bool SetBit(const void* ptr, int slot);
    [[gnu::always_inline]] inline bool ClearBit(const void* ptr, int slot);
    [[gnu::always_inline]] inline uint32_t* FindBitmap(const void* ptr) const;
    // The bitmap of ptr's region when the calling thread's look-up cache holds it, else null.
    [[gnu::always_inline]] inline uint32_t* FindCachedBitmap(const void* ptr) const;
    // ChangeBit for a node of the calling thread or a shared one, making no call; false, with
    // nothing changed, for every other node and for a bit to clear that is not set.
    template <bool Set>
    [[gnu::always_inline]] inline bool ChangeBitWithoutCall(uint32_t* bitmap, uintptr_t a, int slot);
    // Sets or clears the bit of address a; whether it was set before.
    template <bool Set>
    [[gnu::always_inline]] inline bool ChangeBit(uint32_t* bitmap, uintptr_t a, int slot);
    // Counts a block in (Added) or out of the calling thread's record.
    template <bool Added>
    [[gnu::always_inline]] inline void RecordBlock(int slot, int64_t bytes);
    template <bool Added>
    [[gnu::always_inline]] inline void CountBlock(StatRecord& record, int64_t bytes);
    // Alignments above 16 and blocks too big for the thread's cache.
    [[gnu::noinline]] void* AllocateGeneral(size_t size, size_t alignment);
    // Lays out a block of the level below (null: none) and enters it in the map and the figures;
    // null, with the raw block given back, when the map has no room.
    [[gnu::always_inline]] inline void* RegisterBlock(void* raw, size_t size, size_t alignment);

    static size_t NodeBytes(NodeLevel level);
    void* NewNode(NodeLevel level);
    bool EnsureSpareNodes();
    [[gnu::noinline]] uint32_t* WalkToBitmap(const void* ptr) const;
    [[gnu::noinline]] uint32_t* CreateBitmap(const void* ptr);
    [[gnu::noinline]] static uint32_t ClaimBitmap(uint32_t* ownerWord, uint32_t tag);
    [[gnu::noinline]] static void TakeOverBitmap(uint32_t* bitmap);
    template <bool Added>
    [[gnu::noinline]] void RecordSharedBlock(int64_t bytes);
    void RecordNodeBytes(int64_t bytes);
    [[gnu::noinline]] void Publish(StatRecord& record);
    int64_t SumStats(std::atomic<int64_t> StatRecord::*field) const;
    void FreeTree();

    void** m_Root = nullptr;
    // One node of each level kept aside so that a reallocation that moved its
    // block can always register the new address.
    void* m_SpareNodes[kNodeLevelCount] = {};
    // Set while every spare is in place, so reallocation checks without the mutex.
    std::atomic<bool> m_SparesReady{false};
    mutable AllocatorMutex m_Mutex;
    std::atomic<int64_t> m_PublishedRequested{0};
    std::atomic<int64_t> m_PeakRequested{0};
    StatRecord m_Stats[kAllocatorThreadSlots + 1];
};

class LowLevelAllocator;
extern template class ZozezDefaultAllocator<LowLevelAllocator>;
