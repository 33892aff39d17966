// The bonus levels' own interface content in the real headless player with the shipped data:
// the first bonus level's slot lift (its handle opens it, a slot button switches to that
// contraption slot's design, which the level starts with next time, the handle closes it) and the
// second bonus level's countdown, shown in place of the running time and going on below zero.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace BonusLevelHudRun
{
constexpr float kPixelsPerUnit = 38.4F;
// In units from the screen's centre: a touch low on the screen that skips the intro, the
// tray's first card (the pilot) and the grid's middle cell, the lift's handle above the play
// button, and the first and second slot buttons on the raised row.
constexpr float kSkipIntro[2] = {0.0F, -5.6F};
constexpr float kPilotCard[2] = {-11.3F, -8.0F};
constexpr float kMiddleCell[2] = {0.0F, -0.26F};
constexpr float kHandle[2] = {11.0F, -4.4F};
constexpr float kFirstSlot[2] = {5.4F, 0.6F};
constexpr float kSecondSlot[2] = {7.8F, 0.6F};
constexpr int kDrag = 300;
constexpr int kClosedShot = 380;
constexpr int kOpen = 400;
constexpr int kOpenShot = 440;
constexpr int kChoose = 460;
constexpr int kChosenShot = 500;
constexpr int kClose = 520;
constexpr int kClosedAgainShot = 580;
constexpr int kLastFrame = 601;

std::string Tap(int frame, const float (&at)[2])
{
    return TapLines(frame, at[0], at[1], kPixelsPerUnit);
}

// Finger down on from, ten moves to to, up there.
std::string Drag(int frame, const float (&from)[2], const float (&to)[2])
{
    std::string lines = TouchLine(frame, "began", from[0], from[1], kPixelsPerUnit);
    for (int i = 1; i <= 10; ++i)
        lines += TouchLine(frame + 2 * i, "moved", from[0] + (to[0] - from[0]) * float(i) / 10.0F,
                           from[1] + (to[1] - from[1]) * float(i) / 10.0F, kPixelsPerUnit);
    return lines + TouchLine(frame + 24, "ended", to[0], to[1], kPixelsPerUnit);
}

std::string Shot(const std::string& folder, int frame)
{
    char file[32];
    std::snprintf(file, sizeof(file), "/frame-%04d.png", frame);
    return folder + file;
}

ProgramRun PlayFirstBonusLevel(const std::string& folder, const std::string& name, const std::string& touches,
                               const std::string& frames)
{
    const std::string script = folder + "/" + name + ".txt";
    const std::string shots = folder + "/" + name;
    fs::create_directories(shots);
    WriteFile(script, touches);
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" +
                                             folder + "/save' -level b01 -frames " + std::to_string(kLastFrame) +
                                             " -touchscript '" + script + "' -screenshot '" + shots +
                                             "' -screenshot-frames " + frames);
}

// The first bonus level is a custom build with three slots, each its own design.
TEST(BonusLevelHudPlayerTest, TheSlotLiftSwitchesBetweenTheLevelsDesignsAndTheLevelStartsWithTheChosenOne)
{
    const std::string folder = MakeTestTempDir("slot-lift-run");
    fs::create_directories(folder + "/save");
    const ProgramRun first =
        PlayFirstBonusLevel(folder, "first",
                            Tap(30, kSkipIntro) + Drag(kDrag, kPilotCard, kMiddleCell) + Tap(kOpen, kHandle) +
                                Tap(kChoose, kSecondSlot) + Tap(kClose, kHandle),
                            std::to_string(kClosedShot) + "," + std::to_string(kOpenShot) + "," +
                                std::to_string(kChosenShot) + "," + std::to_string(kClosedAgainShot));
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_EQ(std::string::npos, first.output.find("Exception")) << first.output;
    // The pilot on the grid and only the handle above the play button; open: the row of three
    // slots risen from the handle, the first ringed; the second chosen: its ring, an empty
    // grid and the pilot back in the tray; closed: the row sunk back into the handle.
    ExpectSmallReference(Shot(folder + "/first", kClosedShot), "slot-lift-closed.png");
    ExpectSmallReference(Shot(folder + "/first", kOpenShot), "slot-lift-open.png");
    ExpectSmallReference(Shot(folder + "/first", kChosenShot), "slot-lift-second.png");
    ExpectSmallReference(Shot(folder + "/first", kClosedAgainShot), "slot-lift-second-closed.png");
    // The choice is stored under the key the level manager starts its slot from.
    EXPECT_EQ("1", SavedValue(ReadSavedProgress(folder + "/save"), "contraption_slot_b01"));

    // The next visit starts with the second slot's empty design (no tray card picked this
    // time); the first slot brings the pilot back.
    const ProgramRun second = PlayFirstBonusLevel(folder, "second",
                                                  Tap(30, kSkipIntro) + Tap(kOpen, kHandle) + Tap(kChoose, kFirstSlot),
                                                  std::to_string(kClosedShot) + "," + std::to_string(kChosenShot));
    ASSERT_EQ(0, second.status) << second.output;
    ExpectSmallReference(Shot(folder + "/second", kClosedShot), "slot-lift-second-start.png");
    ExpectSmallReference(Shot(folder + "/second", kChosenShot), "slot-lift-first-again.png");
    EXPECT_EQ("0", SavedValue(ReadSavedProgress(folder + "/save"), "contraption_slot_b01"));
}

ProgramRun PlaySecondBonusLevel(const std::string& data, const std::string& folder, int shot)
{
    fs::create_directories(folder + "/save");
    fs::create_directories(folder + "/shots");
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -automated -datafolder '" + data + "' -savefolder '" + folder +
                                             "/save' -level b02 -screenshot '" + folder + "/shots' -screenshot-frames " +
                                             std::to_string(shot));
}

// The shipped build of the second bonus level (its tray scrolled to each slot the driver
// takes): at frame 658 the run has 5.90 s of its 11.5 s left. With the limit lowered to 5 s
// the same run goes on past it, the countdown reddish with a minus sign (-1.33 s at frame
// 680), and still wins: a limit fails no run.
TEST(BonusLevelHudPlayerTest, TheSecondBonusLevelCountsItsTimeLimitDownInPlaceOfTheRunningTime)
{
    const std::string won = "level=b02 build=b02 outcome=completed time=7.36 stars=3";
    const std::string shipped = MakeTestTempDir("countdown-run");
    const ProgramRun run = PlaySecondBonusLevel(TestBuildDir() + "/Data", shipped, 658);
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find(won)) << run.output;
    ExpectSmallReference(Shot(shipped + "/shots", 658), "countdown-b02-run.png");

    const std::string sources = CopyDataSources("countdown-sources");
    std::string level = ReadWhole(sources + "/levels/b02.json");
    ReplaceAll(level, "\"timeLimit\": 11.5", "\"timeLimit\": 5");
    WriteFile(sources + "/levels/b02.json", level);
    const std::string data = MakeTestTempDir("countdown-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string lowered = MakeTestTempDir("countdown-past-limit");
    const ProgramRun late = PlaySecondBonusLevel(data, lowered, 680);
    ASSERT_EQ(0, late.status) << late.output;
    EXPECT_NE(std::string::npos, late.output.find(won)) << late.output;
    ExpectPictureInShot(Shot(lowered + "/shots", 680), "countdown-past-limit.png");
}
} // namespace BonusLevelHudRun
