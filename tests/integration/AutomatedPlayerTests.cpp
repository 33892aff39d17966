// The automated player (-batchmode -automated) on the menu screens' data with an episode's
// solutions in Data/Raw/Solutions, started as scripts/run starts it: it prints the saved
// progress of each level, goes from the title through the group and level selections into
// the level scene by touches placed through the cameras, and writes its named screenshots,
// which match reference pictures of the layout. An episode file it cannot read fails the run.
// The shipped data's first episode is played to its end, to a failed level with a broken
// solution, and killed after its first level (the next start reads that level's stars); two
// runs, one of them drawing every frame up to the first build view, print the same level
// lines and write the same shots.

#include "Classes/DriverNames.h"
#include "game/flow/ProgressKeys.h"
#include "game/levels/LevelNames.h"
#include "game/meshes/ground/LanguageVariantSwap.h"
#include "Runtime/Image/Image.h"
#include "platform/soundkit/WavFile.h"
#include "tests/integration/BuildModeFixture.h"
#include "tests/integration/ClipSearch.h"
#include "tests/integration/MenuScreensFixture.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/integration/WindowPicture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/SpriteAtlasFixture.h"
#include "tests/support/TestEnvironment.h"
#include "tools/LevelCompiler/LevelSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kPixelsPerUnit = 768.0F / 20.0F;
constexpr float kButtonHalf = 1.25F;

Rgb Cell(int column)
{
    const SpriteAtlasFixture::Color c = SpriteAtlasFixture::CellColor(column, 0);
    return Rgb{c.r, c.g, c.b};
}

// The parts of each level's record as x, y, part type.
using RecordParts = std::vector<std::array<int, 3>>;

void WriteSolutions(const std::string& data, const std::vector<std::string>& levels,
                    const RecordParts& parts = {{0, 0, 5}}, float screenWait = 30.0F)
{
    const std::string folder = data + "/Raw/" + DriverNames::kSolutionFolder;
    std::filesystem::create_directories(folder);
    std::string names;
    for (const std::string& level : levels)
    {
        names += (names.empty() ? "\"" : ", \"") + level + "\"";
        std::string units;
        for (const auto& part : parts)
            units += "  <ContraptionDatasetUnit x=\"" + std::to_string(part[0]) + "\" y=\"" + std::to_string(part[1]) +
                     "\" partType=\"" + std::to_string(part[2]) + "\" rot=\"0\" flipped=\"false\" />\n";
        WriteFile(folder + "/" + level + DriverNames::kRecordSuffix,
                  "<ContraptionDataset><ContraptionDatasetList>\n" + units + "</ContraptionDatasetList></ContraptionDataset>");
        WriteFile(folder + "/" + level + DriverNames::kPressesSuffix, "[]");
    }
    WriteFile(folder + "/" + DriverNames::kEpisodeFile,
              R"({"group": "G0", "groupButton": 0, "timeBudget": 20, "screenWait": )" +
                  std::to_string(screenWait) + R"(, "levels": [)" + names + "]}");
}

// The build view with the record's parts on their cells: the frame's tray button, the play
// button and the right arrow. The pilot's tray button, pressed last, shows its selected look,
// which these buttons lack.
void ExpectBuildView(const std::string& file, const std::string& output)
{
    const Rgb blue = Cell(2);
    // The tray's two buttons, 6 apart, fit and sit centred on the tray: the frame's at -3.
    const float buttonY = -5.5F - 16.0F / 38.4F;
    std::vector<PictureBox> boxes = {{-3.0F, buttonY, 32.0F / 38.4F, blue, "frame button"},
                                     {6.0F, 1.0F, 0.5F, Cell(1), "play"},
                                     {3.0F, 2.5F, 0.5F, blue, "right arrow"},
                                     {-1.0F, 2.0F, 0.5F, Cell(1), "frame"},
                                     {0.0F, 2.0F, 0.5F, Cell(1), "frame"},
                                     {0.0F, 3.0F, 0.5F, Cell(3), "pilot"},
                                     // The HUD's time, showing the last run's after a run.
                                     {0.0F, 8.5F, 1.9F, Rgb{}, "time text", true},
                                     // The HUD's own play and pause buttons in their corners: the
                                     // shipped atlas' texture seen through the fixture's tables.
                                     {11.0F, -8.0F, 1.3F, Rgb{}, "interface play button", true},
                                     {-11.0F, 8.0F, 1.3F, Rgb{}, "interface pause button", true}};
    ExpectBoxPicture(file, {1024, 768, kPixelsPerUnit, 8, Rgb{51, 102, 153}}, boxes, output);
}

// The automated player's arguments as scripts/run gives them, with the test's folders.
std::vector<std::string> AutomatedArguments(const std::string& data, const std::string& save)
{
    return {"-batchmode", "-automated", "-datafolder", data, "-savefolder", save};
}

// No part of the save folder was found damaged or unreadable (by the game or the driver).
void ExpectSaveRead(const std::string& output)
{
    for (const char* damage : {"is damaged (", "could not be read", "saved progress cannot be read"})
        EXPECT_EQ(std::string::npos, output.find(damage)) << output;
}

// In English unless the language is given (the player takes it from $LANGUAGE first).
ProgramRun RunAutomated(const std::string& data, const std::string& save, const std::string& shots,
                        const std::string& more = "", const std::string& language = "en")
{
    // As scripts/run starts it, with the test's folders.
    return RunProgram(ZZ_PLAYER_PROGRAM,
                      "-batchmode -automated -datafolder '" + data + "' -savefolder '" + save + "' -screenshot '" +
                          shots + "'" + more,
                      "LANGUAGE=" + language);
}

// The mix of an episode's run: after each level's completion sting its result screen
// chimes one star after another (the shipped solutions earn three stars a level).
void ExpectCompletionAndStarSounds(const std::string& wavFile, size_t levels)
{
    std::ifstream in(wavFile, std::ios::binary | std::ios::ate);
    std::vector<uint8_t> file(in ? size_t(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.data()), std::streamsize(file.size()));
    SoundKit::WavData wav;
    std::string error;
    ASSERT_TRUE(SoundKit::ParseWav(file.data(), file.size(), wav, error)) << error;
    ASSERT_EQ(2U, wav.channels);
    const auto* samples = reinterpret_cast<const int16_t*>(wav.samples);
    const size_t frames = wav.size / 4;
    const auto find = [&](const char* clipId)
    {
        uint32_t rate = 0;
        const std::vector<int16_t> clip = RenderDataClip(clipId, rate);
        EXPECT_FALSE(clip.empty()) << clipId;
        return FindClip(samples, frames, wav.frequency, clip, rate, 0.7);
    };
    const std::vector<double> completions = find("LevelCompleteAClip");
    const std::vector<std::vector<double>> stars = {find("StarChime1Clip"), find("StarChime2Clip"),
                                                    find("StarChime3Clip")};
    ASSERT_EQ(levels, completions.size()) << "one completion sting per level";
    for (double completed : completions)
    {
        SCOPED_TRACE("completed at " + std::to_string(completed));
        // Each star within the result screen's first seconds, after the one before it.
        double after = completed + 0.5;
        for (size_t star = 0; star < stars.size(); ++star)
        {
            const auto at = std::find_if(stars[star].begin(), stars[star].end(),
                                         [&](double t) { return t > after && t < completed + 6.0; });
            ASSERT_NE(stars[star].end(), at) << "star " << star + 1 << " after " << after;
            after = *at;
        }
    }
}

TEST(AutomatedPlayerTest, GoesFromTheTitleThroughBothSelectionsIntoTheLevelByTouchesOnWhatIsShown)
{
    const std::string data = MenuScreensFixture::BuildMenuData("automated-menus");
    ASSERT_FALSE(data.empty());
    WriteSolutions(data, {"G0-0", "G0-1"});
    const std::string save = MakeTestTempDir("automated-menus-save");
    const std::string shots = MakeTestTempDir("automated-menus-shots");
    const ProgramRun run = RunAutomated(data, save, shots);
    // The menus' check script ends the run once the level scene is up.
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("automated: ")) << run.output;

    EXPECT_EQ((std::vector<std::string>{"G0-0 stars=0", "G0-1 stars=0"}), LinesAfter(run.output, "progress level="))
        << run.output;
    const std::vector<std::string> states = LinesAfter(run.output, "ScreenFlowCheck: state ");
    const std::vector<std::string> expected = {"1 StartScene", "2 EpisodeSelection", "3 G0", "4 LevelScene"};
    ASSERT_EQ(expected.size(), states.size()) << run.output;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(0U, states[i].rfind(expected[i], 0)) << states[i];

    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    const PictureLayout layout{1024, 768, kPixelsPerUnit, 8, Rgb{51, 102, 153}};
    ExpectBoxPicture(shots + "/" + DriverNames::kShotTitle, layout, {{0.0F, -4.0F, kButtonHalf, Cell(1), "play"}},
                     run.output);
    ExpectBoxPicture(shots + "/" + DriverNames::kShotGroups, layout, {{0.0F, 0.0F, kButtonHalf, Cell(2), "group"}},
                     run.output);
    // The first page of the selection: level 0 at the grid's top left, the fifth special.
    const float cell = std::min(std::max(1024.0F / 7.0F, 80.0F), 160.0F);
    const float x0 = (1024.0F - cell * 4.0F) * 0.5F;
    std::vector<PictureBox> page;
    for (int i = 0; i < 15; ++i)
        page.push_back({(x0 + cell * float(i % 5) - 512.0F) / kPixelsPerUnit,
                        (0.75F * 768.0F - 0.22F * 768.0F * float(i / 5) - 384.0F) / kPixelsPerUnit, kButtonHalf,
                        (i + 1) % 5 == 0 ? Cell(3) : Cell(1), "level " + std::to_string(i)});
    ExpectBoxPicture(shots + "/" + DriverNames::kShotSelection, layout, page, run.output);
}

TEST(AutomatedPlayerTest, AnEpisodeFileThatCannotBeReadSaysSoAndFails)
{
    const std::string data = MenuScreensFixture::BuildMenuData("automated-none");
    ASSERT_FALSE(data.empty());
    // Data without an episode file runs its first scene on its own; one that does not parse fails.
    WriteFile(data + "/Raw/" + DriverNames::kSolutionFolder + "/" + DriverNames::kEpisodeFile, "{\"group\": ");
    const ProgramRun run =
        RunAutomated(data, MakeTestTempDir("automated-none-save"), MakeTestTempDir("automated-none-shots"));
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("automated: the episode's solutions cannot be read")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(DriverNames::kEpisodeFile)) << run.output;
}
} // namespace

namespace
{
// The player without -batchmode in a window of a virtual X server, clicked through the
// title, the group and a level with a synthetic-input tool; the log shows the level scene.
TEST(WindowedPlayerTest, ClicksOnTheWindowGoFromTheTitleToTheLevelScene)
{
    const std::string data = MenuScreensFixture::BuildMenuData("windowed-menus");
    ASSERT_FALSE(data.empty());
    const std::string log = MakeTestTempDir("windowed-log") + "/player.log";
    const ProgramRun run = RunProgram(ZZ_WINDOWED_RUN_SCRIPT, std::string("'") + ZZ_PLAYER_PROGRAM + "' '" + data +
                                                                  "' '" + MakeTestTempDir("windowed-save") + "' '" +
                                                                  log + "'");
    if (run.status == 77)
        ZZ_SKIP_WITHOUT_RENDERING() << run.output;
    std::string playerLog;
    {
        std::ifstream file(log);
        std::ostringstream text;
        text << file.rdbuf();
        playerLog = text.str();
    }
    ASSERT_EQ(0, run.status) << run.output << "\n" << playerLog;
    EXPECT_NE(std::string::npos, run.output.find("level scene loaded")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("window ")) << "the player's window was found on the display";
}
} // namespace

namespace
{
// A kill -9 while the automated run is between screens leaves a save folder the next start
// reads: its progress is printed and the run goes on to the level scene.
TEST(AutomatedPlayerTest, AKillDuringTheRunLeavesASaveFolderTheNextStartReads)
{
    const std::string data = MenuScreensFixture::BuildMenuData("automated-kill");
    ASSERT_FALSE(data.empty());
    WriteSolutions(data, {"G0-0"});
    const std::string save = MakeTestTempDir("automated-kill-save");
    // The first run is killed once the group selection is up (the title has saved by then).
    const KilledRun killed =
        KillAtLine(ZZ_PLAYER_PROGRAM, AutomatedArguments(data, save), "state 2 EpisodeSelection", 120);
    ASSERT_TRUE(killed.markerSeen) << killed.output;
    ASSERT_TRUE(killed.killed) << killed.output;
    const ProgramRun again = RunAutomated(data, save, MakeTestTempDir("automated-kill-shots"));
    ASSERT_EQ(0, again.status) << again.output;
    EXPECT_EQ((std::vector<std::string>{"G0-0 stars=0"}), LinesAfter(again.output, "progress level=")) << again.output;
    ExpectSaveRead(again.output);
    EXPECT_NE(std::string::npos, again.output.find("ScreenFlowCheck: state 4 LevelScene")) << again.output;
    EXPECT_TRUE(std::filesystem::exists(save + "/Documents/progress.dat")) << "the killed run had saved";
}
} // namespace

namespace
{
// The menus with the build interface in the level scene; with the level interface, the
// level manager shows its run controls once the run starts. With the goal comes the shipped
// result screen, whose fixed texts need the localisation. A time limit above 0 gives the
// level its objective set with that limit, so the interface counts down.
std::string BuildLevelData(const std::string& tag, bool withHud, bool withGoal = false, float timeLimit = 0.0F)
{
    std::vector<int> reports;
    for (int frame = 200; frame <= 40000; frame += 200)
        reports.push_back(frame);
    MenuScreensFixture::Extras extras;
    extras.checkFlow = false;
    extras.gameDataFields = R"(, "partPrefabs": ["TestFrame", "TestPilot"])";
    extras.buildUiPrefab = "TestBuildUi";
    extras.assets = BuildModeFixture::Assets(false);
    const std::string goal = withGoal ? std::string(R"(,
  {"class": "GameObject", "fields": {"m_Name": "Goal", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, -4, 0]}},
     {"class": "BoxCollider", "fields": {"m_IsTrigger": 1, "m_Size": [10, 3, 6]}}, )") +
                                            ScriptComponent("LevelGoalScript", R"("flagObject": "GoalFlag")") + R"(],
   "children": [{"class": "GameObject", "id": "GoalFlag", "fields": {"m_Name": "Flag", "m_IsActive": true},
     "components": [{"class": "Transform"}, {"class": "Animation"}]}]},
  {"class": "GameObject", "fields": {"m_Name": "Localization", "m_IsActive": true},
   "components": [{"class": "Transform"}, )" + ScriptComponent("LocalizationScript", R"("supportedLanguages": ["en"])") +
                                            "]}"
                                      : std::string();
    extras.levelScene = "{\"objects\": [\n  " + BuildModeFixture::Cameras() + ",\n  " +
                        BuildModeFixture::LevelObjects(
                            reports, withHud ? R"(, "hudPrefab": "LevelHudPrefab", "useColliderCopies": true)" : "",
                            timeLimit > 0.0F ? ScriptComponent("LevelObjectiveSetScript",
                                                               "\"timeLimit\": " + std::to_string(timeLimit))
                                             : std::string()) +
                        goal + ",\n  {\"class\": \"RenderSettings\"}\n]}";
    if (withGoal)
    {
        extras.resources = R"(, {"first": "screens/levelresult", "second": "LevelResultPrefab"},
            {"first": "localization/texts", "second": "LocalizationTexts"})";
    }
    return MenuScreensFixture::BuildMenuData(tag, extras);
}

// The driver drags the record's parts from the tray to their cells (the check script
// reports the grid) and taps play. This level has no run interface, so the run controls
// never show: the level fails and the run exits 1.
TEST(AutomatedPlayerTest, DragsTheRecordsPartsFromTheTrayToTheirCellsAndFailsALevelWithoutRunControls)
{
    const std::string data = BuildLevelData("automated-build", false);
    ASSERT_FALSE(data.empty());
    WriteSolutions(data, {"G0-0", "G0-1"}, {{-1, 0, 5}, {0, 0, 5}, {0, 1, 10}}, 10.0F);
    const std::string shots = MakeTestTempDir("automated-build-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("automated-build-save"), shots);
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("automated: the run controls did not show (level G0-0)"))
        << run.output;
    EXPECT_EQ((std::vector<std::string>{"level=G0-0 outcome=failed time=0.00 stars=0"}),
              LinesStarting(run.output, "level="))
        << run.output;
    EXPECT_EQ((std::vector<std::string>{"episode=G0 completed=0/2"}), LinesStarting(run.output, "episode="));
    // One notice per part placed, in the record's order.
    std::vector<std::string> counts;
    std::string lastGrid;
    for (const std::string& line : LinesAfter(run.output, "BuildModeCheck: "))
    {
        if (line.rfind("count ", 0) == 0)
            counts.push_back(line);
        else
            lastGrid = line.substr(line.find(" parts ") + 1);
    }
    EXPECT_EQ((std::vector<std::string>{"count 5 2", "count 10 1", "count 5 1", "count 5 0", "count 10 0"}), counts)
        << run.output;
    EXPECT_NE(std::string::npos, lastGrid.find("-1,0,5,")) << lastGrid;
    EXPECT_NE(std::string::npos, lastGrid.find(" 0,0,5,")) << lastGrid;
    EXPECT_NE(std::string::npos, lastGrid.find(" 0,1,10,")) << lastGrid;

    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ExpectBuildView(shots + "/G0-0-built.png", run.output);
}
} // namespace

namespace
{
// A run that does not reach the goal within the level's time budget fails: the driver
// goes back to building, prints the failed line and ends the episode with status 1.
TEST(AutomatedPlayerTest, ARunPastItsTimeBudgetFailsGoesBackToBuildingAndStopsTheEpisode)
{
    const std::string data = BuildLevelData("automated-budget", true);
    ASSERT_FALSE(data.empty());
    WriteSolutions(data, {"G0-0", "G0-1"}, {{-1, 0, 5}, {0, 0, 5}, {0, 1, 10}}, 30.0F);
    WriteFile(data + "/Raw/Solutions/G0-0.json", R"({"presses": [], "timeBudget": 3})");
    const std::string shots = MakeTestTempDir("automated-budget-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("automated-budget-save"), shots);
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("automated: ")) << run.output;
    const std::vector<std::string> levels = LinesStarting(run.output, "level=");
    ASSERT_EQ(1U, levels.size()) << run.output;
    EXPECT_EQ(0U, levels[0].rfind("level=G0-0 outcome=failed time=3.0", 0)) << levels[0];
    EXPECT_NE(std::string::npos, levels[0].find(" stars=0")) << levels[0];
    EXPECT_EQ((std::vector<std::string>{"episode=G0 completed=0/2"}), LinesStarting(run.output, "episode="));
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    EXPECT_TRUE(std::filesystem::exists(shots + "/G0-0-run.png")) << run.output;
    // Back in building: the parts on their cells again, the tray and the play button.
    ExpectBuildView(shots + "/G0-0-result.png", run.output);
}
} // namespace

namespace
{
TEST(ScriptsRunTest, TheWindowWithoutADisplaySaysSoAndExitsOneBeforeBuilding)
{
    const std::string script = TestSourceDir() + "/scripts/run";
    const ProgramRun run = RunProgram(script.c_str(), "--window", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("no display")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("cmake")) << "nothing was built\n" << run.output;
}
} // namespace

namespace
{
// The built contraption falls into the goal under the start point: the level completes, the
// result screen's next button opens the second level, and the episode ends completed with the
// stars shown; a second run with the same save folder prints them before playing. The goal
// needs a flag with an animation. The levels give 20 s: the run's frame counts them down.
TEST(AutomatedPlayerTest, AContraptionReachingTheGoalCompletesTheEpisodeAndTheNextRunPrintsItsStars)
{
    const std::string data = BuildLevelData("automated-goal", true, true, 20.0F);
    ASSERT_FALSE(data.empty());
    WriteSolutions(data, {"G0-0", "G0-1"}, {{-1, 0, 5}, {0, 0, 5}, {0, 1, 10}}, 30.0F);
    const std::string save = MakeTestTempDir("automated-goal-save");
    const std::string shots = MakeTestTempDir("automated-goal-shots");
    const ProgramRun run = RunAutomated(data, save, shots);
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") == std::string::npos)
        ExpectPictureInShot(shots + "/G0-0-run.png", "countdown.png");
    const std::vector<std::string> levels = LinesStarting(run.output, "level=");
    ASSERT_EQ(2U, levels.size()) << run.output;
    std::vector<std::string> stars;
    for (const std::string& line : levels)
    {
        EXPECT_NE(std::string::npos, line.find(" outcome=completed ")) << line;
        stars.push_back(line.substr(line.find(" stars=") + 7));
        EXPECT_NE("0", stars.back()) << line;
    }
    EXPECT_EQ((std::vector<std::string>{"episode=G0 completed=2/2"}), LinesStarting(run.output, "episode="));
    const ProgramRun again = RunAutomated(data, save, MakeTestTempDir("automated-goal-shots"));
    EXPECT_EQ((std::vector<std::string>{"G0-0 stars=" + stars[0], "G0-1 stars=" + stars[1]}),
              LinesAfter(again.output, "progress level="))
        << again.output;
}
} // namespace

namespace
{
// The shipped data (built from the repository's data/), played as scripts/run plays it.
std::string BuildShippedData(const std::string& tag)
{
    const std::string sources = CopyDataSources((tag + "-sources").c_str());
    const std::string data = MakeTestTempDir((tag + "-data").c_str()) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

// The shipped episodes' levels in playing order: "e1" (l01 to l10, l16 to l20), then "e2" (l11
// to l15, l21 to l25, l26 to l30).
const std::vector<std::string> kShippedLevels = {"l01", "l02", "l03", "l04", "l05", "l06", "l07", "l08", "l09", "l10",
                                                 "l16", "l17", "l18", "l19", "l20", "l11", "l12", "l13", "l14", "l15",
                                                 "l21", "l22", "l23", "l24", "l25", "l26", "l27", "l28", "l29", "l30"};
// Levels whose run frame shows no wheel by the contraption's follow point: builds without
// wheels (the thruster sleds of l08 and l19, l11's expanders, l14's flapping crates, l27's
// balloons and propeller) and l29's, whose blast throws the car off its wheel.
const std::set<std::string> kWheellessLevels = {"l08", "l11", "l14", "l19", "l27", "l29"};
// Levels whose run starts under an overhang that fills the top of the frame (l07's shelf).
const std::set<std::string> kOverhangLevels = {"l07"};
const std::vector<std::string> kShippedEpisodeLines = {"episode=e1 completed=15/15", "episode=e2 completed=15/15"};

// A PNG frame of the player (RGBA rows bottom first).
bool ReadPngPicture(const std::string& path, Picture& picture)
{
    Image image;
    if (!LoadPNGFile(path, image))
        return false;
    picture.width = image.GetWidth();
    picture.height = image.GetHeight();
    picture.rgb.resize(size_t(picture.width) * size_t(picture.height) * 3);
    for (int y = 0; y < picture.height; ++y)
    {
        const uint8_t* row = image.GetRowPtr(picture.height - 1 - y);
        for (int x = 0; x < picture.width; ++x)
            std::memcpy(&picture.rgb[(size_t(y) * size_t(picture.width) + size_t(x)) * 3], row + x * 4 + 1, 3);
    }
    return true;
}

// The mean colour of the picture's pixels in [x0, x1) x [y0, y1).
std::array<double, 3> MeanColour(const Picture& picture, int x0, int x1, int y0, int y1)
{
    std::array<double, 3> sum = {0.0, 0.0, 0.0};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += picture.At(x, y)[c];
    for (double& value : sum)
        value /= double((x1 - x0) * (y1 - y0));
    return sum;
}

// The pause button's yellow in the square at (pauseX, pauseY) and the play button's green in
// the one at (playX, playY), each `size` pixels wide.
void ExpectCornerButtons(const Picture& built, int pauseX, int pauseY, int playX, int playY, int size)
{
    const std::array<double, 3> pause = MeanColour(built, pauseX, pauseX + size, pauseY, pauseY + size);
    EXPECT_GT(pause[0], pause[2] + 60.0) << "the pause button's yellow in the top left corner";
    EXPECT_GT(pause[1], pause[2] + 40.0) << "the pause button's yellow in the top left corner";
    const std::array<double, 3> play = MeanColour(built, playX, playX + size, playY, playY + size);
    EXPECT_GT(play[1], play[0] + 30.0) << "the play button's green in the bottom right corner";
    EXPECT_GT(play[1], play[2] + 30.0) << "the play button's green in the bottom right corner";
}

// The shipped data's solution of `level` without its parts of `partType` (the driver's
// saved build loses them, the rest is kept as it stands).
void DropSolutionParts(const std::string& data, const std::string& level, int partType)
{
    const std::string record = data + "/Raw/" + DriverNames::kSolutionFolder + "/" + level + DriverNames::kRecordSuffix;
    const std::string dropped = "partType=\"" + std::to_string(partType) + "\"";
    std::string kept;
    {
        std::ifstream file(record);
        ASSERT_TRUE(file.good()) << record;
        for (std::string line; std::getline(file, line);)
            if (line.find(dropped) == std::string::npos)
                kept += line + "\n";
    }
    WriteFile(record, kept);
}

// The summed per-channel difference of two mean colours.
double ColourDifference(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    double difference = 0.0;
    for (size_t c = 0; c < 3; ++c)
        difference += std::fabs(a[c] - b[c]);
    return difference;
}

// The sky is not one colour: above the scenery it is a deeper blue near the top of the frame
// than lower down (a flat sky differs by nothing; the glow overlay's dimmed night sky by about 19).
void ExpectSkyGradient(const Picture& frame, const std::string& name)
{
    const std::array<double, 3> high = MeanColour(frame, 560, 860, 90, 110);
    const std::array<double, 3> low = MeanColour(frame, 560, 860, 200, 220);
    EXPECT_GT(ColourDifference(high, low), 10.0) << name << ": the sky's colour near the top and lower down";
    EXPECT_GT(high[2], high[0]) << name << ": the top of the frame shows blue sky";
}

// Wherever the camera has gone, the band along the top of the frame right of the corner
// buttons is blue sky, not the scenery's fill (a view into a pit once stood inside the hills).
void ExpectSkyAlongTop(const Picture& frame, const std::string& name)
{
    const std::array<double, 3> top = MeanColour(frame, 600, 1000, 0, 16);
    EXPECT_GT(top[2], top[0] + 40.0) << name << ": the top of the frame shows blue sky";
}

// Pixels within `tolerance` of `colour` on every channel.
int CountNearColour(const Picture& frame, const std::array<int, 3>& colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint8_t* p = frame.At(x, y);
            bool near = true;
            for (size_t c = 0; c < 3; ++c)
                near = near && std::abs(int(p[c]) - colour[c]) <= tolerance;
            count += near ? 1 : 0;
        }
    return count;
}

// Soil pixels of a ground's fill two pixels from the light backdrop (sky or hills), in the
// frame's middle clear of the corner buttons: where a ground's side meets the backdrop with
// no edge strip between them.
int BareSoilPixels(const Picture& frame)
{
    auto soil = [](const uint8_t* p) { return p[0] < 75 && p[1] < 70 && p[2] < 30 && p[2] + 25 < p[0]; };
    auto light = [](const uint8_t* p) { return int(p[0]) + int(p[1]) + int(p[2]) > 420; };
    int count = 0;
    for (int y = 90; y < std::min(650, frame.height - 2); ++y)
        for (int x = 130; x < std::min(900, frame.width - 2); ++x)
            if (soil(frame.At(x, y)) && (light(frame.At(x + 2, y)) || light(frame.At(x - 2, y)) ||
                                         light(frame.At(x, y + 2)) || light(frame.At(x, y - 2))))
                ++count;
    return count;
}

// A menu screen stands before the levels' scenery: above its buttons a sky whose colour at the
// top of the frame differs from mid height (a flat fill differs by nothing), and hills along
// the bottom edge right of the corner's back button. The day's sky is blue over green hills;
// the second episode's evening sky is violet over a warm middle, over brown hills.
enum class MenuLook
{
    Day,
    Dusk
};

void ExpectMenuBackdrop(const Picture& frame, const std::string& name, MenuLook look)
{
    const std::array<double, 3> top = MeanColour(frame, 300, 700, 0, 20);
    const std::array<double, 3> middle = MeanColour(frame, 0, 100, 320, 340);
    const std::array<double, 3> bottom = MeanColour(frame, 200, 1000, 740, 768);
    EXPECT_GT(ColourDifference(top, middle), 30.0) << name << ": the sky's colour at the top and at mid height";
    if (look == MenuLook::Day)
    {
        EXPECT_GT(top[2], top[0] + 60.0) << name << ": the top of the frame shows blue sky";
        EXPECT_GT(bottom[1], bottom[0]) << name << ": green hills along the bottom";
        EXPECT_GT(bottom[1], bottom[2]) << name << ": green hills along the bottom";
        return;
    }
    EXPECT_GT(top[2], top[1] + 40.0) << name << ": the top of the frame shows a violet sky";
    EXPECT_GT(middle[0], middle[2] + 60.0) << name << ": the sky is warm at mid height";
    EXPECT_GT(bottom[0], bottom[1]) << name << ": brown hills along the bottom";
    EXPECT_GT(bottom[1], bottom[2]) << name << ": brown hills along the bottom";
}

// A run's picture shows the contraption where the follow view keeps it, in the middle of
// the frame: the pilot's face (its warm yellow) and the tyres (a neutral near-black, bluer
// than the ground's browns) are both there.
void ExpectContraptionInView(const Picture& frame, const std::string& name, bool wheels)
{
    const ContraptionPixels counts = CountContraptionPixels(frame);
    EXPECT_GE(counts.face, 40) << name << ": the pilot near the follow point";
    if (wheels)
    {
        EXPECT_GE(counts.tyre, 200) << name << ": the wheels near the follow point";
    }
}

// Both episodes from the title to the last level's result: every level completed with at
// least a star and one line per episode, the second opened from the group selection after the
// first; the title, the selection, the first level built and its result, and the last level's
// result match small references. A second run with the same save folder prints the first run's stars before it
// plays, and its selection shows them.
TEST(ShippedEpisodeTest, TheRunCommandPlaysBothEpisodesToTheEndAndTheNextRunPrintsTheirStars)
{
    const std::string data = BuildShippedData("shipped-episode");
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("shipped-episode-save");
    const std::string shots = MakeTestTempDir("shipped-episode-shots");
    const std::string mix = shots + "/mix.wav";
    const ProgramRun run = RunAutomated(data, save, shots, " -audiowav '" + mix + "'");
    ASSERT_EQ(0, run.status) << run.output;
    ExpectCompletionAndStarSounds(mix, kShippedLevels.size());
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    // A clean run reports no failure, so that a real one stands out (a word of its own, not
    // part of a name such as an extension's).
    for (const std::string& line : LinesStarting(run.output, ""))
        for (const char* failure : {"Unable to find", "couldn't be found", "missing", "error", "Error", "failed",
                                    "cannot", "damaged"})
            for (size_t at = line.find(failure); at != std::string::npos; at = line.find(failure, at + 1))
                EXPECT_TRUE(at > 0 && (std::isalnum(static_cast<unsigned char>(line[at - 1])) || line[at - 1] == '_'))
                    << line;
    std::vector<std::string> progress;
    for (const std::string& level : kShippedLevels)
        progress.push_back(level + " stars=0");
    EXPECT_EQ(progress, LinesAfter(run.output, "progress level=")) << run.output;
    const std::vector<std::string> levels = LinesStarting(run.output, "level=");
    ASSERT_EQ(kShippedLevels.size(), levels.size()) << run.output;
    std::vector<std::string> earned;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE(levels[i]);
        EXPECT_EQ(0U, levels[i].rfind("level=" + kShippedLevels[i] + " outcome=completed time=", 0));
        const std::string stars = levels[i].substr(levels[i].find(" stars=") + 7);
        EXPECT_TRUE(stars == "1" || stars == "2" || stars == "3");
        earned.push_back(kShippedLevels[i] + " stars=" + stars);
    }
    EXPECT_EQ(kShippedEpisodeLines, LinesStarting(run.output, "episode="));

    // The save folder holds what each result screen decided: the stars, the completed mark
    // and one achieved state per star (1 or 2: the shipped settings pay no currency); the
    // shipped levels are not timed, so no best time.
    const std::map<std::string, std::string> saved = ReadSavedProgress(save);
    ASSERT_FALSE(saved.empty()) << "a readable progress store in " << save;
    for (size_t i = 0; i < levels.size(); ++i)
    {
        SCOPED_TRACE(levels[i]);
        const StoredLevel stored = StoredResult(saved, kShippedLevels[i]);
        const int stars = std::stoi(levels[i].substr(levels[i].find(" stars=") + 7));
        EXPECT_EQ(stars, stored.stars);
        EXPECT_EQ(1, stored.completed);
        EXPECT_TRUE(stored.states[0] == 1 || stored.states[0] == 2) << stored.states[0];
        int achieved = 0;
        for (int state : stored.states)
        {
            EXPECT_TRUE(state >= 0 && state <= 2) << state;
            achieved += state > 0 ? 1 : 0;
        }
        EXPECT_EQ(stars, achieved) << "one achieved objective state per star";
        EXPECT_LT(stored.bestTime, 0.0) << "an untimed level stores no best time";
    }
    // The solutions pass the two secrets on their way (l06's and l11's) and no other: the
    // rest lie off their paths for a player to look for.
    std::vector<std::string> found;
    for (const auto& [key, value] : saved)
        if (key.rfind(LevelNames::kSecretBoxPrefix, 0) == 0)
            found.push_back(key + "=" + value);
    EXPECT_EQ((std::vector<std::string>{std::string(LevelNames::kSecretBoxPrefix) + "l06=True",
                                        std::string(LevelNames::kSecretBoxPrefix) + "l11=True"}),
              found);
    EXPECT_EQ("2", SavedValue(saved, ProgressKeys::kBoxTally));

    if (run.output.find("running without rendering") == std::string::npos)
    {
        // l30's result (a passenger goal's panel) keeps the same cream panel as l01's.
        for (const std::string& shot : {std::string(DriverNames::kShotTitle), std::string(DriverNames::kShotSelection),
                                        std::string("l01-built.png"), std::string("l01-result.png"),
                                        std::string("l30-result.png")})
        {
            SCOPED_TRACE(shot);
            ExpectSmallReference(shots + "/" + shot, "shipped-" + shot);
        }
        // The title and the group selection show the day; the last level selection shown, the
        // second episode's, its own evening look.
        for (const auto& [menu, look] : {std::pair{DriverNames::kShotTitle, MenuLook::Day},
                                         std::pair{DriverNames::kShotGroups, MenuLook::Day},
                                         std::pair{DriverNames::kShotSelection, MenuLook::Dusk}})
        {
            Picture frame;
            const std::string shot = shots + "/" + menu;
            ASSERT_TRUE(ReadPngPicture(shot, frame)) << shot;
            ExpectMenuBackdrop(frame, shot, look);
        }
        // The second episode's one page: its star stands mid-screen under the grid (8 units down).
        {
            Picture selection;
            ASSERT_TRUE(ReadPngPicture(shots + "/" + DriverNames::kShotSelection, selection));
            double sum = 0.0;
            int count = 0;
            for (int y = 384 + int(7.4F * kPixelsPerUnit); y < 384 + int(8.6F * kPixelsPerUnit); ++y)
                for (int x = 512 - int(5.0F * kPixelsPerUnit); x < 512 + int(5.0F * kPixelsPerUnit); ++x)
                    if (const uint8_t* p = selection.At(x, y); p[0] > 220 && p[1] > 150 && p[2] < 80)
                    {
                        sum += x;
                        ++count;
                    }
            ASSERT_GT(count, 50) << "the page's star";
            EXPECT_NEAR(511.5, sum / count, 3.0) << "the lone page's star";
        }
        // The result screen's title, from the text table, the level's name, and the objectives'
        // texts under their icons.
        ExpectPictureInShot(shots + "/l01-result.png", "result-title.png");
        ExpectPictureInShot(shots + "/l01-result.png", "result-level-name.png");
        ExpectPictureInShot(shots + "/l01-result.png", "result-objective-time.png");
        // l02's result opens the block's special level: its pop-up stands beside the panel,
        // clear of the middle objective's icon and time (a small reference of the whole
        // frame keeps it there).
        ExpectPictureInShot(shots + "/l02-result.png", "result-middle-objective.png");
        ExpectSmallReference(shots + "/l02-result.png", "shipped-l02-result.png");
        // The group buttons carry their own names; the level buttons their numbers (the last
        // selection shown is e2's, its four levels and its special level).
        ExpectPictureInShot(shots + "/" + DriverNames::kShotGroups, "episode-2-title.png");
        ExpectPictureInShot(shots + "/" + DriverNames::kShotSelection, "level-numbers.png");
        // In English the title's sign is the plain one, without the German subtitle.
        EXPECT_FALSE(PictureInShot(shots + "/" + DriverNames::kShotTitle, "title-subtitle-de.png"));
        // The run's frame shows the HUD's time, and the joint plate across the seam of the
        // first frame and the pilot, the two flush.
        ExpectPictureInShot(shots + "/l01-run.png", "hud-time-start.png");
        ExpectPictureInShot(shots + "/l01-run.png", "joined-parts-run.png");
        // Each level's goal frame shows the goal's flag, wherever the camera left it (l20's glow
        // overlay tints only the backdrop and the ground, which lie behind it; l27's wider view
        // of its flight and l30's, which keeps its wide grid's build view, show it smaller; l29's
        // blast lands on the goal before the follow view brings it in, l23's train reaches it
        // at the window's edge and l28's hook reaches it from the kerb where the car stays:
        // their goal frames are the result screen's first; l26's goal, behind its start, comes
        // into view under the corner buttons).
        const std::set<std::string> flagHidden = {"l23", "l26", "l27", "l28", "l29", "l30"};
        for (const std::string& level : kShippedLevels)
            if (flagHidden.count(level) == 0)
            {
                const std::string shot = shots + "/" + level + "-goal.png";
                ExpectPictureInShot(shot, "goal-flag.png");
                // The pole keeps its own steel grey: a translucent field (l22's magnet) is drawn
                // behind the goal, not over it.
                Picture goal;
                ASSERT_TRUE(ReadPngPicture(shot, goal)) << shot;
                EXPECT_GT(CountNearColour(goal, {160, 176, 197}, 8), 800) << shot << ": the goal's pole untinted";
            }
        // l14's goal is the shielded one: a steel-blue badge stands at its pole's foot, which
        // a plain goal has not.
        ExpectPictureInShot(shots + "/l14-goal.png", "shielded-goal-badge.png");
        EXPECT_FALSE(PictureInShot(shots + "/l13-goal.png", "shielded-goal-badge.png"));
        // l25's goal glow, a mesh effect on from the start, shows its area by the goal: the
        // translucent accent fill and, around it, its darker rim (drawn behind the pole, which
        // the loop above finds untinted).
        {
            Picture glow;
            const std::string shot = shots + "/l25-goal.png";
            ASSERT_TRUE(ReadPngPicture(shot, glow)) << shot;
            EXPECT_GT(CountNearColour(glow, {222, 193, 103}, 12), 1500) << shot << ": the glow's area";
            EXPECT_GT(CountNearColour(glow, {202, 175, 97}, 12), 1000) << shot << ": the glow's rim";
        }
        // l10's scaler, switched on as the run starts, shows its cone: the level's effect
        // drawer takes in the running copy's part effects.
        {
            Picture cone;
            const std::string shot = shots + "/l10-run.png";
            ASSERT_TRUE(ReadPngPicture(shot, cone)) << shot;
            EXPECT_GT(CountNearColour(cone, {223, 205, 142}, 12), 3000) << shot << ": the scaler's area";
            EXPECT_GT(CountNearColour(cone, {205, 177, 98}, 12), 1500) << shot << ": its rim";
        }
        // The ceiling over l07's start, l18's walls, l23's hanging rocks and the pit walls under
        // the cliff tops (l10's both sides, l19's far side, l28's ledge, l30's far side) show
        // their edge strip on every side that meets the backdrop, as the ground along the bottom
        // does.
        for (const char* name : {"l07-run.png", "l18-built.png", "l18-run.png", "l23-goal.png", "l10-built.png",
                                 "l10-run.png", "l19-goal.png", "l28-run.png", "l30-goal.png"})
        {
            Picture frame;
            const std::string shot = shots + "/" + name;
            ASSERT_TRUE(ReadPngPicture(shot, frame)) << shot;
            EXPECT_LT(BareSoilPixels(frame), 200) << shot << ": bare soil against the backdrop";
        }
        for (const std::string& level : kShippedLevels)
        {
            Picture frame;
            const std::string shot = shots + "/" + level + "-run.png";
            ASSERT_TRUE(ReadPngPicture(shot, frame)) << shot;
            ExpectContraptionInView(frame, shot, kWheellessLevels.count(level) == 0);
            if (kOverhangLevels.count(level) == 0)
                ExpectSkyGradient(frame, shot);
            // The goal frames of l23, l28 and l29 are their result screens' first.
            if (level != "l23" && level != "l28" && level != "l29")
            {
                Picture goal;
                const std::string goalShot = shots + "/" + level + "-goal.png";
                ASSERT_TRUE(ReadPngPicture(goalShot, goal)) << goalShot;
                ExpectSkyAlongTop(goal, goalShot);
            }
            // Every level's goal and result screens are written, the run's last one before it ends.
            EXPECT_TRUE(std::filesystem::is_regular_file(shots + "/" + level + "-goal.png")) << level;
            EXPECT_TRUE(std::filesystem::is_regular_file(shots + "/" + level + "-result.png")) << level;
        }
        // The first block's last contraption, of every part family the block has, on its way.
        ExpectSmallReference(shots + "/l05-run.png", "shipped-l05-run.png");
        // The run's camera button, in the interface atlas' look, over the drive controls.
        ExpectPictureInShot(shots + "/l05-run.png", "hud-camera-button.png");
    }

    const std::string againShots = MakeTestTempDir("shipped-episode-again");
    const ProgramRun again = RunAutomated(data, save, againShots);
    EXPECT_EQ(0, again.status) << again.output;
    EXPECT_EQ(earned, LinesAfter(again.output, "progress level=")) << again.output;
    // Its level selection shows the stars of every level (the first run's last showed four).
    if (again.output.find("running without rendering") == std::string::npos)
        ExpectSmallReference(againShots + "/" + DriverNames::kShotSelection, "shipped-selection-again.png");
    EXPECT_EQ(kShippedEpisodeLines, LinesStarting(again.output, "episode="))
        << "a build kept from the first run is cleared and built again\n"
        << again.output;
    // A replay meets what the first run left (boxes found, builds kept) and logs no error:
    // every engine log entry carries its source place, and the only ones are the title's
    // language swap's diagnostic lines.
    EXPECT_EQ(LinesStarting(again.output, LanguageVariantSwap::kDiagnosticPrefix).size(),
              LinesStarting(again.output, "(Filename:").size())
        << again.output;
    // A replay keeps every level's stars and objective states.
    const std::map<std::string, std::string> savedAgain = ReadSavedProgress(save);
    for (const std::string& level : kShippedLevels)
    {
        SCOPED_TRACE(level);
        const StoredLevel first = StoredResult(saved, level);
        const StoredLevel stored = StoredResult(savedAgain, level);
        EXPECT_EQ(first.stars, stored.stars);
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ(first.states[id], stored.states[id]) << "objective " << id;
    }
}

// A data folder of any name is the one folder the run reads: a copy of the built data named
// "DataE1" whose episode file lists only e1 plays only e1, although the player's own Data
// (beside it in the build) lists both.
TEST(ShippedEpisodeTest, ADataFolderOfAnyNameIsReadWholeForItsEpisodes)
{
    namespace fs = std::filesystem;
    const std::string data = MakeTestTempDir("any-name-data") + "/DataE1";
    std::error_code error;
    fs::copy(TestBuildDir() + "/Data", data, fs::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    const std::string episode = data + "/Raw/Solutions/episode.json";
    std::ifstream in(episode);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const size_t second = text.find(", {\"group\": \"e2\"");
    ASSERT_NE(std::string::npos, second) << text;
    const size_t end = text.rfind("]}");
    ASSERT_NE(std::string::npos, end) << text;
    text.erase(second, end - second);
    std::ofstream(episode, std::ios::trunc) << text;
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data +
                                                             "' -savefolder '" + MakeTestTempDir("any-name-save") + "'");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ((std::vector<std::string>{kShippedEpisodeLines[0]}), LinesStarting(run.output, "episode="));
    const std::vector<std::string> levels = LinesStarting(run.output, "level=");
    ASSERT_EQ(15U, levels.size()) << run.output;
    for (size_t i = 0; i < levels.size(); ++i)
        EXPECT_EQ(0U, levels[i].rfind("level=" + kShippedLevels[i] + " outcome=completed ", 0)) << levels[i];
}

// The title's play button fades the title out to the near-black and the group selection
// fades in to full brightness: the frames after the tap darken step by step and then
// brighten step by step, at least one lies between the title and the dark each way, and
// the group selection's sky is the title's own.
TEST(ShippedEpisodeTest, TheTitleFadesOutAndTheGroupSelectionShowsInFull)
{
    const std::string data = BuildShippedData("screen-fade");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("screen-fade-shots");
    const std::string script = MakeTestTempDir("screen-fade-script") + "/touches.txt";
    // The title has long loaded by then (a load has taken up to 1800 frames).
    constexpr int kTap = 10000;
    constexpr int kBefore = kTap - 5;
    constexpr int kFadeFrames = 60;
    constexpr int kAfter = kTap + 9000;
    WriteFile(script, std::to_string(kTap) + " touch 0 began 512 537\n" + std::to_string(kTap + 2) +
                          " touch 0 ended 512 537\n");
    std::string frames = std::to_string(kBefore);
    for (int i = 1; i <= kFadeFrames; ++i)
        frames += "," + std::to_string(kTap + i);
    frames += "," + std::to_string(kAfter);
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" +
                                                             MakeTestTempDir("screen-fade-save") + "' -frames " +
                                                             std::to_string(kAfter + 1) + " -screenshot '" + shots +
                                                             "' -screenshot-frames " + frames + " -touchscript '" +
                                                             script + "'");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    auto shot = [&](int frame, Picture& picture) {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
        return ReadPngPicture(shots + name, picture);
    };
    auto sky = [](const Picture& picture) { return MeanColour(picture, 300, 650, 0, 20); };
    auto light = [](const std::array<double, 3>& c) { return c[0] + c[1] + c[2]; };
    Picture before;
    ASSERT_TRUE(shot(kBefore, before)) << run.output;
    const std::array<double, 3> title = sky(before);
    const std::array<double, 3> dark = {0.09 * 255.0, 0.08 * 255.0, 0.08 * 255.0};

    // Darker frame by frame to the near-black, then, once the group selection is there,
    // brighter frame by frame back to the sky's own colour.
    double previous = light(title);
    int between = 0;
    int brightening = 0;
    bool rising = false;
    std::array<double, 3> darkest = title;
    for (int i = 1; i <= kFadeFrames; ++i)
    {
        Picture frame;
        ASSERT_TRUE(shot(kTap + i, frame)) << i;
        const std::array<double, 3> colour = sky(frame);
        if (!rising && light(colour) > previous + 1.0)
        {
            rising = true;
            EXPECT_LT(ColourDifference(darkest, dark), 12.0) << "frame " << kTap + i << " brightens before the dark";
        }
        if (rising)
        {
            EXPECT_GE(light(colour), previous - 1.0) << "frame " << kTap + i << " darkens while fading in";
            if (light(colour) < light(title) - 30.0 && light(colour) > light(dark) + 30.0)
                ++brightening;
        }
        else if (light(colour) < light(title) - 30.0 && light(colour) > light(dark) + 30.0)
            ++between;
        previous = light(colour);
        if (light(colour) < light(darkest))
            darkest = colour;
        if (rising && ColourDifference(colour, title) < 3.0)
            break; // the next screen in full
    }
    EXPECT_GE(between, 1) << "no frame between the title and the dark";
    EXPECT_TRUE(rising) << "the next screen never brightens";
    EXPECT_GE(brightening, 1) << "no frame between the dark and the next screen";
    EXPECT_LT(ColourDifference(darkest, dark), 12.0) << "the fade reaches the near-black";

    Picture after;
    ASSERT_TRUE(shot(kAfter, after));
    EXPECT_LT(ColourDifference(sky(after), title), 4.0) << "the group selection shows at full brightness";
    EXPECT_GT(ColourDifference(MeanColour(after, 300, 724, 150, 260), MeanColour(before, 300, 724, 150, 260)), 20.0)
        << "the group selection, not the title, shows";
}

// A level button on the selection answers touches on its drawn disc only: a tap in the corner
// of the disc's square leaves the selection showing, a tap just inside the rim opens the level.
TEST(ShippedEpisodeTest, ALevelButtonAnswersOnlyATouchOnItsDisc)
{
    const std::string data = BuildShippedData("level-disc");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("level-disc-shots");
    const std::string script = MakeTestTempDir("level-disc-script") + "/touches.txt";
    // Scenes load in their own time: a tap every 10000 frames (a load has taken up to 1800).
    // Level 1's button: centre (220, 192) in view pixels, its disc 56 pixels round it.
    constexpr int kStep = 10000;
    const auto tap = [](int frame, int x, int y)
    {
        return std::to_string(frame) + " touch 0 began " + std::to_string(x) + " " + std::to_string(y) + "\n" +
               std::to_string(frame + 2) + " touch 0 ended " + std::to_string(x) + " " + std::to_string(y) + "\n";
    };
    WriteFile(script, tap(kStep, 512, 537) + tap(2 * kStep, 358, 385) + tap(3 * kStep, 268, 144) +
                          tap(4 * kStep, 268, 192));
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + MakeTestTempDir("level-disc-save") +
                               "' -frames " + std::to_string(5 * kStep) + " -screenshot '" + shots +
                               "' -screenshot-frames " + std::to_string(4 * kStep - 10) + "," +
                               std::to_string(5 * kStep - 10) + " -touchscript '" + script + "'");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // The green of level 1's disc below its number, (42, 144, 51) in the selection.
    const auto buttonShows = [&](int frame)
    {
        char name[32];
        std::snprintf(name, sizeof(name), "/frame-%04d.png", frame);
        Picture picture;
        EXPECT_TRUE(ReadPngPicture(shots + name, picture)) << name;
        return ColourDifference(MeanColour(picture, 195, 245, 215, 235), {42.0, 144.0, 51.0}) < 12.0;
    };
    EXPECT_TRUE(buttonShows(4 * kStep - 10)) << "the corner tap left the selection";
    EXPECT_FALSE(buttonShows(5 * kStep - 10)) << "the tap on the disc opened no level";
}

// In a 21:9 window the level's corner buttons sit in the window's corners, not in those of the
// 4:3 middle: the pause button's yellow at the top left (36 px a unit, 2.3 units in), the play
// button's green at the bottom right. Where the 4:3 layout puts them stand sky and ground.
TEST(ShippedEpisodeTest, AWideWindowPutsTheLevelsCornerButtonsInItsCorners)
{
    const std::string data = BuildShippedData("wide-window");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("wide-window-shots");
    const ProgramRun run =
        RunAutomated(data, MakeTestTempDir("wide-window-save"), shots, " -screensize 1680x720 -frames 400");
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no rendering here";
    Picture built;
    ASSERT_TRUE(ReadPngPicture(shots + "/l01-built.png", built)) << run.output;
    ASSERT_EQ(1680, built.width);
    ExpectCornerButtons(built, 54, 42, 1566, 618, 60);
    const std::array<double, 3> designPause = MeanColour(built, 414, 474, 42, 102);
    EXPECT_GT(designPause[2], designPause[0]) << "sky where the 4:3 layout has the pause button";
}

// A run does not depend on the window's shape: l14's flapping build crosses the part of the
// world where the interface's corner buttons stand, whose colliders once caught its parts at
// some shapes and not at others. Its run plays alike at 4:3, 16:9 and 21:9.
TEST(ShippedEpisodeTest, ALevelsRunPlaysAlikeAtEveryWindowShape)
{
    const std::string data = BuildShippedData("window-shapes");
    ASSERT_FALSE(data.empty());
    std::vector<std::string> first;
    for (const char* size : {"1024x768", "1365x768", "1680x720"})
    {
        SCOPED_TRACE(size);
        const ProgramRun run = RunAutomated(data, MakeTestTempDir(("window-shapes-save-" + std::string(size)).c_str()),
                                            MakeTestTempDir(("window-shapes-shots-" + std::string(size)).c_str()),
                                            std::string(" -level l14 -screensize ") + size);
        ASSERT_EQ(0, run.status) << run.output;
        const std::vector<std::string> lines = LinesStarting(run.output, "level=");
        ASSERT_EQ(1u, lines.size()) << run.output;
        EXPECT_NE(std::string::npos, lines[0].find("outcome=completed")) << lines[0];
        if (first.empty())
            first = lines;
        EXPECT_EQ(first, lines);
    }
}

// The special level's tint hangs in front of its camera: in a 21:9 window it covers the
// sides as it covers the middle (the sky at one height the same colour across the window: the
// top strip, above the buttons and the timer, where no hill of the backdrop reaches).
TEST(ShippedEpisodeTest, ASpecialLevelsTintCoversAWideWindow)
{
    const std::string data = BuildShippedData("wide-tint");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("wide-tint-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("wide-tint-save"), shots, " -level l20 -screensize 1680x720");
    ASSERT_EQ(0, run.status) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no rendering here";
    Picture running;
    ASSERT_TRUE(ReadPngPicture(shots + "/l20-l20-run.png", running)) << run.output;
    ASSERT_EQ(1680, running.width);
    const std::array<double, 3> middle = MeanColour(running, 760, 920, 0, 15);
    EXPECT_LT(ColourDifference(MeanColour(running, 20, 200, 0, 15), middle), 15.0) << "the left side is tinted";
    EXPECT_LT(ColourDifference(MeanColour(running, 1480, 1660, 0, 15), middle), 15.0) << "the right side is tinted";
}

// A tall window stays tall: the level is played through in a 576x768 window, its corner buttons
// sit in the window's corners, and the result panel with its three stars comes fully into view.
TEST(ShippedEpisodeTest, ATallWindowPlaysALevelInItsOwnShape)
{
    const std::string data = BuildShippedData("tall-window");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("tall-window-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("tall-window-save"), shots, " -level l20 -screensize 576x768");
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> lines = LinesStarting(run.output, "level=");
    ASSERT_EQ(1u, lines.size()) << run.output;
    EXPECT_NE(std::string::npos, lines[0].find("outcome=completed")) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("stars=3")) << lines[0];
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no rendering here";
    Picture built;
    ASSERT_TRUE(ReadPngPicture(shots + "/l20-l20-built.png", built)) << run.output;
    ASSERT_EQ(576, built.width);
    ASSERT_EQ(768, built.height);
    ExpectCornerButtons(built, 36, 28, 510, 710, 30);
    const std::array<double, 3> designPlay = MeanColour(built, 510, 540, 542, 572);
    EXPECT_LT(designPlay[1], designPlay[2]) << "no button where the 4:3 layout has the play button";
    // The run's timer keeps to the top edge too: its dark plate there, sky where 4:3 has it.
    Picture running;
    ASSERT_TRUE(ReadPngPicture(shots + "/l20-l20-run.png", running)) << run.output;
    const std::array<double, 3> plate = MeanColour(running, 240, 252, 24, 40);
    EXPECT_LT(plate[2], 100.0) << "the timer's plate at the top edge";
    const std::array<double, 3> designTimer = MeanColour(running, 240, 252, 192, 208);
    EXPECT_GT(designTimer[2], designTimer[0] + 60.0) << "sky where the 4:3 layout has the timer";
    // The result panel slides fully into the window: its three stars show inside it.
    Picture result;
    ASSERT_TRUE(ReadPngPicture(shots + "/l20-l20-result.png", result)) << run.output;
    const std::array<std::array<int, 2>, 3> stars = {{{200, 320}, {288, 310}, {373, 320}}};
    for (const std::array<int, 2>& star : stars)
    {
        const std::array<double, 3> colour = MeanColour(result, star[0] - 10, star[0] + 10, star[1] - 10, star[1] + 10);
        EXPECT_GT(colour[0], colour[2] + 120.0) << "a star's yellow at " << star[0] << ", " << star[1];
        EXPECT_GT(colour[1], colour[2] + 100.0) << "a star's yellow at " << star[0] << ", " << star[1];
    }
}

// Later in the episode the camera takes longer to settle in a 21:9 window, so each run starts
// later than at 4:3. l23's chain bridge swings while the player builds, l27's run draws random
// numbers and l19's thruster times its shots by the game clock, which is that much later: all
// three once finished at other times at the two shapes.
TEST(ShippedEpisodeTest, TheEpisodesRunsDoNotDependOnHowLongTheBuildTook)
{
    const std::string data = BuildShippedData("episode-shapes");
    ASSERT_FALSE(data.empty());
    std::vector<std::string> first;
    for (const char* size : {"1024x768", "1680x720"})
    {
        SCOPED_TRACE(size);
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data +
                                                                 "' -savefolder '" +
                                                                 MakeTestTempDir(("episode-shapes-" + std::string(size)).c_str()) +
                                                                 "' -screensize " + size);
        ASSERT_EQ(0, run.status) << run.output;
        std::vector<std::string> lines;
        for (const char* level : {"level=l19 ", "level=l23 ", "level=l27 "})
            for (const std::string& line : LinesStarting(run.output, level))
                lines.push_back(line);
        ASSERT_EQ(3U, lines.size()) << run.output;
        if (first.empty())
            first = lines;
        EXPECT_EQ(first, lines);
    }
}

// With German as the system language the texts come from the table's German column: the
// group names, the result screen's title and the level's name, and none of the English ones;
// the title's sign is its German form, with its subtitle.
TEST(ShippedEpisodeTest, AGermanSystemLanguageShowsTheGermanTexts)
{
    const std::string data = BuildShippedData("shipped-german");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("shipped-german-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("shipped-german-save"), shots, "", "de_DE.UTF-8");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(kShippedEpisodeLines, LinesStarting(run.output, "episode="));
    if (run.output.find("running without rendering") != std::string::npos)
        return;
    const struct
    {
        std::string shot;
        const char* german;
        const char* english;
    } texts[] = {{DriverNames::kShotGroups, "episode-2-title-de.png", "episode-2-title.png"},
                 {"l01-result.png", "result-title-de.png", "result-title.png"},
                 {"l01-result.png", "result-level-name-de.png", "result-level-name.png"}};
    for (const auto& text : texts)
    {
        ExpectPictureInShot(shots + "/" + text.shot, text.german);
        EXPECT_FALSE(PictureInShot(shots + "/" + text.shot, text.english)) << text.english << " in " << text.shot;
    }
    ExpectPictureInShot(shots + "/" + DriverNames::kShotTitle, "title-subtitle-de.png");
}

// A kill -9 right after the first level's line leaves a save folder the next start reads: it
// prints that level's stars before playing, and plays the episode to its end.
TEST(ShippedEpisodeTest, AKillAfterTheFirstLevelLeavesASaveTheNextStartReads)
{
    const std::string data = BuildShippedData("shipped-kill");
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("shipped-kill-save");
    const std::string shots = MakeTestTempDir("shipped-kill-first-shots");
    std::vector<std::string> arguments = AutomatedArguments(data, save);
    arguments.insert(arguments.end(), {"-screenshot", shots});
    const KilledRun killed = KillAtLine(ZZ_PLAYER_PROGRAM, arguments, "level=l01 outcome=", 240);
    ASSERT_TRUE(killed.markerSeen) << killed.output;
    ASSERT_TRUE(killed.killed) << killed.output;
    // A first start shows the second episode locked, and of the first only its first level
    // open: the others carry the lock, the special level the stars it still needs.
    if (killed.output.find("running without rendering") == std::string::npos)
    {
        ExpectPictureInShot(shots + "/" + DriverNames::kShotGroups, "episode-locked.png");
        ExpectPictureInShot(shots + "/" + DriverNames::kShotSelection, "level-locked-special.png");
    }
    const std::vector<std::string> levels = LinesStarting(killed.output, "level=");
    ASSERT_FALSE(levels.empty()) << killed.output;
    ASSERT_EQ(0U, levels[0].rfind("level=l01 outcome=completed ", 0)) << levels[0];
    const std::string stars = levels[0].substr(levels[0].find(" stars=") + 7);
    ASSERT_NE("0", stars) << levels[0];
    EXPECT_TRUE(LinesStarting(killed.output, "episode=").empty()) << "killed before the episode's end";

    const ProgramRun again = RunAutomated(data, save, MakeTestTempDir("shipped-kill-shots"));
    EXPECT_EQ(0, again.status) << again.output;
    ExpectSaveRead(again.output);
    const std::vector<std::string> progress = LinesAfter(again.output, "progress level=");
    ASSERT_EQ(kShippedLevels.size(), progress.size()) << again.output;
    EXPECT_EQ("l01 stars=" + stars, progress[0]) << again.output;
    EXPECT_EQ(kShippedEpisodeLines, LinesStarting(again.output, "episode=")) << again.output;
}

// The second level's solution without its drive wheels cannot reach the goal: the level ends
// the run as failed once it stands still (its failed panel says the engine drives nothing,
// with Retry and Build), long before the driver's time budget; the episode stops there and
// the run exits 1.
TEST(ShippedEpisodeTest, ABrokenSolutionFailsItsLevelStopsTheEpisodeAndExitsOne)
{
    const std::string data = BuildShippedData("shipped-broken");
    ASSERT_FALSE(data.empty());
    DropSolutionParts(data, "l02", 8);
    const std::string shots = MakeTestTempDir("shipped-broken-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("shipped-broken-save"), shots);
    EXPECT_EQ(1, run.status) << run.output;
    const std::vector<std::string> levels = LinesStarting(run.output, "level=");
    ASSERT_EQ(2U, levels.size()) << run.output;
    EXPECT_EQ(0U, levels[0].rfind("level=l01 outcome=completed ", 0)) << levels[0];
    ASSERT_EQ(0U, levels[1].rfind("level=l02 outcome=failed time=", 0)) << levels[1];
    const float failedAt = std::stof(levels[1].substr(levels[1].find("time=") + 5));
    EXPECT_LT(failedAt, 20.0F) << "the level ended the run, not the driver's 30 s budget";
    if (run.output.find("running without rendering") == std::string::npos)
        ExpectSmallReference(shots + "/l02" + std::string(DriverNames::kShotFailedFormat + 2), "shipped-l02-failed.png");
    EXPECT_NE(std::string::npos, levels[1].find(" stars=0")) << levels[1];
    EXPECT_EQ((std::vector<std::string>{"episode=e1 completed=1/15"}), LinesStarting(run.output, "episode="))
        << "the second episode is not played after a failure";
}

// A failed run in a window taller than 4:3: its dimming covers the whole window, the HUD's
// objective icons too (their looks in the run as the measure), and the panel's Retry and
// Build buttons show side by side inside it.
TEST(ShippedEpisodeTest, ATallWindowsFailedRunDimsTheWholeWindow)
{
    const std::string data = BuildShippedData("tall-failed");
    ASSERT_FALSE(data.empty());
    DropSolutionParts(data, "l02", 8);
    const std::string shots = MakeTestTempDir("tall-failed-shots");
    const ProgramRun run = RunAutomated(data, MakeTestTempDir("tall-failed-save"), shots, " -level l02 -screensize 576x768");
    const std::vector<std::string> lines = LinesStarting(run.output, "level=");
    ASSERT_EQ(1u, lines.size()) << run.output;
    EXPECT_NE(std::string::npos, lines[0].find("outcome=failed")) << lines[0];
    if (run.output.find("running without rendering") != std::string::npos)
        GTEST_SKIP() << "no rendering here";
    Picture running;
    Picture failed;
    ASSERT_TRUE(ReadPngPicture(shots + "/l02-l02-run.png", running)) << run.output;
    ASSERT_TRUE(ReadPngPicture(shots + "/l02-l02-failed.png", failed)) << run.output;
    ASSERT_EQ(576, failed.width);
    ASSERT_EQ(768, failed.height);
    struct Area
    {
        const char* what;
        int x0, x1, y0, y1;
    };
    for (const Area& area : {Area{"the sky along the top edge", 400, 560, 4, 20},
                             Area{"the objectives' clock", 36, 46, 182, 192}})
    {
        const std::array<double, 3> before = MeanColour(running, area.x0, area.x1, area.y0, area.y1);
        const std::array<double, 3> after = MeanColour(failed, area.x0, area.x1, area.y0, area.y1);
        EXPECT_LT(after[0] + after[1] + after[2], 0.75 * (before[0] + before[1] + before[2])) << area.what << " is dimmed";
    }
    const std::array<double, 3> retry = MeanColour(failed, 222, 242, 392, 412);
    EXPECT_GT(retry[0], retry[2] + 80.0) << "the Retry button's red inside the window";
    const std::array<double, 3> build = MeanColour(failed, 334, 354, 392, 412);
    EXPECT_GT(build[2], build[0] + 50.0) << "the Build button's blue beside it";
}

// A built level whose data is damaged (here its first node placed 1e30 units away) is named
// when the level loads and ends the run with status 1 at once: no screen is waited for.
TEST(ShippedEpisodeTest, ADamagedBuiltLevelIsNamedAndEndsTheRunWithOneAtOnce)
{
    const std::string data = BuildShippedData("shipped-damaged-level");
    ASSERT_FALSE(data.empty());
    LevelSourceResult level;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CompileLevelBytes(ReadWhole(TestSourceDir() + "/data/levels/l02.json"), "l02.json", level, bytes)) << level.error;
    // The first node as read back: its place, then its child count, name and prefab index.
    const LevelDataResult read =
        LevelDataFormat::Read(bytes, {.prefabCount = static_cast<int32_t>(level.prefabs.size()),
                                      .referenceCount = static_cast<int32_t>(level.assets.size())});
    ASSERT_TRUE(read.Ok()) << read.message;
    const LevelNode& first = read.data.roots.at(0);
    ASSERT_FALSE(first.group);
    const size_t positionAt = first.offset + 2 + 1 + first.name.size() + 2;
    const std::string built(bytes.begin(), bytes.end());
    size_t patched = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data))
    {
        if (!entry.is_regular_file())
            continue;
        std::string file = ReadWhole(entry.path().string());
        const size_t at = file.find(built);
        if (at == std::string::npos)
            continue;
        const float far = 1e30F;
        file.replace(at + positionAt, sizeof(far), reinterpret_cast<const char*>(&far), sizeof(far));
        WriteFile(entry.path().string(), file);
        ++patched;
    }
    ASSERT_EQ(1U, patched) << "the level's data is in one file of " << data;

    const ProgramRun run =
        RunAutomated(data, MakeTestTempDir("shipped-damaged-save"), MakeTestTempDir("shipped-damaged-shots"));
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Level l02: level data unreadable (out of range)")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("The level l02 cannot be played (its data is damaged); quitting player!"))
        << run.output;
    EXPECT_EQ((std::vector<std::string>{"level=l01 outcome=completed"}),
              [&]
              {
                  std::vector<std::string> heads;
                  for (const std::string& line : LinesStarting(run.output, "level="))
                      heads.push_back(line.substr(0, line.find(" time=")));
                  return heads;
              }())
        << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("did not show")) << run.output;
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string bytes(file ? size_t(file.tellg()) : 0, '\0');
    file.seekg(0);
    file.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// Plays `failing` and then `again` (builds in `folder`, named without ".xml") in one player
// process of `level`, and `again` alone in another, each with a fresh save folder: the failing
// build must fail and `again` must print the line it prints alone, which is returned.
std::string ExpectAPlayAfterAFailureAsAlone(const std::string& folder, const std::string& level,
                                            const std::string& failing, const std::string& again)
{
    const auto play = [&](const std::string& list, const char* tag) {
        WriteFile(folder + "/" + tag + ".txt", list);
        const std::string save = folder + "/" + tag + "-save";
        std::filesystem::create_directories(save);
        return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + TestBuildDir() + "/Data' -savefolder '" +
                                                 save + "' -level " + level + " -build '" + folder + "/" + tag + ".txt'");
    };
    const ProgramRun alone = play(again + ".xml\n", "alone");
    const ProgramRun after = play(failing + ".xml\n" + again + ".xml\n", "after");
    const std::string prefix = "level=" + level + " build=";
    EXPECT_EQ(1U, LinesStarting(after.output, prefix + failing + " outcome=failed").size()) << after.output;
    const std::vector<std::string> first = LinesStarting(alone.output, prefix + again + " ");
    EXPECT_EQ(1U, first.size()) << alone.output;
    EXPECT_EQ(first, LinesStarting(after.output, prefix + again + " ")) << after.output;
    return first.empty() ? std::string() : first[0];
}

// A retry plays as a first attempt: the level's solution built after a build that failed in
// the same level (the driver clears the grid and places the parts again) completes in the same
// time as the solution built alone. The level's kinematic start point, where the contraption
// starts, must not have crept during the first build. b02's tray is wider than the screen: the
// failed build leaves it scrolled to its end, with the pilot's slot off the screen, and the
// driver drags it back before it places the next build. A run that drives across l23's chain
// bridge leaves the links swung and settled elsewhere: the bridge the next build meets must be
// the one laid out at the start, its joints solved in the same order. l17's stack of stones,
// knocked over by a run that ends short of the goal, stands again where the level placed it.
TEST(ShippedEpisodeTest, ASolutionBuiltAfterAFailedBuildPlaysAsItDoesAlone)
{
    // The failing build is the solution less its middle unit (kMiddle) or less the unit given;
    // l23's less its engine (unit 4) fails on the near bank, before the chain bridge. With all
    // its units (kNone) it is the solution with a time budget that runs out late in the run:
    // after l23's bridge, after l17's stones, after l19's push ball went into the pit.
    constexpr int kMiddle = -1;
    constexpr int kNone = -2;
    struct Case
    {
        const char* level;
        int dropped;
        float budget;
    };
    const Case cases[] = {{"b01", kMiddle, 0.0F}, {"b02", kMiddle, 0.0F}, {"l03", kMiddle, 0.0F},
                          {"l23", 4, 0.0F},       {"l23", kNone, 6.0F},   {"l17", kNone, 7.0F},
                          {"l19", kNone, 5.5F}};
    for (const auto& [level, dropped, budget] : cases)
    {
        SCOPED_TRACE(std::string(level) + (dropped == kNone ? " with a budget of " + std::to_string(budget)
                                                            : " less unit " + std::to_string(dropped)));
        const std::string folder =
            MakeTestTempDir((std::string("retry-") + level + "-" + std::to_string(-dropped)).c_str());
        const std::string solutions = TestSourceDir() + "/data/solutions/" + level;
        for (const char* suffix : {".xml", ".json"})
            std::filesystem::copy_file(solutions + suffix, folder + "/" + level + suffix);
        const std::string solution = ReadWhole(solutions + ".xml");
        std::vector<std::string> lines;
        std::istringstream in(solution);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        std::vector<size_t> units;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("<ContraptionDatasetUnit") != std::string::npos)
                units.push_back(i);
        ASSERT_GT(units.size(), 2U);
        const size_t skipped = dropped == kNone     ? lines.size()
                               : dropped == kMiddle ? units[units.size() / 2]
                                                    : units[static_cast<size_t>(dropped)];
        std::string failing;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i != skipped)
                failing += lines[i] + "\n";
        WriteFile(folder + "/failing.xml", failing);
        std::string presses = ReadWhole(solutions + ".json");
        if (budget > 0.0F)
        {
            ASSERT_EQ(std::string::npos, presses.find("\"timeBudget\"")) << presses;
            ASSERT_EQ('{', presses.front()) << presses;
            presses.insert(1, "\"timeBudget\": " + std::to_string(budget) + ", ");
        }
        WriteFile(folder + "/failing.json", presses);
        const std::string alone = ExpectAPlayAfterAFailureAsAlone(folder, level, "failing", level);
        EXPECT_NE(std::string::npos, alone.find("outcome=completed")) << alone;
        if (budget > 0.0F && alone.find(" time=") != std::string::npos)
        {
            EXPECT_LT(budget, std::stof(alone.substr(alone.find(" time=") + 6))) << alone;
        }
    }
}

// A rocket pushes alike in every run of a level: its burn is timed from the moment it was
// lit, not from the clock's rounded reading, whose steps grow with the time the level has
// been open. In b02 a car with a loose rocket under its rear wing (and a plain wheel at the
// rear, so that it drops into the pit) fires it after 3.5 s; the rocket's fade decides where
// it strikes the car in the pit (unlit, the car rests 6 s sooner). Played after a run of the same
// car, it came to rest 3 s sooner than alone. The car's stop is read alike too: 3 s of
// stillness are counted in physics steps, whose clock rounds differently after a first run.
TEST(ShippedEpisodeTest, ARocketBurnsAlikeInARunAfterAnotherRunOfTheLevel)
{
    const std::string folder = MakeTestTempDir("rocket-retry");
    std::string units;
    const int cars[][3] = {{-2, 1, 5},  {0, 1, 5},  {0, 1, 16}, {-1, 1, 10}, {-3, 1, 21},
                           {1, 1, 21},  {-2, 0, 7},  {0, 0, 23}, {-3, 0, 17}};
    for (const auto& unit : cars)
        units += "    <ContraptionDatasetUnit x=\"" + std::to_string(unit[0]) + "\" y=\"" + std::to_string(unit[1]) +
                 "\" partType=\"" + std::to_string(unit[2]) + "\" rot=\"0\" flipped=\"false\" />\n";
    const std::string record = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n"
                               "  <ContraptionDatasetList>\n" +
                               units + "  </ContraptionDatasetList>\n</ContraptionDataset>\n";
    const std::string presses =
        R"({"tray": [10, 5, 7, 16, 23, 17, 21], "timeBudget": 30.0, "presses": [{"time": 0, "category": 16, )"
        R"("facing": 0}, {"time": 3.5, "category": 17, "facing": -1}], "taps": [{"x": -3, "y": 0, "taps": 1}]})";
    for (const char* name : {"first", "again"})
    {
        WriteFile(folder + "/" + name + ".xml", record);
        WriteFile(folder + "/" + name + ".json", presses);
    }
    ExpectAPlayAfterAFailureAsAlone(folder, "b02", "first", "again");
}

// A level prop a run blows up stands again at the next build: l18's solution without its drive
// wheels springs onto the trapdoor, sets it off and stops short; the solution built next must
// meet the trapdoor and break it as it does alone, not drop through an open floor.
TEST(ShippedEpisodeTest, ATrapdoorAFailedRunBlewUpIsBackForTheNextBuild)
{
    const std::string folder = MakeTestTempDir("trapdoor-reset");
    const std::string solutions = TestSourceDir() + "/data/solutions/l18";
    const std::string solution = ReadWhole(solutions + ".xml");
    const std::string presses = ReadWhole(solutions + ".json");
    std::string wheelless;
    std::istringstream in(solution);
    for (std::string line; std::getline(in, line);)
        if (line.find("partType=\"8\"") == std::string::npos)
            wheelless += line + "\n";
    ASSERT_NE(solution.size(), wheelless.size());
    for (const char* name : {"l18", "wheelless"})
    {
        WriteFile(folder + "/" + name + ".xml", std::string(name) == "l18" ? solution : wheelless);
        WriteFile(folder + "/" + name + ".json", presses);
    }
    const std::string alone = ExpectAPlayAfterAFailureAsAlone(folder, "l18", "wheelless", "l18");
    EXPECT_NE(std::string::npos, alone.find("outcome=completed")) << alone;
    EXPECT_NE(std::string::npos, alone.find("stars=3")) << alone;
}

// The readiness check gates the interface's play button: the shipped solution of l04 with its
// engine's frame taken away leaves the engine standing in a cell of its own, the button stays
// off (its disabled look shows) and the build fails without a run; the solution itself, the
// engine held in its frame and welded there, drives the wheels to the goal.
TEST(ShippedEpisodeTest, AnEngineOutsideAFrameKeepsThePlayButtonOffAndInsideOneItDrivesTheWheels)
{
    const std::string data = TestBuildDir() + "/Data";
    const std::string folder = MakeTestTempDir("refused-engine");
    const std::string solutions = TestSourceDir() + "/data/solutions/l04";
    for (const char* suffix : {".xml", ".json"})
        std::filesystem::copy_file(solutions + suffix, folder + "/l04" + suffix);
    const std::string solution = ReadWhole(solutions + ".xml");
    const auto engineAt = solution.find("partType=\"16\"");
    ASSERT_NE(std::string::npos, engineAt);
    const auto engineLine = solution.rfind("<ContraptionDatasetUnit", engineAt);
    const std::string cell = solution.substr(solution.find("x=", engineLine), solution.find(" partType", engineLine) -
                                                                                 solution.find("x=", engineLine));
    std::string alone;
    int framesTaken = 0;
    std::istringstream in(solution);
    for (std::string line; std::getline(in, line);)
    {
        if (line.find(cell + " partType=\"5\"") != std::string::npos)
        {
            ++framesTaken;
            continue;
        }
        alone += line + "\n";
    }
    ASSERT_EQ(1, framesTaken) << "the engine sits in a frame: " << cell;
    WriteFile(folder + "/alone.xml", alone);
    WriteFile(folder + "/alone.json", ReadWhole(solutions + ".json"));
    WriteFile(folder + "/builds.txt", "alone.xml\nl04.xml\n");
    const std::string shots = folder + "/shots";
    std::filesystem::create_directories(shots);
    const std::string save = folder + "/save";
    std::filesystem::create_directories(save);
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" +
                                                             save + "' -screenshot '" + shots + "' -level l04 -build '" +
                                                             folder + "/builds.txt'");
    EXPECT_EQ(1U, LinesStarting(run.output, "automated: the play button stays off: the game refuses build alone").size())
        << run.output;
    const std::vector<std::string> levels = LinesStarting(run.output, "level=l04 ");
    ASSERT_EQ(2U, levels.size()) << run.output;
    EXPECT_EQ("level=l04 build=alone outcome=failed time=0.00 stars=0", levels[0]);
    EXPECT_EQ(0U, levels[1].rfind("level=l04 build=l04 outcome=completed ", 0)) << levels[1];
    EXPECT_NE(std::string::npos, levels[1].find(" stars=3")) << levels[1];
    EXPECT_EQ(1U, LinesStarting(run.output, "press control 16/0 ").size()) << "only the held engine's run pressed it";

    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    // The play button's disc at the bottom right of the build view: grey while off, green on.
    const auto disc = [&](const char* shot) {
        Picture picture;
        EXPECT_TRUE(ReadPngPicture(shots + "/" + shot, picture)) << shot;
        return picture.width > 0 ? MeanColour(picture, 905, 925, 675, 695) : std::array<double, 3>{};
    };
    const std::array<double, 3> off = disc("l04-alone-built.png");
    const std::array<double, 3> on = disc("l04-l04-built.png");
    EXPECT_LT(std::fabs(off[1] - off[0]), 30.0) << "grey: " << off[0] << " " << off[1] << " " << off[2];
    EXPECT_GT(on[1] - on[0], 60.0) << "green: " << on[0] << " " << on[1] << " " << on[2];
}

// Two runs of the episode play it identically: one draws only the frames it captures, the
// other draws every frame up to the first level's build view as well, writing each, and its
// loading thread starts every operation late, as on a loaded machine. Their level lines
// match, and so do their named shots, byte for byte.
TEST(ShippedEpisodeTest, TwoRunsPrintTheSameLevelLinesAndShotsWhateverFramesTheyDrawAndHoweverLateTheyLoad)
{
    const std::string data = BuildShippedData("shipped-twice");
    ASSERT_FALSE(data.empty());
    const std::string shots = MakeTestTempDir("shipped-twice-shots");
    const ProgramRun first = RunAutomated(data, MakeTestTempDir("shipped-twice-save"), shots);
    ASSERT_EQ(0, first.status) << first.output;
    if (first.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start:\n" << first.output;
    std::string frames = "1";
    for (int frame = 2; frame <= 170; ++frame)
        frames += "," + std::to_string(frame);
    const std::string everyShots = MakeTestTempDir("shipped-twice-every-shots");
    const ProgramRun every =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" +
                                          MakeTestTempDir("shipped-twice-every-save") + "' -screenshot '" + everyShots +
                                          "' -screenshot-frames " + frames,
                   "ZOZEZ_LOADING_DELAY=0.05");
    ASSERT_EQ(0, every.status) << every.output;
    const std::vector<std::string> levels = LinesStarting(first.output, "level=");
    ASSERT_EQ(kShippedLevels.size(), levels.size()) << first.output;
    EXPECT_EQ(levels, LinesStarting(every.output, "level=")) << every.output;
    EXPECT_TRUE(std::filesystem::exists(everyShots + "/frame-0170.png")) << every.output;
    for (const std::string& shot : {std::string(DriverNames::kShotTitle), std::string(DriverNames::kShotSelection),
                                    std::string("l01-built.png"), std::string("l03-run.png")})
    {
        SCOPED_TRACE(shot);
        const std::string drawnAlone = FileBytes(shots + "/" + shot);
        ASSERT_FALSE(drawnAlone.empty());
        EXPECT_TRUE(drawnAlone == FileBytes(everyShots + "/" + shot));
    }
}
} // namespace

namespace
{
// The shipped game in a window of a virtual X server, played with the mouse as a new user
// would: Play, the episode, l01, its solution's parts dragged from the tray onto the grid
// and play, with pictures of the window along the way. The run reaches the goal: the next
// start reads the level's stars from the save.
TEST(WindowedPlayerTest, TheMouseBuildsAndRunsTheFirstShippedLevel)
{
    const std::string data = BuildShippedData("windowed-episode");
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("windowed-episode-save");
    const std::string log = MakeTestTempDir("windowed-episode-log") + "/player.log";
    const std::string shots = MakeTestTempDir("windowed-episode-shots");
    const ProgramRun run = RunProgram(ZZ_WINDOWED_RUN_SCRIPT, std::string("'") + ZZ_PLAYER_PROGRAM + "' '" + data +
                                                                  "' '" + save + "' '" + log + "' episode '" +
                                                                  ZZ_WINDOW_PROBE_PROGRAM + "' '" + shots + "'");
    if (run.status == 77)
        ZZ_SKIP_WITHOUT_RENDERING() << run.output;
    ASSERT_EQ(0, run.status) << run.output;
    // The window's pictures: after the first drop the frame covers its cell, (-1, 1), and the
    // cell beside it is still empty; during the run the contraption is in view.
    Picture grid, placed, running;
    ASSERT_TRUE(ReadXwdPicture(shots + "/grid.xwd", grid)) << run.output;
    ASSERT_TRUE(ReadXwdPicture(shots + "/placed.xwd", placed)) << run.output;
    ASSERT_TRUE(ReadXwdPicture(shots + "/run.xwd", running)) << run.output;
    ASSERT_EQ(1024, grid.width);
    ASSERT_EQ(768, grid.height);
    const int cellX = 456, cellY = 246, nextX = 512, skyY = 200, half = 16;
    Picture sky = grid;
    for (int y = 0; y < grid.height; ++y)
        std::memcpy(&sky.rgb[size_t(y) * size_t(grid.width) * 3], grid.At(0, skyY), size_t(grid.width) * 3);
    EXPECT_GT(SquareDifference(grid, sky, cellX, cellY, half), 12.0) << "the empty cell shows";
    EXPECT_GT(SquareDifference(placed, grid, cellX, cellY, half), 20.0) << "the dropped frame at its cell";
    EXPECT_LT(SquareDifference(placed, grid, nextX, cellY, half), 4.0) << "nothing on the next cell";
    ExpectContraptionInView(running, "the window during the run", true);
    const ProgramRun read = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -frames 1 -datafolder '" + data +
                                                              "' -savefolder '" + save + "'");
    const std::vector<std::string> progress = LinesAfter(read.output, "progress level=");
    ASSERT_FALSE(progress.empty()) << read.output;
    EXPECT_NE("l01 stars=0", progress[0]) << "the windowed run completed l01\n" << read.output;
}
} // namespace

namespace
{
// The title as the window shows it at a size of the 4:3 shape: the points of the 1024 x 768
// window scaled with it.
void ExpectTitleInWindow(const std::string& file, int width, int height)
{
    Picture picture;
    ASSERT_TRUE(ReadXwdPicture(file, picture)) << file;
    ASSERT_EQ(width, picture.width) << file;
    ASSERT_EQ(height, picture.height) << file;
    const double scale = double(height) / 768.0;
    struct Point
    {
        int x, y, rgb[3];
        const char* what;
    };
    for (const Point& point : {Point{470, 540, {59, 164, 64}, "the Play button"},
                               Point{300, 230, {57, 39, 20}, "the title's plate"},
                               Point{512, 40, {106, 161, 224}, "the menu's sky"}})
    {
        const uint8_t* pixel = picture.At(int(point.x * scale), int(point.y * scale));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(point.rgb[c], pixel[c], 24) << file << ": " << point.what;
    }
}

// F11 puts the window on the whole desktop and back where it was, at its size; a start after
// an end on the whole desktop comes back there, and F11 then brings the window to the place
// and size of the run before; -fullscreen starts on the whole desktop. Each time the title
// is laid out for the window's size.
TEST(WindowedPlayerTest, F11AndTheNextStartKeepTheWindowsPlaceSizeAndWholeDesktop)
{
    const std::string shots = MakeTestTempDir("window-placement-shots");
    const ProgramRun run =
        RunProgram(ZZ_WINDOW_PLACEMENT_SCRIPT, std::string("'") + ZZ_PLAYER_PROGRAM + "' '" + TestBuildDir() +
                                                   "/Data' '" + MakeTestTempDir("window-placement-save") + "' '" +
                                                   MakeTestTempDir("window-placement-fresh") + "' '" + shots + "'");
    if (run.status == 77)
        ZZ_SKIP_WITHOUT_RENDERING() << run.output;
    ASSERT_EQ(0, run.status) << run.output;
    std::vector<std::string> steps = LinesStarting(run.output, "geometry ");
    ASSERT_FALSE(steps.empty()) << run.output;
    steps.erase(steps.begin()); // where the window manager put the first window
    EXPECT_EQ((std::vector<std::string>{"geometry moved 120,90 800x600", "geometry whole 0,0 1600x1200",
                                        "geometry back 120,90 800x600", "geometry whole-again 0,0 1600x1200",
                                        "geometry second 0,0 1600x1200", "geometry second-back 120,90 800x600",
                                        "geometry flag 0,0 1600x1200"}),
              steps)
        << run.output;
    ExpectTitleInWindow(shots + "/whole.xwd", 1600, 1200);
    ExpectTitleInWindow(shots + "/back.xwd", 800, 600);
    ExpectTitleInWindow(shots + "/second.xwd", 1600, 1200);
    ExpectTitleInWindow(shots + "/second-back.xwd", 800, 600);
}
} // namespace
