// The player's side of level loading: level files by index or name, the kept objects
// across a level change, the scene teardown and the collection of unreferenced assets.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "Runtime/Player/UnusedAssetCollector.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>


class LevelLoadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        m_SavedDirectory = GetCurrentDirectory();
        m_Folder = MakeTestTempDir("levels");
        SetCurrentDirectory(m_Folder);
        BuildSettings& build = GetBuildSettings();
        build.levels = {"Assets/Scenes/Menu.unity", "Assets/Scenes/World.unity", "Assets/Scenes/Other.unity"};
        build.AwakeFromLoad(kAwakeLoadedFromDisk);
        for (const char* name : {"mainData", "level0", "Assets/Scenes/Other.unity"})
        {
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
        ResetLevelRecord(0);
    }
    std::string m_SavedDirectory;
    std::string m_Folder;
};

namespace
{

Object* MakeAsset()
{
    return Produce(kClassIDTextAsset, 0, kMemBaseObject, kCreateObjectDefault);
}
} // namespace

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
        int32_t index = 99;
        ASSERT_TRUE(GetLevelFileNames(c.name, c.index, levelPath, sharedAssets, index)) << c.name << c.index;
        EXPECT_EQ(c.levelPath, levelPath);
        EXPECT_EQ(c.sharedAssets, sharedAssets);
        EXPECT_EQ(c.outIndex, index);
    }
}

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
    EXPECT_EQ(-1, index);
    EXPECT_EQ("", levelPath);
    EXPECT_EQ(nullptr, QueueLevelLoad("Nowhere", -1, 0));
}

TEST_F(LevelLoadingTest, LevelChangeKeepsMarkedHierarchiesAndDestroysTheRest)
{
    Zozez::GameObject* kept = CreateGameObject("Kept", "Transform", nullptr);
    Zozez::GameObject* keptChild = CreateGameObject("KeptChild", "Transform", nullptr);
    static_cast<Transform*>(keptChild->GetTransform())->SetParent(static_cast<Transform*>(kept->GetTransform()));
    Zozez::GameObject* gone = CreateGameObject("Gone", "Transform", nullptr);
    Zozez::GameObject* destroyedEarly = CreateGameObject("DestroyedEarly", "Transform", nullptr);
    const int32_t keptChildID = keptChild->GetInstanceID();
    const int32_t goneID = gone->GetInstanceID();
    KeepOnLoad(kept);
    KeepOnLoad(destroyedEarly);
    DestroyObjectHighLevel(destroyedEarly);

    AwakeFromLoadQueue loaded(kMemTempAlloc);
    LogCapture log;
    CompleteLevelLoad(1, "level0", loaded);
    EXPECT_EQ(kept, Object::IDToPointer(kept->GetInstanceID()));
    EXPECT_NE(nullptr, Object::IDToPointer(keptChildID));
    EXPECT_EQ(nullptr, Object::IDToPointer(goneID));
    EXPECT_EQ(0, kept->GetHideFlags() & 4); // the temporary mark is taken off again
    ASSERT_EQ(1u, GetLevelRecord().keptObjects.size()); // the destroyed one was dropped
    EXPECT_EQ(1, GetLoadedLevel());
    EXPECT_EQ("World", GetLoadedLevelName());
    EXPECT_TRUE(log.Contains("UnloadTime: "));
    DestroyObjectHighLevel(kept);
}

TEST_F(LevelLoadingTest, UnreferencedAssetsAreUnloadedAndKeptOnesSurvive)
{
    Object* unused = MakeAsset();
    Object* kept = MakeAsset();
    kept->SetHideFlags(4);
    Zozez::GameObject* scene = CreateGameObject("Scene", "Transform", nullptr);
    const int32_t unusedID = unused->GetInstanceID();
    LogCapture log;
    EXPECT_EQ(1, GarbageCollectSharedAssets(false));
    EXPECT_EQ(nullptr, Object::IDToPointer(unusedID));
    EXPECT_EQ(kept, Object::IDToPointer(kept->GetInstanceID()));
    EXPECT_EQ(scene, Object::IDToPointer(scene->GetInstanceID()));
    EXPECT_NE(nullptr, GetBuildSettingsPtr());
    EXPECT_TRUE(log.Contains("\nUnloading 1 unused Assets to reduce memory usage. Loaded Objects now: "));
    EXPECT_TRUE(log.Contains("MarkObjects: "));
    EXPECT_TRUE(log.Contains(" ms  DeleteObjects: "));

    log.Clear();
    EXPECT_EQ(0, GarbageCollectSharedAssets(true));
    EXPECT_TRUE(log.Contains("\nUnloading 0 unused Assets"));
    EXPECT_TRUE(IsUnusedAssetLeafClass(28));
    EXPECT_FALSE(IsUnusedAssetLeafClass(21));
    Object::UnregisterObject(kept);
    DestroyObjectHighLevel(scene);
}
