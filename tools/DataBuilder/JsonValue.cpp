/*
 * Builds a JsonValue tree from the events of the JsonKit reader and converts number texts on
 * request. ParseJson runs the reader over the text with a JsonParser, which writes straight into
 * the caller's value and keeps a stack of the open containers. Each new value goes into the
 * container on top of that stack, or becomes the root when the stack is empty. An event handler
 * that returns false sets a reason and an offset first.
 */
#include "tools/DataBuilder/JsonValue.h"

#include "platform/jsonkit/JsonEvents.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace
{
// Nesting deeper than this is refused.
constexpr int kMaxJsonDepth = 256;
} // namespace

// Builds the tree from the strict reader's events; knows each value's line and refuses
// duplicate keys.
class JsonParser : public JsonKit::Events
{
public:
    JsonParser(const std::string& text, JsonValue& root) : m_Text(text), m_Root(root) {}

    bool Null(size_t offset) override
    {
        Put(offset);
        return true;
    }
    bool Bool(bool value, size_t offset) override
    {
        JsonValue& made = Put(offset);
        made.m_Kind = JsonValue::Kind::Bool;
        made.m_Bool = value;
        return true;
    }
    bool Number(std::string_view text, size_t offset) override
    {
        JsonValue& made = Put(offset);
        made.m_Kind = JsonValue::Kind::Number;
        made.m_Text = text;
        return true;
    }
    bool String(std::string_view text, size_t offset) override
    {
        JsonValue& made = Put(offset);
        made.m_Kind = JsonValue::Kind::String;
        made.m_Text = text;
        return true;
    }
    bool StartObject(size_t offset) override { return Open(JsonValue::Kind::Object, offset); }
    bool StartArray(size_t offset) override { return Open(JsonValue::Kind::Array, offset); }
    bool Key(std::string_view text, size_t offset) override
    {
        // Compares with the keys already in the innermost open object only, so the same key may
        // appear again in a nested one. The key is then held in m_Key until the Put for its value
        // takes it.
        for (const auto& member : m_Open.back()->m_Members)
            if (member.first == text)
            {
                refusal = "duplicate key \"" + std::string(text) + "\"";
                refusalOffset = offset;
                return false;
            }
        m_Key = text;
        return true;
    }
    bool EndObject(size_t) override { return Close(); }
    bool EndArray(size_t) override { return Close(); }

private:
    // The line of an offset; offsets arrive in document order, so the count goes on from the
    // last one.
    int LineAt(size_t offset)
    {
        for (; m_Counted < offset && m_Counted < m_Text.size(); ++m_Counted)
            if (m_Text[m_Counted] == '\n')
                ++m_Line;
        return m_Line;
    }

    JsonValue& Put(size_t offset)
    {
        // With nothing open this is the document's root value. The new value starts as null, which
        // is why Null has no kind to set.
        JsonValue* made = &m_Root;
        if (!m_Open.empty())
        {
            JsonValue& parent = *m_Open.back();
            made = parent.m_Kind == JsonValue::Kind::Array
                       ? &parent.m_Elements.emplace_back()
                       : &parent.m_Members.emplace_back(std::move(m_Key), JsonValue()).second;
        }
        made->m_Line = LineAt(offset);
        return *made;
    }

    bool Open(JsonValue::Kind kind, size_t offset)
    {
        if (static_cast<int>(m_Open.size()) > kMaxJsonDepth)
        {
            refusal = "nesting too deep";
            refusalOffset = offset;
            return false;
        }
        JsonValue& made = Put(offset);
        made.m_Kind = kind;
        // Put must come before the push, or the container would be added to itself.
        m_Open.push_back(&made);
        return true;
    }

    bool Close()
    {
        m_Open.pop_back();
        return true;
    }

    const std::string& m_Text;
    JsonValue& m_Root;
    // Pointers into the vectors of the tree itself. They stay valid because only the innermost
    // container grows, and its earlier children are closed and off the stack by then; adding to an
    // outer container while an inner one is open could move the inner one.
    std::vector<JsonValue*> m_Open;
    std::string m_Key;
    size_t m_Counted = 0;
    int m_Line = 1;
};

bool JsonValue::GetInt64(int64_t& out) const
{
    if (m_Kind != Kind::Number || m_Text.find_first_of(".eE") != std::string::npos)
        return false;
    // strtoll reports overflow through errno but never clears it, so a leftover error would
    // otherwise refuse a good number. 9223372036854775808 is one too many for int64 and fails
    // here.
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
    // The minus sign must be refused by hand: strtoull accepts it and wraps, turning "-1" into
    // 18446744073709551615. This refuses "-0" too.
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
    // Does not look at the kind: a value without numeric text gives 0 and a string "12" gives 12,
    // so callers check IsNumber first.
    return std::strtod(m_Text.c_str(), nullptr);
}

const JsonValue* JsonValue::Find(const char* key) const
{
    // A linear search in document order. Values that are not objects have no members and fall
    // through to null.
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
    // Clears what an earlier parse left, since the parser only adds to the value. The failure path
    // clears it again so that the caller never sees half a tree.
    out = JsonValue();
    JsonParser parser(text, out);
    JsonKit::EventFailure failure;
    if (JsonKit::ReadEvents(text, parser, failure))
        return true;
    int line = 0, column = 0;
    JsonKit::LineAndColumn(text, failure.offset, line, column);
    error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + failure.what;
    out = JsonValue();
    return false;
}
