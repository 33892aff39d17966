// The persistent progress: the first run and the upgrade of older stores, damaged and
// unreadable store files, saving before a level loads and the backup on entering it, the
// remote targets through a test storage back end, and the families' rules.

#include "tests/game/ReferenceFixture.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/flow/FlowTestPlayer.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/Player/PlayerServices.h"
#include "game/core/EventDispatcher.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/flow/AppRaterBridge.h"
#include "game/flow/FlowNames.h"
#include "game/flow/FlowProgress.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/flow/LevelRules.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/ProgressKeys.h"
#include "game/hud/HudDelegates.h"
#include "game/savedata/Localization.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/DeveloperOverlay.h"
#include "game/screens/GrubsaveReward.h"
#include "game/services/AppRater.h"
#include "game/services/GameSettings.h"
#include "game/services/UrlOpener.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/GenericCollections.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Stopwatch.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/URLOpener.h"
#include "tests/game/screens/ShippedData.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace GameProgressTests
{
namespace fs = std::filesystem;
using String = System::String;
constexpr int32_t kLocal = ProgressTarget::Local;
constexpr int32_t kRemote = ProgressTarget::Remote;

// Taken during static initialisation, on the thread that starts the program. OnInt compares
// against it, so a callback arriving on another thread changes the recorded text and fails the
// comparison.
std::thread::id s_MainThread = std::this_thread::get_id();

// This list is separate from the flow tests' list of the same name. The fixture clears it at
// set-up, and TakeHeard empties it between the rows of a table.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Receives the readers' callbacks as "<kind> <value>".
class ProgressTestReceiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ProgressTestReceiver, ZozezEngine::MonoBehaviour);

public:
    void OnInt(int32_t value)
    {
        Heard().push_back("int " + std::to_string(value) +
                          (std::this_thread::get_id() == s_MainThread ? "" : " off the main thread"));
    }
    ZZ_METHOD(OnInt);
    void OnFloat(float value) { Heard().push_back("float " + Managed::FormatSingle(value)); }
    ZZ_METHOD(OnFloat);
    void OnBool(bool value) { Heard().push_back(value ? "bool True" : "bool False"); }
    ZZ_METHOD(OnBool);
    // A null string is written as "<null>", so it cannot be mistaken for an empty answer.
    void OnText(String* value) { Heard().push_back("text " + (value ? Managed::ToUtf8(value) : "<null>")); }
    ZZ_METHOD(OnText);
};

// The folder query is registered as a plain function pointer, which cannot carry state, so the
// path is kept in this variable. A test can change it later and the query follows, as the one
// without a data folder does.
std::string s_Documents;
std::string Documents()
{
    return s_Documents;
}

String* Str(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

std::string ReadWhole(const fs::path& path)
{
    // The file is read in binary, so the bytes are compared as stored. A file that does not open
    // gives an empty string and no error.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
} // namespace GameProgressTests

// Stands outside the namespace because StartFlowTestPlayer calls it from the flow tests while it
// sets up the player's script classes.
void RegisterProgressTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<GameProgressTests::ProgressTestReceiver>(image);
}

namespace GameProgressTests
{
using namespace ZozezEngine;
using Object = ZozezEngine::Object;

// Set-up stops short of creating the progress itself. A test first prepares its groups and store
// files and then calls Start, because the first run and the upgrade happen when that behaviour
// wakes.
class GameProgressTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartFlowTestPlayer();
        Heard().clear();
        s_Documents = MakeTestTempDir("game-progress");
        // Whatever is left in the folder is removed, so that the first Start finds no store unless
        // the test writes one.
        for (const auto& entry : fs::directory_iterator(s_Documents))
            fs::remove_all(entry.path());
        // The folder query has to be in place before the settings store and the progress are made,
        // since both keep their files in that folder.
        ApplicationFolderQueries queries;
        queries.documentsPath = &Documents;
        RegisterApplicationFolderQueries(queries);
        // The settings store and the progress state are statics that outlive the objects, so they
        // are dropped before new ones are created.
        SettingsStore::s_Store = nullptr;
        ResetProgress();

        Make("settings store")->AddComponent<SettingsStore>();
        m_Settings = Make("settings")->AddComponent<GameSettings>();
        // This text is what a first run is expected to take over into the progress, as the fresh
        // install and the developer reset check.
        m_Settings->settings->textOptionB = Str("option B");
        m_Data = static_cast<GameData*>(ScriptableObject::CreateInstance(TypeOf<GameData>()));
        m_Made.push_back(m_Data->GetInstanceID());
        m_Screen = Make("loading screen")->AddComponent<LoadingScreen>();
        m_Flow = Make("flow")->AddComponent<GameFlow>();
        m_Flow->gameData = m_Data;
        m_Receiver = Make("receiver")->AddComponent<ProgressTestReceiver>();
    }

    void TearDown() override
    {
        // The state handler is a static and is cleared before the objects that may be subscribed
        // to it are destroyed.
        EventDispatcher<GameStateEvent>::handler = nullptr;
        GameTest::TearDown();
        ResetProgress();
        SettingsStore::s_Store = nullptr;
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
    }

    // Puts the four statics back to their values at program start. The save flags matter as much
    // as the store: a failed save left recorded would keep SaveIfDirty idle in the next run or the
    // next test.
    static void ResetProgress()
    {
        GameProgress::store = nullptr;
        GameProgress::instance = nullptr;
        GameProgress::saveBlocked = false;
        GameProgress::lastSaveSucceeded = true;
    }

    // A run's start: a fresh progress behaviour over the files in the data folder.
    GameProgress* Start()
    {
        // The old behaviour is destroyed at once and the statics are cleared after it, so the new
        // one finds nothing of the old run in memory. Start does not save, so a test that expects
        // a value in the next run has to save it first.
        if (m_Progress != nullptr)
            Object::DestroyImmediate(m_Progress->get_gameObject());
        ResetProgress();
        m_Progress = Make("progress")->AddComponent<GameProgress>();
        return m_Progress;
    }

    // A group of levels "<prefix>0", "<prefix>1", ... appended to the game data.
    void AddGroup(const std::string& prefix, int32_t levels)
    {
        LevelSet* group = LevelSet::New(Str(prefix));
        // The index is taken before the group is appended, so it equals the group's position in
        // the list: 0 for the first, 1 for the second.
        group->index = m_Data->groups->get_Count();
        for (int32_t i = 0; i < levels; ++i)
            group->levels->Add(LevelEntry::New(Str(prefix + std::to_string(i))));
        m_Data->groups->Add(group);
    }

    std::string ProgressFile() const { return s_Documents + "/" + ProgressKeys::kFileName; }

    // A progress file written by an earlier build: the store with these entries saved.
    void WriteStore(const std::function<void(XmlDataStore*)>& fill)
    {
        // The store is made with the same path and the same password as the game's own, otherwise
        // the progress could not read it. It is filled and saved without a GameProgress, so no
        // first-run or upgrade step touches it.
        XmlDataStore* old =
            XmlDataStore::New(Str(ProgressFile()), true, DataCipher::GetPassword(CipherPassword::Progress));
        fill(old);
        // In a helper a fatal assertion leaves only the helper. The calling test goes on, but is
        // marked as failed.
        ASSERT_TRUE(old->Save());
    }

    template <class D> D* Callback(const char* method)
    {
        // Looks the method up by name with one parameter and binds it to the receiver. The cast is
        // unchecked, so the named method has to take the value type that D passes.
        return static_cast<D*>(
            Managed::CreateDelegate(Managed::ClassOf<D>(), m_Receiver,
                                    Managed::FindMethod(Managed::ClassOf<ProgressTestReceiver>(), method, 1, 0)));
    }

    static std::vector<std::string> TakeHeard()
    {
        // The swap hands over the entries and leaves the shared list empty in one step, so each
        // row of a table sees only its own callbacks.
        std::vector<std::string> heard;
        heard.swap(Heard());
        return heard;
    }

    GameSettings* m_Settings = nullptr;
    GameData* m_Data = nullptr;
    LoadingScreen* m_Screen = nullptr;
    GameFlow* m_Flow = nullptr;
    GameProgress* m_Progress = nullptr;
    ProgressTestReceiver* m_Receiver = nullptr;
};

TEST_F(GameProgressTest, OperationsBeforeTheAwakeMeetNoStore)
{
    // Start has not been called, so the store is null. Reading and saving raise an error, while
    // both ready questions simply answer false and can be asked at any time.
    EXPECT_NE(std::string::npos,
              RaisedBy([] { GameProgress::GetInt(Str("a"), 1, kLocal, nullptr); }).find("NullReferenceException"));
    EXPECT_NE(std::string::npos, RaisedBy([] { GameProgress::Save(); }).find("NullReferenceException"));
    EXPECT_FALSE(GameProgress::get_IsReady());
    EXPECT_FALSE(GameProgress::IsReady());
}

TEST_F(GameProgressTest, AFreshInstallIsInitialisedAndUpgradedToVersionFiveWithFewerThanSixGroups)
{
    AddGroup("A", 3);
    AddGroup("B", 2);
    Start();
    EXPECT_TRUE(GameProgress::get_IsReady());
    EXPECT_TRUE(GameProgress::IsReady());
    // The first run's entries are checked in the store in memory. The last check of this test
    // shows that no file has been written for them yet.
    XmlDataStore* store = GameProgress::get_Store();
    EXPECT_TRUE(store->GetBool(Str(ProgressKeys::kInitialised), false));
    EXPECT_EQ(5, store->GetInt(Str(ProgressKeys::kDataVersion), 0));
    EXPECT_TRUE(GameProgress::GetNamedFlagB(Str(ProgressKeys::kFirstGroup)));
    EXPECT_EQ(1, GameProgress::GetNamedState(Str(ProgressKeys::kFirstGroupLevel)));
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str(ProgressKeys::kSandbox)));
    EXPECT_TRUE(store->HasKey(Str(std::string(ProgressKeys::kNamedStatePrefix) + ProgressKeys::kSandboxLevel)));
    EXPECT_EQ("option B", Managed::ToUtf8(GameProgress::GetStoredTextOption()));
    // The default of -1 tells a setting that was written as 0 from one that was never written.
    EXPECT_EQ(0, SettingsStore::GetInt(Str(ProgressKeys::kUpgradeSettingsKey), -1)) << "the version 3 step";
    EXPECT_FALSE(fs::exists(ProgressFile())) << "progress is never saved on its own";
}

TEST_F(GameProgressTest, AnOlderStoreIsUpgradedStepByStepAndAVersionFiveStoreIsLeftAlone)
{
    AddGroup("A", 2);
    // The list entry names the level by an asset path. The upgrade has to reduce "Levels/S1_data"
    // to the short name S1 to find the entry "S1/2".
    m_Data->specialLevels->Add(MakeLevel(Str("special"), Str("Levels/S1_data")));
    // No version is stored, which makes this the oldest kind of store and lets every step run.
    // That is different from a stored version of 0, which the next test expects to be left alone.
    WriteStore(
        [](XmlDataStore* old)
        {
            old->SetBool(Str(ProgressKeys::kInitialised), true);
            old->SetBool(Str("Flag:2"), true);
            old->SetInt(Str("State:ChapterEnd3"), 1);
            old->SetString(Str("ChapterHint:3"), Str("hint"));
            old->SetString(Str("ChapterHint:4"), Str("kept"));
            old->SetBool(Str("A1/1"), true);
            old->SetBool(Str("A1/2"), false);
            old->SetBool(Str("S1/2"), true);
            old->SetBool(Str("X9/1"), true); // a level no list names
        });
    Start();
    XmlDataStore* store = GameProgress::get_Store();
    EXPECT_EQ(5, store->GetInt(Str(ProgressKeys::kDataVersion), 0));
    EXPECT_FALSE(GameProgress::GetNamedFlagB(Str(ProgressKeys::kFirstGroup))) << "not a new player";
    // The flag moved: the value is under the new key and the old key is gone. In the same way
    // ChapterEnd3 reappears as ChapterNext3, and of the two hints only the one numbered 3 is
    // dropped.
    EXPECT_TRUE(store->GetBool(Str("ChapterOpen:2"), false));
    EXPECT_FALSE(store->HasKey(Str("Flag:2")));
    EXPECT_EQ(1, GameProgress::GetNamedState(Str("ChapterNext3")));
    EXPECT_FALSE(store->HasKey(Str("ChapterHint:3")));
    EXPECT_TRUE(store->HasKey(Str("ChapterHint:4")));
    EXPECT_EQ(1, store->GetInt(Str("A1/1"), 0));
    EXPECT_TRUE(GameProgress::HasIndexedEntry(Str("A1"), 1));
    // The fallback is true, so the answer can only be false if the entry is still stored as a
    // false flag.
    EXPECT_FALSE(store->GetBool(Str("A1/2"), true)) << "false entries stay as they were";
    EXPECT_EQ(1, store->GetInt(Str("S1/2"), 0)) << "special levels by short name";
    EXPECT_TRUE(store->GetBool(Str("X9/1"), false));

    // The same flag as before, but in a store already marked as version 5. It must still read as a
    // flag afterwards, so the step that makes entries integers did not run.
    WriteStore(
        [](XmlDataStore* current)
        {
            current->SetBool(Str(ProgressKeys::kInitialised), true);
            current->SetInt(Str(ProgressKeys::kDataVersion), 5);
            current->SetBool(Str("A1/1"), true);
        });
    Start();
    EXPECT_TRUE(GameProgress::get_Store()->GetBool(Str("A1/1"), false));
}

// A store of version 2 to 4 takes only the steps from its own version on; a version the
// upgrade does not know is left as it is, steps and version alike.
TEST_F(GameProgressTest, AnUpgradeTakesOnlyTheStepsFromTheStoredVersionOn)
{
    AddGroup("A", 2);
    // The keys are put together from the same constants the progress uses. "A1" is the second
    // level of the group added above, and it has to be a listed level or the last step would pass
    // it by.
    const std::string oldFlag = std::string(ProgressKeys::kNamedFlagPrefix) + "2";
    const std::string entry = std::string("A1") + ProgressKeys::kIndexedEntrySeparator + "1";
    struct Case
    {
        int32_t version;
        bool flagsMoved, settingReset, entriesMadeInts;
        int32_t after;
    };
    // Version 2 resets the setting and converts the entries, versions 3 and 4 only convert. No row
    // is of version 1, so the flags are not expected to move in any of them. Versions 0 and 6 are
    // unknown and keep both their entries and their number.
    const Case cases[] = {
        {2, false, true, true, 5},   {3, false, false, true, 5},  {4, false, false, true, 5},
        {0, false, false, false, 0}, {6, false, false, false, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Set again for every row, because the version 2 row resets it to 0. A 7 found afterwards
        // proves that the step did not run.
        SettingsStore::SetInt(Str(ProgressKeys::kUpgradeSettingsKey), 7);
        WriteStore(
            [&](XmlDataStore* old)
            {
                old->SetBool(Str(ProgressKeys::kInitialised), true);
                old->SetInt(Str(ProgressKeys::kDataVersion), c.version);
                old->SetBool(Str(oldFlag), true);
                old->SetBool(Str(entry), true);
            });
        Start();
        XmlDataStore* store = GameProgress::get_Store();
        EXPECT_EQ(c.after, store->GetInt(Str(ProgressKeys::kDataVersion), -1));
        // The old flag is still there in each row, as the step that would have moved it belongs to
        // an earlier version than any stored here.
        EXPECT_EQ(!c.flagsMoved, store->HasKey(Str(oldFlag))) << "the version 1 step";
        EXPECT_EQ(c.settingReset ? 0 : 7, SettingsStore::GetInt(Str(ProgressKeys::kUpgradeSettingsKey), -1))
            << "the version 2 step";
        if (c.entriesMadeInts)
        {
            EXPECT_EQ(1, store->GetInt(Str(entry), 0)) << "the version 4 step";
        }
        else
        {
            EXPECT_TRUE(store->GetBool(Str(entry), false)) << "the version 4 step did not run";
        }
    }
}

// Every family of fixed keys starts at its own default and keeps its own value: a write
// through one family moves no other, and the adding operations add to what is stored.
TEST_F(GameProgressTest, EachFixedKeyFamilyKeepsItsOwnValueFromItsOwnDefault)
{
    Start();
    // The write is run twice to tell a setter from an adding operation. A setter given 3 ends at
    // 3, while adding 6 twice ends at 12.
    struct Family
    {
        const char* name;
        std::function<int32_t()> read;
        std::function<void()> write; // run twice
        int32_t initial, written;
    };
    // The written values differ from the initial ones in every row, so a change is always visible.
    // Value H and the stored index do not start at 0, which their rows check as well.
    const Family families[] = {
        {"stored index", &GameProgress::GetStoredIndex, [] { GameProgress::SetStoredIndex(3); }, -1, 3},
        {"counter F", &GameProgress::GetCounterF, &GameProgress::IncrementCounterF, 0, 2},
        {"value G", &GameProgress::GetValueG, [] { GameProgress::SetValueG(4); }, 0, 4},
        {"value H", &GameProgress::GetValueH, [] { GameProgress::SetValueH(5); }, 1000000, 5},
        {"counter J", &GameProgress::GetCounterJ, &GameProgress::IncrementCounterJ, 0, 2},
        {"counter K", &GameProgress::GetCounterK, &GameProgress::IncrementCounterK, 0, 2},
        {"tracked A", &GameProgress::GetTrackedCountA, [] { GameProgress::AddTrackedCountA(6); }, 0, 12},
        {"tracked B", &GameProgress::GetTrackedCountB, [] { GameProgress::AddTrackedCountB(7); }, 0, 14},
        {"tracked C", &GameProgress::GetTrackedCountC, [] { GameProgress::AddTrackedCountC(8); }, 0, 16},
        {"tracked D", &GameProgress::GetTrackedCountD, [] { GameProgress::AddTrackedCountD(9); }, 0, 18},
        {"tracked E", &GameProgress::GetTrackedCountE, [] { GameProgress::AddTrackedCountE(10); }, 0, 20},
        {"currency", &GameProgress::GetCurrency, [] { GameProgress::AddCurrency(11); }, 0, 22},
        {"value L", &GameProgress::GetValueL, [] { GameProgress::AddValueL(12); }, 0, 24},
        {"value M", &GameProgress::GetValueM, [] { GameProgress::AddValueM(13); }, 0, 26},
        {"used item total", &GameProgress::GetUsedItemTotal, [] { GameProgress::SetUsedItemTotal(14); }, 0, 14},
        {"flag P", [] { return static_cast<int32_t>(GameProgress::GetFlagP()); }, [] { GameProgress::SetFlagP(true); },
         0, 1},
    };
    // After each family is written, all of them are read again. Those up to i must show their
    // written value and those after it their initial one, so two families sharing a key fail
    // whichever of them comes first.
    for (size_t i = 0; i < std::size(families); ++i)
    {
        families[i].write();
        families[i].write();
        for (size_t j = 0; j < std::size(families); ++j)
            EXPECT_EQ(j <= i ? families[j].written : families[j].initial, families[j].read())
                << families[j].name << " after writing " << families[i].name;
    }
    // The tracked counters' own setters store the value as it is.
    GameProgress::SetTrackedCountC(1);
    EXPECT_EQ(1, GameProgress::GetTrackedCountC());
    EXPECT_EQ(18, GameProgress::GetTrackedCountD());
}

// The composed-key families, all written for one level, item, part type and pair of numbers:
// each write lands on keys no other family uses (the store grows by its keys; the tiered
// mark's count is the level's named count) and each reader finds what its family wrote.
TEST_F(GameProgressTest, EachComposedKeyFamilyWritesKeysOfItsOwn)
{
    // Start has already stored the first run's entries, so the test measures how much the store
    // grows and not its total size.
    Start();
    String* level = Str("L1");
    String* item = Str("star");
    // The number of new keys is what tells a family with a key of its own from one that overwrites
    // another's. The read value alone would not show this when both wrote the same number.
    struct Family
    {
        const char* name;
        std::function<void()> write;
        int32_t newKeys;
        std::function<int32_t()> read;
        int32_t written;
    };
    // The order of the rows matters for the named count. It is set to 2 first, and the tiered mark
    // later raises it to 3 without a new key, which is why that row expects only one. The
    // collected mark does add its own count, so it brings two keys. The paired counts are read as
    // one number, such as 5 * 10 + 5 = 55.
    const Family families[] = {
        {"named flag", [&] { GameProgress::SetNamedFlag(level, true); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::GetNamedFlag(level)); }, 1},
        {"named flag B", [&] { GameProgress::SetNamedFlagB(level, true); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::GetNamedFlagB(level)); }, 1},
        {"named state", [&] { GameProgress::SetNamedState(level, 3); }, 1,
         [&] { return GameProgress::GetNamedState(level); }, 3},
        {"remembered name", [&] { GameProgress::RememberName(level); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::IsNameRemembered(level)); }, 1},
        {"mark", [&] { GameProgress::MarkName(level); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::IsNameMarked(level)); }, 1},
        {"mark B", [&] { GameProgress::MarkNameB(level); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::IsNameMarkedB(level)); }, 1},
        {"named count", [&] { GameProgress::SetNamedCount(level, 2); }, 1,
         [&] { return GameProgress::GetNamedCount(level); }, 3}, // raised once more by the tiered mark
        {"name flag", [&] { GameProgress::SetNameFlag(level, true); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::GetNameFlag(level)); }, 1},
        {"name float", [&] { GameProgress::SetNameFloat(level, 7.0F); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::GetNameFloat(level)); }, 7},
        {"indexed entry", [&] { GameProgress::SetIndexedEntry(level, 1); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::HasIndexedEntry(level, 1)); }, 1},
        {"pair flag", [] { GameProgress::SetPairFlag(1, 2, true); }, 1,
         [] { return static_cast<int32_t>(GameProgress::GetPairFlag(1, 2)); }, 1},
        {"name pair flag", [&] { GameProgress::SetNamePairFlag(level, item, true); }, 1,
         [&] { return static_cast<int32_t>(GameProgress::GetNamePairFlag(level, item)); }, 1},
        {"tiered mark", [&] { GameProgress::SetTieredMark(level, item, true); }, 1,
         [&] { return GameProgress::GetTieredMark(level, item); }, 2},
        {"collected mark", [&] { GameProgress::MarkCollected(level, item); }, 2, // and the collected count
         [&] { return static_cast<int32_t>(GameProgress::IsCollected(level, item)); }, 1},
        {"part counts", [] { GameProgress::AddPartCount(4, 5, true); }, 2,
         [] { return GameProgress::GetPartCountA(4) * 10 + GameProgress::GetPartCountB(4); }, 55},
        {"level part counts", [&] { GameProgress::AddLevelPartCount(level, 4, 6, true); }, 2,
         [&] { return GameProgress::GetLevelPartCountA(level, 4) * 10 + GameProgress::GetLevelPartCountB(level, 4); },
         66},
        {"group value", [] { GameProgress::SetGroupValue(1, 9); }, 1, [] { return GameProgress::GetGroupValue(1); }, 9},
    };
    XmlDataStore* store = GameProgress::get_Store();
    for (const Family& family : families)
    {
        const int32_t before = store->get_Count();
        family.write();
        EXPECT_EQ(before + family.newKeys, store->get_Count()) << family.name;
    }
    // The reads are a loop of their own after all the writes. A later family that overwrote an
    // earlier one's key would be found out here.
    for (const Family& family : families)
        EXPECT_EQ(family.written, family.read()) << family.name;
}

TEST_F(GameProgressTest, ADamagedProgressFileIsSetAsideWithOneErrorAndSurvivesTwoSaves)
{
    fs::create_directories(s_Documents);
    const std::string damaged = "not a progress file";
    std::ofstream(ProgressFile(), std::ios::binary) << damaged;
    // The capture starts before the run, because the damage is reported while the progress wakes.
    LogCapture log;
    Start();
    EXPECT_EQ(1u, log.Entries().size()) << log.Text();
    EXPECT_EQ(1, log.Count("is damaged")) << log.Text();
    EXPECT_TRUE(GameProgress::GetNamedFlagB(Str(ProgressKeys::kFirstGroup))) << "starts as a new player";

    // Two saves, not one, because a save may leave a copy of the file it replaces. The damaged
    // original must not be what the second save throws away.
    GameProgress::SetCurrency(12);
    EXPECT_TRUE(GameProgress::Save());
    GameProgress::SetCurrency(13);
    EXPECT_TRUE(GameProgress::Save());
    // The damaged file is kept under its own name with the suffix and a number, starting at 1. Its
    // bytes have to be unchanged.
    const std::string aside = ProgressFile() + XmlDataStore::kDamagedSuffix + "1";
    EXPECT_EQ(damaged, ReadWhole(aside));
    Start();
    EXPECT_EQ(13, GameProgress::GetCurrency()) << "the next run reads the saves";
}

TEST_F(GameProgressTest, WhatCannotBeReadAtTheProgressFileIsSetAsideNamedAndTheRunSaves)
{
    // Each row makes something unreadable at the file's path and knows how to check that the same
    // thing, content included, is found where it was set aside.
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<void(const std::string&)> expectKept;
    };
    const Case cases[] = {
        {"a file too long to read in one array",
         [](const std::string& file)
         {
             std::ofstream(file, std::ios::binary) << "x";
             // 3 << 30 is 3,221,225,472 bytes, more than a signed 32-bit length can hold
             // (2,147,483,647). Resizing writes no data, so the file takes little real space where
             // the file system supports holes.
             fs::resize_file(file, 3ull << 30); // sparse
         },
         [](const std::string& kept) { EXPECT_EQ(3ull << 30, fs::file_size(kept)); }},
        {"a folder",
         [](const std::string& file)
         {
             // A folder in the file's place cannot be read as a file. The file inside it shows
             // later that it was moved whole.
             fs::create_directories(file);
             std::ofstream(file + "/inside") << "kept";
         },
         [](const std::string& kept) { EXPECT_EQ("kept", ReadWhole(kept + "/inside")); }},
    };
    for (const Case& c : cases)
    {
        // The folder is emptied for every row, so that the number after the suffix is 1 again and
        // no save from the row before is found.
        for (const auto& entry : fs::directory_iterator(s_Documents))
            fs::remove_all(entry.path());
        c.make(ProgressFile());
        LogCapture log;
        Start();
        const std::string aside = ProgressFile() + XmlDataStore::kDamagedSuffix + "1";
        // The message has to name both paths, the one that could not be read and the one it was
        // moved to, so that a player's file can be found again.
        EXPECT_EQ(1, log.Count("is damaged")) << c.what << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(ProgressFile())) << c.what << "\n" << log.Text();
        EXPECT_TRUE(log.Contains(aside)) << c.what << "\n" << log.Text();
        c.expectKept(aside);

        GameProgress::SetCurrency(5);
        EXPECT_TRUE(GameProgress::Save()) << c.what;
        Start();
        EXPECT_EQ(5, GameProgress::GetCurrency()) << c.what << ": the next run reads the save";
        fs::remove_all(aside);
    }
}

TEST_F(GameProgressTest, ASaveThatFailsIsLoggedWithItsFileAndReasonAndTheNextSaveTriesAgain)
{
    Start();
    GameProgress::SetCurrency(7);
    // A first good save proves that the path works, so the failure below comes from the folder put
    // in the file's place and from nothing else.
    ASSERT_TRUE(GameProgress::Save());
    fs::remove(ProgressFile());
    fs::create_directories(ProgressFile()); // a folder took the file's name during the run
    GameProgress::SetCurrency(8);
    LogCapture log;
    EXPECT_FALSE(GameProgress::Save());
    ASSERT_EQ(1u, log.Entries().size()) << log.Text();
    EXPECT_TRUE(log.Contains("\"" + ProgressFile() + "\" could not be saved (")) << log.Text();
    EXPECT_TRUE(log.Contains("already exists")) << "the reason\n" << log.Text();
    // The store stays dirty after the failure, so the change to 8 is still waiting to be written.
    EXPECT_TRUE(GameProgress::get_Store()->get_IsDirty());

    // The folder is empty, so a plain remove takes it away and frees the name. The explicit save
    // is then tried again although the last one failed, and the next run reads 8, not 7.
    fs::remove(ProgressFile());
    EXPECT_TRUE(GameProgress::Save());
    Start();
    EXPECT_EQ(8, GameProgress::GetCurrency());
}

TEST_F(GameProgressTest, WithoutADataFolderNothingIsWrittenAndEverySaveFails)
{
    // The documents folder cannot be made: a file has its name.
    const std::string blocked = s_Documents + "/Documents";
    std::ofstream(blocked) << "a file";
    // The path is switched after set-up, and the query returns the new one from now on. The
    // assertion confirms that a folder that cannot be made is reported as an empty path.
    s_Documents = blocked;
    ASSERT_EQ("", GetPersistentDataPath());
    const std::string cwd = fs::current_path().string();
    LogCapture log;
    Start();
    GameProgress::SetCurrency(9);
    EXPECT_FALSE(GameProgress::Save());
    EXPECT_TRUE(log.Contains("could not be saved (There is no save folder")) << log.Text();
    EXPECT_EQ(9, GameProgress::GetCurrency()) << "the run goes on in memory";
    // An empty folder path could turn into "/name" at the root or into "name" in the working
    // folder. Both places are checked for the progress and the settings file, with their temporary
    // and backup names.
    for (const char* name : {ProgressKeys::kFileName, SettingsStore::kFileName})
        for (const std::string& folder : {std::string("/"), cwd})
            for (const char* suffix : {"", ".tmp", XmlDataStore::kBackupSuffix})
                EXPECT_FALSE(fs::exists(fs::path(folder) / (std::string(name) + suffix)))
                    << folder << " " << name << suffix;
    EXPECT_EQ("a file", ReadWhole(blocked));
}

TEST_F(GameProgressTest, ALevelLoadSavesFirstAndEnteringTheLevelBacksTheFileUp)
{
    AddGroup("A", 3);
    Start();
    m_Flow->SelectGroup(m_Data->groups->get_Item(0));
    GameProgress::SetCurrency(40);
    // The save happens inside the call, before any frame is run, so progress is on disk whatever
    // the load does next. The copy is not made yet at this point.
    m_Flow->LoadLevel(1);
    ASSERT_TRUE(fs::exists(ProgressFile())) << "saved before the load begins";
    const std::string copy = ProgressFile() + XmlDataStore::kCopySuffix;
    EXPECT_FALSE(fs::exists(copy));
    // The frame lets the loading screen announce the level state, and the progress makes its copy
    // on that announcement. Nothing changed in between, so file and copy are equal.
    RunGameFrame(); // the loading screen requests state 4
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(ReadWhole(ProgressFile()), ReadWhole(copy));

    Start();
    EXPECT_EQ(40, GameProgress::GetCurrency());
}

TEST_F(GameProgressTest, AFailedSaveKeepsSaveIfDirtyIdleUntilAnExplicitSaveSucceeds)
{
    Start();
    XmlDataStore* store = GameProgress::get_Store();
    String* path = store->get_Path();
    // The folders in this path do not exist, so the save fails. The right path is put back
    // straight away, which leaves only the remembered failure to hold back the next saves.
    store->set_Path(Str(s_Documents + "/missing/folder/progress.dat"));
    EXPECT_FALSE(GameProgress::Save());
    store->set_Path(path);
    // The store is dirty and the path is good again, yet nothing is written: after a failure the
    // automatic save stays idle. SaveWhen(false) behaves the same way, and only SaveWhen(true)
    // counts as an explicit save and ends the block.
    GameProgress::SaveIfDirty();
    EXPECT_FALSE(fs::exists(ProgressFile()));
    GameProgress::SaveWhen(false);
    EXPECT_FALSE(fs::exists(ProgressFile()));
    GameProgress::SaveWhen(true);
    EXPECT_TRUE(fs::exists(ProgressFile()));
    GameProgress::SetCurrency(3);
    // The file exists already by now, so its presence would prove nothing. The cleared dirty flag
    // shows that the automatic save works again.
    GameProgress::SaveIfDirty();
    EXPECT_FALSE(store->get_IsDirty());
}

TEST_F(GameProgressTest, WithoutAStorageServiceRemoteCallsDoNothing)
{
    Start();
    GameProgress::SetInt(Str("i"), 7, kRemote);
    // Without a service the read gives 0 and not the default of 3, while the text read below gives
    // its default. A caller that needs the default of a remote integer cannot take it from the
    // return value.
    EXPECT_EQ(0, GameProgress::GetInt(Str("i"), 3, kRemote, Callback<ProgressIntCallback>("OnInt")));
    EXPECT_EQ(
        "d", Managed::ToUtf8(GameProgress::GetString(Str("i"), Str("d"), 0, Callback<ProgressTextCallback>("OnText"))));
    // The frame gives a late callback the chance to arrive before the list is checked. The last
    // check shows that the remote write did not end up in the local store either.
    RunGameFrame();
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(GameProgress::HasKey(Str("i"), kLocal, nullptr));
}

// Each remote read's record turns the service's answer into its callback's value: the text
// parsed by its family's rule, or the reader's default on an error (false for the flag).
TEST_F(GameProgressTest, RemoteAnswersReachTheCallbackParsedByTheirRecord)
{
    Start();
    // These helpers make one request record per answer, with a default and a callback that writes
    // to the shared list. The answer methods are then called directly, so no service is needed.
    const auto intRequest = [this](int32_t fallback)
    {
        auto* request = Managed::New<ProgressIntRequest>();
        request->defaultValue = fallback;
        request->callback = Callback<ProgressIntCallback>("OnInt");
        return request;
    };
    const auto boolRequest = [this](bool fallback)
    {
        auto* request = Managed::New<ProgressBoolRequest>();
        request->defaultValue = fallback;
        request->callback = Callback<ProgressBoolCallback>("OnBool");
        return request;
    };
    const auto floatRequest = [this](float fallback)
    {
        auto* request = Managed::New<ProgressFloatRequest>();
        request->defaultValue = fallback;
        request->callback = Callback<ProgressFloatCallback>("OnFloat");
        return request;
    };
    const auto textRequest = [this](const char* fallback)
    {
        auto* request = Managed::New<ProgressStringRequest>();
        request->defaultValue = Str(fallback);
        request->callback = Callback<ProgressTextCallback>("OnText");
        return request;
    };
    // The flag request has no default: it answers whether something is stored, and an error counts
    // as no.
    const auto flagRequest = [this]
    {
        auto* request = Managed::New<ProgressFlagRequest>();
        request->callback = Callback<ProgressBoolCallback>("OnBool");
        return request;
    };
    String* key = Str("k");
    struct Row
    {
        std::function<void()> answer;
        const char* heard;
    };
    // Unreadable text is not an error. "12a" gives 0 and not the default of 9, "abc" gives 0 and
    // "yes" gives false, while the default is used only when the error method is called. Numbers
    // and flags ignore spaces around them, but plain text is handed on with its spaces. For the
    // flag anything except the deleted marker counts as stored, even null.
    const Row rows[] = {
        {[&] { intRequest(9)->OnText(key, Str("12")); }, "int 12"},
        {[&] { intRequest(9)->OnText(key, Str(" -7 ")); }, "int -7"},
        {[&] { intRequest(9)->OnText(key, Str("12a")); }, "int 0"},
        {[&] { intRequest(9)->OnError(key, 1); }, "int 9"},
        {[&] { boolRequest(true)->OnText(key, Str(" true ")); }, "bool True"},
        {[&] { boolRequest(true)->OnText(key, Str("FALSE")); }, "bool False"},
        {[&] { boolRequest(true)->OnText(key, Str("yes")); }, "bool False"},
        {[&] { boolRequest(true)->OnError(key, 1); }, "bool True"},
        {[&] { floatRequest(1.5F)->OnText(key, Str("2.25")); }, "float 2.25"},
        {[&] { floatRequest(1.5F)->OnText(key, Str("abc")); }, "float 0"},
        {[&] { floatRequest(1.5F)->OnError(key, 1); }, "float 1.5"},
        {[&] { textRequest("d")->OnText(key, Str(" as sent ")); }, "text  as sent "},
        {[&] { textRequest("d")->OnError(key, 1); }, "text d"},
        {[&] { flagRequest()->OnText(key, Str(ProgressKeys::kDeletedMarker)); }, "bool False"},
        {[&] { flagRequest()->OnText(key, Str("stored")); }, "bool True"},
        {[&] { flagRequest()->OnText(key, nullptr); }, "bool True"},
        {[&] { flagRequest()->OnError(key, 1); }, "bool False"},
    };
    for (const Row& row : rows)
    {
        row.answer();
        // The whole list is compared, so an answer that called back twice, or from another thread
        // in the integer rows, would fail too.
        EXPECT_EQ(std::vector<std::string>{row.heard}, TakeHeard());
    }
}

TEST_F(GameProgressTest, ReadersOfNeverStoredKeysGiveTheirFamiliesDefaults)
{
    Start();
    EXPECT_EQ(6, GameProgress::GetGroupValue(3));
    EXPECT_EQ(1000000, GameProgress::GetValueH());
    EXPECT_EQ(-1, GameProgress::GetStoredIndex());
    // The default is a number like any other, so only HasNameFloat tells a level without a value
    // from one that stored 10000.
    EXPECT_EQ(10000.0F, GameProgress::GetNameFloat(Str("L1")));
    EXPECT_FALSE(GameProgress::HasNameFloat(Str("L1")));
    GameProgress::SetNameFloat(Str("L1"), 12.5F);
    EXPECT_TRUE(GameProgress::HasNameFloat(Str("L1")));
    EXPECT_EQ(12.5F, GameProgress::GetNameFloat(Str("L1")));
    EXPECT_EQ(12.5F, GameProgress::GetBestTime(Str("L1"))) << "the screens' best time is the same number";
    // The value for group 3 is changed before group 13 is read, so a key built or matched by its
    // last digit only would show up as 8.
    GameProgress::SetGroupValue(3, 8);
    EXPECT_EQ(8, GameProgress::GetGroupValue(3));
    EXPECT_EQ(6, GameProgress::GetGroupValue(13)) << "group 13 is not group 1 followed by 3";
}

TEST_F(GameProgressTest, LevelOpenFlagsAreOnePerLevelAndTheAllOpenFlagIsTheLevelRulesOne)
{
    Start();
    EXPECT_FALSE(GameProgress::IsLevelOpen(Str("Race")));
    GameProgress::SetLevelOpen(Str("Race"));
    EXPECT_TRUE(GameProgress::IsLevelOpen(Str("Race"))) << "the name alone opens it";
    // "Rac" is the beginning of the opened name. It must stay closed, which rules out a match by
    // prefix.
    EXPECT_FALSE(GameProgress::IsLevelOpen(Str("Rac"))) << "the flag is the level's own";
    GameProgress::SetLevelOpen(Str("Race"), false);
    EXPECT_FALSE(GameProgress::IsLevelOpen(Str("Race")));
    // An episode's unlock flag: the name alone sets it, as the level results do.
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str("Race")));
    GameProgress::SetNamedFlag(Str("Race"));
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str("Race")));
    GameProgress::SetNamedFlag(Str("Race"), false);
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str("Race")));

    EXPECT_FALSE(GameProgress::GetAllLevelsOpen());
    // The flag is written by its key and not through a setter, so the check holds only if the
    // reader uses the same key as the level rules.
    GameProgress::SetBool(Str(FlowNames::kOpenAllLevelsKey), true, kLocal);
    EXPECT_TRUE(GameProgress::GetAllLevelsOpen()) << "the same stored flag that opens every level in the rules";
}

TEST_F(GameProgressTest, CurrencyAndItemsNeverGoBelowWhatThereIs)
{
    Start();
    GameProgress::SetCurrency(30);
    // A price is refused as a whole when it is above the balance: 31 out of 30 takes nothing. A
    // negative price is refused as well, since taking away -1 would add one.
    EXPECT_FALSE(GameProgress::SpendCurrency(31));
    EXPECT_EQ(30, GameProgress::GetCurrency());
    EXPECT_FALSE(GameProgress::SpendCurrency(-1)) << "a negative price pays nothing out";
    EXPECT_EQ(30, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::SpendCurrency(30));
    EXPECT_EQ(0, GameProgress::GetCurrency());
    EXPECT_TRUE(GameProgress::SpendCurrency(0)) << "nothing costs nothing";
    EXPECT_EQ(0, GameProgress::GetCurrency());
    GameProgress::AddCurrency(4);
    EXPECT_EQ(4, GameProgress::GetCurrency());
    // Only spending is guarded. Adding -10 to 4 gives -6, so a caller that passes negative amounts
    // has to check the balance itself.
    GameProgress::AddCurrency(-10);
    EXPECT_EQ(-6, GameProgress::GetCurrency()) << "an added amount is not clamped";
    GameProgress::SetCurrency(std::numeric_limits<int32_t>::max());
    GameProgress::AddCurrency(2);
    // 2147483647 + 2 wraps around to -2147483647, which is the smallest value plus one. Currency
    // is not clamped, unlike the part counts.
    EXPECT_EQ(std::numeric_limits<int32_t>::min() + 1, GameProgress::GetCurrency()) << "nor held at the int range";
    GameProgress::SetCurrency(-6);
    // With this text option set, adding currency is ignored and the balance stays at -6.
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    GameProgress::AddCurrency(4);
    EXPECT_EQ(-6, GameProgress::GetCurrency()) << "text option A: no currency";

    GameProgress::AddItemCount(Str("magnet"), 3);
    // A negative amount is ignored here, so the stock stays at 3 and the total at 3 + 1 = 4.
    GameProgress::AddItemCount(Str("magnet"), -2);
    GameProgress::AddItemCount(Str("glue"), 1);
    EXPECT_EQ(3, GameProgress::GetItemCount(Str("magnet")));
    EXPECT_EQ(4, GameProgress::GetItemTotal());
    GameProgress::SetUsedItemTotal(1);
    // Five are asked for and three are there. The used total goes from 1 to 4 and the item total
    // from 4 to 1, both by the three really taken.
    GameProgress::UseItems(Str("magnet"), 5);
    EXPECT_EQ(0, GameProgress::GetItemCount(Str("magnet")));
    EXPECT_EQ(4, GameProgress::GetUsedItemTotal()) << "only the stock is taken";
    EXPECT_EQ(1, GameProgress::GetItemTotal());
    // The total is forced out of step with the stock, where one glue is left. Using it would bring
    // the total to -1, and the check shows that it is held at 0.
    GameProgress::get_Store()->SetInt(Str(ProgressKeys::kItemTotal), 0);
    GameProgress::UseItems(Str("glue"), 1);
    EXPECT_EQ(0, GameProgress::GetItemTotal()) << "the total stays at 0";
    EXPECT_EQ(0, GameProgress::GetItemCount(Str("glue")));
}

TEST_F(GameProgressTest, MarksRaiseTheLevelsCountsOnlyTheFirstTime)
{
    Start();
    String* level = Str("L1");
    EXPECT_FALSE(GameProgress::HasTieredMark(level, Str("star")));
    std::vector<int32_t> states;
    // The mark goes from 1 (found) to 2 (rewarded) and stays there. The level's count rises only
    // on the step from nothing, so three calls leave it at 1.
    for (bool rewarded : {false, true, true})
    {
        GameProgress::SetTieredMark(level, Str("star"), rewarded);
        states.push_back(GameProgress::GetTieredMark(level, Str("star")));
    }
    EXPECT_EQ((std::vector<int32_t>{1, 2, 2}), states);
    EXPECT_TRUE(GameProgress::HasTieredMark(level, Str("star")));
    EXPECT_EQ(1, GameProgress::GetNamedCount(level)) << "one found count per box";
    // A mark set as rewarded at once goes straight to 2 and still raises the count by one. Two
    // plain marks on the crate then add one more, which makes 3.
    GameProgress::SetTieredMark(level, Str("box"), true);
    EXPECT_EQ(2, GameProgress::GetTieredMark(level, Str("box")));
    EXPECT_EQ(2, GameProgress::GetNamedCount(level));
    GameProgress::SetTieredMark(level, Str("crate"), false);
    GameProgress::SetTieredMark(level, Str("crate"), false);
    EXPECT_EQ(1, GameProgress::GetTieredMark(level, Str("crate")));
    EXPECT_EQ(3, GameProgress::GetNamedCount(level));

    GameProgress::IncrementBoxTally();
    GameProgress::IncrementBoxTally();
    GameProgress::IncrementBoxTallyB();
    EXPECT_EQ(2, GameProgress::GetBoxTally());
    EXPECT_EQ(1, GameProgress::GetBoxTallyB()) << "the tallies do not share a key";

    // The collected marks have a count of their own under the level's name, and it too rises only
    // once for the same item. The tiered mark of the same name stays at 2.
    GameProgress::MarkCollected(level, Str("star"));
    GameProgress::MarkCollected(level, Str("star"));
    EXPECT_TRUE(GameProgress::IsCollected(level, Str("star")));
    EXPECT_EQ(1,
              GameProgress::GetInt(Str(std::string("L1") + ProgressKeys::kCollectedCountSuffix), 0, kLocal, nullptr));
    EXPECT_EQ(2, GameProgress::GetTieredMark(level, Str("star"))) << "the families do not share keys";

    GameProgress::MarkName(level);
    EXPECT_TRUE(GameProgress::IsNameMarked(level));
    EXPECT_FALSE(GameProgress::IsNameMarkedB(level));
    // An entry reaches the second state only when both flags are true. With the text option set
    // further down, the same call no longer gives the second state, and a false first flag removes
    // the entry altogether.
    GameProgress::SetIndexedEntryState(level, 1, true, true);
    GameProgress::SetIndexedEntryState(level, 2, true, false);
    EXPECT_TRUE(GameProgress::IsIndexedEntryTwo(level, 1));
    EXPECT_FALSE(GameProgress::IsIndexedEntryTwo(level, 2));
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    GameProgress::SetIndexedEntryState(level, 1, true, true);
    EXPECT_FALSE(GameProgress::IsIndexedEntryTwo(level, 1));
    GameProgress::SetIndexedEntryState(level, 1, false, true);
    EXPECT_FALSE(GameProgress::HasIndexedEntry(level, 1));

    AddGroup("G", 2);
    // The sum takes the levels of all three lists. L1 stands at 3 from the marks above, and G1 and
    // S2 get one each, so the result is 5. L1 is found through the episode's asset path and S2
    // through that of the special level.
    GameProgress::SetTieredMark(Str("G1"), Str("star"), false);
    m_Data->get_Episodes()->Add(MakeEpisode(Str("e"), Str("Episodes/L1_episode")));
    m_Data->specialLevels->Add(MakeLevel(Str("s"), Str("Levels/S2_level")));
    GameProgress::SetTieredMark(Str("S2"), Str("star"), false);
    EXPECT_EQ(5, GameProgress::SumLevelValues()) << "level sets, episodes and the level list";

    // A missing list is skipped, the others still count.
    m_Data->get_EpisodeSet()->episodes = nullptr;
    // Without the episodes the 3 of L1 is gone, and the one each of G1 and S2 remains.
    EXPECT_EQ(2, GameProgress::SumLevelValues()) << "the level sets and the level list, without the episodes";
    m_Data->specialLevels = nullptr;
    m_Data->groups = nullptr;
    EXPECT_EQ(0, GameProgress::SumLevelValues()) << "without any list";
}

// A block's newly-opened flag is one per group and block, and clearing it keeps the others.
TEST_F(GameProgressTest, BlockFlagsAreOnePerGroupAndBlock)
{
    Start();
    GameProgress::SetBlockFlag(1, 23);
    GameProgress::SetBlockFlag(2, 0);
    struct Case
    {
        int32_t group, block;
        bool set;
    };
    // The row 12/3 would match 1/23 if the two numbers were joined without a separator, since both
    // read "123". 23/1 and 0/2 swap the order of flags that are set, and 1/2 is the beginning of
    // one.
    const Case cases[] = {{1, 23, true}, {2, 0, true}, {23, 1, false}, {12, 3, false}, {0, 2, false}, {1, 2, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.set, GameProgress::HasBlockFlag(c.group, c.block)) << c.group << "/" << c.block;
    EXPECT_TRUE(GameProgress::GetPairFlag(1, 23)) << "the same flag as the pair flag";
    // Only the flag of group 1 is cleared, and the one of group 2 has to survive it.
    GameProgress::ClearBlockFlag(1, 23);
    EXPECT_FALSE(GameProgress::HasBlockFlag(1, 23));
    EXPECT_TRUE(GameProgress::HasBlockFlag(2, 0));
}

TEST_F(GameProgressTest, FlagCOpensTheBonusOnceAndFlagDKeepsItsFirstValue)
{
    Start();
    // Setting the flag to false on a fresh store has no side effects: flag D and the named flag
    // stay off.
    GameProgress::SetFlagC(false);
    EXPECT_FALSE(GameProgress::GetFlagD());
    EXPECT_FALSE(GameProgress::GetNamedFlag(Str(ProgressKeys::kFlagCName)));
    // The first time the flag turns on it also sets flag D and the named flag and raises the
    // level's state to 2.
    GameProgress::SetFlagC(true);
    EXPECT_TRUE(GameProgress::GetFlagC());
    EXPECT_TRUE(GameProgress::GetFlagD());
    EXPECT_TRUE(GameProgress::GetNamedFlag(Str(ProgressKeys::kFlagCName)));
    EXPECT_EQ(2, GameProgress::GetNamedState(Str(ProgressKeys::kFlagCLevel)));
    // The state is moved on to 5, as play would do. Turning the flag off and on again must not
    // bring it back to 2.
    GameProgress::SetNamedState(Str(ProgressKeys::kFlagCLevel), 5);
    GameProgress::SetFlagC(false);
    GameProgress::SetFlagC(true);
    EXPECT_TRUE(GameProgress::GetFlagD());
    EXPECT_EQ(5, GameProgress::GetNamedState(Str(ProgressKeys::kFlagCLevel))) << "ensured only while 0";
}

TEST_F(GameProgressTest, PartCountsAddWithinTheIntRange)
{
    Start();
    // With false only count B rises. Count A is for the calls that pass true, which raise both.
    GameProgress::AddPartCount(4, 3, false);
    EXPECT_EQ(0, GameProgress::GetPartCountA(4));
    EXPECT_EQ(3, GameProgress::GetPartCountB(4));
    GameProgress::SetPartCountA(4, 2147483640);
    // 2147483640 + 100 would pass the integer range, so count A stops at 2147483647 and does not
    // wrap. Count B goes from 3 to 103 in the same call.
    GameProgress::AddPartCount(4, 100, true);
    EXPECT_EQ(2147483647, GameProgress::GetPartCountA(4));
    GameProgress::AddPartCount(5, 7);
    EXPECT_EQ(7, GameProgress::GetPartCountA(5)) << "without the bool: both counts";
    EXPECT_EQ(7, GameProgress::GetPartCountB(5));
    GameProgress::AddLevelPartCount(Str("L1"), 4, 2, true);
    EXPECT_EQ(2, GameProgress::GetLevelPartCountA(Str("L1"), 4));
    EXPECT_EQ(2, GameProgress::GetLevelPartCountB(Str("L1"), 4));
    EXPECT_EQ(0, GameProgress::GetLevelPartCountA(Str("L1"), 5));
    // Reading the count back through its full key pins down how the key is built, from the prefix
    // and the type's name. A change of either would lose the counts in stores that already exist.
    EXPECT_EQ(103, GameProgress::GetInt(Str(std::string(ProgressKeys::kPartCountBPrefix) +
                                          Managed::ToUtf8(ContraptionPart::PartTypeName(4))),
                                      0, kLocal, nullptr))
        << "part counts are keyed by the type's member name";
}

TEST_F(GameProgressTest, TheStoredDateIsOldEnoughAfterThirteenYearsOrWhenThereIsNoDate)
{
    Start();
    EXPECT_TRUE(GameProgress::IsStoredDateOldEnough()) << "no date";
    // The rows are built from the current time, so the test does not depend on the day it runs.
    const System::DateTime now = System::DateTime::get_UtcNow();
    struct Case
    {
        std::string text;
        bool oldEnough;
    };
    // The dates lie a year to either side of the limit, at 14 and 12 years. Text that is no date
    // counts as old enough, like a missing one.
    const Case cases[] = {{Managed::ToUtf8(now.AddYears(-14).ToString()), true},
                          {Managed::ToUtf8(now.AddYears(-12).ToString()), false},
                          {"someday", true}};
    for (const Case& c : cases)
    {
        GameProgress::SetString(Str(ProgressKeys::kStoredDate), Str(c.text), kLocal);
        EXPECT_EQ(c.oldEnough, GameProgress::IsStoredDateOldEnough()) << c.text;
    }
}

TEST_F(GameProgressTest, TheFlowAndTheLevelRulesReadAndWriteTheStoredProgress)
{
    AddGroup("L", 10);
    // This write comes before the progress exists. That it went nowhere is seen again after Start,
    // where group 0 still has its default value.
    FlowProgress::SetGroupValue(0, 9);
    EXPECT_EQ(FlowProgress::kDefaultGroupValue, FlowProgress::GroupValue(0))
        << "before the awake the flow sees defaults and writes nowhere";
    Start();
    GameProgress::SetTieredMark(Str("L1"), Str("star"), false);
    GameProgress::SetTieredMark(Str("L1"), Str("box"), false);
    // The two marks on L1 are its stars. Level 1 of group 0 is the entry named "L1", so the rules
    // find them by that name.
    EXPECT_EQ(2, LevelRules::GetStars(0, 1));

    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 3));
    // Completing L2 through mark B is what opens level 3. Mark A on L5 below is a separate mark
    // and does not set B.
    GameProgress::MarkNameB(Str("L2"));
    EXPECT_TRUE(LevelRules::IsLevelCompleted(0, 2));
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 3));
    GameProgress::MarkName(Str("L5"));
    EXPECT_TRUE(FlowProgress::IsNameMarked(Str("L5")));
    EXPECT_FALSE(FlowProgress::IsNameMarkedB(Str("L5")));

    EXPECT_FALSE(LevelRules::IsLevelAvailable(0, 7));
    EXPECT_FALSE(GameProgress::GetFlagA());
    // Level 7 has no completed level before it, so only the switch can open it. It is written by
    // the key the level rules use and read back through the progress.
    GameProgress::SetBool(Str(FlowNames::kLevelsOpenFlagA), true, kLocal);
    EXPECT_TRUE(LevelRules::IsLevelAvailable(0, 7));
    EXPECT_TRUE(GameProgress::GetFlagA()) << "the store's switch is the one the rules read";
    EXPECT_FALSE(GameProgress::GetFlagB());
    GameProgress::SetBool(Str(FlowNames::kLevelsOpenFlagB), true, kLocal);
    EXPECT_TRUE(GameProgress::GetFlagB());

    EXPECT_EQ(FlowProgress::kDefaultGroupValue, FlowProgress::GroupValue(0));
    FlowProgress::SetGroupValue(0, 9);
    EXPECT_EQ(9, GameProgress::GetGroupValue(0));
    FlowProgress::SetString(Str("page"), Str("3"));
    EXPECT_EQ("3", Managed::ToUtf8(GameProgress::GetString(Str("page"), nullptr, kLocal, nullptr)));
    EXPECT_EQ("3", Managed::ToUtf8(FlowProgress::GetString(Str("page"), nullptr)));

    // The stored marks of L1 are not consulted any more once the behaviour is gone, so the flow
    // gives defaults again and does not raise an error.
    Object::DestroyImmediate(m_Progress->get_gameObject());
    m_Progress = nullptr;
    EXPECT_EQ(0, LevelRules::GetStars(0, 1)) << "gone: the flow sees defaults again";
    EXPECT_EQ(FlowProgress::kDefaultGroupValue, FlowProgress::GroupValue(0));
}

// ---- Developer overlay ----

// The overlay draws nothing while the developer switch is off; with it on, its toggle opens a
// column of buttons that reset the progress to a first run's (saved), clear the settings
// (saved) and store a companion reward; closed again, its buttons are gone.
TEST_F(GameProgressTest, TheDeveloperOverlayShowsWithTheSwitchAndItsButtonsResetClearAndStore)
{
    PlayerServices& services = GetPlayerServices();
    // The GUI services belong to the player and not to the test, so they are registered only if no
    // earlier test has done it. The manager is created through the services just registered, so
    // the order is fixed.
    if (services.processGUIEvents == nullptr)
    {
        RegisterIMGUIPlayerServices(services);
        services.createGUIManager();
    }
    Start();
    GameProgress::SetInt(Str("played"), 5, kLocal);
    SettingsStore::SetInt(Str("volume"), 3);
    auto* overlay = Make("developer overlay")->AddComponent<DeveloperOverlay>();
    // A tap is two injected touches with a frame after each, so the GUI handles them as separate
    // events. A button needs both to count as clicked.
    const auto tap = [](float x, float y)
    {
        InjectGameTouch(0, 1, x, y);
        RunGameFrame();
        InjectGameTouch(3, 1, x, y);
        RunGameFrame();
    };
    const float toggleX = DeveloperOverlay::kToggleWidth / 2.0F;
    const float toggleY = DeveloperOverlay::kToggleY + DeveloperOverlay::kToggleHeight / 2.0F;
    const float buttonX = DeveloperOverlay::kPanelX + DeveloperOverlay::kButtonWidth / 2.0F;
    // Gives a height 20 points below the top of row i, which has to lie within the button for the
    // tap to hit it.
    const auto row = [](int i) { return DeveloperOverlay::kPanelY + DeveloperOverlay::kButtonStep * i + 20.0F; };
    // The fallback of -1 tells a value that was deleted from the 5 or 7 stored by the test.
    const auto played = [] { return GameProgress::GetInt(Str("played"), -1, kLocal, nullptr); };

    tap(toggleX, toggleY);
    EXPECT_FALSE(overlay->open) << "switch off";
    m_Settings->settings->flagC = true;
    // The switch is on now but the panel has not been opened, so a tap where the reset button
    // would be must leave the progress alone.
    tap(buttonX, row(2));
    EXPECT_EQ(5, played()) << "the panel is closed";
    tap(toggleX, toggleY);
    ASSERT_TRUE(overlay->open);

    tap(buttonX, row(2));
    EXPECT_EQ(-1, played());
    EXPECT_EQ("Progress reset", Managed::ToUtf8(overlay->status));
    // A new run reads the file, which shows that the reset was written and not only made in
    // memory. The entries of a first run are there again, the text option included.
    Start();
    EXPECT_EQ(-1, played()) << "the reset was saved";
    EXPECT_TRUE(GameProgress::GetBool(Str(ProgressKeys::kInitialised), false, kLocal, nullptr));
    EXPECT_EQ("option B", Managed::ToUtf8(GameProgress::GetString(Str(ProgressKeys::kStoredTextOption), nullptr,
                                                                  kLocal, nullptr)));

    tap(buttonX, row(3));
    EXPECT_FALSE(SettingsStore::HasKey(Str("volume")));
    // Reading the store again from its file brings back anything that was only cleared in memory.
    SettingsStore::Load();
    EXPECT_FALSE(SettingsStore::HasKey(Str("volume"))) << "the cleared store was saved";

    EXPECT_FALSE(GrubsaveReward::IsPending());
    tap(buttonX, row(4));
    EXPECT_TRUE(GrubsaveReward::IsPending());
    EXPECT_EQ(DeveloperOverlay::kRewardKind, GrubsaveReward::GetKind());
    EXPECT_EQ(DeveloperOverlay::kRewardAmount, GrubsaveReward::GetAmount());

    tap(toggleX, toggleY);
    EXPECT_FALSE(overlay->open);
    // A new value is stored first, because the earlier reset has already removed the old one and a
    // second reset would go unnoticed.
    GameProgress::SetInt(Str("played"), 7, kLocal);
    tap(buttonX, row(2));
    EXPECT_EQ(7, played()) << "closed again";
}

// The storage test reads its flag again a second after each read that found it missing,
// kReadBackTries reads in all, then fails; an answer with no read out changes nothing.
TEST_F(GameProgressTest, TheDeveloperStorageTestReadsAgainASecondLaterUntilItsReadsRunOut)
{
    auto* overlay = Make("developer overlay")->AddComponent<DeveloperOverlay>();
    // No test has been started, so an answer that arrives now must change neither the state nor
    // the status text.
    overlay->OnStorageTestAnswer(true);
    EXPECT_EQ(DeveloperOverlay::kStorageIdle, overlay->storageState);
    EXPECT_EQ(nullptr, overlay->status);

    overlay->RunStorageTest();
    // Starting the test already sends the first read, so the count begins at 1. The bound in the
    // loop stops it if the overlay never gives up.
    int32_t reads = 1;
    while (overlay->storageState == DeveloperOverlay::kStorageWaiting && reads <= DeveloperOverlay::kReadBackTries)
    {
        overlay->OnStorageTestAnswer(false);
        if (overlay->storageState != DeveloperOverlay::kStorageWaiting)
            break;
        // After a failed read the overlay waits before it asks again. An answer of true in that
        // gap belongs to no read and must not make the test pass.
        overlay->OnStorageTestAnswer(true);
        EXPECT_EQ(DeveloperOverlay::kStorageWaiting, overlay->storageState) << "no read is out";
        // After 0.6 seconds the next read is still due. After 1.2 it has been sent, which clears
        // the flag.
        RunGameFrame(0.6);
        EXPECT_TRUE(overlay->readDue) << "not yet a second";
        RunGameFrame(0.6);
        ASSERT_FALSE(overlay->readDue) << "read " << reads + 1 << " asked";
        ++reads;
    }
    EXPECT_EQ(DeveloperOverlay::kStorageFailed, overlay->storageState);
    EXPECT_EQ(DeveloperOverlay::kReadBackTries, reads);

    // The state is failed at this point. Running the test again has to start the count over, so
    // one miss followed by a hit is enough to pass.
    overlay->RunStorageTest();
    overlay->OnStorageTestAnswer(false);
    RunGameFrame(1.1);
    overlay->OnStorageTestAnswer(true);
    EXPECT_EQ(DeveloperOverlay::kStoragePassed, overlay->storageState) << "a test run again starts over";
}

// ---- Rating prompt ----

constexpr const char* kRatingDocument = R"(<?xml version="1.0" encoding="utf-8"?>
<Localization>
  <Languages><en/><fr/></Languages>
  <Entry><Key>rating.title</Key><en>Rate us</en><fr>Notez-nous</fr></Entry>
  <Entry><Key>rating.message</Key><en>Enjoying it?</en><fr>Vous aimez ?</fr></Entry>
  <Entry><Key>rating.rate</Key><en>Rate</en><fr>Noter</fr></Entry>
</Localization>)";

// The test texts have no entry for the decline button. That is deliberate, since the first test
// expects its key to be shown in place of the missing text.
class RatingPromptTest : public GameProgressTest
{
protected:
    void SetUp() override
    {
        GameProgressTest::SetUp();
        ZozezEngine::GameObject* holder = Make("localization");
        // The holder is switched off before the component is added, and the language, its code and
        // the shared instance are all set by hand. The texts then come from the document above and
        // from no file.
        holder->SetActive(false);
        m_Localization = holder->AddComponent<Localization>();
        m_Localization->LoadLanguageFrom(Localization::ParseDocument(Str(kRatingDocument)), Str("fr"));
        m_Localization->languageCode = Str("fr");
        Localization::instance = m_Localization;
        // The presenter stands in for the dialog. It records the four texts joined by bars and
        // returns the answer the test has chosen, where the initial -1 means that no button was
        // pressed.
        AppRater::SetPresenter(
            [this](const RatingPrompt& prompt)
            {
                m_Prompts.push_back(prompt.title + "|" + prompt.message + "|" + prompt.rateButton + "|" +
                                    prompt.declineButton);
                return m_Answer;
            });
        m_Opener = std::make_shared<OpenedLinks>();
        UIKit::InstallURLOpener(m_Opener);
        // The progress starts last, as each launch of the bridge counts in its store.
        Start();
    }

    void TearDown() override
    {
        // The presenter holds a pointer to this fixture, so it is removed before the fixture goes
        // away. The opener and both shared instances are cleared for the same reason, ahead of the
        // base class's own clean-up.
        AppRater::SetPresenter(nullptr);
        UIKit::InstallURLOpener(nullptr);
        AppRaterBridge::instance = nullptr;
        Localization::instance = nullptr;
        GameProgressTest::TearDown();
    }

    // One start of the game: a new bridge, woken.
    AppRaterBridge* Launch() { return Make("rater")->AddComponent<AppRaterBridge>(); }

    // The fallback of -1 tells a count that was never stored from one that was set back to 0.
    static int32_t LaunchCount()
    {
        return GameProgress::GetInt(Str(ProgressKeys::kRatingLaunchCount), -1, kLocal, nullptr);
    }

    // Records the addresses the game opens.
    struct OpenedLinks : UIKit::URLOpener
    {
        // Keeps every address in order, so a test can check both what was opened and that nothing
        // else was.
        std::vector<std::string> opened;
        bool OpenURL(const std::string& url) override
        {
            opened.push_back(url);
            return true;
        }
        bool CanOpenURL(const std::string&) const override { return true; }
    };

    Localization* m_Localization = nullptr;
    std::shared_ptr<OpenedLinks> m_Opener;
    std::vector<std::string> m_Prompts;
    int32_t m_Answer = -1;
};

TEST_F(RatingPromptTest, TheFifteenthLaunchPromptsASecondLaterInThePlayersLanguage)
{
    // Each launch up to the limit only raises the count. The frames after the loop add up to a
    // second, in which a prompt would have shown if one had been started.
    for (int32_t i = 1; i <= AppRaterBridge::kLaunchesBeforePrompt; ++i)
    {
        Launch();
        EXPECT_EQ(i, LaunchCount());
    }
    RunGameFrame(0.5);
    RunGameFrame(0.5);
    EXPECT_TRUE(m_Prompts.empty());

    // This is the launch after the limit. It sets the count back to 0 at once, while the prompt
    // itself comes later.
    Launch();
    EXPECT_EQ(0, LaunchCount());
    // Two frames of 0.4 seconds are still under the second to wait. The four that follow take it
    // to 2.4, and the prompt may show only once in that time.
    RunGameFrame(0.4);
    RunGameFrame(0.4);
    EXPECT_TRUE(m_Prompts.empty()) << "the prompt waits a second";
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.4);
    ASSERT_EQ(1u, m_Prompts.size());
    EXPECT_EQ("Notez-nous|Vous aimez ?|Noter|rating.decline", m_Prompts[0]) << "a missing text shows its key";
    EXPECT_FALSE(GameProgress::GetBool(Str(ProgressKeys::kRatingNeverAsk), false, kLocal, nullptr))
        << "no button was pressed";

    Launch();
    EXPECT_EQ(1, LaunchCount()) << "counting starts over";
}

TEST_F(RatingPromptTest, AnyAnswerEndsThePromptsAndTheRateButtonAsksForTheRatingPage)
{
    // The expected address is asked from the game's own link table, so the test follows a change
    // there. The assertion rules out that both sides are merely empty.
    const std::string ratingPage = Managed::ToUtf8(UrlOpener::GetLink(AppRaterBridge::kRateActionCode));
    ASSERT_NE("", ratingPage);
    struct Case
    {
        int32_t answer;
        std::vector<std::string> opened;
    };
    for (const Case& c : {Case{AppRaterNames::kRateButton, {ratingPage}}, Case{AppRaterNames::kDeclineButton, {}}})
    {
        SCOPED_TRACE(c.answer);
        // Everything is deleted for each row, since the answer in the row before has stored that
        // the player is never to be asked again. The count is then put at the limit, so a single
        // launch leads to the prompt.
        GameProgress::DeleteAll();
        GameProgress::SetInt(Str(ProgressKeys::kRatingLaunchCount), AppRaterBridge::kLaunchesBeforePrompt, kLocal);
        m_Answer = c.answer;
        m_Prompts.clear();
        m_Opener->opened.clear();
        Launch();
        for (int i = 0; i < 4; ++i)
            RunGameFrame(0.4);
        ASSERT_EQ(1u, m_Prompts.size());
        EXPECT_EQ(c.opened, m_Opener->opened) << "the rate button opens the store's rating page";
        EXPECT_TRUE(GameProgress::GetBool(Str(ProgressKeys::kRatingNeverAsk), false, kLocal, nullptr));

        // The count is put at the limit again, where a launch would normally prompt and start over
        // from 0. With the flag stored it does neither, and the count stays exactly where it was
        // put.
        GameProgress::SetInt(Str(ProgressKeys::kRatingLaunchCount), AppRaterBridge::kLaunchesBeforePrompt, kLocal);
        Launch();
        for (int i = 0; i < 4; ++i)
            RunGameFrame(0.4);
        EXPECT_EQ(1u, m_Prompts.size()) << "never asked again";
        EXPECT_EQ(AppRaterBridge::kLaunchesBeforePrompt, LaunchCount()) << "nor counted";
    }
}

TEST_F(RatingPromptTest, TheRoutineWaitsOnceShowsOnceAndCannotRestart)
{
    // The routine is stepped by hand, without a behaviour to run it, so each step can be checked
    // on its own and no time has to pass.
    auto* routine = Managed::New<AppRaterBridge::PromptRoutine>();
    routine->Ctor();
    ASSERT_TRUE(routine->MoveNext());
    EXPECT_TRUE(Managed::IsInstance<ZozezEngine::WaitForSeconds>(routine->get_Current()));
    // Current in its typed form, as a caller of IEnumerator<object> reads it.
    Managed::Class* typed = Managed::ClassOf<System::Collections::Generic::IEnumerator<System::Object*>>();
    ASSERT_TRUE(Managed::IsInstanceOf(routine, typed));
    System::Object* error = nullptr;
    // The interface has its own version of the getter, so it is looked up on the interface and
    // resolved to the routine's method before it is called. It must return the same object as the
    // direct getter.
    const Managed::Method* typedCurrent =
        Managed::GetVirtualMethod(routine->m_Class, Managed::FindMethod(typed, "get_Current", 0, 0));
    ASSERT_NE(typedCurrent, nullptr);
    EXPECT_EQ(routine->get_Current(), Managed::Invoke(typedCurrent, routine, nullptr, &error));
    EXPECT_EQ(error, nullptr);
    // 28 is the length of "System.NotSupportedException". The message that follows the name is cut
    // off, as it is not part of the check.
    EXPECT_EQ("System.NotSupportedException", RaisedBy([&] { routine->Reset(); }).substr(0, 28));
    // A bridge is launched before the step that shows the prompt. The list is cleared after it, so
    // the one prompt counted below is the routine's.
    Launch();
    m_Prompts.clear();
    // The second step shows the prompt and ends the routine. Stepping it again after that must
    // neither show another nor report more work.
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(1u, m_Prompts.size());
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(1u, m_Prompts.size());

    auto* disposed = Managed::New<AppRaterBridge::PromptRoutine>();
    disposed->Ctor();
    // Disposed before its first step, the routine must not even begin its wait, and the number of
    // prompts stays the same.
    disposed->Dispose();
    EXPECT_FALSE(disposed->MoveNext());
    EXPECT_EQ(1u, m_Prompts.size());
}

// In the editor the routine waits and runs to its end, but the plugin is never asked.
TEST_F(RatingPromptTest, InTheEditorTheRoutineRunsToItsEndWithoutAPrompt)
{
    Launch();
    auto* routine = Managed::New<AppRaterBridge::PromptRoutine>();
    routine->Ctor();
    {
        // The editor mode holds until the end of this block. Both steps are taken inside it, so
        // the one that would show the prompt runs in the editor.
        InEditor editor;
        ASSERT_TRUE(routine->MoveNext());
        EXPECT_FALSE(routine->MoveNext()) << "finished after the wait";
    }
    EXPECT_TRUE(m_Prompts.empty());
    // Outside the editor the same step shows the prompt.
    auto* shown = Managed::New<AppRaterBridge::PromptRoutine>();
    // A new routine is needed, because the first has already run to its end and cannot be started
    // again.
    shown->Ctor();
    ASSERT_TRUE(shown->MoveNext());
    EXPECT_FALSE(shown->MoveNext());
    EXPECT_EQ(1u, m_Prompts.size());
}

// The shipped start scene keeps one bridge (its marker last, so a reload keeps the first), and
// the shipped texts hold the prompt's four texts in every language.
TEST_F(RatingPromptTest, TheShippedStartSceneKeepsTheBridgeAndItsPromptReadsTheShippedTexts)
{
    using ScreenTests::ReadShippedJson;
    const JsonKit::Value scripts = ReadShippedJson("assets/scripts/Game.json");
    const JsonKit::Value scene = ReadShippedJson("scenes/StartScene.json");
    ASSERT_TRUE(scripts.Find("objects") != nullptr && scene.Find("objects") != nullptr);
    // The scene refers to its scripts by id only, so the class names are collected from the script
    // file first.
    std::map<std::string, std::string> classOf;
    for (const JsonKit::Value& object : scripts.Find("objects")->items)
        if (const JsonKit::Value* fields = object.Find("fields"); fields != nullptr && fields->Find("m_ClassName"))
            classOf[object.Find("id")->text] = fields->Find("m_ClassName")->text;
    int bridges = 0;
    for (const JsonKit::Value& object : scene.Find("objects")->items)
    {
        const JsonKit::Value* components = object.Find("components");
        if (components == nullptr)
            continue;
        // The class names of one object in the order of its components. An id with no known script
        // gives an empty name, which keeps its place in the list and matches nothing.
        std::vector<std::string> classes;
        for (const JsonKit::Value& component : components->items)
            if (const JsonKit::Value* fields = component.Find("fields"))
                if (const JsonKit::Value* script = fields->Find("m_Script"))
                    classes.push_back(classOf[script->text]);
        if (std::find(classes.begin(), classes.end(), "AppRaterBridge") == classes.end())
            continue;
        ++bridges;
        // The marker has to come after the bridge, and the check asks for it at the very end of
        // the component list.
        EXPECT_EQ("KeptManagerObject", classes.back());
    }
    EXPECT_EQ(1, bridges);

    const std::string document = ScreenTests::ReadShippedText("assets/texts/Texts.xml");
    for (const char* language : {"en", "de"})
    {
        SCOPED_TRACE(language);
        ZozezEngine::GameObject* holder = Make("shipped localization");
        holder->SetActive(false);
        auto* shipped = holder->AddComponent<Localization>();
        shipped->LoadLanguageFrom(Localization::ParseDocument(Str(document.c_str())), Str(language));
        // As in the set-up, the component sits on an inactive object and gets its language by
        // hand. It then takes the place of the test's own localisation as the shared instance.
        shipped->languageCode = Str(language);
        Localization::instance = shipped;
        m_Prompts.clear();
        // The store is emptied and the count put at the limit for each language, so that one
        // launch is enough to bring up the prompt in it.
        GameProgress::DeleteAll();
        GameProgress::SetInt(Str(ProgressKeys::kRatingLaunchCount), AppRaterBridge::kLaunchesBeforePrompt, kLocal);
        Launch();
        for (int i = 0; i < 4; ++i)
            RunGameFrame(0.4);
        ASSERT_EQ(1u, m_Prompts.size());
        // A missing text is shown as its key, so finding any of the four keys in the recorded
        // prompt means that the shipped file lacks that text in this language.
        for (const char* key : {RatingTextKeys::kTitle, RatingTextKeys::kMessage, RatingTextKeys::kRateButton,
                                RatingTextKeys::kDeclineButton})
            EXPECT_EQ(std::string::npos, m_Prompts[0].find(key)) << "a text, not its key: " << m_Prompts[0];
    }
}
} // namespace GameProgressTests
