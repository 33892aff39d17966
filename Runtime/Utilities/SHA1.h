#pragma once
// SHA-1 (FIPS 180-4), incremental and one-shot.

#include "Runtime/Utilities/detail/DigestBlockBuffer.h"

#include <cstddef>
#include <cstdint>

#include <string>

class SHA1
{
public:
    static constexpr size_t kDigestSize = 20;

    SHA1() { Reset(); }
    void Reset();
    void Update(const void* data, size_t length);
    // Writes the digest; the object must be Reset before it is fed again.
    void Final(uint8_t out[kDigestSize]);

private:
    void ProcessBlock(const uint8_t* block);

    uint32_t m_State[5];
    DigestBlockBuffer m_Blocks;
};

// The digest of the bytes as 40 lowercase hexadecimal characters; out is replaced.
void ComputeSHA1HexDigest(std::string& out, const void* data, size_t length);
