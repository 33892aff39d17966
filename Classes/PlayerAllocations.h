#pragma once
// The heap allocations a player counts, for the allocation benchmark: a program that counts
// them at the allocation entry points hands its counter over before the player starts, and
// the player reports the allocations of its steady frames and of the levels' runs. The
// shipped player has no counter and reports nothing. Main thread.

using PlayerAllocationCounter = long long (*)();

void SetPlayerAllocationCounter(PlayerAllocationCounter counter);
// Null without a counter.
PlayerAllocationCounter GetPlayerAllocationCounter();

// What the episode driver tells a listener about the levels' runs, with a counter set: a run
// started, a run frame ended (one that made no object, or one that made objects), a run ended,
// a level's result printed (the end of one level cycle: next, load, build, run, result).
enum class PlayerRunEvent
{
    kStarted,
    kSteadyFrame,
    kObjectFrame,
    kEnded,
    kLevelFinished,
};
using PlayerRunListener = void (*)(PlayerRunEvent event);

void SetPlayerRunListener(PlayerRunListener listener);
// Null without a listener.
PlayerRunListener GetPlayerRunListener();

// Changes whenever an object is made at run time (see Runtime/BaseClasses/ObjectStamp.h).
int PlayerObjectStamp();
