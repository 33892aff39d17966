/*
 * Walks a shader text once from the front, to find either where its usable part ends or the line
 * of the first bad byte. Plain ASCII goes by in eight-byte words; anything else is checked one
 * UTF-8 sequence at a time. The position where the walk stops becomes the usable length, which
 * stays 0 when a problem is set.
 */
#include "Runtime/Shaders/ShaderLang/detail/ShaderTextEncoding.h"

#include <cstdint>
#include <cstring>

namespace ShaderLang::detail
{
namespace
{
// Length of the well-formed UTF-8 sequence at p (at most end - p bytes), 0 when malformed:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms; 80 to BF are
    // continuation bytes and cannot lead.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        // Only the second byte's range narrows: E0 80 would begin an overlong form, ED A0 the
        // surrogate U+D800.
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    }
    else
        return 0;
    // Must come before p[1] is read, as the text may end inside a sequence.
    if (static_cast<size_t>(end - p) < length)
        return 0;
    if (p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return length;
}

int LineOfOffset(const unsigned char* text, size_t offset)
{
    int line = 1;
    // CR LF counts once, at the LF: for "a\r\nb" and offset 3 the result is 2.
    for (size_t i = 0; i < offset; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == offset || text[i + 1] != '\n')))
            ++line;
    return line;
}

bool IsPlainAsciiWord(const unsigned char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof(word));
    const uint64_t highBits = 0x8080808080808080ull;
    // Subtracting 1 turns a zero byte into FF and sets its top bit, while 41 becomes 40. A borrow
    // can mark a neighbour too, but only if a zero byte exists, so comparing with 0 stays exact.
    const uint64_t hasZeroByte = (word - 0x0101010101010101ull) & ~word & highBits;
    return ((word & highBits) | hasZeroByte) == 0;
}
} // namespace

TextEncodingCheck CheckShaderTextEncoding(const char* text, size_t length)
{
    TextEncodingCheck check;
    const unsigned char* const begin = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* p = begin;
    const unsigned char* const end = p + length;
    while (p < end)
    {
        // Shader texts are almost all ASCII: skip eight bytes at a time while no byte is zero
        // or has its top bit set.
        while (end - p >= 8 && IsPlainAsciiWord(p))
            p += 8;
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c == 0)
        {
            const unsigned char* q = p;
            while (q < end && *q == 0)
                ++q;
            if (q != end)
            {
                check.problem = "zero byte inside the shader text";
                check.line = LineOfOffset(begin, static_cast<size_t>(p - begin));
                return check;
            }
            // p still stands on the first zero, so "ab" plus two zero bytes gives a usable length
            // of 2.
            break;
        }
        const size_t sequence = Utf8SequenceLength(p, end);
        if (sequence == 0)
        {
            check.problem = "shader text is not valid UTF-8";
            check.line = LineOfOffset(begin, static_cast<size_t>(p - begin));
            return check;
        }
        p += sequence;
    }
    check.usableLength = static_cast<size_t>(p - begin);
    return check;
}
} // namespace ShaderLang::detail
