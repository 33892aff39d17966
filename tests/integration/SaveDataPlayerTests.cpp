// The game's save data in the real player: a scene whose start-up script, next to the
// settings store, sets settings, writes the encrypted progress store and saves a
// contraption record into the -savefolder folder; the files are checked here byte for
// byte and with the build's ciphers, and a second run reads every value back.

#include "game/savedata/DataCipher.h"
#include "game/savedata/LevelDataLoader.h"
#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace
{
// The text goes into the scene's m_Label field, through the data builder and into the player, and
// both runs must print it back. It shows that serialized script fields survive the build.
constexpr const char* kLabel = "label from the scene";

// The temporary stream closes at the end of its statement, so the text is on disk before the data
// builder starts. Truncation lets it replace a file copied from the repository's data.
void WriteSourceFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Binary mode keeps the byte order mark and the CR LF pairs that the settings comparison checks. A
// file that cannot be opened reads as an empty string.
std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Gives one object without the enclosing "objects" list, which the caller adds. The name also
// serves as the id, and the scene's m_Script and the manager's m_Scripts refer to the script by
// that same name.
std::string ScriptAsset(const char* name)
{
    return std::string(R"({"class": "MonoScript", "id": ")") + name + R"(", "fields": {
                  "m_Name": ")" + name + R"(", "m_ClassName": ")" + name + R"(", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}})";
}

// The repository's data with one scene holding the settings store and the check script.
std::string WriteSources()
{
    const std::string sources = MakeTestTempDir("savedata-player-sources");
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // File names before the data's own script file: the data builder numbers the built
    // scripts by source file name, and a later name moves the scripts already listed.
    WriteSourceFile(fs::path(sources) / "assets/scripts/CheckSaveData.json",
                    "{\"objects\": [" + ScriptAsset("SaveDataCheck") + "]}");
    WriteSourceFile(fs::path(sources) / "assets/scripts/CheckSettingsStore.json",
                    "{\"objects\": [" + ScriptAsset("SettingsStore") + "]}");
    WriteSourceFile(fs::path(sources) / "managers/MonoManager.json",
                    R"({"objects": [{"class": "MonoManager", "fields": {
                  "m_Scripts": ["SettingsStore", "SaveDataCheck"],
                  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll"]}}]})");
    // The settings store is listed before the check script on the same object. The label is pasted
    // in unescaped, so a quote or backslash in it would break the JSON.
    WriteSourceFile(fs::path(sources) / "scenes/Main.json", std::string(R"({"objects": [
                {"class": "GameObject", "fields": {"m_Name": "Save Data", "m_IsActive": true},
                 "components": [{"class": "Transform"},
                   {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SettingsStore"}},
                   {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "SaveDataCheck",
                    "m_Label": ")") + kLabel + R"("}}]},
                {"class": "RenderSettings"}]})");
    return sources;
}

// Returns the first match in directory order, which is unspecified, so the name should occur once
// below the folder. No match gives an empty path, which the caller tests with empty().
fs::path FindFile(const std::string& folder, const std::string& name)
{
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().filename() == name)
            return entry.path();
    return fs::path();
}

// The test process calls the ciphers and the contraption naming itself, so it needs the managed
// runtime and the save data classes registered once before any test. Initialization comes first
// because the image is created in that runtime.
class SaveDataPlayerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(nullptr, Managed::Initialize("AOT Root Domain"));
        RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
    }
};

TEST_F(SaveDataPlayerTest, SecondRunReadsBackTheSettingsTheProgressAndTheContraption)
{
    const std::string data = MakeTestTempDir("savedata-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WriteSources() + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    // The first run must find no saves: the expected settings hold runs at 1, and the script has
    // to report that it wrote.
    const std::string save = MakeTestTempDir("savedata-player-save");
    fs::remove_all(save);
    fs::create_directories(save);
    const std::string arguments = "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 3";

    const ProgramRun first = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_NE(std::string::npos, first.output.find("SaveDataCheck: wrote")) << first.output;
    EXPECT_NE(std::string::npos, first.output.find(std::string("SaveDataCheck: label ") + kLabel)) << first.output;

    // The settings file is searched for by name, and its folder then locates the progress store
    // and the contraptions.
    const fs::path settings = FindFile(save, "settings.xml");
    ASSERT_FALSE(settings.empty()) << first.output;
    // The whole file is compared, so element order, two-space indents, CR LF line ends and the
    // missing final line break all count.
    EXPECT_EQ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<data>\r\n"
              "  <Single key=\"volume\" value=\"0.25\" />\r\n"
              "  <Int32 key=\"quality\" value=\"3\" />\r\n"
              "  <Boolean key=\"music\" value=\"False\" />\r\n"
              "  <String key=\"language\" value=\"fr\" />\r\n"
              "  <Int32 key=\"runs\" value=\"1\" />\r\n"
              "</data>",
              ReadWhole(settings));
    EXPECT_TRUE(fs::exists(settings.string() + ".bak")) << "every set saves, keeping the previous file";

    // The progress store: digest of the ciphertext, then the ciphertext of the document.
    const std::string progress = ReadWhole(settings.parent_path() / "progress.dat");
    // Guards the 20-byte digest slice and keeps the length passed to the hash positive.
    ASSERT_GT(progress.size(), 36u);
    System::ByteArray* file = Managed::NewByteArray(progress.data(), progress.size());
    // The arguments are start and length: in a 100-byte file the hash covers bytes 20 to 99,
    // leaving out the stored digest.
    System::ByteArray* digest = DataCipher::ComputeHashRange(file, 20, file->Length() - 20);
    EXPECT_EQ(progress.substr(0, 20), std::string(reinterpret_cast<const char*>(digest->Data()), 20));
    // Decryption skips the digest too. The name checked below has a non-ASCII letter, C3 AB in
    // UTF-8, so a wrong text encoding would also show.
    System::ByteArray* plain = DataCipher::New(DataCipher::GetPassword(CipherPassword::Progress))->Decrypt(file, 20);
    const std::string document(reinterpret_cast<const char*>(plain->Data()), static_cast<size_t>(plain->Length()));
    EXPECT_NE(std::string::npos, document.find("<String key=\"player\" value=\"Zo\xC3\xAB\" />")) << document;

    // The expected name comes from the game's own function, so the test doesn't repeat the naming
    // rule.
    const std::string contraption =
        Managed::ToUtf8(LevelDataLoader::GetContraptionFileName(Managed::NewString("Level 1-1")));
    EXPECT_TRUE(fs::exists(settings.parent_path() / "contraptions" / contraption)) << contraption;

    // Same arguments and an untouched save folder, so this run starts from what the first one
    // left.
    const ProgramRun second = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, second.status) << second.output;
    // Without a new write, the values printed below can only come from the stored files; runs
    // therefore stays at 1.
    EXPECT_EQ(std::string::npos, second.output.find("SaveDataCheck: wrote")) << second.output;
    for (const char* line :
         {"SaveDataCheck: settings volume=0.25 quality=3 music=False language=fr runs=1",
          "SaveDataCheck: progress stars=42 best=12.5 unlocked=True player=Zo\xC3\xAB",
          "SaveDataCheck: contraption (1,2,3,0,-)(-4,-5,6,2,f)", "SaveDataCheck: label label from the scene"})
        EXPECT_NE(std::string::npos, second.output.find(line)) << line << "\n" << second.output;
    EXPECT_EQ(std::string::npos, second.output.find("is damaged")) << second.output;
}
} // namespace
