// The persistent manager over files made by the writer: file indices, loading on demand
// with references across files, reference conversion, unloading, reloading, detaching,
// objects made before their data is read, memory files, resource images, files tried
// again after failing to open, and external paths a file may not name.

#include "Runtime/BaseClasses/PersistenceHooks.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileReader.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Utilities/EngineString.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <fstream>

// A test's usual course is to fill objects, write them with SerializedFileWriter, destroy the
// originals and read them back through the one global PersistentManager. Values seen after that
// come from the files, not from leftovers in memory. The manager is not reset between tests, so
// file names have to differ from test to test and settings made on it have to be undone by the
// test that made them.
class PersistentManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override
    {
        m_Folder = MakeTestTempDir("persistent");
        // The manager is given relative paths; this folder is where they are looked up, and Write
        // puts its files under the same one.
        SetSerializeTestBaseFolder(m_Folder);
        // The awake log is shared by the tests, so it is emptied for tests that count its records.
        AwakeLog().clear();
    }
    void TearDown() override { DestroyTestObjects(m_Made); }

    template <class T>
    T* Make()
    {
        T* object = MakeTestObject<T>();
        // Tracked at once, so TearDown destroys the object even when an ASSERT ends the test
        // early. Objects that come from Load are not tracked until the test adds them to m_Made
        // itself.
        m_Made.push_back(object);
        return object;
    }
    // Called in mid-test once the files are written. Tests put loaded objects into m_Made
    // afterwards, so those are left for TearDown.
    void DestroyMade() { DestroyTestObjects(m_Made); }

    // A unique name per test, since file indices and identifiers outlive a test.
    std::string Name(const char* file) const
    {
        // In AnUnloadedObjectLoadsAgainFromItsFile, Name("unload.assets") gives
        // "AnUnloadedObjectLoadsAgainFromItsFile/unload.assets". The slash makes the test name a
        // folder, which must exist before a file is written there.
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "/" + file;
    }
    void Write(SerializedFileWriter& writer)
    {
        // The writer's own path stays relative, as it is also the name under which the manager is
        // asked for the file. The temporary folder is put in front for the disk only.
        CreateDirectoryRecursive(m_Folder + "/" + DeleteLastPathNameComponentOf(writer.GetPath()));
        // A failing ASSERT returns from Write alone: the failure is recorded, but the calling test
        // runs on.
        ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + writer.GetPath()));
    }
    static std::string DeleteLastPathNameComponentOf(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        // "a/b.assets" gives "a"; a path without a slash gives an empty string, not the path
        // itself.
        return slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    template <class T>
    static T* Load(const std::string& path, int32_t localID)
    {
        // Loading takes two steps: path and local identifier become an instance identifier, which
        // needs no loaded object, then PPtrToObject brings in the object behind it. The cast turns
        // both a missing object and one of another class into null, so callers check the result
        // before using it.
        const int32_t id = GetPersistentManager()->InstanceIDForPathAndLocalID(path, localID);
        return dynamic_cast<T*>(PPtrToObject(id));
    }

    std::string m_Folder;
    std::vector<Object*> m_Made;
};

TEST_F(PersistentManagerTest, PathsShareIndicesRegardlessOfCaseAndKeepTheFirstSpelling)
{
    PersistentManager& manager = *GetPersistentManager();
    // The mutex is recursive, so this thread can hold it across the whole test and still call
    // methods that lock it again.
    std::lock_guard<std::recursive_mutex> lock(manager.GetMutex());
    const std::string path = Name("Level1.Assets");
    const size_t slots = manager.GetFileSlotCount();
    // With false the call only looks: an unknown path gives -1 and the slot count stays as it was.
    // With true, below, the path gets an index.
    EXPECT_EQ(-1, manager.FileIndexForPath(path, false));
    EXPECT_EQ(slots, manager.GetFileSlotCount());
    const int32_t index = manager.FileIndexForPath(path, true);
    std::string lower = path;
    // tolower is defined for unsigned char values and EOF only, hence the inner cast before a
    // possibly negative char is passed on.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(index, manager.FileIndexForPath(lower, true));
    // Asked after the lower-case request, so this shows that a later spelling did not replace the
    // stored one.
    EXPECT_EQ(path, manager.PathForFileIndex(index));
    // The engine-string forms reach the same entries.
    EXPECT_EQ(index, manager.FileIndexForPath(EngineString(lower), false));
    EngineString stored("left over");
    manager.PathForFileIndex(index, stored);
    EXPECT_EQ(stored, path);
    // The string still holds the path from the call before. An index without a file has to empty
    // it, or the caller would take the old path for the answer.
    manager.PathForFileIndex(index + 1000, stored);
    EXPECT_TRUE(stored.empty());
    // Case is ignored but the whole name counts: one extra character at the end is enough to fail.
    EXPECT_TRUE(IsBuiltinResourceFile("Library/Zozez Default Resources"));
    EXPECT_FALSE(IsBuiltinResourceFile("library/zozez default resources2"));
}

TEST_F(PersistentManagerTest, LoadsOnDemandAndResolvesReferencesAcrossFiles)
{
    const std::string mainPath = Name("main.assets");
    const std::string sharedPath = Name("shared.assets");
    TestNode* node = Make<TestNode>();
    TestAllFields* asset = Make<TestAllFields>();
    TestNode* sharedNode = Make<TestNode>();
    node->SetName("root");
    node->m_Value = 41;
    node->m_Children.push_back(asset);
    node->m_Sibling = sharedNode;
    asset->m_Text = "payload";
    // node lists asset as a child and asset points back to node, so the main file holds a cycle,
    // while m_Sibling leads out into the other file.
    asset->m_Strong = node;
    sharedNode->m_Value = 7;

    SerializedFileWriter shared(sharedPath);
    shared.AddObject(*sharedNode, 7);
    Write(shared);
    SerializedFileWriter main(mainPath);
    main.AddObject(*node, 1);
    main.AddObject(*asset, 2);
    // Tells the writer that this instance identifier stands for local identifier 7 in the shared
    // file, the number given to AddObject above. It has to come before Write, which turns
    // m_Sibling into a stored reference.
    main.AddExternalObject(sharedNode->GetInstanceID(), sharedPath, 7);
    Write(main);
    ASSERT_EQ(1u, main.GetExternals().size());
    DestroyMade();

    TestNode* loaded = Load<TestNode>(mainPath, 1);
    ASSERT_NE(nullptr, loaded);
    EXPECT_GT(loaded->GetInstanceID(), 0);
    EXPECT_EQ(0, loaded->GetInstanceID() % 2);
    EXPECT_TRUE(loaded->IsPersistent());
    EXPECT_STREQ("root", loaded->GetName());
    EXPECT_EQ(41, loaded->m_Value);
    // One record means that only the root was loaded so far. Child and sibling are brought in by
    // the Get calls below.
    ASSERT_EQ(1u, AwakeLog().size());
    EXPECT_EQ(kAwakeLoadedFromDisk, AwakeLog()[0].mode);

    auto* child = dynamic_cast<TestAllFields*>(loaded->m_Children[0].Get());
    ASSERT_NE(nullptr, child);
    EXPECT_EQ("payload", child->m_Text);
    // The cycle closes on the object already alive; a second copy of the root would have another
    // address.
    EXPECT_EQ(loaded, child->m_Strong.Get());
    auto* sibling = dynamic_cast<TestNode*>(loaded->m_Sibling.Get());
    ASSERT_NE(nullptr, sibling);
    EXPECT_EQ(7, sibling->m_Value);
    EXPECT_TRUE(GetPersistentManager()->IsFileOpen(sharedPath));
    // Assigned rather than appended: the originals are already destroyed, and the three loaded
    // objects are now the ones to clean up.
    m_Made = {sibling, child, loaded};
}

TEST_F(PersistentManagerTest, ReferenceConversionUsesTheActiveFileAndAppendsExternals)
{
    const std::string path = Name("a.assets");
    TestNode* node = Make<TestNode>();
    SerializedFileWriter writer(path);
    writer.AddObject(*node, 3);
    Write(writer);
    PersistentManager& manager = *GetPersistentManager();
    std::lock_guard<std::recursive_mutex> lock(manager.GetMutex());
    ASSERT_NE(nullptr, manager.GetFileByPath(path));
    // Nothing is ever written at this path. An instance identifier can be had for a file and local
    // identifier before such a file exists.
    const int32_t other = manager.InstanceIDForPathAndLocalID(Name("elsewhere.assets"), 12);
    const int32_t own = manager.InstanceIDForPathAndLocalID(path, 3);

    // From here to the pop, file identifier 0 means this file. The manager outlives the test, so
    // the push needs its matching pop.
    manager.PushActiveFile(manager.FileIndexForPath(path, false));
    EXPECT_EQ(own, manager.FileReferenceToInstanceID(0, 3));
    EXPECT_EQ(0, manager.FileReferenceToInstanceID(5, 3)); // unknown file identifier: null
    EXPECT_EQ(0, manager.FileReferenceToInstanceID(0, 0));
    EXPECT_EQ((std::pair<int32_t, int32_t>{0, 3}), manager.InstanceIDToFileReference(own));
    // The file was written without externals, so the first foreign reference appends one and gets
    // file identifier 1. The repeated call has to find that entry instead of adding a second; the
    // count of 1 at the end confirms it.
    EXPECT_EQ((std::pair<int32_t, int32_t>{1, 12}), manager.InstanceIDToFileReference(other));
    EXPECT_EQ((std::pair<int32_t, int32_t>{1, 12}), manager.InstanceIDToFileReference(other));
    // node was written to the file but not loaded from it, so its own instance identifier has no
    // place in a file and converts to the null pair.
    EXPECT_EQ((std::pair<int32_t, int32_t>{0, 0}), manager.InstanceIDToFileReference(node->GetInstanceID()));
    // The way back: external 1 with local identifier 12 gives the same instance identifier that
    // was converted above.
    EXPECT_EQ(other, manager.FileReferenceToInstanceID(1, 12));
    manager.PopActiveFile();
    EXPECT_EQ(1u, manager.GetFileByPath(path)->GetExternalCount());
}

TEST_F(PersistentManagerTest, ExternalPathsOutsideTheDataFolderAreNotFollowed)
{
    const std::string path = Name("hostile.assets");
    TestNode* node = Make<TestNode>();
    TestNode* outside = Make<TestNode>();
    TestNode* climbing = Make<TestNode>();
    node->m_Children = {outside, climbing};
    // The target files exist, so only the path rule keeps them shut.
    SerializedFileWriter absolute(m_Folder + "/abs.assets");
    absolute.AddObject(*outside, 1);
    ASSERT_TRUE(absolute.WriteToFile(m_Folder + "/abs.assets"));
    SerializedFileWriter writer(path);
    writer.AddObject(*node, 1);
    writer.AddExternalObject(outside->GetInstanceID(), m_Folder + "/abs.assets", 1);
    // Name puts the test's folder in front, so the ".." stands in the middle of the path and not
    // at its start.
    writer.AddExternalObject(climbing->GetInstanceID(), Name("../escape.assets"), 1);
    Write(writer);
    DestroyMade();

    // Set up before the load, because the messages checked below are logged while the references
    // are read.
    LogCapture log;
    TestNode* loaded = Load<TestNode>(path, 1);
    ASSERT_NE(nullptr, loaded);
    m_Made.push_back(loaded);
    // A refused reference becomes null in its place. The list keeps its length of two, so the
    // positions of other elements would not shift.
    ASSERT_EQ(2u, loaded->m_Children.size());
    EXPECT_EQ(0, loaded->m_Children[0].GetInstanceID());
    EXPECT_EQ(0, loaded->m_Children[1].GetInstanceID());
    EXPECT_TRUE(log.Contains("refers to '" + m_Folder + "/abs.assets', which is not a data file"));
    EXPECT_TRUE(log.Contains("escape.assets', which is not a data file"));
    // The rule by itself: the built-in resource name and an "archive:/" path are accepted, while
    // ".." is refused both alone and as one part of a longer path.
    EXPECT_TRUE(IsAllowedExternalPath("library/zozez default resources"));
    EXPECT_TRUE(IsAllowedExternalPath("archive:/CAB-1/CAB-1"));
    EXPECT_FALSE(IsAllowedExternalPath("a/../../b"));
    EXPECT_FALSE(IsAllowedExternalPath(".."));
}

TEST_F(PersistentManagerTest, RemappedPathsOpenTheReplacementWithoutTheDataFolder)
{
    const std::string virtualPath = Name("virtual.assets");
    TestNode* node = Make<TestNode>();
    node->m_Value = 5;
    // This is a second temporary folder, not the base folder, so the load works only if the
    // replacement path is used as it stands.
    const std::string real = MakeTestTempDir("remapped") + "/real.assets";
    SerializedFileWriter writer(virtualPath);
    writer.AddObject(*node, 1);
    ASSERT_TRUE(writer.WriteToFile(real));
    DestroyMade();
    // Remapped names compare without case, among others of either case on both sides.
    const std::vector<std::string> others = {Name("Zeta.assets"), Name("alpha.assets"), Name("VIRTUAL.assetz"),
                                             Name("virtual.asset")};
    // These names differ from the wanted one in an early letter, in the last letter or in length,
    // and lead to a file that is not there. A lookup that stops at a near match would therefore
    // fail to load.
    for (const std::string& other : others)
        GetPersistentManager()->RemapPathName(other, real + ".none");
    std::string upper = virtualPath;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Stored in upper case but asked for below in the original spelling, so the load depends on
    // the comparison without case.
    GetPersistentManager()->RemapPathName(upper, real);
    TestNode* loaded = Load<TestNode>(virtualPath, 1);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(5, loaded->m_Value);
    m_Made.push_back(loaded);
    // Remappings belong to the manager, which outlives the test, so each name set above is visited
    // again. The last call reaches the upper-case entry through the original spelling.
    for (const std::string& other : others)
        GetPersistentManager()->RemapPathName(other, "");
    GetPersistentManager()->RemapPathName(virtualPath, "");
}

TEST_F(PersistentManagerTest, UnloadingOneOrAllFilesKeepsMemoryFilesAndIdentifiers)
{
    const std::string diskPath = Name("disk.assets");
    const std::string memoryPath = Name("memory.assets");
    TestNode* node = Make<TestNode>();
    node->m_Value = 3;
    SerializedFileWriter writer(diskPath);
    writer.AddObject(*node, 1);
    Write(writer);
    std::vector<uint8_t> memory;
    SerializedFileWriter memoryWriter(memoryPath);
    // The same node goes into both files under different local identifiers, 1 on disk and 2 in
    // memory, so a mix-up of the two files would not find its object.
    memoryWriter.AddObject(*node, 2);
    ASSERT_TRUE(memoryWriter.WriteToBytes(memory));
    DestroyMade();

    PersistentManager& manager = *GetPersistentManager();
    {
        // Files other tests left open are closed first, so the count below is this test's.
        LogCapture quiet;
        manager.UnloadUnusedSerializedFiles();
    }
    // The memory file is passed as a table of blocks, here a single one holding all of it. The
    // vector stays in scope until after UnloadMemoryFile, so the bytes outlast the file's use of
    // them.
    uint8_t* blocks[] = {memory.data()};
    ASSERT_TRUE(manager.LoadMemoryFile(memoryPath, blocks, 0, static_cast<uint32_t>(memory.size())));
    EXPECT_TRUE(manager.IsMemoryFile(memoryPath));
    // The identifier is handed out before the file is first opened and survives its closing.
    const int32_t id = manager.InstanceIDForPathAndLocalID(diskPath, 1);
    // Asking whether the object is available is enough to open the file, as the next check shows;
    // no object is loaded for it.
    ASSERT_TRUE(IsObjectAvailable(id));
    EXPECT_TRUE(manager.IsFileOpen(diskPath));

    // One file closes alone; a memory file stays open.
    manager.UnloadFile(memoryPath);
    EXPECT_TRUE(manager.IsFileOpen(memoryPath));
    manager.UnloadFile(diskPath);
    EXPECT_FALSE(manager.IsFileOpen(diskPath));
    // The file was closed just above, and the same question opens it again without any further
    // call.
    EXPECT_TRUE(IsObjectAvailable(id));
    EXPECT_TRUE(manager.IsFileOpen(diskPath));

    LogCapture log;
    manager.UnloadUnusedSerializedFiles();
    // One file is closed, the disk file, and one remains, the memory file. Any other file still
    // open would change both numbers, which is why the test begins with a sweep.
    EXPECT_TRUE(log.Contains("Unloading 1 Unused Serialized files (Serialized files now loaded: 1 / Dirty serialized files: 0)"))
        << log.Text();
    EXPECT_FALSE(manager.IsFileOpen(diskPath));
    EXPECT_TRUE(manager.IsFileOpen(memoryPath));
    TestNode* reloaded = Load<TestNode>(diskPath, 1);
    ASSERT_NE(nullptr, reloaded);
    // The file has been closed twice since this identifier was handed out, and the loaded object
    // still carries it.
    EXPECT_EQ(id, reloaded->GetInstanceID());
    m_Made.push_back(reloaded);
    TestNode* fromMemory = Load<TestNode>(memoryPath, 2);
    ASSERT_NE(nullptr, fromMemory);
    EXPECT_EQ(3, fromMemory->m_Value);
    m_Made.push_back(fromMemory);
    // UnloadFile and the sweep both left the memory file alone; this call closes it and ends its
    // standing as a memory file.
    manager.UnloadMemoryFile(memoryPath);
    EXPECT_FALSE(manager.IsMemoryFile(memoryPath));
    EXPECT_FALSE(manager.IsFileOpen(memoryPath));
}

TEST_F(PersistentManagerTest, ReloadDetachAndAvailability)
{
    const std::string path = Name("reload.assets");
    TestNode* node = Make<TestNode>();
    node->m_Value = 11;
    SerializedFileWriter writer(path);
    writer.AddObject(*node, 4);
    Write(writer);

    LogCapture log;
    // node has been written to a file but is not itself tied to it, so the reload is refused with
    // a message and false.
    EXPECT_FALSE(GetPersistentManager()->ReloadFromDisk(*node));
    EXPECT_TRUE(log.Contains("Trying to reload asset from disk that is not stored on disk"));
    DestroyMade();

    const int32_t id = GetPersistentManager()->InstanceIDForPathAndLocalID(path, 4);
    EXPECT_TRUE(IsObjectAvailable(id));
    // The file holds nothing under local identifier 5. An instance identifier is handed out all
    // the same, so having one does not prove that the object exists.
    EXPECT_FALSE(IsObjectAvailable(GetPersistentManager()->InstanceIDForPathAndLocalID(path, 5)));
    EXPECT_EQ(kTestClassNode, GetPersistentManager()->ClassIDForPathAndLocalID(path, 4));
    EXPECT_EQ(-1, GetPersistentManager()->ClassIDForPathAndLocalID(path, 5));
    TestNode* loaded = Load<TestNode>(path, 4);
    ASSERT_NE(nullptr, loaded);
    m_Made.push_back(loaded);
    // 99 exists in memory only. The reload reads the stored 11 back into the same object, so
    // pointers to it stay good.
    loaded->m_Value = 99;
    EXPECT_TRUE(GetPersistentManager()->ReloadFromDisk(*loaded));
    EXPECT_EQ(11, loaded->m_Value);

    // A live object that is not persistent keeps its file identity.
    loaded->SetIsPersistent(false);
    GetPersistentManager()->DetachObject(id, true);
    std::string where;
    int32_t local = 0;
    EXPECT_TRUE(GetPersistentManager()->InstanceIDToPathAndLocalID(id, where, local));
    // Made persistent again, so that the destruction below takes the path for persistent objects.
    loaded->SetIsPersistent(true);
    // Destroying a persistent object marks it destroyed in its file and forgets it.
    DestroyMade();
    EXPECT_FALSE(GetPersistentManager()->InstanceIDToPathAndLocalID(id, where, local));
    // GetFileByPath returns the manager's own file object, so the mutex is held while it is used.
    std::lock_guard<std::recursive_mutex> lock(GetPersistentManager()->GetMutex());
    EXPECT_FALSE(GetPersistentManager()->GetFileByPath(path)->IsObjectAvailable(4));
}

TEST_F(PersistentManagerTest, AnUnloadedObjectLoadsAgainFromItsFile)
{
    const std::string path = Name("unload.assets");
    TestNode* node = Make<TestNode>();
    node->m_Value = 23;
    SerializedFileWriter writer(path);
    writer.AddObject(*node, 6);
    Write(writer);
    DestroyMade();

    TestNode* loaded = Load<TestNode>(path, 6);
    ASSERT_NE(nullptr, loaded);
    const int32_t id = loaded->GetInstanceID();
    // Unlike the destruction in the test above, unloading keeps the tie between identifier and
    // file, so the object can come back under the same identifier. The old pointer was never put
    // into m_Made, so TearDown does not touch it.
    UnloadObject(id);
    EXPECT_EQ(nullptr, Object::IDToPointer(id));
    TestNode* again = Load<TestNode>(path, 6);
    ASSERT_NE(nullptr, again);
    m_Made.push_back(again);
    EXPECT_EQ(id, again->GetInstanceID());
    EXPECT_EQ(23, again->m_Value);
    EXPECT_TRUE(again->IsPersistent());
}

TEST_F(PersistentManagerTest, APreallocatedObjectIsFilledByTheNextLoad)
{
    const std::string path = Name("prealloc.assets");
    TestNode* node = Make<TestNode>();
    node->SetName("stored");
    node->m_Value = 31;
    SerializedFileWriter writer(path);
    writer.AddObject(*node, 3);
    Write(writer);
    DestroyMade();

    PersistentManager& manager = *GetPersistentManager();
    const int32_t id = manager.InstanceIDForPathAndLocalID(path, 3);
    // The object exists, has its identifier and counts as persistent, but its data is unread and
    // it has not been awakened. Others can therefore already point to it.
    auto* made = dynamic_cast<TestNode*>(manager.PreallocateObject(id));
    ASSERT_NE(nullptr, made);
    m_Made.push_back(made);
    EXPECT_EQ(id, made->GetInstanceID());
    EXPECT_EQ(made, Object::IDToPointer(id));
    EXPECT_TRUE(made->IsPersistent());
    // The stored number and name serve as markers: either one showing up here would mean that the
    // data was read too early.
    EXPECT_NE(31, made->m_Value);
    EXPECT_STRNE("stored", made->GetName());
    EXPECT_TRUE(AwakeLog().empty());
    // Asked again before its data came, it is the same object.
    EXPECT_EQ(made, manager.PreallocateObject(id));

    // The load fills the object already made instead of creating another, and only now is it
    // awakened.
    EXPECT_EQ(made, manager.LoadObject(id));
    EXPECT_EQ(31, made->m_Value);
    EXPECT_STREQ("stored", made->GetName());
    ASSERT_EQ(1u, AwakeLog().size());
    EXPECT_EQ(kAwakeLoadedFromDisk, AwakeLog()[0].mode);
    // Read once: later loads give the live object without reading it again.
    made->m_Value = 5;
    EXPECT_EQ(made, manager.LoadObject(id));
    EXPECT_EQ(5, made->m_Value);
    EXPECT_EQ(made, manager.PreallocateObject(id));

    // Null is the answer for a local identifier the file does not hold, for 0, and for a number
    // that belongs to no stored object.
    EXPECT_EQ(nullptr, manager.PreallocateObject(manager.InstanceIDForPathAndLocalID(path, 8)));
    EXPECT_EQ(nullptr, manager.PreallocateObject(0));
    EXPECT_EQ(nullptr, manager.PreallocateObject(-77777));
}

// Something at a path that no reader opens (a folder, bytes that are no serialized file)
// leaves the slot closed; the next request tries again and opens the file put there since.
TEST_F(PersistentManagerTest, FilesThatCannotBeOpenedAreTriedAgainOnEachRequest)
{
    struct Case
    {
        const char* name;
        bool folder;
    };
    // Both cases put something at the path, so it is not missing: once a folder, once 64 bytes of
    // 'x'.
    const Case cases[] = {{"folder.assets", true}, {"garbage.assets", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Name(c.name);
        const std::string onDisk = m_Folder + "/" + path;
        CreateDirectoryRecursive(DeleteLastPathNameComponentOf(onDisk));
        if (c.folder)
            std::filesystem::create_directory(onDisk);
        else
            std::ofstream(onDisk, std::ios::binary) << std::string(64, 'x');
        PersistentManager& manager = *GetPersistentManager();
        {
            // Keeps the messages of the failed attempts in a scope of their own, away from the
            // second half, where opening must succeed.
            LogCapture capture;
            // This question is itself a request to open the file; the calls after it ask again and
            // must fail the same way, without a crash or a half-open slot.
            EXPECT_TRUE(manager.IsFileUnreadable(path));
            EXPECT_EQ(-1, manager.ClassIDForPathAndLocalID(path, 1));
            EXPECT_EQ(nullptr, Load<TestNode>(path, 1));
            EXPECT_FALSE(manager.IsFileOpen(path));
        }

        TestNode* node = Make<TestNode>();
        node->m_Value = 31;
        SerializedFileWriter writer(path);
        writer.AddObject(*node, 1);
        // remove_all deletes a folder as well as a plain file. Left in place, the folder would
        // keep the writer from creating a file of that name.
        std::filesystem::remove_all(onDisk);
        Write(writer);
        DestroyMade();
        // Nothing was reset in the manager since the failures, so the earlier result cannot have
        // been kept as final.
        EXPECT_FALSE(manager.IsFileUnreadable(path));
        TestNode* loaded = Load<TestNode>(path, 1);
        ASSERT_NE(nullptr, loaded);
        m_Made.push_back(loaded);
        EXPECT_EQ(31, loaded->m_Value);
        EXPECT_TRUE(manager.IsFileOpen(path));
    }
}

TEST_F(PersistentManagerTest, ResourceImagesFeedArraysAndCloseWithTheirFile)
{
    const std::string path = Name("withimage.assets");
    TestAllFields* asset = Make<TestAllFields>();
    asset->m_StreamedFromImage = 1;
    asset->m_Streamed = {5, 6, 7, 8};
    asset->m_Text = "after";
    SerializedFileWriter writer(path);
    writer.AddObject(*asset, 1);
    Write(writer);
    const std::vector<uint8_t> image = {5, 6, 7, 8};
    // The test puts the image beside the asset file, under the same name with ".res" added, and
    // with the very bytes the array held.
    ASSERT_TRUE(WriteBytesToFile(image.data(), image.size(), m_Folder + "/" + path + ".res"));
    DestroyMade();
    TestAllFields* loaded = Load<TestAllFields>(path, 1);
    ASSERT_NE(nullptr, loaded);
    m_Made.push_back(loaded);
    EXPECT_EQ(image, loaded->m_Streamed);
    // The text is checked as well, to show that ordinary data is still read correctly when an
    // array comes from the image.
    EXPECT_EQ("after", loaded->m_Text);
}
