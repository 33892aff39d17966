#pragma once
// Images known by name: the headless layer draws nothing, so an image is its name and
// its size in points. The libraries that name images register their sizes (one table per
// library); a name never registered is a missing image, which leaves its element without
// that image. Main thread only.

#include "platform/uikit/Geometry.h"

#include <string>

namespace UIKit
{

void RegisterImageSize(const std::string& name, Size size);
// The size of a registered image; found false (and 0 x 0) for a missing one.
Size ImageSizeNamed(const std::string& name, bool* found = nullptr);
bool HasImageNamed(const std::string& name);

} // namespace UIKit
