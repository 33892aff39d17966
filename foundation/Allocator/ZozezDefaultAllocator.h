#pragma once
// General allocator over the level below. It tells its own blocks without a search: a radix
// tree over the address marks, one bit per 16-byte granule, the start of every live block.
// The statistics and the map are changed and read under the allocator's recursive mutex; the
// calls to the level below for the blocks themselves happen outside it. A bitmap node keeps the
// number of its set bits in its extra word and is released when that reaches 0; the index nodes
// above it stay until the allocator is destroyed.

#include "foundation/Allocator/BaseAllocator.h"
#include "foundation/Allocator/detail/AllocatorMutex.h"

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

    explicit ZozezDefaultAllocator(const char* name);
    ~ZozezDefaultAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* ptr, size_t size, size_t alignment) override;
    void Deallocate(void* ptr) override;
    // One look-up under the mutex: of two racing frees of a block only one succeeds.
    bool TryDeallocate(void* ptr) override;
    bool Contains(const void* ptr) override;
    size_t GetPtrSize(const void* ptr) const override;
    void* GetBlockInfo(void* ptr) override { return ptr; }

private:
    enum NodeLevel
    {
        kLevel2,
        kLevel3,
        kLevel4,
        kLevelBitmap,
        kNodeLevelCount
    };

    // All of these run under the mutex.
    static size_t NodeBytes(NodeLevel level);
    void* NewNode(NodeLevel level);
    bool EnsureSpareNodes();
    // The bitmap of ptr's region, or null; with create, the missing nodes are made (null when
    // they cannot be had). The slot that holds the bitmap is returned through slot.
    uint32_t* FindBitmap(const void* ptr, bool create, uint32_t*** slot = nullptr);
    // Marks a block start and counts the block in; false (nothing changed) when the map has no room.
    bool RegisterLocked(const void* ptr, size_t size);
    // Clears a block start and counts the block out; false when ptr is no live block of ours.
    bool UnregisterLocked(const void* ptr);
    void FreeTree();

    // Lays out a block of the level below and enters it; null (raw given back) when it cannot be.
    void* RegisterBlock(void* raw, size_t size, size_t alignment);

    void** m_Root = nullptr;
    // One node of each level kept aside so that a reallocation can always register the block
    // again, at its old address or its new one, even when the level below has no memory left.
    void* m_SpareNodes[kNodeLevelCount] = {};
    mutable AllocatorMutex m_Mutex;
};

class LowLevelAllocator;
extern template class ZozezDefaultAllocator<LowLevelAllocator>;
