#pragma once
// A linear allocator over blocks of one fixed size under a memory label: Allocate hands out the
// next bytes of the current block (taking a further block when they do not fit), Reset makes all
// of it available again at once, and destruction frees the blocks. Nothing is freed one by one;
// objects placed in it are destroyed by their owner without freeing. A request larger than a
// block gets a block of its own, freed at the next Reset. One thread.

#include "foundation/Allocator/DynamicArray.h"

#include <cstddef>
#include <cstdint>

class FixedBlockArena
{
public:
    FixedBlockArena(size_t blockSize, MemoryLabel label);
    ~FixedBlockArena();
    FixedBlockArena(const FixedBlockArena&) = delete;
    FixedBlockArena& operator=(const FixedBlockArena&) = delete;

    // size bytes at a multiple of alignment (a power of two); null when no memory could be had.
    void* Allocate(size_t size, size_t alignment = 4);
    // Every allocation becomes invalid; the fixed blocks are kept for reuse.
    void Reset();

    size_t GetBlockSize() const { return m_BlockSize; }
    size_t GetBlockCount() const { return m_Blocks.Size(); }

private:
    void FreeLargeBlocks();

    size_t m_BlockSize;
    MemoryLabel m_Label;
    DynamicArray<uint8_t*> m_Blocks;
    DynamicArray<uint8_t*> m_LargeBlocks;
    size_t m_CurrentBlock = 0;
    size_t m_Offset = 0;
};
