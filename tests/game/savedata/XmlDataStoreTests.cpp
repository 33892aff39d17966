// The typed key-value store: values and their kinds, the byte-exact plain file and the
// digest-then-ciphertext form, the reading rules, fallback to the backup and the copy with
// damaged files kept aside and never overwritten, and saves that fail at every file step
// without losing the previous save.

#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/detail/FileFaults.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <functional>
#include <map>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace SaveDataTest
{
namespace
{
namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, because the failed stream
// is at its end at once. The fault test relies on this when it compares a backup that may not
// exist with "".
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. Binary mode keeps the \r\n pairs and cipher bytes exactly as
// given on any platform.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> Files(const fs::path& folder)
{
    // Directory iteration comes in no fixed order; the map sorts by name, so two snapshots of one
    // folder compare equal whenever names and bytes agree. Subfolders are not descended into.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

// Every store object made by Store shares one path and, unless a test passes another password, one
// password. So what one object saves another can load, and the files in m_Folder are the only link
// between them.
class XmlDataStoreTest : public SaveDataEngineTest
{
protected:
    void SetUp() override
    {
        SaveDataEngineTest::SetUp();
        m_Folder = MakeTestTempDir("xml-data-store");
        // Empties the folder, since leftovers would count as an earlier save, a backup or a file
        // set aside and change which names and fallbacks a test sees.
        for (const auto& entry : fs::directory_iterator(m_Folder))
            fs::remove_all(entry.path());
    }

    void TearDown() override
    {
        // The hook is global to the file layer, so one left set by a test that ended early would
        // make file steps fail in the tests after it.
        Managed::detail::SetFileFaultHook(nullptr);
        SaveDataEngineTest::TearDown();
    }

    std::string StorePath() const { return m_Folder + "/store.xml"; }
    // The new store is not loaded: it starts without entries even when the file exists, so a Save
    // through it replaces the file with only what was set on this object.
    XmlDataStore* Store(bool encrypted, const char* password = "store password")
    {
        return XmlDataStore::New(Str(StorePath()), encrypted, Str(password));
    }
    // Reads through a fresh object, so the values checked come from the files and not from the
    // memory of the store that saved them. Load is not passive: it renames damaged files, so call
    // it only after the folder has been inspected.
    XmlDataStore* Loaded(bool encrypted)
    {
        XmlDataStore* store = Store(encrypted);
        store->Load();
        return store;
    }
    // A store saved twice: the file holds round 2, the backup round 1.
    void SaveTwoRounds(bool encrypted)
    {
        // The second Save turns the round 1 file into the backup, which lets a test tell by the
        // number which file was loaded: 2 is the store file, 1 the backup. A failing ASSERT here
        // leaves only this helper; the calling test goes on.
        XmlDataStore* store = Store(encrypted);
        store->SetInt(Str("round"), 1);
        ASSERT_TRUE(store->Save());
        store->SetInt(Str("round"), 2);
        ASSERT_TRUE(store->Save());
    }

    std::string m_Folder;
};

TEST_F(XmlDataStoreTest, ValuesOfEveryKindSurviveASaveAndLoadInBothForms)
{
    for (bool encrypted : {false, true})
    {
        XmlDataStore* store = Store(encrypted);
        EXPECT_FALSE(store->get_IsDirty());
        store->SetInt(Str("level"), -12);
        store->SetFloat(Str("volume"), 0.75F);
        store->SetFloat(Str("tiny"), 1.5e-5F);
        store->SetBool(Str("music"), true);
        // An empty key is a valid key of its own; only a null key raises, as the typed lookup test
        // checks.
        store->SetString(Str(""), Str("empty key"));
        // An XML reader turns raw line breaks and tabs inside an attribute into spaces, so these
        // come back unchanged only if the writer escapes them. The two-byte and four-byte UTF-8
        // characters check the text conversion both ways.
        store->SetString(Str("odd \"<&>'\r\n\t key"), Str("line one\r\nline two\n\ttab & <tag> \xC3\xA9 \xF0\x9F\x98\x80"));
        store->SetString(Str("blank"), Str(""));
        // Setting a key again with another kind replaces the entry instead of adding a second one.
        // That is why the count below is 8 although nine values are set.
        store->SetInt(Str("replaced"), 3);
        store->SetFloat(Str("replaced"), 2.5F);
        EXPECT_TRUE(store->get_IsDirty());
        ASSERT_TRUE(store->Save()) << encrypted;
        EXPECT_FALSE(store->get_IsDirty());
        Managed::Collect();

        XmlDataStore* loaded = Loaded(encrypted);
        EXPECT_TRUE(loaded->get_IsDirty()) << "loading goes through the setters";
        EXPECT_EQ(8, loaded->get_Count());
        EXPECT_EQ(-12, loaded->GetInt(Str("level"), 0));
        EXPECT_EQ(0.75F, loaded->GetFloat(Str("volume"), 0.0F));
        EXPECT_EQ(1.5e-5F, loaded->GetFloat(Str("tiny"), 0.0F));
        EXPECT_TRUE(loaded->GetBool(Str("music"), false));
        EXPECT_EQ("empty key", Managed::ToUtf8(loaded->GetString(Str(""), nullptr)));
        EXPECT_EQ("line one\r\nline two\n\ttab & <tag> \xC3\xA9 \xF0\x9F\x98\x80",
                  Managed::ToUtf8(loaded->GetString(Str("odd \"<&>'\r\n\t key"), nullptr)));
        // A stored empty string is a value: the default is not returned for it.
        EXPECT_EQ("", Managed::ToUtf8(loaded->GetString(Str("blank"), Str("default"))));
        EXPECT_EQ(2.5F, loaded->GetFloat(Str("replaced"), 0.0F));
        // Clears the plain form's file before the encrypted round, which would otherwise save over
        // it and keep it as a backup.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
    }
}

TEST_F(XmlDataStoreTest, PlainFileIsTheExactIndentedDocument)
{
    XmlDataStore* store = Store(false);
    ASSERT_TRUE(store->Save());
    // A store without entries still gives a complete document: byte order mark, declaration, a
    // self-closing root and no line break at the end.
    EXPECT_EQ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<data />", ReadBytes(StorePath()));
    EXPECT_EQ(0, Loaded(false)->get_Count());

    store->SetInt(Str("a"), -5);
    // Floats are written with at most seven significant digits. 12345678 becomes 1.234568E+07,
    // which stands for 12345680, so the last digit is lost in the file, while 1234567 fits and is
    // written without an exponent.
    store->SetFloat(Str("b"), 12345678.0F);
    store->SetFloat(Str("c"), 0.00001F);
    store->SetFloat(Str("d"), 0.1F);
    store->SetFloat(Str("e"), 1234567.0F);
    store->SetBool(Str("f"), false);
    store->SetString(Str("g"), Str("x&y"));
    ASSERT_TRUE(store->Save());
    EXPECT_EQ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<data>\r\n"
              "  <Int32 key=\"a\" value=\"-5\" />\r\n"
              "  <Single key=\"b\" value=\"1.234568E+07\" />\r\n"
              "  <Single key=\"c\" value=\"1E-05\" />\r\n"
              "  <Single key=\"d\" value=\"0.1\" />\r\n"
              "  <Single key=\"e\" value=\"1234567\" />\r\n"
              "  <Boolean key=\"f\" value=\"False\" />\r\n"
              "  <String key=\"g\" value=\"x&amp;y\" />\r\n"
              "</data>",
              ReadBytes(StorePath()));
}

TEST_F(XmlDataStoreTest, EncryptedFileIsTheDigestOfTheCiphertextThenTheCiphertext)
{
    XmlDataStore* store = Store(true);
    store->SetString(Str("name"), Str("value"));
    ASSERT_TRUE(store->Save());
    const std::string bytes = ReadBytes(StorePath());
    // Has to stop the test when it fails: the subtraction below is unsigned and would wrap for a
    // shorter file, and substr(20) throws when fewer than 20 bytes exist.
    ASSERT_GT(bytes.size(), 20u);
    // After the 20 digest bytes the ciphertext fills whole 16-byte blocks.
    EXPECT_EQ(0u, (bytes.size() - 20) % 16);
    // The digest is taken over the ciphertext, not over the document, so a reader can check the
    // file before decrypting anything.
    EXPECT_EQ(bytes.substr(0, 20), Text(DataCipher::ComputeHash(Bytes(bytes.substr(20)))));
    // A cipher made apart from the store, from the same password alone, has to open the file; the
    // offset 20 steps over the digest. The plain text is the same document, byte order mark
    // included, as the unencrypted form holds.
    DataCipher* cipher = DataCipher::New(Str("store password"));
    EXPECT_EQ("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<data>\r\n"
              "  <String key=\"name\" value=\"value\" />\r\n"
              "</data>",
              Text(cipher->Decrypt(Bytes(bytes), 20)));
}

TEST_F(XmlDataStoreTest, TypedLookupsDefaultsCastsAndClampedAdds)
{
    XmlDataStore* store = Store(false);
    store->SetFloat(Str("f"), 1.0F);
    store->SetBool(Str("b"), true);
    // 47 below INT32_MAX (2147483647), so that the clamped add of 100 further down passes the
    // 32-bit range.
    store->SetInt(Str("i"), 2147483600);
    EXPECT_EQ(7, store->GetInt(Str("missing"), 7));
    EXPECT_EQ(2.5F, store->GetFloat(Str("missing"), 2.5F));
    EXPECT_TRUE(store->GetBool(Str("missing"), true));
    EXPECT_FALSE(store->GetBool(Str("missing"), false));
    // Asking for another kind than the stored one raises; it neither converts nor falls back to
    // the default. The raised text has to begin with the exception's type, so a call that raises
    // nothing fails the check too.
    EXPECT_EQ(0u, RaisedBy([&] { store->GetInt(Str("f"), 0); }).find("System.InvalidCastException"));
    EXPECT_EQ(0u, RaisedBy([&] { store->GetBool(Str("i"), false); }).find("System.InvalidCastException"));
    EXPECT_EQ(0u, RaisedBy([&] { store->GetString(Str("b"), nullptr); }).find("System.InvalidCastException"));
    EXPECT_EQ(0u, RaisedBy([&] { store->AddIntClamped(Str("f"), 1, 0, 9); }).find("System.InvalidCastException"));

    struct Case
    {
        const char* key;
        int32_t amount, minimum, maximum, result;
    };
    // The rows run in order on the same store. The new keys end at the bounds: 5 is cut to 3 and
    // -5 lifted to 0. For "i", 2147483600 + 100 = 2147483700 is cut to 2147483647; the last row
    // starts from that result, and adding INT32_MIN gives -1.
    const Case cases[] = {
        {"new", 5, 0, 3, 3},
        {"new2", -5, 0, 3, 0},
        {"i", 100, INT32_MIN, INT32_MAX, INT32_MAX}, // adds in 64 bits, no wrap-around
        {"i", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX + INT32_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.result, store->AddIntClamped(Str(c.key), c.amount, c.minimum, c.maximum)) << c.key;
        // The result must also be stored, not just returned. 12345 matches no expected result, so
        // a missing entry would show.
        EXPECT_EQ(c.result, store->GetInt(Str(c.key), 12345)) << c.key;
    }

    // The save clears the dirty flag, so the flag seen below can only come from the DeleteKey
    // call: deleting a key marks the store dirty even when the key was not there.
    ASSERT_TRUE(store->Save());
    store->DeleteKey(Str("absent"));
    EXPECT_TRUE(store->get_IsDirty());
    EXPECT_TRUE(store->HasKey(Str("b")));
    store->DeleteKey(Str("b"));
    EXPECT_FALSE(store->HasKey(Str("b")));
    store->DeleteAll();
    EXPECT_EQ(0, store->get_Count());
    EXPECT_EQ(0u, RaisedBy([&] { store->SetInt(nullptr, 1); }).find("System.ArgumentNullException"));
    EXPECT_EQ(0u, RaisedBy([&] { store->HasKey(nullptr); }).find("System.ArgumentNullException"));
    EXPECT_EQ(0u, RaisedBy([&] { store->SetString(Str("s"), nullptr); }).find("System.ArgumentNullException"));
    // The null value is refused before anything is stored, so the key does not appear.
    EXPECT_FALSE(store->HasKey(Str("s")));
}

TEST_F(XmlDataStoreTest, ReaderSkipsValuesThatDoNotParseAndIgnoresOtherElements)
{
    // Hand-written input, without a byte order mark and with other spacing than the writer uses.
    // Surrounding spaces, any letter case of true and a thousands comma are accepted; 2147483648
    // is one past INT32_MAX and drops out like "abc".
    WriteBytes(StorePath(), "<?xml version=\"1.0\"?>\n<data>\n"
                            "<Int32 key=\"bad\" value=\"abc\"/><Int32 key=\"spaced\" value=\" -42 \"/>"
                            "<Int32 key=\"big\" value=\"2147483648\"/>"
                            "<Boolean key=\"lower\" value=\"true\"/><Boolean key=\"upper\" value=\"  TRUE \"/>"
                            "<Boolean key=\"word\" value=\"yes\"/><Single key=\"thousands\" value=\"1,000.5\"/>"
                            "<Single key=\"exp\" value=\"-2.5e3\"/><Double key=\"other\" value=\"1\"/>"
                            "<String key=\"text\" value=\"\"/><Other/><Int32 value=\"no number\"/>text</data>");
    XmlDataStore* store = Loaded(false);
    // The six are spaced, lower, upper, thousands, exp and text. The Int32 without a key does no
    // harm here because its value does not parse, so the entry is skipped before its key matters;
    // with a value that parses, the whole file counts as damaged, as a later test shows.
    EXPECT_EQ(6, store->get_Count());
    EXPECT_FALSE(store->HasKey(Str("bad")));
    EXPECT_FALSE(store->HasKey(Str("big")));
    EXPECT_FALSE(store->HasKey(Str("word")));
    EXPECT_FALSE(store->HasKey(Str("other")));
    EXPECT_EQ(-42, store->GetInt(Str("spaced"), 0));
    EXPECT_TRUE(store->GetBool(Str("lower"), false));
    EXPECT_TRUE(store->GetBool(Str("upper"), false));
    EXPECT_EQ(1000.5F, store->GetFloat(Str("thousands"), 0.0F));
    EXPECT_EQ(-2500.0F, store->GetFloat(Str("exp"), 0.0F));
    EXPECT_EQ("", Managed::ToUtf8(store->GetString(Str("text"), nullptr)));
}

TEST_F(XmlDataStoreTest, FirstSaveMakesNoBackupAndTheNextKeepsThePreviousFile)
{
    XmlDataStore* store = Store(false);
    store->SetInt(Str("round"), 1);
    ASSERT_TRUE(store->Save());
    const std::string first = ReadBytes(StorePath());
    EXPECT_EQ((std::vector<std::string>{"store.xml"}), [&] {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : Files(m_Folder))
            names.push_back(name);
        return names;
    }());
    store->SetInt(Str("round"), 2);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(first, ReadBytes(StorePath() + XmlDataStore::kBackupSuffix));
    // Exactly the store file and its backup: the temporary file of the save is gone.
    EXPECT_EQ(2u, Files(m_Folder).size());

    // The copy: a zero-length store file copies nothing; otherwise the file's bytes.
    store->Backup();
    EXPECT_EQ(ReadBytes(StorePath()), ReadBytes(StorePath() + XmlDataStore::kCopySuffix));
    // Removes the copy just made, because the check after the next Backup is that no copy exists.
    fs::remove(StorePath() + XmlDataStore::kCopySuffix);
    WriteBytes(StorePath(), "");
    store->Backup();
    EXPECT_FALSE(fs::exists(StorePath() + XmlDataStore::kCopySuffix));
}

TEST_F(XmlDataStoreTest, DamagedStoreFileIsKeptAsideAndTheBackupLoadsAndStaysTheBackup)
{
    struct Case
    {
        const char* what;
        bool encrypted;
        std::function<std::string(std::string)> damage;
        // The reason the error line gives (empty: not checked).
        const char* reason;
    };
    // The same store saved in the other form, as a file left by another store.
    const auto otherForm = [this](bool encrypted)
    {
        // Takes the case's own form and saves in the opposite one: otherForm(true) returns a plain
        // document. Its round is 9, a number no good file in this test holds, and the extra file
        // is removed again so that only the store's own files remain.
        XmlDataStore* other = XmlDataStore::New(Str(m_Folder + "/other.xml"), !encrypted, Str("store password"));
        other->SetInt(Str("round"), 9);
        other->Save();
        const std::string bytes = ReadBytes(m_Folder + "/other.xml");
        fs::remove(m_Folder + "/other.xml");
        return bytes;
    };
    // The encrypted cases cover a file one byte shorter than the digest and a change on either
    // side of offset 20. In the plain ones, cutting 4 characters leaves the closing tag as "</d".
    // The last two begin with a good entry of round 9, yet one bad entry is enough to refuse the
    // whole file.
    const Case cases[] = {
        {"cut to 19 bytes", true, [](std::string b) { return b.substr(0, 19); }, XmlDataStore::kShortFileMessage},
        {"a byte changed after offset 20", true, [](std::string b) { b[b.size() - 3] ^= 1; return b; },
         XmlDataStore::kDigestMismatchMessage},
        {"a digest byte changed", true, [](std::string b) { b[4] ^= 0x80; return b; },
         XmlDataStore::kDigestMismatchMessage},
        {"plain file read as encrypted", true, [&](std::string) { return otherForm(true); }, ""},
        {"encrypted file read as plain", false, [&](std::string) { return otherForm(false); }, ""},
        {"malformed XML", false, [](std::string b) { return b.substr(0, b.size() - 4); }, ""},
        {"another root element", false, [](std::string) { return std::string("<store/>"); },
         XmlDataStore::kMissingRootMessage},
        {"an entry without a value", false,
         [](std::string) { return std::string("<data><Int32 key=\"round\" value=\"9\"/><Int32 key=\"x\"/></data>"); }, ""},
        {"an accepted entry without a key", false,
         [](std::string) { return std::string("<data><Int32 key=\"round\" value=\"9\"/><Int32 value=\"4\"/></data>"); }, ""},
    };
    for (const Case& c : cases)
    {
        // A clean folder per case keeps the number 1 free; a file set aside by the case before
        // would push this one to the next number.
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        SaveTwoRounds(c.encrypted);
        const std::string backup = ReadBytes(StorePath() + XmlDataStore::kBackupSuffix);
        const std::string damaged = c.damage(ReadBytes(StorePath()));
        WriteBytes(StorePath(), damaged);

        LogCapture capture;
        XmlDataStore* store = Store(c.encrypted);
        store->Load();
        const std::string aside = StorePath() + XmlDataStore::kDamagedSuffix + "1";
        EXPECT_EQ(1, store->GetInt(Str("round"), 0)) << c.what << ": the backup loads";
        EXPECT_EQ(damaged, ReadBytes(aside)) << c.what;
        // The damaged file is renamed, not copied, so its name is vacant after the load.
        EXPECT_FALSE(fs::exists(StorePath())) << c.what;
        EXPECT_EQ(1, capture.Count("is damaged")) << c.what << "\n" << capture.Text();
        EXPECT_TRUE(capture.Contains(aside)) << c.what << "\n" << capture.Text();
        EXPECT_TRUE(capture.Contains(c.reason)) << c.what << "\n" << capture.Text();

        // With the store's name vacant, this save has no previous file to turn into a backup. The
        // good round 1 backup therefore stays, and damaged bytes cannot take its place.
        store->SetInt(Str("round"), 3);
        ASSERT_TRUE(store->Save()) << c.what;
        EXPECT_EQ(backup, ReadBytes(StorePath() + XmlDataStore::kBackupSuffix)) << c.what << ": the backup is kept";
        EXPECT_EQ(damaged, ReadBytes(aside)) << c.what;
        EXPECT_EQ(3, Loaded(c.encrypted)->GetInt(Str("round"), 0)) << c.what;
    }
}

TEST_F(XmlDataStoreTest, WithEveryFileDamagedTheStoreStartsEmptyAndNothingDamagedIsOverwritten)
{
    SaveTwoRounds(true);
    // Loads round 2 and writes the copy, so that all three files a load can fall back on exist
    // before each is damaged.
    XmlDataStore* writer = Store(true);
    writer->Load();
    writer->Backup();
    for (const char* suffix : {"", XmlDataStore::kBackupSuffix, XmlDataStore::kCopySuffix})
    {
        std::string bytes = ReadBytes(StorePath() + suffix);
        // One flipped bit is enough: whether it falls in the digest or in the ciphertext, the two
        // no longer match.
        bytes[bytes.size() / 2] ^= 0x10;
        WriteBytes(StorePath() + suffix, bytes);
    }
    const std::map<std::string, std::string> before = Files(m_Folder);

    LogCapture capture;
    XmlDataStore* store = Store(true);
    store->Load();
    EXPECT_EQ(0, store->get_Count());
    // Nothing was loaded, so no setter ran and the store is not dirty, unlike one that has loaded
    // entries.
    EXPECT_FALSE(store->get_IsDirty());
    EXPECT_EQ(3, capture.Count("is damaged")) << capture.Text();
    for (const char* suffix : {"", XmlDataStore::kBackupSuffix, XmlDataStore::kCopySuffix})
        EXPECT_EQ(before.at(std::string("store.xml") + suffix),
                  ReadBytes(StorePath() + suffix + XmlDataStore::kDamagedSuffix + "1"));

    // A filled store keeps what it holds when nothing loads, and its saves leave the
    // damaged files alone; a second damaged store file gets the next free name.
    writer->SetInt(Str("round"), 7);
    // By now the files are renamed away, so this load finds none and must leave the 7 in memory.
    writer->Load();
    EXPECT_EQ(7, writer->GetInt(Str("round"), 0));
    ASSERT_TRUE(writer->Save());
    // The second save makes the first one's file a new backup, so both names are in use again
    // beside the files set aside.
    ASSERT_TRUE(writer->Save());
    WriteBytes(StorePath(), "not a store");
    Store(true)->Load();
    // Number 1 is taken by the first damaged store file, so this one gets 2 and the earlier bytes
    // stay as they were.
    EXPECT_EQ("not a store", ReadBytes(StorePath() + XmlDataStore::kDamagedSuffix + "2"));
    for (const char* suffix : {"", XmlDataStore::kBackupSuffix, XmlDataStore::kCopySuffix})
        EXPECT_EQ(before.at(std::string("store.xml") + suffix),
                  ReadBytes(StorePath() + suffix + XmlDataStore::kDamagedSuffix + "1"));
}

// What no store file can be is never opened or read whole: a pipe (opening it would wait
// for a writer) or a file past the size limit is set aside unread and the backup loads. A
// reader beside the game (the automated player) reads the same fallbacks and changes
// nothing, says nothing.
TEST_F(XmlDataStoreTest, APipeOrAnOversizedFileAtTheNameIsSetAsideUnreadAndAQuietReaderTouchesNothing)
{
    const struct
    {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {"a pipe", [](const std::string& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644)); }, "not a regular file"},
        {"a file past the limit",
         [](const std::string& path) { fs::resize_file(path, uintmax_t(XmlDataStore::kMaxFileBytes) + 1); },
         std::to_string(XmlDataStore::kMaxFileBytes + 1) + " bytes, more than the " +
             std::to_string(XmlDataStore::kMaxFileBytes)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        SaveTwoRounds(true);
        // mkfifo fails when the name exists, so the store file goes first. The oversized case
        // needs it to stay, since it stretches the existing file.
        if (std::string(c.what) == "a pipe")
            fs::remove(StorePath());
        c.make(StorePath());

        // The quiet reader has to run before the ordinary Load below, which renames the file and
        // would leave nothing unusual to meet.
        XmlDataStore* quiet = Store(true);
        {
            // The inner block ends this capture before the next one starts, so the two loads' log
            // lines are counted apart.
            LogCapture capture;
            EXPECT_TRUE(quiet->LoadReadOnly());
            EXPECT_EQ("", capture.Text());
        }
        EXPECT_EQ(1, quiet->GetInt(Str("round"), 0));
        EXPECT_FALSE(fs::exists(StorePath() + XmlDataStore::kDamagedSuffix + "1"));

        LogCapture capture;
        XmlDataStore* store = Store(true);
        store->Load();
        EXPECT_EQ(1, store->GetInt(Str("round"), 0)) << "the backup loads";
        EXPECT_EQ(1, capture.Count("is damaged (" + c.reason)) << capture.Text();
        // lstat looks only at the name. Opening the file to compare its bytes, as other tests do,
        // would block on the pipe.
        struct stat aside;
        EXPECT_EQ(0, ::lstat((StorePath() + XmlDataStore::kDamagedSuffix + "1").c_str(), &aside));
        EXPECT_TRUE(store->Save());
        EXPECT_EQ(1, Loaded(true)->GetInt(Str("round"), 0));
    }
    fs::remove_all(m_Folder);
    fs::create_directories(m_Folder);
    // LoadReadOnly returns whether anything was loaded: true above from the backup, false with an
    // empty folder.
    EXPECT_FALSE(Store(true)->LoadReadOnly()) << "no file at all";
}

// What Save writes Load reads back, however large: only a file whose length does not fit a
// signed 32-bit count is refused.
TEST_F(XmlDataStoreTest, ALargeStoreLoadsBackAsItWasSaved)
{
    for (const bool encrypted : {false, true})
    {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        fs::remove_all(m_Folder);
        fs::create_directories(m_Folder);
        // 9 << 20 is 9437184 characters, each one byte in the file, so the file must be larger
        // than that in both forms.
        const std::string big(9u << 20, 'x');
        XmlDataStore* store = Store(encrypted);
        store->SetString(Str("big"), Managed::NewString(big.c_str(), big.size()));
        store->SetInt(Str("round"), 3);
        ASSERT_TRUE(store->Save());
        ASSERT_GT(fs::file_size(StorePath()), uintmax_t(9u << 20));
        XmlDataStore* loaded = Loaded(encrypted);
        EXPECT_EQ(3, loaded->GetInt(Str("round"), 0));
        EXPECT_EQ(int32_t(big.size()), Managed::GetStringLength(loaded->GetString(Str("big"), nullptr)));
        EXPECT_FALSE(fs::exists(StorePath() + XmlDataStore::kDamagedSuffix + "1")) << "nothing set aside";
    }
}

TEST_F(XmlDataStoreTest, LoadWithoutFilesLeavesTheEntriesAndTheCopyIsTheLastFallback)
{
    XmlDataStore* store = Store(false);
    store->SetInt(Str("kept"), 5);
    store->Load();
    // A load that finds no file does not clear the store: the unsaved entry is still there.
    EXPECT_EQ(5, store->GetInt(Str("kept"), 0));

    SaveTwoRounds(false);
    Loaded(false)->Backup();
    fs::remove(StorePath());
    fs::remove(StorePath() + XmlDataStore::kBackupSuffix);
    // The copy was made from the round 2 file, while the removed backup held round 1, so a 2 can
    // only come from the copy.
    EXPECT_EQ(2, Loaded(false)->GetInt(Str("round"), 0));
}

// Fails the N-th step of the file layer for N = 1, 2, ... until a save succeeds.
int s_FailAt = 0;
// Counts the file steps since it was last set to 0. The hook is a plain function without captures,
// so its state lives in these two variables.
int s_Steps = 0;
int FailTheNthStep(Managed::detail::FileStep)
{
    // Steps count from 1. Just the one step whose number equals s_FailAt gets EIO; those before
    // and after it go through, so a save's own clean-up steps can still work.
    return ++s_Steps == s_FailAt ? EIO : 0;
}

TEST_F(XmlDataStoreTest, AFailingWriteFlushOrRenameNeverLosesThePreviousSave)
{
    for (bool encrypted : {false, true})
    {
        // The store file then holds the number in rounds and the backup the one before: with 2,
        // the file holds 2 and the backup 1.
        for (int rounds = 0; rounds < 3; ++rounds) // no file yet, no backup yet, both there
        {
            fs::remove_all(m_Folder);
            fs::create_directories(m_Folder);
            for (int round = 1; round <= rounds; ++round)
            {
                XmlDataStore* store = Store(encrypted);
                store->SetInt(Str("round"), round);
                ASSERT_TRUE(store->Save());
            }
            const std::map<std::string, std::string> before = Files(m_Folder);
            bool succeeded = false;
            int failures = 0;
            // Tries each step in turn with a new store. The limit of 100 only ends the loop if no
            // save ever runs through; the ASSERT after it then fails.
            for (s_FailAt = 1; !succeeded && s_FailAt < 100; ++s_FailAt)
            {
                XmlDataStore* store = Store(encrypted);
                store->SetInt(Str("round"), 10);
                s_Steps = 0;
                // The hook is set around Save alone, so the snapshots and loads of the checks
                // neither count as steps nor fail.
                Managed::detail::SetFileFaultHook(&FailTheNthStep);
                const bool saved = store->Save();
                Managed::detail::SetFileFaultHook(nullptr);
                // Fewer steps than s_FailAt means the fault was not reached. If a save takes six
                // steps, s_FailAt = 7 leaves s_Steps at 6 and this is the undisturbed save; its
                // files stay for the checks after the loop.
                succeeded = s_Steps < s_FailAt;
                if (succeeded)
                {
                    EXPECT_TRUE(saved);
                    break;
                }
                if (saved)
                {
                    // Failed after the new file was in place (folder sync, backup rename): the
                    // new save loads and the backup is the old one or the one before.
                    EXPECT_FALSE(store->get_IsDirty());
                    EXPECT_EQ(10, Loaded(encrypted)->GetInt(Str("round"), 0)) << s_FailAt;
                    const std::string backup = ReadBytes(StorePath() + XmlDataStore::kBackupSuffix);
                    if (before.count("store.xml") != 0)
                    {
                        // Without an earlier backup this is "", which is also what ReadBytes gives
                        // for a missing file, so "still no backup" compares as equal.
                        const std::string older = before.count("store.xml.bak") != 0 ? before.at("store.xml.bak") : "";
                        EXPECT_TRUE(backup == older || backup == before.at("store.xml")) << s_FailAt;
                    }
                    // This save did change the folder, so it is put back to the snapshot; the next
                    // step must fail from the same starting state. The failure path below needs no
                    // such reset, since it checks that nothing changed.
                    for (const auto& entry : fs::directory_iterator(m_Folder))
                        fs::remove(entry.path());
                    for (const auto& [name, bytes] : before)
                        WriteBytes(fs::path(m_Folder) / name, bytes);
                    continue;
                }
                ++failures;
                EXPECT_TRUE(store->get_IsDirty());
                // Compares the whole folder, so a temporary file left behind would fail this as
                // well as a changed store or backup.
                EXPECT_EQ(before, Files(m_Folder)) << "failed at step " << s_FailAt << " after " << rounds << " saves";
                // With no earlier save, rounds is 0 and so is the default, so one check covers
                // both "nothing to load" and "the previous save loads".
                EXPECT_EQ(rounds, Loaded(encrypted)->GetInt(Str("round"), 0)) << s_FailAt;
            }
            ASSERT_TRUE(succeeded);
            EXPECT_GE(failures, 3) << "open, write and flush of the temporary file at least";
            EXPECT_EQ(10, Loaded(encrypted)->GetInt(Str("round"), 0));
            if (rounds > 0)
            {
                // The undisturbed save must have made the former store file its backup, byte for
                // byte. With no earlier save there was no such file to compare.
                EXPECT_EQ(before.at("store.xml"), ReadBytes(StorePath() + XmlDataStore::kBackupSuffix));
            }
        }
    }
}
} // namespace
} // namespace SaveDataTest
