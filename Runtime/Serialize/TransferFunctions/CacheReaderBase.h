#pragma once
// A source of bytes read block by block through a CachedReader. Implementations keep
// blocks available between LockBlock and UnlockBlock. A source belongs to one thread
// at a time.

#include <cstddef>
#include <cstdint>
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies bytes straight from the source, bypassing the block cache.
    virtual void ReadUncached(void* destination, uint32_t position, uint32_t size) = 0;
    // Makes a block available; start and end bound its valid bytes (start == end for a
    // block past the end of the source; never null).
    virtual void LockBlock(int32_t block, uint8_t** start, uint8_t** end) = 0;
    virtual void UnlockBlock(int32_t block) = 0;
    virtual uint32_t GetBlockSize() const = 0;
    // Used in messages.
    virtual std::string GetSourceName() const = 0;
    virtual uint32_t GetLength() const = 0;
    // The whole data when the source holds it in one piece; the default logs and answers null.
    virtual const void* GetAddressOfMemory();
};
