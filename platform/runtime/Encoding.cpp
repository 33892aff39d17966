#include "platform/runtime/Encoding.h"

#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace System::Text
{
namespace
{
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr uint8_t kUtf16Mark[] = {0xFF, 0xFE};
} // namespace

Encoding* Encoding::Make(int32_t codePage, bool emitPreamble)
{
    Encoding* encoding = codePage == kUtf8CodePage ? Managed::New<UTF8Encoding>() : Managed::New<Encoding>();
    encoding->m_CodePage = codePage;
    encoding->m_EmitPreamble = emitPreamble;
    return encoding;
}

Encoding* Encoding::get_UTF8()
{
    if (s_UTF8 == nullptr)
        s_UTF8 = Make(kUtf8CodePage, true);
    return s_UTF8;
}

Encoding* Encoding::get_ASCII()
{
    if (s_ASCII == nullptr)
        s_ASCII = Make(kAsciiCodePage, false);
    return s_ASCII;
}

Encoding* Encoding::GetEncoding(String* name)
{
    if (name == nullptr)
        Managed::RaiseArgumentNull("name");
    std::string key = Managed::ToUtf8(name);
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Name
    {
        const char* name;
        int32_t codePage;
    };
    static const Name kNames[] = {
        {"utf-8", kUtf8CodePage},       {"utf8", kUtf8CodePage},          {"utf-16", kUtf16CodePage},
        {"utf-16le", kUtf16CodePage},   {"unicode", kUtf16CodePage},      {"us-ascii", kAsciiCodePage},
        {"ascii", kAsciiCodePage},      {"iso-8859-1", kLatin1CodePage},  {"iso8859-1", kLatin1CodePage},
        {"iso_8859-1", kLatin1CodePage}, {"latin1", kLatin1CodePage},     {"l1", kLatin1CodePage},
    };
    for (const Name& entry : kNames)
    {
        if (key != entry.name)
            continue;
        if (entry.codePage == kUtf8CodePage)
            return get_UTF8();
        if (entry.codePage == kUtf16CodePage)
            return get_Unicode();
        if (entry.codePage == kAsciiCodePage)
            return get_ASCII();
        return Make(entry.codePage, false);
    }
    const std::string message = "'" + Managed::ToUtf8(name) + "' is not a supported encoding name.";
    Managed::RaiseStandard(Managed::StandardException::Argument, message.c_str());
}

Encoding* Encoding::get_Unicode()
{
    if (s_Unicode == nullptr)
        s_Unicode = Make(kUtf16CodePage, true);
    return s_Unicode;
}

String* Encoding::get_WebName()
{
    switch (m_CodePage)
    {
    case kUtf8CodePage:
        return Managed::NewString("utf-8");
    case kAsciiCodePage:
        return Managed::NewString("us-ascii");
    case kLatin1CodePage:
        return Managed::NewString("iso-8859-1");
    default:
        return Managed::NewString("utf-16");
    }
}

std::string Encoding::EncodeToBytes(const String* text) const
{
    if (m_CodePage == kUtf8CodePage)
        return Managed::ToUtf8(text);
    if (m_CodePage == kAsciiCodePage || m_CodePage == kLatin1CodePage)
    {
        // One byte per code unit; what the code page cannot hold becomes "?".
        const char16_t limit = m_CodePage == kAsciiCodePage ? 0x7F : 0xFF;
        const int32_t count = Managed::GetStringLength(text);
        std::string bytes(static_cast<size_t>(count), '?');
        for (int32_t i = 0; i < count; ++i)
            if (text->Chars()[i] <= limit)
                bytes[static_cast<size_t>(i)] = static_cast<char>(text->Chars()[i]);
        return bytes;
    }
    std::string out;
    const int32_t length = Managed::GetStringLength(text);
    out.resize(static_cast<size_t>(length) * 2);
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t unit = text->Chars()[i];
        out[static_cast<size_t>(i) * 2] = static_cast<char>(unit & 0xFF);
        out[static_cast<size_t>(i) * 2 + 1] = static_cast<char>(unit >> 8);
    }
    return out;
}

String* Encoding::Decode(const uint8_t* bytes, size_t count) const
{
    if (m_CodePage == kUtf8CodePage)
        return count == 0 ? Managed::EmptyString() : Managed::NewString(reinterpret_cast<const char*>(bytes), count);
    if (m_CodePage == kAsciiCodePage || m_CodePage == kLatin1CodePage)
    {
        std::vector<char16_t> units(count);
        for (size_t i = 0; i < count; ++i)
            units[i] = m_CodePage == kAsciiCodePage && bytes[i] > 0x7F ? u'?' : static_cast<char16_t>(bytes[i]);
        return Managed::NewStringUtf16(units.data(), static_cast<int32_t>(units.size()));
    }
    // A lone trailing byte is no code unit: it decodes to U+FFFD.
    std::vector<char16_t> units(count / 2 + count % 2);
    for (size_t i = 0; i + 1 < count; i += 2)
        units[i / 2] = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (count % 2 != 0)
        units.back() = 0xFFFD;
    return Managed::NewStringUtf16(units.data(), static_cast<int32_t>(units.size()));
}

size_t Encoding::PreambleLength() const
{
    if (!m_EmitPreamble || m_CodePage == kAsciiCodePage || m_CodePage == kLatin1CodePage)
        return 0;
    return m_CodePage == kUtf8CodePage ? sizeof(kUtf8Mark) : sizeof(kUtf16Mark);
}

const uint8_t* Encoding::PreambleBytes() const
{
    return m_CodePage == kUtf8CodePage ? kUtf8Mark : kUtf16Mark;
}

ByteArray* Encoding::GetBytes(String* text)
{
    if (text == nullptr)
        Managed::RaiseArgumentNull("s");
    const std::string bytes = EncodeToBytes(text);
    return Managed::NewByteArray(bytes.data(), bytes.size());
}

String* Encoding::GetString(ByteArray* bytes)
{
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("bytes");
    return Decode(bytes->Data(), static_cast<size_t>(bytes->Length()));
}

String* Encoding::GetString(ByteArray* bytes, int32_t index, int32_t count)
{
    if (bytes == nullptr)
        Managed::RaiseArgumentNull("bytes");
    Managed::CheckRange(bytes->Length(), index, count);
    return Decode(bytes->Data() + index, static_cast<size_t>(count));
}

ByteArray* Encoding::GetPreamble()
{
    return Managed::NewByteArray(PreambleBytes(), PreambleLength());
}

UTF8Encoding* UTF8Encoding::New(bool encoderShouldEmitUTF8Identifier)
{
    return static_cast<UTF8Encoding*>(Make(kUtf8CodePage, encoderShouldEmitUTF8Identifier));
}
} // namespace System::Text
