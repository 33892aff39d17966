// The settings store component: no store before its awake, defaults on a first start, a
// file written by every typed set, deletions that reach the file only with the next save,
// a failed save that reaches no caller, and the backup loaded when the settings file is
// damaged.

#include "Runtime/Player/LevelLoading.h"
#include "game/savedata/SaveFile.h"
#include "game/savedata/SettingsStore.h"
#include "platform/runtime/Strings.h"
#include "tests/game/savedata/SaveDataEngineSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace SaveDataTest
{
namespace
{
namespace fs = std::filesystem;

class SettingsStoreTest : public SaveDataEngineTest
{
protected:
    void SetUp() override
    {
        SaveDataEngineTest::SetUp();
        m_Documents = UseTemporaryDocuments("settings-store");
        SettingsStore::s_Store = nullptr;
    }

    void TearDown() override
    {
        SettingsStore::s_Store = nullptr;
        SaveDataEngineTest::TearDown();
    }

    // A settings component waking on a new object: the start of a run.
    ZozezEngine::GameObject* Start()
    {
        ZozezEngine::GameObject* object = Make("Settings");
        object->AddComponent<SettingsStore>();
        return object;
    }
    std::string SettingsFile() const { return m_Documents + "/" + SettingsStore::kFileName; }

    std::string m_Documents;
};

TEST_F(SettingsStoreTest, OperationsBeforeAnyAwakeMeetNoStore)
{
    for (auto call : std::initializer_list<std::function<void()>>{
             [] { SettingsStore::SetInt(Str("a"), 1); }, [] { SettingsStore::GetBool(Str("a"), false); },
             [] { SettingsStore::DeleteAll(); }, [] { SettingsStore::Save(); }})
        EXPECT_EQ(0u, RaisedBy(call).find("System.NullReferenceException"));
}

TEST_F(SettingsStoreTest, FirstStartGivesDefaultsAndEverySetWritesTheFile)
{
    const int32_t settings = Start()->GetInstanceID();
    const std::vector<int32_t>& kept = GetLevelRecord().keptObjects;
    EXPECT_NE(kept.end(), std::find(kept.begin(), kept.end(), settings))
        << "the awake keeps its object across scene loads";
    EXPECT_EQ(m_Documents, Managed::ToUtf8(SettingsStore::GetDataPath()));
    EXPECT_EQ(4, SettingsStore::GetInt(Str("quality"), 4));
    EXPECT_EQ(0.5F, SettingsStore::GetFloat(Str("volume"), 0.5F));
    EXPECT_FALSE(SettingsStore::HasKey(Str("volume")));
    EXPECT_FALSE(fs::exists(SettingsFile()));

    SettingsStore::SetFloat(Str("volume"), 0.25F);
    EXPECT_TRUE(fs::exists(SettingsFile()));
    SettingsStore::SetInt(Str("quality"), 2);
    SettingsStore::SetBool(Str("music"), false);
    SettingsStore::SetString(Str("language"), Str("de"));
    EXPECT_EQ(0u, RaisedBy([] { SettingsStore::GetInt(Str("music"), 0); }).find("System.InvalidCastException"));

    Start();
    EXPECT_EQ(0.25F, SettingsStore::GetFloat(Str("volume"), 1.0F));
    EXPECT_EQ(2, SettingsStore::GetInt(Str("quality"), 4));
    EXPECT_FALSE(SettingsStore::GetBool(Str("music"), true));
    EXPECT_EQ("de", Managed::ToUtf8(SettingsStore::GetString(Str("language"), nullptr)));
}

TEST_F(SettingsStoreTest, DeletionsReachTheFileOnlyWithTheNextSave)
{
    Start();
    SettingsStore::SetInt(Str("a"), 1);
    SettingsStore::SetInt(Str("b"), 2);
    SettingsStore::DeleteAll();
    EXPECT_FALSE(SettingsStore::HasKey(Str("a")));
    Start();
    EXPECT_EQ(1, SettingsStore::GetInt(Str("a"), 0)) << "the old settings come back";

    SettingsStore::DeleteKey(Str("a"));
    SettingsStore::SetInt(Str("c"), 3);
    Start();
    EXPECT_FALSE(SettingsStore::HasKey(Str("a")));
    EXPECT_EQ(2, SettingsStore::GetInt(Str("b"), 0));
    EXPECT_EQ(3, SettingsStore::GetInt(Str("c"), 0));
}

// A set whose save fails keeps the value in memory and reports nothing to the caller; the
// next save writes it.
TEST_F(SettingsStoreTest, ASetWhoseSaveFailsKeepsTheValueUntilALaterSave)
{
    Start();
    SettingsStore::SetInt(Str("a"), 1);
    // A directory where the save writes its temporary file.
    const std::string blocker = SettingsFile() + SaveFile::kTemporarySuffix;
    fs::create_directory(blocker);
    LogCapture capture;
    EXPECT_EQ("", RaisedBy([] { SettingsStore::SetInt(Str("a"), 2); }));
    EXPECT_TRUE(capture.Contains("could not be saved")) << capture.Text();
    EXPECT_EQ(2, SettingsStore::GetInt(Str("a"), 0));
    EXPECT_FALSE(SettingsStore::Save());

    fs::remove(blocker);
    EXPECT_TRUE(SettingsStore::Save());
    Start();
    EXPECT_EQ(2, SettingsStore::GetInt(Str("a"), 0));
}

TEST_F(SettingsStoreTest, AMalformedSettingsFileFallsBackToTheBackup)
{
    Start();
    SettingsStore::SetInt(Str("a"), 1);
    SettingsStore::SetInt(Str("a"), 2);
    std::ofstream(SettingsFile(), std::ios::binary | std::ios::trunc) << "<data><Int32 key=\"a\" value=\"3\"";
    LogCapture capture;
    Start();
    EXPECT_EQ(1, SettingsStore::GetInt(Str("a"), 0));
    EXPECT_TRUE(capture.Contains(SettingsFile() + XmlDataStore::kDamagedSuffix + "1")) << capture.Text();
    SettingsStore::Load();
    EXPECT_EQ(1, SettingsStore::GetInt(Str("a"), 0)) << "reloading finds the backup again";
}
} // namespace
} // namespace SaveDataTest
