#pragma once
// bml::Version: four numbers and their text form, and the two versions the binding
// reports: the SDK's and the base framework's. The two constants are built before any
// entry point runs and live to the end of the process; never delete them.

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

    static const Version& sdk();
    static const Version& framework();

    int32_t major = 0;
    int32_t minor = 0;
    int32_t revision = 0;
    int32_t build = 0;
    std::string text;
};

} // namespace bml
