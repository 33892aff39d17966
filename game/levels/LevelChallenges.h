#pragma once
// The level's challenges are the screens' objectives, which sit above this library: the
// screens install how to read them at start-up. Without a reader a level has none. Main
// thread.

#include "platform/runtime/ManagedTypes.h"

#include <cstdint>
#include <functional>
#include <vector>

class LevelManager;

// A challenge as the level sees it: its number (stored achievements are indexed by it), its
// limit (0 when it has none), its tracked flag and what its achieved test answers now.
struct LevelChallengeInfo
{
    int32_t number = 0;
    float limit = 0.0F;
    bool tracked = false;
    bool achieved = false;
};

struct LevelChallengeReader
{
    // The level's challenge list, in the challenge comparer's order, as the panels take it;
    // empty when it has none.
    std::function<System::Object*(LevelManager* level)> list;
    // Refreshes each challenge of such a list and puts a challenge of the second kind in
    // place of each one whose object carries the convertible kind.
    std::function<void(System::Object* list)> setup;
    // Each challenge of such a list.
    std::function<std::vector<LevelChallengeInfo>(System::Object* list)> describe;
    // Adds seconds to the time of each tracked timed challenge of such a list.
    std::function<void(System::Object* list, float seconds)> addTrackedTime;
    // The level's time limit in seconds, 0 for none.
    std::function<float(LevelManager* level)> timeLimit;
    // The level's time goal (the targets of tiers 0 and 1), null for none.
    std::function<System::Object*(LevelManager* level)> timeGoal;
    // The parts (type, count) the level's first completion gives, null for none.
    std::function<System::Object*(LevelManager* level)> firstCompletionRewards;
    // Whether the level hides its objectives panel.
    std::function<bool(LevelManager* level)> hidesObjectives;
};

// Installs the reader used from now on; returns the previous one.
LevelChallengeReader InstallLevelChallengeReader(LevelChallengeReader reader);
const LevelChallengeReader& GetLevelChallengeReader();
