// What a level takes and gives at its start and end beside its states: its challenges from
// the objectives (report label, panels, limits), its sounds and ambient loop, the level
// extras, its name record, finding its place when opened on its own, and the build variant
// that reacts to the application's pauses.

#include "tests/game/FieldOf.h"
#include "tests/game/levels/LevelTestFixture.h"

#include "Runtime/Serialize/ResourceManager.h"
#include "game/flow/FlowNames.h"
#include "game/flow/LevelPreloader.h"
#include "game/flow/LoadingScreen.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelGlue.h"
#include "game/levels/LevelSoundSet.h"
#include "game/core/GameTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Quaternion.h"
#include "game/screens/ContraptionSlotChoice.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/ObjectivesPanel.h"
#include "platform/recorder/ScriptedRecorder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

namespace LevelManagerTests
{
namespace
{
System::String* StartupText(const std::string& text)
{
    return Managed::NewString(text.c_str());
}

// The helpers rely on one order: everything a test puts in the scene or the game data has to be
// there before StartedLevel, because the start-up is what looks for it. Clips are told apart by
// name, so MakeSounds and Playing must agree on the names.
class LevelStartupTest : public LevelManagerTest
{
protected:
    ZozezEngine::AudioClip* MakeClip(const char* name) { return MakeSilentClip(name, 0.1); }

    // A sound manager and a sound set in the game data, each clip named after its field.
    LevelSoundSet* MakeSounds()
    {
        Make("sound manager")->AddComponent<SoundManager>();
        auto* sounds = static_cast<LevelSoundSet*>(
            ZozezEngine::ScriptableObject::CreateInstance(ZozezEngine::TypeOf<LevelSoundSet>()));
        sounds->buildClipA = MakeClip("buildA");
        sounds->buildClipB = MakeClip("buildB");
        sounds->buildClipC = MakeClip("buildC");
        sounds->playClip = MakeClip("play");
        sounds->hintClip = MakeClip("hint");
        sounds->closeClip = MakeClip("close");
        sounds->completionClipA = MakeClip("completeA");
        sounds->completionClipB = MakeClip("completeB");
        sounds->ambientSources = LevelSoundSet::SourceArray::New(7);
        // Ambient entries count from 1 while the array counts from 0, so "ambient5" sits at index
        // 4. This matches the numbers LevelManager::AmbientEntry returns, where 0 stands for no
        // entry.
        for (int32_t entry = 1; entry <= 7; ++entry)
        {
            const std::string name = "ambient" + std::to_string(entry);
            auto* source = Make(name.c_str())->AddComponent<ZozezEngine::AudioSource>();
            // These sources are live objects of the scene and Playing looks at every one it finds.
            // They must stay silent, or a count of 1 for an ambient clip would no longer mean the
            // level's own loop.
            source->set_playOnAwake(false);
            source->set_clip(MakeClip(name.c_str()));
            (*sounds->ambientSources)[entry - 1] = source;
        }
        // The level takes its sounds from the game data, so this must be set before the level
        // starts if the ambient loop is to be found at start-up.
        m_Data->levelSounds = sounds;
        return sounds;
    }

    // How many sources of the scene play each clip.
    static std::map<std::string, int> Playing()
    {
        // Counts add up per clip name: two sources playing "play" give 2. A clip nobody plays has
        // no entry, and reading it with the index operator gives 0, which the tests use to check
        // for silence.
        std::map<std::string, int> playing;
        auto* sources = ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::AudioSource>());
        for (int32_t i = 0; sources != nullptr && i < sources->m_Length; ++i)
        {
            auto* source = static_cast<ZozezEngine::AudioSource*>((*sources)[i]);
            // The order of the tests matters: a destroyed source must be ruled out before it is
            // asked anything, and a source without a clip before the clip's name is read.
            if (ZozezEngine::IsAlive(source) && source->get_isPlaying() && source->get_clip() != nullptr)
                ++playing[Managed::ToUtf8(source->get_clip()->get_name())];
        }
        return playing;
    }

    // The prepare function gets the manager before its start-up reads it, so components, the
    // interface prefab, the slot choice and switches such as specialLevel set there take part in
    // the start.
    LevelManager* StartedLevel(const std::function<void(LevelManager*)>& prepare = nullptr)
    {
        return StartSavedLevel(true, nullptr, prepare);
    }

    // Goes through the dispatcher as the game's own events do, so it also tests that the level
    // listens, which a direct SetGameState call would not.
    static void Send(int32_t code) { EventDispatcher<GameEvent>::Send(GameEvent(code)); }
};

// Walks one level through its challenge data in order, each step building on the last: limits,
// goal bonus, label, stored achievements, the panels and at last a list cut to one entry. The
// progress stored on the way is kept, so the steps cannot be reordered freely.
TEST_F(LevelStartupTest, TheChallengesComeFromTheObjectivesAndReachTheLabelTheLimitsAndThePanels)
{
    ZozezEngine::GameObject* root = m_HudRoot;
    ZozezEngine::GameObject* goal = m_GoalPanel->get_gameObject();
    auto* goalObjectives = goal->AddComponent<ObjectivesPanel>();
    ZozezEngine::GameObject* results = Make(LevelNames::kResultsPanelPath);
    results->get_transform()->set_parent(root->get_transform());
    results->AddComponent<ResultsPanel>();
    auto* resultObjectives = results->AddComponent<ObjectivesPanel>();
    ZozezEngine::GameObject* shown = Make(LevelNames::kObjectivesPanelPath);
    shown->get_transform()->set_parent(root->get_transform());
    auto* hudObjectives = shown->AddComponent<ObjectivesPanel>();
    // The panel starts with a different, empty list, so finding the level's list in it later shows
    // that the level handed it over.
    hudObjectives->set_Objectives(LevelObjectiveSet::ObjectiveList::New());

    LevelObjectiveSet::ObjectiveList* list = nullptr;
    LevelManager* level = StartedLevel(
        [&](LevelManager* manager)
        {
            auto* set = manager->get_gameObject()->AddComponent<LevelObjectiveSet>();
            list = set->get_Objectives();
            // Indexed by id - 1. The third value is not used, since challenge 3 is a plain
            // LevelChallenge and the cast below gives null for it.
            const float limits[] = {30.0F, 45.0F, 0.0F};
            for (int32_t id = 1; id <= 3; ++id)
            {
                ZozezEngine::GameObject* holder = Make("objective");
                LevelChallenge* objective = id < 3 ? holder->AddComponent<TimedChallenge>()
                                                   : holder->AddComponent<LevelChallenge>();
                objective->id = id;
                // Challenge 2 is the untracked one. It tells apart what applies to every timed
                // challenge from what applies to tracked ones.
                objective->tracked = id != 2;
                if (auto* timed = Managed::As<TimedChallenge>(objective))
                    timed->limit = limits[id - 1];
                list->Add(objective);
            }
        });
    // The very same list object is expected, not an equal copy; the removals at the end of the
    // test work on the level's list for this reason.
    ASSERT_EQ(list, level->get_Challenges());
    // Two limits for three challenges: the plain one adds no entry, not even a zero.
    EXPECT_EQ((std::vector<float>{30.0F, 45.0F}),
              std::vector<float>(level->get_ChallengeLimits()->begin(), level->get_ChallengeLimits()->end()));
    EXPECT_EQ(45.0F, level->get_LargestLimit());
    EXPECT_EQ(45.0F, level->get_InitialBestLimit());
    // With a bonus of 5 the limits go from 30 and 45 to 35 and 50, the untracked one included. The
    // largest limit gets 5 for each of the two entries, 45 + 5 + 5 = 55, so afterwards it is no
    // longer the maximum of the list.
    level->AddGoalBonus(5.0F);
    EXPECT_EQ((std::vector<float>{35.0F, 50.0F}),
              std::vector<float>(level->get_ChallengeLimits()->begin(), level->get_ChallengeLimits()->end()));
    EXPECT_EQ(55.0F, level->get_LargestLimit()) << "the largest limit grows once per limit";
    EXPECT_EQ(35.0F, Managed::As<TimedChallenge>(list->Get(0))->limit) << "a tracked timed challenge's time";
    EXPECT_EQ(45.0F, Managed::As<TimedChallenge>(list->Get(1))->limit) << "an untracked one keeps its time";
    EXPECT_EQ(5.0F, level->get_GoalBonus());

    System::String* name = StartupText(m_Name);
    EXPECT_EQ(LevelFlowNames::kChallengeLabelOpen, Managed::ToUtf8(level->GetChallengeLabel()));
    GameProgress::SetIndexedEntry(name, 2);
    EXPECT_EQ(std::string(LevelFlowNames::kChallengeLabelOpen) + LevelFlowNames::kChallengeSuffix2,
              Managed::ToUtf8(level->GetChallengeLabel()))
        << "the second challenge is stored as achieved under its number";
    // Challenge 2 was stored before challenge 1, yet the suffixes come out as 1 then 2: the label
    // follows the challenge numbers, not the order of achievement.
    GameProgress::SetIndexedEntry(name, 1);
    EXPECT_EQ(std::string(LevelFlowNames::kChallengeLabelOpen) + LevelFlowNames::kChallengeSuffix1 +
                  LevelFlowNames::kChallengeSuffix2,
              Managed::ToUtf8(level->GetChallengeLabel()));
    GameProgress::MarkNameB(name);
    EXPECT_EQ(std::string(LevelFlowNames::kChallengeLabelDone) + LevelFlowNames::kChallengeSuffix1 +
                  LevelFlowNames::kChallengeSuffix2,
              Managed::ToUtf8(level->GetChallengeLabel()))
        << "a level marked done takes the other base label";
    // Custom mode wins over everything stored: the level is marked done and has two achievements,
    // and the label is still the one for no challenges.
    level->customMode = true;
    EXPECT_EQ(LevelFlowNames::kChallengeLabelNone, Managed::ToUtf8(level->GetChallengeLabel()));
    level->customMode = false;

    // A stored achievement counts only for a tracked challenge whose test passes now.
    LevelChallenge* plain = list->Get(2);
    // At this point numbers 1 and 2 are stored. The following checks add the missing conditions
    // for challenge 3 one at a time, passing, stored and tracked, and the answer is true just when
    // all three hold.
    EXPECT_FALSE(level->AnyStoredChallengeAchieved()) << "the stored timed challenges fail their test";
    plain->achieved = true;
    EXPECT_FALSE(level->AnyStoredChallengeAchieved()) << "passes, but not stored";
    GameProgress::SetIndexedEntry(name, 3);
    EXPECT_TRUE(level->AnyStoredChallengeAchieved());
    plain->tracked = false;
    EXPECT_FALSE(level->AnyStoredChallengeAchieved()) << "stored and passing, but not tracked";
    plain->tracked = true;

    EXPECT_EQ(list, hudObjectives->objectives) << "the interface's panel, made before the list was read";
    EXPECT_NE(list, goalObjectives->objectives) << "not handed before the overview";
    // State 4 is the overview. The goal panel gets its list on entering it, not at start-up,
    // unlike the panel of the interface checked above.
    level->SetGameState(4);
    EXPECT_EQ(list, goalObjectives->objectives) << "the overview's goal panel";
    EXPECT_NE(list, resultObjectives->objectives) << "not handed before the results";
    level->CompleteLevel();
    EXPECT_EQ(list, resultObjectives->objectives) << "the results panel";

    // One objective: the label of a level without challenges.
    list->RemoveAt(2);
    // Taking index 2 out first keeps index 1 valid, and challenge 1 is what remains.
    list->RemoveAt(1);
    // Collected again by hand because the list shrank after start-up. One entry is enough for the
    // label without challenges, although the level is still marked done and its achievements are
    // still stored.
    level->CollectChallenges();
    EXPECT_EQ(LevelFlowNames::kChallengeLabelNone, Managed::ToUtf8(level->GetChallengeLabel()));
}

// A level with neither a challenge holder nor an objective set has an empty challenge list,
// which the overview's goal panel and the results panel are handed like any other.
TEST_F(LevelStartupTest, ALevelWithoutChallengesHasAnEmptyListThePanelsTake)
{
    ZozezEngine::GameObject* goal = m_GoalPanel->get_gameObject();
    auto* goalObjectives = goal->AddComponent<ObjectivesPanel>();
    // Cleared so that the list found here later can only have come from the level entering its
    // overview.
    goalObjectives->objectives = nullptr;
    ZozezEngine::GameObject* results = Make(LevelNames::kResultsPanelPath);
    results->get_transform()->set_parent(m_HudRoot->get_transform());
    auto* resultsPanel = results->AddComponent<ResultsPanel>();

    LevelManager* level = StartedLevel();
    // No objective set is made for a level without challenges, while a level with a challenge
    // holder gets one beside its manager.
    ASSERT_EQ(nullptr, LevelObjectiveSet::Of(level));
    auto* list = Managed::As<LevelObjectiveSet::ObjectiveList>(level->get_Challenges());
    ASSERT_NE(nullptr, list);
    // The list exists but is empty, so the panels can take it without a special case for null. The
    // limits are empty too and the largest limit falls back to 0.
    EXPECT_EQ(0, list->get_Count());
    EXPECT_EQ(0, level->get_ChallengeLimits()->Count());
    EXPECT_EQ(0.0F, level->get_LargestLimit());
    level->SetGameState(4);
    EXPECT_EQ(list, goalObjectives->objectives);
    level->CompleteLevel();
    EXPECT_EQ(static_cast<System::Object*>(list), resultsPanel->get_Challenges());
}

// The level's data holds its challenges under the holder: each child in order, one without
// a challenge an empty entry; sorted by kind (empty entries last), numbered by the sorted
// place, refreshed, and a challenge beside a time limit replaced by a timed one; shared with
// the screens' objective set.
TEST_F(LevelStartupTest, TheHoldersChildrenAreSortedNumberedRefreshedAndConverted)
{
    // The children are added as build, none, slow, carried, fast, and must come out as slow, fast,
    // carried, build, none. The mixed order makes sure the result comes from the sorting and not
    // from the order of the children.
    ZozezEngine::GameObject* holder = Make(LevelNames::kChallengeHolder);
    auto child = [&](const char* name)
    {
        ZozezEngine::GameObject* made = Make(name);
        made->get_transform()->set_parent(holder->get_transform());
        return made;
    };
    auto* build = child("build")->AddComponent<BuildChallenge>();
    build->kind = BuildChallenge::kKindAllAttached;
    child("no challenge");
    auto* slow = child("slow")->AddComponent<TimedChallenge>();
    slow->kind = TimedChallenge::kKindTimed;
    slow->limit = 45.0F;
    // A wrong number and a stale achievement on purpose: start-up must overwrite the first with 1
    // and clear the second.
    slow->id = 9;
    slow->achieved = true;
    ZozezEngine::GameObject* carried = child("carried");
    auto* plain = carried->AddComponent<LevelChallenge>();
    // The expected order puts this kind after the timed ones and before the build challenge. Its
    // conversion to a timed challenge does not move it forward: it stays third.
    plain->kind = 4;
    plain->get_Icons()->Add(ObjectiveIcon::New(Make("icon"), ZozezEngine::Vector3(1.0F, 0.0F, 0.0F), 1.0F));
    plain->information = Make("information");
    carried->AddComponent<ChallengeTimeLimit>()->seconds = 20.0F;
    auto* fast = child("fast")->AddComponent<TimedChallenge>();
    fast->kind = TimedChallenge::kKindTimed;
    fast->limit = 30.0F;
    // A timed challenge beside a time limit is replaced all the same.
    fast->get_gameObject()->AddComponent<ChallengeTimeLimit>()->seconds = 25.0F;

    LevelManager* level = StartedLevel();
    auto* list = Managed::As<LevelObjectiveSet::ObjectiveList>(level->get_Challenges());
    ASSERT_NE(nullptr, list);
    ASSERT_EQ(5, list->get_Count());
    // Slow and fast are of the same kind, and slow stays first although its limit of 45 is the
    // longer one. Equal kinds keep the order of the children; the limit plays no part.
    EXPECT_EQ(slow, list->Get(0));
    auto* retimed = Managed::As<TimedChallenge>(list->Get(1));
    ASSERT_NE(nullptr, retimed);
    EXPECT_NE(fast, retimed) << "the timed challenge beside a time limit was replaced";
    EXPECT_EQ("fast", Managed::ToUtf8(retimed->get_gameObject()->get_name()));
    EXPECT_EQ(25.0F, retimed->get_TimeLimit());
    EXPECT_EQ(2, retimed->get_Id());
    EXPECT_EQ(build, list->Get(3));
    EXPECT_EQ(nullptr, list->Get(4)) << "the empty entry goes last";
    // The fast challenge holds number 2 although it was replaced, and its replacement holds 2 as
    // well, so both agree on the place. Number 3 is missing here because it belongs to the
    // converted challenge, checked below.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 4}), (std::vector<int32_t>{slow->id, fast->id, build->id}));
    EXPECT_FALSE(slow->achieved) << "refreshed at start-up";

    auto* converted = Managed::As<TimedChallenge>(list->Get(2));
    ASSERT_NE(nullptr, converted) << "the time-limited challenge became a timed one";
    // The timed challenge sits on an object of its own with the same name and the same parent, not
    // on the object that carried the time limit.
    EXPECT_NE(carried, converted->get_gameObject());
    EXPECT_EQ("carried", Managed::ToUtf8(converted->get_gameObject()->get_name()));
    EXPECT_EQ(holder->get_transform(), converted->get_transform()->get_parent());
    EXPECT_EQ(20.0F, converted->get_TimeLimit());
    EXPECT_EQ(TimedChallenge::kKindTimed, converted->kind);
    EXPECT_EQ(3, converted->get_Id()) << "it keeps the number of the challenge it stands for";
    // Icons and information are the same objects as before, shared with the challenge it stands
    // for, so the screens show the same things for it.
    EXPECT_EQ(plain->icons, converted->icons);
    EXPECT_EQ(plain->information, converted->information);

    LevelObjectiveSet* set = LevelObjectiveSet::Of(level);
    ASSERT_NE(nullptr, set) << "made beside the level manager";
    EXPECT_EQ(list, set->get_Objectives());
    // The limits follow the sorted list: 45 from slow, 25 from the limit beside fast in place of
    // its own 30, and 20 from the converted challenge. The build challenge and the empty entry add
    // none.
    EXPECT_EQ((std::vector<float>{45.0F, 25.0F, 20.0F}),
              std::vector<float>(level->get_ChallengeLimits()->begin(), level->get_ChallengeLimits()->end()));
    EXPECT_EQ(45.0F, level->get_LargestLimit());

    // The label reads the first two places, by their numbers.
    System::String* name = StartupText(m_Name);
    GameProgress::SetIndexedEntry(name, 2);
    EXPECT_EQ(std::string(LevelFlowNames::kChallengeLabelOpen) + LevelFlowNames::kChallengeSuffix2,
              Managed::ToUtf8(level->GetChallengeLabel()));
}

// An interface without a result screen of its own has the shared one made at start-up,
// inactive; the completion places that one under the results panel and switches it on.
TEST_F(LevelStartupTest, TheSharedResultScreenIsMadeAtStartUpAndShownByTheCompletion)
{
    ZozezEngine::GameObject* root = m_HudRoot;
    ZozezEngine::GameObject* results = Make(LevelNames::kResultsPanelPath);
    results->get_transform()->set_parent(root->get_transform());
    results->AddComponent<ResultsPanel>();
    ZozezEngine::GameObject* shared = Make("shared result screen");
    // An offset other than zero, so that the check after completion can see that the screen keeps
    // its local position when it is put under the results panel.
    shared->get_transform()->set_localPosition(ZozezEngine::Vector3(0.0F, 0.5F, -1.0F));
    shared->SetActive(false);
    // Registers the object under the resource path the level asks for, so the start-up finds it
    // without any asset on disk.
    GetResourceManager()->AddResource("screens/levelresult", shared->GetInstanceID());
    System::String* child = StartupText(LevelNames::kResultScreenChild);

    LevelManager* level = StartedLevel();
    // A mark in time: comparing identifiers with this object tells whether the screen was made at
    // start-up or not until the completion.
    ZozezEngine::GameObject* later = Make("made after start-up");
    EXPECT_FALSE(ZozezEngine::IsAlive(results->get_transform()->Find(child)));
    level->CompleteLevel();
    ZozezEngine::Transform* screen = results->get_transform()->Find(child);
    ASSERT_TRUE(ZozezEngine::IsAlive(screen));
    EXPECT_NE(shared, screen->get_gameObject());
    EXPECT_TRUE(screen->get_gameObject()->get_activeSelf());
    EXPECT_EQ(ZozezEngine::Vector3(0.0F, 0.5F, -1.0F), screen->get_localPosition());
    // Objects made at run time take ever lower identifiers: the screen is the older one.
    EXPECT_GT(screen->get_gameObject()->GetInstanceID(), later->GetInstanceID());
}

// Settings switch B has the level after this one prepared at start-up; "next level" counts,
// then asks for the level after this one before the flow moves on to it.
TEST_F(LevelStartupTest, TheNextLevelIsPreparedAtStartUpWithSwitchBAndByNextLevel)
{
    Make("loading screen")->AddComponent<LoadingScreen>();
    LevelSet* group = LevelSet::New(StartupText("preload group"));
    std::vector<ZozezEngine::GameObject*> prefabs;
    for (int32_t i = 0; i < 3; ++i)
    {
        // The process number keeps the resource paths of test runs apart when several run at once.
        const std::string name = "Next" + std::to_string(i) + "_" + std::to_string(getpid());
        group->levels->Add(LevelEntry::New(StartupText(("L" + std::to_string(i)).c_str()),
                                           StartupText(("Assets/Resources/Levels/" + name + ".prefab").c_str())));
        prefabs.push_back(Make(name.c_str()));
        std::string path = "levels/" + name;
        // The resource is registered under the path below the resources folder, in lower case and
        // without the extension: "Assets/Resources/Levels/Next1_7.prefab" becomes
        // "levels/next1_7". The unsigned char matters because tolower is undefined for negative
        // values.
        std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        GetResourceManager()->AddResource(path, prefabs.back()->GetInstanceID());
    }
    m_Data->groups->Add(group);
    GameSettingsRecord* settings = GameSettings::get_Instance()->settings;
    settings->flagH = true; // the levels are not gated
    for (bool switchB : {false, true})
    {
        SCOPED_TRACE(switchB ? "switch B" : "no switch B");
        // Drops whatever an earlier pass or test prepared; otherwise the expected null without
        // switch B could fail for a reason outside this pass.
        LevelPreloader::Release();
        settings->flagB = switchB;
        m_Flow->SelectGroup(group);
        m_Flow->levelIndex = 0;
        LevelManager* level = StartedLevel();
        RunGameFrame();
        // The flow stands at index 0, so the level after it is prefabs[1].
        EXPECT_EQ(switchB ? prefabs[1] : nullptr, LevelPreloader::get_Prepared());
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    }

    LevelPreloader::Release();
    // With the switch off nothing is prepared at start-up, which is asserted below. What is found
    // prepared at the end must then come from the step to the next level.
    settings->flagB = false;
    m_Flow->levelIndex = 0;
    LevelManager* level = StartedLevel();
    RunGameFrame();
    ASSERT_EQ(nullptr, LevelPreloader::get_Prepared());
    // The counter lives in the flow and may already have counted, so the test compares with the
    // value before the event.
    const int32_t counted = FieldOf<int32_t>(m_Flow, "nextLevelCount");
    level->SetGameState(8);
    Send(4);
    // Stops the coroutines of the loading screen before the next frame, so the test can look at
    // the flow without the loading itself going on.
    LoadingScreen::get_Instance()->StopAllCoroutines();
    EXPECT_EQ(counted + 1, FieldOf<int32_t>(m_Flow, "nextLevelCount"));
    EXPECT_EQ(1, m_Flow->get_LevelIndex()) << "the flow went on";
    RunGameFrame();
    EXPECT_EQ(prefabs[1], LevelPreloader::get_Prepared()) << "the level gone on to, asked for first";
    LevelPreloader::Release();
    settings->flagH = false;
}

// The screens' two hooks: back to building with the interface and its build controls shown,
// or on to the next level behind the transition effect, made one unit in front of the main
// camera.
TEST_F(LevelStartupTest, TheScreensHooksGoBackToBuildingWithTheInterfaceOrOnBehindTheTransitionEffect)
{
    Make("loading screen")->AddComponent<LoadingScreen>();
    LevelSet* group = LevelSet::New(StartupText("effect group"));
    for (int32_t i = 0; i < 2; ++i)
        group->levels->Add(LevelEntry::New(StartupText("E" + std::to_string(i)),
                                           StartupText("Assets/Resources/Levels/Effect" + std::to_string(i) + ".prefab")));
    m_Data->groups->Add(group);
    GameSettingsRecord* settings = GameSettings::get_Instance()->settings;
    settings->flagH = true; // the levels are not gated
    m_Flow->SelectGroup(group);
    m_Flow->levelIndex = 0;
    ZozezEngine::GameObject* camera = Make("main camera");
    camera->set_tag(Managed::NewString(GameTags::kMainCamera));
    camera->AddComponent<ZozezEngine::Camera>();
    camera->get_transform()->set_position(Vector3(3.0F, 5.0F, -10.0F));
    // A quarter turn about the up axis points the camera along x instead of z. One unit in front
    // of (3, 5, -10) is therefore (4, 5, -10), which an offset along the world's z axis would
    // miss.
    camera->get_transform()->set_rotation(ZozezEngine::Quaternion::AngleAxis(90.0F, Vector3::get_up()));
    m_Data->transitionEffect = Make("transition effect");
    // The template is rolled by 45 degrees and the camera is turned by 90, so the check for no
    // rotation fails if the effect takes over either of them.
    m_Data->transitionEffect->get_transform()->set_rotation(
        ZozezEngine::Quaternion::AngleAxis(45.0F, Vector3::get_forward()));

    LevelManager* level = StartedLevel(
        [this](LevelManager* made)
        {
            ZozezEngine::GameObject* prefab = Make("level interface");
            Make(LevelFlowNames::kBuildChild)->get_transform()->set_parent(prefab->get_transform());
            made->hudPrefab = prefab;
        });
    ZozezEngine::GameObject* hud = FieldOf<ZozezEngine::GameObject*>(level, "hud");
    ZozezEngine::GameObject* controls = hud->get_transform()->Find(StartupText(LevelFlowNames::kBuildChild))->get_gameObject();
    // A run is started and both objects are then hidden by hand, so each of the three checks after
    // the hook sees something the hook itself had to change.
    level->SetGameState(6);
    hud->SetActive(false);
    controls->SetActive(false);
    level->ReturnToBuildingShowHud();
    EXPECT_EQ(1, level->get_GameState());
    EXPECT_TRUE(hud->get_activeSelf());
    EXPECT_TRUE(controls->get_activeSelf());

    level->NextLevelWithEffect();
    LoadingScreen::get_Instance()->StopAllCoroutines();
    EXPECT_EQ(1, m_Flow->get_LevelIndex()) << "the flow went on";
    ZozezEngine::GameObject* made = ZozezEngine::GameObject::Find(StartupText("transition effect(Clone)"));
    ASSERT_NE(nullptr, made);
    EXPECT_NEAR(0.0F, Vector3::Distance(Vector3(4.0F, 5.0F, -10.0F), made->get_transform()->get_position()), 1e-5F);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(1.0F, std::fabs(ZozezEngine::Quaternion::Dot(ZozezEngine::Quaternion::get_identity(),
                                                              made->get_transform()->get_rotation())),
                1e-6F)
        << "no rotation";
    settings->flagH = false;
}

// The slot the screens chose for the level is the one it starts with, with that slot's design;
// the shared slot 0 is left alone.
TEST_F(LevelStartupTest, ALevelStartsWithTheSlotTheScreensChoseAndItsSavedDesign)
{
    LevelManager* level = StartedLevel(
        [&](LevelManager* manager)
        {
            manager->customMode = true;
            manager->SetPartAllowance(5, 2);
            // The choice is stored under the level's name before the start. Slot 2 also needs its
            // design under its own file name and its save key set, which the next two lines do.
            ContraptionSlotChoice::SelectSlot(StartupText(m_Name), 2);
            LevelDataLoader::SaveContraptionDataset(manager->GetContraptionFileName(2), Design({{0, 0, 10}, {1, 0, 5}}));
            GameProgress::SetInt(manager->GetContraptionSaveKey(2), 1, ProgressTarget::Local);
        });
    EXPECT_EQ(2, level->get_ContraptionSlot());
    Contraption* proto = level->get_ContraptionProto();
    ASSERT_NE(nullptr, proto);
    EXPECT_EQ(2, proto->get_Parts()->Count()) << "slot 2's design, not slot 0's single part";
    ASSERT_NE(nullptr, proto->FindPartAt(1, 0));
    // Each design entry is column, row and part type: {1, 0, 5} is found at (1, 0) with type 5.
    EXPECT_EQ(5, proto->FindPartAt(1, 0)->partType);
}

// AmbientEntry takes the marker lookup as a function, so the whole table is tested without a level
// or a scene.
TEST_F(LevelStartupTest, TheFirstMarkerFoundChoosesTheAmbientEntry)
{
    struct Row
    {
        std::vector<int32_t> markers; // 0 to 7
        bool special;
        int32_t entry;
    };
    // The rows pin the order of the tests: marker 0 gives 1, marker 1 gives 2, a special level or
    // marker 2 gives 3, markers 3, 4 and 5 give 4, 5 and 6, and markers 6 and 7 share 7. A special
    // level with marker 1 still gets 2, but with marker 4 it gets 3.
    const Row rows[] = {
        {{}, false, 0},     {{0, 3}, false, 1}, {{1, 2}, false, 2}, {{1}, true, 2}, {{4}, true, 3},
        {{}, true, 3},      {{2, 5}, false, 3}, {{3}, false, 4},    {{4, 7}, false, 5}, {{5}, false, 6},
        {{6}, false, 7},    {{7}, false, 7},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        auto found = [&](int32_t marker)
        { return std::find(row.markers.begin(), row.markers.end(), marker) != row.markers.end(); };
        EXPECT_EQ(row.entry, LevelManager::AmbientEntry(row.special, found));
    }
}

TEST_F(LevelStartupTest, StartUpPlacesTheExtrasRecordsTheLevelNameAndStartsTheAmbientLoop)
{
    MakeSounds();
    ZozezEngine::GameObject* extras = Make("level extras");
    // Far from the start point, so the position checked below must have been set by the level and
    // not kept from the template.
    extras->get_transform()->set_position(Vector3(0.0F, -900.0F, 0.0F));
    m_Data->levelExtrasPrefab = extras;
    ZozezEngine::GameObject* tagged = Make("tagged level object");
    tagged->set_tag(StartupText(GameTags::kLevelName));
    ZozezEngine::GameObject* named = Make("Named Level");
    tagged->AddComponent<LevelNameHolder>()->named = named;
    // Two markers are in the scene. Marker 4 is looked for before marker 5, so the entry is 5 and
    // the clip "ambient5".
    Make(LevelNames::kAmbientMarkers[4]);
    Make(LevelNames::kAmbientMarkers[5]);

    LevelManager* level = StartedLevel();
    ZozezEngine::Transform* placed = level->get_transform()->Find(StartupText("level extras(Clone)"));
    ASSERT_NE(nullptr, placed);
    EXPECT_EQ(Vector3(0.0F, 4.0F, 0.0F), placed->get_position()) << "at the start point";
    System::String* recordKey = StartupText(LevelNames::kLevelNameRecordKey);
    EXPECT_EQ("Named Level", Managed::ToUtf8(GameProgress::GetString(recordKey, StartupText(""), ProgressTarget::Local, nullptr)));
    ZozezEngine::AudioSource* ambient = FieldOf<ZozezEngine::AudioSource*>(level, "ambientSource");
    ASSERT_NE(nullptr, ambient);
    EXPECT_EQ("ambient5", Managed::ToUtf8(ambient->get_clip()->get_name()));
    EXPECT_TRUE(ambient->get_loop());
    EXPECT_EQ(level->get_transform(), ambient->get_transform()->get_parent());
    EXPECT_EQ(1, Playing()["ambient5"]);
    level->StopAmbientLoop();
    EXPECT_EQ(nullptr, FieldOf<ZozezEngine::AudioSource*>(level, "ambientSource"));
    EXPECT_EQ(0, Playing()["ambient5"]);

    // Without a holder the tagged object's own name; a special level takes entry 3.
    ZozezEngine::Object::DestroyImmediate(tagged->GetComponent<LevelNameHolder>());
    // The first level has to go before the second start, so that the name record and the loop
    // checked next belong to the new level. The two markers stay in the scene, and the special
    // switch still wins over them.
    ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
    level = StartedLevel([](LevelManager* manager) { manager->specialLevel = true; });
    EXPECT_EQ("tagged level object",
              Managed::ToUtf8(GameProgress::GetString(recordKey, StartupText(""), ProgressTarget::Local, nullptr)));
    ASSERT_NE(nullptr, FieldOf<ZozezEngine::AudioSource*>(level, "ambientSource"));
    EXPECT_EQ("ambient3", Managed::ToUtf8(FieldOf<ZozezEngine::AudioSource*>(level, "ambientSource")->get_clip()->get_name()));
}

TEST_F(LevelStartupTest, PlayHintCloseBuildAndCompletionPlayTheirClips)
{
    MakeSounds();
    LevelManager* level = StartedLevel();
    // What already plays after start-up is the baseline; the lambda below reports the sources
    // beyond it, one name per source. The names come out in alphabetical order because the map is
    // sorted, hence the order of the expected lists.
    const std::map<std::string, int> before = Playing();
    auto added = [&]()
    {
        std::map<std::string, int> now = Playing();
        std::vector<std::string> names;
        for (const auto& [clip, count] : now)
            for (int i = before.count(clip) != 0 ? before.at(clip) : 0; i < count; ++i)
                names.push_back(clip);
        return names;
    };
    Send(2);
    EXPECT_EQ(std::vector<std::string>{"play"}, added());
    Send(8);
    Send(14);
    // The list still holds one "play", from the first event: the pause and the resume added no
    // second one.
    EXPECT_EQ(std::vector<std::string>{"play"}, added()) << "resuming is silent";
    Send(1);
    Send(26);
    Send(27);
    level->PlayBuildSoundA();
    level->PlayBuildSoundB();
    level->PlayBuildSoundC();
    EXPECT_EQ((std::vector<std::string>{"buildA", "buildB", "buildC", "close", "hint", "play"}), added());
    System::String* offers = StartupText(LevelFlowNames::kHintOfferCountKey);
    EXPECT_EQ(1, GameProgress::GetInt(offers, 0, ProgressTarget::Local, nullptr)) << "the hint offer is counted";
    // Starts a run again, since the return to building ended the first one. The completion then
    // plays both of its clips, each once.
    Send(2);
    level->CompleteLevel();
    EXPECT_EQ(1, Playing()["completeA"]);
    EXPECT_EQ(1, Playing()["completeB"]);
}

TEST_F(LevelStartupTest, ALevelOpenedWithoutTheStartSceneFindsItsPlaceAndItsSpecialSwitchIsRead)
{
    struct Row
    {
        bool startScene;
        bool special;
        int32_t state;
        int32_t kind;
    };
    // With the start scene's root present the flow keeps state 0 and kind 0. Without it the level
    // sets state 4 itself, and the special switch decides between kind 1 and kind 2.
    const Row rows[] = {{true, false, 0, 0}, {false, false, 4, 1}, {false, true, 4, 2}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        // The flow outlives the levels of the rows, so both values are put back to 0 each time;
        // otherwise a row could pass on what the row before it left.
        m_Flow->state = 0;
        m_Flow->levelKind = 0;
        ZozezEngine::GameObject* startRoot = row.startScene ? Make(FlowNames::kStartSceneRoot) : nullptr;
        LevelManager* level = StartedLevel([&](LevelManager* manager) { manager->specialLevel = row.special; });
        EXPECT_EQ(row.state, m_Flow->get_GameState());
        EXPECT_EQ(row.kind, m_Flow->get_LevelKind());
        ZozezEngine::Object::DestroyImmediate(level->get_gameObject());
        // The root must be gone before the next row, which expects to start without it.
        if (startRoot != nullptr)
            ZozezEngine::Object::DestroyImmediate(startRoot);
    }
    m_Flow->state = 0;
    m_Flow->levelKind = 0;
}

TEST_F(LevelStartupTest, OnlyThePauseVariantReactsToTheApplicationsPauses)
{
    auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
    Recorder::InstallRecorder(recorder);
    bool handledElsewhere = false;
    LevelGlueHooks glue;
    // The hook holds a reference to the local flag, so each row can change the answer without
    // installing the glue again. For the same reason the previous glue must be put back before the
    // test ends.
    glue.pauseHandledElsewhere = [&] { return handledElsewhere; };
    const LevelGlueHooks previous = InstallLevelGlue(glue);
    LevelManager* level = StartedLevel();
    struct Row
    {
        int32_t variant;
        bool handled;
        bool recorderPaused;
        int32_t stateAfterResume;
    };
    // Variant 0 does nothing and the run stays in state 6. The pause variant pauses the recorder
    // in both of its rows, but puts the level in its pause state 9 just when the pause is not
    // handled elsewhere.
    const Row rows[] = {
        {0, false, false, 6},
        {LevelManager::kPauseVariant, false, true, 9},
        {LevelManager::kPauseVariant, true, true, 6},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(&row - rows);
        // Going through building gives each row a fresh run, even after the row that ends in state
        // 9.
        level->SetGameState(1);
        level->SetGameState(6);
        recorder->recording = true;
        recorder->paused = false;
        recorder->calls.clear();
        handledElsewhere = row.handled;
        level->HandleApplicationPause(true, row.variant);
        // The empty check comes first because back() on an empty list is undefined, and in the row
        // for variant 0 no pause call is expected.
        EXPECT_EQ(row.recorderPaused, !recorder->calls.empty() && recorder->calls.back() == "pause");
        EXPECT_EQ(row.recorderPaused, FieldOf<bool>(level, "recordingPausedByLevel"));
        // The application's return does not resume play: the level paused in the second row is
        // still in state 9 afterwards.
        level->HandleApplicationPause(false, row.variant);
        EXPECT_EQ(row.stateAfterResume, level->get_GameState());
    }
    level->SetGameState(1);
    Recorder::InstallRecorder(nullptr);
    InstallLevelGlue(previous);
}
} // namespace
} // namespace LevelManagerTests
