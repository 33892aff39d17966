#pragma once
// The texts the level helpers of the game core share with the level data and prefabs, in
// one table.

namespace CoreLevelNames
{
// The group of levels whose perched riders are chosen at random (one label per class).
constexpr const char* kRiderGroupLabel = "Rooftops";
constexpr const char* kTimedRiderGroupLabel = "Rooftops Timed";
// The rider prefab's body child, which keeps its world rotation when the rider leaves.
constexpr const char* kRiderBody = "RiderBody";
// The box name of a part-box tracker that follows every part box of the level.
constexpr const char* kAllPartBoxes = "*";
} // namespace CoreLevelNames
