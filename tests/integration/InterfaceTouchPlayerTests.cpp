// Touches on the controls scene in the real player (the driver of InterfacePlayer.cpp): one
// tap clicks the button once (through the persistent call the scene's data stores), the
// second toggle of a group switches the first off, a drag moves the slider to the finger, the
// scroll view springs back after a pull and coasts after a flick, and the touch keyboard's
// text reaches the input field through its whole-number filter and its limit of four
// characters.

#include "tests/integration/InterfaceControlsScene.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
int Count(const std::vector<std::string>& lines, const std::string& line)
{
    return int(std::count(lines.begin(), lines.end(), line));
}

// The two numbers after the words of a line such as "scroll pulled A settled B".
bool TwoNumbers(const std::vector<std::string>& lines, const char* format, float& a, float& b)
{
    for (const std::string& line : lines)
        if (std::sscanf(line.c_str(), format, &a, &b) == 2)
            return true;
    return false;
}
} // namespace

TEST(InterfaceTouchPlayer, TouchesWorkTheControls)
{
    InterfaceControlsScene::SceneOptions options;
    options.interactive = true;
    options.driverClass = "ControlsDriver";
    options.driverAssembly = "InterfaceTests.dll";
    const std::string data =
        InterfaceControlsScene::BuildControlsData("interface-touch", options, ZZ_INTERFACE_PLAYER_PROGRAM, "--build-data");
    ASSERT_FALSE(data.empty());
    const std::string save = MakeTestTempDir("interface-touch-save");
    const ProgramRun run = RunProgram(ZZ_INTERFACE_PLAYER_PROGRAM, "-batchmode -screensize 640x480 -datafolder '" +
                                                                       data + "' -savefolder '" + save +
                                                                       "' -frames 130");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    const std::vector<std::string> lines = LinesAfter(run.output, "Controls: ");
    ASSERT_EQ(Count(lines, "done"), 1) << run.output;

    EXPECT_EQ(Count(lines, "button clicked"), 1) << run.output;
    // The group keeps one toggle on: B on turns A off.
    EXPECT_EQ(Count(lines, "toggle B on"), 1) << run.output;
    EXPECT_EQ(Count(lines, "toggle A off"), 1) << run.output;
    // Toggle B's stored call runs with its stored text, before the listener added by code; its
    // call switched off never runs.
    const auto note = std::find(lines.begin(), lines.end(), "note B from data");
    ASSERT_NE(note, lines.end()) << run.output;
    EXPECT_EQ(Count(lines, "note B from data"), 1) << run.output;
    EXPECT_LT(note, std::find(lines.begin(), lines.end(), "toggle B on")) << run.output;
    EXPECT_EQ(Count(lines, "note off"), 0) << run.output;

    // The handle area runs from x 180 to 460: the finger at 400 is 220 / 280 of 0..10.
    float slider = 0.0F;
    for (const std::string& line : lines)
        std::sscanf(line.c_str(), "slider value %f", &slider);
    EXPECT_NEAR(slider, 10.0F * 220.0F / 280.0F, 0.05F) << run.output;
    // The slider's stored call gets each new value: the last is where the handle stopped.
    float changed = -1.0F;
    for (const std::string& line : lines)
        std::sscanf(line.c_str(), "slider changed %f", &changed);
    EXPECT_NEAR(changed, slider, 0.001F) << run.output;

    // Pulled past the top the content follows less than the finger, and springs back.
    float pulled = 0.0F, settled = 0.0F;
    ASSERT_TRUE(TwoNumbers(lines, "scroll pulled %f settled %f", pulled, settled)) << run.output;
    EXPECT_LT(pulled, -5.0F);
    EXPECT_GT(pulled, -40.0F);
    EXPECT_NEAR(settled, 0.0F, 0.5F);
    // Let go while moving, it goes on upward.
    float released = 0.0F, coasted = 0.0F;
    ASSERT_TRUE(TwoNumbers(lines, "scroll flick released %f coasted %f", released, coasted)) << run.output;
    EXPECT_GT(released, 30.0F);
    EXPECT_GT(coasted, released + 5.0F);

    // "12.5a67" on the keyboard: the whole-number filter keeps 12567, the limit 1256.
    EXPECT_EQ(Count(lines, "input changed 1256"), 1) << run.output;
    EXPECT_EQ(Count(lines, "input ended 1256"), 1) << run.output;
    EXPECT_EQ(Count(lines, "input value 1256 editing no"), 1) << run.output;
}
