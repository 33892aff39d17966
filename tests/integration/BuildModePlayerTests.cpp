// Building a contraption in the real player: a level scene with a three-by-two grid, the
// build-mode interface with its tray, shift arrows and play button, and two part types.
// A touch script drags parts from the tray buttons onto cells, drops on an occupied cell,
// off the grid and with no piece left, taps a part to turn it, drags a placed part back off
// the grid and presses the shift arrows. A check script logs the count notices and the grid
// after each step; two frames of the build view match reference pictures.

#include "Runtime/Image/Image.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/BuildModeFixture.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr Rgb kBackground{51, 102, 153}; // (0.2, 0.4, 0.6)
constexpr float kPixelsPerUnit = 768.0F / 20.0F;
constexpr int kSampleStep = 8;

// The interface stands at the start point (0, 2): cell (x, y) is at world (x, 2 + y).
constexpr float kStartY = 2.0F;
// Tray buttons: the tray's two items fit, 6 units apart, centred on the tray at x 0, half the
// 32-pixel item template below its centre (0, -5.5); each shows a 64-pixel sprite (the press
// pulse has worn off).
constexpr float kButtonY = -5.5F - 16.0F / 38.4F;
constexpr float kButtonHalf = 32.0F / 38.4F;
constexpr float kFrameButtonX = -3.0F;
constexpr float kPilotButtonX = 3.0F;
// Parts and arrows: 32-pixel sprites at scale 1.2, one unit.
constexpr float kUnitHalf = 0.5F;

Rgb Cell(int column)
{
    const SpriteAtlasFixture::Color c = SpriteAtlasFixture::CellColor(column, 0);
    return Rgb{c.r, c.g, c.b};
}
const Rgb kGreen = Cell(1);
const Rgb kBlue = Cell(2);
const Rgb kYellow = Cell(3);

std::string BuildScene(const std::vector<int>& reportFrames)
{
    return R"({"objects": [
  )" + BuildModeFixture::GameDataObject("TestGameData") + ",\n  " + BuildModeFixture::Cameras() + R"(,
  {"class": "GameObject", "fields": {"m_Name": "Game", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("GameFlowScript", R"("gameData": "TestGameData")") + ", " + ScriptComponent("GameProgressScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Settings", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("SettingsStoreScript", "") + R"(]},
  {"class": "GameObject", "fields": {"m_Name": "Services", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" +
           ScriptComponent("SpriteAtlasScript", "") + ", " + ScriptComponent("InputLockScript", R"("mode": 1)") + ", " +
           ScriptComponent("SharedEventsScript", "") + "]},\n  " + BuildModeFixture::LevelObjects(reportFrames) + R"(,
  {"class": "RenderSettings"}
]})";
}

// Steps of the touch script, each a few frames long, after the level has settled.
constexpr int kFirst = 400;
constexpr int kStep = 40;

std::string Touch(int frame, const char* phase, float x, float y)
{
    std::ostringstream line;
    line << frame << " touch 1 " << phase << " " << ViewPoint(x, y, kPixelsPerUnit) << "\n";
    return line.str();
}

// A drag from (x0, y0) to (x1, y1): up out of the tray first, then across.
std::string Drag(int frame, float x0, float y0, float x1, float y1)
{
    return Touch(frame, "began", x0, y0) + Touch(frame + 2, "moved", x0, y0 + 1.5F) +
           Touch(frame + 4, "moved", x1, y1) + Touch(frame + 6, "ended", x1, y1);
}

std::string Tap(int frame, float x, float y)
{
    return Touch(frame, "began", x, y) + Touch(frame + 2, "ended", x, y);
}

int StepFrame(int step)
{
    return kFirst + step * kStep;
}

std::string TouchScript()
{
    std::string script;
    script += "# two frames from the tray, to cells (-1, 0) and (0, 0)\n";
    script += Drag(StepFrame(0), kFrameButtonX, kButtonY, -1.0F, kStartY);
    script += Drag(StepFrame(1), kFrameButtonX, kButtonY, 0.0F, kStartY);
    script += "# no frame left; the pilot onto an occupied cell, off the grid, then onto (0, 1)\n";
    script += Drag(StepFrame(2), kFrameButtonX, kButtonY, 1.0F, kStartY);
    script += Drag(StepFrame(3), kPilotButtonX, kButtonY, 0.0F, kStartY);
    script += Drag(StepFrame(4), kPilotButtonX, kButtonY, 2.0F, kStartY + 1.0F);
    script += Drag(StepFrame(5), kPilotButtonX, kButtonY, 0.0F, kStartY + 1.0F);
    script += "# a tap turns the frame at (-1, 0); dragged off the grid it goes back to the tray\n";
    script += Tap(StepFrame(6), -1.0F, kStartY);
    script += Drag(StepFrame(7), -1.0F, kStartY, -6.0F, kStartY);
    script += "# shift right once; the right arrow is then off and a second press does nothing\n";
    script += Tap(StepFrame(8), 3.0F, kStartY + 0.5F);
    script += Tap(StepFrame(9), 3.0F, kStartY + 0.5F);
    return script;
}

// The check line without the parts' rotations.
std::string WithoutRotations(const std::string& line)
{
    std::istringstream words(line);
    std::string out;
    for (std::string word; words >> word;)
    {
        if (std::count(word.begin(), word.end(), ',') == 3)
            word = word.substr(0, word.rfind(','));
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// The rotation of the part at the cell in a check line, or -1.
int RotationAt(const std::string& line, const std::string& cell)
{
    const size_t at = line.find(" " + cell + ",");
    if (at == std::string::npos)
        return -1;
    const size_t last = line.find(',', at + cell.size() + 2);
    return std::atoi(line.c_str() + last + 1);
}

std::string Shot(const std::string& folder, int frame)
{
    char name[32];
    std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
    return folder + name;
}

std::string BuildData(const std::vector<int>& reportFrames)
{
    const std::string sources = CopyDataSources("build-mode-sources");
    SpriteAtlasFixture::WriteAtlasSources(sources);
    WriteFile(sources + "/assets/BuildModeTest.json", BuildModeFixture::Assets());
    WriteFile(sources + "/managers/ResourceManager.json",
              std::string(R"({"objects": [{"class": "ResourceManager", "fields": {"m_Container": [
  )") +
                  SpriteAtlasFixture::ResourceEntries(InterfaceLayout::kSpriteTablePath, InterfaceLayout::kUvTablePath,
                                                      InterfaceLayout::kAtlasPrefabPath) +
                  "]}}]}");
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {"levels": ["scenes/BuildScene.json"],
               "isDebugBuild": false}}]})");
    WriteFile(sources + "/scenes/BuildScene.json", BuildScene(reportFrames));
    const std::string data = MakeTestTempDir("build-mode-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

// The grid cells of the parts in world units.
PictureBox PartBox(int x, int y, const Rgb& color, const char* name)
{
    return {float(x), kStartY + float(y), kUnitHalf, color, name};
}

TEST(BuildModePlayerTest, ATouchScriptBuildsOnTheGridThroughTheTrayAndTheArrows)
{
    std::vector<int> reports;
    for (int step = 0; step <= 10; ++step)
        reports.push_back(StepFrame(step) - 2);
    const std::string data = BuildData(reports);
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("build-mode-save");
    const std::string shots = MakeTestTempDir("build-mode-shots");
    const std::string script = MakeTestTempDir("build-mode-script") + "/touches.txt";
    WriteFile(script, TouchScript());
    const int builtShot = StepFrame(6) - 2; // two frames and the pilot placed
    const int lastShot = StepFrame(10) - 2;
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames " +
                               std::to_string(StepFrame(11)) + " -screenshot '" + shots + "' -screenshot-frames " +
                               std::to_string(builtShot) + "," + std::to_string(lastShot) + " -touchscript '" +
                               script + "'");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;

    const std::vector<std::string> lines = LinesAfter(run.output, "BuildModeCheck: ");
    auto frameLine = [&](int step)
    {
        const std::string prefix = "frame " + std::to_string(StepFrame(step) - 2) + " ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line.substr(prefix.size());
        return std::string("(none)");
    };
    // Parts are x,y,type; arrows left, right, up, down.
    auto cells = [&](int step) { return WithoutRotations(frameLine(step)); };
    EXPECT_EQ("state 1 parts arrows 0000 play 0", cells(0)) << run.output;
    EXPECT_EQ("state 1 parts -1,0,5 arrows 0110 play 0", cells(1));
    EXPECT_EQ("state 1 parts -1,0,5 0,0,5 arrows 0110 play 0", cells(2));
    EXPECT_EQ(cells(2), cells(3)) << "no frame left";
    EXPECT_EQ(cells(2), cells(4)) << "an occupied cell";
    EXPECT_EQ(cells(2), cells(5)) << "off the grid";
    EXPECT_EQ("state 1 parts -1,0,5 0,0,5 0,1,10 arrows 0100 play 1", cells(6));
    EXPECT_EQ(cells(6), cells(7));
    ASSERT_NE(-1, RotationAt(frameLine(7), "-1,0"));
    EXPECT_NE(RotationAt(frameLine(6), "-1,0"), RotationAt(frameLine(7), "-1,0")) << "the tap turned it";
    EXPECT_EQ("state 1 parts 0,0,5 0,1,10 arrows 1100 play 1", cells(8)) << "back to the tray";
    EXPECT_EQ("state 1 parts 1,0,5 1,1,10 arrows 1000 play 1", cells(9)) << "shifted right";
    EXPECT_EQ(cells(9), cells(10)) << "the right arrow is off";

    std::vector<std::string> counts;
    for (const std::string& line : lines)
        if (line.rfind("count ", 0) == 0)
            counts.push_back(line);
    // Start-up announces both counts; then one notice per placed or returned part.
    EXPECT_EQ((std::vector<std::string>{"count 5 2", "count 10 1", "count 5 1", "count 5 0", "count 10 0",
                                        "count 5 1"}),
              counts)
        << run.output;

    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    const PictureLayout layout{1024, 768, kPixelsPerUnit, kSampleStep, kBackground};
    // The pilot's button was pressed last: it shows its selected look, which these buttons
    // do not have, so only the frame's button is drawn.
    std::vector<PictureBox> tray = {{kFrameButtonX, kButtonY, kButtonHalf, kBlue, "frame button"},
                                    {6.0F, kStartY - 1.0F, kUnitHalf, kGreen, "play"}};
    std::vector<PictureBox> built = tray;
    built.push_back({3.0F, kStartY + 0.5F, kUnitHalf, kBlue, "right arrow"});
    built.push_back(PartBox(-1, 0, kGreen, "frame"));
    built.push_back(PartBox(0, 0, kGreen, "frame"));
    built.push_back(PartBox(0, 1, kYellow, "pilot"));
    ExpectBoxPicture(Shot(shots, builtShot), layout, built, run.output);

    std::vector<PictureBox> last = tray;
    last.push_back({-3.0F, kStartY + 0.5F, kUnitHalf, kBlue, "left arrow"});
    last.push_back(PartBox(1, 0, kGreen, "frame"));
    last.push_back(PartBox(1, 1, kYellow, "pilot"));
    ExpectBoxPicture(Shot(shots, lastShot), layout, last, run.output);
}
} // namespace
