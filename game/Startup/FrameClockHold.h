#pragma once
// The player's frame clock held by check scripts while the game waits for an answer from
// outside the player (a download, the store's product list, a purchase): the player runs
// such frames but counts none of them, so the touch script, the screenshot numbers and
// -frames wait with the check, and a touch timed by frame finds the state it needs however
// slowly the answers come. A hold lasts one frame; a waiting check renews it every update.
// Main thread.

#include <string>

// Holds the clock for the coming frame.
void HoldFrameClock();
// Whether a check held the clock since the last call; clears the hold. The player asks once
// before each frame.
bool TakeFrameClockHold();

// A check's waits, with one deadline for all of them: the wall time spent holding.
struct FrameClockWait
{
    // Seconds the check may hold the clock in all.
    static constexpr double kDeadlineSeconds = 150.0;

    // Holds the clock while `what` (what the check waits for) is not empty, until the check
    // has held it for the deadline; then logs once, naming the check and what did not come,
    // and never holds again. Call once per update; true while the clock is held.
    static bool Hold(const std::string& check, const std::string& what, double& heldSeconds, double& lastHold,
                     bool& gaveUp);
};
