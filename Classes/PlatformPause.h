#pragma once
// Platform views that cover the game (movies, ads, the web view) pause the player while
// they show and afterwards put back the pause state they found, so a player that scripts
// or the engine had paused stays paused. Main thread.

#include <cstdint>

// Pauses the player for the platform; returns the state found, for RestorePlayerPause.
int32_t PausePlayerForPlatform();
// Puts the found state back (nothing when it was already the platform's pause).
void RestorePlayerPause(int32_t found);
