// The scenes the start scene of data/ leads to and back in the real player: the group selection
// (game state 2) and the stand-in scenes of states 6 and 10; the back key brings the player
// back, and the start scene's managers are there once each however often it loaded.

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
// Replaces whatever the path holds, so a file copied from data/ can be overwritten with a test
// version.
void WritePlaceholderSource(const fs::path& path, const std::string& text)
{
    // An output stream does not create missing directories, so they have to exist before the file
    // is opened.
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // later step or program reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The repository's data with the start scene and one stand-in scene built, and the check
// script in the start scene.
std::string WritePlaceholderSources(int state, const std::string& scene, int rounds)
{
    const std::string sources = MakeTestTempDir(("placeholder-sources-" + scene).c_str());
    // Clears what an earlier run left, since the copy would overwrite matching files but keep
    // extra ones.
    fs::remove_all(sources);
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // The id is what the inserted component's m_Script refers to; the assembly name also appears
    // in the MonoManager list written next.
    WritePlaceholderSource(fs::path(sources) / "assets/scripts/CheckPlaceholder.json",
                           R"({"objects": [{"class": "MonoScript", "id": "PlaceholderCheck", "fields": {
                  "m_Name": "PlaceholderCheck", "m_ClassName": "PlaceholderCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}}]})");
    WritePlaceholderSource(fs::path(sources) / "managers/MonoManager.json",
                           R"({"objects": [{"class": "MonoManager", "fields": {
                  "m_Scripts": [],
                  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll"]}}]})");
    // The start scene comes first and the scene under test second; for "Credits" the list is
    // scenes/StartScene.json, scenes/Credits.json.
    WritePlaceholderSource(fs::path(sources) / "managers/BuildSettings.json",
                           R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/)" +
                               scene + R"(.json"], "isDebugBuild": false}}]})");
    const fs::path start = fs::path(sources) / "scenes/StartScene.json";
    std::ifstream in(start, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The match is exact, spaces included. The inserted object ends with a comma, so it needs an
    // element after it to keep the array valid JSON.
    const std::string last = R"({ "class": "RenderSettings" })";
    const size_t at = text.find(last);
    if (at != std::string::npos)
        text.insert(at, R"({"class": "GameObject", "fields": {"m_Name": "Placeholder Check", "m_IsActive": true},
             "components": [{"class": "Transform"},
               {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "PlaceholderCheck",
                "m_State": )" + std::to_string(state) +
                                   R"(, "m_Rounds": )" + std::to_string(rounds) + R"(}}]},
            )");
    // The whole scene is already in memory, so truncating the file it was read from loses nothing.
    WritePlaceholderSource(start, text);
    return sources;
}

// Keeps the check script's own lines in order and drops the prefix: "PlaceholderCheck: back"
// becomes "back". Other player output is ignored.
std::string PlaceholderLines(const std::string& output)
{
    std::string lines;
    std::istringstream stream(output);
    const std::string prefix = "PlaceholderCheck: ";
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            lines += line.substr(prefix.size()) + "\n";
    return lines;
}

TEST(PlaceholderPlayerTest, EachSceneLeadsBackToTheStartSceneWhichKeepsOneOfEachManager)
{
    struct Case
    {
        int state;
        const char* scene;
        // Goes both to the script as m_Rounds and to the expected text, so the two agree on the
        // number of trips.
        int rounds;
    };
    // Expected after each return, so a manager duplicated by reloading the start scene shows up as
    // a count above 1.
    const std::string managers =
        "managers Game=1 Settings=1 Input=1 Cloud Services=1 Persistent Screen=1 GameData=1\n";
    for (const Case& c : {Case{2, "EpisodeSelection", 2}, Case{6, "Credits", 1}, Case{10, "Sandbox", 1}})
    {
        SCOPED_TRACE(c.scene);
        const std::string data = MakeTestTempDir(("placeholder-data-" + std::string(c.scene)).c_str()) + "/Data";
        const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WritePlaceholderSources(c.state, c.scene, c.rounds) +
                                                                         "' '" + data + "'");
        // A failed assertion leaves the whole test, so the remaining cases do not run.
        ASSERT_EQ(0, build.status) << build.output;
        const std::string save = MakeTestTempDir(("placeholder-save-" + std::string(c.scene)).c_str());
        // Each run starts from an empty save folder, so earlier saves cannot affect it.
        fs::remove_all(save);
        fs::create_directories(save);
        // The scene loads take as many frames as they take; the check quits when it is back.
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, "-batchmode -datafolder '" + data + "' -savefolder '" +
                                                                 save + "' -frames 100000");
        ASSERT_EQ(0, run.status) << run.output;
        std::string expected;
        // Each round adds four lines; EpisodeSelection with two rounds expects eight.
        for (int round = 0; round < c.rounds; ++round)
            expected += "scene " + std::string(c.scene) + " state " + std::to_string(c.state) + "\nback\nscene StartScene\n" +
                        managers;
        // Comparing the full text also catches extra, missing or reordered lines.
        EXPECT_EQ(expected, PlaceholderLines(run.output)) << run.output;
    }
}
} // namespace
