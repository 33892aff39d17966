// Saved contraptions and ghosts: file names from the save name's digest, the encrypted
// contraption file and its XML (CR LF between lines), records that come back unit for unit
// and bit for bit, the empty record, without a message, for every file or asset that is
// altered or foreign, saves the disk refuses (the previous file kept, one line, play going
// on), what holds a contraption file's name and cannot be one set aside, and built-in
// records exported into the data folder.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "game/savedata/LevelDataLoader.h"
#include "managed/engine/Application.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/detail/FileFaults.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include <sys/stat.h>

namespace SaveDataTest
{
namespace
{
namespace fs = std::filesystem;

// Reads in binary, so CR LF and cipher bytes arrive unchanged. A file that cannot be opened gives
// an empty string, because the iterator over a failed stream already equals the end iterator.
// Callers that need real content therefore check for it.
std::string ReadFileBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Renders the units in list order, one group each, so a single string comparison covers order,
// count and every value. A unit at -3, -1000 of type 17, rotation 3 and flipped becomes
// (-3,-1000,17,3,f), and an empty list gives an empty string.
std::string ShowUnits(ContraptionDataset* record)
{
    std::string out;
    for (ContraptionDatasetUnit* unit : *record->get_Units())
        out += "(" + std::to_string(unit->x) + "," + std::to_string(unit->y) + "," + std::to_string(unit->partType) +
               "," + std::to_string(unit->rot) + "," + (unit->flipped ? "f" : "-") + ")";
    return out;
}

// The two folder queries registered below capture nothing and read these strings each time they
// are called. Static storage keeps them valid after ExportedDocument has returned, which matters
// because the queries stay registered.
std::string s_ExportBundle;
std::string s_ExportDocuments;
// The record's document as the exporter writes it; the documents folder stays in use.
std::string ExportedDocument(ContraptionDataset* record, const std::string& documents)
{
    // A new bundle folder for each call, so the document read back cannot be one an earlier call
    // exported.
    s_ExportBundle = MakeTestTempDir("level-data-document");
    s_ExportDocuments = documents;
    ApplicationFolderQueries queries;
    queries.bundlePath = [] { return s_ExportBundle; };
    queries.documentsPath = [] { return s_ExportDocuments; };
    RegisterApplicationFolderQueries(queries);
    System::String* name = Managed::NewString("document");
    // With false as the third argument the file carries the name without a number, so the last
    // argument does not show in it. The path read next is built the same way: name, separator,
    // extension.
    LevelDataLoader::ExportContraptionDataset(name, record, false, 0);
    return ReadFileBytes(Managed::ToUtf8(ZozezEngine::Application::get_dataPath()) + "/" +
                         LevelDataLoader::kExportNamedFolder + "/document" + LevelDataLoader::kExportSeparator +
                         LevelDataLoader::kExportExtension);
}

// Some line breaks, each of them CR LF.
bool BreaksLinesWithCrLf(const std::string& text)
{
    // A line feed at index 0 has nothing before it and is refused before text[at - 1] is read.
    // "a\r\nb" gives true with one break and "a\nb" gives false. A text without breaks also gives
    // false, so a document written on one line cannot pass.
    size_t breaks = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1), ++breaks)
        if (at == 0 || text[at - 1] != '\r')
            return false;
    return breaks > 0;
}

// Compares floats by pattern, because == is too lenient for one value and too strict for another:
// -0.0F equals 0.0F although their sign bits differ, and NaN does not equal itself. Copying with
// memcpy avoids reading a float through an integer pointer.
uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

class LevelDataLoaderTest : public SaveDataEngineTest
{
protected:
    void SetUp() override
    {
        SaveDataEngineTest::SetUp();
        m_Documents = UseTemporaryDocuments("level-data-loader");
    }

    // Where the save of that name lies: the documents' contraption folder and the file name.
    std::string SavedPath(const char* name) const
    {
        // Takes the file name from the loader itself, so these tests follow its naming rule. The
        // rule is pinned separately against a literal name in the first test.
        return m_Documents + "/contraptions/" + Managed::ToUtf8(LevelDataLoader::GetContraptionFileName(Str(name)));
    }

    std::string m_Documents;
};

TEST_F(LevelDataLoaderTest, FileNameIsTwentyHexDigitsOfTheDigestAndTheExtension)
{
    // The SHA-1 digest of "abc" begins A9993E364706816ABA3E. Twenty hex digits are ten of its
    // twenty bytes, so the name uses the first half of the digest.
    EXPECT_EQ("A9993E364706816ABA3E.contraption", Managed::ToUtf8(LevelDataLoader::GetContraptionFileName(Str("abc"))));
    // An empty name, one with spaces, one with multi-byte UTF-8 including a four-byte character (a
    // surrogate pair in UTF-16), and one with path parts. The digits checked below leave no slash
    // or dot from the name in the file's path.
    for (const char* name : {"", "Level 1-3 slot 2", "\xE6\xB0\xB4\xE5\xB9\xB3 \xF0\x9F\x9A\x97", "a/../b"})
    {
        const std::string file = Managed::ToUtf8(LevelDataLoader::GetContraptionFileName(Str(name)));
        // Stops the test on a wrong length, since substr(20) further down throws when the string
        // is shorter than that.
        ASSERT_EQ(20u + std::strlen(LevelDataLoader::kContraptionExtension), file.size()) << name;
        EXPECT_EQ(std::string::npos, file.substr(0, 20).find_first_not_of("0123456789ABCDEF")) << file;
        EXPECT_EQ(LevelDataLoader::kContraptionExtension, file.substr(20));
    }
    // The contraptions folder does not exist yet at this point, so the save has to create it as
    // well as the file.
    LevelDataLoader::SaveContraptionDataset(Str("abc"), ContraptionDataset::New());
    EXPECT_TRUE(fs::is_regular_file(m_Documents + "/contraptions/A9993E364706816ABA3E.contraption"));

    // No record name is the runtime's null error, for the name and for saving and loading.
    const std::function<void()> unnamed[] = {
        [] { LevelDataLoader::GetContraptionFileName(nullptr); },
        [] { LevelDataLoader::SaveContraptionDataset(nullptr, ContraptionDataset::New()); },
        [] { LevelDataLoader::LoadContraptionDatasetFile(nullptr); },
    };
    // rfind with position 0 can match only at the start, so a result of 0 means the raised text
    // begins with the exception's type name. If nothing is raised the search gives npos and the
    // check fails.
    for (const auto& call : unnamed)
        EXPECT_EQ(0u, RaisedBy(call).rfind("System.NullReferenceException", 0)) << RaisedBy(call);
}

TEST_F(LevelDataLoaderTest, SavedContraptionIsTheEncryptedDocumentAndComesBackInOrder)
{
    ContraptionDataset* record = ContraptionDataset::New();
    record->AddUnit(0, 0, 1, 0, false);
    // Negative coordinates and a flipped unit, followed by both ends of the 32-bit range. The
    // lower end is written as -2147483647 - 1 because 2147483648 does not fit an int before the
    // minus sign is applied.
    record->AddUnit(-3, -1000, 17, 3, true);
    record->AddUnit(2147483647, -2147483647 - 1, 30, 2, false);
    LevelDataLoader::SaveContraptionDataset(Str("Level 1"), record);
    // A collection between saving and loading: what is compared later has to come from the file.
    Managed::Collect();

    const std::string path = SavedPath("Level 1");
    const std::string bytes = ReadFileBytes(path);
    ASSERT_FALSE(bytes.empty());
    // The cipher works in 16-byte blocks, so a complete file has a length divisible by 16. The
    // altered files of the next test use this rule.
    EXPECT_EQ(0u, bytes.size() % 16);
    // Decrypts the bytes without the loader. Loading alone would show only that the loader undoes
    // its own saving, not that the file holds this XML under the contraption password.
    const std::string xml =
        Text(DataCipher::New(DataCipher::GetPassword(CipherPassword::ContraptionFiles))->Decrypt(Bytes(bytes), 0));
    // The UTF-8 byte order mark has to be the very first bytes, directly before the XML
    // declaration, hence the comparison with position 0.
    EXPECT_EQ(0u, xml.find("\xEF\xBB\xBF<?xml")) << xml;
    EXPECT_TRUE(BreaksLinesWithCrLf(xml)) << xml;
    // Pins the layout as well as the values: two spaces of indent per level, the attributes in the
    // order x, y, partType, rot, flipped, and the flag as the words true and false.
    EXPECT_NE(std::string::npos,
              xml.find("\r\n  <ContraptionDatasetList>\r\n    <ContraptionDatasetUnit x=\"0\" y=\"0\" "
                       "partType=\"1\" rot=\"0\" flipped=\"false\" />\r\n    "
                       "<ContraptionDatasetUnit x=\"-3\" y=\"-1000\" partType=\"17\" rot=\"3\" "
                       "flipped=\"true\" />"))
        << xml;

    EXPECT_EQ("(0,0,1,0,-)(-3,-1000,17,3,f)(2147483647,-2147483648,30,2,-)",
              ShowUnits(LevelDataLoader::LoadContraptionDatasetFile(Str("Level 1"))));

    // Saving the name again leaves one file holding the second record.
    ContraptionDataset* second = ContraptionDataset::New();
    // Differs from the first record in its unit count as well as its values, so a load that mixed
    // the two files' contents would show.
    second->AddUnit(5, 6, 7, 1, true);
    LevelDataLoader::SaveContraptionDataset(Str("Level 1"), second);
    EXPECT_EQ("(5,6,7,1,f)", ShowUnits(LevelDataLoader::LoadContraptionDatasetFile(Str("Level 1"))));
    std::vector<std::string> files;
    // Lists the whole folder instead of testing for expected names, so a leftover temporary file
    // fails the comparison whatever it is called.
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{fs::path(path).filename().string()}, files);

    LevelDataLoader::SaveContraptionDataset(Str("empty"), ContraptionDataset::New());
    const std::string emptyXml = Text(DataCipher::New(DataCipher::GetPassword(CipherPassword::ContraptionFiles))
                                          ->Decrypt(Bytes(ReadFileBytes(SavedPath("empty"))), 0));
    EXPECT_NE(std::string::npos,
              emptyXml.find("<ContraptionDataset>\r\n  <ContraptionDatasetList />\r\n</ContraptionDataset>"))
        << "the list element without children: " << emptyXml;
    ContraptionDataset* empty = LevelDataLoader::LoadContraptionDatasetFile(Str("empty"));
    // An empty record still has a list object. Code that walks the units can do so without testing
    // the list for null, and that holds for failed loads too, as the next test checks.
    ASSERT_NE(nullptr, empty->get_Units());
    EXPECT_EQ(0, empty->get_Units()->get_Count());
}

TEST_F(LevelDataLoaderTest, MissingAlteredOrForeignFilesGiveAnEmptyRecord)
{
    // A name without a file is an ordinary case for the loader: it gives an empty record and
    // raises nothing. The folder check that follows must come before the first save, which creates
    // the folder.
    ContraptionDataset* never = LevelDataLoader::LoadContraptionDatasetFile(Str("never saved"));
    ASSERT_NE(nullptr, never->get_Units());
    EXPECT_EQ(0, never->get_Units()->get_Count());
    EXPECT_FALSE(fs::exists(m_Documents + "/contraptions")) << "loading creates no folder";

    ContraptionDataset* record = ContraptionDataset::New();
    record->AddUnit(1, 2, 3, 0, false);
    record->AddUnit(4, 5, 6, 1, true);
    LevelDataLoader::SaveContraptionDataset(Str("slot"), record);
    const std::string path = SavedPath("slot");
    const std::string bytes = ReadFileBytes(path);

    // The same record as plain XML, taken from the exporter. The variants built from it are
    // well-formed documents that fail because of the password or because they are not encrypted.
    const std::string document = ExportedDocument(record, m_Documents);
    const auto encryptedWith = [](const char* password, const std::string& plain)
    { return Text(DataCipher::New(Str(password))->Encrypt(Bytes(plain))); };
    // Well-formed XML with a foreign root. Encrypted with the right password it decrypts and
    // parses, so the load has to reject it by the root element.
    const std::string foreign = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<GhostPlayer><Coords /></GhostPlayer>";
    // In order: a whole block missing, so the length still divides by 16; one byte missing, so it
    // does not; the last byte changed; a foreign password; a foreign record under the right
    // password; a document that was never encrypted; an empty file. Each one stops the load at a
    // different point, yet the caller gets the same empty record.
    const std::string variants[] = {
        bytes.substr(0, bytes.size() - 16),
        bytes.substr(0, bytes.size() - 1),
        [&]
        {
            // Works on a copy so the other variants keep the good bytes. XOR with a value other
            // than zero changes the byte whatever it held.
            std::string b = bytes;
            b[b.size() - 1] ^= 0x55;
            return b;
        }(),
        encryptedWith("another password", document),
        Text(DataCipher::New(DataCipher::GetPassword(CipherPassword::ContraptionFiles))->Encrypt(Bytes(foreign))),
        document,
        "",
    };
    for (const std::string& variant : variants)
    {
        // The stream is a temporary and closes at the end of this statement, so the variant is
        // completely on disk before the load opens it. Truncating removes the longer variant of
        // the previous round.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << variant;
        LogCapture log;
        ContraptionDataset* loaded = LevelDataLoader::LoadContraptionDatasetFile(Str("slot"));
        ASSERT_NE(nullptr, loaded->get_Units());
        // The variant's size in the failure message tells which entry of the list went wrong.
        EXPECT_EQ(0, loaded->get_Units()->get_Count()) << variant.size();
        EXPECT_EQ("", log.Text()) << "no message";
    }
}

// The disk that refuses a step of the save, as a full or read-only one does.
Managed::detail::FileStep s_RefusedStep;
// The error number the refused step reports. The hook is installed as a plain function pointer and
// can carry no state of its own, so the step and its error are kept beside it.
int s_RefusedWith = 0;
int RefuseTheStep(Managed::detail::FileStep step)
{
    // Zero lets a step go ahead. With Write and ENOSPC chosen, Open and Rename still return 0, so
    // the save really gets as far as the write before it fails.
    return step == s_RefusedStep ? s_RefusedWith : 0;
}

// A full disk, a read-only one and a failing rename: the save says so in one line and
// returns, the previous build stays the saved one, nothing half written is left, and the
// next save once the disk takes it keeps the previous build as the backup.
TEST_F(LevelDataLoaderTest, ASaveTheDiskRefusesKeepsThePreviousFileAndTellsWhy)
{
    using Managed::detail::FileStep;
    ContraptionDataset* first = ContraptionDataset::New();
    first->AddUnit(1, 2, 3, 0, false);
    ContraptionDataset* second = ContraptionDataset::New();
    second->AddUnit(-7, 8, 9, 1, true);
    const std::string path = SavedPath("slot");
    // Each row refuses a different step of the save and names a piece of the text the log line
    // must contain. ENOSPC and EIO appear with the system's own wording, while EROFS is matched
    // only by the word denied.
    const struct
    {
        FileStep step;
        int error;
        const char* reason;
    } refusals[] = {{FileStep::Write, ENOSPC, "No space left on device"},
                    {FileStep::Open, EROFS, "denied"},
                    {FileStep::Rename, EIO, "Input/output error"}};
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE(refusal.reason);
        // Every round starts without a folder, so a backup or leftover of the previous round
        // cannot satisfy or spoil its checks.
        fs::remove_all(m_Documents + "/contraptions");
        ASSERT_TRUE(LevelDataLoader::SaveContraptionDataset(Str("slot"), first));
        // Kept as raw bytes, which lets the later comparison notice even a partial overwrite that
        // would still load.
        const std::string saved = ReadFileBytes(path);
        s_RefusedStep = refusal.step;
        s_RefusedWith = refusal.error;
        LogCapture log;
        // Installed for this one save and removed before the checks, because the loads and the
        // second save further down must meet a disk that works.
        Managed::detail::SetFileFaultHook(&RefuseTheStep);
        const bool written = LevelDataLoader::SaveContraptionDataset(Str("slot"), second);
        Managed::detail::SetFileFaultHook(nullptr);
        EXPECT_FALSE(written);
        // The message has to name the full path and appear exactly once, so a save that also logs
        // at an inner step would fail here.
        EXPECT_EQ(1, log.Count("Save data file \"" + path + "\" could not be saved (")) << log.Text();
        EXPECT_TRUE(log.Contains(refusal.reason)) << log.Text();
        EXPECT_TRUE(log.Contains("the previous save is kept and the next save tries again")) << log.Text();
        EXPECT_EQ(saved, ReadFileBytes(path));
        // A refused write or rename could leave a temporary file behind. Any entry besides the
        // saved file fails the check, under whatever name it lies.
        for (const auto& entry : fs::directory_iterator(m_Documents + "/contraptions"))
            EXPECT_EQ(fs::path(path).filename(), entry.path().filename()) << "nothing else is left";
        EXPECT_EQ("(1,2,3,0,-)", ShowUnits(LevelDataLoader::LoadContraptionDatasetFile(Str("slot"))));

        // The same record and the same name as the refused attempt: once the hook is gone nothing
        // from the failure may keep the save from succeeding.
        EXPECT_TRUE(LevelDataLoader::SaveContraptionDataset(Str("slot"), second));
        EXPECT_EQ("(-7,8,9,1,f)", ShowUnits(LevelDataLoader::LoadContraptionDatasetFile(Str("slot"))));
    }
    // A contraption folder that cannot be made is refused the same way.
    fs::remove_all(m_Documents + "/contraptions");
    // An ordinary file under the folder's name makes creating the folder fail for real, without
    // the hook. It is removed at the end so the name is free again.
    std::ofstream(m_Documents + "/contraptions") << "a file";
    LogCapture log;
    EXPECT_FALSE(LevelDataLoader::SaveContraptionDataset(Str("slot"), first));
    EXPECT_EQ(1, log.Count("could not be saved")) << log.Text();
    fs::remove(m_Documents + "/contraptions");
}

// A folder, a pipe or a file larger than any contraption at the file's name would fail
// every save of its level: loading or saving renames it aside with one line (and never
// opens or reads it), and the save then takes its place.
TEST_F(LevelDataLoaderTest, WhatHoldsTheFileNameAndCannotBeAContraptionIsSetAsideForTheSave)
{
    ContraptionDataset* record = ContraptionDataset::New();
    record->AddUnit(3, -4, 5, 2, false);
    const std::string path = SavedPath("slot");
    const struct
    {
        const char* what;
        // Makers return void because a fatal gtest assertion, as the pipe uses, compiles only in
        // such a function. They run inside the loop, after the folder has been made, and not while
        // the table is built.
        std::function<void()> make;
        const char* reason;
    } blockers[] = {
        {"a folder", [&] { fs::create_directories(path + "/inside"); }, "not a regular file"},
        {"a pipe", [&] { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644)); }, "not a regular file"},
        {"a 2 GiB file",
         [&]
         {
             // One byte creates the file and resizing extends it without writing the rest. The
             // shift is done in uintmax_t since 2 << 30 overflows an int; it gives 2147483648, the
             // number the expected message carries. The limit beside it, 1048576, is 1 MiB.
             std::ofstream(path) << "x";
             fs::resize_file(path, uintmax_t(2) << 30);
         },
         "2147483648 bytes, more than the 1048576 a contraption file may hold"},
    };
    // Three blockers in two orders make six rounds. When the load comes first it does the renaming
    // and the save finds the name free; otherwise the save has to do it. Both orders must end with
    // the same file and a single message.
    for (bool loadFirst : {true, false})
        for (const auto& blocker : blockers)
        {
            SCOPED_TRACE(std::string(blocker.what) + (loadFirst ? ", loaded first" : ", saved over"));
            // Emptying the folder also removes the previous round's damaged-1 file, so the number
            // in the expected name stays 1 in each round.
            fs::remove_all(m_Documents + "/contraptions");
            fs::create_directories(m_Documents + "/contraptions");
            blocker.make();
            LogCapture log;
            if (loadFirst)
            {
                // The load gives an empty record here. For the pipe it must also return at all,
                // since opening a pipe for reading normally waits for a writer.
                EXPECT_EQ(0, LevelDataLoader::LoadContraptionDatasetFile(Str("slot"))->get_Units()->get_Count());
            }
            EXPECT_TRUE(LevelDataLoader::SaveContraptionDataset(Str("slot"), record));
            // One line in total, even when both a load and a save met the blocker: after the first
            // renaming there is nothing left to report.
            EXPECT_EQ(1, log.Count("Save data file \"" + path + "\" is damaged (" + blocker.reason + "); kept as \"" +
                                   path + ".damaged-1\"."))
                << log.Text();
            EXPECT_EQ("(3,-4,5,2,-)", ShowUnits(LevelDataLoader::LoadContraptionDatasetFile(Str("slot"))));
            struct stat aside;
            // lstat looks at the entry without opening it, so one check serves for a folder, a
            // pipe and a very large file alike.
            EXPECT_EQ(0, ::lstat((path + ".damaged-1").c_str(), &aside));
            EXPECT_FALSE(fs::exists(path + ".bak")) << "what was set aside is no backup";
        }
    // Leaves no pipe or 2 GiB file behind in the test's folder.
    fs::remove_all(m_Documents + "/contraptions");
}

// Held outside the test because the folder query is a plain function without captures and stays
// registered after the test body ends.
std::string s_Bundle;
std::string TestBundle()
{
    return s_Bundle;
}

// Builds the engine's native asset and hands out its managed wrapper, the type the loader takes.
// The bytes go in as given, byte order mark and encrypted content included, since a std::string
// carries its length.
ZozezEngine::TextAsset* TextAssetOf(const std::string& bytes)
{
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(bytes);
    return static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(asset));
}

TEST_F(LevelDataLoaderTest, BuiltInContraptionsArePlainTextAssets)
{
    ContraptionDataset* record = ContraptionDataset::New();
    record->AddUnit(-1, 2, 9, 3, true);
    const std::string withMark = ExportedDocument(record, m_Documents);
    // The mark EF BB BF is three bytes long. The line after this confirms that these were the
    // bytes cut off, otherwise the variant without a mark would be a damaged document.
    const std::string withoutMark = withMark.substr(3);
    ASSERT_EQ("\xEF\xBB\xBF", withMark.substr(0, 3));
    // A root carrying the namespace declarations a serializer adds reads the same.
    std::string withNamespaces = withMark;
    const size_t root = withNamespaces.find("<ContraptionDataset>");
    ASSERT_NE(std::string::npos, root) << withMark;
    // The 20 characters replaced are exactly "<ContraptionDataset>", brackets included. The
    // closing tag stays valid because the element's name does not change.
    withNamespaces.replace(root, 20,
                           "<ContraptionDataset xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">");
    // All three forms must give the same unit: with the mark, without it, and with namespace
    // declarations on the root.
    for (const std::string& document : {withMark, withoutMark, withNamespaces})
        EXPECT_EQ("(-1,2,9,3,f)", ShowUnits(LevelDataLoader::LoadContraptionDatasetAsset(TextAssetOf(document))));
    EXPECT_EQ(0, LevelDataLoader::LoadContraptionDatasetAsset(nullptr)->get_Units()->get_Count());
    // The flag's other schema forms read too.
    EXPECT_EQ("(1,2,3,1,f)(0,0,10,0,-)",
              ShowUnits(LevelDataLoader::LoadContraptionDatasetAsset(
                  TextAssetOf("<ContraptionDataset><ContraptionDatasetList>"
                              "<ContraptionDatasetUnit x=\"1\" y=\"2\" partType=\"3\" rot=\"1\" flipped=\"1\" />"
                              "<ContraptionDatasetUnit x=\"0\" y=\"0\" partType=\"10\" rot=\"0\" flipped=\"0\" />"
                              "</ContraptionDatasetList></ContraptionDataset>"))));
    // An asset holding a saved file's bytes is not read through the cipher.
    const std::string encrypted =
        Text(DataCipher::New(DataCipher::GetPassword(CipherPassword::ContraptionFiles))->Encrypt(Bytes(withMark)));
    // The content would be a valid file if it lay on disk, yet as an asset it yields no units: the
    // asset path parses the bytes directly.
    EXPECT_EQ("", ShowUnits(LevelDataLoader::LoadContraptionDatasetAsset(TextAssetOf(encrypted))));
}

TEST_F(LevelDataLoaderTest, ExportedBuiltInRecordsAreNamedByKindAndLoadBackAsTextAssets)
{
    s_Bundle = MakeTestTempDir("level-data-export");
    // The exporter has to create Data and the folder for each kind itself.
    fs::remove_all(s_Bundle + "/Data");
    ApplicationFolderQueries queries;
    queries.bundlePath = &TestBundle;
    // Nothing in this test reads or writes a save, so the documents path can stay empty.
    queries.documentsPath = [] { return std::string(); };
    RegisterApplicationFolderQueries(queries);

    ContraptionDataset* record = ContraptionDataset::New();
    record->AddUnit(3, -2, 12, 1, true);
    record->AddUnit(0, 0, 10, 0, false);
    // The index counts from zero and the file number from one, with two digits: index 2 becomes
    // Demo_03. For the second record the flag is false, so its 7 appears nowhere and the name ends
    // with the separator.
    LevelDataLoader::ExportContraptionDataset(Str("Demo"), record, true, 2);
    LevelDataLoader::ExportContraptionDataset(Str("Preset"), record, false, 7);
    const std::string numbered = s_Bundle + "/Data/DemoContraptions/Demo_03.xml";
    const std::string named = s_Bundle + "/Data/PresetContraptions/Preset_.xml"; // the separator, no number
    for (const std::string& file : {numbered, named})
    {
        const std::string bytes = ReadFileBytes(file);
        ASSERT_EQ(0u, bytes.find("\xEF\xBB\xBF<?xml")) << file << " is plain text";
        EXPECT_TRUE(BreaksLinesWithCrLf(bytes)) << bytes;
        // Closes the circle: what the exporter wrote is put into a text asset and loads as the
        // same units in the same order.
        EXPECT_EQ("(3,-2,12,1,f)(0,0,10,0,-)",
                  ShowUnits(LevelDataLoader::LoadContraptionDatasetAsset(TextAssetOf(bytes))))
            << file;
    }

    LogCapture log;
    EXPECT_EQ(0, LevelDataLoader::LoadContraptionDatasetAsset(TextAssetOf("<GhostPlayer><Coords /></GhostPlayer>"))
                     ->get_Units()
                     ->get_Count());
    EXPECT_EQ(0, LevelDataLoader::LoadContraptionDatasetAsset(nullptr)->get_Units()->get_Count());
    EXPECT_EQ("", log.Text()) << "a failed load writes no message";
    // The name becomes part of a path here without a digest in between, so one that leads out of
    // the folder is refused with an argument error.
    EXPECT_EQ(0u, RaisedBy([&] { LevelDataLoader::ExportContraptionDataset(Str("../up"), record, false, 0); })
                      .find("System.ArgumentException"));
}

TEST_F(LevelDataLoaderTest, GhostPointsComeBackBitForBitUnderTheGivenName)
{
    GhostPlayer* ghost = GhostPlayer::New();
    // Values that are hard to carry through decimal text: 0.1 has no exact binary form, -1.0e-38F
    // and 1.0e-45F are subnormal, 3.4028235e38F is the largest finite float, 1.17549435e-38F the
    // smallest normal one, then negative zero, a value whose decimals get rounded, and both
    // infinities.
    const float values[] = {0.1F,
                            -1.0e-38F,
                            3.4028235e38F,
                            1.17549435e-38F,
                            1.0e-45F,
                            -0.0F,
                            123456.789F,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    // Each value also gives its negation and its half, so 0.1 is stored as 0.1, -0.1 and 0.05.
    // Half of the smallest subnormal rounds to zero.
    for (float value : values)
        ghost->AddCoord(value, -value, value * 0.5F);
    // NaN goes last so that the loop below can leave it out by its position.
    ghost->AddCoord(std::nanf(""), 0.0F, 1.0F);
    LevelDataLoader::SaveGhost(Str("ghost-1.xml"), ghost);
    Managed::Collect();
    EXPECT_TRUE(fs::exists(m_Documents + "/ghost-1.xml"));
    // Plain XML with its mark: the list of points, one empty element per point.
    const std::string ghostXml = ReadFileBytes(m_Documents + "/ghost-1.xml");
    EXPECT_EQ(0u, ghostXml.find("\xEF\xBB\xBF<?xml")) << ghostXml;
    EXPECT_TRUE(BreaksLinesWithCrLf(ghostXml)) << ghostXml;
    // The first point shows that numbers are written in their short form, 0.1 and not 0.100000001.
    // The bit comparison below shows that this form still restores the same float.
    EXPECT_NE(std::string::npos, ghostXml.find("\r\n  <Coords>\r\n    <Coord x=\"0.1\" y=\"-0.1\" z=\"0.05\" />\r\n"))
        << ghostXml;

    GhostPlayer* loaded = LevelDataLoader::LoadGhost(Str("ghost-1.xml"));
    ASSERT_EQ(ghost->get_Coords()->get_Count(), loaded->get_Coords()->get_Count());
    // Stops one short of the end, since the last point is the NaN, and text keeps only the fact
    // that it is one, not its bit pattern. The line after the loop tests it with isnan.
    for (int32_t i = 0; i + 1 < loaded->get_Coords()->get_Count(); ++i)
    {
        Coord* a = ghost->get_Coords()->get_Item(i);
        Coord* b = loaded->get_Coords()->get_Item(i);
        EXPECT_EQ(Bits(a->x), Bits(b->x)) << i;
        EXPECT_EQ(Bits(a->y), Bits(b->y)) << i;
        EXPECT_EQ(Bits(a->z), Bits(b->z)) << i;
    }
    EXPECT_TRUE(std::isnan(loaded->get_Coords()->get_Item(loaded->get_Coords()->get_Count() - 1)->x));

    LogCapture log;
    EXPECT_EQ(0, LevelDataLoader::LoadGhost(Str("missing"))->get_Coords()->get_Count());
    // Cut off in the middle of an element and with a coordinate that is no number. The file is
    // used again below, where the other load has to raise for it.
    std::ofstream(m_Documents + "/broken", std::ios::binary) << "<GhostPlayer><Coords><Coord x=\"zz\"";
    EXPECT_EQ(0, LevelDataLoader::LoadGhost(Str("broken"))->get_Coords()->get_Count());
    // No process writes to this pipe, so a plain blocking open for reading would hang the test
    // here.
    ASSERT_EQ(0, ::mkfifo((m_Documents + "/pipe").c_str(), 0644));
    EXPECT_EQ(0, LevelDataLoader::LoadGhost(Str("pipe"))->get_Coords()->get_Count()) << "read without waiting";
    // An empty name, a way up, a subfolder, the parent itself and a backslash path. Ghost names go
    // into the path unhashed, so saving refuses them with an argument error, while loading answers
    // with an empty ghost.
    for (const char* name : {"", "../outside", "sub/ghost", "..", "a\\b"})
    {
        EXPECT_EQ(0u, RaisedBy([&] { LevelDataLoader::SaveGhost(Str(name), ghost); }).find("System.ArgumentException"))
            << name;
        EXPECT_EQ(0, LevelDataLoader::LoadGhost(Str(name))->get_Coords()->get_Count()) << name;
    }
    EXPECT_EQ("", log.Text()) << "a failed load writes no message";
    // Looks where "../outside" would have landed: in the parent of the documents folder.
    EXPECT_FALSE(fs::exists(fs::path(m_Documents).parent_path() / "outside"));

    // The level layer's load of the same file raises what fails and gives null for another record.
    LevelDataLoader::SaveGhostPlayer(Str("ghost-2.xml"), ghost);
    GhostPlayer* again = LevelDataLoader::LoadGhostPlayer(Str("ghost-2.xml"));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(ghost->get_Coords()->get_Count(), again->get_Coords()->get_Count());
    // Matches the start of the type name only, so any exception from System.IO will do for a
    // missing file.
    EXPECT_EQ(0u, RaisedBy([] { LevelDataLoader::LoadGhostPlayer(Str("missing")); }).find("System.IO."))
        << "a missing file";
    EXPECT_NE("", RaisedBy([] { LevelDataLoader::LoadGhostPlayer(Str("broken")); })) << "a document cut short";
    std::ofstream(m_Documents + "/other", std::ios::binary)
        << "<ContraptionDataset><ContraptionDatasetList /></ContraptionDataset>";
    GhostPlayer* other = nullptr;
    // The pointer is null beforehand, so a null result alone would prove little. That nothing was
    // raised shows the load really returned null for a document with another root.
    EXPECT_EQ("", RaisedBy([&] { other = LevelDataLoader::LoadGhostPlayer(Str("other")); }));
    EXPECT_EQ(nullptr, other) << "another record's document";
}
} // namespace
} // namespace SaveDataTest
