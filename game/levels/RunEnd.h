#pragma once
// RunEnd: when a run that has not reached the goal is over. The level watches its running
// contraption's central part each frame and ends the run as failed once the part has stood
// still short of the goal for a few seconds, has left the level's bounds, or the level's time
// budget is spent; a stuck build whose engines drive nothing is told apart, and a run of an
// empty grid ends at once. Plain values,
// any thread.

#include <cstdint>

namespace RunEnd
{
// Why a run failed; kNone while it goes on. The values are the failed panel's message keys'
// order (RunEndTexts).
enum class Reason : int32_t
{
    kNone = 0,
    kStuck = 1,
    kEngineDrivesNothing = 2,
    kLeftLevel = 3,
    kOutOfTime = 4,
    // The run started with no part on the grid: there is nothing to wait for.
    kNothingBuilt = 5,
};

// The central part counts as standing still while it stays within kStillReach of where it
// stood; after kStillSeconds of that the run is stuck, after kDrivenStillSeconds while engines
// are on and drive parts (wheels straining at a step may still get over it). Before the
// player's first touch a build with parts still off is not stuck: it waits for its controls
// (the bounds and the time budget still end it).
inline constexpr float kStillReach = 0.5F;
inline constexpr float kStillSeconds = 4.0F;
inline constexpr float kDrivenStillSeconds = 10.0F;
// How far past the level's bounds the central part may go.
inline constexpr float kBoundsMargin = 2.0F;
// The time budget: twice the level's largest time limit, at least the limit and 15 s; a
// level without a limit gets kDefaultBudget. It counts from the player's first control: the
// time a build waits for it is not spent, though waiting longer than the budget ends the run
// too.
inline constexpr float kBudgetFactor = 2.0F;
inline constexpr float kBudgetExtra = 15.0F;
inline constexpr float kDefaultBudget = 60.0F;

float Budget(float largestLimit);

// One frame of the central part.
struct Sample
{
    float step = 0.0F;     // seconds since the last frame
    float x = 0.0F, y = 0.0F;
    bool insideBounds = true;
    // The contraption has engines and none of their groups holds a part they drive.
    bool enginesIdle = false;
    // An engine is on and its group holds a part it drives.
    bool enginesDriving = false;
    // The player has neither touched nor used a control in this run and a part is still
    // off: the run waits for its first control, standing still does not count.
    bool awaitingPlayer = false;
};

// The watch of one run; a new run starts a new one.
struct Watch
{
    float elapsed = 0.0F;
    // Of elapsed, the time the build waited for the player's first control.
    float waited = 0.0F;
    float still = 0.0F;
    float anchorX = 0.0F, anchorY = 0.0F;
    bool anchored = false;
    // A pointer went down or a control was used during the run (set by the level).
    bool touched = false;

    // The reason this frame ends the run for, or kNone.
    Reason Step(const Sample& sample, float budget);
};
} // namespace RunEnd
