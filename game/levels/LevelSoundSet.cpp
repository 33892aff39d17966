/*
 * Looks the set up afresh on each call, and touches the game data only once a GameFlow exists.
 */
#include "game/levels/LevelSoundSet.h"

#include "game/core/GameBehaviour.h"
#include "game/flow/GameFlow.h"

LevelSoundSet* LevelSoundSet::Get()
{
    if (!GameFlow::get_IsInstantiated())
        return nullptr;
    GameData* data = GameBehaviour::get_GameData();
    return data != nullptr ? Managed::As<LevelSoundSet>(data->levelSounds) : nullptr;
}
