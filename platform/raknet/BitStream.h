#pragma once
// BitStream: fields packed back to back, the first bit of a byte being its most
// significant one, with no alignment of multi-byte fields. Numbers written with
// Write/Read go in network order (big-endian). One owner at a time; not thread-safe.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace RakNet
{
class BitStream
{
public:
    BitStream();
    // Reads from (or, with copy, owns a copy of) length bytes.
    BitStream(const uint8_t* data, size_t lengthInBytes, bool copy);
    ~BitStream();
    BitStream(const BitStream&) = delete;
    BitStream& operator=(const BitStream&) = delete;
    BitStream(BitStream&& other) noexcept;

    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }
    void ResetWritePointer() { m_BitsUsed = 0; }

    // The low bits of each byte of the last partial byte when rightAligned.
    void WriteBits(const uint8_t* input, uint32_t bits, bool rightAligned = true);
    bool ReadBits(uint8_t* output, uint32_t bits, bool alignRight = true);
    void Write0();
    void Write1();
    bool ReadBit(bool& bit);
    void Write(bool value) { value ? Write1() : Write0(); }
    bool Read(bool& value) { return ReadBit(value); }

    template <class T>
    void Write(const T& value)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        ReverseBytes(bytes, sizeof(T));
        WriteBits(bytes, sizeof(T) * 8, true);
    }
    template <class T>
    bool Read(T& value)
    {
        static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
        uint8_t bytes[sizeof(T)];
        if (!ReadBits(bytes, sizeof(T) * 8, true))
            return false;
        ReverseBytes(bytes, sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }

    // Raw bytes at the current bit position (no length, no reversal).
    void Write(const char* bytes, size_t count) { WriteBits(reinterpret_cast<const uint8_t*>(bytes), uint32_t(count * 8), true); }
    bool Read(char* bytes, size_t count) { return ReadBits(reinterpret_cast<uint8_t*>(bytes), uint32_t(count * 8), true); }
    // Appends the unread bits of another stream.
    void Write(BitStream& other);

    void AlignWriteToByteBoundary();
    void AlignReadToByteBoundary();
    // Bytes starting at the next whole byte.
    void WriteAlignedBytes(const uint8_t* bytes, size_t count);
    bool ReadAlignedBytes(uint8_t* bytes, size_t count);

    void IgnoreBits(uint32_t bits);
    void IgnoreBytes(uint32_t bytes) { IgnoreBits(bytes * 8); }
    void SetReadOffset(uint32_t bits) { m_ReadOffset = bits; }
    uint32_t GetReadOffset() const { return m_ReadOffset; }
    void SetWriteOffset(uint32_t bits);

    uint32_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    uint32_t GetWriteOffset() const { return m_BitsUsed; }
    uint32_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    uint32_t GetNumberOfUnreadBits() const { return m_BitsUsed > m_ReadOffset ? m_BitsUsed - m_ReadOffset : 0; }
    uint8_t* GetData() const { return m_Data; }

    static void ReverseBytes(uint8_t* bytes, size_t count);

private:
    void Reserve(uint32_t bits);

    uint8_t* m_Data;
    uint32_t m_BitsUsed = 0;
    uint32_t m_BitsAllocated;
    uint32_t m_ReadOffset = 0;
    bool m_Owned = true;
    uint8_t m_Stack[256];
};

struct SystemAddress;
// An address as the engine writes it: the IPv4 value as stored, every bit inverted, then
// the port big-endian (48 bits).
void WriteSystemAddress(BitStream& stream, const SystemAddress& address);
bool ReadSystemAddress(BitStream& stream, SystemAddress& address);
} // namespace RakNet
