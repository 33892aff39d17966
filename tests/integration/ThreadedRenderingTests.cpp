// The player's built-in demonstration drawn directly and through the device client on
// the render thread: both runs exit cleanly and write the same screenshots; a shot that cannot
// be stored is logged and fails the run.

#include "tests/support/ProgramRun.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
// The extra text is put in unquoted, so it may be empty or hold several options, while both
// folders are quoted. The last shot is of the last frame, 120: a shorter run needs a shorter list
// here and in the test that reads the files.
ProgramRun RunBuiltInDemo(const std::string& extra, const std::string& shots)
{
    const std::string save = MakeTestTempDir("threaded-demo-save");
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -frames 120 " + extra + " -savefolder '" + save +
                                             "' -screenshot '" + shots + "' -screenshot-frames 1,60,120");
}

// A file that cannot be opened gives an empty vector and no error, so a caller must rule out empty
// results before comparing two files.
std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
} // namespace

TEST(ThreadedRenderingTest, TheBuiltInDemoWritesTheSameScreenshotsThreadedAndDirect)
{
    const std::string directShots = MakeTestTempDir("threaded-demo-direct");
    const std::string threadedShots = MakeTestTempDir("threaded-demo-threaded");
    const ProgramRun direct = RunBuiltInDemo("", directShots);
    ASSERT_EQ(0, direct.status) << direct.output;
    // The status is checked first: a run without rendering must still end with 0. The direct run
    // decides the skip for both.
    if (direct.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    const ProgramRun threaded = RunBuiltInDemo("-threaded-rendering", threadedShots);
    ASSERT_EQ(0, threaded.status) << threaded.output;
    // Shows that the two runs really took different paths; otherwise equal screenshots would prove
    // nothing.
    EXPECT_EQ(std::string::npos, direct.output.find("creating device client"));
    EXPECT_NE(std::string::npos, threaded.output.find("creating device client; threaded=1"));
    // The hand-over of the context between the threads never fails.
    EXPECT_EQ(std::string::npos, threaded.output.find("could not be made current")) << threaded.output;
    for (const char* name : {"/frame-0001.png", "/frame-0060.png", "/frame-0120.png"})
    {
        const std::vector<uint8_t> expected = ReadBytes(directShots + name);
        // Two missing files would both read as empty and compare equal. With this one known to
        // hold bytes, a missing threaded shot fails the comparison below.
        ASSERT_FALSE(expected.empty()) << name << "\n" << direct.output;
        EXPECT_EQ(expected, ReadBytes(threadedShots + name)) << name;
    }
}

TEST(ThreadedRenderingTest, AShotThatCannotBeStoredIsLoggedAndFailsTheRun)
{
    const std::string shots = MakeTestTempDir("threaded-demo-unstored");
    // A folder where the first frame's file should go.
    std::filesystem::create_directories(shots + "/frame-0001.png");
    const std::string save = MakeTestTempDir("threaded-demo-save");
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -frames 3 -savefolder '" + save + "' -screenshot '" + shots + "'");
    // Here the skip comes before the status check, because the expected 1 depends on a shot being
    // tried.
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    EXPECT_EQ(1, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("Failed to store screen shot")) << run.output;
}
