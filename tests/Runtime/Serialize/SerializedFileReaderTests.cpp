// Opening serialized files: header and metadata checks (including hostile files), the
// object table, externals and reading single objects.

#include "Runtime/Serialize/SerializedFileReader.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/Writer/SerializedFileEncoder.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>

class SerializedFileReaderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
};

namespace
{
// One object per local identifier with 8 zero bytes of data: enough for table tests.
SerializedFileContents ContentsWithObjects(std::initializer_list<int32_t> localIDs, int32_t classID = kTestClassNode)
{
    SerializedFileContents contents;
    for (int32_t id : localIDs)
    {
        SerializedFileObjectData object;
        object.localIdentifier = id;
        object.classID = classID;
        object.typeID = classID;
        object.data.assign(8, 0);
        contents.objects.push_back(object);
    }
    return contents;
}

std::vector<uint8_t> Encode(const SerializedFileContents& contents, const SerializedFileWriteOptions& options = {})
{
    std::vector<uint8_t> file;
    EXPECT_TRUE(EncodeSerializedFile(contents, options, file));
    return file;
}

bool Open(SerializedFileReader& reader, std::vector<uint8_t>& bytes, uint32_t options = 0)
{
    static uint8_t empty[1];
    // One block: the fixtures are far smaller than a memory block. The block table must
    // outlive the reader.
    static std::deque<std::array<uint8_t*, 1>> tables;
    tables.push_back({bytes.empty() ? empty : bytes.data()});
    return reader.OpenMemory("test.assets", tables.back().data(), static_cast<uint32_t>(bytes.size()), 0, options);
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

// Offsets inside a version-9 little-endian file with the default version text.
constexpr size_t kFirstRecord = 20 + 8 + 4 + 4 + 4 + 4;
constexpr size_t kObjectCountAt = kFirstRecord - 4;
} // namespace

// A broken or unsupported header fails the open without a word; a metadata block that does
// not parse is named as corrupted, once.
TEST_F(SerializedFileReaderTest, HeaderChecksRefuseBrokenAndUnsupportedFiles)
{
    struct Case
    {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        bool corrupted; // false: refused without a message
    };
    const Case cases[] = {
        {"empty stream", [](std::vector<uint8_t>& b) { b.clear(); }, false},
        {"19-byte stream", [](std::vector<uint8_t>& b) { b.resize(19); }, false},
        {"zero-filled", [](std::vector<uint8_t>& b) { std::fill(b.begin(), b.end(), 0); }, false},
        {"metadata size of all ones", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, 0xFFFFFFFF); }, false},
        {"file size beyond the stream", [](std::vector<uint8_t>& b) { PutBigEndian(b, 4, uint32_t(b.size() + 1)); }, false},
        {"metadata beyond the stream", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, uint32_t(b.size())); }, false},
        {"data offset beyond the file", [](std::vector<uint8_t>& b) { PutBigEndian(b, 12, uint32_t(b.size() + 4)); }, false},
        {"version 1", [](std::vector<uint8_t>& b) { PutBigEndian(b, 8, 1); }, false},
        {"version 10", [](std::vector<uint8_t>& b) { PutBigEndian(b, 8, 10); }, false},
        {"byte order mark 2", [](std::vector<uint8_t>& b) { b[16] = 2; }, false},
        {"empty metadata block", [](std::vector<uint8_t>& b) { PutBigEndian(b, 0, 0); }, true},
        {"object count beyond the metadata", [](std::vector<uint8_t>& b) { PutLittleEndian(b, kObjectCountAt, 0x7FFFFFFF); },
         true},
        {"negative object count", [](std::vector<uint8_t>& b) { PutLittleEndian(b, kObjectCountAt, 0x80000000); }, true},
        {"record one byte past the data", [](std::vector<uint8_t>& b) { PutLittleEndian(b, kFirstRecord + 8, 9); }, true},
    };
    {
        std::vector<uint8_t> intact = Encode(ContentsWithObjects({1}));
        SerializedFileReader reader;
        ASSERT_TRUE(Open(reader, intact));
    }
    const std::string corrupted = "Failed to read file 'test.assets' because it is corrupted.";
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = Encode(ContentsWithObjects({1}));
        c.damage(bytes);
        LogCapture log;
        SerializedFileReader reader;
        EXPECT_FALSE(Open(reader, bytes)) << c.what;
        const std::string text = log.Text();
        if (c.corrupted)
        {
            EXPECT_TRUE(log.Contains(corrupted)) << c.what << ": " << text;
            EXPECT_EQ(text.find(corrupted), text.rfind(corrupted)) << c.what << ": once\n" << text;
        }
        else
        {
            EXPECT_EQ("", text) << c.what;
        }
    }
}

// The endianness byte of a file before version 9 is the first byte of the metadata block at
// the end of the file; the rest of the block follows it.
TEST_F(SerializedFileReaderTest, OlderFilesKeepTheirMetadataAtTheEnd)
{
    SerializedFileWriteOptions options;
    options.formatVersion = 8;
    std::vector<uint8_t> bytes = Encode(ContentsWithObjects({1}), options);
    const uint32_t metadataSize = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
    ASSERT_LT(metadataSize, bytes.size());
    const size_t endianAt = bytes.size() - metadataSize;
    {
        SerializedFileReader reader;
        ASSERT_TRUE(Open(reader, bytes));
        EXPECT_EQ(endianAt, reader.GetObjectTable()[0].byteStart + 8) << "the data ends where the metadata starts";
    }
    bytes[endianAt] = 2;
    LogCapture log;
    SerializedFileReader reader;
    EXPECT_FALSE(Open(reader, bytes));
    EXPECT_EQ("", log.Text());
}

TEST_F(SerializedFileReaderTest, EveryWrittenFormatVersionOpens)
{
    for (uint32_t version : {5u, 6u, 7u, 8u, 9u})
    {
        for (bool wide : {false, true})
        {
            SerializedFileContents contents = ContentsWithObjects({3, 4});
            contents.objects[1].data = {7, 0, 0, 0};
            ExternalFileRecord external;
            external.path = "sharedassets0.assets";
            external.guid[2] = 0xABCD;
            external.type = 3;
            contents.externals.push_back(external);
            SerializedFileWriteOptions options;
            options.formatVersion = version;
            options.wideLocalIdentifiers = wide;
            // Versions before 7 carry no engine version text, so they only open as builtin files.
            const uint32_t readerOptions = version < 7 ? 0x1000000u : 0u;
            std::vector<uint8_t> bytes = Encode(contents, options);
            SerializedFileReader reader;
            ASSERT_TRUE(Open(reader, bytes, readerOptions)) << version << (wide ? " wide" : "");
            ASSERT_EQ(2u, reader.GetObjectTable().size());
            EXPECT_EQ(4, reader.GetHighestLocalID());
            ASSERT_EQ(1u, reader.GetExternalCount());
            EXPECT_EQ("sharedassets0.assets", reader.GetExternal(0).path);
            EXPECT_EQ(version >= 5 ? 0xABCDu : 0u, reader.GetExternal(0).guid[2]);
            const SerializedObjectRecord& record = reader.GetObjectTable()[1];
            EXPECT_EQ(7, bytes[record.byteStart]) << version;
            EXPECT_EQ(4u, record.byteSize);
        }
    }
}

TEST_F(SerializedFileReaderTest, OlderFilesWithObjectsFailTheVersionCheck)
{
    SerializedFileWriteOptions options;
    options.formatVersion = 6;
    std::vector<uint8_t> bytes = Encode(ContentsWithObjects({1}), options);
    LogCapture log;
    SerializedFileReader reader;
    EXPECT_FALSE(Open(reader, bytes));
    EXPECT_TRUE(log.Contains("Expected version: 4.6.9f1. Actual version: ."));
}

TEST_F(SerializedFileReaderTest, EngineVersionTextIsChecked)
{
    struct Case
    {
        const char* text;
        bool objects;
        bool opens;
    };
    const Case cases[] = {
        {"4.6.9f1", true, true},      {"4.6.9f2", true, false},   {"whatever\n1", true, true},
        {"4.6.9f1\n12", true, false}, {"4.6.9f2", false, true},
    };
    for (const Case& c : cases)
    {
        SerializedFileWriteOptions options;
        options.engineVersion = c.text;
        std::vector<uint8_t> bytes = Encode(c.objects ? ContentsWithObjects({1}) : SerializedFileContents(), options);
        LogCapture log;
        SerializedFileReader reader;
        EXPECT_EQ(c.opens, Open(reader, bytes)) << c.text;
        EXPECT_EQ(!c.opens, log.Contains("Invalid serialized file version. File: \"test.assets\". Expected version: "
                                         "4.6.9f1. Actual version: " + std::string(c.text) + "."))
            << c.text;
    }
    // Builtin resource files are not version-checked, and their objects get every hide flag.
    SerializedFileWriteOptions options;
    options.engineVersion = "0.0";
    std::vector<uint8_t> bytes = Encode(ContentsWithObjects({1}), options);
    SerializedFileReader reader;
    ASSERT_TRUE(Open(reader, bytes, 0x1000000));
    LogCapture log;
    Object* object = nullptr;
    reader.ReadObject(1, 0, false, true, &object);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(15, object->GetHideFlags());
    EXPECT_TRUE(object->IsPersistent());
    Object::UnregisterObject(object);
}

TEST_F(SerializedFileReaderTest, AWrongBuildTargetIsRefusedWithItsMessageAndAsCorrupted)
{
    SerializedFileWriteOptions options;
    options.targetPlatform = 5;
    std::vector<uint8_t> bytes = Encode(ContentsWithObjects({1}), options);
    LogCapture log;
    SerializedFileReader reader;
    EXPECT_FALSE(Open(reader, bytes));
    EXPECT_TRUE(log.Contains("File's Build target is: 5"));
    EXPECT_TRUE(log.Contains("because it is corrupted"));
}

// A big-endian file opens with its table and externals byte-swapped; its objects are
// produced but their data is not read, and the file is described as damaged.
TEST_F(SerializedFileReaderTest, BigEndianFilesOpenButTheirObjectsAreNotRead)
{
    TestBehaviour* source = MakeTestObject<TestBehaviour>();
    source->m_Enabled = 0;
    SerializedFileContents contents;
    SerializedFileObjectData object;
    object.localIdentifier = 0x01020304;
    object.classID = kTestClassBehaviour;
    object.typeID = kTestClassBehaviour;
    SerializeObjectToBytes(*source, object.data, kSerializedFileMode);
    contents.objects.push_back(object);
    Object::UnregisterObject(source);
    ExternalFileRecord external;
    external.path = "sharedassets0.assets";
    external.guid[1] = 0x11223344;
    external.type = 3;
    contents.externals.push_back(external);

    for (uint32_t version : {8u, 9u})
    {
        for (bool wide : {false, true})
        {
            SCOPED_TRACE(std::to_string(version) + (wide ? " wide" : ""));
            SerializedFileWriteOptions options;
            options.bigEndian = true;
            options.formatVersion = version;
            options.wideLocalIdentifiers = wide;
            std::vector<uint8_t> bytes = Encode(contents, options);
            LogCapture log;
            SerializedFileReader reader;
            ASSERT_TRUE(Open(reader, bytes));
            ASSERT_EQ(1u, reader.GetObjectTable().size());
            EXPECT_EQ(0x01020304, reader.GetObjectTable()[0].localIdentifier);
            EXPECT_EQ(kTestClassBehaviour, reader.GetClassID(0x01020304));
            EXPECT_EQ(object.data.size(), reader.GetObjectTable()[0].byteSize);
            ASSERT_EQ(1u, reader.GetExternalCount());
            EXPECT_EQ(0x11223344u, reader.GetExternal(0).guid[1]);
            EXPECT_EQ(3, reader.GetExternal(0).type);
            std::string damage;
            EXPECT_TRUE(reader.FindDamagedRecord(damage));
            EXPECT_NE(std::string::npos, damage.find("big-endian")) << damage;

            Object* loaded = nullptr;
            reader.ReadObject(0x01020304, 0, false, true, &loaded);
            ASSERT_NE(nullptr, loaded);
            EXPECT_TRUE(loaded->IsPersistent());
            EXPECT_EQ(1, static_cast<TestBehaviour*>(loaded)->m_Enabled) << "the data was not read";
            EXPECT_EQ("", log.Text());
            Object::UnregisterObject(loaded);
        }
    }
}

TEST_F(SerializedFileReaderTest, ObjectTableKeepsLowWordsMapsClass1012AndIsSortedByLocalID)
{
    SerializedFileContents contents = ContentsWithObjects({9, 2, 5});
    contents.objects[0].classID = 1012;
    contents.objects[0].typeID = 1012;
    SerializedFileWriteOptions options;
    options.wideLocalIdentifiers = true;
    options.typeTreeCount = 2;
    std::vector<uint8_t> bytes = Encode(contents, options);
    PutLittleEndian(bytes, kFirstRecord + 4, 0xDEADBEEF); // high word of the first 64-bit identifier
    LogCapture log;
    SerializedFileReader reader;
    ASSERT_TRUE(Open(reader, bytes));
    EXPECT_TRUE(log.Contains("Serialized file contains typetrees but the target can't use them. Will ignore typetrees."));
    const auto& table = reader.GetObjectTable();
    ASSERT_EQ(3u, table.size());
    EXPECT_EQ(2, table[0].localIdentifier);
    EXPECT_EQ(5, table[1].localIdentifier);
    EXPECT_EQ(9, table[2].localIdentifier);
    EXPECT_EQ(1011, reader.GetClassID(9));
    EXPECT_EQ(1011, table[2].typeID);

    std::vector<uint8_t> duplicate = Encode(ContentsWithObjects({4, 4}));
    SerializedFileReader refused;
    EXPECT_FALSE(Open(refused, duplicate));
}

TEST_F(SerializedFileReaderTest, MarkingDestroyedAndAddingExternals)
{
    std::vector<uint8_t> bytes = Encode(ContentsWithObjects({2, 6}));
    SerializedFileReader reader;
    ASSERT_TRUE(Open(reader, bytes));
    EXPECT_FALSE(reader.MarkObjectDestroyed(4));
    EXPECT_FALSE(reader.IsObjectAvailable(4));
    EXPECT_EQ(4, reader.GetObjectTable()[1].localIdentifier);
    EXPECT_TRUE(reader.MarkObjectDestroyed(6));
    EXPECT_FALSE(reader.IsObjectAvailable(6));
    EXPECT_TRUE(reader.IsObjectAvailable(2));
    EXPECT_TRUE(reader.IsModified());
    std::vector<int32_t> loadable;
    reader.CollectLoadableIDs(loadable);
    EXPECT_EQ((std::vector<int32_t>{2}), loadable);

    ExternalFileRecord first;
    first.path = "first";
    reader.AddExternal(first);
    const ExternalFileRecord* address = &reader.GetExternal(0);
    for (int i = 0; i < 3000; ++i)
        reader.AddExternal(first);
    EXPECT_EQ(address, &reader.GetExternal(0));
    EXPECT_EQ(3001u, reader.GetExternalCount());
}

TEST_F(SerializedFileReaderTest, ReadingReportsLayoutMismatchAndUnknownClasses)
{
    TestBehaviour* source = MakeTestObject<TestBehaviour>();
    source->m_Enabled = 0;
    SerializedFileContents contents;
    SerializedFileObjectData object;
    object.localIdentifier = 1;
    object.classID = kTestClassBehaviour;
    SerializeObjectToBytes(*source, object.data, kSerializedFileMode);
    object.data.resize(object.data.size() + 4, 0); // four bytes the class does not read
    contents.objects.push_back(object);
    object.localIdentifier = 2;
    object.classID = 3999;
    contents.objects.push_back(object);
    Object::UnregisterObject(source);

    std::vector<uint8_t> bytes = Encode(contents);
    SerializedFileReader reader;
    ASSERT_TRUE(Open(reader, bytes));
    LogCapture log;
    Object* loaded = nullptr;
    reader.ReadObject(1, 0, false, true, &loaded);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(0, static_cast<TestBehaviour*>(loaded)->m_Enabled);
    EXPECT_TRUE(log.Contains("Mismatched serialization in the builtin class 'TestBehaviour'. (Read 12 bytes but expected 16 bytes)"));
    Object::UnregisterObject(loaded);
    Object* unknown = nullptr;
    reader.ReadObject(2, 0, false, true, &unknown);
    EXPECT_EQ(nullptr, unknown);
    EXPECT_TRUE(log.Contains("Could not produce class with ID 3999"));
}
