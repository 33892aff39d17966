#pragma once
// The 64-byte block buffering and length padding shared by MD5 and SHA-1; they
// differ only in the block function and the byte order of the length.

#include <cstddef>
#include <cstdint>
#include <cstring>

class DigestBlockBuffer
{
public:
    void Reset()
    {
        m_Length = 0;
        m_Buffered = 0;
    }

    // Feeds bytes, calling processBlock(const uint8_t*) for every full block.
    template <class ProcessBlock>
    void Append(const void* data, size_t length, ProcessBlock&& processBlock)
    {
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        m_Length += length;
        while (length > 0)
        {
            const size_t take = length < 64 - m_Buffered ? length : 64 - m_Buffered;
            std::memcpy(m_Buffer + m_Buffered, bytes, take);
            m_Buffered += take;
            bytes += take;
            length -= take;
            if (m_Buffered == 64)
            {
                processBlock(m_Buffer);
                m_Buffered = 0;
            }
        }
    }

    // Appends 0x80, zeros to 56 bytes in the block, and the bit length (64 bits).
    template <class ProcessBlock>
    void Finish(bool bigEndianLength, ProcessBlock&& processBlock)
    {
        const uint64_t bitLength = m_Length * 8;
        const uint8_t pad = 0x80;
        Append(&pad, 1, processBlock);
        const uint8_t zero = 0;
        while (m_Buffered != 56)
            Append(&zero, 1, processBlock);
        uint8_t lengthBytes[8];
        for (int i = 0; i < 8; ++i)
            lengthBytes[i] = static_cast<uint8_t>(bitLength >> (bigEndianLength ? 56 - 8 * i : 8 * i));
        Append(lengthBytes, sizeof(lengthBytes), processBlock);
    }

private:
    uint64_t m_Length = 0; // bytes fed so far
    uint8_t m_Buffer[64] = {};
    size_t m_Buffered = 0;
};
