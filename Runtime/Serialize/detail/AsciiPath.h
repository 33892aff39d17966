#pragma once
// ASCII-only case folding of paths (only A-Z change), as file lookups compare them.

#include <string>

namespace serialize_detail
{
inline std::string ToLowerAscii(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}
} // namespace serialize_detail
