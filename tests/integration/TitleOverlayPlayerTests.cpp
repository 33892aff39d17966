// The shipped title's "How to play" overlay in the real headless player. The button in the
// upper left corner opens it over a dimmed title; the dim takes the taps meant for the title
// behind it; its close button and the back key close it through its closing clip, which
// shrinks the dialog before the overlay goes, and it opens again after a close.

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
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
// A frame is at least 10 microseconds of game time: a step of 60000 frames lasts longer than
// the overlay's opening and closing clips; its shot is its last but one hundred.
constexpr int kStep = 60000;
constexpr int kShotInStep = kStep - 100;

struct Point
{
    float x, y;
};
constexpr Point kOverlayButton{-11.0F, 8.0F};
constexpr Point kSettingsButton{11.0F, -8.0F};
constexpr Point kCloseButton{0.0F, -3.3F};

int StepShot(int step)
{
    return kFirstStep + step * kStep + kShotInStep;
}

std::string Shot(const std::string& shots, int frame)
{
    return shots + "/frame-" + std::to_string(frame) + ".png";
}

std::string Tap(int step, Point at)
{
    return TapLines(kFirstStep + step * kStep, at.x, at.y, kPixelsPerUnit);
}

// The summed colour of the lower left corner, where the hills are: the overlay's dim darkens
// it, its dialog never covers it.
long CornerBrightness(const std::string& file)
{
    Image frame;
    if (!LoadPNGFile(file, frame))
        return -1;
    long sum = 0;
    // Rows run from the bottom.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x)
            for (int c = 1; c < 4; ++c)
                sum += frame.GetRowPtr(y)[x * 4 + c];
    return sum;
}

TEST(TitleOverlayPlayerTest, TheCornerButtonOpensTheOverlayWhichClosesThroughItsClipOnItsButtonAndTheBackKey)
{
    const std::string folder = MakeTestTempDir("title-overlay");
    const std::string shots = folder + "/shots";
    fs::create_directories(shots);
    fs::create_directories(folder + "/save");
    // Open; a tap on the settings button behind the dim; close by the button; open again;
    // close by the back key.
    constexpr int kBackStep = 4;
    const int back = kFirstStep + kBackStep * kStep;
    WriteFile(folder + "/touches.txt", Tap(0, kOverlayButton) + Tap(1, kSettingsButton) + Tap(2, kCloseButton) +
                                           Tap(3, kOverlayButton) + std::to_string(back) + " key 27 down\n" +
                                           std::to_string(back + 1) + " key 27 up\n");
    std::string frames;
    for (int step = 0; step <= kBackStep; ++step)
        frames += std::to_string(StepShot(step)) + ",";
    // A frame moves game time on by a third of a second at most, less than the closing clip.
    const int closing = back + 1;
    frames += std::to_string(closing);
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() +
                                                             "/Data' -savefolder '" + folder + "/save' -frames " +
                                                             std::to_string(kFirstStep + (kBackStep + 1) * kStep) +
                                                             " -touchscript '" + folder + "/touches.txt' -screenshot '" +
                                                             shots + "' -screenshot-frames " + frames);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;

    ExpectSmallReference(Shot(shots, StepShot(0)), "title-overlay.png");
    ExpectSmallReference(Shot(shots, StepShot(1)), "title-overlay.png");
    ExpectSmallReference(Shot(shots, StepShot(2)), "shipped-title.png");
    ExpectSmallReference(Shot(shots, StepShot(3)), "title-overlay.png");
    ExpectSmallReference(Shot(shots, StepShot(4)), "shipped-title.png");
    // Right after the back key the clip still runs: the title is still dimmed.
    const long bare = CornerBrightness(Shot(shots, StepShot(4)));
    const long dimmed = CornerBrightness(Shot(shots, closing));
    ASSERT_GT(bare, 0);
    ASSERT_GT(dimmed, 0);
    EXPECT_LT(dimmed * 10, bare * 8) << "the overlay was gone at once";
}
} // namespace
