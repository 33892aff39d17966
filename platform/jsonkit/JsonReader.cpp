/*
 * Builds a tree of values from JSON text by letting the event reader drive a builder. Parse gives
 * ReadEvents a TreeBuilder that writes straight into the result's value. Each value event adds one
 * node to the innermost open container, and a container stays on the stack until its end event. A
 * key waits in m_Key until the value that follows it arrives. Find and TextForm work on the
 * finished tree.
 */
#include "platform/jsonkit/JsonReader.h"

#include "platform/jsonkit/JsonEvents.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace JsonKit
{
namespace
{
// Builds the tree from the reader's events: the open arrays and objects on a stack, each
// new value put into the innermost one (under the key read last).
class TreeBuilder : public Events
{
public:
    explicit TreeBuilder(Value& root) : m_Root(root) {}

    // A new Value already has kind Null, so the comparison merely yields the true that keeps the
    // reader going.
    bool Null(size_t offset) override { return Put(offset).kind == Kind::Null; }
    bool Bool(bool value, size_t offset) override
    {
        Value& made = Put(offset);
        made.kind = Kind::Bool;
        made.boolean = value;
        return true;
    }
    bool Number(std::string_view text, size_t offset) override
    {
        Value& made = Put(offset);
        const std::string literal(text);
        if (literal.find_first_of(".eE") == std::string::npos)
        {
            errno = 0;
            const long long value = std::strtoll(literal.c_str(), nullptr, 10);
            // strtoll sets errno when the digits overflow 64 bits, and the range test catches the
            // rest: 2147483647 becomes an Int, while 2147483648 falls through and becomes a
            // Double.
            if (errno == 0 && value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max())
            {
                made.kind = Kind::Int;
                made.integer = static_cast<int32_t>(value);
                return true;
            }
        }
        made.kind = Kind::Double;
        made.number = std::strtod(literal.c_str(), nullptr);
        return true;
    }
    bool String(std::string_view text, size_t offset) override
    {
        Value& made = Put(offset);
        made.kind = Kind::String;
        made.text = text;
        return true;
    }
    bool StartObject(size_t offset) override { return Open(Kind::Object, offset); }
    bool StartArray(size_t offset) override { return Open(Kind::Array, offset); }
    bool Key(std::string_view text, size_t) override
    {
        m_Key = text;
        return true;
    }
    bool EndObject(size_t) override { return Close(); }
    bool EndArray(size_t) override { return Close(); }

private:
    Value& Put(size_t)
    {
        // With nothing open, the value is the document itself, so a lone number or text is stored
        // in the root.
        if (m_Open.empty())
            return m_Root;
        Value& parent = *m_Open.back();
        if (parent.kind == Kind::Array)
            return parent.items.emplace_back();
        // A repeated key is appended again rather than replacing the earlier member.
        return parent.members.emplace_back(std::move(m_Key), Value()).second;
    }

    bool Open(Kind kind, size_t offset)
    {
        // Checked before anything is added: with 64 containers open, the 65th is refused at its
        // own offset.
        if (static_cast<int>(m_Open.size()) >= kMaxDepth)
        {
            refusal = "nesting too deep";
            refusalOffset = offset;
            return false;
        }
        Value& made = Put(offset);
        made.kind = kind;
        // The pointer stays valid while it is on the stack: only the innermost container grows, so
        // the vector holding an open container cannot reallocate before that container is closed.
        m_Open.push_back(&made);
        return true;
    }

    bool Close()
    {
        m_Open.pop_back();
        return true;
    }

    Value& m_Root;
    std::vector<Value*> m_Open;
    std::string m_Key;
};
} // namespace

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
        // Seventeen significant digits bring back the same double when read again, at the price of
        // forms such as 0.10000000000000001 for 0.1.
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
    TreeBuilder builder(result.value);
    EventFailure failure;
    result.ok = ReadEvents(text, builder, failure);
    if (!result.ok)
    {
        result.error = failure.what + " at byte " + std::to_string(failure.offset);
        // Drops the half-built tree, so a failed parse leaves a Null value.
        result.value = Value();
    }
    return result;
}

} // namespace JsonKit
