// The shipped title's pop-ups and first-launch gift in the real headless player. A check
// object opens the update notice and, from its second button, the message panel, both made
// from the shipped resources in front of the interface camera; a tap and the back key close
// them. The first start gives one of each of the game data's first two items, once.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/integration/SavedProgress.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace TitleDialogsRun
{
constexpr float kPixelsPerUnit = 38.4F;
constexpr int kNoticeShot = 500;
constexpr int kLater = 600;
constexpr int kMessageShot = 700;
constexpr int kBack = 800;
constexpr int kLastFrame = 900;

TEST(TitleDialogsPlayerTest, TheShippedNoticeAndMessageOpenInFrontOfTheTitleAndCloseOnTheirButtonAndTheBackKey)
{
    const std::string sources = CopyDataSources("title-dialogs-data");
    WriteFile(sources + "/assets/scripts/CheckDialog.json", GameScriptAssets({"DialogCheck"}));
    ASSERT_TRUE(AddToStartScene(sources, R"({"class": "GameObject", "fields": {"m_Name": "Dialog Check", "m_IsActive": true},
     "components": [{"class": "Transform"}, )" + ScriptComponent("DialogCheckScript", "") +
                                             "]},\n    "));
    const std::string data = MakeTestTempDir("title-dialogs-built") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const std::string folder = MakeTestTempDir("title-dialogs-run");
    const std::string shots = folder + "/shots";
    fs::create_directories(shots);
    fs::create_directories(folder + "/save");
    // The notice's second button ("Later") stands 2.2 left of and 0.9 below its centre.
    WriteFile(folder + "/touches.txt", TouchLine(kLater, "began", -2.2F, -0.9F, kPixelsPerUnit) +
                                           TouchLine(kLater + 2, "ended", -2.2F, -0.9F, kPixelsPerUnit) +
                                           std::to_string(kBack) + " key 27 down\n" + std::to_string(kBack + 1) +
                                           " key 27 up\n");
    const ProgramRun run = RunProgram(
        ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" + folder + "/save' -frames " +
                               std::to_string(kLastFrame) + " -touchscript '" + folder + "/touches.txt' -screenshot '" +
                               shots + "' -screenshot-frames " + std::to_string(kNoticeShot) + "," +
                               std::to_string(kMessageShot));
    ASSERT_EQ(0, run.status) << run.output;
    const std::vector<std::string> states = LinesAfter(run.output, "DialogCheck: ");
    const std::vector<std::string> expected = {
        // Kind 2: the update notice with the buttons' second labels and the localized text.
        "notice 1 labels second text A new version of the game is ready. primary 0 secondary 0 message - closed 0",
        // "Later" hides the notice and runs the second action, which opens the message.
        "notice 0 labels second text A new version of the game is ready. primary 0 secondary 1 message 1 text The "
        "store could not finish the purchase. closed 0",
        // The back key closes the message and raises its close callback once.
        "notice 0 labels second text A new version of the game is ready. primary 0 secondary 1 message 0 text The "
        "store could not finish the purchase. closed 1"};
    EXPECT_EQ(expected, states) << run.output;
    ExpectSmallReference(shots + "/frame-0" + std::to_string(kNoticeShot) + ".png", "title-update-notice.png");
    ExpectSmallReference(shots + "/frame-0" + std::to_string(kMessageShot) + ".png", "title-message-panel.png");
}

// The title, then Play: the scene change saves the progress.
ProgramRun RunTitleAndPlay(const std::string& save)
{
    const std::string touches = save + "/../touches.txt";
    WriteFile(touches, TouchLine(300, "began", 0.0F, -4.0F, kPixelsPerUnit) +
                           TouchLine(302, "ended", 0.0F, -4.0F, kPixelsPerUnit));
    return RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + TestBuildDir() + "/Data' -savefolder '" + save +
                                             "' -frames 600 -touchscript '" + touches + "'");
}

TEST(TitleDialogsPlayerTest, TheFirstStartGivesOneOfEachOfTheFirstTwoItemsAndLaterStartsNothing)
{
    const std::string save = MakeTestTempDir("title-gift-run") + "/save";
    fs::create_directories(save);
    for (int start = 0; start < 2; ++start)
    {
        const ProgramRun run = RunTitleAndPlay(save);
        ASSERT_EQ(0, run.status) << run.output;
        const std::map<std::string, std::string> saved = ReadSavedProgress(save);
        EXPECT_EQ("True", SavedValue(saved, "FirstLaunchGift")) << start;
        EXPECT_EQ("1", SavedValue(saved, "star")) << "the collectible, start " << start;
        EXPECT_EQ("1", SavedValue(saved, "gem")) << "the gem, start " << start;
    }
}
} // namespace TitleDialogsRun
