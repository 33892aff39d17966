/*
 * Decides frame by frame whether a run ends, testing the bounds, then the time, then stillness, so
 * the earlier reason wins when several apply. Step adds to the clocks kept in Watch and expects
 * one call per frame.
 */
#include "game/levels/RunEnd.h"

#include <algorithm>
#include <cmath>

namespace RunEnd
{
float Budget(float largestLimit)
{
    // The negated test sends NaN to the default too. A limit of 10 gives max(20, 25) = 25, a limit
    // of 30 gives max(60, 45) = 60.
    if (!(largestLimit > 0.0F))
        return kDefaultBudget;
    return std::max(largestLimit * kBudgetFactor, largestLimit + kBudgetExtra);
}

Reason Watch::Step(const Sample& sample, float budget)
{
    elapsed += sample.step;
    if (sample.awaitingPlayer)
        waited += sample.step;
    if (!sample.insideBounds)
        return Reason::kLeftLevel;
    if (elapsed - waited > budget || waited > budget)
        return Reason::kOutOfTime;
    if (sample.awaitingPlayer || !anchored || std::hypot(sample.x - anchorX, sample.y - anchorY) > kStillReach)
    {
        // Moving out of reach restarts the still clock from the new spot, so slow steady progress
        // is not taken for standing still.
        anchored = true;
        anchorX = sample.x;
        anchorY = sample.y;
        still = 0.0F;
        return Reason::kNone;
    }
    still += sample.step;
    if (still < (sample.enginesDriving ? kDrivenStillSeconds : kStillSeconds))
        return Reason::kNone;
    return sample.enginesIdle ? Reason::kEngineDrivesNothing : Reason::kStuck;
}
} // namespace RunEnd
