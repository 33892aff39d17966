#pragma once
// The object names, tags and progress keys of the level scripts, in one table; scenes and
// the screens use the same texts (data/managers/TagManager.json lists the tags).

#include "game/flow/FlowNames.h"

namespace LevelNames
{
// Pieces of a run that outlive it (broken-off parts, effects); removed back in building.
constexpr const char* kDebrisTag = "Debris";
// The level interface's root object and the results panel under it.
constexpr const char* kHudRoot = "LevelHud";
constexpr const char* kResultsPanelPath = "ResultsPanel";
// The goal panel under the interface's root.
constexpr const char* kGoalPanelPath = "GoalPanel";
// The level's goal object, whose position the camera's tour ends at.
constexpr const char* kGoalObject = "Goal";
// Progress keys: the level name followed by the best-score suffix; the slot-selection
// prefix followed by the level name.
constexpr const char* kBestScoreSuffix = "_score";
constexpr const char* kSlotSelectionPrefix = "contraption_slot_";
// The layer whose colliders the level looks for once built: level objects on it refresh
// their collider copies when a run starts (the contraption's surface layer).
constexpr const char* kWatchedLayer = "Surface";
// The achievement reported when a further demonstration starts.
constexpr const char* kDemoAchievement = "demonstration_watched";

// A level of the data build: its prefab is stored under the resources path
// kLevelPrefabFolder + name (a level record's path is "Assets/Resources/Levels/<name>.prefab"),
// its compiled data as a text asset under kLevelDataFolder + name, which the prefab's
// builder names through its level-data reference. The builder's class and serialized fields.
constexpr const char* kLevelPrefabFolder = "Levels/";
constexpr const char* kLevelDataFolder = "LevelData/";
constexpr const char* kBuilderClass = FlowNames::kLevelDataClass;
constexpr const char* kBuilderNameField = FlowNames::kLevelDataNameField;
constexpr const char* kBuilderPrefabsField = "prefabs";
constexpr const char* kBuilderReferencesField = "references";
constexpr const char* kBuilderDataField = "levelData";
constexpr const char* kReferenceBundleField = "bundleName";
constexpr const char* kReferencePathField = "assetPath";
} // namespace LevelNames
