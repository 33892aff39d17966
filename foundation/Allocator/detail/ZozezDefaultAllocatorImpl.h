/*
 * Puts a size header in front of each block and records the block's start address in a sparse
 * four-level tree ending in bitmaps, so ownership can be tested without touching the pointer's
 * memory. Allocate gets raw memory, places the header and registers the address; TryDeallocate
 * unregisters first and frees afterwards. Reallocate unregisters the old address, resizes, moves
 * the data if the padding changed and registers the result. The tree, the spare nodes and the
 * counters changed with it are guarded by m_Mutex, while calls for block memory run outside the
 * lock.
 */
#pragma once
// Template bodies of ZozezDefaultAllocator, included by its source (which instantiates it over
// LowLevelAllocator) and by tests that instantiate it over a fault-injecting level below.

#include "foundation/Allocator/ZozezDefaultAllocator.h"
#include "foundation/Allocator/detail/BlockHeader.h"

#include <cstring>

namespace AllocatorDetail
{
// The index fields are 9, 9, 9 and 8 bits wide and cover address bits 47 down to 13, so one bitmap
// describes 8 KiB.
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
// One bit stands for 16 bytes and one word for 512. An address ending in 0x7890 lies 0x1890 = 6288
// bytes into its 8 KiB range, which selects word 12, bit 9: granule 393 of 512.
inline uint32_t& DefaultBitmapWord(uint32_t* bitmap, uintptr_t a) { return bitmap[(a >> 9) & 15]; }
inline uint32_t DefaultBitmapBit(uintptr_t a) { return 1u << ((a >> 4) & 31); }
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

// Frees children before the node that points to them. Empty leaf slots and spares are passed on as
// null, so LLAlloc::Free has to accept null. The destructor calls this with the lock held.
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

// The level names the node to be created, counted from the root's children: FindBitmap passes 0 to
// fill a root slot. The root itself is not a level here.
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

// Tries the heap first and falls back on the spare of that level, which may be null as well. Nodes
// must come zeroed, because a null slot means an absent child and a clear bit means no block.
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

// Holds one node for each level under the root, the most that registering a single address can
// consume. On failure the spares already obtained stay for the next attempt.
template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::EnsureSpareNodes()
{
    for (int level = 0; level < kNodeLevelCount; ++level)
    {
        if (m_SpareNodes[level] != nullptr)
            continue;
        const size_t bytes = NodeBytes(static_cast<NodeLevel>(level));
        m_SpareNodes[level] = LLAlloc::Calloc(1, bytes);
        if (m_SpareNodes[level] == nullptr)
            return false;
        Add(m_BookKeepingMemoryUsage, bytes);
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

// Returns the bitmap covering ptr, or null when the address is 2^48 or higher, when the path is
// absent and create is false, or when a node cannot be had. Nodes made before such a failure stay
// in the tree. The caller must hold the lock.
template <class LLAlloc>
uint32_t* ZozezDefaultAllocator<LLAlloc>::FindBitmap(const void* ptr, bool create, uint32_t*** slotOut)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (a >= AllocatorDetail::kDefaultMapAddressLimit)
        return nullptr;
    if (m_Root == nullptr)
    {
        if (!create)
            return nullptr;
        m_Root = static_cast<void**>(LLAlloc::Calloc(1, kUpperNodeBytes));
        if (m_Root == nullptr)
            return nullptr;
        Add(m_BookKeepingMemoryUsage, kUpperNodeBytes);
    }
    // For 0x7F1234567890 the indexes are 254, 72, 418 and 179.
    const size_t index[] = {
        (a >> AllocatorDetail::kDefaultMapL1Shift) & AllocatorDetail::kDefaultMapUpperMask,
        (a >> AllocatorDetail::kDefaultMapL2Shift) & AllocatorDetail::kDefaultMapUpperMask,
        (a >> AllocatorDetail::kDefaultMapL3Shift) & AllocatorDetail::kDefaultMapUpperMask,
        (a >> AllocatorDetail::kDefaultMapL4Shift) & AllocatorDetail::kDefaultMapL4Mask,
    };
    static_assert(sizeof(index) / sizeof(index[0]) == kNodeLevelCount);
    void** node = m_Root;
    void** slot = nullptr;
    for (int level = 0; level < kNodeLevelCount; ++level)
    {
        slot = &node[index[level]];
        if (*slot == nullptr)
        {
            if (!create)
                return nullptr;
            *slot = NewNode(static_cast<NodeLevel>(level));
            if (*slot == nullptr)
                return nullptr;
        }
        // After the last level, node is the bitmap and slot is the entry pointing to it, which
        // UnregisterLocked needs to detach an emptied bitmap.
        node = static_cast<void**>(*slot);
    }
    if (slotOut != nullptr)
        *slotOut = reinterpret_cast<uint32_t**>(slot);
    return reinterpret_cast<uint32_t*>(node);
}

// Fails without changing the statistics when the map has no room for the address. The caller then
// still owns the block.
template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::RegisterLocked(const void* ptr, size_t size)
{
    uint32_t* bitmap = FindBitmap(ptr, true);
    if (bitmap == nullptr)
        return false;
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    uint32_t& word = AllocatorDetail::DefaultBitmapWord(bitmap, a);
    const uint32_t bit = AllocatorDetail::DefaultBitmapBit(a);
    if ((word & bit) == 0)
    {
        word |= bit;
        // The word after the bitmap counts its set bits. It must stay exact, since
        // UnregisterLocked frees the bitmap when it reaches 0.
        ++bitmap[kBitmapWords];
    }
    RegisterAllocationData(size, kBlockOverhead);
    Add(m_TotalReservedMemory, size + kBlockOverhead);
    return true;
}

// The header is read only after the bit proves that a block starts here, so an unknown pointer is
// rejected without reading its memory. The raw block must still be allocated, because the size for
// the statistics comes from that header.
template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::UnregisterLocked(const void* ptr)
{
    uint32_t** slot = nullptr;
    uint32_t* bitmap = FindBitmap(ptr, false, &slot);
    if (bitmap == nullptr)
        return false;
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    uint32_t& word = AllocatorDetail::DefaultBitmapWord(bitmap, a);
    const uint32_t bit = AllocatorDetail::DefaultBitmapBit(a);
    if ((word & bit) == 0)
        return false;
    const size_t size = BlockHeader::Size(ptr);
    RegisterDeallocationData(size, kBlockOverhead);
    Sub(m_TotalReservedMemory, size + kBlockOverhead);
    word &= ~bit;
    if (--bitmap[kBitmapWords] == 0)
    {
        *slot = nullptr;
        // Only bitmaps are given back this way; the index nodes above them stay until FreeTree.
        LLAlloc::Free(bitmap);
        Sub(m_BookKeepingMemoryUsage, kBitmapNodeBytes);
    }
    return true;
}

// Takes ownership of raw: on success it belongs to the returned block, on failure it is freed
// here. The header is written before the lock is taken, as no other thread knows the address yet.
template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::RegisterBlock(void* raw, size_t size, size_t alignment)
{
    if (raw == nullptr)
        return nullptr;
    void* ptr = BlockHeader::Place(raw, size, alignment);
    bool registered;
    {
        AllocatorLock lock(m_Mutex);
        registered = RegisterLocked(ptr, size);
    }
    if (!registered)
    {
        LLAlloc::Free(raw);
        return nullptr;
    }
    return ptr;
}

template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::Allocate(size_t size, size_t alignment)
{
    if (alignment < AllocatorDetail::kDefaultMinAlignment)
        alignment = AllocatorDetail::kDefaultMinAlignment;
    // Checked before the sum below is formed, so a huge size is refused first.
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    // The extra bytes hold the header and the padding that aligns the block: 100 bytes at
    // alignment 16 ask for 119.
    return RegisterBlock(LLAlloc::Malloc(size + alignment + 3), size, alignment);
}

// Drops the result, so a pointer this allocator does not own is ignored; callers that need to know
// use TryDeallocate.
template <class LLAlloc>
void ZozezDefaultAllocator<LLAlloc>::Deallocate(void* ptr)
{
    TryDeallocate(ptr);
}

template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::TryDeallocate(void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    // A pointer 8 bytes into a block would select the same bit as the block's start, so unaligned
    // addresses are refused before the lookup.
    if (ptr == nullptr || (a & (AllocatorDetail::kDefaultMinAlignment - 1)) != 0)
        return false;
    {
        // Clearing the bit first withdraws the address before the system heap can hand it out again.
        AllocatorLock lock(m_Mutex);
        if (!UnregisterLocked(ptr))
            return false;
    }
    // Done outside the lock. The header is still readable, because unregistering changes only the
    // map.
    LLAlloc::Free(BlockHeader::RawStart(ptr));
    return true;
}

// A null ptr allocates. If this returns null after a failed size check or resize, the old block
// remains valid and registered. ptr must be a live block, since its header is read before the map
// is consulted.
template <class LLAlloc>
void* ZozezDefaultAllocator<LLAlloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (alignment < AllocatorDetail::kDefaultMinAlignment)
        alignment = AllocatorDetail::kDefaultMinAlignment;
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;

    // Taken now because the resize may release the memory that holds the old header.
    const size_t oldSize = BlockHeader::Size(ptr);
    const size_t oldPadding = BlockHeader::PaddingOf(ptr);
    void* raw = BlockHeader::RawStart(ptr);
    {
        // Unregistered before the system heap may hand the old address to another thread.
        AllocatorLock lock(m_Mutex);
        // The spares are secured before the old address is withdrawn, so running out of memory at
        // this point leaves the map entry in place.
        if (!EnsureSpareNodes() || !UnregisterLocked(ptr))
            return nullptr;
    }

    // The old data must survive the resize even when it sat behind a larger padding
    // than the new alignment needs.
    const size_t kept = oldSize < size ? oldSize : size;
    size_t rawSize = size + alignment + 3;
    // Shrinking to 20 bytes at alignment 16 asks for 39, but with an old padding of 60 the kept
    // data ends 80 bytes plus the header into the raw block. The larger figure is used so that
    // Realloc does not cut the data off.
    if (rawSize < oldPadding + BlockHeader::kHeaderSize + kept)
        rawSize = oldPadding + BlockHeader::kHeaderSize + kept;
    uint8_t* newRaw = static_cast<uint8_t*>(LLAlloc::Realloc(raw, rawSize));
    if (newRaw == nullptr)
    {
        // The spare nodes leave room in the map for the old address.
        AllocatorLock lock(m_Mutex);
        // Relies on a failed Realloc leaving the raw block intact, so the old address can simply
        // be entered again.
        RegisterLocked(ptr, oldSize);
        return nullptr;
    }

    // The padding depends on where the new raw block landed, so it can change even at the same
    // alignment. With 60 before and 12 now, the data moves down 48 bytes. The ranges may overlap,
    // hence memmove, and the move precedes Place, whose header could otherwise overwrite data not
    // yet moved.
    const size_t newPadding = BlockHeader::Padding(newRaw, alignment);
    if (newPadding != oldPadding)
        std::memmove(newRaw + newPadding + BlockHeader::kHeaderSize, newRaw + oldPadding + BlockHeader::kHeaderSize,
                     kept);
    void* newPtr = BlockHeader::Place(newRaw, size, alignment);
    // The spare nodes leave room in the map for the new address.
    AllocatorLock lock(m_Mutex);
    RegisterLocked(newPtr, size);
    return newPtr;
}

// True only for the exact start of a live block; an address 16 bytes into one has its own bit,
// which is clear.
template <class LLAlloc>
bool ZozezDefaultAllocator<LLAlloc>::Contains(const void* ptr)
{
    const uintptr_t a = AllocatorDetail::DefaultMapAddress(ptr);
    if (ptr == nullptr || (a & (AllocatorDetail::kDefaultMinAlignment - 1)) != 0)
        return false;
    AllocatorLock lock(m_Mutex);
    uint32_t* bitmap = FindBitmap(ptr, false);
    return bitmap != nullptr && (AllocatorDetail::DefaultBitmapWord(bitmap, a) & AllocatorDetail::DefaultBitmapBit(a)) != 0;
}

// Reads the header without a lock or a map lookup, so ptr must be a live block. The result is the
// size requested, without padding.
template <class LLAlloc>
size_t ZozezDefaultAllocator<LLAlloc>::GetPtrSize(const void* ptr) const
{
    return BlockHeader::Size(ptr);
}
