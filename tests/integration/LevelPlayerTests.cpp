// A level of data/levels in the real player: the data build compiles it into a level prefab
// and its data; the start scene's game flow loads the shared level scene, whose spawner
// instantiates the selected level's prefab; its builder builds the level and the level
// manager starts, reaching the building state. A check script logs the states and the
// built level, and drives a preset car. A terrain piece of known colours is drawn through
// surfaceless EGL and compared with where its outline lies.

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
void WriteSourceFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The repository's data with the start and level scenes built and the check script, set to
// the level, on its own object in the start scene.
std::string WriteSources(const std::string& tag, const std::string& level, const std::string& path, int runSteps)
{
    const std::string sources = MakeTestTempDir(tag.c_str());
    fs::remove_all(sources);
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteSourceFile(fs::path(sources) / "managers/BuildSettings.json",
                    R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    const fs::path start = fs::path(sources) / "scenes/StartScene.json";
    std::string scene = ReadWhole(start);
    const std::string last = R"({ "class": "RenderSettings" })";
    const size_t at = scene.find(last);
    if (at != std::string::npos)
        scene.insert(at, R"({"class": "GameObject", "fields": {"m_Name": "Level Check", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "LevelCheckScript",
                "m_Level": ")" + level + R"(", "m_LevelPath": ")" + path + R"(", "m_RunSteps": )" +
                         std::to_string(runSteps) + R"(}}]},
            )");
    WriteSourceFile(start, scene);
    return sources;
}

// The check script's lines but the frame the level scene came in.
std::vector<std::string> CheckLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    const std::string prefix = "LevelCheck: ";
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0 && line.find("level scene at frame") == std::string::npos)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

// The frame the check script first saw the level scene in, or -1.
int LevelSceneFrame(const std::string& output)
{
    const std::string marker = "LevelCheck: level scene at frame ";
    const size_t at = output.find(marker);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + marker.size());
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

ProgramRun BuildAndRun(const std::string& tag, const std::string& level, int runSteps = 0)
{
    const std::string path = "Assets/Resources/Levels/" + level + ".prefab";
    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM,
                                        "'" + WriteSources(tag + "-sources", level, path, runSteps) + "' '" + data + "'");
    if (build.status != 0)
        return build;
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -frames 3000");
}

TEST(LevelPlayerTest, TheFlowLoadsACompiledLevelThatBuildsAndReachesTheBuildingState)
{
    const ProgramRun run = BuildAndRun("level-player", "TestMeadow");
    ASSERT_EQ(0, run.status) << run.output;
    std::vector<std::string> lines = CheckLines(run.output);
    // The manager may be seen once before the builder started it.
    if (!lines.empty() && lines.front() == "manager state 0")
        lines.erase(lines.begin());
    EXPECT_EQ((std::vector<std::string>{
                  "manager state 2", "manager state 3", "manager state 1",
                  "level TestMeadow flow state 4 manager TestMeadow building False initialized True",
                  "crate 2.000 3.000 0.000 angle 15.000", "ground fill 6 band 12", "contraption at -6.000 3.000"}),
              lines)
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Level TestMeadow:")) << "no build error: " << run.output;
}

// A level of one ground piece on a white fill texture tinted by the piece's colour, seen by
// an orthographic level camera: the fill covers the outline, the background the rest, and the
// green edge strip lies over the fill below the curve (at its full width mid-way: the strip
// narrows to nothing at end nodes on the piece's boundary).
TEST(LevelPlayerTest, ATerrainPieceDrawsItsFillWhereItsOutlineLiesAndItsEdgeStripOverIt)
{
    constexpr Rgb kBackground{51, 102, 153};
    constexpr Rgb kTint{200, 60, 40};
    constexpr Rgb kEdge{0, 255, 0};
    constexpr float kOrthographicSize = 5.0F;
    const std::string sources = WriteSources("level-player-terrain-sources", "Plot",
                                             "Assets/Resources/Levels/Plot.prefab", 0);
    WriteSourceFile(fs::path(sources) / "assets/PlotTextures.json", R"({"objects": [
        {"class": "Texture2D", "id": "PlotFill", "fields": {"m_Name": "PlotFill",
         "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 0},
         "image data": {"draw": "panel", "size": [4, 4], "fill": [255, 255, 255, 255], "edge": [255, 255, 255, 255],
                        "edgeWidth": 0, "corner": 0}}},
        {"class": "Texture2D", "id": "PlotEdge", "fields": {"m_Name": "PlotEdge",
         "m_TextureSettings": {"m_FilterMode": 0, "m_Aniso": 1, "m_MipBias": 0, "m_WrapMode": 0},
         "image data": {"draw": "panel", "size": [4, 4], "fill": [0, 255, 0, 255], "edge": [0, 255, 0, 255],
                        "edgeWidth": 0, "corner": 0}}}]})");
    WriteSourceFile(fs::path(sources) / "levels/Plot.json", R"({"name": "Plot", "prefabs": ["GroundPrefab"],
        "assets": ["PlotFill", "PlotEdge"],
        "nodes": [{"name": "Plot", "prefab": "GroundPrefab", "position": [0, 0, 0], "terrain": {
          "colour": [200, 60, 40, 255], "texture": "PlotFill",
          "edges": [{"texture": "PlotEdge", "scale": [1, 0.5], "width": 0.5}],
          "outline": [[-3, -3], [-3, 1], [3, 1], [3, -3]],
          "edge": [{"point": [-3, 1]}, {"point": [0, 1]}, {"point": [3, 1]}],
          "controlImage": true, "collider": false}}]})");
    const fs::path levelScene = fs::path(sources) / "scenes/LevelScene.json";
    std::string scene = ReadWhole(levelScene);
    const std::string camera = R"({ "class": "Camera", "fields": { "m_ClearFlags": 2, "m_BackGroundColor": [0.3, 0.45, 0.25, 0] } })";
    ASSERT_NE(std::string::npos, scene.find(camera));
    scene.replace(scene.find(camera), camera.size(), R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": [0.2, 0.4, 0.6, 1], "orthographic": true, "orthographic size": 5}})");
    WriteSourceFile(levelScene, scene);
    const std::string data = MakeTestTempDir("level-player-terrain-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string shots = MakeTestTempDir("level-player-terrain-shots");
    // The level scene loads in the background, after as many frames as it takes: a picture
    // every 10 frames, and the first taken well after the scene came in is checked.
    std::string every;
    for (int frame = 10; frame <= 2000; frame += 10)
        every += (every.empty() ? "" : ",") + std::to_string(frame);
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data +
                                                             "' -frames 2000 -screenshot '" + shots +
                                                             "' -screenshot-frames " + every);
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no EGL on this host";
    EXPECT_EQ(std::string::npos, run.output.find("Level Plot:")) << "no build error: " << run.output;
    const int sceneFrame = LevelSceneFrame(run.output);
    ASSERT_GT(sceneFrame, 0) << run.output;
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", (sceneFrame / 10 + 2) * 10);

    Image image;
    ASSERT_TRUE(LoadPNGFile(shots + name, image)) << run.output;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const float unitsPerPixel = 2.0F * kOrthographicSize / float(height);
    const auto pixelAt = [&](float x, float y)
    {
        const int px = std::clamp(int(std::floor(x / unitsPerPixel + float(width) * 0.5F)), 0, width - 1);
        const int py = std::clamp(int(std::floor(y / unitsPerPixel + float(height) * 0.5F)), 0, height - 1);
        return image.GetRowPtr(py) + px * 4;
    };
    const auto describe = [](const uint8_t* p)
    { return std::to_string(p[1]) + "," + std::to_string(p[2]) + "," + std::to_string(p[3]); };
    struct Probe
    {
        float x, y;
        Rgb colour;
        const char* what;
    };
    const Probe probes[] = {
        {0.0F, -1.5F, kTint, "the fill: white texture by the piece's colour"},
        {0.0F, 0.9F, kEdge, "the edge strip just below the curve, over the fill"},
        {0.0F, 0.3F, kTint, "the fill below the strip's inner line"},
        {-2.5F, -2.5F, kTint, "the fill near a corner"},
        {0.0F, 3.0F, kBackground, "above the piece"},
        {4.0F, -1.0F, kBackground, "beside the piece"},
        {0.0F, -4.0F, kBackground, "below the piece"},
    };
    for (const Probe& probe : probes)
    {
        const uint8_t* p = pixelAt(probe.x, probe.y);
        EXPECT_TRUE(SameColor(p, probe.colour)) << probe.what << ": " << describe(p);
    }
}

TEST(LevelPlayerTest, ALevelWithoutAPrefabBuildsNothingAndSaysSo)
{
    const ProgramRun run = BuildAndRun("level-player-missing", "Nowhere");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("LevelPrefabSpawner: no level prefab at 'Levels/Nowhere'"))
        << run.output;
    EXPECT_TRUE(CheckLines(run.output).empty()) << Joined(CheckLines(run.output));
}

// The drive level: its level manager places the preset build (two motor wheels, an engine
// held in a link, a switch in a second link) at the start point; the run clones it, the
// wheels are switched on and so is the switch, which reverses its group's motor wheels: the
// car drives backwards along the flat road at full drive, the switch showing its on visual.
TEST(LevelPlayerTest, APresetCarDrivesAlongTheRoadBackwardsOnceItsSwitchIsOn)
{
    const ProgramRun run = BuildAndRun("level-player-drive", "TestDrive", 150);
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> lines = CheckLines(run.output);
    const std::string text = Joined(lines);
    EXPECT_NE(std::string::npos,
              text.find("level TestDrive flow state 4 manager TestDrive building False initialized True\n"
                        "contraption at -10.000 0.600\n"))
        << run.output;
    EXPECT_NE(std::string::npos, text.find("\nrun parts 9 motor wheels 2 switches 1 joints ")) << run.output;
    const size_t moved = text.find("run moved ");
    ASSERT_NE(std::string::npos, moved) << run.output;
    float dx = 0.0F;
    float dy = 0.0F;
    float time = 0.0F;
    float driveA = 0.0F;
    float driveB = 0.0F;
    char switched[16] = {};
    char broken[8] = {};
    ASSERT_EQ(7, std::sscanf(text.c_str() + moved, "run moved %f %f time %f drive %f %f switch %15s broken %7s", &dx,
                             &dy, &time, &driveA, &driveB, switched, broken))
        << text;
    EXPECT_LT(dx, -3.0F) << "driven backwards along the road";
    EXPECT_NEAR(0.0F, dy, 0.3F) << "on the flat road";
    EXPECT_GT(time, 0.0F) << "the run timer started once the central part moved";
    EXPECT_FLOAT_EQ(-1.0F, driveA) << "ramped up within the three seconds, reversed by the switch";
    EXPECT_FLOAT_EQ(-1.0F, driveB);
    EXPECT_STREQ("True/True", switched) << "the switch flipped and shows its on visual";
    EXPECT_STREQ("False", broken);
}

// The level scene's camera on the drive level (start at (-10, 0.6) viewed from (2, 2, -8), goal
// at (60, 1) from (-4, 3, -12), the level prefab's bounds x -40..100 and y -20..30): with no
// tour in the scene it builds one from the start over the middle to the goal, ends the intro
// with it, rests on the build view and follows the run without leaving the bounds.
TEST(LevelPlayerTest, TheLevelCameraToursTheLevelRestsOnTheBuildViewAndFollowsTheRun)
{
    const ProgramRun run = BuildAndRun("level-player-camera", "TestDrive", 150);
    ASSERT_EQ(0, run.status) << run.output;
    const std::string text = Joined(CheckLines(run.output));
    EXPECT_NE(std::string::npos, text.find("manager state 2\nmanager state 3\nmanager state 1\n")) << text;
    EXPECT_NE(std::string::npos, text.find("camera tour 5 from -8.000 2.600 size 4.000 over 30.000 5.000 size 20.000 "
                                           "to 56.000 4.000 size 12.000\n"))
        << text;
    const size_t settled = text.find("camera settled ");
    ASSERT_NE(std::string::npos, settled) << text;
    char truth[8] = {};
    float x = 0.0F;
    float y = 0.0F;
    float z = 0.0F;
    float size = 0.0F;
    ASSERT_EQ(5, std::sscanf(text.c_str() + settled, "camera settled %7s at %f %f %f size %f", truth, &x, &y, &z, &size))
        << text;
    EXPECT_STREQ("True", truth);
    EXPECT_NEAR(56.0F, x, 0.1F);
    EXPECT_NEAR(4.0F, y, 0.1F);
    EXPECT_EQ(-15.0F, z);
    EXPECT_NEAR(12.0F, size, 0.1F);

    const size_t follow = text.find("camera mode ");
    ASSERT_NE(std::string::npos, follow) << text;
    int mode = -1;
    int frames = 0;
    float dx = 0.0F;
    float dy = 0.0F;
    ASSERT_EQ(6, std::sscanf(text.c_str() + follow, "camera mode %d frames %d inside %7s ahead %f %f size %f", &mode,
                             &frames, truth, &dx, &dy, &size))
        << text;
    EXPECT_EQ(0, mode) << "following the run";
    EXPECT_GT(frames, 50);
    EXPECT_STREQ("True", truth) << "inside the bounds in every frame of the run";
    EXPECT_LT(std::fabs(dx), 8.0F) << "came over from the goal, 66 units away, to the car";
    EXPECT_LT(std::fabs(dy), 8.0F);
    EXPECT_GE(size, 2.0F);
    EXPECT_LE(size, 20.0F);
}
} // namespace
