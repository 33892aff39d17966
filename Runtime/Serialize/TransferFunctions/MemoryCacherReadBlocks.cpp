/*
 * Serves reads from the caller's table of blocks: LockBlock gives a block's own address with
 * nothing to release, and ReadUncached gathers a range by calling LockBlock for each block it
 * touches.
 */
#include "Runtime/Serialize/TransferFunctions/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

namespace
{
// The block after the last one: empty, but a real address.
uint8_t s_EmptyReadBlock[4];
} // namespace

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t* const* blocks, uint32_t length, uint32_t blockSize)
    : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize == 0 ? 1 : blockSize)
{
}

void MemoryCacherReadBlocks::LockBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    const uint64_t base = uint64_t(block) * m_BlockSize;
    if (block < 0 || base >= m_Length)
    {
        *start = *end = s_EmptyReadBlock;
        return;
    }
    *start = m_Blocks[block];
    *end = *start + std::min<uint64_t>(m_BlockSize, m_Length - base);
}

void MemoryCacherReadBlocks::ReadUncached(void* destination, uint32_t position, uint32_t size)
{
    // Without this, reading 0 bytes at position 0 would make end - 1 wrap to the largest 64-bit
    // number and the loop run on.
    if (size == 0)
        return;
    uint8_t* out = static_cast<uint8_t*>(destination);
    const uint64_t end = uint64_t(position) + size;
    for (uint64_t block = position / m_BlockSize; block <= (end - 1) / m_BlockSize; ++block)
    {
        uint8_t* start = nullptr;
        uint8_t* blockEnd = nullptr;
        LockBlock(static_cast<int32_t>(block), &start, &blockEnd);
        const uint64_t base = block * m_BlockSize;
        // With blocks of 256, 10 bytes at position 250 come as 6 from block 0 to out, then 4 from
        // block 1 to out + 6.
        const uint64_t from = std::max<uint64_t>(base, position);
        const uint64_t to = std::min<uint64_t>(base + (blockEnd - start), end);
        if (to > from)
            std::memcpy(out + (from - position), start + (from - base), to - from);
    }
}
