#pragma once
// One byte array as a CacheReaderBase, in 256-byte blocks. The array is not owned and
// must not change while it is read.

#include "Runtime/Serialize/TransferFunctions/CacheReaderBase.h"

#include <vector>

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr uint32_t kBlockSize = 256;

    explicit MemoryCacheReader(const std::vector<uint8_t>& array) : m_Array(&array) {}

    void ReadUncached(void* destination, uint32_t position, uint32_t size) override;
    void LockBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_Array->size()); }
    const void* GetAddressOfMemory() override { return m_Array->data(); }

    int32_t GetLockCount() const { return m_LockCount; }

private:
    const std::vector<uint8_t>* m_Array;
    int32_t m_LockCount = 0;
};
