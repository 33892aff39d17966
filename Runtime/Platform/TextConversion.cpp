#include "Runtime/Platform/TextConversion.h"

namespace
{
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes one scalar value at bytes[i]; false on any ill-formed sequence.
bool DecodeUTF8(const unsigned char* bytes, size_t count, size_t& i, uint32_t& codePoint)
{
    const unsigned char lead = bytes[i];
    size_t length;
    uint32_t minimum;
    if (lead < 0x80)
    {
        codePoint = lead;
        ++i;
        return true;
    }
    if (lead >= 0xC2 && lead <= 0xDF) { length = 2; minimum = 0x80; codePoint = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; minimum = 0x800; codePoint = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; minimum = 0x10000; codePoint = lead & 0x07; }
    else
        return false;
    if (count - i < length)
        return false;
    for (size_t k = 1; k < length; ++k)
    {
        if (!IsContinuation(bytes[i + k]))
            return false;
        codePoint = (codePoint << 6) | (bytes[i + k] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return false;
    i += length;
    return true;
}
} // namespace

bool ConvertUTF8ToUTF16(const char* bytes, size_t byteCount, uint16_t* units, size_t* unitCount)
{
    const unsigned char* input = reinterpret_cast<const unsigned char*>(bytes);
    size_t out = 0;
    for (size_t i = 0; i < byteCount;)
    {
        uint32_t codePoint;
        if (!DecodeUTF8(input, byteCount, i, codePoint))
        {
            *unitCount = 0;
            return false;
        }
        if (codePoint >= 0x10000)
        {
            codePoint -= 0x10000;
            units[out++] = static_cast<uint16_t>(0xD800 + (codePoint >> 10));
            units[out++] = static_cast<uint16_t>(0xDC00 + (codePoint & 0x3FF));
        }
        else
            units[out++] = static_cast<uint16_t>(codePoint);
    }
    *unitCount = out;
    return true;
}

bool ConvertUTF16ToUTF8(const uint16_t* units, size_t unitCount, char* bytes, size_t* byteCount)
{
    size_t out = 0;
    for (size_t i = 0; i < unitCount; ++i)
    {
        uint32_t codePoint = units[i];
        if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
        {
            *byteCount = 0;
            return false;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF)
        {
            if (i + 1 >= unitCount || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
            {
                *byteCount = 0;
                return false;
            }
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (codePoint < 0x80)
            bytes[out++] = static_cast<char>(codePoint);
        else if (codePoint < 0x800)
        {
            bytes[out++] = static_cast<char>(0xC0 | (codePoint >> 6));
            bytes[out++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else if (codePoint < 0x10000)
        {
            bytes[out++] = static_cast<char>(0xE0 | (codePoint >> 12));
            bytes[out++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[out++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
        else
        {
            bytes[out++] = static_cast<char>(0xF0 | (codePoint >> 18));
            bytes[out++] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            bytes[out++] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[out++] = static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }
    *byteCount = out;
    return true;
}

bool ConvertStringToUTF16(const std::string& text, std::vector<uint16_t>& units)
{
    units.resize(text.size());
    size_t count = 0;
    const bool ok = ConvertUTF8ToUTF16(text.data(), text.size(), units.data(), &count);
    units.resize(count);
    return ok;
}

void ToLowerASCII(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

bool ConvertUTF8toUTF16(const char* bytes, size_t byteCount, uint16_t* units, size_t* unitCount)
{
    // A lead byte among the last three whose sequence needs more bytes than are left, with
    // only continuation bytes behind it, is a sequence cut off by the end: drop it.
    size_t length = byteCount;
    for (size_t back = 1; back <= 3 && back <= byteCount; ++back)
    {
        const uint8_t c = static_cast<uint8_t>(bytes[byteCount - back]);
        if ((c & 0xC0) == 0x80)
            continue;
        const size_t needed = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (needed > back)
            length = byteCount - back;
        break;
    }
    return ConvertUTF8ToUTF16(bytes, length, units, unitCount);
}
