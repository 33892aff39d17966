#pragma once
// The menu screens' data for whole-program runs: a boot scene with one group "G0" of
// kLevels levels ("G0-0", ...) that opens every level and logs the flow's states
// ("ScreenFlowCheck: "), the title with its Play button at (0, -4), the group selection
// with the group's button at (0, 0), the group's level selection and the shared level
// scene, drawn with the sprite atlas fixture by an interface camera of half height 10.

#include <string>

namespace MenuScreensFixture
{
constexpr int kLevels = 30;
// Builds the Data folder from the repository's sources and the menu scenes; its path, or
// "" with a test failure when the build fails. The tag names the temporary folders.
std::string BuildMenuData(const std::string& tag);
} // namespace MenuScreensFixture
