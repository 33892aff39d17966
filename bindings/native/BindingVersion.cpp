#include "bindings/native/BindingVersion.h"

namespace bml
{
Version::Version(int32_t major_, int32_t minor_, int32_t revision_, int32_t build_)
    : major(major_), minor(minor_), revision(revision_), build(build_),
      text(std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(revision_) + "." +
           std::to_string(build_))
{
}

const Version& Version::sdk()
{
    static const Version* const version = new Version(2, 4, 1, 0);
    return *version;
}

const Version& Version::framework()
{
    static const Version* const version = new Version(1, 4, 38, 0);
    return *version;
}

} // namespace bml
