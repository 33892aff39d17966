// The configuration's remote data file in the real player against the stand-in cloud
// service: the start scene with its cloud services and configuration, and a check script
// that logs the configuration value it reads after start-up. The downloaded copy wins; a
// downloaded copy with one byte changed after the digest gives way to the shipped copy;
// without an address the login fails, the shipped copy is read and the service hears nothing.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kConfigFile = "Raw/RemoteData/GameConfig";

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The repository's data with the check script in the start scene and the configuration's
// source value set to source.
std::string WriteSources(const char* tag, const std::string& source)
{
    const std::string sources = CopyDataSources(tag);
    WriteFile(sources + "/remote/GameConfig.json",
              R"({"Rewards": {"CurrencyBoxSmall": "10"}, "Config": {"Source": ")" + source + R"("}})");
    WriteFile(sources + "/assets/scripts/CheckConfig.json",
              R"({"objects": [{"class": "MonoScript", "id": "ConfigCheck", "fields": {
                  "m_Name": "ConfigCheck", "m_ClassName": "ConfigCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}}]})");
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    EXPECT_TRUE(AddToStartScene(sources, R"({"class": "GameObject", "fields": {"m_Name": "Config Check", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ConfigCheck",
                "m_Section": "Config", "m_Key": "Source", "m_Seconds": 30}}]},
            )"));
    return sources;
}

std::string BuildData(const char* tag, const std::string& source)
{
    const std::string data = MakeTestTempDir(tag) + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WriteSources(tag, source) + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return data;
}

// The check script's line, without its prefix.
std::string CheckLine(const std::string& output)
{
    std::istringstream stream(output);
    const std::string prefix = "ConfigCheck: ";
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "<no check line>";
}

ProgramRun RunPlayer(const std::string& data, const std::string& extra)
{
    const std::string save = MakeTestTempDir("cloud-player-save");
    fs::remove_all(save);
    fs::create_directories(save);
    return RunProgram(ZZ_PLAYER_PROGRAM,
                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 100000 " + extra);
}

TEST(CloudPlayerTest, TheConfigurationComesFromTheServiceOrElseFromTheShippedCopy)
{
    const std::string data = BuildData("cloud-player-data", "shipped");
    const std::string downloaded = ReadWhole(fs::path(BuildData("cloud-player-remote", "downloaded")) / kConfigFile);
    ASSERT_GT(downloaded.size(), 32u);
    ASSERT_NE(downloaded, ReadWhole(fs::path(data) / kConfigFile));

    CloudTestService service;
    // The start scene's client parameters.
    service.SetDeviceClient("zozez-client", "zozez-dev-secret");
    const std::string cloud =
        "-cloud '" + service.BaseAddress() + "' -cloud-ca '" + CloudTestService::AuthorityFile() + "'";
    service.PutAssetFile("GameConfig", CloudAssetFile{downloaded, "", "", -1});
    const ProgramRun online = RunPlayer(data, cloud);
    ASSERT_EQ(0, online.status) << online.output;
    EXPECT_EQ("Config/Source = downloaded state 2", CheckLine(online.output)) << online.output;
    EXPECT_EQ(1u, service.AssetDownloads("GameConfig"));
    EXPECT_EQ(1u, service.Count("/session/1/apps/zozez-client/sessions")) << "the session login";

    std::string altered = downloaded;
    altered[30] = static_cast<char>(altered[30] ^ 0x01);
    service.PutAssetFile("GameConfig", CloudAssetFile{altered, "", "", -1});
    const ProgramRun damaged = RunPlayer(data, cloud);
    ASSERT_EQ(0, damaged.status) << damaged.output;
    EXPECT_EQ("Config/Source = shipped state 2", CheckLine(damaged.output)) << damaged.output;
    EXPECT_EQ(2u, service.AssetDownloads("GameConfig"));

    CloudTestService unused;
    const ProgramRun offline = RunPlayer(data, "");
    ASSERT_EQ(0, offline.status) << offline.output;
    EXPECT_EQ("Config/Source = shipped state 3", CheckLine(offline.output)) << offline.output;
    EXPECT_EQ(0u, unused.Server().Requests().size());
    EXPECT_EQ(2u, service.AssetDownloads("GameConfig")) << "no address, no request";
}

TEST(CloudPlayerTest, AnAddressThatIsNotHttpsStopsTheStart)
{
    for (const char* option : {"-cloud 'http://127.0.0.1:1/'", "-store 'file:///tmp/store'"})
    {
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, std::string("-batchmode -frames 1 ") + option);
        EXPECT_NE(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("needs an https URL")) << option << ": " << run.output;
    }
}
} // namespace
