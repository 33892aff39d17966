/*
 * Packs values bit by bit into a growing byte buffer and reads them back through a separate
 * cursor. Writes append at m_BitsUsed after Reserve has made room, while reads advance
 * m_ReadOffset and fail rather than pass m_BitsUsed. The buffer is the inline m_Stack, an owned
 * heap block or a borrowed caller pointer, and m_Owned together with m_Data != m_Stack decides
 * whether it is freed. The system address functions at the end are built on the same calls.
 */
#include "platform/raknet/BitStream.h"

#include "platform/raknet/RakNetTypes.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace RakNet
{
BitStream::BitStream() : m_Data(m_Stack), m_BitsAllocated(sizeof(m_Stack) * 8)
{
    std::memset(m_Stack, 0, sizeof(m_Stack));
}

BitStream::BitStream(const uint8_t* data, size_t lengthInBytes, bool copy)
    : m_Data(m_Stack), m_BitsUsed(uint32_t(lengthInBytes * 8)), m_BitsAllocated(sizeof(m_Stack) * 8)
{
    if (copy)
    {
        if (lengthInBytes > sizeof(m_Stack))
        {
            m_Data = static_cast<uint8_t*>(std::malloc(lengthInBytes));
            if (m_Data == nullptr)
                throw std::bad_alloc();
            m_BitsAllocated = uint32_t(lengthInBytes * 8);
        }
        if (lengthInBytes != 0)
            std::memcpy(m_Data, data, lengthInBytes);
    }
    else
    {
        // Reading only: writes past the end reallocate into owned memory.
        m_Data = const_cast<uint8_t*>(data);
        // With no spare capacity declared, the first append goes through Reserve, which copies the
        // borrowed bytes into a heap block.
        m_BitsAllocated = m_BitsUsed;
        m_Owned = false;
    }
}

BitStream::BitStream(BitStream&& other) noexcept
    : m_Data(m_Stack), m_BitsUsed(other.m_BitsUsed), m_BitsAllocated(sizeof(m_Stack) * 8),
      m_ReadOffset(other.m_ReadOffset)
{
    // An inline buffer has to be copied, since its address belongs to the other object. A heap or
    // borrowed pointer is taken over, and the source falls back to its own m_Stack so that its
    // destructor frees nothing.
    if (other.m_Data == other.m_Stack)
        std::memcpy(m_Stack, other.m_Stack, sizeof(m_Stack));
    else
    {
        m_Data = other.m_Data;
        m_BitsAllocated = other.m_BitsAllocated;
        m_Owned = other.m_Owned;
        other.m_Data = other.m_Stack;
        other.m_BitsAllocated = sizeof(other.m_Stack) * 8;
        other.m_Owned = true;
    }
    other.m_BitsUsed = 0;
    other.m_ReadOffset = 0;
}

BitStream::~BitStream()
{
    if (m_Owned && m_Data != m_Stack)
        std::free(m_Data);
}

void BitStream::Reset()
{
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

// Makes room for the given number of bits beyond m_BitsUsed, and may move m_Data, so pointers from
// GetData do not survive a write. Growth doubles the need: 2048 bits used plus 8 gives 2056, so
// 4112 bits or 514 bytes are allocated.
void BitStream::Reserve(uint32_t bits)
{
    uint64_t needed = uint64_t(m_BitsUsed) + bits;
    if (needed <= m_BitsAllocated)
        return;
    uint64_t newBits = std::max<uint64_t>(needed * 2, 1024);
    size_t newBytes = size_t((newBits + 7) / 8);
    uint8_t* fresh;
    // Only a heap block of our own may go to realloc; inline or borrowed bytes are copied into a
    // new one.
    if (m_Owned && m_Data != m_Stack)
        fresh = static_cast<uint8_t*>(std::realloc(m_Data, newBytes));
    else
    {
        fresh = static_cast<uint8_t*>(std::malloc(newBytes));
        if (fresh != nullptr && m_BitsUsed != 0)
            std::memcpy(fresh, m_Data, (m_BitsUsed + 7) / 8);
    }
    if (fresh == nullptr)
        throw std::bad_alloc();
    m_Data = fresh;
    m_Owned = true;
    m_BitsAllocated = uint32_t(newBytes * 8);
}

void BitStream::SetWriteOffset(uint32_t bits)
{
    if (bits > m_BitsUsed)
    {
        uint32_t add = bits - m_BitsUsed;
        Reserve(add);
    }
    m_BitsUsed = bits;
}

void BitStream::Write0()
{
    Reserve(1);
    uint32_t byte = m_BitsUsed >> 3;
    // Starting a byte clears all of it, so later bits can be ORed in and a zero bit in mid-byte
    // needs no store.
    if ((m_BitsUsed & 7) == 0)
        m_Data[byte] = 0;
    ++m_BitsUsed;
}

void BitStream::Write1()
{
    Reserve(1);
    uint32_t byte = m_BitsUsed >> 3;
    uint32_t shift = m_BitsUsed & 7;
    if (shift == 0)
        m_Data[byte] = 0x80;
    else
        m_Data[byte] |= uint8_t(0x80 >> shift);
    ++m_BitsUsed;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset + 1 > m_BitsUsed)
        return false;
    bit = (m_Data[m_ReadOffset >> 3] & (0x80 >> (m_ReadOffset & 7))) != 0;
    ++m_ReadOffset;
    return true;
}

// Appends bits, taking eight per input byte and the remainder from the last one. With 3 bits
// right-aligned, 0x05 is shifted to 0xA0 before it is stored.
void BitStream::WriteBits(const uint8_t* input, uint32_t bits, bool rightAligned)
{
    if (bits == 0)
        return;
    Reserve(bits);
    // Computed once: every pass but the last advances eight bits, so the position within the byte
    // stays the same.
    uint32_t offset = m_BitsUsed & 7;
    while (bits > 0)
    {
        uint32_t take = bits >= 8 ? 8 : bits;
        uint8_t value = *input++;
        // A partial last byte: its significant bits go first.
        if (take < 8 && rightAligned)
            value = uint8_t(value << (8 - take));
        if (take < 8)
            value &= uint8_t(0xFF << (8 - take));
        uint32_t byte = m_BitsUsed >> 3;
        if (offset == 0)
            m_Data[byte] = value;
        else
        {
            // At offset 3, the byte 0xFF puts 0x1F into the current byte and 0xE0 at the top of
            // the next.
            m_Data[byte] |= uint8_t(value >> offset);
            if (offset + take > 8)
                m_Data[byte + 1] = uint8_t(value << (8 - offset));
        }
        m_BitsUsed += take;
        bits -= take;
    }
}

bool BitStream::ReadBits(uint8_t* output, uint32_t bits, bool alignRight)
{
    if (bits == 0)
        return true;
    // Checked for the whole request up front, so a failed read changes neither the output nor the
    // cursor. The sum is 64-bit so that it cannot wrap.
    if (uint64_t(m_ReadOffset) + bits > m_BitsUsed)
        return false;
    uint32_t offset = m_ReadOffset & 7;
    while (bits > 0)
    {
        uint32_t take = bits >= 8 ? 8 : bits;
        uint32_t byte = m_ReadOffset >> 3;
        uint8_t value = uint8_t(m_Data[byte] << offset);
        // The next byte is touched only when the wanted bits reach into it, which keeps the last
        // read inside the buffer.
        if (offset != 0 && offset + take > 8)
            value |= uint8_t(m_Data[byte + 1] >> (8 - offset));
        if (take < 8)
        {
            value &= uint8_t(0xFF << (8 - take));
            if (alignRight)
                value = uint8_t(value >> (8 - take));
        }
        *output++ = value;
        m_ReadOffset += take;
        bits -= take;
    }
    return true;
}

// Consumes the other stream's unread bits in chunks of up to 512. Both sides use left alignment,
// so a partial last byte passes through unshifted.
void BitStream::Write(BitStream& other)
{
    uint32_t bits = other.GetNumberOfUnreadBits();
    Reserve(bits);
    while (bits > 0)
    {
        uint8_t chunk[64];
        uint32_t take = std::min<uint32_t>(bits, sizeof(chunk) * 8);
        other.ReadBits(chunk, take, false);
        WriteBits(chunk, take, false);
        bits -= take;
    }
}

void BitStream::AlignWriteToByteBoundary()
{
    if ((m_BitsUsed & 7) != 0)
    {
        Reserve(8 - (m_BitsUsed & 7));
        m_BitsUsed += 8 - (m_BitsUsed & 7);
    }
}

// May step past the end of the data: with 10 bits used and read, the cursor goes to 16.
// GetNumberOfUnreadBits then reports 0.
void BitStream::AlignReadToByteBoundary()
{
    if ((m_ReadOffset & 7) != 0)
        m_ReadOffset += 8 - (m_ReadOffset & 7);
}

void BitStream::WriteAlignedBytes(const uint8_t* bytes, size_t count)
{
    AlignWriteToByteBoundary();
    WriteBits(bytes, uint32_t(count * 8), true);
}

// The cursor stays aligned even when the read itself fails.
bool BitStream::ReadAlignedBytes(uint8_t* bytes, size_t count)
{
    AlignReadToByteBoundary();
    return ReadBits(bytes, uint32_t(count * 8), true);
}

// Skipping too far stops at the end of the data.
void BitStream::IgnoreBits(uint32_t bits)
{
    m_ReadOffset = uint64_t(m_ReadOffset) + bits > m_BitsUsed ? m_BitsUsed : m_ReadOffset + bits;
}

void BitStream::ReverseBytes(uint8_t* bytes, size_t count)
{
    std::reverse(bytes, bytes + count);
}

void WriteSystemAddress(BitStream& stream, const SystemAddress& address)
{
    // These four bytes go out in memory order, whereas the port passes through the template Write
    // and is reversed.
    uint32_t complemented = ~address.binaryAddress;
    stream.WriteBits(reinterpret_cast<const uint8_t*>(&complemented), 32, true);
    stream.Write(address.port);
}

bool ReadSystemAddress(BitStream& stream, SystemAddress& address)
{
    uint32_t complemented = 0;
    uint16_t port = 0;
    // Both fields are read into locals first, so the address is left untouched if either is
    // missing.
    if (!stream.ReadBits(reinterpret_cast<uint8_t*>(&complemented), 32, true) || !stream.Read(port))
        return false;
    address.binaryAddress = ~complemented;
    address.port = port;
    return true;
}
} // namespace RakNet
