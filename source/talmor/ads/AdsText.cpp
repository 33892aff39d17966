/*
 * Reads the loosely formatted texts that ads carry: numbers, lists, escapes and URL schemes. The
 * functions keep no state and report bad input through an ordinary value, such as 0 or an empty
 * string, so callers cannot tell it from a real zero or a missing text.
 */
#include "source/talmor/ads/AdsText.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace bml
{
namespace ads
{

int toInt(const std::string& text)
{
    if (text.empty())
        return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12px" and "12 " give 0, while leading blanks are accepted,
    // so " 12" gives 12.
    if (end == text.c_str() || *end != '\0')
        return 0;
    // A whole number beyond the range comes out at its end, as from a 32-bit strtol.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string urlScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return std::string();
    std::string scheme = url.substr(0, colon);
    if (!std::all_of(scheme.begin(), scheme.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0 || c == '+' || c == '-' || c == '.'; }))
        return std::string();
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string piece;
    // The added comma flushes the last piece. Blanks also separate and empty pieces are dropped,
    // so "a, b,,c" gives a, b and c.
    for (char c : text + ",")
    {
        if (c == ',' || c == ' ')
        {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        }
        else
            piece += c;
    }
    return pieces;
}

std::string percentDecode(const std::string& text)
{
    auto hex = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // A '%' without two hex digits after it is kept as it is. "%41" becomes 4 * 16 + 1 = 65,
        // the letter A. Decoded output is not read again, so "%2541" ends as "%41".
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0)
        {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        }
        else
            out += text[i];
    }
    return out;
}

bool isWebUrl(const std::string& url)
{
    const std::string scheme = urlScheme(url);
    // Something must follow the colon: "http:" fails and "http:x" passes, as the slashes are not
    // checked.
    return (scheme == "http" || scheme == "https") && url.size() > scheme.size() + 1;
}

} // namespace ads
} // namespace bml
