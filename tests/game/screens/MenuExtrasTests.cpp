// The menu's extras: the companion app's reward from the app group's shared defaults (answered,
// stored once, taken out of the defaults only after storing), the title asking for it at its start, its claim, the recording button against
// the recorder double, and the screen-event effect with its stats panel.

#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/FieldOf.h"

#include "game/hud/SoundManager.h"
#include "game/savedata/Json.h"
#include "game/screens/CurrencyPurchase.h"
#include "game/screens/GrubsaveReward.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MenuButtons.h"
#include "game/meshes/sprites/SpriteAnimator.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/DataTable.h"
#include "game/services/GameplayRecorder.h"
#include "game/services/Services.h"
#include "managed/engine/Animation.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "platform/runtime/NumberText.h"
#include "tests/support/LogCapture.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/game/services/ScriptedGameCenter.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace ScreenTests
{
namespace MenuExtras
{
using namespace ZozezEngine;

// Follows a companion reward from a JSON defaults file into the progress store and on to a claimed
// counter, then exercises the record button and the screen-event effect. Leave() writes the file,
// Query() has the answer delivered to a method of the receiver, and the reward leaves the file
// depending on what that method did. A RewardDisplay reads the stored kind and amount when it
// starts, so tests store first, activate the object next and run a frame before Claim(). The
// installed recorder, the Game Center double and the save block are shared state that has to be
// reset after use.
class CompanionRewardTest : public ScreenTest
{
protected:
    // An inactive reward display whose claim child holds the claim animation, not yet played.
    RewardDisplay* MakeClaimDisplay(GameObject*& claim)
    {
        GameObject* object = Make("reward display");
        object->SetActive(false);
        auto* display = object->AddComponent<RewardDisplay>();
        // Five empty slots are enough for the display to stay, since it asks for the array and
        // copes with missing icons in it.
        display->kindIcons = RewardDisplay::IconArray::New(5);
        claim = Make(RewardDisplay::kClaimChild);
        // The display looks for the claim child below its own object, so it has to be attached
        // before the display is used.
        claim->get_transform()->set_parent(object->get_transform());
        ZozezEngine::AnimationClip* clip = MakeMoveClip(RewardDisplay::kClaimAnimation, m_Made);
        auto* animation = claim->AddComponent<Animation>();
        animation->AddClip(clip, clip->get_name());
        // Without this the clip could run as soon as the object is activated, and a test could not
        // tell that the claim started it.
        animation->set_playAutomatically(false);
        return display;
    }
    // The app group's shared defaults, where the companion app leaves its reward.
    static std::filesystem::path SharedFile()
    {
        // The environment variable has to be set before this runs, as getenv returns null
        // otherwise and a path cannot be built from that. SetUp() therefore calls it after the
        // base fixture's own SetUp().
        return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / GrubsaveQuery::kAppGroup /
               GrubsaveQuery::kDefaultsFile;
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        // Removes what an earlier test left; a file that does not exist is no error here. Tests
        // that write nothing thus begin without shared defaults.
        std::filesystem::remove(SharedFile());
        Heard().clear();
        m_Receiver = Make("menu")->AddComponent<EventListener>();
    }

    // Replaces the whole file, creating its folder when needed. The stream is a temporary that
    // closes at the end of its statement, so a query made next reads the complete text.
    static void LeaveDefaults(const std::string& content)
    {
        const std::filesystem::path path = SharedFile();
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }

    // The companion app's reward with that index (JSON), beside a default of its own.
    static void Leave(const std::string& index)
    {
        // The index is pasted in as raw JSON, so the caller picks its type: 2 gives a number, a
        // quoted "3" a text, and null a JSON null.
        LeaveDefaults(R"({"companionTheme": "night", "rewardDict": {"rewardIndex": )" + index + "}}");
    }

    // Gives an empty text when the file is missing, the same as for an empty file.
    static std::string SharedText()
    {
        std::ifstream file(SharedFile());
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Decodes the file afresh on each call, so the helpers below see what is on disk after a
    // query. They treat a null table as neither holding the reward nor the app's own default.
    static JsonTable* SharedDefaults() { return Json::DecodeTable(Str(SharedText().c_str())); }

    // The reward is still in the shared defaults.
    static bool Left()
    {
        JsonTable* defaults = SharedDefaults();
        return defaults != nullptr && defaults->ContainsKey(Str(GrubsaveQuery::kRewardDict));
    }

    // The companion app's own default outlived the reward.
    static bool OwnDefaultKept()
    {
        JsonTable* defaults = SharedDefaults();
        System::Object* theme = nullptr;
        return defaults != nullptr && defaults->TryGetValue(Str("companionTheme"), theme) &&
               Managed::ObjectToText(theme) == "night";
    }

    // The tests check the outcome right after this returns, without a game frame, so the answer
    // has to reach the named method during the call.
    void Query(const char* method) { GrubsaveReward::Query(m_Receiver->get_gameObject(), Str(method)); }

    // Its methods differ in what they do with an answer: OnRewardData stores it, while
    // OnIgnoredAnswer just notes it in Heard().
    EventListener* m_Receiver = nullptr;
};

TEST_F(CompanionRewardTest, TheSharedRewardIsStoredOnceAndRemovedOnlyAfterStoring)
{
    Query("OnRewardData");
    EXPECT_TRUE(Heard().empty()) << "no shared defaults, no answer";

    Leave("2");
    // This receiver hears "2,1" but stores nothing, so the reward has to stay in the file. The
    // next query can then deliver the same reward again to a method that does store it.
    Query("OnIgnoredAnswer");
    EXPECT_EQ((std::vector<std::string>{"ignored 2,1"}), Heard()) << "the reward index and one of it";
    EXPECT_TRUE(Left()) << "a receiver that did not store it leaves the reward in place";
    Query("OnRewardData");
    EXPECT_FALSE(Left());
    EXPECT_TRUE(OwnDefaultKept()) << "only the reward leaves the shared defaults";
    EXPECT_EQ(2, GrubsaveReward::GetKind());
    EXPECT_EQ(1, GrubsaveReward::GetAmount());
    EXPECT_TRUE(GrubsaveReward::IsPending());

    // An index kept as a text is answered as it stands.
    Leave("\"3\"");
    Query("OnRewardData");
    EXPECT_EQ(3, GrubsaveReward::GetKind());
    EXPECT_FALSE(Left());
}

TEST_F(CompanionRewardTest, AnythingButAKindOfZeroToFourAndAnAmountIsNoReward)
{
    // The index is answered as it stands; an answer that is no reward leaves the defaults.
    const struct
    {
        // The answer is this index with ",1" after it. So "1,2" becomes "1,2,1", which has three
        // parts, "1 2" is no single number, and 5 and -1 lie outside the kinds 0 to 4.
        const char* index;
        // True where an answer was given: the entry is used up although nothing was stored. A null
        // index gives no answer, so its entry stays.
        bool removed;
    } cases[] = {{"5", true},          {"-1", true},   {"\"x\"", true}, {"\"1 2\"", true},
                 {"\"1,2\"", true}, {"2.5", true}, {"null", false}};
    for (const auto& c : cases)
    {
        Leave(c.index);
        Query("OnRewardData");
        EXPECT_FALSE(GrubsaveReward::IsPending()) << c.index;
        EXPECT_EQ(-1, GrubsaveReward::GetKind()) << c.index;
        EXPECT_EQ(!c.removed, Left()) << c.index;
        EXPECT_TRUE(OwnDefaultKept()) << c.index;
    }
    // Without the dictionary or its index, or in defaults that are no JSON object, nothing is
    // answered and the defaults stay as they are.
    Heard().clear();
    // The key's case counts, and an index outside the dictionary is not taken. An empty file, a
    // bare number and a dictionary that is no table or has no index are passed over in the same
    // way.
    for (const char* defaults : {"", "2\n", R"({"rewardDict": 3})", R"({"rewardDict": {}})", R"({"rewardIndex": 2})",
                                 R"({"rewarddict": {"rewardIndex": 2}})"})
    {
        LeaveDefaults(defaults);
        Query("OnRewardData");
        EXPECT_TRUE(Heard().empty()) << defaults;
        // Compared as text and not as decoded values, so even rewriting the file with equal
        // content but other spacing would be noticed.
        EXPECT_EQ(defaults, SharedText());
    }
    // These come before the valid answers, while nothing is stored yet. Kind and amount both have
    // to stay -1, so an answer such as "-1,3" may not leave its valid amount behind on its own.
    for (const char* answer : {"5,1", "-1,3", "1", "1,2,3", "a,1", ",", "1,"})
    {
        GrubsaveReward::HandleAnswer(Str(answer));
        EXPECT_EQ(-1, GrubsaveReward::GetKind()) << answer;
        EXPECT_EQ(-1, GrubsaveReward::GetAmount()) << answer;
    }
    // Any amount is stored; one of 0 is still pending, a negative one is not. Each part reads
    // as the platform reads an int: white space around it and a sign allowed.
    const struct
    {
        const char* answer;
        int32_t kind, amount;
        // Kind and amount both have to be 0 or more. "0,0" is therefore pending, while "2,-2" is
        // stored but not pending.
        bool pending;
    } stored[] = {{"4,7", 4, 7, true},   {"0,0", 0, 0, true},      {"2,-2", 2, -2, false},
                  {"3 ,5", 3, 5, true}, {" 1, +6 \r", 1, 6, true}};
    // Each answer replaces the one stored before it, so no clearing is needed between the rounds.
    // The last one, " 1, +6 \r", has to read as 1 and 6.
    for (const auto& c : stored)
    {
        GrubsaveReward::HandleAnswer(Str(c.answer));
        EXPECT_EQ(c.kind, GrubsaveReward::GetKind()) << c.answer;
        EXPECT_EQ(c.amount, GrubsaveReward::GetAmount()) << c.answer;
        EXPECT_EQ(c.pending, GrubsaveReward::IsPending()) << c.answer;
    }
}

TEST_F(CompanionRewardTest, AZeroRewardIsShownAndItsClaimOnlyDeletesTheKeys)
{
    GameObject* object = Make("reward display");
    object->SetActive(false);
    auto* display = object->AddComponent<RewardDisplay>();
    display->kindIcons = RewardDisplay::IconArray::New(5);
    display->amountLabel = Make("amount")->AddComponent<TextMesh>();
    GrubsaveReward::Store(0, 0);
    // Counter E is the one that kind 0 adds to, so an amount wrongly granted for this reward would
    // show up here.
    const int32_t before = GameProgress::GetTrackedCountE();
    object->SetActive(true);
    RunGameFrame();
    ASSERT_TRUE(IsAlive(display));
    EXPECT_EQ("x0", Utf8(display->amountLabel->get_text()));
    // With an amount of 0 there is nothing to add. The keys are still deleted, but the display
    // does not count as claimed and therefore stays for the second half of the test.
    display->Claim();
    EXPECT_EQ(before, GameProgress::GetTrackedCountE());
    EXPECT_EQ(-1, GrubsaveReward::GetKind());
    EXPECT_FALSE(display->claimed);
    RunGameFrame();
    EXPECT_TRUE(IsAlive(display)) << "nothing claimed, the display stays";

    // A kind without a counter adds to none, but the claim goes on and the display goes.
    GrubsaveReward::Store(7, 3);
    // The sum of the five counters is enough here, because kind 7 belongs to none of them and the
    // total must not move. Store() takes such a kind as it is, unlike HandleAnswer().
    const int32_t totals = GameProgress::GetTrackedCountA() + GameProgress::GetTrackedCountB() +
                           GameProgress::GetTrackedCountC() + GameProgress::GetTrackedCountD() +
                           GameProgress::GetTrackedCountE();
    // This display has no claim child to animate, so it goes within the next frame.
    display->Claim();
    RunGameFrame();
    EXPECT_FALSE(IsAlive(display));
    EXPECT_EQ(-1, GrubsaveReward::GetKind());
    EXPECT_EQ(totals, GameProgress::GetTrackedCountA() + GameProgress::GetTrackedCountB() +
                          GameProgress::GetTrackedCountC() + GameProgress::GetTrackedCountD() +
                          GameProgress::GetTrackedCountE());
}

TEST_F(CompanionRewardTest, TheTitleAsksAtItsStartAndShowsThePopupOnlyForAPendingReward)
{
    const struct
    {
        const char* file; // the reward index left, null: none
        bool popup;
        // Whether the reward is still in the shared defaults after the title's start. An index
        // that is no reward is removed without a popup, and a failed save shows the popup but
        // keeps the entry.
        bool left;
        bool saveFails = false;
    } cases[] = {{nullptr, false, false},
                 {"2", true, false},
                 {"0", true, false},
                 {"\"x\"", false, false},
                 {"2", true, true, true}};
    for (const auto& c : cases)
    {
        // A failed save keeps the reward for the next start.
        GameProgress::saveBlocked = c.saveFails;
        // A successful round leaves the kind and amount stored, since the title does not claim
        // them. The file and both keys are cleared, so that a popup can come only from what this
        // round leaves.
        std::filesystem::remove(SharedFile());
        GameProgress::DeleteKey(Str(GrubsaveReward::kKindKey), ProgressTarget::Local);
        GameProgress::DeleteKey(Str(GrubsaveReward::kAmountKey), ProgressTarget::Local);
        if (c.file != nullptr)
            Leave(c.file);
        GameObject* title = Make("title");
        // The menu asks for the reward at its start, so the title stays off until its panels and
        // the popup prefab are set.
        title->SetActive(false);
        auto* menu = title->AddComponent<MainMenu>();
        menu->mainPanel = Make("main");
        menu->optionsPanel = Make("options");
        menu->optionsPanel->SetActive(false);
        menu->overlayPanel = Make("overlay");
        menu->rewardPopupPrefab = Make("reward popup");
        title->SetActive(true);
        RunGameFrame();
        const std::string name = c.file != nullptr ? c.file : "none";
        // The popup is a copy of the prefab, and its name carries the "(Clone)" suffix, which
        // keeps the lookup from finding the prefab itself.
        GameObject* popup = GameObject::Find(Str("reward popup(Clone)"));
        EXPECT_EQ(c.popup, IsAlive(popup)) << name;
        if (IsAlive(popup))
        {
            EXPECT_EQ(-20.0F, popup->get_transform()->get_position().z) << name;
            // The cases with a popup use plain digits for the index, so the file's text can be
            // compared directly with the stored kind.
            EXPECT_EQ(std::string(c.file), std::to_string(GrubsaveReward::GetKind())) << name;
            EXPECT_EQ(1, GrubsaveReward::GetAmount()) << name;
            // The copy has to go before the next round, whose lookup by the same name would
            // otherwise find this one.
            ZozezEngine::Object::DestroyImmediate(popup, false);
        }
        EXPECT_EQ(c.left, Left()) << name << (c.saveFails ? " (save failed)" : "")
                                  << ": the reward goes once the title stored and saved it or found no reward";
        ZozezEngine::Object::DestroyImmediate(title, false);
    }
    // The block is static, so it is lifted here for the tests that follow.
    GameProgress::saveBlocked = false;
}

TEST_F(CompanionRewardTest, AClaimGrantsTheRewardOnceToItsCounter)
{
    GameObject* object = Make("reward display");
    object->SetActive(false);
    auto* display = object->AddComponent<RewardDisplay>();
    display->kindIcons = RewardDisplay::IconArray::New(5);
    // Real renderers fill the slots here, since this test checks that the icon of the stored kind
    // is switched on and that of kind 0 is off.
    for (int i = 0; i < 5; ++i)
    {
        GameObject* icon = Make("icon");
        (*display->kindIcons)[i] = icon->AddComponent<MeshRenderer>();
    }
    display->amountLabel = Make("amount")->AddComponent<TextMesh>();
    GrubsaveReward::Store(1, 4);
    const int32_t before = GameProgress::GetTrackedCountC();
    object->SetActive(true);
    RunGameFrame();
    EXPECT_EQ("x4", Utf8(display->amountLabel->get_text()));
    EXPECT_TRUE((*display->kindIcons)[1]->get_enabled());
    EXPECT_FALSE((*display->kindIcons)[0]->get_enabled());
    // Two presses within one frame. The first adds 4 to counter C and deletes the keys, so the
    // second finds no reward and the counter ends at 4 more, not 8.
    display->Claim();
    display->Claim();
    EXPECT_EQ(before + 4, GameProgress::GetTrackedCountC());
    EXPECT_EQ(-1, GrubsaveReward::GetKind()) << "the keys are gone after the claim";
    EXPECT_EQ(-1, GrubsaveReward::GetAmount());
}

// Each kind adds to its own counter and to no other.
TEST_F(CompanionRewardTest, EachKindIsClaimedIntoItsOwnCounter)
{
    using Counter = int32_t (*)();
    // The position in this array is the kind that adds to the counter: kind 0 to E, 1 to C, 2 to
    // D, 3 to B and 4 to A. It needs an entry for each of the kKinds kinds, as the loop compares
    // positions with kinds.
    const Counter counters[] = {&GameProgress::GetTrackedCountE, &GameProgress::GetTrackedCountC,
                                &GameProgress::GetTrackedCountD, &GameProgress::GetTrackedCountB,
                                &GameProgress::GetTrackedCountA};
    for (int32_t kind = 0; kind < GrubsaveReward::kKinds; ++kind)
    {
        SCOPED_TRACE(kind);
        // Read anew for each kind, because the claims of the earlier rounds have already raised
        // their counters.
        int32_t before[5];
        for (int i = 0; i < 5; ++i)
            before[i] = counters[i]();
        GameObject* object = Make("reward display");
        object->SetActive(false);
        auto* display = object->AddComponent<RewardDisplay>();
        display->kindIcons = RewardDisplay::IconArray::New(5);
        // The same amount of 3 is used for each kind, so the check below expects 3 at the kind's
        // own position and no change at the other four.
        GrubsaveReward::Store(kind, 3);
        object->SetActive(true);
        RunGameFrame();
        display->Claim();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(before[i] + (i == kind ? 3 : 0), counters[i]()) << "counter of kind " << i;
    }
}

// The display goes at its start without its icons or without a pending reward.
TEST_F(CompanionRewardTest, TheDisplayStaysOnlyWithItsIconsAndAPendingReward)
{
    const struct
    {
        bool icons;
        int32_t kind, amount;
        // The display needs both the icon array and a pending reward. A kind or an amount of -1
        // means that nothing is pending, even when the other value is valid.
        bool stays;
    } cases[] = {{true, 2, 1, true}, {false, 2, 1, false}, {true, -1, 1, false}, {true, 2, -1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.icons << " " << c.kind << "," << c.amount);
        GameObject* object = Make("reward display");
        object->SetActive(false);
        auto* display = object->AddComponent<RewardDisplay>();
        if (c.icons)
            display->kindIcons = RewardDisplay::IconArray::New(5);
        GrubsaveReward::Store(c.kind, c.amount);
        object->SetActive(true);
        RunGameFrame();
        // Another frame after the start shows that a display which may stay is not removed a
        // moment later.
        RunGameFrame();
        EXPECT_EQ(c.stays, IsAlive(object));
    }
}

// The claim plays the claim child's animation with the label's placeholder replaced; a
// display missing the label child goes at once, unanimated.
TEST_F(CompanionRewardTest, TheClaimAnimatesOnlyWithBothChildrenAndDoesNotSaveTheProgress)
{
    for (bool withLabel : {true, false})
    {
        SCOPED_TRACE(withLabel ? "with the label" : "without the label");
        GameObject* claim = nullptr;
        RewardDisplay* display = MakeClaimDisplay(claim);
        GameObject* object = display->get_gameObject();
        TextMesh* label = nullptr;
        if (withLabel)
        {
            GameObject* labelObject = Make(RewardDisplay::kClaimLabel);
            labelObject->get_transform()->set_parent(claim->get_transform());
            label = labelObject->AddComponent<TextMesh>();
            // The placeholder stands in the text twice, so replacing just the first one would fail
            // the comparison below.
            label->set_text(Str(std::string(RewardDisplay::kPlaceholder) + ": got " + RewardDisplay::kPlaceholder + "!"));
        }
        GrubsaveReward::Store(3, 2);
        object->SetActive(true);
        RunGameFrame();
        // Without the label child the claim has nothing to wait for and the object is gone by the
        // next check. With it the object lives until the clip ends.
        display->Claim();
        // Granting the reward and deleting its keys change the progress store, and the store must
        // still count as unsaved when Claim() returns.
        EXPECT_TRUE(GameProgress::get_Store()->get_IsDirty()) << "the claim saves nothing itself";
        RunGameFrame(0.1);
        EXPECT_EQ(withLabel, IsAlive(object)) << "animating, or gone at once";
        if (!withLabel)
            continue;
        EXPECT_TRUE(display->claimed);
        EXPECT_EQ(std::string(RewardDisplay::kClaimedText) + ": got " + RewardDisplay::kClaimedText + "!",
                  Utf8(label->get_text()))
            << "every placeholder is replaced";
        // A reward stored while the claim plays is granted by the next press.
        GrubsaveReward::Store(2, 5);
        const int32_t counted = GameProgress::GetTrackedCountD();
        // The claimed flag of the running claim must not block this press: the keys are back, so
        // the 5 of kind 2 go to counter D. A repeated press without a new reward adds nothing,
        // because the keys are gone.
        display->Claim();
        EXPECT_EQ(counted + 5, GameProgress::GetTrackedCountD());
        // Waits up to 30 frames, or 3 s, and stops as soon as the object is gone. The limit keeps
        // a display that stays from looping without end.
        for (int i = 0; i < 30 && IsAlive(object); ++i)
            RunGameFrame(0.1);
        EXPECT_FALSE(IsAlive(object)) << "gone when the animation ends";
    }
}

// Switched off mid-claim, the display goes; switched off before a claim, it stays.
TEST_F(CompanionRewardTest, ADisplaySwitchedOffWhileItsClaimPlaysGoes)
{
    for (bool claiming : {true, false})
    {
        SCOPED_TRACE(claiming ? "claiming" : "not claiming");
        GameObject* claim = nullptr;
        RewardDisplay* display = MakeClaimDisplay(claim);
        GameObject* object = display->get_gameObject();
        // The label child has no TextMesh here. Its presence is enough for the claim to animate,
        // which the check that the object still lives after 0.1 s relies on.
        Make(RewardDisplay::kClaimLabel)->get_transform()->set_parent(claim->get_transform());
        GrubsaveReward::Store(3, 2);
        object->SetActive(true);
        RunGameFrame();
        if (claiming)
            display->Claim();
        RunGameFrame(0.1);
        ASSERT_TRUE(IsAlive(object));
        // Switching off in the middle of the claim has to remove the display, since it must not
        // come back half claimed. Without a claim the same step leaves it in place for a later
        // activation.
        object->SetActive(false);
        RunGameFrame(0.1);
        EXPECT_EQ(!claiming, IsAlive(object));
        if (IsAlive(object))
            ZozezEngine::Object::DestroyImmediate(object, false);
    }
}

// Kinds 0 to 4 add to the counters E, C, D, B and A, and to no other; a display with nothing
// pending, or without its icons, goes at its start.
TEST_F(CompanionRewardTest, EachKindAddsToItsOwnCounterAndADisplayWithNothingToShowGoes)
{
    // Returns the counters in the order A to E, so that one comparison of two lists covers the
    // counter that should change and the four that should not.
    const auto counters = []
    {
        return std::vector<int32_t>{GameProgress::GetTrackedCountA(), GameProgress::GetTrackedCountB(),
                                    GameProgress::GetTrackedCountC(), GameProgress::GetTrackedCountD(),
                                    GameProgress::GetTrackedCountE()};
    };
    // Starts a display on whatever reward is stored at that moment. The display may already be
    // destroyed when this returns, so callers have to ask IsAlive() before they use the pointer.
    const auto display = [this](bool icons)
    {
        GameObject* object = Make("reward display");
        object->SetActive(false);
        auto* shown = object->AddComponent<RewardDisplay>();
        if (icons)
            shown->kindIcons = RewardDisplay::IconArray::New(5);
        object->SetActive(true);
        RunGameFrame();
        return shown;
    };
    // Holds for each kind the position of its counter in the list above: kind 0 gives 4, which is
    // E, and kind 4 gives 0, which is A.
    const int32_t counterOfKind[] = {4, 2, 3, 1, 0}; // E, C, D, B, A
    for (int32_t kind = 0; kind < 5; ++kind)
    {
        // The amounts run from 2 to 6 and differ by kind, so a wrong amount is noticed as well as
        // a wrong counter.
        GrubsaveReward::Store(kind, kind + 2);
        std::vector<int32_t> expected = counters();
        expected[counterOfKind[kind]] += kind + 2;
        RewardDisplay* shown = display(true);
        ASSERT_TRUE(IsAlive(shown)) << kind;
        shown->Claim();
        EXPECT_EQ(expected, counters()) << "kind " << kind;
    }

    // The last claim of the loop deleted the keys, which is why nothing is pending here.
    EXPECT_FALSE(IsAlive(display(true))) << "nothing pending";
    GrubsaveReward::Store(1, 1);
    EXPECT_FALSE(IsAlive(display(false))) << "no icons";
    EXPECT_TRUE(GrubsaveReward::IsPending()) << "going leaves the reward stored";
}

// For tests that install a recorder double or sign in to the Game Center double, both of which
// outlast the objects of a test.
class RecordButtonTest : public ScreenTest
{
protected:
    // Removes the recorder and resets Game Center before the base fixture ends the test, so a
    // later test does not find the doubles of this one.
    void TearDown() override
    {
        Recorder::InstallRecorder(nullptr);
        ScriptedGameCenter::Reset();
        ScreenTest::TearDown();
    }
};

TEST_F(RecordButtonTest, PressesStartPauseAndResumeTheRecording)
{
    // The test keeps its own share of the recorder, so the calls can still be read after another
    // one has been installed.
    auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
    Recorder::InstallRecorder(recorder);
    GameObject* object = Make("record");
    object->AddComponent<BoxCollider>();
    auto* button = object->AddComponent<RecordButton>();
    RunGameFrame();
    // The spawner leaves it unbound: its press method comes from its prefab, not from itself.
    button->OnInputEvent(InputEventKind::kPressed, Vector3());
    button->OnInputEvent(InputEventKind::kReleased, Vector3());
    EXPECT_TRUE(recorder->calls.empty());
    // The press method is called directly, as a bound button would do. One method serves all three
    // steps and picks start, pause or resume from the recorder's state.
    button->OnPressed();
    EXPECT_TRUE(m_Flow->get_HasRecording());
    button->OnPressed();
    button->OnPressed();
    EXPECT_EQ((std::vector<std::string>{"start", "pause", "resume"}), recorder->calls);

    Recorder::InstallRecorder(nullptr); // Linux's own kit: nothing records
    EXPECT_FALSE(GameplayRecorder::isSupported());
    // A press without a recorder must do no harm, and afterwards the recording may not be reported
    // as running.
    button->OnPressed();
    EXPECT_FALSE(GameplayRecorder::isRecording());
}

// The icon says what the next press does, each press logs its event with the level's key, and
// every start (also each press while nothing records) reports the recording achievement.
TEST_F(RecordButtonTest, TheIconEventsAndAchievementFollowTheRecordersState)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/events.jsonl";
    logger->logPath = Str(path);
    // The logger writes to the file only with analytics switched on, so this has to be set before
    // the first press.
    m_Settings->settings->analyticsEnabled = true;
    // In a special level the flow's scene key is the level's name.
    FieldOf<int32_t>(m_Flow, "levelKind") = 3;
    FieldOf<System::String*>(m_Flow, "specialLevelName") = Str("RecordLevel");
    // Reads the event lines and then deletes the file, so each call returns just the events since
    // the one before, and an empty list when no file was written.
    auto logged = [&path]
    {
        std::ifstream in(path);
        std::vector<std::string> events;
        for (std::string line; std::getline(in, line);)
        {
            const bool record = line.find(RecordButton::kRecordEvent) != std::string::npos;
            const bool pause = line.find(RecordButton::kPauseEvent) != std::string::npos;
            EXPECT_NE(std::string::npos, line.find("\"level\":\"RecordLevel\"")) << "the level's key: " << line;
            // A line that names neither event, or both, gives "?" and so fails the comparison with
            // the expected list.
            events.push_back(record == pause ? "?" : (record ? "record" : "pause"));
        }
        std::filesystem::remove(path);
        return events;
    };
    Make("achievements")->AddComponent<AchievementManager>();
    auto* table = Make("data table")->AddComponent<DataTable>();
    auto* listener = Make("sign-in")->AddComponent<EventListener>();
    std::shared_ptr<GameKit::ScriptedGameKit> gameCenter;
    // A fresh sign-in: Game Center itself drops a second report of a completed achievement.
    auto signIn = [&]
    {
        ScriptedGameCenter::Reset();
        gameCenter = ScriptedGameCenter::InstallWithEmptyTable(table);
        ScriptedGameCenter::SignIn(*gameCenter, listener,
                                   Managed::FindMethod(Managed::ClassOf<EventListener>(), "OnDone", 1, 0));
    };
    signIn();
    // A frame is run first, so that a report made by the press can reach the Game Center double
    // before it is taken.
    auto reported = [&]
    {
        RunGameFrame();
        return ScriptedGameCenter::TakeReported(*gameCenter);
    };
    // The expected report is the achievement's name with 100, which means completed at the first
    // start.
    const std::vector<std::string> once = {std::string(RecordButton::kAchievement) + " 100"};

    auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
    Recorder::InstallRecorder(recorder);
    GameObject* object = Make("record");
    // The button asks for its icon at its start, so the object stays off until the animator has a
    // clip for both icons.
    object->SetActive(false);
    object->AddComponent<MeshFilter>();
    auto* animator = object->AddComponent<SpriteAnimator>();
    animator->prepared = true; // no atlas here: the icons' frames show no mesh
    animator->filter = object->GetComponent<MeshFilter>();
    for (const char* name : {RecordButton::kRecordIcon, RecordButton::kPauseIcon})
    {
        SpriteAnimationClip* clip = SpriteAnimationClip::New(name, false);
        clip->frames->Add(SpriteAnimationFrame::New(name, 1.0F));
        animator->clips->Add(clip);
    }
    object->AddComponent<BoxCollider>();
    auto* button = object->AddComponent<RecordButton>();
    object->SetActive(true);
    RunGameFrame();
    // A clip that was asked for but not yet taken up waits in next, so that one is looked at first
    // and current only when nothing waits. The answer is thus the icon last requested, without
    // running a frame.
    auto icon = [animator]
    {
        SpriteAnimationClip* asked = animator->next != nullptr ? animator->next : animator->current;
        return asked != nullptr ? Utf8(asked->name) : std::string("none");
    };
    EXPECT_EQ(RecordButton::kRecordIcon, icon()) << "shown at start";

    button->OnPressed();
    EXPECT_EQ(RecordButton::kPauseIcon, icon());
    EXPECT_EQ((std::vector<std::string>{"record"}), logged());
    EXPECT_EQ(once, reported()) << "a start";
    button->OnPressed();
    EXPECT_EQ(RecordButton::kRecordIcon, icon()) << "paused: the next press records again";
    EXPECT_EQ((std::vector<std::string>{"pause"}), logged());
    button->OnPressed();
    EXPECT_EQ(RecordButton::kPauseIcon, icon());
    EXPECT_EQ((std::vector<std::string>{"record"}), logged()) << "a resume logs the start's event";
    EXPECT_TRUE(reported().empty()) << "a resume is no start";
    EXPECT_EQ((std::vector<std::string>{"start", "pause", "resume"}), recorder->calls);

    // Without the service nothing records: every press is a start again.
    Recorder::InstallRecorder(nullptr);
    // The earlier presses set this flag. It is cleared so that the check in the loop shows that a
    // press sets it even when nothing can record.
    m_Flow->set_HasRecording(false);
    for (int press = 0; press < 2; ++press)
    {
        SCOPED_TRACE(press);
        signIn();
        button->OnPressed();
        // Nothing is being recorded after the press, so the icon has to keep offering a start and
        // must not switch to the pause.
        EXPECT_EQ(RecordButton::kRecordIcon, icon());
        EXPECT_EQ((std::vector<std::string>{"record"}), logged());
        EXPECT_TRUE(m_Flow->get_HasRecording());
        EXPECT_EQ(once, reported());
    }
}

TEST_F(ScreenTest, TheScreenEffectAnswersOnlyItsCodesAndRefreshesTheStats)
{
    auto* hub = Make("hub")->AddComponent<EventManager>();
    GameObject* panelObject = Make("stats");
    GameObject* counter = Make(StatsPanel::kCounterNames[0]);
    counter->get_transform()->set_parent(panelObject->get_transform());
    GameObject* label = Make(StatsPanel::kCounterLabel);
    // The "-" is replaced by "0" before any event with the right code comes, so the panel has
    // filled the label by itself at its start.
    label->AddComponent<TextMesh>()->set_text(Str("-"));
    label->get_transform()->set_parent(counter->get_transform());
    auto* panel = panelObject->AddComponent<StatsPanel>();
    GameObject* object = Make("effect");
    // The effect copies its prefab and subscribes to the hub at its start, so the codes, the panel
    // and the prefab have to be set while it is off.
    object->SetActive(false);
    auto* effect = object->AddComponent<ScreenEventEffect>();
    effect->countersPanel = panel;
    effect->eventCodes = Managed::Array<int32_t>::New(1);
    (*effect->eventCodes)[0] = 23;
    GameObject* burst = Make("burst prefab");
    burst->AddComponent<ZozezEngine::ParticleSystem>();
    effect->effectPrefab = burst;
    object->get_transform()->set_position(Vector3(2.0F, -3.0F, 1.0F));
    object->SetActive(true);
    RunGameFrame();
    ZozezEngine::ParticleSystem* system = effect->effect;
    ASSERT_NE(nullptr, system);
    ASSERT_NE(burst, system->get_gameObject()) << "the prefab's copy";
    // The copy was made by the effect and not by Make(), so its id is added by hand to the
    // fixture's list.
    m_Made.push_back(system->get_gameObject()->GetInstanceID());
    EXPECT_FALSE(system->get_isPlaying()) << "stopped until a code comes";
    // The label still shows the 0 from the start and a refresh would turn it into 7, so the label
    // tells whether an event reached the panel.
    GameProgress::SetTrackedCountC(7);
    hub->RaiseScreenEvent(5);
    EXPECT_EQ("0", Utf8(label->GetComponent<TextMesh>()->get_text())) << "another code leaves the panel";
    EXPECT_FALSE(system->get_isPlaying()) << "and plays nothing";
    hub->RaiseScreenEvent(23);
    EXPECT_EQ("7", Utf8(label->GetComponent<TextMesh>()->get_text()));
    EXPECT_TRUE(system->get_isPlaying());
    EXPECT_EQ(Vector3(2.0F, -3.0F, 1.0F), system->get_transform()->get_position()) << "at the effect's place";
    // A second event plays the same system again, where the effect is now.
    object->get_transform()->set_position(Vector3(-1.0F, 0.0F, 0.0F));
    hub->RaiseScreenEvent(23);
    EXPECT_EQ(effect->effect, system);
    EXPECT_EQ(Vector3(-1.0F, 0.0F, 0.0F), system->get_transform()->get_position());
    EXPECT_TRUE(system->get_isPlaying());

    // Gone, the effect no longer hears the hub: its copy stays still and the panel as it was.
    ZozezEngine::Object::DestroyImmediate(object);
    // The copy outlives the effect and is still playing from the last event. It has to be stopped
    // first, or a replay could not be told from the old play.
    system->Stop();
    // From here on the counter is 9 while the label reads 7, so any refresh by the destroyed
    // effect or by the two below would change the label.
    GameProgress::SetTrackedCountC(9);
    hub->RaiseScreenEvent(23);
    EXPECT_FALSE(system->get_isPlaying());
    EXPECT_EQ("7", Utf8(label->GetComponent<TextMesh>()->get_text()));

    // Without a prefab, or with one holding no particle system, the start raises before it
    // subscribes: such an effect never answers.
    GameObject* empty = Make("empty prefab");
    for (GameObject* prefab : {static_cast<GameObject*>(nullptr), empty})
    {
        GameObject* bare = Make("bare effect");
        bare->SetActive(false);
        auto* lone = bare->AddComponent<ScreenEventEffect>();
        lone->countersPanel = panel;
        lone->eventCodes = Managed::Array<int32_t>::New(1);
        (*lone->eventCodes)[0] = 23;
        lone->effectPrefab = prefab;
        // Captures the log from before the activation, because the exception is raised in the
        // start during the next frame. A missing prefab and a prefab without a particle system
        // have to give different exceptions.
        LogCapture log;
        bare->SetActive(true);
        RunGameFrame();
        EXPECT_TRUE(log.Contains(prefab == nullptr ? "ArgumentException: " : "NullReferenceException"))
            << log.Text();
        // The panel is assigned and the code matches, so a label that stays at 7 shows that the
        // failed start left no subscription behind.
        hub->RaiseScreenEvent(23);
        EXPECT_EQ("7", Utf8(label->GetComponent<TextMesh>()->get_text())) << (prefab == nullptr ? "none" : "empty");
    }
}
// The screen effect and the currency purchases play the game data's purchase clip as a one-shot
// through the sound manager every time, even for a data set without the clip.
TEST_F(ScreenTest, TheScreenEffectAndTheCurrencyPurchasesAlwaysPlayThePurchaseClip)
{
    Make("sound")->AddComponent<SoundManager>();
    auto* hub = Make("hub")->AddComponent<EventManager>();
    GameObject* object = Make("effect");
    object->SetActive(false);
    auto* effect = object->AddComponent<ScreenEventEffect>();
    effect->eventCodes = Managed::Array<int32_t>::New(1);
    (*effect->eventCodes)[0] = 23;
    GameObject* burst = Make("burst prefab");
    burst->AddComponent<ZozezEngine::ParticleSystem>();
    effect->effectPrefab = burst;
    object->SetActive(true);
    RunGameFrame();
    // A one-shot sound lives in an object of this name, so finding it shows that a play was
    // requested, even when there is no clip to hear.
    auto oneShot = [] { return ZozezEngine::IsAlive(GameObject::Find(Str("One shot audio"))); };
    m_Data->purchaseClip = nullptr;
    // Both ways of playing go through the same checks. The first needs the effect started above,
    // which listens for code 23; the second is a plain static call.
    const std::vector<std::pair<const char*, std::function<void()>>> plays = {
        {"screen effect", [&] { hub->RaiseScreenEvent(23); }},
        {"currency purchase", [] { CurrencyPurchase::PlayPurchaseSound(); }},
    };
    for (const auto& [name, play] : plays)
    {
        // No one-shot object may be left over from the round before, or the check after play()
        // would pass without a new sound.
        ASSERT_FALSE(oneShot()) << name;
        play();
        EXPECT_TRUE(oneShot()) << name << " plays without a clip";
        // A one-shot without a clip is gone after this frame, which clears the way for the next
        // round's first check.
        RunGameFrame();
    }
}
} // namespace MenuExtras
} // namespace ScreenTests
