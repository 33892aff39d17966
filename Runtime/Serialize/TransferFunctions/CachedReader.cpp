/*
 * Reads a bounded range of a block source through a cursor into the one block locked at a time.
 * InitRead must come first and EndRead last, since they take and release that lock. Small reads
 * copy from the locked block, while ReadLarge fetches whole blocks straight from the source.
 * Checked moves go through CheckRange, whose failure flag is sticky: once it is set, later checks
 * return at once and Read fills its destination with zeros.
 */
#include "Runtime/Serialize/TransferFunctions/CachedReader.h"

#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/CacheReaderBase.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr uint64_t kMaxStreamPosition = std::numeric_limits<uint32_t>::max();

void LogReaderOutOfBounds(const std::string& source, uint64_t position, const char* relation, uint64_t limit)
{
    LogFormatted(kLogFatal, __LINE__, 0,
                 "The file '%s' is corrupted! Remove it and launch zozez again!\n[Position out of bounds! %zu %s %zu]",
                 source.c_str(), static_cast<size_t>(position), relation, static_cast<size_t>(limit));
}
} // namespace

void CachedReader::LockCurrent(int32_t block)
{
    m_BlockIndex = block;
    m_Source->LockBlock(block, &m_BlockStart, &m_BlockEnd);
}

void CachedReader::InitRead(CacheReaderBase& source, uint32_t position, uint32_t length)
{
    m_Source = &source;
    m_BlockSize = source.GetBlockSize();
    m_RangeStart = position;
    // Summed in 64 bits and capped, so a huge length cannot wrap round to a small range end.
    m_RangeEnd = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(position) + length, kMaxStreamPosition));
    m_OutOfBounds = 0;
    m_AlignmentBase = 0;
    m_ActiveResourceImage = nullptr;
    const int32_t block = static_cast<int32_t>(position / m_BlockSize);
    LockCurrent(block);
    // A range that ends inside its first block clips the block, so the inline path
    // cannot run past the range.
    const uint64_t blockBase = uint64_t(block) * m_BlockSize;
    if (m_RangeEnd < blockBase + m_BlockSize)
    {
        // With 256-byte blocks, position 300 and length 50, block 1 starts at 256 and the range
        // ends at 350, leaving 94 usable bytes.
        const size_t inRange = m_RangeEnd - blockBase;
        if (static_cast<size_t>(m_BlockEnd - m_BlockStart) > inRange)
            m_BlockEnd = m_BlockStart + inRange;
    }
    // Gives the cursor a defined place even when SetPosition refuses the position and returns
    // early.
    m_Cursor = m_BlockStart;
    SetPosition(position);
}

void CachedReader::CheckRange(uint64_t position, uint64_t size)
{
    // The first failure has been logged already; this keeps one damaged file from flooding the
    // log.
    if (m_OutOfBounds)
        return;
    const uint64_t end = position + size;
    const uint64_t length = m_Source->GetLength();
    if (length >= end && m_RangeEnd >= end && position >= m_RangeStart)
        return;
    // The source's name is a copy: made only for the messages.
    const std::string name = m_Source->GetSourceName();
    if (length < end)
    {
        LogReaderOutOfBounds(name, end, ">", length);
        m_OutOfBounds = 1;
    }
    if (m_RangeEnd < end)
    {
        LogReaderOutOfBounds(name, end, ">", m_RangeEnd);
        m_OutOfBounds = 1;
    }
    if (position < m_RangeStart)
    {
        LogReaderOutOfBounds(name, end, "<", m_RangeStart);
        m_OutOfBounds = 1;
    }
}

void CachedReader::SetPosition(uint32_t position)
{
    // Size 0 lets a position exactly at the end of the range pass, so a fully consumed range is
    // not an error.
    CheckRange(position, 0);
    if (m_OutOfBounds)
        return;
    const int32_t block = static_cast<int32_t>(position / m_BlockSize);
    if (block != m_BlockIndex)
    {
        // The old block is released before the next is locked, so pointers into it must not be
        // used after a move.
        m_Source->UnlockBlock(m_BlockIndex);
        LockCurrent(block);
    }
    m_Cursor = m_BlockStart + (position - uint64_t(m_BlockIndex) * m_BlockSize);
}

void CachedReader::Read(void* destination, size_t size)
{
    const uint32_t position = GetPosition();
    CheckRange(position, size);
    if (m_OutOfBounds)
    {
        std::memset(destination, 0, size);
        return;
    }
    // The cursor may stand at or beyond the end of its block, for instance after AlignTo4; this
    // locks the block that really holds the position.
    SetPosition(position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t available = static_cast<size_t>(m_BlockEnd - m_Cursor);
    const size_t first = std::min(size, available);
    std::memcpy(out, m_Cursor, first);
    if (size > available)
    {
        // Locks the block holding the end position and takes the rest from its start, so a read
        // may cross one block boundary at most. With 256-byte blocks, 10 bytes at 250 are 6 from
        // block 0 and 4 from block 1.
        SetPosition(static_cast<uint32_t>(position + size));
        const size_t rest = size - first;
        std::memcpy(out + first, m_BlockStart, rest);
    }
    else
    {
        m_Cursor += size;
    }
}

void CachedReader::ReadLarge(void* destination, size_t size)
{
    if (size == 0)
        return;
    // A cursor beyond the block end makes the difference negative and the cast huge, hence the
    // second condition.
    if (static_cast<size_t>(m_BlockEnd - m_Cursor) >= size && m_Cursor <= m_BlockEnd)
    {
        std::memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return;
    }
    uint32_t position = GetPosition();
    CheckRange(position, size);
    if (m_OutOfBounds)
    {
        std::memset(destination, 0, size);
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    size_t remaining = size;
    // Reads up to the next block boundary first. With 256-byte blocks, 600 bytes at 250 split into
    // 6 here, 512 uncached and 82 through the final loop.
    if (position % m_BlockSize != 0)
    {
        const size_t first = std::min<size_t>(remaining, m_BlockSize - position % m_BlockSize);
        Read(out, first);
        out += first;
        remaining -= first;
        position += static_cast<uint32_t>(first);
    }
    // Whole blocks go straight from the source, past the block cache.
    const uint64_t end = std::min<uint64_t>(m_Source->GetLength(), uint64_t(position) + remaining);
    const uint64_t wholeBlocks = end > position ? (end - position) / m_BlockSize : 0;
    if (wholeBlocks > 0)
    {
        const uint32_t bytes = static_cast<uint32_t>(wholeBlocks * m_BlockSize);
        m_Source->ReadUncached(out, position, bytes);
        out += bytes;
        remaining -= bytes;
        position += bytes;
        // ReadUncached does not move the cursor, so it is carried over the copied bytes before the
        // tail is read.
        SetPosition(position);
    }
    while (remaining > 0)
    {
        const size_t piece = std::min<size_t>(remaining, m_BlockSize);
        Read(out, piece);
        out += piece;
        remaining -= piece;
    }
}

void CachedReader::Skip(size_t size)
{
    if (m_Cursor <= m_BlockEnd && static_cast<size_t>(m_BlockEnd - m_Cursor) >= size)
    {
        m_Cursor += size;
        return;
    }
    const uint64_t target = uint64_t(GetPosition()) + size;
    // Such a target does not fit the 32-bit position. The range end never exceeds that limit, so
    // CheckRange records the failure.
    if (target > kMaxStreamPosition)
    {
        CheckRange(GetPosition(), size);
        return;
    }
    SetPosition(static_cast<uint32_t>(target));
}

void CachedReader::AlignTo4()
{
    // Padding counts from the alignment base, not from the start of the file: 6 bytes past it
    // moves on by 2, 8 bytes by 0. The cursor moves unchecked here.
    const uint32_t relative = GetPosition() - m_AlignmentBase;
    m_Cursor += (4u - (relative & 3u)) & 3u;
}

uint32_t CachedReader::EndRead()
{
    const uint32_t position = GetPosition();
    // Catches a cursor that was moved past the range without a check.
    CheckRange(position, 0);
    m_Source->UnlockBlock(m_BlockIndex);
    // No block is locked from here on; InitRead has to run before the next read.
    m_BlockIndex = -1;
    return position;
}

bool CachedReader::CanRead(uint64_t size)
{
    if (m_OutOfBounds)
        return false;
    const uint64_t position = GetPosition();
    const uint64_t limit = std::min<uint64_t>(m_RangeEnd, m_Source->GetLength());
    // Comparing size with the bytes left, after position <= limit is known, avoids a sum or
    // difference that could wrap.
    if (position >= m_RangeStart && position <= limit && size <= limit - position)
        return true;
    // More than a silent query: asking for 10 bytes with 4 left is logged and makes later reads
    // fail.
    CheckRange(position, size);
    return false;
}

bool CachedReader::DescribeActiveResourceData(uint32_t& offset, uint32_t& size, std::string& path)
{
    ResourceImage* image = m_ActiveResourceImage;
    // Cleared first, so one activated image describes one piece of data; a second call returns
    // false and reads nothing.
    m_ActiveResourceImage = nullptr;
    if (image == nullptr)
        return false;
    // The stream holds the size before the offset, the reverse of the parameter order.
    ReadValue(size);
    ReadValue(offset);
    path = image->GetPath();
    return true;
}
