/*
 * Folds the input into four 32-bit state words, one 64-byte block at a time. The block buffer
 * collects the bytes given to Update and calls ProcessBlock for each full block; Final has it
 * flush the padded remainder and then writes the state out. Reset, which the constructor also
 * runs, must come before each new message.
 */
#include "Runtime/Utilities/MD5.h"

#include <cmath>
#include <cstring>

namespace
{
// n must stay within 1..31, as a shift by 32 is undefined; the shift table holds 4 to 23.
inline uint32_t Md5Rotate(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

constexpr int kMd5Shifts[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

// T[i] = floor(2^32 * |sin(i + 1)|), as RFC 1321 defines it.
struct Md5Constants
{
    uint32_t t[64];
    Md5Constants()
    {
        for (int i = 0; i < 64; ++i)
            t[i] = static_cast<uint32_t>(std::floor(std::fabs(std::sin(double(i + 1))) * 4294967296.0));
    }
};

const uint32_t* Md5Table()
{
    static const Md5Constants constants;
    return constants.t;
}
} // namespace

void MD5::Reset()
{
    m_State[0] = 0x67452301u;
    m_State[1] = 0xEFCDAB89u;
    m_State[2] = 0x98BADCFEu;
    m_State[3] = 0x10325476u;
    m_Blocks.Reset();
}

void MD5::ProcessBlock(const uint8_t* block)
{
    const uint32_t* t = Md5Table();
    uint32_t x[16];
    // Words are assembled byte by byte, lowest first, so the result does not depend on the
    // machine's byte order or on alignment.
    for (int i = 0; i < 16; ++i)
        x[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) | (uint32_t(block[4 * i + 2]) << 16) |
               (uint32_t(block[4 * i + 3]) << 24);

    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (b & d) | (c & ~d);
            // Each later round visits the 16 words in another order: i = 16, 17, 18 pick words 1,
            // 6, 11.
            g = (5 * i + 1) & 15;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        const uint32_t rotated = Md5Rotate(a + f + t[i] + x[g], kMd5Shifts[i]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    // Adding to the old state, modulo 2^32, chains this block to those before it.
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
}

void MD5::Update(const void* data, size_t length)
{
    m_Blocks.Append(data, length, [this](const uint8_t* block) { ProcessBlock(block); });
}

void MD5::Final(uint8_t out[kDigestSize])
{
    m_Blocks.Finish(false, [this](const uint8_t* block) { ProcessBlock(block); });
    // Lowest byte first again: a state word 0x67452301 comes out as 01 23 45 67.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<uint8_t>(m_State[i] >> (8 * j));
}

int ComputeMD5(const void* data, size_t length, uint8_t* out)
{
    MD5 md5;
    md5.Update(data, length);
    md5.Final(out);
    return 1;
}
