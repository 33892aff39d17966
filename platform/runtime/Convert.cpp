/*
 * Converts bytes to Base64 text and back, and bytes to hyphenated hex. The native functions in
 * Managed do the Base64 work on plain buffers; the System methods wrap them with null checks,
 * managed strings and arrays, and turn a failed decode into a FormatException.
 */
#include "platform/runtime/Convert.h"

#include "platform/runtime/Strings.h"

#include <string>

namespace Managed
{
namespace
{
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns the 6-bit value of a character, the inverse of kAlphabet, or -1 for characters outside
// it, '=' included.
int ValueOf(char16_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

bool IsBase64Space(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
} // namespace

std::string EncodeBase64(const uint8_t* bytes, size_t count)
{
    std::string out;
    // Each started group of 3 bytes yields 4 characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((count + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= count; i += 3)
    {
        // Three bytes form 24 bits, cut into four 6-bit indexes. 4D 61 6E gives 19, 22, 5 and 46,
        // which is "TWFu".
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    if (i < count)
    {
        // One or two bytes remain, and missing ones count as zero bits. The single byte 4D gives
        // 19 and 16, hence "TQ==".
        const bool two = i + 1 < count;
        const uint32_t v = (uint32_t(bytes[i]) << 16) | (two ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[v >> 18];
        out += kAlphabet[(v >> 12) & 63];
        out += two ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Collects 6 bits per character in group and writes 3 bytes at every fourth. On failure, out may
// already hold the bytes of earlier groups.
bool DecodeBase64(const char16_t* text, size_t length, std::string& out)
{
    out.clear();
    uint32_t group = 0;
    int filled = 0;
    int padding = 0;
    bool finished = false;
    for (size_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        if (IsBase64Space(c))
            continue;
        // After complete padding, white space is still accepted but further text is not.
        if (finished)
            return false;
        if (c == '=')
        {
            // Padding ends the last group only: "xx==" or "xxx=".
            if (filled < 2)
                return false;
            if (filled + ++padding < 4)
                continue;
            if (filled == 2)
            {
                // Two characters carry 12 bits, of which the low 4 are filler: "TQ==" gives 1232
                // >> 4 = 77, the byte 4D.
                out += static_cast<char>(group >> 4);
            }
            else
            {
                // Three characters carry 18 bits: two bytes and 2 bits of filler.
                out += static_cast<char>(group >> 10);
                out += static_cast<char>((group >> 2) & 0xFF);
            }
            finished = true;
            continue;
        }
        const int value = ValueOf(c);
        if (value < 0 || padding > 0)
            return false;
        group = (group << 6) | static_cast<uint32_t>(value);
        if (++filled == 4)
        {
            out += static_cast<char>(group >> 16);
            out += static_cast<char>((group >> 8) & 0xFF);
            out += static_cast<char>(group & 0xFF);
            group = 0;
            filled = 0;
        }
    }
    // Empty text succeeds with no bytes. A partial group such as "TQ=" fails, as its padding never
    // completed.
    return finished || (filled == 0 && padding == 0);
}
} // namespace Managed

namespace System
{
String* Convert::ToBase64String(ByteArray* bytes)
{
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("inArray");
    return Managed::NewString(Managed::EncodeBase64(bytes->Data(), static_cast<size_t>(bytes->Length())).c_str());
}

ByteArray* Convert::FromBase64String(String* text)
{
    if (text == nullptr)
        Managed::RaiseArgumentNull("s");
    std::string bytes;
    if (!Managed::DecodeBase64(text->Chars(), static_cast<size_t>(text->Length()), bytes))
        Managed::RaiseNew<FormatException>("The input is not a valid Base-64 string.");
    // The size is passed explicitly, so zero bytes in the data are kept.
    return Managed::NewByteArray(bytes.data(), bytes.size());
}

String* BitConverter::ToString(ByteArray* bytes)
{
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("value");
    return ToString(bytes, 0, bytes->Length());
}

String* BitConverter::ToString(ByteArray* bytes, int32_t startIndex, int32_t length)
{
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("value");
    Managed::CheckRange(bytes->Length(), startIndex, length);
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(static_cast<size_t>(length) * 3);
    for (int32_t i = 0; i < length; ++i)
    {
        // The hyphen goes before each byte but the first, so none trails and a zero length gives
        // empty text.
        if (i > 0)
            text += '-';
        const uint8_t b = bytes->Data()[startIndex + i];
        text += kHex[b >> 4];
        text += kHex[b & 15];
    }
    return Managed::NewString(text.c_str());
}
} // namespace System
