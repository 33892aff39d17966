#pragma once
// The scene names of the game's fixed scenes and the object names of the scene flow.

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
// Settings key the group-selection screen reads on opening.
inline constexpr const char* kOpenGroupSelectionKey = "OpenEpisodeSelection";
inline constexpr const char* kSceneCompanion = "SceneCompanion";
inline constexpr const char* kStateChangeCompanion = "StateChangeCompanion";
inline constexpr const char* kLoadingScreen = "LoadingScreen";
} // namespace FlowNames
