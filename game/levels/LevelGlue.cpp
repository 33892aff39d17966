/*
 * Keeps one shared set of answers that starts as the defaults and is swapped whole on install.
 */
#include "game/levels/LevelGlue.h"

#include "game/flow/GameFlow.h"
#include "game/flow/LevelRules.h"
#include "managed/engine/Object.h"

#include <utility>

namespace
{
bool RulesMilestoneReached(int32_t milestone)
{
    // The milestone rules are asked only once a live flow has its game data, so an earlier query
    // gets false.
    GameFlow* flow = GameFlow::get_Instance();
    if (ZozezEngine::IsNull(flow) || flow->get_GameData() == nullptr)
        return false;
    switch (milestone)
    {
    case 0: return LevelRules::AreOpenLevelsCompleted();
    case 1: return LevelRules::AreLevelsAndEpisodesCompleted();
    case 2: return LevelRules::AreAllLevelsAndEpisodesCompleted();
    default: return false;
    }
}

LevelGlueHooks& Hooks()
{
    // Built on the first call, so an install that comes before any read still gets the defaults
    // back as the previous set.
    static LevelGlueHooks hooks = DefaultLevelGlue();
    return hooks;
}
} // namespace

LevelGlueHooks DefaultLevelGlue()
{
    LevelGlueHooks hooks;
    hooks.milestoneReached = RulesMilestoneReached;
    return hooks;
}

LevelGlueHooks InstallLevelGlue(LevelGlueHooks hooks)
{
    return std::exchange(Hooks(), std::move(hooks));
}

const LevelGlueHooks& GetLevelGlue()
{
    return Hooks();
}
