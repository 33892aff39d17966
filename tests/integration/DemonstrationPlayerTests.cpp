// A shipped level's demonstration in the real headless player, reached as a player reaches
// it: the level opened with one blueprint (item A) in the save, the intro skipped with a
// touch, then a touch on the level interface's blueprint button spends it and the pointer
// builds the level's design. Frames during and after the demonstration match small
// references; the save keeps the spent item and the level's demonstration as seen.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
// The touch frames: the intro is skipped, the camera settles over the build view, then the
// blueprint button (right edge less 2.33 units, 2 units down, at 38.4 pixels a unit) is
// tapped.
constexpr int kSkipIntro = 30;
constexpr int kTapDemo = 400;
constexpr int kBefore = 380;
constexpr int kPlacing = 460;
constexpr int kAfter = 600;
constexpr float kDemoButtonX = 1024.0F - 2.3333F * 38.4F;
constexpr float kDemoButtonY = 2.0F * 38.4F;

std::string Touch(int frame, const char* phase, float x, float y)
{
    char line[96];
    std::snprintf(line, sizeof(line), "%d touch 0 %s %.1f %.1f\n", frame, phase, double(x), double(y));
    return line;
}

std::string Shot(const std::string& folder, int frame)
{
    char file[64];
    std::snprintf(file, sizeof(file), "/frame-%04d.png", frame);
    return folder + file;
}
} // namespace

TEST(DemonstrationPlayerTest, ABlueprintTappedInTheShippedLevelShowsItsDemonstrationBuildingTheDesign)
{
    const std::string sources = CopyDataSources("demonstration-sources");
    const std::string data = MakeTestTempDir("demonstration-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string save = MakeTestTempDir("demonstration-save");
    ASSERT_TRUE(WriteSavedProgress(save, {{"TrackedA", 1}}));
    const std::string script = MakeTestTempDir("demonstration-script") + "/touches.txt";
    WriteFile(script, Touch(kSkipIntro, "began", 512, 600) + Touch(kSkipIntro + 2, "ended", 512, 600) +
                          Touch(kTapDemo, "began", kDemoButtonX, kDemoButtonY) +
                          Touch(kTapDemo + 2, "ended", kDemoButtonX, kDemoButtonY));
    const std::string shots = MakeTestTempDir("demonstration-shots");
    const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + save +
                                                             "' -level l02 -frames " + std::to_string(kAfter + 1) +
                                                             " -touchscript '" + script + "' -screenshot '" + shots +
                                                             "' -screenshot-frames " + std::to_string(kBefore) + "," +
                                                             std::to_string(kPlacing) + "," + std::to_string(kAfter));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("not in the inventory")) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find(": missing")) << run.output;
    if (run.output.find("running without rendering") == std::string::npos)
    {
        // Before: the blueprint button with the one blueprint. Placing: the pointer at the
        // grid's right end, part of the design placed, its parts' tray counts lowered, the
        // build buttons away. After: the whole design, the build buttons back, the button
        // now replaying demonstration A.
        ExpectSmallReference(Shot(shots, kBefore), "demonstration-l02-before.png");
        ExpectSmallReference(Shot(shots, kPlacing), "demonstration-l02-placing.png");
        ExpectSmallReference(Shot(shots, kAfter), "demonstration-l02-after.png");
    }
    const std::map<std::string, std::string> saved = ReadSavedProgress(save);
    EXPECT_EQ("0", SavedValue(saved, "TrackedA")) << "the blueprint was spent";
    EXPECT_EQ("True", SavedValue(saved, "l02_demo_seen"));
}
