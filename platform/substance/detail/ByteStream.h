/*
 * Turns integers, floats and strings into little-endian bytes and back. ByteWriter appends to one
 * growing vector and can overwrite four bytes already written, for sizes known only at the end.
 * ByteReader walks memory it does not own, using one offset. Each of its reads passes through
 * Need, so a caller may run many reads and check Failed once afterwards.
 */
#pragma once
// Little-endian byte writer and bounds-checked reader shared by the assembly and the
// linked binary formats.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace substance::detail
{
class ByteWriter
{
public:
    void U32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Str(const std::string& text)
    {
        U32(static_cast<uint32_t>(text.size()));
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
    }
    void PatchU32(size_t at, uint32_t value)
    {
        // Overwrites in place, so the four bytes at this offset must have been written already.
        for (int i = 0; i < 4; ++i)
            m_Bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
    size_t Size() const { return m_Bytes.size(); }
    std::vector<uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

// Every read fails once the end is passed; the failure sticks.
class ByteReader
{
public:
    ByteReader(const void* bytes, size_t size) : m_Bytes(static_cast<const uint8_t*>(bytes)), m_Size(size) {}
    bool U32(uint32_t& value)
    {
        // Fails before value is touched, so the caller's variable keeps its earlier content.
        if (!Need(4))
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(m_Bytes[m_Offset + i]) << (8 * i);
        m_Offset += 4;
        return true;
    }
    bool F32(float& value)
    {
        uint32_t bits = 0;
        if (!U32(bits))
            return false;
        std::memcpy(&value, &bits, 4);
        return true;
    }
    bool Str(std::string& text)
    {
        uint32_t length = 0;
        if (!U32(length) || !Need(length))
            return false;
        text.assign(reinterpret_cast<const char*>(m_Bytes + m_Offset), length);
        m_Offset += length;
        return true;
    }
    // A count of records of at least minRecordSize bytes each that can still fit.
    bool Count(uint32_t& count, size_t minRecordSize)
    {
        if (!U32(count))
            return false;
        // Dividing avoids the overflow that count times record size could have. With 100 bytes
        // left and 24-byte records, 100 / 24 gives 4, so a count of 5 fails here, before a caller
        // sizes a vector by it.
        if (minRecordSize != 0 && count > Remaining() / minRecordSize)
            return m_Failed = true, false;
        return true;
    }
    size_t Remaining() const { return m_Size - m_Offset; }
    bool Failed() const { return m_Failed; }

private:
    bool Need(size_t n)
    {
        // The offset never exceeds the size, so the subtraction cannot wrap, whereas offset plus n
        // could.
        if (m_Failed || n > m_Size - m_Offset)
        {
            m_Failed = true;
            return false;
        }
        return true;
    }
    const uint8_t* m_Bytes;
    size_t m_Size;
    size_t m_Offset = 0;
    bool m_Failed = false;
};
} // namespace substance::detail
