#include "source/talmor/core/Variant.h"

#include "source/talmor/core/Exception.h"

#include <ctime>

namespace bml
{

void Variant::checkType(Type expected) const
{
    if (m_Type != expected)
        throw Exception("Invalid type for Variant");
}

const std::string& Variant::getString() const
{
    checkType(String);
    return m_Text;
}

bool Variant::getBool() const
{
    checkType(Bool);
    return m_Value.boolean;
}

int64_t Variant::getInt64() const
{
    checkType(Integer);
    return m_Value.integer;
}

double Variant::getDouble() const
{
    checkType(Double);
    return m_Value.real;
}

VersionInfo::VersionInfo(int32_t majorNumber, int32_t minorNumber, int32_t patchNumber, int32_t buildNumber)
    : major(majorNumber), minor(minorNumber), patch(patchNumber), build(buildNumber),
      text(std::to_string(majorNumber) + "." + std::to_string(minorNumber) + "." + std::to_string(patchNumber) + "." +
           std::to_string(buildNumber))
{
}

const VersionInfo sdkVersion(2, 4, 1, 0);
const VersionInfo basaltVersion(1, 4, 38, 0);

std::string toString(uint64_t value)
{
    return std::to_string(value);
}

std::string toString(bool value)
{
    return value ? "true" : "false";
}

std::string getUtcOffset()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    long offset = local.tm_gmtoff;
    if (local.tm_isdst > 0)
        offset -= 3600;
    return std::to_string(offset);
}

} // namespace bml
