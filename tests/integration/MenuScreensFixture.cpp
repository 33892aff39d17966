/*
 * Generates, as JSON text, the scenes, script assets and manager files of a small menu flow and
 * runs the data builder over them. BuildMenuData drives it: it lays the generated files over a
 * copy of the data sources and hands that folder to the builder program. The scene functions fill
 * in one text template each, and objects refer to one another by the "id" strings, so an id
 * changed in one place must change wherever it is quoted. Texts are joined without escaping, which
 * leaves commas and quotes to the pieces being joined.
 */
#include "tests/integration/MenuScreensFixture.h"

#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace MenuScreensFixture
{
namespace
{
// A sprite button on the interface layer at a local position.
std::string Button(const std::string& name, const std::string& id, float x, float y, const char* sprite,
                   const std::string& widget)
{
    // The widget text is the last entry of the component list and a comma already stands before
    // it, so it must be one complete JSON object, not empty. std::to_string writes six decimals,
    // so y = -4 becomes -4.000000. Name, id and sprite go in as they are and may hold no quotes or
    // backslashes.
    return R"({"class": "GameObject", "id": ")" + id + R"(", "fields": {"m_Name": ")" + name +
           R"(", "m_Layer": 5, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 0]}},
     {"class": "MeshFilter"},
     {"class": "MeshRenderer", "fields": {"m_Materials": [")" +
           SpriteAtlasFixture::kMaterialId + R"("]}},
     {"class": "BoxCollider"},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SpriteQuadScript", "spriteName": ")" +
           sprite + R"(", "scaleX": 3, "scaleY": 3, "offsetX": 0, "offsetY": 0, "fitCollider": true}},
     )" + widget +
           "]}";
}

// The picture tests depend on these numbers: a half height of 10 makes 768 pixels span 20 units,
// 38.4 pixels per unit, and the background (0.2, 0.4, 0.6) is compared as (51, 102, 153). Changing
// either shifts the expected boxes and touch points or the expected ground colour.
std::string Camera()
{
    return R"({"class": "GameObject", "fields": {"m_Name": "Interface Camera", "m_Tag": 20001, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]})";
}

// Puts the camera before the objects and the render settings after them, adding the commas on both
// sides. The objects text therefore needs at least one object and no comma at its start or end.
std::string SceneOf(const std::string& objects)
{
    return "{\"objects\": [\n" + Camera() + ",\n" + objects + ",\n{\"class\": \"RenderSettings\"}\n]}";
}

// Built without SceneOf, so this scene has no camera of its own. The game data object's id,
// "MenuGameData", is what the flow script's gameData field refers to.
std::string BootScene(const Extras& extras)
{
    std::string levels;
    std::string thresholds;
    // The separator goes before every entry but the first, giving "G0-0" to "G0-29" with no
    // trailing comma, which JSON does not allow.
    for (int i = 0; i < kLevels; ++i)
        levels += std::string(i > 0 ? ", " : "") + R"({"name": "G0-)" + std::to_string(i) + "\"}";
    // One threshold per block of five levels: 30 / 5 gives six entries of 4. The division drops a
    // remainder, so a level count that is no multiple of five would leave its last levels without
    // an entry.
    for (int block = 0; block < kLevels / 5; ++block)
        thresholds += std::string(block > 0 ? ", " : "") + "4";
    // The expected count and the level list both come from kLevels, so they agree. The extra game
    // data fields land right behind the closed groups array, hence their leading comma. The flow
    // check brings its own trailing comma, so leaving it out still gives a valid component list.
    return R"({"objects": [
  {"class": "MonoBehaviour", "id": "MenuGameData", "fields": {"m_Enabled": true, "m_Name": "GameData",
   "m_Script": "GameDataScript", "partTableText": "PartTableText", "contraptionPrefab": "ContraptionPrefab", "connectorPrefab": "PartConnectorPrefab", "buildUiPrefab": ")" +
           extras.buildUiPrefab + R"(",
   "groups": [{"name": "G0", "title": "", "index": 0, "number": 1, "flags": 0,
     "expectedLevelCount": )" +
           std::to_string(kLevels) + R"(, "ownScene": false, "interludeA": false, "interludeB": false,
     "cutsceneA": "", "cutsceneB": "", "cutsceneC": "", "levels": [)" +
           levels + R"(], "thresholds": [)" + thresholds + R"(]}])" + extras.gameDataFields + R"(}},
  {"class": "GameObject", "fields": {"m_Name": "Game", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("GameFlowScript", R"("gameData": "MenuGameData")") + ", " +
           ScriptComponent("LoadingScreenScript", "") + ", " + ScriptComponent("GameProgressScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Settings", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("SettingsStoreScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Services", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("SpriteAtlasScript", "") + ", " + ScriptComponent("InputLockScript", R"("mode": 1)") + ", " +
           ScriptComponent("SharedEventsScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Check", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           (extras.checkFlow ? ScriptComponent("ScreenFlowCheckScript", R"("pageKey": "G0_page", "openLevels": true)") + ", "
                             : std::string()) +
           ScriptComponent("BootLoaderScript", "") + R"(]},
  {"class": "RenderSettings"}
]})";
}

// The title: Play on the main panel; the options panel is a copy made at start.
std::string TitleScene()
{
    // The Play button is a child of MainPanel, whose transform states no position, and its widget
    // names the object with id "Menu" as the receiver of OnPlay. The options and overlay panels
    // start inactive.
    return SceneOf(
        R"({"class": "GameObject", "id": "Menu", "fields": {"m_Name": "Menu", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("MainMenuScript", R"("mainPanel": "MainPanel", "optionsPanel": "Options", "overlayPanel": "Overlay")") + R"(]},
  {"class": "GameObject", "id": "Options", "fields": {"m_Name": "Options", "m_IsActive": false},
   "components": [{"class": "Transform"}]},
  {"class": "GameObject", "id": "Overlay", "fields": {"m_Name": "Overlay", "m_IsActive": false},
   "components": [{"class": "Transform"}]},
  {"class": "GameObject", "id": "MainPanel", "fields": {"m_Name": "MainPanel", "m_IsActive": true},
   "components": [{"class": "Transform"}],
   "children": [)" +
        Button("Play", "PlayButton", 0.0F, -4.0F, "green", WidgetComponent("Menu", "MainMenu", "OnPlay", false)) +
        "]}");
}

// The group selection: one button per group, made from the prefab kept off screen.
std::string GroupScene()
{
    // At x = 100 the prefab is far outside the view, which reaches about 13.3 units to each side
    // on a 1024 x 768 screen (512 / 38.4).
    return SceneOf(
        R"({"class": "GameObject", "id": "Groups", "fields": {"m_Name": "EpisodeSelection", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("EpisodeSelectionScript", R"("buttonPrefab": "GroupPrefab", "spacing": 4)") + R"(]},
  )" +
        Button("GroupButton", "GroupPrefab", 100.0F, 0.0F, "blue",
               WidgetComponent("Groups", "EpisodeSelection", "OpenGroup", false)));
}

// The group's level selection, its button prefabs kept off screen.
std::string LevelScene()
{
    // pageContainer refers to "ContainerGrid", the name passed with the grid's script component,
    // not to the "Container" object holding it. The grid's five columns match the layout the
    // player test computes its level positions from.
    return SceneOf(
        R"({"class": "GameObject", "id": "Selection", "fields": {"m_Name": "LevelSelection", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("LevelSelectScreenScript", R"("groupIndex": 0, "normalLevelPrefab": "NormalLevel",
       "specialLevelPrefab": "SpecialLevel", "indicatorPrefab": "PageIndicator", "pageContainer": "ContainerGrid")") +
        R"(],
   "children": [{"class": "GameObject", "id": "Container", "fields": {"m_Name": "Container", "m_IsActive": true},
     "components": [{"class": "Transform"}, )" +
        ScriptComponent("ItemGridScript", R"("columns": 5)", "ContainerGrid") + R"(]}]},
  )" +
        Button("NormalLevel", "NormalLevel", 100.0F, 0.0F, "green",
               WidgetComponent("Selection", "LevelSelectScreen", "OnEmpty", false)) +
        ",\n  " +
        Button("SpecialLevel", "SpecialLevel", 100.0F, 0.0F, "yellow",
               WidgetComponent("Selection", "LevelSelectScreen", "OnEmpty", false)) +
        // The page indicator: its two looks.
        R"(,
  {"class": "GameObject", "id": "PageIndicator", "fields": {"m_Name": "PageIndicator", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [100, 10, 0]}}, )" +
        ScriptComponent("TwoStateToggleScript", "") + R"(],
   "children": [{"class": "GameObject", "fields": {"m_Name": "StateA", "m_IsActive": true}, "components": [{"class": "Transform"}]},
                {"class": "GameObject", "fields": {"m_Name": "StateB", "m_IsActive": true}, "components": [{"class": "Transform"}]}]})");
}

// The scenes use these names with "Script" appended: "SpriteQuad" here is "SpriteQuadScript" in
// Button.
std::string ScriptAssets()
{
    // The game's own script assets (data/assets/scripts) name the flow's scripts and the
    // group selection.
    return GameScriptAssets({"SpriteQuad", "WidgetState", "InputLock", "SharedEvents", "ItemGrid", "ScreenFlowCheck",
                             "BootLoader", "MainMenu", "LevelSelectScreen", "TwoStateToggle"});
}

} // namespace

std::string BuildMenuData(const std::string& tag, const Extras& extras)
{
    // The copy has to come first, since the files written below are laid over it and the builder
    // reads the combined folder.
    const std::string sources = CopyDataSources((tag + "-sources").c_str());
    SpriteAtlasFixture::WriteAtlasSources(sources);
    WriteFile(sources + "/assets/MenuScripts.json", ScriptAssets());
    // The extra entries follow the atlas's inside the same m_Container array, so they must start
    // with a comma.
    WriteFile(sources + "/managers/ResourceManager.json",
              std::string(R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  )") +
                  SpriteAtlasFixture::ResourceEntries(InterfaceLayout::kSpriteTablePath, InterfaceLayout::kUvTablePath,
                                                      InterfaceLayout::kAtlasPrefabPath) +
                  extras.resources + "]}}]}");
    // The level scene is listed whether or not the extras supply one.
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {"levels": ["scenes/Boot.json",
               "scenes/StartScene.json", "scenes/EpisodeSelection.json", "scenes/G0.json", "scenes/LevelScene.json"],
               "isDebugBuild": false}}]})");
    WriteFile(sources + "/scenes/Boot.json", BootScene(extras));
    // With an empty text nothing is written here and the scene from the copied sources stays in
    // place.
    if (!extras.levelScene.empty())
        WriteFile(sources + "/scenes/LevelScene.json", extras.levelScene);
    if (!extras.assets.empty())
        WriteFile(sources + "/assets/MenuExtras.json", extras.assets);
    WriteFile(sources + "/scenes/StartScene.json", TitleScene());
    WriteFile(sources + "/scenes/EpisodeSelection.json", GroupScene());
    WriteFile(sources + "/scenes/G0.json", LevelScene());
    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // compile only in functions returning void. Execution goes on to the return below, and callers
    // have to check for the empty path themselves.
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

} // namespace MenuScreensFixture
