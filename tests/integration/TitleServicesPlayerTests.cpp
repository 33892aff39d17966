// The shipped title's achievements button in the headless player: the menu button spawner
// makes it under the title's "ServiceButtons" anchor, bound to the title's achievements
// handler. With a game service whose player is signed in (the scripted Game Center of the
// test player) the title shows it in the lower left corner with a pulse of its highlight
// ring, a tap opens the service's achievements screen and the back key closes that screen
// first. Without one (Linux's own
// Game Center) it stays hidden and a tap there opens nothing. Where the recording kit
// supports the device the recording button stands beside it. The title's link row: its group
// makes the standard link buttons below the play button, each tap opens its page (recorded
// headless), and the title's probe answers visible only while the bare title shows.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr float kPixelsPerUnit = 38.4F;
// Batch mode runs frames as fast as it can while the title loads on the loading thread, which
// has taken up to 1800 frames on a busy machine: the steps come well after that.
constexpr int kShot = 8000;
constexpr int kTap = 8100;
constexpr int kBack = 8300;
constexpr int kLastFrame = 8500;
// Where the anchor's row puts the buttons on a 1024 x 768 screen: the achievements button
// alone, or beside the recording button where the recording kit supports the device.
constexpr float kButtonY = -8.0F;
constexpr float kAloneX = -9.6F;
constexpr float kRecordX = -8.2F;

std::string BuildTitleData()
{
    const std::string sources = CopyDataSources("title-services-sources");
    WriteFile(sources + "/managers/MonoManager.json", R"({"objects": [{"class": "MonoManager", "fields": {
  "m_Scripts": [],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll", "TitleServicesTests.dll"]}}]})");
    WriteFile(sources + "/assets/TitleServicesProbe.json",
              "{\"objects\": [" + MonoScriptAsset("TitleServicesProbe", "TitleServicesTests.dll") + "\n]}");
    if (!AddToStartScene(sources, R"({"class": "GameObject", "fields": {"m_Name": "Title Services Probe", "m_IsActive": true},
      "components": [{"class": "Transform"}, )" + ScriptComponent("TitleServicesProbe", "") + "]},\n    "))
        return "";
    const std::string data = MakeTestTempDir("title-services-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_TITLE_SERVICES_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return build.status == 0 ? data : std::string();
}

struct TitleRun
{
    ProgramRun run;
    std::string shot;
};

// The title for kLastFrame frames, a tap at x on the buttons' line and the back key later.
TitleRun RunTitle(const std::string& data, const char* tag, const std::string& environment, float tapX = kAloneX)
{
    const std::string folder = MakeTestTempDir(tag);
    std::filesystem::create_directories(folder + "/shots");
    WriteFile(folder + "/touches.txt", TouchLine(kTap, "began", tapX, kButtonY, kPixelsPerUnit) +
                                           TouchLine(kTap + 2, "ended", tapX, kButtonY, kPixelsPerUnit) +
                                           std::to_string(kBack) + " key 27 down\n" + std::to_string(kBack + 1) +
                                           " key 27 up\n");
    TitleRun result;
    result.run = RunProgram(ZZ_TITLE_SERVICES_PLAYER_PROGRAM,
                            "-batchmode -datafolder '" + data + "' -savefolder '" + folder + "/save' -frames " +
                                std::to_string(kLastFrame) + " -touchscript '" + folder + "/touches.txt' -screenshot '" +
                                folder + "/shots' -screenshot-frames " + std::to_string(kShot),
                            environment);
    result.shot = folder + "/shots/frame-" + std::to_string(kShot) + ".png";
    return result;
}

TEST(TitleServicesPlayerTest, TheAchievementsButtonShowsForASignedInPlayerAndOpensTheServicesAchievements)
{
    const std::string data = BuildTitleData();
    ASSERT_FALSE(data.empty());

    const TitleRun signedIn = RunTitle(data, "title-services-signed-in", "ZZ_TITLE_GAME_SERVICE=signed-in");
    ASSERT_EQ(0, signedIn.run.status) << signedIn.run.output;
    EXPECT_EQ(std::string::npos, signedIn.run.output.find("Exception")) << signedIn.run.output;
    EXPECT_EQ((std::vector<std::string>{
                  "button AchievementsButton active True renderer True collider True under ServiceButtons at -9.6 -8.0 "
                  "bound Menu MainMenu.OnAchievements valid True",
                  "highlight playing", // shown at start: the change of state pulses the ring
                  // The back key closes the service's screen before it would ask to quit.
                  "achievements screens 1", "platform view open", "platform view closed"}),
              LinesAfter(signedIn.run.output, "TitleServices: "))
        << signedIn.run.output;

    const TitleRun noService = RunTitle(data, "title-services-none", "");
    ASSERT_EQ(0, noService.run.status) << noService.run.output;
    EXPECT_EQ((std::vector<std::string>{
                  "button AchievementsButton active True renderer False collider False under ServiceButtons at -9.6 -8.0 "
                  "bound Menu MainMenu.OnAchievements valid True",
                  "highlight still", "quit question shown"}),
              LinesAfter(noService.run.output, "TitleServices: "))
        << "hidden until a sign-in: the tap opens nothing, the back key asks to quit: " << noService.run.output;

    // A kit that records: the recording button, unbound by the spawner, calls the handler its prefab binds.
    const TitleRun recording = RunTitle(data, "title-services-recorder", "ZZ_TITLE_RECORDER=supported", kRecordX);
    ASSERT_EQ(0, recording.run.status) << recording.run.output;
    EXPECT_EQ((std::vector<std::string>{
                  "button AchievementsButton active True renderer False collider False under ServiceButtons at -11.0 "
                  "-8.0 bound Menu MainMenu.OnAchievements valid True",
                  "highlight still",
                  "record RecordButton active True renderer True collider True under ServiceButtons at -8.2 -8.0 bound "
                  "RecordButton RecordButton.OnPressed valid True icon RecordIcon",
                  "recorder start", "quit question shown"}),
              LinesAfter(recording.run.output, "TitleServices: "))
        << recording.run.output;

    if (signedIn.run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ExpectSmallReference(signedIn.shot, "title-achievements.png");
}

std::vector<std::string> FileLines(const std::string& path)
{
    std::istringstream in(ReadWhole(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TitleServicesPlayerTest, TheLinkRowsButtonsOpenTheirPagesAndTheProbeSeesOnlyTheBareTitle)
{
    const std::string data = BuildTitleData();
    ASSERT_FALSE(data.empty());
    const std::string folder = MakeTestTempDir("title-links");
    std::filesystem::create_directories(folder + "/shots");
    // The three links in turn, then the settings button (the options cover the title) and the
    // back key (the bare title again).
    constexpr float kLinkY = -8.0F;
    std::string touches;
    int frame = kTap;
    for (const float x : {-1.8F, 0.0F, 1.8F, 11.0F})
    {
        touches += TapLines(frame, x, kLinkY, kPixelsPerUnit);
        frame += 40;
    }
    touches += std::to_string(kBack) + " key 27 down\n" + std::to_string(kBack + 1) + " key 27 up\n";
    WriteFile(folder + "/touches.txt", touches);
    const std::string opened = folder + "/opened.txt";
    const ProgramRun run = RunProgram(
        ZZ_TITLE_SERVICES_PLAYER_PROGRAM,
        "-batchmode -datafolder '" + data + "' -savefolder '" + folder + "/save' -frames " + std::to_string(kLastFrame) +
            " -touchscript '" + folder + "/touches.txt' -url-record '" + opened + "' -screenshot '" + folder +
            "/shots' -screenshot-frames " + std::to_string(kShot));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    EXPECT_EQ((std::vector<std::string>{
                  "link LinkP active True renderer True collider True under LinkRow at -1.8 -8.0 bound Menu "
                  "MainMenu.OpenLink0 valid True",
                  "link LinkQ active True renderer True collider True under LinkRow at 0.0 -8.0 bound Menu "
                  "MainMenu.OpenLink5 valid True",
                  "link LinkS active True renderer True collider True under LinkRow at 1.8 -8.0 bound Menu "
                  "MainMenu.OpenLink3 valid True",
                  "title probe visible", "title probe hidden", "title probe visible"}),
              LinesAfter(run.output, "TitleLinks: "))
        << run.output;
    EXPECT_EQ((std::vector<std::string>{"https://zozez.example/social/a", "https://zozez.example/social/b",
                                        "https://zozez.example/news"}),
              FileLines(opened))
        << run.output;

    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ExpectPictureInShot(folder + "/shots/frame-" + std::to_string(kShot) + ".png", "title-link-row.png");
}

// The settings panel's code button opens the code entry screen: eleven taps on its keys type
// a code, which the game without a store checks as invalid (the red mark), and the redeem
// button then hides the keyboard behind the message that the code service did not answer.
TEST(TitleServicesPlayerTest, TheSettingsCodeButtonOpensTheKeyboardAndARedeemWithoutAStoreSaysSo)
{
    const std::string data = BuildTitleData();
    ASSERT_FALSE(data.empty());
    const std::string folder = MakeTestTempDir("title-code-entry");
    std::filesystem::create_directories(folder + "/shots");
    // Row r's key j (from 1) of the shipped keyboard: x = -11.7 + 1.65 j + r, y = 2.3 - 1.9 r.
    const auto keyX = [](int row, int j) { return -11.7F + 1.65F * float(j) + float(row); };
    const auto keyY = [](int row) { return 2.3F - 1.9F * float(row); };
    std::string touches = TapLines(kTap, 11.0F, -8.0F, kPixelsPerUnit) + TapLines(kTap + 40, 0.0F, -5.0F, kPixelsPerUnit);
    // "QWERTY12345": row 1's first six keys, row 0's first five.
    int frame = kTap + 80;
    for (const auto& [row, j] : std::vector<std::pair<int, int>>{
             {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}})
    {
        touches += TapLines(frame, keyX(row, j), keyY(row), kPixelsPerUnit);
        frame += 20;
    }
    const int typedShot = frame + 20;
    touches += TapLines(typedShot + 20, 0.0F, -4.4F, kPixelsPerUnit);
    const int messageShot = typedShot + 80;
    WriteFile(folder + "/touches.txt", touches);
    const ProgramRun run = RunProgram(ZZ_TITLE_SERVICES_PLAYER_PROGRAM,
                                      "-batchmode -datafolder '" + data + "' -savefolder '" + folder + "/save' -frames " +
                                          std::to_string(messageShot + 20) + " -touchscript '" + folder +
                                          "/touches.txt' -screenshot '" + folder + "/shots' -screenshot-frames " +
                                          std::to_string(typedShot) + "," + std::to_string(messageShot));
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ(std::string::npos, run.output.find("Exception")) << run.output;
    if (run.output.find("running without rendering") != std::string::npos)
        ZZ_SKIP_WITHOUT_RENDERING() << "no EGL on this host";
    ExpectSmallReference(folder + "/shots/frame-" + std::to_string(typedShot) + ".png", "title-code-entry-typed.png");
    ExpectSmallReference(folder + "/shots/frame-" + std::to_string(messageShot) + ".png", "title-code-entry-no-answer.png");
}
} // namespace
