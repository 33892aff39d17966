/*
 * Hashes a byte range to 32 or 64 bits. Each function folds whole little-endian words into h, then
 * the one to seven leftover bytes, and ends with shifts and multiplies that spread the high bits
 * down. Nothing is kept between calls, so equal bytes, length and seed give an equal hash.
 */
#include "Runtime/Utilities/MurmurHash.h"

namespace
{
constexpr uint32_t kMurmur2Multiplier = 0x5bd1e995u;
constexpr int kMurmur2Shift = 24;
constexpr uint64_t kMurmur64Multiplier = 0xc6a4a7935bd1e995ull;
constexpr int kMurmur64Shift = 47;

// Built from single bytes, so p needs no alignment.
inline uint32_t ReadLittle32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

inline uint64_t ReadLittle64(const uint8_t* p)
{
    return uint64_t(ReadLittle32(p)) | (uint64_t(ReadLittle32(p + 4)) << 32);
}

inline void Murmur2Mix(uint32_t& h, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> kMurmur2Shift;
    k *= kMurmur2Multiplier;
    h *= kMurmur2Multiplier;
    h ^= k;
}
} // namespace

uint32_t ComputeMurmurHash2(const void* data, size_t length, uint32_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t h = seed;
    size_t remaining = length;
    while (remaining >= 4)
    {
        Murmur2Mix(h, ReadLittle32(bytes));
        bytes += 4;
        remaining -= 4;
    }
    uint32_t tail = 0;
    switch (remaining)
    {
    case 3: tail ^= uint32_t(bytes[2]) << 16; [[fallthrough]];
    case 2: tail ^= uint32_t(bytes[1]) << 8; [[fallthrough]];
    case 1: tail ^= uint32_t(bytes[0]); break;
    default: break;
    }
    // The tail is mixed in even when it is zero. The length step then separates inputs with equal
    // tails: the byte 0x61 alone and 0x61 followed by 0x00 differ only there.
    Murmur2Mix(h, tail);
    Murmur2Mix(h, static_cast<uint32_t>(length));
    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}

uint64_t ComputeMurmurHash64A(const void* data, size_t length, uint64_t seed)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // Here the length enters at the start, with the same purpose as the final length step of the
    // 32-bit hash.
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * kMurmur64Multiplier);
    for (size_t blocks = length / 8; blocks > 0; --blocks, bytes += 8)
    {
        uint64_t k = ReadLittle64(bytes);
        k *= kMurmur64Multiplier;
        k ^= k >> kMurmur64Shift;
        k *= kMurmur64Multiplier;
        h ^= k;
        h *= kMurmur64Multiplier;
    }
    // Length 11 is one block and three leftover bytes, so cases 3, 2 and 1 run and the multiply
    // happens once. A multiple of eight skips it.
    switch (length & 7)
    {
    case 7: h ^= uint64_t(bytes[6]) << 48; [[fallthrough]];
    case 6: h ^= uint64_t(bytes[5]) << 40; [[fallthrough]];
    case 5: h ^= uint64_t(bytes[4]) << 32; [[fallthrough]];
    case 4: h ^= uint64_t(bytes[3]) << 24; [[fallthrough]];
    case 3: h ^= uint64_t(bytes[2]) << 16; [[fallthrough]];
    case 2: h ^= uint64_t(bytes[1]) << 8; [[fallthrough]];
    case 1:
        h ^= uint64_t(bytes[0]);
        h *= kMurmur64Multiplier;
        break;
    default: break;
    }
    h ^= h >> kMurmur64Shift;
    h *= kMurmur64Multiplier;
    h ^= h >> kMurmur64Shift;
    return h;
}
