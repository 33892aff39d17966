// The game content in the data build: the repository's data, with the start and level
// scenes built, builds, twice to the same bytes; each content rule broken in a copy of it
// fails the build naming the file and the object.

#include "tests/support/TestEnvironment.h"
#include "tests/tools/DataBuilder/DataBuilderTestEngine.h"
#include "tools/DataBuilder/DataBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace
{
// Reads in binary, so line ends and any other bytes arrive exactly as stored, which the byte
// comparison of two builds needs. A file that cannot be opened gives an empty string, not an
// error; in the loop over the broken rules such a file then shows up as the assertion that it
// holds the text.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the build that follows reads it. The parent folder must already exist, because an ofstream
// creates none.
void WriteWhole(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A copy of data/ whose build settings list the start and level scenes.
std::string CopyWithGameScenes(const char* tag)
{
    // The folder must be gone before the copy: fs::copy is given no option to overwrite and throws
    // on a file that is already there, while it creates a missing target itself. The loop over the
    // broken rules comes here with the same tag on each pass.
    const std::string sources = MakeTestTempDir(tag);
    fs::remove_all(sources);
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive);
    WriteWhole(fs::path(sources) / "managers/BuildSettings.json",
               R"({"objects": [{"class": "BuildSettings", "fields": {
                   "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    return sources;
}

// One edit of the shipped content and the three strings its error must hold. The text is searched
// for as plain characters, not as JSON, so it has to match the shipped file down to its spaces and
// line breaks, and only its first occurrence is replaced.
struct BrokenRule
{
    const char* what;
    const char* file;
    const char* text;
    // An empty string removes the text, which is how a field is left out. The text then brings its
    // own comma along, so that what remains is still valid JSON and the build gets as far as the
    // rule.
    const char* broken;
    const char* object; // named in the message
    const char* reason;
};

TEST(ContentRulesTest, TheShippedContentKeepsTheRules)
{
    StartDataBuilderTestEngine();
    const std::string sources = CopyWithGameScenes("content-rules-kept");
    DataBuildReport report;
    EXPECT_TRUE(BuildDataFolder(sources, MakeTestTempDir("content-rules-kept-data") + "/Data", report)) << report.error;
}

// Every file of the folder by its path under it.
std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadWhole(entry.path());
    return files;
}

TEST(ContentRulesTest, TwoBuildsOfTheSameSourcesAreByteIdentical)
{
    StartDataBuilderTestEngine();
    const std::string sources = CopyWithGameScenes("content-twice");
    const std::string first = MakeTestTempDir("content-twice-first") + "/Data";
    const std::string second = MakeTestTempDir("content-twice-second") + "/Data";
    DataBuildReport report;
    ASSERT_TRUE(BuildDataFolder(sources, first, report)) << report.error;
    ASSERT_TRUE(BuildDataFolder(sources, second, report)) << report.error;
    const std::map<std::string, std::string> a = FolderBytes(first);
    const std::map<std::string, std::string> b = FolderBytes(second);
    // Two empty folders would compare equal, so the build has to have written more than three
    // files before the comparison means anything. With equal counts, finding each path of the
    // first folder in the second shows that both hold the same set of paths.
    ASSERT_GT(a.size(), 3u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [path, bytes] : a)
    {
        const auto other = b.find(path);
        ASSERT_NE(b.end(), other) << path;
        // The bytes are compared inside EXPECT_TRUE so that a difference does not make the test
        // print two whole binary files; the path and the two sizes are printed instead.
        EXPECT_TRUE(bytes == other->second) << path << " differs (" << bytes.size() << " and " << other->second.size()
                                            << " bytes)";
    }
}

TEST(ContentRulesTest, EachBrokenRuleFailsTheBuildNamingTheFileAndTheObject)
{
    StartDataBuilderTestEngine();
    const BrokenRule rules[] = {
        {"power on a thruster", "assets/parts/FamilyParts.json", R"("thrustForce": 40,)",
         R"("thrustForce": 40, "power": 2,)", "'ThrusterPrefab/MonoBehaviour'", "'power' is for engines only"},
        {"a scoring input of 0", "levels/l01.json", R"("scoreInputA": 1)", R"("scoreInputA": 0)", "'Level Manager'",
         "'scoreInputA' must be at least 1"},
        {"a level named apart from its file", "levels/l02.json", R"("name": "l02")", R"("name": "Second")",
         "levels/l02.json", "short name 'l02'"},
        {"a level manager naming another level", "levels/l03.json", R"("levelName": "l03")",
         R"("levelName": "Third")", "'Level Manager'", "'levelName' must be the level's short name"},
        {"a resource path with capitals", "managers/ResourceManager.json", R"("first": "screens/levelresult")",
         R"("first": "Screens/LevelResult")", "'ResourceManager'", "must be in lower case"},
        {"game data without its build interface", "scenes/StartScene.json",
         R"("buildUiPrefab": "BuildModeUiPrefab",)", "", "'StartGameData'", "'buildUiPrefab' is not set"},
        {"game data without the frames' connector", "scenes/StartScene.json",
         R"( "connectorPrefab": "PartConnectorPrefab",)", "", "'StartGameData'", "'connectorPrefab' is not set"},
        {"game data without its release clip", "scenes/StartScene.json",
         R"({"releaseClip": {"bundleName": "", "assetPath": "Sounds/Release"}})", "{}", "'StartGameData'",
         "the game data's asset set's 'releaseClip' is not set"},
        {"a level sound set without the cargo release", "assets/audio/LevelSounds.json",
         R"("cargoRelease": "CargoReleaseClip", )", "", "'GameLevelSounds'", "'cargoRelease' is not set"},
        {"a level sound set with no currency arrival clips", "assets/audio/LevelSounds.json",
         R"("currencyArriveClips": ["CurrencyArriveAClip", "CurrencyArriveBClip", "CurrencyArriveCClip"])",
         R"("currencyArriveClips": [])", "'GameLevelSounds'", "'currencyArriveClips' is not set"},
        {"a level manager without its interface", "assets/levels/LevelPrefabs.json",
         R"("hudPrefab": "LevelHudPrefab",)", "", "'LevelManagerPrefab/MonoBehaviour'", "'hudPrefab' is not set"},
        {"the game flow without the progress", "scenes/StartScene.json",
         R"(,
        { "class": "MonoBehaviour", "fields": { "m_Enabled": true, "m_Script": "GameProgressScript" } })",
         "", "object 'StartGameFlow'", "needs the GameProgress script"},
        {"a binding naming no method", "assets/screens/LevelResult.json", R"("methodName": "OnNextLevel")",
         R"("methodName": "OnNextLevels")", "'LevelResult_ButtonBar_Layout0_Next/MonoBehaviour#2'",
         "the binding names 'LevelResultScreen.OnNextLevels', which is no method of that class"},
    };
    for (const BrokenRule& rule : rules)
    {
        SCOPED_TRACE(rule.what);
        // A fresh copy for each rule, so that only one rule is broken at a time and the message
        // can only come from this edit.
        const std::string sources = CopyWithGameScenes("content-rules-broken");
        const fs::path file = fs::path(sources) / rule.file;
        std::string text = ReadWhole(file);
        const size_t at = text.find(rule.text);
        // Fails when the shipped content has been edited and no longer holds the text. Without it
        // the build would run on unbroken sources and the failure would point at the rule instead
        // of at this table. Being an assertion, it ends the test and skips the rules after it.
        ASSERT_NE(std::string::npos, at) << rule.file << " holds " << rule.text;
        text.replace(at, std::string(rule.text).size(), rule.broken);
        WriteWhole(file, text);
        DataBuildReport report;
        EXPECT_FALSE(BuildDataFolder(sources, MakeTestTempDir("content-rules-broken-data") + "/Data", report));
        // The file is looked for as it stands in the table, relative to the data folder and with
        // forward slashes. For the level named apart from its file the object is the file path
        // itself, so the next check repeats this one.
        EXPECT_NE(std::string::npos, report.error.find(rule.file)) << report.error;
        EXPECT_NE(std::string::npos, report.error.find(rule.object)) << report.error;
        EXPECT_NE(std::string::npos, report.error.find(rule.reason)) << report.error;
    }
}
} // namespace
