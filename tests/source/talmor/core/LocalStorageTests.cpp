// The cloud registry's texts in the registry's "cloud" object, and local storage files: the enciphered
// layout (checked with OpenSSL: random pad bytes, a chain from a zero vector), unreadable files moved
// aside instead of overwritten, saves (explicit or at destruction) that report failure, the
// key setting, and the built-in key, which reads files of earlier builds and stands nowhere
// in the program.

#include "source/talmor/core/LocalStorage.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace
{

class LocalStorageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        saved = io::getAppDataPath();
        io::setAppDataPath(MakeTestTempDir("local-storage"));
    }
    void TearDown() override
    {
        bml::LocalStorage::resetKey();
        io::setAppDataPath(saved);
    }
    static std::string Path(const std::string& name) { return io::getAppDataPath() + "/" + name; }
    static std::string Bytes(const std::string& name)
    {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // The built-in key, held here with every byte inverted so that this program's bytes
    // never hold it either.
    static std::vector<unsigned char> BuiltInKey()
    {
        static const volatile unsigned char inverted[32] = {0xab, 0x9e, 0x93, 0x92, 0x90, 0x8d, 0xd0, 0xb3, 0x90, 0x9c, 0x9e,
                                                   0x93, 0xac, 0x8b, 0x90, 0x8d, 0x9e, 0x98, 0x9a, 0xc5, 0x94, 0xa9,
                                                   0xcc, 0xdc, 0x8e, 0xc7, 0xb3, 0x85, 0xcd, 0xa8, 0x92, 0xca};
        std::vector<unsigned char> key;
        for (size_t i = 0; i < sizeof inverted; ++i)
            key.push_back(static_cast<unsigned char>(~inverted[i]));
        return key;
    }
    // AES-256-CBC with a zero vector and no padding removal, by OpenSSL.
    static std::string Decipher(const std::string& cipher, const std::vector<unsigned char>& key = BuiltInKey())
    {
        const unsigned char iv[16] = {};
        EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
        EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, key.data(), iv);
        EVP_CIPHER_CTX_set_padding(context, 0);
        std::string plain(cipher.size() + 16, '\0');
        int length = 0;
        int last = 0;
        EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size()));
        EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(plain.data()) + length, &last);
        EVP_CIPHER_CTX_free(context);
        plain.resize(static_cast<size_t>(length + last));
        return plain;
    }
    std::string saved;
};

TEST_F(LocalStorageTest, WritesTheContentEncipheredWithItsPadCountLast)
{
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 100u})
    {
        SCOPED_TRACE(size);
        const std::string text(size, 'x');
        {
            bml::LocalStorage storage("state.data");
            storage.setContent(text);
        }
        const std::string file = Bytes("state.data");
        EXPECT_EQ(file.size(), size == 0 ? 0u : (size / 16 + 1) * 16);
        if (size > 0)
        {
            const std::string plain = Decipher(file);
            const size_t pad = static_cast<unsigned char>(plain.back());
            EXPECT_EQ(pad, 16 - size % 16);
            EXPECT_EQ(plain.substr(0, size), text);
        }
        EXPECT_EQ(bml::LocalStorage("state.data").getContent(), text);
        EXPECT_FALSE(io::appdata::exists(std::string("state.data") + bml::LocalStorage::kUnreadableSuffix))
            << "a file of this size reads as it was written";
    }

    // The pad bytes before the count are random (0 to 254), not copies of the count; the
    // chain starts from a zero vector, so two saves differ in the last block alone.
    std::string files[2];
    for (std::string& file : files)
    {
        {
            bml::LocalStorage storage("state.data");
            storage.setContent(std::string(17, 'x'));
        }
        file = Bytes("state.data");
    }
    ASSERT_EQ(files[0].size(), 32u);
    EXPECT_EQ(files[0].substr(0, 16), files[1].substr(0, 16));
    const std::string pads = Decipher(files[0]).substr(17, 14) + Decipher(files[1]).substr(17, 14);
    EXPECT_NE(pads, std::string(pads.size(), '\x0f'));
    EXPECT_TRUE(std::none_of(pads.begin(), pads.end(), [](char c) { return static_cast<unsigned char>(c) == 255; }));
}

TEST_F(LocalStorageTest, ASavedObjectWritesAgainAtItsEnd)
{
    {
        bml::LocalStorage storage("state.data");
        storage.setContent("text");
        storage.save();
        EXPECT_EQ(bml::LocalStorage("state.data").getContent(), "text");
        io::remove(Path("state.data"));
    }
    EXPECT_EQ(bml::LocalStorage("state.data").getContent(), "text");
}

TEST_F(LocalStorageTest, TheBuiltInKeyReadsEarlierFilesAndIsNoTextOfTheProgram)
{
    // "saved state" as an earlier build wrote it.
    const unsigned char earlier[] = {0x13, 0x32, 0x62, 0x6f, 0x80, 0x14, 0x7d, 0x17,
                                     0x17, 0x28, 0x7e, 0xfe, 0x01, 0x1a, 0x18, 0xfd};
    Write("earlier.data", std::string(std::begin(earlier), std::end(earlier)));
    EXPECT_EQ(bml::LocalStorage("earlier.data").getContent(), "saved state");

    // The files are enciphered with the key this test knows.
    {
        bml::LocalStorage storage("known.data");
        storage.setContent("known text");
    }
    EXPECT_EQ(Decipher(Bytes("known.data")).substr(0, 10), "known text");
    const std::vector<unsigned char> key = BuiltInKey();
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isprint(c) != 0; }));
    // This program links the SDK: its bytes must not hold the key anywhere.
    std::ifstream in("/proc/self/exe", std::ios::binary);
    const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(program.size(), 1000u);
    EXPECT_EQ(program.find(std::string(key.begin(), key.end())), std::string::npos);
}

TEST_F(LocalStorageTest, OpeningWithoutAFileOrWithoutChangesTouchesNothing)
{
    {
        bml::LocalStorage storage("absent.data");
        EXPECT_EQ(storage.getContent(), "");
    }
    EXPECT_FALSE(io::appdata::exists("absent.data"));
}

TEST_F(LocalStorageTest, AnUnreadableFileReadsEmptyAndIsMovedAsideNotOverwritten)
{
    const std::string damaged(20, 'z');
    Write("cache.data", damaged);
    LogRecords records;
    {
        bml::LocalStorage storage("cache.data");
        EXPECT_EQ(storage.getContent(), "");
        storage.setContent("fresh");
        storage.save();
    }
    EXPECT_TRUE(records.contains("unreadable file cache.data moved to cache.data.unreadable"));
    EXPECT_EQ(Bytes("cache.data.unreadable"), damaged);
    EXPECT_EQ(bml::LocalStorage("cache.data").getContent(), "fresh");

    // Whole blocks whose last byte counts more than a block are unreadable too.
    std::vector<unsigned char> cipher;
    util::AES(BuiltInKey(), util::AES::KEY_LENGTH_BITS_256, util::AES::PAD_MODE_NOPAD)
        .encrypt(std::vector<unsigned char>(16, 17), cipher);
    Write("count.data", std::string(cipher.begin(), cipher.end()));
    EXPECT_EQ(bml::LocalStorage("count.data").getContent(), "");
    EXPECT_EQ(Bytes("count.data.unreadable").size(), 16u);

    // Another key does not read the content. (The padding carries no check: one time in
    // sixteen a wrong key decodes to bytes that pass as text, so only the content is compared.)
    bml::LocalStorage::setKey(std::vector<unsigned char>(32, 'k'));
    EXPECT_NE(bml::LocalStorage("cache.data").getContent(), "fresh");
    bml::LocalStorage::resetKey();
    EXPECT_THROW(bml::LocalStorage::setKey(std::vector<unsigned char>(31, 'k')), bml::Exception);
}

// The constructor's failure as the caller sees it: the load message with code -1.
std::string LoadFailure(const std::string& name)
{
    try
    {
        bml::LocalStorage storage(name);
    }
    catch (const bml::Exception& e)
    {
        return std::string(e.what()) + " " + std::to_string(e.getCode());
    }
    return "loaded";
}

TEST_F(LocalStorageTest, NamesOutsideTheFolderAndFailedSavesAreReported)
{
    // A name that is a folder exists but cannot be read.
    io::createDirectory(Path("folder.data"), 0);
    for (const char* name : {"../escape", "/etc/passwd", "a/../../b", "", "folder.data"})
        EXPECT_EQ(LoadFailure(name), "LocalStorageImpl: file could not be loaded. -1") << name;
    // A folder that does not exist is not made: the save fails.
    EXPECT_THROW(
        {
            bml::LocalStorage storage("missing/state.data");
            storage.setContent("text");
            storage.save();
        },
        bml::Exception);
    EXPECT_FALSE(io::appdata::exists("missing"));
    // A file where the folder should be: the save cannot make the file.
    Write("taken", "plain file");
    LogRecords records;
    try
    {
        bml::LocalStorage storage("taken/state.data");
        storage.setContent("text");
        EXPECT_THROW(storage.save(), bml::Exception);
        // Leaving the scope saves again, and that failure reaches the caller too.
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "LocalStorageImpl: file could not be saved.");
    }
    EXPECT_FALSE(records.contains("LocalStorageImpl")) << "reported, not logged";
    bool reported = false;
    try
    {
        bml::LocalStorage storage("taken/state.data");
        storage.setContent("text");
    }
    catch (const bml::Exception&)
    {
        reported = true;
    }
    EXPECT_TRUE(reported) << "the destructor's failed save propagates";

    // While another exception is on its way the failed save is only logged.
    EXPECT_THROW(
        {
            bml::LocalStorage storage("taken/state.data");
            storage.setContent("text");
            throw std::runtime_error("first");
        },
        std::runtime_error);
    EXPECT_TRUE(records.contains("LocalStorageImpl: file could not be saved. (taken/state.data)"));
}

TEST_F(LocalStorageTest, CloudRegistryTextsLiveInTheCloudObjectAlone)
{
    util::RegistryAccessor::setKey(std::vector<unsigned char>(32, 0x33));
    {
        util::RegistryAccessor accessor;
        util::RegistryAccessor::getRoot()["id"] = "device";
    }
    EXPECT_EQ(bml::CloudRegistry::getValue("k"), "");
    bml::CloudRegistry::setValue("k", "v");
    bml::CloudRegistry::setValue("other", "o");
    EXPECT_EQ(bml::CloudRegistry::getValue("k"), "v");
    {
        util::RegistryAccessor accessor;
        const util::JSON& root = util::RegistryAccessor::getRoot();
        EXPECT_EQ(root.getString("id"), "device");
        EXPECT_EQ(root.get("cloud").toString(false), R"({"k":"v","other":"o"})");
        util::RegistryAccessor::getRoot()["cloud"]["n"] = 5;
    }
    EXPECT_EQ(bml::CloudRegistry::getValue("n"), "") << "a value that is no text reads empty";

    // A "cloud" member that is no object reads empty and cannot be written.
    {
        util::RegistryAccessor accessor;
        util::RegistryAccessor::getRoot()["cloud"] = "flat";
    }
    EXPECT_EQ(bml::CloudRegistry::getValue("k"), "");
    EXPECT_THROW(bml::CloudRegistry::setValue("k", "v"), util::JSON::BadType);
    util::RegistryAccessor::resetKey();
}

} // namespace
