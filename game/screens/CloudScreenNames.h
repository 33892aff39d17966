#pragma once
// Fixed texts of the cloud-fed screens: placements, actions, child and object names, events.

#include "game/cloud/content/ContentNames.h"

namespace CloudScreenNames
{
// Video channel placement: the sixth of the content placements, added by the cloud start-up.
inline constexpr const char* kChannelPlacement = ContentNames::kChannelPlacement;
inline constexpr const char* kChannelAction = "openChannel";
inline constexpr const char* kChannelSceneLabel = "SceneLabel";
inline constexpr const char* kReplayEvent = "replay_played";
inline constexpr const char* kChannelValueKey = "scene";

// Full-screen ad overlay.
inline constexpr const char* kOverlayPlacement = "overlay";
inline constexpr const char* kOverlayContentPrefix = "image/";
inline constexpr const char* kOverlayImageChild = "Image";
// Hidden while the overlay shows, by game state: title, group selection, then the three tried
// in turn on the level and episode screens.
inline constexpr const char* kHiddenOnTitle = "TitleScreen";
inline constexpr const char* kHiddenOnGroups = "GroupScreen";
inline constexpr const char* kHiddenOnLevels[] = {"LevelScreen", "EpisodeScreen", "NamedLevelScreen"};

// Service connection panel.
inline constexpr const char* kDots[] = {".", "..", "..."};
inline constexpr const char* kConnectButtonHandler = "OnButton";
} // namespace CloudScreenNames
