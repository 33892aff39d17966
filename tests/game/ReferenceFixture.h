#pragma once
// Level and episode references as the game data's serialized lists hold them: a name and an
// asset path, everything else (count, title, short-name cache) left at its defaults.

#include "game/core/GameData.h"

template <class Reference> Reference* MakeReference(System::String* name, System::String* assetPath)
{
    auto* reference = Managed::New<Reference>();
    reference->name = name;
    reference->assetPath = assetPath;
    return reference;
}

inline LevelReference* MakeLevel(System::String* name, System::String* assetPath)
{
    return MakeReference<LevelReference>(name, assetPath);
}

inline EpisodeReference* MakeEpisode(System::String* name, System::String* assetPath)
{
    return MakeReference<EpisodeReference>(name, assetPath);
}
