#pragma once
// The object names, tags and progress keys of the level scripts, in one table; scenes and
// the screens use the same texts (data/managers/TagManager.json lists the tags).
namespace LevelNames
{
// Pieces of a run that outlive it (broken-off parts, effects); removed back in building.
constexpr const char* kDebrisTag = "Debris";
// The level interface's root object and the results panel under it.
constexpr const char* kHudRoot = "LevelHud";
constexpr const char* kResultsPanelPath = "ResultsPanel";
// Progress keys: the level name followed by the best-score suffix; the slot-selection
// prefix followed by the level name.
constexpr const char* kBestScoreSuffix = "_score";
constexpr const char* kSlotSelectionPrefix = "contraption_slot_";
} // namespace LevelNames
