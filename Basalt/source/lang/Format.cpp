#include "Basalt/source/lang/Format.h"

#include "Basalt/source/lang/Exception.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace lang
{
namespace
{
int32_t copyText(char* out, int32_t room, const char* text, int32_t length)
{
    if (room <= 0)
        return length;
    if (length < room)
    {
        std::memcpy(out, text, static_cast<size_t>(length));
        out[length] = '\0';
    }
    else
    {
        std::memcpy(out, text, static_cast<size_t>(room));
        out[room - 1] = '\0';
    }
    return length;
}

// Integer conversions take the value clamped to 32 bits; NaN gives 0.
int32_t clampToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    if (value >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

uint32_t clampToUInt32(double value)
{
    if (std::isnan(value) || value <= 0.0)
        return value <= -1.0 ? static_cast<uint32_t>(clampToInt32(value)) : 0u;
    if (value >= static_cast<double>(UINT32_MAX))
        return UINT32_MAX;
    return static_cast<uint32_t>(value);
}

[[noreturn]] void throwFormatError(const char* message, const std::string& text, size_t position)
{
    throw FormatException(Format(message, text, static_cast<double>(position)));
}
} // namespace

int32_t Format::Arg::render(char* out, int32_t room, const char* spec, const char* specEnd) const
{
    if (m_Type == TYPE_TEXT)
        return copyText(out, room, m_Text.data(), static_cast<int32_t>(m_Text.size()));
    if (m_Type != TYPE_NUMBER)
        return 0;

    int width = 0;
    int decimals = 0;
    bool specified = false;
    bool afterPoint = false;
    char integerType = 0;
    for (const char* p = spec; p < specEnd && *p != '}'; ++p)
    {
        const char c = *p;
        if (c == '#')
        {
            if (afterPoint)
                ++decimals;
            else
                specified = true;
        }
        else if (c == '.')
            afterPoint = true;
        else if (c == '0')
        {
            if (afterPoint)
                ++decimals;
            else
            {
                ++width;
                specified = true;
            }
        }
        else if (c == 'd' || c == 'i' || c == 'x' || c == 'X')
        {
            integerType = c;
            break;
        }
    }

    char number[32];
    char printfFormat[32];
    if (integerType != 0)
    {
        std::snprintf(printfFormat, sizeof printfFormat, "%%%c", integerType);
        if (integerType == 'd' || integerType == 'i')
            std::snprintf(number, sizeof number, printfFormat, clampToInt32(m_Value));
        else
            std::snprintf(number, sizeof number, printfFormat, clampToUInt32(m_Value));
    }
    else
    {
        if (!specified && decimals == 0)
            std::snprintf(printfFormat, sizeof printfFormat, "%%g");
        else if (width == 0)
            std::snprintf(printfFormat, sizeof printfFormat, "%%.%if", decimals);
        else
            std::snprintf(printfFormat, sizeof printfFormat, "%%0%i.%if", width, decimals);
        // Longer number texts are cut to the 31 characters of the scratch area.
        std::snprintf(number, sizeof number, printfFormat, m_Value);
    }
    return copyText(out, room, number, static_cast<int32_t>(std::strlen(number)));
}

int32_t Format::render(char* buffer, int32_t size) const
{
    if (size < 1)
        return 1;
    const std::string& text = m_Text;
    const size_t length = text.size();
    int64_t written = 0;
    bool escaped = false;
    size_t i = 0;
    while (i < length && written < size)
    {
        const char c = text[i];
        if (!escaped && c == '\\')
        {
            escaped = true;
            ++i;
            continue;
        }
        if (!escaped && c == '{' && i + 1 < length)
        {
            const size_t close = text.find('}', i + 1);
            if (close == std::string::npos)
                throwFormatError("Failed to format \"{0}\", '}' not found after {1}", text, i + 1);
            if (close == i + 1)
                throwFormatError("Failed to format \"{0}\", argument index not found at {1}", text, i + 1);
            const char digit = text[i + 1];
            if (digit < '0' || digit > '9')
                throwFormatError("Failed to format \"{0}\", digit expected at {1}", text, i + 1);
            const int index = digit - '0';
            if (index >= m_Count)
                throwFormatError("Failed to format \"{0}\", invalid argument index at {1}", text, i + 1);
            size_t specStart = i + 2;
            if (specStart < length && text[specStart] == ',')
                ++specStart;
            const int32_t room = static_cast<int32_t>(size - written);
            written += m_Args[index].render(buffer + written, room, text.data() + specStart, text.data() + length);
            i = close + 1;
            continue;
        }
        buffer[written++] = c;
        escaped = false;
        ++i;
    }
    if (written < size)
        buffer[written] = '\0';
    else
        buffer[size - 1] = '\0';
    return static_cast<int32_t>(written + 1);
}

std::string Format::format() const
{
    std::vector<char> buffer(512);
    int32_t result = render(buffer.data(), static_cast<int32_t>(buffer.size()));
    while (result > static_cast<int32_t>(buffer.size()))
    {
        buffer.resize(buffer.size() * 2);
        result = render(buffer.data(), static_cast<int32_t>(buffer.size()));
    }
    return std::string(buffer.data(), static_cast<size_t>(result - 1));
}
} // namespace lang
