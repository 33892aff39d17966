#include "game/levels/LevelGlue.h"

#include <utility>

namespace
{
LevelGlueHooks& Hooks()
{
    static LevelGlueHooks hooks;
    return hooks;
}
} // namespace

LevelGlueHooks InstallLevelGlue(LevelGlueHooks hooks)
{
    return std::exchange(Hooks(), std::move(hooks));
}

const LevelGlueHooks& GetLevelGlue()
{
    return Hooks();
}
