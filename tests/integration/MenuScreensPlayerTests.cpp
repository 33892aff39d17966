// The menu screens in the real player: the boot scene opens the title, a touch script taps
// Play, the level group on the group selection, swipes the level selection one page on and
// taps a level there. The log shows the loads of states 1 to 4 in order, the settings store
// holds the page the selection settled on, and the frames of the title and the two
// selections match reference pictures computed from the layout.

#include "Runtime/Image/Image.h"
#include "game/meshes/sprites/InterfaceLayout.h"
#include "tests/integration/MenuScreensFixture.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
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
constexpr int kLevels = MenuScreensFixture::kLevels;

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
    const std::string data = MenuScreensFixture::BuildMenuData("menu-screens");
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
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ExpectPicture(Shot(shots, kTitleShot), {{0.0F, -4.0F, kButtonHalf, Cell(1, 0), "play"}}, run.output);
    ExpectPicture(Shot(shots, kGroupShot), {{0.0F, 0.0F, kButtonHalf, Cell(2, 0), "group"}}, run.output);
    ExpectPicture(Shot(shots, kLevelShot), LevelPage(1), run.output);
}
} // namespace
