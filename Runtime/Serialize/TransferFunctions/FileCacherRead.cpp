/*
 * Serves a file's bytes in blocks that readers lock, use and unlock. On a miss LockBlock reads the
 * block from disk into memory taken from an unlocked block, the thread's spares or the allocator,
 * in that order. Eviction passes over locked blocks, so the cache may outgrow its limit until
 * UnlockBlock brings it down. Closing a file offers its blocks to the thread's spares and its
 * emptied list to a shared store under a lock.
 */
#include "Runtime/Serialize/TransferFunctions/FileCacherRead.h"
#include "foundation/Allocator/ThreadKept.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <mutex>
#include <vector>

namespace
{
constexpr size_t kMostSpareBlocks = kKeepFreedBlocks ? 8 : 0;

// Block memory of closed files, by size, for the next files this thread opens.
struct SpareBlocks
{
    struct Block
    {
        uint8_t* data;
        uint32_t size;
    };
    Block blocks[kMostSpareBlocks > 0 ? kMostSpareBlocks : 1];
    size_t count = 0;

    uint8_t* Take(uint32_t size)
    {
        for (size_t i = count; i > 0; --i)
            if (blocks[i - 1].size == size)
            {
                uint8_t* data = blocks[i - 1].data;
                // The last block fills the gap: taking slot 0 of 3 moves slot 2 there and leaves a
                // count of 2.
                blocks[i - 1] = blocks[--count];
                return data;
            }
        return nullptr;
    }
    // False leaves the memory with the caller, who must free it.
    bool Give(uint8_t* data, uint32_t size)
    {
        if (count >= kMostSpareBlocks)
            return false;
        blocks[count++] = Block{data, size};
        return true;
    }
    ~SpareBlocks()
    {
        while (count > 0)
            FreeWithLabel(blocks[--count].data, kMemFile);
    }
};

SpareBlocks* ThreadSpareBlocks()
{
    return ThreadKept<SpareBlocks>();
}

// Emptied block lists of closed files, for the next files opened (files are opened again at
// every level change, on the main and the loading thread, and closed on the main thread):
// at most 64, under a lock; none in address sanitizer builds.
constexpr size_t kMostKeptCacheLists = 64;

// The list type is a parameter because CacheEntry is private to FileCacherRead and cannot be named
// here; its members pass decltype(m_Cache).
template <class List> struct KeptCacheLists
{
    std::mutex lock;
    std::vector<List> lists;

    // Never destroyed: a file may still close while the program's statics go.
    static KeptCacheLists* Get()
    {
        if constexpr (!kKeepFreedBlocks)
            return nullptr;
        static KeptCacheLists* kept = new KeptCacheLists();
        return kept;
    }
    static void Take(List& list)
    {
        if (KeptCacheLists* kept = Get())
        {
            std::lock_guard<std::mutex> guard(kept->lock);
            if (!kept->lists.empty())
            {
                // Swapping hands over the capacity without copying. The caller's list must be
                // empty, since pop_back drops what it held.
                list.swap(kept->lists.back());
                kept->lists.pop_back();
            }
        }
    }
    static void Give(List& list)
    {
        list.clear();
        if (list.capacity() == 0)
            return;
        if (KeptCacheLists* kept = Get())
        {
            std::lock_guard<std::mutex> guard(kept->lock);
            if (kept->lists.size() < kMostKeptCacheLists)
            {
                kept->lists.emplace_back();
                kept->lists.back().swap(list);
            }
        }
    }
};
} // namespace


FileCacherRead::FileCacherRead(const std::string& path, uint32_t blockSize, uint32_t blockLimit)
    : m_BlockSize(blockSize == 0 ? 1 : blockSize), m_BlockLimit(blockLimit), m_Path(ResolveFilePath(path))
{
    // Stream positions are 32-bit: a larger file is read as its first 4 GiB.
    m_FileLength = static_cast<uint32_t>(std::min<uint64_t>(GetFileLength(m_Path), std::numeric_limits<uint32_t>::max()));
    if (!m_File.Open(m_Path, FilePermission::Read, kFileOpenSilent))
    {
        ZZ_LOG_ERROR("Could not open file %s for read", m_Path.c_str());
        // With length 0 every block has no valid bytes, so LockBlock gives empty ranges instead of
        // reading.
        m_FileLength = 0;
    }
    // A closed file's emptied block list serves this one.
    KeptCacheLists<decltype(m_Cache)>::Take(m_Cache);
    m_Cache.reserve(std::min<uint32_t>(m_BlockLimit, 64) + 1);
}

FileCacherRead::~FileCacherRead()
{
    // Lock counts are not looked at: pointers from LockBlock end here, so readers must finish
    // first.
    for (CacheEntry& entry : m_Cache)
        DropBlockMemory(entry.data);
    m_Cache.clear();
    KeptCacheLists<decltype(m_Cache)>::Give(m_Cache);
    m_File.Close();
}

// The memory may still hold an earlier block's bytes; LockBlock fills only the valid part.
uint8_t* FileCacherRead::NewBlockMemory()
{
    if (SpareBlocks* spare = ThreadSpareBlocks())
        if (uint8_t* data = spare->Take(m_BlockSize))
            return data;
    return static_cast<uint8_t*>(MallocWithLabel(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
}

void FileCacherRead::DropBlockMemory(uint8_t* data)
{
    SpareBlocks* spare = ThreadSpareBlocks();
    if (spare == nullptr || !spare->Give(data, m_BlockSize))
        FreeWithLabel(data, kMemFile);
}

uint32_t FileCacherRead::ValidBytesOfBlock(int32_t block) const
{
    // In 64 bits, so a high block cannot wrap. With 1000 bytes in blocks of 256, block 3 starts at
    // 768 and has 232 valid bytes, and block 4 has none.
    const uint64_t base = uint64_t(block) * m_BlockSize;
    return base >= m_FileLength ? 0 : static_cast<uint32_t>(std::min<uint64_t>(m_BlockSize, m_FileLength - base));
}

FileCacherRead::CacheEntry* FileCacherRead::Find(int32_t block)
{
    for (CacheEntry& entry : m_Cache)
        if (entry.block == block)
            return &entry;
    return nullptr;
}

FileCacherRead::CacheEntry* FileCacherRead::FindVictim()
{
    CacheEntry* victim = nullptr;
    for (CacheEntry& entry : m_Cache)
    {
        if (entry.lockCount != 0)
            continue;
        // Stamps are set on locking, so age counts from the last lock, not the unlock.
        if (victim == nullptr || entry.stamp < victim->stamp)
            victim = &entry;
    }
    return victim;
}

void FileCacherRead::EvictOne()
{
    CacheEntry* victim = FindVictim();
    if (victim == nullptr)
        return;
    DropBlockMemory(victim->data);
    m_Cache.erase(m_Cache.begin() + (victim - m_Cache.data()));
}

void FileCacherRead::LockBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    CacheEntry* found = Find(block);
    const uint32_t valid = ValidBytesOfBlock(block);
    if (found == nullptr)
    {
        uint8_t* data = nullptr;
        if (m_Cache.size() >= m_BlockLimit)
            if (CacheEntry* victim = FindVictim())
            {
                // The evicted block's memory takes the new block.
                data = victim->data;
                // Erasing shifts the entries and ends the victim pointer, so its memory is saved
                // first. Without a victim the list grows past the limit.
                m_Cache.erase(m_Cache.begin() + (victim - m_Cache.data()));
            }
        if (data == nullptr)
            data = NewBlockMemory();
        if (valid > 0)
        {
            const size_t got = m_File.IsOpen() ? m_File.Read(int64_t(block) * m_BlockSize, data, valid) : 0;
            // A file cut short under us reads as zeros rather than stale memory.
            if (got < valid)
                std::memset(data + got, 0, valid - got);
        }
        // Inserting in block order keeps m_Cache ascending, which GetCachedBlocks relies on. Only
        // entries move, so block addresses already handed out stay valid.
        auto at = std::lower_bound(m_Cache.begin(), m_Cache.end(), block,
                                   [](const CacheEntry& entry, int32_t wanted) { return entry.block < wanted; });
        found = &*m_Cache.insert(at, CacheEntry{data, block, 0, 0});
    }
    ++m_AccessCounter;
    found->stamp = m_AccessCounter;
    ++found->lockCount;
    *start = found->data;
    *end = found->data + valid;
}

void FileCacherRead::UnlockBlock(int32_t block)
{
    CacheEntry* found = Find(block);
    if (found == nullptr)
        return;
    // With a limit of 2 and blocks 0, 1 and 5 locked once each, the first one unlocked is the only
    // victim and is dropped at once.
    if (--found->lockCount == 0 && m_Cache.size() > m_BlockLimit)
        EvictOne();
}

void FileCacherRead::ReadUncached(void* destination, uint32_t position, uint32_t size)
{
    // The first test keeps the subtraction from wrapping: length 100 and position 120 would give a
    // huge unsigned rest and pass.
    if (m_FileLength < position || m_FileLength - position < size)
        LogToConsole("m_FileSize - position < size", 0, "", __LINE__, kLogFatalReport);
    const size_t got = m_File.IsOpen() ? m_File.Read(position, destination, size) : 0;
    if (got < size)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, size - got);
}

std::vector<int32_t> FileCacherRead::GetCachedBlocks() const
{
    std::vector<int32_t> blocks;
    for (const CacheEntry& entry : m_Cache)
        blocks.push_back(entry.block);
    return blocks;
}
