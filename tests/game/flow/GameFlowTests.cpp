// The scene flow: the level order of a group (blocks of five whose fifth is skipped, the
// last level, interludes), the two-phase state change through the loading screen and the
// game time it un-pauses after a real scene load, and the game data reached from any game
// script.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/FieldOf.h"
#include "tests/game/flow/FlowTestPlayer.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "game/core/EffectPool.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/ScreenFade.h"
#include "game/hud/GameTime.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/Application.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <functional>
#include <set>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

namespace GameFlowTests
{
// The log is one function-local static shared by every listener and starter in this namespace, so
// it outlives a single test. A test that compares the whole list depends on it being empty
// beforehand, and the effect pool test clears it for that reason.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

void FlowTestListener::OnGameState(GameStateEvent e)
{
    // The flow's state is read while the event is being handled. An entry such as "1->4 at state
    // 1" therefore shows that the announcement came before the requested state was committed.
    Heard().push_back(std::to_string(e.currentState) + "->" + std::to_string(e.requestedState) + " at state " +
                      std::to_string(GameFlow::get_Instance()->get_GameState()));
}

void FlowTestListener::OnGameEvent(GameEvent e)
{
    Heard().push_back("event " + std::to_string(e.code));
}

void FlowTestListener::OnSceneLoading(System::String* scene)
{
    Heard().push_back("scene " + Managed::ToUtf8(scene));
}

void FlowTestListener::OnBundlesReady()
{
    Heard().push_back("bundles ready");
}

void FlowTestStarter::Start()
{
    // The name goes into the entry so that a test can tell which copy of a prefab was started, not
    // just that some object was.
    Heard().push_back("start " + Managed::ToUtf8(get_gameObject()->get_name()));
}

System::String* ContraptionPart::PartTypeName(int32_t type)
{
    // Types 3 and 7 have names of their own and any other number is its own text, so 4 gives "4".
    // The string made by to_string is a temporary that lives only until the end of this statement,
    // so its pointer must not be kept past the call.
    return Managed::NewString(type == 3 ? "Wheel" : type == 7 ? "Engine" : std::to_string(type).c_str());
}
} // namespace GameFlowTests

void StartFlowTestPlayer()
{
    // The progress fixture starts its player through this function too, which is why its receiver
    // class is registered here through RegisterProgressTestScripts. Both groups of tests thus run
    // with the same set of script classes.
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<GameFlowTests::FlowTestListener>(image);
            Managed::RegisterClass<GameFlowTests::FlowTestStarter>(image);
            RegisterProgressTestScripts(image);
            Managed::RegisterClass<GameFlowTests::ContraptionPart>(image);
            Managed::RegisterClass<GameFlowTests::WheelPart>(image);
            Managed::RegisterClass<GameFlowTests::LevelManager>(image);
            Managed::RegisterClass<GameFlowTests::LevelDataBuilder>(image);
        });
}

namespace GameFlowTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

TEST_F(GameFlowTest, NormalPlaySkipsEachBlocksFifthLevelAndStopsAtTheEnd)
{
    // One row is a group size, a position in it, the index expected next and the name of the level
    // expected to close that block. Indices count from 0, so the fifth of a block is 4, 9, 14 and
    // so on.
    struct Case
    {
        int32_t levels;
        int32_t index;
        int32_t next;
        const char* blockSpecial; // nullptr: none
    };
    // With 10 levels, index 3 is followed by 5 because 4 closes the first block. At 8 the skip
    // would lead to 10, past the end, so the answer stops at the last index, 9. Groups of 4 and 7
    // have no fifth level in the block being played, so those rows expect no special level, while
    // 16 levels at 13 skip "L14" and go on to 15.
    const Case cases[] = {
        {10, 2, 3, "L4"},   {10, 3, 5, "L4"},   {10, 8, 9, "L9"},   {10, 9, 9, "L9"},
        {4, 2, 3, nullptr}, {4, 3, 3, nullptr}, {7, 5, 6, nullptr}, {16, 13, 15, "L14"},
    };
    for (const Case& c : cases)
    {
        m_Flow->SelectGroup(AddGroup(c.levels));
        At(c.index);
        EXPECT_EQ(c.next, m_Flow->GetNextLevelIndex()) << c.levels << " levels at " << c.index;
        LevelEntry* special = m_Flow->GetBlockSpecialLevel();
        EXPECT_EQ(c.blockSpecial != nullptr ? c.blockSpecial : "<none>",
                  special != nullptr ? Managed::ToUtf8(special->name) : "<none>")
            << c.levels << " levels at " << c.index;
    }
}

TEST_F(GameFlowTest, TheLastLevelAndWhetherPlayGoesOnDependOnBlocksAndInterludes)
{
    // The four expected answers are independent of each other. A level can be neither the last nor
    // have a next one, as at a block's fifth or at an interlude point, so a caller cannot derive
    // one answer from another.
    struct Case
    {
        int32_t levels;
        bool interludeA;
        bool interludeB;
        int32_t groupIndex;
        int32_t index;
        bool last;
        bool hasNext;
        bool interludePoint;
        bool interludeLevel;
    };
    // With 10 levels, 8 is the last because only the block's fifth, 9, follows it. Interlude A
    // stops play at 13, just before the third block's fifth, and interlude B at 28, just before
    // the sixth block's. With 30 levels 28 is already the last, so no interlude is expected there,
    // while with 35 levels and B set it is an interlude point. In group 4 index 13 is an interlude
    // level and play goes on.
    const Case cases[] = {
        {10, false, false, 0, 2, false, true, false, false},
        {10, false, false, 0, 4, false, false, false, false}, // a block's fifth
        {10, false, false, 0, 8, true, false, false, false},  // the list ends in a block's fifth
        {15, false, false, 0, 13, true, false, false, false},
        {20, true, false, 0, 13, false, false, true, false},
        {20, false, false, 4, 13, false, true, false, true},
        {30, true, false, 5, 28, true, false, false, false},
        {35, true, true, 0, 28, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        // The flags are on the group before it is selected and the position is set last, so every
        // row is judged with its own group, flags and index in place.
        LevelSet* group = AddGroup(c.levels, c.groupIndex);
        group->interludeA = c.interludeA;
        group->interludeB = c.interludeB;
        m_Flow->SelectGroup(group);
        At(c.index);
        // The text names the row in each message, since the loop gives all rows the same source
        // line.
        const std::string where = std::to_string(c.levels) + " levels, group " + std::to_string(c.groupIndex) +
                                  ", at " + std::to_string(c.index);
        EXPECT_EQ(c.last, m_Flow->IsLastLevel()) << where;
        EXPECT_EQ(c.hasNext, m_Flow->HasNextLevel()) << where;
        EXPECT_EQ(c.interludePoint, m_Flow->IsInterludePoint()) << where;
        EXPECT_EQ(c.interludeLevel, m_Flow->IsInterludeLevel()) << where;
    }

    // Group 4 with 20 levels at 13 is the interlude level from the table above. Being there is not
    // enough for a cutscene: the answer turns true only once the group names cutscene scene B. The
    // group is selected again after the change, and the position is set again after that.
    LevelSet* group = AddGroup(20, 4);
    m_Flow->SelectGroup(group);
    At(13);
    EXPECT_FALSE(m_Flow->ShowsGroupCutscene()) << "no cutscene scene B";
    group->cutsceneB = Managed::NewString("Interlude");
    m_Flow->SelectGroup(group);
    At(13);
    EXPECT_TRUE(m_Flow->ShowsGroupCutscene());
    m_Flow->SelectSpecialLevels();
    EXPECT_FALSE(m_Flow->ShowsGroupCutscene()) << "only for a group's levels";

    // The group's last level shows its ending cutscene C, when the group has one.
    LevelSet* ending = AddGroup(10);
    // The same rule for the ending: 10 levels end at 8, so cutscene C shows at 8 but not at 7,
    // even though the group names it in both cases.
    m_Flow->SelectGroup(ending);
    At(8);
    EXPECT_FALSE(m_Flow->ShowsGroupCutscene()) << "no cutscene scene C";
    ending->cutsceneC = Managed::NewString("Ending");
    m_Flow->SelectGroup(ending);
    At(8);
    EXPECT_TRUE(m_Flow->ShowsGroupCutscene()) << "the last level";
    At(7);
    EXPECT_FALSE(m_Flow->ShowsGroupCutscene()) << "not the last level";
}

// The flow's companions, each on a fresh object: the per-scene one after every scene load, the
// state-change one from every requested state.
TEST_F(GameFlowTest, EveryLoadedSceneAndEveryRequestedStateGetsAFreshCompanion)
{
    // Collects the game objects that carry a companion of the given type. Because it is a set, two
    // companions on one object count once, so a growth by two proves two separate objects.
    const auto companions = [](System::Type* type)
    {
        std::set<ZozezEngine::GameObject*> objects;
        for (ZozezEngine::Object* found : *ZozezEngine::Object::FindObjectsOfType(type))
            objects.insert(Managed::As<ZozezEngine::Component>(found)->get_gameObject());
        return objects;
    };
    System::Type* scene = ZozezEngine::TypeOf<SceneCompanion>();
    System::Type* state = ZozezEngine::TypeOf<StateChangeCompanion>();
    // The flow has already made companions by the time the test runs, so the counts are taken
    // first and the checks look at the growth, not at absolute numbers.
    ASSERT_FALSE(companions(scene).empty()) << "made by the flow's awake";
    const size_t scenes = companions(scene).size();
    const size_t states = companions(state).size();
    // Neither request is committed here: asking for a state is enough to get its companion, and
    // the scene companions must not grow with it.
    m_Flow->SetGameState(2);
    m_Flow->SetGameState(3);
    EXPECT_EQ(states + 2, companions(state).size()) << "one object each";
    EXPECT_EQ(scenes, companions(scene).size());
    // Calling the handler directly takes the place of a real scene load.
    m_Flow->OnSceneLoaded();
    EXPECT_EQ(scenes + 1, companions(scene).size());
    EXPECT_EQ(0u, companions(scene).count(m_Flow->get_gameObject())) << "never on the flow's own object";
}

TEST_F(GameFlowTest, TheRequestedStateBecomesCurrentOnlyOnceTheSceneHasLoaded)
{
    // The listener records the flow's state at the moment of the announcement, which is how the
    // order of announcing and committing is checked below.
    auto* listener = Make("listener")->AddComponent<FlowTestListener>();
    EventDispatcher<GameStateEvent>::Subscribe(EventDispatcher<GameStateEvent>::MakeHandler(listener, "OnGameState"));
    m_Flow->SelectGroup(AddGroup(10));
    const int32_t before = m_Flow->get_GameState();

    // The call only starts the load. The loading flag is up at once, but the announcement of state
    // 4 waits for the coroutine's turn in the next frame.
    m_Flow->LoadLevel(2);
    EXPECT_TRUE(m_Screen->get_IsLoading());
    EXPECT_TRUE(Heard().empty()) << "the state is announced by the loading screen's coroutine";
    // The capture begins before the frame is run, so that the message about the scene that is not
    // in the build falls into it.
    LogCapture log;
    RunGameFrame();
    EXPECT_EQ(std::vector<std::string>{std::to_string(before) + "->4 at state " + std::to_string(before)}, Heard());
    EXPECT_EQ(before, m_Flow->get_GameState()) << "the level scene is not in the build: no load, no commit";
    EXPECT_FALSE(m_Screen->get_IsLoading());
    EXPECT_TRUE(log.Contains("LoadingScreen: no scene 'LevelScene' in the build")) << log.Text();
    EXPECT_FALSE(m_Flow->get_IsInLevel());
    EXPECT_EQ(Managed::ToUtf8(Application::get_loadedLevelName()), Managed::ToUtf8(m_Flow->get_CurrentLevelName()))
        << "outside a level the loaded scene names the level";

    // The failed load left the request for state 4 pending. Committing by hand does what a
    // finished load would have led to: 4 becomes current and the state before it becomes the
    // previous one.
    m_Flow->CommitPendingState();
    EXPECT_EQ(4, m_Flow->get_GameState());
    EXPECT_EQ(before, m_Flow->get_PreviousState());
    EXPECT_TRUE(m_Flow->get_IsInLevel());
    EXPECT_EQ("L2", Managed::ToUtf8(m_Flow->get_CurrentLevelName()));
    // A second commit must be a no-op. If it ran again it would overwrite the previous state with
    // 4, which the check on the previous state would catch.
    m_Flow->CommitPendingState();
    EXPECT_EQ(4, m_Flow->get_GameState()) << "nothing pending";
    EXPECT_EQ(before, m_Flow->get_PreviousState());

    // A request alone leaves the current state at 4, and only the commit moves it to 3. The level
    // name then comes from the loaded scene again although "L2" was selected earlier.
    m_Flow->SetGameState(3);
    EXPECT_EQ(4, m_Flow->get_GameState());
    m_Flow->CommitPendingState();
    EXPECT_EQ(3, m_Flow->get_GameState());
    EXPECT_EQ(Managed::ToUtf8(Application::get_loadedLevelName()), Managed::ToUtf8(m_Flow->get_CurrentLevelName()))
        << "in state 3 the stored level name is not used";
    // The handler is a static of the event type and would keep the listener subscribed after this
    // test, so it is cleared here.
    EventDispatcher<GameStateEvent>::handler = nullptr;
}

// With a fade on the loading screen's object a load first darkens the window, the clock held
// and the shade shown, and only then announces the state; a second request made meanwhile
// takes the load over. The next screen brightens with the clock running again, the shade
// shown until the window is clear.
TEST_F(GameFlowTest, AFadeOnTheLoadingScreenDarkensTheWindowBeforeTheLoadGoesOn)
{
    auto* listener = Make("listener")->AddComponent<FlowTestListener>();
    EventDispatcher<GameStateEvent>::Subscribe(EventDispatcher<GameStateEvent>::MakeHandler(listener, "OnGameState"));
    // The shade starts inactive, so finding it active later can only be the fade's doing.
    ZozezEngine::GameObject* shade = Make("shade");
    shade->SetActive(false);
    // The fade has to sit on the loading screen's own object, and the assertion makes sure that
    // the lookup finds this very one before the load relies on it.
    ScreenFade* fade = m_Screen->get_gameObject()->AddComponent<ScreenFade>();
    fade->shade = shade;
    ASSERT_EQ(fade, ScreenFade::Find());
    m_Flow->SelectGroup(AddGroup(10));

    // Both loads are requested before any frame runs. The second takes over from the first, and
    // the single announcement checked after the loop shows that the first one never got as far as
    // announcing.
    m_Flow->LoadLevel(2);
    m_Flow->LoadLevel(3);
    float last = 0.0F;
    int frames = 0;
    // The loop ends when the state is announced. The bound of 100 frames turns a load that never
    // goes on into a failed check instead of a hang.
    while (Heard().empty() && frames < 100)
    {
        RunGameFrame();
        ++frames;
        // In the frame of the announcement the load has moved on and the shade and clock follow
        // other rules, so the darkening checks are skipped for it.
        if (!Heard().empty())
            break;
        EXPECT_GE(fade->get_Level(), last) << "frame " << frames;
        last = fade->get_Level();
        EXPECT_TRUE(shade->get_activeSelf()) << "frame " << frames;
        // The clock is held exactly as long as the window is not yet dark. In the frame that
        // reaches full dark it is already released, because the load that follows needs it
        // running.
        EXPECT_EQ(!fade->get_IsDark(), GameTime::get_IsHeld()) << "frame " << frames;
        // Frame 3 is in the middle of the fade. Pausing sets the time scale to 0 and un-pausing
        // sets it back to 1, while the hold stays on throughout: hold and pause are separate.
        if (frames == 3)
        {
            // The pause flag alone sets the time scale: un-pausing lets a held clock run.
            GameTime::set_IsPaused(true);
            EXPECT_EQ(0.0F, ZozezEngine::Time::get_timeScale());
            GameTime::set_IsPaused(false);
            EXPECT_EQ(1.0F, ZozezEngine::Time::get_timeScale());
            EXPECT_TRUE(GameTime::get_IsHeld());
        }
    }
    EXPECT_TRUE(fade->get_IsDark());
    EXPECT_GT(frames, 2) << "the old screen fades for more than a frame";
    // The fade lasts 0.25 seconds, which is 15 frames at 60 Hz. That leaves three frames for the
    // load itself.
    EXPECT_LE(frames, 18) << "a quarter of a second at 60 Hz or more, and a frame or two of the load";
    ASSERT_EQ(1U, Heard().size()) << "the overtaken load stopped";
    EXPECT_FALSE(GameTime::get_IsHeld());

    // The scene is not in the build: the load ends and the window brightens in game time,
    // the shade shown until it is clear.
    for (int i = 0; i < 30 && fade->get_Level() > 0.0F; ++i)
    {
        // The loop condition has just found the window not yet clear, so the shade must still show
        // before the frame is run. After the frame it may already be gone, which is why it is
        // checked here and not below.
        EXPECT_TRUE(shade->get_activeSelf()) << "brightening frame " << i;
        RunGameFrame();
        EXPECT_FALSE(GameTime::get_IsHeld());
        EXPECT_EQ(1.0F, ZozezEngine::Time::get_timeScale());
    }
    EXPECT_EQ(0.0F, fade->get_Level());
    EXPECT_FALSE(shade->get_activeSelf());
    EventDispatcher<GameStateEvent>::handler = nullptr;
}

// A scene the player can load while alive: an empty level file listed in the build, with the
// process's working folder moved to it; the build's list, the folder and the level record are
// put back afterwards.
class LoadableScene
{
public:
    // The current list, folder and level index are saved in the initialiser list, before the body
    // changes any of them, so that the destructor has the true earlier values.
    explicit LoadableScene(const char* name)
        : m_Levels(GetBuildSettings().levels), m_Directory(GetCurrentDirectory()),
          m_LevelIndex(GetLevelRecord().levelIndex)
    {
        const std::string folder = MakeTestTempDir("loadable-scene");
        BuildSettings& build = GetBuildSettings();
        // The named scene is the second entry of the list, and level0 is the only level file
        // written. The start scene is listed without a file here, so it is not one to load in
        // these tests.
        build.levels = {"Scenes/Start.zscene", std::string("Scenes/") + name + ".zscene"};
        build.AwakeFromLoad(kAwakeLoadedFromDisk);
        SerializedFileWriter empty("level0");
        // The result is kept in a member because a fatal GoogleTest assertion cannot be used in a
        // constructor. A test has to check it before it loads the scene.
        written = empty.WriteToFile(folder + "/level0");
        SetCurrentDirectory(folder);
    }
    // Runs on an early return from a failed assertion as well, so the build list and working
    // folder do not leak into later tests. The list is put back before the awake call that takes
    // it up.
    ~LoadableScene()
    {
        BuildSettings& build = GetBuildSettings();
        build.levels = m_Levels;
        build.AwakeFromLoad(kAwakeLoadedFromDisk);
        SetCurrentDirectory(m_Directory);
        ResetLevelRecord(m_LevelIndex);
    }
    bool written = false;

private:
    std::vector<std::string> m_Levels;
    std::string m_Directory;
    int32_t m_LevelIndex;
};

// After a load into a screen state (2, 3 or 8) game time runs again, whoever paused it; a load
// into any other state leaves the pause as it was.
TEST_F(GameFlowTest, ALoadIntoAScreenStateUnpausesGameTimeAndOtherLoadsDoNot)
{
    LoadableScene scene("Pausable");
    ASSERT_TRUE(scene.written);
    // Each row gives the state to load into and whether game time is expected to be still paused
    // afterwards.
    const struct
    {
        int32_t state;
        bool paused;
    } cases[] = {{2, false}, {3, false}, {8, false}, {4, true}, {1, true}, {5, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        // Every row starts paused, so a clock found running was released by the load and not left
        // over from the row before.
        GameTime::set_IsPaused(true);
        LoadingScreen::LoadScene(Managed::NewString("Pausable"), c.state, 0);
        // The level file is read on the loading thread.
        for (int frame = 0; frame < 2000 && m_Screen->get_IsLoading(); ++frame)
        {
            RunGameFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(m_Screen->get_IsLoading());
        EXPECT_EQ(c.state, m_Flow->get_GameState()) << "the scene loaded";
        EXPECT_EQ("Pausable", Managed::ToUtf8(Application::get_loadedLevelName()));
        // The load's last step runs in the frame after the scene came.
        RunGameFrame();
        RunGameFrame();
        EXPECT_EQ(c.paused, GameTime::get_IsPaused());
    }
    // The last row leaves game time paused, and that flag is static, so it is cleared for the
    // tests that follow.
    GameTime::set_IsPaused(false);
}

// A fade's step per frame: at least a 60 Hz frame's share when the clock stands still, at
// most a tenth of a second's after a long frame, never past its end either way.
TEST_F(GameFlowTest, EachFadeFrameMovesAFrameShareBetweenASixtiethAndATenthOfASecond)
{
    ScreenFade* fade = Make("fade")->AddComponent<ScreenFade>();
    ASSERT_FLOAT_EQ(0.25F, fade->fadeTime);
    // A step is the frame's time divided by the fade time of 0.25. A delta of 0.05 gives 0.2, and
    // 0 is raised to a sixtieth, giving 4/60. Both 0.3 and 1.0 are cut to 0.1, which gives 0.4.
    const struct
    {
        float delta;
        float after;
    } cases[] = {{0.0F, 4.0F / 60.0F}, {1.0F / 60.0F, 4.0F / 60.0F}, {0.05F, 0.2F}, {1.0F, 0.4F}, {0.3F, 0.4F}};
    for (const auto& c : cases)
    {
        // Brings the window back to clear before each row. A long frame moves at most 0.4, so even
        // from full dark three steps are enough and the fourth is spare.
        fade->FadeIn();
        for (int32_t step = 0; step < 4 && fade->get_Level() > 0.0F; ++step)
            fade->Advance(1.0F);
        ASSERT_EQ(0.0F, fade->get_Level());
        fade->FadeOut();
        fade->Advance(c.delta);
        EXPECT_NEAR(c.after, fade->get_Level(), 1e-5F) << c.delta;
    }
    // The last row left the level at 0.4, so two more long frames give 0.8 and then 1.0, not 1.2.
    fade->Advance(1.0F);
    EXPECT_NEAR(0.8F, fade->get_Level(), 1e-5F);
    fade->Advance(1.0F);
    EXPECT_EQ(1.0F, fade->get_Level()) << "the last step stops at dark";
    EXPECT_FALSE(GameTime::get_IsHeld()) << "dark: the clock goes on for the load";
    fade->FadeIn();
    fade->Advance(1.0F);
    EXPECT_NEAR(0.6F, fade->get_Level(), 1e-5F);
    EXPECT_FALSE(GameTime::get_IsHeld());
}

TEST_F(GameFlowTest, LevelsLoadByNameOnlyWhenListed)
{
    m_Flow->SelectGroup(AddGroup(10));
    At(1);
    m_Flow->LoadLevelByName(Managed::NewString("L7"));
    // The index is set by the load call itself, so the coroutine it started is stopped at once and
    // no frame is needed. The same is done after each load here.
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(7, m_Flow->get_LevelIndex());
    m_Flow->LoadLevelByName(Managed::NewString("L77"));
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(7, m_Flow->get_LevelIndex());
    // From index 7 the block runs from 5 to 9, so its special level is 9. The given name is used
    // as the scene to load and is not looked up in the list.
    m_Flow->LoadBlockSpecialLevel(Managed::NewString("Bonus"));
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(9, m_Flow->get_LevelIndex());
    EXPECT_EQ("Bonus", Managed::ToUtf8(FieldOf<System::String*>(m_Screen, "sceneName"))) << "the block's special level has its own scene";

    // Clearing the selection's list leaves the group's own levels alone.
    m_Flow->ClearLevelList();
    EXPECT_EQ(0, m_Flow->get_LevelCount());
    EXPECT_EQ("", Managed::ToUtf8(m_Flow->get_CurrentGroupName()));
    EXPECT_EQ(10, m_Data->groups->get_Item(0)->levels->get_Count()) << "the selection holds a copy";
    // "L2" still exists in the group but no longer in the selection, so the index stays at 9 from
    // the special level.
    m_Flow->LoadLevelByName(Managed::NewString("L2"));
    m_Screen->StopAllCoroutines();
    EXPECT_EQ(9, m_Flow->get_LevelIndex()) << "no level listed any more";
}

TEST_F(GameFlowTest, LevelsOfOwnSceneGroupsLoadTheirOwnSceneAndOthersTheLevelScene)
{
    LevelSet* group = AddGroup(10);
    m_Flow->SelectGroup(group);
    struct Case
    {
        bool ownScene;
        const char* name;
        int32_t index;
        const char* scene;
    };
    // The order of the rows matters. The last one names a level that is not listed, so the index
    // stays at 3 from the row before, and the plain level scene is loaded even though the group
    // has its own.
    const Case cases[] = {{true, "L6", 6, FlowNames::kOwnSceneLevels},
                          {false, "L3", 3, FlowNames::kLevelScene},
                          {true, "missing", 3, FlowNames::kLevelScene}};
    for (const Case& c : cases)
    {
        // The flag is changed after the group was selected and the load still follows it, so no
        // new selection is needed per row.
        group->ownScene = c.ownScene;
        m_Flow->LoadLevelOfGroup(Managed::NewString(c.name));
        m_Screen->StopAllCoroutines();
        EXPECT_EQ(c.index, m_Flow->get_LevelIndex()) << c.name;
        EXPECT_EQ(c.scene, Managed::ToUtf8(FieldOf<System::String*>(m_Screen, "sceneName"))) << c.name;
    }
}

TEST_F(GameFlowTest, GameScriptsReachTheGameDataOfTheSceneFlowAndFailWithoutIt)
{
    EXPECT_EQ(m_Data, GameBehaviour::get_GameData());
    m_Flow->gameData = nullptr;
    EXPECT_EQ(m_Data, GameBehaviour::get_GameData()) << "cached while alive";

    // Both steps are needed: with the flow gone but the cached data still set, the getter would go
    // on answering from the cache.
    Object::DestroyImmediate(m_Flow->get_gameObject());
    GameBehaviour::gameData = nullptr;
    EXPECT_NE(std::string::npos, RaisedBy([] { GameBehaviour::get_GameData(); }).find("NullReferenceException"));
}

// Without its game data, with an empty entry at the current group's place, or without the
// level entry a load names, the flow's questions and loads fail with the null-reference
// error, not with a crash.
TEST_F(GameFlowTest, WithoutGameDataOrItsGroupTheFlowRaisesTheNullReferenceError)
{
    AddGroup(10, 0);
    m_Flow->SelectGroup(m_Data->groups->get_Item(0));
    // The entry is fetched while the group is still in place, because the second half of the test
    // puts null there and still passes this entry to LoadLevelEntry.
    LevelEntry* entry = m_Data->groups->get_Item(0)->levels->get_Item(2);
    // The kind is the level kind the flow is put in before the call, and the name only labels the
    // check.
    struct Case
    {
        const char* what;
        int32_t kind;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"IsGroupComplete", 1, [&] { m_Flow->IsGroupComplete(); }},
        {"GetGroupFlags", 1, [&] { m_Flow->GetGroupFlags(); }},
        {"GetGroupLabel", 1, [&] { m_Flow->GetGroupLabel(); }},
        {"GetGroupAssetB", 2, [&] { m_Flow->GetGroupAssetB(); }},
        {"LoadLevelEntry", 1, [&] { m_Flow->LoadLevelEntry(entry); }},
        {"LoadCutscene without an entry", 0, [&] { m_Flow->LoadCutscene(nullptr, Managed::NewString("Intro")); }},
        {"AreAllLevelsBest", 3, [&] { m_Flow->AreAllLevelsBest(); }},
        {"IsLastLevel", 3, [&] { m_Flow->IsLastLevel(); }},
        {"GetSpecialLevelTitle", 3, [&] { m_Flow->GetSpecialLevelTitle(); }},
        {"LoadSpecialLevel", 3, [&] { m_Flow->LoadSpecialLevel(Managed::NewString("S")); }},
        {"AdvanceAfterLevel", 3, [&] { m_Flow->AdvanceAfterLevel(); }},
    };
    for (const Case& c : cases)
    {
        m_Flow->levelKind = c.kind;
        m_Flow->gameData = nullptr;
        EXPECT_NE(std::string::npos, RaisedBy(c.call).find("NullReferenceException")) << c.what << ", no game data";
        // The data is put back after every row, so the second half starts with game data present
        // and only the group missing.
        m_Flow->gameData = m_Data;
    }
    // Some of the rows are loads, so anything they may have started is stopped before the flow is
    // used further.
    m_Screen->StopAllCoroutines();

    m_Flow->levelKind = 1;
    m_Data->groups->set_Item(0, nullptr);
    for (const Case& c : cases)
    {
        // Only the rows of kind 1 are asked again without a group. GetGroupLabel is left out, so
        // this test says nothing about its answer for a null entry.
        if (c.kind != 1 || std::string(c.what) == "GetGroupLabel")
            continue;
        EXPECT_NE(std::string::npos, RaisedBy(c.call).find("NullReferenceException")) << c.what << ", no group";
    }
}

TEST_F(GameFlowTest, TheEffectPoolMovesOnlyTheHiddenMarkerOfTheGivenPrefab)
{
    GameObject* prefabA = Make("marker A");
    // Only prefab A carries a starter, so any entry in the log comes from a copy of A.
    prefabA->AddComponent<MeshRenderer>();
    prefabA->AddComponent<FlowTestStarter>();
    GameObject* prefabB = Make("marker B");
    prefabB->AddComponent<MeshRenderer>();
    m_Data->markerA = prefabA;
    m_Data->markerB = prefabB;
    auto* pool = Make("pool")->AddComponent<EffectPool>();
    // The prefabs must be in the game data before this frame, since the pool makes its markers
    // from them when it starts.
    RunGameFrame(); // start
    ASSERT_NE(nullptr, pool->markerA);
    ASSERT_NE(nullptr, pool->markerB);
    // The markers are made by the pool and not by Make, so their ids are added to the list of made
    // objects here.
    m_Made.push_back(pool->markerA->GetInstanceID());
    m_Made.push_back(pool->markerB->GetInstanceID());
    EXPECT_EQ(nullptr, pool->markerC) << "no prefab C";
    EXPECT_FALSE(static_cast<Renderer*>(pool->markerA->get_renderer())->get_enabled()) << "made hidden";
    // One more frame lets the new marker's own start happen. The log is cleared after it, so the
    // entry checked below can only come from placing the marker.
    RunGameFrame();
    Heard().clear();

    pool->PlaceMarker(prefabA, Vector3(1.0F, 2.0F, 3.0F), Quaternion::get_identity());
    EXPECT_FLOAT_EQ(2.0F, pool->markerA->get_transform()->get_position().y);
    EXPECT_EQ(std::vector<std::string>{"start " + Managed::ToUtf8(pool->markerA->get_name())}, Heard())
        << "a placed marker is started again";
    EXPECT_FLOAT_EQ(0.0F, pool->markerB->get_transform()->get_position().y);
    // An object that is none of the pool's prefabs moves nothing, and marker A keeps its height of
    // 2.
    pool->PlaceMarker(Make("other"), Vector3(5.0F, 5.0F, 5.0F), Quaternion::get_identity());
    EXPECT_FLOAT_EQ(2.0F, pool->markerA->get_transform()->get_position().y);

    // Hidden means that the renderer is off. Turning it on makes the marker one that is in use,
    // and the next placement at height 7 must leave it at 2.
    static_cast<Renderer*>(pool->markerA->get_renderer())->set_enabled(true);
    pool->PlaceMarker(prefabA, Vector3(7.0F, 7.0F, 7.0F), Quaternion::get_identity());
    EXPECT_FLOAT_EQ(2.0F, pool->markerA->get_transform()->get_position().y) << "a showing marker stays";
    EXPECT_EQ(1u, Heard().size()) << "and is not started";
}

TEST_F(GameFlowTest, ABrokenJointPlaysTheGameDatasSoundWhileTheSoundManagerIsEnabled)
{
    auto* sound = Make("sound")->AddComponent<SoundManager>();
    // With no sound in the game data the event must pass without an error and without a source
    // being added.
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(1));
    EXPECT_EQ(0, sound->playingSources->get_Count()) << "no sound in the game data";

    auto* prefab = Make("snap")->AddComponent<AudioSource>();
    auto* clip = static_cast<::AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->SetName("snap");
    m_Made.push_back(clip->GetInstanceID());
    // 8820 bytes of 16-bit mono are 4410 samples, a tenth of a second of silence at 44100 Hz. The
    // data is set before the awake call below.
    clip->SetData(::AudioClip::kFormatPcm16, ::AudioClip::kDecompressOnLoad, std::vector<uint8_t>(8820, 0), 44100, 1);
    clip->AwakeFromLoad(kAwakeCreatedFromCode);
    // Without this the prefab's own source would be set to play by itself.
    prefab->set_playOnAwake(false);
    prefab->set_clip(static_cast<ZozezEngine::AudioClip*>(ScriptingWrapperFor(clip)));
    m_Data->jointBreakSound = prefab;
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(1));
    ASSERT_EQ(1, sound->playingSources->get_Count());
    // The playing source is a new object made by the manager, so it is recorded here among the
    // made objects.
    m_Made.push_back(sound->playingSources->Get(0)->get_gameObject()->GetInstanceID());

    // The count must stay at 1 after a further event: a disabled manager no longer reacts to it.
    sound->set_enabled(false);
    EventDispatcher<JointBreakNoticeEvent>::Send(JointBreakNoticeEvent(1));
    EXPECT_EQ(1, sound->playingSources->get_Count());
}
} // namespace GameFlowTests
