/*
 * Converts single characters between bytes and code points, in the encoding fixed at construction,
 * and builds UTF-16 strings from UTF-8 by pairing two converters. decode and encode report through
 * their return value and a byte count, and the caller moves its own position on. toUtf16 is such a
 * caller: it decodes, re-encodes and joins the bytes into units. Converters hold nothing but the
 * encoding, so one object can serve repeated calls.
 */
#include "Basalt/source/lang/UTFConverter.h"

namespace lang
{
// Resolves the two encodings without a byte order, so the switches below need no case for them. An
// unknown number is kept, and decode and encode then return false.
UTFConverter::UTFConverter(int32_t encoding) : m_Encoding(encoding)
{
    // The platform is little-endian.
    if (m_Encoding == ENCODING_UTF16)
        m_Encoding = ENCODING_UTF16_LE;
    else if (m_Encoding == ENCODING_UTF32)
        m_Encoding = ENCODING_UTF32_LE;
}

// On success consumed is at least 1. On failure codePoint is left untouched, and consumed may be
// 0, as with empty input, or the length of the part that was refused.
bool UTFConverter::decode(const unsigned char* begin, const unsigned char* end, int& consumed, int& codePoint) const
{
    const long n = end - begin;
    consumed = 0;
    switch (m_Encoding)
    {
        case ENCODING_ASCII:
            if (n <= 0)
                return false;
            codePoint = begin[0];
            consumed = 1;
            return true;
        case ENCODING_UTF8:
        {
            if (n <= 0)
                return false;
            const unsigned char lead = begin[0];
            if (lead < 0x80)
            {
                codePoint = lead;
                consumed = 1;
                return true;
            }
            consumed = 1;
            // A byte of the form 10xxxxxx only continues a character and cannot start one.
            if ((lead & 0xC0) == 0x80)
                return false;
            // k counts the set bits after the top one, which is the number of bytes that follow.
            // Lead 0xE2 (11100010) gives 2, so three bytes must be present; a lead from 0xF8 up
            // gives more than 3 and is refused.
            int k = 0;
            for (unsigned char bit = 0x40; (lead & bit) != 0 && bit != 0; bit >>= 1)
                ++k;
            if (k > 3 || n < k + 1)
                return false;
            // The mask keeps the payload bits of the lead. For E2 82 AC it is 0x0F and leaves 2;
            // adding six bits from each following byte gives 0x82 and then 0x20AC.
            int value = lead & (0x3F >> k);
            for (int i = 1; i <= k; ++i)
                value = (value << 6) | (begin[i] & 0x3F);
            codePoint = value;
            consumed = k + 1;
            return true;
        }
        case ENCODING_UTF16_BE:
        case ENCODING_UTF16_LE:
        {
            if (n < 2)
                return false;
            const bool big = m_Encoding == ENCODING_UTF16_BE;
            // Joins two bytes at the offset by byte order: 3D D8 in little-endian reads as 0xD83D.
            auto unit = [&](int at) { return big ? (begin[at] << 8) | begin[at + 1] : (begin[at + 1] << 8) | begin[at]; };
            const int first = unit(0);
            // A unit in this range is the first half of a surrogate pair, so four bytes are
            // needed. With fewer, the two bytes of the lone half are reported as consumed.
            if (first >= 0xD800 && first <= 0xDBFF)
            {
                if (n < 4)
                {
                    consumed = 2;
                    return false;
                }
                // Each half carries ten bits: D83D DE00 gives 0x3D * 1024 + 0x200 + 0x10000 =
                // 0x1F600.
                codePoint = (first - 0xD800) * 1024 + (unit(2) - 0xDC00) + 0x10000;
                consumed = 4;
                return true;
            }
            codePoint = first;
            consumed = 2;
            return true;
        }
        case ENCODING_UTF32_BE:
        case ENCODING_UTF32_LE:
        {
            if (n < 4)
                return false;
            uint32_t value = 0;
            // Takes the most significant byte first; for little-endian that is the last one, hence
            // 3 - i.
            for (int i = 0; i < 4; ++i)
                value = (value << 8) | begin[m_Encoding == ENCODING_UTF32_BE ? i : 3 - i];
            codePoint = static_cast<int>(value);
            consumed = 4;
            return true;
        }
        default: return false;
    }
}

// Builds the character in a local buffer and copies it only when it fits, so on failure the target
// is untouched and written is 0. No branch produces more than the four bytes the buffer holds.
bool UTFConverter::encode(unsigned char* begin, unsigned char* end, int& written, uint32_t codePoint) const
{
    const long n = end - begin;
    written = 0;
    unsigned char bytes[4];
    int count = 0;
    switch (m_Encoding)
    {
        case ENCODING_ASCII:
            if (codePoint >= 128)
                return false;
            bytes[count++] = static_cast<unsigned char>(codePoint);
            break;
        case ENCODING_UTF8:
            if (codePoint < 0x80)
                bytes[count++] = static_cast<unsigned char>(codePoint);
            else if (codePoint < 0x800)
            {
                bytes[count++] = static_cast<unsigned char>(0xC0 | (codePoint >> 6));
                bytes[count++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            }
            else if (codePoint < 0x10000)
            {
                bytes[count++] = static_cast<unsigned char>(0xE0 | (codePoint >> 12));
                bytes[count++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
                bytes[count++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            }
            else if (codePoint <= 0x1FFFFF)
            {
                bytes[count++] = static_cast<unsigned char>(0xF0 | (codePoint >> 18));
                bytes[count++] = static_cast<unsigned char>(0x80 | ((codePoint >> 12) & 0x3F));
                bytes[count++] = static_cast<unsigned char>(0x80 | ((codePoint >> 6) & 0x3F));
                bytes[count++] = static_cast<unsigned char>(0x80 | (codePoint & 0x3F));
            }
            else
                return false;
            break;
        case ENCODING_UTF16_BE:
        case ENCODING_UTF16_LE:
        {
            uint32_t units[2];
            int unitCount = 0;
            if (codePoint < 0x10000)
                units[unitCount++] = codePoint;
            else
            {
                // 0x1F600 less 0x10000 is 0xF600; its upper bits give 0x3D and the unit 0xD83D.
                units[unitCount++] = 0xD800 + ((codePoint - 0x10000) >> 10);
                // The low ten bits need no subtraction, since 0x10000 has none of them set:
                // 0x1F600 gives 0x200 and the unit 0xDE00.
                units[unitCount++] = 0xDC00 + (codePoint & 0x3FF);
            }
            for (int i = 0; i < unitCount; ++i)
            {
                const unsigned char high = static_cast<unsigned char>(units[i] >> 8);
                const unsigned char low = static_cast<unsigned char>(units[i]);
                bytes[count++] = m_Encoding == ENCODING_UTF16_BE ? high : low;
                bytes[count++] = m_Encoding == ENCODING_UTF16_BE ? low : high;
            }
            break;
        }
        case ENCODING_UTF32_BE:
        case ENCODING_UTF32_LE:
            for (int i = 0; i < 4; ++i)
            {
                // Big-endian shifts by 24, 16, 8, 0 and little-endian by 0, 8, 16, 24.
                const int shift = m_Encoding == ENCODING_UTF32_BE ? 24 - 8 * i : 8 * i;
                bytes[count++] = static_cast<unsigned char>(codePoint >> shift);
            }
            break;
        default: return false;
    }
    if (n < count)
        return false;
    for (int i = 0; i < count; ++i)
        begin[i] = bytes[i];
    written = count;
    return true;
}

Utf16String toUtf16(const std::string& text)
{
    const UTFConverter decoder(UTFConverter::ENCODING_UTF8);
    const UTFConverter encoder(UTFConverter::ENCODING_UTF16_LE);
    Utf16String result;
    // Enough for any input: one to three bytes become one unit, and four bytes become two.
    result.reserve(text.size());
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = at + text.size();
    while (at < end)
    {
        int consumed = 0;
        int codePoint = 0;
        if (!decoder.decode(at, end, consumed, codePoint))
        {
            // Skipping a single byte lets decoding resume at the next possible lead. A text ending
            // in E2 82 loses E2 as incomplete and then 82 as a stray continuation byte.
            ++at;
            continue;
        }
        unsigned char units[4];
        int written = 0;
        if (encoder.encode(units, units + 4, written, static_cast<uint32_t>(codePoint)))
        {
            // The encoder writes the low byte first, so the second byte of each pair is the high
            // one.
            for (int i = 0; i < written; i += 2)
                result.push_back(static_cast<unsigned short>(units[i] | (units[i + 1] << 8)));
        }
        at += consumed;
    }
    return result;
}
} // namespace lang
