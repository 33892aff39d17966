// The time trials in the real headless player with the shipped data: the group selection's
// trials button opens the named-level menu (the game data's special levels, the first open
// from the start, each with its title and star slots), an open level's button starts its
// level in the shared level scene, and leaving the level from its pause menu comes back to
// the menu, which its level registered as the current group. Each named level also opens
// straight from the command line (-level, by its short name) and plays the builds it is given;
// the second's tray offers the rotor and the fan; the third's shipped solution swings across
// its gap on the hook. The first shows its target time while it runs. A locked trial shows its
// lock and says which trial opens it; the pause menu shows the objectives; the result keeps its
// lines clear of each other.

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace NamedLevelsRun
{
constexpr float kPixelsPerUnit = 38.4F;
// Where the buttons stand, in units from the screen's centre: the title's play button, the
// group selection's trials button (3 units in from the right edge, 4.5 up from the bottom),
// the first named level's button, and in the level the pause button and the pause menu's
// button to the level's selection.
constexpr float kPlay[2] = {0.0F, -4.0F};
constexpr float kTrials[2] = {10.333F, -5.5F};
constexpr float kFirstLevel[2] = {-7.0F, 0.0F};
constexpr float kSecondLevel[2] = {0.0F, 0.0F};
constexpr float kPause[2] = {-11.0F, 8.05F};
constexpr float kLeave[2] = {4.8F, -0.6F};
constexpr int kMenuShot = 680;
constexpr int kLevelShot = 1250;
constexpr int kReturnShot = 1640;
constexpr int kLastFrame = 1700;

std::string Tap(int frame, const float (&at)[2])
{
    return TapLines(frame, at[0], at[1], kPixelsPerUnit);
}

// One named level played headless from the built data, with a save folder and its
// screenshots; options go before -level (-automated, a -build list after it).
struct LevelRun
{
    std::string folder;
    std::string shots;
    ProgramRun run;
};

LevelRun PlayLevel(const char* tag, const std::string& level, const std::string& options,
                   const std::function<std::string(const std::string&)>& build = {})
{
    LevelRun played;
    played.folder = MakeTestTempDir(tag);
    played.shots = played.folder + "/shots";
    fs::create_directories(played.folder + "/save");
    fs::create_directories(played.shots);
    const std::string list = build ? " -build '" + build(played.folder) + "'" : std::string();
    played.run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode " + options + "-datafolder '" + TestBuildDir() +
                                                   "/Data' -savefolder '" + played.folder + "/save' -level " + level +
                                                   list + " -screenshot '" + played.shots + "'");
    return played;
}

TEST(NamedLevelsPlayerTest, TheGroupSelectionOpensTheTrialsWhoseFirstLevelStartsAndLeavingReturnsToThem)
{
    const std::string folder = MakeTestTempDir("named-levels-run");
    const std::string save = folder + "/save";
    const std::string shots = folder + "/shots";
    fs::create_directories(save);
    fs::create_directories(shots);
    const std::string touches = folder + "/touches.txt";
    WriteFile(touches, Tap(300, kPlay) + Tap(500, kTrials) + Tap(700, kFirstLevel) + Tap(1260, kPause) +
                           Tap(1410, kLeave));
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + save +
                               "' -frames " + std::to_string(kLastFrame) + " -touchscript '" + touches +
                               "' -screenshot '" + shots + "' -screenshot-frames " + std::to_string(kMenuShot) + "," +
                               std::to_string(kLevelShot) + "," + std::to_string(kReturnShot));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("LevelPrefabSpawner")) << "the named level's prefab is found";
    // The three trials under their title, the first with its new badge; then the first trial's
    // build view; then the menu again, the badge gone (it shows once).
    ExpectSmallReference(shots + "/frame-0" + std::to_string(kMenuShot) + ".png", "named-levels.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kLevelShot) + ".png", "named-levels-first.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kReturnShot) + ".png", "named-levels-again.png");
}

// Before the first trial is won the others show their lock over a darkened button; a press on
// the second opens no level but the message saying which trial opens it.
TEST(NamedLevelsPlayerTest, ALockedTrialShowsItsLockAndAPressSaysWhichTrialOpensIt)
{
    const std::string folder = MakeTestTempDir("named-levels-locked");
    const std::string shots = folder + "/shots";
    fs::create_directories(folder + "/save");
    fs::create_directories(shots);
    WriteFile(folder + "/touches.txt", Tap(300, kPlay) + Tap(500, kTrials) + Tap(700, kSecondLevel));
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                             "/Data' -savefolder '" + folder +
                                                             "/save' -frames 800 -touchscript '" + folder +
                                                             "/touches.txt' -screenshot '" + shots +
                                                             "' -screenshot-frames 790");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    ExpectSmallReference(shots + "/frame-0790.png", "named-levels-locked-hint.png");
}

TEST(NamedLevelsPlayerTest, ANamedLevelNamedOnTheCommandLineOpensAndPlaysTheGivenBuild)
{
    for (const std::string level : {"s01", "s02", "s03"})
    {
        SCOPED_TRACE(level);
        const std::string folder = MakeTestTempDir(("named-command-line-" + level).c_str());
        const std::string save = folder + "/save";
        fs::create_directories(save);
        const std::string list = WritePilotOnlyBuild(folder);
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                                 "/Data' -savefolder '" + save + "' -level " + level +
                                                                 " -build '" + list + "'");
        EXPECT_EQ(std::string::npos, run.output.find("-level: no group")) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("LevelPrefabSpawner")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("level=" + level + " build=pilot outcome=failed")) << run.output;
    }
}
// The third trial's shipped solution: the pilot, a pole and the hook turned to 45 degrees in the
// middle of the grid; the hook holds in the rock ledge past the ice and the reel swings the
// pilot over the gap up to the goal on its column.
TEST(NamedLevelsPlayerTest, TheThirdTrialsSolutionSwingsOnTheHookToThreeStars)
{
    const LevelRun played = PlayLevel("named-hook-swing", "s03", "-automated ");
    const ProgramRun& run = played.run;
    const std::string& shots = played.shots;
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> lines = LinesStarting(run.output, "level=s03 ");
    ASSERT_EQ(1U, lines.size()) << run.output;
    EXPECT_NE(std::string::npos, lines[0].find("outcome=completed")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("stars=3")) << lines[0];
    // The built pole and hook under the ice, the ring and the ledge; the pilot on the cable.
    ExpectSmallReference(shots + "/s03-s03-built.png", "named-s03-built.png");
    ExpectSmallReference(shots + "/s03-s03-run.png", "named-s03-run.png");
}

// The first trial has time goals: while its shipped solution runs, the target to beat (4.5 s,
// the first tier's) stands under the running time in the first tier's gold.
TEST(NamedLevelsPlayerTest, TheFirstTrialShowsItsTargetTimeInTheReachableTiersColour)
{
    const LevelRun played = PlayLevel("named-time-goal", "s01", "-automated ");
    const ProgramRun& run = played.run;
    const std::string& shots = played.shots;
    ASSERT_EQ(0, run.status) << run.output;
    ASSERT_EQ(1U, LinesStarting(run.output, "level=s01 build=s01 outcome=completed").size()) << run.output;
    ExpectSmallReference(shots + "/s01-s01-run.png", "named-s01-run.png");
}
// The second trial's tray offers the rotor and the fan after the engine: a build holds the rotor
// turned once (pushing ahead) on top of its frame, the engine inside it, and the fan turned once
// under it (blowing down), both in the look of the parts beside them, their icons in the tray.
TEST(NamedLevelsPlayerTest, TheSecondTrialsTrayOffersTheRotorAndTheFan)
{
    const auto build = [](const std::string& folder)
    {
        std::string units;
        for (const char* unit : {R"(x="0" y="1" partType="5")", R"(x="-1" y="1" partType="10")",
                                 R"(x="0" y="1" partType="16")", R"(x="0" y="2" partType="22")",
                                 R"(x="0" y="0" partType="41")"})
            units += std::string("    <ContraptionDatasetUnit ") + unit + " rot=\"0\" flipped=\"false\" />\n";
        WriteFile(folder + "/rotors.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n"
                                          "  <ContraptionDatasetList>\n" +
                                              units + "  </ContraptionDatasetList>\n</ContraptionDataset>\n");
        WriteFile(folder + "/rotors.json",
                  R"({"tray": [10, 5, 7, 8, 16, 22, 41], "timeBudget": 2, "presses": [{"time": 0, "category": 16, "facing": 0}],)"
                  R"( "taps": [{"x": 0, "y": 2, "taps": 1}, {"x": 0, "y": 0, "taps": 1}]})");
        WriteFile(folder + "/list.txt", "rotors.xml\n");
        return folder + "/list.txt";
    };
    const LevelRun played = PlayLevel("named-rotor-fan", "s02", "", build);
    const ProgramRun& run = played.run;
    const std::string& shots = played.shots;
    ASSERT_EQ(1U, LinesStarting(run.output, "level=s02 build=rotors ").size()) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("never pressed")) << run.output;
    ExpectSmallReference(shots + "/s02-rotors-built.png", "named-s02-rotor-fan-built.png");
}

// A pixel of a screenshot (its rows bottom up) at a point in interface units from the screen's
// centre.
struct Shot
{
    Image image;
    const uint8_t* At(float x, float y) const
    {
        const int px = int(std::lround(512.0F + x * kPixelsPerUnit));
        const int py = int(std::lround(384.0F + y * kPixelsPerUnit));
        return image.GetRowPtr(py) + px * 4;
    }
};

// Escape in the first trial's build view opens the pause menu: the level's objectives (the
// pilot to the flag, the clock, the few-parts crate) show in front of its dimmer as they did
// before it, none of them under its plate, while the level behind is dimmed.
TEST(NamedLevelsPlayerTest, ThePauseMenuShowsTheObjectivesInFrontOfItsDimmerAndClearOfItsPlate)
{
    const std::string folder = MakeTestTempDir("named-pause-objectives");
    fs::create_directories(folder + "/save");
    fs::create_directories(folder + "/shots");
    WriteFile(folder + "/touches.txt", "300 key 27 down\n302 key 27 up\n");
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                             "/Data' -savefolder '" + folder +
                                                             "/save' -level s01 -frames 360 -touchscript '" + folder +
                                                             "/touches.txt' -screenshot '" + folder +
                                                             "/shots' -screenshot-frames 290,350");
    ASSERT_EQ(0, run.status) << run.output;
    Shot building;
    Shot paused;
    ASSERT_TRUE(LoadPNGFile(folder + "/shots/frame-0290.png", building.image)) << run.output;
    ASSERT_TRUE(LoadPNGFile(folder + "/shots/frame-0350.png", paused.image)) << run.output;
    struct Point
    {
        float x, y;
        const char* what;
    };
    // The flag's cloth ends 8.3 units left of the centre, where the plate's edge stood.
    for (const Point& point : {Point{-11.67F, 3.2F, "the pilot's face"}, Point{-8.65F, 3.9F, "the flag's cloth"},
                               Point{-8.31F, 3.85F, "the flag's edge"}, Point{-11.4F, 1.3F, "the clock"},
                               Point{-9.4F, 1.1F, "the crate"}})
    {
        SCOPED_TRACE(point.what);
        const uint8_t* before = building.At(point.x, point.y);
        EXPECT_TRUE(SameColor(paused.At(point.x, point.y), Rgb{before[1], before[2], before[3]}))
            << int(before[1]) << "," << int(before[2]) << "," << int(before[3]);
    }
    const uint8_t* skyBefore = building.At(-12.8F, 3.5F);
    const uint8_t* skyPaused = paused.At(-12.8F, 3.5F);
    EXPECT_LT(int(skyPaused[3]) + 40, int(skyBefore[3])) << "the sky beside the objectives is dimmed";
}

// The first trial's result: the run's time and "New record!" stand on a line of their own
// above the button bar, and the level's title plate sits under the interface's target time
// (the line below the running time) instead of over it.
TEST(NamedLevelsPlayerTest, TheTrialsResultKeepsItsTimeLineAndTitleClearOfTheButtonsAndTheTargetTime)
{
    const LevelRun played = PlayLevel("named-result-layout", "s01", "-automated ");
    ASSERT_EQ(0, played.run.status) << played.run.output;
    Shot result;
    ASSERT_TRUE(LoadPNGFile(played.shots + "/s01-s01-result.png", result.image)) << played.run.output;
    const auto bright = [](const uint8_t* p) { return int(p[1]) + int(p[2]) + int(p[3]) > 450; };
    // Down the next button's middle (2 units right of the centre) from the time line (5.9 units
    // below the centre, its digits bright): past the digits, the rows before the button's white
    // ring are the ground between them.
    const float step = 1.0F / kPixelsPerUnit;
    float y = -5.9F;
    ASSERT_TRUE(bright(result.At(2.0F, y))) << "the time's digits";
    while (y > -7.0F && bright(result.At(2.0F, y)))
        y -= step;
    int clear = 0;
    for (; y > -8.0F && !bright(result.At(2.0F, y)); y -= step)
        ++clear;
    EXPECT_LT(y, -6.2F) << "the next button's ring";
    EXPECT_GE(clear, 12) << "pixel rows between the time line and the next button";
    // The target time's line, 7.2 to 7.8 units up: no pixel of the title plate (its dark brown
    // or its gold rim, red well above green) there. The goal's coin may show through behind the
    // time plate: its olive has red and green nearly level.
    for (float x = -1.5F; x <= 1.5F; x += 0.5F)
        for (float band = 7.2F; band <= 7.8F; band += step)
        {
            const uint8_t* p = result.At(x, band);
            ASSERT_LE(int(p[1]) - int(p[2]), 12) << "the plate's brown at " << x << ", " << band;
        }
}
} // namespace NamedLevelsRun

namespace NamedLevelsRun
{
// The first trial played twice on one save, the game started afresh each time: the second run
// takes exactly the first's time, so its result claims no new record (the first did), and
// its best-so-far line, shown from the second result on, keeps clear of the banner's stars.
TEST(NamedLevelsPlayerTest, TheSameTimeAgainIsNoNewRecordAndTheBestLineClearsTheBannersStars)
{
    const std::string folder = MakeTestTempDir("named-replay");
    std::vector<Shot> results(2);
    for (size_t i = 0; i < results.size(); ++i)
    {
        const std::string shots = folder + "/shots" + std::to_string(i);
        fs::create_directories(folder + "/save");
        fs::create_directories(shots);
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + TestBuildDir() +
                                                                 "/Data' -savefolder '" + folder +
                                                                 "/save' -level s01 -screenshot '" + shots + "'");
        ASSERT_EQ(0, run.status) << run.output;
        ASSERT_EQ(1U, LinesStarting(run.output, "level=s01 build=s01 outcome=completed time=4.99 ").size())
            << run.output;
        ASSERT_TRUE(LoadPNGFile(shots + "/s01-s01-result.png", results[i].image)) << run.output;
    }
    const float step = 1.0F / kPixelsPerUnit;
    // "New record!" in orange right of the run's time (4.7 units right, 5.9 down).
    const auto orangeIn = [step](const Shot& shot)
    {
        int count = 0;
        for (float x = 3.2F; x <= 6.2F; x += step)
            for (float y = -6.2F; y <= -5.6F; y += step)
                if (const uint8_t* p = shot.At(x, y); p[1] > 190 && p[2] > 90 && p[2] < 150 && p[3] < 60)
                    ++count;
        return count;
    };
    EXPECT_GT(orangeIn(results[0]), 40) << "the first time is a record";
    EXPECT_EQ(0, orangeIn(results[1])) << "the same time again is not";

    // Rows (between 0.6 below the centre and 1.4 above) with the dark brown of the best line's
    // right half, and rows with the banner stars' gold in the middle.
    std::vector<float> textRows;
    std::vector<float> starRows;
    for (float y = -0.6F; y <= 1.4F; y += step)
    {
        bool text = false;
        for (float x = 1.2F; x <= 3.9F && !text; x += step)
            if (const uint8_t* p = results[1].At(x, y); p[1] < 160 && p[3] < 100 && p[1] + p[2] + p[3] < 380)
                text = true;
        bool gold = false;
        for (float x = -1.1F; x <= 1.1F && !gold; x += step)
            if (const uint8_t* p = results[1].At(x, y); p[1] > 220 && p[2] > 150 && p[3] < 80)
                gold = true;
        if (text)
            textRows.push_back(y);
        if (gold)
            starRows.push_back(y);
    }
    ASSERT_FALSE(textRows.empty()) << "the best-so-far line";
    ASSERT_FALSE(starRows.empty()) << "the banner's stars";
    EXPECT_GT(starRows.front(), textRows.back()) << "the stars stand above the line, none of their rows shared";
}
} // namespace NamedLevelsRun
