// The level's items A to E and their offers, the prompts of the fifth return to building,
// the keys, leaving the level, the effects a reload brings back, and the analytics reports
// and recorder calls a level makes.

#include "tests/game/ReferenceFixture.h"
#include "tests/game/levels/LevelTestFixture.h"
#include "tests/game/FieldOf.h"

#include <algorithm>

#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/LevelCodes.h"
#include "game/core/contraption/AccessorySlot.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/ScreenFade.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputReceiver.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/levels/CameraController.h"
#include "game/levels/DebugShortcutList.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelGlue.h"
#include "game/levels/LevelItems.h"
#include "game/levels/PartBox.h"
#include "game/levels/ZoneProps.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/Services.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "platform/runtime/Stopwatch.h"
#include "tests/managed/engine/RaisedBy.h"

#include "game/core/contraption/JointLock.h"

#include "tests/game/services/OfferDialogPrefab.h"

#include <cmath>
#include <fstream>
#include <memory>

// A hub dialog that records the pages it was opened with and keeps the closing callback.
class FlowDialogProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlowDialogProbe, ZozezEngine::MonoBehaviour);

public:
    // Stands in for the hub's real dialog entry point. A null page is recorded as "", so the
    // length of pages equals the number of openings, and an opening without an argument can still
    // be told from no opening at all.
    void Open(PanelCallback* closed, System::String* page)
    {
        pages.push_back(page != nullptr ? Managed::ToUtf8(page) : "");
        closing = closed;
    }
    ZZ_METHOD(Open);
    std::vector<std::string> pages;
    // Holds the callback of the latest opening. The probe does not call it; the test invokes it
    // itself to play the moment the dialog closes, and should check it for null first.
    PanelCallback* closing = nullptr;
};

// Hears the item count notifications and the game events.
class FlowEventProbe : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlowEventProbe, ZozezEngine::MonoBehaviour);

public:
    // SetUp subscribes this method by its name as text, "OnCount". A rename here has to be made in
    // SetUp and TearDown too, since the C++ compiler cannot check that string.
    void OnCount(ItemCountChanged e) { counts.emplace_back(e.item, e.count); }
    ZZ_METHOD(OnCount);
    // Keeps the codes in order of arrival, including those the tests send themselves. That is why
    // an expected list such as {37, 38} starts with the sent code and continues with what the
    // level sent in answer.
    void OnGameEvent(GameEvent e) { events.push_back(e.code); }
    ZZ_METHOD(OnGameEvent);
    std::vector<std::pair<int32_t, int32_t>> counts;
    std::vector<int32_t> events;
};

// A debug-list widget counting its refreshes.
class FlowWidgetProbe : public InputReceiver
{
    ZZ_CLASS(FlowWidgetProbe, InputReceiver);

public:
    // Counts the calls to Activate, so a test can tell which widget of a debug list a number key
    // picked and that it was picked once.
    void Activate() { ++refreshes; }
    ZZ_METHOD(Activate);
    int32_t refreshes = 0;
};

namespace LevelManagerTests
{
namespace
{
// Turns UTF-8 text into a managed string. The text passes through c_str(), so it ends at the first
// zero byte.
System::String* Str(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// Surrounds a level with the things it reports to: a hub with one dialog and an offer prefab, a
// probe on two event dispatchers, an analytics logger writing to a file of this test, and a
// recorder that lists its calls. The tests drive the level with game events or direct state
// changes and then read these back.
class LevelFlowTest : public LevelManagerTest
{
protected:
    void SetUp() override
    {
        // The first fixture to start the player registers the scripts of the whole run.
        StartGameTestPlayer(
            [](Managed::Image* image)
            {
                // A script class has to be known to the image before AddComponent can create it.
                // Since whichever fixture runs first does the registering, the list also names
                // classes that the tests below do not add themselves; a new probe for this run
                // belongs here as well.
                Managed::RegisterClass<StateRecorder>(image);
                Managed::RegisterClass<RelayProbe>(image);
                Managed::RegisterClass<FlowDialogProbe>(image);
                Managed::RegisterClass<FlowEventProbe>(image);
                Managed::RegisterClass<FlowWidgetProbe>(image);
            });
        LevelManagerTest::SetUp();
        // Each test gets its own folder, so lines logged by one test cannot turn up in the log
        // another test reads.
        m_Folder = MakeTestTempDir("level-flow");
        m_Logger = Make("analytics")->AddComponent<AnalyticsLogger>();
        m_Logger->logPath = Str(m_Folder + "/events.jsonl");
        // Points at the game's own settings record, not at a copy: a flag written through it is
        // what the level reads next. It also means a changed flag can last beyond the test, hence
        // the lines that switch flags back at the end of several tests.
        m_Settings = GameSettings::get_Instance()->settings;
        m_Hub = Make("hub")->AddComponent<EventManager>();
        // One slot is enough for the info dialog placed in it below. The test of the
        // demonstration's explanation replaces this array with one of two slots, keeping the info
        // dialog at index 0.
        m_Hub->dialogs = EventManager::DialogArray::New(1);
        m_Hub->offerDialogPrefab = MakeOfferDialogPrefab([this](const char* name) { return Make(name); });
        ZozezEngine::GameObject* info = Make(LevelFlowNames::kInfoDialog);
        m_Info = info->AddComponent<FlowDialogProbe>();
        m_Hub->dialogs->Data()[0] = info;
        m_Probe = Make("event probe")->AddComponent<FlowEventProbe>();
        // Subscribed before any level is made, so the probe also hears what a level sends while it
        // starts. Tests that compare whole lists therefore clear the probe just before the step
        // they look at.
        EventDispatcher<ItemCountChanged>::Subscribe(
            EventDispatcher<ItemCountChanged>::MakeHandler(m_Probe, "OnCount"));
        EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(m_Probe, "OnGameEvent"));
        // Remembered because the test of the debug keys switches the build setting both ways, and
        // the setting belongs to the whole player, not to one test.
        m_WasDebugBuild = GetBuildSettings().isDebugBuild;
        // The fixture shares ownership with the installed recorder, so a test can change its state
        // (supported, recording, paused) and read its calls while the game is using it.
        m_Recorder = std::make_shared<Recorder::ScriptedRecorder>();
        Recorder::InstallRecorder(m_Recorder);
    }

    void TearDown() override
    {
        // Builds a second handler from the same object and method name in place of a kept one.
        // Removal thus works by what the handler points at, and it has to happen while m_Probe
        // still exists.
        EventDispatcher<ItemCountChanged>::Unsubscribe(
            EventDispatcher<ItemCountChanged>::MakeHandler(m_Probe, "OnCount"));
        EventDispatcher<GameEvent>::Unsubscribe(EventDispatcher<GameEvent>::MakeHandler(m_Probe, "OnGameEvent"));
        Recorder::InstallRecorder(nullptr);
        // A test may have installed hooks that capture its local variables by reference. Those
        // locals are gone once the test body has ended, so the default hooks go back in before the
        // base class takes the level down.
        InstallLevelGlue(DefaultLevelGlue());
        GetBuildSettings().isDebugBuild = m_WasDebugBuild;
        LevelManagerTest::TearDown();
    }

    // A started level in state 1 with a saved design (one main part unless given) and a
    // level interface.
    LevelManager* StartedLevel(bool withDesign = true, ContraptionDataset* design = nullptr)
    {
        // The level is handed to the callback so that the part allowance and the interface prefab
        // are filled in as part of the start. Tests rely on the result: they read the level's
        // "hud" field straight after this call.
        return StartSavedLevel(withDesign, design,
                               [this](LevelManager* level)
                               {
                                   level->SetPartAllowance(5, 2);
                                   level->hudPrefab = Make("level interface");
                               });
    }

    // Goes through the dispatcher, not to the level directly, so the level has to be enabled to
    // hear it and m_Probe records the code too.
    static void Send(int32_t code) { EventDispatcher<GameEvent>::Send(GameEvent(code)); }

    // A level with two demonstrations over ground, with its camera rig, brought through its
    // intro and tour to building with the camera settled on the build view.
    LevelManager* LevelBuiltUnderTheCamera(ZozezEngine::GameObject* hudPrefab)
    {
        MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
        Make(LevelNames::kGoalObject)->get_transform()->set_position(Vector3(20.0F, 2.0F, 0.0F));
        // Stored in the fixture because the tests build progress keys from it, such as the level's
        // name followed by the suffix for a demonstration already seen.
        m_Name = UniqueName();
        LevelManager* level = MakeLevelManager(m_Name);
        level->hudPrefab = hudPrefab;
        level->introTransitionTime = 1.0F;
        // Null entries are enough here: what the callers depend on is how many demonstrations the
        // level has, and one test varies that number between 0 and 2.
        level->demoContraptions->Add(nullptr);
        level->demoContraptions->Add(nullptr);
        ZozezEngine::GameObject* rig = Make("level camera");
        // The rig stays off while it is put together and goes on once the screen camera is its
        // child. Its scripts then wake up in the finished hierarchy; adding them to an active
        // object would wake them before the child exists.
        rig->SetActive(false);
        rig->AddComponent<ZozezEngine::Camera>();
        rig->AddComponent<CameraController>();
        ZozezEngine::GameObject* screen = Make("screen camera");
        screen->AddComponent<ZozezEngine::Camera>();
        screen->set_tag(Str(GameTags::kWorldCamera));
        screen->get_transform()->set_parent(rig->get_transform());
        rig->SetActive(true);
        // This pointer is static, so it could still refer to the rig of an earlier test. Clearing
        // it makes the game take up the rig built above.
        GameBehaviour::cameraController = nullptr;
        RunGameFrame();
        // One touch on one spot, injected in two steps with a frame after the first, so that the
        // level sees the first step before the second arrives.
        InjectGameTouch(0, 1, 500.0F, 400.0F);
        RunGameFrame();
        InjectGameTouch(3, 1, 500.0F, 400.0F);
        // Runs up to 40 frames and stops early once building (state 1) is reached. The state
        // changes before the camera has come to rest, so ten further frames follow.
        for (int i = 0; i < 40 && level->get_GameState() != 1; ++i)
            RunGameFrame();
        for (int i = 0; i < 10; ++i)
            RunGameFrame();
        return level;
    }

    // The names of the analytics events logged so far, in order.
    std::vector<std::string> Logged()
    {
        std::ifstream in(m_Folder + "/events.jsonl");
        std::vector<std::string> names;
        for (std::string line; std::getline(in, line);)
        {
            // The searched prefix is 10 characters long, so start lands on the first letter of the
            // name. For a line beginning {"event":"abc" the name starts at 10, the closing quote
            // is found at 13, and substr(10, 3) gives abc. Lines are expected to carry this
            // prefix.
            const size_t start = line.find("{\"event\":\"") + 10;
            names.push_back(line.substr(start, line.find('"', start) - start));
        }
        return names;
    }

    // The result of the removal is ignored because the file may not exist yet. Reports made
    // afterwards must show up under the same path, so this relies on the logger not keeping the
    // file open between events.
    void ClearLog() { std::remove((m_Folder + "/events.jsonl").c_str()); }

    // Returns to building from a run n times.
    static void ReturnFromRuns(LevelManager* level, int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            level->SetGameState(6);
            level->SetGameState(1);
        }
    }

    std::string m_Folder;
    AnalyticsLogger* m_Logger = nullptr;
    GameSettingsRecord* m_Settings = nullptr;
    EventManager* m_Hub = nullptr;
    // The hub's offer dialog when it is on, else null.
    ZozezEngine::GameObject* OpenOffer()
    {
        // Find also returns a child that is switched off, and a closed offer may remain under the
        // hub in that state. Both checks are needed: the object has to be alive and switched on to
        // count as open.
        ZozezEngine::Transform* found = m_Hub->get_transform()->Find(Str(EventManager::kOfferDialogName));
        return ZozezEngine::IsAlive(found) && found->get_gameObject()->get_activeSelf() ? found->get_gameObject()
                                                                                        : nullptr;
    }
    // The item the open offer dialog shows, or "" when none is open.
    std::string ShownOffer(const char* label = EventManager::kOfferTitleLabel)
    {
        ZozezEngine::GameObject* offer = OpenOffer();
        if (offer == nullptr)
            return "";
        return Managed::ToUtf8(offer->get_transform()
                                   ->Find(Str(label))
                                   ->get_gameObject()
                                   ->GetComponent<ZozezEngine::TextMesh>()
                                   ->get_text());
    }
    // Needs an open offer, because the result of OpenOffer is used without a null check. Tests
    // therefore assert the shown offer before they answer it.
    void AnswerOffer(bool accept)
    {
        auto* panel = OpenOffer()->GetComponent<ConfirmPanel>();
        accept ? panel->Confirm() : panel->Cancel();
    }

    FlowDialogProbe* m_Info = nullptr;
    FlowEventProbe* m_Probe = nullptr;
    std::shared_ptr<Recorder::ScriptedRecorder> m_Recorder;
    bool m_WasDebugBuild = false;
};

// Runs the rows against one level, so the start of the loop has to undo whatever the row before
// left on the design, in the counts and on the interface.
TEST_F(LevelFlowTest, ItemEventsSpendOneOfferTheItemWhenNoneIsLeftAndSkipAppliedOrBarredItems)
{
    struct Row
    {
        int32_t code;
        int32_t item;
        int32_t count;
        bool applied; // before the event
        bool barred;  // the level does not allow the item
        int32_t countAfter;
        bool appliedAfter;
        // Compared with the title label of the offer dialog.
        const char* offerPage; // nullptr: no offer
    };
    // The rows fix the order of the checks. For items C and E a bar wins over an empty stock:
    // count 0 and barred gives no offer. An empty stock wins over an applied item: item D with
    // count 0 is offered although it is applied. With stock left, an applied item costs nothing,
    // so 3 stays 3.
    const Row rows[] = {
        {34, LevelItems::kItemC, 2, false, false, 1, true, nullptr},
        {35, LevelItems::kItemD, 1, false, false, 0, true, nullptr},
        {36, LevelItems::kItemE, 3, false, false, 2, true, nullptr},
        {36, LevelItems::kItemE, 3, true, false, 3, true, nullptr},
        {34, LevelItems::kItemC, 0, false, false, 0, false, "ItemC"},
        {35, LevelItems::kItemD, 0, true, false, 0, true, "ItemD"},
        {34, LevelItems::kItemC, 2, false, true, 2, false, nullptr},
        {36, LevelItems::kItemE, 0, false, true, 0, false, nullptr},
        // Item B needs a special level with its controller, but reads its count first.
        {44, LevelItems::kItemB, 0, false, true, 0, false, "ItemB"},
        {44, LevelItems::kItemB, 2, false, true, 2, false, nullptr},
        {44, LevelItems::kItemB, 2, false, false, 1, true, nullptr},
    };
    LevelManager* level = StartedLevel();
    ZozezEngine::GameObject* hud = FieldOf<ZozezEngine::GameObject*>(level, "hud");
    ASSERT_NE(nullptr, hud);
    for (const Row& row : rows)
    {
        // The pointer difference is the index of the row, which names the failing row in the
        // output.
        SCOPED_TRACE(&row - rows);
        Contraption* proto = level->get_ContraptionProto();
        // Clears the items earlier rows applied. Without it, the second row for an item would find
        // it applied and spend nothing.
        for (int32_t item = 0; item < LevelItems::kItemCount; ++item)
            LevelItems::Strip(proto, item);
        if (row.applied)
            LevelItems::Apply(proto, row.item);
        // Set after stripping and applying, so the row starts from exactly this count whatever
        // those two calls do to it.
        LevelItems::SetCount(row.item, row.count);
        level->allowItemC = !row.barred;
        level->allowItemD = !row.barred;
        level->allowItemE = !row.barred;
        // Item B depends on two things at once, the special level and a controller object. A
        // barred row takes both away, the others supply both.
        level->specialLevel = !row.barred;
        level->powerUpBController = row.barred ? nullptr : Make("power-up B");
        // Cleared as the last step before the event, so notifications caused by the set-up do not
        // count as the event's own.
        m_Probe->counts.clear();
        hud->SetActive(true);

        Send(row.code);
        EXPECT_EQ(row.countAfter, LevelItems::GetCount(row.item));
        EXPECT_EQ(row.appliedAfter, LevelItems::IsApplied(proto, row.item));
        EXPECT_EQ(1, level->get_GameState());
        // A changed count has to be announced exactly once and with the new value; an unchanged
        // count must not be announced. For the first row that is the single pair of item C and 1.
        if (row.countAfter != row.count)
            EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{row.item, row.countAfter}}), m_Probe->counts);
        else
            EXPECT_TRUE(m_Probe->counts.empty());
        if (row.offerPage == nullptr)
        {
            EXPECT_EQ("", ShownOffer());
            continue;
        }
        // An assertion and not an expectation, because answering an offer that is not open would
        // dereference null.
        ASSERT_EQ(row.offerPage, ShownOffer());
        EXPECT_FALSE(hud->get_activeSelf()) << "the interface hides behind the offer";
        AnswerOffer(false);
        EXPECT_TRUE(hud->get_activeSelf()) << "and comes back when it closes";
    }
    // The last row spent item B from 2 to 1. Reading the progress back shows that the spending
    // itself stored the new count, as the test does not save.
    GameProgress::Load();
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemB)) << "a spent item is saved";
}

// Follows two items from the design to the copy that runs. The order matters: both are applied
// while building, and event 2 then makes the copy that has to carry the magnet.
TEST_F(LevelFlowTest, ASpentMagnetDrawsBoxesToTheRunningCoreAndSpentGogglesAreWornOnIt)
{
    ZozezEngine::GameObject* goggles = Make("goggles prefab");
    // Both templates are parked far below the level, and apart from each other, so that they do
    // not get in the way of the core or the box.
    goggles->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    // Registers the template under the resource path, so that the game's load by that path yields
    // this object instead of a real asset.
    GetResourceManager()->AddResource("parts/accessory", goggles->GetInstanceID());
    ZozezEngine::GameObject* magnet = Make("magnet look");
    magnet->get_transform()->set_position(Vector3(0.0F, -800.0F, 0.0F));
    GetResourceManager()->AddResource("parts/magnet", magnet->GetInstanceID());
    MakeGround(Vector3(0.0F, -1.0F, 0.0F), Vector3(40.0F, 1.0F, 4.0F), 0.0F);
    LevelManager* level = StartedLevel();
    level->specialLevel = true;
    level->powerUpBController = Make("power-up B");
    Contraption* proto = level->get_ContraptionProto();
    ContraptionPart* core = proto->FindPartOfType10();
    ASSERT_TRUE(IsAlive(core));

    // The item the goggles replace, deep in the core's children, and the anchor they sit on.
    ZozezEngine::GameObject* holder = Make("face");
    // The replaced item sits two levels below the core. A search through direct children alone
    // would miss it.
    holder->get_transform()->set_parent(core->get_transform());
    ZozezEngine::GameObject* replaced = Make("glasses");
    replaced->get_transform()->set_parent(holder->get_transform());
    replaced->AddComponent<AccessorySlot>();
    ZozezEngine::GameObject* head = Make(ContraptionNames::kAccessoryAnchor);
    head->get_transform()->set_parent(core->get_transform());

    LevelItems::SetCount(LevelItems::kItemB, 1);
    Send(44);
    // Asserted because the next line takes child 0.
    ASSERT_EQ(1, head->get_transform()->get_childCount());
    ZozezEngine::Transform* worn = head->get_transform()->GetChild(0);
    // Looks for the prefab's name within the instance's name, which leaves room for a suffix on
    // the instance. The next check makes sure that it is a new object and not the prefab itself.
    EXPECT_NE(std::string::npos, Managed::ToUtf8(worn->get_name()).find("goggles prefab")) << "an instance on the core";
    EXPECT_NE(goggles, worn->get_gameObject());
    // The frame gives a deferred destroy time to take effect before the replaced item is checked.
    RunGameFrame(0.05);
    EXPECT_FALSE(IsAlive(replaced)) << "the item the accessory replaces is gone";
    EXPECT_TRUE(IsAlive(holder));

    LevelItems::SetCount(LevelItems::kItemD, 1);
    Send(35);
    EXPECT_TRUE(IsAlive(core->GetComponent<CentralPartAddOn>())) << "the magnet is on the core";
    RunGameFrame(0.05);
    ZozezEngine::Transform* look = core->get_transform()->FindChild(Managed::NewString("magnet look"));
    ASSERT_TRUE(IsAlive(look)) << "the magnet shows on the core while building";
    EXPECT_LT((look->get_position() - core->get_transform()->get_position()).get_magnitude(), 0.01F);
    // A box within the magnet's reach, beside where the core starts its run.
    ZozezEngine::GameObject* box = Make("star box");
    const Vector3 start = core->get_transform()->get_position();
    box->get_transform()->set_position(start + Vector3(4.0F, 0.0F, 0.0F));
    box->AddComponent<ZozezEngine::BoxCollider>()->set_isTrigger(true);
    box->AddComponent<PartBox>();
    Send(2);
    ASSERT_EQ(6, level->get_GameState());
    // The run uses a copy of the design, so its core has to be looked up again. The earlier core
    // pointer still belongs to the design and would say nothing about the run.
    ContraptionPart* running = level->get_ContraptionRunning()->FindPartOfType10();
    ASSERT_TRUE(IsAlive(running->GetComponent<CentralPartAddOn>())) << "the run's copy carries it";
    RunGameFrame(0.05);
    // The design's core already shows a look that can be copied along with it. Counting the direct
    // children by name catches a second look added when the run starts.
    int looks = 0;
    for (int32_t i = 0; i < running->get_transform()->get_childCount(); ++i)
        looks += Managed::ToUtf8(running->get_transform()->GetChild(i)->get_name()) == "magnet look" ? 1 : 0;
    EXPECT_EQ(1, looks) << "one look on the run's copy";
    // Measured against the moving core, not against a fixed point, so the check still holds when
    // the core rolls or falls. Twenty frames of 0.05 seconds give the magnet one second to shorten
    // the distance by more than 1.
    const float before =
        (box->get_transform()->get_position() - running->get_transform()->get_position()).get_magnitude();
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.05);
    const float after =
        (box->get_transform()->get_position() - running->get_transform()->get_position()).get_magnitude();
    EXPECT_LT(after, before - 1.0F) << "the box is drawn in";
}

// Walks one level through the stages of item A: ignored on the first level, offered when the count
// is 0 or below, spent once, then free because the level's demonstration was seen.
TEST_F(LevelFlowTest, ItemAUnlocksTheDemonstrationOnceOffersItWhenNoneIsLeftAndThenShowsTheNext)
{
    ZozezEngine::GameObject* hudPrefab = Make("level interface");
    auto child = [this](ZozezEngine::GameObject* parent, const char* name)
    {
        ZozezEngine::GameObject* made = Make(name);
        made->get_transform()->set_parent(parent->get_transform());
        return made;
    };
    // The play button starts switched off and the companion switched on, the reverse of what is
    // expected after the item is spent. Both checks further down therefore see a real change.
    ZozezEngine::GameObject* panel = child(hudPrefab, LevelFlowNames::kDemoPanel);
    child(panel, LevelFlowNames::kDemoPlayButton)->SetActive(false);
    child(child(panel, LevelFlowNames::kDemoCompanion), "CounterA")->AddComponent<ZozezEngine::TextMesh>();
    LevelManager* level = LevelBuiltUnderTheCamera(hudPrefab);
    ASSERT_EQ(1, level->get_GameState());
    // Taken from the level's own hud field and not from the prefab passed in, since the level
    // changes the interface it shows.
    ZozezEngine::GameObject* hudPanel =
        FieldOf<ZozezEngine::GameObject*>(level, "hud")->get_transform()->Find(Str(LevelFlowNames::kDemoPanel))->get_gameObject();
    auto find = [&](const char* name) { return hudPanel->get_transform()->Find(Str(name))->get_gameObject(); };
    System::String* seenKey = Str(m_Name + LevelManager::kDemoSeenSuffix);

    m_Flow->groupIndex = 0;
    m_Flow->levelIndex = 0;
    LevelItems::SetCount(LevelItems::kItemA, 0);
    Send(37);
    EXPECT_EQ("", ShownOffer()) << "nothing on the first level";

    // The level index stays 0. A group index of 1 is enough to make this a level beyond the first,
    // so the same event with the same empty stock now opens the offer.
    m_Flow->groupIndex = 1;
    Send(37);
    EXPECT_EQ("ItemA", ShownOffer()) << "none left: offered";
    AnswerOffer(false);
    EXPECT_EQ(1, level->get_GameState());

    // A count below 0 is offered as none left, never played for free.
    LevelItems::SetCount(LevelItems::kItemA, -1);
    m_Probe->events.clear();
    Send(37);
    EXPECT_EQ("ItemA", ShownOffer()) << "below 0: offered";
    AnswerOffer(false);
    EXPECT_EQ((std::vector<int32_t>{37}), m_Probe->events) << "no demonstration";
    EXPECT_EQ(-1, LevelItems::GetCount(LevelItems::kItemA));
    EXPECT_FALSE(GameProgress::GetBool(seenKey, false, ProgressTarget::Local, nullptr));
    EXPECT_EQ(1, level->get_GameState());

    // With two in stock the event spends one: the count and the counter's text become 1, the
    // level's key is set, event 38 follows and the level enters state 19.
    LevelItems::SetCount(LevelItems::kItemA, 2);
    m_Probe->events.clear();
    Send(37);
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemA));
    EXPECT_TRUE(GameProgress::GetBool(seenKey, false, ProgressTarget::Local, nullptr));
    EXPECT_EQ("1",
              Managed::ToUtf8(find(LevelFlowNames::kDemoCounterA)->GetComponent<ZozezEngine::TextMesh>()->get_text()));
    EXPECT_TRUE(find(LevelFlowNames::kDemoPlayButton)->get_activeSelf());
    EXPECT_FALSE(find(LevelFlowNames::kDemoCompanion)->get_activeSelf());
    EXPECT_EQ((std::vector<int32_t>{37, 38}), m_Probe->events);
    EXPECT_EQ(19, level->get_GameState());

    // The second use starts from building again, with some frames to settle. The seen key is now
    // set, so event 37 leads to 38 as before but the count stays at 1.
    level->SetGameState(1);
    for (int i = 0; i < 10; ++i)
        RunGameFrame();
    m_Probe->events.clear();
    Send(37);
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemA)) << "seen already: nothing spent";
    EXPECT_EQ((std::vector<int32_t>{37, 38}), m_Probe->events);
    EXPECT_EQ("", ShownOffer()) << "no second offer";
}

// Events 30 and 39 go back to building and leave their follow-up until the camera has
// settled on the build view: 30 then asks for the demonstration (event 9); 39 uses item A
// (event 37) where a level beyond the first has a demonstration, and otherwise only sets the
// load request's mode to 1.
TEST_F(LevelFlowTest, BuildingWithAFollowUpWaitsForTheCameraToSettleOnTheBuildView)
{
    LevelManager* level = LevelBuiltUnderTheCamera(Make("level interface"));
    ASSERT_EQ(1, level->get_GameState());
    CameraController* camera = GameBehaviour::get_CameraController();
    // Starting settled matters: the cases below push the camera away themselves, and this shows
    // that the closeness check can succeed in this scene.
    ASSERT_TRUE(camera->IsSettledOnBuildView(0.1F));
    auto* request = Make("load request")->AddComponent<LoadRequest>();
    m_Settings->flagD = false; // event 9 opens no explanation
    // Item A's use ends in the next demonstration once the level's one was seen.
    GameProgress::SetBool(Str(m_Name + LevelManager::kDemoSeenSuffix), true, ProgressTarget::Local);
    struct Case
    {
        const char* what;
        int32_t code;
        int32_t group;
        int32_t demos;
        int32_t mode;
        int32_t followUp; // 0: none
    };
    // The last two cases differ from the second in one value each, the group or the number of
    // demonstrations. Either change alone turns the follow-up off and the mode to 1. A followUp of
    // 0 means that neither event 9 nor event 37 may be heard.
    const Case cases[] = {
        {"the hint", 30, 0, 2, 0, 9},
        {"the demonstration", 39, 1, 2, 0, 37},
        {"on the first level", 39, 0, 2, 1, 0},
        {"without a demonstration", 39, 1, 0, 1, 0},
    };
    const auto heard = [this](int32_t code)
    { return std::count(m_Probe->events.begin(), m_Probe->events.end(), code); };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Flow->groupIndex = c.group;
        m_Flow->levelIndex = 0;
        // The list is rebuilt for each case, because the number of demonstrations decides which
        // way event 39 goes.
        level->demoContraptions->Clear();
        for (int32_t i = 0; i < c.demos; ++i)
            level->demoContraptions->Add(nullptr);
        level->SetGameState(1);
        // The camera taken off its build view: it takes frames to come back.
        ZozezEngine::Transform* rig = camera->get_transform();
        // Moves the rig 6 units off its place. The check after the next frame uses the wide
        // tolerance of 1.0, so the camera is clearly still away when the event is sent, while the
        // wait further down uses the tight 0.1.
        rig->set_position(rig->get_position() - Vector3(6.0F, 0.0F, 0.0F));
        RunGameFrame();
        ASSERT_FALSE(camera->IsSettledOnBuildView(1.0F));
        // 7 is neither of the expected modes. Both 0 and 1 then show that the event wrote the
        // mode, where a start value of 0 would hide a missing write.
        request->mode = 7;
        m_Probe->events.clear();
        Send(c.code);
        EXPECT_EQ(1, level->get_GameState());
        EXPECT_EQ(c.mode, request->mode);
        RunGameFrame();
        EXPECT_EQ(std::vector<int32_t>{c.code}, m_Probe->events) << "nothing while the camera moves";
        // Waits at most 60 frames. The assertion after it separates a camera that did not come
        // back from a follow-up that did not come.
        for (int i = 0; i < 60 && !camera->IsSettledOnBuildView(0.1F); ++i)
            RunGameFrame();
        ASSERT_TRUE(camera->IsSettledOnBuildView(0.1F));
        // The wait for the camera may notice the settled view a frame late, so a few more frames
        // pass before the events are counted.
        for (int i = 0; i < 5; ++i)
            RunGameFrame();
        // Checks both codes in every case, so a wrong follow-up fails the test as well as a
        // missing one.
        for (int32_t followUp : {9, 37})
            EXPECT_EQ(followUp == c.followUp ? 1 : 0, heard(followUp)) << "event " << followUp;
    }
}

TEST_F(LevelFlowTest, NoOfferOpensWhileCurrencyIsSwitchedOff)
{
    LevelManager* level = StartedLevel();
    // This value of the text option is what switches currency off for the test. Without it, event
    // 34 with no item C left opens the offer for item C.
    m_Settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    LevelItems::SetCount(LevelItems::kItemC, 0);
    Send(34);
    EXPECT_EQ("", ShownOffer());
    EXPECT_TRUE(FieldOf<ZozezEngine::GameObject*>(level, "hud")->get_activeSelf());
    // Put back because the settings record is shared and would otherwise suppress offers in later
    // tests.
    m_Settings->textOptionA = nullptr;
}

// Calls ShowItemOffer directly. The offer codes are a numbering of their own: 44 here means the
// offer of item C, while game event 44 uses item B.
TEST_F(LevelFlowTest, AnItemOfferShowsTheCodesItemAndTextAndEitherAnswerBringsTheInterfaceBack)
{
    LevelManager* level = StartedLevel();
    ZozezEngine::GameObject* hud = FieldOf<ZozezEngine::GameObject*>(level, "hud");
    // The interface's screen holds the offer object, which need not be found by its name.
    auto* screen = hud->AddComponent<HudScreen>();
    screen->offerScreen = Make("held offer screen");
    struct Row
    {
        int32_t code;
        const char* item;
        const char* text;
        bool accept;
    };
    // Accepting and declining alternate across the rows. What follows the answer is the same for
    // both: the interface is shown, the screen's offer object is hidden and the dialog is closed.
    const Row rows[] = {
        {43, "ItemA", "OFFER_ITEM_A", true},
        {44, "ItemC", "OFFER_ITEM_C", false},
        {45, "ItemD", "OFFER_ITEM_D", true},
        {46, "ItemE", "OFFER_ITEM_E", false},
        {47, "ItemB", "OFFER_ITEM_B", true},
        // A code that is no offer still opens the dialog, with the empty text.
        {50, "50", "", false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.code);
        hud->SetActive(true);
        // Switched on for each row, so that finding it off after the answer is the result of that
        // row and not of the one before.
        screen->offerScreen->SetActive(true);
        level->ShowItemOffer(row.code);
        EXPECT_EQ(row.item, ShownOffer());
        EXPECT_EQ(row.text, ShownOffer(EventManager::kOfferTextLabel));
        ZozezEngine::GameObject* offer = OpenOffer();
        ASSERT_NE(nullptr, offer);
        auto child = [&](const char* name) { return offer->get_transform()->Find(Str(name))->get_gameObject(); };
        // The second text is empty in these offers, and its label is switched off for that, not
        // left showing an empty line.
        EXPECT_FALSE(child(EventManager::kOfferNoteLabel)->get_activeSelf()) << "the empty second text";
        EXPECT_TRUE(child(EventManager::kOfferAcceptButton)->get_activeSelf()) << "the flag is true";
        EXPECT_FALSE(hud->get_activeSelf());
        AnswerOffer(row.accept);
        EXPECT_TRUE(hud->get_activeSelf());
        EXPECT_FALSE(screen->offerScreen->get_activeSelf()) << "the screen's offer object is hidden";
        EXPECT_EQ(nullptr, OpenOffer());
    }
}

// Giving back depends on what is applied to the design at that moment, not on how it got there.
// Item B is set on the design directly with a count of 0 and still comes back as 1.
TEST_F(LevelFlowTest, ItemsAppliedToTheDesignComeBackWhenThePlayerLeavesFromPausedBuildingOrSwitchesSlots)
{
    LevelManager* level = StartedLevel();
    for (int32_t item : {LevelItems::kItemC, LevelItems::kItemD, LevelItems::kItemE})
        LevelItems::SetCount(item, 1);
    Send(34);
    Send(35);
    Send(36);
    for (int32_t item : {LevelItems::kItemC, LevelItems::kItemD, LevelItems::kItemE})
        ASSERT_EQ(0, LevelItems::GetCount(item));
    // Item B is applied only in its own levels; the interface sets it on the design.
    LevelItems::SetCount(LevelItems::kItemB, 0);
    level->get_ContraptionProto()->set_AccessoryOn(true);

    // Switching to the slot already chosen still puts the design away.
    level->SwitchContraptionSlot(0);
    for (int32_t item : {LevelItems::kItemB, LevelItems::kItemC, LevelItems::kItemD, LevelItems::kItemE})
        EXPECT_EQ(1, LevelItems::GetCount(item)) << "put away with the old design: item " << item;
    EXPECT_FALSE(LevelItems::IsApplied(level->get_ContraptionProto(), LevelItems::kItemB)) << "a fresh design";
    // Item D is left out on purpose. After the slot change its count is 1 and it is not applied,
    // so leaving must bring items C and E from 0 back to 1 and leave item D at 1.
    Send(34);
    Send(36);

    // Event 8 while building leads to state 10. Leaving is then tested from that pause, with the
    // items still on the design.
    Send(8);
    ASSERT_EQ(10, level->get_GameState());
    // Made before the leave event, since that event hands the scene to load to this screen and the
    // test reads its name there.
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    Send(3);
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemC));
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemE));
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemD)) << "not applied, not given twice";
    EXPECT_FALSE(LevelItems::IsApplied(level->get_ContraptionProto(), LevelItems::kItemC));
    EXPECT_EQ(FlowNames::kGroupSelectionScene, Managed::ToUtf8(FieldOf<System::String*>(loading, "sceneName")))
        << "without a group the group selection loads";
}

// A retry restarts the run at once, also with the loading screen's fade about: the old run's
// contraption goes, a fresh one runs, and the window is not darkened for it.
// Leaving the level goes to the current group's scene when there is one (event 3), the group
// selection goes to its own scene (event 33); both load behind the loading screen's preparation.
TEST_F(LevelFlowTest, LeavingLoadsTheGroupsSceneAndTheGroupSelectionItsOwnBehindTheLoadingScreen)
{
    StartedLevel();
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    loading->preparation = Make("preparation");
    struct Case
    {
        const char* what;
        int32_t code;
        std::string scene;
        int32_t state;
    };
    const Case cases[] = {
        {"leaving", 3, "TestGroupScene", 3},
        {"the group selection", 33, FlowNames::kGroupSelectionScene, 2},
    };
    // Written straight into the flow's field. With a group name present event 3 goes to that
    // scene; the group selection must ignore it.
    FieldOf<System::String*>(m_Flow, "groupName") = Str("TestGroupScene");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Resets the three things the event is expected to set. The value 0 is neither of the
        // expected target states, 3 and 2, so what the first case left cannot pass for the second.
        loading->preparation->SetActive(false);
        FieldOf<System::String*>(loading, "sceneName") = nullptr;
        FieldOf<int32_t>(loading, "targetState") = 0;
        Send(c.code);
        EXPECT_EQ(c.scene, Managed::ToUtf8(FieldOf<System::String*>(loading, "sceneName")));
        EXPECT_EQ(c.state, FieldOf<int32_t>(loading, "targetState"));
        EXPECT_TRUE(loading->preparation->get_activeSelf()) << "with the loading-screen flag";
    }
}

TEST_F(LevelFlowTest, ARetryRestartsTheRunAtOnceAlsoWithTheScreenFadeAbout)
{
    LevelManager* level = StartedLevel();
    ScreenFade* fade =
        Make("loading screen")->AddComponent<LoadingScreen>()->get_gameObject()->AddComponent<ScreenFade>();
    Send(2);
    ASSERT_EQ(int32_t(LevelState::Running), level->get_GameState());
    Contraption* first = level->get_ContraptionRunning();
    ASSERT_TRUE(IsAlive(first));

    // State and contraption are checked straight after this call, with no frame in between: that
    // is what "at once" means here.
    Send(15);
    EXPECT_EQ(int32_t(LevelState::Running), level->get_GameState());
    Contraption* second = level->get_ContraptionRunning();
    EXPECT_TRUE(IsAlive(second));
    // Compares the pointers while the old contraption still exists; it is expected to be gone
    // after the next frame.
    EXPECT_NE(first, second);
    RunGameFrame(1.0 / 60.0);
    EXPECT_FALSE(IsAlive(first));
    EXPECT_EQ(0.0F, fade->get_Level());
    EXPECT_FALSE(GameTime::get_IsHeld());

    Send(15);
    EXPECT_NE(second, level->get_ContraptionRunning()) << "each retry is a fresh run";
}

// The service prompt and the offer prompt compete for the same return. The first part lets the
// hook say ready, which must arm one and not the other; the second part turns it to not ready and
// looks at the item given and the count of showings.
TEST_F(LevelFlowTest, TheFifthReturnArmsTheServicePromptWhenItsOfferIsReadyElseTheOfferPromptWithAFreeItemOnce)
{
    m_Settings->flagD = true;
    // The hint prompt of the third return stays out of the way.
    GameProgress::SetInt(Str(LevelManager::kHintPromptCountKey), 3, ProgressTarget::Local);
    bool offerReady = true;
    LevelGlueHooks glue;
    // Captures the variable by reference, so setting offerReady to false further down changes the
    // answer of the hook already installed.
    glue.offerReady = [&] { return offerReady; };
    InstallLevelGlue(glue);

    LevelManager* level = StartedLevel();
    // Four returns must do nothing and one more must arm the prompt, which pins the number to
    // exactly five.
    ReturnFromRuns(level, 4);
    EXPECT_FALSE(FieldOf<bool>(level, "servicePromptPending"));
    ReturnFromRuns(level, 1);
    EXPECT_TRUE(FieldOf<bool>(level, "servicePromptPending"));
    EXPECT_FALSE(FieldOf<bool>(level, "offerPromptPending")) << "no further prompt that time";
    // Arming sets a flag; the prompt itself comes up in the next frame. State 18 belongs to the
    // service prompt, state 17 to the offer prompt.
    RunGameFrame();
    EXPECT_EQ(18, level->get_GameState());
    level->SetGameState(1);
    ReturnFromRuns(level, 5);
    EXPECT_FALSE(FieldOf<bool>(level, "servicePromptPending")) << "once per level";

    offerReady = false;
    System::String* countKey = Str(LevelFlowNames::kOfferPromptCountKey);
    for (int32_t shown : {0, 1})
    {
        SCOPED_TRACE(shown);
        // Destroyed at once and not at the end of the frame. Otherwise the old level would still
        // hear events next to the new one.
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
        level = StartedLevel();
        LevelManager* next = level;
        LevelItems::SetCount(LevelItems::kItemA, 0);
        GameProgress::SetInt(countKey, shown, ProgressTarget::Local);
        // Switched on after the level has started, and followed by clearing the log, so that the
        // one expected line is the prompt's own.
        m_Settings->analyticsEnabled = true;
        ClearLog();
        m_Probe->counts.clear();
        ReturnFromRuns(next, 5);
        EXPECT_TRUE(FieldOf<bool>(next, "offerPromptPending"));
        EXPECT_EQ(shown == 0 ? 1 : 0, LevelItems::GetCount(LevelItems::kItemA)) << "free only the first time";
        // Looks for the pair of item A and 1. The first time the count goes from 0 to 1 and is
        // announced once; the second time it stays 0 and no such pair may appear.
        const auto itemA = std::count(m_Probe->counts.begin(), m_Probe->counts.end(),
                                      std::make_pair(LevelItems::kItemA, 1));
        EXPECT_EQ(shown == 0 ? 1 : 0, itemA) << "the free item's new count is announced";
        EXPECT_EQ(shown + 1, GameProgress::GetInt(countKey, 0, ProgressTarget::Local, nullptr));
        RunGameFrame();
        EXPECT_EQ(17, next->get_GameState());
        EXPECT_EQ(std::vector<std::string>{LevelFlowNames::kOfferPromptEvent}, Logged());
        next->SetGameState(1);
        ReturnFromRuns(next, 5);
        EXPECT_FALSE(FieldOf<bool>(next, "offerPromptPending")) << "the fifth return only";
        m_Settings->analyticsEnabled = false;
    }
    m_Settings->flagD = false;
}

// Without an installed glue the milestones follow the level rules: the open regular levels,
// then every level with the episodes (the excluded one needs no stars), then everything;
// each is logged once per player.
TEST_F(LevelFlowTest, TheMilestonesFollowTheLevelRulesAndEachIsLoggedOncePerPlayer)
{
    InstallLevelGlue(DefaultLevelGlue());
    LevelSet* group = LevelSet::New(Str("milestones"));
    // The milestones look at the names of the levels and their completion marks, so the entries
    // can share one path to a prefab.
    for (const char* name : {"M0", "M1", "M2", "M3", "M4"})
        group->levels->Add(LevelEntry::New(Str(name), Str("Assets/Resources/Levels/none.prefab")));
    m_Data->groups->Add(group);
    m_Data->get_Episodes()->Add(MakeEpisode(Str(FlowNames::kExcludedEpisode), Str("episodes/Sandbox_1")));
    m_Settings->analyticsEnabled = true;
    ClearLog();

    for (const char* name : {"M0", "M1", "M2"})
        GameProgress::MarkNameB(Str(name));
    // M0 to M2 are completed and M3 is not, so not even the first milestone may be logged.
    LevelManager::ReportMilestones();
    EXPECT_TRUE(Logged().empty()) << "M3 is open and not completed";

    GameProgress::MarkNameB(Str("M3"));
    // With analytics off nothing is sent, so nothing is marked as sent either.
    m_Settings->analyticsEnabled = false;
    // The first milestone is due by now. If it were marked here without being sent, the report
    // with analytics on could not send it any more.
    LevelManager::ReportMilestones();
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str(LevelFlowNames::kMilestones[0])));
    m_Settings->analyticsEnabled = true;
    LevelManager::ReportMilestones();
    LevelManager::ReportMilestones();
    EXPECT_EQ(std::vector<std::string>{LevelFlowNames::kMilestones[0]}, Logged())
        << "the bonus level M4 is not needed, and a milestone is logged once";

    // Completing the bonus level makes the second milestone due. The first is already marked, so
    // the log grows by one line.
    GameProgress::MarkNameB(Str("M4"));
    LevelManager::ReportMilestones();
    EXPECT_EQ((std::vector<std::string>{LevelFlowNames::kMilestones[0], LevelFlowNames::kMilestones[1]}), Logged())
        << "the excluded episode without stars stops the last milestone";
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str(LevelFlowNames::kMilestones[1])));
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str(LevelFlowNames::kMilestones[2])));
    m_Settings->analyticsEnabled = false;
}

TEST_F(LevelFlowTest, TheOfferPromptComesAgainAfterThreeShowingsOnlyADayLater)
{
    m_Settings->flagD = true;
    // Read once, before any level starts. A time stored later by the game is then equal or
    // greater, which the check at the end of the loop uses.
    const int64_t now = System::DateTime::get_Now().get_Ticks();
    const int64_t minute = System::DateTime::kTicksPerSecond * 60;
    struct Row
    {
        int32_t shown;
        std::string stored;
        bool armed;
    };
    // A day is 1440 minutes, so 1441 and 1439 lie one minute on either side. The spare minute also
    // keeps the time the test itself takes from tipping the second row. With 2 showings the wait
    // does not apply yet, and the prompt comes although the last one was just now.
    const Row rows[] = {
        {3, std::to_string(now - 1441 * minute), true},
        {3, std::to_string(now - 1439 * minute), false},
        {2, std::to_string(now), true},
        {3, "", false},
        {3, "yesterday", false}, // unreadable: counts as now, and now is stored
    };
    System::String* timeKey = Str(LevelFlowNames::kOfferPromptTimeKey);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        // Count and time are written before the level starts, and each row gets a new level, since
        // a level asks once.
        GameProgress::SetInt(Str(LevelFlowNames::kOfferPromptCountKey), row.shown, ProgressTarget::Local);
        GameProgress::SetString(timeKey, Str(row.stored), ProgressTarget::Local);
        LevelManager* level = StartedLevel();
        ReturnFromRuns(level, 5);
        EXPECT_EQ(row.armed, FieldOf<bool>(level, "offerPromptPending"));
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
        const std::string stored =
            Managed::ToUtf8(GameProgress::GetString(timeKey, Str(""), ProgressTarget::Local, nullptr));
        // Text that is no number converts to 0, as does an empty one. If "yesterday" were left in
        // place, the comparison with now would fail.
        const int64_t ticks = std::strtoll(stored.c_str(), nullptr, 10);
        if (row.armed || row.stored.empty() || row.stored == "yesterday")
            EXPECT_GE(ticks, now) << "now stored: " << stored;
        else
            EXPECT_EQ(row.stored, stored);
    }
    m_Settings->flagD = false;
}

// Which levels the fifth return offers help in: at the first level only while the
// demonstrations are not unlocked for the player, beyond it only while this level's
// demonstration was not seen; never in a level marked done or offered before.
TEST_F(LevelFlowTest, TheFifthReturnsOfferWaitsOnTheUnlockAtTheFirstLevelAndOnTheLevelsOwnKeyBeyond)
{
    m_Settings->flagD = true;
    // The hint prompt of the third return stays out of the way.
    GameProgress::SetInt(Str(LevelManager::kHintPromptCountKey), 3, ProgressTarget::Local);
    struct Row
    {
        int32_t levelIndex;
        bool unlocked, seen, marked, offered;
        bool armed;
        const char* what;
    };
    // The rows come in contrasting pairs: each key is set both where it must block the prompt and
    // where it must be ignored. The last two rows block through marks of the level itself, at a
    // level beyond the first.
    const Row rows[] = {
        {0, false, true, false, false, true, "first level: its own key does not count"},
        {0, true, false, false, false, false, "first level, the demonstrations unlocked"},
        {1, true, false, false, false, true, "beyond: the unlock does not count"},
        {1, false, true, false, false, false, "beyond, the level's demonstration seen"},
        {1, false, false, true, false, false, "a level marked done"},
        {1, false, false, false, true, false, "a level offered before"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // Three or more showings would bring in the wait of a day and hide what the row tests, so
        // the count starts at 0 for each row.
        GameProgress::SetInt(Str(LevelFlowNames::kOfferPromptCountKey), 0, ProgressTarget::Local);
        LevelManager* level = StartedLevel();
        m_Flow->groupIndex = 0;
        m_Flow->levelIndex = row.levelIndex;
        ASSERT_EQ(row.levelIndex != 0, level->CheckOfferCondition());
        // The keys are written after the level has started, because two of them contain the
        // level's name, which is known only then. The level has to look them up at the fifth
        // return and not at its start.
        GameProgress::SetBool(Str(LevelManager::kDemosUnlockedKey), row.unlocked, ProgressTarget::Local);
        GameProgress::SetBool(Str(m_Name + LevelManager::kDemoSeenSuffix), row.seen, ProgressTarget::Local);
        if (row.marked)
            GameProgress::MarkNameB(Str(m_Name));
        if (row.offered)
            GameProgress::SetInt(Str(LevelFlowNames::kOfferPromptLevelPrefix + m_Name), 1, ProgressTarget::Local);
        ReturnFromRuns(level, 5);
        EXPECT_EQ(row.armed, FieldOf<bool>(level, "offerPromptPending"));
        EXPECT_EQ(row.armed ? 1 : 0,
                  GameProgress::GetInt(Str(LevelFlowNames::kOfferPromptCountKey), 0, ProgressTarget::Local, nullptr))
            << "counted only when offered";
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
    // The unlock belongs to the player and not to one level, so it would carry over to other
    // tests.
    GameProgress::SetBool(Str(LevelManager::kDemosUnlockedKey), false, ProgressTarget::Local);
    m_Settings->flagD = false;
}

TEST_F(LevelFlowTest, KeysAreBlockedWhileAModalDialogIsOpenAndDebugKeysActOnlyInDebugBuilds)
{
    LevelManager* level = StartedLevel();
    ZozezEngine::GameObject* dialog = Make("dialog");
    dialog->AddComponent<DialogWidget>();
    level->OnKeyPressed(LevelManager::kKeyEscape);
    EXPECT_EQ(1, level->get_GameState()) << "Escape is blocked behind the dialog";
    dialog->SetActive(false);
    level->OnKeyPressed(LevelManager::kKeyEscape);
    EXPECT_EQ(10, level->get_GameState());
    // Event 14 goes back from the pause to building, which the Return key checks below start from.
    Send(14);

    // The level finds the debug list through the name of its holder.
    ZozezEngine::GameObject* holder = Make(LevelFlowNames::kDebugListHolder);
    auto* list = holder->AddComponent<DebugShortcutList>();
    list->objects = DebugShortcutList::ObjectList::New();
    std::vector<FlowWidgetProbe*> widgets;
    for (int32_t i = 0; i < 3; ++i)
    {
        ZozezEngine::GameObject* widget = Make("widget");
        widgets.push_back(widget->AddComponent<FlowWidgetProbe>());
        list->objects->Add(widget);
    }
    // A widget whose renderer is disabled does not count for the number keys. Of the three widgets
    // the visible ones are 1 and 2, so the second key picks index 2 of the vector. Widgets without
    // a renderer count as visible.
    widgets[0]->get_gameObject()->AddComponent<ZozezEngine::MeshRenderer>()->set_enabled(false);

    GetBuildSettings().isDebugBuild = false;
    level->OnKeyPressed(LevelManager::kKeyReturn);
    EXPECT_EQ(1, level->get_GameState()) << "not a debug build";
    GetBuildSettings().isDebugBuild = true;
    // 50 is the character code of the key 2. Nothing happens while building, although the debug
    // build is already on.
    level->OnKeyPressed(50);
    EXPECT_EQ(0, widgets[2]->refreshes) << "keys 1 to 5 act only in a run";
    level->OnKeyPressed(LevelManager::kKeyReturn);
    ASSERT_EQ(6, level->get_GameState()) << "Return plays";
    level->OnKeyPressed(50);
    EXPECT_EQ(0, widgets[0]->refreshes);
    EXPECT_EQ(0, widgets[1]->refreshes);
    EXPECT_EQ(1, widgets[2]->refreshes) << "the second visible widget";
    // 53 is the character code of the key 5, beyond the two visible widgets. The key must do
    // nothing, and the level still answers Return afterwards.
    level->OnKeyPressed(53);
    level->OnKeyPressed(LevelManager::kKeyReturn);
    EXPECT_EQ(1, level->get_GameState()) << "Return goes back to building";
    level->SetGameState(3);
    level->OnKeyPressed(LevelManager::kKeyReturn);
    EXPECT_EQ(1, level->get_GameState()) << "Return ends the intro's camera move";
}

// While disabled the level hears nothing: disabling lets go of its game, flagged-event and
// collectible handlers and of its key handler; enabling takes the three events up again, while
// the key handler is taken up only by a start-up.
TEST_F(LevelFlowTest, DisablingTheLevelLetsGoOfItsEventsAndItsKeys)
{
    LevelManager* level = StartedLevel();
    const auto listeners = []
    {
        // The order is game events, flagged events, collectibles, keys; the expected lists below
        // go by these positions.
        return std::vector<int>{Managed::GetDelegateCallCount(EventDispatcher<GameEvent>::handler),
                                Managed::GetDelegateCallCount(EventDispatcher<FlaggedGameEvent>::handler),
                                Managed::GetDelegateCallCount(EventDispatcher<CollectiblePickedEvent>::handler),
                                Managed::GetDelegateCallCount(SharedEvents::First)};
    };
    // Compared relative to this count, because the event probe and perhaps others listen as well.
    // A fixed number would break with each new listener.
    const std::vector<int> enabled = listeners();
    level->get_gameObject()->SetActive(false);
    EXPECT_EQ((std::vector<int>{enabled[0] - 1, enabled[1] - 1, enabled[2] - 1, enabled[3] - 1}), listeners());
    Send(8);
    EXPECT_EQ(1, level->get_GameState()) << "a disabled level hears no event";

    level->get_gameObject()->SetActive(true);
    // The first three counts are back at their start, the last stays one lower, since enabling
    // alone is no start-up.
    EXPECT_EQ((std::vector<int>{enabled[0], enabled[1], enabled[2], enabled[3] - 1}), listeners());
    Send(8);
    EXPECT_EQ(10, level->get_GameState());
}

TEST_F(LevelFlowTest, TheFirstRunOfALevelLogsTwoEventsLaterRunsOneAndNothingIsLoggedWithAnalyticsOff)
{
    LevelManager* level = StartedLevel();
    EXPECT_TRUE(Logged().empty()) << "analytics off at start-up";
    LevelItems::SetCount(LevelItems::kItemD, 2);
    Send(35);
    // A whole run with analytics off. It must not use up the first play: the next run, with
    // analytics on, still logs both events.
    Send(2);
    Send(1);
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(1, LevelItems::GetCount(LevelItems::kItemD)) << "counts change all the same";

    m_Settings->analyticsEnabled = true;
    // Event 2 gives the first play and the run start, 8 the pause, 14 the resume. Event 1 from the
    // run logs nothing, and the last 2 logs a run start alone, which makes five lines.
    Send(2);
    Send(8);
    Send(14);
    Send(1);
    Send(2);
    const std::vector<std::string> expected = {LevelFlowNames::kFirstPlayEvent, LevelFlowNames::kRunStartEvent,
                                               LevelFlowNames::kPauseEvent, LevelFlowNames::kRunResumeEvent,
                                               LevelFlowNames::kRunStartEvent};
    EXPECT_EQ(expected, Logged());

    ClearLog();
    LevelItems::SetCount(LevelItems::kItemD, 1);
    // Goes back to building first, because the level is running. The item D used earlier went with
    // the first run, so event 35 finds it not applied and spends the new one.
    Send(1);
    Send(35);
    Send(7);
    EXPECT_EQ(
        (std::vector<std::string>{LevelFlowNames::kItemUseEvents[LevelItems::kItemD], LevelAnalytics::kProgressEvent,
                                  LevelAnalytics::kCountersEvent, LevelFlowNames::kClearEvent}),
        Logged());
    // The item screen's event carries the hub's text for the item's offer code.
    std::ifstream in(m_Folder + "/events.jsonl");
    std::string progress;
    for (std::string line; std::getline(in, line);)
        if (line.find(std::string("{\"event\":\"") + LevelAnalytics::kProgressEvent + "\"") == 0)
            progress = line;
    // 45 is the offer code of item D, not the event 35 that used it.
    EXPECT_NE(std::string::npos, progress.find(std::string("\"") + LevelFlowNames::kItemScreenKey + "\":\"" +
                                               Managed::ToUtf8(EventManager::GetOfferText(45)) + "\""))
        << progress;
    // Its entries in their order: the screen, the four fixed pairs, then the level.
    size_t at = progress.find(std::string("\"") + LevelFlowNames::kItemScreenKey + "\":");
    for (const auto& pair : LevelFlowNames::kItemScreenPairs)
    {
        const size_t next = progress.find(std::string("\"") + pair[0] + "\":\"" + pair[1] + "\"");
        EXPECT_LT(at, next) << pair[0] << " in " << progress;
        at = next;
    }
    const size_t levelAt = progress.find(std::string("\"") + LevelFlowNames::kLevelKey + "\":");
    // A missing entry yields npos, the largest value, which passes a less-than check. These two
    // assertions turn such a gap into a failure.
    ASSERT_NE(std::string::npos, at) << progress;
    ASSERT_NE(std::string::npos, levelAt) << progress;
    EXPECT_LT(at, levelAt) << progress;
    // The logger is required while analytics are on.
    ZozezEngine::Object::DestroyImmediate(m_Logger->get_gameObject());
    // rfind with position 0 tests whether the raised text starts with the exception's name. The
    // second call, with analytics off, must return before it needs the logger.
    EXPECT_EQ(0u, RaisedBy([level] { level->ReportRunStart(); }).rfind("System.NullReferenceException", 0));
    m_Settings->analyticsEnabled = false;
    EXPECT_EQ("", RaisedBy([level] { level->ReportRunStart(); })) << "nothing is built with analytics off";
}

// Pausing, resuming, going back to building, the hint offer and leaving each report their own
// event, chosen by the state the event meets; leaving from a pause carries the run time.
TEST_F(LevelFlowTest, EachPauseResumeReturnHintAndLeaveStepReportsTheEventOfItsState)
{
    LevelManager* level = StartedLevel();
    m_Settings->analyticsEnabled = true;
    struct Row
    {
        std::vector<int32_t> states; // entered in order before the event
        int32_t code;
        const char* event;
    };
    const Row rows[] = {
        {{1, 6, 9}, 1, LevelFlowNames::kRunPauseToBuildEvent},
        {{1, 10}, 1, LevelFlowNames::kBuildPauseToBuildEvent},
        {{1}, 8, LevelFlowNames::kBuildPauseEvent},
        {{1, 6}, 8, LevelFlowNames::kPauseEvent},
        {{1, 10}, 14, LevelFlowNames::kBuildResumeEvent},
        {{1, 6, 9}, 14, LevelFlowNames::kRunResumeEvent},
        {{1}, 26, LevelFlowNames::kHintOfferEvent},
        {{1, 6, 9}, 3, LevelFlowNames::kLeaveRunPauseEvent},
        {{1, 10}, 3, LevelFlowNames::kLeaveBuildPauseEvent},
    };
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "event " << row.code << " from " << row.states.back());
        // Each path begins with building, so a row does not depend on the state in which the row
        // before it ended.
        for (int32_t state : row.states)
            level->SetGameState(state);
        // Set after the states have been entered, as a new run may start its time afresh, and
        // written to the log as "1.5".
        level->set_RunTime(1.5F);
        ClearLog();
        Send(row.code);
        // Leaving starts the loading screen's work in coroutines. Stopping them keeps the scene
        // from being changed, so the level is there for the next row.
        loading->StopAllCoroutines();
        EXPECT_EQ(std::vector<std::string>{row.event}, Logged());
        if (row.code == 3)
        {
            std::ifstream in(m_Folder + "/events.jsonl");
            std::string line;
            std::getline(in, line);
            EXPECT_NE(std::string::npos, line.find(std::string("\"") + LevelFlowNames::kRunTimeKey + "\":\"1.5\""))
                << line;
        }
    }
}

// The level start report names the challenge label and the variant text of the settings'
// flag B, with the sum of the level values.
TEST_F(LevelFlowTest, TheLevelStartReportNamesTheChallengeLabelAndTheVariant)
{
    LevelManager* level = StartedLevel();
    m_Settings->analyticsEnabled = true;
    // Both settings of flag B are reported by the same level, so the variant text is the one value
    // meant to differ.
    for (const bool flagB : {false, true})
    {
        SCOPED_TRACE(flagB);
        m_Settings->flagB = flagB;
        ClearLog();
        level->ReportLevelStart();
        std::ifstream in(m_Folder + "/events.jsonl");
        std::string line;
        std::getline(in, line);
        const auto has = [&line](const char* key, const std::string& value)
        { return line.find(std::string("\"") + key + "\":\"" + value + "\"") != std::string::npos; };
        EXPECT_EQ(0u, line.find(std::string("{\"event\":\"") + LevelFlowNames::kLevelStartEvent + "\"")) << line;
        EXPECT_TRUE(has(LevelFlowNames::kChallengeKey, Managed::ToUtf8(level->GetChallengeLabel()))) << line;
        EXPECT_TRUE(has(LevelFlowNames::kVariantKey, flagB ? LevelFlowNames::kVariantOn : LevelFlowNames::kVariantOff))
            << line;
        EXPECT_TRUE(has(LevelFlowNames::kLevelValuesKey, std::to_string(GameProgress::SumLevelValues()))) << line;
    }
}

// The three results reports carry the level, the logger's standing challenge label and
// segment (a fixed default when it has none) and the run time.
TEST_F(LevelFlowTest, TheResultsReportsCarryTheStandingValuesAndTheRunTime)
{
    LevelManager* level = StartedLevel();
    m_Settings->analyticsEnabled = true;
    FieldOf<float>(level, "runTime") = 12.5F;
    // The second report of a case is added to the same file without clearing, so the newest line
    // is the one to look at.
    const auto lastLine = [this]
    {
        std::ifstream in(m_Folder + "/events.jsonl");
        std::string last;
        for (std::string line; std::getline(in, line);)
            last = line;
        return last;
    };
    const auto has = [](const std::string& line, const char* key, const std::string& value)
    { return line.find(std::string("\"") + key + "\":\"" + value + "\"") != std::string::npos; };
    struct Case
    {
        const char* event;
        // A pointer to the reporting method lets the three reports share one set of checks.
        void (LevelManager::*report)();
    };
    const Case cases[] = {{LevelFlowNames::kNextLevelEvent, &LevelManager::ReportNextLevel},
                          {LevelFlowNames::kReloadFromResultsEvent, &LevelManager::ReportReloadFromResults},
                          {LevelFlowNames::kLeaveResultsEvent, &LevelManager::ReportLeaveResults}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.event);
        // Removes the challenge label and the segment set for the case before. Otherwise the
        // default for an absent segment would be tested in the first case alone.
        m_Logger->get_Parameters()->Clear();
        ClearLog();
        (level->*c.report)();
        std::string line = lastLine();
        EXPECT_EQ(0u, line.find(std::string("{\"event\":\"") + c.event + "\"")) << line;
        EXPECT_NE(std::string::npos, line.find(std::string("\"") + LevelFlowNames::kLevelKey + "\":\"")) << line;
        EXPECT_TRUE(has(line, LevelFlowNames::kStandingSegmentKey, LevelFlowNames::kStandingDefault)) << line;
        EXPECT_TRUE(has(line, LevelFlowNames::kRunTimeKey, "12.5")) << line;

        // Set on the logger and not on the level: the second report has to pick both values up
        // from there.
        m_Logger->get_Parameters()->set_Item(Str(LevelFlowNames::kChallengeKey), Str("L2ab"));
        m_Logger->get_Parameters()->set_Item(Str(LevelFlowNames::kStandingSegmentKey), Str("early"));
        (level->*c.report)();
        line = lastLine();
        EXPECT_TRUE(has(line, LevelFlowNames::kChallengeKey, "L2ab")) << line;
        EXPECT_TRUE(has(line, LevelFlowNames::kStandingSegmentKey, "early")) << line;
    }
}

// Each report carries the level and its own values: the run start the design's part count, the
// interface's count of placed parts and the design's summary; the clear the design's part
// count; the pause the run time; a pair report the level it is given and its key and value.
TEST_F(LevelFlowTest, TheRunStartClearPauseAndPairReportsCarryTheirOwnValues)
{
    LevelManager* level = StartedLevel();
    Contraption* design = level->get_ContraptionProto();
    ASSERT_NE(nullptr, design);
    ASSERT_EQ(1, design->get_Parts()->Count()) << "the saved design's one main part";
    ASSERT_NE(nullptr, level->get_BuildUi());
    // Sums the placed parts over the interface's entries and skips null ones. The check that the
    // sum is above 0 keeps the comparison with the report from passing on an interface that counts
    // nothing.
    int32_t placed = 0;
    for (PartEntry* entry : *level->get_BuildUi()->get_Entries())
        placed += entry != nullptr ? entry->used : 0;
    ASSERT_GT(placed, 0) << "the interface counts the placed main part";
    m_Settings->analyticsEnabled = true;
    level->set_RunTime(2.5F);
    // A named scene whose key is not the level's name: the reports carry the key.
    FieldOf<int32_t>(m_Flow, "levelKind") = 3;
    FieldOf<System::String*>(m_Flow, "specialLevelName") = Str("a named scene");
    ClearLog();
    level->ReportRunStart();
    level->ReportClear();
    level->ReportPause();
    LevelManager::ReportLevelEventPair(Str("pair_report"), Str("another level"), Str("colour"), Str("red"));

    const std::string levelKey = "a named scene";
    ASSERT_NE(levelKey, m_Name);
    struct Case
    {
        const char* event;
        std::vector<std::pair<std::string, std::string>> values;
    };
    const Case cases[] = {
        {LevelFlowNames::kRunStartEvent,
         {{LevelFlowNames::kLevelKey, levelKey},
          {LevelFlowNames::kPartCountKey, "1"},
          {LevelFlowNames::kInterfaceCountKey, std::to_string(placed)},
          {LevelFlowNames::kSummaryKey, Managed::ToUtf8(design->ComputeFingerprint())}}},
        {LevelFlowNames::kClearEvent, {{LevelFlowNames::kLevelKey, levelKey}, {LevelFlowNames::kPartCountKey, "1"}}},
        {LevelFlowNames::kPauseEvent, {{LevelFlowNames::kLevelKey, levelKey}, {LevelFlowNames::kRunTimeKey, "2.5"}}},
        {"pair_report", {{LevelFlowNames::kLevelKey, "another level"}, {"colour", "red"}}},
    };
    std::ifstream in(m_Folder + "/events.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // The run start is this level's first, so it adds a first play line in front: 4 reports give 5
    // lines, and report i is found at line i + 1.
    ASSERT_EQ(std::size(cases) + 1, lines.size()) << "the first play, then one line per report";
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        const std::string& line = lines[i + 1];
        SCOPED_TRACE(line);
        EXPECT_EQ(0u, line.find(std::string("{\"event\":\"") + c.event + "\""));
        for (const auto& [name, value] : c.values)
            EXPECT_NE(std::string::npos, line.find("\"" + name + "\":\"" + value + "\"")) << name;
    }
    // The game flow is required.
    ZozezEngine::Object::DestroyImmediate(m_Flow->get_gameObject());
    // The reports take the level's key from the flow, so without it a report raises instead of
    // logging a line with no level.
    EXPECT_EQ(0u, RaisedBy([level] { level->ReportClear(); }).rfind("System.NullReferenceException", 0));
    m_Settings->analyticsEnabled = false;
}

// A reload of the scene keeps the positions of the effects that were on; back in building in
// that scene they come on again, once, and the reload mark is cleared.
TEST_F(LevelFlowTest, BuildingAfterAReloadOfTheSceneTurnsTheRememberedEffectsOnOnce)
{
    LevelManager* level = StartedLevel();
    auto* kept = Make("kept effect")->AddComponent<MeshEffect>();
    kept->get_transform()->set_position(Vector3(2.0F, 3.0F, 0.0F));
    auto* other = Make("other effect")->AddComponent<MeshEffect>();
    other->get_transform()->set_position(Vector3(5.0F, 3.0F, 0.0F));
    // The list is static, as it has to outlive the scene it was made in. It names the position of
    // one of the two effects, and the other must stay off.
    LevelManager::rememberedEffects = LevelManager::PositionList::New();
    LevelManager::rememberedEffects->Add(Vector3(2.0F, 3.0F, 0.0F));
    System::String* key = Str(FlowNames::kReloadedSceneKey);

    struct Case
    {
        const char* reloaded;
        bool keptOn;
        const char* keyAfter;
    };
    // The loaded scene needs a name of its own here.
    BuildSettings& build = GetBuildSettings();
    const std::vector<std::string> levels = build.levels;
    const int32_t index = GetLevelRecord().levelIndex;
    // Without a name, the loaded scene could not be told from an empty reload mark. The list is
    // made long enough for the loaded index, for example one entry for index 0, and named there.
    if (index >= 0 && GetLoadedLevelName().empty())
    {
        build.levels.resize(std::max<size_t>(build.levels.size(), index + 1));
        build.levels[index] = "Levels/ReloadedLevel.zscene";
    }
    const std::string scene = Managed::ToUtf8(ZozezEngine::Application::get_loadedLevelName());
    ASSERT_FALSE(scene.empty());
    // The order of the cases matters: the third sets no mark and builds on the second having
    // cleared it. The pointers from c_str() stay valid because scene lives to the end of the test.
    const Case cases[] = {
        {"another scene", false, "another scene"},
        {scene.c_str(), true, ""},
        {"", false, ""}, // the mark was cleared: the same list brings nothing back again
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reloaded);
        // Switched off again for each case, so that an effect found on was turned on by this
        // return to building.
        kept->set_Enabled(false);
        if (*c.reloaded != 0)
            FlowProgress::SetString(key, Str(c.reloaded));
        level->SetGameState(1);
        EXPECT_EQ(c.keptOn, kept->get_Enabled());
        EXPECT_FALSE(other->get_Enabled());
        // The fallback "unset" separates a key stored as empty from a key that is missing; the
        // mark is expected to be stored as empty.
        EXPECT_EQ(c.keyAfter, Managed::ToUtf8(FlowProgress::GetString(key, Str("unset"))));
    }
    // Both the effect list and the build's level list outlive the test, so they are put back.
    LevelManager::rememberedEffects = nullptr;
    build.levels = levels;
}

TEST_F(LevelFlowTest, TheRecorderFollowsTheLevelInOrder)
{
    LevelManager* level = StartedLevel();
    GameProgress::SetBool(Str(LevelFlowNames::kRecordingSettingKey), true, ProgressTarget::Local);
    // Four attempts are stored under the level's name and come back as "meta attempts=4" in the
    // metadata.
    GameProgress::SetInt(Str(m_Name + LevelFlowNames::kRecordingCountSuffix), 4, ProgressTarget::Local);
    m_Recorder->recording = true; // a recording left running
    // A recording already running is stopped first, and without metadata, before the level's own
    // one starts.
    Send(2);
    EXPECT_EQ((std::vector<std::string>{"stop", "start"}), m_Recorder->calls);
    EXPECT_TRUE(m_Flow->get_HasRecording());

    m_Recorder->calls.clear();
    level->set_RunTime(2.5F);
    Send(8);
    ASSERT_EQ(9, level->get_GameState());
    EXPECT_TRUE(FieldOf<bool>(level, "recordingPausedByLevel"));
    System::String* key = m_Flow->GetCurrentSceneKey();
    // The metadata names the flow's scene key and falls back to the level's name when that key is
    // empty.
    const std::string levelKey = Managed::GetStringLength(key) > 0 ? Managed::ToUtf8(key) : m_Name;
    const std::string meta[] = {"meta level=" + levelKey, "meta run_time=2.5", "meta attempts=4"};
    const std::vector<std::string> pause = {meta[0], meta[1], meta[2], "pause"};
    std::vector<std::string> twice = pause;
    twice.insert(twice.end(), pause.begin(), pause.end());
    EXPECT_EQ(twice, m_Recorder->calls) << "event 8, then entering state 9";

    m_Recorder->calls.clear();
    Send(14);
    EXPECT_EQ(std::vector<std::string>{"resume"}, m_Recorder->calls);
    // The resume before this cleared the level's own mark. A pause from elsewhere is therefore not
    // lifted, and the list of calls keeps its single "resume".
    m_Recorder->paused = true; // paused by someone else
    level->ResumeRecordingForLevel();
    EXPECT_EQ(std::vector<std::string>{"resume"}, m_Recorder->calls) << "only what the level paused";
    m_Recorder->paused = false;

    m_Recorder->calls.clear();
    Send(1);
    EXPECT_EQ((std::vector<std::string>{meta[0], meta[1], meta[2], "stop"}), m_Recorder->calls);
    EXPECT_FALSE(m_Recorder->recording);

    m_Recorder->calls.clear();
    GameProgress::SetBool(Str(LevelFlowNames::kRecordingSettingKey), false, ProgressTarget::Local);
    Send(2);
    Send(8);
    Send(1);
    EXPECT_TRUE(m_Recorder->calls.empty()) << "the setting off: nothing recorded";

    m_Recorder->supported = false;
    m_Recorder->recording = true;
    m_Recorder->calls.clear();
    level->StopRecordingForReload();
    EXPECT_TRUE(m_Recorder->calls.empty()) << "an unsupported recorder gets no metadata or stop";
    m_Recorder->supported = true;
    // The run started in between may have reset the time, and the metadata is expected to say 2.5
    // again.
    level->set_RunTime(2.5F);
    level->StopRecordingForReload();
    EXPECT_EQ((std::vector<std::string>{meta[0], meta[1], meta[2], "stop"}), m_Recorder->calls);

    // Back in building, and on leaving the level, a recording is stopped, and so is a paused
    // one on a supported recorder, each after its metadata; nothing is left paused by the level.
    const std::vector<std::string> metaThenStop = {meta[0], meta[1], meta[2], "stop"};
    struct Row
    {
        bool supported, recording, paused;
        int32_t leaveCode; // 0: entering state 1
        std::vector<std::string> calls;
    };
    // Metadata needs support, and so does stopping a paused recording; a running one is stopped
    // even without support. In the second and fourth rows nothing is called.
    const Row rows[] = {
        {true, false, true, 0, metaThenStop},
        {false, false, true, 0, {}},
        {false, true, false, 0, {"stop"}}, // no metadata without support
        {true, false, false, 0, {}},
        {true, false, true, 3, metaThenStop},
    };
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        // The recording setting is still off, so entering the run starts no recording. It also
        // shows that stopping one does not depend on the setting.
        level->SetGameState(6);
        m_Recorder->supported = row.supported;
        m_Recorder->recording = row.recording;
        m_Recorder->paused = row.paused;
        // Forced on, so that clearing it can be seen. It must be cleared exactly in the rows that
        // stop something, and stay set where no call is made.
        FieldOf<bool>(level, "recordingPausedByLevel") = true;
        level->set_RunTime(2.5F);
        m_Recorder->calls.clear();
        if (row.leaveCode != 0)
            Send(row.leaveCode);
        else
            level->SetGameState(1);
        loading->StopAllCoroutines();
        EXPECT_EQ(row.calls, m_Recorder->calls);
        EXPECT_EQ(row.calls.empty(), FieldOf<bool>(level, "recordingPausedByLevel"));
    }
    m_Recorder->supported = true;
}

TEST_F(LevelFlowTest, ARunWithoutADesignAndAContraptionThatNeverWokeSaveAnEmptyDesign)
{
    // A contraption prefab that never woke, as one loaded from data.
    ZozezEngine::GameObject* prefab = Make("sleeping contraption prefab");
    // Switched off before the scripts are added, which keeps them from waking; on an active object
    // the contraption would wake as soon as it is added.
    prefab->SetActive(false);
    prefab->AddComponent<ZozezEngine::Rigidbody>()->set_isKinematic(true);
    prefab->AddComponent<Contraption>();
    prefab->get_transform()->set_position(Vector3(0.0F, -700.0F, 0.0F));
    m_Data->contraptionPrefab = prefab;
    LevelManager* level = StartedLevel(false);
    ASSERT_EQ(0, level->get_ContraptionProto()->get_Parts()->Count());
    ASSERT_FALSE(level->HasSavedContraption(0));
    // The progress file as it was before the run: a reload sees the run's mark only once it is saved.
    ASSERT_TRUE(GameProgress::Save());
    Send(2);
    EXPECT_EQ(6, level->get_GameState());
    ASSERT_NE(nullptr, level->get_ContraptionRunning());
    EXPECT_TRUE(level->HasSavedContraption(0));
    GameProgress::Load();
    EXPECT_TRUE(level->HasSavedContraption(0)) << "the saved-design mark reached the progress file";
    ContraptionDataset* saved = LevelDataLoader::LoadContraptionDatasetFile(Str(m_Name));
    ASSERT_NE(nullptr, saved);
    EXPECT_EQ(0, saved->Units->Count());

    // A contraption that never woke saves an empty design instead of raising.
    LevelDataLoader::SaveContraptionDataset(Str(m_Name), Design({{0, 0, 10}}));
    prefab->GetComponent<Contraption>()->Save();
    EXPECT_EQ(0, LevelDataLoader::LoadContraptionDatasetFile(Str(m_Name))->Units->Count());
}

TEST_F(LevelFlowTest, TheJointLockMovesToTheRunWhenTheDesignHasPartsItLocksElseItIsGivenBack)
{
    struct Row
    {
        bool withFrame;
        bool carried;
        int32_t countAfter;
    };
    // With parts to lock, item C is spent: 1 to 0. With the main part alone it goes from 1 to 0
    // when applied and back to 1 when the run starts.
    const Row rows[] = {{true, true, 0}, {false, false, 1}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.withFrame);
        LevelManager* level = StartedLevel(true, row.withFrame ? Design({{0, 0, 10}, {1, 0, 5}}) : nullptr);
        Contraption* proto = level->get_ContraptionProto();
        LevelItems::SetCount(LevelItems::kItemC, 1);
        // The item can be applied to either design. Whether there is anything to lock is decided
        // when the run starts.
        Send(34);
        ASSERT_TRUE(proto->HasJointLock());
        ASSERT_EQ(0, LevelItems::GetCount(LevelItems::kItemC));
        Send(2);
        ASSERT_EQ(6, level->get_GameState());
        Contraption* running = level->get_ContraptionRunning();
        EXPECT_FALSE(proto->HasJointLock()) << "the lock leaves the design";
        EXPECT_EQ(row.carried, running->HasJointLock());
        EXPECT_EQ(row.countAfter, LevelItems::GetCount(LevelItems::kItemC));
        if (row.carried)
        {
            // Guards the loop below, which would pass on an empty list without checking a joint.
            ASSERT_GT(running->get_Joints()->Count(), 0);
            for (const JointRecord& record : *running->get_Joints())
                EXPECT_TRUE(std::isinf(record.joint->get_breakForce())) << "the run's joints hold";
            ContraptionPart* frame = running->FindPartOfType(5);
            ASSERT_NE(nullptr, frame);
            EXPECT_TRUE(ZozezEngine::IsAlive(frame->GetComponent<JointLockDecoration>()));
        }
        for (ContraptionPart* part : *proto->get_Parts())
            EXPECT_FALSE(ZozezEngine::IsAlive(part->GetComponent<JointLockDecoration>()))
                << "the design is undecorated";
        // Back in building the lock does not return to the design in either row: it was spent or
        // already given back to the stock.
        Send(1);
        EXPECT_FALSE(proto->HasJointLock()) << "spent on that run";
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
}

TEST_F(LevelFlowTest, AddOnAccessoryAndBoostRideWithTheRunOnlyAndABoostWithoutWeightIsGivenBack)
{
    for (float weight : {1.0F, 0.0F})
    {
        SCOPED_TRACE(weight);
        // Changes the part prefab before the level starts, so that the design is built with this
        // weight. The prefab belongs to the shared game data and gets 0 back after the loop.
        m_Data->GetPart(10)->GetComponent<ContraptionPart>()->weight = weight;
        LevelManager* level = StartedLevel();
        Contraption* proto = level->get_ContraptionProto();
        level->specialLevel = true;
        level->powerUpBController = Make("power-up B");
        for (int32_t item : {LevelItems::kItemB, LevelItems::kItemD, LevelItems::kItemE})
            LevelItems::SetCount(item, 1);
        Send(35);
        Send(36);
        Send(44);
        for (int32_t item : {LevelItems::kItemB, LevelItems::kItemD, LevelItems::kItemE})
            ASSERT_TRUE(LevelItems::IsApplied(proto, item)) << item;
        Send(2);
        Contraption* running = level->get_ContraptionRunning();
        for (int32_t item : {LevelItems::kItemB, LevelItems::kItemD, LevelItems::kItemE})
            EXPECT_FALSE(LevelItems::IsApplied(proto, item)) << "stripped from the design: " << item;
        // With weight 1 the run is boosted and item E is spent. With weight 0 there is no boost
        // and its count returns to 1, while items B and D are spent in both cases.
        EXPECT_EQ(weight > 0.0F, running->IsBoosted());
        EXPECT_EQ(weight > 0.0F ? 0 : 1, LevelItems::GetCount(LevelItems::kItemE));
        EXPECT_EQ(0, LevelItems::GetCount(LevelItems::kItemB)) << "spent";
        EXPECT_EQ(0, LevelItems::GetCount(LevelItems::kItemD)) << "spent";
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }
    m_Data->GetPart(10)->GetComponent<ContraptionPart>()->weight = 0.0F;
}

// Before demonstrations are unlocked, asking for one explains it in the hub's dialog, and
// only with settings switch D on: the interface hides and game event 19 opens the fixed
// dialog; closing the explanation shows the interface and sends event 20, and the return to
// building closes the hint panel that was open when the dialog replaced it.
TEST_F(LevelFlowTest, ADemonstrationAskedForBeforeTheUnlockIsExplainedInADialog)
{
    ZozezEngine::GameObject* explanation = Make(LevelFlowNames::kDemoDialog);
    auto* shown = explanation->AddComponent<FlowDialogProbe>();
    m_Hub->dialogs = EventManager::DialogArray::New(2);
    m_Hub->dialogs->Data()[0] = m_Info->get_gameObject();
    m_Hub->dialogs->Data()[1] = explanation;
    // Starts the level without StartedLevel, because the interface prefab needs a hint panel as a
    // child before the level uses it.
    LevelManager* level = StartSavedLevel(true, nullptr,
                                          [this](LevelManager* made)
                                          {
                                              ZozezEngine::GameObject* prefab = Make("level interface");
                                              Make(LevelFlowNames::kHintPanel)
                                                  ->get_transform()
                                                  ->set_parent(prefab->get_transform());
                                              made->hudPrefab = prefab;
                                          });
    ZozezEngine::GameObject* hud = FieldOf<ZozezEngine::GameObject*>(level, "hud");
    ZozezEngine::GameObject* hint =
        hud->get_transform()->Find(Str(LevelFlowNames::kHintPanel))->get_gameObject();
    ASSERT_TRUE(hint->get_activeSelf());

    m_Settings->flagD = false;
    Send(GameEventCode::DemonstrationRequest);
    EXPECT_TRUE(shown->pages.empty()) << "switch D off: no explanation";
    EXPECT_TRUE(hud->get_activeSelf());

    m_Settings->flagD = true;
    m_Probe->events.clear();
    Send(GameEventCode::DemonstrationRequest);
    ASSERT_EQ(1U, shown->pages.size());
    EXPECT_FALSE(hud->get_activeSelf());
    // The request is heard first, then the info event sent in answer. Both dialogs open: the
    // explanation through its own probe, the info dialog through the one at index 0.
    EXPECT_EQ((std::vector<int32_t>{GameEventCode::DemonstrationRequest, GameEventCode::InfoDialog}), m_Probe->events);
    EXPECT_EQ(std::vector<std::string>{""}, m_Info->pages) << "event 19's dialog, with no argument";
    EXPECT_EQ(1, level->get_GameState());

    ASSERT_NE(nullptr, shown->closing);
    m_Probe->events.clear();
    // Plays the closing of the dialog, which the probe does not do itself. The interface, the
    // event and the hint panel are then checked without running a frame.
    Managed::InvokeDelegate(shown->closing, nullptr);
    EXPECT_TRUE(hud->get_activeSelf());
    EXPECT_EQ(std::vector<int32_t>{GameEventCode::ReturnToBuilding}, m_Probe->events);
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_FALSE(hint->get_activeSelf()) << "the hint panel the dialog replaced is closed";
}

TEST_F(LevelFlowTest, TheDelayedEventAsksForTheDemonstrationOnItsSecondStep)
{
    // Steps the coroutine by hand, without a level or the engine's scheduler, so what happens on
    // each step can be seen on its own.
    auto* routine = static_cast<Managed::CoroutineEnumerator*>(LevelManager::DelayedEvent().ZzObject());
    m_Probe->events.clear();
    ASSERT_TRUE(routine->MoveNext());
    ASSERT_NE(nullptr, routine->get_Current());
    // The first step hands back a boxed 0, so a scheduler would go on with the routine in a later
    // frame.
    EXPECT_EQ(0, Managed::UnboxValue<int32_t>(routine->get_Current()));
    EXPECT_TRUE(m_Probe->events.empty()) << "nothing on the first step";
    // False means that the routine has ended, and this second step is the one that asks for event
    // 9. A frame passes before the check, so the test does not fix whether the event is delivered
    // within the step.
    EXPECT_FALSE(routine->MoveNext());
    RunGameFrame();
    EXPECT_EQ((std::vector<int32_t>{9}), m_Probe->events);
}
} // namespace
} // namespace LevelManagerTests
