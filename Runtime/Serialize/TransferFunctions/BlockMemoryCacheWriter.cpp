/*
 * Stores written bytes in separately allocated blocks, adding them as LockBlock asks for higher
 * indices and trimming them in FinishWriting.
 */
#include "Runtime/Serialize/TransferFunctions/BlockMemoryCacheWriter.h"

#include "foundation/Allocator/MemoryManager.h"

#include <algorithm>

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label) : m_Label(label)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    SetBlockCount(0);
}

void BlockMemoryCacheWriter::SetBlockCount(size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_Label);
        m_Blocks.pop_back();
    }
    // At least doubling the capacity keeps block-by-block growth from reallocating each time. Only
    // the pointer list moves; locked blocks keep their addresses.
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(MallocWithLabel(kBlockSize, 16, m_Label, 0, __FILE__, __LINE__)));
}

void BlockMemoryCacheWriter::LockBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    ++m_LockCount;
    if (m_Blocks.size() < size_t(block) + 1)
        SetBlockCount(size_t(block) + 1);
    *start = m_Blocks[block];
    *end = *start + kBlockSize;
}

bool BlockMemoryCacheWriter::FinishWriting(uint32_t size)
{
    m_FinalSize = size;
    // A size of 512 gives 3 blocks, so the block of the end position exists too.
    const size_t needed = size / kBlockSize + 1;
    // With 10 blocks present, 2 needed and 4 kept, 4 remain.
    SetBlockCount(std::max(needed, std::min(m_Blocks.size(), m_KeptBlocks)));
    return true;
}
