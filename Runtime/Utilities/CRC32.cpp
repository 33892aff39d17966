/*
 * Computes CRC-32 a byte at a time from a table of 256 entries that is built once and then shared.
 * ComputeCRC32 chains begin, update and end over one buffer, and the property-name key is that
 * result with its top four bits cleared.
 */
#include "Runtime/Utilities/CRC32.h"

#include <cstring>

namespace
{
uint32_t ReverseBits32(uint32_t v)
{
    uint32_t r = 0;
    for (int i = 0; i < 32; ++i, v >>= 1)
        r = (r << 1) | (v & 1u);
    return r;
}

// The 32-bit reversal leaves the byte's bits at the top, hence the shift: 0x01 becomes 0x80.
uint8_t ReverseBits8(uint8_t v) { return static_cast<uint8_t>(ReverseBits32(v) >> 24); }

struct CRC32Table
{
    uint32_t entries[256];

    // Each entry: the byte bit-reversed into the top byte, eight steps of the plain
    // polynomial 0x04C11DB7, then reversed over 32 bits: the standard reflected table.
    CRC32Table()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            // For i = 1 the register starts at 0x80000000, and the finished entry is 0x77073096.
            uint32_t c = uint32_t(ReverseBits8(static_cast<uint8_t>(i))) << 24;
            for (int bit = 0; bit < 8; ++bit)
                c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : (c << 1);
            entries[i] = ReverseBits32(c);
        }
    }
};

const uint32_t* GetCRC32Table()
{
    static const CRC32Table table; // thread-safe first use
    return table.entries;
}
} // namespace

void InitCRC32Table() { (void)GetCRC32Table(); }

const uint32_t* Crc32Table() { return GetCRC32Table(); }

uint32_t ComputeCRC32Key(const char* text)
{
    return ComputeCRC32(text, std::strlen(text)) & 0x0FFFFFFFu;
}

// Takes and returns the running value before the final inversion, so a buffer may be fed in
// consecutive pieces with the same result. A length of 0 returns crc unchanged.
uint32_t CRC32Update(uint32_t crc, const void* data, size_t length)
{
    const uint32_t* table = GetCRC32Table();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

uint32_t ComputeCRC32(const void* data, size_t length)
{
    return CRC32End(CRC32Update(CRC32Begin(), data, length));
}
