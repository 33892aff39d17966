#pragma once
// An episode reference as the game data's serialized list holds one: its name and asset
// path, the count and the short-name cache left at their defaults.

#include "game/core/GameData.h"

inline EpisodeReference* MakeEpisode(System::String* name, System::String* assetPath)
{
    auto* episode = Managed::New<EpisodeReference>();
    episode->name = name;
    episode->assetPath = assetPath;
    return episode;
}
