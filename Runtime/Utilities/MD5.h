#pragma once
// MD5 (RFC 1321), incremental and one-shot. Used for report authentication hashes,
// never for security.

#include "Runtime/Utilities/detail/DigestBlockBuffer.h"

#include <cstddef>
#include <cstdint>


class MD5
{
public:
    static constexpr size_t kDigestSize = 16;

    MD5() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    // Writes the digest; the object must be Reset before it is fed again.
    void Final(uint8_t out[kDigestSize]);

private:
    void ProcessBlock(const uint8_t* block);

    uint32_t m_State[4];
    DigestBlockBuffer m_Blocks;
};

// The digest of the bytes into out (16 bytes); returns 1.
int ComputeMD5(const void* data, size_t length, uint8_t* out);
