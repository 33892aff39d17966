// The player on the Data folder the build wrote from data/: it boots headless, loads the
// first scene, the scene's FrameLogger writes its line every 60 frames, and it exits 0.

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace
{
struct PlayerRun
{
    int status = -1;
    std::string output;
};

PlayerRun RunPlayer(const std::string& arguments)
{
    PlayerRun run;
    const std::string command = std::string("'") + ZZ_PLAYER_PROGRAM + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}
} // namespace

TEST(BuiltDataPlayerTest, PlayerBootsOnTheBuiltDataAndTheFirstScenesScriptLogsEvery60Frames)
{
    const std::string data = TestBuildDir() + "/Data";
    const std::string save = MakeTestTempDir("built-data-save");
    const PlayerRun run =
        RunPlayer("-batchmode -automated -frames 150 -datafolder '" + data + "' -savefolder '" + save + "'");
    EXPECT_EQ(0, run.status) << run.output;
    const size_t first = run.output.find("FrameLogger: frame 60\n");
    const size_t second = run.output.find("FrameLogger: frame 120\n");
    EXPECT_NE(std::string::npos, first) << run.output;
    EXPECT_NE(std::string::npos, second) << run.output;
    EXPECT_LT(first, second);
    EXPECT_EQ(std::string::npos, run.output.find("FrameLogger: frame 180")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Loading manager failed")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("intialization failed")) << run.output;
}
