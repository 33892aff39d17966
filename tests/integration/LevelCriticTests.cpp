// The level critic (tools/LevelCritic) on data built from the repository's sources: the
// levels it has judged (the groups' and the bonus episodes') keep its rules with a small
// random set, a level whose time limit is loosened until a weaker build earns the
// solution's stars is named for it, and so are one with an object standing on its build grid
// and one whose solution wins as well without pressing the part the level introduces. A
// build fares alike whichever builds share its player process.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <ostream>
#include <regex>
#include <string>

namespace
{
// The levels reworked until the critic's rules hold for them, by episode, judged with 40 random
// builds; those whose builds that win with fewer than three stars all lie past the first 40
// random ones, and l24, whose short winged car that jumped its gap at three stars lay past
// them, are judged over all 300.
const char* const kJudgedFirstEpisode = "l01,l02,l03,l04,l06,l07,l16,l17,l18,l19,l20";
const char* const kJudgedOverTheFullRandomSet = "l05,l08,l09,l10,l12,l22,l24,l28";
const char* const kJudgedSecondEpisode = "l11,l13,l14,l15,l21,l23,l25,l26,l27,l29,l30";
// The bonus episodes' levels, judged as later levels (no first-block leniency).
const char* const kJudgedBonus = "b01,b02";
// The named levels of the game data's special list, judged as the first block of their own list.
const char* const kJudgedNamed = "s01,s02,s03";

// The sources' data folder built; empty when the build failed.
std::string BuildData(const std::string& sources, const char* tag)
{
    const std::string data = MakeTestTempDir(tag) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

ProgramRun RunCritic(const std::string& sources, const std::string& data, const std::string& options)
{
    return RunProgram(ZZ_PYTHON3, "'" ZZ_LEVEL_CRITIC "' --sources '" + sources + "' --data '" + data +
                                      "' --player '" ZZ_PLAYER_PROGRAM "' --data-builder '" ZZ_DATA_BUILDER_PROGRAM
                                      "' --jobs 4 " + options);
}

// The judged levels of one episode keep every rule; the summary places the named level in
// its episode's block.
void ExpectRulesKept(const char* levels, const char* tag, const std::string& summaryRow, int randomBuilds = 40)
{
    const std::string sources = CopyDataSources((std::string(tag) + "-sources").c_str());
    const std::string data = BuildData(sources, (std::string(tag) + "-data").c_str());
    ASSERT_FALSE(data.empty());
    const ProgramRun run = RunCritic(sources, data, "--random " + std::to_string(randomBuilds) + " --levels " + levels);
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(summaryRow)) << run.output;
}

// A copy of the data sources whose level file has `from` (which must be there) replaced by `to`.
std::string SourcesWithLevelEdit(const char* tag, const std::string& level, const std::string& from,
                                 const std::string& to)
{
    const std::string sources = CopyDataSources(tag);
    const std::string path = sources + "/levels/" + level + ".json";
    std::string text = ReadWhole(path);
    EXPECT_NE(std::string::npos, text.find(from)) << text;
    ReplaceAll(text, from, to);
    WriteFile(path, text);
    return sources;
}
// A shipped solution in a copy of the data sources: its units (x, y, part type, turn) and its
// presses file.
struct Unit
{
    int x, y, type, rot;
};
void WriteSolution(const std::string& sources, const std::string& level, std::initializer_list<Unit> units,
                   const std::string& presses)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ContraptionDataset>\n  <ContraptionDatasetList>\n";
    for (const Unit& u : units)
        xml += "    <ContraptionDatasetUnit x=\"" + std::to_string(u.x) + "\" y=\"" + std::to_string(u.y) +
               "\" partType=\"" + std::to_string(u.type) + "\" rot=\"" + std::to_string(u.rot) +
               "\" flipped=\"false\" />\n";
    xml += "  </ContraptionDatasetList>\n</ContraptionDataset>\n";
    WriteFile(sources + "/solutions/" + level + ".xml", xml);
    WriteFile(sources + "/solutions/" + level + ".json", presses);
}
} // namespace

TEST(LevelCriticTest, TheFirstEpisodesJudgedLevelsKeepEveryRule)
{
    ExpectRulesKept(kJudgedFirstEpisode, "level-critic-e1", "| l20 | e1 3 | won ");
}

TEST(LevelCriticTest, LevelsWhoseWeakerWinnersAreRareKeepEveryRuleOverTheFullRandomSet)
{
    ExpectRulesKept(kJudgedOverTheFullRandomSet, "level-critic-full", "| l08 | e1 2 | won ", 300);
}

TEST(LevelCriticTest, TheSecondEpisodesJudgedLevelsKeepEveryRule)
{
    ExpectRulesKept(kJudgedSecondEpisode, "level-critic-e2", "| l25 | e2 2 | won ");
}

TEST(LevelCriticTest, TheBonusLevelsKeepEveryRule)
{
    ExpectRulesKept(kJudgedBonus, "level-critic-bonus", "| b02 | bonus 2 | won ");
}

TEST(LevelCriticTest, TheNamedLevelsKeepEveryRule)
{
    ExpectRulesKept(kJudgedNamed, "level-critic-named", "| s03 | named 1 | won ", 300);
}

// l03's solution less its rear drive wheel still climbs, slower than the time limit allows:
// with the limit raised that build earns three stars too and the solution is no longer lean.
TEST(LevelCriticTest, ALoosenedTimeLimitBreaksTheLeanSolutionRule)
{
    const std::string sources = SourcesWithLevelEdit("level-critic-loose-sources", "l03",
                                                     R"("TimedChallenge", "members": {"limit": 7.5,)",
                                                     R"("TimedChallenge", "members": {"limit": 20,)");
    const std::string data = BuildData(sources, "level-critic-loose-data");
    ASSERT_FALSE(data.empty());
    const ProgramRun run = RunCritic(sources, data, "--random 20 --no-objects --levels l03");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("l03: the solution without the DriveWheel at 2,0 still earns 3 stars"))
        << run.output;
}

// l25's slingshot creature put back inside the build area, where it stood over the cells left
// of the pilot (drawn over the parts placed there, and met by the car as the run starts).
TEST(LevelCriticTest, AnObjectStandingOnTheBuildGridBreaksTheClearBuildAreaRule)
{
    const std::string sources = SourcesWithLevelEdit(
        "level-critic-grid-sources", "l25",
        R"("name": "Creature", "prefab": "SlingshotCreaturePrefab", "position": [-31.7, 9, 0])",
        R"("name": "Creature", "prefab": "SlingshotCreaturePrefab", "position": [-28.2, 9, 0])");
    const std::string data = BuildData(sources, "level-critic-grid-data");
    ASSERT_FALSE(data.empty());
    const ProgramRun run = RunCritic(sources, data, "--random 20 --no-objects --levels l25");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos,
              run.output.find("l25: the level's Slingshot/Creature (SlingshotCreaturePrefab) stands on the build cell -2,0"))
        << run.output;
}

// l02's car as it stood at the front of the grid, its engine pressed at once: it clears the
// gap only when the engine is already on as it drops onto the ground, so a player who presses
// a moment after the play tap falls into the gap.
TEST(LevelCriticTest, ASolutionThatWinsOnlyPressedAtOnceBreaksThePlayersTimingRule)
{
    const std::string sources = CopyDataSources("level-critic-timing-sources");
    WriteSolution(sources, "l02", {{0, 1, 5, 0}, {2, 1, 5, 0}, {1, 1, 10, 0}, {0, 0, 8, 0}, {2, 0, 8, 0}, {2, 1, 16, 0}},
                  R"({"tray": [10, 5, 8, 16], "presses": [{"time": 0, "category": 16, "facing": 0}]})");
    const std::string data = BuildData(sources, "level-critic-timing-data");
    ASSERT_FALSE(data.empty());
    const ProgramRun run = RunCritic(sources, data, "--random 20 --no-objects --levels l02");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("| l02 | e1 1 | won 5.59 s 3* (6 parts) |")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("l02: the solution with its presses 0.4 s later fails")) << run.output;
}

// A car for l28 that carries its hook under the pilot, fired late: the hook lifts the car's
// front over the kerb as it drives and the car drops onto the island whether or not the hook
// is fired, so the level no longer asks for the hook it introduces (with the 4 s three-star
// time the level had then).
TEST(LevelCriticTest, ASolutionThatWinsWithoutPressingItsIntroducedPartBreaksTheUsedPartRule)
{
    const std::string sources = SourcesWithLevelEdit("level-critic-unpressed-sources", "l28",
                                                     R"("TimedChallenge", "members": {"limit": 2.2,)",
                                                     R"("TimedChallenge", "members": {"limit": 4,)");
    WriteSolution(sources, "l28", {{0, 1, 5, 0}, {1, 1, 10, 0}, {0, 1, 16, 0}, {-1, 1, 27, 0}, {1, 0, 31, 3}},
                  R"({"tray": [10, 5, 16, 27, 31], "presses": [{"time": 0, "category": 27, "facing": 0}, )"
                  R"({"time": 2.5, "category": 31, "facing": 3}], "taps": [{"x": 1, "y": 0, "taps": 2}]})");
    const std::string data = BuildData(sources, "level-critic-unpressed-data");
    ASSERT_FALSE(data.empty());
    const ProgramRun run = RunCritic(sources, data, "--random 20 --no-objects --levels l28");
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("| l28 | e2 3 | won 3.46 s 3* (5 parts) |")) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("l28: the solution without pressing its Hook still earns 3 stars"))
        << run.output;
}

namespace
{
// What a build's line or its results entry says: completed, time, stars and whether the run
// found the secret box.
struct Fared
{
    bool completed = false;
    double time = -1.0;
    int stars = -1;
    bool secret = false;
    bool operator==(const Fared&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Fared& f)
{
    return out << (f.completed ? "completed " : "failed ") << f.time << " s " << f.stars << "*"
               << (f.secret ? " secret found" : "");
}

// Each build of a results file with how it fared.
std::map<std::string, Fared> ResultEntries(const std::string& results)
{
    std::map<std::string, Fared> entries;
    const std::regex entry(
        R"re(\{"name": "([^"]+)"[^{}]*"result": \[(true|false), ([0-9.]+), ([0-3])\], "found": \[([^\]]*)\]\})re");
    for (auto it = std::sregex_iterator(results.begin(), results.end(), entry); it != std::sregex_iterator(); ++it)
        entries[(*it)[1]] = {(*it)[2] == "true", std::stod((*it)[3]), std::stoi((*it)[4]),
                             (*it)[5].str().find("\"secret\"") != std::string::npos};
    return entries;
}

// How the build in the file fares played alone, in a player process of its own; with a
// failure noted when its line does not show.
Fared FaredAlone(const std::string& data, const std::string& level, const std::string& buildFile)
{
    const ProgramRun alone = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -nographics -datafolder '" + data + "' -level " +
                                                               level + " -build '" + buildFile + "' -savefolder '" +
                                                               MakeTestTempDir("level-critic-alone-save") + "'");
    std::smatch line;
    const std::regex lineForm("level=" + level +
                              R"re( build=\S+ outcome=(completed|failed) time=([0-9.]+) stars=([0-3])( found=\S*secret)?)re");
    EXPECT_TRUE(std::regex_search(alone.output, line, lineForm)) << alone.output;
    if (line.empty())
        return {};
    return {line[1] == "completed", std::stod(line[2]), std::stoi(line[3]), line[4].matched};
}
} // namespace

// A secret box found in l05 stays hidden for the rest of the player's process, and the
// wheels' ground ray then meets no box where it stood. rand-144 drives into the box: played
// alone it fails at 15.32 s, and it must fare so too at the end of one list of all the random
// builds, after several that find the box (where it met the level without its box and failed
// at 19.26 s).
TEST(LevelCriticTest, ABuildFaresAfterBuildsThatFoundTheSecretBoxAsItDoesAlone)
{
    const std::string sources = CopyDataSources("level-critic-secret-sources");
    const std::string data = BuildData(sources, "level-critic-secret-data");
    ASSERT_FALSE(data.empty());
    const std::string work = MakeTestTempDir("level-critic-secret-work");
    const ProgramRun run = RunCritic(sources, data,
                                     "--random 145 --chunk 145 --no-objects --levels l05 --keep '" + work +
                                         "/kept' --results '" + work + "/results.json'");
    const std::map<std::string, Fared> shared = ResultEntries(ReadWhole(work + "/results.json"));
    ASSERT_EQ(1U, shared.count("rand-144")) << run.output;
    EXPECT_TRUE(std::any_of(shared.begin(), shared.end(), [](const auto& build)
                            { return build.first.rfind("rand-", 0) == 0 && build.first != "rand-144" && build.second.secret; }))
        << "no random build before rand-144 finds the box";

    const Fared played = FaredAlone(data, "l05", work + "/kept/l05/rand-144.xml");
    EXPECT_TRUE(played.secret);
    EXPECT_EQ(played, shared.at("rand-144"));
}

// The builds the rules look at one by one share their player processes, one after the
// other in the level: each fares there as it does alone, failed runs before it or not. l16's
// solution less its release and b02's less its rocket stop short a frame apart when the run's
// times are met by the clock's last bits.
TEST(LevelCriticTest, TheSingleBuildsFareInTheirSharedListsAsTheyDoAlone)
{
    const std::string sources = CopyDataSources("level-critic-singles-sources");
    const std::string data = BuildData(sources, "level-critic-singles-data");
    ASSERT_FALSE(data.empty());
    for (const char* level : {"l16", "b02"})
    {
        const std::string work = MakeTestTempDir("level-critic-singles-work");
        const ProgramRun run = RunCritic(sources, data,
                                         std::string("--random 0 --no-objects --levels ") + level + " --keep '" + work +
                                             "/kept' --results '" + work + "/results.json'");
        const std::map<std::string, Fared> shared = ResultEntries(ReadWhole(work + "/results.json"));
        ASSERT_GT(shared.size(), 10U) << run.output;
        for (const auto& [build, fared] : shared)
            EXPECT_EQ(FaredAlone(data, level, work + "/kept/" + level + "/" + build + ".xml"), fared)
                << level << " " << build;
    }
}
