#pragma once
// util::JSON: a JSON value held and copied by value (deep copies). Typed and keyed
// accessors throw the JSON exceptions below; the value is unchanged after them. A value has
// no lock: one that several threads reach is guarded by its owner.

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace util
{
class JSON : public lang::Object
{
public:
    enum Type : int32_t
    {
        TYPE_NULL = 0,
        TYPE_BOOL = 1,
        TYPE_NUMBER = 2,
        TYPE_STRING = 3,
        TYPE_ARRAY = 4,
        TYPE_OBJECT = 5,
    };

    class JSONException : public lang::Exception
    {
    public:
        explicit JSONException(const lang::Format& format) : lang::Exception(format) {}
    };
    class ParseError : public JSONException
    {
    public:
        ParseError(const lang::Format& format, int32_t line, const std::string& reason, const std::string& input)
            : JSONException(format), m_Line(line), m_Reason(reason), m_Input(input)
        {
        }
        int32_t getLine() const { return m_Line; }
        const std::string& getReason() const { return m_Reason; }
        const std::string& getInput() const { return m_Input; }

    private:
        int32_t m_Line;
        std::string m_Reason;
        std::string m_Input;
    };
    class KeyNotFound : public JSONException
    {
    public:
        explicit KeyNotFound(const lang::Format& format) : JSONException(format) {}
    };
    class BadType : public JSONException
    {
    public:
        explicit BadType(const lang::Format& format) : JSONException(format) {}
    };

    // Walks a value; key is the member's key, empty for array elements and the start value.
    class Visitor
    {
    public:
        virtual void visit(const std::string& key) = 0;
        virtual void visit(const std::string& key, bool value) = 0;
        virtual void visit(const std::string& key, double number, int64_t integer) = 0;
        virtual void visit(const std::string& key, const std::string& text) = 0;
        virtual void beginObject(const std::string& key) = 0;
        virtual void endObject() = 0;
        virtual void beginArray(const std::string& key) = 0;
        virtual void endArray() = 0;

    protected:
        ~Visitor() = default;
    };

    using Array = std::vector<JSON>;
    using Members = std::map<std::string, JSON>;

    JSON() = default;
    JSON(const JSON& other);
    JSON(JSON&& other) noexcept;
    explicit JSON(const std::string& text);
    explicit JSON(const Array& elements);
    explicit JSON(const Members& members);
    explicit JSON(const std::map<std::string, std::string>& members);
    ~JSON() override;

    JSON& operator=(const JSON& other);
    JSON& operator=(JSON&& other) noexcept;
    JSON& operator=(bool value);
    JSON& operator=(double value);
    template <class T, class = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    JSON& operator=(T value)
    {
        return assignInteger(static_cast<int64_t>(value));
    }
    JSON& operator=(const char* text);
    JSON& operator=(const std::string& text);
    JSON& operator=(const Array& elements);
    JSON& operator=(const Members& members);

    Type getType() const { return m_Type; }
    bool isNull() const { return m_Type == TYPE_NULL; }
    bool isBool() const { return m_Type == TYPE_BOOL; }
    bool isNumber() const { return m_Type == TYPE_NUMBER; }
    bool isString() const { return m_Type == TYPE_STRING; }
    bool isArray() const { return m_Type == TYPE_ARRAY; }
    bool isObject() const { return m_Type == TYPE_OBJECT; }
    static const char* getTypeName(int32_t type);

    // Throws BadType unless the value has the type.
    void checkType(Type type) const;

    bool getBool() const;
    int32_t getInt() const; // the low 32 bits of the integer view
    int64_t getInt64() const;
    float getFloat() const;
    double getDouble() const;
    const std::string& getString() const;
    std::string& getString();
    const Array& getArray() const;
    Array& getArray();
    const Members& getObject() const;
    Members& getObject();

    // Keyed accessors: BadType unless this is an Object, KeyNotFound for an absent key, then
    // the member's own type check.
    const JSON& get(const std::string& key) const;
    JSON& get(const std::string& key);
    bool getBool(const std::string& key) const;
    int32_t getInt(const std::string& key) const;
    int64_t getInt64(const std::string& key) const;
    float getFloat(const std::string& key) const;
    const std::string& getString(const std::string& key) const;
    std::string& getString(const std::string& key);
    const Array& getArray(const std::string& key) const;
    Array& getArray(const std::string& key);
    const Members& getObject(const std::string& key) const;
    Members& getObject(const std::string& key);

    // False for anything that is not an Object.
    bool hasKey(const std::string& key) const;
    bool hasBool(const std::string& key) const;
    bool hasNumber(const std::string& key) const;
    bool hasString(const std::string& key) const;
    bool hasArray(const std::string& key) const;
    bool hasObject(const std::string& key) const;

    // A Null becomes an empty Object first; inserts a Null member for a new key.
    JSON& operator[](const std::string& key);

    void accept(const std::string& key, Visitor& visitor) const;

    // Makes this value the text's value; the empty text gives Null. Throws ParseError.
    void parse(const std::string& text);
    // Compact (false) or tab-indented text. Throws JSONException for a number that JSON
    // cannot hold (infinity, not-a-number).
    std::string toString(bool indented = false) const;

    // Nesting deeper than this is refused by the reader.
    static constexpr int kMaxDepth = 512;

private:
    JSON& assignInteger(int64_t value);
    void swapWith(JSON& other) noexcept;
    const JSON& member(const std::string& key) const;
    const JSON* find(const std::string& key) const;

    Type m_Type = TYPE_NULL;
    std::string m_Text;
    Array m_Elements;
    Members m_Members;
    double m_Number = 0.0;
    int64_t m_Integer = 0;

    friend class JSONReader;
};
} // namespace util
