// The news panel in the real headless player against the cloud stand-in: the shipped start
// scene with its cloud services and persistent screen, the ads stand-in delivering the news
// document as the placement's content. The panel is made forbidden on the scene the player
// starts on (no scene load gave it permission) and stays hidden there; the player taps the
// title's play button and goes back from the episode screen with Escape, and the start scene,
// loaded again, allows it. It loads its resources from the stand-in, reports its impression,
// opens under a drag of its tab, turns its page under a flick and hands the tapped item's
// store page to the player's URL recorder; the closed, open and turned frames match small
// references.

#include "tests/game/meshes/news/NewsFixtures.h"
#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The repository's data (its start scene carries the persistent screen) starting on the start
// scene, with the episode screen to go to and come back from.
std::string BuildData(const char* tag)
{
    const std::string sources = CopyDataSources(tag);
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/EpisodeSelection.json", "scenes/LevelScene.json"],
                  "isDebugBuild": false}}]})");
    const std::string start = sources + "/scenes/StartScene.json";
    std::string scene;
    {
        std::ifstream in(start, std::ios::binary);
        scene.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The news placement belongs to the ad-supported build (settings flag H); the shipped full
    // game has it off.
    const std::string flagH = R"("flagH": )";
    const size_t flag = scene.find(flagH + "false");
    EXPECT_NE(flag, std::string::npos) << "the start scene's flag H";
    if (flag != std::string::npos)
        scene.replace(flag + flagH.size(), 5, "true");
    WriteFile(start, scene);
    // The check holds the frame clock until the panel shows its items.
    WriteFile(sources + "/assets/scripts/CheckNews.json", GameScriptAssets({"NewsCheck"}));
    EXPECT_TRUE(AddToStartScene(sources, R"({"class": "GameObject", "fields": {"m_Name": "News Check", "m_IsActive": true},
     "components": [{"class": "Transform"}, )" + ScriptComponent("NewsCheckScript", "") + "]},\n    "));
    const std::string data = MakeTestTempDir(tag) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return data;
}

ProgramRun RunPlayer(const std::string& data, const std::string& extra)
{
    const std::string save = MakeTestTempDir("news-player-save");
    fs::remove_all(save);
    fs::create_directories(save);
    // The client secret comes from the environment.
    return RunProgram(ZZ_PLAYER_PROGRAM,
                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 30000 " + extra,
                      "ZOZEZ_CLOUD_CLIENT_SECRET=zozez-dev-secret");
}

// Frames of the touch script and the screenshots. The check holds the frame clock until the
// panel exists, and again, once the start scene is back, until the panel shows its items.
// The play button is tapped once the title has faded in; Escape on the episode screen, after
// its fade in, goes back (each screen change fades 0.25 s out and 0.25 s in).
constexpr int kTapPlay = 100;
constexpr int kEscape = 250;
constexpr int kClosedShot = 20000;
constexpr int kDragTab = 20010;
constexpr int kOpenShot = 20400;
constexpr int kFlick = 20410;
constexpr int kPageShot = 20800;
constexpr int kTapItem = 20810;

TEST(NewsPlayerTest, TheStartScenesPanelLoadsTheStandInsDocumentTurnsItsPageAndOpensTheTappedItem)
{
    using namespace NewsFixtures;
    const std::string data = BuildData("news-player-data");
    CloudTestService service;
    service.SetDeviceClient("zozez-client", "zozez-dev-secret");
    AdsTestService ads(service);
    // Four appB items fill the first page of 2 x 2; appA is alone on the second.
    ServeNewsPlacement(ads, "n7", 2, 4);
    // The document comes late, as from a starved machine: the touches wait for its items.
    ads.SetDelay("ad", 4000);
    const std::string folder = MakeTestTempDir("news-player-run");
    const std::string shots = folder + "/shots";
    fs::remove_all(shots);
    fs::create_directories(shots);
    // Screen pixels: the tab at (985, 384), the first item of a page of the open panel at
    // (486, 292); the flick starts on the background between the columns and runs left.
    // The drag takes the tab 600 pixels left in six frames, past half the panel's 768, so it
    // opens on release (the first move only starts the drag's tracking).
    std::string touches = std::to_string(kTapPlay) + " touch 1 began 512 537\n" + std::to_string(kTapPlay + 2) +
                          " touch 1 ended 512 537\n" + std::to_string(kEscape) + " key 27 down\n" +
                          std::to_string(kEscape + 2) + " key 27 up\n" + std::to_string(kDragTab) +
                          " touch 1 began 985 384\n";
    for (int step = 1; step <= 6; ++step)
        touches += std::to_string(kDragTab + step) + " touch 1 moved " + std::to_string(985 - 100 * step) + " 384\n";
    touches +=
        std::to_string(kDragTab + 7) + " touch 1 ended 385 384\n" + std::to_string(kFlick) + " touch 1 began 650 300\n";
    for (int step = 1; step <= 4; ++step)
        touches += std::to_string(kFlick + step) + " touch 1 moved " + std::to_string(650 - 50 * step) + " 300\n";
    touches += std::to_string(kFlick + 5) + " touch 1 ended 450 300\n" + std::to_string(kTapItem) +
               " touch 1 began 486 292\n" + std::to_string(kTapItem + 2) + " touch 1 ended 486 292\n";
    WriteFile(folder + "/touches.txt", touches);
    const std::string opened = folder + "/opened.txt";
    fs::remove(opened);
    const ProgramRun run =
        RunPlayer(data, "-cloud '" + service.BaseAddress() + "' -cloud-ca '" + CloudTestService::AuthorityFile() +
                            "' -touchscript '" + folder + "/touches.txt' -url-record '" + opened + "' -screenshot '" +
                            shots + "' -screenshot-frames " + std::to_string(kClosedShot) + "," +
                            std::to_string(kOpenShot) + "," + std::to_string(kPageShot));
    ASSERT_EQ(0, run.status) << run.output;
    // On the scene the player started on the panel was made and stayed hidden (initial state,
    // forbidden); only the start scene loaded again allowed it, and then it showed.
    const std::vector<std::string> checks = LinesAfter(run.output, "NewsCheck: ");
    const auto made =
        std::find_if(checks.begin(), checks.end(), [](const std::string& line) { return line.find("state -1") != 0; });
    ASSERT_NE(made, checks.end()) << run.output;
    EXPECT_NE(made->find("allowed 0"), std::string::npos) << "made with the shown scene's permission: " << *made;
    const auto allowed = std::find_if(
        made, checks.end(), [](const std::string& line) { return line.find("allowed 1") != std::string::npos; });
    for (auto line = made; line != allowed; ++line)
        EXPECT_EQ(line->find("state 1 "), 0U) << *line << "\n" << run.output;
    ASSERT_NE(allowed, checks.end()) << run.output;
    ASSERT_NE(std::find_if(allowed, checks.end(),
                           [](const std::string& line) { return line.find("ready 1") != std::string::npos; }),
              checks.end())
        << run.output;
    std::vector<std::string> placements;
    for (const AdsCall& call : ads.Calls("ad"))
        placements.push_back(call.Field("ctx"));
    EXPECT_NE(std::find(placements.begin(), placements.end(), "news"), placements.end()) << run.output;
    const std::vector<std::string> media = ads.MediaRequests();
    for (const char* name : {"news.json", "panel.json", "panel.png", "font.bin", "font.png"})
        EXPECT_NE(std::find(media.begin(), media.end(), name), media.end()) << name << "\n" << run.output;
    ASSERT_FALSE(ads.Calls("track/image").empty()) << run.output;
    EXPECT_EQ(ads.Calls("track/image")[0].Field("adId"), "n7");
    EXPECT_EQ(run.output.find("NewsPanel: "), std::string::npos) << run.output;
    // Over the title, closed at rest only the tab (and its badge and decoration) sticks out at
    // the right edge; open, the screen is dimmed, the panel's 768 x 384 pixels cover the right
    // three quarters with the first page's four items and their overlays; after the flick the
    // second page shows only its first item. Each frame against its small reference.
    ExpectSmallReference(shots + "/frame-" + std::to_string(kClosedShot) + ".png", "news-closed.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kOpenShot) + ".png", "news-open.png");
    ExpectSmallReference(shots + "/frame-" + std::to_string(kPageShot) + ".png", "news-second-page.png");
    // The tap after the flick hit the second page's item: one click report with its click id,
    // one validated address (its store page; nothing is installed in the player) recorded.
    ASSERT_EQ(ads.Calls("track/link").size(), 1U) << run.output;
    EXPECT_EQ(ads.Calls("track/link")[0].Field("linkId"), "click-appA");
    std::ifstream recorded(opened);
    const std::string addresses((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    EXPECT_EQ(addresses, "https://apps.apple.com/app/id100000003\n") << run.output;
}
} // namespace
