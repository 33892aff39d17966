#pragma once
// Binary-to-text encodings: BaseN<1, 2> is upper-case hexadecimal, BaseN<3, 4> is URL-safe
// Base64 with "=" padding. Any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace util
{
// B input bytes per group, C characters per group.
template <int B, int C> class BaseN
{
public:
    // The bits of one group: count and value, the first bit read the most significant.
    struct Unit
    {
        int32_t bits = 0;
        uint64_t value = 0;
    };

    // Bits per character: 4 for hexadecimal, 6 for Base64.
    static const int32_t sm_encodedBlockSize;

    static std::string encode(const std::string& bytes);
    // Skips line feeds, carriage returns and spaces; "=" ends the current group. Throws
    // lang::Exception for any other byte outside the alphabet.
    static std::string decode(const std::string& text);

    // Appends the characters of one unit and the "=" that fill its group.
    static void encodeUnit(const Unit& unit, std::string& out);
    // Reads the characters of one unit from position on, advancing it.
    static Unit getEncodedUnit(const std::string& text, size_t& position);

private:
    // The alphabet is constant data with nothing to destroy, so encoding still works while
    // the process exits (SDK workers sign and hash then). The reverse table, filled by the
    // static initialiser, holds the alphabet index of each byte value, -1 for bytes outside it.
    static const std::string_view sm_alphabet;
    static const std::array<int32_t, 256> sm_reverseTable;
};

template <> const std::string_view BaseN<1, 2>::sm_alphabet;
template <> const std::string_view BaseN<3, 4>::sm_alphabet;
template <> const std::array<int32_t, 256> BaseN<1, 2>::sm_reverseTable;
template <> const std::array<int32_t, 256> BaseN<3, 4>::sm_reverseTable;

using Base16 = BaseN<1, 2>;
using Base64Url = BaseN<3, 4>;
} // namespace util
