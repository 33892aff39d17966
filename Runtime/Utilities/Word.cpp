/*
 * Small text helpers: comparison, number parsing, formatting, hex conversion, version packing and
 * splitting. They work on bytes and fold only ASCII letters. Apart from errno, which StringToInt
 * clears, they keep no shared state, and results are returned by value or written to the caller's
 * buffer. Null is accepted only where a function tests for it.
 */
#include "Runtime/Utilities/Word.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
inline char FoldAsciiCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Makes the order the same whether plain char is signed or not. Byte 0xE9 counts as -23 and sorts
// before 'a', unlike in strcmp.
inline int SignedByte(char c) { return static_cast<signed char>(c); }

// Hex digits are not checked: characters up to '9' count from '0', up to 'Z' from 'A' - 10,
// the rest from 'a' - 10.
int HexNibbleValue(char c)
{
    // The tests rely on the ASCII order of digits, then capitals, then small letters.
    if (c <= '9')
        return c - '0';
    if (c <= 'Z')
        return c - 'A' + 10;
    return c - 'a' + 10;
}

const char kLowerHexDigits[] = "0123456789abcdef";

// Mathematical remainder, so garbage digits still pack into 0..9.
inline uint32_t DecimalDigit(int value)
{
    // The % operator keeps the sign of the left side: -3 gives -3, which becomes 7.
    int r = value % 10;
    return static_cast<uint32_t>(r < 0 ? r + 10 : r);
}

// The codes rise from 'd' to 'p' and fit the three bits VersionStringToNumber gives them. An
// unknown letter gives 0, below all of them.
uint32_t ReleaseTypeCode(char c)
{
    switch (c)
    {
    case 'd': case 'D': return 1;
    case 'a': case 'A': return 2;
    case 'b': case 'B': return 3;
    case 'f': case 'F': case 'r': case 'R': return 4;
    case 'p': case 'P': return 5;
    default: return 0;
    }
}
} // namespace

// Returns the difference at the first mismatch. The terminator takes part, so a string that ends
// early differs there and the loop never runs past either end.
int StrICmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const char ca = FoldAsciiCase(*a);
        const char cb = FoldAsciiCase(*b);
        if (ca != cb)
            return SignedByte(ca) - SignedByte(cb);
        if (ca == '\0')
            return 0;
    }
}

int StrCmp(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        if (*a != *b)
            return SignedByte(*a) - SignedByte(*b);
        if (*a == '\0')
            return 0;
    }
}

bool BeginsWith(const char* text, const char* prefix)
{
    // An empty prefix matches any text, and a text shorter than the prefix fails at its
    // terminator.
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

int StringToInt(const char* text)
{
    if (text == nullptr)
        return 0;
    errno = 0;
    // Parsing stops at the first character that does not fit, so "12abc" gives 12 and text without
    // digits gives 0. Where long is wider than int, the tests below clamp the value.
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

std::string IntToString(int value) { return FormatString("%i", value); }

// Takes a sign, digits and a fraction, but no leading spaces or exponent: "-1.5e3" gives -1.5 with
// 4 characters consumed. The decimal point is '.' in every locale.
float SimpleStringToFloat(const char* text, int* outConsumed)
{
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    double value = 0.0;
    while (*p >= '0' && *p <= '9')
    {
        value = value * 10.0 + (*p - '0');
        ++p;
    }
    if (*p == '.')
    {
        ++p;
        // Each digit counts a tenth of the one before: "2.25" is 2 + 2 * 0.1 + 5 * 0.01.
        double weight = 0.1;
        while (*p >= '0' && *p <= '9')
        {
            value += (*p - '0') * weight;
            weight *= 0.1;
            ++p;
        }
    }
    if (outConsumed != nullptr)
        *outConsumed = static_cast<int>(p - text);
    return static_cast<float>(negative ? -value : value);
}

std::string VFormat(const char* format, va_list args)
{
    char buffer[kFormatBufferSize];
    const int written = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (written < 0)
        return std::string();
    // vsnprintf returns the length the full text needs, not what it stored, so longer text is cut
    // to the buffer size less the terminator.
    return std::string(buffer, static_cast<size_t>(written) < sizeof(buffer) ? static_cast<size_t>(written)
                                                                              : sizeof(buffer) - 1);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}

std::string JoinStrings(const char* a, const char* b)
{
    const size_t lengthA = a != nullptr ? std::strlen(a) : 0;
    const size_t lengthB = b != nullptr ? std::strlen(b) : 0;
    std::string result;
    result.reserve(lengthA + lengthB);
    result.append(a != nullptr ? a : "", lengthA);
    result.append(b != nullptr ? b : "", lengthB);
    return result;
}

std::string AppendCString(const std::string& text, const char* tail)
{
    std::string result(text);
    if (tail != nullptr)
        result.append(tail);
    return result;
}

// Writes exactly count bytes, filling with zeros once the text ends: "4aF" with count 3 gives 4A
// F0 00. The ended flag also keeps later rounds from reading past the terminator.
void HexStringToBytes(const char* text, size_t count, void* out)
{
    uint8_t* bytes = static_cast<uint8_t*>(out);
    bool ended = text == nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        int high = 0;
        int low = 0;
        if (!ended && text[2 * i] != '\0')
        {
            high = HexNibbleValue(text[2 * i]);
            if (text[2 * i + 1] != '\0')
                low = HexNibbleValue(text[2 * i + 1]);
            else
                ended = true;
        }
        else
        {
            ended = true;
        }
        bytes[i] = static_cast<uint8_t>(high * 16 + low);
    }
}

// Writes 2 * count characters and no terminator; out must have room for them.
void BytesToHexString(const void* bytes, size_t count, char* out)
{
    const uint8_t* in = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < count; ++i)
    {
        out[2 * i] = kLowerHexDigits[in[i] >> 4];
        out[2 * i + 1] = kLowerHexDigits[in[i] & 0xF];
    }
}

std::string BytesToHexString(const void* bytes, size_t count)
{
    std::string result(count * 2, '\0');
    BytesToHexString(bytes, count, result.data());
    return result;
}

// Packs a version into one number, a decimal digit per four bits with the release type in bits 13
// to 15. "5.3.2p4" has major 5, minor 3, fix 2, type 5 and revision 4, giving 0x0532A004.
uint32_t VersionStringToNumber(const char* text)
{
    if (text == nullptr || *text == '\0')
        return 0;

    const char* p = text;
    int major = *p - '0';
    ++p;
    if (*p >= '0' && *p <= '8')
    {
        major = major * 10 + (*p - '0');
        ++p;
    }

    int minor = 0;
    int fix = 0;
    // Used when the text ends before a release letter, so "4.5" gives 0x04508000, the same as
    // "4.5.0f0".
    uint32_t type = 4;
    int revision = 0;
    bool ended = *p == '\0';

    // Minor, then fix: "." followed by one character.
    int* const parts[] = {&minor, &fix};
    for (int* part : parts)
    {
        // A missing part stays 0 and the current character is left for the release type, as in
        // "5f1".
        if (ended || *p != '.')
            continue;
        if (p[1] == '\0')
        {
            // A dot at the very end is ignored: "5." gives the same number as "5".
            ended = true;
            break;
        }
        *part = p[1] - '0';
        p += 2;
        ended = *p == '\0';
    }

    if (!ended)
    {
        type = ReleaseTypeCode(*p);
        ++p;
        // At most three characters are taken, matching the three revision digits in the result;
        // later text is ignored.
        for (int i = 0; i < 3 && *p != '\0'; ++i, ++p)
            revision = revision * 10 + (*p - '0');
    }

    // Major sits highest and revision lowest, so for well-formed versions plain integer comparison
    // follows release order: 5.3.2b1 is below 5.3.2f1.
    return (DecimalDigit(major / 10) << 28) | (DecimalDigit(major) << 24) | (DecimalDigit(minor) << 20) |
           (DecimalDigit(fix) << 16) | (type << 13) | (DecimalDigit(revision / 100) << 8) |
           (DecimalDigit(revision / 10) << 4) | DecimalDigit(revision);
}

// Looks at no more than length characters and stops earlier at a shared terminator; length 0
// counts as equal.
int StrNICmp(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; ++i)
    {
        const char ca = FoldAsciiCase(a[i]);
        const char cb = FoldAsciiCase(b[i]);
        if (ca != cb)
            return static_cast<signed char>(ca) - static_cast<signed char>(cb);
        if (ca == 0)
            return 0;
    }
    return 0;
}

std::string ToLower(const std::string& text)
{
    std::string lower(text);
    for (char& c : lower)
        c = FoldAsciiCase(c);
    return lower;
}

std::vector<std::string> SplitString(const char* text, size_t length, char separator)
{
    std::vector<std::string> pieces;
    if (text == nullptr)
        return pieces;
    size_t start = 0;
    for (size_t i = 0; i <= length; ++i)
    {
        // The end acts as a last separator and is tested first, so text[length] is never read and
        // no terminator is needed.
        if (i == length || text[i] == separator)
        {
            // Empty pieces are dropped: "a,,b," split at ',' gives "a" and "b".
            if (i > start)
                pieces.emplace_back(text + start, i - start);
            start = i + 1;
        }
    }
    return pieces;
}
