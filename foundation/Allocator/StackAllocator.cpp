/*
 * Serves blocks by moving a top upwards through one contiguous block, each new block storing a
 * link to the one that was newest before it. Freeing the newest moves the top down, while freeing
 * an older one only sets a bit in its header, and its room returns once everything above it has
 * been popped. Requests that do not fit go to the overflow allocator, and later calls tell the two
 * kinds apart by address.
 */
#include "foundation/Allocator/StackAllocator.h"

#include "foundation/Allocator/LowLevelAllocator.h"
#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/detail/BlockHeader.h"

#include <cstring>

namespace
{
// Alignment must be a power of two for the mask to work: 20 with alignment 16 gives 35 with the
// low four bits cleared, 32.
uintptr_t StackAlignUp(uintptr_t v, size_t alignment) { return (v + alignment - 1) & ~uintptr_t(alignment - 1); }
} // namespace

StackAllocator::StackAllocator(size_t blockSize, const char* name, MemoryManager* manager)
    : BaseAllocator(name), m_Manager(manager)
{
    m_Block = static_cast<uint8_t*>(LowLevelAllocator::Malloc(blockSize));
    // Without a block the size stays 0, and requests then take the overflow path.
    m_BlockSize = m_Block ? blockSize : 0;
    Add(m_TotalReservedMemory, m_BlockSize);
}

StackAllocator::~StackAllocator()
{
    LowLevelAllocator::Free(m_Block);
}

// Looked up on each call, so the overflow follows the manager's current routing.
BaseAllocator* StackAllocator::OverflowAllocator() const
{
    MemoryManager& manager = m_Manager ? *m_Manager : GetMemoryManager();
    return manager.GetAllocator(kMemTempOverflow);
}

bool StackAllocator::InBlock(const void* ptr) const
{
    const uint8_t* p = static_cast<const uint8_t*>(ptr);
    return m_Block != nullptr && p >= m_Block && p < m_Block + m_BlockSize;
}

// The top is derived from the newest block's header, so rewriting that size in Reallocate moves
// the top too.
uint8_t* StackAllocator::Top() const
{
    return m_LastAllocation ? m_LastAllocation + BlockHeader::Size(m_LastAllocation) : m_Block;
}

// With 12 bytes of bookkeeping, a block starting at 4096 and alignment 16, a first request of 100
// bytes gets its data at 4112 and ends at 4212. The next one starts at 4224, with data at 4240.
void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    const uintptr_t blockStart = reinterpret_cast<uintptr_t>(m_Block);
    const uintptr_t p = StackAlignUp(reinterpret_cast<uintptr_t>(Top()), alignment);
    const size_t headerRoom = StackAlignUp(kBlockBookkeeping, alignment);
    const size_t need = StackAlignUp(size + headerRoom, alignment);
    // Rounding up may carry p past the end, so that is tested first; otherwise the subtraction
    // after it would wrap to a huge remaining size.
    if (m_Block == nullptr || p - blockStart >= m_BlockSize || blockStart + m_BlockSize - p < need)
    {
        BaseAllocator* overflow = OverflowAllocator();
        // An overflow label routed back to this allocator would recurse without end.
        if (overflow == nullptr || overflow == this)
            return nullptr;
        // Gives at least 16 and keeps larger powers of two: 8 becomes 16, 32 stays 32.
        void* block = overflow->Allocate(size, ((alignment - 1) | 15) + 1);
        if (block != nullptr)
        {
            m_OverflowBytesInUse += overflow->GetPtrSize(block);
            if (m_OverflowBytesInUse > m_OverflowPeak)
                m_OverflowPeak = m_OverflowBytesInUse;
        }
        return block;
    }
    return PushBlock(reinterpret_cast<uint8_t*>(p + headerRoom), size);
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (TryPopLast(ptr))
        return;
    uint8_t* data = static_cast<uint8_t*>(ptr);
    if (!InBlock(data))
    {
        BaseAllocator* overflow = OverflowAllocator();
        if (overflow == nullptr)
            return;
        // Read before the free, while the pointer is still valid.
        const size_t size = overflow->GetPtrSize(data);
        overflow->Deallocate(data);
        m_OverflowBytesInUse = m_OverflowBytesInUse > size ? m_OverflowBytesInUse - size : 0;
        return;
    }
    // Counted now, because the later pop that passes over this block registers only the block on
    // top.
    RegisterDeallocationData(BlockHeader::Size(data), kBlockBookkeeping);
    // With A, B and C pushed in that order, freeing B only marks it; freeing C then pops both and
    // leaves A newest.
    BlockHeader::Write(data, BlockHeader::Read(data) | kFreedBit);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, size_t alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    if (!BlockHeader::Fits(size, alignment))
        return nullptr;
    uint8_t* data = static_cast<uint8_t*>(ptr);
    if (!InBlock(data))
    {
        BaseAllocator* overflow = OverflowAllocator();
        if (overflow == nullptr)
            return nullptr;
        const size_t oldSize = overflow->GetPtrSize(data);
        void* moved = overflow->Reallocate(data, size, ((alignment - 1) | 15) + 1);
        if (moved != nullptr)
        {
            const size_t newSize = overflow->GetPtrSize(moved);
            m_OverflowBytesInUse = (m_OverflowBytesInUse > oldSize ? m_OverflowBytesInUse - oldSize : 0) + newSize;
            if (m_OverflowBytesInUse > m_OverflowPeak)
                m_OverflowPeak = m_OverflowBytesInUse;
        }
        return moved;
    }

    const size_t oldSize = BlockHeader::Size(data);
    const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize;
    const uintptr_t alignedTop = StackAlignUp(reinterpret_cast<uintptr_t>(Top()), alignment);
    const size_t room = blockEnd > alignedTop ? blockEnd - alignedTop : 0;
    // The newest block may grow into the room above it, an older one may only keep its size or
    // shrink. With 100 bytes and 200 of room, the newest can reach 299 in place.
    if ((data == m_LastAllocation || size <= oldSize) && (reinterpret_cast<uintptr_t>(data) & (alignment - 1)) == 0 &&
        size < oldSize + room)
    {
        BlockHeader::Write(data, static_cast<uint32_t>(size << 1) | (BlockHeader::Read(data) & kFreedBit));
        ChangeRequestedBytes(oldSize, size);
        return data;
    }
    // If the new block lands above the old one, the old one is no longer newest and is only marked
    // freed below. On failure the old block stays valid.
    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, data, oldSize < size ? oldSize : size);
    Deallocate(data);
    return moved;
}

// While the stack is not empty, any address inside the block counts as contained, not just the
// start of a block's data.
bool StackAllocator::Contains(const void* ptr)
{
    if (ptr == nullptr)
        return false;
    if (ptr == m_LastAllocation || (m_LastAllocation != nullptr && InBlock(ptr)))
        return true;
    BaseAllocator* overflow = OverflowAllocator();
    return overflow != nullptr && overflow != this && overflow->Contains(ptr);
}

size_t StackAllocator::GetPtrSize(const void* ptr) const
{
    if (InBlock(ptr))
        return BlockHeader::Size(ptr);
    BaseAllocator* overflow = OverflowAllocator();
    return overflow ? overflow->GetPtrSize(ptr) : 0;
}

bool StackAllocator::SetBlockSize(size_t blockSize)
{
    // Only blocks inside the stack prevent a resize; those in the overflow allocator do not move
    // with it.
    if (m_LastAllocation != nullptr)
        return false;
    void* block = LowLevelAllocator::Realloc(m_Block, blockSize);
    if (block == nullptr)
        return false;
    // Reached only after the resize succeeded, so a refusal leaves pointer, size and total
    // unchanged. The old size must be subtracted before it is overwritten.
    Sub(m_TotalReservedMemory, m_BlockSize);
    m_Block = static_cast<uint8_t*>(block);
    m_BlockSize = blockSize;
    Add(m_TotalReservedMemory, m_BlockSize);
    return true;
}
