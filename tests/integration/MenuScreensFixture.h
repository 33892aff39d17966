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

// What a run adds to the menus.
struct Extras
{
    // The flow check logs each state and quits once the level scene is up.
    bool checkFlow = true;
    // Further members of the game data object (JSON text starting with ',') and the id of
    // its build interface prefab.
    std::string gameDataFields;
    std::string buildUiPrefab = "BuildModeUiPrefab";
    // The level scene's text in place of the shared level scene, and a further asset file.
    std::string levelScene;
    std::string assets;
    // Further resource manager entries (JSON text starting with ','), after the atlas's.
    std::string resources;
};

// Builds the Data folder from the repository's sources and the menu scenes; its path, or
// "" with a test failure when the build fails. The tag names the temporary folders.
std::string BuildMenuData(const std::string& tag, const Extras& extras = {});
} // namespace MenuScreensFixture
