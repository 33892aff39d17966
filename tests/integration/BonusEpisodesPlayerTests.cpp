// The bonus episodes in the real headless player with the shipped data: the group selection's
// bonus button opens the episode selection screen (the episode set's two episodes, each with
// its title and the player's stars against its total; the second opens once ten secret boxes
// are found, and before that shows the secrets found and, pressed, how it opens), its back
// button returns to the group selection, an episode's button starts the episode's level in the
// shared level scene, and leaving the level from its pause menu comes back to the episode
// selection. Each bonus level also opens straight from the command line (-level) and plays the
// builds it is given there, a car that falls into Dusk Road's pit comes to rest on the rubble
// heap there, a build that fails a level finds the secret hidden off its solution's way, and
// Sunset Slope's decoration looks the same merged by its scenery combiner and apart.

#include "game/flow/ProgressKeys.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace BonusEpisodesRun
{
constexpr float kPixelsPerUnit = 38.4F;
// Where the buttons stand, in units from the screen's centre: the title's play button, the
// group selection's bonus button (anchored 3 units in from the right edge, 2 up from the
// bottom), the back button, the second episode's button, and in the level the pause button
// and the pause menu's button to the level's selection.
constexpr float kPlay[2] = {0.0F, -4.0F};
constexpr float kBonus[2] = {10.333F, -8.0F};
constexpr float kBack[2] = {-11.0F, -8.0F};
constexpr float kSecondEpisode[2] = {4.0F, 0.0F};
constexpr float kPause[2] = {-11.0F, 8.05F};
constexpr float kLeave[2] = {4.8F, -0.6F};
// The button of the hint dialog a locked second episode opens.
constexpr float kHintClose[2] = {0.0F, -1.6F};
// The secret boxes found that open the second episode.
constexpr int kSecretsThatOpen = 10;
// The start of a level's found flag for its secret box, as the progress stores it.
const std::string kSecretFoundPrefix = "secret_box_";
constexpr int kEpisodesShot = 680;
constexpr int kBackShot = 880;
constexpr int kLevelShot = 1650;
constexpr int kReturnShot = 2040;
constexpr int kLastFrame = 2100;

std::string Tap(int frame, const float (&at)[2])
{
    return TapLines(frame, at[0], at[1], kPixelsPerUnit);
}

TEST(BonusEpisodesPlayerTest, TheGroupSelectionOpensTheEpisodesWhoseButtonsStartTheirLevelsAndBackReturns)
{
    const std::string folder = MakeTestTempDir("bonus-episodes-run");
    const std::string save = folder + "/save";
    const std::string shots = folder + "/shots";
    fs::create_directories(save);
    fs::create_directories(shots);
    ASSERT_TRUE(WriteSavedProgress(save, {{ProgressKeys::kBoxTally, kSecretsThatOpen}}));
    const std::string touches = folder + "/touches.txt";
    WriteFile(touches, Tap(300, kPlay) + Tap(500, kBonus) + Tap(700, kBack) + Tap(900, kBonus) +
                           Tap(1100, kSecondEpisode) + Tap(1660, kPause) + Tap(1810, kLeave));
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + save +
                               "' -frames " + std::to_string(kLastFrame) + " -touchscript '" + touches +
                               "' -screenshot '" + shots + "' -screenshot-frames " + std::to_string(kEpisodesShot) +
                               "," + std::to_string(kBackShot) + "," + std::to_string(kLevelShot) +
                               "," + std::to_string(kReturnShot));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("LevelPrefabSpawner")) << "the episode's level is found";
    // The episodes under their title on the evening backdrop, the second open (its stars, no
    // lock); then the group selection with its bonus button; then the second episode's level
    // in its build view.
    const std::string episodes = shots + "/frame-0" + std::to_string(kEpisodesShot) + ".png";
    ExpectSmallReference(episodes, "bonus-episodes.png");
    ExpectPictureInShot(episodes, "secrets-episode-open.png");
    EXPECT_FALSE(PictureInShot(episodes, "secrets-episode-locked.png"));
    ExpectSmallReference(shots + "/frame-0" + std::to_string(kBackShot) + ".png", "bonus-back-to-groups.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kLevelShot) + ".png", "bonus-second-episode.png");
    // The screen registered its scene as the current group: leaving the level comes back to it.
    ExpectSmallReference(shots + "/frame-" + std::to_string(kReturnShot) + ".png", "bonus-episodes.png");
}

// One secret short of the ten the second episode needs: its button stays locked with the
// secrets found against the ten; under the shipped no-currency setting a press starts no level
// and offers no purchase but tells how the episode opens, and the dialog's button closes it.
TEST(BonusEpisodesPlayerTest, TheSecondEpisodeStaysLockedBelowTenSecretsAndAPressTellsHowItOpens)
{
    const std::string folder = MakeTestTempDir("bonus-secrets-locked");
    const std::string save = folder + "/save";
    const std::string shots = folder + "/shots";
    fs::create_directories(shots);
    ASSERT_TRUE(WriteSavedProgress(save, {{ProgressKeys::kBoxTally, kSecretsThatOpen - 1}}));
    const std::string touches = folder + "/touches.txt";
    WriteFile(touches, Tap(300, kPlay) + Tap(500, kBonus) + Tap(700, kSecondEpisode) + Tap(900, kHintClose));
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + save +
                                          "' -frames 1000 -touchscript '" + touches + "' -screenshot '" + shots +
                                          "' -screenshot-frames 680,780,980");
    ASSERT_EQ(0, run.status) << run.output;
    const std::string locked = shots + "/frame-0680.png";
    ExpectPictureInShot(locked, "secrets-episode-locked.png");
    EXPECT_FALSE(PictureInShot(locked, "secrets-episode-open.png"));
    ExpectPictureInShot(shots + "/frame-0780.png", "secrets-hint.png");
    const std::string closed = shots + "/frame-0980.png";
    ExpectPictureInShot(closed, "secrets-episode-locked.png");
    EXPECT_FALSE(PictureInShot(closed, "secrets-hint.png"));
}

// Each secret box off a solution's way lies where a build that fails its level goes: the
// solution less one of its parts, or with its presses changed; the run counts the secret and
// remembers it for the level (stored with the progress once the level's solution, played next,
// completes the level).
TEST(BonusEpisodesPlayerTest, EachSecretOffTheSolutionsWayIsFoundByABuildThatFailsItsLevel)
{
    struct Case
    {
        const char* level;
        int droppedUnit; // the solution's unit left out, -1 for none
        const char* presses; // the failing build's presses file, empty for the solution's
    };
    const Case cases[] = {
        {"l05", 4, ""},  // without its rear wheel: it drops into the pit
        // its rocket never turned, nose up: it lifts the car's tail into the box and the car
        // never gets under way
        {"l09", -1,
         R"({"tray": [10, 5, 7, 17], "presses": [{"time": 0, "category": 17, "facing": -1}], "taps": [{"x": 2, "y": 0, "taps": 0}]})"},
        {"l10", 1, ""},  // without the frame behind the pilot's: its front half, shorter than the gap, drops into the pit
        {"l14", 1, ""},  // without its lower frame: it drops into the pit before the ledge
        // without the frame between the pilot and the engine, the engine started late: the
        // pilot's half drops in unpowered
        {"l24", 1, R"({"tray": [10, 5, 8, 16, 21], "presses": [{"time": 1.8, "category": 16, "facing": 0}]})"},
        {"l25", 8, ""},  // without its rear wing: it falls short of the far side, into the pit
        {"l27", 6, ""},  // without a balloon: it stays below the wall, at its foot
        // its hook never fired: the car tips over the kerb and drops onto the pit floor short of
        // the island
        {"l28", -1,
         R"({"tray": [10, 5, 16, 27, 31], "presses": [{"time": 0, "category": 27, "facing": 0}], )"
         R"("taps": [{"x": 4, "y": 0, "taps": 1}]})"},
        // without its rear rocket and the other never fired: it drops into the pit
        {"b01", 0, R"({"tray": [10, 5, 7, 8, 16, 17], "presses": [{"time": 0, "category": 16, "facing": 0}]})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        const std::string level = c.level;
        const std::string folder = MakeTestTempDir(("secret-" + level).c_str());
        const std::string save = folder + "/save";
        fs::create_directories(save);
        const std::string solutions = TestSourceDir() + "/data/solutions/" + level;
        for (const char* suffix : {".xml", ".json"})
            fs::copy_file(solutions + suffix, folder + "/" + level + suffix);
        std::istringstream solution(ReadWhole(solutions + ".xml"));
        std::string failing;
        int unit = 0;
        for (std::string line; std::getline(solution, line);)
            if (line.find("<ContraptionDatasetUnit") == std::string::npos || unit++ != c.droppedUnit)
                failing += line + "\n";
        WriteFile(folder + "/failing.xml", failing);
        WriteFile(folder + "/failing.json", *c.presses != '\0' ? std::string(c.presses) : ReadWhole(solutions + ".json"));
        WriteFile(folder + "/list.txt", "failing.xml\n" + level + ".xml\n");
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" +
                                                                 save + "' -level " + level + " -build '" + folder + "/list.txt'");
        EXPECT_NE(std::string::npos, run.output.find("level=" + level + " build=failing outcome=failed")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("level=" + level + " build=" + level + " outcome=completed"))
            << run.output;
        const std::map<std::string, std::string> saved = ReadSavedProgress(save);
        EXPECT_EQ("1", SavedValue(saved, ProgressKeys::kBoxTally));
        EXPECT_EQ("True", SavedValue(saved, kSecretFoundPrefix + level));
    }
}

// The bonus levels are no group's levels: -level finds them among the episodes and the level
// line of the given build comes out, as for a group's level (the title stayed up before).
TEST(BonusEpisodesPlayerTest, ABonusLevelNamedOnTheCommandLineOpensAndPlaysTheGivenBuild)
{
    const std::vector<std::string> levels = {"b01", "b02"};
    for (const std::string& level : levels)
    {
        SCOPED_TRACE(level);
        const std::string folder = MakeTestTempDir(("bonus-command-line-" + level).c_str());
        const std::string save = folder + "/save";
        fs::create_directories(save);
        const std::string list = WritePilotOnlyBuild(folder);
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                                 "/Data' -savefolder '" + save + "' -level " + level +
                                                                 " -build '" + list + "'");
        EXPECT_EQ(std::string::npos, run.output.find("-level: no group")) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("level=" + level + " build=pilot outcome=failed")) << run.output;
    }
}
// Dusk Road's rubble heap is ground shaped when the level starts, with its body from the
// generated collider: an engine car without wings drops into the pit, and its pilot comes to
// rest on the heap's slope, above the pit floor's grass.
TEST(BonusEpisodesPlayerTest, ACarFallingIntoDuskRoadsPitComesToRestOnTheRubbleHeap)
{
    const std::string folder = MakeTestTempDir("bonus-rubble-heap");
    const std::string save = folder + "/save";
    fs::create_directories(save);
    std::string units;
    for (const char* unit : {R"(x="-1" y="1" partType="5")", R"(x="-1" y="1" partType="16")", R"(x="0" y="1" partType="10")",
                             R"(x="1" y="1" partType="5")", R"(x="-1" y="0" partType="23")", R"(x="1" y="0" partType="23")"})
        units += std::string("    <ContraptionDatasetUnit ") + unit + " rot=\"0\" flipped=\"false\" />\n";
    WriteFile(folder + "/car.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n"
                                   "  <ContraptionDatasetList>\n" +
                                       units + "  </ContraptionDatasetList>\n</ContraptionDataset>\n");
    WriteFile(folder + "/car.json", R"({"tray": [10, 5, 7, 16, 23, 17, 21], "presses": [{"time": 0, "category": 16, "facing": 0}]})");
    for (const char* file : {"b01.xml", "b01.json"})
        fs::copy_file(TestSourceDir() + "/data/solutions/" + file, folder + "/" + file);
    WriteFile(folder + "/list.txt", "car.xml\nb01.xml\n");
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" +
                                                             save + "' -level b02 -build '" + folder + "/list.txt' -screenshot '" +
                                                             folder + "/shots' -screenshot-frames 500");
    EXPECT_EQ(std::string::npos, run.output.find("GeneratedMeshCollider")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("level=b02 build=car outcome=failed")) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ExpectPictureInShot(folder + "/shots/frame-0500.png", "dusk-road-rubble-heap.png");
}

// Sunset Slope's decoration is drawn in its build view, and the frame is the same whether the
// level's scenery combiner merges the pieces or the level is built without the combiner (the
// merge saves draws, it changes no look).
TEST(BonusEpisodesPlayerTest, SunsetSlopesDecorationLooksTheSameMergedAndApart)
{
    const std::string folder = MakeTestTempDir("bonus-scenery");
    const std::string sources = folder + "/sources";
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive);
    const std::string levelFile = sources + "/levels/b01.json";
    std::string level = ReadWhole(levelFile);
    const std::string combiner = R"(,
    {"name": "Scenery Combiner", "prefab": "SceneryCombinerPrefab"})";
    const size_t at = level.find(combiner);
    ASSERT_NE(std::string::npos, at) << "the shipped level places its combiner";
    WriteFile(levelFile, level.erase(at, combiner.size()));
    const std::string apartData = folder + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + apartData + "'");
    ASSERT_EQ(0, build.status) << build.output;
    fs::copy(TestBuildDir() + "/Data/Raw", apartData + "/Raw",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    constexpr int kBuiltShot = 100;
    for (const std::string& data : {TestBuildDir() + "/Data", apartData})
    {
        SCOPED_TRACE(data);
        const std::string shots = MakeTestTempDir("bonus-scenery-shots");
        const std::string save = MakeTestTempDir("bonus-scenery-save");
        const ProgramRun run = RunProgram(
            ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" + save +
                                   "' -level b01 -screenshot '" + shots + "' -screenshot-frames " +
                                   std::to_string(kBuiltShot));
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("level=b01 build=b01 outcome=completed")) << run.output;
        ExpectSmallReference(shots + "/frame-0" + std::to_string(kBuiltShot) + ".png", "bonus-first-level-scenery.png");
    }
}
} // namespace BonusEpisodesRun
