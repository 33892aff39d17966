#pragma once
// A growing list of 256-byte blocks as a CacheWriterBase, read back through a
// MemoryCacherReadBlocks over GetBlocks(). Owns its blocks.

#include "foundation/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/TransferFunctions/CacheWriterBase.h"

#include <vector>

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint32_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool FinishWriting(uint32_t size) override;
    void LockBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    uint32_t GetLength() const override { return m_FinalSize; }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    // Up to this many blocks stay after a finished write that needed fewer, for the next
    // write to fill (a stream reused object after object); 0, the default, keeps none.
    void SetKeptBlocks(size_t count) { m_KeptBlocks = count; }

private:
    void SetBlockCount(size_t count);

    uint32_t m_FinalSize = 0;
    int32_t m_LockCount = 0;
    size_t m_KeptBlocks = 0;
    MemoryLabel m_Label;
    std::vector<uint8_t*> m_Blocks;
};
