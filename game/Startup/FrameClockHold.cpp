/*
 * Keeps a one-frame flag that checks raise and the player consumes. Hold adds a deadline, while
 * its running totals live with the caller.
 */
#include "game/Startup/FrameClockHold.h"

#include "game/Startup/GameLog.h"

#include <chrono>

namespace
{
bool s_Held = false;

double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

void HoldFrameClock()
{
    s_Held = true;
}

bool TakeFrameClockHold()
{
    const bool held = s_Held;
    s_Held = false;
    return held;
}

// The totals start at 0, 0 and false. A lastHold of 0 means the previous update did not hold:
// holds at 10.0 and 10.5 s, a break, then 20.0 and 20.2 add up to 0.7 s.
bool FrameClockWait::Hold(const std::string& check, const std::string& what, double& heldSeconds, double& lastHold,
                          bool& gaveUp)
{
    if (what.empty() || gaveUp)
    {
        lastHold = 0.0;
        return false;
    }
    const double now = WallSeconds();
    // Only the time between two held updates counts: the frames between waits run freely.
    if (lastHold > 0.0)
        heldSeconds += now - lastHold;
    lastHold = now;
    if (heldSeconds > kDeadlineSeconds)
    {
        gaveUp = true;
        lastHold = 0.0;
        GameLog(check + ": no " + what + " after " + std::to_string(int(kDeadlineSeconds)) +
                " s of waiting; the frames go on");
        return false;
    }
    HoldFrameClock();
    return true;
}
