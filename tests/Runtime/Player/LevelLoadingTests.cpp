// The player's side of level loading: level files by index or name, the kept objects
// across a level change, the scene teardown, the collection of unreferenced assets, asset
// bundles and built-in resources across level changes, and an additive level's lightmaps.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/LightmapSettings.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "platform/box2d/World.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>


// Checks level lookup, level changes, asset collection and lightmap merging in one shared engine,
// with a temporary folder as the working directory. The lookup tests ask for a level by index or
// name and compare the file names that come back. The level-change tests call CompleteLevelLoad
// directly with an empty awake queue, so they see the teardown and the callbacks without reading a
// real level. Instance IDs are noted before the call and looked up afterwards, because a pointer
// to a destroyed object can no longer be used. Build settings, level record and working directory
// are process-wide, so SetUp fills them and TearDown puts them back.
class LevelLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        m_SavedDirectory = GetCurrentDirectory();
        m_Folder = MakeTestTempDir("levels");
        // The lookup yields relative names such as "level0", so the working directory has to be
        // the folder that holds the files.
        SetCurrentDirectory(m_Folder);
        BuildSettings& build = GetBuildSettings();
        build.levels = {"Assets/Scenes/Menu.unity", "Assets/Scenes/World.unity", "Assets/Scenes/Other.unity"};
        // The list was assigned directly, so the settings are awoken as if they had just been read
        // from disk. TearDown does the same after emptying the list.
        build.AwakeFromLoad(kAwakeLoadedFromDisk);
        // Index 0 uses mainData and index N uses level(N-1), so the first two files back levels 0
        // and 1. The third is only a scene path, which does not count as data for level 2.
        for (const char* name : {"mainData", "level0", "Assets/Scenes/Other.unity"})
        {
            // Only the third name lies in this folder, but it must exist before that file can be
            // written.
            CreateDirectoryRecursive(m_Folder + "/Assets/Scenes");
            WriteBytesToFile("x", 1, m_Folder + "/" + name);
        }
    }
    void TearDown() override
    {
        BuildSettings& build = GetBuildSettings();
        build.levels.clear();
        build.AwakeFromLoad(kAwakeLoadedFromDisk);
        SetCurrentDirectory(m_SavedDirectory);
        // The level-change tests leave level 1 or 2 recorded, and the next test shares that
        // record.
        ResetLevelRecord(0);
    }
    std::string m_SavedDirectory;
    std::string m_Folder;
};

namespace
{

// Returns a text asset that nothing refers to, so a collection is free to take it unless the test
// sets hide flags on it.
Object* MakeAsset()
{
    return Produce(kClassIDTextAsset, 0, kMemBaseObject, kCreateObjectDefault);
}

// A bundle file: the bundle (local 1) listing one text asset "note" (local 2).
std::vector<uint8_t> MakeBundleFile(const std::string& path)
{
    auto* bundle = static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    auto* note = static_cast<TextAsset*>(MakeAsset());
    note->SetName("note");
    note->SetScriptText("remember");
    AssetInfo info;
    info.asset = note;
    // The key is the name that LoadAsset("note") looks up later.
    bundle->m_Container.emplace("note", info);
    bundle->m_MainAsset = info;
    SerializedFileWriter writer(path);
    // The bundle's table points at the note, so both objects go into the same file, each under its
    // own local number.
    writer.AddObject(*bundle, 1);
    writer.AddObject(*note, 2);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    // Both originals are dropped once the bytes exist, so a later LoadAsset has to build the note
    // from the file and cannot find this one in memory.
    Object::UnregisterObject(note);
    Object::UnregisterObject(bundle);
    return bytes;
}

// What the engine's level lists saw when the player ran them.
struct LevelListCalls
{
    int unloadedScene = 0;
    int finishedLevel = 0;
    // Starts as false, so a callback that is never run fails the test just as one run too early
    // does.
    bool sceneGoneAtUnload = false;
    bool levelRecordedAtFinish = false;
    // Set by the test before the level change; the other fields are filled by the callbacks.
    int32_t goneID = 0;
};
// The callbacks are registered as plain functions without a context argument, so they report
// through this global.
LevelListCalls s_ListCalls;

void OnSceneUnloaded()
{
    ++s_ListCalls.unloadedScene;
    // The lookup has to happen inside the callback. After the level change the object is gone in
    // any case, which would say nothing about the order.
    s_ListCalls.sceneGoneAtUnload = Object::IDToPointer(s_ListCalls.goneID) == nullptr;
}

void OnLevelFinished()
{
    ++s_ListCalls.finishedLevel;
    // 2 is the index the test passes to CompleteLevelLoad, so this holds only if the level was
    // recorded before the list ran.
    s_ListCalls.levelRecordedAtFinish = GetLoadedLevel() == 2;
}
} // namespace

// The data file number is one below the level index, while the shared assets number equals it:
// index 1 gives "level0" and "sharedassets1.assets". The name "world" finds
// "Assets/Scenes/World.unity" without its folder, extension or capital letter, and the -1 passed
// with it comes back as 1.
TEST_F(LevelLoadingTest, LevelsResolveToTheirDataFiles)
{
    struct Case
    {
        const char* name;
        int32_t index;
        const char* levelPath;
        const char* sharedAssets;
        int32_t outIndex;
    };
    const Case cases[] = {
        {"", 0, "mainData", "sharedassets0.assets", 0},
        {"", 1, "level0", "sharedassets1.assets", 1},
        {"world", -1, "level0", "sharedassets1.assets", 1},
    };
    for (const Case& c : cases)
    {
        std::string levelPath;
        std::string sharedAssets;
        // No case expects 99, so the index passes only if the lookup really wrote it.
        int32_t index = 99;
        ASSERT_TRUE(GetLevelFileNames(c.name, c.index, levelPath, sharedAssets, index)) << c.name << c.index;
        EXPECT_EQ(c.levelPath, levelPath);
        EXPECT_EQ(c.sharedAssets, sharedAssets);
        EXPECT_EQ(c.outIndex, index);
    }
}

// A level can be refused in two ways: it is listed but has no data file, or its name is not in the
// list. Both log the name and index exactly as the caller gave them.
TEST_F(LevelLoadingTest, LevelsWithoutTheirDataFileAreRefused)
{
    std::string levelPath;
    std::string sharedAssets;
    int32_t index = 0;
    LogCapture log;
    // Level 2's scene path exists as a file, but its data file "level1" does not.
    EXPECT_FALSE(GetLevelFileNames("", 2, levelPath, sharedAssets, index));
    EXPECT_TRUE(log.Contains("Level '' (2) couldn't be loaded because it has not been added to the build "
                             "settings.\nTo add a level to the build settings use the menu File->Build Settings..."));
    EXPECT_FALSE(GetLevelFileNames("Nowhere", -1, levelPath, sharedAssets, index));
    EXPECT_TRUE(log.Contains("Level 'Nowhere' (-1)"));
    // After a failed lookup by name the index is -1 and the path is empty, so no result of an
    // earlier lookup lingers.
    EXPECT_EQ(-1, index);
    EXPECT_EQ("", levelPath);
    // Queuing the same unknown level starts nothing and returns null.
    EXPECT_EQ(nullptr, QueueLevelLoad("Nowhere", -1, 0));
}

TEST_F(LevelLoadingTest, LevelChangeKeepsMarkedHierarchiesAndDestroysTheRest)
{
    Zozez::GameObject* kept = CreateGameObject("Kept", "Transform", nullptr);
    Zozez::GameObject* keptChild = CreateGameObject("KeptChild", "Transform", nullptr);
    // Only the parent is marked below, so the child can survive only by belonging to a kept
    // hierarchy.
    static_cast<Transform*>(keptChild->GetTransform())->SetParent(static_cast<Transform*>(kept->GetTransform()));
    Zozez::GameObject* gone = CreateGameObject("Gone", "Transform", nullptr);
    Zozez::GameObject* destroyedEarly = CreateGameObject("DestroyedEarly", "Transform", nullptr);
    const int32_t keptChildID = keptChild->GetInstanceID();
    const int32_t goneID = gone->GetInstanceID();
    KeepOnLoad(kept);
    KeepOnLoad(destroyedEarly);
    // Destroyed after it was marked, which leaves an entry in the kept list whose object no longer
    // exists when the level changes.
    DestroyObjectHighLevel(destroyedEarly);

    // Left empty: no objects of a new level wait to be awoken.
    AwakeFromLoadQueue loaded(kMemTempAlloc);
    LogCapture log;
    CompleteLevelLoad(1, "level0", loaded);
    EXPECT_EQ(kept, Object::IDToPointer(kept->GetInstanceID()));
    EXPECT_NE(nullptr, Object::IDToPointer(keptChildID));
    EXPECT_EQ(nullptr, Object::IDToPointer(goneID));
    // Flag 4 also makes an asset survive the collection, as the unused-assets test shows. Left
    // set, it would go on protecting this object after the change.
    EXPECT_EQ(0, kept->GetHideFlags() & 4); // the temporary mark is taken off again
    // Two objects were marked, so a count of 1 shows that the dead entry was removed.
    ASSERT_EQ(1u, GetLevelRecord().keptObjects.size()); // the destroyed one was dropped
    EXPECT_EQ(1, GetLoadedLevel());
    // The name is the scene's file name without folder and extension, taken from
    // "Assets/Scenes/World.unity".
    EXPECT_EQ("World", GetLoadedLevelName());
    EXPECT_TRUE(log.Contains("UnloadTime: "));
    // A kept object outlives level changes by design, so the test has to destroy it itself.
    DestroyObjectHighLevel(kept);
}

TEST_F(LevelLoadingTest, LevelChangeRunsTheUnloadedSceneListAfterTheTeardownAndTheLevelListAtTheEnd)
{
    // The record is global, so counts from an earlier run are cleared first.
    s_ListCalls = LevelListCalls();
    s_ListCalls.goneID = CreateGameObject("Gone", "Transform", nullptr)->GetInstanceID();
    GlobalCallbacks& lists = GetGlobalCallbacks();
    lists[kGlobalCallbackDidUnloadScene].Register(&OnSceneUnloaded);
    lists[kGlobalCallbackDidChangeLevel].Register(&OnLevelFinished);
    // The 2D physics module hooks the unloaded-scene list: an untouched world is made anew,
    // with the settings' gravity rather than the one set on the old world.
    ASSERT_NE(nullptr, GetPhysics2DWorld());
    // Gravity is changed on the world alone and not in the settings. If the old world survived,
    // the last check would read -1 instead of -9.81.
    Box2D::WorldSetGravity(GetPhysics2DWorld(), Box2D::Vec2{0.0F, -1.0F});

    AwakeFromLoadQueue loaded(kMemTempAlloc);
    CompleteLevelLoad(2, "Assets/Scenes/Other.unity", loaded);
    // Taken off again because the lists belong to the shared engine and would call these functions
    // on the level changes of other tests.
    lists[kGlobalCallbackDidUnloadScene].Unregister(&OnSceneUnloaded);
    lists[kGlobalCallbackDidChangeLevel].Unregister(&OnLevelFinished);

    EXPECT_EQ(1, s_ListCalls.unloadedScene);
    EXPECT_TRUE(s_ListCalls.sceneGoneAtUnload);
    EXPECT_EQ(1, s_ListCalls.finishedLevel);
    EXPECT_TRUE(s_ListCalls.levelRecordedAtFinish);
    // The world is fetched anew here, since the pointer from before the level change may belong to
    // the replaced world.
    EXPECT_EQ(-9.81F, Box2D::WorldGetGravity(GetPhysics2DWorld()).y);
}

TEST_F(LevelLoadingTest, LevelChangeReappliesTheCurrentQualityLevel)
{
    // Static so that the lambda below can reach it without a capture; a lambda with a capture
    // would not convert to a plain function pointer.
    static float s_Bias;
    // A starting value that differs from any sensible bias, set on every run because the variable
    // outlives the test.
    s_Bias = -1.0F;
    SettingsHooks& hooks = GetSettingsHooks();
    // A copy, not a reference: the whole table is written back after the level change.
    const SettingsHooks saved = hooks;
    hooks.setLODBias = [](float bias) { s_Bias = bias; };
    QualitySettings* quality = GetQualitySettingsPtr();
    ASSERT_NE(nullptr, quality);

    AwakeFromLoadQueue loaded(kMemTempAlloc);
    CompleteLevelLoad(2, "Assets/Scenes/Other.unity", loaded);
    hooks = saved;
    EXPECT_EQ(quality->GetCurrent().lodBias, s_Bias);
}

TEST_F(LevelLoadingTest, UnreferencedAssetsAreUnloadedAndKeptOnesSurvive)
{
    Object* unused = MakeAsset();
    Object* kept = MakeAsset();
    // This flag alone keeps the asset, since nothing refers to it.
    kept->SetHideFlags(4);
    Zozez::GameObject* scene = CreateGameObject("Scene", "Transform", nullptr);
    const int32_t unusedID = unused->GetInstanceID();
    LogCapture log;
    // The result is the number of assets unloaded. Of the three objects made here only the
    // unmarked asset counts; the scene object stays although nothing refers to it.
    EXPECT_EQ(1, GarbageCollectSharedAssets(false));
    EXPECT_EQ(nullptr, Object::IDToPointer(unusedID));
    EXPECT_EQ(kept, Object::IDToPointer(kept->GetInstanceID()));
    EXPECT_EQ(scene, Object::IDToPointer(scene->GetInstanceID()));
    // Managers such as the build settings must outlive a collection too.
    EXPECT_NE(nullptr, GetBuildSettingsPtr());
    EXPECT_TRUE(log.Contains("\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: "));
    EXPECT_TRUE(log.Contains("MarkObjects: "));
    EXPECT_TRUE(log.Contains(" ms  DeleteObjects: "));

    log.Clear();
    // The second pass finds nothing left to take, yet still writes its summary with a count of 0.
    EXPECT_EQ(0, GarbageCollectSharedAssets(true));
    EXPECT_TRUE(log.Contains("\nUnloading 0 unused Assets"));
    EXPECT_TRUE(IsUnusedAssetLeafClass(28));
    EXPECT_FALSE(IsUnusedAssetLeafClass(21));
    // The flag would protect this asset from later collections too, so it is removed by hand.
    Object::UnregisterObject(kept);
    DestroyObjectHighLevel(scene);
}

TEST_F(LevelLoadingTest, LevelChangesKeepBundlesAndBuiltinResourcesAndDropUnusedBundleAssets)
{
    // The archives have to stay open while their bundles are in use, because an unloaded asset is
    // read from them again. They are released at the very end.
    std::vector<WebArchiveStream*> archives;
    // Packs a bundle file into an uncompressed web archive held in memory and extracts the bundle
    // from it. The file name given here is the one IsFileOpen is asked about later. A failed
    // archive gives null, which the callers assert on.
    auto extract = [&archives](const std::string& file) -> AssetBundle* {
        const std::vector<uint8_t> bytes = BuildStoredWebArchive({{file, MakeBundleFile(file)}});
        std::string error;
        WebArchiveStream* archive = WebArchiveStream::CreateFromMemory(bytes.data(), bytes.size(), 0, error);
        EXPECT_NE(nullptr, archive) << error;
        if (archive == nullptr)
            return nullptr;
        archives.push_back(archive);
        return ExtractAssetBundle(archive, "http://host/" + file, false);
    };
    AssetBundle* bundle = extract("CAB-levelchange");
    ASSERT_NE(nullptr, bundle);
    const int32_t bundleID = bundle->GetInstanceID();
    Object* note = bundle->LoadAsset("note", AssetTypeFilter());
    ASSERT_NE(nullptr, note);
    const int32_t noteID = note->GetInstanceID();
    // Built-in resources are read with every hide flag set; nothing in the scene uses this one.
    Object* builtin = MakeAsset();
    builtin->SetHideFlags(kHideAll);
    // All IDs are noted up front, since the checks below must work whether or not the objects
    // still exist.
    const int32_t builtinID = builtin->GetInstanceID();

    AwakeFromLoadQueue loaded(kMemTempAlloc);
    CompleteLevelLoad(1, "level0", loaded);
    // The bundle stays loaded; its asset that nothing uses is unloaded and comes back from
    // the still open file under the same identifier.
    ASSERT_EQ(bundle, Object::IDToPointer(bundleID));
    EXPECT_EQ(nullptr, Object::IDToPointer(noteID));
    EXPECT_EQ(builtin, Object::IDToPointer(builtinID));
    note = bundle->LoadAsset("note", AssetTypeFilter());
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(noteID, note->GetInstanceID());
    // The matching ID alone would not prove a reload; the text shows that the content was read
    // from the file again.
    EXPECT_EQ("remember", static_cast<TextAsset*>(note)->GetScript());

    // Unloaded without its objects: the asset lives on without its file until a level
    // change finds nothing using it.
    UnloadAssetBundle(*bundle, false);
    EXPECT_EQ(nullptr, Object::IDToPointer(bundleID));
    // The file closes with the bundle even though an asset that came from it is still in memory.
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-levelchange"));
    EXPECT_EQ(note, Object::IDToPointer(noteID));
    // Here the note is unloaded for good, as its file is closed and cannot supply it again.
    CompleteLevelLoad(1, "level0", loaded);
    EXPECT_EQ(nullptr, Object::IDToPointer(noteID));
    EXPECT_EQ(builtin, Object::IDToPointer(builtinID));

    // Unloaded with its objects: they go at once, the built-in resource stays.
    AssetBundle* second = extract("CAB-levelchange-all");
    ASSERT_NE(nullptr, second);
    Object* secondNote = second->LoadAsset("note", AssetTypeFilter());
    ASSERT_NE(nullptr, secondNote);
    const int32_t secondNoteID = secondNote->GetInstanceID();
    // With true the note goes together with the bundle, without waiting for a level change.
    UnloadAssetBundle(*second, true);
    EXPECT_EQ(nullptr, Object::IDToPointer(secondNoteID));
    EXPECT_FALSE(GetPersistentManager()->IsFileOpen("CAB-levelchange-all"));
    CompleteLevelLoad(1, "level0", loaded);
    EXPECT_EQ(builtin, Object::IDToPointer(builtinID));

    // Its hide flags carried it through three level changes, so nothing but this call removes it.
    Object::UnregisterObject(builtin);
    for (WebArchiveStream* archive : archives)
        archive->Release();
}

TEST_F(LevelLoadingTest, AnAdditiveLevelsLightmapsAreAppendedAndAnotherModeOnlyWarned)
{
    LightmapSettings* current = GetLightmapSettingsPtr();
    // Stays null when the engine already has lightmap settings. The cleanup uses it to tell
    // borrowed settings from settings made here.
    Object* made = nullptr;
    if (current == nullptr)
    {
        made = Produce(kClassIDLightmapSettings, 0, kMemBaseObject, kCreateObjectDefault);
        current = static_cast<LightmapSettings*>(made);
        SetManagerInContext(ManagerContext::kLightmapSettings, current);
    }
    // Lightmaps and mode are saved because the settings may belong to the engine and be shared
    // with other tests.
    const std::vector<LightmapData> before = current->GetLightmaps();
    const int mode = current->GetLightmapsMode();
    current->SetLightmapsMode(LightmapSettings::kSingleLightmapsMode);
    // One current lightmap and two loaded ones, so that appending (3), replacing (2) and ignoring
    // (1) give different counts.
    current->SetLightmaps(std::vector<LightmapData>(1));

    auto* loaded = static_cast<LightmapSettings*>(Produce(kClassIDLightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    loaded->SetLightmapsMode(LightmapSettings::kDualLightmapsMode);
    loaded->SetLightmaps(std::vector<LightmapData>(2));
    const int32_t loadedID = loaded->GetInstanceID();
    {
        LogCapture log;
        // The first ID belongs to a text asset, so the merge has to pick the lightmap settings out
        // of a mixed list of loaded objects.
        MergeLoadedLightmapSettings({MakeAsset()->GetInstanceID(), loadedID});
        EXPECT_TRUE(log.Contains("The loaded level has a different lightmaps mode than the current one. Current: "
                                 "Single Lightmaps. Loaded: Dual Lightmaps. Will use: Single Lightmaps."));
    }
    // 1 current + 2 loaded = 3: the lightmaps are appended even though the modes differ.
    EXPECT_EQ(3u, current->GetLightmaps().size());
    EXPECT_EQ(LightmapSettings::kSingleLightmapsMode, current->GetLightmapsMode());
    EXPECT_EQ(nullptr, Object::IDToPointer(loadedID)) << "the loaded settings are destroyed once merged";

    // A level without lightmaps of its own is merged without a word.
    auto* empty = static_cast<LightmapSettings*>(Produce(kClassIDLightmapSettings, 0, kMemBaseObject, kCreateObjectDefault));
    // This mode differs from the current one as well, so the silence below comes from the empty
    // lightmap list and not from matching modes.
    empty->SetLightmapsMode(LightmapSettings::kDirectionalLightmapsMode);
    {
        LogCapture log;
        MergeLoadedLightmapSettings({empty->GetInstanceID()});
        EXPECT_FALSE(log.Contains("different lightmaps mode"));
    }
    EXPECT_EQ(3u, current->GetLightmaps().size());

    current->SetLightmaps(before);
    current->SetLightmapsMode(mode);
    if (made != nullptr)
    {
        // The context is cleared before the object is destroyed, otherwise it would keep a pointer
        // to a dead manager.
        SetManagerInContext(ManagerContext::kLightmapSettings, nullptr);
        DestroyObjectHighLevel(made, true);
    }
}
