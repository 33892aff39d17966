// The level manager with the real player and physics: the state table, the grid, the
// allowances and goal test, the score, and a level played from start-up through a run,
// a slot switch and the completion.

#include "tests/game/cloud/ForgetCloudStartUp.h"
#include "tests/game/levels/LevelTestFixture.h"
#include "tests/game/FieldOf.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/game/services/ScriptedGameCenter.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Shaders/Shader.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "game/core/BundleCache.h"
#include "game/core/parts/LinkParts.h"
#include "game/hud/LevelPanels.h"
#include "game/levels/LevelChallenges.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelFlowNames.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "game/levels/PartConnectors.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Material.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Delegate.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace LevelManagerTests
{
// Frames of 0.02 s until the run fails, at most 400: how many it took.
static int FramesUntilTheRunFails(LevelManager* level)
{
    int frames = 0;
    // The cap of 400 frames is 8 s of game time. A run that never fails comes back as 400, so the
    // callers' check for fewer than 300 frames catches it instead of the loop hanging.
    while (FieldOf<int32_t>(level, "runFailure") == 0 && frames < 400)
    {
        RunGameFrame(0.02);
        ++frames;
    }
    return frames;
}

// Each row enters one state from the same starting point and checks four effects of
// SetGameState(): the value stored, the time stamp, the one event sent, and what happened to the
// pause and the building contraption. States 6, 12, 16 and 19 are not in the table; other tests
// enter them with the design, demonstrations or camera that they need.
TEST_F(LevelManagerTest, EveryStateRunsItsEntryStoresItsValueAndReportsTheChange)
{
    LevelManager* level = MakeLevelManager(UniqueName());
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());
    Contraption* proto = level->get_ContraptionProto();
    ASSERT_NE(nullptr, proto);
    StateRecorder* recorder = Listen();
    // State 5 raises when there is no running contraption, so one is put into the field by hand.
    // Entering state 6 to get one would also hide the building contraption and start a run.
    level->contraptionRunning = MakeContraption("running"); // the run overview's focus

    struct Row
    {
        int32_t state;
        // Differs from the requested state in one row: asking for 7 resumes a run and ends in 6,
        // and listeners hear 6 too. Code that compares get_GameState() with the value it asked for
        // has to allow for that.
        int32_t stored;
        bool pausedBefore;
        bool pausedAfter;
        bool protoShown; // with the building contraption shown before
    };
    // States 2 and 3 are the ones here that hide the building contraption. Row 7 leaves it shown
    // although it ends in 6, because resuming does not repeat what entering 6 does. Where the
    // pause is the same before and after, as in row 11, the row shows the result but cannot tell
    // leaving the pause alone from setting it.
    const Row rows[] = {
        {1, 1, true, false, true},    {2, 2, false, false, false},  {3, 3, false, false, false},
        {4, 4, false, false, true},   {5, 5, false, true, true},    {7, 6, true, false, true},
        {8, 8, false, false, true},   {9, 9, false, true, true},    {10, 10, false, true, true},
        {11, 11, true, true, true},   {13, 13, false, false, true}, {14, 14, true, false, true},
        {15, 15, false, false, true}, {17, 17, false, false, true}, {18, 18, false, false, true},
        {20, 20, false, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        // State entries change these values, so every row puts them back first; otherwise a row
        // would see what the row before it left behind, such as the contraption hidden by state 2.
        proto->SetHierarchyActive(true);
        GameTime::set_IsPaused(row.pausedBefore);
        // Writing the field directly runs no entry code and sends no event, so each row changes
        // state from 0 without adding to what the recorder heard.
        level->gameState = 0;
        // The game clock does not show -1, so finding the current time here afterwards proves that
        // this very call wrote the stamp.
        FieldOf<float>(level, "stateChangeTime") = -1.0F;
        // Emptied per row, so that the count of one below belongs to this state change and a
        // second event from the same call would fail the test.
        recorder->heard.clear();
        level->SetGameState(row.state);
        EXPECT_EQ(row.stored, level->get_GameState());
        EXPECT_EQ(ZozezEngine::Time::get_time(), FieldOf<float>(level, "stateChangeTime")) << "stamped";
        ASSERT_EQ(1U, recorder->heard.size());
        EXPECT_EQ(std::make_pair(row.stored, 0), recorder->heard[0]);
        EXPECT_EQ(row.pausedAfter, GameTime::get_IsPaused());
        EXPECT_EQ(row.protoShown, proto->get_gameObject()->get_activeSelf());
    }
    proto->SetHierarchyActive(true);
    // The two contraptions get different positions so that a mix-up shows: state 4 has to look at
    // (2, 3, 0), the building one, and state 5 at (-4, 1, 0), the running one.
    proto->get_transform()->set_position(Vector3(2.0F, 3.0F, 0.0F));
    level->SetGameState(4);
    EXPECT_EQ(Vector3(2.0F, 3.0F, 0.0F), level->get_OverviewFocus());
    level->contraptionRunning->get_transform()->set_position(Vector3(-4.0F, 1.0F, 0.0F));
    level->SetGameState(5);
    EXPECT_EQ(Vector3(-4.0F, 1.0F, 0.0F), level->get_OverviewFocus()) << "the run overview looks at the running one";
}

// The run timer starts only once the running main part is a full unit from where the run
// started: 0.99 keeps it at 0.
TEST_F(LevelManagerTest, TheRunTimerWaitsUntilTheMainPartHasMovedAFullUnit)
{
    // Update() is called by hand below, without a frame around it, and adds the current delta
    // time. This frame makes that a positive number; with a delta of 0 the run timer would stay at
    // 0 in both cases.
    RunGameFrame(0.02);
    ASSERT_GT(ZozezEngine::Time::get_deltaTime(), 0.0F);
    for (const auto& [distance, moved] : {std::pair{0.99F, false}, std::pair{1.0F, true}})
    {
        SCOPED_TRACE(distance);
        LevelManager* level = MakeLevel(1, 1);
        Contraption* running = MakeContraption("running");
        ContraptionPart* main = Part(10);
        running->PlacePart(0, 0, main, false);
        level->contraptionRunning = running;
        const Vector3 start = main->get_transform()->get_position();
        // State 6 is written to the field and not entered, so the start position that the distance
        // is measured from has to be supplied here as well.
        FieldOf<Vector3>(level, "runStartPosition") = start;
        level->gameState = 6;
        // The direction (0.6, -0.8) has length 1, since 0.36 + 0.64 = 1, so the part moves by
        // exactly the row's distance. Neither axis alone reaches a unit, so a check on x or y by
        // itself would fail the row with distance 1.
        main->get_transform()->set_position(start + Vector3(0.6F * distance, -0.8F * distance, 0.0F));
        level->Update();
        EXPECT_EQ(moved, level->get_ContraptionMoved());
        EXPECT_EQ(0.0F, level->get_RunTime()) << "the frame it moves is not timed";
        // The first Update() notices the move and sets the flag, the second is the first to add
        // time. At 0.99 neither call does anything, so the time is still 0 here.
        level->Update();
        EXPECT_EQ(moved, level->get_RunTime() > 0.0F);
    }
}

// The intro's states and the rewards start their timers anew, and a run after a run that
// moved, was timed and reached the goal starts with none of it: a part left at the goal by
// the first run would complete the next one before its own part got there.
TEST_F(LevelManagerTest, TheIntroTheRewardsAndEachRunStartTheirTimersAndCountersAfresh)
{
    LevelManager* level = StartSavedLevel();
    level->get_BuildUi()->get_NewItems()->Add(Make("new item"));
    // The index and timer get values they do not start with, so that the -1 and 0 below can come
    // from entering state 14 and from nothing else.
    level->rewardIndex = 2;
    level->rewardTimer = 0.7F;
    level->SetGameState(14);
    EXPECT_EQ(-1, level->rewardIndex);
    EXPECT_EQ(0.0F, level->rewardTimer);
    auto* rewards = FieldOf<LevelManager::PrefabList*>(level, "rewardItems");
    ASSERT_NE(nullptr, rewards);
    EXPECT_EQ(1, rewards->Count());
    // The rewards need a list of their own: the interface's list is emptied a line further on, and
    // with a shared list the rewards would lose their items with it.
    EXPECT_NE(static_cast<void*>(level->get_BuildUi()->get_NewItems()), static_cast<void*>(rewards)) << "a copy";
    level->get_BuildUi()->get_NewItems()->Clear();

    // State 2 resets speed and timer, state 3 resets timer and progress. The timer is made dirty
    // again between the two, because state 2 has just set it to 0 and state 3 would otherwise have
    // nothing to prove.
    FieldOf<float>(level, "introSpeed") = 3.0F;
    FieldOf<float>(level, "introTimer") = 4.0F;
    level->SetGameState(2);
    EXPECT_EQ(1.0F, FieldOf<float>(level, "introSpeed"));
    EXPECT_EQ(0.0F, FieldOf<float>(level, "introTimer"));
    FieldOf<float>(level, "introTimer") = 4.0F;
    FieldOf<float>(level, "introProgress") = 0.7F;
    level->SetGameState(3);
    EXPECT_EQ(0.0F, FieldOf<float>(level, "introTimer"));
    EXPECT_EQ(0.0F, FieldOf<float>(level, "introProgress"));

    level->SetGameState(1);
    level->SetGameState(6);
    // Everything a run collects is given a value here: time, statistic, moved flag and a part at
    // the goal. The assertion on the goal makes sure there is a reached goal for the next run to
    // forget.
    level->set_RunTime(5.0F);
    FieldOf<int32_t>(level, "runStat") = 2;
    FieldOf<bool>(level, "contraptionMoved") = true;
    level->RegisterPartAtGoal(10);
    ASSERT_TRUE(level->get_GoalReached());
    // The run is left through building and a second one started, with no frame run in between, so
    // the zeros below come from the state changes themselves and not from an Update().
    level->SetGameState(1);
    level->SetGameState(6);
    EXPECT_EQ(0.0F, level->get_RunTime());
    EXPECT_EQ(0, level->get_RunStat());
    EXPECT_FALSE(level->get_ContraptionMoved());
    EXPECT_FALSE(level->get_GoalReached()) << "no part of the new run is at the goal";
}

// Entering building holds the design's body still.
TEST_F(LevelManagerTest, BuildingHoldsTheDesignsBodyStill)
{
    LevelManager* level = StartSavedLevel();
    level->SetGameState(10);
    auto* body = level->get_ContraptionProto()->GetComponent<ZozezEngine::Rigidbody>();
    ASSERT_TRUE(ZozezEngine::IsAlive(body));
    // The body is set free by hand first. Without this line a body that had been kinematic all
    // along would pass the test even if entering state 1 did nothing to it.
    body->set_isKinematic(false);
    level->SetGameState(1);
    EXPECT_TRUE(body->get_isKinematic());
}

// Clearing the run lets its parts go first: a part hears its release, except while the
// level still runs (the parts keep running until the clone is gone).
TEST_F(LevelManagerTest, ClearingTheRunReleasesItsPartsUnlessTheLevelStillRuns)
{
    // The state at the time of the call decides: in 6 the part hears nothing, in 9 and 8 it hears
    // exactly one release. Whoever adds a state that clears the run has to know on which side it
    // falls.
    for (const auto& [state, detaches] : {std::pair{6, 0}, std::pair{9, 1}, std::pair{8, 1}})
    {
        SCOPED_TRACE(state);
        LevelManager* level = MakeLevel(1, 1);
        // The shared level pointer is emptied after the level is made, so the parts placed below
        // find no level there.
        GameBehaviour::levelManager = nullptr;
        Contraption* running = MakeContraption("running");
        running->PlacePart(0, 0, Part(10), false);
        // This part counts the releases it hears, which makes a second release as visible as a
        // lost one.
        auto* held = MakePart<SwitchablePart>(23);
        running->PlacePart(1, 0, held, false);
        level->contraptionRunning = running;
        level->gameState = state;
        level->DestroyRunningContraption();
        // The release and the cleared pointer are checked before a frame has run: both happen
        // inside the call. The contraption object itself lives on until the frame ends, which is
        // why a frame runs before the test that it is gone.
        EXPECT_EQ(detaches, held->detaches);
        EXPECT_EQ(nullptr, level->get_ContraptionRunning());
        RunGameFrame();
        EXPECT_FALSE(ZozezEngine::IsAlive(running));
        // The level goes at once, so that the next row's level does not share the scene with this
        // one.
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}

// The two tests the level hands out: the design has at least n parts, and n is below the
// player's item total.
TEST_F(LevelManagerTest, ThePartAndItemTestsHoldAtTheirBounds)
{
    LevelManager* level = MakeLevel(1, 2);
    Contraption* design = MakeContraption("design");
    design->PlacePart(0, 0, Part(10), false);
    design->PlacePart(1, 0, Part(5), false);
    level->contraptionProto = design;
    // With two parts in the design, 1 and 2 hold and 3 does not: the bound itself counts as
    // reached.
    for (const auto& [count, holds] : {std::pair{1, true}, std::pair{2, true}, std::pair{3, false}})
        EXPECT_EQ(holds, level->HasAtLeastParts(count)) << count;

    // Adds whatever is lacking to a total of 3, so the test does not depend on the player's
    // progress before it: with a total of 1 it would add 2.
    GameProgress::AddItemCount(Managed::NewString("gem"), 3 - GameProgress::GetItemTotal());
    ASSERT_EQ(3, GameProgress::GetItemTotal());
    // The comparison is strict, unlike the part test above: 2 is below the total of 3, and 3 is
    // not.
    for (const auto& [count, holds] : {std::pair{2, true}, std::pair{3, false}})
        EXPECT_EQ(holds, level->IsBelowItemTotal(count)) << count;
}

// The first half ends the intro by a touch, with a duration far too long to matter; the second
// half ends it by its duration, without a touch. Both lead to state 3, in which the camera moves
// until FinishIntro() opens building.
TEST_F(LevelManagerTest, TheIntroEndsOnATouchOrItsDurationAndTheCameraFinishesIt)
{
    LevelManager* level = MakeLevelManager(UniqueName());
    // Long enough that no frame of this half can end the intro by time, so the change to state 3
    // below must come from the touch.
    level->introDuration = 100.0F;
    auto* recorder = Make("touch recorder")->AddComponent<StateRecorder>();
    auto* touchHandler = EventDispatcher<TouchHandledEvent>::MakeHandler(recorder, "OnTouch");
    EventDispatcher<TouchHandledEvent>::Subscribe(touchHandler);
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());
    RunGameFrame(0.1);
    EXPECT_EQ(2, level->get_GameState()) << "no touch, time left";
    InjectGameTouch(0, 1, 500.0F, 400.0F);
    RunGameFrame(0.1);
    EXPECT_EQ(3, level->get_GameState()) << "a touch ends the intro at once";
    EXPECT_EQ(1, recorder->touches) << "the frame a pointer went down is announced";
    RunGameFrame(0.1);
    EXPECT_EQ(1, recorder->touches) << "a held pointer is not announced again";
    // The dispatcher is reached through static calls and keeps its handlers beyond this test, so
    // the handler has to be taken out again before the recorder goes.
    EventDispatcher<TouchHandledEvent>::Unsubscribe(touchHandler);
    InjectGameTouch(3, 1, 500.0F, 400.0F);
    // One frame of 0.5 s in a move of 2 s is a quarter of the way if the progress is linear. The
    // bounds ask only for more than 0 and at most 0.5, which leaves room for an eased move.
    level->introTransitionTime = 2.0F;
    RunGameFrame(0.5);
    EXPECT_GT(FieldOf<float>(level, "introProgress"), 0.0F);
    EXPECT_LE(FieldOf<float>(level, "introProgress"), 0.5F);
    // Called by hand here instead of letting the camera finish its move. It enters state 1 and
    // shows the design that states 2 and 3 had hidden.
    level->FinishIntro();
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_TRUE(level->get_ContraptionProto()->get_gameObject()->get_activeSelf());

    LevelManager* timed = MakeLevelManager(UniqueName());
    // The frames add up to 0.1, 0.3 and 0.5 s. At 0.3 the duration of 0.35 has not passed and the
    // intro stays in state 2; at 0.5 it has, and state 3 follows.
    timed->introDuration = 0.35F;
    RunGameFrame(); // starts the level and counts its first 0.1 s
    ASSERT_EQ(2, timed->get_GameState());
    RunGameFrame(0.2);
    EXPECT_EQ(2, timed->get_GameState());
    RunGameFrame(0.2);
    EXPECT_EQ(3, timed->get_GameState()) << "the duration passed";
}

// Start-up breaks off before the design is made, and a further consequence for callers is that
// get_ContraptionProto() can be null for as long as get_IsInitialized() is false.
TEST_F(LevelManagerTest, WithoutItsSetUpALevelLogsAndStaysInStateZero)
{
    LevelManager* level = MakeLevelManager(UniqueName());
    level->levelSetup = nullptr;
    RunGameFrame();
    EXPECT_EQ(0, level->get_GameState());
    EXPECT_FALSE(level->get_IsInitialized());
    EXPECT_EQ(nullptr, level->get_ContraptionProto());
}

// The row count runs up to the last row that is not empty, and the width goes to the highest
// column used in any row. The columns are then laid around 0: from -((width - 1) / 2) to width /
// 2, so a width of 4 gives -1 to 2 and a width of 5 gives -2 to 2.
TEST_F(LevelManagerTest, TheGridIsMeasuredFromTheRowMasksTopRowFirst)
{
    struct Row
    {
        std::vector<int32_t> masks;
        int32_t rows, width, minX, maxX;
    };
    // An empty row at the end is dropped ({0x1F, 0} has one row), one between filled rows counts
    // ({0x3, 0x0, 0x7} has three). An empty grid still has width 1. A mask with just the topmost
    // bit makes a row but adds no column, so its width stays 1 as well.
    const Row rows[] = {
        {{0, 0}, 0, 1, 0, 0},           {{0xF}, 1, 4, -1, 2},
        {{0x1F, 0}, 1, 5, -2, 2},       {{static_cast<int32_t>(0x80000000u)}, 1, 1, 0, 0},
        {{0x3, 0x0, 0x7}, 3, 3, -1, 1},
    };
    for (const Row& row : rows)
    {
        LevelManager* level = MakeLevel(0, 0);
        for (int32_t mask : row.masks)
            level->gridRows->Add(mask);
        level->SetUpGrid();
        EXPECT_EQ(row.rows, level->get_GridRowCount());
        EXPECT_EQ(row.width, level->get_GridWidth());
        EXPECT_EQ(row.minX, level->get_GridMinX());
        EXPECT_EQ(row.maxX, level->get_GridMaxX());
    }
    LevelManager* level = MakeLevel(0, 0);
    level->gridRows->Add(0x1); // top row: the leftmost column only
    level->gridRows->Add(0x4); // bottom row: the rightmost column only
    level->SetUpGrid();
    // Cell y counts from the bottom while the masks are listed from the top, and bit 0 is the
    // leftmost column. Cell (-1, 1) therefore reads bit 0 of the first mask, 0x1, and cell (1, 0)
    // reads bit 2 of the second, 0x4.
    EXPECT_TRUE(level->IsCellBuildable(-1, 1));
    EXPECT_FALSE(level->IsCellBuildable(1, 1));
    EXPECT_TRUE(level->IsCellBuildable(1, 0));
    EXPECT_FALSE(level->IsCellBuildable(-1, 0));
    // Cells outside the measured grid, above it or to its right, are simply not buildable; asking
    // for them is allowed.
    EXPECT_FALSE(level->IsCellBuildable(0, 2));
    EXPECT_FALSE(level->IsCellBuildable(2, 0));
    // The switch takes effect at the next SetUpGrid(), which then measures the other list: one row
    // instead of two.
    level->useAltGrid = true;
    level->gridRowsAlt->Add(0x7);
    level->SetUpGrid();
    EXPECT_EQ(1, level->get_GridRowCount());
    EXPECT_TRUE(level->IsCellBuildable(1, 0));
}

// The first part adds up an allowance from its sources one at a time, so each source's flag can be
// seen to add or drop its own share. The second part is a table of the goal test.
TEST_F(LevelManagerTest, AllowancesAddBonusesAndTheGoalNeedsTheMainPartAndOneGoalPart)
{
    LevelManager* level = MakeLevel(1, 1);
    EXPECT_EQ(0, level->GetPartAllowance(5)) << "no entry";
    level->SetPartAllowance(5, 2);
    // Setting an allowance again replaces the entry: the result is 3, not 2 + 3. With the bonus of
    // 4 switched on it becomes 7.
    level->SetPartAllowance(5, 3);
    level->bonusAllowances->Add(PartAllowance::New(5, 4));
    EXPECT_EQ(3, level->GetPartAllowance(5)) << "the entry is updated, bonuses are off";
    level->useBonusAllowances = true;
    EXPECT_EQ(7, level->GetPartAllowance(5));
    // A custom build adds the parts the player owns and those the level gave out.
    level->levelName = Managed::NewString("custom workshop");
    // Both counts come from stored progress. The sums below hold only if nothing was there before,
    // so the test stops here if something was.
    ASSERT_EQ(0, GameProgress::GetPartCountB(5));
    ASSERT_EQ(0, GameProgress::GetLevelPartCountB(level->levelName, 5));
    // Six parts are the player's own, two were given out by this level and fifty by another one.
    // In custom mode that makes 3 + 4 + 6 + 2 = 15, and with ownedPartsOff the six fall away,
    // leaving 9. The fifty are so many that counting the wrong level's parts could not go
    // unnoticed.
    GameProgress::AddPartCount(5, 6, false);
    GameProgress::AddLevelPartCount(level->levelName, 5, 2, false);
    GameProgress::AddLevelPartCount(Managed::NewString("elsewhere"), 5, 50, false);
    EXPECT_EQ(7, level->GetPartAllowance(5)) << "only in custom mode";
    level->customMode = true;
    EXPECT_EQ(15, level->GetPartAllowance(5));
    level->ownedPartsOff = true;
    EXPECT_EQ(9, level->GetPartAllowance(5)) << "the level's own extra parts stay";
    level->customMode = false;

    struct Row
    {
        std::vector<int32_t> allowed;
        bool custom;
        std::vector<int32_t> atGoal;
        bool reached;
    };
    // Part 10 is needed in every case. Outside custom mode a level that allows 36 needs it too,
    // even when it also allows 42: with both allowed, 10 and 42 do not reach the goal, while 10
    // and 36 do. Part 42 is the one needed when 36 is not allowed. In custom mode part 10 is
    // enough.
    const Row rows[] = {
        {{}, false, {}, false},
        {{}, false, {10}, true},
        {{36, 42}, false, {10, 42}, false},
        {{36, 42}, false, {10, 36}, true},
        {{42}, false, {10}, false},
        {{42}, false, {10, 42}, true},
        {{36}, true, {10}, true},
        {{36}, false, {36}, false},
    };
    for (const Row& row : rows)
    {
        LevelManager* goal = MakeLevel(1, 1);
        goal->customMode = row.custom;
        for (int32_t type : row.allowed)
            goal->SetPartAllowance(type, 1);
        for (int32_t type : row.atGoal)
        {
            // Registered twice: a second arrival of the same type must change nothing. A test that
            // merely counted arrivals would take two times part 10, or two times part 36, for a
            // reached goal.
            goal->RegisterPartAtGoal(type);
            goal->RegisterPartAtGoal(type);
        }
        EXPECT_EQ(row.reached, goal->get_GoalReached()) << "row " << (&row - rows);
    }
}

// When the main part reaches the goal, the camera follows the level's goal part still on its
// way: part 36, or part 42 (the later test wins when the level allows both and neither
// arrived); not in custom mode, not for another part, not for a goal part already there.
TEST_F(LevelManagerTest, TheMainPartAtTheGoalTurnsTheCameraToTheGoalPartStillOnItsWay)
{
    struct Row
    {
        const char* what;
        std::vector<int32_t> allowed;
        bool custom;
        std::vector<int32_t> arrived; // before the main part
        int32_t registered;
        int32_t followed; // part type of the camera target afterwards, 0 for the one before
    };
    // With both goal parts allowed the camera goes to 42, although the goal test asks for 36 in
    // that case; the two orders differ and must not be merged into one helper unchanged. When 42
    // has already arrived, the choice falls back to 36.
    const Row rows[] = {
        {"part 36 allowed", {36}, false, {}, 10, 36},
        {"part 42 allowed", {42}, false, {}, 10, 42},
        {"both allowed", {36, 42}, false, {}, 10, 42},
        {"both allowed, 42 arrived", {36, 42}, false, {42}, 10, 36},
        {"part 36 arrived", {36}, false, {36}, 10, 0},
        {"custom mode", {36}, true, {}, 10, 0},
        {"no goal part", {}, false, {}, 10, 0},
        {"another part arrives", {36}, false, {}, 5, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LevelManager* level = MakeLevel(1, 1);
        level->customMode = row.custom;
        for (int32_t type : row.allowed)
            level->SetPartAllowance(type, 1);
        Contraption* running = MakeContraption("running");
        // Every row has all three parts in the run, so a row's result depends on the allowances
        // and arrivals and not on which parts exist.
        running->PlacePart(0, 0, MakePart<ContraptionPart>(10), false);
        running->PlacePart(1, 0, MakePart<ContraptionPart>(36), false);
        running->PlacePart(2, 0, MakePart<ContraptionPart>(42), false);
        level->contraptionRunning = running;
        ContraptionPart* before = running->FindPartAt(0, 0);
        // The focus starts on the main part. Rows with 0 expect it to be still there, so an
        // unwanted switch to any other part fails them.
        running->set_FocusPart(before);
        // The earlier arrivals have to be registered before the main part: the target is chosen at
        // the moment part 10 arrives, from what is at the goal by then.
        for (int32_t type : row.arrived)
            level->RegisterPartAtGoal(type);
        level->RegisterPartAtGoal(row.registered);
        ContraptionPart* expected = row.followed == 0 ? before : running->FindPartOfType(row.followed);
        ASSERT_NE(nullptr, expected);
        EXPECT_EQ(expected, running->get_FocusPart());
    }
}

// Each point is worth 500. If the first input is not above the second, the second counts: (2, 5)
// gives 5 x 500 = 2500. If it is above, the difference counts: (4, 3) gives 1 x 500 = 500, and (5,
// 0) gives 2500.
TEST_F(LevelManagerTest, TheScoreTakesTheSecondInputOrTheDifference)
{
    const std::pair<std::pair<int32_t, int32_t>, int32_t> cases[] = {
        {{3, 3}, 1500}, {{4, 3}, 500}, {{2, 5}, 2500}, {{0, 3}, 1500}, {{5, 0}, 2500}};
    for (const auto& [inputs, score] : cases)
        EXPECT_EQ(score, LevelManager::ComputeScore(inputs.first, inputs.second))
            << inputs.first << ", " << inputs.second;
}


// The camera's start object is the active object with the start tag, whatever it carries.
TEST_F(LevelManagerTest, TheStartTransformIsTheActiveObjectWithTheStartTag)
{
    Make("untagged start")->AddComponent<StartPoint>();
    EXPECT_EQ(nullptr, LevelManager::FindStartTransform()) << "a start marker without the tag is not the start";

    ZozezEngine::GameObject* hidden = Make("hidden start");
    hidden->set_tag(Managed::NewString(LevelNames::kStartTag));
    hidden->SetActive(false);
    EXPECT_EQ(nullptr, LevelManager::FindStartTransform()) << "an inactive tagged object is not found";

    ZozezEngine::GameObject* tagged = Make("tagged start");
    tagged->set_tag(Managed::NewString(LevelNames::kStartTag));
    // The hidden object still carries the tag at this point, so the lookup has to pass over it to
    // find the active one.
    EXPECT_EQ(tagged->get_transform(), LevelManager::FindStartTransform());
}
// The slots' keys and files carry the name the flow stored for the level it opened; the
// level's own name stands in outside a level or while the flow stored none.
TEST_F(LevelManagerTest, SaveKeysAndFilesAreNamedAfterTheFlowsLevelInALevelAndAfterTheLevelElsewhere)
{
    LevelManager* level = MakeLevel(1, 1);
    level->levelName = Managed::NewString("own");
    struct Case
    {
        int32_t flowState;
        const char* stored;
        const char* expected;
    };
    // The third case has a stored name but a flow that is not in a level, so the name is ignored.
    // This keeps a name left over from an earlier level from being used as a save name.
    const Case cases[] = {
        {GameFlow::kStateLevel, "stored", "stored"}, {GameFlow::kStateLevel, "", "own"}, {2, "stored", "own"}};
    for (const Case& c : cases)
    {
        m_Flow->state = c.flowState;
        m_Flow->currentLevelName = Managed::NewString(c.stored);
        const std::string name = c.expected;
        // For slot 0 the progress key is the name with the suffix, and the file name is the bare
        // name. Tests that prepare a saved design write to exactly these two.
        EXPECT_EQ(name + LevelManager::kSaveKeySuffix, Managed::ToUtf8(level->GetContraptionSaveKey(0)))
            << c.flowState << " " << c.stored;
        EXPECT_EQ(name, Managed::ToUtf8(level->GetContraptionFileName(0))) << c.flowState << " " << c.stored;
    }
}

TEST_F(LevelManagerTest, PresetPartsAreFlaggedAndNotCountedAsThePlayers)
{
    LevelManager* level = MakeLevelManager(UniqueName());
    RunGameFrame();
    Contraption* proto = level->get_ContraptionProto();
    // Each unit is given as x, y and part type. No prefab exists for type 99, so two of the three
    // units end up in the design and the third is passed over without an error.
    ContraptionDataset* preset = Design({{0, 0, 5}, {0, 1, 10}, {1, 0, 99}});
    // Flipped and turned at once: the flip is kept and the rotation of 3 is dropped, so the placed
    // part reads 0.
    preset->Units->Get(0)->flipped = true;
    preset->Units->Get(0)->rot = 3;
    level->PlacePresetParts(preset);
    ASSERT_EQ(2, proto->get_Parts()->Count()) << "a type without prefab is skipped";
    ContraptionPart* frame = proto->FindPartAt(0, 0);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->prePlaced);
    EXPECT_TRUE(frame->flipped);
    EXPECT_EQ(0, frame->rotation) << "a flipped unit's rotation is not applied";
    // The two counts differ by design: preset parts are left out of the player's count, whereas
    // CountProtoParts() counts what is in the design, whoever placed it.
    EXPECT_EQ(0, proto->get_PlayerPartCount());
    EXPECT_EQ(1, level->CountProtoParts(10));
}

// A level with a preset design starts with it, whatever the player saved for the level: the
// saved design is not placed, and the preset's parts carry the preset flag.
TEST_F(LevelManagerTest, APresetDesignReplacesThePlayersSavedOneAtStartUp)
{
    const std::string name = UniqueName();
    // A saved design consists of the dataset under the level's name and the value 1 under the
    // slot's progress key. Both are written, so the level has a real choice between this design
    // and the preset one.
    LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design({{0, 0, 5}, {0, 1, 10}}));
    GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1, ProgressTarget::Local);
    // A text asset is made as a native object, reset before its text is set, and then handed to
    // the level through its scripting wrapper, which is the type the field takes.
    auto* native = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    // The preset has its main part at (0, 0) and the saved design has it at (0, 1), so the cell
    // alone tells which of the two was placed.
    native->SetScriptText(ExportedDocument(Design({{1, 0, 5}, {0, 0, 10}})));
    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 3);
    level->SetPartAllowance(10, 1);
    level->presetContraption = static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native));
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());
    Contraption* proto = level->get_ContraptionProto();
    ASSERT_NE(nullptr, proto);
    EXPECT_EQ(2, proto->get_Parts()->Count());
    EXPECT_EQ(nullptr, proto->FindPartAt(0, 1)) << "the saved design's main part is not placed";
    for (const auto& [x, type] : {std::pair{1, 5}, std::pair{0, 10}})
    {
        ContraptionPart* part = proto->FindPartAt(x, 0);
        ASSERT_NE(nullptr, part) << x;
        EXPECT_EQ(type, part->partType);
        EXPECT_TRUE(part->prePlaced) << x;
    }
    EXPECT_EQ(0, proto->get_PlayerPartCount());
}

// One level goes through its whole life here, and each section starts from what the one before it
// left: start-up with a saved design, a run, the return to building, three slot switches, a second
// run and its completion. Moving a section therefore changes what the later ones see.
TEST_F(LevelManagerTest, ALevelStartsRunsSwitchesSlotsAndCompletes)
{
    const std::string name = UniqueName();
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    // The player's design of slot 0.
    LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design({{0, 0, 5}, {0, 1, 10}}));
    GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1, ProgressTarget::Local);

    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 3);
    level->SetPartAllowance(10, 1);
    // Custom mode gives each slot a design of its own. Outside it all slots share one design, and
    // slot 1 would not be empty further down.
    level->customMode = true;
    // Inputs 3 and 3 score 3 x 500 = 1500, which becomes the best score that the two later levels
    // of the same name are compared with.
    level->scoreInputA = 3;
    level->scoreInputB = 3;
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());
    Contraption* proto = level->get_ContraptionProto();
    ASSERT_NE(nullptr, proto);
    EXPECT_EQ(Vector3(0.0F, 4.0F, 0.0F), proto->get_transform()->get_position()) << "at the start point";
    ASSERT_EQ(2, proto->get_Parts()->Count());
    EXPECT_EQ(10, proto->FindPartAt(0, 1)->partType);
    EXPECT_FALSE(proto->get_gameObject()->get_activeSelf()) << "hidden during the intro";
    level->FinishIntro();

    // A run: the clone falls from the start point onto the ground.
    level->SetGameState(6);
    Contraption* running = level->get_ContraptionRunning();
    ASSERT_NE(nullptr, running);
    EXPECT_FALSE(proto->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(running->get_IsRunning());
    // Read back from storage, not from the level, to show that entering state 6 has written the
    // design.
    ContraptionDataset* saved = LevelDataLoader::LoadContraptionDatasetFile(Managed::NewString(name.c_str()));
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(2, saved->Units->Count()) << "the design is saved at the run's start";
    // Taken from the running clone: the building contraption is a separate object, hidden now, and
    // does not fall.
    const float startY = running->FindPartOfType10()->get_transform()->get_position().y;
    int frames = 0;
    // At most 100 frames of 20 ms, so 2 s for the fall of one unit. The checks inside run before
    // each frame and must hold for as long as the moved flag is down.
    while (!level->get_ContraptionMoved() && frames < 100)
    {
        EXPECT_EQ(0.0F, level->get_RunTime()) << "no run time before the main part moved a unit";
        EXPECT_FALSE(level->get_ProgressReached()) << "running, but not moved yet";
        RunGameFrame(0.02);
        ++frames;
    }
    ASSERT_TRUE(level->get_ContraptionMoved());
    EXPECT_LE(running->FindPartOfType10()->get_transform()->get_position().y, startY - 1.0F);
    EXPECT_GT(frames, 3) << "a fall of one unit takes more than a few 20 ms frames";
    EXPECT_TRUE(level->get_ProgressReached());
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    // Exactly two frames of 0.02 s since the flag went up. The frame in which the part passed the
    // unit is not timed; if it were, this would read 0.06.
    EXPECT_NEAR(0.04F, level->get_RunTime(), 1e-4F);
    level->SetGameState(9);
    EXPECT_FALSE(level->get_ProgressReached()) << "a paused run does not count";
    level->SetGameState(7);
    EXPECT_TRUE(level->get_ProgressReached()) << "resumed";

    // Back to building: the clone and the debris go.
    ZozezEngine::GameObject* debris = Make("debris");
    debris->set_tag(Managed::NewString(LevelNames::kDebrisTag));
    // The id is taken while the object exists. After the frame the object may be gone, and a
    // lookup by id then gives null without touching the old pointer.
    const int32_t debrisId = debris->GetInstanceID();
    level->SetGameState(1);
    // Destroyed objects go when the frame ends, so the checks for the clone and the debris need
    // this frame.
    RunGameFrame();
    EXPECT_EQ(nullptr, level->get_ContraptionRunning());
    EXPECT_FALSE(ZozezEngine::IsAlive(running));
    EXPECT_EQ(nullptr, ::Object::IDToPointer(debrisId));
    EXPECT_TRUE(proto->get_gameObject()->get_activeSelf());
    // State 1 has been entered twice by now, first by FinishIntro() and then from the run, and the
    // count stands at one.
    EXPECT_EQ(1, FieldOf<int32_t>(level, "buildReturns"));

    // Slot 1 is empty; slot 0 comes back as saved. The designs put away stay until the
    // frame ends.
    std::vector<Contraption*> putAway = {level->get_ContraptionProto()};
    level->SwitchContraptionSlot(1);
    EXPECT_TRUE(ZozezEngine::IsAlive(putAway.back())) << "destroyed at the frame's end";
    EXPECT_EQ(1, level->get_ContraptionSlot());
    EXPECT_EQ(1, level->get_GameState());
    ASSERT_NE(nullptr, level->get_ContraptionProto());
    // A slot without a saved design still gets a contraption, with no parts in it, so the building
    // code does not have to handle a null design.
    EXPECT_EQ(0, level->get_ContraptionProto()->get_Parts()->Count());
    EXPECT_TRUE(level->HasSavedContraption(0));
    EXPECT_FALSE(level->HasSavedContraption(1));
    // One part goes into slot 1 and is not saved by hand. That it is still there after going to
    // slot 0 and back shows that the switch itself does the saving.
    level->get_ContraptionProto()->PlacePart(0, 0, MakePart<ContraptionPart>(5), false);
    putAway.push_back(level->get_ContraptionProto());
    level->SwitchContraptionSlot(0);
    EXPECT_TRUE(level->HasSavedContraption(1)) << "switching saves the slot being left";
    ASSERT_EQ(2, level->get_ContraptionProto()->get_Parts()->Count());
    putAway.push_back(level->get_ContraptionProto());
    level->SwitchContraptionSlot(1);
    EXPECT_EQ(1, level->get_ContraptionProto()->get_Parts()->Count()) << "slot 1 kept its one part";
    RunGameFrame();
    // The three designs put away are gone after one frame, and the design in use is not among
    // them.
    for (Contraption* design : putAway)
        EXPECT_FALSE(ZozezEngine::IsAlive(design));
    ASSERT_TRUE(ZozezEngine::IsAlive(level->get_ContraptionProto()));
    EXPECT_EQ(1, level->get_ContraptionProto()->get_Parts()->Count());

    // The goal and the completion, which switches the run's powered parts off.
    level->SetGameState(6);
    // The part is added to the running clone, powered and on, after the run has begun. The
    // completion has to find it in the clone's parts to switch it off.
    auto* engine = MakePart<SwitchablePart>(23);
    engine->powered = true;
    engine->on = true;
    level->get_ContraptionRunning()->PlacePart(3, 0, engine, false);
    // Slot 1's design has a frame and no part 10, yet the goal counts as reached: the goal test
    // goes by the types registered, not by the parts in the contraption.
    level->RegisterPartAtGoal(10);
    ASSERT_TRUE(level->get_GoalReached());
    level->set_RunTime(7.5F);
    auto* cheers = Make("cheer recorder")->AddComponent<StateRecorder>();
    auto* cheerHandler = EventDispatcher<TriggerFlagEvent>::MakeHandler(cheers, "OnCheer");
    EventDispatcher<TriggerFlagEvent>::Subscribe(cheerHandler);
    // A part that came to rest before the goal is woken by the completion.
    ZozezEngine::Rigidbody* mainBody = nullptr;
    // Takes the last part in the list that has a living body. It need not be part 10, since this
    // design has none; any body of the run serves for the check on waking.
    for (ContraptionPart* part : *level->get_ContraptionRunning()->get_Parts())
        if (ZozezEngine::IsAlive(part->get_Body()))
            mainBody = part->get_Body();
    ASSERT_TRUE(ZozezEngine::IsAlive(mainBody));
    mainBody->Sleep();
    // The sleeping state is read from the native body behind the wrapper, before and after the
    // completion, so both readings come from the same object.
    const ::Rigidbody* resting = ScriptingObjectToNative<::Rigidbody>(reinterpret_cast<ScriptingObjectPtr>(mainBody));
    ASSERT_TRUE(resting->IsSleeping());
    level->CompleteLevel();
    EXPECT_FALSE(resting->IsSleeping()) << "the completion wakes the running parts";
    EventDispatcher<TriggerFlagEvent>::Unsubscribe(cheerHandler);
    EXPECT_EQ(1, cheers->cheers) << "the riders hear the goal once";
    EXPECT_EQ(8, level->get_GameState());
    EXPECT_FALSE(engine->on) << "the run's engine stops at the goal";
    EXPECT_TRUE(level->get_LevelCompleted());
    EXPECT_FLOAT_EQ(7.5F, level->get_FinishTime());
    EXPECT_EQ(1500, level->get_Score());
    EXPECT_TRUE(FieldOf<bool>(level, "newBestScore"));
    // The best score is kept in local progress under the level's name, which is why a new level
    // object with the same name competes with it.
    System::String* bestKey = Managed::NewString((name + LevelNames::kBestScoreSuffix).c_str());
    EXPECT_EQ(1500, GameProgress::GetInt(bestKey, 0, ProgressTarget::Local, nullptr));

    // This level is never started, and completing it by hand is enough for the score. It gets 500,
    // so the stored 1500 must neither be replaced nor reported as beaten.
    LevelManager* again = MakeLevelManager(name);
    again->scoreInputA = 4;
    again->scoreInputB = 3;
    again->CompleteLevel();
    EXPECT_EQ(500, again->get_Score());
    EXPECT_FALSE(FieldOf<bool>(again, "newBestScore"));
    EXPECT_EQ(1500, GameProgress::GetInt(bestKey, 0, ProgressTarget::Local, nullptr));

    // Equalling the best score is no new best.
    LevelManager* equal = MakeLevelManager(name);
    equal->scoreInputA = 3;
    equal->scoreInputB = 3;
    equal->CompleteLevel();
    EXPECT_EQ(1500, equal->get_Score());
    EXPECT_FALSE(FieldOf<bool>(equal, "newBestScore"));
}
// A run that falls onto the ground and lies there fails four seconds later, its time
// running on (a late completion is timed in full); a completed run is held at the goal; leaving it for building or
// a new run clears it, so the level completes again.
TEST_F(LevelManagerTest, ARunLyingStillFailsAHeldCompletionCanBeLeftAndTheLevelCompletesAgain)
{
    LevelManager* level = StartedOnGround({{0, 0, 5}, {0, 1, 10}});

    level->SetGameState(6);
    // Counts from the start of the run, so it includes the fall. Four still seconds are 200
    // frames; the limits of 150 and 300 leave room for the landing without letting an immediate or
    // a very late failure through.
    const int frames = FramesUntilTheRunFails(level);
    EXPECT_EQ(static_cast<int32_t>(RunEnd::Reason::kStuck), FieldOf<int32_t>(level, "runFailure"));
    EXPECT_GT(frames, 150) << "three seconds after it came to rest";
    EXPECT_LT(frames, 300);
    const float failedAt = level->get_RunTime();
    EXPECT_GT(failedAt, RunEnd::kStillSeconds);
    // A failed run is not stopped: the state stays 6 and the timer goes on, which is what lets the
    // completion below record the full time and not the time of the failure.
    RunGameFrame(0.02);
    EXPECT_GT(level->get_RunTime(), failedAt) << "the time runs on after the failure";
    EXPECT_EQ(6, level->get_GameState()) << "the run goes on until the player leaves it";

    // Reaching the goal after all completes the level with the whole run's time. Left for
    // building, the running contraption goes, and the next run starts without a failure
    // and can complete.
    level->RegisterPartAtGoal(10);
    // Read just before the completion, because the timer still runs. The finish time must equal
    // this value and not the smaller one noted at the failure.
    const float reachedAt = level->get_RunTime();
    level->CompleteLevel();
    ASSERT_EQ(8, level->get_GameState());
    EXPECT_FLOAT_EQ(reachedAt, level->get_FinishTime());
    // Held at the goal: the contraption's drag grows to the hold's over its time.
    ZozezEngine::Rigidbody* body = level->get_ContraptionRunning()->FindPartOfType10()->get_Body();
    ASSERT_TRUE(ZozezEngine::IsAlive(body));
    // After one frame the drag lies strictly between the part's usual value and the hold's: it
    // grows over time and does not jump.
    RunGameFrame(0.02);
    EXPECT_GT(body->get_drag(), LevelManager::kPartDrag);
    EXPECT_LT(body->get_drag(), LevelManager::kHoldDrag);
    // Another 60 frames are 1.2 s, past the end of the growth. The drag must then equal the hold's
    // value, so it stops there and does not grow further.
    for (int i = 0; i < 60; ++i)
        RunGameFrame(0.02);
    EXPECT_FLOAT_EQ(LevelManager::kHoldDrag, body->get_drag());
    level->SetGameState(1);
    EXPECT_EQ(nullptr, level->get_ContraptionRunning());
    EXPECT_FALSE(level->get_LevelCompleted());
    level->SetGameState(6);
    EXPECT_EQ(0, FieldOf<int32_t>(level, "runFailure"));
    // No part was registered at the goal of this run, and CompleteLevel() completes all the same:
    // it does not check the goal itself, that is up to its caller.
    level->CompleteLevel();
    EXPECT_EQ(8, level->get_GameState());
    // Straight from the result to a new run: again a fresh run.
    Contraption* completed = level->get_ContraptionRunning();
    level->SetGameState(6);
    EXPECT_FALSE(level->get_LevelCompleted());
    RunGameFrame(0.02);
    EXPECT_FALSE(ZozezEngine::IsAlive(completed)) << "the completed run's contraption went";
    EXPECT_NE(nullptr, level->get_ContraptionRunning());
}

// A build with a part still off waits for the player: before the first touch of the run,
// standing still is no failure (the player may still be finding its button); from
// the first touch on it counts as before.
TEST_F(LevelManagerTest, ARunWithAPartStillOffWaitsForThePlayersFirstTouchBeforeItCanBeStuck)
{
    LevelManager* level = StartedOnGround({{0, 0, 5}, {0, 1, 10}});
    // This part starts off and nothing flips it during the test. It is added to the design before
    // the run, so the clone contains it.
    level->get_ContraptionProto()->PlacePart(1, 0, MakePart<SwitchPart>(37), false);

    level->SetGameState(6);
    // 400 frames are 8 s, twice the still time. The run lies on the ground for most of it and
    // would have failed long before the end if the wait were not in force.
    for (int frame = 0; frame < 400; ++frame)
        RunGameFrame(0.02);
    EXPECT_EQ(0, FieldOf<int32_t>(level, "runFailure")) << "eight seconds still, the switch never flipped";

    // One frame runs between the two injected touches so that the game sees the first before the
    // second replaces it. The count of frames starts after both.
    InjectGameTouch(0, 1, 500.0F, 400.0F);
    RunGameFrame(0.02);
    InjectGameTouch(3, 1, 500.0F, 400.0F);
    // The still time starts again at the touch: although the parts have been at rest for seconds,
    // the failure takes its full time from here and does not come at once.
    const int frames = FramesUntilTheRunFails(level);
    EXPECT_NE(0, FieldOf<int32_t>(level, "runFailure"));
    EXPECT_GT(frames, 150) << "four seconds after the touch";
    EXPECT_LT(frames, 300);
}

// A build without the pilot cannot reach the goal: its run lying still fails all the same.
TEST_F(LevelManagerTest, ARunWithoutThePilotLyingStillFailsToo)
{
    LevelManager* level = StartedOnGround({{0, 0, 5}});
    level->SetGameState(6);
    // Makes sure the run really has no part 10, the part whose movement other runs are judged by,
    // so that the failure below is found without it.
    ASSERT_EQ(nullptr, level->get_ContraptionRunning()->FindPartOfType10());
    const int frames = FramesUntilTheRunFails(level);
    EXPECT_EQ(static_cast<int32_t>(RunEnd::Reason::kStuck), FieldOf<int32_t>(level, "runFailure"));
    EXPECT_LT(frames, 300);
}

// A run of an empty grid has nothing to wait for and fails on its first frame.
TEST_F(LevelManagerTest, ARunOfAnEmptyGridFailsOnItsFirstFrame)
{
    LevelManager* level = StartedOnGround({});
    // The run is allowed to start with no parts at all. The failure is found by the first frame's
    // update, not by the state change.
    level->SetGameState(6);
    ASSERT_EQ(0, level->get_ContraptionRunning()->get_Parts()->Count());
    RunGameFrame(0.02);
    EXPECT_EQ(static_cast<int32_t>(RunEnd::Reason::kNothingBuilt), FieldOf<int32_t>(level, "runFailure"));
    EXPECT_EQ(6, level->get_GameState()) << "the player leaves it";
    // The failure belongs to one run: going through building and starting again leaves it at 0
    // until the new run's first frame.
    level->SetGameState(1);
    level->SetGameState(6);
    EXPECT_EQ(0, FieldOf<int32_t>(level, "runFailure")) << "a new run starts clear";
}

// A build whose every part went during the run stands where its last part was.
TEST_F(LevelManagerTest, ARunWhosePartsAllWentEndsAsStuckAfterTheStillTime)
{
    LevelManager* level = StartedOnGround({{0, 0, 5}});
    level->SetGameState(6);
    // One frame lets the run see its part before it is destroyed. A build that had parts and lost
    // them ends as kStuck after the still time, while one that began without parts ends as
    // kNothingBuilt at once.
    RunGameFrame(0.02);
    for (ContraptionPart* part : *level->get_ContraptionRunning()->get_Parts())
        ZozezEngine::Object::DestroyImmediate(part->get_gameObject());
    const int frames = FramesUntilTheRunFails(level);
    EXPECT_EQ(static_cast<int32_t>(RunEnd::Reason::kStuck), FieldOf<int32_t>(level, "runFailure"));
    EXPECT_GT(frames, 150) << "after the still time, not at once";
    EXPECT_LT(frames, 300);
}

// The saved design is placed through the building interface, so the interface's counts match what
// is in the contraption. The test then checks the mode each state gives that interface and that a
// slot switch does not count parts twice.
TEST_F(LevelManagerTest, StartUpPlacesTheSavedDesignThroughTheInterfaceAndStatesSetItsMode)
{
    const std::string name = UniqueName();
    // Three frames where the level allows two, and a part the level does not offer.
    LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()),
                                            Design({{0, 0, 5}, {1, 0, 5}, {2, 0, 5}, {0, 1, 10}, {1, 1, 7}}));
    GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1, ProgressTarget::Local);
    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 2);
    level->SetPartAllowance(10, 1);
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());
    BuildModeUi* ui = level->get_BuildUi();
    ASSERT_NE(nullptr, ui);
    EXPECT_EQ(level->get_StartPosition(), ui->get_transform()->get_position());
    EXPECT_EQ(level->get_ContraptionProto(), ui->get_Contraption());
    Contraption* proto = level->get_ContraptionProto();
    // Three parts of type 5 and one of type 10. Too many of an offered type are still placed, but
    // a type without an allowance entry is left out.
    EXPECT_EQ(4, proto->get_Parts()->Count()) << "beyond the allowance still placed; part 7 has no entry";
    EXPECT_EQ(nullptr, proto->FindPartAt(1, 1));
    EXPECT_EQ(3, ui->FindEntry(5)->used);
    // The number left is the allowance minus what is used: 2 - 3 = -1. It goes below zero for a
    // saved design that exceeds the allowance, so code that reads it must not take 0 as the lowest
    // value.
    EXPECT_EQ(-1, ui->GetPartCount(5));
    EXPECT_EQ(0, ui->GetPartCount(10));
    EXPECT_FALSE(ui->IsShiftEnabled(3)) << "the arrows are updated at start-up";
    EXPECT_TRUE(ui->IsShiftEnabled(2));

    struct Row
    {
        int32_t state;
        bool interactive;
        bool visible;
    };
    // A paused build (10) hides the interface under the pause menu and takes no touches until
    // building resumes.
    const Row rows[] = {{1, true, true},    {2, false, true}, {3, false, true},  {4, false, true}, {1, true, true},
                        {10, false, false}, {1, true, true},  {6, false, false}, {1, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.state);
        level->SetGameState(row.state);
        EXPECT_EQ(row.interactive, FieldOf<bool>(ui, "interactive"));
        EXPECT_EQ(row.visible, FieldOf<bool>(ui, "visible"));
    }
    // A mix that differs from what state 1 sets, so the check can tell a mode left alone from one
    // put back to the building mode.
    ui->SetInteractiveVisible(false, true);
    level->SetGameState(8);
    EXPECT_FALSE(FieldOf<bool>(ui, "interactive")) << "other states leave the mode alone";

    // Outside custom mode every slot shares the one design: a switch puts the old parts
    // away with their counts and loads the design again through the interface.
    level->SwitchContraptionSlot(1);
    EXPECT_EQ(level->get_ContraptionProto(), ui->get_Contraption());
    EXPECT_NE(proto, level->get_ContraptionProto());
    // The old design's three parts are given back before the new one's three are counted. Without
    // that the interface would show 6 used and the player could place nothing more.
    EXPECT_EQ(3, ui->FindEntry(5)->used) << "counted once, not on top of the old parts";
    EXPECT_EQ(4, level->get_ContraptionProto()->get_Parts()->Count());
}

// The prefab is shared game data and not part of the level's set-up, but its absence ends start-up
// the same way: state 0, not initialised, and the frame still completes.
TEST_F(LevelManagerTest, WithoutTheInterfacePrefabALevelLogsAndStaysInStateZero)
{
    m_Data->buildUiPrefab = nullptr;
    LevelManager* level = MakeLevelManager(UniqueName());
    RunGameFrame();
    EXPECT_EQ(0, level->get_GameState());
    EXPECT_FALSE(level->get_IsInitialized());
}

// The cloud services exist (started, without their awake) in the state a row gives, and the bundle
// cache is in a given state; both are forgotten afterwards.
class LevelServicesTest : public LevelManagerTest
{
protected:
    void SetUp() override
    {
        LevelManagerTest::SetUp();
        ZozezEngine::GameObject* holder = Make("cloud services");
        // Switched off before the component is added: a component on an inactive object does not
        // get its awake, so the services exist without starting any work of their own.
        holder->SetActive(false);
        CloudServices::instance = holder->AddComponent<CloudServices>();
        CloudServices::ready = true;
    }
    void TearDown() override
    {
        // The pointer and flags are static and outlive the fixture's objects. They are put back
        // before the base class takes those down, so that no later test finds a services pointer
        // to a destroyed component.
        CloudServices::instance = nullptr;
        ForgetCloudStartUp();
        BundleCache::Reset();
        BuildModeUi::applicationServicesReady = false;
        LevelManager::skipServicesPause = false;
        LevelManagerTest::TearDown();
    }
};

// A level waits exactly when the bundle cache has started and either the bundles or the services
// are not ready yet. The state of the login does not enter into it. A cache that never started
// holds nothing up, even if the services are not ready.
TEST_F(LevelServicesTest, TheLevelStartsOnceTheServicesAndBundlesAreReadyOrAtOnceWithoutBundleWork)
{
    // Started services are ready whatever their login does: a login still in flight is
    // neither waited for nor given up (without settings switch B nothing pauses for it).
    struct Row
    {
        int32_t services;
        bool bundlesStarted;
        bool bundlesReady;
        bool atOnce;
        bool loginInFlight = false;
        bool servicesReady = true;
    };
    // Services not started yet hold the start-up only while the bundle cache works.
    const Row rows[] = {
        {CloudServices::kStateLoggingIn, false, false, true}, {CloudServices::kStateOnline, true, true, true},
        {CloudServices::kStateOffline, true, true, true},     {CloudServices::kStateOnline, true, false, false},
        {CloudServices::kStateLoggingIn, true, true, true},   {CloudServices::kStateLoggingIn, true, true, true, true},
        {CloudServices::kStateLoggingIn, true, false, false, true},
        {CloudServices::kStateNotStarted, false, false, true, false, false},
        {CloudServices::kStateNotStarted, true, true, false, false, false},
    };
    RunGameFrame(); // the game flow's start asks the cache once
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        CloudServices::s_State = row.services;
        CloudServices::loginInFlight = row.loginInFlight;
        CloudServices::ready = row.servicesReady;
        BundleCache::started = row.bundlesStarted;
        BundleCache::ready = row.bundlesReady;
        // Each row names its wait prefab differently, so the lookup of the clone below cannot find
        // one left by an earlier row. The engine adds "(Clone)" to the name of a copy.
        const std::string wait = "wait " + std::to_string(&row - rows);
        LevelManager* level = MakeLevelManager(UniqueName());
        level->levelSetup->waitPrefab = Make(wait.c_str());
        RunGameFrame();
        EXPECT_NE(nullptr, ZozezEngine::GameObject::Find(Managed::NewString((wait + "(Clone)").c_str())))
            << "the wait prefab is shown";
        if (row.atOnce)
        {
            EXPECT_EQ(2, level->get_GameState());
            EXPECT_EQ(row.services, CloudServices::get_State()) << "the login is left to the services";
            continue;
        }
        // Neither another frame nor a direct call of Initialize() may get a waiting level past the
        // wait; both are tried before the conditions are met.
        RunGameFrame();
        level->Initialize(); // as the level data builder does once it has built the level
        RunGameFrame();
        EXPECT_EQ(0, level->get_GameState()) << "still waiting";
        // Services and bundles become ready together here, and one frame later the level is in
        // state 2 without any further call.
        CloudServices::s_State = CloudServices::kStateOnline;
        CloudServices::ready = true;
        BundleCache::ready = true;
        RunGameFrame();
        EXPECT_EQ(2, level->get_GameState()) << "the frame after both are ready";
    }
}

// Time is paused for the login in one case: settings switch B is on, the services are logging in,
// and the skip flag is down. The resumption is then tested for both answers, success and failure,
// since an offline player must be able to go on as well.
TEST_F(LevelServicesTest, StartUpWhileTheServicesLogInPausesTimeUntilTheyAnswer)
{
    // With this flag up the level starts at once instead of going through the services wait, so
    // its start-up meets the login still in progress.
    BuildModeUi::applicationServicesReady = true;
    // Only with settings switch B on does a start-up use the skip flag or wait for the login.
    struct Row
    {
        int32_t services;
        bool skip;
        bool paused;
        bool answerOffline;
        bool flagB = true;
    };
    const Row rows[] = {
        {CloudServices::kStateLoggingIn, false, true, false},        {CloudServices::kStateLoggingIn, false, true, true},
        {CloudServices::kStateLoggingIn, true, false, false},        {CloudServices::kStateOnline, false, false, false},
        {CloudServices::kStateNotStarted, false, false, false},      {CloudServices::kStateLoggingIn, false, false, false, false},
        {CloudServices::kStateLoggingIn, true, false, false, false},
    };
    GameSettingsRecord* settings = GameSettings::get_Instance()->settings;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        settings->flagB = row.flagB;
        CloudServices::s_State = row.services;
        LevelManager::skipServicesPause = row.skip;
        GameTime::set_IsPaused(false);
        LevelManager* level = MakeLevelManager(UniqueName());
        RunGameFrame();
        // The settings object is shared. The switch goes back before the assertion, because a
        // failing ASSERT leaves the test at once and would keep it on for the tests that follow.
        settings->flagB = false;
        ASSERT_EQ(2, level->get_GameState());
        // With switch B on, the skip flag works once: it is read and lowered. With the switch off
        // nobody reads it, and it stays up for a later start-up.
        EXPECT_EQ(row.skip && !row.flagB, LevelManager::skipServicesPause) << "a start-up with switch B uses the skip flag up";
        EXPECT_EQ(row.paused, FieldOf<bool>(level, "pausedForServices"));
        EXPECT_EQ(row.paused, GameTime::get_IsPaused());
        if (!row.paused)
            continue;
        EXPECT_NE(nullptr, CloudServices::StateChanged) << "the level listens to the services' state";
        // Other states, other reports (an ad placement's) and the blocking state still
        // holding leave time paused.
        const std::pair<const char*, int32_t> others[] = {
            {CloudNames::kServicesBlockingState, 1}, {CloudNames::kServicesStateNames[2], 0}, {"MainMenuBanner", 0}};
        for (const auto& [name, flag] : others)
        {
            // The argument array holds a pointer to the number, so the value is copied to a local
            // variable that lives until the call is over. The string object is passed as it is.
            int32_t value = flag;
            void* args[] = {Managed::NewString(name), &value};
            Managed::InvokeDelegate(CloudServices::StateChanged, args);
        }
        EXPECT_TRUE(GameTime::get_IsPaused()) << "only the end of the blocking state resumes";
        // The services leave the blocking state by answering the login, either way.
        CloudServices::loginInFlight = true;
        if (row.answerOffline)
            CloudServices::OnLoginFailed(-3, Managed::NewString("no address"));
        else
            CloudServices::OnLoginSucceeded();
        EXPECT_FALSE(GameTime::get_IsPaused());
        EXPECT_FALSE(FieldOf<bool>(level, "pausedForServices"));
        // The level takes its handler out once it has resumed. Left in, it would be called for a
        // level that no longer waits, or that no longer exists.
        EXPECT_EQ(nullptr, CloudServices::StateChanged) << "the handler is removed";
    }
}

// A login the SDK is still working on (a server that accepts the connection and never
// answers): the level starts, through the services wait or at once, and with switch B waits
// paused for it, the login left to the services; their patience giving up on it (the level's
// view goes offline) lets the level play on while the login goes on.
TEST_F(LevelServicesTest, ALoginStillInFlightPausesTheLevelUntilTheServicesGiveUpOnIt)
{
    // Settings switch B has a started level wait for the login.
    GameSettings::get_Instance()->settings->flagB = true;
    RunGameFrame();
    // The same login is met on both ways into a level: through the services wait, and at once with
    // the services flag up. The outcome must be the same.
    for (const bool servicesFlag : {false, true})
    {
        SCOPED_TRACE(servicesFlag ? "started at once" : "through the services wait");
        BuildModeUi::applicationServicesReady = servicesFlag;
        // With the bundles ready the login is the one thing left that could hold the level.
        BundleCache::started = true;
        BundleCache::ready = true;
        // The first pass leaves the services offline with the login given up, so all three values
        // are set again for the second.
        CloudServices::s_State = CloudServices::kStateLoggingIn;
        CloudServices::loginInFlight = true;
        CloudServices::loginGivenUp = false;
        GameTime::set_IsPaused(false);
        LevelManager* level = MakeLevelManager(UniqueName());
        RunGameFrame();
        EXPECT_EQ(2, level->get_GameState());
        EXPECT_TRUE(FieldOf<bool>(level, "pausedForServices"));
        EXPECT_TRUE(GameTime::get_IsPaused());
        EXPECT_EQ(CloudServices::kStateLoggingIn, CloudServices::get_State()) << "the start-up gives nothing up";
        RunGameFrame();
        EXPECT_TRUE(GameTime::get_IsPaused()) << "still waiting";

        // Giving up the wait and ending the login are two things: the state goes offline and time
        // resumes, but loginInFlight stays up. Code that wants to know if a login may still be
        // answered has to look at the flag, not at the state.
        ASSERT_TRUE(CloudServices::StopWaitingForLogin()); // as the services' patience does
        EXPECT_FALSE(FieldOf<bool>(level, "pausedForServices"));
        EXPECT_FALSE(GameTime::get_IsPaused());
        EXPECT_EQ(CloudServices::kStateOffline, CloudServices::get_State());
        EXPECT_TRUE(CloudServices::loginInFlight) << "the login goes on";
        EXPECT_EQ(nullptr, CloudServices::StateChanged) << "the level's handler is removed";
    }
    // Put back by hand, because the shared settings are not among the things this fixture's
    // TearDown() resets.
    GameSettings::get_Instance()->settings->flagB = false;
}

TEST_F(LevelManagerTest, TheLayerWatchWaitsForTheLevelDataThenLooksForCollidersOnItsLayer)
{
    LevelManager* level = MakeLevelManager(UniqueName());
    // Two near misses: a collider on another layer, and an object on the right layer without a
    // collider. Neither counts, so the watch needs both on one object.
    ZozezEngine::GameObject* plain = Make("plain collider");
    plain->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::GameObject* bare = Make("surface without collider");
    bare->set_layer(ContraptionTests::kSurfaceLayer);
    RunGameFrame();
    EXPECT_FALSE(level->get_HasLayerObjects()) << "no collider on the layer";

    ZozezEngine::GameObject* surface = Make("surface");
    surface->set_layer(ContraptionTests::kSurfaceLayer);
    surface->AddComponent<ZozezEngine::BoxCollider>();
    LevelDataBuilder::building = true;
    // The watch from start-up has already ended with no result, so it is started again now that a
    // matching object exists.
    level->WatchLayerObjects();
    RunGameFrame();
    RunGameFrame();
    // The result has to be read while the building flag is still up. The flag is static and is
    // lowered before the check, so that it does not stay up for other tests.
    const bool whileBuilding = level->get_HasLayerObjects();
    LevelDataBuilder::building = false;
    EXPECT_FALSE(whileBuilding) << "the watch waits while the level data is built";
    RunGameFrame();
    EXPECT_TRUE(level->get_HasLayerObjects());
}

// Each column of the grid is scored by the free cells around it, and the building area moves so
// that the design's main part comes to that column beside the running one. The interface has to
// move with it, or the player would place parts where the contraption no longer is.
TEST_F(LevelManagerTest, TheBuildAreaMovesOverTheGroundToTheColumnWithMostFreeCells)
{
    const std::string name = UniqueName();
    // The ground is 200 units wide around x = 0, so the rows at 10 and 40 stand over it and the
    // row at 500 has nothing below.
    MakeGround(Vector3(0.0F, -0.5F, 0.0F), Vector3(200.0F, 1.0F, 4.0F), 0.0F);
    LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design({{0, 0, 5}, {0, 1, 10}}));
    GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1, ProgressTarget::Local);
    // Grid of 4 rows x 5 columns: columns -2 .. 2, and each tests the cells 3 beside it.
    struct Row
    {
        float mainX;
        std::vector<int32_t> blocked; // columns of the world (beside mainX) blocked in every row
        float column;
        float height;
    };
    // A column c sees the world columns c - 3 to c + 3 in 4 rows, 7 x 4 = 28 cells, and a blocked
    // column costs 4. In the first row columns -2, 1 and 2 each see a post and get 24, -1 gets 28
    // and 0 gets 28 + 1. In the second row column 0 sees the post at -3 and gets 24 + 1 = 25, so 1
    // wins over 2 by coming first.
    const Row rows[] = {
        // Columns -1 and 0 both see 28 free cells: column 0's extra point decides.
        {10.0F, {-5, 4}, 0.0F, 1.1F},
        // Columns 1 and 2 both see 28, column 0 sees 24 + 1: the earlier column keeps it.
        {40.0F, {-3}, 1.0F, 1.1F},
        // No ground below: the area stays at the main part's height, column 0 by its point.
        {500.0F, {}, 0.0F, 3.0F},
    };
    for (const Row& row : rows)
        for (int32_t x : row.blocked)
        {
            ZozezEngine::GameObject* post = Make("post");
            post->set_layer(ContraptionTests::kGroundLayer);
            // Centred at 2.6 and 5 high, a post reaches from 0.1 to 5.1 and so blocks its column
            // in all four rows. It is 0.2 wide and leaves the columns beside it free.
            post->get_transform()->set_position(Vector3(row.mainX + static_cast<float>(x), 2.6F, 0.0F));
            post->AddComponent<ZozezEngine::BoxCollider>()->set_size(Vector3(0.2F, 5.0F, 1.0F));
        }

    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 1);
    level->SetPartAllowance(10, 1);
    RunGameFrame();
    level->FinishIntro();
    // The main part's offset within the design. It is subtracted below because the area is moved
    // by the contraption's origin, while the column is meant for the main part.
    const float xb = level->get_ContraptionProto()->FindPartOfType10()->get_transform()->get_localPosition().x;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.mainX);
        level->SetGameState(6);
        RunGameFrame();
        ContraptionPart* main = level->get_ContraptionRunning()->FindPartOfType10();
        // The running main part is put at the row's place by hand, 3 units up; this height is also
        // the result where no ground is found below.
        main->get_transform()->set_position(Vector3(row.mainX, 3.0F, 0.0F));
        level->MoveBuildAreaToRunning();
        const Vector3 expected(row.mainX - xb + row.column, row.height, 0.0F);
        EXPECT_LT((level->get_ContraptionProto()->get_transform()->get_position() - expected).get_magnitude(), 1e-3F)
            << "expected column " << row.column;
        EXPECT_LT((level->get_BuildUi()->get_transform()->get_position() - expected).get_magnitude(), 1e-3F);
        level->SetGameState(1);
    }
}

// A part counts as attached if it shares the main part's group, or if it is near enough to it. The
// test breaks the frame's link first and then moves it closer step by step.
TEST_F(LevelManagerTest, APartCountsAsAttachedWhenLinkedToTheMainPartOrWithinTwoAndAHalfUnitsOfItsGroup)
{
    const std::string name = UniqueName();
    LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design({{0, 0, 5}, {0, 1, 10}}));
    GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1, ProgressTarget::Local);
    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 1);
    level->SetPartAllowance(10, 1);
    RunGameFrame();
    level->FinishIntro();
    EXPECT_FALSE(level->IsPartTypeAttached(5)) << "no run";
    level->SetGameState(6);
    Contraption* running = level->get_ContraptionRunning();
    ContraptionPart* main = running->FindPartOfType10();
    ContraptionPart* frame = running->FindPartOfType(5);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(level->IsPartTypeAttached(5)) << "jointed to the main part";
    EXPECT_FALSE(level->IsPartTypeAttached(42)) << "no part of the type";

    // Another group number is all it takes to count as broken off; the frame has not moved yet.
    // From here on the distance alone decides.
    frame->set_GroupIndex(main->get_GroupIndex() + 100); // broken off
    const Vector3 at = main->get_transform()->get_position();
    // The limit itself counts: 2.5 is attached and 2.6 is not. The distances are set without a
    // frame in between, so physics cannot shift either part before the check.
    const std::pair<float, bool> cases[] = {{10.0F, false}, {2.6F, false}, {2.5F, true}, {2.4F, true}, {0.5F, true}};
    for (const auto& [distance, attached] : cases)
    {
        frame->get_transform()->set_position(at + Vector3(0.0F, distance, 0.0F));
        EXPECT_EQ(attached, level->IsPartTypeAttached(5)) << distance;
    }
}

TEST_F(LevelManagerTest, DemonstrationStatesLoadTheirDesignWithTheMainPartLast)
{
    const std::string name = UniqueName();
    auto asset = [](ContraptionDataset* design)
    {
        const std::string text = ExportedDocument(design);
        auto* native =
            static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        native->Reset();
        native->SetScriptText(text);
        return static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native));
    };
    // The main part comes first in this design and last in the next one. Loading swaps it with the
    // last unit, so in the first design the unit at x = 1 moves to index 0, and the order of the
    // others is not kept. The second design stays as it is.
    ZozezEngine::TextAsset* first = asset(Design({{0, 1, 10}, {0, 0, 5}, {1, 0, 5}}));
    ZozezEngine::TextAsset* second = asset(Design({{2, 0, 5}, {2, 1, 10}}));

    ZozezEngine::GameObject* holder = Make("demonstrating level");
    // The object stays inactive until demoContraption is set, because the awake that reads the
    // field runs when the object is switched on.
    holder->SetActive(false);
    auto* early = holder->AddComponent<LevelManager>();
    early->demoContraption = first;
    holder->SetActive(true);
    ASSERT_EQ(1, early->demoContraptions->Count()) << "awake lists the first demonstration";
    EXPECT_EQ(first, early->demoContraptions->Get(0));
    ZozezEngine::Object::DestroyImmediate(holder);

    LevelManager* level = MakeLevelManager(name);
    level->SetPartAllowance(5, 2);
    level->SetPartAllowance(10, 1);
    level->demoContraption = first;
    // This level has had its awake before the field was set, so the list that awake would have
    // filled is filled by hand.
    level->demoContraptions->Add(first);
    level->demoContraptions->Add(second);
    RunGameFrame();
    level->FinishIntro();
    BuildModeUi* ui = level->get_BuildUi();
    // Placed through the interface like a player's part, so that entering the demonstration has
    // something to clear.
    ui->PlacePrefabAt(m_Data->GetPart(5), 0, 0);
    ASSERT_EQ(1, level->get_ContraptionProto()->get_Parts()->Count());

    level->SetGameState(12);
    EXPECT_EQ(12, level->get_GameState());
    EXPECT_EQ(0, level->get_ContraptionProto()->get_Parts()->Count()) << "the player's parts are cleared";
    ContraptionDataset* shown = level->demoDataset;
    ASSERT_NE(nullptr, shown);
    ASSERT_EQ(3, shown->Units->Count());
    EXPECT_EQ(10, shown->Units->Get(2)->partType) << "the main part comes last";
    EXPECT_EQ(1, shown->Units->Get(0)->x) << "the last unit took its place";

    level->SetGameState(1);
    // The index picks from the list and starts at 0, so 1 is the second design, recognised by its
    // units at x = 2.
    level->demoIndex = 1;
    level->SetGameState(19);
    EXPECT_EQ(19, level->get_GameState());
    ASSERT_NE(nullptr, level->demoDataset);
    EXPECT_EQ(2, level->demoDataset->Units->Get(0)->x);
    EXPECT_EQ(10, level->demoDataset->Units->Get(1)->partType) << "already last";
}

TEST_F(LevelManagerTest, StartUpPutsTheLevelInterfaceOverTheMainCameraAndGivesTheLevelASoundSource)
{
    ZozezEngine::GameObject* camera = Make("main camera");
    camera->set_tag(Managed::NewString(GameTags::kMainCamera));
    camera->get_transform()->set_position(Vector3(3.0F, 5.0F, -10.0F));
    ZozezEngine::GameObject* prefab = Make("level interface");
    prefab->get_transform()->set_position(Vector3(100.0F, 100.0F, 7.0F));
    LevelManager* level = MakeLevelManager(UniqueName());
    level->hudPrefab = prefab;
    EXPECT_EQ(nullptr, level->GetComponent<ZozezEngine::AudioSource>());
    RunGameFrame();
    ZozezEngine::GameObject* hud = FieldOf<ZozezEngine::GameObject*>(level, "hud");
    ASSERT_NE(nullptr, hud);
    EXPECT_NE(prefab, hud);
    // The copy carries the prefab's name without the "(Clone)" that the engine adds, so lookups by
    // name still find it.
    EXPECT_EQ("level interface", Managed::ToUtf8(hud->get_name()));
    // The copy takes x and y from the camera and keeps the prefab's own z: (3, 5) from the one and
    // 7 from the other. Taking the camera's z of -10 would put the interface into the camera's own
    // plane.
    EXPECT_EQ(Vector3(3.0F, 5.0F, 7.0F), hud->get_transform()->get_position());
    EXPECT_NE(nullptr, level->GetComponent<ZozezEngine::AudioSource>());
}

// Pressing play, a further demonstration, the end of a photo snapshot and the session's first
// collectible report their achievements complete to the signed-in game service; the
// collectible's once the player's item total is above the achievement's count, which the
// session remembers.
TEST_F(LevelManagerTest, PlayADemonstrationAPhotoAndTheFirstCollectibleReportTheirAchievements)
{
    // The reset runs in a destructor, so it also happens when an assertion leaves the test early.
    // The service script and the collectible flag are static and would otherwise carry over into
    // other tests.
    struct GameCenterReset
    {
        GameCenterReset() { ScriptedGameCenter::Reset(); }
        ~GameCenterReset()
        {
            ScriptedGameCenter::Reset();
            LevelManager::firstCollectibleReported = false;
        }
    } reset;
    auto* recorder = Make("sign-in")->AddComponent<StateRecorder>();
    Make("achievements")->AddComponent<AchievementManager>();
    auto* table = Make("data table")->AddComponent<DataTable>();
    std::shared_ptr<GameKit::ScriptedGameKit> service = ScriptedGameCenter::InstallWithEmptyTable(table);
    ScriptedGameCenter::SignIn(*service, recorder,
                               Managed::FindMethod(Managed::ClassOf<StateRecorder>(), "OnSignedIn", 1, 0));
    ASSERT_TRUE(recorder->signedIn);
    // Runs one frame so that pending reports go out, then takes and removes what the service
    // received. Calls that ignore the result serve to empty the list before the next step.
    const auto reported = [&service]
    {
        RunGameFrame();
        return ScriptedGameCenter::TakeReported(*service);
    };
    const auto count = [table](int32_t value)
    {
        DataRecord record{};
        record.value = value;
        // Both values are set alike, so it makes no difference which of the two the level reads.
        record.debugValue = value;
        table->SetRecord(Managed::NewString(LevelNames::kFirstCollectibleAchievement), record);
    };

    auto* native = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    native->Reset();
    native->SetScriptText(ExportedDocument(Design({{0, 0, 10}})));
    LevelManager* level = MakeLevelManager(UniqueName());
    level->SetPartAllowance(10, 1);
    level->demoContraptions->Add(static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(native)));
    RunGameFrame();
    level->FinishIntro();
    reported();

    table->SetRecord(Managed::NewString(LevelFlowNames::kPlayAchievement), DataRecord{});
    // The run is started through the event and not by SetGameState(), since it is pressing play
    // that reports the achievement.
    EventDispatcher<GameEvent>::Send(GameEvent(2));
    ASSERT_EQ(6, level->get_GameState());
    EXPECT_EQ(std::vector<std::string>{std::string(LevelFlowNames::kPlayAchievement) + " 100"}, reported());
    level->SetGameState(1);
    reported();

    level->SetGameState(19);
    EXPECT_EQ(std::vector<std::string>{std::string(LevelNames::kDemoAchievement) + " 100"}, reported());
    level->EndSnapshotSequence();
    EXPECT_EQ(6, level->get_GameState()) << "the snapshot resumes the run";
    EXPECT_EQ(std::vector<std::string>{std::string(LevelFlowNames::kSnapshotAchievement) + " 100"}, reported());

    LevelManager::firstCollectibleReported = false;
    auto* gem = Make("gem")->AddComponent<LevelCollectible>();
    gem->collectibleIdentifier = Managed::NewString("gem");
    const auto pick = [gem] { EventDispatcher<CollectiblePickedEvent>::Send(CollectiblePickedEvent(gem)); };
    // The item total has to be above the count, not equal to it. With a count of 1 the first pick
    // makes a total of 1 and reports nothing; the second makes 2 and reports.
    count(1);
    pick();
    EXPECT_TRUE(reported().empty()) << "one item is not above a count of one";
    EXPECT_FALSE(LevelManager::firstCollectibleReported);
    pick();
    EXPECT_EQ(std::vector<std::string>{std::string(LevelNames::kFirstCollectibleAchievement) + " 100"}, reported());
    EXPECT_TRUE(LevelManager::firstCollectibleReported) << "for the rest of the session";
}

TEST_F(LevelManagerTest, OnlyTheFirstLevelOfTheFirstGroupIsNotBeyondTheFirstLevel)
{
    struct Row
    {
        int32_t group;
        int32_t levelIndex;
        bool custom;
        bool beyond;
    };
    // A level counts as beyond the first if its group is above 0, or if the group is 0 and its
    // index is above 0. Custom mode is never beyond, as in (2, 3), and neither is a negative
    // group, whatever the index, as in (-1, 4).
    const Row rows[] = {{0, 0, false, false}, {0, 0, true, false},   {0, 1, false, true},  {2, 0, false, true},
                        {2, 3, true, false},  {-1, 0, false, false}, {-1, 4, false, false}};
    LevelManager* level = MakeLevel(1, 1);
    for (const Row& row : rows)
    {
        m_Flow->groupIndex = row.group;
        m_Flow->levelIndex = row.levelIndex;
        level->customMode = row.custom;
        EXPECT_EQ(row.beyond, level->IsBeyondFirstLevel()) << row.group << ", " << row.levelIndex;
    }
}

namespace
{
// A plain material on a fixed-function shader (the headless player has no GLSL device).
ZozezEngine::Material* MakeMaterial()
{
    return MakePlainMaterial("plain");
}
} // namespace

TEST_F(LevelManagerTest, StatesWithoutTheirRequiredObjectsRaiseAndKeepTheState)
{
    const std::string missing = "System.NullReferenceException";
    LevelManager* bare = MakeLevel(1, 1); // never started: no design, no template holder
    // State 17 needs none of the objects this level lacks, so it can be entered and serves as the
    // state that every failed change must leave in place.
    bare->SetGameState(17);
    // Listening starts after the change to 17, so the list must still be empty once all the
    // changes below have raised.
    StateRecorder* recorder = Listen();
    struct Row
    {
        const char* what;
        int32_t state;
        std::function<void()> arrange;
    };
    // The order matters: what a row arranges stays for the rows after it. The second row adds the
    // holder, so that the design is what is lacking, and the last adds a camera without its
    // effect.
    const Row rows[] = {
        {"building without the template holder", 1, [] {}},
        {"building without the design", 1, [&] { bare->templateHolder = Make("holder")->get_transform(); }},
        {"the intro without the design", 2, [] {}},
        {"the intro tour without the design", 3, [] {}},
        {"a run without the design", 6, [] {}},
        {"a snapshot without the camera", 16, [] {}},
        {"a snapshot without its effect", 16,
         [&] { Make(LevelNames::kSnapshotCameraObject)->AddComponent<SnapshotCamera>(); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        row.arrange();
        // The raised text has to begin with the exception's name; rfind() with position 0 looks at
        // the start and nowhere else. The state checked next shows that the objects are needed
        // before the new state is stored.
        EXPECT_EQ(0u, RaisedBy([&] { bare->SetGameState(row.state); }).rfind(missing, 0));
        EXPECT_EQ(17, bare->get_GameState());
    }
    EXPECT_EQ(0u, RaisedBy([&] { bare->SetGameState(19); }).rfind("System.ArgumentOutOfRangeException", 0))
        << "a further demonstration the level does not have";
    EXPECT_EQ(17, bare->get_GameState());
    EXPECT_TRUE(recorder->heard.empty()) << "no change announced";

    bare->contraptionProto = MakeContraption("design");
    bare->SetGameState(1);
    EXPECT_EQ(1, bare->get_GameState());
    // The camera without its effect goes first, because a second object of the same name would
    // leave it open which of them the level finds.
    ZozezEngine::Object::DestroyImmediate(
        ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kSnapshotCameraObject)));
    MakeSnapshotCamera();
    bare->SetGameState(16);
    EXPECT_EQ(16, bare->get_GameState());
}

TEST_F(LevelManagerTest, TheOverviewShowsTheGoalPartAndTheResultsTakeTheGoalsBackground)
{
    {
        // Without the interface's panels the level logs each missing one once and completes;
        // the overviews raise without their panel or contraption and keep the state.
        const std::string missing = "System.NullReferenceException: ";
        LevelManager* bare = MakeLevel(1, 1);
        m_HudRoot->SetActive(false);
        LogCapture log;
        bare->CompleteLevel();
        EXPECT_EQ(8, bare->get_GameState());
        // The second completion finds the interface gone again, yet the count below stays at 1: an
        // absent object is logged once and not at each use.
        bare->CompleteLevel();
        EXPECT_EQ(0u, RaisedBy([&] { bare->SetGameState(4); }).rfind(missing, 0)) << "no goal panel";
        EXPECT_EQ(8, bare->get_GameState());
        EXPECT_EQ(1, log.Count(std::string("missing required object: ") + LevelNames::kHudRoot));
        m_HudRoot->SetActive(true);
        EXPECT_EQ(0u, RaisedBy([&] { bare->SetGameState(4); }).rfind(missing, 0)) << "no building contraption";
        EXPECT_EQ(0u, RaisedBy([&] { bare->SetGameState(5); }).rfind(missing, 0)) << "no running contraption";
        // State 5 pauses the game when it succeeds. That time still runs shows it raised before
        // touching the pause, so a failed change does not leave the game frozen.
        EXPECT_FALSE(GameTime::get_IsPaused());
        EXPECT_EQ(8, bare->get_GameState());
    }

    // Goal-part prefabs told apart by their scale, which their icons copy.
    for (int32_t type : {36, 42})
    {
        ContraptionPart* part = Part(type);
        // Part 36 gets a scale of 3.6 and part 42 a scale of 4.2, and the plain goal icon has 1.
        // The icon's scale is thus enough to tell which prefab it was made from.
        const float scale = static_cast<float>(type) / 10.0F;
        part->get_transform()->set_localScale(Vector3(scale, scale, scale));
        m_Data->partPrefabs->Add(part->get_gameObject());
    }
    // Three separate materials, because the rows compare pointers: one shared material would make
    // every row pass.
    m_Data->resultsBackground36 = MakeMaterial();
    m_Data->resultsBackground42 = MakeMaterial();
    m_Data->resultsBackground = MakeMaterial();

    ZozezEngine::GameObject* root = m_HudRoot;
    ZozezEngine::GameObject* controls = Make("controls");
    controls->get_transform()->set_parent(root->get_transform());
    root->AddComponent<HudScreen>()->controlled = controls;
    ZozezEngine::GameObject* goal = m_GoalPanel->get_gameObject();
    GoalPanel* goalPanel = m_GoalPanel;
    ZozezEngine::GameObject* results = Make(LevelNames::kResultsPanelPath);
    results->get_transform()->set_parent(root->get_transform());
    auto* resultsPanel = results->AddComponent<ResultsPanel>();
    auto* renderer = results->AddComponent<ZozezEngine::MeshRenderer>();
    ZozezEngine::GameObject* resultScreen = Make(LevelNames::kResultScreenChild);
    resultScreen->get_transform()->set_parent(results->get_transform());

    struct Row
    {
        std::vector<int32_t> allowed;
        bool custom;
        float iconScale;
        ZozezEngine::Material* background;
        int32_t goalKind;
    };
    // Part 36 goes before part 42 when both are allowed, as in the goal test and unlike the
    // camera's choice. Custom mode ignores the goal parts and gives kind 0 with the plain
    // background.
    const Row rows[] = {
        {{36, 42}, false, 3.6F, m_Data->resultsBackground36, 1},
        {{42}, false, 4.2F, m_Data->resultsBackground42, 2},
        {{}, false, 1.0F, m_Data->resultsBackground, 0},
        {{36}, true, 1.0F, m_Data->resultsBackground, 0},
    };
    ZozezEngine::GameObject* previousIcon = nullptr;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        LevelManager* level = MakeLevel(1, 1);
        level->contraptionProto = MakeContraption("design");
        // Any object will do as the list: the level only has to hand the same pointer on to the
        // results panel, which the last check of the row compares.
        System::Object* challengeList = Managed::NewString("challenges");
        const LevelChallengeReader previousReader = InstallLevelChallengeReader(
            {[challengeList](LevelManager*) { return challengeList; }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        level->CollectChallenges();
        // The reader is installed for a single call and the one before it put back at once, so the
        // rest of the test and later tests are not affected.
        InstallLevelChallengeReader(previousReader);
        ASSERT_EQ(challengeList, level->get_Challenges());
        level->customMode = row.custom;
        for (int32_t type : row.allowed)
            level->SetPartAllowance(type, 1);
        // The completion hides the controls and shows the result screen, so each row puts both
        // back to the opposite first.
        controls->SetActive(true);

        level->SetGameState(4);
        ZozezEngine::GameObject* icon = goalPanel->get_Icon();
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(goal->get_transform(), icon->get_transform()->get_parent());
        EXPECT_NEAR(row.iconScale, icon->get_transform()->get_localScale().x, 1e-5F);
        // The icon of the row before is gone once this frame ends. In the first row there is none,
        // and IsAlive() is false for the null pointer.
        RunGameFrame();
        EXPECT_FALSE(ZozezEngine::IsAlive(previousIcon)) << "the earlier icon is gone";
        previousIcon = icon;

        resultScreen->SetActive(false);
        level->CompleteLevel();
        EXPECT_EQ(8, level->get_GameState());
        EXPECT_EQ(row.goalKind, level->GetCompletionGoalKind());
        EXPECT_TRUE(resultScreen->get_activeSelf()) << "the result screen is switched on";
        EXPECT_FALSE(controls->get_activeSelf()) << "the controls hide for the results";
        EXPECT_EQ(row.background, resultsPanel->get_Background());
        EXPECT_EQ(row.background, renderer->get_sharedMaterial());
        EXPECT_EQ(level->get_Challenges(), resultsPanel->get_Challenges()) << "the panel holds the level's challenges";
    }
}
// The connector pieces a frame part carries, by the side they stand on (l, r, u, d).
std::string ConnectorSides(ContraptionPart* part)
{
    std::string sides;
    ZozezEngine::Transform* transform = part->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        ZozezEngine::Transform* child = transform->GetChild(i);
        // Matches by the beginning of the name, so copies called "Connector(Clone)" count as well;
        // other children of the part are passed over.
        if (Managed::ToUtf8(child->get_gameObject()->get_name()).rfind("Connector", 0) != 0)
            continue;
        const Vector3 local = child->get_localPosition();
        // Pieces stand half a unit from the centre, so 0.25 separates a side from the middle. What
        // is neither left, right nor up is reported as down. Letters come in child order, so
        // callers with more than one piece sort them.
        sides += local.x < -0.25F ? "l" : local.x > 0.25F ? "r" : local.y > 0.25F ? "u" : "d";
    }
    return sides;
}

TEST_F(LevelManagerTest, AdjacentFramesShareOneConnectorThatGoesWithItsNeighbourAndIsClonedIntoTheRun)
{
    ZozezEngine::GameObject* connector = Make("Connector");
    // The prefab is itself an object in the scene, so it is moved far below the level, away from
    // the copies.
    connector->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    m_Data->connectorPrefab = connector;
    // The frames at (0, 0) and (1, 0) touch, while the main part at (3, 0) leaves a gap, so
    // exactly one pair can share a piece.
    LevelManager* level = StartSavedLevel(true, Design({{0, 0, 5}, {1, 0, 5}, {3, 0, 10}}),
                                          [](LevelManager* l) { l->SetPartAllowance(5, 2); });
    level->FinishIntro();
    level->SetGameState(1);
    Contraption* proto = level->get_ContraptionProto();
    ASSERT_NE(nullptr, proto);
    ContraptionPart* left = proto->FindPartAt(0, 0);
    ContraptionPart* right = proto->FindPartAt(1, 0);
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    EXPECT_EQ("r", ConnectorSides(left)) << "the first frame updated adds the piece between them";
    EXPECT_EQ("", ConnectorSides(right)) << "the second sees its neighbour's facing piece";
    EXPECT_TRUE(PartConnectors::AnyOnContraption(proto));
    // New children go to the end, so the last child is the piece. It stands half a unit to the
    // right, on the border of the two cells, and 0.01 nearer in z than the frame.
    const Vector3 piece = left->get_transform()->GetChild(left->get_transform()->get_childCount() - 1)->get_position();
    EXPECT_NEAR(left->get_transform()->get_position().x + 0.5F, piece.x, 1e-4F);
    EXPECT_NEAR(left->get_transform()->get_position().z - 0.01F, piece.z, 1e-4F);

    level->SetGameState(6);
    Contraption* running = level->get_ContraptionRunning();
    ASSERT_NE(nullptr, running);
    EXPECT_EQ("r", ConnectorSides(running->FindPartAt(0, 0))) << "the run starts with the design's pieces";
    level->SetGameState(1);

    // Removing the neighbour takes the piece away; placing one back brings it back.
    ContraptionPart* removed = proto->RemovePartAt(1, 0);
    ASSERT_EQ(right, removed);
    EXPECT_EQ("", ConnectorSides(left));
    // The same part comes back in another cell, above the left frame and not beside it, so a piece
    // kept from the old place would show as "r" instead of "u".
    proto->PlacePartAndNotify(0, 1, removed);
    EXPECT_EQ("u", ConnectorSides(left)) << "a frame above gets the piece on the up side";
    EXPECT_EQ("", ConnectorSides(removed));

    PartConnectors::RemoveAll(proto);
    EXPECT_EQ("", ConnectorSides(left));
    EXPECT_FALSE(PartConnectors::AnyOnContraption(proto));
}

// Which sides of a frame a non-frame neighbour accepts a piece on, by its side code and
// rotation: codes 1 to 4 one side each, 5 left and right (up and down when turned a step), 6
// the other way, 7 none, 0 by its connection kind.
TEST_F(LevelManagerTest, ANeighboursTurnedSideCodeDecidesWhichConnectorsAFrameShows)
{
    ZozezEngine::GameObject* connector = Make("Connector");
    connector->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    m_Data->connectorPrefab = connector;
    struct Case
    {
        int32_t sides, rotation, kind;
        const char* shown;
    };
    // The frame at (1, 1) with one neighbour of the case on each side: left, right, up, down.
    const Case cases[] = {
        {5, 0, 1, "lr"},   {5, 1, 1, "ud"}, {6, 0, 1, "ud"}, {6, 3, 1, "lr"}, {7, 0, 1, ""},
        {0, 0, 1, "lrud"}, {0, 0, 2, ""},   {1, 0, 1, "l"},  {2, 0, 1, "d"},  {1, 1, 1, "d"},
    };
    for (const Case& c : cases)
    {
        Contraption* contraption = MakeContraption();
        ContraptionPart* frame = Part(5);
        contraption->PlacePart(1, 1, frame, false);
        const int32_t cells[4][2] = {{0, 1}, {2, 1}, {1, 2}, {1, 0}};
        for (const auto& cell : cells)
        {
            ContraptionPart* neighbour = Part(10, c.kind);
            neighbour->connectionSides = c.sides;
            neighbour->rotation = c.rotation;
            contraption->PlacePart(cell[0], cell[1], neighbour, false);
        }
        PartConnectors::UpdateAll(contraption);
        std::string shown = ConnectorSides(frame);
        // Sorted on both sides, because the order in which the pieces are added is not part of the
        // rule.
        std::sort(shown.begin(), shown.end());
        std::string expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, shown) << "sides " << c.sides << " rotation " << c.rotation << " kind " << c.kind;
        // Updates are repeated during building, so a second one must neither double the pieces nor
        // drop them.
        PartConnectors::UpdateAll(contraption);
        std::string again = ConnectorSides(frame);
        std::sort(again.begin(), again.end());
        EXPECT_EQ(expected, again) << "a second update keeps the pieces as they are";
    }
}

// A piece stays only while its non-frame neighbour accepts it: the left neighbour's code 5
// turned a step reads as 6 and loses its piece at the next update, turned back it gets it
// again. Pieces on the up and down sides stand a quarter turn clockwise, the others unturned.
TEST_F(LevelManagerTest, AConnectorGoesWhenItsNeighbourTurnsAwayAndComesBackWhenItTurnsBack)
{
    ZozezEngine::GameObject* connector = Make("Connector");
    connector->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    m_Data->connectorPrefab = connector;
    Contraption* contraption = MakeContraption();
    ContraptionPart* frame = Part(5);
    contraption->PlacePart(1, 1, frame, false);
    ContraptionPart* left = Part(10, 1);
    // Code 5 accepts left and right and code 6 up and down, so the part on the left and the one
    // above each take a piece: "lu". Both have the same kind, so the side codes alone make the
    // difference.
    left->connectionSides = 5;
    contraption->PlacePart(0, 1, left, false);
    ContraptionPart* above = Part(10, 1);
    above->connectionSides = 6;
    contraption->PlacePart(1, 2, above, false);
    const auto shown = [frame]
    {
        std::string sides = ConnectorSides(frame);
        std::sort(sides.begin(), sides.end());
        return sides;
    };

    PartConnectors::UpdateAll(contraption);
    ASSERT_EQ("lu", shown());
    auto* component = frame->get_gameObject()->GetComponent<PartConnectors>();
    // The mask has to agree with the pieces that exist, since it is what the component remembers
    // between updates.
    EXPECT_EQ(PartConnectors::kLeft | PartConnectors::kUp, component->sideMask);
    ZozezEngine::Transform* transform = frame->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        ZozezEngine::Transform* piece = transform->GetChild(i);
        const bool vertical = piece->get_localPosition().y > 0.25F;
        // Angles are read from 0 to 360, so a quarter turn clockwise, -90 degrees, reads as 270.
        EXPECT_NEAR(vertical ? 270.0F : 0.0F, piece->get_eulerAngles().z, 1e-3F) << (vertical ? "up" : "left");
    }

    left->rotation = 1;
    PartConnectors::UpdateAll(contraption);
    EXPECT_EQ("u", shown()) << "turned, the neighbour no longer takes the left piece";
    EXPECT_EQ(PartConnectors::kUp, component->sideMask);
    // Two steps are half a turn, which maps left and right onto each other, so code 5 accepts the
    // same sides as unturned.
    left->rotation = 2;
    PartConnectors::UpdateAll(contraption);
    EXPECT_EQ("lu", shown()) << "turned again it does";
}

// Taking a side away destroys the pieces on that side under the component's own object and
// keeps the others.
TEST_F(LevelManagerTest, RemovingAConnectorSideDestroysOnlyThatSidesPieces)
{
    m_Data->connectorPrefab = Make("Connector");
    ZozezEngine::GameObject* holder = Make("holder");
    auto* component = holder->AddComponent<PartConnectors>();
    for (float x : {-0.5F, 0.5F})
    {
        // The pieces are made by hand, named as copies of the prefab are and placed half a unit to
        // each side, so the component's mask has to be set to match below.
        ZozezEngine::GameObject* piece = Make("Connector(Clone)");
        piece->get_transform()->set_parent(holder->get_transform());
        piece->get_transform()->set_localPosition(Vector3(x, 0.0F, 0.0F));
    }
    component->sideMask = PartConnectors::kLeft | PartConnectors::kRight;
    PartConnectors::RemoveConnector(component, PartConnectors::kLeft);
    // Checked without a frame in between: the piece is gone from the children as soon as the call
    // returns, so an update right afterwards does not see it.
    ASSERT_EQ(1, holder->get_transform()->get_childCount());
    EXPECT_GT(holder->get_transform()->GetChild(0)->get_localPosition().x, 0.0F) << "the right piece stays";
    EXPECT_EQ(PartConnectors::kRight, component->sideMask);
}

// The connector prefab is game data the frames need: without it, a piece to place or take away
// fails where the prefab is used; a frame with no piece to change reads nothing of it.
TEST_F(LevelManagerTest, WithoutAConnectorPrefabAFramePairFailsToShowItsPiece)
{
    m_Data->connectorPrefab = nullptr;
    // A frame on its own needs no piece, so the update gets through without the prefab and still
    // adds its component.
    Contraption* lone = MakeContraption();
    lone->PlacePart(0, 0, Part(5), false);
    PartConnectors::UpdateAll(lone);
    EXPECT_TRUE(PartConnectors::AnyOnContraption(lone)) << "the component is added before any piece";

    Contraption* pair = MakeContraption();
    pair->PlacePart(0, 0, Part(5), false);
    pair->PlacePart(1, 0, Part(5), false);
    EXPECT_THROW(PartConnectors::UpdateAll(pair), Managed::ManagedException);

    ZozezEngine::GameObject* connector = Make("Connector");
    m_Data->connectorPrefab = connector;
    // The same pair updates normally once the prefab is there: the failed attempt left nothing
    // behind that stops the piece from being added.
    PartConnectors::UpdateAll(pair);
    ASSERT_EQ("r", ConnectorSides(pair->FindPartAt(0, 0)));
    m_Data->connectorPrefab = nullptr;
    // Taking a piece away needs the prefab too, so the prefab has to stay set for as long as any
    // pieces exist.
    EXPECT_THROW(PartConnectors::RemoveAll(pair), Managed::ManagedException);
}

} // namespace LevelManagerTests
