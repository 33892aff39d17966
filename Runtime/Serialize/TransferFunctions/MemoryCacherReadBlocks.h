#pragma once
// Data already in memory as a table of equal blocks (an in-memory serialized file, or
// the blocks of a BlockMemoryCacheWriter). Neither the table nor the blocks are owned;
// they must outlive the reader.

#include "Runtime/Serialize/TransferFunctions/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, uint32_t length, uint32_t blockSize);

    void ReadUncached(void* destination, uint32_t position, uint32_t size) override;
    void LockBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int32_t) override {}
    uint32_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return "none"; }
    uint32_t GetLength() const override { return m_Length; }
    const void* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    uint8_t* const* m_Blocks;
    uint32_t m_Length;
    uint32_t m_BlockSize;
};
