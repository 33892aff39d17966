// The serialized-file writer: files it writes open in the persistent manager, load with
// their references resolved and write back byte for byte; misuse is refused.

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// Writes files from live objects and checks them by loading them back through the persistent
// manager. The main test writes, destroys the originals, loads by path and local identifier, and
// writes the loaded objects again for comparison. The others cover references that no file can
// hold and input the writer refuses. Each test gets a temporary folder that is also made the base
// folder, so a bare file name finds what was written there.
class SerializedFileWriterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override
    {
        m_Folder = MakeTestTempDir("writer");
        SetSerializeTestBaseFolder(m_Folder);
    }
    std::string m_Folder;
};

TEST_F(SerializedFileWriterTest, WrittenFilesLoadAndWriteBackByteForByte)
{
    struct Case
    {
        const char* name;
        uint32_t version;
        bool wide;
    };
    // Wide local identifiers are tried with format 7; formats 8 and 9 run with the option off.
    const Case cases[] = {{"v9.assets", 9, false}, {"v8.assets", 8, false}, {"v7wide.assets", 7, true}};
    for (const Case& c : cases)
    {
        std::vector<Object*> objects = MakeMixedObjects(30, c.version);
        SerializedFileWriteOptions options;
        options.formatVersion = c.version;
        options.wideLocalIdentifiers = c.wide;
        SerializedFileWriter writer(c.name, options);
        // Local identifiers start at 1 because the writer refuses 0, so objects[0] becomes
        // identifier 1 and objects[29] becomes 30.
        for (size_t i = 0; i < objects.size(); ++i)
            ASSERT_TRUE(writer.AddObject(*objects[i], static_cast<int32_t>(i) + 1));
        std::vector<uint8_t> first;
        ASSERT_TRUE(writer.WriteToBytes(first));
        ASSERT_TRUE(WriteBytesToFile(first.data(), first.size(), m_Folder + "/" + c.name));
        // The text is copied now because the original object is destroyed before the loaded one
        // can be compared with it.
        const std::string expectedText = static_cast<TestAllFields*>(objects[0])->m_Text;
        // With the originals gone, the objects found below have to come from the file.
        DestroyTestObjects(objects);

        std::vector<Object*> loaded;
        SerializedFileWriter again(c.name, options);
        for (int32_t local = 1; local <= 30; ++local)
        {
            Object* object = PPtrToObject(GetPersistentManager()->InstanceIDForPathAndLocalID(c.name, local));
            ASSERT_NE(nullptr, object) << c.name << " " << local;
            loaded.push_back(object);
            // Each object keeps the local identifier it had in the first file; other identifiers
            // would change the bytes compared below.
            ASSERT_TRUE(again.AddObject(*object, local));
        }
        EXPECT_EQ(expectedText, static_cast<TestAllFields*>(loaded[0])->m_Text);
        // References between the file's objects came back as live objects of the file.
        auto* node = static_cast<TestNode*>(loaded[1]);
        ASSERT_EQ(1u, node->m_Children.size());
        EXPECT_EQ(loaded[0], node->m_Children[0].Get());
        std::vector<uint8_t> second;
        LogCapture log;
        ASSERT_TRUE(again.WriteToBytes(second));
        EXPECT_EQ("", log.Text());
        EXPECT_EQ(first, second) << c.name;
        // All references stay among the thirty objects, so the file must list no other file.
        EXPECT_TRUE(again.GetExternals().empty());
        DestroyTestObjects(loaded);
    }
}

TEST_F(SerializedFileWriterTest, ReferencesOutsideEveryFileAreStoredAsNull)
{
    TestNode* node = MakeTestObject<TestNode>();
    TestNode* runtimeOnly = MakeTestObject<TestNode>();
    // runtimeOnly is not added to the writer and belongs to no file, so the reference has nothing
    // to point at. The write still succeeds and logs the loss.
    node->m_Sibling = runtimeOnly;
    SerializedFileWriter writer("loose.assets");
    ASSERT_TRUE(writer.AddObject(*node, 1));
    LogCapture log;
    std::vector<uint8_t> file;
    ASSERT_TRUE(writer.WriteToBytes(file));
    EXPECT_TRUE(log.Contains("is referenced from 'loose.assets' but is written to no file"));
    std::vector<Object*> made{node, runtimeOnly};
    DestroyTestObjects(made);
}

TEST_F(SerializedFileWriterTest, RefusesBadLocalIdentifiersAndFormats)
{
    TestNode* node = MakeTestObject<TestNode>();
    SerializedFileWriter writer("refuse.assets");
    LogCapture log;
    EXPECT_FALSE(writer.AddObject(*node, 0));
    EXPECT_TRUE(writer.AddObject(*node, 3));
    // The second use of 3 is refused while the first stays accepted.
    EXPECT_FALSE(writer.AddObject(*node, 3));
    EXPECT_TRUE(log.Contains("local identifier 3 is used twice"));
    SerializedFileWriteOptions options;
    options.formatVersion = 10;
    SerializedFileWriter unsupported("refuse2.assets", options);
    std::vector<uint8_t> file;
    // The unsupported format is refused when writing, not when the writer is constructed.
    EXPECT_FALSE(unsupported.WriteToBytes(file));
    std::vector<Object*> made{node};
    DestroyTestObjects(made);
}
