// Preparing the level that follows the current one.

#include "game/flow/GameFlow.h"

#include "game/flow/LevelPreloader.h"
#include "game/flow/LevelRules.h"

System::String* GameFlow::GetNextLevelPrefabPath()
{
    // Only a level of the list has a next one in its group.
    if (levelKind == 2 || levelKind == 3 || levels == nullptr || levelIndex < 0 || levelIndex >= levels->get_Count())
        return nullptr;
    const int32_t next = GetNextLevelIndex();
    if (next == levelIndex)
        return nullptr;
    LevelEntry* entry = levels->Get(next);
    return entry != nullptr ? ResourcePathOf(entry->assetPath) : nullptr;
}

void GameFlow::PreloadNextLevel()
{
    if (LevelRules::GetGatedFlag())
        return;
    LevelPreloader::Prepare(this, GetNextLevelPrefabPath());
}
