#pragma once
// The write cursor of the write transfer: copies into one locked block of a sink and
// takes the slow path only when a field reaches the block's end; the sink creates the
// next block. Writes never fail before Finish. One thread; lives for one write.

#include <cstddef>
#include <cstdint>
#include <cstring>

class CacheWriterBase;

class CachedWriter
{
public:
    void InitWrite(CacheWriterBase& sink);
    uint32_t GetPosition() const;
    void SetPosition(uint32_t position);
    // The slow path of an inline write; size at most one block.
    void Write(const void* source, size_t size);
    void WriteByte(uint8_t value) { Write(&value, 1); }
    void WriteChar(char value) { Write(&value, 1); }
    // Any size.
    void WriteBlock(const void* source, size_t size);
    void AlignTo4();
    // Unlocks the block and fixes the sink's size at the current position.
    bool Finish();

    template <class T>
    void WriteValue(const T& value)
    {
        if (m_Cursor + sizeof(T) < m_BlockEnd)
        {
            std::memcpy(m_Cursor, &value, sizeof(T));
            m_Cursor += sizeof(T);
        }
        else
        {
            Write(&value, sizeof(T));
        }
    }

    CacheWriterBase* GetSink() const { return m_Sink; }

private:
    uint8_t* m_Cursor = nullptr;
    uint8_t* m_BlockStart = nullptr;
    uint8_t* m_BlockEnd = nullptr;
    int32_t m_BlockIndex = -1;
    CacheWriterBase* m_Sink = nullptr;
};
