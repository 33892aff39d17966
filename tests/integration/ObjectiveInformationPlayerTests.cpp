// The objectives of a shipped level explained in the real headless player: in l01's build
// view a touch script taps the completion objective, the time objective and the part-count
// objective in turn, closing the information with its back button after each. Each opened
// information (the objective's icons and its text with the level's own limit, on the
// interface panel over the dimmed level, in English) and the build view after closing match
// small reference pictures. The build view's panel writes the time objective's limit under its
// clock.

#include "tests/integration/PlayerRunSupport.h"

#include "Runtime/Image/Image.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace ObjectiveInformationRun
{
constexpr float kPixelsPerUnit = 38.4F;
// The objectives panel's slots (anchored to the left edge) and the information's back
// button, in units from the screen's centre.
constexpr float kCompletionSlot[2] = {-10.208F, 3.5F};
constexpr float kTimeSlot[2] = {-11.406F, 1.302F};
constexpr float kPartsSlot[2] = {-9.297F, 1.302F};
constexpr float kBack[2] = {6.6F, 3.7F};
constexpr int kBeforeShot = 380;
constexpr int kCompletionShot = 440;
constexpr int kClosedShot = 540;
constexpr int kTimeShot = 640;
constexpr int kPartsShot = 840;
constexpr int kLastFrame = 860;

std::string Tap(int frame, const float (&at)[2])
{
    return TapLines(frame, at[0], at[1], kPixelsPerUnit);
}

// The pixels of the frame in the box (in pixels from the top left, ends excluded) that `like`
// accepts by their red, green and blue.
int PixelsIn(const std::string& file, int x0, int y0, int x1, int y1, bool (*like)(int r, int g, int b))
{
    Image frame;
    if (!LoadPNGFile(file, frame))
        return -1;
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = frame.GetRowPtr(frame.GetHeight() - 1 - y) + x * 4; // ARGB, bottom row first
            count += like(p[1], p[2], p[3]) ? 1 : 0;
        }
    return count;
}

std::string Shot(const std::string& shots, int frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%04d.png", frame);
    return shots + name;
}

TEST(ObjectiveInformationPlayerTest, TappedObjectivesExplainThemselvesWithTheLevelsLimitsAndTheBackButtonCloses)
{
    const std::string folder = MakeTestTempDir("objective-information-run");
    const std::string save = folder + "/save";
    const std::string shots = folder + "/shots";
    fs::create_directories(save);
    fs::create_directories(shots);
    const std::string touches = folder + "/touches.txt";
    WriteFile(touches, Tap(400, kCompletionSlot) + Tap(500, kBack) + Tap(600, kTimeSlot) + Tap(700, kBack) +
                           Tap(800, kPartsSlot));
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-level l01 -batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + save +
                               "' -frames " + std::to_string(kLastFrame) + " -touchscript '" + touches +
                               "' -screenshot '" + shots + "' -screenshot-frames " + std::to_string(kBeforeShot) +
                               "," + std::to_string(kCompletionShot) + "," + std::to_string(kClosedShot) + "," +
                               std::to_string(kTimeShot) + "," + std::to_string(kPartsShot),
        "LANGUAGE=en");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("no objective behind star")) << run.output;
    // The completion objective: pilot, arrow and goal over "Bring the pilot to the goal.".
    ExpectSmallReference(Shot(shots, kCompletionShot), "objective-info-completion.png");
    // Back closes it: the build view as it was before the tap.
    ExpectSmallReference(Shot(shots, kBeforeShot), "objective-info-build-view.png");
    ExpectSmallReference(Shot(shots, kClosedShot), "objective-info-build-view.png");
    // Under the clock the limit in white letters ("00:16:00", over the dark ground).
    const int slotX = int(512.0F + kTimeSlot[0] * kPixelsPerUnit);
    const int slotY = int(384.0F - kTimeSlot[1] * kPixelsPerUnit);
    auto white = [](int r, int g, int b) { return r > 210 && g > 210 && b > 210; };
    EXPECT_GT(PixelsIn(Shot(shots, kBeforeShot), slotX - 45, slotY + 20, slotX + 45, slotY + 45, white), 50);
    // The extra objectives with l01's limits: 16 seconds, 5 parts.
    ExpectSmallReference(Shot(shots, kTimeShot), "objective-info-time.png");
    ExpectSmallReference(Shot(shots, kPartsShot), "objective-info-parts.png");
}
} // namespace ObjectiveInformationRun
