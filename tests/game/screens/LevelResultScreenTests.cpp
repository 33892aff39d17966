// The level result screen on a screen built in code: the one decision pass (stars, coins,
// objective states, best time, unlocks) and its presentation schedule on the manual clock.

#include "game/flow/ConfigData.h"
#include "tests/game/FieldOf.h"
#include "tests/game/ReferenceFixture.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ProgressKeys.h"
#include "game/core/BundleCache.h"
#include "game/core/GameTags.h"
#include "game/hud/GameTime.h"
#include "game/hud/HudNames.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelManager.h"
#include "game/levels/PartAllowance.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/LevelResultNames.h"
#include "game/screens/LevelResultScreen.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "game/flow/FlowNames.h"
#include "game/savedata/SettingsStore.h"
#include "game/services/AnalyticsLogger.h"
#include "game/screens/NamedLevelButton.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/PartRevealBox.h"
#include "game/screens/ScreenUtil.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/MethodBinding.h"
#include "managed/engine/Collider.h"
#include "managed/engine/LayerMask.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/parts/MoodCharacterPart.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "game/services/Services.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Animation.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/game/services/ScriptedGameCenter.h"
#include "platform/runtime/ManagedException.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ScreenTests
{
namespace LevelResult
{
using namespace ZozezEngine;
namespace Names = LevelResultNames;

// Named wherever a progress call in these tests has to give its target, so that State() and the
// direct reads look in the same place where SetState() wrote.
constexpr int32_t kLocal = ProgressTarget::Local;
// Coins per star in these tests: first, second, third.
constexpr int32_t kFirst = 2;
// The three amounts differ, so a slot that shows or pays the wrong reward changes an expected
// number. First and second together make 2 + 1 = 3, the same as the third alone; a total of 3
// therefore does not tell which stars were paid, and the states, flags and coin marks beside it
// do.
constexpr int32_t kSecond = 1;
constexpr int32_t kThird = 3;

// Plain pointers to the objects of one built screen, returned by value from Build() and Decide();
// a copy points at the same objects. A test that needs another child hangs it under one of these
// between Build() and the first frame.
struct ResultScene
{
    GameObject* root = nullptr;
    LevelResultScreen* screen = nullptr;
    GameObject* panel = nullptr;
    // The bar and the camera stay null when Build() runs without the full set, so tests that use
    // them must build the full screen.
    GameObject* bar = nullptr;
    GameObject* camera = nullptr;
    // Index 0 to 2 here stands for the children numbered 1 to 3 by name, for the stars, the slots
    // and the coin groups alike. Slot 0 belongs to the completion objective, slots 1 and 2 to the
    // extra objectives.
    GameObject* stars[3] = {};
    ObjectiveSlot* slots[3] = {};
    GameObject* coins[3] = {};
};

// Puts the flow on the first level of a ten-level group with known star rewards before each test.
// Progress written by one case stays for the next case of the same test, which is why the case
// tables use a different level per row or put their keys back by hand.
class LevelResultTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first: the lines below already use the flow, which this class does
        // not set itself.
        ScreenTest::SetUp();
        m_Config = Make("config")->AddComponent<ConfigData>();
        // The amounts are in place before a screen exists, because the decision pass runs on the
        // screen's first frame. A test that wants other amounts calls this again before its own
        // Decide().
        SetRewards(kFirst, kSecond, kThird);
        // Ten levels, with 8 as the stars a block needs for its special level. The names start
        // with the given text and count from 0, so the level named R-6 is the one at index 6.
        m_Group = AddGroup(10, 8, "R");
        m_Flow->SelectGroup(m_Group);
        Enter(0);
    }

    // Goes through the parser instead of setting fields, with the amounts written as text: 2, 1
    // and 3 become {"StarRewards":{"FirstStar":"2","SecondStar":"1","ThirdStar":"3"}}. It can be
    // called again in the middle of a test; the next result then pays by the new amounts.
    void SetRewards(int first, int second, int third)
    {
        const std::string json = "{\"StarRewards\":{\"FirstStar\":\"" + std::to_string(first) + "\",\"SecondStar\":\"" +
                                 std::to_string(second) + "\",\"ThirdStar\":\"" + std::to_string(third) + "\"}}";
        m_Config->ParseJson(Str(json));
    }

    // Plays level index of the group.
    void Enter(int32_t index)
    {
        // The three fields are written directly, without a scene load, and belong together.
        // Level() asks the flow for the current name and builds the progress keys from it, so
        // State() and SetState() always mean the level entered last. The index must lie inside the
        // group's list.
        m_Flow->levelIndex = index;
        m_Flow->currentLevelName = m_Group->levels->get_Item(index)->name;
        // Results count as those of a level only in this state; in another one the flow gives, for
        // example, no leaderboard name.
        m_Flow->state = GameFlow::kStateLevel;
    }

    std::string Level() { return Utf8(m_Flow->get_CurrentLevelName()); }
    // Reads the stored state of one objective under the level's name, the separator and the id. A
    // key that was never written gives 0. The tests tell three values apart: 0 not achieved, 1
    // achieved with its reward still unpaid, 2 achieved and paid.
    int32_t State(int32_t id)
    {
        return GameProgress::GetInt(Str(Level() + ProgressKeys::kIndexedEntrySeparator + std::to_string(id)), 0, kLocal,
                                    nullptr);
    }
    // Writes the key that State() reads, which lets a case start from an earlier run's outcome
    // without playing that run. Id 0 is the completion, 1 and 2 are the extra objectives.
    void SetState(int32_t id, int32_t value)
    {
        GameProgress::SetInt(Str(Level() + ProgressKeys::kIndexedEntrySeparator + std::to_string(id)), value, kLocal);
    }

    // Makes a new object on every call and does not look for one of the same name, so calling it
    // twice gives two children. Where a child may be there already, At() is the one to use.
    GameObject* Child(GameObject* parent, const std::string& name)
    {
        GameObject* object = Make(name.c_str());
        object->get_transform()->set_parent(parent->get_transform());
        return object;
    }

    // The object at a path of names under the parent, made where it is missing.
    GameObject* At(GameObject* parent, const std::string& path)
    {
        // Walks the path one name at a time. For "a/b" the first round takes characters 0 to 1 as
        // "a" and moves to 2, the second takes "b" and moves to 4; 4 is past the length 3, so the
        // loop ends.
        size_t begin = 0;
        while (begin <= path.size())
        {
            // Without a further slash find() gives npos, the largest value; the minimum turns that
            // into the end of the text, so the last name is cut out like the others.
            const size_t end = std::min(path.find('/', begin), path.size());
            const std::string name = path.substr(begin, end - begin);
            Transform* found = parent->get_transform()->Find(Str(name.c_str()));
            // Goes down into a child that exists and makes it otherwise. Tests can therefore name
            // a path that runs partly through objects Build() made and partly through new ones,
            // without doubling the first part.
            parent = IsAlive(found) ? found->get_gameObject() : Child(parent, name);
            begin = end + 1;
        }
        return parent;
    }

    // Gives each objective an object of its own. The achieved flag has to be right before the
    // screen's first frame, when it is read. For id 0 the tests pass false and still expect the
    // first star: reaching the result screen is what completes the level.
    LevelChallenge* Objective(int32_t id, bool achieved)
    {
        auto* objective = Make("objective")->AddComponent<LevelChallenge>();
        objective->id = id;
        objective->achieved = achieved;
        return objective;
    }

    // The screen with every child when full, else only the panel's stars and slots.
    ResultScene Build(bool full)
    {
        // The full screen still leaves out children that concern single tests, such as the level
        // title, the missed marks, the ribbon, the offer button or the episode-end button. Those
        // tests add them after this call and before the first frame, so that the screen's start
        // finds them.
        ResultScene scene;
        scene.root = Make(Names::kScreenChild);
        scene.panel = Child(scene.root, Names::kPanel);
        // The children's names count from 1 while the arrays count from 0: stars[0] is the child
        // whose name ends in 1. The slots and the coin marks are numbered by name in the same way.
        for (int i = 0; i < 3; ++i)
        {
            scene.stars[i] = Child(scene.panel, Names::kStarPrefix + std::to_string(i + 1));
            GameObject* slot = Child(scene.panel, Names::kSlotPrefix + std::to_string(i + 1));
            slot->AddComponent<MeshRenderer>();
            Child(slot, ObjectiveSlot::kAlternateLookName)->AddComponent<MeshRenderer>();
            scene.coins[i] = Child(slot, ObjectiveSlot::kCoinGroupName);
            for (int n = 1; n <= ObjectiveSlot::kCoinMarks; ++n)
                Child(scene.coins[i], ObjectiveSlot::kCoinMarkPrefix + std::to_string(n));
            // The slot component goes on after its alternate look, its coin group and the marks
            // are in place, so they are there from the component's first moment.
            scene.slots[i] = slot->AddComponent<ObjectiveSlot>();
        }
        if (full)
        {
            Child(scene.root, Names::kHeader);
            scene.bar = Child(scene.root, Names::kButtonBar);
            // A height other than 0, so that the schedule test can tell the bar's home (-7) from
            // an object that was never placed.
            scene.bar->get_transform()->set_position(Vector3(0.0F, -7.0F, 0.0F));
            // Four layouts, numbered from 0. The tests expect a single one of them to be active
            // once the bar is set up: layout 0 where a next level follows, layout 1 at the end of
            // an episode.
            for (int i = 0; i <= 3; ++i)
                Child(scene.bar, Names::kBarLayoutPrefix + std::to_string(i));
            // The time is shown twice, in the text itself and in a shadow child with a text of its
            // own, so both need a TextMesh. The title and the collected count are built the same
            // way in the tests that use them.
            GameObject* time = Child(Child(scene.root, Names::kTimeGroup), Names::kTimeText);
            time->AddComponent<TextMesh>();
            Child(time, Names::kShadow)->AddComponent<TextMesh>();
            Child(scene.root, Names::kNewRecord);
            Child(scene.root, Names::kVeil);
            GameObject* banner = Child(scene.root, Names::kBanner);
            // The banner lines start with their renderer off and their object active. The tests
            // read the renderer to see whether a banner is shown, so one found enabled was
            // switched on by the screen.
            for (int i = 1; i <= 3; ++i)
                Child(banner, Names::kBannerPrefix + std::to_string(i))->AddComponent<MeshRenderer>()->set_enabled(false);
            GameObject* popup = Child(scene.root, Names::kPopup);
            // One panel for group 4, one for group 5 and one for the other groups. Each gets a
            // button with a WidgetState, which holds the binding, and a label; the screen fails
            // when it opens the pop-up on a panel without its button or label.
            for (const char* name : {Names::kSpecialPanelGroup4, Names::kSpecialPanelGroup5, Names::kSpecialPanelOther})
            {
                // Taken as a path, so a name with slashes in it becomes nested objects, in the
                // shape the screen's own Find() expects.
                GameObject* button = At(Child(popup, name), Names::kSpecialButton);
                button->AddComponent<WidgetState>();
                Child(button, Names::kSpecialButtonText)->AddComponent<TextMesh>();
            }
            // Stands outside the screen's root, as a camera of the scene that is found by its
            // name. Its place is away from the origin, so that the shake test can see that it
            // returns to where it stood and not to zero.
            scene.camera = Make(Names::kShakeCamera);
            scene.camera->get_transform()->set_position(Vector3(1.0F, 2.0F, -10.0F));
        }
        // The screen component comes last, after all the children above exist. The caller still
        // has to hand over the objectives before it runs a frame.
        scene.screen = scene.root->AddComponent<LevelResultScreen>();
        return scene;
    }

    // Builds the screen with the two extra objectives (ids 1 and 2) and runs its first frame.
    ResultScene Decide(bool now1, bool now2, bool full = true)
    {
        // The order matters: the objectives are handed over after the screen exists and before its
        // first frame, since that frame runs the decision pass once and for all. Objectives set
        // later would not change the stars or the coins of this result.
        auto* list = LevelObjectiveSet::ObjectiveList::New();
        list->Add(Objective(1, now1));
        list->Add(Objective(2, now2));
        // Without the full set the screen has just its panel, which is how the test of the missing
        // children gets its screen.
        ResultScene scene = Build(full);
        scene.screen->set_CompletionObjective(Objective(0, false));
        scene.screen->set_Objectives(list);
        // This frame makes the decision and starts the presentation. The clocks that tests hand to
        // RunUntil() start at 0 after it, so the times in the expectations count from here.
        RunGameFrame(0.02);
        return scene;
    }

    // The coin marks shown in a slot's group (-1 while the group is hidden).
    static int Marks(GameObject* group)
    {
        // -1 keeps a hidden group apart from a group that is shown with no mark on, which gives 0.
        // A slot whose reward was paid in an earlier run hides its group.
        if (!group->get_activeSelf())
            return -1;
        int shown = 0;
        for (int n = 1; n <= ObjectiveSlot::kCoinMarks; ++n)
            if (group->get_transform()
                    ->Find(Str(ObjectiveSlot::kCoinMarkPrefix + std::to_string(n)))
                    ->get_gameObject()
                    ->get_activeSelf())
                ++shown;
        return shown;
    }

    // Runs frames of dt until the screen's clock (from its first frame) reaches the time.
    void RunUntil(double& clock, double until, double dt = 0.02)
    {
        // Runs a frame only when it fits in whole before the target, and the 1e-9 keeps summed
        // rounding errors from dropping the last one: from 0 to 0.1 with 0.02 makes five frames.
        // The caller's clock moves along, so calls follow on from each other, and a time already
        // passed runs nothing.
        while (clock + dt <= until + 1e-9)
        {
            RunGameFrame(dt);
            clock += dt;
        }
    }

    // The label of the bonus level button of the pop-up's panel for groups other than 4 and 5.
    static TextMesh* SpecialLabel(const ResultScene& scene)
    {
        // Reads the label through the whole path, so it fails on a screen built without the full
        // set. An empty text means that the bonus level's pop-up was never set up.
        return scene.root->get_transform()
            ->Find(Str(std::string(Names::kPopup) + "/" + Names::kSpecialPanelOther + "/" + Names::kSpecialButton + "/" +
                       Names::kSpecialButtonText))
            ->get_gameObject()
            ->GetComponent<TextMesh>();
    }

    // The source of the star rewards; SetRewards() feeds it and may do so repeatedly.
    ConfigData* m_Config = nullptr;
    // The group whose levels Enter() plays. Tests that need another size or other targets put
    // their own group here and select it in the flow as well; with just one of the two done, the
    // name and the flow's list would belong to different groups.
    LevelSet* m_Group = nullptr;
};

// The level manager, the buttons' bindings and the screen's messages reach its operations
// by name: each is there with its number of arguments.
TEST_F(ScreenTest, TheResultScreensOperationsAreReachableByNameWithTheirArguments)
{
    // Callers hand these names over as text, so a renamed operation or a changed argument list
    // still compiles and fails only when it is called. A new operation that is bound, started or
    // called by name belongs in this table with its number of arguments.
    const struct
    {
        const char* name;
        int arguments;
    } operations[] = {
        {"set_CompletionObjective", 1}, {"set_Objectives", 1}, {"ReturnFromOverlay", 0}, {"OnOpenLevel", 1},
        {"OnLevelSelect", 0}, {"OnOpenEpisode", 1}, {"OnOpenMap", 0}, {"OnOpenExtra", 0}, {"OnShowOffer", 0},
        {"OnShareVideo", 0}, {"ShowObjectiveInfo", 1}, {"SlidePanel", 1}, {"RevealOldStar", 6},
        {"RevealNewStar", 5}, {"PlayResultMusic", 2}, {"ShowHeader", 2}, {"ShowStarBanner", 3},
        {"SlideInButtonBar", 1}, {"CelebrateEpisode", 1}, {"ShowSpecialLevelPopup", 2}, {"ShowMilestonePopup", 1},
        {"ShowPartPopup", 1}, {"ShowNewContentPopup", 1}, {"OpenEpisodeLater", 1}, {"ShowNextLevelPreview", 1},
        {"RevealNewStarNow", 4}, {"ShakeScreen", 1}, {"OnEnable", 0}, {"OnDisable", 0}, {"Start", 0},
        {"OnScreenEvent", 1}, {"OnFlowEvent", 1}, {"GrantFirstCompletion", 0}, {"LogFirstCompletion", 1},
        {"FindStarMilestone", 1}, {"LogMilestone", 3}, {"SetupButtons", 0}, {"ShowCollectedCount", 0},
        {"ClearStandingParameters", 0}, {"ReportAchievements", 0}, {"LogLevelComplete", 2}, {"LogButton", 1},
        {"ParkObject", 0}, {"ShowUnlockPopup", 1},
    };
    // Expectations instead of assertions, so one run names all the missing operations and does not
    // stop at the first.
    for (const auto& operation : operations)
        EXPECT_NE(nullptr, Managed::FindMethod(Managed::ClassOf<LevelResultScreen>(), operation.name,
                                               operation.arguments, 0))
            << operation.name;
}

TEST_F(LevelResultTest, OneDecisionPassWritesStarsStatesAndCoins)
{
    // One row is one level with its stored past, the objectives achieved in this run and the
    // outcome. Fourth row: completed before, states 2, 2, 0, and objective 2 achieved now. It
    // moves to the first extra slot, and since the second amount was paid already it pays the
    // third, 3 coins, with flag 4.
    struct Case
    {
        const char* what;
        int32_t level;
        // Before: completed, the states of ids 0, 1, 2, the stored stars.
        bool completed;
        // The states of ids 0, 1 and 2 from earlier runs. In the second row, 2, 2, 0, the first
        // two slots hide their coins and the third still offers its 3.
        int32_t before[3];
        int32_t storedStars;
        bool now1, now2;
        // Switches the settings to the variant without a currency. The stars, the flags and the
        // slots' marks come out as usual, but no coins are paid and the states stay at 1.
        bool noCurrency;
        // After.
        int32_t stars;
        int32_t after[3];
        int32_t coins;
        // One bit for each reward: 1 for the completion, 2 for the second amount, 4 for the third.
        // Objective 2 achieved alone in a first completion gives 1 | 2, because the bits follow
        // the amount paid and not the objective's id.
        int32_t flags;
        int32_t marks[3];
        // Shows the order of the screen's own list after the pass. It is 2 where objective 2 was
        // achieved and objective 1 was not, since the achieved one moves to the front; otherwise
        // the list keeps the order it was given in.
        int32_t firstObjectiveId;
    } cases[] = {
        {"first completion, nothing extra", 0, false, {0, 0, 0}, 0, false, false, false,
         1, {2, 0, 0}, kFirst, 1, {kFirst, kSecond, kThird}, 1},
        {"replay that achieves nothing new", 1, true, {2, 2, 0}, 2, false, false, false,
         2, {2, 2, 0}, 0, 0, {-1, -1, kThird}, 1},
        {"the second objective alone shows in the first extra slot", 2, false, {0, 0, 0}, 0, false, true, false,
         2, {2, 0, 2}, kFirst + kSecond, 1 | 2, {kFirst, kSecond, kThird}, 2},
        {"a first-time objective pays the third amount when the other was paid", 3, true, {2, 2, 0}, 2, false, true,
         false, 3, {2, 2, 2}, kThird, 4, {-1, kThird, -1}, 2},
        {"both extra objectives in one first completion", 4, false, {0, 0, 0}, 0, true, true, false,
         3, {2, 2, 2}, kFirst + kSecond + kThird, 7, {kFirst, kSecond, kThird}, 1},
        {"without a currency every state is 1 and nothing is paid", 5, false, {0, 0, 0}, 0, true, true, true,
         3, {1, 1, 1}, 0, 7, {kFirst, kSecond, kThird}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Enter(c.level);
        if (c.completed)
            GameProgress::MarkNameB(Str(Level()));
        // All three states are written even when they are 0, and the star count after them, so the
        // level's past is just what the row says.
        for (int id = 0; id < 3; ++id)
            SetState(id, c.before[id]);
        GameProgress::SetNamedCount(Str(Level()), c.storedStars);
        // Written in every round, also with the empty text, so that a row does not inherit the
        // setting of the row before it.
        m_Settings->settings->textOptionA = Str(c.noCurrency ? GameSettings::kTextOptionAValue : "");
        // The currency adds up over the cases, so each case measures the difference from this
        // point and not a total.
        const int32_t currency = GameProgress::GetCurrency();

        ResultScene scene = Decide(c.now1, c.now2);
        LevelResultScreen* screen = scene.screen;
        EXPECT_EQ(c.stars, screen->starCount);
        EXPECT_EQ(c.stars, GameProgress::GetNamedCount(Str(Level())));
        EXPECT_TRUE(GameProgress::IsNameMarkedB(Str(Level())));
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ(c.after[id], State(id)) << "objective " << id;
        EXPECT_EQ(c.coins, GameProgress::GetCurrency() - currency);
        EXPECT_EQ(c.flags, screen->rewardFlags);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.marks[i], Marks(scene.coins[i])) << "slot " << i + 1;
        EXPECT_EQ(c.firstObjectiveId, screen->objectives->get_Item(0)->id);
        // Switches the finished screen off, so that its presentation does not go on in the frames
        // of the next case. The tests with several screens do this throughout.
        scene.root->SetActive(false);
    }
    // The currency has to be back before the run below, which expects to be paid.
    m_Settings->settings->textOptionA = Str("");

    // The level played without a currency pays its stars on a later run with one.
    Enter(5);
    // The last row left level 5 completed with all three states at 1, achieved but unpaid. Playing
    // it again with a currency pays 2 + 1 + 3 = 6 coins, raises the states to 2 and sets all three
    // flags, although no star is new.
    const int32_t currency = GameProgress::GetCurrency();
    ResultScene again = Decide(true, true);
    EXPECT_EQ(kFirst + kSecond + kThird, GameProgress::GetCurrency() - currency);
    for (int id = 0; id < 3; ++id)
        EXPECT_EQ(2, State(id));
    EXPECT_EQ(7, again.screen->rewardFlags);
}

TEST_F(LevelResultTest, AFirstStarWorthNothingIsStoredUnpaidAndPaysOnALaterRun)
{
    // With an amount of 0 there is nothing to pay, so the pass must keep the state at 1. Storing 2
    // would lose the reward for good, since a state of 2 is not paid again.
    SetRewards(0, kSecond, kThird);
    const int32_t currency = GameProgress::GetCurrency();
    Decide(false, false).root->SetActive(false);
    EXPECT_EQ(1, State(0)) << "achieved, its reward not paid";
    EXPECT_EQ(currency, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::IsNameMarkedB(Str(Level())));

    // The same level once more, now with a first star worth 2. It is already marked as completed;
    // the unpaid state alone brings the payment and flag 1.
    SetRewards(kFirst, kSecond, kThird);
    ResultScene again = Decide(false, false);
    EXPECT_EQ(2, State(0));
    EXPECT_EQ(currency + kFirst, GameProgress::GetCurrency());
    EXPECT_EQ(1, again.screen->rewardFlags);
}

TEST_F(LevelResultTest, DoubledRewardsDoubleThePaymentAndTheSlotsCoins)
{
    // Doubled, the amounts 1, 1 and 2 become 2, 2 and 4, which make 8 coins and as many marks in
    // the slots. Marks() counts at most kCoinMarks, so larger amounts could not be told from the
    // marks.
    SetRewards(1, 1, 2);
    // Rewards are doubled while a cooldown runs. 1000 seconds outlast the single frame of this
    // test by far, so it is still running when the decision is made.
    Make("boost")->AddComponent<Cooldown>()->Begin(1000.0F);
    const int32_t currency = GameProgress::GetCurrency();
    ResultScene scene = Decide(true, true);
    EXPECT_TRUE(scene.screen->doubleRewards);
    EXPECT_EQ(2 + 2 + 4, GameProgress::GetCurrency() - currency);
    EXPECT_EQ(2, Marks(scene.coins[0]));
    EXPECT_EQ(2, Marks(scene.coins[1]));
    EXPECT_EQ(4, Marks(scene.coins[2]));
}

TEST_F(LevelResultTest, TheDoublingOfferShowsOnceArmedAndWhileNoCooldownRuns)
{
    // The renderer is there before the offer component, which switches it off as soon as it is
    // added.
    GameObject* object = Make(Names::kDoubleReward);
    auto* renderer = object->AddComponent<MeshRenderer>();
    auto* offer = object->AddComponent<RewardDoublingOffer>();
    EXPECT_FALSE(renderer->get_enabled()) << "hidden until armed";
    offer->Arm();
    EXPECT_TRUE(renderer->get_enabled()) << "no cooldown: nothing doubles the rewards";

    auto* cooldown = Make("boost")->AddComponent<Cooldown>();
    cooldown->Begin(5.0F);
    // Arming again under a running cooldown hides the offer, as there is nothing left to offer
    // while the rewards are doubled. It stays armed and comes back by itself later.
    offer->Arm();
    EXPECT_FALSE(renderer->get_enabled()) << "the rewards are doubled already";
    // The first frame of 6 s runs past the 5 s cooldown. The second gives the offer a frame after
    // that end, so the result does not depend on which of the two is updated first. Arm() is not
    // called again.
    RunGameFrame(6.0);
    RunGameFrame(0.1);
    EXPECT_TRUE(renderer->get_enabled()) << "the cooldown ran out";
}

TEST_F(LevelResultTest, ATimedLevelStoresOnlyAStrictlyBetterTime)
{
    GameObject* levelObject = Make("level manager");
    auto* level = levelObject->AddComponent<LevelManager>();
    levelObject->AddComponent<LevelObjectiveSet>()->timeLimit = 90.0F;
    // An equal time is no record: 30.0 against 30.0 leaves the store alone, 29.5 replaces it. A
    // negative stored value means that nothing is stored, and then any run, here 75.456 s, is the
    // record.
    struct Case
    {
        float stored;
        float run;
        bool record;
        float after;
    } cases[] = {{30.0F, 30.0F, false, 30.0F}, {30.0F, 29.5F, true, 29.5F}, {-1.0F, 75.456F, true, 75.456F}};
    int32_t index = 0;
    for (const Case& c : cases)
    {
        // Each case takes a level of its own, so a time stored by one cannot serve as the best
        // time of another.
        Enter(index++);
        if (c.stored >= 0.0F)
            GameProgress::SetBestTime(Str(Level()), c.stored);
        // The run time is set before Decide(), which compares and stores it in the screen's first
        // frame.
        level->set_RunTime(c.run);
        ResultScene scene = Decide(false, false);
        EXPECT_EQ(c.record, scene.root->get_transform()->Find(Str(Names::kNewRecord))->get_gameObject()->get_activeSelf())
            << c.run;
        EXPECT_FLOAT_EQ(c.after, GameProgress::GetBestTime(Str(Level())));
        scene.root->SetActive(false);
    }
}

// A replay marks what this run missed apart from the level's record: a missed objective's
// slot shows its mark, a star the level never earned shows empty, one earned before stays
// gold, and the record line shows.
TEST_F(LevelResultTest, AReplayMarksTheObjectivesItMissedAndShowsTheRecordApart)
{
    Enter(0);
    // The level's past: completed, with objective 1 achieved in an earlier run. This run achieves
    // neither extra objective, which is what separates the marks of the run from the stars of the
    // level.
    GameProgress::MarkNameB(Str(Level()));
    GameProgress::SetIndexedEntryState(Str(Level()), 1, true, false);
    auto* list = LevelObjectiveSet::ObjectiveList::New();
    list->Add(Objective(1, false));
    list->Add(Objective(2, false));
    ResultScene scene = Build(true);
    GameObject* emptyStars[3];
    GameObject* missed[3];
    for (int i = 0; i < 3; ++i)
    {
        // The empty stars are left active and the missed marks below are switched off. Both are
        // the opposite of what some rows expect, so the screen has to act in both directions to
        // pass.
        emptyStars[i] = Child(scene.panel, Names::kMissedStarPrefix + std::to_string(i + 1));
        missed[i] = Child(scene.slots[i]->get_gameObject(), Names::kMissedMark);
        missed[i]->SetActive(false);
    }
    GameObject* record = Child(scene.panel, Names::kBestRecord);
    record->AddComponent<TextMesh>();
    record->SetActive(false);
    scene.screen->set_CompletionObjective(Objective(0, false));
    scene.screen->set_Objectives(list);
    RunGameFrame(0.02);

    // By slot: the completion is met by this run, so its mark stays off; objectives 1 and 2 were
    // missed. By star: objective 1 was earned before, so its star does not show empty, while the
    // third was never earned and does.
    const bool missedShown[3] = {false, true, true};
    const bool emptyShown[3] = {false, false, true};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(missedShown[i], missed[i]->get_activeSelf()) << "slot " << i + 1;
        EXPECT_EQ(emptyShown[i], emptyStars[i]->get_activeSelf()) << "star " << i + 1;
    }
    EXPECT_TRUE(record->get_activeSelf());
    EXPECT_EQ(Names::kBestStarsKey, Utf8(record->GetComponent<TextMesh>()->get_text()));
    double clock = 0.0;
    // 7 s in steps of 0.05 lie past the last star's reveal, so a star that is still off now stays
    // off.
    RunUntil(clock, 7.0, 0.05);
    EXPECT_TRUE(scene.stars[1]->get_activeSelf()) << "the star earned before still shows";
    EXPECT_FALSE(scene.stars[2]->get_activeSelf());
    scene.root->SetActive(false);
}

// Each slot's text names its objective (the key itself without a text table) with the limit
// it asks for, wrapped to the slot's width, and the slot pictures the objective by its icon
// entries only (none for an objective without them). The level's name stands over the panel.
TEST_F(LevelResultTest, EachSlotNamesItsObjectiveWithItsLimitAndShowsItsIcons)
{
    ResultScene scene = Build(true);
    GameObject* title = Child(scene.panel, Names::kLevelTitle);
    title->AddComponent<TextMesh>();
    Child(title, Names::kShadow)->AddComponent<TextMesh>();
    for (ObjectiveSlot* slot : scene.slots)
        Child(slot->get_gameObject(), Names::kObjectiveText)->AddComponent<TextMesh>();
    // The limit in the text comes from the objective's own class and kind. 67.6 s read as 1
    // minute, 7 seconds and 60 hundredths, hence 01:07:60 in the second slot's text.
    auto* timed = Make("timed")->AddComponent<TimedChallenge>();
    timed->id = 1;
    // 67.6 s is 67.5999985 as a float: the text shows the limit as its slot does, not cut to 59.
    timed->limit = 67.6F;
    auto* parts = Make("parts")->AddComponent<BuildChallenge>();
    parts->id = 2;
    parts->kind = BuildChallenge::kKindPartCount;
    parts->limit = 5;
    // Just this objective gets an icon entry. The screen puts a copy into the slot, and an
    // instantiated copy carries the original's name with (Clone) behind it, which the check below
    // looks for.
    GameObject* ownIcon = Make("own icon");
    ownIcon->AddComponent<MeshRenderer>();
    parts->get_Icons()->Add(ObjectiveIcon::New(ownIcon, Vector3(), 1.0F));
    auto* list = LevelObjectiveSet::ObjectiveList::New();
    list->Add(timed);
    list->Add(parts);
    scene.screen->set_CompletionObjective(Objective(0, false));
    scene.screen->set_Objectives(list);
    RunGameFrame(0.02);

    // Looks at a direct child by name, so it serves both for the title in the panel and for the
    // shadow inside the title.
    auto text = [](GameObject* owner, const char* child)
    { return Utf8(owner->get_transform()->Find(Str(child))->get_gameObject()->GetComponent<TextMesh>()->get_text()); };
    EXPECT_EQ(Level(), text(scene.panel, Names::kLevelTitle));
    EXPECT_EQ(Level(), text(title, Names::kShadow));
    // In slot order: the completion, then the two extra objectives as they stand in the list.
    // Neither of those is achieved, so the pass has no reason to reorder them.
    const struct
    {
        const char* text;
        bool ownIcon;
    } expected[] = {{"OBJECTIVE_COMPLETE", false}, {"OBJECTIVE_TIME\n(01:07:60)", false},
                    {"OBJECTIVE_PART_COUNT\n(5)", true}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        GameObject* slot = scene.slots[i]->get_gameObject();
        EXPECT_EQ(expected[i].text, text(slot, Names::kObjectiveText));
        // Checked on all three slots, so an icon that lands in the wrong slot, or in more than
        // one, fails as well.
        EXPECT_EQ(expected[i].ownIcon, slot->get_transform()->Find(Str("own icon(Clone)")) != nullptr);
    }
}

TEST_F(LevelResultTest, AScreenOnItsOwnShowsTheStandInTimeAndStoresNone)
{
    ResultScene scene = Decide(false, false);
    Transform* time = scene.root->get_transform()->Find(
        Str(std::string(Names::kTimeGroup) + "/" + Names::kTimeText));
    // 124.56 as a float is 124.5599976: the formatter shows whole hundredths.
    EXPECT_EQ("02:04:55", Utf8(time->get_gameObject()->GetComponent<TextMesh>()->get_text()));
    EXPECT_FLOAT_EQ(-1.4F, time->get_parent()->get_localPosition().y) << "the time group moved down";
    EXPECT_FALSE(GameProgress::HasBestTime(Str(Level())));
    EXPECT_FALSE(scene.root->get_transform()->Find(Str(Names::kNewRecord))->get_gameObject()->get_activeSelf());
}

// Which pop-up the schedule chose shows in when the pop-up opens (the bonus level's at once,
// the new content's a second later, a milestone's or a part's half a second after that) and
// in what it carries (the bonus level's label, the milestone record's label).
TEST_F(LevelResultTest, TheUnlockPopupTakesTheFirstMatchAndMovesTheClock)
{
    // Listed in the order in which the schedule looks for a reason to open the pop-up: the first
    // one that applies wins and the later ones are passed over.
    enum Kind
    {
        None,
        Special,
        Milestone,
        Part,
        NewContent
    };
    // The first row has all four reasons at once and still shows the bonus level; each further row
    // takes the leading reason away. The clock starts at 4.0 s in each row: for a milestone or a
    // part it moves on to 5.0 and the pop-up opens at 5.5, for new content it stays at 4.0.
    struct Case
    {
        bool special;
        int32_t milestone;
        int32_t granted;
        bool next;
        Kind kind;
        float clockAfter;
        double shownAt;
    } cases[] = {
        {true, 5, 6, true, Special, 4.0F, 4.0}, {false, 5, 6, true, Milestone, 5.0F, 5.5},
        {false, 0, 6, true, Part, 5.0F, 5.5},   {false, 0, 0, true, NewContent, 4.0F, 5.0},
        {false, 0, 0, false, None, 4.0F, -1.0},
    };
    for (const Case& c : cases)
    {
        ResultScene scene = Build(true);
        LevelResultScreen* screen = scene.screen;
        // The screen's own first frame stays away: only the schedule below runs.
        screen->set_enabled(false);
        GameObject* popup = scene.root->get_transform()->Find(Str(Names::kPopup))->get_gameObject();
        // Switched off before the schedule runs, so that the moment it turns active can be
        // measured.
        popup->SetActive(false);
        auto* milestoneLabel = Child(popup, Names::kMilestoneLabel)->AddComponent<TextMesh>();
        // The record is ready in each case; the milestone part, 5 or 0, decides by itself whether
        // a milestone is shown. The fields are set by hand because no decision pass runs here.
        screen->milestoneRecord = PartUnlockRecord::New(Str("R-7"));
        screen->milestoneRecord->label = Str("Level 7");
        screen->specialLevelUnlocked = c.special;
        screen->milestonePart = c.milestone;
        screen->grantedPart = c.granted;
        screen->nextLevelUnlocked = c.next;
        // Passed by reference: the call reads the start time from it and writes back the time at
        // which the presentation goes on.
        float t = 4.0F;
        EXPECT_EQ(c.kind != None, screen->ShowUnlockPopup(t)) << c.kind;
        EXPECT_FLOAT_EQ(c.clockAfter, t) << c.kind;
        TextMesh* specialLabel = popup->get_transform()
                                     ->Find(Str(std::string(Names::kSpecialPanelOther) + "/" + Names::kSpecialButton +
                                                "/" + Names::kSpecialButtonText))
                                     ->get_gameObject()
                                     ->GetComponent<TextMesh>();
        // Checked before any frame runs: the bonus level's label is written inside the call
        // itself, while the pop-up opens only when its time comes.
        EXPECT_EQ(c.kind == Special, Managed::GetStringLength(specialLabel->get_text()) > 0) << c.kind;

        double clock = 0.0;
        double shownAt = -1.0;
        // Notes the first frame in which the pop-up is active. Without one the loop gives up at 7
        // s, past the latest expected 5.5, and the -1 remains. The tolerance of 0.05 allows for
        // about two frames of 0.02.
        while (clock < 7.0 && shownAt < 0.0)
        {
            RunGameFrame(0.02);
            clock += 0.02;
            if (popup->get_activeSelf())
                shownAt = clock;
        }
        if (c.shownAt < 0.0)
            EXPECT_LT(shownAt, 0.0) << "nothing scheduled";
        else
            EXPECT_NEAR(c.shownAt, shownAt, 0.05) << c.kind;
        // One more frame after the pop-up turned active, so that the milestone's label has been
        // written when it is compared.
        RunGameFrame(0.02);
        EXPECT_EQ(c.kind == Milestone, Utf8(milestoneLabel->get_text()) == "Level 7") << c.kind;
        scene.root->SetActive(false);
    }
}

TEST_F(LevelResultTest, RaisingTheBlocksStarsToItsRequirementOpensTheSpecialLevelOnce)
{
    // Block 0 needs 8 stars from levels 0 to 3: 3 + 3 + 0 stored, the fourth brings 2.
    GameProgress::SetNamedCount(m_Group->levels->get_Item(0)->name, 3);
    GameProgress::SetNamedCount(m_Group->levels->get_Item(1)->name, 3);
    Enter(3);
    // Objective 1 and the completion make two stars, which lift the block from 6 to its 8. The
    // opening is noticed as a crossing from below the requirement to it, not from the total alone.
    ResultScene first = Decide(true, false);
    EXPECT_TRUE(first.screen->specialLevelUnlocked);
    EXPECT_GT(Managed::GetStringLength(SpecialLabel(first)->get_text()), 0) << "the bonus level's pop-up is set up";
    first.root->SetActive(false);

    // The same outcome again leaves the block at 8 stars. The total still meets the requirement,
    // but nothing was crossed in this run, so the pop-up is not set up a second time.
    ResultScene again = Decide(true, false);
    EXPECT_FALSE(again.screen->specialLevelUnlocked) << "already open before this result";
    EXPECT_EQ(0, Managed::GetStringLength(SpecialLabel(again)->get_text()));
}

// The bonus level's pop-up: its panel's button opens the level and carries its label; a panel
// without the button or the label is a broken screen and fails there.
TEST_F(LevelResultTest, TheBonusLevelPanelsButtonOpensTheLevelAndAPanelWithoutItFails)
{
    // None is the working screen; the other two leave out one object each, to show that neither is
    // skipped like an optional child.
    enum class Missing
    {
        None,
        Button,
        Label
    };
    for (Missing missing : {Missing::None, Missing::Button, Missing::Label})
    {
        SCOPED_TRACE(static_cast<int>(missing));
        Enter(3);
        ResultScene scene = Build(true);
        Transform* panel = scene.root->get_transform()->Find(
            Str(std::string(Names::kPopup) + "/" + Names::kSpecialPanelOther));
        Transform* button = panel->Find(Str(Names::kSpecialButton));
        // Taken out of the panel instead of destroyed: a Find() from the panel no longer meets it,
        // which is all that the failure needs.
        if (missing == Missing::Button)
            button->set_parent(nullptr);
        if (missing == Missing::Label)
            button->Find(Str(Names::kSpecialButtonText))->set_parent(nullptr);
        // Set by hand, without a first frame, so the pop-up is tested apart from the counting of
        // stars. The flow must stand on a level of the block, here level 3, since it is asked for
        // that block's special level.
        scene.screen->specialLevelUnlocked = true;
        float t = 4.0F;
        if (missing != Missing::None)
        {
            // The exception reaches the caller directly, because the panel is set up inside the
            // call and not in a later step of the schedule.
            EXPECT_THROW(scene.screen->ShowUnlockPopup(t), Managed::ManagedException);
            scene.root->SetActive(false);
            continue;
        }
        ASSERT_TRUE(scene.screen->ShowUnlockPopup(t));
        LevelEntry* special = m_Flow->GetBlockSpecialLevel();
        ASSERT_NE(nullptr, special);
        // The button opens the level through its binding: one argument, the special level's name.
        // The label is made from the special index, so the shown text and the opened level come
        // from two different sources and are both compared.
        MethodBinding* binding = ScreenUtil::BindingOf(button->get_gameObject());
        ASSERT_EQ(1, binding->GetParameters()->get_Count());
        EXPECT_EQ(Utf8(special->name), Utf8(binding->GetArgument<System::String*>(0)));
        EXPECT_EQ(Utf8(LevelSelectScreen::FormatLevelLabel(m_Flow->GetBlockSpecialIndex())),
                  Utf8(button->Find(Str(Names::kSpecialButtonText))->GetComponent<TextMesh>()->get_text()));
        scene.root->SetActive(false);
    }
}

// The star banner is shown by its renderer: a banner line without one fails when it is due.
TEST_F(LevelResultTest, AStarBannerWithoutItsRendererFailsWhenItShows)
{
    ResultScene scene = Build(true);
    Transform* line = scene.root->get_transform()->Find(Str(std::string(Names::kBanner) + "/" + Names::kBannerPrefix + "2"));
    // Removes the renderer of the two-star line alone. The one-star line keeps its own and serves
    // as the counter-check.
    ZozezEngine::Object::DestroyImmediate(line->GetComponent<MeshRenderer>());
    scene.screen->set_CompletionObjective(Objective(0, false));
    RunGameFrame(0.02);
    // The capture starts after the first frame, so it holds just what the two banners log.
    LogCapture log;
    scene.screen->ShowStarBanner(0.0F, 1, false);
    // With a delay of 0 the banner still shows from a later frame and not from the call. Two
    // frames let the wait end and the step behind it run. A failure in there appears in the log,
    // which is why the log is read and no exception is expected.
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    EXPECT_FALSE(log.Contains("no renderer")) << log.Text();
    scene.screen->ShowStarBanner(0.0F, 2, false);
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    EXPECT_TRUE(log.Contains("the star banner has no renderer")) << log.Text();
    scene.root->SetActive(false);
}

TEST_F(LevelResultTest, TheStarMilestoneIsTheLargestCrossedRequirementOfAnOpenLevel)
{
    // Adds one record to the game data: the level's name, whether that level is open, and pairs of
    // a part with the stars it needs. The order of the calls is the order of the list and settles
    // a tie between equal requirements.
    auto record = [this](const char* scene, bool open, std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
        PartUnlockRecord* r = PartUnlockRecord::New(Str(scene));
        for (const auto& [part, stars] : pairs)
            r->requirements->Add(PartRequirement::New(part, stars));
        if (open)
            GameProgress::SetLevelOpen(Str(scene), true);
        m_Data->listHolder->unlockRecords->Add(r);
        return r;
    };
    record("Closed", false, {{9, 10}});
    PartUnlockRecord* winner = record("OpenA", true, {{5, 9}, {6, 10}, {4, 12}});
    record("OpenB", true, {{7, 10}, {8, 7}});
    // Brings the total to 10 without playing a level. With 3 new stars the total before was 7, so
    // requirements above 7 and up to 10 are crossed: 9 and 10 are, 12 is not reached, and 7 was
    // met before.
    GameProgress::AddPurchasedStars(10);

    ResultScene scene = Build(true);
    LevelResultScreen* screen = scene.screen;
    EXPECT_EQ(6, screen->FindStarMilestone(3)) << "7 -> 10: 10 beats 9, OpenA comes before OpenB, Closed is skipped";
    EXPECT_EQ(winner, screen->milestoneRecord);

    // Cleared first, so that a null afterwards shows that the search left the field alone when
    // nothing was crossed.
    screen->milestoneRecord = nullptr;
    EXPECT_EQ(0, screen->FindStarMilestone(0)) << "nothing crossed";
    EXPECT_EQ(nullptr, screen->milestoneRecord);
    GameProgress::SetNamedCount(Str("Closed"), 1);
    screen->milestoneRecord = nullptr;
    EXPECT_EQ(6, screen->FindStarMilestone(3)) << "stars do not open a level: only its open flag does";
    EXPECT_EQ(winner, screen->milestoneRecord);
}

// The decision pass measures the milestone from the stars this run added: a first completion
// that also achieves an objective adds two (0 -> 2 crosses a requirement of 1), a replay that
// achieves nothing new adds none.
TEST_F(LevelResultTest, TheStarsNewInThisRunDecideTheMilestoneItCrosses)
{
    // A single open level with a part at 1 star. The requirement lies between the totals 0 and 2,
    // so it is crossed even though no total ever equals it.
    PartUnlockRecord* record = PartUnlockRecord::New(Str("OpenA"));
    record->requirements->Add(PartRequirement::New(6, 1));
    GameProgress::SetLevelOpen(Str("OpenA"), true);
    m_Data->listHolder->unlockRecords->Add(record);

    ResultScene first = Decide(true, false);
    EXPECT_EQ(2, GameProgress::SumLevelValues());
    EXPECT_EQ(6, first.screen->milestonePart);
    EXPECT_EQ(record, first.screen->milestoneRecord);
    first.root->SetActive(false);

    // The total stays at 2, so a pass that measured from 0, and not from the stars before this
    // run, would find the same milestone again.
    ResultScene again = Decide(false, false);
    EXPECT_EQ(2, GameProgress::SumLevelValues());
    EXPECT_EQ(0, again.screen->milestonePart) << "no new star, nothing crossed";
    again.root->SetActive(false);
}

TEST_F(LevelResultTest, TheMilestonePopupShowsTheRecordsLabelAndItsButtonOpensTheRecordsLevel)
{
    Make("sound")->AddComponent<SoundManager>();
    ResultScene scene = Build(true);
    GameObject* popup = scene.root->get_transform()->Find(Str(Names::kPopup))->get_gameObject();
    popup->SetActive(false);
    Child(popup, Names::kMilestoneLabel)->AddComponent<TextMesh>();
    Child(popup, Names::kMilestoneButton)->AddComponent<WidgetState>();
    scene.screen->set_CompletionObjective(Objective(0, false));
    // The first frame comes before the fields below are filled, because its decision pass sets the
    // milestone fields itself.
    RunGameFrame(0.02);
    PartUnlockRecord* record = PartUnlockRecord::New(Str("L7"));
    record->label = Str("Level 7");
    scene.screen->milestonePart = 6;
    scene.screen->milestoneRecord = record;
    // The delay is 0.1 s: after 0.05 s the pop-up is still shut, after 0.15 s it is open.
    scene.screen->ShowMilestonePopup(0.1F);
    RunGameFrame(0.05);
    EXPECT_FALSE(popup->get_activeSelf()) << "waits its delay";
    RunGameFrame(0.1);
    EXPECT_TRUE(popup->get_activeSelf());
    EXPECT_EQ("Level 7", Utf8(popup->get_transform()->Find(Str(Names::kMilestoneLabel))->GetComponent<TextMesh>()->get_text()));
    MethodBinding* binding =
        ScreenUtil::BindingOf(popup->get_transform()->Find(Str(Names::kMilestoneButton))->get_gameObject());
    // The button carries the record's level name, L7, while the label shows the text for the
    // player, Level 7. Mixing up the two would show a key or open a level that does not exist.
    ASSERT_EQ(1, binding->GetParameters()->get_Count());
    EXPECT_EQ("L7", Utf8(binding->GetArgument<System::String*>(0)));

    // The reveal pop-ups play the game data's pop-up clip.
    m_Data->resultPopupClip = MakeSilentClip("pop-up clip", 1.0);
    // The sound is found as an object that bears the clip's name, since a one-shot sound plays on
    // a copy made for it. Two frames cover the delay of 0 and the step behind it.
    scene.screen->ShowNewContentPopup(0.0F);
    RunGameFrame(0.02);
    RunGameFrame(0.02);
    EXPECT_TRUE(IsAlive(GameObject::Find(Str("pop-up clip"))));
    scene.root->SetActive(false);
}

TEST_F(LevelResultTest, TheRevealPopupsShowTheFirstLookThenAnimateThenPlayTheirParticles)
{
    // The two pop-ups share their sequence and differ in the wait between the animation and the
    // particles: 0.75 s for the bonus level's panel, 0.6 s for the new content's box.
    struct Case
    {
        bool special;
        const char* panel;
        double secondWait;
    } cases[] = {{true, Names::kSpecialPanelOther, 0.75}, {false, Names::kNewContentBox, 0.6}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.panel);
        ResultScene scene = Build(true);
        GameObject* popup = scene.root->get_transform()->Find(Str(Names::kPopup))->get_gameObject();
        // Build() makes the bonus level's panel but not the new content's box, so the second is
        // made here. Making both would leave two panels of the same name and the looks might hang
        // under the wrong one.
        Transform* shipped = popup->get_transform()->Find(Str(c.panel));
        GameObject* panel = shipped != nullptr ? shipped->get_gameObject() : Child(popup, c.panel);
        GameObject* first = At(panel, Names::kFirstState);
        first->AddComponent<MeshRenderer>();
        GameObject* second = At(panel, Names::kSecondState);
        second->AddComponent<MeshRenderer>();
        // Added after both looks exist with their renderers, as the box switches between those
        // two.
        panel->AddComponent<PartRevealBox>();
        GameObject* animated = At(panel, Names::kRevealAnimated);
        ZozezEngine::AnimationClip* clip = MakeMoveClip("reveal", m_Made);
        auto* animation = animated->AddComponent<Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_clip(clip);
        // With automatic play off, an animation found playing was started by the screen. Stopping
        // the particles after the first frame serves the same end.
        animation->set_playAutomatically(false);
        auto* particles = Child(Child(panel, Names::kRevealParticles), "sparks")->AddComponent<ParticleSystem>();
        scene.screen->set_CompletionObjective(Objective(0, false));
        RunGameFrame(0.02);
        particles->Stop();
        if (c.special)
            scene.screen->ShowSpecialLevelPopup(0.5F, Str(c.panel));
        else
            scene.screen->ShowNewContentPopup(0.5F);
        auto on = [](GameObject* object) { return object->GetComponent<MeshRenderer>()->get_enabled(); };
        // Counts from the call that shows the pop-up. First look at 0.5 s, animation at 0.5 + 0.75
        // = 1.25 s, then particles and second look at 2.0 s for the bonus level's panel and 1.85 s
        // for the new content's box.
        double clock = 0.0;
        RunUntil(clock, 0.44);
        EXPECT_FALSE(on(first)) << "both looks hidden until the pop-up's delay";
        EXPECT_FALSE(on(second));
        RunUntil(clock, 0.6);
        EXPECT_TRUE(popup->get_activeSelf());
        EXPECT_TRUE(on(first));
        EXPECT_FALSE(on(second));
        EXPECT_FALSE(animation->get_isPlaying());
        RunUntil(clock, 1.34);
        EXPECT_TRUE(animation->get_isPlaying()) << "0.75 s after the first look";
        const double particlesAt = 0.5 + 0.75 + c.secondWait;
        // Checked four frames before and four frames after the computed moment, because each wait
        // may end up to a frame late and the waits follow one another.
        RunUntil(clock, particlesAt - 0.08);
        EXPECT_FALSE(particles->get_isPlaying());
        EXPECT_TRUE(on(first));
        RunUntil(clock, particlesAt + 0.08);
        EXPECT_TRUE(particles->get_isPlaying());
        EXPECT_FALSE(on(first));
        EXPECT_TRUE(on(second)) << "the box ends on its second look";
        scene.root->SetActive(false);
    }
}

TEST_F(LevelResultTest, AFirstWinOfANamedEpisodeLevelOpensTheEpisodesNextLevel)
{
    // The names of one episode in the order of its list; the entry after the played one is the
    // level that a first win opens.
    const char* names[3] = {"N-1", "N-2", "N-3"};
    for (const char* name : names)
        m_Data->specialLevels->Add(MakeLevel(Str(name), Str(std::string("levels/") + name + "_x")));
    struct Case
    {
        const char* what;
        int32_t playing;
        bool completedBefore;
        int32_t opened; // index of the level found open afterwards, -1 for none
    } cases[] = {
        {"the first win of the first level", 0, false, 1},
        {"a replay", 1, true, -1},
        {"the episode's last level", 2, false, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Two names are set for the played level: the episode's list is searched by the special
        // name, N-1, while the completion is stored under the current name, N-1-short. They differ
        // here, so using one in place of the other fails.
        m_Flow->levelKind = 3;
        m_Flow->specialLevelName = Str(names[c.playing]);
        m_Flow->currentLevelName = Str(std::string(names[c.playing]) + "-short");
        if (c.completedBefore)
            GameProgress::MarkNameB(m_Flow->currentLevelName);
        Decide(false, false).root->SetActive(false);
        for (int i = 0; i < 3; ++i)
        {
            // The level being played is left out, since the table speaks about what the win does
            // to the others.
            if (i != c.playing)
            {
                EXPECT_EQ(i == c.opened, GameProgress::IsLevelOpen(Str(names[i]))) << names[i];
            }
        }
        // The open flags are cleared after each case, or the level opened by the first win would
        // still be open in the rows that expect none.
        for (const char* name : names)
            GameProgress::SetLevelOpen(Str(name), false);
    }
}

TEST_F(LevelResultTest, ThePresentationFollowsItsSchedule)
{
    // The completion and objective 1 are achieved, objective 2 is not. Both stars are new, so each
    // is revealed with its sound and takes its step in the schedule.
    ResultScene scene = Decide(true, false);
    LevelResultScreen* screen = scene.screen;
    Transform* panel = scene.panel->get_transform();
    Transform* camera = scene.camera->get_transform();
    // Kept before any shake, to check that the camera stands still until the first star's sound
    // and returns to exactly this place.
    const Vector3 cameraRest = camera->get_position();
    double clock = 0.0;

    // The panel waits 1.5 s twelve units up and is home 0.3 s later; the veil over the level
    // comes with it.
    GameObject* veil = scene.root->get_transform()->Find(Str(Names::kVeil))->get_gameObject();
    RunUntil(clock, 1.4);
    EXPECT_FLOAT_EQ(12.0F, panel->get_position().y);
    EXPECT_FALSE(veil->get_activeSelf()) << "the level shows undimmed until the panel comes";
    RunUntil(clock, 1.7);
    EXPECT_GT(panel->get_position().y, 0.0F);
    EXPECT_TRUE(veil->get_activeSelf());
    RunUntil(clock, 1.86);
    EXPECT_FLOAT_EQ(0.0F, panel->get_position().y);

    // The new first star shows at 2.2 + 0.25 s; its sound and shake come 0.5 s after.
    RunUntil(clock, 2.4);
    EXPECT_FALSE(scene.stars[0]->get_activeSelf());
    RunUntil(clock, 2.52);
    EXPECT_TRUE(scene.stars[0]->get_activeSelf());
    RunUntil(clock, 2.9);
    EXPECT_FALSE(screen->shaking);
    EXPECT_TRUE(cameraRest == camera->get_position());
    RunUntil(clock, 3.04);
    EXPECT_TRUE(screen->shaking);
    Vector3 previous = camera->get_position();
    // Between two frames of 0.02 s the camera may move by at most 16 * 0.02 = 0.32 units. The loop
    // stops when the shake has ended, because the return to the rest place is a jump of its own
    // that this limit does not cover.
    for (int i = 0; i < 5; ++i)
    {
        RunUntil(clock, clock + 0.02);
        const Vector3 now = camera->get_position();
        if (!screen->shaking)
            break;
        EXPECT_LE(std::sqrt(Vector3::SqrMagnitude(now - previous)), 16.0F * 0.02F + 1e-4F) << "strength 16";
        previous = now;
    }
    // Depending on the moment the slot waits for its pulse, grows or pulses, so any of the three
    // shows that the star's arrival set it off.
    EXPECT_TRUE(scene.slots[0]->pulsing || scene.slots[0]->growing || scene.slots[0]->pulseTimer > 0.0F);
    RunUntil(clock, 3.4);
    EXPECT_FALSE(screen->shaking);
    EXPECT_TRUE(cameraRest == camera->get_position()) << "the camera is put back";

    // The first extra objective's star comes one step (0.7 s) later; the second stays off.
    RunUntil(clock, 3.3);
    RunUntil(clock, 3.5);
    EXPECT_TRUE(scene.stars[1]->get_activeSelf());
    EXPECT_FALSE(scene.stars[2]->get_activeSelf());

    // The bar is set up at t + 1.5 = 5.1 s and ready 0.25 s later, at its place.
    RunUntil(clock, 5.3);
    // Ready would be at 5.1 + 0.25 = 5.35 s, so the two checks at 5.3 and 5.44 stand on either
    // side of it.
    EXPECT_FALSE(screen->buttonsReady);
    RunUntil(clock, 5.44);
    EXPECT_TRUE(screen->buttonsReady);
    EXPECT_FLOAT_EQ(-7.0F, scene.bar->get_transform()->get_position().y);
    for (int i = 0; i <= 3; ++i)
        EXPECT_EQ(i == 0, scene.bar->get_transform()
                              ->Find(Str(Names::kBarLayoutPrefix + std::to_string(i)))
                              ->get_gameObject()
                              ->get_activeSelf())
            << "the first level has a next level: layout 0 alone";
}

TEST_F(LevelResultTest, TheHeaderMusicAndBannerFollowTheClockOfTheStars)
{
    // One star, first completion: the clock ends at 2 + 0.2 + 0.7 + 0.7 = 3.6 s.
    Make("sound")->AddComponent<SoundManager>();
    // One entry for each number of stars, counted from 0: a result with one star takes entry 0,
    // whose clip is named result music 1.
    auto* music = GameData::SourceArray::New(3);
    for (int i = 0; i < 3; ++i)
    {
        GameObject* prefab = Make(("music prefab " + std::to_string(i)).c_str());
        (*music)[i] = prefab->AddComponent<AudioSource>();
        (*music)[i]->set_clip(MakeSilentClip(("result music " + std::to_string(i + 1)).c_str(), 10.0));
    }
    m_Data->resultMusic = music;
    ResultScene scene = Build(true);
    Transform* header = scene.root->get_transform()->Find(Str(Names::kHeader));
    // The header starts at 5, so the three places in this test can be told apart: 5 + 12 = 17
    // while it waits, 5 - 1.6 = 3.4 at home, 5 - 12.5 = -7.5 after it has left. The last is
    // measured from 5, not from its home.
    header->set_position(Vector3(0.0F, 5.0F, 0.0F));
    scene.screen->set_CompletionObjective(Objective(0, false));
    RunGameFrame(0.02);
    LevelResultScreen* screen = scene.screen;
    ASSERT_EQ(1, screen->starCount);
    // Reads the renderer and not the object's active state, since the banner lines are active all
    // the time.
    auto banner = [&](int stars) {
        return scene.root->get_transform()
            ->Find(Str(std::string(Names::kBanner) + "/" + Names::kBannerPrefix + std::to_string(stars)))
            ->GetComponent<MeshRenderer>()
            ->get_enabled();
    };
    double clock = 0.0;
    EXPECT_FLOAT_EQ(17.0F, header->get_position().y) << "twelve units up";
    // Without a level manager the header's home is 1.6 lower; it is there 1.5 + 0.3 s in and
    // leaves 12.5 further down after its second delay (3.6 - 1.5 s).
    RunUntil(clock, 1.9);
    EXPECT_NEAR(3.4F, header->get_position().y, 1e-4F);
    RunUntil(clock, 3.5);
    EXPECT_NEAR(3.4F, header->get_position().y, 1e-4F) << "still home before its second delay ends";
    RunUntil(clock, 4.5);
    EXPECT_NEAR(5.0F - 12.5F, header->get_position().y, 1e-4F);
    // The music for one star and the one-star banner at 3.6 + 1 s.
    EXPECT_EQ(nullptr, screen->musicObject);
    EXPECT_FALSE(banner(1));
    // Due at 4.6 s; the object was still missing at 4.5 s just before.
    RunUntil(clock, 4.66);
    ASSERT_TRUE(IsAlive(screen->musicObject));
    EXPECT_EQ("result music 1", Utf8(screen->musicObject->get_name()));
    // The music hangs under the screen, so it goes when the screen is switched off or destroyed,
    // even though it loops.
    EXPECT_EQ(scene.root->get_transform(), screen->musicObject->get_transform()->get_parent());
    EXPECT_TRUE(screen->musicObject->GetComponent<AudioSource>()->get_loop());
    EXPECT_TRUE(banner(1));
    EXPECT_FALSE(banner(2));
    EXPECT_FALSE(banner(3));
    scene.root->SetActive(false);
}

TEST_F(LevelResultTest, BackFromTheInformationOverlayTheUnachievedStarsStayDarkAndTheBannerShowsAtOnce)
{
    ResultScene scene = Decide(true, false);
    // A star that is kept dark stays an active object with its renderer off. Build() gives the
    // stars no renderer, so they get one here.
    for (GameObject* star : scene.stars)
        star->AddComponent<MeshRenderer>();
    double clock = 0.0;
    // Lets the whole presentation run out first, as the overlay can be closed long after the stars
    // have shown.
    RunUntil(clock, 7.0, 0.05);
    GameObject* banner2 = scene.root->get_transform()
                              ->Find(Str(std::string(Names::kBanner) + "/" + Names::kBannerPrefix + "2"))
                              ->get_gameObject();
    // The banner has been shown by now. Switching it off makes the check below see the second
    // showing and not what is left of the first.
    banner2->GetComponent<MeshRenderer>()->set_enabled(false);
    scene.screen->ReturnFromOverlay();
    // A single frame is enough: after the overlay nothing waits for the schedule of the first
    // showing.
    RunGameFrame(0.02);
    EXPECT_TRUE(scene.stars[1]->GetComponent<MeshRenderer>()->get_enabled()) << "objective 1 was achieved";
    EXPECT_FALSE(scene.stars[2]->GetComponent<MeshRenderer>()->get_enabled()) << "objective 2 was not";
    EXPECT_TRUE(banner2->GetComponent<MeshRenderer>()->get_enabled()) << "two stars, shown without waiting";
    scene.root->SetActive(false);
}

TEST_F(LevelResultTest, TheNextLevelPreviewSlidesItsObjectsInOneAfterAnother)
{
    ResultScene scene = Build(true);
    scene.screen->set_CompletionObjective(Objective(0, false));
    RunGameFrame(0.02);
    // Both objects start inactive at height 1, their home. Sliding in means starting below it:
    // after 0.1 s the first is on its way, after 0.4 s it is home and the second is moving, after
    // 0.7 s both are home.
    auto* objects = LevelResultScreen::GameObjectArray::New(2);
    for (int i = 0; i < 2; ++i)
    {
        (*objects)[i] = Make(("preview " + std::to_string(i)).c_str());
        (*objects)[i]->get_transform()->set_position(Vector3(float(i), 1.0F, 0.0F));
        (*objects)[i]->SetActive(false);
    }
    scene.screen->ShowNextLevelPreview(objects);
    double clock = 0.0;
    RunUntil(clock, 0.1);
    EXPECT_TRUE((*objects)[0]->get_activeSelf());
    EXPECT_LT((*objects)[0]->get_transform()->get_position().y, 1.0F) << "on its way up";
    EXPECT_FALSE((*objects)[1]->get_activeSelf()) << "waits for the first";
    RunUntil(clock, 0.4);
    EXPECT_FLOAT_EQ(1.0F, (*objects)[0]->get_transform()->get_position().y);
    EXPECT_TRUE((*objects)[1]->get_activeSelf());
    EXPECT_LT((*objects)[1]->get_transform()->get_position().y, 1.0F);
    RunUntil(clock, 0.7);
    EXPECT_FLOAT_EQ(1.0F, (*objects)[1]->get_transform()->get_position().y);
    EXPECT_FLOAT_EQ(1.0F, (*objects)[1]->get_transform()->get_position().x);

    LogCapture log;
    // No array and an empty one are both accepted, for a level without anything to preview; the
    // log would show a failure in the frame after.
    scene.screen->ShowNextLevelPreview(nullptr);
    scene.screen->ShowNextLevelPreview(LevelResultScreen::GameObjectArray::New(0));
    RunGameFrame(0.02);
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    scene.root->SetActive(false);
}

TEST_F(LevelResultTest, TheEpisodeEndButtonMarksTheMapReachedForTheLevelSelection)
{
    // The key that tells the level selection that the map was reached: the target's name with the
    // suffix.
    const std::string reached = std::string("Map") + LevelSelectScreen::kReachedSuffix;
    // Both groups are played at the end of their episode and show the same layout; the group of
    // ten levels does not get the button, and so does not mark the map either.
    struct Case
    {
        int32_t levels;
        bool shown;
    } cases[] = {{20, true}, {10, false}};
    for (const Case& c : cases)
    {
        GameProgress::SetInt(Str(reached), 0, kLocal);
        m_Group = AddGroup(c.levels, 8, "M" + std::to_string(c.levels));
        m_Flow->SelectGroup(m_Group);
        m_Flow->cutsceneC = Str("Map");
        // The last level to play is the one before the group's final entry: index 18 of 20 and
        // index 8 of 10.
        Enter(c.levels - 2);
        ResultScene scene = Build(true);
        // Added into layout 1, the layout for the end of an episode. Its starting depth is 0,
        // which makes the move to -8 visible.
        GameObject* button = Child(scene.bar->get_transform()->Find(Str(Names::kBarLayoutPrefix + std::string("1")))
                                       ->get_gameObject(),
                                   Names::kEpisodeEndButton);
        scene.screen->set_CompletionObjective(Objective(0, false));
        RunGameFrame(0.02);
        double clock = 0.0;
        RunUntil(clock, 8.0, 0.05);
        ASSERT_TRUE(scene.screen->buttonsReady);
        for (int32_t i = 0; i <= 3; ++i)
            EXPECT_EQ(i == 1, scene.bar->get_transform()
                                  ->Find(Str(Names::kBarLayoutPrefix + std::to_string(i)))
                                  ->get_gameObject()
                                  ->get_activeSelf())
                << "the episode-end layout only, layout " << i;
        EXPECT_EQ(c.shown, button->get_activeSelf()) << c.levels << " levels";
        EXPECT_EQ(c.shown ? 1 : 0, GameProgress::GetInt(Str(reached), 0, kLocal, nullptr)) << c.levels << " levels";
        if (c.shown)
        {
            EXPECT_FLOAT_EQ(-8.0F, button->get_transform()->get_localPosition().z) << "moved towards the camera";
            // Each information overlay lays the bar out again; the button stays where it came to.
            scene.screen->ReturnFromOverlay();
            scene.screen->ReturnFromOverlay();
            EXPECT_FLOAT_EQ(-8.0F, button->get_transform()->get_localPosition().z) << "moved once only";
        }
        scene.root->SetActive(false);
    }
}

// The map button loads the flow's map target in mode 5, on level 14 of groups 4 and 5 the extra
// target at its first page; the extra button loads the extra target.
TEST_F(LevelResultTest, TheMapAndExtraButtonsLoadTheirTargetsThroughTheFlow)
{
    // Fills the data up to five groups, so that the group indices used below, up to 5, have groups
    // behind them.
    while (m_Data->groups->get_Count() < 5)
        AddGroup(5, 8, "F" + std::to_string(m_Data->groups->get_Count()));
    struct Case
    {
        const char* what;
        int32_t groupIndex;
        int32_t level;
        bool extraButton;
        const char* scene;
        int32_t page;
    } cases[] = {
        {"map button on a last level", 2, 18, false, "Map", 2},
        {"map button on level 14 of group 4", 4, 13, false, "Extra", 0},
        {"map button on level 14 of group 5", 5, 13, false, "Extra", 0},
        {"map button on level 14 of group 3", 3, 13, false, "Map", 2},
        {"extra button", 2, 18, true, "Extra", 2},
    };
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LevelSet* group = AddGroup(20, 8, "T" + std::to_string(made++));
        // The index is written over, because the rule for level 14 goes by the group's number.
        // Index 13 is level 14, as the list counts from 0.
        group->index = c.groupIndex;
        group->cutsceneB = Str("Extra");
        group->cutsceneC = Str("Map");
        m_Group = group;
        m_Flow->SelectGroup(group);
        Enter(c.level);
        // The page starts at 2, so the expected page tells what the button did: 0 where the map
        // button leads to the extra target and goes to its first page, still 2 where the page is
        // left alone.
        FieldOf<int32_t>(m_Flow, "cutsceneArgument") = 2;
        // No frame is run: the two operations take what they need from the flow, not from the
        // decision pass.
        ResultScene scene = Build(false);
        if (c.extraButton)
            scene.screen->OnOpenExtra();
        else
            scene.screen->OnOpenMap();
        EXPECT_TRUE(m_Loading->get_IsLoading());
        EXPECT_EQ(c.scene, Utf8(FieldOf<System::String*>(m_Loading, "sceneName")));
        EXPECT_EQ(5, m_Loading->targetState);
        EXPECT_EQ(c.page, m_Flow->get_CutsceneArgument());
        // Ends the load that was started and clears its flag by hand, as no scene really changes
        // here. Left set, it would pass for a load started by the next case, and the screen
        // ignores a continue while one is running.
        m_Loading->StopAllCoroutines();
        m_Loading->loading = false;
        ZozezEngine::Object::DestroyImmediate(scene.root);
    }
}

// The episode-end button of a group's last level goes to the map, that of level 14 of groups 4
// and 5 to the extra target; under flag E it shows only after a three-star run, and only a
// shown button marks its target reached.
TEST_F(LevelResultTest, TheEpisodeEndButtonLeadsToItsTargetAndUnderFlagEWaitsForThreeStars)
{
    while (m_Data->groups->get_Count() < 4)
        AddGroup(5, 8, "F" + std::to_string(m_Data->groups->get_Count()));
    // Without flag E the button shows after any result; with it, two stars hide it and three show
    // it. The reached mark follows the button, so a hidden one must leave the mark at 0.
    struct Case
    {
        const char* what;
        bool interlude;
        bool flagE;
        bool threeStars;
        bool shown;
    } cases[] = {
        {"last level", false, false, false, true},
        {"last level under flag E, two stars", false, true, false, false},
        {"last level under flag E, three stars", false, true, true, true},
        {"interlude level", true, false, false, true},
        {"interlude level under flag E, two stars", true, true, false, false},
    };
    int made = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Settings->settings->flagE = c.flagE;
        LevelSet* group = AddGroup(20, 8, "E" + std::to_string(made++));
        // The interlude is level 14 of group 4 and leads to the extra target; the other cases play
        // the group's last level and lead to the map. Each group gets just the target it needs.
        if (c.interlude)
        {
            group->index = 4;
            group->cutsceneB = Str("Extra");
        }
        else
        {
            group->cutsceneC = Str("Map");
        }
        m_Group = group;
        m_Flow->SelectGroup(group);
        Enter(c.interlude ? 13 : 18); // the flow's last level: the one before the group's final entry
        const std::string target = c.interlude ? "Extra" : "Map";
        const std::string reached = target + LevelSelectScreen::kReachedSuffix;
        GameProgress::SetInt(Str(reached), 0, kLocal);
        auto* list = LevelObjectiveSet::ObjectiveList::New();
        // Objective 2 is achieved in all rows and objective 1 decides between two and three stars,
        // so the flag is tested on both sides of its limit.
        list->Add(Objective(1, c.threeStars));
        list->Add(Objective(2, true));
        ResultScene scene = Build(true);
        GameObject* button = Child(scene.bar->get_transform()->Find(Str(Names::kBarLayoutPrefix + std::string("1")))
                                       ->get_gameObject(),
                                   Names::kEpisodeEndButton);
        button->AddComponent<WidgetState>();
        scene.screen->set_CompletionObjective(Objective(0, false));
        scene.screen->set_Objectives(list);
        RunGameFrame(0.02);
        double clock = 0.0;
        RunUntil(clock, 8.0, 0.05);
        ASSERT_TRUE(scene.screen->buttonsReady);
        EXPECT_EQ(c.threeStars ? 3 : 2, scene.screen->starCount);
        // The binding is checked for hidden buttons too: the target is chosen apart from the
        // question whether the button shows.
        EXPECT_EQ(c.interlude ? "OnOpenExtra" : "OnOpenMap", Utf8(ScreenUtil::BindingOf(button)->get_MethodName()));
        EXPECT_EQ(c.shown, button->get_activeSelf());
        EXPECT_EQ(c.shown ? 1 : 0, GameProgress::GetInt(Str(reached), 0, kLocal, nullptr));
        scene.root->SetActive(false);
    }
    m_Settings->settings->flagE = false;
}

TEST_F(LevelResultTest, TheFirstCompleteGroupPutsTheBadgeAboveItsMapButtonOnce)
{
    m_Flow->groupName = Str("R");
    // Nine of the ten levels are completed beforehand; the win on level 3 is the one that
    // completes the group.
    for (int32_t i = 0; i < 10; ++i)
        if (i != 3)
            GameProgress::MarkNameB(m_Group->levels->get_Item(i)->name);
    auto celebrate = [&](bool withButton) {
        Enter(3);
        ResultScene scene = Build(true);
        GameObject* ribbon = Child(scene.root, Names::kRibbon);
        GameObject* badge = Child(ribbon, Names::kBadge);
        badge->SetActive(false);
        if (withButton)
        {
            // A neighbour's button at another place, made before the group's own, so a search that
            // took the first button it met would put the badge at -4.
            GameObject* other = Child(ribbon, Names::kMapButtonPrefix + std::to_string(m_Group->index + 1));
            other->get_transform()->set_position(Vector3(-4.0F, 0.0F, 0.0F));
            GameObject* own = Child(ribbon, Names::kMapButtonPrefix + std::to_string(m_Group->index));
            own->get_transform()->set_position(Vector3(2.0F, 1.0F, -1.0F));
        }
        scene.screen->set_CompletionObjective(Objective(0, false));
        RunGameFrame(0.02);
        double clock = 0.0;
        RunUntil(clock, 8.0, 0.05);
        scene.root->SetActive(false);
        return badge;
    };
    // The mark is written even though no badge could be placed; a missing button does not leave
    // the celebration waiting for a later result.
    GameObject* badge = celebrate(false);
    EXPECT_FALSE(badge->get_activeSelf()) << "no map button of the group: no badge";
    const std::string mark = std::string("R") + Names::kCelebratedSuffix;
    EXPECT_EQ(1, GameProgress::GetInt(Str(mark), 0, kLocal, nullptr)) << "the group is marked celebrated";

    // Clearing the mark is enough to celebrate again: the group has been complete since the run
    // above, so the mark and not the fresh win decides.
    GameProgress::SetInt(Str(mark), 0, kLocal);
    badge = celebrate(true);
    EXPECT_TRUE(badge->get_activeSelf());
    const Vector3 at = badge->get_transform()->get_position();
    EXPECT_NEAR(2.0F, at.x, 1e-5F);
    // The badge sits 0.35 above its button, 1 + 0.35 = 1.35, with the button's own x and z.
    EXPECT_NEAR(1.35F, at.y, 1e-5F);
    EXPECT_NEAR(-1.0F, at.z, 1e-5F);
    EXPECT_FALSE(celebrate(true)->get_activeSelf()) << "celebrated once";
}

// The shipped screen's ribbon opens in the free band between the panel's lower edge and the
// button bar, over neither the level's name, "Level complete!" nor a button.
TEST(LevelResultLayoutTest, TheEpisodeRibbonOpensBetweenThePanelAndTheButtonBar)
{
    // 768 pixels of screen height stand for 20 units, so a sprite 64 pixels tall at scale 1 covers
    // about 1.67 units.
    constexpr double kUnitsPerPixel = 20.0 / 768.0;
    // A text plate of three rows of the 48-pixel plate sprite, as the frames show it.
    constexpr double kPlateHalf = 0.6;
    // Searches the nested objects with a list of open entries instead of recursion. It returns a
    // pointer into the parsed document, which therefore has to live as long as the result is used,
    // and it records a failure and gives null for an unknown id.
    const auto find = [](const JsonKit::Value& objects, const std::string& id) -> const JsonKit::Value*
    {
        std::vector<const JsonKit::Value*> open;
        for (const JsonKit::Value& object : objects.items)
            open.push_back(&object);
        while (!open.empty())
        {
            const JsonKit::Value* object = open.back();
            open.pop_back();
            if (const JsonKit::Value* own = object->Find("id"); own && own->text == id)
                return object;
            if (const JsonKit::Value* children = object->Find("children"))
                for (const JsonKit::Value& child : children->items)
                    open.push_back(&child);
        }
        ADD_FAILURE() << id;
        return nullptr;
    };
    // Finds a component by its class or, for scripts, by the script's name. A field that is a list
    // gives its second entry, the y of a position; a single value is taken as it is. A missing
    // field is recorded as a failure and read as 0.
    const auto field = [](const JsonKit::Value* object, const char* component, const char* name) -> double
    {
        for (const JsonKit::Value& c : object->Find("components")->items)
            if (c.Find("class")->text == component || (c.Find("fields") && c.Find("fields")->Find("m_Script") &&
                                                       c.Find("fields")->Find("m_Script")->text == component))
            {
                const JsonKit::Value* value = c.Find("fields")->Find(name);
                if (value != nullptr && !value->items.empty())
                    return std::stod(value->items[1].TextForm());
                if (value != nullptr)
                    return std::stod(value->TextForm());
            }
        ADD_FAILURE() << component << " " << name;
        return 0.0;
    };
    const JsonKit::Value screen = ReadShippedJson("assets/screens/LevelResult.json");
    const JsonKit::Value hud = ReadShippedJson("assets/hud/LevelHud.json");
    const JsonKit::Value* ribbon = find(*screen.Find("objects"), "LevelResult_Ribbon");
    const JsonKit::Value* bar = find(*screen.Find("objects"), "LevelResult_ButtonBar");
    const JsonKit::Value* select = find(*screen.Find("objects"), "LevelResult_ButtonBar_Layout0_Select");
    const JsonKit::Value* panel = find(*hud.Find("objects"), "HudLevelHud_ResultsPanel_Background");
    // Stops here when an object is missing, since field() follows the pointer without a check.
    ASSERT_TRUE(ribbon && bar && select && panel);
    // The panel sprite is 64 pixels tall, the bar's buttons 64 pixels wide and high.
    const double panelBottom = field(panel, "Transform", "m_LocalPosition") -
                               0.5 * 64.0 * field(panel, "GameSpriteQuadScript", "scaleY") * kUnitsPerPixel;
    const double barTop = field(bar, "Transform", "m_LocalPosition") +
                          0.5 * 64.0 * field(select, "GameSpriteQuadScript", "scaleY") * kUnitsPerPixel;
    const double at = field(ribbon, "Transform", "m_LocalPosition");
    EXPECT_LT(at + kPlateHalf, panelBottom) << "the ribbon reaches into the panel";
    EXPECT_GT(at - kPlateHalf, barTop) << "the ribbon reaches into the button bar";
}

TEST_F(LevelResultTest, MissingOptionalChildrenSkipTheirSteps)
{
    LogCapture log;
    // Both objectives achieved on the bare screen: the reveal of three stars has to run to its end
    // without header, bar, time, banner, pop-up and camera.
    ResultScene scene = Decide(true, true, false);
    double clock = 0.0;
    RunUntil(clock, 9.0, 0.05);
    EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    // Ready even without a bar to slide in, so the schedule passes over the missing steps and does
    // not stop at the first.
    EXPECT_TRUE(scene.screen->buttonsReady);
    for (GameObject* star : scene.stars)
        EXPECT_TRUE(star->get_activeSelf());
    EXPECT_EQ(3, GameProgress::GetNamedCount(Str(Level())));
    EXPECT_EQ(nullptr, scene.screen->musicObject);
}

TEST_F(LevelResultTest, EachRevealedStarsSoundPlaysHalfASecondAfterItShows)
{
    Make("sound")->AddComponent<SoundManager>();
    struct Case
    {
        const char* what;
        int32_t level;
        bool completed;
        int32_t before1;
        bool now1;
        // When each star sound's one-shot copy first plays, -1 for never.
        double played[3];
    } cases[] = {
        // Two stars, one new objective: k = 0; star 1 shows at 2.45 s, star 2 at 3.15 s.
        {"a first completion with a new objective", 0, false, 0, true, {2.95, 3.65, -1.0}},
        // Two stars, nothing achieved now: k = 1 for star 1 (shown at 2.0 s, as before);
        // the earlier objective's star shows at once and silently.
        {"a replay of a star won before", 1, true, 2, false, {-1.0, 2.5, -1.0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Enter(c.level);
        if (c.completed)
        {
            // The past of the replay: completed and paid. Together with the stored state of
            // objective 1 this gives two stars, neither of them new.
            GameProgress::MarkNameB(Str(Level()));
            SetState(0, 2);
        }
        SetState(1, c.before1);
        // A sound that plays is found as an object named after its clip, so each of the three
        // needs a name of its own.
        const char* names[3] = {"star sound 0", "star sound 1", "star sound 2"};
        auto* sounds = GameData::ClipArray::New(3);
        for (int i = 0; i < 3; ++i)
            (*sounds)[i] = MakeSilentClip(names[i], 0.1);
        auto* list = LevelObjectiveSet::ObjectiveList::New();
        list->Add(Objective(1, c.now1));
        m_Data->starSounds = sounds;
        ResultScene scene = Build(true);
        scene.screen->set_CompletionObjective(Objective(0, false));
        scene.screen->set_Objectives(list);
        RunGameFrame(0.02);
        double firstHeard[3] = {-1.0, -1.0, -1.0};
        // Each round runs exactly one frame and then looks for the three sounds, noting the time
        // at which each is met first. 4.5 s lie well behind the last expected sound at 3.65 s.
        for (double clock = 0.0; clock < 4.5;)
        {
            RunUntil(clock, clock + 0.02);
            for (int i = 0; i < 3; ++i)
                if (firstHeard[i] < 0.0 && IsAlive(GameObject::Find(Str(names[i]))))
                    firstHeard[i] = clock;
        }
        for (int i = 0; i < 3; ++i)
            if (c.played[i] < 0.0)
                EXPECT_LT(firstHeard[i], 0.0) << "sound " << i;
            else
                EXPECT_NEAR(c.played[i], firstHeard[i], 0.065) << "sound " << i << " (a frame for each wait)";
        scene.root->SetActive(false);
        // The clips last 0.1 s; half a second more lets the copies end, so that none is left under
        // the same name for the next case to find.
        RunGameFrame(0.5);
    }
}

TEST_F(LevelResultTest, TheExtraOfferWidensTheBarOnlyWhenItsButtonIsThereAndItsConditionHolds)
{
    // Flag D, a level manager and an offer value above 0 are the general conditions of the offer.
    // The cases then vary the button and the objective.
    m_Settings->settings->flagD = true;
    GameObject* levelObject = Make("level manager");
    levelObject->AddComponent<LevelManager>();
    levelObject->AddComponent<LevelObjectiveSet>()->offerValue = 5;
    RunGameFrame(0.02);
    // In the two rows without the offer the layout keeps what it started with: home at 0, scale 1,
    // places 1 and 2. With the offer the second object moves 3.8 to the left, and the bar's home
    // depends on whether a next level follows.
    struct Case
    {
        const char* what;
        int32_t level;
        bool button;
        int32_t objectiveKind;
        bool shown;
        // The bar's home x, the first layout object's scale x, the second's and the third's
        // local x after the set-up.
        float barX, scaleA, xB, xC;
    } cases[] = {
        {"no offer button", 0, false, 0, false, 0.0F, 1.0F, 1.0F, 2.0F},
        {"a level with a next level", 0, true, 0, true, 1.901508F, 9.5F, 1.0F - 3.8F, 10.0F},
        {"the block's special level, without a next level", 4, true, 0, true, 3.8F, 1.0F, 1.0F - 3.8F, 6.7F},
        {"an achieved objective of kind 1 hides the offer", 0, true, 1, false, 0.0F, 1.0F, 1.0F, 2.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Enter(c.level);
        ResultScene scene = Build(true);
        GameObject* layoutA = Child(scene.bar, Names::kBarLayoutA);
        GameObject* layoutB = Child(scene.bar, Names::kBarLayoutB);
        GameObject* layoutC = Child(scene.bar, Names::kBarLayoutC);
        // Places other than 0, so that an object moved by a distance and one that was never
        // touched give different values.
        layoutB->get_transform()->set_localPosition(Vector3(1.0F, 0.0F, 0.0F));
        layoutC->get_transform()->set_localPosition(Vector3(2.0F, 0.0F, 0.0F));
        GameObject* offer = c.button ? Child(scene.root, Names::kExtraOffer) : nullptr;
        if (offer != nullptr)
            offer->SetActive(false);
        auto* list = LevelObjectiveSet::ObjectiveList::New();
        // The objective is achieved in all rows; only its kind changes, and kind 1 takes the offer
        // away.
        LevelChallenge* objective = Objective(1, true);
        objective->kind = c.objectiveKind;
        list->Add(objective);
        scene.screen->set_CompletionObjective(Objective(0, false));
        scene.screen->set_Objectives(list);
        RunGameFrame(0.02);
        LevelResultScreen* screen = scene.screen;
        EXPECT_EQ(c.shown, screen->extraOfferShown);
        if (offer != nullptr)
        {
            EXPECT_EQ(c.shown, offer->get_activeSelf());
            if (c.shown)
            {
                // The offer is placed by the screen; it was hung under the root without a place of
                // its own.
                EXPECT_FLOAT_EQ(-2.1117129F, offer->get_transform()->get_localPosition().x);
            }
        }
        EXPECT_FLOAT_EQ(c.barX, screen->buttonBarHome.x);
        EXPECT_FLOAT_EQ(c.scaleA, layoutA->get_transform()->get_localScale().x);
        EXPECT_FLOAT_EQ(c.xB, layoutB->get_transform()->get_localPosition().x);
        EXPECT_FLOAT_EQ(c.xC, layoutC->get_transform()->get_localPosition().x);
        // The bar slides in to the place the offer made for it.
        double clock = 0.0;
        // The home is known after the first frame, but the bar travels to it later, so the place
        // is checked again once the buttons are ready.
        RunUntil(clock, 6.0, 0.05);
        EXPECT_TRUE(screen->buttonsReady);
        EXPECT_FLOAT_EQ(c.barX, scene.bar->get_transform()->get_position().x);
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
        scene.root->SetActive(false);
    }
}

TEST_F(LevelResultTest, ATouchOnABarButtonLoadsItsScene)
{
    m_Flow->groupName = Str("R");
    struct Case
    {
        const char* button;
        const char* method;
        const char* scene;
        bool unpauses;
    } cases[] = {
        {Names::kSelectButton, "OnLevelSelect", FlowNames::kGroupSelectionScene, true},
        {Names::kNextButton, "OnNextLevel", "LevelScene", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        Enter(0);
        ResultScene scene = Build(true);
        GameObject* layout = scene.bar->get_transform()->Find(Str(Names::kBarLayoutPrefix + std::string("0")))->get_gameObject();
        GameObject* button = Child(layout, c.button);
        // What a touch needs to reach the button: a collider to hit, the interface layer, and a
        // WidgetState that acts when the finger is lifted. The binding then names the screen's
        // method as text.
        button->AddComponent<BoxCollider>()->set_size(Vector3(2.5F, 2.5F, 1.0F));
        button->set_layer(LayerMask::NameToLayer(Str(GameTags::kInterfaceLayer)));
        button->AddComponent<WidgetState>()->activateOnRelease = true;
        ScreenUtil::BindingOf(button)->Set(scene.screen, Str(c.method));
        scene.screen->set_CompletionObjective(Objective(0, false));
        RunGameFrame(0.02);
        double clock = 0.0;
        RunUntil(clock, 6.0, 0.05);
        ASSERT_TRUE(scene.screen->buttonsReady);
        EXPECT_FALSE(m_Loading->get_IsLoading());
        // Paused on purpose, as after a finished level. The touch has to work all the same, and
        // the way to the level selection has to end the pause.
        GameTime::set_IsPaused(true);
        TapOn(m_Camera, button->get_transform());
        EXPECT_TRUE(m_Loading->get_IsLoading());
        EXPECT_EQ(c.scene, Utf8(FieldOf<System::String*>(m_Loading, "sceneName")));
        if (c.unpauses)
        {
            // Checked for the selection button alone; the table makes no claim about the pause for
            // the next button.
            EXPECT_FALSE(GameTime::get_IsPaused()) << "the level selection runs in game time";
            EXPECT_EQ(2, m_Loading->targetState);
            EXPECT_TRUE(SettingsStore::GetBool(Str(FlowNames::kOpenGroupSelectionKey), false))
                << "the group selection opens on the group just played";
        }
        m_Loading->StopAllCoroutines();
        m_Loading->loading = false;
        GameTime::set_IsPaused(false);
        scene.root->SetActive(false);
    }
}

// An episode opens through the flow once the episode screen is live: an unlocked one starts,
// a locked one stays shut and sends event 33.
// The video button opens the recording kit's sharing dialog only where the kit runs.
TEST_F(LevelResultTest, TheVideoButtonOpensTheSharingDialogOnlyWhereTheKitRuns)
{
    ResultScene scene = Decide(false, false);
    for (const bool supported : {false, true})
    {
        SCOPED_TRACE(supported ? "kit runs" : "no kit");
        // A fresh recorder for each round, so its list of calls starts empty.
        auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
        recorder->supported = supported;
        Recorder::InstallRecorder(recorder);
        scene.screen->OnShareVideo();
        // Taken out before the check. The shared pointer held here keeps the recorder and its
        // calls readable after that.
        Recorder::InstallRecorder(nullptr);
        EXPECT_EQ(supported ? std::vector<std::string>{"share"} : std::vector<std::string>{}, recorder->calls);
    }
    scene.root->SetActive(false);
}

// Under flag D the back key of the hub's screen event leaves the level (game event 3) unless a
// pop-up holds the input, and the offer button shows the hub's front panel; without flag D the
// screen hears no screen event and the offer button does nothing.
TEST_F(LevelResultTest, UnderFlagDTheBackKeyLeavesTheLevelAndTheOfferButtonShowsTheFrontPanel)
{
    auto* hub = Make("hub")->AddComponent<EventManager>();
    GameObject* front = Make("front panel");
    front->SetActive(false);
    hub->frontPanel = front;
    Listen();
    for (const bool flagD : {true, false})
    {
        SCOPED_TRACE(flagD ? "flag D" : "no flag D");
        // Set before Decide() builds the screen, so the flag already holds when the screen comes
        // on and takes its place among the listeners.
        m_Settings->settings->flagD = flagD;
        ResultScene scene = Decide(false, false);
        Heard().clear();
        hub->RaiseScreenEvent(13);
        EXPECT_TRUE(Heard().empty()) << "only the back key";
        hub->RaiseScreenEvent(27);
        EXPECT_EQ(flagD ? std::vector<std::string>{"event 3"} : std::vector<std::string>{}, Heard());
        // While the lock is held the key must not add a second event: the count stays at the 1 of
        // the press before, or at 0 without flag D.
        InputLock::Acquire(scene.screen);
        hub->RaiseScreenEvent(27);
        InputLock::Release(scene.screen);
        EXPECT_EQ(flagD ? 1U : 0U, Heard().size()) << "a pop-up holds the input";

        front->SetActive(false);
        scene.screen->OnShowOffer();
        EXPECT_EQ(flagD, front->get_activeSelf());
        // Switched off first and then sent the key once more, which shows that the screen gave up
        // its place as a listener.
        scene.root->SetActive(false);
        hub->RaiseScreenEvent(27);
        EXPECT_EQ(flagD ? 1U : 0U, Heard().size()) << "a disabled screen hears nothing";
    }
    m_Settings->settings->flagD = false;
}

// A level button reports itself (its level, the scene key and the star total) and loads that
// level of the current list.
TEST_F(LevelResultTest, ALevelButtonReportsItselfAndLoadsTheNamedLevel)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/button-events.jsonl";
    logger->logPath = Str(path);
    m_Settings->settings->analyticsEnabled = true;
    // 3 and 2 stars on other levels, with one more from the completion below, make a total of 6
    // that differs from the star count of the played level itself.
    GameProgress::SetNamedCount(m_Group->levels->get_Item(1)->name, 3);
    GameProgress::SetNamedCount(m_Group->levels->get_Item(2)->name, 2);
    ResultScene scene = Decide(false, false);
    // The total and the scene key are read before the button is pressed. Opening the level moves
    // the flow on, and the key would then name the level being opened and not the one just
    // finished.
    const std::string stars = std::to_string(GameProgress::SumLevelValues());
    const std::string sceneKey = Utf8(m_Flow->GetCurrentSceneKey());
    scene.screen->OnOpenLevel(Str("R-6"));
    ASSERT_TRUE(m_Loading->get_IsLoading());
    EXPECT_EQ(FlowNames::kLevelScene, Utf8(FieldOf<System::String*>(m_Loading, "sceneName")));
    EXPECT_EQ(6, m_Flow->levelIndex);
    m_Loading->StopAllCoroutines();
    m_Loading->loading = false;
    std::vector<std::string> lines;
    std::ifstream in(path);
    // The log also holds the events of the result itself, so the lines are filtered by the
    // button's event, of which there must be exactly one.
    for (std::string line; std::getline(in, line);)
        if (line.find(Names::kButtonEvent) != std::string::npos)
            lines.push_back(line);
    ASSERT_EQ(1U, lines.size());
    const auto has = [&lines](const char* key, const std::string& value)
    { return lines[0].find(std::string("\"") + key + "\":\"" + value + "\"") != std::string::npos; };
    EXPECT_TRUE(has(Names::kButtonKey, "R-6")) << lines[0];
    EXPECT_TRUE(has(Names::kLevelKey, sceneKey)) << lines[0];
    EXPECT_TRUE(has(Names::kStarsKey, stars)) << lines[0];
    m_Settings->settings->analyticsEnabled = false;
    scene.root->SetActive(false);
}

TEST_F(LevelResultTest, AnEpisodeOpensOnceTheEpisodeScreenIsLiveAndOnlyWhenUnlocked)
{
    // These flags are shared by the whole program, so they are kept here and put back at the end
    // for the tests that follow.
    const bool started = BundleCache::started;
    const bool ready = BundleCache::ready;
    ResultScene scene = Decide(false, false);
    auto* source = Make("episodes")->AddComponent<EpisodeSelectScreen>();
    source->episodeSet = m_Data->get_EpisodeSet();
    RunGameFrame(0.02);
    // The episode screen signs itself up with the flow when it starts. The screen under test
    // reaches the episode through that entry, so the rest makes sense only when it is there.
    ASSERT_EQ(source, FieldOf<ZozezEngine::MonoBehaviour*>(m_Flow, "episodeSource"));
    GameProgress::SetNamedFlag(Str("e2"), true);
    Listen();
    Heard().clear();
    // Started but not ready: the bundle is on its way. The request has to wait over several frames
    // and not fail or load at once.
    BundleCache::started = true;
    BundleCache::ready = false;
    scene.screen->OnOpenEpisode(Str("e2"));
    for (int i = 0; i < 5; ++i)
        RunGameFrame(0.02);
    EXPECT_FALSE(m_Loading->get_IsLoading()) << "the episode screen's bundle is still on its way";
    BundleCache::ready = true;
    // One frame after the bundle is ready the waiting request goes through, without a second
    // press.
    RunGameFrame(0.02);
    ASSERT_TRUE(m_Loading->get_IsLoading());
    EXPECT_EQ(FlowNames::kLevelScene, Utf8(FieldOf<System::String*>(m_Loading, "sceneName")));
    EXPECT_EQ(GameFlow::kStateLevel, m_Loading->targetState);
    EXPECT_EQ("e2", Utf8(m_Flow->setLevelName));
    m_Loading->StopAllCoroutines();
    m_Loading->loading = false;
    EXPECT_TRUE(Heard().empty());

    // Live already, and locked: at once, without a load.
    scene.screen->OnOpenEpisode(Str("e3"));
    // Episode e3 was never unlocked. The answer comes inside the call, as an event and a stored
    // note that a locked episode was asked for.
    EXPECT_FALSE(m_Loading->get_IsLoading());
    EXPECT_EQ(std::vector<std::string>{"event 33"}, Heard());
    EXPECT_TRUE(GameProgress::GetBool(Str(FlowNames::kLockedEpisodeAskedKey), false, kLocal, nullptr));
    BundleCache::started = started;
    BundleCache::ready = ready;
}

TEST_F(LevelResultTest, TheFlowCodesOfTheContinueKeysLoadTheNextLevelWhileTheScreenIsOn)
{
    // 3 stands for the codes that are none of the continue keys; it must not load anything.
    struct Case
    {
        int32_t code;
        bool loads;
    } cases[] = {{1, true}, {27, true}, {28, true}, {3, false}};
    for (const Case& c : cases)
    {
        Enter(0);
        ResultScene scene = Decide(false, false);
        FlowEvent::Raise(c.code);
        EXPECT_EQ(c.loads, m_Loading->get_IsLoading()) << c.code;
        if (c.loads)
        {
            EXPECT_EQ("LevelScene", Utf8(FieldOf<System::String*>(m_Loading, "sceneName"))) << c.code;
        }
        m_Loading->StopAllCoroutines();
        m_Loading->loading = false;
        // The same code is sent again after the screen is switched off. The load was cleared just
        // before, so a flag found set would come from a screen that still listens.
        scene.root->SetActive(false);
        FlowEvent::Raise(c.code);
        EXPECT_FALSE(m_Loading->get_IsLoading()) << "a switched-off screen no longer listens, code " << c.code;
    }
}

// The flow's index moves when the load starts; a second continue before the scene changes
// (a double tap on the next button, the continue key twice) must not skip a level.
TEST_F(LevelResultTest, ASecondContinueWhileTheNextLevelLoadsIsIgnored)
{
    // The button and the key reach the screen by different ways, so both are pressed twice.
    struct Case
    {
        const char* name;
        void (*press)(LevelResultScreen*);
    } cases[] = {
        {"next button", [](LevelResultScreen* screen) { screen->OnNextLevel(); }},
        {"continue key", [](LevelResultScreen*) { FlowEvent::Raise(1); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Enter(0);
        ResultScene scene = Decide(false, false);
        c.press(scene.screen);
        ASSERT_TRUE(m_Loading->get_IsLoading());
        // The index has already moved from 0 to 1 although the scene has not changed. A second
        // press that was not ignored would count from there and make it 2.
        ASSERT_EQ(1, m_Flow->levelIndex);
        c.press(scene.screen);
        EXPECT_EQ(1, m_Flow->levelIndex);
        EXPECT_EQ(Utf8(m_Group->levels->get_Item(1)->name), Level());
        m_Loading->StopAllCoroutines();
        m_Loading->loading = false;
        scene.root->SetActive(false);
    }
}

TEST_F(LevelResultTest, AnObjectivesInformationOpensInTheOverlayByItsStarNumber)
{
    GameObject* levelObject = Make("level manager");
    levelObject->AddComponent<LevelManager>();
    auto* set = levelObject->AddComponent<LevelObjectiveSet>();
    RunGameFrame(0.02);
    LevelChallenge* completion = Objective(0, false);
    completion->information = Make("completion information");
    auto* list = LevelObjectiveSet::ObjectiveList::New();
    for (int id = 1; id <= 2; ++id)
    {
        list->Add(Objective(id, false));
        list->get_Item(id - 1)->information = Make(("information " + std::to_string(id)).c_str());
    }
    ResultScene scene = Build(true);
    scene.screen->set_CompletionObjective(completion);
    scene.screen->set_Objectives(list);
    RunGameFrame(0.02);
    Listen();
    // The text is the number of the star, not the objective's id: 2 means the first extra
    // objective, 3 the second. 1 and a text that is no number both lead to the completion's
    // information.
    const std::pair<const char*, GameObject*> cases[] = {{"2", list->get_Item(0)->information},
                                                        {"3", list->get_Item(1)->information},
                                                        {"1", completion->information},
                                                        {"x", completion->information}};
    for (const auto& [star, shown] : cases)
    {
        Heard().clear();
        // Cleared before each call, so a target left by the row before cannot pass for the right
        // one.
        set->informationTarget = nullptr;
        scene.screen->ShowObjectiveInfo(Str(star));
        EXPECT_EQ(shown, set->informationTarget) << star;
        EXPECT_EQ(std::vector<std::string>{"event 26"}, Heard()) << star;
    }
    // With the game data's completion assets, the one the level's state selects now (a level
    // needing neither goal part: the first).
    m_Data->completionObjectives = GameData::PrefabList::New();
    // Three assets, one for each goal kind. They take the place of the completion objective handed
    // to the screen, whose information was shown in the loop above.
    for (int kind = 0; kind < 3; ++kind)
    {
        GameObject* asset = Make(("completion asset " + std::to_string(kind)).c_str());
        asset->AddComponent<LevelChallenge>()->information = Make("asset information");
        m_Data->completionObjectives->Add(asset);
    }
    scene.screen->ShowObjectiveInfo(Str("1"));
    EXPECT_EQ(m_Data->completionObjectives->get_Item(0)->GetComponent<LevelChallenge>()->information,
              set->informationTarget);
    scene.root->SetActive(false);
}

// The achievement steps against a signed-in scripted game service.
class LevelResultAchievementTest : public LevelResultTest
{
protected:
    void SetUp() override
    {
        LevelResultTest::SetUp();
        // The scripted service keeps state outside this fixture, so it is cleared before the
        // set-up and again in the tear-down.
        ScriptedGameCenter::Reset();
        Make("achievements")->AddComponent<AchievementManager>();
        m_Table = Make("data table")->AddComponent<DataTable>();
        m_Service = ScriptedGameCenter::InstallWithEmptyTable(m_Table);
        // Signing in needs an object with a method that can be called back. A result screen of its
        // own lends its method here and is switched off right after, so that it does not take part
        // as a second result screen.
        auto* listener = Make("sign-in")->AddComponent<LevelResultScreen>();
        ScriptedGameCenter::SignIn(*m_Service, listener,
                                   Managed::FindMethod(Managed::ClassOf<LevelResultScreen>(), "OnScoreSubmitted", 1, 0));
        listener->get_gameObject()->SetActive(false);
        GameObject* levelObject = Make("level manager");
        m_Level = levelObject->AddComponent<LevelManager>();
        levelObject->AddComponent<LevelObjectiveSet>();
        RunGameFrame(0.02); // the level's own start-up first
    }
    void TearDown() override
    {
        // Cleared before the base tear-down, in the reverse order of the set-up.
        ScriptedGameCenter::Reset();
        LevelResultTest::TearDown();
    }

    // Sets the threshold of an achievement. Both count fields get the same number, so the test
    // does not depend on which of them is read.
    void Require(const char* id, int32_t count)
    {
        DataRecord record{};
        record.value = count;
        record.debugValue = count;
        m_Table->SetRecord(Str(id), record);
    }

    // Plays level index to its result with the collected-count label in place; with
    // threeStars both extra objectives are achieved.
    ResultScene Finish(int32_t index, bool threeStars = false)
    {
        // Unlike Decide() this also gives the screen its collected-count label with a shadow. Both
        // extra objectives share one flag, so a run ends with one new star or with all three.
        Enter(index);
        ResultScene scene = Build(true);
        Child(Child(scene.root, Names::kCollectedCount), Names::kShadow)->AddComponent<TextMesh>();
        scene.root->get_transform()->Find(Str(Names::kCollectedCount))->get_gameObject()->AddComponent<TextMesh>();
        scene.screen->set_CompletionObjective(Objective(0, false));
        auto* list = LevelObjectiveSet::ObjectiveList::New();
        list->Add(Objective(1, threeStars));
        list->Add(Objective(2, threeStars));
        scene.screen->set_Objectives(list);
        RunGameFrame(0.02);
        return scene;
    }

    std::vector<std::string> Reported()
    {
        // A report leaves in a later frame than the result, so one frame is run first. Taking the
        // list empties it: the next call gives just what was reported since, and a test with two
        // questions has to keep the list.
        RunGameFrame();
        return ScriptedGameCenter::TakeReported(*m_Service);
    }

    DataTable* m_Table = nullptr;
    LevelManager* m_Level = nullptr;
    std::shared_ptr<GameKit::ScriptedGameKit> m_Service;
};

// A first completion grants the level's reward parts to both counters and, after a
// group's last level, opens the next group (flag, bought mark, new-content state) and logs
// the first-completion event; a replay or another level does none of it.
TEST_F(LevelResultAchievementTest, AFirstCompletionGrantsItsPartsAndAGroupsLastLevelOpensTheNextGroup)
{
    // A target of 0 means a level without collectibles, so the achievement for collecting them all
    // stays out of this test.
    m_Level->collectibleCount = 0;
    auto* rewards = LevelObjectiveSet::RewardList::New();
    rewards->Add(PartAllowance::New(11, 2));
    rewards->Add(PartAllowance::New(13, 1));
    m_Level->GetComponent<LevelObjectiveSet>()->firstCompletionRewards = rewards;
    AddGroup(5, 8, "S");
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/first-completion-events.jsonl";
    logger->logPath = Str(path);
    m_Settings->settings->analyticsEnabled = true;
    // One below the largest int: adding the 2 parts would overflow, so the counter has to stop at
    // the maximum. The second counter starts lower and shows that the full 2 were granted.
    GameProgress::SetPartCountA(11, INT32_MAX - 1);
    const int32_t b11 = GameProgress::GetPartCountB(11);
    const int32_t a13 = GameProgress::GetPartCountA(13);
    const int32_t b13 = GameProgress::GetPartCountB(13);
    System::String* next = Str("S");
    System::String* state = Str(Names::kNewContentState);
    auto firstCompletions = [&] {
        std::ifstream in(path);
        int count = 0;
        for (std::string line; std::getline(in, line);)
            count += line.find(Names::kFirstCompletionEvent) != std::string::npos ? 1 : 0;
        return count;
    };
    // Part 13 is remembered and not 11: of several rewards the last one in the list stays in the
    // field that the pop-up reads.
    struct Case
    {
        const char* what;
        int32_t index;
        bool opens;
        int32_t granted; // the part type remembered, 0 for none
        int events;      // first-completion events logged so far
    } cases[] = {
        {"a first completion inside the group", 3, false, 13, 1},
        {"a replay", 3, false, 0, 1},
        {"the first completion of the group's last level", 8, true, 13, 2},
    };
    // Counts the cases that granted parts so far, as the part counters add up over the table:
    // after the third case part 11 has gained 2 * 2 = 4 in its second counter.
    int grants = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Enter(c.index);
        // Asked before the level is finished. The flow names the next group from the level's place
        // alone; opening it is what the first completion adds.
        EXPECT_EQ(c.opens ? "S" : "", Utf8(m_Flow->GetUnlockedEntry()));
        ResultScene scene = Finish(c.index);
        grants += c.granted != 0 ? 1 : 0;
        EXPECT_EQ(c.granted, scene.screen->grantedPart);
        EXPECT_EQ(INT32_MAX, GameProgress::GetPartCountA(11)) << "clamped to the int range";
        EXPECT_EQ(b11 + 2 * grants, GameProgress::GetPartCountB(11));
        EXPECT_EQ(a13 + grants, GameProgress::GetPartCountA(13));
        EXPECT_EQ(b13 + grants, GameProgress::GetPartCountB(13));
        EXPECT_EQ(c.opens, scene.screen->nextLevelUnlocked);
        EXPECT_EQ(c.opens, GameProgress::GetNamedFlag(next));
        EXPECT_EQ(c.opens, GameProgress::IsNameMarked(next));
        // 2 is the state that marks the group's content as new; the rows that open nothing leave
        // it at 0.
        EXPECT_EQ(c.opens ? 2 : 0, GameProgress::GetNamedState(state));
        RunGameFrame();
        EXPECT_EQ(c.events, firstCompletions());
        scene.root->SetActive(false);
    }
}

TEST_F(LevelResultAchievementTest, CollectingEveryCollectibleReportsItAndTheLabelShowsTheLevelsCount)
{
    // A level without a target leaves the label as the scene made it (active, no text).
    struct Case
    {
        int32_t collected;
        int32_t target;
        bool reported;
        bool labelActive;
        const char* text;
    } cases[] = {{3, 3, true, true, "3"}, {2, 3, false, true, "2"}, {0, 3, false, false, "0"}, {2, 0, false, true, nullptr}};
    int32_t index = 0;
    for (const Case& c : cases)
    {
        m_Level->collectedCount = c.collected;
        m_Level->collectibleCount = c.target;
        ResultScene scene = Finish(index++);
        GameObject* label = scene.root->get_transform()->Find(Str(Names::kCollectedCount))->get_gameObject();
        const std::vector<std::string> heard = Reported();
        // The service notes a report as the id and its percentage, so a finished achievement reads
        // as the id followed by 100.
        const bool reported = std::find(heard.begin(), heard.end(), std::string(Names::kAllCollectedAchievement) +
                                                                       " 100") != heard.end();
        EXPECT_EQ(c.reported, reported) << c.collected << " of " << c.target;
        EXPECT_EQ(c.labelActive, label->get_activeSelf()) << c.collected << " of " << c.target;
        const std::string text = c.text != nullptr ? Names::kCollectedPrefix + std::string(c.text) : "";
        EXPECT_EQ(text, Utf8(label->GetComponent<TextMesh>()->get_text())) << c.collected << " of " << c.target;
        EXPECT_EQ(text, Utf8(label->get_transform()->Find(Str(Names::kShadow))->GetComponent<TextMesh>()->get_text()));
        scene.root->SetActive(false);
    }
}

// Opening the result screen, the level manager hands it the completion objective its goal
// kind selects and the level's extra objectives before the screen's first frame.
TEST_F(LevelResultAchievementTest, TheLevelManagerHandsTheObjectivesToTheScreenItOpens)
{
    m_Data->completionObjectives = GameData::PrefabList::New();
    for (int kind = 0; kind < 3; ++kind)
    {
        GameObject* asset = Make(("completion asset " + std::to_string(kind)).c_str());
        asset->AddComponent<LevelChallenge>();
        m_Data->completionObjectives->Add(asset);
    }
    LevelObjectiveSet* set = m_Level->GetComponent<LevelObjectiveSet>();
    set->get_Objectives()->Add(Objective(1, false));
    // The interface's results panel, without a result screen of its own: the prepared one
    // is opened in it.
    GameObject* hud = Make(HudNames::kRoot);
    GameObject* panel = Make(HudNames::kResultsPanel);
    panel->get_transform()->set_parent(hud->get_transform());
    panel->AddComponent<ResultsPanel>();
    GameObject* object = Make(Names::kScreenChild);
    // Inactive until the level manager opens it: the screen must not run its first frame before
    // the objectives have been handed over.
    object->SetActive(false);
    auto* screen = object->AddComponent<LevelResultScreen>();
    m_Level->preparedResultScreen = object;
    m_Level->ShowResultsAfterHint();
    ASSERT_TRUE(object->get_activeSelf());
    EXPECT_EQ(m_Data->completionObjectives->get_Item(0)->GetComponent<LevelChallenge>(), screen->completionObjective);
    // The very list of the level is compared and not its contents, so the screen works on the
    // level's own objectives. Both sides are cast to the common base to be compared as pointers.
    EXPECT_EQ(static_cast<System::Object*>(set->get_Objectives()), static_cast<System::Object*>(screen->objectives));
    object->SetActive(false);
}

// The result music takes over from the level's ambient loop; the level manager's own
// source (its one-shot sounds) is left alone.
TEST_F(LevelResultAchievementTest, TheResultMusicStopsTheLevelsAmbientLoopNotItsOwnSource)
{
    m_Level->collectibleCount = 0;
    AudioSource* own = m_Level->GetComponent<AudioSource>();
    // The level manager may bring a source along; one is added only when it has none. Its 30 s
    // clip outlasts the 8 s of the run, so a stop can only come from the screen.
    if (!IsAlive(own))
        own = m_Level->get_gameObject()->AddComponent<AudioSource>();
    own->set_clip(MakeSilentClip("own", 30.0));
    own->Play();
    GameObject* ambientObject = Make("ambient");
    ambientObject->get_transform()->set_parent(m_Level->get_transform());
    auto* ambient = ambientObject->AddComponent<AudioSource>();
    ambient->set_clip(MakeSilentClip("ambient", 30.0));
    ambient->set_loop(true);
    ambient->Play();
    m_Level->ambientSource = ambient;
    // Makes sure that the level manager names the ambient source as its loop; otherwise the test
    // would pass or fail for another reason.
    ASSERT_EQ(ambient, m_Level->get_LoopingSound());

    ResultScene scene = Finish(0);
    double clock = 0.0;
    RunUntil(clock, 1.0);
    EXPECT_TRUE(ambient->get_isPlaying()) << "not before the music's delay";
    RunUntil(clock, 8.0, 0.05);
    EXPECT_FALSE(ambient->get_isPlaying());
    EXPECT_TRUE(own->get_isPlaying());
    scene.root->SetActive(false);
}

// A timed level's time goes to the level's own leaderboard in whole hundredths, and the
// level-complete event names the running contraption by its summary.
TEST_F(LevelResultAchievementTest, ATimedResultGoesToTheLevelsLeaderboardAndItsEventCarriesTheContraptionsSummary)
{
    m_Level->GetComponent<LevelObjectiveSet>()->timeLimit = 90.0F;
    // 12.3456 s are 1234.56 hundredths. The leaderboard gets 1234: the rest is cut off, as in the
    // time shown on the screen, and not rounded up to 1235.
    m_Level->set_RunTime(12.3456F);
    m_Level->collectibleCount = 0;
    auto* running = Make("running")->AddComponent<Contraption>();
    m_Level->contraptionRunning = running;
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/result-events.jsonl";
    logger->logPath = Str(path);
    m_Settings->settings->analyticsEnabled = true;

    Enter(0);
    const std::string board = FlowNames::kLeaderboardPrefix + Utf8(m_Flow->GetCurrentSceneKey());
    EXPECT_EQ(board, Utf8(m_Flow->GetLeaderboardId()));
    Finish(0).root->SetActive(false);
    // The score is handed to the service in a later frame than the result.
    RunGameFrame();
    ASSERT_EQ(1u, m_Service->reportedScores.size());
    EXPECT_EQ(1234, m_Service->reportedScores[0].value);
    EXPECT_EQ(board, m_Service->reportedScores[0].category);

    std::ifstream in(path);
    std::string complete;
    for (std::string line; std::getline(in, line);)
        if (line.find(Names::kLevelCompleteEvent) != std::string::npos)
            complete = line;
    ASSERT_FALSE(complete.empty());
    const std::string summary = Utf8(running->fingerprint);
    // An empty summary would be found in any line, so it is ruled out before the search.
    ASSERT_FALSE(summary.empty());
    EXPECT_NE(std::string::npos, complete.find(summary)) << complete;

    m_Flow->state = 2;
    EXPECT_EQ("", Utf8(m_Flow->GetLeaderboardId())) << "no leaderboard outside a level";
}

// The level-complete event's star texts stand in the logger while the screen lives and
// leave with it, so later events do not carry a finished level's stars.
TEST_F(LevelResultAchievementTest, TheStandingStarTextsLeaveTheLoggerWithTheScreen)
{
    m_Level->collectibleCount = 0;
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    logger->logPath = Str(DocumentsFolder() + "/standing-events.jsonl");
    m_Settings->settings->analyticsEnabled = true;
    // An entry that is not the screen's own. It has to survive, so the screen must remove its two
    // keys one by one and not empty the map.
    logger->get_Parameters()->set_Item(Str("player"), Str("kept"));

    ResultScene scene = Finish(0);
    AnalyticsLogger::ParameterMap* standing = logger->get_Parameters();
    ASSERT_TRUE(standing->ContainsKey(Str(Names::kOldStarsKey)));
    ASSERT_TRUE(standing->ContainsKey(Str(Names::kNewStarsKey)));
    // Destroyed at once and not at the end of a frame, so the keys must be gone right after this
    // line.
    ZozezEngine::Object::DestroyImmediate(scene.screen->get_gameObject(), false);
    EXPECT_FALSE(standing->ContainsKey(Str(Names::kOldStarsKey)));
    EXPECT_FALSE(standing->ContainsKey(Str(Names::kNewStarsKey)));
    EXPECT_TRUE(standing->ContainsKey(Str("player"))) << "only the screen's own two go";
}

TEST_F(LevelResultAchievementTest, OnlyRunsWithoutABrokenJointCountTowardsTheCleanRunAchievement)
{
    // Two runs are needed, which shows the counter growing between the first report and the goal.
    Require(Names::kCleanRunAchievement, 2);
    m_Level->collectibleCount = 0;
    auto* running = Make("running")->AddComponent<Contraption>();
    m_Level->contraptionRunning = running;
    auto clean = [&] { return GameProgress::GetInt(Str(Names::kCleanRunCounter), 0, kLocal, nullptr); };

    Finish(0).root->SetActive(false);
    EXPECT_EQ(1, clean());
    EXPECT_TRUE(Reported().empty()) << "one clean run of two";

    // The mark stays on this contraption, so the third run gets a new one.
    running->MarkJointBroken();
    Finish(1).root->SetActive(false);
    EXPECT_EQ(1, clean()) << "a broken run does not count";
    EXPECT_TRUE(Reported().empty());

    m_Level->contraptionRunning = Make("running again")->AddComponent<Contraption>();
    Finish(2).root->SetActive(false);
    EXPECT_EQ(2, clean());
    EXPECT_EQ(Reported(), std::vector<std::string>{std::string(Names::kCleanRunAchievement) + " 100"});
}

// Parts of types 32 and 42 count a run only when they stay with the central part (linked to
// its group, or within 2.5 units of a part of it): each has its own counter, and 42 reports
// its achievement on every such run.
TEST_F(LevelResultAchievementTest, PartsOfTypes32And42CountOnlyWhileTheyStayWithTheCentralPart)
{
    m_Level->collectibleCount = 0;
    auto* running = Make("running")->AddComponent<Contraption>();
    m_Level->contraptionRunning = running;
    // Adds a part with its type, its group and a place on the x axis. Linked parts share a group
    // index; the distance is measured to the parts of the central part's group.
    auto addPart = [&](int32_t type, int32_t group, float x)
    {
        auto* part = Make("part")->AddComponent<ContraptionPart>();
        part->partType = type;
        part->set_GroupIndex(group);
        part->get_transform()->set_position(Vector3(x, 0.0F, 0.0F));
        running->get_Parts()->Add(part);
        return part;
    };
    addPart(ContraptionPart::kTypeCentral, 0, 0.0F);
    ContraptionPart* near = addPart(32, 1, 2.0F);
    ContraptionPart* far = addPart(42, 2, 40.0F);
    auto counter = [&](const char* key) { return GameProgress::GetInt(Str(key), 0, kLocal, nullptr); };
    auto heard42 = [&]
    {
        const std::vector<std::string> heard = Reported();
        return std::find(heard.begin(), heard.end(), std::string(Names::kPart42Achievement) + " 100") != heard.end();
    };

    Finish(0).root->SetActive(false);
    EXPECT_EQ(1, counter(Names::kPart32Counter)) << "2 units from the central part";
    EXPECT_EQ(0, counter(Names::kPart42Counter)) << "left behind in a group of its own";
    EXPECT_FALSE(heard42());

    // The two parts change their roles: the near one moves out of the 2.5 units without a link,
    // the far one joins group 0 and keeps its 40 units. Each rule is thus seen to hold by itself.
    near->get_transform()->set_position(Vector3(3.0F, 0.0F, 0.0F));
    far->set_GroupIndex(0);
    Finish(1).root->SetActive(false);
    EXPECT_EQ(1, counter(Names::kPart32Counter)) << "3 units away and not linked";
    EXPECT_EQ(1, counter(Names::kPart42Counter)) << "in the central part's group, however far";
    EXPECT_TRUE(heard42());
}

// The tagged bonus object counts only once it holds its collected child: it gives the game
// data's bonus item and one more collected, which can complete the level's collectibles.
// The second collectible id also needs the contraption still running at the goal and every
// objective of kind 4 achieved.
TEST_F(LevelResultAchievementTest, ACollectedBonusGivesItsItemAndCountsTowardsBothCollectibleAchievements)
{
    m_Data->bonusItem = Make("golden key");
    GameObject* bonus = Make("bonus");
    bonus->set_tag(Str(GameTags::kLevelBonus));
    auto* running = Make("running")->AddComponent<Contraption>();
    m_Level->contraptionRunning = running;
    m_Level->collectibleCount = 3;
    // Both ids are looked up in one taken list. Asking for them one after the other would find the
    // list already emptied by the first question.
    auto reportedIds = [&]
    {
        std::vector<std::string> heard = Reported();
        auto has = [&](const char* id)
        { return std::find(heard.begin(), heard.end(), std::string(id) + " 100") != heard.end(); };
        return std::make_pair(has(Names::kAllCollectedAchievement), has(Names::kCollectedRunningAchievement));
    };

    // Not collected yet: nothing given, two of three is not all.
    m_Level->collectedCount = 2;
    // The contraption runs here, so the missing third collectible is the only thing that keeps
    // both reports back.
    running->isRunning = true;
    Finish(0).root->SetActive(false);
    EXPECT_EQ(0, GameProgress::GetItemCount(Str("golden key")));
    EXPECT_EQ(2, m_Level->get_CollectedCount());
    EXPECT_EQ(std::make_pair(false, false), reportedIds());

    // Collected, but the contraption stopped: the item, the third collectible, the first id.
    Child(bonus, Names::kBonusCollectedChild);
    running->isRunning = false;
    ResultScene scene = Finish(1);
    EXPECT_EQ(1, GameProgress::GetItemCount(Str("golden key")));
    EXPECT_EQ(3, m_Level->get_CollectedCount());
    EXPECT_EQ(std::string(Names::kCollectedPrefix) + "3",
              Utf8(scene.root->get_transform()->Find(Str(Names::kCollectedCount))->GetComponent<TextMesh>()->get_text()));
    scene.root->SetActive(false);
    EXPECT_EQ(std::make_pair(true, false), reportedIds());

    // Running, with an unachieved objective of kind 4 among the extra ones: still not.
    m_Level->collectedCount = 2;
    running->isRunning = true;
    Enter(2);
    scene = Build(true);
    Child(Child(scene.root, Names::kCollectedCount), Names::kShadow)->AddComponent<TextMesh>();
    scene.root->get_transform()->Find(Str(Names::kCollectedCount))->get_gameObject()->AddComponent<TextMesh>();
    scene.screen->set_CompletionObjective(Objective(0, false));
    auto* list = LevelObjectiveSet::ObjectiveList::New();
    // This run has all collectibles and a running contraption; the unachieved objective of kind 4
    // alone stops the second id. The item is given all the same, which is the second of the three
    // counted below.
    LevelChallenge* kindFour = Objective(1, false);
    kindFour->kind = Names::kCollectedRunningObjectiveKind;
    list->Add(kindFour);
    list->Add(Objective(2, true));
    scene.screen->set_Objectives(list);
    RunGameFrame(0.02);
    scene.root->SetActive(false);
    EXPECT_EQ(std::make_pair(false, false), reportedIds()) << "the first id is reported once only";

    // Running, no objective of kind 4: the second id.
    m_Level->collectedCount = 2;
    Finish(3).root->SetActive(false);
    EXPECT_EQ(3, GameProgress::GetItemCount(Str("golden key")));
    EXPECT_EQ(std::make_pair(false, true), reportedIds());

    // Without a bonus item in the game data the bonus still counts as collected.
    m_Data->bonusItem = nullptr;
    // Starts from 0, so the 1 that follows comes from the bonus alone. The item count stays at 3,
    // as there is no item to give.
    m_Level->collectedCount = 0;
    Finish(4).root->SetActive(false);
    EXPECT_EQ(1, m_Level->get_CollectedCount());
    EXPECT_EQ(3, GameProgress::GetItemCount(Str("golden key")));
}

// A running mood character stores both travelled distances; each is reported tiered over
// its three ids, strictly above the threshold.
TEST_F(LevelResultAchievementTest, TheMoodCharactersDistancesAreStoredAndReportedTiered)
{
    m_Level->collectibleCount = 0;
    // The highest tier first: the first id whose threshold the distance passes is reported.
    Require(Names::kDistanceAloneAchievements[0], 1000);
    Require(Names::kDistanceAloneAchievements[1], 500);
    Require(Names::kDistanceAloneAchievements[2], 100);
    Require(Names::kDistanceHeldAchievements[0], 400);
    Require(Names::kDistanceHeldAchievements[1], 200);
    Require(Names::kDistanceHeldAchievements[2], 50);
    auto* running = Make("running")->AddComponent<Contraption>();
    m_Level->contraptionRunning = running;
    GameObject* characterObject = Make("character");
    auto* character = characterObject->AddComponent<MoodCharacterPart>();
    character->partType = ContraptionPart::kTypeCentral;
    running->get_Parts()->Add(character);
    RunGameFrame(0.02); // its start reads the stored distances (none yet)
    auto distances = []
    {
        return std::make_pair(GameProgress::GetFloat(Str(PartNames::kDistanceAloneKey), -1.0F, kLocal, nullptr),
                              GameProgress::GetFloat(Str(PartNames::kDistanceHeldKey), -1.0F, kLocal, nullptr));
    };
    // Sorted on both sides, because the order in which the ids arrive is not part of the rule.
    auto ids = [](std::vector<const char*> list)
    {
        std::vector<std::string> out;
        for (const char* id : list)
            out.push_back(std::string(id) + " 100");
        std::sort(out.begin(), out.end());
        return out;
    };
    auto finish = [&](int32_t index, float alone, float held)
    {
        // The distances are set on the character after its start has read the stored ones, or they
        // would be replaced by those.
        character->distanceAlone = alone;
        character->distanceHeld = held;
        Finish(index).root->SetActive(false);
        std::vector<std::string> heard = Reported();
        std::sort(heard.begin(), heard.end());
        return heard;
    };

    EXPECT_EQ(ids({}), finish(0, 100.0F, 50.0F)) << "equal to the threshold is not above it";
    EXPECT_EQ(std::make_pair(100.0F, 50.0F), distances());
    // 600 passes 500 but not 1000, so the middle id is the first that fits, and the lowest is not
    // sent with it. 10 is under all three thresholds of the held distance.
    EXPECT_EQ(ids({Names::kDistanceAloneAchievements[1]}), finish(1, 600.0F, 10.0F)) << "one id per report";
    EXPECT_EQ(std::make_pair(600.0F, 10.0F), distances());
    EXPECT_EQ(ids({Names::kDistanceAloneAchievements[0], Names::kDistanceHeldAchievements[1]}),
              finish(2, 1200.0F, 250.0F));

    // Another class of central part stores and reports nothing.
    running->get_Parts()->Clear();
    auto* plain = Make("plain")->AddComponent<ContraptionPart>();
    plain->partType = ContraptionPart::kTypeCentral;
    running->get_Parts()->Add(plain);
    // A distance above the highest threshold on a character that is no longer among the parts: if
    // it were still read, both the store and the reports would change.
    character->distanceAlone = 5000.0F;
    Finish(3).root->SetActive(false);
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(std::make_pair(1200.0F, 250.0F), distances());
}

TEST_F(LevelResultAchievementTest, AnEpisodesAchievementsFollowItsLastLevelAndItsStars)
{
    const Names::EpisodeAchievements& episode = Names::kEpisodeAchievements[0];
    // The number of levels the episode should have. Both star ids need a complete list, so a short
    // one cannot be finished by fewer levels.
    m_Group->expectedLevelCount = 10;
    m_Level->collectibleCount = 0;
    // All levels start at three stars, so each step below changes just one thing. A run stores its
    // own result, and a weaker one lowers the level again as no objective states are stored.
    for (int32_t i = 0; i < 10; ++i)
        GameProgress::SetNamedCount(m_Group->levels->get_Item(i)->name, 3);
    auto finishIn = [&](const char* group, int32_t index, bool threeStars) {
        m_Flow->groupName = Str(group);
        Finish(index, threeStars).root->SetActive(false);
        std::vector<std::string> heard = Reported();
        std::sort(heard.begin(), heard.end());
        return heard;
    };
    auto ids = [](std::vector<std::string> list) {
        for (std::string& id : list)
            id += " 100";
        std::sort(list.begin(), list.end());
        return list;
    };
    // Each id is sent once: the service keeps what reached 100.
    EXPECT_EQ(finishIn("another episode", 8, true), ids({})) << "only the current episode's entry";
    EXPECT_EQ(finishIn(episode.group, 4, false), ids({})) << "not the last level; special level 4 now at one star";
    EXPECT_EQ(finishIn(episode.group, 8, true), ids({episode.finished})) << "level 4 still spoils both star ids";
    // The flow's list is separate from the group's: the entry taken out here is still in the
    // group, from where it is put back two steps later.
    m_Flow->levels->RemoveAt(9);
    EXPECT_EQ(finishIn(episode.group, 4, true), ids({})) << "every level at three stars, but the list is incomplete";
    m_Flow->levels->Add(m_Group->levels->get_Item(9));
    EXPECT_EQ(finishIn(episode.group, 3, true), ids({episode.allStars, episode.specialStars}));
}
} // namespace LevelResult
} // namespace ScreenTests
