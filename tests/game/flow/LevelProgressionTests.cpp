// Level progression over the player's results: the block's fifth level opened by the first
// four, the completion tests, what follows a won level (the next open level, the unlock
// offer, the stored level-selection page) and the level rules with and without the unlock
// counter.

#include "tests/game/ReferenceFixture.h"
#include "tests/game/flow/FlowTestPlayer.h"

#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/FlowNames.h"
#include "game/flow/LevelPreloader.h"
#include "game/flow/LevelRules.h"
#include "game/flow/ObjectRegistry.h"
#include "game/core/BundleCache.h"
#include "game/savedata/SettingsStore.h"
#include "game/services/GameSettings.h"
#include "tests/support/LogCapture.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/TestEnvironment.h"
#include "tools/DataBuilder/JsonValue.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace GameFlowTests
{
namespace ProgressionCases
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// The digits follow a fixed letter, so Name(3) gives "L3". The fixture's groups name their levels
// the same way, each starting again at L0, and a result or mark stored under a name therefore
// counts for the level of that index in whichever group is asked about.
std::string Name(int32_t level)
{
    return "L" + std::to_string(level);
}

// Resource keys are registered in lower case, so the preload test passes its prefab names through
// here. The lambda takes an unsigned char because std::tolower is undefined for negative values,
// which a plain char can hold.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Gives the cases below a settings object with switchable flags, a listener that records game
// events as text, and a settings file of their own. The event handler and the store are static, so
// they are set in SetUp and cleared again in TearDown.
class LevelProgressionTest : public GameFlowTest
{
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The record of heard events is shared between tests, so it is emptied before the listener
        // subscribes. Otherwise a check that compares the whole list would also see events of an
        // earlier test.
        Heard().clear();
        m_Settings = Make("settings")->AddComponent<GameSettings>();
        m_Listener = Make("listener")->AddComponent<FlowTestListener>();
        EventDispatcher<GameEvent>::Subscribe(EventDispatcher<GameEvent>::MakeHandler(m_Listener, "OnGameEvent"));
        // The store gets a file in a test directory, so the level page written by
        // AdvanceAfterLevel goes there and nothing stored elsewhere can answer the page checks.
        SettingsStore::s_Store = XmlDataStore::New(
            Text((MakeTestTempDir("level-progression") + "/settings.xml").c_str()), false, Managed::EmptyString());
    }
    void TearDown() override
    {
        // The handler refers to this test's listener and the store to this test's file. Both are
        // statics that outlive the fixture, so they are dropped before the base class tears down.
        EventDispatcher<GameEvent>::handler = nullptr;
        SettingsStore::s_Store = nullptr;
        GameFlowTest::TearDown();
    }

    // Results of levels from..from + count - 1.
    static void Results(int32_t from, std::vector<int32_t> results)
    {
        // The parameter doubles as the running index. Names outside the range keep their results,
        // which lets a test change one level and ask again: Results(0, {2, 2, 2, 1}) followed by
        // Results(3, {2}) leaves 2, 2, 2, 2.
        for (int32_t result : results)
            FakeProgress::Results()[Name(from++)] = result;
    }

    // Writes all three flags on each call. A call with two arguments therefore also turns switch C
    // off, whatever an earlier call in the same test had set.
    void Switches(bool e, bool h, bool c = false)
    {
        m_Settings->settings->flagE = e;
        m_Settings->settings->flagH = h;
        m_Settings->settings->flagC = c;
    }

    FakeProgress m_Progress;
    GameSettings* m_Settings = nullptr;
    FlowTestListener* m_Listener = nullptr;
};

TEST_F(LevelProgressionTest, TheBlocksFifthLevelOpensOnTheResultsOfTheFirstFour)
{
    LevelSet* group = AddGroup(10);
    // One threshold per block of five levels: 8 stars for levels 0 to 3 to open level 4, and 10
    // stars for levels 5 to 8 to open level 9.
    group->thresholds->Add(8);
    group->thresholds->Add(10);
    m_Flow->SelectGroup(group);
    Results(0, {2, 2, 2, 1});
    At(2);
    EXPECT_FALSE(m_Flow->IsBlockSpecialOpen()) << "7 of 8";
    Results(3, {2});
    EXPECT_TRUE(m_Flow->IsBlockSpecialOpen()) << "8 of 8";
    // Level 8 lies in the second block (8 / 5 = 1), so levels 5 to 8 are summed against 10: 3 + 3
    // + 3 + 0 = 9 is one short, and the single star added to L8 below reaches it. The 8 stars of
    // the first block do not count here.
    Results(5, {3, 3, 3, 0});
    At(8);
    EXPECT_FALSE(m_Flow->IsBlockSpecialOpen()) << "the second block has its own threshold";
    Results(8, {1});
    EXPECT_TRUE(m_Flow->IsBlockSpecialOpen());

    // The small group shares the names L0 to L3 and so already holds 8 stars. The answer is still
    // no, because a group of four has no fifth level to open.
    m_Flow->SelectGroup(AddGroup(4, 1));
    At(2);
    EXPECT_FALSE(m_Flow->IsBlockSpecialOpen()) << "fewer than five levels";
}

// The game data's groups are level sets: the rules, the screens and scripts read them through
// the set's own accessors, and a screen's choice of a set (level kind 2) takes the same type.
TEST_F(LevelProgressionTest, TheGameDatasGroupsAreLevelSets)
{
    LevelSet* group = AddGroup(10);
    group->thresholds->Add(8);
    group->thresholds->Add(10);
    LevelSet* set = m_Data->get_LevelSets()->get_Item(0);
    EXPECT_EQ(group->levels, set->get_Levels());
    EXPECT_EQ(group->thresholds, set->get_StarRequirements());
    Managed::Class* klass = Managed::GetObjectClass(set);
    // Scripts reach the accessors by name through the class data, so a member that merely compiles
    // is not enough: the lookup by name has to find it too.
    EXPECT_NE(nullptr, Managed::FindMethod(klass, "get_Levels", 0, 0));
    EXPECT_NE(nullptr, Managed::FindMethod(klass, "get_StarRequirements", 0, 0));
    // The requirement is picked by the level's block: 9 / 5 = 1 reads the second threshold, 10,
    // and 4 / 5 = 0 reads the first, 8.
    EXPECT_EQ(10, LevelRules::GetRequiredStars(0, 9));
    EXPECT_EQ(8, LevelRules::GetRequiredStars(0, 4));

    m_Flow->SelectLevelSet(set);
    m_Flow->LoadSetLevel(Managed::NewString("L3"));
    // Stops what the load started on the screen. The checks after it read only the state that the
    // call had already set when it returned, so no frame has to run. The other tests do the same
    // after an advance.
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(2, m_Flow->get_LevelKind());
    EXPECT_EQ("L3", Managed::ToUtf8(m_Flow->currentLevelName)) << "a set of the data builds its levels by name";
}

TEST_F(LevelProgressionTest, CompletionNeedsTheBestResultOnTheLevelsAsked)
{
    LevelSet* group = AddGroup(10);
    group->expectedLevelCount = 10;
    m_Flow->SelectGroup(group);
    struct Case
    {
        int32_t resultOfL3;
        int32_t resultOfL4;
        int32_t expected;
        bool allBest;
        bool groupBest;
        bool blockSpecialsBest;
    };
    // L3 is a regular level and L4 the fifth of its block, so lowering one or the other tells the
    // three tests apart. With L3 at 2 and L4 at 3, the block specials L4 and L9 are still at their
    // best while the other two tests fail. The last row expects 12 levels where the group has 10:
    // AreAllLevelsBest ignores that count, the other two do not.
    const Case cases[] = {
        {3, 3, 10, true, true, true},
        {3, 2, 10, false, false, false},
        {2, 3, 10, false, false, true},
        {3, 3, 12, true, false, false}, // the group is not complete
    };
    for (const Case& c : cases)
    {
        Results(0, {3, 3, 3, c.resultOfL3, c.resultOfL4, 3, 3, 3, 3, 3});
        group->expectedLevelCount = c.expected;
        const std::string where = "L3 " + std::to_string(c.resultOfL3) + ", L4 " + std::to_string(c.resultOfL4) +
                                  ", expected " + std::to_string(c.expected);
        EXPECT_EQ(c.allBest, m_Flow->AreAllLevelsBest()) << where;
        EXPECT_EQ(c.groupBest, m_Flow->AreGroupLevelsBest()) << where;
        EXPECT_EQ(c.blockSpecialsBest, m_Flow->AreBlockSpecialsBest()) << where;
    }

    // Special levels count under their short names.
    m_Data->specialLevels->Add(MakeLevel(Text("S-1"), Text("Levels/Special/Moon_data")));
    m_Data->specialLevels->Add(MakeLevel(Text("S-2"), Text("Levels/Special/Mars_data")));
    m_Flow->SelectSpecialLevels();
    // The key is the file part of the asset path up to its underscore, so
    // "Levels/Special/Moon_data" is looked up as "Moon". A result stored under "S-1" would not be
    // found by this test.
    FakeProgress::Results()["Moon"] = 3;
    FakeProgress::Results()["Mars"] = 2;
    EXPECT_FALSE(m_Flow->AreAllLevelsBest());
    FakeProgress::Results()["Mars"] = 3;
    EXPECT_TRUE(m_Flow->AreAllLevelsBest());
    EXPECT_FALSE(m_Flow->AreGroupLevelsBest()) << "only a group's levels";
}

TEST_F(LevelProgressionTest, AfterAWonLevelTheNextOpenLevelLoadsAndThePageIsStored)
{
    // Level 13 is followed by 15 (14 is the block's fifth); 15 starts a block, open once 13
    // is completed.
    struct Case
    {
        bool completed13;
        bool marked15;
        int32_t index;
        int32_t page;
        const char* heard;
    };
    // With L13 completed the flow moves on to 15, and the stored page depends on whether L15 was
    // already marked. Without the completion the flow stays at 13 and raises an event instead of
    // loading.
    const Case cases[] = {
        {true, false, 15, 1, nullptr},
        {true, true, 15, 0, nullptr},
        {false, false, 13, 1, "event 3"},
    };
    for (const Case& c : cases)
    {
        FakeProgress::MarkedB().clear();
        FakeProgress::Marked().clear();
        Heard().clear();
        if (c.completed13)
            FakeProgress::MarkedB().insert("L13");
        if (c.marked15)
            FakeProgress::Marked().insert("L15");
        m_Flow->SelectGroup(AddGroup(20));
        // The page is stored under the group's name followed by "_page", so the name has to be in
        // place before the advance for the check to find "World_page".
        m_Flow->groupName = Text("World");
        At(13);
        m_Flow->AdvanceAfterLevel();
        m_Screen->StopAllCoroutines();
        const std::string where =
            std::string(c.completed13 ? "13 completed" : "13 open") + (c.marked15 ? ", 15 marked" : "");
        EXPECT_EQ(c.index, m_Flow->get_LevelIndex()) << where;
        // The store is not emptied between the cases. The expected pages go 1, 0, 1, so each
        // differs from the value left by the case before, and a case that stored nothing would
        // fail. The default of -1 does the same for the first case.
        EXPECT_EQ(c.page, SettingsStore::GetInt(Text("World_page"), -1)) << where;
        EXPECT_EQ(c.heard != nullptr ? std::vector<std::string>{c.heard} : std::vector<std::string>{}, Heard())
            << where;
    }
}

TEST_F(LevelProgressionTest, ALockedNextLevelOffersTheUnlockAndTheBestResultRaisesTheCounter)
{
    // Switch H turns locking on and switch E puts the unlock counter in charge of it. No counter
    // is stored beforehand, so the test starts from the value the rules use by default.
    Switches(true, true);
    m_Flow->SelectGroup(AddGroup(20));
    // With the counter at 6, level 7 (six regular levels before it) is locked.
    Results(6, {2});
    At(6);
    LogCapture log;
    m_Flow->AdvanceAfterLevel();
    EXPECT_EQ(6, m_Flow->get_LevelIndex()) << "no load";
    EXPECT_TRUE(log.Contains("LevelRules: no unlock offer in the resources")) << log.Text();
    // The flag that the offer was shown is stored even though no offer object was found, and the
    // game event is raised as well. A missing resource is logged and does not stop the rest of the
    // step.
    EXPECT_TRUE(FakeProgress::Bools()[FlowNames::kUnlockOfferShownKey]);
    EXPECT_EQ(std::vector<std::string>{"event 3"}, Heard());

    // The advance above did not load anything, so the flow is still at level 6 and needs no new At
    // call. Three stars instead of two raise the counter from 6 to 7, and the flow moves on.
    Results(6, {3});
    m_Flow->AdvanceAfterLevel();
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(7, FakeProgress::GroupValues()[0]) << "the best result opens one more level";
    EXPECT_EQ(7, m_Flow->get_LevelIndex());

    Results(6, {0});
    Heard().clear();
    // The previous advance left the flow at level 7, so it is put back. The event list was emptied
    // first, because it still held the event of the refused advance.
    At(6);
    m_Flow->AdvanceAfterLevel();
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(7, m_Flow->get_LevelIndex()) << "a level without a result never shows the offer";
    EXPECT_TRUE(Heard().empty());
}

TEST_F(LevelProgressionTest, AfterASpecialLevelTheNextSpecialLevelLoads)
{
    m_Data->specialLevels->Add(MakeLevel(Text("S-1"), Text("Levels/Special/Moon_data")));
    m_Data->specialLevels->Add(MakeLevel(Text("S-2"), Text("Levels/Special/Mars_data")));
    m_Flow->PlaySpecialLevel(m_Data->specialLevels->Get(0));
    m_Screen->StopAllCoroutines();
    EXPECT_EQ("Moon", Managed::ToUtf8(m_Flow->currentLevelName));
    EXPECT_EQ(3, m_Flow->get_LevelKind());
    // Two names are kept for a special level: currentLevelName holds the short name taken from the
    // path, and specialLevelName the reference's own name, which is what the next level is found
    // by. The group name reported for this kind is a fixed scene name.
    EXPECT_EQ(FlowNames::kSceneF, Managed::ToUtf8(m_Flow->get_CurrentGroupName()));
    m_Flow->AdvanceAfterLevel();
    m_Screen->StopAllCoroutines();
    EXPECT_EQ("S-2", Managed::ToUtf8(m_Flow->specialLevelName));
    EXPECT_EQ("Mars", Managed::ToUtf8(m_Flow->currentLevelName));
    EXPECT_TRUE(m_Flow->IsLastLevel());

    // After the last one the fixed special level loads, which the shipped list holds.
    m_Data->specialLevels->Insert(0,
                                  MakeLevel(Text(FlowNames::kAfterLastSpecialLevel), Text("Levels/Special/Sun_data")));
    // Inserted at the front, the fixed level leaves S-2 as the last entry. Reaching it therefore
    // shows the rule for the end of the list. Appended at the end, it would simply have been the
    // next level.
    m_Flow->AdvanceAfterLevel();
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(FlowNames::kAfterLastSpecialLevel, Managed::ToUtf8(m_Flow->specialLevelName));
    EXPECT_EQ("Sun", Managed::ToUtf8(m_Flow->currentLevelName));
    // A name no reference has: the name is taken, then the missing reference raises.
    EXPECT_EQ(0u, RaisedBy([&] { m_Flow->LoadSpecialLevel(Text("S-9")); }).find("System.NullReferenceException"));
    EXPECT_EQ("S-9", Managed::ToUtf8(m_Flow->specialLevelName));
    EXPECT_EQ("Sun", Managed::ToUtf8(m_Flow->currentLevelName));

    // The test above put the fixed level into the list by hand. The rest checks that the start
    // scene's data holds it too, since a name without a reference raises, as S-9 just did.
    JsonValue scene;
    std::string error;
    std::ifstream file(TestSourceDir() + "/data/scenes/StartScene.json", std::ios::binary);
    ASSERT_TRUE(
        ParseJson(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), scene, error))
        << error;
    // The game data is an object of the start scene of its own.
    std::vector<std::string> shipped;
    for (const JsonValue& object : scene.Find("objects")->GetElements())
        if (const JsonValue* fields = object.Find("fields"))
            if (const JsonValue* list = fields->Find("specialLevels"))
                for (const JsonValue& reference : list->GetElements())
                    shipped.push_back(reference.Find("name")->GetText());
    // An empty list means the scene's layout no longer matches this walk, so it is reported apart
    // from a list that merely lacks the name.
    ASSERT_FALSE(shipped.empty());
    EXPECT_NE(shipped.end(), std::find(shipped.begin(), shipped.end(), FlowNames::kAfterLastSpecialLevel))
        << "the shipped special levels";
}

TEST_F(LevelProgressionTest, LockedLevelsFollowTheSwitchesTheStoredFlagAndTheCounter)
{
    AddGroup(20);
    AddGroup(20, 1);
    Switches(false, true);
    // The free range of group 0 covers its first three blocks, levels 0 to 14, and 15 is the first
    // locked level. Other groups have one free block, and the special list, asked for with group
    // -1, has a shorter range still.
    for (int32_t level = 0; level < 15; ++level)
        EXPECT_FALSE(LevelRules::IsLocked(0, level)) << "free range of group 0: " << level;
    EXPECT_TRUE(LevelRules::IsLocked(0, 15));
    EXPECT_TRUE(LevelRules::IsLocked(1, 5)) << "other groups are free up to 5";
    EXPECT_FALSE(LevelRules::IsLocked(1, 4));
    EXPECT_TRUE(LevelRules::IsLocked(-1, 4)) << "special levels are free up to 4";
    FakeProgress::Bools()[FlowNames::kOpenAllLevelsKey] = true;
    EXPECT_FALSE(LevelRules::IsLocked(0, 15)) << "the stored flag opens every level";
    // The stored flag wins over the ranges, so it has to be removed before the switches are tested
    // on their own.
    FakeProgress::Bools().clear();
    Switches(false, false);
    EXPECT_FALSE(LevelRules::IsLocked(0, 19)) << "without switch H nothing is locked";

    Switches(true, true);
    // The counter starts at 6. Level 5 has four regular levels before it (0 to 3) and is open,
    // level 6 has five and is locked. Level 9 is the fifth of its block and is left to the star
    // requirement.
    EXPECT_TRUE(LevelRules::IsLocked(0, 6));
    EXPECT_FALSE(LevelRules::IsLocked(0, 5));
    EXPECT_FALSE(LevelRules::IsLocked(0, 9)) << "bonus levels are not locked by the counter";
    // IsLocked can change the counter, so the order of the checks from here on matters. Asking
    // about level 6 or 4 leaves it at 6. Asking about level 5, the last open one and now with
    // three stars, raises it to 7, and that opens level 6.
    Results(5, {3});
    EXPECT_TRUE(LevelRules::IsLocked(0, 6));
    EXPECT_FALSE(LevelRules::IsLocked(0, 4));
    EXPECT_EQ(6, FlowProgress::GroupValue(0)) << "asking about another level than the last open one moves nothing";
    EXPECT_FALSE(LevelRules::IsLocked(0, 5));
    EXPECT_EQ(7, FakeProgress::GroupValues()[0]) << "asking about the last open level with three stars raises the counter";
    EXPECT_FALSE(LevelRules::IsLocked(0, 6));
    // Level 5 still has its three stars, but it is no longer the last open level, so asking again
    // does not raise the counter a second time. That keeps repeated queries, such as a screen
    // drawing its list, from opening further levels.
    EXPECT_FALSE(LevelRules::IsLocked(0, 5));
    EXPECT_EQ(7, FakeProgress::GroupValues()[0]) << "once";
    Results(6, {2});
    EXPECT_FALSE(LevelRules::IsLocked(0, 6));
    EXPECT_EQ(7, FakeProgress::GroupValues()[0]) << "two stars";
    Results(6, {3});
    EXPECT_FALSE(LevelRules::IsLocked(0, 6));
    EXPECT_EQ(8, FakeProgress::GroupValues()[0]);
    EXPECT_TRUE(LevelRules::IsLocked(0, 8)) << "r = 7 reaches the counter of 8";

    // The fifth level of a block is stepped over: before 10 comes 8, since 9 is a bonus level,
    // while 11 is preceded by 10 as usual.
    EXPECT_EQ(8, LevelRules::PreviousRegularLevel(10));
    EXPECT_EQ(10, LevelRules::PreviousRegularLevel(11));
    LevelRules::NameList* names = LevelRules::GetLevelNames(1);
    ASSERT_EQ(20, names->get_Count());
    EXPECT_EQ("L19", Managed::ToUtf8(names->Get(19)));

    // Groups and levels are valid from 0 up to their counts (two groups of 20 levels).
    const struct
    {
        int32_t group, level;
        bool validGroup, validLevel;
    } bounds[] = {{0, 0, true, true}, {1, 19, true, true}, {0, 20, true, false}, {1, -1, true, false}};
    // Index 20 is one past the end of a list of 20 and -1 lies before its start. In both rows the
    // group itself is valid, so the level check is seen to work on its own.
    for (const auto& b : bounds)
    {
        EXPECT_EQ(b.validGroup, LevelRules::IsValidGroup(b.group)) << b.group;
        EXPECT_EQ(b.validLevel, LevelRules::IsValidLevel(b.group, b.level)) << b.group << " " << b.level;
    }
    EXPECT_FALSE(LevelRules::IsValidGroup(-1)) << "the special list is no group";
    EXPECT_FALSE(LevelRules::IsValidGroup(2));
}

// The shipped game's switches (its start scene's settings): a player who completed the
// second group's first block, its special level included, can open the group's sixth level.
TEST_F(LevelProgressionTest, UnderTheShippedSwitchesTheSecondGroupOpensBeyondItsFirstBlock)
{
    JsonValue scene;
    std::string error;
    std::ifstream file(TestSourceDir() + "/data/scenes/StartScene.json", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(ParseJson(text, scene, error)) << error;
    const JsonValue* shipped = nullptr;
    // Several components can have a field called settings, so the block is recognised by its flagH
    // entry. The walk does not stop at a match, and a later one would replace an earlier one.
    for (const JsonValue& object : scene.Find("objects")->GetElements())
        if (const JsonValue* components = object.Find("components"))
            for (const JsonValue& component : components->GetElements())
                if (const JsonValue* fields = component.Find("fields"); fields != nullptr && fields->Find("settings") != nullptr &&
                    fields->Find("settings")->Find("flagH") != nullptr)
                    shipped = fields->Find("settings");
    ASSERT_NE(nullptr, shipped) << "the start scene carries the game settings";
    // A flag that is absent or not a boolean fails the test and then reads as false. The lambda
    // can thus be used directly as an argument of Switches without a null check there.
    const auto flag = [&](const char* name)
    {
        const JsonValue* value = shipped->Find(name);
        EXPECT_TRUE(value != nullptr && value->IsBool()) << name;
        return value != nullptr && value->IsBool() && value->GetBool();
    };
    // The first group exists only to give the second one index 1, since the free ranges differ
    // between group 0 and the rest.
    AddGroup(15);
    LevelSet* second = AddGroup(15, 1);
    second->thresholds->Add(10);
    second->thresholds->Add(10);
    Switches(flag("flagE"), flag("flagH"), flag("flagC"));

    EXPECT_FALSE(LevelRules::IsLevelAvailable(1, 5)) << "the first block is not played yet";
    // Each level is asked about before it is marked, so the answer rests on the levels already
    // played. Level 4 opens on stars: four levels at 3 make 12, above the threshold of 10. After
    // the loop both the results and the completion marks of the block are in place.
    for (int32_t level = 0; level < 5; ++level)
    {
        EXPECT_TRUE(LevelRules::IsLevelAvailable(1, level)) << "level " << level << " of the first block";
        FakeProgress::Results()[Name(level)] = 3;
        FakeProgress::MarkedB().insert(Name(level));
    }
    // With switch H alone, level 5 of the second group is past its free range and locked. Under
    // the scene's own flags it must not be, or the player would be stopped right after the first
    // block.
    EXPECT_FALSE(LevelRules::IsLocked(1, 5));
    EXPECT_TRUE(LevelRules::IsLevelAvailable(1, 5)) << "the sixth level opens once the first block is completed";
    EXPECT_FALSE(LevelRules::IsLevelBlocked(1, 5)) << "and it is not for sale";
    EXPECT_FALSE(LevelRules::IsLevelAvailable(1, 6)) << "the level after it still waits for it";
}

TEST_F(LevelProgressionTest, AvailableLevelsFollowThePreviousLevelOrTheBlocksStars)
{
    LevelSet* group = AddGroup(10);
    group->thresholds->Add(8);
    Switches(false, false);
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 0));
    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 2)) << "level 1 is not completed";
    // Only the level directly before counts: L0 has no mark, and level 2 opens all the same.
    FakeProgress::MarkedB().insert("L1");
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 2));

    Results(0, {2, 2, 2, 1});
    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 4)) << "7 stars of 8";
    Results(3, {2});
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 4)) << "stars equal to the requirement open the bonus level";

    // L2 has stars by now but no completion mark, so level 3 would stay shut under the rule for
    // the previous level. With switch E on, being unlocked is enough.
    Switches(true, false);
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 3)) << "with the counter, an unlocked level is open";
    FakeProgress::Bools()[FlowNames::kLevelsOpenFlagA] = true;
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 8));

    // Switch C with the stored flag B opens every level the free range leaves unlocked,
    // whatever came before it; a locked level stays shut.
    FakeProgress::Bools().clear();
    FakeProgress::Results().clear();
    FakeProgress::MarkedB().clear();
    // Gives the second block a requirement, so that level 9 has 8 stars to reach. The results were
    // cleared, so it starts from none.
    group->thresholds->Add(8);
    // Levels 7 and 9 are checked first without flag B, so that the change of both answers can only
    // come from the flag. It skips the completion rule for 7 and the star rule for 9, but not the
    // lock.
    Switches(false, true, true);
    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 7)) << "level 6 is not completed";
    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 9)) << "the bonus level has no stars";
    FakeProgress::Bools()[FlowNames::kLevelsOpenFlagB] = true;
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 7));
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 9));
    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 16)) << "past the free range";
    Switches(false, true, false);
    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 7)) << "flag B alone opens nothing";

    Switches(false, false);
    LevelRules::OpenUnlockOffer();
    EXPECT_EQ(std::vector<std::string>{"event 31"}, Heard()) << "without switch E the offer is a game event";
    // The registry's entry is the same offer, named or not; another entry is only logged.
    Heard().clear();
    ObjectRegistry::ActivateEntry();
    ObjectRegistry::ActivateEntry(ObjectRegistry::kUnlockOfferEntry);
    {
        LogCapture log;
        ObjectRegistry::ActivateEntry(3);
        EXPECT_TRUE(log.Contains("no entry 3")) << log.Text();
    }
    // Compared after entry 3 was tried, so the list also shows that the unknown entry raised no
    // event.
    EXPECT_EQ((std::vector<std::string>{"event 31", "event 31"}), Heard());
}
TEST_F(LevelProgressionTest, BlockedLevelsAreThoseStillToBuyWithSwitchH)
{
    LevelSet* first = AddGroup(20);
    LevelSet* second = AddGroup(10, 1);
    // Each block needs 4 stars in both groups, which four levels with one star each just reach.
    for (LevelSet* group : {first, second})
        for (int32_t block = 0; block < 4; ++block)
            group->thresholds->Add(4);
    Switches(false, false);
    FakeProgress::MarkedB().insert("L13");
    EXPECT_FALSE(LevelRules::IsLevelBlocked(0, 15)) << "nothing is blocked without switch H";

    Switches(false, true);
    // Level 15 is past the free range, and the regular level before it is 13, since 14 is a bonus
    // level. L13 is completed, so what keeps 15 shut is the purchase. The mark L15 set next stands
    // for that purchase.
    EXPECT_TRUE(LevelRules::IsLevelBlocked(0, 15)) << "after a completed level, a locked level is for sale";
    FakeProgress::Marked().insert("L15");
    EXPECT_FALSE(LevelRules::IsLevelBlocked(0, 15)) << "bought";
    FakeProgress::MarkedB().insert("L2");
    EXPECT_FALSE(LevelRules::IsLevelBlocked(0, 3)) << "the first block never is";
    // Level 10 lies inside the free range and L8 is not completed, so neither explains the answer.
    // From the third block on, the first level of the block before is looked at, here level 5,
    // which is neither marked nor locked.
    EXPECT_TRUE(LevelRules::IsLevelBlocked(0, 10)) << "its block's predecessor is neither bought nor locked";

    EXPECT_FALSE(LevelRules::IsLevelBlocked(0, 9)) << "a free bonus level without its stars";
    Results(5, {1, 1, 1, 1});
    EXPECT_FALSE(LevelRules::IsLevelBlocked(0, 9)) << "a free bonus level with its stars is open";
    // Both groups name their levels L0, L1, ...: group 1's level 9 has the same stars.
    EXPECT_TRUE(LevelRules::IsLevelBlocked(1, 9)) << "a locked bonus level with its stars waits to be bought";
    // The star total is met in both groups. Level 9 is free in group 0 and locked in group 1, so
    // only the latter is for sale, and the mark ends that.
    FakeProgress::Marked().insert("L9");
    EXPECT_FALSE(LevelRules::IsLevelBlocked(1, 9));

    // The special list: completion under the short names, marks under the level names.
    for (const char* name : {"Sp0", "Sp1", "Sp2", "Sp3", "Sp4"})
        m_Data->specialLevels->Add(MakeLevel(Text(name), Text((std::string("levels/") + name + "_x").c_str())));
    // The path "levels/Sp0_x" shortens to "Sp0", so here the short name and the level name are the
    // same text and one key serves both lookups.
    FakeProgress::MarkedB().insert("Sp0");
    EXPECT_FALSE(LevelRules::IsLevelBlocked(-1, 1)) << "the next special level is free below 4";
    FakeProgress::MarkedB().insert("Sp3");
    // Index 4 would be a bonus level in a group. In the special list it follows its predecessor
    // like any other: Sp3 is completed, no stars are stored, and the level is for sale.
    EXPECT_TRUE(LevelRules::IsLevelBlocked(-1, 4));
    FakeProgress::Marked().insert("Sp4");
    EXPECT_FALSE(LevelRules::IsLevelBlocked(-1, 4));

    m_Flow->SelectGroup(first);
    At(13);
    // The mark set earlier in this test has to go, or level 15 would count as bought. With no
    // manager passed, the flow's own group and index decide.
    FakeProgress::Marked().erase("L15");
    EXPECT_TRUE(LevelRules::IsNextLevelBlocked(nullptr)) << "after level 13 comes 15";

    // Beyond the second block the first level of the block before decides: bought, the level
    // is for sale; locked and not open, it is not.
    AddGroup(25, 2);
    EXPECT_FALSE(LevelRules::IsLevelBlocked(2, 20)) << "level 15 is locked and not open";
    FakeProgress::Marked().insert("L15");
    EXPECT_TRUE(LevelRules::IsLevelBlocked(2, 20)) << "level 15 was bought";
}

// With a level manager whose special-level switch is on, the next level asked about is the
// special level after the flow's current one (by its place in the list), or the flow's next
// index in the special list when there is none after it.
TEST_F(LevelProgressionTest, TheLevelManagersSpecialSwitchAsksAboutTheNextSpecialLevel)
{
    AddGroup(20);
    for (const char* name : {"Sp0", "Sp1", "Sp2", "Sp3", "Sp4"})
        m_Data->specialLevels->Add(MakeLevel(Text(name), Text((std::string("levels/") + name + "_x").c_str())));
    Switches(false, true);
    // Only the special level Sp3 waits to be bought: its predecessor is completed.
    FakeProgress::MarkedB().insert("Sp2");
    // These four answers are what the table relies on. Index 3 is blocked in the special list but
    // not in the group, and index 2 in neither, so a blocked result shows that the special list
    // was asked at index 3.
    ASSERT_TRUE(LevelRules::IsLevelBlocked(-1, 3));
    ASSERT_FALSE(LevelRules::IsLevelBlocked(-1, 2));
    ASSERT_FALSE(LevelRules::IsLevelBlocked(0, 2));
    ASSERT_FALSE(LevelRules::IsLevelBlocked(0, 3));

    auto* manager = Make("level manager")->AddComponent<LevelManager>();
    struct Case
    {
        const char* what;
        int32_t at;
        const char* special;
        bool switchOn, useManager, blocked;
        const char* next; // the flow's next special level name, whatever the kind
    };
    // In the first row the flow's next index would be 2, which is not blocked, so the answer has
    // to come from the place of Sp2 in the list. The rows with Sp4 and Sp9 find no successor and
    // fall back to the index: 2 + 1 = 3 is blocked, 1 + 1 = 2 is not.
    const Case cases[] = {
        {"the special level after Sp2 is Sp3", 1, "Sp2", true, true, true, "Sp3"},
        {"no special level after the last: the next index in the special list", 2, "Sp4", true, true, true, ""},
        {"the same, next index 2", 1, "Sp4", true, true, false, ""},
        {"a name not in the list: the next index", 2, "Sp9", true, true, true, ""},
        {"switch off: the group's next level", 2, "Sp2", false, true, false, "Sp3"},
        {"without a manager: the group's next level", 2, "Sp2", true, false, false, "Sp3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The flow is set to a group in each case and just its stored special name is changed. The
        // special list is therefore chosen by the manager's switch and not by the flow's level
        // kind.
        m_Flow->SelectGroup(m_Data->groups->Get(0));
        At(c.at);
        m_Flow->specialLevelName = Text(c.special);
        manager->specialLevel = c.switchOn;
        EXPECT_EQ(c.blocked, LevelRules::IsNextLevelBlocked(c.useManager ? manager : nullptr));
        EXPECT_EQ(c.next, Managed::ToUtf8(m_Flow->GetNextSpecialLevelName()));
    }
}

TEST_F(LevelProgressionTest, CompletionTestsCountLevelsAndEpisodes)
{
    AddGroup(10);
    m_Data->get_Episodes()->Add(MakeEpisode(Text("Ep"), Text("episodes/Ep_1")));
    m_Data->get_Episodes()->Add(MakeEpisode(Text(FlowNames::kExcludedEpisode), Text("episodes/Box_1")));
    Switches(false, false);
    // Leaves out the bonus levels 4 and 9, and level 8, the last regular one. With switch H off
    // nothing is locked, so level 8 alone keeps the first test from passing.
    for (int32_t level : {0, 1, 2, 3, 5, 6, 7})
        FakeProgress::MarkedB().insert(Name(level));
    EXPECT_FALSE(LevelRules::AreOpenLevelsCompleted()) << "level 8 is open";
    FakeProgress::MarkedB().insert("L8");
    EXPECT_TRUE(LevelRules::AreOpenLevelsCompleted()) << "bonus levels are not needed";
    EXPECT_FALSE(LevelRules::AreLevelsAndEpisodesCompleted()) << "here they are";
    FakeProgress::MarkedB().insert("L4");
    FakeProgress::MarkedB().insert("L9");
    EXPECT_FALSE(LevelRules::AreLevelsAndEpisodesCompleted()) << "the episode has no stars";
    FakeProgress::Results()["Ep"] = 2;
    EXPECT_TRUE(LevelRules::AreLevelsAndEpisodesCompleted()) << "the excluded episode needs none";
    // The stricter test makes no exception for the excluded episode. Its result is looked up under
    // "Box", the short name from "episodes/Box_1", and one star is enough.
    EXPECT_FALSE(LevelRules::AreAllLevelsAndEpisodesCompleted());
    FakeProgress::Results()["Box"] = 1;
    EXPECT_TRUE(LevelRules::AreAllLevelsAndEpisodesCompleted());

    FakeProgress::MarkedB().erase("L8");
    Switches(false, true);
    AddGroup(20, 1);
    // Marks what is free in the second group, levels 0 to 4. L0 to L9 then all carry marks and L10
    // to L19 have none. The latter are locked in that group, so the first test lets them pass and
    // the stricter one does not.
    for (int32_t level = 0; level < 20; ++level)
        if (!LevelRules::IsLocked(1, level))
            FakeProgress::MarkedB().insert(Name(level));
    FakeProgress::MarkedB().insert("L8");
    EXPECT_TRUE(LevelRules::AreLevelsAndEpisodesCompleted()) << "with switch H locked levels pass";
    EXPECT_FALSE(LevelRules::AreAllLevelsAndEpisodesCompleted());
}

TEST_F(LevelProgressionTest, TheRegistryAnswersFromTheRulesAndKnowsItsScreens)
{
    LevelSet* group = AddGroup(10);
    group->thresholds->Add(4);
    group->thresholds->Add(4);
    Switches(false, true);
    Results(0, {1, 1, 1, 1});
    int32_t have = 0;
    int32_t need = 0;
    // Reports the stars held and the stars needed through its last two arguments: L0 to L3 with
    // one star each give 4 of 4, which is why level 4 is available in the next check.
    ObjectRegistry::GetSpecialProgress(0, 4, have, need);
    EXPECT_EQ(4, have);
    EXPECT_EQ(4, need);
    EXPECT_TRUE(ObjectRegistry::IsAvailable(0, 4));
    EXPECT_TRUE(ObjectRegistry::IsSpecial(4));
    EXPECT_FALSE(ObjectRegistry::IsSpecial(5));
    EXPECT_TRUE(ObjectRegistry::IsUnlocked(0, 9));
    EXPECT_EQ(group->levels, ObjectRegistry::GetLevelList(0));
    // Open: the first level always, a level after a completed one; locked: past the free range.
    FakeProgress::MarkedB().insert(Name(2));
    EXPECT_TRUE(ObjectRegistry::IsOpen(0, 0));
    EXPECT_TRUE(ObjectRegistry::IsOpen(0, 3));
    // Not open and locked are separate answers. Level 6 waits for level 5 but lies in the free
    // range, so it is neither open nor locked.
    EXPECT_FALSE(ObjectRegistry::IsOpen(0, 6)) << "level 5 is not completed";
    EXPECT_FALSE(ObjectRegistry::IsLocked(0, 6));
    EXPECT_TRUE(ObjectRegistry::IsLocked(0, 16));
    System::Collections::Generic::List<System::String*>* names = ObjectRegistry::GetObjects(0);
    ASSERT_EQ(10, names->get_Count());
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(Name(i), Managed::ToUtf8(names->get_Item(i)));

    // The cache is static, so bundles noted by an earlier test could make the episodes screen live
    // too soon. It is reset again at the end for the tests that follow.
    BundleCache::Reset();
    EXPECT_TRUE(ObjectRegistry::IsScreenLive(Text(ScreenKeys::kLevelSelection))) << "built in";
    EXPECT_FALSE(ObjectRegistry::IsScreenLive(Text(ScreenKeys::kEpisodes))) << "its bundle is not there yet";
    // Opening the screen is what makes its bundle count as present. Nothing has to be fetched for
    // it, so the screen is live as soon as the call returns.
    ObjectRegistry::OpenScreen(Text(ScreenKeys::kEpisodes));
    EXPECT_TRUE(ObjectRegistry::IsScreenLive(Text(ScreenKeys::kEpisodes))) << "the build lists no bundle";
    LogCapture log;
    ObjectRegistry::OpenScreen(Text("Nowhere"));
    EXPECT_TRUE(log.Contains("no screen has the key Nowhere")) << log.Text();
    EXPECT_FALSE(ObjectRegistry::IsScreenLive(Text("Nowhere")));
    BundleCache::Reset();
}

// Runs after the tests that expect no offer in the resources.
TEST_F(LevelProgressionTest, WithTheCounterTheUnlockOfferIsShown)
{
    Switches(true, true);
    ZozezEngine::GameObject* offer = Make("OfferPrefab");
    // The prefab is inactive, so an active copy shows that the call switched it on and did not
    // just copy its state.
    offer->SetActive(false);
    GetResourceManager()->AddResource("unlockoffer", offer->GetInstanceID());
    LevelRules::OpenUnlockOffer();
    ZozezEngine::GameObject* shown = ZozezEngine::GameObject::Find(Text("OfferPrefab(Clone)"));
    ASSERT_NE(nullptr, shown) << "made and activated";
    // The copy was not made through Make, so its id is added to the fixture's list by hand.
    m_Made.push_back(shown->GetInstanceID());
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_TRUE(Heard().empty()) << "no game event with the counter";
}

// The level after the current one is prepared a frame after the request and handed to its
// load; gated levels, the list's last and a level without a prefab prepare nothing.
TEST_F(LevelProgressionTest, TheNextLevelOfTheListIsPreparedAFrameLaterAndHandedToItsLoad)
{
    // Six levels with prefabs in the resources; the block's fifth (4) is skipped.
    LevelSet* group = AddGroup(6);
    std::vector<ZozezEngine::GameObject*> prefabs;
    for (int32_t i = 0; i < 6; ++i)
    {
        const std::string name = "Preload" + std::to_string(i) + "_" + std::to_string(getpid());
        // The path maps to the resource key in two steps: "Assets/Resources/" and ".prefab" are
        // dropped and the rest is put in lower case, so "Levels/Preload1_77" is registered as
        // "levels/preload1_77".
        group->levels->Get(i)->assetPath = Text(("Assets/Resources/Levels/" + name + ".prefab").c_str());
        ZozezEngine::GameObject* prefab = Make(name.c_str());
        prefabs.push_back(prefab);
        // Level 2 has no prefab in the resources.
        if (i != 2)
            GetResourceManager()->AddResource("levels/" + ProgressionCases::Lower(name), prefab->GetInstanceID());
    }
    m_Flow->SelectGroup(group);
    struct Case
    {
        int32_t at;
        bool gated;
        int32_t prepared; // -1: nothing
    };
    // From 0 comes 1, and from 3 comes 5, past the bonus level 4. Level 5 is the last, the gated
    // row repeats the first with the gate closed, and from 1 the next level is 2, which has no
    // prefab.
    const Case cases[] = {{0, false, 1}, {3, false, 5}, {5, false, -1}, {0, true, -1}, {1, false, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE("at " + std::to_string(c.at) + (c.gated ? ", gated" : ""));
        // Drops what the previous case prepared. Without it the check for nothing in the
        // requesting frame could see the old prefab.
        LevelPreloader::Release();
        // A gated case runs with switch H off, the others with it on. Switch E stays off in both.
        Switches(false, !c.gated);
        At(c.at);
        m_Flow->PreloadNextLevel();
        EXPECT_EQ(nullptr, LevelPreloader::get_Prepared()) << "not in the requesting frame";
        RunGameFrame();
        EXPECT_EQ(c.prepared < 0 ? nullptr : prefabs[static_cast<size_t>(c.prepared)], LevelPreloader::get_Prepared());
        if (c.prepared < 0)
        {
            // A request that found no prefab must not stay pending.
            EXPECT_EQ(nullptr, LevelPreloader::requestedPath) << "nothing left asked for";
            continue;
        }
        // Held with the kept flag, so a scene change's unloading of unused assets spares it.
        EXPECT_EQ(ZozezEngine::HideFlags::DontSave, prefabs[static_cast<size_t>(c.prepared)]->get_hideFlags());
        m_Flow->PreloadNextLevel();
        RunGameFrame();
        EXPECT_EQ(prefabs[static_cast<size_t>(c.prepared)], LevelPreloader::get_Prepared()) << "asked again: kept";
        // Another level's load leaves the hold; the prepared level's own load takes it.
        At(c.at);
        // Loads the level the flow is at, whose path differs from the prepared one. The hold has
        // to survive that, since the current level can be loaded again before the player moves on.
        m_Flow->LoadCurrentLevelPrefab();
        EXPECT_EQ(prefabs[static_cast<size_t>(c.prepared)], LevelPreloader::get_Prepared());
        At(c.prepared);
        m_Flow->LoadCurrentLevelPrefab();
        EXPECT_EQ(nullptr, LevelPreloader::get_Prepared()) << "taken by its load";
        EXPECT_EQ(ZozezEngine::HideFlags::None, prefabs[static_cast<size_t>(c.prepared)]->get_hideFlags())
            << "its own flags back";
    }
    // The hold is handed over once, and only for its own path.
    System::String* path = GameFlow::ResourcePathOf(group->levels->Get(1)->assetPath);
    LevelPreloader::Prepare(m_Flow, path);
    RunGameFrame();
    // Asking with level 3's path returns nothing and leaves the hold in place, which is why the
    // next line still gets the prefab of level 1. After that the hold is empty, even for the right
    // path.
    EXPECT_EQ(nullptr, LevelPreloader::Take(GameFlow::ResourcePathOf(group->levels->Get(3)->assetPath)));
    EXPECT_EQ(prefabs[1], LevelPreloader::Take(path));
    EXPECT_EQ(nullptr, LevelPreloader::Take(path));
    LevelPreloader::Release();
}

// The current level's prefab path by the level kind: kind 3 by its stored name among the
// game data's named levels, kind 2 by the selected set's entry of the stored name, any other
// at the list's index (none past its end); the asset path less the resources folder and the
// text from its last dot.
TEST_F(LevelProgressionTest, TheCurrentLevelsPrefabPathIsPickedByTheLevelKind)
{
    LevelSet* group = AddGroup(3);
    group->levels->Get(1)->assetPath = Text("Assets/Resources/Levels/v1.2.prefab");
    group->levels->Get(2)->assetPath = Text("Assets/Resources/Levels/Third.prefab");
    m_Flow->SelectGroup(group);
    // A new list replaces the one in the game data, so "S" is the single name that kind 3 can
    // find.
    m_Data->specialLevels = GameData::ReferenceList::New();
    auto* named = Managed::New<LevelReference>();
    named->name = Text("S");
    named->assetPath = Text("Assets/Resources/Levels/Special.prefab");
    m_Data->specialLevels->Add(named);
    m_Flow->levelSet = group;
    struct Case
    {
        int32_t kind;
        const char* name; // the stored name of kinds 2 and 3
        int32_t index;
        const char* path; // null: none
    };
    // The names and indexes are chosen to disagree. Kind 3 with "S" at index 1 must not give the
    // group's "v1.2", and "L1" exists in the group but not among the named levels, so it gives
    // none. Kinds 0 and 1 ignore the name. "v1.2.prefab" keeps its first dot because the text is
    // cut at the last one.
    const Case cases[] = {
        {3, "S", 1, "Levels/Special"}, {3, "L1", 1, nullptr},       {2, "L2", 1, "Levels/Third"}, {2, "S", 2, nullptr},
        {1, "S", 1, "Levels/v1.2"},    {0, "S", 2, "Levels/Third"}, {1, "S", 3, nullptr},         {1, "S", -1, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " " << c.name << " at " << c.index);
        m_Flow->levelKind = c.kind;
        // Both stored names get the same text, so a kind that read the wrong name field would go
        // unnoticed here, but one that searched the wrong list would not.
        m_Flow->specialLevelName = Text(c.name);
        m_Flow->setLevelName = Text(c.name);
        m_Flow->levelIndex = c.index;
        System::String* path = m_Flow->GetCurrentLevelPrefabPath();
        if (c.path == nullptr)
            EXPECT_EQ(nullptr, path) << Managed::ToUtf8(path);
        else
            EXPECT_EQ(c.path, Managed::ToUtf8(path));
    }
    // Past the list's end nothing is loaded.
    m_Flow->levelKind = 1;
    // The list has three levels, so index 3 is one past its end. The path is null there, and the
    // load has to accept that and return null as well.
    m_Flow->levelIndex = 3;
    EXPECT_EQ(nullptr, m_Flow->LoadCurrentLevelPrefab());
}
} // namespace ProgressionCases
} // namespace GameFlowTests
