#pragma once
// General allocator over the level below. It tells its own blocks without a
// search: a radix tree over the address marks, one bit per 16-byte granule, the
// start of every live block. Thread-safe (one recursive mutex; the system heap
// calls happen outside it).

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/detail/AllocatorMutex.h"

#include <cstdint>

template <class LLAlloc>
class ZozezDefaultAllocator : public BaseAllocator
{
public:
    // Accounted per block: the header word and the worst-case padding of 16-byte alignment.
    static constexpr size_t kBlockOverhead = 19;

    // Pointer map over the 48-bit user address space of x86_64: four index levels
    // (bits 39-47, 30-38, 21-29, 13-20), then a bitmap node of 16 words whose word is
    // picked by bits 9-12 and bit by bits 4-8. Every node has one extra word; in a
    // bitmap node it counts the set bits.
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

    static size_t NodeBytes(NodeLevel level);
    void* NewNode(NodeLevel level);
    bool EnsureSpareNodes();
    bool SetBit(const void* ptr);
    uint32_t* FindBitmap(const void* ptr) const;
    void ClearBit(const void* ptr, bool releaseEmptyNode);
    void ReleaseBitmapIfEmpty(const void* ptr);
    void RegisterBlock(size_t size);
    void UnregisterBlock(size_t size);
    void FreeTree();

    void** m_Root = nullptr;
    // One node of each level kept aside so that a reallocation that moved its
    // block can always register the new address.
    void* m_SpareNodes[kNodeLevelCount] = {};
    mutable AllocatorMutex m_Mutex;
};

class LowLevelAllocator;
extern template class ZozezDefaultAllocator<LowLevelAllocator>;
