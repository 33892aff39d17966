// Resources by path (lower-cased lookups, stored order, the folder rule), dependency
// preloading over a table read from a file in any order, and the built-in resource table
// resolved against a built-in resources file.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/BuiltinResourceRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "Runtime/Files/FileUtilities.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

class ResourceManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override
    {
        m_Folder = MakeTestTempDir("resources");
        SetSerializeTestBaseFolder(m_Folder);
        AwakeLog().clear();
    }
    void TearDown() override
    {
        for (int32_t id : m_Loaded)
            if (Object* object = Object::IDToPointer(id))
                Object::UnregisterObject(object);
        DestroyTestObjects(m_Made);
    }
    std::string Name(const char* file) const
    {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" + file;
    }
    template <class T>
    T* Make()
    {
        T* object = MakeTestObject<T>();
        m_Made.push_back(object);
        return object;
    }
    std::vector<std::string> PathsOf(ResourceManager::Range range)
    {
        std::vector<std::string> names;
        for (auto it = range.first; it != range.second; ++it)
            names.push_back(static_cast<TestNode*>(it->second.Get())->GetName());
        return names;
    }

    std::string m_Folder;
    std::vector<Object*> m_Made;
    std::vector<int32_t> m_Loaded;
};

TEST_F(ResourceManagerTest, PathLookupsFoldCapitalsOfTheQueryOnlyAndKeepStoredOrder)
{
    auto* manager = Make<ResourceManager>();
    const char* names[] = {"first", "capital", "second", "sound", "soundx"};
    const char* paths[] = {"textures/logo", "Textures/Logo", "textures/logo", "sounds/a", "soundsx/a"};
    for (int i = 0; i < 5; ++i)
    {
        auto* node = Make<TestNode>();
        node->SetName(names[i]);
        manager->AddResource(paths[i], node->GetInstanceID());
    }
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), PathsOf(manager->GetPathRange("Textures/Logo")));
    EXPECT_TRUE(PathsOf(manager->GetPathRange("TEXTURES/LOGO/")).empty());

    std::vector<std::string> inTextures;
    const ResourceManager::Range all = manager->GetAll();
    for (auto it = all.first; it != all.second; ++it)
        if (IsResourcePathInFolder(it->first, "textures"))
            inTextures.push_back(it->first);
    EXPECT_EQ((std::vector<std::string>{"Textures/Logo", "textures/logo", "textures/logo"}), inTextures)
        << "the folder listing finds the capitalised key too, in key order";

    struct FolderCase
    {
        const char* path;
        const char* folder;
        bool inside;
    };
    const FolderCase cases[] = {{"anything", "", true},       {"sounds", "sounds", true},    {"sounds/a", "sounds", true},
                                {"soundsx/a", "sounds", false}, {"sounds/a", "sounds/", true}, {"Sounds/A", "sOUNDS", true},
                                {"so", "sounds", false}};
    for (const FolderCase& c : cases)
        EXPECT_EQ(c.inside, IsResourcePathInFolder(c.path, c.folder)) << c.path << " in " << c.folder;
}

TEST_F(ResourceManagerTest, ReadTablesAreSortedAndCyclicDependenciesExpandOnce)
{
    const std::string path = Name("globals.assets");
    auto* manager = Make<ResourceManager>();
    TestNode* nodes[4];
    for (int i = 0; i < 4; ++i)
        nodes[i] = Make<TestNode>();
    // A <-> B cycle, B also needs C; D has no entry of its own. Stored in descending order
    // of the identifiers they will have once read.
    manager->AddResource("b", nodes[1]->GetInstanceID());
    manager->AddResource("a", nodes[0]->GetInstanceID());
    manager->AddDependency(nodes[1]->GetInstanceID(), {nodes[0]->GetInstanceID(), nodes[2]->GetInstanceID()});
    manager->AddDependency(nodes[0]->GetInstanceID(), {nodes[1]->GetInstanceID(), nodes[3]->GetInstanceID()});
    SerializedFileWriter writer(path);
    writer.AddObject(*manager, 1);
    for (int i = 0; i < 4; ++i)
        writer.AddObject(*nodes[i], 5 - i);
    ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + path));
    DestroyTestObjects(m_Made);

    PersistentManager& persistent = *GetPersistentManager();
    // The nodes get their identifiers before the manager reads its table.
    int32_t ids[4];
    for (int i = 0; i < 4; ++i)
        m_Loaded.push_back(ids[i] = persistent.InstanceIDForPathAndLocalID(path, 5 - i));
    auto* loaded = dynamic_cast<ResourceManager*>(PPtrToObject(persistent.InstanceIDForPathAndLocalID(path, 1)));
    ASSERT_NE(nullptr, loaded);
    m_Loaded.push_back(loaded->GetInstanceID());
    const auto& table = loaded->GetDependentAssets();
    ASSERT_EQ(2u, table.size());
    EXPECT_LT(table[0].m_Object.GetInstanceID(), table[1].m_Object.GetInstanceID());

    AwakeLog().clear();
    loaded->PreloadDependencies(ids[0]);
    std::multiset<int32_t> awakened;
    for (const AwakeRecord& record : AwakeLog())
        awakened.insert(record.instanceID);
    EXPECT_EQ((std::multiset<int32_t>{ids[1], ids[2], ids[3], ids[0]}), awakened)
        << "each dependency is loaded once; the cycle brings A itself back in";
    const auto range = loaded->GetPathRange("A");
    ASSERT_NE(range.first, range.second);
    EXPECT_EQ(ids[0], range.first->second.GetInstanceID());
}

TEST_F(ResourceManagerTest, ContainerStreamLayoutIsCountPathPaddingReference)
{
    auto* manager = Make<ResourceManager>();
    manager->AddResource("abcde", 0);
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*manager, bytes, 0);
    const uint8_t expected[] = {1, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 'c', 'd', 'e', 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(sizeof(expected), bytes.size());
    EXPECT_EQ(0, std::memcmp(expected, bytes.data(), sizeof(expected)));
}

class BuiltinResourceRegistryTest : public ResourceManagerTest
{
};

TEST_F(BuiltinResourceRegistryTest, TableResolvesByExactNameAndClass)
{
    size_t rowCount = 0;
    const BuiltinResourceRow* rows = GetBuiltinResourceRows(&rowCount);
    ASSERT_EQ(70u, rowCount);
    EXPECT_STREQ("Internal-ErrorShader.shader", rows[0].name);
    EXPECT_STREQ("GameSkin/slidert humb hover.png", rows[51].name);
    EXPECT_EQ(11012, rows[51].localIdentifier);
    EXPECT_STREQ("GUISkin", rows[rowCount - 1].name);

    // The built-in resources file holds the font's three objects but not "Soft.psd".
    auto* material = Make<TestMaterialAsset>();
    auto* font = Make<TestFontAsset>();
    auto* texture = Make<TestTexture2DAsset>();
    SerializedFileWriter writer(BuiltinResourceRegistry::kResourceFilePath);
    writer.AddObject(*material, 10100);
    writer.AddObject(*font, 10102);
    writer.AddObject(*texture, 10103);
    CreateDirectoryRecursive(m_Folder + "/Library");
    ASSERT_TRUE(writer.WriteToFile(m_Folder + "/" + BuiltinResourceRegistry::kResourceFilePath));
    DestroyTestObjects(m_Made);

    BuiltinResourceRegistry& registry = GetBuiltinResourceRegistry();
    registry.Clear();
    EXPECT_EQ(nullptr, registry.GetResource(kClassIDFont, "Arial.ttf")) << "before filling: nothing, silently";
    InitializeBuiltinResources();
    PersistentManager& persistent = *GetPersistentManager();
    const std::string path = BuiltinResourceRegistry::kResourceFilePath;

    Object* fontObject = registry.GetResource(kClassIDFont, "Arial.ttf");
    ASSERT_NE(nullptr, fontObject);
    m_Loaded.push_back(fontObject->GetInstanceID());
    EXPECT_EQ(persistent.InstanceIDForPathAndLocalID(path, 10102), fontObject->GetInstanceID());
    Object* materialObject = registry.GetResource(kClassIDMaterial, "Arial.ttf");
    ASSERT_NE(nullptr, materialObject);
    m_Loaded.push_back(materialObject->GetInstanceID());
    EXPECT_EQ(persistent.InstanceIDForPathAndLocalID(path, 10100), materialObject->GetInstanceID());

    LogCapture log;
    EXPECT_EQ(nullptr, registry.GetResource(kClassIDTexture, "Arial.ttf")) << "a base class finds nothing";
    EXPECT_EQ(nullptr, registry.GetResource(kClassIDFont, "arial.ttf")) << "names are case-sensitive";
    EXPECT_TRUE(log.Text().empty());
    EXPECT_EQ(nullptr, registry.GetResource(kClassIDTexture2D, "Soft.psd"));
    EXPECT_TRUE(log.Contains("The resource Soft.psd could not be loaded from the resource file!"));
    registry.Clear();
}
