// The scene flow's start and texts: a level scene started without a selection finds its
// group and level, a return to the group selection opens its screen after the load, the
// labels, keys and descriptions of each level kind, the group's assets, and the loading
// screen's preparation and scene event.

#include "tests/game/ReferenceFixture.h"
#include "tests/game/flow/FlowTestPlayer.h"
#include "tests/game/FieldOf.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/core/BundleCache.h"
#include "game/core/EventDispatcher.h"
#include "game/flow/FlowNames.h"
#include "game/hud/GameTime.h"
#include "game/hud/HudDelegates.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/EpisodeSelection.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/PartCountLabel.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Application.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Invoke.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"
#include "tests/game/screens/ShippedData.h"

#include <functional>
#include <string>
#include <vector>

namespace GameFlowTests
{
namespace StartupCases
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

std::string Utf8(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

// A text asset in the resources at that path, once per process.
ZozezEngine::TextAsset* ResourceText(const char* path, const char* text)
{
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(text);
    // The paths are registered in lower case, while the tests ask for them in mixed case, as in
    // "Groups/Forest/Banner".
    GetResourceManager()->AddResource(path, asset->GetInstanceID());
    return static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(asset));
}

struct Banners
{
    ZozezEngine::TextAsset* forest = nullptr;
    ZozezEngine::TextAsset* fallback = nullptr;
};

// The assets are made at the first call and kept in a static, because their resource paths stay
// registered after the test that needed them. A null forest banner marks the first call.
Banners& SharedBanners()
{
    static Banners banners;
    if (banners.forest == nullptr)
    {
        banners.forest = ResourceText("groups/forest/banner", "forest");
        banners.fallback = ResourceText("groups/default/banner", "default");
    }
    return banners;
}

using GameFlowStartupTest = GameFlowTest;

TEST_F(GameFlowStartupTest, ALevelSceneStartedWithoutASelectionFindsItsGroupAndLevel)
{
    // The first group is too short to hold an L4, whose index is 4, so the search has to go on to
    // the second group.
    AddGroup(3, 0);
    AddGroup(6, 1);
    // The name E-Caves does not contain L4, but the data path does; this episode is the one
    // expected once the level counts as special.
    m_Data->get_Episodes()->Add(MakeEpisode(Text("E-Caves"), Text("Episodes/L4_set")));

    // Without a level manager the call still records the loaded scene's name as the current level,
    // but leaves the state at 0.
    m_Flow->RouteStartup();
    EXPECT_EQ(0, m_Flow->get_GameState()) << "no level manager: nothing else changes";
    EXPECT_EQ(Utf8(ZozezEngine::Application::get_loadedLevelName()), Utf8(m_Flow->currentLevelName));

    LevelDataBuilder* builder = Make("level builder")->AddComponent<LevelDataBuilder>();
    // This name takes precedence over the loaded scene's name. It is first set to a text that no
    // level carries, to separate the routing from the search for the group.
    builder->levelName = Text("level data L4");
    LevelManager* manager = Make("level manager")->AddComponent<LevelManager>();
    m_Flow->RouteStartup();
    EXPECT_EQ("level data L4", Utf8(m_Flow->currentLevelName)) << "the builder's level name names the level";
    // State 4 and level kind 1 are set even though the search finds no level.
    EXPECT_EQ(4, m_Flow->get_GameState());
    EXPECT_EQ(1, m_Flow->get_LevelKind());
    EXPECT_EQ(0, m_Flow->get_CurrentGroupIndex()) << "no level of that name: the group stays";

    builder->levelName = Text("L4");
    m_Flow->RouteStartup();
    EXPECT_EQ(1, m_Flow->get_CurrentGroupIndex());
    EXPECT_EQ(4, m_Flow->get_LevelIndex());
    EXPECT_EQ("group1", Utf8(m_Flow->get_CurrentGroupName()));

    // The level name is still L4, but the flag sends the search to the episodes instead of the
    // groups, which gives kind 2.
    manager->specialLevel = true;
    m_Flow->RouteStartup();
    EXPECT_EQ(2, m_Flow->get_LevelKind());
    EXPECT_EQ("E-Caves", Utf8(m_Flow->setLevelName)) << "the episode whose short name is the level's";

    // Without game data the level is routed, and then the search for it fails on the missing
    // asset.
    GameData* data = m_Flow->gameData;
    m_Flow->gameData = nullptr;
    // The state is put back to 0 so that the 4 read after the failure must come from this call,
    // set before the missing data was touched.
    m_Flow->state = 0;
    EXPECT_NE(std::string::npos, RaisedBy([&] { m_Flow->RouteStartup(); }).find("NullReferenceException"));
    EXPECT_EQ(4, m_Flow->get_GameState());
    m_Flow->gameData = data;
}

TEST_F(GameFlowStartupTest, AReturnToTheGroupSelectionOpensItsScreenAfterTheLoad)
{
    // The screen has not started yet: its static open step makes it open at its start.
    auto* screen = Make(FlowNames::kGroupSelectionObject)->AddComponent<::EpisodeSelection>();
    m_Flow->OnSceneLoaded();
    EXPECT_FALSE(screen->openRequested) << "only after a return";
    // Set by hand here; in play ReturnToGroupSelection sets this flag before its load.
    // OnLevelWasLoaded then consumes it in the same way as OnSceneLoaded would.
    m_Flow->deferredAction = true;
    m_Flow->OnLevelWasLoaded(1);
    EXPECT_TRUE(screen->openRequested);
    EXPECT_FALSE(m_Flow->deferredAction);
    // Cleared by hand, since otherwise the request left from the first load would hide whether the
    // second one asked again.
    screen->openRequested = false;
    m_Flow->OnSceneLoaded();
    EXPECT_FALSE(screen->openRequested) << "consumed by one load";
}

TEST_F(GameFlowStartupTest, LabelsAndKeysFollowTheLevelKind)
{
    LevelSet* group = AddGroup(10);
    group->title = Text("Forest");
    m_Flow->SelectGroup(group);
    // The group label is looked up by groupName, so the name has to match a group in the data.
    // Changing it to "elsewhere" further down gives "-" although the same group is still selected.
    m_Flow->groupName = group->name;
    // Index 6 is the seventh level. Index 4, the fifth of its block, is not counted, so the label
    // is 7 - 1 = 6.
    At(6);
    // Scene texts are keyed by the group's title, an underscore and the level's label, here
    // "Forest_6".
    m_Flow->sceneTexts->Add(SceneText::New(Text("Forest_6"), Text("Mind the gap")));
    m_Flow->state = 4;
    // The level's label is the number its level-selection button shows: the block's fifth
    // levels are not counted and carry labels of their own.
    EXPECT_EQ("6", Utf8(m_Flow->GetLevelLabel()));
    EXPECT_EQ(Utf8(LevelSelectScreen::FormatLevelLabel(6)), Utf8(m_Flow->GetLevelLabel()));
    EXPECT_EQ("Forest", Utf8(m_Flow->GetGroupLabel()));
    EXPECT_EQ("Forest_6", Utf8(m_Flow->GetCurrentSceneKey()));
    EXPECT_EQ("Forest_6", Utf8(m_Flow->GetStateDescription()));
    EXPECT_EQ("Mind the gap", Utf8(m_Flow->GetSceneText()));
    At(4);
    // Index 4 is the first of the fifth levels, so it takes the first special label, and the scene
    // key is built with that same label.
    EXPECT_EQ(LevelSelectScreen::kSpecialLabels[0], Utf8(m_Flow->GetLevelLabel()));
    EXPECT_EQ(std::string("Forest_") + LevelSelectScreen::kSpecialLabels[0], Utf8(m_Flow->GetCurrentSceneKey()));
    At(6);
    m_Flow->groupName = Text("elsewhere");
    EXPECT_EQ("-", Utf8(m_Flow->GetGroupLabel())) << "no group of that name";

    // A group's level-selection scene: the page its screen shows, not the one stored.
    m_Flow->groupName = group->name;
    m_Flow->state = 3;
    EXPECT_EQ("Forest page 0", Utf8(m_Flow->GetStateDescription()));
    // The store holds page 1 for this group, a value that none of the descriptions below may show.
    // With no screen to ask, the page is given as 0.
    SettingsStore::s_Store = XmlDataStore::New(Text((MakeTestTempDir("flow-texts") + "/settings.xml").c_str()), false,
                                               Managed::EmptyString());
    SettingsStore::SetInt(Text("group0_page"), 1);
    ZozezEngine::GameObject* selection = Make(FlowNames::kLevelSelectionObject);
    EXPECT_EQ("Forest page 0", Utf8(m_Flow->GetStateDescription())) << "an object without the screen";
    // With the component present the description follows the screen's own page, 2.
    selection->AddComponent<LevelSelectScreen>()->page = 2;
    EXPECT_EQ("Forest page 2", Utf8(m_Flow->GetStateDescription()));
    // Destroyed at once, so that the rest of the test has no level selection object left to find.
    ZozezEngine::Object::DestroyImmediate(selection);
    // The store is static and would otherwise reach into the tests that run after this one.
    SettingsStore::s_Store = nullptr;

    LevelSet* set = LevelSet::New(Text("Sets"));
    // Levels and scene names are matched by position: S-Tower is entry 0, so its scene is entry 0
    // of sceneNames, TowerScene.
    set->levels->Add(LevelEntry::New(Text("S-Tower")));
    set->sceneNames->Add(Text("TowerScene"));
    m_Flow->SelectLevelSet(set);
    m_Flow->groupName = Text("Sets scene");
    m_Flow->LoadSetLevel(Text("S-Tower"));
    // LoadSetLevel has already set the names and handed the load to the loading screen. Stopping
    // its coroutines keeps the test in its own scene while those names can still be read.
    m_Screen->StopAllCoroutines();
    EXPECT_EQ("TowerScene", Utf8(m_Flow->currentLevelName));
    // The label is the level's name without its first two characters, so "S-Tower" becomes
    // "Tower".
    EXPECT_EQ("Tower", Utf8(m_Flow->GetLevelLabel()));
    EXPECT_EQ(FlowNames::kSetGroupLabel, Utf8(m_Flow->GetGroupLabel()));
    EXPECT_EQ("Sets scene", Utf8(m_Flow->GetCurrentSceneKey())) << "outside the level the group's scene";
    // In state 4 the key is the level's own name instead of the group's scene. No scene text has
    // the key S-Tower, and the answer is then an empty text, not null.
    m_Flow->state = 4;
    EXPECT_EQ("S-Tower", Utf8(m_Flow->GetCurrentSceneKey()));
    EXPECT_EQ("", Utf8(m_Flow->GetSceneText()));

    LevelReference* moon = MakeLevel(Text("S-Moon"), Text("Levels/Moon_data"));
    moon->title = Text("The Moon");
    m_Data->specialLevels->Add(moon);
    m_Flow->PlaySpecialLevel(moon);
    m_Screen->StopAllCoroutines();
    EXPECT_EQ("Moon", Utf8(m_Flow->GetLevelLabel()));
    EXPECT_EQ(FlowNames::kSpecialGroupLabel, Utf8(m_Flow->GetGroupLabel()));
    EXPECT_EQ("S-Moon", Utf8(m_Flow->GetCurrentSceneKey()));
    EXPECT_EQ("The Moon", Utf8(m_Flow->GetSpecialLevelTitle()));
    // State 10 has a key of its own, which takes precedence over the special level that is still
    // selected.
    m_Flow->state = 10;
    EXPECT_EQ(FlowNames::kSandboxSceneKey, Utf8(m_Flow->GetCurrentSceneKey()));
    EXPECT_EQ("Sandbox", Utf8(m_Flow->GetStateDescription())) << "other states give their name";
    // A state without a name is described by its number.
    m_Flow->state = 42;
    EXPECT_EQ("42", Utf8(m_Flow->GetStateDescription()));

    // With level kind 0 there is no level to name: the label is a dash and the key is the name of
    // the loaded scene.
    m_Flow->levelKind = 0;
    m_Flow->state = 2;
    EXPECT_EQ("-", Utf8(m_Flow->GetLevelLabel()));
    EXPECT_EQ(Utf8(ZozezEngine::Application::get_loadedLevelName()), Utf8(m_Flow->GetCurrentSceneKey()));
    m_Flow->levelKind = 3;
    // One character is too short for cutting off the two-character prefix, so asking for the label
    // raises an exception.
    m_Flow->specialLevelName = Text("S");
    EXPECT_EQ(0u, RaisedBy([&] { m_Flow->GetLevelLabel(); }).rfind("System.ArgumentOutOfRangeException", 0));
}

TEST_F(GameFlowStartupTest, AGroupsLevelsShowItsAssetsAndOtherLevelsTheDefaults)
{
    Banners& banners = SharedBanners();
    LevelSet* group = AddGroup(5);
    group->assetA = AssetReference::New(nullptr, Text("Groups/Forest/Banner"));
    // The references cover three forms: an empty or null bundle with a path is read from the
    // resources, and a bundle without a path gives null.
    m_Data->assetSet = AssetReferenceSet::New();
    m_Data->assetSet->groupAssetA = AssetReference::New(Text(""), Text("Groups/Default/Banner"));
    m_Data->assetSet->groupAssetB = AssetReference::New(Text("some bundle"), Text(""));
    m_Data->assetSet->releaseClip = AssetReference::New(Text(""), Text("Groups/Forest/Banner"));
    // A selected group answers for itself even where it names nothing: its missing asset B is null
    // and is not replaced by the default.
    m_Flow->SelectGroup(group);
    EXPECT_EQ(banners.forest, m_Flow->GetGroupAssetA());
    EXPECT_EQ(nullptr, m_Flow->GetGroupAssetB()) << "the group names no asset B";
    // Leaving the group for the special levels switches both getters to the default set.
    m_Flow->SelectSpecialLevels();
    EXPECT_EQ(banners.fallback, m_Flow->GetGroupAssetA());
    // The capture starts right before the call, so an empty log shows that the reference without a
    // path was dismissed without a message.
    LogCapture log;
    EXPECT_EQ(nullptr, m_Flow->GetGroupAssetB()) << "a bundle but no path";
    EXPECT_EQ("", log.Text()) << "the bundle cache is not asked";

    // Awake resolves the set when the bundle cache is ready (nothing listed here).
    ZozezEngine::GameObject* holder = Make("second flow");
    // An active object would run Awake inside AddComponent, before gameData is assigned. Kept
    // inactive, the flow first awakes at SetActive(true), with its data in place.
    holder->SetActive(false);
    auto* flow = holder->AddComponent<GameFlow>();
    flow->gameData = m_Data;
    holder->SetActive(true);
    EXPECT_EQ(banners.fallback, m_Data->assetSet->groupAssetA->get_Asset());
    EXPECT_EQ(nullptr, m_Data->assetSet->groupAssetB->get_Asset());
    EXPECT_EQ(banners.forest, m_Data->assetSet->releaseClip->get_Asset()) << "the release clip";
}

TEST_F(GameFlowStartupTest, TheLoadingScreenPreparesOnRequestAndAnnouncesTheScene)
{
    // The list of heard events is shared between tests, so entries from earlier ones have to go
    // first.
    Heard().clear();
    ZozezEngine::GameObject* preparation = Make("preparation");
    // The object starts hidden, so that its being shown later can be put down to LoadScene.
    preparation->SetActive(false);
    m_Screen->preparation = preparation;
    auto* listener = Make("listener")->AddComponent<FlowTestListener>();
    m_Screen->add_SceneLoading(HudEvents::Make<SceneLoadingHandler>(listener, "OnSceneLoading"));

    // The preparation is checked directly after the call, before a frame has run, because it
    // depends on the flag alone. The announcement to the listener is checked after one frame.
    LoadingScreen::LoadScene(Text("Nowhere"), 3, 0);
    EXPECT_FALSE(preparation->get_activeSelf()) << "flag 0 skips the preparation";
    LogCapture log;
    RunGameFrame();
    EXPECT_EQ(std::vector<std::string>{"scene Nowhere"}, Heard());
    LoadingScreen::LoadScene(Text("Nowhere"), 3, 1);
    EXPECT_TRUE(preparation->get_activeSelf());
    // The second load is stopped before a frame can run it, so it has no chance to announce or
    // load anything.
    m_Screen->StopAllCoroutines();
}
TEST_F(GameFlowStartupTest, TheGroupSelectionsBackKeyGoesToTheStartScene)
{
    auto* groups = Make("group selection")->AddComponent<EpisodeSelection>();
    // Key 13 stands for any key but the back key, which is 27. The loading screen's sceneName
    // shows whether a load was asked for, without waiting for one.
    groups->OnKey(13);
    EXPECT_NE(FlowNames::kStartScene, Utf8(FieldOf<System::String*>(m_Screen, "sceneName"))) << "another key stays";
    groups->OnKey(27);
    EXPECT_EQ(FlowNames::kStartScene, Utf8(FieldOf<System::String*>(m_Screen, "sceneName")));
    m_Screen->StopAllCoroutines();
}

// The start scene carries the developer button; while the developer switch is on, a tap on it
// (120 x 100 points at (0, 80)) loads the state-6 scene, and with the switch off it is not there.
TEST_F(GameFlowStartupTest, TheStartScenesDeveloperButtonLoadsTheStateSixSceneWhileTheSwitchIsOn)
{
    // The shipped scene refers to a script by id, not by class name, so the id is looked up in the
    // script list first and then counted among the scene's components.
    std::string scriptId;
    for (const JsonKit::Value& object : ScreenTests::ReadShippedJson("assets/scripts/Screens.json").Find("objects")->items)
        if (object.Find("fields")->Find("m_ClassName")->text == "DeveloperSceneButton")
            scriptId = object.Find("id")->text;
    ASSERT_FALSE(scriptId.empty()) << "the class has a script entry";
    int buttons = 0;
    // Objects without components, and components without fields or a script, are passed over. A
    // count of 1 rules out a second button as well as a missing one.
    for (const JsonKit::Value& object : ScreenTests::ReadShippedJson("scenes/StartScene.json").Find("objects")->items)
        if (const JsonKit::Value* components = object.Find("components"))
            for (const JsonKit::Value& component : components->items)
                if (const JsonKit::Value* fields = component.Find("fields"))
                    if (const JsonKit::Value* script = fields->Find("m_Script"); script != nullptr && script->text == scriptId)
                        ++buttons;
    EXPECT_EQ(1, buttons);

    PlayerServices& services = GetPlayerServices();
    // The GUI services last for the whole process, so they are set up only when no earlier test
    // has done it. Registration comes first, as the GUI manager is then created through the same
    // table.
    if (services.processGUIEvents == nullptr)
    {
        RegisterIMGUIPlayerServices(services);
        services.createGUIManager();
    }
    auto* settings = Make("settings")->AddComponent<GameSettings>();
    Make("developer button")->AddComponent<DeveloperSceneButton>();
    // A tap is a press and a release at one point, each followed by its own frame, so that the
    // button can take the press before it sees the release.
    const auto tap = [](float x, float y)
    {
        InjectGameTouch(0, 1, x, y);
        RunGameFrame();
        InjectGameTouch(3, 1, x, y);
        RunGameFrame();
    };
    // The button covers x from 0 to 120 and y from 80 to 180, so (60, 130) is its centre. The same
    // point is tapped again with the switch on.
    tap(60.0F, 130.0F);
    EXPECT_NE(FlowNames::kSceneC, Utf8(FieldOf<System::String*>(m_Screen, "sceneName"))) << "switch off";
    settings->settings->flagC = true;
    // y = 200 lies 20 points under the button's lower edge at 180.
    tap(60.0F, 200.0F);
    EXPECT_NE(FlowNames::kSceneC, Utf8(FieldOf<System::String*>(m_Screen, "sceneName"))) << "below the button";
    tap(60.0F, 130.0F);
    EXPECT_EQ(FlowNames::kSceneC, Utf8(FieldOf<System::String*>(m_Screen, "sceneName")));
    EXPECT_EQ(6, m_Screen->targetState);
    m_Screen->StopAllCoroutines();
}

TEST_F(GameFlowStartupTest, ReloadingKeepsTheStateAndSpawningShowsTheSavedPrefab)
{
    FakeProgress progress;
    // State 9 has no link to the loaded scene; finding it again as the target state shows that the
    // reload passes on the current state.
    m_Flow->state = 9;
    m_Flow->ReloadCurrentScene(0);
    m_Screen->StopAllCoroutines();
    const std::string loaded = Utf8(ZozezEngine::Application::get_loadedLevelName());
    // The reload also saves the scene's name in the progress, under the reloaded scene's key.
    EXPECT_EQ(loaded, FakeProgress::Texts()[FlowNames::kReloadedSceneKey]);
    EXPECT_EQ(loaded, Utf8(FieldOf<System::String*>(m_Screen, "sceneName")));
    EXPECT_EQ(9, m_Screen->targetState);

    // Resource paths outlive the test, so repeating it within one process must not register them a
    // second time.
    static bool registered = false;
    if (!registered)
    {
        GetResourceManager()->AddResource("prefabs/balloon",
                                          ZozezEngine::GameObject::New("BalloonPrefab")->GetInstanceID());
        GetResourceManager()->AddResource("prefabs/default",
                                          ZozezEngine::GameObject::New("DefaultPrefab")->GetInstanceID());
        registered = true;
    }
    struct Case
    {
        const char* saved; // nullptr: nothing saved
        const char* clone;
    };
    // A saved name that matches a prefab resource gives that prefab. Kite matches none and nothing
    // saved names none, so both fall back to the default.
    const Case cases[] = {{"Balloon", "BalloonPrefab(Clone)"}, {"Kite", "DefaultPrefab(Clone)"}, {nullptr, "DefaultPrefab(Clone)"}};
    for (const Case& c : cases)
    {
        // Emptied for each case, because the last one needs the key to be absent, not left over
        // from Kite.
        FakeProgress::Texts().clear();
        if (c.saved != nullptr)
            FakeProgress::Texts()[FlowNames::kSavedPrefabKey] = c.saved;
        GameFlow::SpawnSavedPrefab();
        // Both clones are looked for in each case, so spawning the wrong prefab fails just as
        // spawning none does.
        for (const char* name : {"BalloonPrefab(Clone)", "DefaultPrefab(Clone)"})
        {
            ZozezEngine::GameObject* clone = ZozezEngine::GameObject::Find(Text(name));
            EXPECT_EQ(c.clone != nullptr && std::string(c.clone) == name, clone != nullptr)
                << (c.saved != nullptr ? c.saved : "nothing saved") << ": " << name;
            if (clone == nullptr)
                continue;
            EXPECT_FLOAT_EQ(10.0F, clone->get_transform()->get_position().z);
            // Destroyed immediately, as Find would otherwise still see this clone in the next
            // case.
            ZozezEngine::Object::DestroyImmediate(clone);
        }
    }
}
// Each scene change names its scene and the state that scene stands for to the loading
// screen; the cutscenes come from the selected group, and the last one plays the interlude
// scene at the interlude level; the two fixed scenes reached from inside a level unpause
// game time first, and the group selection is told to open.
TEST_F(GameFlowStartupTest, SceneChangesNameTheirSceneAndStateToTheLoadingScreen)
{
    // LoadGroupSelection leaves its request to open in the settings, so a store must exist before
    // the cases run.
    SettingsStore::s_Store = XmlDataStore::New(
        Text((MakeTestTempDir("scene-changes") + "/settings.xml").c_str()), false, Managed::EmptyString());
    LevelSet* group = AddGroup(20, 4);
    group->cutsceneA = Text("Opening");
    group->cutsceneB = Text("Interlude");
    group->cutsceneC = Text("Ending");
    m_Flow->SelectGroup(group);
    struct Case
    {
        const char* what;
        std::function<void()> change;
        const char* scene;
        int32_t state;
        int32_t argument; // the cutscene argument afterwards
        bool paused;      // game time afterwards
        int32_t prepared; // the loading screen's preparation shown (1) or not (0); -1 either
    };
    // The cases share one flow and run in this order. Cutscene B stores the argument 7, cutscene C
    // leaves it alone and so still expects 7, and the interlude case after it sets it back to 0.
    // Moving a row can change the argument expected in those after it.
    const Case cases[] = {
        {"cutscene A", [&] { m_Flow->PlayCutsceneA(); }, "Opening", 5, 0, true, 1},
        {"cutscene B", [&] { m_Flow->PlayCutsceneB(7); }, "Interlude", 5, 7, true, 1},
        {"cutscene C", [&] { m_Flow->PlayCutsceneC(); }, "Ending", 5, 7, true, 1},
        {"cutscene C at the interlude level",
         [&]
         {
             // Index 13 is the interlude level: the call made for cutscene C then plays cutscene
             // B's scene, "Interlude", instead of "Ending".
             At(13);
             m_Flow->PlayCutsceneC();
         },
         "Interlude", 5, 0, true, 1},
        {"a level of the list", [&] { m_Flow->LoadLevel(2); }, FlowNames::kLevelScene, 4, 0, true, 1},
        {"the next level",
         [&]
         {
             At(3);
             m_Flow->LoadNextLevel();
         },
         FlowNames::kLevelScene, 4, 0, true, 1},
        {"the block's special level", [&] { m_Flow->LoadBlockSpecialLevel(Text("Bonus")); }, "Bonus", 4, 0, true, 1},
        {"a level of an own-scene group",
         [&]
         {
             // The flag is raised for this one load and lowered again, since the group is shared
             // and the rows for its ordinary levels expect the common level scene.
             group->ownScene = true;
             m_Flow->LoadLevelEntry(m_Flow->levels->Get(3));
             group->ownScene = false;
         },
         FlowNames::kOwnSceneLevels, 7, 0, true, 1},
        {"a level's own cutscene",
         [&] { m_Flow->LoadCutscene(m_Flow->levels->Get(6), Text("Story")); }, "Story", 5, 0, true, 1},
        {"a named scene", [] { GameFlow::LoadNamedScene(Text("Forest"), 1); }, "Forest", 3, 0, true, 1},
        {"fixed scene A", [] { GameFlow::LoadSceneOfState1(0); }, FlowNames::kStartScene, 1, 0, true, 0},
        {"fixed scene B", [] { GameFlow::LoadSceneOfState2(0); }, FlowNames::kGroupSelectionScene, 2, 0, true, 0},
        {"fixed scene C", [&] { m_Flow->LoadSceneOfState6(); }, FlowNames::kSceneC, 6, 0, true, 1},
        {"fixed scene G", [] { GameFlow::LoadSceneOfState10(0); }, FlowNames::kSceneG, 10, 0, true, 0},
        {"fixed scene F", [] { GameFlow::LoadSceneOfState9(); }, FlowNames::kSceneF, 9, 0, false, -1},
        {"the group selection", [] { GameFlow::LoadGroupSelection(); }, FlowNames::kGroupSelectionScene, 2, 0, false,
         1},
        {"the level scene again", [] { GameFlow::ReloadLevelScene(); }, FlowNames::kLevelScene, 4, 0, true, 1},
        // The level selection's names for the cutscenes and the way back.
        {"the next target", [&] { m_Flow->LoadNextTarget(); }, "Opening", 5, 0, true, 1},
        {"the map target", [&] { m_Flow->LoadMapTarget(); }, "Ending", 5, 0, true, 1},
        {"the way back", [] { GameFlow::LoadBackScene(0); }, FlowNames::kSceneG, 10, 0, true, 0},
        {"the extra target with its page", [&] { m_Flow->LoadExtraTarget(3); }, "Interlude", 5, 3, true, 1},
    };
    ZozezEngine::GameObject* preparation = Make("preparation");
    m_Screen->preparation = preparation;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Game time is paused and the preparation hidden before each change, so that what is read
        // afterwards is the doing of that change and not of the row before.
        GameTime::set_IsPaused(true);
        preparation->SetActive(false);
        c.change();
        // Scene, state and preparation are set by the call itself; the load behind them is stopped
        // so that the next case starts in the same scene.
        m_Screen->StopAllCoroutines();
        EXPECT_EQ(c.scene, Utf8(FieldOf<System::String*>(m_Screen, "sceneName")));
        EXPECT_EQ(c.state, m_Screen->targetState);
        EXPECT_EQ(c.argument, m_Flow->get_CutsceneArgument());
        EXPECT_EQ(c.paused, GameTime::get_IsPaused());
        if (c.prepared >= 0)
        {
            EXPECT_EQ(c.prepared == 1, preparation->get_activeSelf());
        }
    }
    // Game time is static, so it must not stay paused for later tests.
    GameTime::set_IsPaused(false);
    // The case with level 6's own cutscene was the last to choose a level by index, and the cases
    // after it leave that choice alone.
    EXPECT_EQ(6, m_Flow->get_LevelIndex()) << "a level's cutscene selects the level";
    EXPECT_EQ("L6", Utf8(m_Flow->currentLevelName));
    EXPECT_TRUE(SettingsStore::GetBool(Text(FlowNames::kOpenGroupSelectionKey), false));

    // Unlike LoadGroupSelection, this way back records the wish to open the screen in the flow
    // itself, where OnSceneLoaded picks it up.
    m_Flow->ReturnToGroupSelection();
    m_Screen->StopAllCoroutines();
    EXPECT_TRUE(m_Flow->deferredAction) << "the screen opens after the load";
    SettingsStore::s_Store = nullptr;
}

// The editor's start: the engine's answers to "in the editor?" and "which scene is loaded?"
// replaced for one case.
std::string& StartSceneName()
{
    // The replacement for the engine's call is a plain function that can capture nothing, so it
    // takes the scene's name from this static.
    static std::string name;
    return name;
}
System::String* StartSceneForTests()
{
    return Managed::NewString(StartSceneName().c_str());
}
bool InEditorForTests()
{
    return true;
}
using EditorCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Application::get_isEditor()">;
using SceneNameCell = ZozezEngine::detail::InternalCallCell<"ZozezEngine.Application::get_loadedLevelName()">;

// Replaces the engine's two answers for as long as the object lives. The destructor puts the saved
// functions back, also when a failed assertion leaves the scope early.
struct StartedIn
{
    StartedIn(bool editor, const char* scene)
        : savedEditor(EditorCell::s_Function.load()), savedScene(SceneNameCell::s_Function.load())
    {
        // The name is stored before the function that reads it is put in place.
        StartSceneName() = scene;
        // Without the editor flag the engine's own answer stays, which is the device case; the
        // scene name is replaced either way.
        if (editor)
            EditorCell::s_Function.store(reinterpret_cast<void*>(&InEditorForTests));
        SceneNameCell::s_Function.store(reinterpret_cast<void*>(&StartSceneForTests));
    }
    ~StartedIn()
    {
        EditorCell::s_Function.store(savedEditor);
        SceneNameCell::s_Function.store(savedScene);
    }
    void* savedEditor;
    void* savedScene;
};

// In the editor the flow's awake takes the state from the scene it starts in (the fixed
// scenes by their state, any other through the level routing) and its start announces
// (0, state) once the bundle cache is ready; on a device the state stays 0 and nothing is
// announced.
TEST_F(GameFlowStartupTest, InTheEditorTheStartSceneGivesTheStateAndTheStartAnnouncesIt)
{
    AddGroup(3, 0);
    auto* listener = Make("listener")->AddComponent<FlowTestListener>();
    EventDispatcher<GameStateEvent>::Subscribe(EventDispatcher<GameStateEvent>::MakeHandler(listener, "OnGameState"));
    // The fixture's flow gets its start over with here. Otherwise it would start during the first
    // case's frame, with the editor answer in place, and add an announcement of its own.
    RunGameFrame(); // the fixture's flow starts on the device
    // The start announces once the bundle cache is ready, so a cache that is not would make each
    // editor case look silent.
    ASSERT_TRUE(BundleCache::get_IsReady());
    struct Case
    {
        bool editor;
        const char* scene;
        bool levelManager;
        int32_t state;
    };
    // The three rows with L1 differ in one condition at a time. Without a level manager the editor
    // leaves the state at 0 but still announces 0 to 0; on a device the manager makes no
    // difference and nothing is announced.
    const Case cases[] = {
        {true, FlowNames::kStartScene, false, 1}, {true, FlowNames::kGroupSelectionScene, false, 2},
        {true, FlowNames::kSceneE, false, 8},     {true, FlowNames::kSceneF, false, 9},
        {true, FlowNames::kSceneG, false, 10},    {true, "L1", true, 4},
        {true, "L1", false, 0},                   {false, FlowNames::kStartScene, false, 0},
        {false, "L1", true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.editor ? "editor, " : "device, ") + c.scene + (c.levelManager ? ", level" : ""));
        // Lives to the end of the loop body, because both the awake and the start in the later
        // frame must get the replaced answers.
        StartedIn started(c.editor, c.scene);
        ZozezEngine::GameObject* manager = c.levelManager ? Make("level manager") : nullptr;
        if (manager != nullptr)
            manager->AddComponent<LevelManager>();
        ZozezEngine::GameObject* holder = Make("flow of the start scene");
        // Held inactive until gameData is set, because the awake on activation already needs it to
        // find the level's group.
        holder->SetActive(false);
        auto* flow = holder->AddComponent<GameFlow>();
        flow->gameData = m_Data;
        holder->SetActive(true);
        EXPECT_EQ(c.state, flow->get_GameState());
        if (c.levelManager && c.editor)
        {
            // L1 has index 1 in the only group, so the level routing must have run its full
            // search.
            EXPECT_EQ(1, flow->get_LevelIndex());
            EXPECT_EQ("group0", Utf8(flow->get_CurrentGroupName()));
        }
        // Emptied between the awake and the frame, so that the list holds just what the start
        // announces.
        Heard().clear();
        RunGameFrame();
        // For the scene of state 8 this gives "0->8 at state 8": the flow already has its new
        // state when the listener is called.
        const std::string announced = "0->" + std::to_string(c.state) + " at state " + std::to_string(c.state);
        EXPECT_EQ(c.editor ? std::vector<std::string>{announced} : std::vector<std::string>{}, Heard());
        // The flow and the manager go before the next case. A manager left over from the L1 row
        // would make the following row, which expects none, reach state 4.
        ZozezEngine::Object::DestroyImmediate(holder);
        if (manager != nullptr)
            ZozezEngine::Object::DestroyImmediate(manager);
    }
    // The handler is static and would keep pointing at this test's listener.
    EventDispatcher<GameStateEvent>::handler = nullptr;
}

// The plain flag answers under both of its names.
TEST_F(GameFlowStartupTest, ThePlainFlagIsOneFlagUnderBothNames)
{
    // The accessors are looked up by name in the runtime's class data, because the test is about
    // these names answering, not the C++ member get_FlagA.
    Managed::Class* flowClass = Managed::GetObjectClass(m_Flow);
    const Managed::Method* set = Managed::FindMethod(flowClass, "set_Flag", 1, 0);
    const Managed::Method* get = Managed::FindMethod(flowClass, "get_Flag", 0, 0);
    ASSERT_NE(nullptr, set);
    ASSERT_NE(nullptr, get);
    // Both values are tried, so a getter stuck at either one is noticed.
    for (bool value : {true, false})
    {
        // The arguments are passed as an array of addresses, and the result comes back boxed,
        // hence the unboxing below.
        void* args[] = {&value};
        Managed::InvokeThrowing(set, m_Flow, args);
        EXPECT_EQ(value, m_Flow->get_FlagA());
        EXPECT_EQ(value, Managed::UnboxValue<bool>(Managed::InvokeThrowing(get, m_Flow, nullptr)));
    }
}

} // namespace StartupCases
} // namespace GameFlowTests
