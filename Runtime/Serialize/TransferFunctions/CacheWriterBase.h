#pragma once
// A sink of bytes written block by block through a CachedWriter. Locking a block
// creates it; sinks grow and never refuse a write before FinishWriting. A sink
// belongs to one thread at a time.

#include <cstdint>
#include <string>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    // Fixes the final size; true on success.
    virtual bool FinishWriting(uint32_t size) = 0;
    // Reserved; every sink of the engine answers false.
    virtual bool CompletedWriting() { return false; }
    virtual void LockBlock(int32_t block, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(int32_t block) = 0;
    virtual uint32_t GetBlockSize() const = 0;
    virtual std::string GetSourceName() const = 0;
    virtual uint32_t GetLength() const = 0;
    // The whole data in one piece; the default logs and answers null.
    virtual void* GetAddressOfMemory();
};
