#pragma once
// bml::Variant (one text, bool, integer or double), the SDK and framework version records,
// and the value-to-text conversions the services share. Plain values; any thread.

#include <cstdint>
#include <map>
#include <string>

namespace bml
{

class Variant
{
public:
    enum Type : int32_t
    {
        Invalid = 0,
        String = 1,
        Bool = 2,
        Integer = 3,
        Double = 4,
        TypeNone = Invalid,
        TypeString = String,
        TypeBool = Bool,
        TypeInt64 = Integer,
        TypeDouble = Double,
    };

    Variant() = default;
    Variant(const std::string& text) : m_Type(String), m_Text(text) {}
    Variant(const char* text) : Variant(std::string(text)) {}
    Variant(bool value) : m_Type(Bool) { m_Value.boolean = value; }
    Variant(int32_t value) : Variant(static_cast<int64_t>(value)) {}
    Variant(int64_t value) : m_Type(Integer) { m_Value.integer = value; }
    // int64_t is long here; a long long argument would otherwise match no constructor best.
    Variant(long long value) : Variant(static_cast<int64_t>(value)) {}
    Variant(double value) : m_Type(Double) { m_Value.real = value; }

    Type getType() const { return m_Type; }
    // Each throws bml::Exception "Invalid type for Variant" for another type.
    const std::string& getString() const;
    bool getBool() const;
    int64_t getInt64() const;
    int64_t getInteger() const { return getInt64(); }
    double getDouble() const;

private:
    void checkType(Type expected) const;

    Type m_Type = Invalid;
    std::string m_Text;
    union
    {
        bool boolean;
        int64_t integer;
        double real;
    } m_Value{};
};

using VariantMap = std::map<std::string, Variant>;

struct VersionInfo
{
    VersionInfo(int32_t major, int32_t minor, int32_t patch, int32_t build);
    const std::string& getText() const { return text; }

    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t build;
    std::string text;
};

extern const VersionInfo sdkVersion;
extern const VersionInfo basaltVersion;

std::string toString(uint64_t value);
std::string toString(bool value);
// The zone's standard offset from UTC in seconds (daylight saving taken out), signed.
std::string getUtcOffset();
inline std::string currentUtcOffset()
{
    return getUtcOffset();
}

} // namespace bml
