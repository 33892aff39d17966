#pragma once
// The build mode's data for whole-program runs: two part types (a frame, type 5, green; a
// pilot, type 10, yellow) and a build interface with shift arrows, a play button
// ("PlayButton" at (6, -1) from the start point) and a part tray ("PartTray"/"Tray") of
// blue buttons, drawn with the sprite atlas fixture; the level objects: a world and an
// interface camera of half height 10, the start point "Start" at (0, 2), a level manager
// with a three-by-two grid allowing two frames and a pilot, and the build-mode check.

#include <string>
#include <vector>

namespace BuildModeFixture
{
// The asset file: script assets, part prefabs, the tray's button and the build interface;
// without interfaceScripts it leaves out the sprite, widget, input-lock and shared-events
// script assets (a data set that names them already).
std::string Assets(bool interfaceScripts = true);
// The game data object (part prefabs, the building contraption, the build interface).
std::string GameDataObject(const char* id);
// The two cameras, as scene objects.
std::string Cameras();
// Start point, level and check objects; the check reports the grid at those frames.
// managerFields: further members of the level manager (JSON text starting with ',');
// managerComponents: further components of its object (JSON objects joined by ',').
std::string LevelObjects(const std::vector<int>& reportFrames, const std::string& managerFields = "",
                         const std::string& managerComponents = "");
} // namespace BuildModeFixture
