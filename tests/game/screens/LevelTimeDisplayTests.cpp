// The level time and goal display and the countdown display: the text formats, the goal
// tiers and the countdown's sign, colour and refresh interval; and the shipped levels' limits.

#include "game/core/EventDispatcher.h"
#include "game/levels/LevelManager.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelTimeDisplay.h"
#include "game/screens/SpecialLevelTimer.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/game/screens/ShippedData.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace LevelTimeDisplayTests
{
using namespace ZozezEngine;

// Builds display and level objects in code, drives them with state events and stepped frames, and
// compares label text, colours and active flags. The helpers give child objects the names from the
// displays' own constants, so a display under test can find its labels. A test that depends on
// level settings creates the level manager first, then a display, sets the run time and reads the
// labels after a frame or a direct update call. The time display looks at the level's flag as it
// is enabled, so that order matters. The last test uses no scene and checks the shipped level data
// instead.
class LevelTimeDisplayTest : public GameTest
{
protected:
    void SetUp() override { StartScreensTestPlayer(); }

    // A child of parent holding a text label with a renderer.
    TextMesh* Label(GameObject* parent, const char* name)
    {
        GameObject* object = Make(name);
        // LabelMaterial reaches the colour through this renderer, so a label without one could be
        // neither coloured nor checked.
        object->AddComponent<MeshRenderer>();
        object->get_transform()->set_parent(parent->get_transform());
        return object->AddComponent<TextMesh>();
    }

    GameObject* Child(GameObject* parent, const char* name)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_parent(parent->get_transform());
        return object;
    }

    // timeColor: the running time label's colour before the display wakes.
    LevelTimeDisplay* TimeDisplay(Color timeColor = Color(1.0F, 1.0F, 1.0F, 1.0F))
    {
        GameObject* object = Make("time display");
        // The object stays inactive while it is built, so the display wakes only at the last
        // SetActive, with its children and tier colours in place. In a level without time goals
        // that same call makes it turn itself off, and the helper returns an inactive display.
        object->SetActive(false);
        GameObject* time = Child(object, LevelTimeDisplay::kTimeRootName);
        LabelMaterial(Label(time, LevelTimeDisplay::kLabelName))->set_color(timeColor);
        Label(time, LevelTimeDisplay::kShadowName);
        GameObject* goal = Child(object, LevelTimeDisplay::kGoalRootName);
        Label(goal, LevelTimeDisplay::kLabelName);
        Label(goal, LevelTimeDisplay::kShadowName);
        Child(object, LevelTimeDisplay::kGoalExtraName);
        auto* display = object->AddComponent<LevelTimeDisplay>();
        // One colour per tier: green, yellow, red. The channels tell them apart: red is 0 only in
        // tier 0, and green is 0 only in tier 2.
        display->tierColors = Managed::Array<Color>::New(3);
        display->tierColors->Data()[0] = Color(0.0F, 1.0F, 0.0F, 1.0F);
        display->tierColors->Data()[1] = Color(1.0F, 1.0F, 0.0F, 1.0F);
        display->tierColors->Data()[2] = Color(1.0F, 0.0F, 0.0F, 1.0F);
        object->SetActive(true);
        return display;
    }

    CountdownDisplay* Countdown()
    {
        GameObject* object = Make("countdown");
        // Inactive until complete, for the same reason as the time display: its root and both
        // labels must exist when it wakes.
        object->SetActive(false);
        GameObject* root = Child(object, CountdownDisplay::kRootName);
        Label(root, CountdownDisplay::kLabelName);
        Label(root, CountdownDisplay::kShadowName);
        auto* display = object->AddComponent<CountdownDisplay>();
        object->SetActive(true);
        return display;
    }

    // A level manager whose objective set has the time-challenge flag as given.
    LevelManager* Level(bool timeGoals)
    {
        GameObject* levelObject = Make("level manager");
        auto* level = levelObject->AddComponent<LevelManager>();
        // The other objective fields keep their defaults; tests that need a limit or a timer start
        // set them on the component.
        levelObject->AddComponent<LevelObjectiveSet>()->timeChallenge = timeGoals;
        return level;
    }

    static std::string Text(TextMesh* label) { return Managed::ToUtf8(label->get_text()); }
    static Material* LabelMaterial(TextMesh* label)
    {
        // The cast is unchecked, so the label must sit on an object that has a renderer, as those
        // made by Label do.
        return static_cast<Renderer*>(label->get_gameObject()->get_renderer())->get_material();
    }
    static Color LabelColor(TextMesh* label) { return LabelMaterial(label)->get_color(); }
};

TEST_F(LevelTimeDisplayTest, FormatTimeSplitsMinutesSecondsAndHundredthsAndCapsAtAnHour)
{
    const struct
    {
        float seconds;
        const char* text;
    } cases[] = {{75.456F, "01:15:45"}, {5000.0F, "59:59:99"}, {0.0F, "00:00:00"}, {59.999F, "00:59:99"}, {60.0F, "01:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Managed::ToUtf8(LevelTimeDisplay::FormatTime(c.seconds))) << c.seconds;
}

// The state only starts and stops the clock; whether the display shows at all is the
// level's time-challenge flag, looked at whenever the display is enabled.
TEST_F(LevelTimeDisplayTest, TheClockRunsInStateSixAndTheDisplayShowsOnlyWithTimeGoals)
{
    LevelManager* level = Level(true);
    auto* set = level->GetComponent<LevelObjectiveSet>();
    LevelTimeDisplay* display = TimeDisplay();
    GameObject* object = display->get_gameObject();
    ASSERT_TRUE(object->get_activeSelf()) << "time goals: shown";
    // State 6 comes first, so 9 has a running clock to stop; the states after it show that none of
    // them starts the clock again.
    for (const int32_t state : {6, 9, 8, 1, 5, 10, 4})
    {
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(state, 0));
        EXPECT_EQ(state == 6, display->running) << "state " << state;
        EXPECT_TRUE(object->get_activeSelf()) << "state " << state;
        EXPECT_TRUE(display->timeRoot->get_activeSelf()) << "state " << state;
        EXPECT_TRUE(display->goalRoot->get_activeSelf()) << "state " << state;
    }

    set->timeChallenge = false;
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    EXPECT_TRUE(object->get_activeSelf()) << "a state change leaves the display as it is";
    // Enabling is the moment the flag is read, so the object has to go off and on again before the
    // cleared flag has an effect.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_FALSE(object->get_activeSelf()) << "enabled without time goals: it turns itself off";
    EXPECT_FALSE(TimeDisplay()->get_gameObject()->get_activeSelf()) << "a new display in that level";
}

// The display hears the level's state from its waking until it is destroyed.
TEST_F(LevelTimeDisplayTest, TheDisplayHearsTheLevelStateFromWakingUntilItIsDestroyed)
{
    Level(true);
    // The handler is shared by all listeners of this event, so the test compares with a count
    // taken beforehand instead of expecting a fixed number. The level is created before that
    // count, which keeps any listener of its own out of the difference.
    const auto listeners = [] { return Managed::GetDelegateCallCount(EventDispatcher<GameStateChanged>::handler); };
    const int before = listeners();
    LevelTimeDisplay* display = TimeDisplay();
    EXPECT_EQ(before + 1, listeners());
    // Immediate destruction is needed because the listeners are counted on the next line, with no
    // frame in between.
    Object::DestroyImmediate(display->get_gameObject());
    EXPECT_EQ(before, listeners());
}

// A level's time-goal object is never missing: without time goals its targets are zero.
// A run starts at 0 s, so a second run, whose clock stands at 0 until the contraption moves
// (behind a retry's fade in, for a while), would draw those zeros as a target under the
// time. Without the time-challenge flag the display is off; a level with the flag but no
// target times carries targets of -1 (none), and shows only its running time.
TEST_F(LevelTimeDisplayTest, ARetriedRunDrawsNoTargetUnderTheTimeWhereTheLevelHasNone)
{
    LevelManager* level = Level(false);
    auto* set = level->GetComponent<LevelObjectiveSet>();
    const struct
    {
        bool flag;
        float target;
    } cases[] = {{false, 0.0F}, {true, -1.0F}};
    // Each case sets the flag and targets before making a new display, since an existing one would
    // not look at the flag again until it was re-enabled.
    for (const auto& c : cases)
    {
        set->timeChallenge = c.flag;
        set->timeGoal = LevelTimeGoal::New(c.target, c.target);
        LevelTimeDisplay* display = TimeDisplay();
        RunGameFrame(0.02);
        // Both passes reset the clock to 0, enter state 6 and draw a frame. The first then moves
        // to 4.5 s; the second stays at 0, where a target of 0 s would still count as reached in
        // time and would be drawn.
        for (const float ranFor : {4.5F, 0.0F})
        {
            level->set_RunTime(0.0F);
            EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 10));
            RunGameFrame(0.02);
            level->set_RunTime(ranFor);
            RunGameFrame(0.02);
            // A display that turned itself off can leave goalRoot's own flag set, so only the
            // state in the hierarchy tells whether the goal is visible. An active root with empty
            // text draws nothing either.
            const bool drawn = display->goalRoot->get_activeInHierarchy() && !Text(display->goalLabel).empty();
            EXPECT_FALSE(drawn) << c.flag << ": a run after one of " << ranFor << " s shows "
                                << Text(display->goalLabel);
            EXPECT_EQ(c.flag, display->get_gameObject()->get_activeSelf()) << c.flag;
            if (c.flag)
            {
                // Only a display left on is expected to write its time; 4.5 s reads as 4 seconds
                // and 50 hundredths.
                EXPECT_EQ(ranFor == 0.0F ? "00:00:00" : "00:04:50", Text(display->timeLabel));
            }
        }
        if (c.flag)
        {
            EXPECT_FALSE(display->goalExtra->get_activeSelf()) << "no target: the goal's extra hides";
        }
    }
}

// The goal is read as a time span of seconds, whose milliseconds the runtime rounds: the
// running time's truncation would lose a hundredth of 0.29 s (0.28999999) and of the cap.
TEST_F(LevelTimeDisplayTest, TheGoalTimeIsASpanOfSecondsRoundedToTheMillisecond)
{
    // At a run time of 0 every first target below is still reachable, so tier 0 supplies the text.
    Level(true)->set_RunTime(0.0F);
    LevelTimeDisplay* display = TimeDisplay();
    // Rounding ends at the millisecond: 75.456 s becomes 75456 ms, and its 456 ms still show as 45
    // hundredths, not 46.
    const struct
    {
        float target;
        const char* text;
    } cases[] = {{0.29F, "00:00:29"}, {4000.0F, "59:59:99"}, {75.456F, "01:15:45"}, {61.0F, "01:01:00"}};
    for (const auto& c : cases)
    {
        // The second target is one second later, so a wrong tier would show: for 61 s, tier 1
        // would read 01:02:00.
        display->timeGoal = LevelTimeGoal::New(c.target, c.target + 1.0F);
        display->UpdateGoal();
        EXPECT_EQ(c.text, Text(display->goalLabel)) << c.target;
    }
}

// A tier is reachable while the run time is not above its target. At 30 s, targets of 30 and 75
// give tier 0, 29 and 75.456 give tier 1, and 10 and 29.99 give neither, which empties the text
// and takes the third colour.
TEST_F(LevelTimeDisplayTest, TheGoalFollowsTheReachableTierAndEmptiesOnceBeyondTheLast)
{
    LevelManager* level = Level(true);
    level->set_RunTime(30.0F);
    // The label starts in a colour other than white, so the white found next must have been set by
    // the display.
    LevelTimeDisplay* display = TimeDisplay(Color(0.2F, 0.3F, 0.4F, 1.0F));
    const Color time = LabelColor(display->timeLabel);
    // With channels no greater than 1, the product is 1 only if all three are 1.
    EXPECT_EQ(1.0F, time.r * time.g * time.b) << "the running time is drawn white";
    GameObject* extra = display->goalExtra;

    // Setting the display's own goal and calling UpdateGoal tests the choice of tier without a
    // frame or a state event.
    display->timeGoal = LevelTimeGoal::New(30.0F, 75.0F);
    display->UpdateGoal();
    EXPECT_EQ("00:30:00", Text(display->goalLabel)) << "exactly the tier-0 target is still tier 0";
    // Yellow also has full green, so the missing red is what identifies tier 0.
    EXPECT_EQ(1.0F, LabelColor(display->goalLabel).g);
    EXPECT_EQ(0.0F, LabelColor(display->goalLabel).r);

    display->timeGoal = LevelTimeGoal::New(29.0F, 75.456F);
    display->UpdateGoal();
    EXPECT_EQ("01:15:45", Text(display->goalLabel));
    EXPECT_EQ("01:15:45", Text(display->goalShadowLabel));
    EXPECT_EQ(1.0F, LabelColor(display->goalLabel).r) << "tier 1 colour";
    EXPECT_TRUE(extra->get_activeSelf());

    display->timeGoal = LevelTimeGoal::New(10.0F, 29.99F);
    display->UpdateGoal();
    EXPECT_EQ("", Text(display->goalLabel));
    EXPECT_EQ(0.0F, LabelColor(display->goalLabel).g) << "tier 2 colour";
    EXPECT_FALSE(extra->get_activeSelf());

    // Targets of 0 s are targets too: at the 0 s a run starts with, tier 0 shows them; once
    // the time runs on, none is reachable.
    display->timeGoal = LevelTimeGoal::New(0.0F, 0.0F);
    // Equality counts as reachable here as well: 0 s against a target of 0 s is tier 0, while 30 s
    // is beyond both targets.
    level->set_RunTime(0.0F);
    display->UpdateGoal();
    EXPECT_EQ("00:00:00", Text(display->goalLabel));
    level->set_RunTime(30.0F);
    display->UpdateGoal();
    EXPECT_EQ("", Text(display->goalLabel));

    // The same target is not drawn again; the running time is written each frame.
    display->goalLabel->set_text(Managed::NewString("kept"));
    // Set directly in place of a state 6 event, so that the next frame writes the running time.
    display->running = true;
    // 75.456 s is still beyond both zero targets, so the goal is the same as the last one drawn,
    // and the marker text survives only if the display skips the redraw.
    level->set_RunTime(75.456F);
    RunGameFrame(0.02);
    EXPECT_EQ("kept", Text(display->goalLabel));
    EXPECT_EQ("01:15:45", Text(display->timeLabel));
    EXPECT_EQ("01:15:45", Text(display->timeShadowLabel));
}

// The text holds seconds and hundredths, with no minutes. The size is truncated and capped at
// 99:99 while the sign is kept: 12.345 gives 12:34 and -150 gives -99:99. Negative and other
// values alternate, so the colour has to change back each time, and zero counts as not negative.
TEST_F(LevelTimeDisplayTest, TheCountdownShowsSignColourAndClamp)
{
    CountdownDisplay* countdown = Countdown();
    const struct
    {
        float seconds;
        const char* text;
        bool reddish;
    } cases[] = {{-0.5F, "-00:50", true}, {12.345F, "12:34", false}, {-3.0F, "-03:00", true},
                 {150.0F, "99:99", false}, {-150.0F, "-99:99", true}, {0.0F, "00:00", false}};
    for (const auto& c : cases)
    {
        countdown->Show(c.seconds);
        EXPECT_EQ(c.text, Text(countdown->label)) << c.seconds;
        EXPECT_EQ(c.text, Text(countdown->shadowLabel)) << c.seconds;
        EXPECT_EQ(c.reddish, countdown->isNegative) << c.seconds;
        // The green channel is the marker for the colour: 0.4 for a negative value, 1 otherwise.
        EXPECT_NEAR(c.reddish ? 0.4F : 1.0F, LabelColor(countdown->label).g, 1e-6F) << c.seconds;
    }
}

TEST_F(LevelTimeDisplayTest, TheCountdownRunsFromTheLevelLimitAndRefreshesAtMostEvery30Milliseconds)
{
    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    set->timeLimit = 10.0F;
    // A frame passes before the limit is read back, so the components have been stepped once with
    // the value set above.
    RunGameFrame(0.1);
    EXPECT_EQ(10.0F, level->get_FloatSettingA()) << "the level's limit is its objectives' one";

    CountdownDisplay* countdown = Countdown();
    RunGameFrame(0.1);
    EXPECT_TRUE(countdown->root->get_activeSelf());
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 2));
    ASSERT_TRUE(countdown->running);

    // The countdown shows limit minus run time: 10 - 4 gives 06:00, and later 10 - 12.5 gives
    // -02:50.
    level->set_RunTime(4.0F);
    RunGameFrame(0.1);
    EXPECT_EQ("06:00", Text(countdown->label));
    level->set_RunTime(12.5F);
    // Two frames of 0.02 s straddle the interval: 0.02 s after the last refresh is too soon, 0.04
    // s is enough. The run time has already changed, so the old text proves that the refresh was
    // held back.
    RunGameFrame(0.02);
    EXPECT_EQ("06:00", Text(countdown->label)) << "0.02 s later: not refreshed";
    RunGameFrame(0.02);
    EXPECT_EQ("-02:50", Text(countdown->label));

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(5, 6));
    // The limit less this run time would read 09:00, and 0.1 s is well past the refresh interval,
    // so only the stopped state explains the old text.
    level->set_RunTime(1.0F);
    RunGameFrame(0.1);
    EXPECT_EQ("-02:50", Text(countdown->label)) << "not running: kept";

    set->timeLimit = 0.0F;
    // A new countdown is made for each changed setup, and a frame runs before its root is checked.
    CountdownDisplay* hidden = Countdown();
    RunGameFrame(0.1);
    EXPECT_FALSE(hidden->root->get_activeSelf()) << "no limit: hidden";

    set->timeLimit = 10.0F;
    // The limit is positive again, so the flag alone accounts for the hidden root.
    set->timeChallenge = true;
    CountdownDisplay* challenged = Countdown();
    RunGameFrame(0.1);
    EXPECT_FALSE(challenged->root->get_activeSelf()) << "a limit under time goals: hidden";
}

TEST_F(LevelTimeDisplayTest, AnActiveTimerObjectDrivesItsOwnDisplayInsteadOfTheCountdown)
{
    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    // The numbers give each source its own text: the timer's start is 7, the limit less the run
    // time is 10 - 2 = 8, and the timer's start less the run time is 7 - 2 = 5.
    set->timeLimit = 10.0F;
    set->timerStart = 7.0F;
    level->set_RunTime(2.0F);
    auto* timer = Make("timer")->AddComponent<SpecialLevelTimer>();

    CountdownDisplay* countdown = Countdown();
    // Assigned before the countdown's first frame, so that the first text already comes from the
    // timer.
    countdown->timerObject = timer;
    RunGameFrame(0.1);
    EXPECT_EQ("07:00", Text(countdown->label)) << "active timer: its start value";
    EXPECT_EQ(countdown, timer->display);
    EXPECT_FLOAT_EQ(7.0F, timer->remaining);

    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 2));
    // Both times are noted before the frame, to tell afterwards which of the two components wrote
    // the label.
    const float refreshed = countdown->lastRefresh;
    const float begun = timer->lastStep;
    // The run time stays at 2 s, so the drop from 7 to 6.75 can come only from the timer's own
    // stepping. The frame is also far longer than the countdown's refresh interval, yet
    // lastRefresh must not move.
    RunGameFrame(0.25);
    EXPECT_FLOAT_EQ(0.25F, ZozezEngine::Time::get_time() - begun);
    EXPECT_FLOAT_EQ(6.75F, timer->remaining) << "the timer's own clock runs on game time";
    EXPECT_EQ("06:75", Text(countdown->label)) << "and its step shows it";
    EXPECT_EQ(refreshed, countdown->lastRefresh) << "the timer's step leaves the refresh time";

    // Only the component is disabled; the countdown still refers to it but goes back to the
    // level's limit.
    timer->set_enabled(false);
    const float frozen = timer->remaining;
    RunGameFrame(0.1);
    EXPECT_EQ("08:00", Text(countdown->label)) << "disabled timer: the level limit counts";
    EXPECT_EQ(frozen, timer->remaining) << "a disabled timer takes no step";

    // This countdown meets the timer already disabled. It shows 7 - 2 and writes that 5 into the
    // timer, replacing the 6.75 it had stopped at.
    CountdownDisplay* late = Countdown();
    late->timerObject = timer;
    RunGameFrame(0.1);
    EXPECT_EQ("05:00", Text(late->label)) << "inactive timer at start: its start value less the elapsed time";
    EXPECT_FLOAT_EQ(5.0F, timer->remaining) << "the timer starts again from what the countdown showed";
}

// The countdown shows only in a level with a limit and without the time-challenge flag: no
// shipped level gives a limit it cannot show, and at least one level shows one.
TEST(ShippedLevelLimits, EveryLimitedLevelClearsTheTimeChallengeFlag)
{
    // The flag each manager prefab's objective set starts with.
    std::map<std::string, bool> prefabFlag;
    const JsonKit::Value prefabs = ScreenTests::ReadShippedJson("assets/levels/LevelPrefabs.json");
    for (const JsonKit::Value& object : prefabs.Find("objects")->items)
        if (const JsonKit::Value* components = object.Find("components"))
            for (const JsonKit::Value& component : components->items)
                if (const JsonKit::Value* fields = component.Find("fields");
                    fields && fields->Find("m_Script") && fields->Find("m_Script")->text == "LevelObjectiveSetScript")
                {
                    // A prefab that does not mention the flag counts as having it cleared.
                    const JsonKit::Value* flag = fields->Find("timeChallenge");
                    prefabFlag[object.Find("id")->text] = flag != nullptr && flag->boolean;
                }
    int limited = 0;
    for (const auto& entry : std::filesystem::directory_iterator(TestSourceDir() + "/data/levels"))
    {
        const std::string file = "levels/" + entry.path().filename().string();
        const JsonKit::Value level = ScreenTests::ReadShippedJson(file);
        for (const JsonKit::Value& node : level.Find("nodes")->items)
        {
            const JsonKit::Value* prefab = node.Find("prefab");
            // Nodes without a prefab, or whose prefab has no objective set, are skipped. The count
            // is tested first because indexing the map would add a missing prefab with a false
            // flag.
            if (prefab == nullptr || prefabFlag.count(prefab->text) == 0)
                continue;
            // The prefab's flag is the starting value, and the node's own description may replace
            // it. A prefab with the flag set passes with a limit of 30 s if the node clears the
            // flag.
            bool timeChallenge = prefabFlag[prefab->text];
            double limit = 0.0;
            if (const JsonKit::Value* description = node.Find("description"))
                for (const JsonKit::Value& component : description->items)
                    if (component.Find("component")->text == "LevelObjectiveSet")
                    {
                        const JsonKit::Value* members = component.Find("members");
                        if (const JsonKit::Value* flag = members->Find("timeChallenge"))
                            timeChallenge = flag->boolean;
                        // The value is parsed from its text form; std::stod throws if that is not
                        // a number, which fails the test.
                        if (const JsonKit::Value* value = members->Find("timeLimit"))
                            limit = std::stod(value->TextForm());
                    }
            // Zero means no limit, as it does for the countdown, so such a level may have the flag
            // either way.
            if (limit > 0.0)
            {
                ++limited;
                EXPECT_FALSE(timeChallenge) << file << ": a limit of " << limit << " s that never shows";
            }
        }
    }
    // Without this count the test would also pass if no node matched and nothing had been checked.
    EXPECT_GT(limited, 0) << "no shipped level has a time limit";
}
} // namespace LevelTimeDisplayTests
