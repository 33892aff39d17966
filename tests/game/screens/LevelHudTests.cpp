// The level interface's screen: the panels each level state shows, the information
// overlay run by game events 26 and 27 (back to the results once the level is completed),
// the interface camera, the extra objectives handed to the objectives panel, the offer
// condition and the music each level state asks for.

#include "game/core/EventDispatcher.h"
#include "tests/game/FieldOf.h"
#include "game/core/GameTags.h"
#include "game/core/contraption/Contraption.h"
#include "game/hud/HudNames.h"
#include "game/hud/LevelPanels.h"
#include "game/hud/SoundManager.h"
#include "game/levels/DescriptionLoader.h"
#include "game/levels/LevelManager.h"
#include "game/screens/LevelHud.h"
#include "game/screens/LevelHudWidgets.h"
#include "game/screens/LevelMusic.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ObjectivesPanel.h"
#include "game/screens/OfferCondition.h"
#include "game/services/GameSettings.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include <string>

namespace LevelHudTests
{
using namespace ZozezEngine;

// Drives the interface by sending the same events the game sends, then reads the result back from
// the scene objects. MakeScreen builds a HudScreen with plain objects as panels, and Shown folds
// their active flags into a mask that tests compare with the HudPanel bits expected for a state.
// The overlay fixture adds a level manager, its objective set and a LevelHud, and there the order
// in which objects subscribe matters. The last tests send state events to the music and feed level
// descriptions to the objective set.
class LevelHudTest : public ScreenTests::ScreenTest
{
protected:
    // An interface root with every panel as a child, each hidden.
    HudScreen* MakeScreen()
    {
        GameObject* root = Make("LevelHud");
        // The root stays inactive while the component is added and its fields are filled, because
        // on an active object the component would wake at once, before any panel is set.
        root->SetActive(false);
        HudScreen* screen = root->AddComponent<HudScreen>();
        // Holds the addresses of the fields rather than their values, so the loop can store a new
        // object through each one.
        GameObject** fields[] = {&screen->buildControls,    &screen->runControls, &screen->controlPanel,
                                 &screen->pauseMenu,        &screen->goalPanel,   &screen->resultsPanel,
                                 &screen->afterRunControls, &screen->hintPanel,   &screen->demoPanel,
                                 &screen->inventoryPanel,   &screen->failedPanel, &screen->runTime};
        for (GameObject** field : fields)
        {
            *field = Make("panel");
            (*field)->get_transform()->set_parent(root->get_transform());
            (*field)->SetActive(false);
        }
        // SetControlledActive works on this object, so the test of that method watches
        // runControls.
        screen->controlled = screen->runControls;
        root->SetActive(true);
        return screen;
    }

    // The panels shown, as HudPanel bits read from the objects.
    static int32_t Shown(HudScreen* screen)
    {
        using namespace HudPanel;
        // Pairs objects with bits independently of the screen's own get_ShownPanels, so the two
        // can be checked against each other. kRunPause has no row here, and a mask holding it
        // can't be compared with this result directly.
        const struct
        {
            GameObject* panel;
            int32_t bit;
        } panels[] = {
            {screen->buildControls, kBuild},       {screen->runControls, kRun},   {screen->controlPanel, kControls},
            {screen->pauseMenu, kPause},           {screen->goalPanel, kGoal},    {screen->resultsPanel, kResults},
            {screen->afterRunControls, kAfterRun}, {screen->hintPanel, kHint},    {screen->demoPanel, kDemo},
            {screen->inventoryPanel, kInventory},  {screen->failedPanel, kFailed}, {screen->runTime, kRunTime}};
        int32_t shown = 0;
        // Reads each panel's own flag, not whether it is visible in the scene, so an inactive root
        // doesn't change the mask.
        for (const auto& p : panels)
            if (p.panel->get_activeSelf())
                shown |= p.bit;
        return shown;
    }
};

// One screen goes through all the rows in turn, so each row also checks that the panels of the row
// before are switched off: after 8 has shown the results, the after-run controls and the run time,
// 13 must leave the hint panel alone. State 6 comes twice, once after building and once after the
// goal panel of state 5.
TEST_F(LevelHudTest, EachLevelStateShowsItsPanelsAndHidesTheRest)
{
    using namespace HudPanel;
    HudScreen* screen = MakeScreen();
    const struct
    {
        int32_t state;
        int32_t panels;
    } cases[] = {{1, kBuild | kInventory | kDemo},
                 {6, kRun | kControls | kRunTime},
                 {9, kPause | kRunPause | kRunTime},
                 {5, kGoal | kRunTime},
                 {6, kRun | kControls | kRunTime},
                 {10, kPause},
                 {4, kGoal},
                 {8, kResults | kAfterRun | kRunTime},
                 {13, kHint},
                 {14, kInventory},
                 {16, kRunTime},
                 {19, kDemo | kInventory},
                 {2, 0},
                 {0, 0}};
    for (const auto& c : cases)
    {
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(c.state, 0));
        // kRunPause is taken out for the comparison with the objects: in state 9 they give kPause
        // | kRunTime, while get_ShownPanels on the next line must still report all three bits.
        EXPECT_EQ(c.panels & ~kRunPause, Shown(screen)) << "state " << c.state;
        EXPECT_EQ(c.panels, screen->get_ShownPanels()) << "state " << c.state;
    }
    // Hidden behind a dialog, the interface still follows and comes back on the current state.
    screen->get_gameObject()->SetActive(false);
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    screen->get_gameObject()->SetActive(true);
    // The last row above was state 0, which shows nothing, so these panels can only come from the
    // event sent while the root was inactive.
    EXPECT_EQ(kRun | kControls | kRunTime, Shown(screen));
    // Destroys the root at once instead of at the end of the frame, so its subscription must
    // already be gone when the next line sends an event.
    ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 0)); // no longer heard
}

// A run the level failed: the failed panel alone, its texts the reason's keys, until the
// next level state; the pause menu's run buttons show only when a run is paused.
TEST_F(LevelHudTest, AFailedRunShowsWhyAndThePauseMenuOffersRunButtonsOnlyForARun)
{
    using namespace HudPanel;
    HudScreen* screen = MakeScreen();
    // The texts are added after the screen has woken, so it can't have found them then; it has to
    // look them up when the failure arrives.
    auto text = [&](GameObject* parent, const char* name)
    {
        GameObject* child = Make(name);
        child->get_transform()->set_parent(parent->get_transform());
        child->AddComponent<TextMesh>();
        return child->GetComponent<TextMesh>();
    };
    TextMesh* title = text(screen->failedPanel, HudNames::kFailedTitle);
    TextMesh* hint = text(screen->failedPanel, HudNames::kFailedHint);
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
    // The reason is an index into both text tables: 2 must give kFailedTitles[2] and
    // kFailedHints[2].
    EventDispatcher<RunFailedEvent>::Send(RunFailedEvent(2));
    EXPECT_EQ(kFailed | kRunTime, Shown(screen)) << "the failed panel in place of the run's controls, the run's time kept";
    EXPECT_EQ(std::string(HudNames::kFailedTitles[2]), Managed::ToUtf8(title->get_text()));
    EXPECT_EQ(std::string(HudNames::kFailedHints[2]), Managed::ToUtf8(hint->get_text()));
    EventDispatcher<RunFailedEvent>::Send(RunFailedEvent(HudNames::kFailureReasons));
    EXPECT_EQ(std::string(HudNames::kFailedTitles[2]), Managed::ToUtf8(title->get_text())) << "an unknown reason";
    // The next state must take the failed panel and the run time away again; the mask for state 1
    // contains neither.
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 6));
    EXPECT_EQ(kBuild | kInventory | kDemo, Shown(screen));

    GameObject* buttons[2];
    const char* names[] = {HudNames::kPauseBuildButton, HudNames::kPauseRestartButton};
    for (int i = 0; i < 2; ++i)
    {
        buttons[i] = Make(names[i]);
        buttons[i]->get_transform()->set_parent(screen->pauseMenu->get_transform());
    }
    // New objects start active, so in state 10 the screen has to switch both buttons off, although
    // the pause menu itself is shown in both states.
    for (const auto& [state, runButtons] : {std::pair{9, true}, std::pair{10, false}})
    {
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(state, 0));
        for (GameObject* button : buttons)
            EXPECT_EQ(runButtons, button->get_activeSelf()) << "state " << state;
    }
}

// The pause menu shows the objectives panel at its own depth, between its dimmer and its plate;
// every other state puts the panel back where it stood; the results, whose screen has the
// objectives in its slots, hide it.
TEST_F(LevelHudTest, ThePauseMenuBringsTheObjectivesInFrontOfItsDimmerAndTheResultsHideThem)
{
    HudScreen* screen = MakeScreen();
    // The panel is handed over after the screen has woken, so the place it returns to, depth 0.5,
    // can only be learnt once state events arrive.
    screen->objectivesPanel = Make(HudNames::kObjectivesPanel);
    Transform* objectives = screen->objectivesPanel->get_transform();
    objectives->set_parent(screen->get_transform());
    objectives->set_localPosition(Vector3(-10.0F, 3.5F, 0.5F));
    // With the menu at depth -5 the objectives are expected at -2 while paused, and at their own
    // 0.5 in the other states.
    screen->pauseMenu->get_transform()->set_localPosition(Vector3(0.0F, 0.0F, -5.0F));
    // State 10 comes twice in a row: the second time must not take the paused depth of -2 for the
    // resting place, or the following state 1 would leave the panel at -2 instead of 0.5. State 8
    // must both restore the depth and hide the panel, and 13 must show it again.
    const struct
    {
        int32_t state;
        float depth;
        bool shown;
    } cases[] = {{1, 0.5F, true}, {10, -2.0F, true}, {10, -2.0F, true}, {1, 0.5F, true},
                 {6, 0.5F, true},  {9, -2.0F, true},  {8, 0.5F, false}, {13, 0.5F, true}};
    for (const auto& c : cases)
    {
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(c.state, 0));
        EXPECT_FLOAT_EQ(c.depth, objectives->get_localPosition().z) << "state " << c.state;
        // Only the depth may move; x keeps its -10 through every state, paused or not.
        EXPECT_FLOAT_EQ(-10.0F, objectives->get_localPosition().x) << "state " << c.state;
        EXPECT_EQ(c.shown, screen->objectivesPanel->get_activeSelf()) << "state " << c.state;
    }
}

TEST_F(LevelHudTest, SetControlledActiveSwitchesTheControlledObjectAndNothingWithoutOne)
{
    HudScreen* screen = MakeScreen();
    screen->SetControlledActive(true);
    EXPECT_TRUE(screen->runControls->get_activeSelf());
    screen->SetControlledActive(false);
    EXPECT_FALSE(screen->runControls->get_activeSelf());
    // runControls was left hidden by the call before, so a screen that still acted on it without
    // the field would show it here.
    screen->controlled = nullptr;
    screen->SetControlledActive(true);
    EXPECT_FALSE(screen->runControls->get_activeSelf());
}

// Leaves the fields empty and lets activation fill them from objects with the HudNames names.
TEST_F(LevelHudTest, UnsetPanelsAndTheCameraAreFoundByNameAndTheCameraIsTheTaggedInterfaceCamera)
{
    GameObject* root = Make(HudNames::kRoot);
    // All the named children have to exist before the component wakes, since that is when the
    // fields are expected to be filled.
    root->SetActive(false);
    HudScreen* screen = root->AddComponent<HudScreen>();
    auto child = [&](const char* name)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_parent(root->get_transform());
        return object;
    };
    GameObject* goal = child(HudNames::kGoalPanel);
    GameObject* controls = child(HudNames::kControlPanel);
    GameObject* offer = child(HudNames::kOfferScreen);
    // The running time hangs one level down, under the time display, so looking only at the root's
    // direct children would miss it.
    GameObject* runTime = Make(HudNames::kRunTime);
    runTime->get_transform()->set_parent(child(HudNames::kTimeDisplay)->get_transform());
    GameObject* cameraObject = child(HudNames::kCamera);
    auto* camera = cameraObject->AddComponent<ZozezEngine::Camera>();
    // Starts the camera with the opposite of what is expected, so the checks below prove that
    // waking changed it from perspective to orthographic and from size 3 to 10.
    camera->set_orthographic(false);
    camera->set_orthographicSize(3.0F);
    GameObject* preset = Make("preset results");
    // The field is set and a child with the results panel's name is made as well, so the search
    // has a match it must not use: only empty fields are filled.
    screen->resultsPanel = preset;
    child(HudNames::kResultsPanel);
    root->SetActive(true);
    EXPECT_EQ(goal, screen->goalPanel);
    EXPECT_EQ(controls, screen->controlPanel);
    EXPECT_EQ(offer, screen->offerScreen);
    EXPECT_EQ(runTime, screen->runTime) << "the time display's running time";
    EXPECT_EQ(preset, screen->resultsPanel) << "a panel set in the prefab is kept";
    // No hint panel was made, so the field stays null and waking goes on without it.
    EXPECT_EQ(nullptr, screen->hintPanel);
    EXPECT_EQ(camera, screen->interfaceCamera);
    EXPECT_TRUE(camera->get_orthographic());
    EXPECT_FLOAT_EQ(10.0F, camera->get_orthographicSize());
    EXPECT_TRUE(cameraObject->CompareTag(Managed::NewString(GameTags::kInterfaceCamera)));
    EXPECT_EQ(5, cameraObject->get_layer()) << "the interface layer";
}

// Adds the level's side to the screen: a manager with its objective set on the same object, and a
// LevelHud beside the HudScreen. An overlay test sends event 26 or 27 and follows it through the
// manager's gameState and the screen's panels.
class LevelHudOverlayTest : public LevelHudTest
{
protected:
    void SetUp() override
    {
        LevelHudTest::SetUp();
        GameObject* levelObject = Make("level manager");
        m_Level = levelObject->AddComponent<LevelManager>();
        // Back to building shows the design and resets from the template holder.
        m_Level->contraptionProto = Make("design")->AddComponent<Contraption>();
        m_Level->templateHolder = Make("templates")->get_transform();
        m_Set = levelObject->AddComponent<LevelObjectiveSet>();
        // The static reference outlives a single test, so it is cleared to keep a manager from an
        // earlier test out of this one.
        GameBehaviour::levelManager = nullptr;
        // The screen is made only now to keep the manager's subscription ahead of the interface's;
        // made earlier, the screen would handle events 26 and 27 before the manager had changed
        // its state.
        m_Screen = MakeScreen();
        m_Hud = m_Screen->get_gameObject()->AddComponent<LevelHud>();
        m_Information = Make("information");
        // The target starts inactive, so an overlay that shows an active object must have switched
        // its own copy on.
        m_Information->SetActive(false);
        m_Set->informationTarget = m_Information;
    }

    // The level manager hears the event first (it subscribed first), then the interface.
    static void Send(int32_t code) { EventDispatcher<GameEvent>::Send(GameEvent(code)); }

    LevelManager* m_Level = nullptr;
    LevelObjectiveSet* m_Set = nullptr;
    HudScreen* m_Screen = nullptr;
    LevelHud* m_Hud = nullptr;
    GameObject* m_Information = nullptr;
};

TEST_F(LevelHudOverlayTest, EventsOpenTheOverlayOnTheInformationTargetAndCloseIt)
{
    Send(HudEventCodes::kOpenInformation);
    // FieldOf takes the field's name as text, so renaming overlayOpen or overlayShown in HudScreen
    // has to be matched here.
    ASSERT_TRUE(FieldOf<bool>(m_Screen, "overlayOpen"));
    GameObject* shown = FieldOf<ZozezEngine::GameObject*>(m_Screen, "overlayShown");
    ASSERT_TRUE(IsAlive(shown));
    EXPECT_NE(m_Information, shown) << "a copy is shown, the target stays";
    EXPECT_TRUE(shown->get_activeSelf());
    // The copy hangs under the hint panel, so hiding that panel hides the copy too.
    EXPECT_EQ(m_Screen->hintPanel->get_transform(), shown->get_transform()->get_parent());
    EXPECT_TRUE(m_Screen->hintPanel->get_activeSelf());

    Send(HudEventCodes::kCloseInformation);
    EXPECT_FALSE(FieldOf<bool>(m_Screen, "overlayOpen"));
    EXPECT_FALSE(m_Screen->hintPanel->get_activeSelf());
    // Asks whether the object is alive rather than whether the field is null, because a reference
    // can remain after its object is destroyed.
    EXPECT_FALSE(IsAlive(FieldOf<ZozezEngine::GameObject*>(m_Screen, "overlayShown")));
    EXPECT_FALSE(m_Screen->resultsPanel->get_activeSelf()) << "not completed: no results";

    m_Set->informationTarget = nullptr;
    Send(HudEventCodes::kOpenInformation);
    EXPECT_TRUE(FieldOf<bool>(m_Screen, "overlayOpen")) << "an empty overlay without a target";
    // Compares with plain null, so the reference to the first copy must be gone as well, not only
    // the copy itself.
    EXPECT_EQ(nullptr, FieldOf<ZozezEngine::GameObject*>(m_Screen, "overlayShown"));
}

TEST_F(LevelHudOverlayTest, LeavingTheHintStateClosesTheOverlayAndACompletedLevelReturnsToTheResults)
{
    // Writing the field sets the starting state without sending a state event, so the first state
    // the screen hears of is 13.
    m_Level->gameState = 1;
    Send(HudEventCodes::kOpenInformation);
    EXPECT_EQ(13, m_Level->get_GameState());
    EXPECT_EQ(HudPanel::kHint, Shown(m_Screen));
    ASSERT_TRUE(IsAlive(FieldOf<ZozezEngine::GameObject*>(m_Screen, "overlayShown")));
    Send(HudEventCodes::kCloseInformation);
    // The manager returns to the state the overlay was opened from: 1, then 13, then 1 again. The
    // second half of the test repeats this from 8.
    EXPECT_EQ(1, m_Level->get_GameState());
    EXPECT_FALSE(FieldOf<bool>(m_Screen, "overlayOpen"));
    EXPECT_EQ(HudPanel::kBuild | HudPanel::kInventory | HudPanel::kDemo, Shown(m_Screen));

    // Opened from the completed level's results, the close returns there: the level opens
    // its results panel again, found by name under the interface's root.
    m_Screen->resultsPanel->set_name(Managed::NewString(HudNames::kResultsPanel));
    m_Screen->resultsPanel->AddComponent<ResultsPanel>();
    m_Level->levelCompleted = true;
    m_Level->gameState = 8;
    // Shows a panel that state 8 does not include. Opening the overlay must hide it, and the
    // return to the results must not bring it back, as the mask checked at the end has no kRun.
    m_Screen->runControls->SetActive(true);
    Send(HudEventCodes::kOpenInformation);
    EXPECT_EQ(HudPanel::kHint, Shown(m_Screen));
    Send(HudEventCodes::kCloseInformation);
    EXPECT_EQ(8, m_Level->get_GameState());
    EXPECT_EQ(HudPanel::kResults | HudPanel::kAfterRun | HudPanel::kRunTime, Shown(m_Screen));
    EXPECT_FALSE(FieldOf<bool>(m_Screen, "overlayOpen"));
}

TEST_F(LevelHudOverlayTest, TheObjectivesPanelGetsTheLevelsExtraObjectivesAsTheInterfaceWakes)
{
    // The objective is in the set before the new interface wakes, because the list is handed over
    // at that moment.
    m_Set->get_Objectives()->Add(Make("objective")->AddComponent<LevelChallenge>());
    GameObject* root = Make("LevelHud");
    // Inactive until objectivesPanel is assigned; waking earlier would find no panel to hand the
    // list to.
    root->SetActive(false);
    auto* panel = Make("objectives")->AddComponent<ObjectivesPanel>();
    auto* hud = root->AddComponent<LevelHud>();
    hud->objectivesPanel = panel;
    root->SetActive(true);
    // Compares pointers: the panel holds the set's own list, not a copy, so an objective added to
    // one later is seen by the other.
    EXPECT_EQ(m_Set->get_Objectives(), panel->objectives);
    EXPECT_EQ(nullptr, hud->screen) << "no screen beside it";
    EventDispatcher<GameEvent>::Send(GameEvent(HudEventCodes::kOpenInformation)); // harmless without one
}

TEST_F(LevelHudOverlayTest, TheOfferHoldsOnlyWithOffersOnAPositiveValueNoTimeNotTakenAndNotCustom)
{
    // Only the first row holds, and each other row changes exactly one value from it, so a failing
    // row points at one condition. The values 0 and -1 fix the bound: an offer value has to be
    // above zero.
    const struct
    {
        bool flagD;
        int32_t value;
        float limit;
        bool challenge;
        bool taken;
        bool custom;
        bool holds;
    } cases[] = {{true, 5, 0.0F, false, false, false, true},   {false, 5, 0.0F, false, false, false, false},
                 {true, 0, 0.0F, false, false, false, false},  {true, -1, 0.0F, false, false, false, false},
                 {true, 5, 30.0F, false, false, false, false}, {true, 5, 0.0F, true, false, false, false},
                 {true, 5, 0.0F, false, true, false, false},   {true, 5, 0.0F, false, false, true, false}};
    for (const auto& c : cases)
    {
        m_Settings->settings->flagD = c.flagD;
        m_Set->offerValue = c.value;
        m_Set->timeLimit = c.limit;
        // The challenge column goes to timedLevel; the set also has a timeChallenge field, which
        // this test leaves alone.
        m_Set->timedLevel = c.challenge;
        OfferCondition::taken = c.taken;
        m_Level->customMode = c.custom;
        EXPECT_EQ(c.holds, OfferCondition::Holds(m_Level))
            << c.flagD << " " << c.value << " " << c.limit << " " << c.challenge << " " << c.taken << " " << c.custom;
    }
    // The flag is static and would carry over into later tests, so it is put back whatever row ran
    // last.
    OfferCondition::taken = false;
    EXPECT_FALSE(OfferCondition::Holds(nullptr));
}

// Each level state asks the music to build, run, stop or keep what plays: seen from a level
// playing the build music and from one playing the run music.
TEST_F(LevelHudTest, TheMusicFollowsTheLevelStates)
{
    auto* music = Make("music")->AddComponent<LevelMusic>();
    auto prefab = [&](const char* name)
    {
        auto* source = Make(name)->AddComponent<AudioSource>();
        // The sources serve as templates for what should be played, so they must not start by
        // themselves when they are made.
        source->set_playOnAwake(false);
        source->set_clip(MakeSilentClip(name, 1.0));
        return source;
    };
    music->buildMusic = prefab("build music");
    music->runMusic = prefab("run music");
    // Looks at which template is playing rather than at a playing source, so the result can be
    // compared directly with buildMusic and runMusic.
    auto playing = [&] { return FieldOf<ZozezEngine::AudioSource*>(music, "playingPrefab"); };
    EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 0));
    EXPECT_EQ(nullptr, playing()) << "nothing plays without a sound manager";

    Make("sound")->AddComponent<SoundManager>();
    AudioSource* build = music->buildMusic;
    AudioSource* run = music->runMusic;
    // A state that keeps the music gives different columns: 9 leaves build after build and run
    // after run. A state that chooses gives the same one twice: 4 gives build even after the run
    // music, and 8 gives nothing in both.
    const struct
    {
        int32_t state;
        AudioSource* afterBuild;
        AudioSource* afterRun;
    } cases[] = {
        {1, build, build},  {2, build, build},  {4, build, build}, {6, run, run},         // build, build, build, run
        {9, build, run},    {10, build, run},   {13, build, run},  {8, nullptr, nullptr}, // kept, kept, kept, stop
        {12, build, build}, {14, build, build}, {16, build, run},  {0, build, run},       // build, build, kept, kept
    };
    for (const auto& c : cases)
    {
        // State 1 brings the build music back whatever the row before left. The row for 12 starts
        // from silence, for example, because the row for 8 ended with nothing playing.
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(1, 0));
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(c.state, 1));
        EXPECT_EQ(c.afterBuild, playing()) << c.state << " after the build music";
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(6, 1));
        EventDispatcher<GameStateChanged>::Send(GameStateChanged(c.state, 6));
        EXPECT_EQ(c.afterRun, playing()) << c.state << " after the run music";
    }
}

TEST_F(LevelHudTest, LevelDataSetsTheObjectiveValuesOnTheLevelManagersObject)
{
    // Level data names the component by its script, which the shipped data's script list makes;
    // here one component of the class makes it.
    Make("script")->AddComponent<LevelObjectiveSet>();
    // The target has no LevelObjectiveSet yet; reading the description has to add the component
    // and then set its values.
    GameObject* target = Make("Target");
    DescriptionLoader::ReadDescription(
        target,
        "GameObject Target\n\tComponent LevelObjectiveSet\n\t\tfloat timeLimit = 45\n"
        "\t\tbool timeChallenge = True\n\t\tbool timedLevel = True\n\t\tint offerValue = 3\n\t\tfloat timerStart = 9.5\n",
        nullptr, "L");
    auto* set = target->GetComponent<LevelObjectiveSet>();
    ASSERT_TRUE(IsAlive(set)) << "added by the description";
    // The level manager prefab's time goal takes the level's tier targets.
    set->timeGoal = LevelTimeGoal::New(-1.0F, -1.0F);
    // The second text must reach the component already there, since set was fetched before it is
    // read. The values nested below timeGoal go into the existing goal and replace its -1 targets
    // with 4.5 and 6.
    DescriptionLoader::ReadDescription(target,
                                       "GameObject Target\n\tComponent LevelObjectiveSet\n\t\tGeneric timeGoal\n"
                                       "\t\t\tfloat tierTarget0 = 4.5\n\t\t\tfloat tierTarget1 = 6\n",
                                       nullptr, "L");
    EXPECT_FLOAT_EQ(4.5F, set->timeGoal->GetTarget(0));
    EXPECT_FLOAT_EQ(6.0F, set->timeGoal->GetTarget(1));
    // Read after the second description, which doesn't name these fields, so the checks also show
    // that values set by the first one survive it.
    EXPECT_FLOAT_EQ(45.0F, set->timeLimit);
    EXPECT_TRUE(set->timeChallenge);
    EXPECT_TRUE(set->timedLevel);
    EXPECT_EQ(3, set->offerValue);
    EXPECT_FLOAT_EQ(9.5F, set->timerStart);
}
} // namespace LevelHudTests
