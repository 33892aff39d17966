#include "tools/DataBuilder/JsonValue.h"

#include "platform/jsonkit/JsonReader.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Nesting deeper than this is refused instead of exhausting the stack.
constexpr int kMaxJsonDepth = 256;
} // namespace

class JsonParser
{
public:
    explicit JsonParser(const std::string& text) : m_Text(text) {}

    bool Parse(JsonValue& out, std::string& error)
    {
        SkipSpace();
        if (!ParseValue(out, 0))
        {
            error = m_Error;
            return false;
        }
        SkipSpace();
        if (m_Pos != m_Text.size())
        {
            Fail("unexpected text after the value");
            error = m_Error;
            return false;
        }
        return true;
    }

private:
    bool Fail(const char* what)
    {
        if (m_Error.empty())
        {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), "line %d, column %d: ", m_Line, Column());
            m_Error = std::string(buffer) + what;
        }
        return false;
    }

    int Column() const { return static_cast<int>(m_Pos - m_LineStart) + 1; }

    bool AtEnd() const { return m_Pos >= m_Text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_Text[m_Pos]; }

    void SkipSpace()
    {
        while (!AtEnd())
        {
            const char c = m_Text[m_Pos];
            if (c == '\n')
            {
                ++m_Pos;
                ++m_Line;
                m_LineStart = m_Pos;
            }
            else if (c == ' ' || c == '\t' || c == '\r')
                ++m_Pos;
            else
                break;
        }
    }

    bool Literal(const char* word)
    {
        const size_t length = std::strlen(word);
        if (m_Text.compare(m_Pos, length, word) != 0)
            return Fail("unexpected character");
        m_Pos += length;
        return true;
    }

    bool ParseValue(JsonValue& out, int depth)
    {
        if (depth > kMaxJsonDepth)
            return Fail("nesting too deep");
        out.m_Line = m_Line;
        switch (Peek())
        {
        case '{':
            return ParseObject(out, depth);
        case '[':
            return ParseArray(out, depth);
        case '"':
            out.m_Kind = JsonValue::Kind::String;
            return ParseString(out.m_Text);
        case 't':
            out.m_Kind = JsonValue::Kind::Bool;
            out.m_Bool = true;
            return Literal("true");
        case 'f':
            out.m_Kind = JsonValue::Kind::Bool;
            out.m_Bool = false;
            return Literal("false");
        case 'n':
            out.m_Kind = JsonValue::Kind::Null;
            return Literal("null");
        case '\0':
            if (AtEnd())
                return Fail("unexpected end of text");
            return Fail("unexpected character");
        default:
            out.m_Kind = JsonValue::Kind::Number;
            return ParseNumber(out.m_Text);
        }
    }

    bool ParseObject(JsonValue& out, int depth)
    {
        out.m_Kind = JsonValue::Kind::Object;
        ++m_Pos;
        SkipSpace();
        if (Peek() == '}')
        {
            ++m_Pos;
            return true;
        }
        for (;;)
        {
            SkipSpace();
            if (Peek() != '"')
                return Fail("expected a key in double quotes");
            const int keyLine = m_Line;
            const size_t keyPos = m_Pos;
            const size_t keyLineStart = m_LineStart;
            std::string key;
            if (!ParseString(key))
                return false;
            for (const auto& member : out.m_Members)
                if (member.first == key)
                {
                    m_Line = keyLine;
                    m_Pos = keyPos;
                    m_LineStart = keyLineStart;
                    return Fail(("duplicate key \"" + key + "\"").c_str());
                }
            SkipSpace();
            if (Peek() != ':')
                return Fail("expected ':' after the key");
            ++m_Pos;
            SkipSpace();
            out.m_Members.emplace_back(std::move(key), JsonValue());
            if (!ParseValue(out.m_Members.back().second, depth + 1))
                return false;
            SkipSpace();
            if (Peek() == ',')
            {
                ++m_Pos;
                SkipSpace();
                if (Peek() == '}')
                    return Fail("trailing comma");
                continue;
            }
            if (Peek() == '}')
            {
                ++m_Pos;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    bool ParseArray(JsonValue& out, int depth)
    {
        out.m_Kind = JsonValue::Kind::Array;
        ++m_Pos;
        SkipSpace();
        if (Peek() == ']')
        {
            ++m_Pos;
            return true;
        }
        for (;;)
        {
            SkipSpace();
            out.m_Elements.emplace_back();
            if (!ParseValue(out.m_Elements.back(), depth + 1))
                return false;
            SkipSpace();
            if (Peek() == ',')
            {
                ++m_Pos;
                SkipSpace();
                if (Peek() == ']')
                    return Fail("trailing comma");
                continue;
            }
            if (Peek() == ']')
            {
                ++m_Pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    bool ParseHex4(uint32_t& out)
    {
        out = 0;
        for (int i = 0; i < 4; ++i)
        {
            const int digit = HexDigit(Peek());
            if (digit < 0)
                return Fail("expected four hexadecimal digits after \\u");
            out = out * 16 + static_cast<uint32_t>(digit);
            ++m_Pos;
        }
        return true;
    }

    // One UTF-8 sequence from the text, checked for shape, overlong forms and surrogates.
    bool CopyUtf8(std::string& out)
    {
        const auto lead = static_cast<unsigned char>(m_Text[m_Pos]);
        int length = 0;
        uint32_t code = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            length = 2;
            code = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            code = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            code = lead & 0x07;
        }
        else
            return Fail("invalid UTF-8 in a string");
        if (m_Pos + length > m_Text.size())
            return Fail("invalid UTF-8 in a string");
        for (int i = 1; i < length; ++i)
        {
            const auto next = static_cast<unsigned char>(m_Text[m_Pos + i]);
            if ((next & 0xC0) != 0x80)
                return Fail("invalid UTF-8 in a string");
            code = (code << 6) | (next & 0x3F);
        }
        const uint32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return Fail("invalid UTF-8 in a string");
        out.append(m_Text, m_Pos, static_cast<size_t>(length));
        m_Pos += static_cast<size_t>(length);
        return true;
    }

    bool ParseString(std::string& out)
    {
        ++m_Pos; // opening quote
        for (;;)
        {
            if (AtEnd())
                return Fail("unterminated string");
            const auto c = static_cast<unsigned char>(m_Text[m_Pos]);
            if (c == '"')
            {
                ++m_Pos;
                return true;
            }
            if (c < 0x20)
                return Fail("control character in a string (escape it)");
            if (c >= 0x80)
            {
                if (!CopyUtf8(out))
                    return false;
                continue;
            }
            if (c != '\\')
            {
                out += static_cast<char>(c);
                ++m_Pos;
                continue;
            }
            ++m_Pos;
            const char escape = Peek();
            ++m_Pos;
            char simple = 0;
            if (JsonKit::SimpleEscape(escape, simple))
            {
                out += simple;
                continue;
            }
            switch (escape)
            {
            case 'u':
            {
                uint32_t code = 0;
                if (!ParseHex4(code))
                    return false;
                if (code >= 0xDC00 && code <= 0xDFFF)
                    return Fail("lone low surrogate in \\u escape");
                if (code >= 0xD800 && code <= 0xDBFF)
                {
                    if (Peek() != '\\' || m_Pos + 1 >= m_Text.size() || m_Text[m_Pos + 1] != 'u')
                        return Fail("high surrogate without its low surrogate");
                    m_Pos += 2;
                    uint32_t low = 0;
                    if (!ParseHex4(low))
                        return false;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return Fail("high surrogate without its low surrogate");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                JsonKit::AppendUtf8(out, code);
                break;
            }
            default:
                --m_Pos;
                return Fail("unknown escape in a string");
            }
        }
    }

    bool ParseNumber(std::string& out)
    {
        const size_t start = m_Pos;
        if (Peek() == '-')
            ++m_Pos;
        if (Peek() == '0')
        {
            ++m_Pos;
            if (Peek() >= '0' && Peek() <= '9')
                return Fail("leading zero in a number");
        }
        else if (Peek() >= '1' && Peek() <= '9')
        {
            while (Peek() >= '0' && Peek() <= '9')
                ++m_Pos;
        }
        else
        {
            m_Pos = start;
            return Fail("unexpected character");
        }
        if (Peek() == '.')
        {
            ++m_Pos;
            if (!(Peek() >= '0' && Peek() <= '9'))
                return Fail("expected a digit after '.'");
            while (Peek() >= '0' && Peek() <= '9')
                ++m_Pos;
        }
        if (Peek() == 'e' || Peek() == 'E')
        {
            ++m_Pos;
            if (Peek() == '+' || Peek() == '-')
                ++m_Pos;
            if (!(Peek() >= '0' && Peek() <= '9'))
                return Fail("expected a digit in the exponent");
            while (Peek() >= '0' && Peek() <= '9')
                ++m_Pos;
        }
        out.assign(m_Text, start, m_Pos - start);
        return true;
    }

    const std::string& m_Text;
    size_t m_Pos = 0;
    size_t m_LineStart = 0;
    int m_Line = 1;
    std::string m_Error;
};

bool JsonValue::GetInt64(int64_t& out) const
{
    if (m_Kind != Kind::Number || m_Text.find_first_of(".eE") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(m_Text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    out = value;
    return true;
}

bool JsonValue::GetUInt64(uint64_t& out) const
{
    if (m_Kind != Kind::Number || m_Text.empty() || m_Text[0] == '-' ||
        m_Text.find_first_of(".eE") != std::string::npos)
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(m_Text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0')
        return false;
    out = value;
    return true;
}

double JsonValue::GetDouble() const
{
    return std::strtod(m_Text.c_str(), nullptr);
}

const JsonValue* JsonValue::Find(const char* key) const
{
    for (const auto& member : m_Members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

JsonValue JsonValue::MakeString(std::string text, int line)
{
    JsonValue value;
    value.m_Kind = Kind::String;
    value.m_Line = line;
    value.m_Text = std::move(text);
    return value;
}

const char* JsonValue::KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::Null:
        return "null";
    case Kind::Bool:
        return "a boolean";
    case Kind::Number:
        return "a number";
    case Kind::String:
        return "a string";
    case Kind::Array:
        return "an array";
    case Kind::Object:
        return "an object";
    }
    return "a value";
}

bool ParseJson(const std::string& text, JsonValue& out, std::string& error)
{
    out = JsonValue();
    JsonParser parser(text);
    return parser.Parse(out, error);
}
