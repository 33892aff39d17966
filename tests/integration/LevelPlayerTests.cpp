// A level of data/levels in the real player: the data build compiles it into a level prefab
// and its data; the start scene's game flow loads the shared level scene, whose spawner
// instantiates the selected level's prefab; its builder builds the level and the level
// manager starts, reaching the building state. A check script logs the states and the
// built level, and runs the preset build as the run button does, pressing parts on a plan
// and logging their state at chosen steps. Test-only levels and saved builds written into
// the copied sources put the part families through their paths: a car climbing a slope a
// free car rolls down, thrusters, a propeller, a sprung link, a strut, the punch and a flap.
// A terrain piece of known colours is drawn through surfaceless EGL and compared with where
// its outline lies.

#include "Runtime/Image/Image.h"
#include "game/hud/LevelPanels.h"
#include "managed/engine/Camera.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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

// The check script's run plan: activations as "step:type" (a negative type presses only the
// first part of that type), the steps and part types to report.
struct RunPlan
{
    std::string presses;
    std::string reportSteps;
    std::string reportTypes;
};

// The repository's data with the start and level scenes built and a check object (scene
// text) in the start scene.
std::string WriteSourcesWithCheck(const std::string& tag, const std::string& checkObject)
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
        scene.insert(at, checkObject + ",\n");
    WriteSourceFile(start, scene);
    return sources;
}

// The same with the level check script, set to the level and the run plan.
std::string WriteSources(const std::string& tag, const std::string& level, const std::string& path, int runSteps,
                         const RunPlan& plan = {})
{
    return WriteSourcesWithCheck(tag, R"({"class": "GameObject", "fields": {"m_Name": "Level Check", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "LevelCheckScript",
                "m_Level": ")" + level + R"(", "m_LevelPath": ")" + path + R"(", "m_RunSteps": )" +
                                         std::to_string(runSteps) + R"(, "m_Presses": ")" + plan.presses +
                                         R"(", "m_ReportSteps": ")" + plan.reportSteps + R"(", "m_ReportTypes": ")" +
                                         plan.reportTypes + R"("}}]})");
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

// Builds the sources and runs the player on them.
ProgramRun BuildAndRunSources(const std::string& tag, const std::string& sources)
{
    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    if (build.status != 0)
        return build;
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -frames 3000");
}

std::string LevelPath(const std::string& level)
{
    return "Assets/Resources/Levels/" + level + ".prefab";
}

ProgramRun BuildAndRun(const std::string& tag, const std::string& level, int runSteps = 0, const RunPlan& plan = {})
{
    return BuildAndRunSources(tag, WriteSources(tag + "-sources", level, LevelPath(level), runSteps, plan));
}

// A part's state logged at a run step: its key/value pairs ("x", "y", the family's own).
using PartState = std::map<std::string, std::string>;

// The states of the parts of a type logged at a step, in the contraption's part order.
std::vector<PartState> PartsAt(const std::vector<std::string>& lines, int step, int type)
{
    std::vector<PartState> states;
    const std::string prefix = "step " + std::to_string(step) + " part " + std::to_string(type) + " ";
    for (const std::string& line : lines)
    {
        if (line.rfind(prefix, 0) != 0)
            continue;
        std::istringstream stream(line.substr(prefix.size()));
        std::string index;
        stream >> index;
        PartState state;
        for (std::string key, value; stream >> key >> value;)
            state[key] = value;
        states.push_back(state);
    }
    return states;
}

// The contraption's joint count logged at a step, or -1.
int JointsAt(const std::vector<std::string>& lines, int step)
{
    const std::string prefix = "step " + std::to_string(step) + " joints ";
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0)
            return std::atoi(line.c_str() + prefix.size());
    return -1;
}

float Value(const PartState& state, const std::string& key)
{
    const auto found = state.find(key);
    return found == state.end() ? std::nanf("") : std::strtof(found->second.c_str(), nullptr);
}

std::string Text(const PartState& state, const std::string& key)
{
    const auto found = state.find(key);
    return found == state.end() ? std::string("missing") : found->second;
}

// A saved build of the given units ("x y type" each) as a text asset of the sources.
void WriteRecord(const std::string& sources, const std::string& name, const std::vector<std::array<int, 3>>& units)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n  <ContraptionDatasetList>\n";
    for (const auto& unit : units)
        xml += "    <ContraptionDatasetUnit x=\"" + std::to_string(unit[0]) + "\" y=\"" + std::to_string(unit[1]) +
               "\" partType=\"" + std::to_string(unit[2]) + "\" rot=\"0\" flipped=\"false\" />\n";
    xml += "  </ContraptionDatasetList>\n</ContraptionDataset>\n";
    WriteSourceFile(fs::path(sources) / ("assets/contraptions/" + name + ".xml"), xml);
    WriteSourceFile(fs::path(sources) / ("assets/contraptions/" + name + ".json"),
                    R"({"objects": [{"class": "TextAsset", "id": ")" + name + R"(Record", "fields": {"m_Name": ")" + name +
                        R"(", "m_Script": {"file": "assets/contraptions/)" + name + R"(.xml"}}}]})");
}

// A level of a flat field 20 cells wide and 4 high to build on, and the saved build placed
// at its start point.
void WriteFieldLevel(const std::string& sources, const std::string& level, const std::string& record,
                     const std::string& extraNodes = "")
{
    WriteSourceFile(fs::path(sources) / ("levels/" + level + ".json"), R"({"name": ")" + level + R"(",
        "prefabs": ["LevelManagerPrefab", "GroundPrefab", "StartPointPrefab", "GoalPrefab"],
        "assets": ["GroundDefaultFill", "GroundDefaultEdge", ")" + record + R"("],
        "nodes": [
          {"name": "Level Manager", "prefab": "LevelManagerPrefab", "description": [{"component": "LevelManager",
            "members": {"levelName": ")" + level + R"(", "gridRows": [1048575, 1048575, 1048575, 1048575],
                        "presetContraption": ")" + record + R"(", "introTransitionTime": 1}}]},
          {"name": "Start", "prefab": "StartPointPrefab", "position": [0, 0.6, 0]},
          {"name": "Goal", "prefab": "GoalPrefab", "position": [40, 1, 0]},
          {"name": "Field", "prefab": "GroundPrefab", "position": [0, 0, 0], "terrain": {
            "colour": [110, 110, 110, 255], "texture": "GroundDefaultFill",
            "edges": [{"texture": "GroundDefaultEdge", "scale": [1, 0.5], "width": 0.3}],
            "outline": [[-40, -5], [-40, 0], [60, 0], [60, -5]],
            "edge": [{"point": [-40, 0]}, {"point": [-39, 0]}, {"point": [59, 0]}, {"point": [60, 0]}],
            "controlImage": true, "collider": true}})" + extraNodes + "]}");
}

// A ground piece standing on the field as a wall from x to x + 2, 6 high.
std::string WallNode(float x)
{
    const auto number = [](float value)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
        return std::string(text);
    };
    const std::string left = number(x);
    const std::string right = number(x + 2.0F);
    return R"(,
          {"name": "Wall", "prefab": "GroundPrefab", "position": [0, 0, 0], "terrain": {
            "colour": [90, 90, 90, 255], "texture": "GroundDefaultFill",
            "edges": [{"texture": "GroundDefaultEdge", "scale": [1, 0.5], "width": 0.3}],
            "outline": [[)" + left + R"(, -1], [)" + left + R"(, 6], [)" + right + R"(, 6], [)" + right + R"(, -1]],
            "edge": [{"point": [)" + left + R"(, 6]}, {"point": [)" + number(x + 0.5F) + R"(, 6]}, {"point": [)" +
           number(x + 1.5F) + R"(, 6]}, {"point": [)" + right + R"(, 6]}],
            "controlImage": true, "collider": true}})";
}

// A level of one ground piece rising to the right at 0.2 along its whole length, the start
// point on it, and the saved build the level manager places there.
void WriteSlopeLevel(const std::string& sources, const std::string& level, const std::string& record)
{
    WriteSourceFile(fs::path(sources) / ("levels/" + level + ".json"), R"({"name": ")" + level + R"(",
        "prefabs": ["LevelManagerPrefab", "GroundPrefab", "StartPointPrefab", "GoalPrefab"],
        "assets": ["GroundDefaultFill", "GroundDefaultEdge", ")" + record + R"("],
        "nodes": [
          {"name": "Level Manager", "prefab": "LevelManagerPrefab", "description": [{"component": "LevelManager",
            "members": {"levelName": ")" + level + R"(", "gridRows": [7, 7, 7], "presetContraption": ")" + record + R"(",
                        "introTransitionTime": 1}}]},
          {"name": "Start", "prefab": "StartPointPrefab", "position": [-10, -3.2, 0]},
          {"name": "Goal", "prefab": "GoalPrefab", "position": [25, 4, 0]},
          {"name": "Slope", "prefab": "GroundPrefab", "position": [0, 0, 0], "terrain": {
            "colour": [110, 110, 110, 255], "texture": "GroundDefaultFill",
            "edges": [{"texture": "GroundDefaultEdge", "scale": [1, 0.5], "width": 0.3}],
            "outline": [[-30, -20], [-30, -8], [30, 4], [30, -20]],
            "edge": [{"point": [-30, -8]}, {"point": [-29, -7.8]}, {"point": [29, 3.8]}, {"point": [30, 4]}],
            "controlImage": true, "collider": true}}]})");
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
    const std::string camera = R"({ "class": "Camera", "fields": { "m_ClearFlags": 2, "m_BackGroundColor": [0.3, 0.45, 0.25, 0], "m_CullingMask": { "m_Bits": 4294967263 } } })";
    ASSERT_NE(std::string::npos, scene.find(camera));
    // Without the backdrop (layer 20), so the background shows around the piece.
    scene.replace(scene.find(camera), camera.size(), R"({"class": "Camera", "fields": {"m_ClearFlags": 2,
        "m_BackGroundColor": [0.2, 0.4, 0.6, 1], "m_CullingMask": {"m_Bits": 4293918719}, "orthographic": true,
        "orthographic size": 5}})");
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
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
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
    const ProgramRun run = BuildAndRun("level-player-drive", "TestDrive", 150, {"0:27 0:37", "", ""});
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
// with it, rests on the build view (zoomed in on the grid at the start) and follows the run
// without leaving the bounds.
TEST(LevelPlayerTest, TheLevelCameraToursTheLevelRestsOnTheBuildViewAndFollowsTheRun)
{
    const ProgramRun run = BuildAndRun("level-player-camera", "TestDrive", 150, {"0:27 0:37", "", ""});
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
    // On the tour's last waypoint at its size.
    EXPECT_NEAR(56.0F, x, 0.1F);
    EXPECT_NEAR(4.0F, y, 0.1F);
    EXPECT_NEAR(12.0F, size, 0.1F);
    EXPECT_EQ(-15.0F, z);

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

// A car of frames, an engine held in a link, two motor wheels and a drag part under the
// link, on the slope: the engine's control switches it on and a touch switches the wheels;
// their drive ramps up over a second, never past their top speed, and the car climbs, its
// engine kept in place by the link's weld and its drag part scraping the ground. The saved car on free wheels,
// left alone, rolls back down, each wheel's rolling loop following its speed.
TEST(LevelPlayerTest, ADrivenCarClimbsTheSlopeAFreeCarRollsBackDown)
{
    const RunPlan plan{"0:16 0:27", "0 25 60 200", "10 16 27 7 40"};
    const std::string driven = WriteSources("level-player-climb-sources", "Climb", LevelPath("Climb"), 200, plan);
    // The saved motor car with a drag part under its engine's link, on the ground.
    WriteRecord(driven, "DragCar",
                {{0, 0, 27}, {2, 0, 27}, {0, 1, 5}, {1, 1, 39}, {1, 1, 16}, {2, 1, 5}, {1, 2, 10}, {1, 0, 40}});
    WriteSlopeLevel(driven, "Climb", "DragCarRecord");
    const ProgramRun climb = BuildAndRunSources("level-player-climb", driven);
    const std::string free = WriteSources("level-player-roll-sources", "Roll", LevelPath("Roll"), 200, plan);
    WriteSlopeLevel(free, "Roll", "CarRecord");
    const ProgramRun roll = BuildAndRunSources("level-player-roll", free);
    ASSERT_EQ(0, climb.status) << climb.output;
    ASSERT_EQ(0, roll.status) << roll.output;

    const std::vector<std::string> up = CheckLines(climb.output);
    const std::string upText = Joined(up);
    const std::vector<PartState> engine = PartsAt(up, 0, 16);
    ASSERT_EQ(1u, engine.size()) << upText;
    EXPECT_EQ("True", Text(engine[0], "engine")) << "the engine's control switched it on";
    struct Sample
    {
        int step;
        float lowest, highest;
    };
    // Drive ramps linearly over a second from the touch: a quarter of it at step 25, full from 60.
    for (const Sample& sample : {Sample{0, 0.0F, 0.0F}, Sample{25, 0.3F, 0.9F}, Sample{60, 1.0F, 1.0F},
                                 Sample{200, 1.0F, 1.0F}})
    {
        const std::vector<PartState> wheels = PartsAt(up, sample.step, 27);
        ASSERT_EQ(2u, wheels.size()) << sample.step << "\n" << upText;
        for (const PartState& wheel : wheels)
        {
            SCOPED_TRACE(sample.step);
            EXPECT_EQ("True", Text(wheel, "motor"));
            EXPECT_GE(Value(wheel, "drive"), sample.lowest);
            EXPECT_LE(Value(wheel, "drive"), sample.highest);
            EXPECT_GT(Value(wheel, "max"), 0.0F) << "the engine's power gives a top speed";
            EXPECT_LE(Value(wheel, "speed"), Value(wheel, "max"));
        }
    }
    const std::vector<PartState> upStart = PartsAt(up, 0, 10);
    const std::vector<PartState> upEnd = PartsAt(up, 200, 10);
    ASSERT_EQ(1u, upStart.size()) << upText;
    ASSERT_EQ(1u, upEnd.size()) << upText;
    EXPECT_GT(Value(upEnd[0], "x") - Value(upStart[0], "x"), 10.0F) << "up the slope" << upText;
    EXPECT_GT(Value(upEnd[0], "y") - Value(upStart[0], "y"), 2.0F) << upText;
    // The link welded the engine it holds: it keeps its place under the central part.
    const std::vector<PartState> engineEnd = PartsAt(up, 200, 16);
    ASSERT_EQ(1u, engineEnd.size()) << upText;
    EXPECT_NEAR(0.0F, Value(engineEnd[0], "x") - Value(upEnd[0], "x"), 0.3F) << upText;
    EXPECT_NEAR(-1.0F, Value(engineEnd[0], "y") - Value(upEnd[0], "y"), 0.3F) << upText;
    // The drag part scrapes along the ground once the car moves.
    for (const Sample& sample : {Sample{0, 0.0F, 0.0F}, Sample{25, 0.5F, 1.0F}, Sample{200, 0.5F, 1.0F}})
    {
        const std::vector<PartState> drag = PartsAt(up, sample.step, 40);
        ASSERT_EQ(1u, drag.size()) << sample.step << "\n" << upText;
        EXPECT_GE(Value(drag[0], "scrape"), sample.lowest) << sample.step;
        EXPECT_LE(Value(drag[0], "scrape"), sample.highest) << sample.step;
    }

    const std::vector<std::string> down = CheckLines(roll.output);
    const std::string downText = Joined(down);
    const std::vector<PartState> downStart = PartsAt(down, 0, 10);
    const std::vector<PartState> downEnd = PartsAt(down, 200, 10);
    ASSERT_EQ(1u, downStart.size()) << downText;
    ASSERT_EQ(1u, downEnd.size()) << downText;
    EXPECT_LT(Value(downEnd[0], "x") - Value(downStart[0], "x"), -3.0F) << "back down the slope" << downText;
    EXPECT_LT(Value(downEnd[0], "y") - Value(downStart[0], "y"), -0.5F) << downText;
    float earlier = 0.0F;
    for (const int step : {60, 200})
    {
        const std::vector<PartState> wheels = PartsAt(down, step, 7);
        ASSERT_EQ(2u, wheels.size()) << step << "\n" << downText;
        for (const PartState& wheel : wheels)
        {
            SCOPED_TRACE(step);
            const float speed = std::fabs(Value(wheel, "speed"));
            ASSERT_GT(speed, 1.0F) << "rolling";
            EXPECT_NEAR((speed - 1.0F) * 0.2F, Value(wheel, "loop"), 0.01F) << "the loop follows the speed";
            EXPECT_GT(Value(wheel, "loop"), earlier) << "louder as it speeds up";
        }
        earlier = Value(wheels[0], "loop");
    }
}

// One saved build of separate groups on a flat field, each pressed on its own schedule: a
// thruster on a frame and one alone, a propeller with an engine, a sprung link hanging
// from the central part, a strut over a frame, a punch with a frame in front and a flap.
TEST(LevelPlayerTest, PartFamiliesOnAFieldPushFlyHangStrutPunchAndFlap)
{
    // Propeller 4 at 0; thrusters 33 at 10, 20 (too soon) and 80; punch 45 at 10; sprung
    // link (9 once running) at 50 and 70; flap 29 at 150.
    const RunPlan plan{"0:4 10:33 10:45 20:33 50:9 70:9 80:33 150:29",
                       "0 5 20 30 45 60 70 90 100 120 145 155 170 200", "4 9 10 28 29 33 45"};
    const std::string sources = WriteSources("level-player-field-sources", "Field", LevelPath("Field"), 200, plan);
    WriteRecord(sources, "Families",
                {{-9, 0, 5}, {-9, 1, 29}, {-7, 0, 18}, {-7, 1, 33}, {-5, 0, 33}, {-3, 0, 18}, {-3, 1, 18},
                 {-3, 2, 18}, {-2, 2, 10}, {-2, 1, 11}, {-1, 0, 18}, {-1, 1, 18}, {-1, 2, 18}, {1, 0, 5},
                 {1, 1, 28}, {3, 0, 18}, {3, 1, 45}, {4, 1, 5}, {9, 0, 5}, {9, 1, 4}, {10, 0, 39}, {10, 0, 16}});
    WriteFieldLevel(sources, "Field", "FamiliesRecord");
    const ProgramRun run = BuildAndRunSources("level-player-field", sources);
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> lines = CheckLines(run.output);
    const std::string text = Joined(lines);
    const auto one = [&](int step, int type, size_t index = 0)
    {
        const std::vector<PartState> states = PartsAt(lines, step, type);
        EXPECT_GT(states.size(), index) << "step " << step << " type " << type << "\n" << text;
        return states.size() > index ? states[index] : PartState{};
    };

    // Thrusters: the grouped one (first) fires a shot per accepted press, lifting its group
    // while it pushes; the press 0.2 s after the first is refused, so the first shot (1.1 s)
    // is over by step 70, where a second one would still run; the lone one never fires.
    struct Shot
    {
        int step;
        const char* firing;
    };
    // The grouped thruster stands at x -7, the lone one at -5.
    const auto thruster = [&](int step, bool lone)
    {
        for (const PartState& state : PartsAt(lines, step, 33))
            if ((Value(state, "x") > -6.0F) == lone)
                return state;
        ADD_FAILURE() << "no thruster at step " << step << "\n" << text;
        return PartState{};
    };
    for (const Shot& shot : {Shot{5, "False"}, Shot{20, "True"}, Shot{30, "True"}, Shot{70, "False"},
                             Shot{90, "True"}, Shot{100, "True"}})
    {
        SCOPED_TRACE(shot.step);
        EXPECT_EQ(shot.firing, Text(thruster(shot.step, false), "firing"));
        EXPECT_EQ("False", Text(thruster(shot.step, true), "firing")) << "alone in its group";
        EXPECT_LT(Value(thruster(shot.step, true), "y"), 0.6F) << "never lifted";
    }
    EXPECT_GT(Value(thruster(30, false), "vy"), 0.3F) << "the first push lifts its group";
    EXPECT_GT(Value(thruster(100, false), "vy"), 0.3F) << "and so does the second";

    // The propeller spins at its target at once and drives its group along its facing.
    EXPECT_EQ("True", Text(one(0, 4), "on"));
    EXPECT_GT(Value(one(5, 4), "target"), 0.0F);
    EXPECT_FLOAT_EQ(Value(one(5, 4), "target"), Value(one(5, 4), "blade"));
    EXPECT_GT(Value(one(200, 4), "x") - Value(one(0, 4), "x"), 10.0F);

    // The sprung link hangs about one below the central part on its spring until pressed;
    // it then falls and its attach counter drops once, not again on the second press.
    for (const int step : {0, 30, 45})
    {
        SCOPED_TRACE(step);
        EXPECT_EQ("False", Text(one(step, 9), "unlinked"));
        EXPECT_EQ("1", Text(one(step, 9), "attached"));
    }
    const float hang = Value(one(45, 10), "y") - Value(one(45, 9), "y");
    EXPECT_GT(hang, 0.5F);
    EXPECT_LT(hang, 1.6F);
    for (const int step : {60, 90, 200})
    {
        SCOPED_TRACE(step);
        EXPECT_EQ("True", Text(one(step, 9), "unlinked"));
        EXPECT_EQ("0", Text(one(step, 9), "attached"));
    }
    EXPECT_LT(Value(one(90, 9), "y"), 0.5F) << "fell to the ground";

    // The strut's end stays below it on the leg's spring.
    for (const int step : {0, 30, 100, 200})
    {
        SCOPED_TRACE(step);
        EXPECT_NEAR(0.0F, Value(one(step, 28), "endx"), 0.3F);
        EXPECT_GT(Value(one(step, 28), "endy"), -1.6F);
        EXPECT_LT(Value(one(step, 28), "endy"), -0.3F);
    }

    // The punch cuts the front frame's weld, drives its head out about 2.5 and returns.
    EXPECT_EQ("False", Text(one(5, 45), "head"));
    EXPECT_LT(JointsAt(lines, 20), JointsAt(lines, 5)) << text;
    EXPECT_EQ("True", Text(one(20, 45), "head"));
    float reach = 0.0F;
    for (const int step : {20, 30, 45})
        reach = std::max(reach, Value(one(step, 45), "reach"));
    EXPECT_GT(reach, 2.0F);
    EXPECT_LT(reach, 5.5F);
    EXPECT_EQ("0", Text(one(120, 45), "punch")) << "back after its hold";
    EXPECT_EQ("False", Text(one(120, 45), "head"));

    // The flap beats one quarter-second stroke on its press, lifting its group.
    EXPECT_EQ("False", Text(one(145, 29), "stroking"));
    EXPECT_EQ("True", Text(one(155, 29), "stroking"));
    EXPECT_EQ("False", Text(one(170, 29), "stroking"));
    EXPECT_GT(Value(one(170, 29), "y") - Value(one(145, 29), "y"), 1.0F);
    if (HasFailure())
        std::printf("%s", text.c_str());
}
} // namespace

namespace
{
TEST(LevelPlayerTest, ABunchOfBalloonsLiftsItsContraptionAndAnExplosiveBlastsItsNeighbours)
{
    // A bunch of three balloons two cells above the central part; an explosive on two frames
    // further along, set off at step 60.
    const RunPlan plan{"60:44", "0 50 100 200", "1 5 10 44"};
    const std::string sources = WriteSources("level-player-balloon-sources", "Field", LevelPath("Field"), 200, plan);
    WriteRecord(sources, "Balloons", {{0, 0, 10}, {0, 2, 3}, {6, 0, 5}, {7, 0, 5}, {6, 1, 44}});
    WriteFieldLevel(sources, "Field", "BalloonsRecord");
    const ProgramRun run = BuildAndRunSources("level-player-balloon", sources);
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> lines = CheckLines(run.output);
    const std::string text = Joined(lines);

    EXPECT_EQ(3u, PartsAt(lines, 0, 1).size()) << "the bunch became three balloons\n" << text;
    ASSERT_EQ(1u, PartsAt(lines, 0, 10).size()) << text;
    ASSERT_EQ(1u, PartsAt(lines, 200, 10).size()) << text;
    EXPECT_GT(Value(PartsAt(lines, 200, 10)[0], "y") - Value(PartsAt(lines, 0, 10)[0], "y"), 1.0F)
        << "the balloons lift the central part\n" << text;

    EXPECT_EQ(1u, PartsAt(lines, 50, 44).size()) << text;
    EXPECT_TRUE(PartsAt(lines, 100, 44).empty()) << "the explosive left the contraption\n" << text;
    float pushed = 0.0F;
    const std::vector<PartState> before = PartsAt(lines, 50, 5);
    const std::vector<PartState> after = PartsAt(lines, 100, 5);
    ASSERT_EQ(before.size(), after.size()) << text;
    for (size_t i = 0; i < before.size(); ++i)
        pushed = std::max(pushed, std::hypot(Value(after[i], "x") - Value(before[i], "x"),
                                             Value(after[i], "y") - Value(before[i], "y")));
    EXPECT_GT(pushed, 0.3F) << "the blast pushed the frames\n" << text;
}
} // namespace

// The level interface in the player: a car of frames, an engine held in a link and two
// motor wheels, placed from a saved record on the slope level. A touch script plays it
// through the interface: the play button starts the run, the control panel shows the one
// control the parts call for (the motor wheels' drive: the engine is a power source and
// has none), its press makes the car climb, pause stops time and the resume goes on, the
// camera button takes a photo into the camera roll and the run goes on, restart starts a
// fresh run and the build button returns to building. A check script logs what the interface
// shows; the interface's buttons wear the atlas fixture's sprites, and two frames (building,
// running) and the photo match pictures of them over the cleared background, the world camera
// drawing nothing; a frame after the restart shows the one time.
namespace
{
constexpr float kHudPixelsPerUnit = 768.0F / 20.0F;

// Touch frames: the level scene loads in the background in a few hundred frames (more on a
// busy machine) and settles in building well before the first.
constexpr int kPlayTap = 3000;
constexpr int kDriveTap = kPlayTap + 30;
constexpr int kPauseTap = kDriveTap + 90;
constexpr int kResumeTap = kPauseTap + 50;
// The photo's flash lasts half a second of real time, then the run goes on (short of the goal).
constexpr int kPhotoTap = kResumeTap + 22;
constexpr int kRestartTap = kPhotoTap + 32;
constexpr int kBuildTap = kRestartTap + 30;
constexpr int kQuit = kBuildTap + 20;

std::string HudTap(int frame, float x, float y)
{
    return TapLines(frame, x, y, kHudPixelsPerUnit);
}

// One report line of the check script, as key/value pairs after its frame.
PartState HudReport(const std::string& output, int frame)
{
    const std::string prefix = "HudCheck: frame " + std::to_string(frame) + " ";
    PartState state;
    const size_t at = output.find(prefix);
    if (at == std::string::npos)
        return state;
    std::istringstream stream(output.substr(at + prefix.size(), output.find('\n', at) - at - prefix.size()));
    for (std::string key, value; stream >> key >> value;)
        state[key] = value;
    return state;
}

TEST(LevelPlayerTest, TheInterfacePlaysARunStartPressPauseResumeRestartAndBackToBuilding)
{
    const int reports[] = {kPlayTap - 10, kPlayTap + 6,  kDriveTap + 10, kDriveTap + 40, kDriveTap + 80,
                           kPauseTap + 10, kPauseTap + 40, kResumeTap + 20, kPhotoTap + 4, kPhotoTap + 28,
                           kRestartTap + 20, kBuildTap + 10};
    std::string frames;
    for (int frame : reports)
        frames += (frames.empty() ? "" : " ") + std::to_string(frame);
    const std::string sources = WriteSourcesWithCheck("level-player-hud-sources",
        R"({"class": "GameObject", "fields": {"m_Name": "Hud Check", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SpriteAtlasScript"}},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "HudCheckScript",
                "m_Level": "HudClimb", "m_LevelPath": ")" + LevelPath("HudClimb") + R"(", "m_ReportFrames": ")" +
            frames + R"(", "m_QuitFrame": )" + std::to_string(kQuit) + "}}]}");
    WriteRecord(sources, "HudCar", {{0, 0, 27}, {2, 0, 27}, {0, 1, 5}, {1, 1, 39}, {1, 1, 16}, {2, 1, 5}, {1, 2, 10}});
    // The first control, in the play button's corner, shows its flat atlas look: its motor
    // wheels' icon is taken off.
    {
        const std::string parts = sources + "/assets/parts/FamilyParts.json";
        std::string text = ReadWhole(parts);
        ReplaceAll(text, "\"iconPrefab\": \"WheelMotorIconPrefab\", ", "");
        WriteFile(parts, text);
    }
    WriteSlopeLevel(sources, "HudClimb", "HudCarRecord");
    // The level has the time-challenge flag, as the episode levels, with no target time: its
    // time display shows the running time alone.
    {
        const std::string prefabs = sources + "/assets/levels/LevelPrefabs.json";
        std::string text = ReadWhole(prefabs);
        const std::string plain = R"({"m_Enabled": true, "m_Script": "LevelObjectiveSetScript"}})";
        const size_t at = text.find(plain);
        ASSERT_NE(std::string::npos, at);
        text.replace(at, plain.size(),
                     R"({"m_Enabled": true, "m_Script": "LevelObjectiveSetScript", "timeChallenge": true,)"
                     R"( "timeGoal": {"tierTarget0": -1, "tierTarget1": -1}}})");
        WriteFile(prefabs, text);
    }
    // The atlas fixture, its resources, and the interface's buttons wearing its sprites.
    SpriteAtlasFixture::WriteAtlasSources(sources);
    const fs::path resources = fs::path(sources) / "managers/ResourceManager.json";
    std::string container = ReadWhole(resources);
    // The fixture's atlas in place of the shipped one.
    for (size_t at = container.find(R"({"first": "interface/)"); at != std::string::npos;
         at = container.find(R"({"first": "interface/)"))
        container.erase(at, container.find('\n', at) + 1 - at);
    const std::string physics = R"({"first": "physics/)";
    ASSERT_NE(std::string::npos, container.find(physics));
    container.insert(container.find(physics),
                     SpriteAtlasFixture::ResourceEntries(InterfaceLayout::kSpriteTablePath, InterfaceLayout::kUvTablePath,
                                                         InterfaceLayout::kAtlasPrefabPath) +
                         ",\n          ");
    WriteSourceFile(resources, container);
    const fs::path hudFile = fs::path(sources) / "assets/hud/LevelHud.json";
    std::string hud = ReadWhole(hudFile);
    const std::string fixtureMaterial = std::string(R"("m_Materials": [")") + SpriteAtlasFixture::kMaterialId + "\"]";
    ReplaceAll(hud, R"("m_Materials": [])", fixtureMaterial);
    ReplaceAll(hud, R"("m_Materials": ["InterfaceAtlasMaterial"])", fixtureMaterial);
    // The pause menu's leave button and the run's camera button wear sprites the fixture's
    // atlas lacks.
    ReplaceAll(hud, R"("spriteName": "leave")", R"("spriteName": "yellow")");
    ReplaceAll(hud, R"("spriteName": "camera")", R"("spriteName": "yellow")");
    WriteSourceFile(hudFile, hud);
    // The title's sprites from the fixture's atlas too, which the check's atlas component
    // loads (the shipped one is left out).
    const fs::path startFile = fs::path(sources) / "scenes/StartScene.json";
    std::string start = ReadWhole(startFile);
    ReplaceAll(start, R"("spriteName": "title")", R"("spriteName": "panel")");
    // The objectives panel's completion icons are sprites the fixture's atlas lacks.
    ReplaceAll(start, R"("completionObjectives": ["CompletionGoalPrefab", "CompletionCargoPrefab", "CompletionPassengerPrefab"],)", "");
    ReplaceAll(start, R"(,
        { "class": "MonoBehaviour", "fields": { "m_Enabled": true, "m_Script": "InterfaceSpriteAtlasScript" } })", "");
    WriteSourceFile(startFile, start);
    // The picture holds the HUD's buttons: the build interface's clear button and the tray's
    // end plate (the level's tray scrolls) are left out.
    const fs::path buildUiFile = fs::path(sources) / "assets/interface/BuildInterface.json";
    std::string buildUi = ReadWhole(buildUiFile);
    ReplaceAll(buildUi, R"("m_Name": "ClearButton", "m_IsActive": true)", R"("m_Name": "ClearButton", "m_IsActive": false)");
    ReplaceAll(buildUi, R"("m_Name": "TrayEnd", "m_Layer": 5, "m_IsActive": true)",
               R"("m_Name": "TrayEnd", "m_Layer": 5, "m_IsActive": false)");
    WriteSourceFile(buildUiFile, buildUi);
    // The world camera clears to a known colour and draws nothing.
    const fs::path levelScene = fs::path(sources) / "scenes/LevelScene.json";
    std::string scene = ReadWhole(levelScene);
    const std::string world = R"("m_BackGroundColor": [0.3, 0.45, 0.25, 0], "m_CullingMask": { "m_Bits": 4294967263 })";
    ASSERT_NE(std::string::npos, scene.find(world));
    scene.replace(scene.find(world), world.size(), R"("m_BackGroundColor": [0.2, 0.4, 0.6, 1], "m_CullingMask": { "m_Bits": 0 })");
    WriteSourceFile(levelScene, scene);

    // Play and the first control share the corner, the camera stands over that control; pause,
    // build and restart run along the top; the pause menu's resume is the first of its row of
    // buttons.
    std::string script = HudTap(kPlayTap, 11.0F, -8.0F) + HudTap(kDriveTap, 11.0F, -8.0F) +
                         HudTap(kPauseTap, -11.0F, 8.0F) + HudTap(kResumeTap, -4.8F, -0.6F) +
                         HudTap(kPhotoTap, 11.0F, -5.0F) + HudTap(kRestartTap, -5.0F, 8.0F) +
                         HudTap(kBuildTap, -8.0F, 8.0F);
    const std::string touches = MakeTestTempDir("level-player-hud-touches") + "/touches.txt";
    WriteFile(touches, script);
    const std::string data = MakeTestTempDir("level-player-hud-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string shots = MakeTestTempDir("level-player-hud-shots");
    const int buildShot = kPlayTap - 10;
    const int runShot = kDriveTap + 10;
    const int restartShot = kRestartTap + 20;
    // The camera roll writes its photos under the pictures folder.
    const std::string pictures = MakeTestTempDir("level-player-hud-pictures");
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM,
                                      "-batchmode -datafolder '" + data + "' -frames " + std::to_string(kQuit + 10) +
                                          " -screenshot '" + shots + "' -screenshot-frames " + std::to_string(buildShot) +
                                          "," + std::to_string(runShot) + "," + std::to_string(restartShot) +
                                          " -touchscript '" + touches + "'",
                                      "XDG_PICTURES_DIR='" + pictures + "'");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;

    const PartState building = HudReport(run.output, kPlayTap - 10);
    ASSERT_EQ("1", Text(building, "state")) << "building before the play tap\n" << run.output;
    EXPECT_EQ("-", Text(building, "controls"));
    EXPECT_EQ("1/0/0", Text(building, "coins")) << "the completion slot's unpaid reward; no extra objectives";
    // The shipped level sounds: the shared level scene's ambient loop all along, the play
    // clip as the run starts.
    EXPECT_EQ("AmbientField", Text(building, "sounds")) << run.output;
    EXPECT_EQ("AmbientField,LevelPlay", Text(HudReport(run.output, kPlayTap + 6), "sounds")) << run.output;
    const PartState started = HudReport(run.output, kDriveTap + 10);
    EXPECT_EQ("6", Text(started, "state")) << run.output;
    EXPECT_EQ("27/0", Text(started, "controls")) << "one control: the motor wheels facing 0";
    const PartState climbing = HudReport(run.output, kDriveTap + 40);
    const PartState climbed = HudReport(run.output, kDriveTap + 80);
    EXPECT_GT(Value(climbed, "x") - Value(climbing, "x"), 4.0F) << run.output;
    EXPECT_GT(Value(climbed, "y") - Value(climbing, "y"), 0.8F) << "up the slope";
    EXPECT_GT(Value(climbed, "runtime"), Value(climbing, "runtime"));
    EXPECT_NE(Text(climbing, "time"), Text(climbed, "time")) << "the time display counts";

    const PartState paused = HudReport(run.output, kPauseTap + 10);
    const PartState stillPaused = HudReport(run.output, kPauseTap + 40);
    EXPECT_EQ("9", Text(paused, "state"));
    EXPECT_EQ("1", Text(paused, "paused"));
    EXPECT_EQ(Text(paused, "x"), Text(stillPaused, "x")) << "time stands still";
    EXPECT_EQ(Text(paused, "runtime"), Text(stillPaused, "runtime"));
    const PartState resumed = HudReport(run.output, kResumeTap + 20);
    EXPECT_EQ("6", Text(resumed, "state"));
    EXPECT_EQ("0", Text(resumed, "paused"));
    EXPECT_GT(Value(resumed, "x"), Value(stillPaused, "x")) << "the run goes on";

    // The camera button: the shutter clicks, time stands still and the interface's buttons are
    // gone while the photo's flash plays, then the same run goes on with its controls.
    const PartState photo = HudReport(run.output, kPhotoTap + 4);
    EXPECT_EQ("16", Text(photo, "state")) << run.output;
    EXPECT_EQ("1", Text(photo, "paused"));
    EXPECT_EQ("-", Text(photo, "controls")) << "the control panel is hidden for the photo";
    EXPECT_EQ(std::to_string(HudPanel::kRunTime), Text(photo, "panels"))
        << "no button of the interface shows for the photo, only the run's time";
    EXPECT_NE(std::string::npos, Text(photo, "sounds").find("LevelShutter")) << "the shutter clicks";
    const PartState afterPhoto = HudReport(run.output, kPhotoTap + 28);
    EXPECT_EQ("6", Text(afterPhoto, "state")) << run.output;
    EXPECT_EQ("0", Text(afterPhoto, "paused"));
    EXPECT_EQ("27/0", Text(afterPhoto, "controls"));
    EXPECT_GT(Value(afterPhoto, "x"), Value(photo, "x")) << "the run goes on";
    const std::vector<std::string> states = LinesAfter(run.output, "HudCheck: state ");
    const auto snapshot = std::find_if(states.begin(), states.end(),
                                       [](const std::string& line) { return line.rfind("16 ", 0) == 0; });
    ASSERT_NE(states.end(), snapshot) << run.output;
    ASSERT_NE(states.end(), snapshot + 1) << run.output;
    EXPECT_EQ(0u, (snapshot + 1)->rfind("6 ", 0)) << "the photo returns to the run: " << *(snapshot + 1);

    // The restart waits for the screen fade to darken the window.
    const PartState restarted = HudReport(run.output, kRestartTap + 20);
    EXPECT_EQ("6", Text(restarted, "state"));
    EXPECT_LT(Value(restarted, "x"), Value(resumed, "x") - 1.0F) << "a fresh run from the start";
    EXPECT_EQ("00:00:00", Text(restarted, "time")) << "the fresh run's clock has not started";
    const PartState back = HudReport(run.output, kBuildTap + 10);
    EXPECT_EQ("1", Text(back, "state"));
    EXPECT_EQ("0", Text(back, "running"));

    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    const auto cell = [](int column)
    {
        const SpriteAtlasFixture::Color c = SpriteAtlasFixture::CellColor(column, 0);
        return Rgb{c.r, c.g, c.b};
    };
    const PictureLayout layout{1024, 768, kHudPixelsPerUnit, 8, Rgb{51, 102, 153}};
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", buildShot);
    ExpectBoxPicture(shots + name, layout,
                     {{-11.0F, 8.0F, 1.0F, cell(3), "build view's pause"}, {11.0F, -8.0F, 1.0F, cell(1), "play"}},
                     run.output);
    std::snprintf(name, sizeof(name), "/frame-%04d.png", runShot);
    ExpectBoxPicture(shots + name, layout,
                     {{-11.0F, 8.0F, 1.0F, cell(3), "pause"},
                      {-8.0F, 8.0F, 1.0F, cell(2), "build"},
                      {-5.0F, 8.0F, 1.0F, cell(0), "restart"},
                      {11.0F, -8.0F, 1.0F, cell(1), "engine control"},
                      {11.0F, -5.0F, 1.0F, cell(3), "camera"},
                      // The HUD's running time, whose digits change.
                      {0.0F, 8.5F, 2.0F, Rgb{}, "time text", true}},
                     run.output);

    // The camera roll's one photo is the frame of the run without its buttons: neither the
    // control panel with the camera button that asked for it nor pause, build and restart.
    EXPECT_NE(std::string::npos, run.output.find("Snapshot saved successfully")) << run.output;
    std::vector<fs::path> photos;
    if (fs::is_directory(fs::path(pictures) / "Zozez"))
        for (const auto& entry : fs::directory_iterator(fs::path(pictures) / "Zozez"))
            photos.push_back(entry.path());
    ASSERT_EQ(1u, photos.size()) << "one photo in " << pictures << "/Zozez\n" << run.output;
    EXPECT_EQ(0u, photos[0].filename().string().rfind("snapshot-", 0)) << photos[0];
    EXPECT_EQ(".png", photos[0].extension().string());
    ExpectBoxPicture(photos[0].string(), layout, {{0.0F, 8.5F, 2.0F, Rgb{}, "time text", true}}, run.output);

    // The restarted run's clock stands at 0 until the car moves: one time on its plate, and
    // the band a line under it (where a level with time goals draws its target) stays clear.
    std::snprintf(name, sizeof(name), "/frame-%04d.png", restartShot);
    Image restartImage;
    ASSERT_TRUE(LoadPNGFile(shots + name, restartImage)) << run.output;
    const auto pixelAt = [&](float wx, float wy)
    {
        const int px = int(std::lround(wx * kHudPixelsPerUnit + 512.0F));
        const int py = int(std::lround(wy * kHudPixelsPerUnit + 384.0F));
        return restartImage.GetRowPtr(py) + px * 4;
    };
    // Pixels off the background in a band 0.6 high and 3.6 wide about the height y.
    const auto textPixels = [&](float y)
    {
        int count = 0;
        for (float wy = y - 0.3F; wy <= y + 0.3F; wy += 1.0F / kHudPixelsPerUnit)
            for (float wx = -1.8F; wx <= 1.8F; wx += 1.0F / kHudPixelsPerUnit)
                count += SameColor(pixelAt(wx, wy), layout.background) ? 0 : 1;
        return count;
    };
    EXPECT_GT(textPixels(8.5F), 100) << "the running time is drawn";
    EXPECT_EQ(0, textPixels(7.5F)) << "pixels of a second time under the first, after the restart";
}
} // namespace

namespace
{
// One field of separate groups, each pressed as the player would: a rocket carrying a
// character, a release part between two frames, and a rope between two frames cut by a touch
// on its middle segment.
TEST(LevelPlayerTest, ARocketCarriesACharacterAReleaseDropsItsJointsAndATouchCutsARope)
{
    const RunPlan plan{"10:17 100:34 120:30", "5 20 40 80 100 110 130 200", "17 42 34 30 5"};
    const std::string sources = WriteSources("level-player-families-sources", "Field", LevelPath("Field"), 200, plan);
    WriteRecord(sources, "Families",
                {{0, 0, 10}, {3, 0, 17}, {3, 1, 42}, {9, 0, 5}, {9, 1, 34}, {9, 2, 5}, {14, 0, 5}, {15, 0, 30},
                 {16, 0, 5}});
    WriteFieldLevel(sources, "Field", "FamiliesRecord");
    const ProgramRun run = BuildAndRunSources("level-player-families", sources);
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> lines = CheckLines(run.output);
    const std::string text = Joined(lines);
    const auto one = [&](int step, int type)
    {
        const std::vector<PartState> states = PartsAt(lines, step, type);
        if (states.size() != 1)
        {
            ADD_FAILURE() << states.size() << " parts of type " << type << " at step " << step;
            return PartState{};
        }
        return states[0];
    };

    // The rocket fuses for a second with its lid on, then burns and throws the lid.
    EXPECT_EQ("False", Text(one(5, 17), "fired"));
    EXPECT_EQ("True", Text(one(40, 17), "fired"));
    EXPECT_EQ("True", Text(one(40, 17), "lid")) << "still fusing";
    EXPECT_EQ("False", Text(one(80, 17), "lid")) << "the lid flew off";
    // The character it carries keeps its neutral face at rest and pulls the fast face while
    // it is carried off.
    EXPECT_EQ("0", Text(one(5, 42), "face"));
    bool fast = false;
    for (const int step : {20, 40, 80, 100, 110, 130})
        fast = fast || Text(one(step, 42), "face") == "3";
    EXPECT_TRUE(fast) << text;

    // The release part drops its joints on its press.
    EXPECT_EQ("False", Text(one(80, 34), "released"));
    EXPECT_EQ("True", Text(one(110, 34), "released"));
    EXPECT_LT(JointsAt(lines, 110), JointsAt(lines, 80)) << text;

    // The rope holds its frames within its length until a touch on it cuts it.
    EXPECT_EQ("False", Text(one(100, 30), "cut"));
    std::vector<PartState> ends;
    for (const PartState& frame : PartsAt(lines, 100, 5))
        if (Value(frame, "x") > 12.0F)
            ends.push_back(frame);
    ASSERT_EQ(2u, ends.size()) << text;
    // Nine links of 0.4 at rest: the frames settle no farther apart than the rope is long. The
    // rope is tied to both frames (they are link parts), which still rock a little on it.
    EXPECT_LT(std::hypot(Value(ends[0], "x") - Value(ends[1], "x"), Value(ends[0], "y") - Value(ends[1], "y")), 4.0F);
    EXPECT_LT(std::fabs(Value(ends[0], "vx")) + std::fabs(Value(ends[1], "vx")), 0.2F) << "held nearly still";
    EXPECT_EQ("True", Text(one(130, 30), "cut"));
    if (HasFailure())
        std::printf("%s", text.c_str());
}
} // namespace

namespace
{
// Every step from first to last, as a report list.
std::string StepRange(int first, int last)
{
    std::string steps;
    for (int step = first; step <= last; ++step)
        steps += (steps.empty() ? "" : " ") + std::to_string(step);
    return steps;
}

// A saved build of the units run on the field level (with further level nodes, the sources
// first changed by prepare): the check script's lines, none when the build or run failed.
std::vector<std::string> RunOnField(const std::string& tag, const std::vector<std::array<int, 3>>& units, int steps,
                                    const RunPlan& plan, const std::string& extraNodes = "",
                                    const std::function<void(const std::string&)>& prepare = nullptr)
{
    const std::string sources = WriteSources("level-player-" + tag + "-sources", "Field", LevelPath("Field"), steps, plan);
    if (prepare)
        prepare(sources);
    WriteRecord(sources, "Saved", units);
    WriteFieldLevel(sources, "Field", "SavedRecord", extraNodes);
    const ProgramRun run = BuildAndRunSources("level-player-" + tag, sources);
    EXPECT_EQ(0, run.status) << run.output;
    return run.status == 0 ? CheckLines(run.output) : std::vector<std::string>{};
}

// The first part of a type logged at a step whose x lies in [from, to).
PartState PartNear(const std::vector<std::string>& lines, int step, int type, float from, float to)
{
    for (const PartState& state : PartsAt(lines, step, type))
        if (Value(state, "x") >= from && Value(state, "x") < to)
            return state;
    return PartState{};
}

// A hook on a frame beside the central part fires at a wall along its facing (+x), sticks to
// it, reels the contraption in to its shortest cable and is called back by a second press.
TEST(LevelPlayerTest, AHookFiresAlongItsFacingSticksToAWallAndReelsItsContraptionIn)
{
    const RunPlan plan{"10:31 180:31", StepRange(0, 260), "10 31"};
    const std::vector<std::string> lines = RunOnField("hook", {{0, 0, 10}, {1, 0, 5}, {2, 0, 31}}, 260, plan, WallNode(8));
    ASSERT_FALSE(lines.empty());
    const std::string text = Joined(lines);
    const auto hook = [&](int step)
    {
        const std::vector<PartState> states = PartsAt(lines, step, 31);
        EXPECT_EQ(1u, states.size()) << "step " << step << "\n" << text;
        return states.empty() ? PartState{} : states[0];
    };

    EXPECT_EQ("0", Text(hook(5), "hook")) << "ready before the press";
    // It flies along +x, keeping its height, until it catches the wall's face.
    int caught = -1;
    for (int step = 11; step < 120 && caught < 0; ++step)
        if (Text(hook(step), "hook") == "2")
            caught = step;
    ASSERT_GT(caught, 0) << text;
    for (int step = 11; step < caught; ++step)
    {
        SCOPED_TRACE(step);
        EXPECT_EQ("1", Text(hook(step), "hook"));
        if (Value(hook(step - 1), "hookx") < 7.5F)
        {
            EXPECT_GT(Value(hook(step), "hookx"), Value(hook(step - 1), "hookx")) << "along its facing";
        }
        EXPECT_NEAR(Value(hook(step), "y"), Value(hook(step), "hooky"), 0.5F);
    }
    const PartState stuck = hook(caught);
    EXPECT_NEAR(8.0F, Value(stuck, "hookx"), 0.6F) << "at the wall's face\n" << text;
    // Stuck: the hook stays where it caught while the cable reels the contraption in.
    const PartState reeled = hook(170);
    EXPECT_EQ("2", Text(reeled, "hook")) << text;
    EXPECT_NEAR(Value(stuck, "hookx"), Value(reeled, "hookx"), 0.05F);
    EXPECT_NEAR(Value(stuck, "hooky"), Value(reeled, "hooky"), 0.05F);
    EXPECT_GT(Value(stuck, "cable"), 4.0F);
    EXPECT_LT(Value(reeled, "cable"), 2.2F) << "reeled in to about its shortest cable (1.5)\n" << text;
    EXPECT_GT(Value(PartsAt(lines, 170, 10)[0], "x") - Value(PartsAt(lines, 5, 10)[0], "x"), 2.5F)
        << "the contraption was pulled to the wall";
    // The second press calls it back (a hook this close is parked at once) and it is ready
    // again at the part.
    EXPECT_NE("2", Text(hook(180), "hook"));
    for (const int step : {182, 260})
    {
        EXPECT_EQ("0", Text(hook(step), "hook")) << step << "\n" << text;
        EXPECT_NEAR(0.0F, Value(hook(step), "cable"), 0.05F) << step;
    }
    if (HasFailure())
        std::printf("%s", text.c_str());
}

// Two explosives two cells apart on the field: pressing the first sets the second off through
// its blast, once each; each blast pushes the frames beside it away, the nearer harder, and the
// progress counts two explosions.
TEST(LevelPlayerTest, AnExplosiveSetsOffAnotherInItsRadiusOnceAndItsBlastFallsWithDistance)
{
    const RunPlan plan{"20:-44", "10 19 21 22 25 40 100", "5 44"};
    // Explosions are counted where the achievement manager runs: the shipped start scene has
    // one, with the achievement table (no threshold is reached by two).
    const std::vector<std::string> lines =
        RunOnField("chain", {{-10, 0, 10}, {3, 0, 5}, {5, 0, 44}, {7, 0, 44}, {10, 0, 5}}, 100, plan);
    ASSERT_FALSE(lines.empty());
    const std::string text = Joined(lines);
    const auto explosions = [&](int step)
    {
        const std::string prefix = "step " + std::to_string(step) + " joints ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0 && line.find(" explosions ") != std::string::npos)
                return std::atoi(line.c_str() + line.find(" explosions ") + 12);
        ADD_FAILURE() << "no report at step " << step << "\n" << text;
        return -1;
    };

    ASSERT_EQ(2u, PartsAt(lines, 19, 44).size()) << text;
    const int before = explosions(19);
    EXPECT_TRUE(PartsAt(lines, 21, 44).empty()) << "both left the contraption\n" << text;
    EXPECT_EQ("False", Text(PartsAt(lines, 19, 44)[0], "exploded"));
    EXPECT_EQ(before + 2, explosions(21)) << "one blast each, counted in progress";
    EXPECT_EQ(before + 2, explosions(100)) << "and never again";

    // The frame 2 from the first blast is thrown left, the one 3 from the second right,
    // slower: the push falls with distance (as 1 / r^1.5 within the radius).
    const PartState nearFrame = PartNear(lines, 22, 5, 0.0F, 5.0F);
    const PartState farFrame = PartNear(lines, 22, 5, 8.0F, 20.0F);
    const float nearSpeed = std::hypot(Value(nearFrame, "vx"), Value(nearFrame, "vy"));
    const float farSpeed = std::hypot(Value(farFrame, "vx"), Value(farFrame, "vy"));
    EXPECT_LT(Value(nearFrame, "vx"), -1.0F) << text;
    EXPECT_GT(Value(farFrame, "vx"), 1.0F) << text;
    EXPECT_NEAR(std::pow(2.0F / 3.0F, 1.5F), farSpeed / nearSpeed, 0.15F) << text;
    EXPECT_LT(std::fabs(Value(PartNear(lines, 19, 5, 0.0F, 5.0F), "vx")), 0.1F) << "at rest before";
    if (HasFailure())
        std::printf("%s", text.c_str());
}

// A scaling part alone, one between two frames, an expanding part in a group with an engine
// and one without: presses switch the scalers on and off and the expanders on.
std::vector<std::string> RunScalersAndExpanders()
{
    const RunPlan plan{"10:35 20:46 120:46", StepRange(5, 60) + " 100 119 150 200", "5 35 46"};
    return RunOnField("scaler",
                      {{-10, 0, 10}, {0, 0, 46}, {4, 0, 5}, {5, 0, 46}, {6, 0, 5}, {25, 0, 5}, {26, 0, 35},
                       {25, 1, 39}, {25, 1, 16}, {32, 0, 35}, {33, 0, 5}},
                      200, plan);
}

TEST(LevelPlayerTest, AScalingPartGrowsItsChildThreefoldAndShrinksItAndAPoweredExpanderPumps)
{
    const std::vector<std::string> lines = RunScalersAndExpanders();
    const std::string text = Joined(lines);
    for (const float at : {0.0F, 5.0F})
    {
        SCOPED_TRACE(at);
        // Found by part order: the scalers are the first and second of their type.
        const auto scaler = [&](int step)
        {
            const std::vector<PartState> states = PartsAt(lines, step, 46);
            return states.size() == 2 ? states[at > 0.0F ? 1 : 0] : PartState{};
        };
        EXPECT_EQ("False", Text(scaler(19), "extended")) << text;
        EXPECT_NEAR(0.001F, Value(scaler(19), "scale"), 1e-4F);
        EXPECT_EQ("True", Text(scaler(60), "extended"));
        EXPECT_NEAR(3.0F, Value(scaler(60), "scale"), 0.01F) << "grown threefold";
        EXPECT_NEAR(3.0F, Value(scaler(119), "scale"), 1e-3F);
        EXPECT_EQ("False", Text(scaler(150), "extended"));
        EXPECT_NEAR(0.001F, Value(scaler(200), "scale"), 1e-4F) << "shrunk, never to 0";
    }
    // The expander in the engine's group pumps stroke after stroke; the one without power
    // stays off, its press refused.
    const auto expander = [&](int step, size_t index)
    {
        const std::vector<PartState> states = PartsAt(lines, step, 35);
        return states.size() == 2 ? states[index] : PartState{};
    };
    const auto powered = [&](int step) { return expander(step, 0); };
    const auto unpowered = [&](int step) { return expander(step, 1); };
    EXPECT_EQ("False", Text(powered(9), "expanding")) << text;
    int flips = 0;
    for (int step = 11; step <= 60; ++step)
    {
        EXPECT_EQ("True", Text(powered(step), "expanding")) << step;
        EXPECT_EQ("False", Text(unpowered(step), "expanding")) << step;
        EXPECT_EQ("True", Text(unpowered(step), "open")) << step;
        flips += Text(powered(step), "open") != Text(powered(step - 1), "open") ? 1 : 0;
    }
    EXPECT_GE(flips, 4) << "strokes of about a ninth of a second\n" << text;
    if (HasFailure())
        std::printf("%s", text.c_str());
}
} // namespace

namespace
{
// The copy of the scaler's child collider once kept its world scale when it was parented
// under the collapsed child, so it grew a thousandfold with it and threw the part and its
// neighbours off. Grown, the child sits inside the parts it is joined to and pushes nothing.
TEST(LevelPlayerTest, AScalingPartAndItsNeighboursStayWhereTheyWerePlaced)
{
    const std::vector<std::string> lines = RunScalersAndExpanders();
    for (const int step : {5, 19, 60, 119, 200})
    {
        SCOPED_TRACE(step);
        const std::vector<PartState> scalers = PartsAt(lines, step, 46);
        ASSERT_EQ(2u, scalers.size());
        EXPECT_NEAR(0.0F, Value(scalers[0], "x"), 0.1F);
        EXPECT_NEAR(5.0F, Value(scalers[1], "x"), 0.1F);
        EXPECT_NEAR(4.0F, Value(PartNear(lines, step, 5, 3.0F, 4.6F), "x"), 0.1F);
        EXPECT_NEAR(6.0F, Value(PartNear(lines, step, 5, 5.4F, 7.0F), "x"), 0.1F);
    }
    if (HasFailure())
        std::printf("%s", Joined(lines).c_str());
}
} // namespace

namespace
{
// A hook caught near its longest cable (8) tears off when two blasts below it (the second set
// off by the first) throw its part away from the wall: the cable passes 1.1 times its longest
// length. The hook flies 2 a step and meets the wall's face inside one.
TEST(LevelPlayerTest, AHookTearsOffWhenItsPartIsThrownPastItsLongestCable)
{
    const RunPlan plan{"10:31 16:-44", StepRange(5, 80), "31"};
    const std::vector<std::string> lines = RunOnField(
        "tear", {{0, 0, 10}, {1, 0, 5}, {2, 0, 5}, {2, 1, 31}, {3, 0, 44}, {4, 0, 44}}, 80, plan, WallNode(9.9F));
    ASSERT_FALSE(lines.empty());
    const std::string text = Joined(lines);
    const auto state = [&](int step)
    {
        const std::vector<PartState> states = PartsAt(lines, step, 31);
        return states.size() == 1 ? Text(states[0], "hook") : std::string("none");
    };
    int caught = -1;
    int torn = -1;
    for (int step = 11; step <= 80 && torn < 0; ++step)
    {
        if (caught < 0 && state(step) == "2")
            caught = step;
        if (caught > 0 && state(step) == "3")
            torn = step;
    }
    ASSERT_GT(caught, 0) << text;
    EXPECT_LE(caught, 16) << "caught before the blast\n" << text;
    ASSERT_GT(torn, 16) << "torn off after the blast\n" << text;
    const PartState last = PartsAt(lines, torn - 1, 31).at(0);
    EXPECT_GT(Value(last, "cable"), 7.0F) << text;
    if (HasFailure())
        std::printf("%s", text.c_str());
}
} // namespace

namespace
{
// The mood character (type 43) from its prefab rides a rocket: its eyes and face animator are
// found, it keeps the neutral face at rest and pulls a speed face while it is carried off.
TEST(LevelPlayerTest, AMoodCharacterFromItsPrefabPullsSpeedFacesOnARocket)
{
    const RunPlan plan{"10:17", "5 20 40 60 80 100 120 150", "17 43"};
    const std::vector<std::string> lines = RunOnField("mood", {{0, 0, 10}, {3, 0, 17}, {3, 1, 43}}, 150, plan);
    ASSERT_FALSE(lines.empty());
    const std::string text = Joined(lines);
    const auto mood = [&](int step)
    {
        const std::vector<PartState> states = PartsAt(lines, step, 43);
        EXPECT_EQ(1u, states.size()) << "step " << step << "\n" << text;
        return states.empty() ? PartState{} : states[0];
    };
    EXPECT_EQ("True", Text(mood(5), "eyes"));
    EXPECT_EQ("True", Text(mood(5), "animator"));
    EXPECT_EQ("0", Text(mood(5), "face"));
    bool sped = false;
    for (const int step : {40, 60, 80, 100, 120, 150})
    {
        const std::string face = Text(mood(step), "face");
        sped = sped || face == "2" || face == "3" || face == "7";
    }
    EXPECT_TRUE(sped) << "a speed face while the rocket carries it\n" << text;
    if (HasFailure())
        std::printf("%s", text.c_str());
}
} // namespace
