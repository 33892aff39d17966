#pragma once
// The cloud-services glue's answers the level asks for: whether the service offer is ready
// (the service prompt), whether an application pause is handled elsewhere, and whether a
// milestone (0 to 2) is reached. Whoever installs answers replaces these (an answer left
// empty is false); nothing in the game installs any, so the defaults below hold there, and
// only tests install others. Main thread.

#include <cstdint>
#include <functional>

struct LevelGlueHooks
{
    std::function<bool()> offerReady;
    std::function<bool()> pauseHandledElsewhere;
    std::function<bool(int32_t milestone)> milestoneReached;
};

// The answers before any install: milestone 0 when every open regular level is completed,
// 1 when every open level and the episodes are, 2 when every level and episode is (false
// without the game data); no offer is ready and no pause is handled elsewhere.
LevelGlueHooks DefaultLevelGlue();

// Installs the answers used from now on; returns the previous ones.
LevelGlueHooks InstallLevelGlue(LevelGlueHooks hooks);
const LevelGlueHooks& GetLevelGlue();
