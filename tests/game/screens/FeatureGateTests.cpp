// The feature gate's conditions with and without a level or contraption, its first value and
// change notifications, and the gated object's renderer, collider and children.

#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelManager.h"
#include "game/core/contraption/Contraption.h"
#include "game/screens/FeatureGate.h"
#include "game/screens/LevelObjectives.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "tests/game/FieldOf.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include <set>
#include <string>
#include <vector>

namespace FeatureGateTests
{
using namespace ZozezEngine;
using ScreenTests::Str;
using ScreenTests::Utf8;

// Fixture that gives every test a new gate, woken before there is a level manager. Tests then
// build the level, contraption or settings they need and call Refresh or run a frame so that the
// gate picks them up. Conditions fall into two kinds, and the tests depend on the difference: some
// capture a value when the table is built, others read it when Evaluate is called.
class FeatureGateTest : public ScreenTests::ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The instance pointer is static and outlives a single test, so it is cleared before the
        // new gate is added and again in TearDown. Otherwise a gated object could reach a gate
        // left from another test.
        FeatureGate::instance = nullptr;
        m_Gate = Make("gate")->AddComponent<FeatureGate>();
    }
    void TearDown() override
    {
        FeatureGate::instance = nullptr;
        ScreenTest::TearDown();
    }

    // Builds an object that has not subscribed yet. The test sets further fields or parents
    // children, then calls SetActive(true), which makes the object take its first value from the
    // gate.
    FeatureGatedObject* Gated(int32_t id, bool invert, bool renderer)
    {
        GameObject* object = Make("gated");
        // Switched off before the component is added, because gateId and invert are assigned after
        // AddComponent. On an active object the component would wake with its default id and
        // subscribe to the wrong condition.
        object->SetActive(false);
        if (renderer)
            object->AddComponent<MeshRenderer>();
        auto* gated = object->AddComponent<FeatureGatedObject>();
        gated->gateId = id;
        gated->invert = invert;
        return gated;
    }

    // Reads the object's own renderer without a null check, so the object passed must have one.
    // For an object built without a renderer, the tests ask its child instead.
    static bool Shown(GameObject* object) { return static_cast<ZozezEngine::Renderer*>(object->get_renderer())->get_enabled(); }

    FeatureGate* m_Gate = nullptr;
};

TEST_F(FeatureGateTest, ConditionsOnTheLevelOrAContraptionAreFalseWithoutThem)
{
    const int32_t levelIds[] = {1, 2, 4, 5, 14, 15, 16, 17, 18, 19, 22, 23, 24};
    const int32_t neverIds[] = {0, 6, 8, 13};
    const int32_t alwaysIds[] = {3, 7, 9, 10, 11, 12};
    m_Gate->Refresh();
    // An assertion rather than an expectation, since the ids used below run up to 27 and need a
    // table that holds them.
    ASSERT_EQ(33, m_Gate->count);
    for (int32_t id : levelIds)
        EXPECT_FALSE(m_Gate->Evaluate(id)) << "no level manager, id " << id;
    for (int32_t id : neverIds)
        EXPECT_FALSE(m_Gate->Evaluate(id)) << id;
    for (int32_t id : alwaysIds)
        EXPECT_TRUE(m_Gate->Evaluate(id)) << id;
    EXPECT_FALSE(m_Gate->Evaluate(27)) << "no recording on this platform";

    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    set->hasCollectibles = true;
    m_Gate->levelManager = nullptr;
    // The level manager was made after the gate woke, so this call has to link the two. Without
    // the link, id 23 and the other level conditions below would stay false.
    m_Gate->Refresh();
    level->gameState = 5;
    // State 5 lets other level conditions pass, as its row below shows, so what keeps these four
    // false is the absent contraption.
    for (int32_t id : {1, 2, 5, 17})
        EXPECT_FALSE(m_Gate->Evaluate(id)) << "no contraption, id " << id;
    // Each row gives a game state and the expected values of ids 16, 18, 19, 4 and 24. Id 18 is
    // the opposite of 16 in every row. State 14 is the row that tells 18 from 19: there 18 still
    // holds while 19 does not. Id 4 holds in state 9 alone.
    const struct
    {
        int32_t state;
        bool closing16, notFinishing18, notClosing19, nine4, collectibles24;
    } states[] = {{5, false, true, true, false, true},
                  {9, false, true, true, true, true},
                  {12, true, false, false, false, false},
                  {19, true, false, false, false, false},
                  {14, false, true, false, false, false}};
    for (const auto& s : states)
    {
        // No Refresh follows, so these conditions must read the state when they are evaluated.
        level->gameState = s.state;
        EXPECT_EQ(s.closing16, m_Gate->Evaluate(16)) << s.state;
        EXPECT_EQ(s.notFinishing18, m_Gate->Evaluate(18)) << s.state;
        EXPECT_EQ(s.notClosing19, m_Gate->Evaluate(19)) << s.state;
        EXPECT_EQ(s.nine4, m_Gate->Evaluate(4)) << s.state;
        EXPECT_TRUE(m_Gate->Evaluate(23)) << s.state;
        EXPECT_EQ(s.collectibles24, m_Gate->Evaluate(24)) << s.state;
    }
}

// The recording conditions: support as the table captured it, the flow's flag A, and the kit
// recording and not paused as it answers when evaluated.
TEST_F(FeatureGateTest, TheRecordingConditionsFollowTheKitAndTheFlowsFlag)
{
    auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
    Recorder::InstallRecorder(recorder);
    // Id 25 follows support, 26 needs support and the flow's flag, and 27 needs support and a
    // recording that is not paused. The first row has both recording and flag set but no support,
    // so all three are false. The last row differs from a passing 27 by its pause.
    const struct
    {
        bool supported, recording, paused, flowFlag;
        bool supportedId, withFlag, active;
    } cases[] = {
        {false, true, false, true, false, false, false},
        {true, false, false, false, true, false, false},
        {true, false, false, true, true, true, false},
        {true, true, false, false, true, false, true},
        {true, true, true, true, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "supported " << c.supported << " recording " << c.recording << " paused "
                                          << c.paused << " flag " << c.flowFlag);
        recorder->supported = c.supported;
        recorder->recording = c.recording;
        recorder->paused = c.paused;
        m_Flow->set_FlagA(c.flowFlag);
        // Support is captured by the table, so each row needs a rebuild before its checks.
        m_Gate->Refresh();
        EXPECT_EQ(c.supportedId, m_Gate->Evaluate(25));
        EXPECT_EQ(c.withFlag, m_Gate->Evaluate(26));
        EXPECT_EQ(c.active, m_Gate->Evaluate(27));
    }
    recorder->supported = false;
    EXPECT_TRUE(m_Gate->Evaluate(25)) << "support is read when the table is built";
    // The last row left the kit recording but paused, so clearing the pause is enough to turn id
    // 27 true. It holds although the recorder now reports no support, because that part comes from
    // the table.
    recorder->paused = false;
    EXPECT_TRUE(m_Gate->Evaluate(27)) << "recording and pause are read when evaluated";
    // The recorder is installed for the whole process, so it is taken out again before another
    // test runs. A failed EXPECT does not leave the test, so this line is still reached.
    Recorder::InstallRecorder(nullptr);
}

// Started, the gate finds a level manager made after it woke and builds its table again,
// with no object subscribed: the progress flag set in between is read.
TEST_F(FeatureGateTest, TheGateFindsTheLevelManagerAndRebuildsItsTableWhenItStarts)
{
    // Makes sure the gate woke without a level manager; otherwise the frame below would prove
    // nothing about finding one.
    ASSERT_EQ(nullptr, m_Gate->levelManager);
    auto* level = Make("level manager")->AddComponent<LevelManager>();
    GameProgress::SetBool(Managed::NewString(FeatureGate::kProgressFlagKey), true, 1);
    EXPECT_FALSE(m_Gate->Evaluate(21)) << "the table of the gate's wake-up";
    RunGameFrame(0.02);
    EXPECT_EQ(level, m_Gate->levelManager);
    EXPECT_TRUE(m_Gate->Evaluate(21));
    GameProgress::SetBool(Managed::NewString(FeatureGate::kProgressFlagKey), false, 1);
}

// Id 2 needs at least one engine and at least two parts. Three parts without an engine fail, one
// engine with one part fails, and one engine with two parts passes.
TEST_F(FeatureGateTest, TheRunningContraptionCountsWithItsEnginesAndMoreThanOnePart)
{
    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    levelObject->AddComponent<LevelObjectiveSet>();
    auto* running = Make("running")->AddComponent<Contraption>();
    level->contraptionRunning = running;
    m_Gate->levelManager = nullptr;
    m_Gate->Refresh();
    // Assigned after the Refresh, so the condition has to look at the part list when it is
    // evaluated.
    running->parts = Contraption::PartList::New();
    const struct
    {
        int32_t engines, parts;
        bool shown;
    } cases[] = {{0, 3, false}, {1, 1, false}, {1, 2, true}, {2, 5, true}};
    for (const auto& c : cases)
    {
        running->parts->Clear();
        // Null entries are enough here, because the condition goes by the length of the list. A
        // condition that looked into the parts would need real ones.
        for (int32_t i = 0; i < c.parts; ++i)
            running->parts->Add(nullptr);
        // The count can be changed by a difference but not set, so the current value is
        // subtracted. Going from the second row to the third adds 1 - 1 = 0, and on to the last
        // adds 2 - 1 = 1.
        running->AddPendingCount(c.engines - running->get_PendingCount());
        EXPECT_EQ(c.shown, m_Gate->Evaluate(2)) << c.engines << " engines, " << c.parts << " parts";
    }
}

// The building contraption's parts, the level's option, target and flag, and the settings:
// flag D as the table captured it, flags H and G and the text option as they are now.
TEST_F(FeatureGateTest, TheBuildingContraptionTheLevelsOptionsAndTheSettingsDriveTheirConditions)
{
    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    auto* building = Make("building")->AddComponent<Contraption>();
    FieldOf<Contraption*>(level, "contraptionProto") = building;
    building->parts = Contraption::PartList::New();
    m_Gate->levelManager = nullptr;
    m_Gate->Refresh();
    // Id 1 needs a part, and id 5 more parts than were pre-placed: 2 of 2 fails, 3 against 1
    // passes. In state 14 the same 3 against 1 still satisfies id 5, while 1 and 17 turn false.
    const struct
    {
        int32_t parts, prePlaced, state;
        bool hasParts1, added5, addedNotClosing17;
    } builds[] = {{0, 0, 5, false, false, false},
                  {2, 2, 5, true, false, false},
                  {3, 1, 5, true, true, true},
                  {3, 1, 14, false, true, false}};
    for (const auto& b : builds)
    {
        building->parts->Clear();
        for (int32_t i = 0; i < b.parts; ++i)
            building->parts->Add(nullptr);
        FieldOf<int32_t>(building, "prePlacedCount") = b.prePlaced;
        level->gameState = b.state;
        const std::string name = std::to_string(b.parts) + " parts, " + std::to_string(b.prePlaced) + " placed, state " +
                                 std::to_string(b.state);
        EXPECT_EQ(b.hasParts1, m_Gate->Evaluate(1)) << name;
        EXPECT_EQ(b.added5, m_Gate->Evaluate(5)) << name;
        EXPECT_EQ(b.addedNotClosing17, m_Gate->Evaluate(17)) << name;
    }

    // The key is made from the current level's name, so the flag belongs to one level. Unlike the
    // progress flag of id 21, it is set after the table is built and still counts.
    System::String* levelFlag =
        Str(Utf8(m_Flow->get_CurrentLevelName()) + FeatureGate::kLevelFlagSuffix);
    set->optionFlag = true;
    set->optionalTarget = levelObject;
    m_Settings->settings->flagD = true;
    m_Gate->Refresh();
    // Switched off right after the build, so that ids 14 and 20 can pass below only with the
    // captured value.
    m_Settings->settings->flagD = false;
    // Id 14 holds in state 5 while the level flag is unset, and id 15 holds in state 5 whatever
    // the flag is. Id 22 needs the flag and still holds in state 14, but not in 12 or 19.
    const struct
    {
        int32_t state;
        bool levelFlag, option14, target15, flagOutsideFinish22;
    } levels[] = {{5, false, true, true, false},  {14, false, false, false, false}, {5, true, false, true, true},
                  {14, true, false, false, true}, {12, true, false, false, false},  {19, true, false, false, false}};
    for (const auto& l : levels)
    {
        level->gameState = l.state;
        GameProgress::SetBool(levelFlag, l.levelFlag, 1);
        const std::string name = "state " + std::to_string(l.state) + (l.levelFlag ? ", level flag" : "");
        EXPECT_EQ(l.option14, m_Gate->Evaluate(14)) << name;
        EXPECT_EQ(l.target15, m_Gate->Evaluate(15)) << name;
        EXPECT_EQ(l.flagOutsideFinish22, m_Gate->Evaluate(22)) << name;
    }
    GameProgress::SetBool(levelFlag, false, 1);
    EXPECT_TRUE(m_Gate->Evaluate(20)) << "flag D as the table captured it";
    m_Gate->Refresh();
    EXPECT_FALSE(m_Gate->Evaluate(20));
    // State 5 with the level flag unset is the first row above, where id 14 held. The rebuilt
    // table's flag D is the one difference left.
    level->gameState = 5;
    EXPECT_FALSE(m_Gate->Evaluate(14)) << "without flag D";

    GameSettingsRecord* record = m_Settings->settings;
    for (const bool on : {true, false})
    {
        record->flagH = on;
        // Set opposite to flag H, so that a condition reading the wrong one of the two flags fails
        // in both passes.
        record->flagG = !on;
        record->textOptionA = Str(on ? GameSettings::kTextOptionAValue : "");
        EXPECT_EQ(on, m_Gate->Evaluate(29)) << on;
        EXPECT_EQ(!on, m_Gate->Evaluate(30)) << on;
        EXPECT_EQ(on, m_Gate->Evaluate(31)) << on;
    }
    record->textOptionA = nullptr;
    EXPECT_TRUE(m_Gate->Evaluate(28)) << "variant 0";
    EXPECT_TRUE(m_Gate->Evaluate(32));
}

// The gate passes on a value at subscription and afterwards when it differs from the last one
// told. The test disturbs renderers by hand to tell a repeated notification from silence.
TEST_F(FeatureGateTest, ObjectsHearTheFirstValueAtOnceAndThenOnlyChanges)
{
    FeatureGatedObject* always = Gated(3, false, true);
    // Turned off first, so that finding it on after activation proves the object was told.
    static_cast<ZozezEngine::Renderer*>(always->get_gameObject()->get_renderer())->set_enabled(false);
    always->get_gameObject()->SetActive(true);
    EXPECT_TRUE(Shown(always->get_gameObject())) << "told at subscription";
    static_cast<ZozezEngine::Renderer*>(always->get_gameObject()->get_renderer())->set_enabled(false);
    // The first frame also starts the gate, which rebuilds its table. Even then the unchanged
    // value must not be sent again, or the renderer would come back on.
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    EXPECT_FALSE(Shown(always->get_gameObject())) << "no change: not told again";

    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    level->gameState = 5;
    // Three reactions to a change of state. Id 16 is false in state 5, so the inverted object is
    // shown. The plain one has no renderer and passes its value to its child. The third starts
    // shown through id 18 and switches its whole object off once hidden.
    FeatureGatedObject* inverted = Gated(16, true, true);
    FeatureGatedObject* plain = Gated(16, false, false);
    GameObject* child = Make("child");
    child->AddComponent<MeshRenderer>();
    child->get_transform()->set_parent(plain->get_transform());
    plain->deactivateWhenHidden = false;
    FeatureGatedObject* leaving = Gated(18, false, true);
    leaving->deactivateWhenHidden = true;
    for (FeatureGatedObject* object : {inverted, plain, leaving})
        object->get_gameObject()->SetActive(true);
    EXPECT_TRUE(Shown(inverted->get_gameObject()));
    EXPECT_FALSE(Shown(child)) << "no own renderer: the children follow";
    EXPECT_TRUE(leaving->get_gameObject()->get_activeSelf());

    // State 12 turns 16 true and 18 false, so all three objects change in the same frame.
    level->gameState = 12;
    RunGameFrame(0.02);
    EXPECT_FALSE(Shown(inverted->get_gameObject()));
    EXPECT_TRUE(Shown(child));
    EXPECT_FALSE(leaving->get_gameObject()->get_activeSelf()) << "hidden and switched off";

    // Id 16 becomes false again and the first two flip back. Switching off is one way: a later
    // state does not activate the third object again.
    level->gameState = 6;
    RunGameFrame(0.02);
    EXPECT_TRUE(Shown(inverted->get_gameObject()));
    EXPECT_FALSE(Shown(child));
    EXPECT_FALSE(leaving->get_gameObject()->get_activeSelf()) << "stays off";
}

TEST_F(FeatureGateTest, ListenersOfOneIdHearAChangeInTheOrderTheySubscribedUntilTheyLeave)
{
    auto* level = Make("level manager")->AddComponent<LevelManager>();
    level->gameState = 5;
    auto* first = Make("first")->AddComponent<ScreenTests::EventListener>();
    auto* second = Make("second")->AddComponent<ScreenTests::EventListener>();
    // Kept in a variable so that the same handler can be given to Unsubscribe later.
    BoolHandler* firstHears = HudEvents::Make<BoolHandler>(first, "OnValue");
    m_Gate->Subscribe(firstHears, 16);
    m_Gate->Subscribe(HudEvents::Make<BoolHandler>(second, "OnValue"), 16);
    EXPECT_EQ((std::vector<std::string>{"value first false", "value second false"}), ScreenTests::Heard());
    // The log collects across steps and is shared between tests, so it is emptied after each check
    // and at the end.
    ScreenTests::Heard().clear();
    RunGameFrame(0.02);
    EXPECT_TRUE(ScreenTests::Heard().empty()) << "no change, nothing told";
    level->gameState = 12;
    RunGameFrame(0.02);
    EXPECT_EQ((std::vector<std::string>{"value first true", "value second true"}), ScreenTests::Heard());
    ScreenTests::Heard().clear();
    m_Gate->Unsubscribe(firstHears, 16);
    // Going back to state 5 changes id 16 from true to false, a real change that the remaining
    // listener must hear and the one that left must not.
    level->gameState = 5;
    RunGameFrame(0.02);
    EXPECT_EQ((std::vector<std::string>{"value second false"}), ScreenTests::Heard());
    ScreenTests::Heard().clear();
}

// A collider brought in line counts as a change, so the children follow; without any change
// an object with a renderer leaves its children alone.
TEST_F(FeatureGateTest, AColliderChangeAloneBringsTheChildrenInLine)
{
    auto* level = Make("level manager")->AddComponent<LevelManager>();
    level->gameState = 5;
    FeatureGatedObject* gated = Gated(18, false, true);
    auto* collider = gated->get_gameObject()->AddComponent<BoxCollider>();
    // The collider is off while the object's own renderer is left on. With id 18 true in state 5,
    // the collider is then the one component of the object that needs changing.
    collider->set_enabled(false);
    GameObject* child = Make("child");
    auto* childRenderer = child->AddComponent<MeshRenderer>();
    childRenderer->set_enabled(false);
    child->get_transform()->set_parent(gated->get_transform());
    gated->get_gameObject()->SetActive(true);
    EXPECT_TRUE(Shown(gated->get_gameObject()));
    EXPECT_TRUE(collider->get_enabled());
    EXPECT_TRUE(childRenderer->get_enabled());

    // Put out of line by hand: a Refresh that walked the children would turn it on again.
    childRenderer->set_enabled(false);
    gated->Refresh();
    EXPECT_FALSE(childRenderer->get_enabled()) << "renderer and collider already shown: the children are not walked";
}

TEST_F(FeatureGateTest, ConditionsKeepTheValuesOfTheirTableBuildAndTheSharedOnesOutliveIt)
{
    GameProgress::SetBool(Managed::NewString(FeatureGate::kProgressFlagKey), false, 1);
    m_Gate->Refresh();
    // The old array is kept so that its entries can be compared with those of the rebuilt table.
    FeatureGateCondition::TestArray* before = m_Gate->conditions;
    GameProgress::SetBool(Managed::NewString(FeatureGate::kProgressFlagKey), true, 1);
    EXPECT_FALSE(m_Gate->Evaluate(21)) << "the flag as it was when the table was built";
    m_Gate->Refresh();
    EXPECT_TRUE(m_Gate->Evaluate(21)) << "a rebuild captures it again";
    // If the rebuild reused the array, the loop below would compare it with itself and every id
    // would look shared.
    ASSERT_NE(before, m_Gate->conditions);
    // The conditions that read nothing captured or of the level are shared: 0, 3, 6 to 13 and
    // 29 on.
    const std::set<int32_t> sharedBelow29 = {0, 3, 6, 7, 8, 9, 10, 11, 12, 13};
    for (int32_t id = 0; id < FeatureGate::kCount; ++id)
    {
        ASSERT_NE(nullptr, m_Gate->conditions->Data()[id]) << id;
        const bool shared = id >= 29 || sharedBelow29.count(id) == 1;
        // Compares the condition objects by identity. Id 6 must be the same object in both tables,
        // while id 21, which captured the progress flag, must be a new one. A condition that
        // starts capturing a value has to leave the shared set.
        EXPECT_EQ(shared, before->Data()[id] == m_Gate->conditions->Data()[id]) << id;
    }
}

TEST_F(FeatureGateTest, AnIdOutsideTheTableIsAnIndexError)
{
    BoolHandler* handler = HudEvents::Make<BoolHandler>(Make("listener")->AddComponent<ScreenTests::EventListener>(),
                                                        "OnValue");
    // The nearest ids outside the valid range 0 to kCount - 1, one on each side.
    for (int32_t id : {-1, FeatureGate::kCount})
    {
        // Position 0 means that the raised text begins with the exception's name; if nothing was
        // raised, find returns npos and the check fails.
        EXPECT_EQ(0u, RaisedBy([&] { m_Gate->Evaluate(id); }).find("System.IndexOutOfRangeException")) << id;
        EXPECT_EQ(0u, RaisedBy([&] { m_Gate->Subscribe(handler, id); }).find("System.IndexOutOfRangeException")) << id;
        EXPECT_EQ(0u, RaisedBy([&] { m_Gate->Unsubscribe(handler, id); }).find("System.IndexOutOfRangeException"))
            << id;
    }
    // Subscribe normally tells its first value at once, so this shows that the bad id is rejected
    // before the handler is called.
    EXPECT_TRUE(ScreenTests::Heard().empty()) << "nobody was told anything";
}

TEST_F(FeatureGateTest, WithoutAGateObjectsKeepTheirLook)
{
    FeatureGate::instance = nullptr;
    // Destroys the gate at once rather than at the end of a frame. m_Gate must not be used after
    // this line.
    ZozezEngine::Object::DestroyImmediate(m_Gate->get_gameObject(), false);
    // Id 6 is false even without a level, so a working gate would hide this object. Staying shown
    // through both activation and a direct Refresh proves that a missing gate is not treated as
    // false.
    FeatureGatedObject* gated = Gated(6, false, true);
    gated->get_gameObject()->SetActive(true);
    gated->Refresh();
    EXPECT_TRUE(Shown(gated->get_gameObject()));
}
} // namespace FeatureGateTests
