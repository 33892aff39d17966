// The level compiler and the data build as programs, on a shipped level given values no level
// can use: each is refused with status 1 and a line naming the file, the line and the limit,
// the same line from both programs; the shipped levels themselves compile.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
namespace fs = std::filesystem;

// Binary mode keeps the text byte for byte, line breaks included, since the cases below search for
// pieces that hold a "\n". A file that cannot be opened gives an empty string, and the search for
// the first case's text then fails.
std::string ReadText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& path, const std::string& text)
{
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a program is started on it. Truncating matters because the cases write to the
    // same path one after another, and a shorter text must not keep the tail of a longer one.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Puts nothing between the copies, so an item that needs a comma carries it: Copies("511, ", 9999)
// leaves a trailing comma that the caller closes with a last "511]". The count must not be
// negative, as the cast would turn it into a huge reserve.
std::string Copies(const std::string& item, int count)
{
    std::string text;
    text.reserve(item.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        text += item;
    return text;
}

// The first level with one piece of its text replaced.
struct BadValue
{
    const char* what;
    // Must stand in the shipped level exactly as written, spaces included; its first occurrence is
    // the one replaced.
    std::string text;
    std::string bad;
    std::string message; // after "<file>:"
};

// Relative to the data folder, so the same path reaches the level in the source tree, its copy
// among the data build's sources, and the name that build prints.
const fs::path kLevel = "levels/l01.json";

TEST(LevelProgram, AValueNoLevelCanUseStopsBothProgramsWithItsFileLineAndLimit)
{
    const std::string level = ReadText(fs::path(TestSourceDir()) / "data" / kLevel);
    const std::string allowance = R"({"partType": 5, "count": 2})";
    // The line and path of the shipped level's manager node. Adding or removing a line above that
    // node in l01.json changes the number here and in the other messages.
    const std::string manager = "6: node /Level Manager: ";
    const BadValue cases[] = {
        {"a negative part count", allowance, R"({"partType": 5, "count": -1})",
         manager + "PartAllowance.count -1 is out of range: a part count (at most the cells of the largest grid) is 0 "
                   "to 400"},
        {"a million parts", allowance, R"({"partType": 5, "count": 1000000})",
         manager + "PartAllowance.count 1000000 is out of range"},
        {"a negative part type", allowance, R"({"partType": -1, "count": 2})",
         manager + "PartAllowance.partType -1 is out of range: a part type is 0 to 47"},
        {"part type 99999", allowance, R"({"partType": 99999, "count": 2})",
         manager + "PartAllowance.partType 99999 is out of range"},
        {"a million allowances", R"("partAllowances": [)",
         R"("partAllowances": [)" + Copies(R"({"partType": 1, "count": 1}, )", 1000000),
         manager + "LevelManager.partAllowances has 1000003 entries: a part allowance list (one entry per part type) "
                   "holds at most 48 entries"},
        {"a negative grid row", R"("gridRows": [31, 31])", R"("gridRows": [31, -1])",
         manager + "LevelManager.gridRows -1 is out of range: a grid row"},
        {"ten thousand grid rows", R"("gridRows": [31, 31])",
         R"("gridRows": [)" + Copies("511, ", 9999) + "511]",
         manager + "LevelManager.gridRows has 10000 entries: a grid row (a mask of at most 20 columns) holds at most 20 "
                   "entries"},
        {"a negative time limit", R"("TimedChallenge", "members": {"limit": 16,)",
         R"("TimedChallenge", "members": {"limit": -15,)",
         manager + "TimedChallenge.limit -15 is out of range: a time in seconds is 0 to 3600"},
        {"a position far away", R"("position": [-26, 24.6, 0])", R"("position": [-26, 1e30, 0])",
         "7: node /Start: a position 1.00000002e+30 is out of range: a coordinate is -10000 to 10000"},
        {"an outline point far away", R"("outline": [[-40, -20])", R"("outline": [[1e30, -20])",
         "9: node /Slope: the outline 1.00000002e+30 is out of range: a coordinate"},
        {"a build challenge kind without a rule", R"("BuildChallenge", "members": {"kind": 3)",
         R"("BuildChallenge", "members": {"kind": 99999)",
         manager + "BuildChallenge.kind 99999 is not one of its kinds: a build challenge kind is 3"},
        {"a second goal", "\"nodes\": [\n", "\"nodes\": [\n" + std::string(R"({"name": "Goal", "prefab": "GoalPrefab"}, )"),
         "8: node /Goal: a second goal (the first is at line 6): a level holds at most 1 node named \"Goal\""},
        {"a million nodes", "\"nodes\": [\n", "\"nodes\": [\n" + Copies(R"({"name": "N", "prefab": "GoalPrefab"}, )", 1000000),
         "6: too many nodes: a level holds at most 10000 nodes"},
    };
    const fs::path folder = MakeTestTempDir("level-program-values");
    for (const BadValue& c : cases)
    {
        SCOPED_TRACE(c.what);
        const size_t at = level.find(c.text);
        // Stops the test when the shipped level no longer holds the text; without this stop,
        // replace at npos would throw and hide which case went stale.
        ASSERT_NE(std::string::npos, at) << kLevel << " holds " << c.text;
        std::string text = level;
        text.replace(at, c.text.size(), c.bad);
        // Keeps one name for every case, so the source is overwritten each time and the expected
        // message can start with this path.
        const fs::path source = folder / "l01.json";
        WriteText(source, text);
        // The single quotes keep a path with spaces as one argument.
        const ProgramRun run = RunProgram(ZZ_LEVEL_COMPILER_PROGRAM, "'" + source.string() + "' '" +
                                                                          (folder / "l01.bytes").string() + "'");
        EXPECT_EQ(1, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find(source.string() + ":" + c.message)) << run.output;
        // A refused level must leave no output behind. Nothing deletes the file between cases, so
        // output written by one case also fails the cases after it.
        EXPECT_FALSE(fs::exists(folder / "l01.bytes"));
    }

    // What is no source file is not opened (a pipe would wait for a writer).
    const fs::path pipe = folder / "pipe.json";
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0644));
    // Opening a pipe for reading blocks until something opens it for writing, and nothing here
    // does. The timeout ends such a run with a status other than 1, so the test fails instead of
    // hanging.
    const ProgramRun piped = RunProgram(ZZ_LEVEL_COMPILER_PROGRAM, "'" + pipe.string() + "' '" +
                                                                      (folder / "pipe.bytes").string() + "'",
                                        "timeout 60");
    EXPECT_EQ(1, piped.status) << piped.output;
    EXPECT_NE(std::string::npos, piped.output.find(pipe.string() + ": cannot be read (not a regular file)"))
        << piped.output;

    // The data build refuses the same source with the same line, naming the file as it lies
    // among the sources.
    const fs::path sources = MakeTestTempDir("level-program-sources");
    // The copy has no overwrite option and would throw on files already there, so it starts from
    // no folder at all.
    fs::remove_all(sources);
    fs::copy(fs::path(TestSourceDir()) / "data", sources, fs::copy_options::recursive);
    std::string text = level;
    // The position needs no check here: the first case of the loop has already stopped the test if
    // the allowance is not in the level.
    text.replace(text.find(allowance), allowance.size(), R"({"partType": 5, "count": -1})");
    WriteText(sources / kLevel, text);
    const fs::path data = fs::path(MakeTestTempDir("level-program-data")) / "Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources.string() + "' '" + data.string() + "'");
    EXPECT_EQ(1, build.status) << build.output;
    // Looks for the path relative to the sources, with forward slashes, followed by the compiler's
    // own message for the same edit.
    EXPECT_NE(std::string::npos, build.output.find(kLevel.generic_string() + ":" + cases[0].message)) << build.output;
}

TEST(LevelProgram, EveryShippedLevelCompiles)
{
    const fs::path folder = MakeTestTempDir("level-program-shipped");
    for (const auto& entry : fs::directory_iterator(fs::path(TestSourceDir()) / "data/levels"))
    {
        if (entry.path().extension() != ".json")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        const fs::path out = folder / (entry.path().stem().string() + ".bytes");
        const ProgramRun run = RunProgram(ZZ_LEVEL_COMPILER_PROGRAM, "'" + entry.path().string() + "' '" + out.string() + "'");
        EXPECT_EQ(0, run.status) << run.output;
        // file_size throws when the file does not exist, so a program that reports success without
        // writing anything fails here as well.
        EXPECT_GT(fs::file_size(out), 0u);
    }
}
} // namespace
