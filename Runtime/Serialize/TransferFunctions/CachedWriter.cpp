/*
 * Copies fields through a cursor into the one block held locked in the sink; SetPosition swaps
 * that block for another. The cursor rests short of the block's end, as a write that fills a block
 * locks the next at once. InitWrite must come first and Finish last.
 */
#include "Runtime/Serialize/TransferFunctions/CachedWriter.h"

#include "Runtime/Serialize/TransferFunctions/CacheWriterBase.h"

#include <algorithm>

void CachedWriter::InitWrite(CacheWriterBase& sink)
{
    m_Sink = &sink;
    m_BlockIndex = 0;
    m_Sink->LockBlock(0, &m_BlockStart, &m_BlockEnd);
    m_Cursor = m_BlockStart;
}

uint32_t CachedWriter::GetPosition() const
{
    return static_cast<uint32_t>(m_Cursor - m_BlockStart) + static_cast<uint32_t>(m_BlockIndex) * m_Sink->GetBlockSize();
}

void CachedWriter::SetPosition(uint32_t position)
{
    const uint32_t blockSize = m_Sink->GetBlockSize();
    const int32_t block = static_cast<int32_t>(position / blockSize);
    if (block != m_BlockIndex)
    {
        // The sink may move its memory on a lock, as MemoryCacheWriter does, so the cursor is
        // rebuilt from the new start.
        m_Sink->UnlockBlock(m_BlockIndex);
        m_BlockIndex = block;
        m_Sink->LockBlock(block, &m_BlockStart, &m_BlockEnd);
    }
    m_Cursor = m_BlockStart + (position - uint64_t(block) * blockSize);
}

// Block by block: a write may span several blocks.
void CachedWriter::Write(const void* source, size_t size)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    for (;;)
    {
        const uint32_t position = GetPosition();
        const size_t piece = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
        std::memcpy(m_Cursor, in, piece);
        // With 256-byte blocks, 10 bytes at position 250 go as 6, then SetPosition(256) locks
        // block 1 and the last 4 follow.
        SetPosition(static_cast<uint32_t>(position + piece));
        in += piece;
        size -= piece;
        if (size == 0)
            return;
    }
}

void CachedWriter::WriteBlock(const void* source, size_t size)
{
    if (size == 0)
        return;
    if (static_cast<size_t>(m_BlockEnd - m_Cursor) > size)
    {
        std::memcpy(m_Cursor, source, size);
        m_Cursor += size;
        return;
    }
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t blockSize = m_Sink->GetBlockSize();
    while (size > 0)
    {
        const size_t piece = std::min(size, blockSize);
        Write(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::AlignTo4()
{
    // Counts from the block's start: 5 bytes in, -5 & 3 gives 3 zero bytes.
    const size_t padding = static_cast<size_t>(m_BlockStart - m_Cursor) & 3u;
    for (size_t i = 0; i < padding; ++i)
        WriteByte(0);
}

bool CachedWriter::Finish()
{
    // The current position becomes the size, so a cursor left moved back cuts off the bytes after
    // it.
    const uint32_t position = GetPosition();
    m_Sink->UnlockBlock(m_BlockIndex);
    return m_Sink->FinishWriting(position);
}
