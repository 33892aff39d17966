/*
 * Draws 16 random bytes, stamps the version and variant bits over them and prints the resulting
 * words as text.
 */
#include "Runtime/Utilities/GUID.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <sys/random.h>

namespace
{
void FillRandomBytes(uint8_t* out, size_t count)
{
    size_t filled = 0;
    while (filled < count)
    {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // continues from what is already filled; other errors leave the rest to the fallback
        // below.
        const ssize_t got = getrandom(out + filled, count - filled, 0);
        if (got > 0)
            filled += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR)
            break;
    }
    if (filled == count)
        return;
    // No kernel source of randomness: still unique enough for temporary names.
    std::random_device device;
    for (; filled < count; ++filled)
        out[filled] = static_cast<uint8_t>(device());
}
} // namespace

void CreateGUID(GUID& out)
{
    uint8_t bytes[16];
    FillRandomBytes(bytes, sizeof(bytes));
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    std::memcpy(out.data, bytes, sizeof(bytes));
}

std::string GUIDToString(const GUID& guid)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text(32, '0');
    // The lowest nibble comes first, so the word 0x12345678 prints as "87654321", not in the usual
    // GUID notation.
    for (int word = 0; word < 4; ++word)
        for (int j = 0; j < 8; ++j)
            text[static_cast<size_t>(word * 8 + j)] = kDigits[(guid.data[word] >> (4 * j)) & 0xF];
    return text;
}
