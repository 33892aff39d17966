#include "source/talmor/core/Version.h"

namespace bml
{
Version::Version(int32_t major_, int32_t minor_, int32_t revision_, int32_t build_)
    : major(major_), minor(minor_), revision(revision_), build(build_),
      text(std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(revision_) + "." +
           std::to_string(build_))
{
}

} // namespace bml
