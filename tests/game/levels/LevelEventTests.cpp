// Game events and keys reaching a started level: the state each code leads to from each
// state, ignored codes, the codes that trigger a run's parts, Escape per state, the hint
// offer and its return, demonstrations, and the hint prompt armed on returns to building
// (and the levels, hints and modes it skips).

#include "tests/game/FieldOf.h"
#include "tests/game/levels/LevelTestFixture.h"
#include "tests/managed/engine/RaisedBy.h"

#include "game/core/parts/BurstParts.h"
#include "game/core/parts/ExplosivePart.h"
#include "game/core/parts/PartNames.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/levels/LevelItems.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelPrefabSpawner.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "tests/support/LogCapture.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/NativeCallable.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>
#include <utility>

namespace LevelManagerTests
{
namespace
{
// Two helpers serve the tests below. One hands over a level already in building; the other raises
// a code through the shared dispatcher, so the level has to hear it through its own subscription
// and a test needs no direct call.
class LevelEventTest : public LevelManagerTest
{
protected:
    // A started level in state 1 with a saved one-part design.
    LevelManager* StartedLevel() { return StartSavedLevel(); }

    // Goes through the static dispatcher, so it reaches whatever is subscribed at that moment. A
    // test that needs a particular instance to react, or needs the raised exception, calls
    // OnGameEvent on that instance instead.
    static void Send(int32_t code) { EventDispatcher<GameEvent>::Send(GameEvent(code)); }
};

TEST_F(LevelEventTest, EachCodeLeadsFromEachStateToItsState)
{
    // A row reads as code, state before, state after: {13, 5, 6} says code 13 leads from the run's
    // overview back to the run, while {13, 4, 1} says the same code leads from state 4 to
    // building.
    struct Row
    {
        int32_t code;
        int32_t from;
        int32_t to;
    };
    const Row rows[] = {
        {1, 6, 1},  {1, 9, 1},  {2, 1, 6},   {2, 10, 6}, {2, 9, 6},  {6, 6, 5},   {6, 1, 4},
        {8, 1, 10}, {8, 6, 9},  {13, 5, 6},  {13, 4, 1}, {14, 9, 6}, {14, 10, 1}, {15, 6, 6},
        {20, 4, 1}, {29, 4, 1}, {28, 1, 16}, {30, 4, 1}, {21, 6, 1}, {40, 4, 1},  {26, 6, 13},
    };
    LevelManager* level = StartedLevel();
    // Made before the loop because the row {28, 1, 16} enters a state that needs the camera;
    // without it that row could not be checked along with the others.
    MakeSnapshotCamera(); // code 28's state
    StateRecorder* recorder = Listen();
    for (const Row& row : rows)
    {
        // Brings the level back to building first, because the row before may have ended in a
        // state such as 16 or 13, and the set-up of this row should not depend on it.
        level->SetGameState(1);
        if (row.from == 5)
            level->SetGameState(6); // the run overview needs a run
        level->SetGameState(row.from);
        // The moves made while setting up the row are recorded too. Emptying the list here makes
        // the first entry the one the code itself caused.
        recorder->heard.clear();
        Send(row.code);
        EXPECT_EQ(row.to, level->get_GameState()) << "code " << row.code << " from " << row.from;
        // The end state alone cannot show that a code was handled when it equals the starting one,
        // as in {15, 6, 6}. A recorded change proves it, and its second value must be the state
        // that was left.
        ASSERT_FALSE(recorder->heard.empty()) << "code " << row.code << " from " << row.from;
        EXPECT_EQ(row.from, recorder->heard.front().second) << "code " << row.code;
    }
}

// Event 20 and the first transition act on the scene's level manager, whichever instance
// is asked: a second, unset-up manager that hears them stays as it is.
TEST_F(LevelEventTest, ReturnToBuildingAndTheFirstTransitionActOnTheScenesLevelManager)
{
    LevelManager* level = StartedLevel();
    ASSERT_EQ(level, GameBehaviour::get_LevelManager());
    ZozezEngine::GameObject* otherObject = Make("other level manager");
    // Switched off before the component is added, so the second manager's start-up does not run
    // and it stays in state 0, which the last expectation in the loop relies on.
    otherObject->SetActive(false);
    auto* other = otherObject->AddComponent<LevelManager>();
    const std::pair<const char*, void (*)(LevelManager*)> asks[] = {
        {"event 20", [](LevelManager* m) { m->OnGameEvent(GameEvent(20)); }},
        {"first transition", [](LevelManager* m) { m->EnterInitialState(); }},
    };
    for (const auto& [what, ask] : asks)
    {
        // Put back to 4 before each request, since the first one leaves the level in 1 and the
        // second would then pass without doing anything.
        level->SetGameState(4);
        ask(other);
        EXPECT_EQ(1, level->get_GameState()) << what;
        EXPECT_EQ(0, other->get_GameState()) << what;
    }
}

TEST_F(LevelEventTest, IgnoredCodesChangeNothing)
{
    LevelManager* level = StartedLevel();
    StateRecorder* recorder = Listen();
    // The list includes 0 and -1 as well as gaps between handled codes. The state, the slot, the
    // recorder and the return count are checked together, because a code could leave the state at
    // 1 and still announce it again or count a return.
    for (int32_t code : {0, 5, 16, 17, 18, 22, 23, 24, 25, 31, 32, 43, 45, 60, -1})
    {
        Send(code);
        EXPECT_EQ(1, level->get_GameState()) << "code " << code;
        EXPECT_EQ(0, level->get_ContraptionSlot()) << "code " << code;
    }
    EXPECT_TRUE(recorder->heard.empty());
    EXPECT_EQ(0, FieldOf<int32_t>(level, "buildReturns"));
}

TEST_F(LevelEventTest, BackToBuildingPutsTheDesignAtTheStartRestartMakesAFreshRunAndClearEmpties)
{
    LevelManager* level = StartedLevel();
    Contraption* proto = level->get_ContraptionProto();
    Send(2);
    ASSERT_EQ(6, level->get_GameState());
    Contraption* first = level->get_ContraptionRunning();
    ASSERT_NE(nullptr, first);
    Send(15);
    // Destruction of the old run takes effect at the end of a frame, so without this frame the old
    // object would still count as alive. Afterwards the old pointer is just asked for liveness and
    // not used.
    RunGameFrame();
    EXPECT_FALSE(ZozezEngine::IsAlive(first)) << "restart destroys the running contraption";
    EXPECT_NE(nullptr, level->get_ContraptionRunning());
    // Moves the design well away from its start so that the position (0, 4, 0) expected after code
    // 1 has to come from the return to building and not from a design that never moved.
    proto->get_transform()->set_position(Vector3(9.0F, 9.0F, 0.0F));
    Send(1);
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_EQ(Vector3(0.0F, 4.0F, 0.0F), proto->get_transform()->get_position());
    EXPECT_EQ(nullptr, level->get_ContraptionRunning());
    // The restart by code 15 came before this and added nothing: one run, one restart and one
    // return to building make a count of 1.
    EXPECT_EQ(1, FieldOf<int32_t>(level, "buildReturns"));
    // Shows that the design still holds its part after the return, so the zero found after code 7
    // is the work of that code.
    ASSERT_EQ(1, proto->get_Parts()->Count());
    Send(7);
    EXPECT_EQ(0, proto->get_Parts()->Count()) << "clear empties the design";
    EXPECT_EQ(1, level->get_GameState());
}

// A return to building unloads unused assets once more than ten minutes have gathered on the
// unload clock, and starts the clock again; at ten minutes exactly it keeps counting.
TEST_F(LevelEventTest, BackToBuildingRestartsTheUnloadClockOnlyPastTenMinutes)
{
    LevelManager* level = StartedLevel();
    for (const auto& [before, after] : {std::pair{600.0F, 600.0F}, std::pair{600.5F, 0.0F}})
    {
        // The return has to come from a run, so each pass starts one before setting the clock. No
        // frame runs between setting the clock and sending code 1, so 600 is compared as exactly
        // 600 and stays, while 600.5 is past the limit and becomes 0.
        Send(2);
        ASSERT_EQ(6, level->get_GameState());
        FieldOf<float>(level, "unloadTimer") = before;
        Send(1);
        ASSERT_EQ(1, level->get_GameState());
        EXPECT_FLOAT_EQ(after, FieldOf<float>(level, "unloadTimer")) << before;
    }
}

// Code 11 sets off every explosive part of the run, code 12 fires the run's first burst
// thruster, or touches its central part when it carries none; each triggered part is given a
// zero push. Outside a run neither code does anything.
TEST_F(LevelEventTest, TriggerCodesFireTheRunsExplosivesOrItsFirstThrusterOnlyWhileRunning)
{
    LevelManager* level = StartedLevel();
    Send(2);
    ASSERT_EQ(6, level->get_GameState());
    Contraption* run = level->get_ContraptionRunning();
    ASSERT_NE(nullptr, run);
    // Parents the new object to the run, which is how the parts added here come to belong to it.
    // The callers spread them out: explosives at x -20 and 20, thrusters at -10 and 10, high above
    // the design.
    const auto child = [&](const char* name, float x)
    {
        ZozezEngine::GameObject* object = Make(name);
        object->get_transform()->set_parent(run->get_transform());
        object->get_transform()->set_position(Vector3(x, 30.0F, 0.0F));
        return object;
    };
    std::vector<ExplosivePart*> explosives;
    for (float x : {-20.0F, 20.0F})
        explosives.push_back(child("explosive", x)->AddComponent<ExplosivePart>());
    const auto thruster = [&](float x)
    {
        ZozezEngine::GameObject* object = child("thruster", x);
        // The thruster stays switched off while its arm children, fuse particles and contraption
        // are put in place, so its start-up runs at the later SetActive(true) with these already
        // there.
        object->SetActive(false);
        const auto add = [&](const char* name)
        {
            ZozezEngine::GameObject* made = Make(name);
            made->get_transform()->set_parent(object->get_transform());
            return made;
        };
        for (const char* arm : PartNames::kArmIndicators)
            add(arm);
        auto* part = object->AddComponent<BurstThrusterPart>();
        part->fuseParticles = add("fuse")->AddComponent<ZozezEngine::ParticleSystem>();
        FieldOf<Contraption*>(part, "contraption") = run;
        object->SetActive(true);
        // A non-zero force set beforehand makes the zero vector expected after the trigger a real
        // change and not merely the value the part began with.
        part->set_ZoneForce(Vector3(1.0F, 0.0F, 0.0F));
        return part;
    };
    // Creation order matters: the one made first is the one code 12 is expected to fire, and the
    // second must stay unfired.
    BurstThrusterPart* first = thruster(-10.0F);
    BurstThrusterPart* second = thruster(10.0F);
    ContraptionPart* central = run->get_CentralPart();
    ASSERT_NE(nullptr, central);

    // Code 8 pauses the run, leading from 6 to 9. The parts are all in place by now, so if codes
    // 11 and 12 do nothing it is because of the state and not because there is nothing to trigger.
    Send(8);
    ASSERT_EQ(9, level->get_GameState());
    Send(11);
    Send(12);
    for (ExplosivePart* part : explosives)
        EXPECT_FALSE(part->exploded) << "paused";
    EXPECT_FALSE(first->fired) << "paused";
    Send(14);
    ASSERT_EQ(6, level->get_GameState());

    // The same codes are sent again after code 14 resumed the run. They are sent one at a time so
    // that the effect of 11 can be checked on the thruster before 12 fires it.
    Send(11);
    for (ExplosivePart* part : explosives)
        EXPECT_TRUE(part->exploded) << "every explosive";
    EXPECT_FALSE(first->fired) << "code 11 fires no thruster";
    Send(12);
    EXPECT_TRUE(first->fired);
    EXPECT_EQ(Vector3(), first->get_StoredVector()) << "pushed with nothing";
    EXPECT_FALSE(second->fired) << "the first thruster only";

    // Removed immediately and not at the end of a frame, because code 12 is sent again without a
    // frame between, and a thruster still present would be picked ahead of the central part.
    ZozezEngine::Object::DestroyImmediate(first->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(second->get_gameObject());
    central->set_ZoneForce(Vector3(1.0F, 0.0F, 0.0F));
    Send(12);
    EXPECT_EQ(Vector3(), central->get_StoredVector()) << "without a thruster the central part";
    // Triggering parts is not a change of state: after three trigger codes in the run the level is
    // still in 6.
    EXPECT_EQ(6, level->get_GameState());
}

TEST_F(LevelEventTest, TheHintOfferReturnsToTheStateBeforeIt)
{
    LevelManager* level = StartedLevel();
    // Starts from 4 and not from building, so that coming back to 4 shows the remembered state is
    // used; from 1, a plain return to building would look the same.
    level->SetGameState(4);
    Send(26);
    EXPECT_EQ(13, level->get_GameState());
    EXPECT_EQ(4, FieldOf<int32_t>(level, "stateBeforeHint"));
    EXPECT_TRUE(FieldOf<bool>(level, "hintOffered"));
    Send(27);
    EXPECT_EQ(4, level->get_GameState());
}

TEST_F(LevelEventTest, ClosingTheHintOfferAfterAWinShowsTheResultsAgain)
{
    LevelManager* level = StartedLevel();
    ZozezEngine::GameObject* root = m_HudRoot;
    // Builds the panel and its result screen by the names the level looks them up by, below the
    // interface root. Both are switched off, so finding them active at the end means the level
    // turned them on.
    ZozezEngine::GameObject* results = Make(LevelNames::kResultsPanelPath);
    results->get_transform()->set_parent(root->get_transform());
    results->AddComponent<ResultsPanel>();
    ZozezEngine::GameObject* screen = Make(LevelNames::kResultScreenChild);
    screen->get_transform()->set_parent(results->get_transform());
    results->SetActive(false);
    screen->SetActive(false);
    // A finished level takes a different path when the hint offer closes: the results are opened
    // again, as the missing panel in the row for code 27 of the next test also shows.
    level->levelCompleted = true;
    level->SetGameState(8);
    Send(26);
    Send(27);
    EXPECT_EQ(8, level->get_GameState());
    EXPECT_TRUE(results->get_activeSelf());
    EXPECT_TRUE(screen->get_activeSelf());
}

TEST_F(LevelEventTest, EventsStopWithoutTheInterfaceOrTheResultsPanelAndKeepTheState)
{
    const std::string missing = "System.NullReferenceException";
    struct Row
    {
        int32_t code;
        int32_t from;
        bool withInterface;
        bool completed;
    };
    // Back to building and play place or ask the interface, and the interface applies an
    // item; closing the hint offer after a win opens the results panel, which this interface
    // lacks.
    const Row rows[] = {{1, 6, false, false}, {2, 1, false, false}, {35, 1, false, false}, {27, 13, true, true}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        LevelManager* level = StartedLevel();
        // The state is entered while the interface still exists. It is destroyed afterwards, so
        // the failure comes from the event under test and not from the set-up.
        level->SetGameState(row.from);
        level->levelCompleted = row.completed;
        level->allowItemD = true;
        // Two are held so that an item taken before the failure would show as 1. Together with the
        // unapplied design this checks that code 35 spends nothing when it cannot finish.
        LevelItems::SetCount(LevelItems::kItemD, 2);
        if (!row.withInterface)
            ZozezEngine::Object::DestroyImmediate(level->get_BuildUi()->get_gameObject());
        // Searching backwards from position 0 can match just at the start of the text, so a result
        // of 0 means the raised text begins with the exception's name; different text gives npos
        // and fails.
        EXPECT_EQ(0u, RaisedBy([&] { level->OnGameEvent(GameEvent(row.code)); }).rfind(missing, 0));
        EXPECT_EQ(row.from, level->get_GameState());
        EXPECT_EQ(2, LevelItems::GetCount(LevelItems::kItemD)) << "nothing spent";
        EXPECT_FALSE(LevelItems::IsApplied(level->get_ContraptionProto(), LevelItems::kItemD));
        // Each row starts a level of its own, so the one that was left without its interface is
        // removed before the next row begins.
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}

TEST_F(LevelEventTest, EscapeActsPerState)
{
    struct Row
    {
        int32_t from;
        int32_t to;
    };
    // 13 returns to the state before the hint offer (1 here); 5 and 16 ignore Escape.
    const Row rows[] = {{1, 10}, {6, 9}, {4, 1}, {9, 6}, {10, 1}, {13, 1}, {5, 5}, {16, 16}};
    LevelManager* level = StartedLevel();
    MakeSnapshotCamera();
    for (const Row& row : rows)
    {
        level->SetGameState(1);
        if (row.from == 5)
            level->SetGameState(6); // the run overview needs a run
        // The offer is opened by its event and not by setting state 13, because the event records
        // the state to return to, here 1. Setting the state directly would leave the return to
        // whatever was recorded before.
        if (row.from == 13)
            Send(26);
        else
            level->SetGameState(row.from);
        // Calls the handler directly, which tests what Escape does in each state apart from how
        // keys arrive. Each pause goes back to its own side: 9 to the run in 6, 10 to building in
        // 1.
        level->OnKeyPressed(LevelManager::kKeyEscape);
        EXPECT_EQ(row.to, level->get_GameState()) << "Escape in " << row.from;
    }
}

// The key handler joins the shared key event at start-up and leaves it when the level is
// disabled; enabling the level again does not bring it back.
TEST_F(LevelEventTest, KeysReachTheLevelFromItsStartUpUntilItIsDisabled)
{
    LevelManager* level = StartedLevel();
    level->SetGameState(1);
    SharedEvents::RaiseFirst(LevelManager::kKeyEscape);
    EXPECT_EQ(10, level->get_GameState()) << "Escape in building pauses";
    // Escape in the overview returns to building without a game event.
    level->set_enabled(false);
    // State 4 is used because Escape leaves it directly. A key that still reached the disabled
    // level would therefore move it to 1, whether or not the level hears game events at that
    // moment.
    level->SetGameState(4);
    SharedEvents::RaiseFirst(LevelManager::kKeyEscape);
    EXPECT_EQ(4, level->get_GameState()) << "a disabled level takes no keys";
    level->set_enabled(true);
    SharedEvents::RaiseFirst(LevelManager::kKeyEscape);
    EXPECT_EQ(4, level->get_GameState()) << "only start-up puts the handler on the key event";
}

TEST_F(LevelEventTest, NextDemonstrationWrapsAndOnlyTheFirstRunsAtNormalSpeed)
{
    LevelManager* level = StartedLevel();
    // The entries are null because the index moves by the number of entries, not by their content.
    // With three of them, index 1 goes to 2, and the next step reaches 3, the count, and becomes
    // 0.
    for (int i = 0; i < 3; ++i)
        level->demoContraptions->Add(nullptr);
    level->demoIndex = 1;
    Send(38);
    EXPECT_EQ(2, level->demoIndex);
    EXPECT_EQ(19, level->get_GameState());
    EXPECT_FALSE(level->fastDemo);
    Send(38);
    EXPECT_EQ(0, level->demoIndex) << "wraps at the count";
    EXPECT_TRUE(level->fastDemo);
}

TEST_F(LevelEventTest, TheDemonstrationPanelOffersADesignBeyondTheFirstLevelAndTheReplayOnceSeen)
{
    // The table keeps to one rule. Nothing is offered on the first level of the first group or
    // without a design. Otherwise a seen demonstration gives the play button, and an unseen one
    // gives the unlock button if an item is held or an offer can sell one.
    struct Row
    {
        const char* what;
        int32_t group;
        int32_t index;
        int32_t designs;
        bool seen;
        int32_t held;     // blueprints (item A)
        bool currencyOff; // no offer can sell one
        bool unlock;      // the unlock button shown
        bool play;        // the play button shown
    };
    const Row rows[] = {
        {"the first level", 0, 0, 1, false, 2, false, false, false},
        {"no design", 0, 1, 0, false, 2, false, false, false},
        {"not seen", 0, 1, 1, false, 2, false, true, false},
        {"seen", 1, 0, 1, true, 2, false, false, true},
        {"none held, an offer can sell one", 0, 1, 1, false, 0, false, true, false},
        {"none held and no offer", 0, 1, 1, false, 0, true, false, false},
        {"seen, none held and no offer", 1, 0, 1, true, 0, true, false, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        LevelManager* level = StartedLevel();
        level->hud = Make("level interface");
        ZozezEngine::GameObject* panel = Make("DemoPanel");
        panel->get_transform()->set_parent(level->hud->get_transform());
        auto child = [this](ZozezEngine::GameObject* parent, const char* name)
        {
            ZozezEngine::GameObject* made = Make(name);
            made->get_transform()->set_parent(parent->get_transform());
            return made;
        };
        ZozezEngine::GameObject* unlock = child(panel, "UnlockButton");
        auto* count = child(unlock, "CounterA")->AddComponent<ZozezEngine::TextMesh>();
        ZozezEngine::GameObject* play = child(panel, "PlayButton");
        ZozezEngine::GameObject* caption = child(panel, "Caption");
        for (int32_t i = 0; i < row.designs; ++i)
            level->demoContraptions->Add(nullptr);
        // The position in the level list is set after the level has started and just before the
        // panel is set up, which takes it from the flow to tell the first level from later ones:
        // group 1, index 0 is already beyond it.
        m_Flow->groupIndex = row.group;
        m_Flow->levelIndex = row.index;
        // The key is the level's name plus a suffix, so the mark belongs to this level. It is
        // written for false too, because rows share the saved progress and an earlier true would
        // otherwise remain.
        GameProgress::SetBool(Managed::NewString((m_Name + LevelManager::kDemoSeenSuffix).c_str()), row.seen,
                              ProgressTarget::Local);
        LevelItems::SetCount(LevelItems::kItemA, row.held);
        GameSettings::get_Instance()->settings->textOptionA =
            row.currencyOff ? Managed::NewString(GameSettings::kTextOptionAValue) : nullptr;

        level->SetUpDemoPanel();
        // The settings object is shared beyond this test, so the option is cleared right after the
        // call that needed it and before the results are checked.
        GameSettings::get_Instance()->settings->textOptionA = nullptr;
        EXPECT_EQ(row.unlock, unlock->get_activeSelf());
        EXPECT_EQ(row.play, play->get_activeSelf());
        // The caption follows the buttons: it is shown when one of the two is, and hidden when the
        // panel has nothing to offer.
        EXPECT_EQ(row.unlock || row.play, caption->get_activeSelf());
        if (row.unlock)
        {
            EXPECT_EQ(std::to_string(row.held), Managed::ToUtf8(count->get_text())) << "item A's count";
        }
    }
}

TEST_F(LevelEventTest, NextDemonstrationShowsItsLetterOnThePanelAndAnEmptyLabelRestartsAtTheFirst)
{
    LevelManager* level = StartedLevel();
    for (int i = 0; i < 3; ++i)
        level->demoContraptions->Add(nullptr);
    level->hud = Make("level interface");
    ZozezEngine::GameObject* panel = Make("DemoPanel");
    panel->get_transform()->set_parent(level->hud->get_transform());
    // The letters sit on the panel's play button.
    ZozezEngine::GameObject* play = Make("PlayButton");
    play->get_transform()->set_parent(panel->get_transform());
    ZozezEngine::TextMesh* labels[2] = {};
    const char* names[2] = {"LabelA", "LabelB"};
    for (int i = 0; i < 2; ++i)
    {
        ZozezEngine::GameObject* holder = Make(names[i]);
        holder->get_transform()->set_parent(play->get_transform());
        labels[i] = holder->AddComponent<ZozezEngine::TextMesh>();
        // Both labels start at A to match index 0, so one step must give index 1 and the letter B
        // on both.
        labels[i]->set_text(Managed::NewString("A"));
    }
    level->demoIndex = 0;
    Send(38);
    EXPECT_EQ(1, level->demoIndex);
    EXPECT_EQ("B", Managed::ToUtf8(labels[0]->get_text()));
    EXPECT_EQ("B", Managed::ToUtf8(labels[1]->get_text()));

    // Just the first label is emptied; the second still reads B. Both must turn to A and the index
    // must go from 1 to 0 instead of on to 2, which shows that the first label decides for both.
    labels[0]->set_text(Managed::NewString(""));
    Send(38);
    EXPECT_EQ(0, level->demoIndex) << "an empty first label starts the letters again";
    EXPECT_EQ("A", Managed::ToUtf8(labels[0]->get_text()));
    EXPECT_EQ("A", Managed::ToUtf8(labels[1]->get_text()));
    EXPECT_EQ(19, level->get_GameState());
}

TEST_F(LevelEventTest, ADemonstrationRequestNeedsTheUnlockAndMarksASingleDemonstrationSeen)
{
    LevelManager* level = StartedLevel();
    level->demoContraptions->Add(nullptr);
    // Sent once before the unlock is saved and once after, with the design already in the list, so
    // the saved unlock is the sole difference between staying in 1 and reaching 12.
    Send(9);
    EXPECT_EQ(1, level->get_GameState()) << "locked";
    GameProgress::SetBool(Managed::NewString(LevelManager::kDemosUnlockedKey), true, ProgressTarget::Local);
    Send(9);
    EXPECT_EQ(12, level->get_GameState());
    // Read with a default of false, so true can come just from a stored mark. With a single design
    // in the list, one request is enough to mark the level as seen.
    EXPECT_TRUE(GameProgress::GetBool(Managed::NewString((m_Name + LevelManager::kDemoSeenSuffix).c_str()), false,
                                      ProgressTarget::Local, nullptr));
}

TEST_F(LevelEventTest, TheHintPromptArmsOnTheThirdReturnOnlyAndRaisesTheHintOffer)
{
    LevelManager* level = StartedLevel();
    System::String* countKey = Managed::NewString(LevelManager::kHintPromptCountKey);
    // Begins at 1, below the limit of 3, so the prompt may still arm and the final value of 2
    // shows that four returns added exactly one.
    GameProgress::SetInt(countKey, 1, ProgressTarget::Local);
    for (int32_t ret = 1; ret <= 4; ++ret)
    {
        level->SetGameState(6);
        level->SetGameState(1);
        EXPECT_EQ(ret == 3, FieldOf<bool>(level, "hintPromptPending")) << "return " << ret;
        // Arming and offering are separate steps: the return sets the pending flag, and the next
        // frame turns it into state 13. The flag therefore has to be checked before this frame.
        RunGameFrame();
        EXPECT_EQ(ret == 3 ? 13 : 1, level->get_GameState()) << "return " << ret;
        // Closes the offer so that the fourth pass starts from building again; that pass then
        // shows that a later return does not arm the prompt a second time.
        if (ret == 3)
            Send(27);
    }
    EXPECT_EQ(2, GameProgress::GetInt(countKey, 0, ProgressTarget::Local, nullptr)) << "counted once";
}

// Building after a run or its pause clears the run and counts a return; building from the
// run's overview or a paused build leaves the run and the count alone.
TEST_F(LevelEventTest, OnlyAReturnFromARunOrItsPauseClearsTheRunAndCounts)
{
    LevelManager* level = StartedLevel();
    const std::pair<int32_t, bool> rows[] = {{6, true}, {9, true}, {5, false}, {10, false}};
    for (const auto& [from, cleared] : rows)
    {
        SCOPED_TRACE(from);
        level->SetGameState(6);
        Contraption* run = level->get_ContraptionRunning();
        ASSERT_TRUE(ZozezEngine::IsAlive(run));
        // The level is already in the run for the row starting at 6, so that row goes straight
        // back to building. The other states are entered from the run, which leaves a live run to
        // be kept or cleared.
        if (from != 6)
            level->SetGameState(from);
        // The count keeps growing across the rows, so each row compares with the value just before
        // its own return: the rows for 6 and 9 add 1, those for 5 and 10 add 0.
        const int32_t returns = FieldOf<int32_t>(level, "buildReturns");
        level->SetGameState(1);
        EXPECT_EQ(returns + (cleared ? 1 : 0), FieldOf<int32_t>(level, "buildReturns"));
        EXPECT_EQ(cleared ? nullptr : run, level->get_ContraptionRunning());
        // The level lets go of a cleared run at once, but the object itself dies at the end of the
        // frame, so its liveness is checked after one has run.
        RunGameFrame();
        EXPECT_EQ(!cleared, ZozezEngine::IsAlive(run));
        // The rows for 5 and 10 leave their run in place. Removing it here makes the next row
        // begin with a new one; after a cleared row there is none left and the call has nothing to
        // remove.
        level->DestroyRunningContraption();
    }
}

// The third return arms the hint prompt only for a level not yet done, not prompted before,
// with no hint offered yet, outside custom mode.
TEST_F(LevelEventTest, TheHintPromptSkipsADoneOrPromptedLevelAnOfferedHintAndCustomMode)
{
    // One value for each condition that blocks the prompt, plus None as the control. A row sets a
    // single condition, so a prompt that stays unarmed can be put down to that one.
    enum Gate
    {
        None,
        Done,
        Prompted,
        Offered,
        Custom
    };
    const std::pair<const char*, Gate> rows[] = {{"a fresh level", None},
                                                 {"a done level", Done},
                                                 {"a level prompted before", Prompted},
                                                 {"a hint already offered", Offered},
                                                 {"custom mode", Custom}};
    LevelManager* level = StartedLevel();
    System::String* countKey = Managed::NewString(LevelManager::kHintPromptCountKey);
    for (const auto& [what, gate] : rows)
    {
        SCOPED_TRACE(what);
        // Rows share one level and the saved progress. Wiping the progress and resetting the
        // fields removes the marks, the count and the armed flag of the row before, and makes the
        // third pass of the inner loop the third return again.
        GameProgress::DeleteAll();
        FieldOf<int32_t>(level, "buildReturns") = 0;
        FieldOf<bool>(level, "hintOffered") = gate == Offered;
        FieldOf<bool>(level, "hintPromptPending") = false;
        level->customMode = gate == Custom;
        if (gate == Done)
            GameProgress::MarkNameB(Managed::NewString(m_Name.c_str()));
        if (gate == Prompted)
            GameProgress::SetInt(Managed::NewString((LevelManager::kHintPromptLevelPrefix + m_Name).c_str()), 1,
                                 ProgressTarget::Local);
        // No frame runs in this loop, so an armed prompt stays pending and does not become an
        // offer that would change the state before the checks.
        for (int32_t ret = 1; ret <= 3; ++ret)
        {
            level->SetGameState(6);
            level->SetGameState(1);
        }
        const bool armed = gate == None;
        EXPECT_EQ(armed, FieldOf<bool>(level, "hintPromptPending"));
        // The count is already 1 here although no offer has been shown, so it rises when the
        // prompt is armed and not when the player sees it.
        EXPECT_EQ(armed ? 1 : 0, GameProgress::GetInt(countKey, 0, ProgressTarget::Local, nullptr));
    }
}

// Play waits while the interface holds a part the player is placing.
TEST_F(LevelEventTest, PlayIsIgnoredWhileThePlayerHoldsAPart)
{
    LevelManager* level = StartedLevel();
    // Index 0 is a held part like any other, so it is the lowest value that must block play; -1
    // means that nothing is held and lets the same code start the run.
    FieldOf<int32_t>(level->get_BuildUi(), "heldIndex") = 0;
    Send(2);
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_EQ(nullptr, level->get_ContraptionRunning());
    FieldOf<int32_t>(level->get_BuildUi(), "heldIndex") = -1;
    Send(2);
    EXPECT_EQ(6, level->get_GameState());
}

TEST_F(LevelEventTest, TheHintPromptStopsOnceTheGlobalCountIsThree)
{
    // Saved before the level starts and set to exactly the limit: at 3 the prompt no longer arms,
    // while the earlier test starting at 1 still sees it arm.
    GameProgress::SetInt(Managed::NewString(LevelManager::kHintPromptCountKey), 3, ProgressTarget::Local);
    LevelManager* level = StartedLevel();
    for (int32_t ret = 1; ret <= 3; ++ret)
    {
        level->SetGameState(6);
        level->SetGameState(1);
    }
    EXPECT_FALSE(FieldOf<bool>(level, "hintPromptPending"));
    // Confirms that the third return was really reached, so the unarmed prompt is due to the saved
    // count and not to returns that were not counted.
    EXPECT_EQ(3, FieldOf<int32_t>(level, "buildReturns"));
}
} // namespace
} // namespace LevelManagerTests

namespace LevelManagerTests
{
namespace
{
using RelayTest = LevelManagerTest;

TEST_F(RelayTest, AJointBreakReachesTheHandlerWithItsComponentAndNoHandlerIsQuiet)
{
    RelayProbe* probe = Make("probe")->AddComponent<RelayProbe>();
    ZozezEngine::GameObject* quiet = Make("no handler");
    quiet->AddComponent<JointBreakEvent>();
    float force = 12.0F;
    // The message passes its force as a boxed float, the form a managed method argument takes.
    // This relay has no handler, so the call must simply end, and the probe must have heard
    // nothing.
    quiet->SendMessage(Managed::NewString("OnJointBreak"), Managed::Box(Managed::ClassOf<float>(), &force));
    EXPECT_TRUE(probe->breaks.empty());

    ZozezEngine::GameObject* jointed = Make("jointed");
    auto* relay = jointed->AddComponent<JointBreakEvent>();
    // Looks the method up by name with one parameter, the component. The delegate binds it to the
    // probe, so a break reported by the relay arrives in the probe's list.
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<RelayProbe>(), "OnBreak", 1, 0);
    relay->handler =
        static_cast<JointBreakHandler*>(Managed::CreateDelegate(Managed::ClassOf<JointBreakHandler>(), probe, method));
    jointed->SendMessage(Managed::NewString("OnJointBreak"), Managed::Box(Managed::ClassOf<float>(), &force));
    ASSERT_EQ(1U, probe->breaks.size());
    // The handler is given the relay component itself and not the force that came with the
    // message, so a listener can tell which joint broke.
    EXPECT_EQ(relay, probe->breaks[0]);

    // The handler cannot become a native function pointer: its argument is a component.
    EXPECT_EQ("System.NotSupportedException: Cannot marshal type 'JointBreakEvent'.",
              RaisedBy([relay] { Managed::NativeCallable<void(JointBreakEvent*)>::GetFunctionPointer(relay->handler); }));
}

TEST_F(RelayTest, AnAnnouncerWithoutTheSceneFlowFailsAndStays)
{
    RelayProbe* probe = Make("probe")->AddComponent<RelayProbe>();
    auto* handler = EventDispatcher<GameStateEvent>::MakeHandler(probe, "OnGameState");
    EventDispatcher<GameStateEvent>::Subscribe(handler);
    ZozezEngine::GameObject* announcer = Make("announcer");
    // Kept switched off so that the announcer does not announce by itself at start-up. The direct
    // call further down is then the one attempt, and what it raises can be caught.
    announcer->SetActive(false);
    auto* relay = announcer->AddComponent<GameStateAnnouncer>();
    // The player keeps a scene-flow manager: it is put out of reach for the call.
    GameFlow* kept = GameFlow::get_Instance();
    ZozezEngine::GameObject* keptObject = ZozezEngine::IsAlive(kept) ? kept->get_gameObject() : nullptr;
    if (keptObject != nullptr)
        keptObject->SetActive(false);
    // The object is switched off and the static pointer cleared, so the flow is out of reach both
    // ways. Both are put back right after the call, before the frame runs and the results are
    // checked.
    GameFlow::instance = nullptr;
    const std::string raised = RaisedBy([relay] { relay->Announce(); });
    if (keptObject != nullptr)
        keptObject->SetActive(true);
    GameFlow::instance = kept;
    // Gives a delayed removal the chance to happen. The announcer being alive after this frame
    // means the failed call did not get as far as asking for its removal.
    RunGameFrame();
    EventDispatcher<GameStateEvent>::Unsubscribe(handler);
    EXPECT_EQ(0U, raised.rfind("System.NullReferenceException", 0)) << raised;
    EXPECT_TRUE(probe->states.empty());
    EXPECT_TRUE(ZozezEngine::IsAlive(announcer)) << "the object is not removed";
}

TEST_F(RelayTest, TheAnnouncerSendsTheFlowStateOnceAndGoes)
{
    RelayProbe* probe = Make("probe")->AddComponent<RelayProbe>();
    auto* handler = EventDispatcher<GameStateEvent>::MakeHandler(probe, "OnGameState");
    EventDispatcher<GameStateEvent>::Subscribe(handler);
    GameFlow* flow = Make("flow")->AddComponent<GameFlow>();
    const int32_t state = flow->get_GameState();
    ZozezEngine::GameObject* announcer = Make("announcer");
    // The number is kept instead of the pointer because the object is expected to be destroyed;
    // looking the number up later gives null once it is gone, without touching freed memory.
    const int32_t id = announcer->GetInstanceID();
    announcer->AddComponent<GameStateAnnouncer>();
    RunGameFrame();
    // The second frame would expose a repeated announcement. The list must hold exactly one state,
    // the one read from the flow before the announcer was made.
    RunGameFrame();
    EventDispatcher<GameStateEvent>::Unsubscribe(handler);
    EXPECT_EQ(std::vector<int32_t>{state}, probe->states);
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id));
}

TEST_F(RelayTest, TheSignalRunsItsSubscribersInOrderOnceAndAnUnsubscribeDoesNotCutTheCall)
{
    auto* first = Make("first")->AddComponent<RelayProbe>();
    auto* second = Make("second")->AddComponent<RelayProbe>();
    auto makeHandler = [](RelayProbe* target, const char* name)
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<RelayProbe>(), name, 0, 0);
        return static_cast<SignalHandler*>(Managed::CreateDelegate(Managed::ClassOf<SignalHandler>(), target, method));
    };
    // Without subscribers the event still holds its empty handler.
    ASSERT_NE(nullptr, OneShotSignal::get_Raised());
    Make("lonely signal")->AddComponent<OneShotSignal>();
    RunGameFrame();

    SignalHandler* a = makeHandler(first, "OnSignal");
    SignalHandler* b = makeHandler(second, "OnSignal");
    // The probe needs its own delegate to take itself off the event from inside the call. The
    // removal builds a new handler list, so the call in progress still goes on to the second
    // subscriber.
    first->self = a;
    first->unsubscribeOnSignal = true;
    OneShotSignal::add_Raised(a);
    OneShotSignal::add_Raised(b);
    // The order list is static and shared by the probes, so it is emptied to hold just the calls
    // made by the signal that follows.
    RelayProbe::SignalOrder().clear();
    ZozezEngine::GameObject* signal = Make("signal");
    const int32_t id = signal->GetInstanceID();
    signal->AddComponent<OneShotSignal>();
    RunGameFrame();
    RunGameFrame();
    EXPECT_EQ(1, first->signals);
    EXPECT_EQ(1, second->signals) << "the later subscriber still ran after the first left";
    EXPECT_EQ((std::vector<const RelayProbe*>{first, second}), RelayProbe::SignalOrder()) << "in subscription order";
    EXPECT_EQ(nullptr, ::Object::IDToPointer(id));

    // A second instance raises the same static event: the first probe left during the earlier call
    // and stays at 1, while the second goes from 1 to 2.
    Make("signal again")->AddComponent<OneShotSignal>();
    RunGameFrame();
    EXPECT_EQ(1, first->signals) << "unsubscribed";
    EXPECT_EQ(2, second->signals) << "subscribers stay across instances";
    // The event outlives the objects of this test, so the remaining handler is taken off; the
    // other one removed itself during the first signal.
    OneShotSignal::remove_Raised(b);
}

// The shared level scene's spawner makes a clone of the current level's prefab (the object of
// its level builder, whose build then runs) and goes; past the end of the level list it makes
// nothing and still goes. The state applier takes a queued state only.
TEST_F(RelayTest, TheSpawnerMakesTheCurrentLevelAndGoesAndTheApplierTakesAQueuedState)
{
    // The process number keeps the name apart from that of another test process running at the
    // same time, and lets the log check look for this one clone.
    const std::string name = "SpawnedLevel" + std::to_string(getpid());
    ZozezEngine::GameObject* prefab = Make(name.c_str());
    prefab->AddComponent<LevelDataBuilder>();
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Registered in lower case and without folder prefix or extension. With process number 42, the
    // asset path Assets/Resources/Levels/SpawnedLevel42.prefab has to lead the spawner to the
    // entry levels/spawnedlevel42.
    GetResourceManager()->AddResource("levels/" + lower, prefab->GetInstanceID());
    GameFlow* flow = Make("flow")->AddComponent<GameFlow>();
    LevelSet* group = LevelSet::New(Managed::NewString("group"));
    group->levels->Add(LevelEntry::New(Managed::NewString("first")));
    group->levels->Get(0)->assetPath = Managed::NewString(("Assets/Resources/Levels/" + name + ".prefab").c_str());
    flow->SelectGroup(group);

    // The group holds one level, so index 0 is the listed one and index 1 equals the count, the
    // first position past the end.
    for (const int32_t index : {0, 1})
    {
        SCOPED_TRACE(index == 0 ? "the listed level" : "past the list's end");
        FieldOf<int32_t>(flow, "levelIndex") = index;
        // Made anew in each pass, so the building error of the first pass is not counted in the
        // second, where none is expected.
        LogCapture log;
        ZozezEngine::GameObject* spawner = Make("level spawner");
        const int32_t id = spawner->GetInstanceID();
        spawner->AddComponent<LevelPrefabSpawner>();
        RunGameFrame();
        // The clone's build fails for want of level data: its error names the clone.
        EXPECT_EQ(index == 0 ? 1 : 0, log.Count("Level " + name + "(Clone): building failed")) << log.Text();
        EXPECT_EQ(nullptr, ::Object::IDToPointer(id)) << "the spawner goes";
    }

    for (const int32_t pending : {0, 4})
    {
        SCOPED_TRACE(pending);
        const int32_t current = flow->get_GameState();
        const int32_t previous = flow->get_PreviousState();
        // Zero means that no state is queued: the current and previous states must stay. With 4
        // queued, the flow goes to 4, the state it had becomes the previous one, and the queue
        // returns to 0 so that it is not applied twice.
        FieldOf<int32_t>(flow, "pendingState") = pending;
        Make("applier")->AddComponent<PendingStateApplier>();
        RunGameFrame();
        EXPECT_EQ(pending == 0 ? current : pending, flow->get_GameState());
        EXPECT_EQ(pending == 0 ? previous : current, flow->get_PreviousState());
        EXPECT_EQ(0, FieldOf<int32_t>(flow, "pendingState"));
    }
}
} // namespace
} // namespace LevelManagerTests
