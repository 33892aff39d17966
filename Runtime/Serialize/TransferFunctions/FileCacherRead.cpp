#include "Runtime/Serialize/TransferFunctions/FileCacherRead.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Files/FileUtilities.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>
#include <limits>

FileCacherRead::FileCacherRead(const std::string& path, uint32_t blockSize, uint32_t blockLimit)
    : m_BlockSize(blockSize == 0 ? 1 : blockSize), m_BlockLimit(blockLimit), m_Path(ResolveFilePath(path))
{
    // Stream positions are 32-bit: a larger file is read as its first 4 GiB.
    m_FileLength = static_cast<uint32_t>(std::min<uint64_t>(GetFileLength(m_Path), std::numeric_limits<uint32_t>::max()));
    if (!m_File.Open(m_Path, FilePermission::Read, kFileOpenSilent))
    {
        ZZ_LOG_ERROR("Could not open file %s for read", m_Path.c_str());
        m_FileLength = 0;
    }
}

FileCacherRead::~FileCacherRead()
{
    for (auto& entry : m_Cache)
        FreeWithLabel(entry.second.data, kMemFile);
    m_Cache.clear();
    m_File.Close();
}

uint32_t FileCacherRead::ValidBytesOfBlock(int32_t block) const
{
    const uint64_t base = uint64_t(block) * m_BlockSize;
    return base >= m_FileLength ? 0 : static_cast<uint32_t>(std::min<uint64_t>(m_BlockSize, m_FileLength - base));
}

void FileCacherRead::EvictOne()
{
    auto victim = m_Cache.end();
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it)
    {
        if (it->second.lockCount != 0)
            continue;
        if (victim == m_Cache.end() || it->second.stamp < victim->second.stamp)
            victim = it;
    }
    if (victim == m_Cache.end())
        return;
    FreeWithLabel(victim->second.data, kMemFile);
    m_Cache.erase(victim);
}

void FileCacherRead::LockBlock(int32_t block, uint8_t** start, uint8_t** end)
{
    auto it = m_Cache.find(block);
    const uint32_t valid = ValidBytesOfBlock(block);
    if (it == m_Cache.end())
    {
        if (m_Cache.size() >= m_BlockLimit)
            EvictOne();
        uint8_t* data = static_cast<uint8_t*>(MallocWithLabel(m_BlockSize, 16, kMemFile, 0, __FILE__, __LINE__));
        if (valid > 0)
        {
            const size_t got = m_File.IsOpen() ? m_File.Read(int64_t(block) * m_BlockSize, data, valid) : 0;
            // A file cut short under us reads as zeros rather than stale memory.
            if (got < valid)
                std::memset(data + got, 0, valid - got);
        }
        it = m_Cache.emplace(block, CacheEntry{data, block, 0, 0}).first;
    }
    ++m_AccessCounter;
    it->second.stamp = m_AccessCounter;
    ++it->second.lockCount;
    *start = it->second.data;
    *end = it->second.data + valid;
}

void FileCacherRead::UnlockBlock(int32_t block)
{
    auto it = m_Cache.find(block);
    if (it == m_Cache.end())
        return;
    if (--it->second.lockCount == 0 && m_Cache.size() > m_BlockLimit)
        EvictOne();
}

void FileCacherRead::ReadUncached(void* destination, uint32_t position, uint32_t size)
{
    if (m_FileLength < position || m_FileLength - position < size)
        LogToConsole("m_FileSize - position < size", 0, "", __LINE__, kLogFatalReport);
    const size_t got = m_File.IsOpen() ? m_File.Read(position, destination, size) : 0;
    if (got < size)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, size - got);
}

std::vector<int32_t> FileCacherRead::GetCachedBlocks() const
{
    std::vector<int32_t> blocks;
    for (const auto& entry : m_Cache)
        blocks.push_back(entry.first);
    return blocks;
}
