// The scene flow and the persistent progress in the real player: the start scene of data/
// with its game flow, settings, loading screen and progress, and a check script that loads
// a level. Two runs over one save folder: the level load saves progress first, the state
// reads the old value until the level scene has loaded and 4 after, entering the level
// backs the progress file up, and the second run reads what the first saved.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
void WriteSourceFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The repository's data with the start scene and the level scene built, and the check
// script on its own object in the start scene.
std::string WriteSources()
{
    const std::string sources = MakeTestTempDir("progress-player-sources");
    fs::remove_all(sources);
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteSourceFile(fs::path(sources) / "assets/scripts/CheckProgress.json",
                    R"({"objects": [{"class": "MonoScript", "id": "ProgressCheck", "fields": {
                  "m_Name": "ProgressCheck", "m_ClassName": "ProgressCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}}]})");
    WriteSourceFile(fs::path(sources) / "managers/MonoManager.json",
                    R"({"objects": [{"class": "MonoManager", "fields": {
                  "m_Scripts": [],
                  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll"]}}]})");
    WriteSourceFile(fs::path(sources) / "managers/BuildSettings.json",
                    R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    const fs::path start = fs::path(sources) / "scenes/StartScene.json";
    std::string scene = ReadWhole(start);
    const std::string last = R"({ "class": "RenderSettings" })";
    const size_t at = scene.find(last);
    if (at != std::string::npos)
        scene.insert(at, R"({"class": "GameObject", "fields": {"m_Name": "Progress Check", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ProgressCheck",
                "m_Levels": "Level1-1 Level1-2"}}]},
            )");
    WriteSourceFile(start, scene);
    return sources;
}

// The check script's lines, without their prefix.
std::vector<std::string> CheckLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    const std::string prefix = "ProgressCheck: ";
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(ProgressPlayerTest, ALevelLoadSavesProgressAndTheSecondRunReadsIt)
{
    const std::string data = MakeTestTempDir("progress-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WriteSources() + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string save = MakeTestTempDir("progress-player-save");
    fs::remove_all(save);
    fs::create_directories(save);
    const std::string arguments = "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 100000";

    const ProgramRun first = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, first.status) << first.output;
    const std::vector<std::string> lines = CheckLines(first.output);
    EXPECT_EQ(
        (std::vector<std::string>{"run 1 previous 0 version 5", "saved before False after True",
                                  "state 0 in StartScene level StartScene", "loaded level 1 LevelScene in state 4",
                                  "state 4 in LevelScene level Level1-1", "copy True"}),
        lines)
        << first.output;

    fs::path progress;
    for (const auto& entry : fs::recursive_directory_iterator(save))
        if (entry.path().filename() == "progress.dat")
            progress = entry.path();
    ASSERT_FALSE(progress.empty()) << first.output;
    EXPECT_EQ(ReadWhole(progress), ReadWhole(progress.string() + ".copy")) << "the level was entered after the save";

    const ProgramRun second = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, second.status) << second.output;
    const std::vector<std::string> again = CheckLines(second.output);
    ASSERT_FALSE(again.empty()) << second.output;
    EXPECT_EQ("run 2 previous 1 version 5", again.front()) << Joined(again);
    EXPECT_EQ(std::string::npos, second.output.find("is damaged")) << second.output;
}
} // namespace
