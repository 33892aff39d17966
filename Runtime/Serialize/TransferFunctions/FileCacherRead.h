#pragma once
// A file on disk as a CacheReaderBase: blocks are read on demand and a few are kept,
// the least recently used unlocked one evicted first. Lives as long as its serialized
// file reader; one thread at a time. An evicted block's memory holds the next block read,
// and a closed file's blocks wait on a short list of the thread for the next file's.

#include "Runtime/Files/File.h"
#include "Runtime/Serialize/TransferFunctions/CacheReaderBase.h"

#include <vector>

class FileCacherRead : public CacheReaderBase
{
public:
    // A relative path is taken from the base folder. A file that cannot be opened is
    // reported and gives a source of length 0.
    FileCacherRead(const std::string& path, uint32_t blockSize, uint32_t blockLimit);
    ~FileCacherRead() override;

    void ReadUncached(void* destination, uint32_t position, uint32_t size) override;
    void LockBlock(int32_t block, uint8_t** start, uint8_t** end) override;
    void UnlockBlock(int32_t block) override;
    uint32_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return m_Path; }
    // False when the file could not be opened (already logged).
    bool IsOpen() const { return m_File.IsOpen(); }
    uint32_t GetLength() const override { return m_FileLength; }

    // Cached block indices, ascending (for tests and diagnostics).
    std::vector<int32_t> GetCachedBlocks() const;

private:
    struct CacheEntry
    {
        uint8_t* data;
        int32_t block;
        int32_t lockCount;
        uint32_t stamp;
    };
    // The least recently used unlocked entry, or null.
    CacheEntry* FindVictim();
    CacheEntry* Find(int32_t block);
    void EvictOne();
    uint32_t ValidBytesOfBlock(int32_t block) const;
    uint8_t* NewBlockMemory();
    void DropBlockMemory(uint8_t* data);

    // Ascending by block.
    std::vector<CacheEntry> m_Cache;
    uint32_t m_BlockSize;
    uint32_t m_BlockLimit;
    uint32_t m_FileLength = 0;
    uint32_t m_AccessCounter = 0;
    std::string m_Path;
    File m_File;
};
