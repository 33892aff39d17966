#pragma once
// bml::Version: a version as four numbers and their text form, the numbers in decimal
// joined by "." in field order. bml::Cloud::SDK_VERSION and BASALT_VERSION are two of them.

#include <cstdint>
#include <string>

namespace bml
{
class Version
{
public:
    Version() = default;
    Version(int32_t major, int32_t minor, int32_t revision, int32_t build);

    // The text form.
    std::string toString() const { return text; }

    int32_t major = 0;
    int32_t minor = 0;
    int32_t revision = 0;
    int32_t build = 0;
    std::string text;
};

} // namespace bml
