// The shipped title's video channel in the real headless player. The channel button in the
// upper right corner opens the channel screen over the title; without a server the channel
// reports that it cannot be shown and the screen says so, and its close button or the back
// key take the player back to the bare title, whose buttons work again. Against a server
// that never answers the screen keeps its waiting text until the back key closes it.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/SilentTestService.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr float kPixelsPerUnit = 38.4F;
// The title has taken up to 1800 frames to load on a busy machine: the steps come later.
constexpr int kFirstStep = 8000;
// The channel reports from its own thread: a step gives it many frames (idle frames take
// microseconds), and its shot is the step's last but one hundred.
constexpr int kStep = 20000;
constexpr int kShotInStep = kStep - 100;
constexpr float kChannelX = 11.0F;
constexpr float kChannelY = 8.0F;
constexpr float kCloseX = 0.0F;
constexpr float kCloseY = -2.6F;

std::string BackKey(int frame)
{
    return std::to_string(frame) + " key 27 down\n" + std::to_string(frame + 1) + " key 27 up\n";
}

struct ChannelRun
{
    ProgramRun run;
    std::string shots;
};

// The shipped data with the touches, a shot at the end of each step.
ChannelRun RunTitle(const char* tag, const std::string& touches, int steps, const std::string& options)
{
    const std::string folder = MakeTestTempDir(tag);
    ChannelRun result;
    result.shots = folder + "/shots";
    fs::create_directories(result.shots);
    fs::create_directories(folder + "/save");
    WriteFile(folder + "/touches.txt", touches);
    std::string frames;
    for (int step = 0; step < steps; ++step)
        frames += (step > 0 ? "," : "") + std::to_string(kFirstStep + step * kStep + kShotInStep);
    result.run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" +
                                                   folder + "/save' -frames " +
                                                   std::to_string(kFirstStep + steps * kStep) + " -touchscript '" +
                                                   folder + "/touches.txt' -screenshot '" + result.shots +
                                                   "' -screenshot-frames " + frames + " " + options);
    return result;
}

std::string Shot(const ChannelRun& run, int step)
{
    return run.shots + "/frame-" + std::to_string(kFirstStep + step * kStep + kShotInStep) + ".png";
}

TEST(TitleChannelPlayerTest, TheChannelButtonOpensTheChannelScreenWhichSaysTheChannelCannotShowAndClosesBack)
{
    // Open, close by its button, open again, close by the back key.
    const int open = kFirstStep;
    const std::string touches = TapLines(open, kChannelX, kChannelY, kPixelsPerUnit) +
                                TapLines(open + kStep, kCloseX, kCloseY, kPixelsPerUnit) +
                                TapLines(open + 2 * kStep, kChannelX, kChannelY, kPixelsPerUnit) +
                                BackKey(open + 3 * kStep);
    const ChannelRun offline = RunTitle("title-channel-offline", touches, 4, "");
    ASSERT_EQ(0, offline.run.status) << offline.run.output;
    EXPECT_EQ(std::string::npos, offline.run.output.find("Exception")) << offline.run.output;
    ExpectSmallReference(Shot(offline, 0), "title-channel-not-shown.png");
    ExpectSmallReference(Shot(offline, 1), "shipped-title.png");
    ExpectSmallReference(Shot(offline, 2), "title-channel-not-shown.png");
    // The back key is the screen's: the title does not ask to quit.
    ExpectSmallReference(Shot(offline, 3), "shipped-title.png");
}

TEST(TitleChannelPlayerTest, AgainstASilentServerTheChannelScreenWaitsUntilTheBackKey)
{
    SilentTestService silent;
    const std::string touches = TapLines(kFirstStep, kChannelX, kChannelY, kPixelsPerUnit) + BackKey(kFirstStep + kStep);
    const ChannelRun waiting =
        RunTitle("title-channel-silent", touches, 2,
                 "-cloud '" + silent.BaseAddress() + "' -cloud-ca '" + CloudTestService::AuthorityFile() + "'");
    ASSERT_EQ(0, waiting.run.status) << waiting.run.output;
    EXPECT_GT(silent.Held(), 0) << "the run used the server";
    ExpectSmallReference(Shot(waiting, 0), "title-channel-waiting.png");
    ExpectSmallReference(Shot(waiting, 1), "shipped-title.png");
}
} // namespace
