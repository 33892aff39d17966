// Asset bundles from in-memory archives: which archives are bundles, one bundle per
// archive, duplicate and broken files (nothing left open), asset lookup by lower-case
// name and type, preload ranges from the file checked against the table, compatibility,
// and unloading.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Serialize/ArchiveDiskCacheStreams.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct BundleSpec
{
    uint32_t runtimeCompatibility = 1;
    int32_t texturePreloadIndex = 0;
    int32_t texturePreloadSize = 1;
    std::vector<std::pair<int32_t, uint32_t>> classHashes;
};

// A serialized file holding a bundle (local 1) with an asset (2), a game object (3) with a
// transform-less behaviour (4) and a node reached only through the preload table (5). The
// container lists "shared" twice (the asset, then the game object), "lower" and "Capital".
std::vector<uint8_t> MakeBundleFile(const std::string& path, const BundleSpec& spec)
{
    auto* bundle = MakeTestObject<AssetBundle>();
    auto* texture = MakeTestObject<TestAllFields>();
    auto* gameObject = MakeTestObject<Zozez::GameObject>();
    auto* behaviour = MakeTestObject<TestBehaviour>();
    auto* extra = MakeTestObject<TestNode>();
    texture->SetName("tex");
    extra->m_Value = 5;
    gameObject->AppendComponentEntry(*behaviour);
    bundle->m_RuntimeCompatibility = spec.runtimeCompatibility;
    bundle->m_ClassCompatibility = spec.classHashes;
    bundle->m_PreloadTable = {extra, gameObject, behaviour};
    auto info = [](Object* asset, int32_t index, int32_t size) {
        AssetInfo result;
        result.asset = asset;
        result.preloadIndex = index;
        result.preloadSize = size;
        return result;
    };
    bundle->m_Container.emplace("shared", info(texture, spec.texturePreloadIndex, spec.texturePreloadSize));
    bundle->m_Container.emplace("shared", info(gameObject, 1, 2));
    bundle->m_Container.emplace("lower", info(extra, 0, 0));
    bundle->m_Container.emplace("Capital", info(extra, 0, 0));
    bundle->m_MainAsset = info(texture, 0, 1);

    SerializedFileWriter writer(path);
    writer.AddObject(*bundle, 1);
    writer.AddObject(*texture, 2);
    writer.AddObject(*gameObject, 3);
    writer.AddObject(*behaviour, 4);
    writer.AddObject(*extra, 5);
    std::vector<uint8_t> bytes;
    writer.WriteToBytes(bytes);
    std::vector<Object*> made = {bundle, texture, gameObject, behaviour, extra};
    DestroyTestObjects(made);
    return bytes;
}

WebArchiveStream* MakeArchive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
{
    const std::vector<uint8_t> bytes = BuildStoredWebArchive(files);
    std::string error;
    WebArchiveStream* archive = WebArchiveStream::CreateFromMemory(bytes.data(), bytes.size(), 0, error);
    EXPECT_NE(nullptr, archive) << error;
    return archive;
}

AssetTypeFilter OfClass(int32_t classID)
{
    AssetTypeFilter filter;
    filter.classID = classID;
    return filter;
}

uint32_t s_RunningClassHash = 0;
} // namespace

class AssetBundleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { StartSerializeTestEngine(); }
    void SetUp() override { AwakeLog().clear(); }
    void TearDown() override
    {
        for (int32_t id : m_BundleIDs)
            if (auto* bundle = dynamic_cast<AssetBundle*>(Object::IDToPointer(id)))
                UnloadAssetBundle(*bundle, true);
        for (WebArchiveStream* archive : m_Archives)
            archive->Release();
        GetAssetBundleHooks() = AssetBundleHooks();
    }
    std::string Name(const char* file) const
    {
        return std::string("CAB-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + file;
    }
    WebArchiveStream* Archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files)
    {
        WebArchiveStream* archive = MakeArchive(files);
        if (archive)
            m_Archives.push_back(archive);
        return archive;
    }
    AssetBundle* Extract(WebArchiveStream* archive, bool check = true)
    {
        AssetBundle* bundle = ExtractAssetBundle(archive, "http://host/bundle", check);
        if (bundle != nullptr)
            m_BundleIDs.insert(bundle->GetInstanceID());
        return bundle;
    }

    std::set<int32_t> m_BundleIDs;
    std::vector<WebArchiveStream*> m_Archives;
};

TEST_F(AssetBundleTest, ArchiveNamesDecideWhetherItIsABundle)
{
    struct Case
    {
        std::vector<std::string> names;
        bool accepted;
    };
    const std::string unique = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const Case cases[] = {
        {{"CAB-first" + unique}, true},
        {{"CustomAssetBundle-" + unique}, true},
        {{"level" + unique, "BuildPlayer-" + unique}, true},
        {{"xCAB" + unique}, false},
        {{"sharedassets" + unique}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.names[0]);
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        for (const std::string& name : c.names)
            files.emplace_back(name, MakeBundleFile(name, BundleSpec()));
        WebArchiveStream* archive = Archive(files);
        ASSERT_NE(nullptr, archive);
        LogCapture log;
        AssetBundle* bundle = Extract(archive);
        EXPECT_EQ(c.accepted, bundle != nullptr);
        EXPECT_EQ(!c.accepted, log.Contains("The zozez3d file is not a valid asset bundle."));
        if (bundle != nullptr)
        {
            UnloadAssetBundle(*bundle, true);
            for (const std::string& name : c.names)
                EXPECT_FALSE(GetPersistentManager()->IsFileOpen(name));
        }
    }
}

TEST_F(AssetBundleTest, AssetsAreFoundByLowerCaseNameAndType)
{
    WebArchiveStream* archive = Archive({{Name("a"), MakeBundleFile(Name("a"), BundleSpec())}});
    AssetBundle* bundle = Extract(archive);
    ASSERT_NE(nullptr, bundle);
    EXPECT_EQ(bundle, Extract(archive)) << "one archive makes one bundle";
    EXPECT_EQ(AssetBundle::kNewBundleHideFlags, bundle->GetHideFlags() & AssetBundle::kNewBundleHideFlags);

    auto* texture = dynamic_cast<TestAllFields*>(bundle->LoadAsset("SHARED", OfClass(kTestClassAllFields)));
    ASSERT_NE(nullptr, texture);
    EXPECT_STREQ("tex", texture->GetName());
    EXPECT_EQ(texture, bundle->LoadAsset("Shared", OfClass(kTestClassAllFields)));
    EXPECT_EQ(nullptr, bundle->LoadAsset("shared", OfClass(kTestClassLink)));
    EXPECT_EQ(nullptr, bundle->LoadAsset("capital", OfClass(kClassIDObject))) << "keys with capitals are never found";
    EXPECT_NE(nullptr, bundle->LoadAsset("LOWER", OfClass(kTestClassNode)));
}

TEST_F(AssetBundleTest, AGameObjectAssetAnswersWithItsComponentOfTheType)
{
    WebArchiveStream* archive = Archive({{Name("g"), MakeBundleFile(Name("g"), BundleSpec())}});
    AssetBundle* bundle = Extract(archive);
    ASSERT_NE(nullptr, bundle);
    Object* component = bundle->LoadAsset("shared", OfClass(kTestClassBehaviour));
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(kTestClassBehaviour, component->GetClassID());
}

TEST_F(AssetBundleTest, PreloadRangesLoadOnlyWhatLiesInsideTheTable)
{
    BundleSpec spec;
    spec.texturePreloadIndex = 1;
    spec.texturePreloadSize = 100000;
    WebArchiveStream* archive = Archive({{Name("p"), MakeBundleFile(Name("p"), spec)}});
    AssetBundle* bundle = Extract(archive);
    ASSERT_NE(nullptr, bundle);
    PersistentManager& manager = *GetPersistentManager();
    const int32_t gameObjectID = manager.InstanceIDForPathAndLocalID(Name("p"), 3);
    const int32_t nodeID = manager.InstanceIDForPathAndLocalID(Name("p"), 5);
    LogCapture log;
    EXPECT_NE(nullptr, bundle->LoadAsset("shared", OfClass(kTestClassAllFields)));
    EXPECT_TRUE(log.Contains("outside its preload table of 3 entries"));
    EXPECT_NE(nullptr, Object::IDToPointer(gameObjectID)) << "the part inside the table is loaded";
    EXPECT_EQ(nullptr, Object::IDToPointer(nodeID));

    // The main asset is loaded now: asking for it loads nothing from the preload table.
    log.Clear();
    EXPECT_NE(nullptr, bundle->GetMainAsset());
    EXPECT_FALSE(log.Contains("outside its preload table"));
}

TEST_F(AssetBundleTest, DuplicateAndBrokenArchivesLeaveNothingOpen)
{
    WebArchiveStream* first = Archive({{Name("d"), MakeBundleFile(Name("d"), BundleSpec())}});
    WebArchiveStream* second = Archive({{Name("d"), MakeBundleFile(Name("d"), BundleSpec())}});
    ASSERT_NE(nullptr, Extract(first));
    LogCapture log;
    EXPECT_EQ(nullptr, Extract(second));
    EXPECT_TRUE(log.Contains("The asset bundle 'http://host/bundle' can't be loaded because another asset bundle with "
                             "the same files are already loaded"));

    const std::vector<uint8_t> garbage(64, 0xAB);
    WebArchiveStream* broken = Archive({{Name("ok"), MakeBundleFile(Name("ok"), BundleSpec())}, {Name("bad"), garbage}});
    log.Clear();
    EXPECT_EQ(nullptr, Extract(broken));
    EXPECT_TRUE(log.Contains("can't be loaded because it was not built with the right version or build target."));
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen(Name("ok"))) << "a failed extraction closes what it opened";
}

TEST_F(AssetBundleTest, CompatibilityFailuresUnloadTheBundleAndItsFiles)
{
    struct Case
    {
        BundleSpec spec;
        const char* error;
        const char* warning;
    };
    BundleSpec oldRuntime;
    oldRuntime.runtimeCompatibility = 0;
    BundleSpec otherClasses;
    otherClasses.classHashes = {{kTestClassNode, 0x1234}, {kTestClassLink, 0x5678}};
    const Case cases[] = {
        {oldRuntime, "could not be loaded because it is not compatible with this newer version of the Zozez runtime.", nullptr},
        {otherClasses, "could not be loaded because it contains run-time classes of incompatible version.",
         "AssetBundle loading failed because the TestNode class serialization hash does not match. Supported: "
         "0000abcd, loading: 00001234"},
    };
    s_RunningClassHash = 0xABCD;
    // Only TestNode has a running hash: TestLink's pair is skipped.
    GetAssetBundleHooks().getClassHash = [](int32_t classID) { return classID == kTestClassNode ? s_RunningClassHash : 0u; };
    int round = 0;
    for (const Case& c : cases)
    {
        const std::string name = Name(std::to_string(round++).c_str());
        WebArchiveStream* archive = Archive({{name, MakeBundleFile(name, c.spec)}});
        LogCapture log;
        EXPECT_EQ(nullptr, Extract(archive));
        EXPECT_TRUE(log.Contains(c.error)) << log.Text();
        if (c.warning)
        {
            EXPECT_TRUE(log.Contains(c.warning)) << log.Text();
            EXPECT_FALSE(log.Contains("TestLink"));
        }
        EXPECT_FALSE(GetPersistentManager()->IsFileOpen(name));
        EXPECT_EQ(nullptr, Object::IDToPointer(GetPersistentManager()->InstanceIDForPathAndLocalID(name, 2)));
    }

    // A first file without a bundle object gets a made-up one that never passes the check.
    auto* node = MakeTestObject<TestNode>();
    SerializedFileWriter writer(Name("plain"));
    writer.AddObject(*node, 1);
    std::vector<uint8_t> bytes;
    writer.WriteToBytes(bytes);
    Object::UnregisterObject(node);
    WebArchiveStream* plain = Archive({{Name("plain"), bytes}});
    LogCapture log;
    EXPECT_EQ(nullptr, Extract(plain));
    EXPECT_TRUE(log.Contains("newer version of the Zozez runtime"));
    AssetBundle* unchecked = Extract(plain, false);
    ASSERT_NE(nullptr, unchecked);
    EXPECT_EQ(0u, unchecked->m_RuntimeCompatibility);
}

TEST_F(AssetBundleTest, UnloadingWithoutObjectsKeepsThemAndFreesTheFileNames)
{
    WebArchiveStream* archive = Archive({{Name("u"), MakeBundleFile(Name("u"), BundleSpec())}});
    AssetBundle* bundle = Extract(archive);
    ASSERT_NE(nullptr, bundle);
    Object* texture = bundle->LoadAsset("shared", OfClass(kTestClassAllFields));
    ASSERT_NE(nullptr, texture);
    const int32_t textureID = texture->GetInstanceID();
    UnloadAssetBundle(*bundle, false);
    EXPECT_EQ(texture, Object::IDToPointer(textureID)) << "the loaded asset stays";
    std::string path;
    int32_t local = 0;
    EXPECT_FALSE(GetPersistentManager()->InstanceIDToPathAndLocalID(textureID, path, local))
        << "but has lost its link to the file";
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen(Name("u")));

    WebArchiveStream* again = Archive({{Name("u"), MakeBundleFile(Name("u"), BundleSpec())}});
    EXPECT_NE(nullptr, Extract(again)) << "the same file names load again";
    Object::UnregisterObject(texture);
}

TEST_F(AssetBundleTest, AReaderThatPublishesOpensEachCompleteFileOnceAsAMemoryFile)
{
    RegisterArchiveDiskCacheStreams();
    const std::string a = Name("a");
    const std::string b = Name("b");
    const std::vector<uint8_t> bytes = BuildStoredWebArchive({{a, MakeBundleFile(a, BundleSpec())},
                                                              {b, MakeBundleFile(b, BundleSpec())}});
    PersistentManager& manager = *GetPersistentManager();
    auto feed = [&](bool publish) {
        auto* reader = new WebArchiveStream(nullptr, 0, 0);
        reader->SetPublishFiles(publish);
        reader->AppendData(bytes.data(), bytes.size(), true);
        reader->WaitForCompletion(); // runs the registry step
        m_Archives.push_back(reader);
        return reader;
    };

    feed(false);
    EXPECT_FALSE(manager.IsMemoryFile(a)) << "without the flag nothing reaches the loader";
    WebArchiveStream* publishing = feed(true);
    EXPECT_FALSE(publishing->IsFailed()) << publishing->GetError();
    EXPECT_TRUE(manager.IsMemoryFile(a));
    EXPECT_TRUE(manager.IsMemoryFile(b));
    EXPECT_NE(manager.InstanceIDForPathAndLocalID(a, 1), 0);

    // A second archive with the same names leaves the files the loader knows alone.
    LogCapture log;
    feed(true);
    EXPECT_EQ(log.Text(), "");
    manager.UnloadMemoryFile(a);
    manager.UnloadMemoryFile(b);
}
