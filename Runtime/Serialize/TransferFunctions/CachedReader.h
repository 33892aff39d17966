#pragma once
// The read cursor of the read transfer: works inside one locked block of a source, so
// a fixed-size field is one comparison and one copy; only fields that cross a block's
// end take the slow path. A read outside the range reports the corrupted file once and
// yields zero bytes from then on. One thread at a time; lives for one object read.

#include "Runtime/Serialize/TransferFunctions/ResourceImage.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class CacheReaderBase;

class CachedReader
{
public:
    // Starts a read of [position, position + length) of the source.
    void InitRead(CacheReaderBase& source, uint32_t position, uint32_t length);
    void SetPosition(uint32_t position);
    uint32_t GetPosition() const
    {
        return static_cast<uint32_t>(m_Cursor - m_BlockStart) + static_cast<uint32_t>(m_BlockIndex) * m_BlockSize;
    }
    // The slow path of an inline read; size at most one block.
    void Read(void* destination, size_t size);
    void ReadByte(void* destination) { Read(destination, 1); }
    // Any size.
    void ReadLarge(void* destination, size_t size);
    void Skip(size_t size);
    // Aligns the position to 4 counted from the alignment base (0 unless set after InitRead).
    void AlignTo4();
    // Where the serialized file starts in the source: a file inside an archive may begin at
    // any byte of the archive's blocks, and its alignment counts from its own start.
    void SetAlignmentBase(uint32_t base) { m_AlignmentBase = base; }
    // Unlocks the block and returns the final position.
    uint32_t EndRead();

    // Inline read of one fixed-size value; after a failed range test it yields zeros like Read.
    template <class T>
    void ReadValue(T& value)
    {
        if (m_OutOfBounds == 0 && m_Cursor + sizeof(T) <= m_BlockEnd)
        {
            std::memcpy(&value, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
        {
            Read(&value, sizeof(T));
        }
    }

    // True when size bytes from the current position lie inside the range and the
    // source; otherwise reports like any out-of-range read and answers false. Readers
    // ask this before allocating for a count taken from the data.
    bool CanRead(uint64_t size);
    bool IsOutOfBounds() const { return m_OutOfBounds != 0; }
    CacheReaderBase* GetSource() const { return m_Source; }
    uint32_t GetRangeStart() const { return m_RangeStart; }
    uint32_t GetRangeEnd() const { return m_RangeEnd; }

    void SetResourceImageGroup(const ResourceImageGroup& group) { m_ResourceImageGroup = group; }
    const ResourceImageGroup& GetResourceImageGroup() const { return m_ResourceImageGroup; }
    // Makes one image of the group the source of the next container's elements.
    void SetActiveResourceImage(ResourceImageKind kind) { m_ActiveResourceImage = m_ResourceImageGroup.images[kind]; }
    ResourceImage* GetActiveResourceImage() const { return m_ActiveResourceImage; }
    void ClearActiveResourceImage() { m_ActiveResourceImage = nullptr; }
    // For a streamed image: reads the element count and the offset that stand in the
    // stream, and answers where the data lies so the caller can stream it later.
    // Clears the active image. False without an active image.
    bool DescribeActiveResourceData(uint32_t& offset, uint32_t& size, std::string& path);

private:
    // Logs and sets the out-of-bounds flag for each failing test while it is clear.
    void CheckRange(uint64_t position, uint64_t size);
    void LockCurrent(int32_t block);

    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Source = nullptr;
    int32_t m_BlockIndex = -1;
    uint32_t m_BlockSize = 0;
    uint32_t m_RangeStart = 0;
    uint32_t m_RangeEnd = 0;
    uint32_t m_AlignmentBase = 0;
    uint8_t m_OutOfBounds = 0;
    ResourceImage* m_ActiveResourceImage = nullptr;
    ResourceImageGroup m_ResourceImageGroup;
};
