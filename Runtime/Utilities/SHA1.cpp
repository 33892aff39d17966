/*
 * Computes SHA-1 over data fed in pieces. Update and Final pass bytes to the block buffer, which
 * calls back into ProcessBlock for each block; that folds the block into the five state words.
 * Final writes those words out, and the state stays changed until Reset.
 */
#include "Runtime/Utilities/SHA1.h"

#include "Runtime/Utilities/Word.h"

#include <cstring>

namespace
{
// n must be 1 to 31, since a shift by 32 is undefined.
inline uint32_t Sha1Rotate(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
} // namespace

void SHA1::Reset()
{
    m_State[0] = 0x67452301u;
    m_State[1] = 0xEFCDAB89u;
    m_State[2] = 0x98BADCFEu;
    m_State[3] = 0x10325476u;
    m_State[4] = 0xC3D2E1F0u;
    m_Blocks.Reset();
}

// Reads 64 bytes as sixteen big-endian words, whatever the host's byte order.
void SHA1::ProcessBlock(const uint8_t* block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) |
               (uint32_t(block[4 * i + 2]) << 8) | uint32_t(block[4 * i + 3]);
    // Each word needs earlier ones, up to sixteen back, so the order must be ascending.
    for (int i = 16; i < 80; ++i)
        w[i] = Sha1Rotate(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_State[0], b = m_State[1], c = m_State[2], d = m_State[3], e = m_State[4];
    for (int i = 0; i < 80; ++i)
    {
        uint32_t f;
        uint32_t k;
        if (i < 20)
        {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        }
        else if (i < 40)
        {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        }
        else if (i < 60)
        {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        }
        else
        {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        // Computed before the shuffle because it needs the old a and e; below, each variable is
        // copied before it is overwritten.
        const uint32_t t = Sha1Rotate(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Sha1Rotate(b, 30);
        b = a;
        a = t;
    }
    // Added rather than assigned, so the result depends on all earlier blocks.
    m_State[0] += a;
    m_State[1] += b;
    m_State[2] += c;
    m_State[3] += d;
    m_State[4] += e;
}

void SHA1::Update(const void* data, size_t length)
{
    m_Blocks.Append(data, length, [this](const uint8_t* block) { ProcessBlock(block); });
}

void SHA1::Final(uint8_t out[kDigestSize])
{
    // The closing blocks change m_State, so the digest can be read only after this.
    m_Blocks.Finish(true, [this](const uint8_t* block) { ProcessBlock(block); });
    for (int i = 0; i < 5; ++i)
    {
        // Most significant byte first: 0x67452301 is written as 67 45 23 01.
        out[4 * i] = static_cast<uint8_t>(m_State[i] >> 24);
        out[4 * i + 1] = static_cast<uint8_t>(m_State[i] >> 16);
        out[4 * i + 2] = static_cast<uint8_t>(m_State[i] >> 8);
        out[4 * i + 3] = static_cast<uint8_t>(m_State[i]);
    }
}

void ComputeSHA1HexDigest(std::string& out, const void* data, size_t length)
{
    SHA1 sha;
    sha.Update(data, length);
    uint8_t digest[SHA1::kDigestSize];
    sha.Final(digest);
    out = BytesToHexString(digest, sizeof(digest));
}
