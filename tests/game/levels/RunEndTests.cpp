// When a run that has not reached the goal is over: the watch over the central part's
// frames (standing still, leaving the bounds, the time budget) and the budget a level gets.

#include "game/levels/RunEnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace RunEndTests
{
using RunEnd::Reason;

// A run of frames of 0.125 s; each frame moves the central part by dx.
struct Frames
{
    int count;
    float dx;
    bool insideBounds = true;
    bool enginesIdle = false;
    bool enginesDriving = false;
    bool awaitingPlayer = false;
};

// The frame (from 1) that ends the run and why, or 0 and kNone.
std::pair<int, Reason> Watch(const std::vector<Frames>& runs, float budget)
{
    RunEnd::Watch watch;
    float x = 0.0F;
    int frame = 0;
    for (const Frames& run : runs)
        for (int i = 0; i < run.count; ++i)
        {
            ++frame;
            x += run.dx;
            const Reason reason = watch.Step({.step = 0.125F, .x = x, .y = 0.0F, .insideBounds = run.insideBounds,
                                              .enginesIdle = run.enginesIdle,
                                              .enginesDriving = run.enginesDriving,
                                              .awaitingPlayer = run.awaitingPlayer},
                                             budget);
            if (reason != Reason::kNone)
                return {frame, reason};
        }
    return {0, Reason::kNone};
}

TEST(RunEndTest, ARunEndsWhenItStandsStillLeavesTheLevelOrSpendsItsBudget)
{
    struct Case
    {
        const char* what;
        std::vector<Frames> frames;
        float budget;
        int frame;
        Reason reason;
    };
    const Case cases[] = {
        {"moving all along goes on", {{100, 0.2F}}, 60.0F, 0, Reason::kNone},
        // The first frame anchors where the part stands; four seconds (32 frames) later it
        // is stuck, ten (80 frames) while its engines drive.
        {"still from the start", {{40, 0.0F}}, 60.0F, 33, Reason::kStuck},
        {"a crawl within half a unit is still", {{40, 0.01F}}, 60.0F, 33, Reason::kStuck},
        {"still after moving", {{10, 0.6F}, {40, 0.0F}}, 60.0F, 42, Reason::kStuck},
        {"every half unit moved starts the count again", {{30, 0.0F}, {1, 0.6F}, {30, 0.0F}}, 60.0F, 0, Reason::kNone},
        {"engines driving nothing are said when stuck", {{40, 0.0F, true, true}}, 60.0F, 33,
         Reason::kEngineDrivesNothing},
        {"driving engines are given longer", {{90, 0.0F, true, false, true}}, 60.0F, 81, Reason::kStuck},
        {"leaving the bounds ends it at once", {{5, 0.2F}, {1, 0.2F, false}}, 60.0F, 6, Reason::kLeftLevel},
        {"the budget spent", {{100, 0.2F}}, 5.0F, 41, Reason::kOutOfTime},
        // Before the player's first control the count does not run; from then on it does.
        {"waiting for the player", {{100, 0.0F, true, false, false, true}}, 60.0F, 0, Reason::kNone},
        {"still from the player's first touch", {{50, 0.0F, true, false, false, true}, {40, 0.0F}}, 60.0F, 82,
         Reason::kStuck},
        {"waiting ends with the budget", {{100, 0.0F, true, false, false, true}}, 5.0F, 41, Reason::kOutOfTime},
        // The budget counts from the player's first control: 30 frames of waiting, then 41
        // frames of driving spend a budget of 5 s.
        {"the budget counts from the first control", {{30, 0.0F, true, false, false, true}, {50, 0.2F}}, 5.0F, 71,
         Reason::kOutOfTime},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto [frame, reason] = Watch(c.frames, c.budget);
        EXPECT_EQ(c.reason, reason);
        EXPECT_EQ(c.frame, frame);
    }
}

TEST(RunEndTest, TheBudgetIsTwiceTheLevelsLimitAtLeastFifteenSecondsMore)
{
    EXPECT_FLOAT_EQ(40.0F, RunEnd::Budget(20.0F));
    EXPECT_FLOAT_EQ(25.0F, RunEnd::Budget(10.0F)) << "the limit and 15 s";
    EXPECT_FLOAT_EQ(RunEnd::kDefaultBudget, RunEnd::Budget(0.0F)) << "a level without a limit";
}
} // namespace RunEndTests
