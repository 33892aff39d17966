#pragma once
// The scene names of the game's fixed scenes and the object names of the scene flow.

#include "game/flow/ProgressKeys.h"

namespace FlowNames
{
inline constexpr const char* kStartScene = "StartScene";                // state 1
inline constexpr const char* kGroupSelectionScene = "EpisodeSelection"; // state 2
inline constexpr const char* kLevelScene = "LevelScene";                // state 4
inline constexpr const char* kSceneC = "Credits";                       // state 6
inline constexpr const char* kOwnSceneLevels = "OwnSceneLevel";         // state 7
inline constexpr const char* kSceneE = "EditorStart";                   // state 8
inline constexpr const char* kSceneF = "SpecialLevels";                 // state 9
inline constexpr const char* kSceneG = "Sandbox";                       // state 10
// The bonus episodes' selection scene (reached from the group selection, state 3).
inline constexpr const char* kBonusSelectionScene = "Episodes";
// Settings key the group-selection screen reads on opening.
inline constexpr const char* kOpenGroupSelectionKey = "OpenEpisodeSelection";
inline constexpr const char* kSceneCompanion = "SceneCompanion";
inline constexpr const char* kStateChangeCompanion = "StateChangeCompanion";
inline constexpr const char* kLoadingScreen = "LoadingScreen";

// The group-selection screen: its object's name, its component's class and the static open
// step called after a return to it.
inline constexpr const char* kGroupSelectionObject = "EpisodeSelection";
inline constexpr const char* kGroupSelectionClass = "EpisodeSelection";
inline constexpr const char* kGroupSelectionOpen = "Open";
// The start scene's root object; a level whose scene has none was opened on its own.
inline constexpr const char* kStartSceneRoot = "Game";
// The level-selection screen's object, present in a group's level-selection scene, its
// component's class and the field holding the page it shows.
inline constexpr const char* kLevelSelectionObject = "LevelSelection";
inline constexpr const char* kLevelSelectionClass = "LevelSelectScreen";
inline constexpr const char* kLevelSelectionPageField = "page";
// The level-selection screen's static formatting of a group's level number (index -> text).
inline constexpr const char* kLevelLabelFormatMethod = "FormatLevelLabel";
// Found by class name in a level scene: the level data builder (its level-name field names
// the level) and the level manager with its special-level switch (a bool field).
inline constexpr const char* kLevelDataClass = "LevelDataBuilder";
inline constexpr const char* kLevelDataNameField = "levelName";
inline constexpr const char* kLevelManagerSpecialField = "specialLevel";

// Settings key of the page a group's level-selection screen shows next: group name + suffix.
inline constexpr const char* kLevelPageSuffix = "_page";
// Progress flag set when an episode was asked to open while locked (OpenEpisode).
inline constexpr const char* kLockedEpisodeAskedKey = "LockedEpisodeAsked";
// Prefix of a level's time leaderboard, followed by the level's scene key.
inline constexpr const char* kLeaderboardPrefix = "zozez.time.";
// Progress flag set when the unlock offer was shown after a level.
inline constexpr const char* kUnlockOfferShownKey = "UnlockOfferShown";
// Progress key of the scene ReloadCurrentScene reloads.
inline constexpr const char* kReloadedSceneKey = "ReloadedScene";
// Progress key of the saved prefab SpawnSavedPrefab shows, the resource folder it is
// loaded from, and the fallback.
inline constexpr const char* kSavedPrefabKey = "SavedPrefab";
inline constexpr const char* kSavedPrefabPrefix = "Prefabs/";
inline constexpr const char* kDefaultSavedPrefab = "Prefabs/Default";
// The folder prefix of the level records' asset paths, removed by length before a load.
inline constexpr const char* kResourcesFolderPrefix = "Assets/Resources/";
// The method of the registered episode source that gives an episode's short name.
inline constexpr const char* kEpisodeShortNameMethod = "GetEpisodeShortName";
// What a level selection screen answers when it registers: its accessors and its two
// bonus-row flags.
inline constexpr const char* kSelectionGroupIndexMethod = "get_GroupIndex";
inline constexpr const char* kSelectionNextTargetMethod = "GetNextTarget";
inline constexpr const char* kSelectionExtraTargetMethod = "GetExtraTarget";
inline constexpr const char* kSelectionMapTargetMethod = "GetMapTarget";
inline constexpr const char* kSelectionLevelsMethod = "get_Levels";
inline constexpr const char* kSelectionStarRequirementsMethod = "get_StarRequirements";
inline constexpr const char* kSelectionBonusRowFields[] = {"hasBonusRow", "hasSecondBonusRow"};
// The special level loaded after the last one: the first of the shipped list, so play
// comes round again instead of asking for a level there is none of.
inline constexpr const char* kAfterLastSpecialLevel = "N:s01";

// Progress flags the level rules read, kept with the progress store's keys.
inline constexpr const char* kOpenAllLevelsKey = ProgressKeys::kOpenAllLevels;
inline constexpr const char* kLevelsOpenFlagA = ProgressKeys::kLevelsOpenFlagA;
inline constexpr const char* kLevelsOpenFlagB = ProgressKeys::kLevelsOpenFlagB;
inline constexpr const char* kUnlockOfferResource = "UnlockOffer";
// The episode the completion tests pass without stars.
inline constexpr const char* kExcludedEpisode = ProgressKeys::kSandbox;

// Texts of the level and group labels, scene keys and state descriptions.
inline constexpr const char* kNoLevelLabel = "-";
inline constexpr const char* kSpecialGroupLabel = "Special";
inline constexpr const char* kSetGroupLabel = "Sets";
inline constexpr const char* kSceneKeySeparator = "_";
inline constexpr const char* kSandboxSceneKey = "Sandbox";
inline constexpr const char* kSpecialKindText = "Special levels";
inline constexpr const char* kSetKindText = "Level sets";
inline constexpr const char* kDescriptionSeparator = " page ";
inline constexpr const char* kDescriptionEnding = "";
// The game states' names, by value (GetStateDescription).
inline constexpr const char* kStateNames[] = {"None",        "StartScene",    "GroupSelection", "NamedScene",
                                              "Level",       "Cutscene",      "Credits",        "OwnSceneLevel",
                                              "EditorStart", "SpecialLevels", "Sandbox"};
static_assert(sizeof(kStateNames) / sizeof(kStateNames[0]) == 11, "one name per game state 0 to 10");
} // namespace FlowNames
