// The encrypted registry file: load at the first accessor of a quiet period, write at the end
// of every accessor, bad files moved aside instead of overwritten, the key setting and its
// built-in default, and the cross-thread lock.

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace
{
using Bytes = std::vector<unsigned char>;
using util::JSON;
using util::RegistryAccessor;

class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTestTempDir("registry");
        saved = io::getAppDataPath();
        io::setAppDataPath(folder);
        RegistryAccessor::setKey(key);
        file = folder + "/basalt.registry";
    }
    void TearDown() override
    {
        RegistryAccessor::resetKey();
        io::setAppDataPath(saved);
    }
    Bytes readFile() const
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeFile(const Bytes& bytes) const
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string decryptedFile() const
    {
        util::AES aes(key, util::AES::KEY_LENGTH_BITS_AUTO, util::AES::PAD_MODE_ISO10126);
        Bytes plain;
        EXPECT_TRUE(aes.decrypt(readFile(), plain));
        return std::string(plain.begin(), plain.end());
    }
    Bytes encrypted(const std::string& text, util::AES::PadMode mode = util::AES::PAD_MODE_ISO10126) const
    {
        util::AES aes(key, util::AES::KEY_LENGTH_BITS_AUTO, mode);
        Bytes cipher;
        aes.encrypt(Bytes(text.begin(), text.end()), cipher);
        return cipher;
    }
    // The load and flush failures are logged at their fixed lines as errors with an empty tag;
    // every other record the registry logged names the line of its own logging statement,
    // whose format text starts the record's message.
    static void expectRecordLines(const LogRecords& log)
    {
        const struct
        {
            std::string message;
            bool exact;
            const char* function;
            int line;
        } fixed[] = {
            {"Registry load failed because the file seems to be corrupted", true, "RegistryAccessor", 99},
            {"Registry load failed because the file seems to be corrupted: ", false, "RegistryAccessor", 105},
            {"Registry flush failed: ", false, "~RegistryAccessor", 139},
        };
        std::vector<std::string> source;
        std::ifstream in(ZZ_REGISTRY_SOURCE);
        for (std::string line; std::getline(in, line);)
            source.push_back(line);
        int seen = 0;
        for (const lang::log::Record& record : log.records)
        {
            if (record.file == nullptr || std::string(record.file) != "Basalt/source/util/RegistryAccessor")
                continue;
            ++seen;
            bool isFixed = false;
            for (const auto& f : fixed)
            {
                if (f.exact ? record.message != f.message : record.message.rfind(f.message, 0) != 0)
                    continue;
                isFixed = true;
                EXPECT_EQ(f.line, record.line) << record.message;
                EXPECT_STREQ(f.function, record.function) << record.message;
                EXPECT_EQ(lang::log::LEVEL_ERROR, record.level) << record.message;
                EXPECT_TRUE(record.tag.empty()) << record.message;
            }
            if (isFixed)
                continue;
            ASSERT_GT(record.line, 0) << record.message;
            ASSERT_LT(static_cast<size_t>(record.line), source.size()) << record.message;
            const std::string& statement = source[static_cast<size_t>(record.line) - 1];
            EXPECT_NE(std::string::npos, statement.find("lang::log::log(")) << record.line << ": " << statement;
            const std::string& format = source[static_cast<size_t>(record.line)];
            const size_t quote = format.find('"');
            ASSERT_NE(std::string::npos, quote) << record.line;
            const std::string start = format.substr(quote + 1, format.find_first_of("%\"", quote + 1) - quote - 1);
            EXPECT_EQ(0u, record.message.rfind(start, 0)) << record.line << ": " << record.message;
        }
        EXPECT_GT(seen, 0);
    }
    std::vector<std::string> asideFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            if (name.size() > 8 && name.compare(name.size() - 8, 8, ".corrupt") == 0)
                names.push_back(entry.path().string());
        }
        return names;
    }

    const Bytes key = Bytes(32, 0x5A);
    std::string folder;
    std::string saved;
    std::string file;
};

TEST_F(RegistryTest, MissingFileStartsEmptyAndIsWrittenEncrypted)
{
    LogRecords log;
    {
        RegistryAccessor accessor;
        EXPECT_TRUE(RegistryAccessor::getRegistry().isObject());
        EXPECT_TRUE(RegistryAccessor::getRegistry().getObject().empty());
    }
    EXPECT_EQ(0u, readFile().size() % 16);
    EXPECT_EQ("{}", decryptedFile());
    EXPECT_TRUE(log.records.empty());
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(RegistryTest, FirstAccessorOfAQuietPeriodReloadsTheFile)
{
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["basalt"]["installationID"] = "abc";
    }
    EXPECT_EQ("{\"basalt\":{\"installationID\":\"abc\"}}", decryptedFile());
    writeFile(encrypted("{\"other\":1}"));
    {
        RegistryAccessor outer;
        EXPECT_EQ(1, RegistryAccessor::getRegistry().getInt("other"));
        RegistryAccessor::getRegistry()["a"] = 1;
        {
            RegistryAccessor inner;
            RegistryAccessor::getRegistry()["b"] = 2;
        }
        // The nested accessor wrote the file; a further nested one does not read it again.
        EXPECT_EQ("{\"a\":1,\"b\":2,\"other\":1}", decryptedFile());
        writeFile(encrypted("{}"));
        RegistryAccessor again;
        EXPECT_TRUE(RegistryAccessor::getRegistry().hasKey("b"));
    }
    EXPECT_EQ("{\"a\":1,\"b\":2,\"other\":1}", decryptedFile());
}

TEST_F(RegistryTest, EveryAccessorWritesTheFileAndTheDefaultKeyIsTheBuiltInOne)
{
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["cloud"]["token"] = "t";
    }
    // The padding is random, so each write of the same document gives other bytes.
    const Bytes written = readFile();
    {
        RegistryAccessor reader;
        EXPECT_EQ("t", RegistryAccessor::getRegistry().get("cloud").getString("token"));
    }
    EXPECT_NE(written, readFile());
    EXPECT_EQ("{\"cloud\":{\"token\":\"t\"}}", decryptedFile());

    // Without a key setting the file is written under the built-in key, and read back with it.
    RegistryAccessor::resetKey();
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["x"] = 1;
    }
    const Bytes underDefault = readFile();
    {
        RegistryAccessor accessor;
        EXPECT_EQ(1, RegistryAccessor::getRegistry().getInt("x"));
    }
    // The fixture's key does not open it: it is moved aside as corrupted.
    writeFile(underDefault);
    RegistryAccessor::setKey(key);
    LogRecords log;
    {
        RegistryAccessor accessor;
        EXPECT_FALSE(RegistryAccessor::getRegistry().hasKey("x"));
    }
    EXPECT_TRUE(log.contains("Registry load failed because the file seems to be corrupted"));
    for (const std::string& old : asideFiles())
        std::filesystem::remove(old);
}

TEST_F(RegistryTest, BadFilesAreMovedAsideAndLogged)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        const char* logged;
    };
    Bytes zeroPad = encrypted(std::string(15, 'x') + '\0', util::AES::PAD_MODE_NOPAD);
    const Case cases[] = {
        {"partial block", Bytes(20, 7), "Registry load failed because the file seems to be corrupted"},
        {"not JSON", encrypted(" {}"),
         "Registry load failed because the file seems to be corrupted: Parsing JSON failed!\nReason: Unexpected "
         "character"},
        // A pad count of 0 strips nothing: the whole text reaches the parse.
        {"pad byte 0", zeroPad,
         "Registry load failed because the file seems to be corrupted: Parsing JSON failed!\nReason: Unexpected "
         "character"},
        {"other key",
         [] {
             util::AES aes(Bytes(32, 1), util::AES::KEY_LENGTH_BITS_AUTO, util::AES::PAD_MODE_NOPAD);
             Bytes cipher;
             aes.encrypt(Bytes(32, 0x61), cipher);
             return cipher;
         }(),
         "Registry load failed because the file seems to be corrupted"},
    };
    for (const Case& c : cases)
    {
        for (const std::string& old : asideFiles())
            std::filesystem::remove(old);
        writeFile(c.bytes);
        LogRecords log;
        {
            RegistryAccessor accessor;
            EXPECT_TRUE(RegistryAccessor::getRegistry().getObject().empty()) << c.what;
        }
        EXPECT_TRUE(log.contains(c.logged)) << c.what;
        EXPECT_TRUE(log.contains("Registry file moved aside to")) << c.what;
        expectRecordLines(log);
        const std::vector<std::string> aside = asideFiles();
        ASSERT_EQ(1u, aside.size()) << c.what;
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(c.bytes, Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())) << c.what;
        EXPECT_EQ("{}", decryptedFile()) << c.what;
    }
}

// A folder at the name cannot be read: it is moved aside, not replaced.
TEST_F(RegistryTest, AFolderAtTheNameIsMovedAside)
{
    std::filesystem::remove_all(file);
    std::filesystem::create_directories(file + "/inside");
    LogRecords log;
    {
        RegistryAccessor accessor;
        EXPECT_TRUE(RegistryAccessor::getRegistry().getObject().empty());
    }
    EXPECT_TRUE(log.contains("Registry load failed because the file cannot be read"));
    EXPECT_TRUE(log.contains("Registry file moved aside to"));
    expectRecordLines(log);
    EXPECT_EQ(1u, asideFiles().size());
    EXPECT_EQ("{}", decryptedFile());
    for (const std::string& old : asideFiles())
        std::filesystem::remove_all(old);
}

TEST_F(RegistryTest, BadFileThatCannotBeMovedIsNeverOverwritten)
{
    const Bytes bad(20, 9);
    writeFile(bad);
    // Every name the file could be moved to within the test's time-out is taken by a folder
    // that is not empty.
    const long long now = static_cast<long long>(std::time(nullptr));
    for (long long t = now; t < now + 300; ++t)
        std::filesystem::create_directories(file + "." + std::to_string(t) + ".corrupt/keep");
    LogRecords log;
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["lost"] = true;
    }
    EXPECT_TRUE(log.contains("Registry file left in place and not written"));
    expectRecordLines(log);
    EXPECT_EQ(bad, readFile());
}

// A write that cannot start is logged by the accessor, which still ends quietly; the file
// keeps what it held.
TEST_F(RegistryTest, FailedFlushIsLoggedAndLeavesTheFile)
{
    writeFile(encrypted("{\"kept\":1}"));
    std::filesystem::create_directories(file + ".tmp/blocking");
    LogRecords log;
    {
        RegistryAccessor accessor;
        RegistryAccessor::getRegistry()["lost"] = true;
    }
    EXPECT_TRUE(log.contains("Registry flush failed: Failed to open " + file + " for writing, with errno 21 (" +
                             std::strerror(EISDIR) + ")"));
    expectRecordLines(log);
    EXPECT_EQ("{\"kept\":1}", decryptedFile());
    std::filesystem::remove_all(file + ".tmp");
}

TEST_F(RegistryTest, AccessorOnAnotherThreadWaitsAndSeesTheChanges)
{
    std::atomic<bool> entered{false};
    std::string seen;
    std::thread other;
    {
        RegistryAccessor accessor;
        other = std::thread([&] {
            RegistryAccessor mine;
            entered = true;
            seen = RegistryAccessor::getRegistry().getString("from");
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(entered);
        RegistryAccessor::getRegistry()["from"] = "first";
    }
    other.join();
    EXPECT_EQ("first", seen);
}

TEST_F(RegistryTest, KeysMustHave32Bytes)
{
    EXPECT_THROW(RegistryAccessor::setKey(Bytes(16, 1)), lang::Exception);
}
} // namespace
