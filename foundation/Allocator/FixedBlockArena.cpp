#include "foundation/Allocator/FixedBlockArena.h"

namespace
{
constexpr size_t kArenaBlockAlignment = 16;
} // namespace

FixedBlockArena::FixedBlockArena(size_t blockSize, MemoryLabel label)
    : m_BlockSize(blockSize), m_Label(label), m_Blocks(label), m_LargeBlocks(label)
{
}

FixedBlockArena::~FixedBlockArena()
{
    FreeLargeBlocks();
    for (uint8_t* block : m_Blocks)
        FreeWithLabel(block, m_Label);
}

void FixedBlockArena::FreeLargeBlocks()
{
    for (uint8_t* block : m_LargeBlocks)
        FreeWithLabel(block, m_Label);
    m_LargeBlocks.Clear();
}

void* FixedBlockArena::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0 || (alignment & (alignment - 1)) != 0)
        return nullptr;
    if (size + alignment > m_BlockSize)
    {
        void* large = MallocWithLabel(size, alignment, m_Label, kAllocateOptionReturnNullIfOutOfMemory, __FILE__,
                                      __LINE__);
        if (large != nullptr && !m_LargeBlocks.PushBack(static_cast<uint8_t*>(large)))
        {
            FreeWithLabel(large, m_Label);
            return nullptr;
        }
        return large;
    }
    for (;;)
    {
        if (m_CurrentBlock < m_Blocks.Size())
        {
            uint8_t* block = m_Blocks[m_CurrentBlock];
            const uintptr_t base = reinterpret_cast<uintptr_t>(block);
            const size_t start = ((base + m_Offset + alignment - 1) & ~uintptr_t(alignment - 1)) - base;
            if (start + size <= m_BlockSize)
            {
                m_Offset = start + size;
                return block + start;
            }
            ++m_CurrentBlock;
            m_Offset = 0;
            continue;
        }
        void* block = MallocWithLabel(m_BlockSize, kArenaBlockAlignment, m_Label,
                                      kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
        if (block == nullptr)
            return nullptr;
        if (!m_Blocks.PushBack(static_cast<uint8_t*>(block)))
        {
            FreeWithLabel(block, m_Label);
            return nullptr;
        }
    }
}

void FixedBlockArena::Reset()
{
    FreeLargeBlocks();
    m_CurrentBlock = 0;
    m_Offset = 0;
}
