/*
 * Serves memory from the labelled heap or by moving a position forward through a buffer or a chain
 * of heap blocks. The two bump allocators round the position up with AlignUp and then step past
 * the request. The chain adds a block through AllocateBlock when the last one may not fit the
 * request, and Release gives all blocks back together.
 */
#include "Runtime/Motive/MotiveAllocator.h"

#include "foundation/Allocator/MemoryManager.h"

#include <algorithm>

namespace motive::memory
{
namespace
{
uint8_t* AlignUp(uint8_t* pointer, size_t alignment)
{
    // The mask works only for powers of two: at alignment 16, address 40 becomes 55 and is cut to
    // 48.
    const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    return reinterpret_cast<uint8_t*>((value + alignment - 1) & ~uintptr_t(alignment - 1));
}
} // namespace

void* MotiveAllocator::Allocate(size_t size, size_t alignment)
{
    return MallocWithLabel(size, alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
}

void MotiveAllocator::Deallocate(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, m_Label);
}

void* InPlaceAllocator::Allocate(size_t size, size_t alignment)
{
    uint8_t* aligned = AlignUp(m_Position, alignment);
    // Comparing with the space left, not with an end pointer, keeps a huge size from wrapping. In
    // a 16-aligned buffer of 100 bytes with 20 used, alignment 16 starts at 32 and leaves 68.
    if (aligned < m_Start || size_t(aligned - m_Start) > m_Size || size > m_Size - size_t(aligned - m_Start))
        return nullptr;
    m_Position = aligned + size;
    return aligned;
}

void* ChainedAllocator::AllocateBlock(size_t size)
{
    if (size == 0)
        return nullptr;
    const size_t capacity = m_First == nullptr ? size : std::max(m_DefaultBlockSize, size);
    // Rounding the header to 16 keeps data 16-aligned, as the block itself is.
    const size_t header = (sizeof(Block) + 15) & ~size_t(15);
    if (capacity > SIZE_MAX - header)
        return nullptr;
    void* memory = MallocWithLabel(header + capacity, 16, kMemAnimation, kAllocateOptionReturnNullIfOutOfMemory,
                                   __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->data = static_cast<uint8_t*>(memory) + header;
    block->capacity = capacity;
    if (m_Last != nullptr)
        m_Last->next = block;
    else
        m_First = block;
    m_Last = block;
    m_Position = block->data;
    return block;
}

void* ChainedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_First == nullptr && AllocateBlock(std::max<size_t>(m_DefaultBlockSize, 1)) == nullptr)
        return nullptr;
    const size_t used = size_t(m_Position - m_Last->data);
    // Counts the worst padding, so a request that would just fit can still open a new block: with
    // 96 bytes left, 90 at alignment 16 asks for 105.
    if (size + alignment - 1 > m_Last->capacity - used)
    {
        // Block data starts 16-aligned, so larger alignments need the slack in the block.
        const size_t needed = alignment > 16 ? size + alignment - 1 : size;
        if (AllocateBlock(std::max({m_DefaultBlockSize, needed, size_t(1)})) == nullptr)
            return nullptr;
    }
    uint8_t* result = AlignUp(m_Position, alignment);
    m_Position = result + size;
    return result;
}

size_t ChainedAllocator::GetLastBlockCapacity() const
{
    return m_Last != nullptr ? m_Last->capacity : 0;
}

void ChainedAllocator::Release()
{
    Block* block = m_First;
    while (block != nullptr)
    {
        // Read before the free, because the link lives inside the block.
        Block* next = block->next;
        FreeWithLabel(block, kMemAnimation);
        block = next;
    }
    m_First = m_Last = nullptr;
    m_Position = nullptr;
}
} // namespace motive::memory
