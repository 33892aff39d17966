#pragma once
// Template bodies of ZozezDefaultAllocator, included by its source (which instantiates it over
// LowLevelAllocator) and by tests that instantiate it over a fault-injecting level below.

#include "Runtime/Allocator/ZozezDefaultAllocator.h"
#include "Runtime/Allocator/detail/BlockHeader.h"

#include <cstring>

namespace AllocatorDetail
{
inline constexpr int kDefaultMapL1Shift = 39;
inline constexpr int kDefaultMapL2Shift = 30;
inline constexpr int kDefaultMapL3Shift = 21;
inline constexpr int kDefaultMapL4Shift = 13;
inline constexpr uintptr_t kDefaultMapUpperMask = 511;
inline constexpr uintptr_t kDefaultMapL4Mask = 255;
inline constexpr int kDefaultMapCountWord = 16;
inline constexpr uintptr_t kDefaultMapAddressLimit = uintptr_t(1) << 48;
// Smallest alignment handed out, so that every block start is the start of a granule.
inline constexpr size_t kDefaultMinAlignment = 16;

inline uintptr_t DefaultMapAddress(const void* p) { return reinterpret_cast<uintptr_t>(p); }
} // namespace AllocatorDetail

template <class LLAlloc>
ZozezDefaultAllocator<LLAlloc>::ZozezDefaultAllocator(const char* name) : BaseAllocator(name)
{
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
void* ZozezDefaultAllocator<LLAlloc>::NewNode(NodeLevel level)
{
    void* node = LLAlloc::Calloc(1, NodeBytes(level));
    if (node != nullptr)
    {
        Add(m_BookKeepingMemoryUsage, NodeBytes(level));
        return node;
    }
    // The spare is already counted in the overhead.
    node = m_SpareNodes[level];
    m_SpareNodes[level] = nullptr;
    return node;
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::EnsureSpareNodes()
{
    for (int level = 0; level < kNodeLevelCount; ++level)
    {
        if (m_SpareNodes[level] != nullptr)
            continue;
        m_SpareNodes[level] = LLAlloc::Calloc(1, NodeBytes(static_cast<NodeLevel>(level)));
        if (m_SpareNodes[level] == nullptr)
            return false;
        Add(m_BookKeepingMemoryUsage, NodeBytes(static_cast<NodeLevel>(level)));
    }
    if (m_Root == nullptr)
    {
        m_Root = static_cast<void**>(LLAlloc::Calloc(1, kUpperNodeBytes));
        if (m_Root == nullptr)
            return false;
        Add(m_BookKeepingMemoryUsage, kUpperNodeBytes);
    }
    return true;
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::SetBit(const void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (a >= AllocatorDetail::kDefaultMapAddressLimit)
        return false;
    if (m_Root == nullptr)
    {
        m_Root = static_cast<void**>(LLAlloc::Calloc(1, kUpperNodeBytes));
        if (m_Root == nullptr)
            return false;
        Add(m_BookKeepingMemoryUsage, kUpperNodeBytes);
    }
    void** slot = &m_Root[(a >> AllocatorDetail::kDefaultMapL1Shift) & AllocatorDetail::kDefaultMapUpperMask];
    if (*slot == nullptr && (*slot = NewNode(kLevel2)) == nullptr)
        return false;
    slot = &static_cast<void**>(*slot)[(a >> AllocatorDetail::kDefaultMapL2Shift) & AllocatorDetail::kDefaultMapUpperMask];
    if (*slot == nullptr && (*slot = NewNode(kLevel3)) == nullptr)
        return false;
    slot = &static_cast<void**>(*slot)[(a >> AllocatorDetail::kDefaultMapL3Shift) & AllocatorDetail::kDefaultMapUpperMask];
    if (*slot == nullptr && (*slot = NewNode(kLevel4)) == nullptr)
        return false;
    slot = &static_cast<void**>(*slot)[(a >> AllocatorDetail::kDefaultMapL4Shift) & AllocatorDetail::kDefaultMapL4Mask];
    if (*slot == nullptr && (*slot = NewNode(kLevelBitmap)) == nullptr)
        return false;
    uint32_t* bitmap = static_cast<uint32_t*>(*slot);
    uint32_t& word = bitmap[(a >> 9) & 15];
    const uint32_t bit = 1u << ((a >> 4) & 31);
    if ((word & bit) == 0)
    {
        word |= bit;
        ++bitmap[AllocatorDetail::kDefaultMapCountWord];
    }
    return true;
}

template <class LLAlloc>
uint32_t* ZozezDefaultAllocator<LLAlloc>::FindBitmap(const void* ptr) const
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (m_Root == nullptr || a >= AllocatorDetail::kDefaultMapAddressLimit)
        return nullptr;
    void** l2 = static_cast<void**>(m_Root[(a >> AllocatorDetail::kDefaultMapL1Shift) & AllocatorDetail::kDefaultMapUpperMask]);
    if (!l2)
        return nullptr;
    void** l3 = static_cast<void**>(l2[(a >> AllocatorDetail::kDefaultMapL2Shift) & AllocatorDetail::kDefaultMapUpperMask]);
    if (!l3)
        return nullptr;
    void** l4 = static_cast<void**>(l3[(a >> AllocatorDetail::kDefaultMapL3Shift) & AllocatorDetail::kDefaultMapUpperMask]);
    if (!l4)
        return nullptr;
    return static_cast<uint32_t*>(l4[(a >> AllocatorDetail::kDefaultMapL4Shift) & AllocatorDetail::kDefaultMapL4Mask]);
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::ClearBit(const void* ptr, bool releaseEmptyNode)
{
    uint32_t* bitmap = FindBitmap(ptr);
    if (bitmap == nullptr)
        return;
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    uint32_t& word = bitmap[(a >> 9) & 15];
    const uint32_t bit = 1u << ((a >> 4) & 31);
    if ((word & bit) == 0)
        return;
    word &= ~bit;
    --bitmap[AllocatorDetail::kDefaultMapCountWord];
    if (releaseEmptyNode)
        ReleaseBitmapIfEmpty(ptr);
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::ReleaseBitmapIfEmpty(const void* ptr)
{
    uint32_t* bitmap = FindBitmap(ptr);
    if (bitmap == nullptr || bitmap[AllocatorDetail::kDefaultMapCountWord] != 0)
        return;
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    void** l2 = static_cast<void**>(m_Root[(a >> AllocatorDetail::kDefaultMapL1Shift) & AllocatorDetail::kDefaultMapUpperMask]);
    void** l3 = static_cast<void**>(l2[(a >> AllocatorDetail::kDefaultMapL2Shift) & AllocatorDetail::kDefaultMapUpperMask]);
    void** l4 = static_cast<void**>(l3[(a >> AllocatorDetail::kDefaultMapL3Shift) & AllocatorDetail::kDefaultMapUpperMask]);
    l4[(a >> AllocatorDetail::kDefaultMapL4Shift) & AllocatorDetail::kDefaultMapL4Mask] = nullptr;
    LLAlloc::Free(bitmap);
    Sub(m_BookKeepingMemoryUsage, kBitmapNodeBytes);
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::RegisterBlock(size_t size)
{
    RegisterAllocationData(size, kBlockOverhead);
    Add(m_TotalReservedMemory, size + kBlockOverhead);
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::UnregisterBlock(size_t size)
{
    RegisterDeallocationData(size, kBlockOverhead);
    Sub(m_TotalReservedMemory, size + kBlockOverhead);
}

template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    if (alignment < AllocatorDetail::kDefaultMinAlignment)
        alignment = AllocatorDetail::kDefaultMinAlignment;
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    void* raw = LLAlloc::Malloc(size + alignment + 3);
    if (raw == nullptr)
        return nullptr;
    void* ptr = BlockHeader::Place(raw, size, alignment);
    {
        AllocatorLock lock(m_Mutex);
        if (SetBit(ptr))
        {
            RegisterBlock(size);
            return ptr;
        }
    }
    LLAlloc::Free(raw);
    return nullptr;
}

template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    void* raw = BlockHeader::RawStart(ptr);
    {
        AllocatorLock lock(m_Mutex);
        UnregisterBlock(BlockHeader::Size(ptr));
        ClearBit(ptr, true);
    }
    LLAlloc::Free(raw);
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

    const size_t oldSize = BlockHeader::Size(ptr);
    const size_t oldPadding = BlockHeader::PaddingOf(ptr);
    void* raw = BlockHeader::RawStart(ptr);
    {
        // Unregister before the system heap may hand the old address to another thread.
        AllocatorLock lock(m_Mutex);
        if (!EnsureSpareNodes())
            return nullptr;
        UnregisterBlock(oldSize);
        ClearBit(ptr, false);
    }

    // The old data must survive the resize even when it sat behind a larger padding
    // than the new alignment needs.
    const size_t kept = oldSize < size ? oldSize : size;
    size_t rawSize = size + alignment + 3;
    if (rawSize < oldPadding + BlockHeader::kHeaderSize + kept)
        rawSize = oldPadding + BlockHeader::kHeaderSize + kept;
    uint8_t* newRaw = static_cast<uint8_t*>(LLAlloc::Realloc(raw, rawSize));
    if (newRaw == nullptr)
    {
        AllocatorLock lock(m_Mutex);
        SetBit(ptr); // its bitmap node was kept, so this cannot fail
        RegisterBlock(oldSize);
        return nullptr;
    }

    const size_t newPadding = BlockHeader::Padding(newRaw, alignment);
    if (newPadding != oldPadding)
        std::memmove(newRaw + newPadding + BlockHeader::kHeaderSize, newRaw + oldPadding + BlockHeader::kHeaderSize,
                     kept);
    void* newPtr = BlockHeader::Place(newRaw, size, alignment);

    AllocatorLock lock(m_Mutex);
    if (newPtr != ptr)
        ReleaseBitmapIfEmpty(ptr);
    // Spare nodes guarantee room in the map for the new address.
    const bool registered = SetBit(newPtr);
    (void)registered;
    RegisterBlock(size);
    return newPtr;
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (ptr == nullptr || (a & (AllocatorDetail::kDefaultMinAlignment - 1)) != 0)
        return false;
    AllocatorLock lock(m_Mutex);
    const uint32_t* bitmap = FindBitmap(ptr);
    if (bitmap == nullptr)
        return false;
    return (bitmap[(a >> 9) & 15] & (1u << ((a >> 4) & 31))) != 0;
}

template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return BlockHeader::Size(ptr);
}
