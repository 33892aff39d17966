#pragma once
// One growable byte array as a CacheWriterBase, in 256-byte blocks; finishing trims the
// array to exactly the bytes written. The array is not owned.

#include "Runtime/Serialize/TransferFunctions/CacheWriterBase.h"

#include <vector>

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr uint32_t kBlockSize = 256;

    explicit MemoryCacheWriter(std::vector<uint8_t>& array) : m_Array(&array) {}

    bool FinishWriting(uint32_t size) override;
    void LockBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int32_t) override { --m_LockCount; }
    uint32_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    uint32_t GetLength() const override { return static_cast<uint32_t>(m_Array->size()); }
    void* GetAddressOfMemory() override { return m_Array->data(); }

private:
    std::vector<uint8_t>* m_Array;
    int32_t m_LockCount = 0;
};
