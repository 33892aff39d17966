#include "platform/jsonkit/JsonReader.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace JsonKit
{
namespace
{

class Reader
{
public:
    explicit Reader(std::string_view text) : m_Text(text) {}

    bool Document(Value& out)
    {
        // A leading byte-order mark is not part of the document.
        if (m_Text.substr(0, 3) == "\xEF\xBB\xBF")
            m_Pos = 3;
        if (!ParseValue(out, 0))
            return false;
        SkipSpace();
        if (m_Pos != m_Text.size())
            return Fail("text after the document");
        return true;
    }

    std::string error;

private:
    bool Fail(const char* what)
    {
        if (error.empty())
            error = std::string(what) + " at byte " + std::to_string(m_Pos);
        return false;
    }

    void SkipSpace()
    {
        while (m_Pos < m_Text.size() &&
               (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t' || m_Text[m_Pos] == '\n' || m_Text[m_Pos] == '\r'))
            ++m_Pos;
    }

    bool Literal(std::string_view word)
    {
        if (m_Text.substr(m_Pos, word.size()) != word)
            return Fail("unknown literal");
        m_Pos += word.size();
        return true;
    }

    bool ParseValue(Value& out, int depth)
    {
        SkipSpace();
        if (m_Pos >= m_Text.size())
            return Fail("unexpected end");
        const char c = m_Text[m_Pos];
        switch (c)
        {
        case '{':
            return ParseObject(out, depth + 1);
        case '[':
            return ParseArray(out, depth + 1);
        case '"':
            out.kind = Kind::String;
            return ParseString(out.text);
        case 't':
            out.kind = Kind::Bool;
            out.boolean = true;
            return Literal("true");
        case 'f':
            out.kind = Kind::Bool;
            out.boolean = false;
            return Literal("false");
        case 'n':
            out.kind = Kind::Null;
            return Literal("null");
        default:
            if (c == '-' || (c >= '0' && c <= '9'))
                return ParseNumber(out);
            return Fail("unexpected character");
        }
    }

    bool ParseObject(Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nesting too deep");
        out.kind = Kind::Object;
        ++m_Pos;
        SkipSpace();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}')
        {
            ++m_Pos;
            return true;
        }
        for (;;)
        {
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != '"')
                return Fail("expected a member name");
            std::string key;
            if (!ParseString(key))
                return false;
            SkipSpace();
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] != ':')
                return Fail("expected ':'");
            ++m_Pos;
            Value member;
            if (!ParseValue(member, depth))
                return false;
            out.members.emplace_back(std::move(key), std::move(member));
            SkipSpace();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',')
            {
                ++m_Pos;
                continue;
            }
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == '}')
            {
                ++m_Pos;
                return true;
            }
            return Fail("expected ',' or '}'");
        }
    }

    bool ParseArray(Value& out, int depth)
    {
        if (depth > kMaxDepth)
            return Fail("nesting too deep");
        out.kind = Kind::Array;
        ++m_Pos;
        SkipSpace();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']')
        {
            ++m_Pos;
            return true;
        }
        for (;;)
        {
            Value item;
            if (!ParseValue(item, depth))
                return false;
            out.items.push_back(std::move(item));
            SkipSpace();
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ',')
            {
                ++m_Pos;
                continue;
            }
            if (m_Pos < m_Text.size() && m_Text[m_Pos] == ']')
            {
                ++m_Pos;
                return true;
            }
            return Fail("expected ',' or ']'");
        }
    }

    bool Hex4(uint32_t& out)
    {
        if (m_Pos + 4 > m_Text.size())
            return Fail("short \\u escape");
        out = 0;
        for (int i = 0; i < 4; ++i)
        {
            const char h = m_Text[m_Pos++];
            out <<= 4;
            if (h >= '0' && h <= '9')
                out |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                out |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                out |= static_cast<uint32_t>(h - 'A' + 10);
            else
                return Fail("bad \\u escape");
        }
        return true;
    }

    bool ParseString(std::string& out)
    {
        ++m_Pos; // the opening quote
        while (m_Pos < m_Text.size())
        {
            const char c = m_Text[m_Pos++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return Fail("control character in a text");
            if (c != '\\')
            {
                out += c;
                continue;
            }
            if (m_Pos >= m_Text.size())
                break;
            const char e = m_Text[m_Pos++];
            char simple = 0;
            if (SimpleEscape(e, simple))
            {
                out += simple;
                continue;
            }
            switch (e)
            {
            case 'u':
            {
                uint32_t code = 0;
                if (!Hex4(code))
                    return false;
                if (code >= 0xD800 && code < 0xDC00 && m_Text.substr(m_Pos, 2) == "\\u")
                {
                    m_Pos += 2;
                    uint32_t low = 0;
                    if (!Hex4(low))
                        return false;
                    if (low >= 0xDC00 && low < 0xE000)
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    else
                        code = 0xFFFD;
                }
                else if (code >= 0xD800 && code < 0xE000)
                    code = 0xFFFD;
                AppendUtf8(out, code);
                break;
            }
            default:
                return Fail("bad escape");
            }
        }
        return Fail("unterminated text");
    }

    bool ParseNumber(Value& out)
    {
        const size_t start = m_Pos;
        bool integral = true;
        if (m_Text[m_Pos] == '-')
            ++m_Pos;
        const size_t digits = m_Pos;
        while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
            ++m_Pos;
        if (m_Pos == digits)
            return Fail("bad number");
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == '.')
        {
            integral = false;
            ++m_Pos;
            const size_t fraction = m_Pos;
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
                ++m_Pos;
            if (m_Pos == fraction)
                return Fail("bad number");
        }
        if (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'e' || m_Text[m_Pos] == 'E'))
        {
            integral = false;
            ++m_Pos;
            if (m_Pos < m_Text.size() && (m_Text[m_Pos] == '+' || m_Text[m_Pos] == '-'))
                ++m_Pos;
            const size_t exponent = m_Pos;
            while (m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '9')
                ++m_Pos;
            if (m_Pos == exponent)
                return Fail("bad number");
        }
        const std::string literal(m_Text.substr(start, m_Pos - start));
        if (integral)
        {
            errno = 0;
            const long long value = std::strtoll(literal.c_str(), nullptr, 10);
            if (errno == 0 && value >= std::numeric_limits<int32_t>::min() &&
                value <= std::numeric_limits<int32_t>::max())
            {
                out.kind = Kind::Int;
                out.integer = static_cast<int32_t>(value);
                return true;
            }
        }
        out.kind = Kind::Double;
        out.number = std::strtod(literal.c_str(), nullptr);
        return true;
    }

    std::string_view m_Text;
    size_t m_Pos = 0;
};

} // namespace

bool SimpleEscape(char escape, char& out)
{
    switch (escape)
    {
    case '"':
    case '\\':
    case '/':
        out = escape;
        return true;
    case 'b':
        out = '\b';
        return true;
    case 'f':
        out = '\f';
        return true;
    case 'n':
        out = '\n';
        return true;
    case 'r':
        out = '\r';
        return true;
    case 't':
        out = '\t';
        return true;
    default:
        return false;
    }
}

void AppendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x80)
        out += static_cast<char>(code);
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

const Value* Value::Find(std::string_view key) const
{
    if (kind != Kind::Object)
        return nullptr;
    for (const auto& member : members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

std::string Value::TextForm() const
{
    switch (kind)
    {
    case Kind::String:
        return text;
    case Kind::Int:
        return std::to_string(integer);
    case Kind::Double:
    {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", number);
        return buffer;
    }
    case Kind::Bool:
        return boolean ? "True" : "False";
    default:
        return "";
    }
}

ParseResult Parse(std::string_view text)
{
    ParseResult result;
    Reader reader(text);
    result.ok = reader.Document(result.value);
    if (!result.ok)
    {
        result.error = reader.error;
        result.value = Value();
    }
    return result;
}

} // namespace JsonKit
