// Build settings: level names, indices and data files, the class-hash table and the
// serialized form.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <gtest/gtest.h>


class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        m_Settings = static_cast<BuildSettings*>(Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }
    void TearDown() override { Object::UnregisterObject(m_Settings); }
    BuildSettings* m_Settings = nullptr;
};


TEST_F(BuildSettingsTest, LevelFilesFollowTheLevelList)
{
    m_Settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    ASSERT_EQ(1, m_Settings->GetLevelCount()); // no levels: one unnamed level in mainData
    EXPECT_EQ("", m_Settings->GetLevelName(0));
    EXPECT_EQ("mainData", m_Settings->GetLevelFileName(0));

    m_Settings->levels = {"Assets/Scenes/Menu.unity", "Assets/Scenes/Level1.unity", "Assets/Scenes/Level2.unity"};
    m_Settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ("mainData", m_Settings->GetLevelFileName(0));
    EXPECT_EQ("level0", m_Settings->GetLevelFileName(1));
    EXPECT_EQ("level1", m_Settings->GetLevelFileName(2));
    EXPECT_EQ("", m_Settings->GetLevelFileName(3));
    EXPECT_EQ("", m_Settings->GetLevelPathName(-1));
    EXPECT_EQ("", m_Settings->GetLevelPathName(3));
}

TEST_F(BuildSettingsTest, LevelNamesAndIndices)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"Assets/Menu.unity", "Menu"},
        {"plain", "plain"},
        {"folder.v2/Scene", "Scene"}, // the dot belongs to a folder, not an extension
        {"a/b/c.d.e", "c.d"},
    };
    for (const Case& c : cases)
    {
        m_Settings->levels = {c.path};
        EXPECT_EQ(c.name, m_Settings->GetLevelName(0)) << c.path;
    }
    m_Settings->levels = {"Assets/Intro.unity", "Assets/Menu.unity"};
    EXPECT_EQ(1, m_Settings->GetLevelIndex("MENU"));
    EXPECT_EQ(-1, m_Settings->GetLevelIndex("Menu.unity"));
    EXPECT_EQ(-1, m_Settings->GetLevelIndex("Missing"));
}

TEST_F(BuildSettingsTest, SerializedFormRoundTripsAndSortsHashes)
{
    m_Settings->levels = {"Assets/A.unity", "Assets/B.unity"};
    m_Settings->usesOnMouseEvents = false;
    m_Settings->isDebugBuild = false;
    m_Settings->version = "4.6.9f1";
    m_Settings->runtimeClassHashes = {{5, 50u}, {1, 10u}, {114, 0xFFFFFFFFu}};
    std::vector<uint8_t> bytes;
    SerializeObjectToBytes(*m_Settings, bytes, 0);

    auto* read = static_cast<BuildSettings*>(Produce(BuildSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    DeserializeObjectFromBytes(*read, bytes, 0);
    read->AwakeFromLoad(kAwakeLoadedFromDisk);
    EXPECT_EQ(m_Settings->levels, read->levels);
    EXPECT_FALSE(read->usesOnMouseEvents);
    EXPECT_FALSE(read->isDebugBuild);
    EXPECT_TRUE(read->enableDynamicBatching);
    EXPECT_EQ("4.6.9f1", read->version);
    EXPECT_EQ(VersionStringToNumber("4.6.9f1"), read->numericVersion);
    EXPECT_EQ(10u, read->GetRuntimeClassHash(1));
    EXPECT_EQ(50u, read->GetRuntimeClassHash(5));
    EXPECT_EQ(0xFFFFFFFFu, read->GetRuntimeClassHash(114));
    EXPECT_EQ(0u, read->GetRuntimeClassHash(4));
    EXPECT_EQ("level0", read->GetLevelFileName(1));
    Object::UnregisterObject(read);
}

TEST_F(BuildSettingsTest, LoadedSettingsGiveAssetBundlesTheRunningClassHashes)
{
    Object* previous = GetManagerFromContext(ManagerContext::kBuildSettings);
    SetManagerInContext(ManagerContext::kBuildSettings, m_Settings);
    m_Settings->runtimeClassHashes = {{1, 10u}, {5, 50u}};
    m_Settings->AwakeFromLoad(kAwakeLoadedFromDisk);
    const AssetBundleHooks& hooks = GetAssetBundleHooks();
    ASSERT_NE(hooks.getClassHash, nullptr);
    EXPECT_EQ(hooks.getClassHash(5), 50u);
    EXPECT_EQ(hooks.getClassHash(4), 0u); // no hash: the bundle's pair is not checked
    SetManagerInContext(ManagerContext::kBuildSettings, previous);
    EXPECT_EQ(hooks.getClassHash(5), 0u);
}
