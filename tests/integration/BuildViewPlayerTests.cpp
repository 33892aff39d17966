// The build view and the run as a player meets them, in the real headless player with the
// shipped data (the second time trial, seven part kinds): every tray slot can be brought
// clear of the play button, a drag under a failed run's panel leaves the world still, the
// run's time is not shown once the player is back to building, and the shift arrows move the
// design a cell.

#include "Runtime/Image/Image.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace BuildViewRun
{
constexpr float kPixelsPerUnit = 38.4F;
// In units from the centre of a 1024 x 768 screen: a touch low on the screen that skips the
// intro, the tray's first card (the pilot) and its fifth (the engine), a cell on the grid's
// bottom row, the play button, and the failed panel's button back to building.
constexpr float kSkipIntro[2] = {0.0F, -5.6F};
constexpr float kPilotCard[2] = {-11.38F, -7.97F};
constexpr float kEngineCard[2] = {4.1F, -7.97F};
constexpr float kTrayLeft[2] = {-8.1F, -7.97F};
constexpr float kBottomCell[2] = {0.0F, -1.72F};
constexpr float kPlay[2] = {11.0F, -8.0F};
constexpr float kFailedBuild[2] = {2.6F, -0.8F};

// Finger down on from, ten moves to to, held there `rest` frames, up.
std::string Drag(int frame, const float (&from)[2], const float (&to)[2], int rest = 0)
{
    std::string lines = TouchLine(frame, "began", from[0], from[1], kPixelsPerUnit);
    for (int i = 1; i <= 10; ++i)
        lines += TouchLine(frame + 2 * i, "moved", from[0] + (to[0] - from[0]) * float(i) / 10.0F,
                           from[1] + (to[1] - from[1]) * float(i) / 10.0F, kPixelsPerUnit);
    return lines + TouchLine(frame + 22 + rest, "ended", to[0], to[1], kPixelsPerUnit);
}

std::string Tap(int frame, const float (&at)[2])
{
    return TapLines(frame, at[0], at[1], kPixelsPerUnit);
}

std::string Shot(const std::string& folder, int frame)
{
    char file[32];
    std::snprintf(file, sizeof(file), "/frame-%04d.png", frame);
    return folder + file;
}

// The level in a headless player of that screen size, the touches played; the frames' shots
// in the returned folder.
std::string PlayLevel(const std::string& name, const char* level, const std::string& screenSize,
                      const std::string& touches, int lastFrame, const std::string& frames)
{
    const std::string folder = MakeTestTempDir(name.c_str());
    const std::string shots = folder + "/shots";
    fs::create_directories(shots);
    fs::create_directories(folder + "/save");
    WriteFile(folder + "/touches.txt", touches);
    const ProgramRun run =
        RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + folder +
                                          "/save' -level " + level + " -screensize " + screenSize + " -frames " +
                                          std::to_string(lastFrame + 1) + " -touchscript '" + folder +
                                          "/touches.txt' -screenshot '" + shots + "' -screenshot-frames " + frames);
    EXPECT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    return shots;
}

std::string PlaySecondTrial(const std::string& name, const std::string& screenSize, const std::string& touches,
                            int lastFrame, const std::string& frames)
{
    return PlayLevel(name, "s02", screenSize, touches, lastFrame, frames);
}

struct Frame
{
    int width = 0;
    int height = 0;
    Image image;
};

bool ReadFrame(const std::string& path, Frame& frame)
{
    if (!LoadPNGFile(path, frame.image))
        return false;
    frame.width = frame.image.GetWidth();
    frame.height = frame.image.GetHeight();
    return true;
}

// The mean colour of [x0, x1) x [y0, y1), rows counted from the top.
std::array<double, 3> MeanColour(Frame& frame, int x0, int x1, int y0, int y1)
{
    std::array<double, 3> sum = {0.0, 0.0, 0.0};
    for (int y = y0; y < y1; ++y)
    {
        const uint8_t* row = frame.image.GetRowPtr(frame.height - 1 - y);
        for (int x = x0; x < x1; ++x)
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] += row[x * 4 + 1 + c];
    }
    for (double& value : sum)
        value /= double((x1 - x0) * (y1 - y0));
    return sum;
}

double Difference(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// The tray of seven kinds on a 4:3 screen: at rest and at the end of a sideways drag, the play
// button sits on the tray's end plate with no slot beneath it, and at the end the last slot
// (the fan, its count too) shows whole. A 2:1 screen fits all seven at rest, clear of the
// play button, without the plate.
TEST(BuildViewPlayerTest, EveryTraySlotComesClearOfThePlayButton)
{
    constexpr int kRestShot = 300;
    constexpr int kEndShot = 420;
    // The pictures are cut from these frames: a slot's cream under the play button, or a
    // slot with the play button over its edge, is not the picture.
    constexpr int kTight = 3;
    struct Case
    {
        const char* size;
        bool fitsAtRest;
    };
    for (const Case& c : {Case{"1024x768", false}, Case{"1536x768", true}})
    {
        SCOPED_TRACE(c.size);
        const std::string shots =
            PlaySecondTrial(std::string("tray-ends-") + c.size, c.size,
                            Tap(30, kSkipIntro) + Drag(310, kEngineCard, kTrayLeft, 15),
                            kEndShot, std::to_string(kRestShot) + "," + std::to_string(kEndShot));
        // A tray that fits does not scroll: no end plate, and the fan's slot whole from the start.
        EXPECT_EQ(!c.fitsAtRest, PictureInShot(Shot(shots, kRestShot), "tray-end-play.png", kTight));
        EXPECT_EQ(!c.fitsAtRest, PictureInShot(Shot(shots, kEndShot), "tray-end-play.png", kTight));
        EXPECT_EQ(c.fitsAtRest, PictureInShot(Shot(shots, kRestShot), "tray-fan-slot.png", kTight));
        ExpectPictureInShot(Shot(shots, kEndShot), "tray-fan-slot.png", kTight);
    }
}

// The pilot alone stands still and the run fails: the run shows no tray plate, a drag across
// the dimming under the panel does not move the world behind it; back to building, the time
// plate of the run is gone, as before the first run.
TEST(BuildViewPlayerTest, AFailedRunsPanelHoldsTheWorldStillAndBuildingShowsNoRunTime)
{
    constexpr int kBuiltShot = 300;
    constexpr int kRunShot = 500;
    constexpr int kFailedShot = 800;
    constexpr int kDraggedShot = 850;
    constexpr int kBackShot = 1100;
    const float dragFrom[2] = {-9.0F, -6.0F};
    const float dragTo[2] = {6.0F, -3.0F};
    const std::string shots = PlaySecondTrial(
        "failed-run-drag", "1024x768",
        Tap(30, kSkipIntro) + Drag(320, kPilotCard, kBottomCell) + Tap(400, kPlay) + Drag(810, dragFrom, dragTo) +
            Tap(900, kFailedBuild),
        kBackShot,
        std::to_string(kBuiltShot) + "," + std::to_string(kRunShot) + "," + std::to_string(kFailedShot) + "," +
            std::to_string(kDraggedShot) + "," + std::to_string(kBackShot));
    Frame built;
    Frame run;
    Frame failed;
    Frame dragged;
    Frame back;
    ASSERT_TRUE(ReadFrame(Shot(shots, kBuiltShot), built));
    ASSERT_TRUE(ReadFrame(Shot(shots, kRunShot), run));
    ASSERT_TRUE(ReadFrame(Shot(shots, kFailedShot), failed));
    ASSERT_TRUE(ReadFrame(Shot(shots, kDraggedShot), dragged));
    ASSERT_TRUE(ReadFrame(Shot(shots, kBackShot), back));
    // The tray's end plate (cream, under the play button while building) goes with the build
    // interface: the run shows the ground in that corner.
    const std::array<double, 3> corner = MeanColour(run, 880, 1010, 700, 760);
    EXPECT_LT(corner[2], 120.0) << "the bottom right corner of the run is not the cream plate";
    // The failed panel is up: its dimming darkens the ground's grass edge.
    EXPECT_GT(Difference(MeanColour(built, 0, 1024, 488, 500), MeanColour(failed, 0, 1024, 488, 500)), 60.0);
    // Bands across the world left and right of the panel, over the grass edge, and below it.
    for (const std::array<int, 4>& band : {std::array<int, 4>{0, 240, 300, 460}, std::array<int, 4>{790, 1024, 300, 460},
                                           std::array<int, 4>{0, 1024, 530, 560}})
        EXPECT_LT(Difference(MeanColour(failed, band[0], band[1], band[2], band[3]),
                             MeanColour(dragged, band[0], band[1], band[2], band[3])),
                  3.0)
            << "the world moved under the panel at x " << band[0] << " to " << band[1] << ", y " << band[2];
    // Where the run's time plate sits (top centre): as it looked while building before the run.
    EXPECT_LT(Difference(MeanColour(built, 440, 590, 40, 76), MeanColour(back, 440, 590, 40, 76)), 6.0);
}
// The first bonus level on a wide screen (1366 x 768): the slot lift's handle stands above
// the play button at the right edge, as on 4:3, and its tap raises the row of slots beside it.
TEST(BuildViewPlayerTest, OnAWideScreenTheSlotLiftStaysAboveThePlayButton)
{
    constexpr int kClosedShot = 380;
    constexpr int kOpenShot = 460;
    // Touch scripts place points on a 1024 wide view: the wide screen's centre is 171 pixels on.
    const float shift = (1366.0F - 1024.0F) * 0.5F / kPixelsPerUnit;
    const float halfWidth = 1366.0F / 768.0F * 10.0F;
    const float handle[2] = {halfWidth - 2.33F + shift, -4.4F};
    const float skip[2] = {kSkipIntro[0] + shift, kSkipIntro[1]};
    const std::string shots = PlayLevel("wide-slot-lift", "b01", "1366x768", Tap(30, skip) + Tap(400, handle), kOpenShot,
                                        std::to_string(kClosedShot) + "," + std::to_string(kOpenShot));
    Frame closed;
    Frame open;
    ASSERT_TRUE(ReadFrame(Shot(shots, kClosedShot), closed));
    ASSERT_TRUE(ReadFrame(Shot(shots, kOpenShot), open));
    ASSERT_EQ(1366, closed.width);
    // The handle's pale teal 89.6 pixels in from the right edge, 4.4 units under the centre.
    const std::array<double, 3> at = MeanColour(closed, 1266, 1286, 543, 563);
    EXPECT_GT(at[2], 150.0) << "the handle above the play button";
    EXPECT_GT(at[2], at[0] + 30.0) << "the handle above the play button";
    // Open: the row's second slot (an orange number) 3.2 units left of the handle, 5 units up.
    const std::array<double, 3> slot = MeanColour(open, 1143, 1163, 351, 371);
    EXPECT_GT(slot[0], slot[2] + 80.0) << "the raised row beside the handle";
}

// The pilot alone on the bottom row's middle cell: the arrows that can move it (left, right,
// up) show at the top right, the one that cannot (down) does not; a tap on the left arrow
// moves the pilot one cell left, and the same three show.
TEST(BuildViewPlayerTest, TheShiftArrowsShowWhereTheDesignCanGoAndMoveItACell)
{
    constexpr int kPlacedShot = 360;
    constexpr int kShiftedShot = 460;
    // Arrow centres in pixels of the 1024 x 768 screen, and their tap points in units.
    constexpr int kUp[2] = {874, 50};
    constexpr int kLeft[2] = {807, 105};
    constexpr int kRight[2] = {940, 105};
    constexpr int kDown[2] = {874, 160};
    const float leftTap[2] = {float(kLeft[0] - 512) / kPixelsPerUnit, float(384 - kLeft[1]) / kPixelsPerUnit};
    const std::string shots =
        PlaySecondTrial("shift-arrows", "1024x768", Tap(30, kSkipIntro) + Drag(320, kPilotCard, kBottomCell) +
                                                        Tap(400, leftTap),
                        kShiftedShot, std::to_string(kPlacedShot) + "," + std::to_string(kShiftedShot));
    Frame placed;
    Frame shifted;
    ASSERT_TRUE(ReadFrame(Shot(shots, kPlacedShot), placed));
    ASSERT_TRUE(ReadFrame(Shot(shots, kShiftedShot), shifted));
    // A button: its white arrow through the centre, its blue (darker than the sky) on the
    // diagonals, which no arrow's shape reaches in any of the four turns.
    const auto button = [](Frame& frame, const int (&at)[2]) {
        const std::array<double, 3> centre = MeanColour(frame, at[0] - 3, at[0] + 3, at[1] - 3, at[1] + 3);
        bool blue = centre[0] > 215.0 && centre[1] > 215.0 && centre[2] > 215.0;
        for (const int dx : {-16, 16})
            for (const int dy : {-16, 16})
            {
                const std::array<double, 3> c =
                    MeanColour(frame, at[0] + dx - 2, at[0] + dx + 2, at[1] + dy - 2, at[1] + dy + 2);
                blue = blue && c[0] < 100.0 && c[2] > 150.0;
            }
        return blue;
    };
    for (const int(*at)[2] : {&kUp, &kLeft, &kRight})
    {
        EXPECT_TRUE(button(placed, *at)) << "an arrow at " << (*at)[0] << ", " << (*at)[1];
        EXPECT_TRUE(button(shifted, *at)) << "an arrow at " << (*at)[0] << ", " << (*at)[1];
    }
    EXPECT_FALSE(button(placed, kDown)) << "no arrow down from the bottom row";
    EXPECT_FALSE(button(shifted, kDown)) << "no arrow down from the bottom row";
    // The pilot's cell, and the cell left of it: the pilot moved, the picture with it.
    const int cell = int(std::lround(1.45F * kPixelsPerUnit));
    const int x = 512;
    const int y = int(std::lround(384.0F - kBottomCell[1] * kPixelsPerUnit));
    const std::array<double, 3> pilotBefore = MeanColour(placed, x - 14, x + 14, y - 14, y + 14);
    const std::array<double, 3> pilotAfter = MeanColour(shifted, x - cell - 14, x - cell + 14, y - 14, y + 14);
    EXPECT_LT(Difference(pilotBefore, pilotAfter), 12.0) << "the pilot one cell left";
    EXPECT_GT(Difference(pilotBefore, MeanColour(shifted, x - 14, x + 14, y - 14, y + 14)), 60.0)
        << "its old cell empty";
}

// Two batch runs of the same touches, started in different seconds of the clock, draw the
// same frames: the scripts' generator (the pilot's blinks among its draws) is seeded alike.
TEST(BuildViewPlayerTest, TwoRunsOfTheSameTouchesInDifferentSecondsDrawTheSameFrames)
{
    std::string frames;
    for (int frame = 330; frame <= 900; frame += 3)
        frames += (frames.empty() ? "" : ",") + std::to_string(frame);
    const std::string touches = Tap(30, kSkipIntro) + Drag(320, kPilotCard, kBottomCell);
    const std::string first = PlaySecondTrial("same-frames-a", "1024x768", touches, 900, frames);
    // The clock's second moves on between the two starts.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const std::string second = PlaySecondTrial("same-frames-b", "1024x768", touches, 900, frames);
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    for (int frame = 330; frame <= 900; frame += 3)
    {
        const std::string a = bytes(Shot(first, frame));
        ASSERT_FALSE(a.empty()) << "frame " << frame;
        EXPECT_EQ(a, bytes(Shot(second, frame))) << "frame " << frame;
    }
}
} // namespace BuildViewRun
