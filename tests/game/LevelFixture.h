#pragma once
// A level reference as the game data's serialized lists hold one: its name and asset path,
// the count, title and short-name cache left at their defaults.

#include "game/core/GameData.h"

inline LevelReference* MakeLevel(System::String* name, System::String* assetPath)
{
    auto* level = Managed::New<LevelReference>();
    level->name = name;
    level->assetPath = assetPath;
    return level;
}
