#pragma once
// A strict JSON reader for the data sources (the event reader of platform/jsonkit under
// it): objects keep their key order, numbers keep their text (so 64-bit integers convert
// exactly), every value knows the line it started on. Refuses what RFC 8259 refuses
// (comments, trailing commas, single quotes, leading zeros, bare control characters, lone
// surrogates) and also duplicate keys. One thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class JsonValue
{
public:
    enum class Kind
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object,
    };

    Kind GetKind() const { return m_Kind; }
    bool IsNull() const { return m_Kind == Kind::Null; }
    bool IsBool() const { return m_Kind == Kind::Bool; }
    bool IsNumber() const { return m_Kind == Kind::Number; }
    bool IsString() const { return m_Kind == Kind::String; }
    bool IsArray() const { return m_Kind == Kind::Array; }
    bool IsObject() const { return m_Kind == Kind::Object; }
    int GetLine() const { return m_Line; }

    bool GetBool() const { return m_Bool; }
    // The number's text or the string's decoded UTF-8.
    const std::string& GetText() const { return m_Text; }
    // False when the number is not an integer or does not fit.
    bool GetInt64(int64_t& out) const;
    bool GetUInt64(uint64_t& out) const;
    double GetDouble() const;

    const std::vector<JsonValue>& GetElements() const { return m_Elements; }
    const std::vector<std::pair<std::string, JsonValue>>& GetMembers() const { return m_Members; }
    // The member of that key; null when absent or when this is not an object.
    const JsonValue* Find(const char* key) const;

    // Names of a kind for messages ("a string", "an object", ...).
    static const char* KindName(Kind kind);
    // A string value made outside a parse (text read from a file), at the given line.
    static JsonValue MakeString(std::string text, int line);

private:
    friend class JsonParser;

    Kind m_Kind = Kind::Null;
    int m_Line = 0;
    bool m_Bool = false;
    std::string m_Text;
    std::vector<JsonValue> m_Elements;
    std::vector<std::pair<std::string, JsonValue>> m_Members;
};

// Parses the whole text into out. False with "line L, column C: what" in error.
bool ParseJson(const std::string& text, JsonValue& out, std::string& error);
