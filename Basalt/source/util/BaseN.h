#pragma once
// Binary-to-text encodings: BaseN<1, 2> is upper-case hexadecimal, BaseN<3, 4> is URL-safe
// Base64 with "=" padding. Any thread.

#include <string>

namespace util
{
template <int B, int C> class BaseN
{
public:
    static std::string encode(const std::string& bytes);
    // Skips line feeds, carriage returns and spaces; "=" ends the current group. Throws
    // lang::Exception for any other byte outside the alphabet.
    static std::string decode(const std::string& text);
};

using Base16 = BaseN<1, 2>;
using Base64Url = BaseN<3, 4>;
} // namespace util
