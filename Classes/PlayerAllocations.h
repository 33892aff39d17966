#pragma once
// The heap allocations a player counts, for the allocation benchmark: a program that counts
// them at the allocation entry points hands its counter over before the player starts, and
// the player reports the allocations of its steady frames and of the levels' runs. The
// shipped player has no counter and reports nothing. Main thread.

using PlayerAllocationCounter = long long (*)();

void SetPlayerAllocationCounter(PlayerAllocationCounter counter);
// Null without a counter.
PlayerAllocationCounter GetPlayerAllocationCounter();
