#include "Basalt/source/util/JSON.h"

#include <cmath>
#include <utility>

namespace util
{
namespace
{
// Truncation toward zero, saturated to the 64-bit range; not-a-number gives 0.
int64_t truncateToInt64(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9223372036854775807.0)
        return INT64_MAX;
    if (value <= -9223372036854775808.0)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}
} // namespace

JSON::JSON(const JSON& other)
    : lang::Object(), m_Type(other.m_Type), m_Text(other.m_Text), m_Elements(other.m_Elements),
      m_Members(other.m_Members), m_Number(other.m_Number), m_Integer(other.m_Integer)
{
}

JSON::JSON(JSON&& other) noexcept
    : lang::Object(), m_Type(other.m_Type), m_Text(std::move(other.m_Text)), m_Elements(std::move(other.m_Elements)),
      m_Members(std::move(other.m_Members)), m_Number(other.m_Number), m_Integer(other.m_Integer)
{
}

JSON::JSON(const std::string& text) : m_Type(TYPE_STRING), m_Text(text)
{
}

JSON::JSON(const Array& elements) : m_Type(TYPE_ARRAY), m_Elements(elements)
{
}

JSON::JSON(const Members& members) : m_Type(TYPE_OBJECT), m_Members(members)
{
}

JSON::JSON(const std::map<std::string, std::string>& members) : m_Type(TYPE_OBJECT)
{
    for (const auto& [key, text] : members)
        m_Members.emplace(key, JSON(text));
}

JSON::~JSON() = default;

void JSON::swapWith(JSON& other) noexcept
{
    std::swap(m_Type, other.m_Type);
    m_Text.swap(other.m_Text);
    m_Elements.swap(other.m_Elements);
    m_Members.swap(other.m_Members);
    std::swap(m_Number, other.m_Number);
    std::swap(m_Integer, other.m_Integer);
}

JSON& JSON::operator=(const JSON& other)
{
    if (this != &other)
    {
        // Copy first: other may live inside this value.
        JSON copy(other);
        swapWith(copy);
    }
    return *this;
}

JSON& JSON::operator=(JSON&& other) noexcept
{
    if (this != &other)
    {
        JSON taken(std::move(other));
        swapWith(taken);
    }
    return *this;
}

JSON& JSON::operator=(bool value)
{
    JSON made;
    made.m_Type = TYPE_BOOL;
    made.m_Integer = value ? 1 : 0;
    swapWith(made);
    return *this;
}

JSON& JSON::operator=(double value)
{
    JSON made;
    made.m_Type = TYPE_NUMBER;
    made.m_Number = value;
    made.m_Integer = truncateToInt64(value);
    swapWith(made);
    return *this;
}

JSON& JSON::assignInteger(int64_t value)
{
    JSON made;
    made.m_Type = TYPE_NUMBER;
    made.m_Integer = value;
    made.m_Number = static_cast<double>(value);
    swapWith(made);
    return *this;
}

JSON& JSON::operator=(const char* text)
{
    return *this = std::string(text != nullptr ? text : "");
}

JSON& JSON::operator=(const std::string& text)
{
    JSON made(text);
    swapWith(made);
    return *this;
}

JSON& JSON::operator=(const Array& elements)
{
    JSON made(elements);
    swapWith(made);
    return *this;
}

JSON& JSON::operator=(const Members& members)
{
    JSON made(members);
    swapWith(made);
    return *this;
}

const char* JSON::getTypeName(int32_t type)
{
    static const char* const kNames[] = {"Null", "Bool", "Number", "String", "Array", "Object"};
    if (type < 0 || type > TYPE_OBJECT)
        return "";
    return kNames[type];
}

void JSON::checkType(Type type) const
{
    if (m_Type != type)
        throw BadType(lang::Format("Expected type: {0}, got: {1}", getTypeName(type), getTypeName(m_Type)));
}

bool JSON::getBool() const
{
    checkType(TYPE_BOOL);
    return m_Integer != 0;
}

int32_t JSON::getInt() const
{
    checkType(TYPE_NUMBER);
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(m_Integer)));
}

int64_t JSON::getInt64() const
{
    checkType(TYPE_NUMBER);
    return m_Integer;
}

float JSON::getFloat() const
{
    checkType(TYPE_NUMBER);
    return static_cast<float>(m_Number);
}

double JSON::getDouble() const
{
    checkType(TYPE_NUMBER);
    return m_Number;
}

const std::string& JSON::getString() const
{
    checkType(TYPE_STRING);
    return m_Text;
}

std::string& JSON::getString()
{
    checkType(TYPE_STRING);
    return m_Text;
}

const JSON::Array& JSON::getArray() const
{
    checkType(TYPE_ARRAY);
    return m_Elements;
}

JSON::Array& JSON::getArray()
{
    checkType(TYPE_ARRAY);
    return m_Elements;
}

const JSON::Members& JSON::getObject() const
{
    checkType(TYPE_OBJECT);
    return m_Members;
}

JSON::Members& JSON::getObject()
{
    checkType(TYPE_OBJECT);
    return m_Members;
}

const JSON& JSON::member(const std::string& key) const
{
    checkType(TYPE_OBJECT);
    const auto found = m_Members.find(key);
    if (found == m_Members.end())
        throw KeyNotFound(lang::Format("Key \"{0}\" not found", key));
    return found->second;
}

const JSON* JSON::find(const std::string& key) const
{
    if (m_Type != TYPE_OBJECT)
        return nullptr;
    const auto found = m_Members.find(key);
    return found != m_Members.end() ? &found->second : nullptr;
}

const JSON& JSON::get(const std::string& key) const
{
    return member(key);
}

JSON& JSON::get(const std::string& key)
{
    return const_cast<JSON&>(member(key));
}

bool JSON::getBool(const std::string& key) const
{
    return member(key).getBool();
}

int32_t JSON::getInt(const std::string& key) const
{
    return member(key).getInt();
}

int64_t JSON::getInt64(const std::string& key) const
{
    return member(key).getInt64();
}

float JSON::getFloat(const std::string& key) const
{
    return member(key).getFloat();
}

const std::string& JSON::getString(const std::string& key) const
{
    return member(key).getString();
}

std::string& JSON::getString(const std::string& key)
{
    return get(key).getString();
}

const JSON::Array& JSON::getArray(const std::string& key) const
{
    return member(key).getArray();
}

JSON::Array& JSON::getArray(const std::string& key)
{
    return get(key).getArray();
}

const JSON::Members& JSON::getObject(const std::string& key) const
{
    return member(key).getObject();
}

JSON::Members& JSON::getObject(const std::string& key)
{
    return get(key).getObject();
}

bool JSON::hasKey(const std::string& key) const
{
    return find(key) != nullptr;
}

bool JSON::hasBool(const std::string& key) const
{
    const JSON* value = find(key);
    return value != nullptr && value->isBool();
}

bool JSON::hasNumber(const std::string& key) const
{
    const JSON* value = find(key);
    return value != nullptr && value->isNumber();
}

bool JSON::hasString(const std::string& key) const
{
    const JSON* value = find(key);
    return value != nullptr && value->isString();
}

bool JSON::hasArray(const std::string& key) const
{
    const JSON* value = find(key);
    return value != nullptr && value->isArray();
}

bool JSON::hasObject(const std::string& key) const
{
    const JSON* value = find(key);
    return value != nullptr && value->isObject();
}

JSON& JSON::operator[](const std::string& key)
{
    if (m_Type == TYPE_NULL)
        *this = Members();
    checkType(TYPE_OBJECT);
    return m_Members[key];
}

void JSON::accept(const std::string& key, Visitor& visitor) const
{
    switch (m_Type)
    {
        case TYPE_NULL: visitor.visit(key); break;
        case TYPE_BOOL: visitor.visit(key, m_Integer != 0); break;
        case TYPE_NUMBER: visitor.visit(key, m_Number, m_Integer); break;
        case TYPE_STRING: visitor.visit(key, m_Text); break;
        case TYPE_ARRAY:
            visitor.beginArray(key);
            for (const JSON& element : m_Elements)
                element.accept(std::string(), visitor);
            visitor.endArray();
            break;
        case TYPE_OBJECT:
            visitor.beginObject(key);
            for (const auto& [name, value] : m_Members)
                value.accept(name, visitor);
            visitor.endObject();
            break;
    }
}
} // namespace util
