#include "Basalt/source/util/SHA1.h"

#include "Basalt/source/util/BaseN.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace util
{
namespace
{
uint32_t rotateLeft(uint32_t value, int bits)
{
    return (value << bits) | (value >> (32 - bits));
}

// One computation: the chaining words, the block buffer extended in place to the message
// schedule, and the input's byte count.
class Sha1
{
public:
    void update(const uint8_t* data, size_t count)
    {
        m_Length += count;
        while (count > 0)
        {
            const size_t take = std::min(count, sizeof m_Block - m_Used);
            std::memcpy(m_Block + m_Used, data, take);
            m_Used += take;
            data += take;
            count -= take;
            if (m_Used == sizeof m_Block)
            {
                compress();
                m_Used = 0;
            }
        }
    }

    // 0x80, zeros and the length in bits, in one or two final blocks.
    void finish(uint8_t digest[20])
    {
        const uint64_t bits = static_cast<uint64_t>(m_Length) * 8u;
        m_Block[m_Used++] = 0x80;
        if (m_Used > 56)
        {
            std::memset(m_Block + m_Used, 0, sizeof m_Block - m_Used);
            compress();
            m_Used = 0;
        }
        std::memset(m_Block + m_Used, 0, 56 - m_Used);
        for (int i = 0; i < 8; ++i)
            m_Block[56 + i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        compress();
        for (int i = 0; i < 5; ++i)
        {
            digest[4 * i] = static_cast<uint8_t>(m_State[i] >> 24);
            digest[4 * i + 1] = static_cast<uint8_t>(m_State[i] >> 16);
            digest[4 * i + 2] = static_cast<uint8_t>(m_State[i] >> 8);
            digest[4 * i + 3] = static_cast<uint8_t>(m_State[i]);
        }
    }

private:
    void compress()
    {
        for (int t = 0; t < 16; ++t)
            m_Schedule[t] = static_cast<uint32_t>(m_Block[4 * t]) << 24 |
                            static_cast<uint32_t>(m_Block[4 * t + 1]) << 16 |
                            static_cast<uint32_t>(m_Block[4 * t + 2]) << 8 | static_cast<uint32_t>(m_Block[4 * t + 3]);
        for (int t = 16; t < 80; ++t)
            m_Schedule[t] =
                rotateLeft(m_Schedule[t - 3] ^ m_Schedule[t - 8] ^ m_Schedule[t - 14] ^ m_Schedule[t - 16], 1);
        uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3], e = m_State[4];
        for (int t = 0; t < 80; ++t)
        {
            uint32_t f;
            uint32_t k;
            if (t < 20)
            {
                f = (b & c) | (~b & d);
                k = 0x5A827999u;
            }
            else if (t < 40)
            {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1u;
            }
            else if (t < 60)
            {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDCu;
            }
            else
            {
                f = b ^ c ^ d;
                k = 0xCA62C1D6u;
            }
            const uint32_t next = rotateLeft(a, 5) + f + e + k + m_Schedule[t];
            e = d;
            d = c;
            c = rotateLeft(b, 30);
            b = a;
            a = next;
        }
        m_State[0] += a;
        m_State[1] += b;
        m_State[2] += c;
        m_State[3] += d;
        m_State[4] += e;
    }

    uint32_t m_State[5] = {0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    uint8_t m_Block[64] = {};
    uint32_t m_Schedule[80] = {};
    size_t m_Used = 0;
    size_t m_Length = 0;
};
} // namespace

std::string sha1Hex(const void* data, int count)
{
    Sha1 sha;
    if (count > 0)
        sha.update(static_cast<const uint8_t*>(data), static_cast<size_t>(count));
    uint8_t digest[20];
    sha.finish(digest);
    return Base16::encode(std::string(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string sha1Hex(const std::string& bytes)
{
    return sha1Hex(bytes.data(), static_cast<int>(bytes.size()));
}

std::string sha1Hex(const std::vector<unsigned char>& bytes)
{
    return sha1Hex(bytes.data(), static_cast<int>(bytes.size()));
}
} // namespace util
