/*
 * Looks up the shared part sounds through the game data; callers must handle null, which also
 * covers absent game data.
 */
#include "game/core/parts/PartSounds.h"

#include "game/core/EffectPool.h" // GameBehaviour registers its getter
#include "game/core/GameBehaviour.h"
#include "game/core/GameData.h"
#include "platform/runtime/Objects.h"

// Asks the game data afresh on each call and keeps no copy, so a caller must not assume that an
// earlier non-null result still holds.
PartSounds* PartSounds::Get()
{
    GameData* data = GameBehaviour::get_GameData();
    return data != nullptr ? Managed::As<PartSounds>(data->partSounds) : nullptr;
}
