// The news panel in the real headless player against the cloud stand-in: the start scene with
// its cloud services and a persistent screen, the ads stand-in delivering the news document
// as the placement's content. The panel loads its resources from the stand-in, is allowed on
// the start scene (the player starts on it) and reports its impression.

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
std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The repository's data with a persistent screen in the start scene.
std::string BuildData(const char* tag)
{
    const std::string sources = CopyDataSources(tag);
    WriteFile(sources + "/assets/scripts/NewsHost.json",
              R"({"objects": [{"class": "MonoScript", "id": "PersistentScreenScript", "fields": {
                  "m_Name": "PersistentScreen", "m_ClassName": "PersistentScreen", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}}]})");
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    const std::string start = sources + "/scenes/StartScene.json";
    std::string scene = ReadWhole(start);
    const std::string last = R"({ "class": "RenderSettings" })";
    const size_t at = scene.find(last);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        scene.insert(at, R"({"class": "GameObject", "fields": {"m_Name": "Persistent Screen", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "PersistentScreenScript"}}]},
            )");
    WriteFile(start, scene);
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
    return RunProgram(ZZ_PLAYER_PROGRAM,
                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 30000 " + extra);
}

TEST(NewsPlayerTest, TheStartScenesPanelLoadsTheStandInsDocumentAndReportsItsImpression)
{
    using namespace NewsFixtures;
    const std::string data = BuildData("news-player-data");
    CloudTestService service;
    service.SetDeviceClient("zozez-client", "zozez-dev-secret");
    AdsTestService ads(service);
    ads.ServeMedia("panel.json", "application/json", PanelAtlas());
    const std::vector<uint8_t> png = Picture(256, 256);
    ads.ServeMedia("panel.png", "image/png", std::string(png.begin(), png.end()));
    ads.ServeMedia("font.bin", "application/octet-stream", FontFile(2));
    const std::vector<uint8_t> fontPng = Picture(128, 16);
    ads.ServeMedia("font.png", "image/png", std::string(fontPng.begin(), fontPng.end()));
    const std::string document = "{\"config\": " + Config() + ", \"items\": [" +
                                 Item("appA", "zozezpuzzle", "100000003") + "], \"resources\": {\"atlases\": "
                                 "[{\"data\": \"" + ads.MediaUrl("panel.json") + "\", \"texture\": \"" +
                                 ads.MediaUrl("panel.png") + "\"}], \"fonts\": {\"badge\": {\"data\": \"" +
                                 ads.MediaUrl("font.bin") + "\", \"texture\": \"" + ads.MediaUrl("font.png") + "\"}}}}";
    ads.ServeMedia("news.json", "application/json", document);
    ads.SetAdFor("news", 200,
                 "{\"type\":\"ad\",\"adId\":\"n7\",\"linkId\":\"l7\",\"adType\":\"banner\",\"contentType\":\"rich-media\","
                 "\"content\":\"" + ads.MediaUrl("news.json") + "\"}");
    const ProgramRun run =
        RunPlayer(data, "-cloud '" + service.BaseAddress() + "' -cloud-ca '" + CloudTestService::AuthorityFile() + "'");
    ASSERT_EQ(0, run.status) << run.output;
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
}
} // namespace
