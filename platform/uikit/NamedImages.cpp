/*
 * Keeps one process-wide table from image name to size; registering a name again replaces its
 * size.
 */
#include "platform/uikit/NamedImages.h"

#include <map>

namespace UIKit
{

namespace
{
std::map<std::string, Size>& Sizes()
{
    static std::map<std::string, Size> sizes;
    return sizes;
}
} // namespace

void RegisterImageSize(const std::string& name, Size size)
{
    Sizes()[name] = size;
}

Size ImageSizeNamed(const std::string& name, bool* found)
{
    const auto it = Sizes().find(name);
    // The flag tells a missing name from an image registered as 0 x 0.
    if (found != nullptr)
        *found = it != Sizes().end();
    return it != Sizes().end() ? it->second : Size{};
}

bool HasImageNamed(const std::string& name)
{
    return Sizes().count(name) != 0;
}

} // namespace UIKit
