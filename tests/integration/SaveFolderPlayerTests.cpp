// The automated player on the build's shipped data over a save folder in trouble: a disk that
// fills up during the episode (files limited to what is already written) keeps the game
// playing and keeps every level completed before, which the next start reports even on a
// disk still full; files in the way of the contraptions (a folder, a 2 GiB file, a pipe) are
// set aside with a line and their levels play; a damaged progress file is reported once, by
// the game, and the driver reads the saves without copying them.

#include "Basalt/source/util/SHA1.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

const std::vector<std::string> kEpisodeLines = {"episode=e1 completed=15/15", "episode=e2 completed=15/15"};

std::vector<std::string> Arguments(const std::string& save)
{
    return {"-batchmode", "-automated", "-datafolder", TestBuildDir() + "/Data", "-savefolder", save};
}

int CountOf(const std::string& text, const std::string& fragment)
{
    int count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

// Every file below the folder whose name ends in the suffix.
std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& suffix)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.path().string());
    }
    return found;
}

// The level's contraption file: the first ten bytes of the SHA-1 of its name in hex.
std::string ContraptionFile(const std::string& save, const std::string& level)
{
    return save + "/Documents/contraptions/" + util::sha1Hex(level).substr(0, 20) + ".contraption";
}

void ExpectEveryLevelCompleted(const WatchedRun& run)
{
    EXPECT_EQ(0, run.status) << run.output;
    const std::vector<std::string> levels = LinesStarting(run.output, "level=");
    EXPECT_EQ(30U, levels.size()) << run.output;
    for (const std::string& level : levels)
        EXPECT_NE(std::string::npos, level.find(" outcome=completed ")) << level;
    EXPECT_EQ(kEpisodeLines, LinesStarting(run.output, "episode=")) << run.output;
}

// The disk fills up once the second level is done: from then on every save fails, each is
// told in one line, and the game plays the episodes to their end. Nothing half written is
// left, the first two levels stay saved, and a start on the still full disk prints their
// stars and plays again.
TEST(SaveFolderPlayerTest, ADiskThatFillsUpKeepsThePlayGoingAndEveryLevelCompletedBefore)
{
    const std::string save = MakeTestTempDir("full-disk-save");
    bool filled = false;
    const WatchedRun run = RunWatchingLines(ZZ_PLAYER_PROGRAM, Arguments(save),
                                            [&](int pid, const std::string& line)
                                            {
                                                if (!filled && line.rfind("level=l02 outcome=completed", 0) == 0)
                                                {
                                                    const rlimit full{0, 0};
                                                    filled = ::prlimit(pid, RLIMIT_FSIZE, &full, nullptr) == 0;
                                                }
                                                return false;
                                            });
    ASSERT_TRUE(filled) << run.output;
    ExpectEveryLevelCompleted(run);
    const std::string refused = "\" could not be saved (File too large";
    EXPECT_GT(CountOf(run.output, ".contraption" + refused), 0) << run.output;
    EXPECT_GT(CountOf(run.output, "progress.dat" + refused), 0) << run.output;
    EXPECT_EQ(0, CountOf(run.output, "Exception")) << run.output;
    // The cloud SDK's own files (its registry, its event log) keep their temporary file after
    // a failed write, as their stream is meant to; whether one is written after the disk
    // filled depends on the machine's load. The game's saves leave nothing half written.
    std::vector<std::string> halfWritten;
    for (const std::string& path : FilesEndingIn(save, ".tmp"))
    {
        const std::string name = fs::path(path).filename().string();
        if (name != "basalt.registry.tmp" && name != "bml_analog.pb.tmp")
            halfWritten.push_back(path);
    }
    EXPECT_EQ(std::vector<std::string>{}, halfWritten);

    const std::map<std::string, std::string> saved = ReadSavedProgress(save);
    std::vector<std::string> kept;
    for (const char* level : {"l01", "l02"})
    {
        const StoredLevel stored = StoredResult(saved, level);
        EXPECT_EQ(1, stored.completed) << level;
        EXPECT_GT(stored.stars, 0) << level;
        kept.push_back(std::string(level) + " stars=" + std::to_string(stored.stars));
    }
    EXPECT_EQ(0, StoredResult(saved, "l03").completed) << "saved after the disk filled";

    // Room for the start's checks, none for a save.
    const WatchedRun again = RunWatchingLines(ZZ_PLAYER_PROGRAM, Arguments(save),
                                              [](int, const std::string&) { return false; }, WatchOptions{600, 16});
    ExpectEveryLevelCompleted(again);
    const std::vector<std::string> progress = LinesAfter(again.output, "progress level=");
    ASSERT_EQ(30U, progress.size()) << again.output;
    EXPECT_EQ(kept, std::vector<std::string>(progress.begin(), progress.begin() + 2)) << again.output;
    EXPECT_EQ(0, CountOf(again.output, "saved progress cannot be read")) << again.output;
    EXPECT_EQ(0, CountOf(again.output, "is damaged")) << again.output;
}

// A folder, a 2 GiB file and a pipe where the first three levels keep their contraptions:
// each is set aside once with its reason, the levels play, and their builds are saved in
// their place.
TEST(SaveFolderPlayerTest, FilesInTheWayOfTheContraptionsAreSetAsideAndTheirLevelsPlay)
{
    const std::string save = MakeTestTempDir("blocked-contraptions-save");
    fs::create_directories(save + "/Documents/contraptions");
    const std::string folder = ContraptionFile(save, "l01");
    const std::string huge = ContraptionFile(save, "l02");
    const std::string pipe = ContraptionFile(save, "l03");
    fs::create_directories(folder + "/inside");
    std::ofstream(huge) << "x";
    fs::resize_file(huge, uintmax_t(2) << 30);
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0644));

    const WatchedRun run =
        RunWatchingLines(ZZ_PLAYER_PROGRAM, Arguments(save), [](int, const std::string&) { return false; });
    ExpectEveryLevelCompleted(run);
    const struct
    {
        std::string file;
        std::string reason;
    } blocked[] = {{folder, "not a regular file"},
                   {huge, "2147483648 bytes, more than the 1048576 a contraption file may hold"},
                   {pipe, "not a regular file"}};
    for (const auto& b : blocked)
    {
        SCOPED_TRACE(b.file);
        EXPECT_EQ(1, CountOf(run.output, "Save data file \"" + b.file + "\" is damaged (" + b.reason + "); kept as \"" +
                                             b.file + ".damaged-1\"."))
            << run.output;
        struct stat status;
        ASSERT_EQ(0, ::stat(b.file.c_str(), &status));
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_LT(status.st_size, 4096);
    }
    EXPECT_EQ(0, CountOf(run.output, "could not be saved")) << run.output;
}

// A damaged progress file is the game's to report and set aside, once; the automated player
// reads the saves where they are (it counts what it cannot read as none), so it neither copies
// them nor reports a file of its own.
TEST(SaveFolderPlayerTest, ADamagedProgressFileIsReportedOnceByTheGameAndTheDriverCopiesNothing)
{
    const std::string save = MakeTestTempDir("damaged-progress-save");
    fs::create_directories(save + "/Documents");
    std::ofstream(save + "/Documents/progress.dat") << "not a progress store at all";
    const WatchedRun run =
        RunWatchingLines(ZZ_PLAYER_PROGRAM, Arguments(save), [](int, const std::string&) { return false; });
    ExpectEveryLevelCompleted(run);
    EXPECT_EQ(1, CountOf(run.output, "is damaged")) << run.output;
    EXPECT_EQ(1, CountOf(run.output, "Save data file \"" + save + "/Documents/progress.dat\" is damaged")) << run.output;
    EXPECT_EQ(1, CountOf(run.output, "automated: the saved progress cannot be read; it counts as none")) << run.output;
    for (const auto& entry : fs::recursive_directory_iterator(save + "/Caches"))
        EXPECT_EQ(std::string::npos, fs::relative(entry.path(), save).string().find("progress")) << entry.path();
}
} // namespace
