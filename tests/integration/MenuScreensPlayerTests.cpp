// The menu screens in the real player: the boot scene opens the title, a touch script taps
// Play, the level group on the group selection, swipes the level selection one page on and
// taps a level there. The log shows the loads of states 1 to 4 in order, the settings store
// holds the page the selection settled on, and the frames of the title and the two
// selections match reference pictures computed from the layout.

#include "Runtime/Image/Image.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr float kPixelsPerUnit = 768.0F / 20.0F;
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kSampleStep = 8;
constexpr int kLevels = 30;

// Buttons are 32-pixel sprites at scale 3: 96 reference pixels, 2.5 units.
constexpr float kButtonHalf = 1.25F;

Rgb Cell(int column, int row)
{
    const SpriteAtlasFixture::Color c = SpriteAtlasFixture::CellColor(column, row);
    return Rgb{c.r, c.g, c.b};
}

using Box = PictureBox;

// The level selection's grid on the 1024 x 768 screen: cells of min(max(1024 / 7, 80),
// 160) pixels, centred, rows from 0.75 of the height down in steps of 0.22 of it.
float CellPixels()
{
    return std::min(std::max(1024.0F / 7.0F, 80.0F), 160.0F);
}

// World position of level i's button while the page it is on shows.
void LevelCentre(int i, float& x, float& y)
{
    const float cell = CellPixels();
    const float x0 = (1024.0F - cell * 4.0F) * 0.5F;
    const int k = i % 15;
    x = (x0 + cell * float(i % 5) - 512.0F) / kPixelsPerUnit;
    y = (0.75F * 768.0F - 0.22F * 768.0F * float(k / 5) - 384.0F) / kPixelsPerUnit;
}

std::vector<Box> LevelPage(int page)
{
    std::vector<Box> boxes;
    for (int i = page * 15; i < std::min(kLevels, page * 15 + 15); ++i)
    {
        float x = 0.0F;
        float y = 0.0F;
        LevelCentre(i, x, y);
        const bool special = (i + 1) % 5 == 0;
        boxes.push_back({x, y, kButtonHalf, special ? Cell(3, 0) : Cell(1, 0), "level " + std::to_string(i)});
    }
    return boxes;
}

// A sprite button on the interface layer at a local position.
std::string Button(const std::string& name, const std::string& id, float x, float y, const char* sprite,
                   const std::string& widget)
{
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

std::string Camera()
{
    return R"({"class": "GameObject", "fields": {"m_Name": "Interface Camera", "m_Tag": 20001, "m_IsActive": true},
   "components": [
     {"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
     {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0.2, 0.4, 0.6, 1],
                                    "orthographic": true, "orthographic size": 10}}]})";
}

std::string SceneOf(const std::string& objects)
{
    return "{\"objects\": [\n" + Camera() + ",\n" + objects + ",\n{\"class\": \"RenderSettings\"}\n]}";
}

std::string BootScene()
{
    std::string levels;
    std::string thresholds;
    for (int i = 0; i < kLevels; ++i)
        levels += std::string(i > 0 ? ", " : "") + R"({"name": "G0-)" + std::to_string(i) + "\"}";
    for (int block = 0; block < kLevels / 5; ++block)
        thresholds += std::string(block > 0 ? ", " : "") + "4";
    return R"({"objects": [
  {"class": "MonoBehaviour", "id": "MenuGameData", "fields": {"m_Enabled": true, "m_Name": "GameData",
   "m_Script": "GameDataScript", "contraptionPrefab": "ContraptionPrefab", "buildUiPrefab": "BuildModeUiPrefab",
   "groups": [{"name": "G0", "title": "", "index": 0, "number": 1, "flags": 0,
     "expectedLevelCount": )" +
           std::to_string(kLevels) + R"(, "ownScene": false, "interludeA": false, "interludeB": false,
     "cutsceneA": "", "cutsceneB": "", "cutsceneC": "", "levels": [)" +
           levels + R"(], "thresholds": [)" + thresholds + R"(]}]}},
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
           ScriptComponent("ScreenFlowCheckScript", R"("pageKey": "G0_page", "openLevels": true)") + ", " +
           ScriptComponent("BootLoaderScript", "") + R"(]},
  {"class": "RenderSettings"}
]})";
}

// The title: Play on the main panel; the options panel is a copy made at start.
std::string TitleScene()
{
    return SceneOf(
        R"({"class": "GameObject", "id": "Menu", "fields": {"m_Name": "Menu", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("MainMenuScript", R"("mainPanel": "MainPanel", "optionsPanel": "Options")") + R"(]},
  {"class": "GameObject", "id": "Options", "fields": {"m_Name": "Options", "m_IsActive": false},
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
    return SceneOf(
        R"({"class": "GameObject", "id": "Selection", "fields": {"m_Name": "LevelSelection", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
        ScriptComponent("LevelSelectScreenScript", R"("groupIndex": 0, "normalLevelPrefab": "NormalLevel",
       "specialLevelPrefab": "SpecialLevel", "pageContainer": "ContainerGrid")") +
        R"(],
   "children": [{"class": "GameObject", "id": "Container", "fields": {"m_Name": "Container", "m_IsActive": true},
     "components": [{"class": "Transform"}, )" +
        ScriptComponent("ItemGridScript", R"("columns": 5)", "ContainerGrid") + R"(]}]},
  )" +
        Button("NormalLevel", "NormalLevel", 100.0F, 0.0F, "green",
               WidgetComponent("Selection", "LevelSelectScreen", "OnEmpty", false)) +
        ",\n  " +
        Button("SpecialLevel", "SpecialLevel", 100.0F, 0.0F, "yellow",
               WidgetComponent("Selection", "LevelSelectScreen", "OnEmpty", false)));
}

std::string ScriptAssets()
{
    // The game's own script assets (data/assets/scripts) name the flow's scripts and the
    // group selection.
    return GameScriptAssets({"SpriteQuad", "WidgetState", "InputLock", "SharedEvents", "ItemGrid", "ScreenFlowCheck",
                             "BootLoader", "MainMenu", "LevelSelectScreen"});
}

std::string TouchLine(int frame, const char* phase, float x, float y)
{
    return ::TouchLine(frame, phase, x, y, kPixelsPerUnit);
}

// Frames of the run. Scenes load on the loading thread while batch mode runs frames as fast
// as it can, so a load takes a varying number of frames (hundreds on a busy machine): every
// step waits 10000 frames (several seconds; a load has taken up to 1800) for the scene before it.
constexpr int kStep = 10000;
constexpr int kTapPlay = kStep;
constexpr int kTapGroup = 2 * kStep;
constexpr int kSwipe = 3 * kStep;
constexpr int kTapLevel = 4 * kStep;
constexpr int kLastFrame = 5 * kStep;
constexpr int kTitleShot = kTapPlay - 10;
constexpr int kGroupShot = kTapGroup - 10;
constexpr int kLevelShot = kTapLevel - 10;

std::string TouchScript()
{
    std::string script = "# Play on the title\n";
    script += TouchLine(kTapPlay, "began", 0.0F, -4.0F) + TouchLine(kTapPlay + 2, "ended", 0.0F, -4.0F);
    script += "# the group\n";
    script += TouchLine(kTapGroup, "began", 0.0F, 0.0F) + TouchLine(kTapGroup + 2, "ended", 0.0F, 0.0F);
    script += "# one page on: 400 pixels leftwards over the grid's free band\n";
    float x = 5.0F;
    const float y = -8.5F;
    script += TouchLine(kSwipe, "began", x, y);
    for (int frame = kSwipe + 1; frame <= kSwipe + 4; ++frame)
    {
        x -= 100.0F / kPixelsPerUnit;
        script += TouchLine(frame, "moved", x, y);
    }
    script += TouchLine(kSwipe + 5, "ended", x, y);
    float lx = 0.0F;
    float ly = 0.0F;
    LevelCentre(16, lx, ly);
    script += "# level 16, on the second page\n";
    script += TouchLine(kTapLevel, "began", lx, ly) + TouchLine(kTapLevel + 2, "ended", lx, ly);
    return script;
}

std::string BuildMenuData()
{
    const std::string sources = CopyDataSources("menu-screens-sources");
    SpriteAtlasFixture::WriteAtlasSources(sources);
    WriteFile(sources + "/assets/MenuScripts.json", ScriptAssets());
    WriteFile(sources + "/managers/ResourceManager.json",
              std::string(R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  )") +
                  SpriteAtlasFixture::ResourceEntries(InterfaceLayout::kSpriteTablePath, InterfaceLayout::kUvTablePath,
                                                      InterfaceLayout::kAtlasPrefabPath) +
                  "]}}]}");
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {"levels": ["scenes/Boot.json",
               "scenes/StartScene.json", "scenes/EpisodeSelection.json", "scenes/G0.json", "scenes/LevelScene.json"],
               "isDebugBuild": false}}]})");
    WriteFile(sources + "/scenes/Boot.json", BootScene());
    WriteFile(sources + "/scenes/StartScene.json", TitleScene());
    WriteFile(sources + "/scenes/EpisodeSelection.json", GroupScene());
    WriteFile(sources + "/scenes/G0.json", LevelScene());
    const std::string data = MakeTestTempDir("menu-screens-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

std::vector<std::string> CheckLines(const std::string& output)
{
    return LinesAfter(output, "ScreenFlowCheck: ");
}

void ExpectPicture(const std::string& file, const std::vector<Box>& boxes, const std::string& output)
{
    ExpectBoxPicture(file, {kScreenWidth, kScreenHeight, kPixelsPerUnit, kSampleStep, kBackground}, boxes, output);
}

std::string Shot(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
    return folder + name;
}

TEST(MenuScreensPlayerTest, ATouchScriptGoesFromTheTitleThroughBothSelectionsIntoALevel)
{
    const std::string data = BuildMenuData();
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("menu-screens-save");
    const std::string shots = MakeTestTempDir("menu-screens-shots");
    const std::string script = MakeTestTempDir("menu-screens-script") + "/touches.txt";
    WriteFile(script, TouchScript());
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames " +
                               std::to_string(kLastFrame) + " -screenshot '" + shots + "' -screenshot-frames " +
                               std::to_string(kTitleShot) + "," + std::to_string(kGroupShot) + "," +
                               std::to_string(kLevelShot) + " -touchscript '" + script + "'");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;

    const std::vector<std::string> lines = CheckLines(run.output);
    const std::vector<std::string> expected = {"state 1 StartScene", "state 2 EpisodeSelection", "state 3 G0",
                                               "state 4 LevelScene", "page 1"};
    ASSERT_EQ(expected.size(), lines.size()) << run.output;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0U, lines[i].rfind(expected[i], 0)) << i << ": " << lines[i];

    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no EGL on this host";
    ExpectPicture(Shot(shots, kTitleShot), {{0.0F, -4.0F, kButtonHalf, Cell(1, 0), "play"}}, run.output);
    ExpectPicture(Shot(shots, kGroupShot), {{0.0F, 0.0F, kButtonHalf, Cell(2, 0), "group"}}, run.output);
    ExpectPicture(Shot(shots, kLevelShot), LevelPage(1), run.output);
}
} // namespace
