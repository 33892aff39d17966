// Reading an episode's solutions: the episode file, saved-contraption records and the
// control presses, the tray order, and the faults each reader refuses with a message.

#include "Classes/LevelSolution.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
// Feeds small JSON and XML texts to the solution readers and checks both what they fill in and
// what they refuse. The parsers take a string and write a result and an error message through
// their arguments; the loaders do the same from files written into a temporary folder, joining a
// parts record with the presses beside it. Where a message is checked, only a fragment is looked
// for, so its wording may change as long as it still names the key, cell or file at fault.
// TrayOrder turns the parts and an optional tray into a list of part types. The last test stands
// apart and searches the player's help text for the screenshot names.
TEST(LevelSolutionTest, ReadsTheEpisodeFileWithItsDefaults)
{
    EpisodeSolution episode;
    std::string error;
    ASSERT_TRUE(ParseEpisodeFile(R"({"group": "e1", "levels": ["l01", "l02"]})", episode, error)) << error;
    EXPECT_EQ("e1", episode.group);
    EXPECT_EQ(0, episode.groupButton);
    EXPECT_FLOAT_EQ(60.0F, episode.timeBudget);
    ASSERT_EQ(2U, episode.levels.size());
    EXPECT_EQ("l02", episode.levels[1].level);
    // Parses into the episode that already holds two levels. The count of one below shows that a
    // second read replaces the list instead of adding to it.
    ASSERT_TRUE(ParseEpisodeFile(R"({"group": "e1", "groupButton": 2, "timeBudget": 12.5, "levels": ["a"]})", episode,
                                 error));
    EXPECT_EQ(2, episode.groupButton);
    EXPECT_FLOAT_EQ(12.5F, episode.timeBudget);
    EXPECT_EQ(1U, episode.levels.size());
}

TEST(LevelSolutionTest, RefusesEpisodeFilesItCannotPlay)
{
    // Each row breaks one rule and gives a piece of the message it must produce. Level names are
    // limited in their characters because they become file names in the episode's folder, so
    // "../l01" would lead out of it. The row that expects '}' lacks its closing brace.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"levels": ["l01"]})", "\"group\""},
        {R"({"group": "e1", "levels": []})", "\"levels\""},
        {R"({"group": "e1", "levels": ["../l01"]})", "letters, digits"},
        {R"({"group": "e1", "levels": ["l01"], "timeBudget": 0})", "timeBudget"},
        {R"({"group": "e1", "levels": ["l01"], "groupButton": 1.5})", "groupButton"},
        {R"({"group": "e1", "levels": ["l01"])", "'}'"},
        {R"([1, 2])", "an object"},
    };
    for (const auto& c : cases)
    {
        // Declared inside the loop so that no row can pass on a message left by the row before.
        EpisodeSolution episode;
        std::string error;
        EXPECT_FALSE(ParseEpisodeFile(c.text, episode, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << ": " << error;
    }
}

// Several episodes: the outer time budget and screen wait are each episode's defaults, an
// episode's own win; the one-episode form reads as a list of one; faults name the episode.
TEST(LevelSolutionTest, ReadsAnEpisodeListWithSharedDefaults)
{
    std::vector<EpisodeSolution> episodes;
    std::string error;
    // e1 gives neither value and takes 20 and 5 from outside; e2 gives only a budget, so it keeps
    // its 9 and still takes the 5.
    ASSERT_TRUE(ParseEpisodeList(R"({"timeBudget": 20, "screenWait": 5, "episodes": [
        {"group": "e1", "levels": ["l01"]},
        {"group": "e2", "groupButton": 1, "timeBudget": 9, "levels": ["l11", "l12"]}]})",
                                 episodes, error))
        << error;
    ASSERT_EQ(2U, episodes.size());
    EXPECT_EQ("e1", episodes[0].group);
    EXPECT_FLOAT_EQ(20.0F, episodes[0].timeBudget);
    EXPECT_FLOAT_EQ(5.0F, episodes[0].screenWait);
    EXPECT_EQ(1, episodes[1].groupButton);
    EXPECT_FLOAT_EQ(9.0F, episodes[1].timeBudget);
    EXPECT_FLOAT_EQ(5.0F, episodes[1].screenWait);
    ASSERT_EQ(2U, episodes[1].levels.size());
    EXPECT_EQ("l12", episodes[1].levels[1].level);

    // The vector still holds two episodes here; the size of one below shows that the list is
    // replaced.
    ASSERT_TRUE(ParseEpisodeList(R"({"group": "e1", "levels": ["l01"]})", episodes, error)) << error;
    ASSERT_EQ(1U, episodes.size());
    EXPECT_EQ("e1", episodes[0].group);

    // The third row leaves the group out of its second entry: the message counts episodes from
    // one, hence "episode 2". A budget of zero is refused in the outer object just as it is inside
    // an episode.
    const struct
    {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"episodes": []})", "one episode or more"},
        {R"({"episodes": [{"group": "e1", "levels": ["l01"]}, {"group": "e1", "levels": ["l02"]}]})", "twice"},
        {R"({"episodes": [{"group": "e1", "levels": ["l01"]}, {"levels": ["l02"]}]})", "episode 2: "},
        {R"({"timeBudget": 0, "episodes": [{"group": "e1", "levels": ["l01"]}]})", "timeBudget"},
        {R"({"episodes": ["e1"]})", "is an object"},
    };
    for (const auto& c : cases)
    {
        EXPECT_FALSE(ParseEpisodeList(c.text, episodes, error)) << c.text;
        EXPECT_NE(std::string::npos, error.find(c.message)) << c.text << ": " << error;
    }
}

TEST(LevelSolutionTest, ReadsTheRecordsPartsWithTheirCellsAndTurns)
{
    // The units cover a negative cell, a rotation beyond a full turn (5 is 4 + 1, so one quarter
    // turn remains) and, in the last one, missing rot and flipped attributes, which must read as 0
    // and false.
    const std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<ContraptionDataset>
  <ContraptionDatasetList>
    <ContraptionDatasetUnit x="0" y="0" partType="27" rot="0" flipped="false" />
    <ContraptionDatasetUnit x="-2" y="1" partType="5" rot="5" flipped="true" />
    <ContraptionDatasetUnit x="1" y="3" partType="10" />
  </ContraptionDatasetList>
</ContraptionDataset>)";
    std::vector<SolutionPart> parts;
    std::string error;
    ASSERT_TRUE(ParseContraptionRecord(xml, parts, error)) << error;
    ASSERT_EQ(3U, parts.size());
    EXPECT_EQ(-2, parts[1].x);
    EXPECT_EQ(1, parts[1].y);
    EXPECT_EQ(5, parts[1].partType);
    EXPECT_EQ(1, parts[1].rotation) << "five quarter turns are one";
    EXPECT_EQ(1, parts[1].taps) << "one tap a quarter turn";
    EXPECT_TRUE(parts[1].flipped);
    EXPECT_EQ(0, parts[2].rotation);
    EXPECT_FALSE(parts[2].flipped);

    EXPECT_FALSE(ParseContraptionRecord("<ContraptionDataset></ContraptionDataset>", parts, error));
    EXPECT_NE(std::string::npos, error.find("no parts"));
    // Parts are counted from one in messages, so the only unit, whose x is not a number, is "part
    // 1".
    EXPECT_FALSE(ParseContraptionRecord(R"(<ContraptionDataset><ContraptionDatasetUnit x="a" y="0" partType="1"/>)",
                                        parts, error));
    EXPECT_NE(std::string::npos, error.find("part 1"));
    EXPECT_FALSE(ParseContraptionRecord("<other/>", parts, error));
}

TEST(LevelSolutionTest, ReadsPressesAsAListOrWithTheTrayAndBudget)
{
    LevelSolution level;
    std::string error;
    // The later press is written first on purpose: 2.5 then 0.5 must come out as 0.5 then 2.5. The
    // bare list form has no place for a tray, which therefore stays empty.
    ASSERT_TRUE(ParsePresses(R"([{"time": 2.5, "category": 27, "facing": 0}, {"time": 0.5, "category": 16, "facing": -1}])",
                             level, error))
        << error;
    ASSERT_EQ(2U, level.presses.size());
    EXPECT_FLOAT_EQ(0.5F, level.presses[0].time) << "in time order";
    EXPECT_EQ(-1, level.presses[0].facing);
    EXPECT_EQ(27, level.presses[1].category);
    EXPECT_TRUE(level.tray.empty());

    // The same level is read again, and an empty list of presses must clear the two from the first
    // read.
    ASSERT_TRUE(ParsePresses(R"({"presses": [], "tray": [10, 5], "timeBudget": 8})", level, error)) << error;
    EXPECT_TRUE(level.presses.empty());
    EXPECT_EQ((std::vector<int>{10, 5}), level.tray);
    EXPECT_FLOAT_EQ(8.0F, level.timeBudget);

    // In order: a negative time, a press without a category, an object without presses, a tray
    // entry that is not a number, and a list that breaks off.
    for (const char* bad : {R"([{"time": -1, "category": 1, "facing": 0}])", R"([{"time": 1, "facing": 0}])",
                            R"({"tray": [1]})", R"({"presses": [], "tray": ["a"]})", "[1,"})
        EXPECT_FALSE(ParsePresses(bad, level, error)) << bad;
}

// A part the game turns toward its neighbour on placing needs fewer taps than its quarter
// turns: the presses file gives them by the part's cell.
TEST(LevelSolutionTest, TheTapsOfAPlacedPartCanBeGivenByItsCell)
{
    LevelSolution level;
    // Filled by position, so it depends on the field order of SolutionPart: cell x and y, part
    // type, the rotation and taps (both 3 in the second part), then flipped. The second part sits
    // in cell 2,0, which the entry below addresses.
    level.parts = {{0, 1, 5, 0, 0, false}, {2, 0, 13, 3, 3, false}};
    std::string error;
    ASSERT_TRUE(ParsePresses(R"({"presses": [], "taps": [{"x": 2, "y": 0, "taps": 7}]})", level, error)) << error;
    EXPECT_EQ(7, level.parts[1].taps) << "a diagonal part turns through eight rotations";
    EXPECT_EQ(3, level.parts[1].rotation) << "the record's turns stay";
    EXPECT_EQ(0, level.parts[0].taps);

    // Cell 5,0 holds no part; 8 taps is one past the highest count, as eight rotations lead back
    // to the start; and the last row gives an object where a list belongs.
    for (const char* bad : {R"({"presses": [], "taps": [{"x": 5, "y": 0, "taps": 1}]})",
                            R"({"presses": [], "taps": [{"x": 2, "y": 0, "taps": 8}]})",
                            R"({"presses": [], "taps": {"x": 2}})"})
    {
        EXPECT_FALSE(ParsePresses(bad, level, error)) << bad;
        EXPECT_NE(std::string::npos, error.find("taps")) << error;
    }
    // The loop leaves the message of its last row behind, so the row with the empty cell is parsed
    // once more to look at its own message.
    ASSERT_FALSE(ParsePresses(R"({"presses": [], "taps": [{"x": 5, "y": 0, "taps": 1}]})", level, error));
    EXPECT_NE(std::string::npos, error.find("5,0")) << "names the empty cell: " << error;
}

TEST(LevelSolutionTest, TheTrayOrderIsTheLevelsOrElseAscendingPartTypes)
{
    LevelSolution level;
    // Type 27 occurs twice among the parts but once in the order: the tray has one entry for each
    // type, not for each part.
    level.parts = {{0, 0, 27}, {1, 0, 5}, {2, 0, 27}, {0, 1, 10}};
    EXPECT_EQ((std::vector<int>{5, 10, 27}), TrayOrder(level));
    level.tray = {27, 10, 5};
    EXPECT_EQ((std::vector<int>{27, 10, 5}), TrayOrder(level));
    // Written over a list that holds an earlier order.
    std::vector<int> order = {1, 2, 3, 4, 5};
    // The old list has five entries and the result three, so anything left over from before would
    // show up in the comparison.
    TrayOrder(level, order);
    EXPECT_EQ((std::vector<int>{27, 10, 5}), order);
    // An empty tray counts as none given, which brings back the ascending order.
    level.tray.clear();
    TrayOrder(level, order);
    EXPECT_EQ((std::vector<int>{5, 10, 27}), order);
}

// Replaces the whole file, so a test can rewrite the same path with a shorter text. The stream is
// a temporary that closes at the end of the statement, which puts the text on disk before a loader
// opens it.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(LevelSolutionTest, LoadsAnEpisodeFolderAndNamesTheFileAtFault)
{
    const std::string folder = MakeTestTempDir("level-solution-folder");
    // The level name "a" selects the files: its parts come from a.xml and its presses from a.json
    // in the same folder.
    WriteText(folder + "/episode.json", R"({"group": "t", "levels": ["a"]})");
    WriteText(folder + "/a.xml", R"(<ContraptionDataset><ContraptionDatasetUnit x="1" y="2" partType="5"/></ContraptionDataset>)");
    WriteText(folder + "/a.json", R"([{"time": 1, "category": 5, "facing": 0}])");
    EpisodeSolution episode;
    std::string error;
    ASSERT_TRUE(LoadEpisodeSolution(folder, episode, error)) << error;
    ASSERT_EQ(1U, episode.levels.size());
    EXPECT_EQ(1U, episode.levels[0].parts.size());
    EXPECT_EQ(1U, episode.levels[0].presses.size());

    // The record still holds a part of type 5 while this tray lists only 10. A given tray has to
    // cover the record's part types, and the message names the one left out.
    WriteText(folder + "/a.json", R"({"presses": [], "tray": [10]})");
    EXPECT_FALSE(LoadEpisodeSolution(folder, episode, error));
    EXPECT_NE(std::string::npos, error.find("part type 5")) << error;
    // The presses file is still the faulty one, yet the message must now name the absent record.
    std::remove((folder + "/a.xml").c_str());
    EXPECT_FALSE(LoadEpisodeSolution(folder, episode, error));
    EXPECT_NE(std::string::npos, error.find("a.xml")) << error;
}
// Builds for one level: a record alone (its presses beside it when there), or a list of
// records relative to the list's folder, each named by its file; faults name the file.
TEST(LevelSolutionTest, LoadsTheBuildsOfALevelFromARecordOrAList)
{
    const std::string folder = MakeTestTempDir("level-builds");
    // Left without its closing tag so that each record below can add another part or simply end.
    const std::string unit = R"(<ContraptionDataset><ContraptionDatasetUnit x="0" y="0" partType="10"/>)";
    WriteText(folder + "/car.xml", unit + R"(<ContraptionDatasetUnit x="1" y="0" partType="27"/></ContraptionDataset>)");
    WriteText(folder + "/car.json", R"({"tray": [10, 27], "presses": [{"time": 0, "category": 27, "facing": -1}]})");
    WriteText(folder + "/alone.xml", unit + "</ContraptionDataset>");
    std::vector<LevelSolution> builds;
    std::string error;
    // The build takes its name from the file without the extension, while the level is the name
    // passed in.
    ASSERT_TRUE(LoadLevelBuilds("l07", folder + "/car.xml", builds, error)) << error;
    ASSERT_EQ(1U, builds.size());
    EXPECT_EQ("car", builds[0].build);
    EXPECT_EQ("l07", builds[0].level);
    ASSERT_EQ(1U, builds[0].presses.size());
    EXPECT_EQ(-1, builds[0].presses[0].facing);

    // The comment and the blank line yield no builds, and the other lines keep their order, so
    // alone.xml is the second build.
    WriteText(folder + "/list.txt", "# two builds\ncar.xml\n\nalone.xml\n");
    ASSERT_TRUE(LoadLevelBuilds("l07", folder + "/list.txt", builds, error)) << error;
    ASSERT_EQ(2U, builds.size());
    EXPECT_EQ("alone", builds[1].build);
    EXPECT_TRUE(builds[1].presses.empty()) << "no presses file: no presses";
    EXPECT_EQ((std::vector<int>{10}), TrayOrder(builds[1]));

    // The first list fails on its second entry although the first is good. The second names a file
    // that exists but is no record. The third holds no entry at all, so the list itself is named.
    const struct
    {
        const char* list;
        const char* named;
    } faults[] = {{"car.xml\ngone.xml\n", "gone.xml"}, {"car.json\n", "car.json"}, {"# nothing\n", "list.txt"}};
    for (const auto& fault : faults)
    {
        WriteText(folder + "/list.txt", fault.list);
        EXPECT_FALSE(LoadLevelBuilds("l07", folder + "/list.txt", builds, error)) << fault.list;
        EXPECT_NE(std::string::npos, error.find(fault.named)) << error;
    }
}
} // namespace

#include "Classes/DriverNames.h"
#include "Classes/PlayerOptions.h"

namespace
{
TEST(LevelSolutionTest, TheHelpTextNamesEveryScreenshotOfAnAutomatedRun)
{
    const std::string help = PlayerHelpText();
    // Adding 2 skips the first two characters of a format string, so the help text has to contain
    // only what follows them. A format with a prefix of another length would need another offset
    // here.
    for (const char* name : {DriverNames::kShotTitle, DriverNames::kShotGroups, DriverNames::kShotSelection,
                             DriverNames::kShotBuiltFormat + 2, DriverNames::kShotRunFormat + 2,
                             DriverNames::kShotResultFormat + 2})
        EXPECT_NE(std::string::npos, help.find(name)) << name << "\n" << help;
    EXPECT_NE(std::string::npos, help.find("-automated")) << help;
}
} // namespace
