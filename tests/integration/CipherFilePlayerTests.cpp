// The game's file cipher in the real player: a scene whose start-up script writes a
// protected file (digest, then AES ciphertext) into the -savefolder folder on the first
// run and reads it back on the second; the file itself is checked here with the same
// cipher, and a damaged file is refused by its digest.

#include "game/savedata/DataCipher.h"
#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/Managed.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kFileName = "progress-check.bin";
// UTF-8 text with characters outside ASCII.
constexpr const char* kText = "saved s\xC3\xA4ve \xE2\x9C\x93";

void WriteFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The repository's data with one scene holding the check script.
std::string WriteSources()
{
    const std::string sources = MakeTestTempDir("cipher-player-sources");
    fs::copy(TestSourceDir() + "/data", sources, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    WriteFile(fs::path(sources) / "assets/scripts/CipherFileCheck.json",
              R"({"objects": [{"class": "MonoScript", "id": "CipherFileCheck", "fields": {
                  "m_Name": "CipherFileCheck", "m_ClassName": "CipherFileCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}}]})");
    WriteFile(fs::path(sources) / "managers/MonoManager.json",
              R"({"objects": [{"class": "MonoManager", "fields": {
                  "m_Scripts": ["CipherFileCheck"],
                  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll"]}}]})");
    WriteFile(fs::path(sources) / "scenes/Main.json", std::string(R"({"objects": [
                {"class": "GameObject", "fields": {"m_Name": "Cipher Check", "m_IsActive": true},
                 "components": [{"class": "Transform"},
                   {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "CipherFileCheck",
                    "m_FileName": ")") + kFileName + R"(", "m_Text": ")" +
                                                          kText + R"("}}]},
                {"class": "RenderSettings"}]})");
    return sources;
}

class CipherFilePlayerTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_NE(nullptr, Managed::Initialize("AOT Root Domain"));
        RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
    }
};

TEST_F(CipherFilePlayerTest, FirstRunWritesTheProtectedFileAndTheSecondReadsItBack)
{
    const std::string data = MakeTestTempDir("cipher-player-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WriteSources() + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    const std::string save = MakeTestTempDir("cipher-player-save");
    const std::string arguments = "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 3";

    const ProgramRun first = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_NE(std::string::npos, first.output.find("CipherFileCheck: wrote ")) << first.output;

    // The file found by its name anywhere under the save folder (the player's folder layout).
    fs::path written;
    for (const auto& entry : fs::recursive_directory_iterator(save))
        if (entry.path().filename() == kFileName)
            written = entry.path();
    ASSERT_FALSE(written.empty()) << first.output;
    EXPECT_FALSE(fs::exists(written.string() + ".tmp"));
    const std::string bytes = ReadFile(written);
    ASSERT_GE(bytes.size(), 36u);
    EXPECT_EQ(0u, (bytes.size() - 20) % 16);

    // Digest and ciphertext as the cipher of this build makes them.
    System::ByteArray* file = Managed::NewByteArray(bytes.data(), bytes.size());
    System::ByteArray* digest = DataCipher::ComputeHashRange(file, 20, file->Length() - 20);
    EXPECT_EQ(bytes.substr(0, 20), std::string(reinterpret_cast<const char*>(digest->Data()), 20));
    DataCipher* cipher = DataCipher::New(DataCipher::GetPassword(CipherPassword::Progress));
    System::ByteArray* plain = cipher->Decrypt(file, 20);
    EXPECT_EQ(kText, std::string(reinterpret_cast<const char*>(plain->Data()), static_cast<size_t>(plain->Length())));

    const ProgramRun second = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, second.status) << second.output;
    EXPECT_NE(std::string::npos, second.output.find(std::string("CipherFileCheck: read back \"") + kText + "\""))
        << second.output;
    EXPECT_EQ(bytes, ReadFile(written)) << "reading leaves the file as it was";

    // One changed byte of the ciphertext fails the digest check.
    std::string damaged = bytes;
    damaged[25] = static_cast<char>(damaged[25] ^ 0x40);
    WriteFile(written, damaged);
    const ProgramRun third = RunProgram(ZZ_PLAYER_PROGRAM, arguments);
    ASSERT_EQ(0, third.status) << third.output;
    EXPECT_NE(std::string::npos, third.output.find("CipherFileCheck: failed: The file's digest does not match"))
        << third.output;
}
} // namespace
