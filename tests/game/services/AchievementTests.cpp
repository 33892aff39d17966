// Achievement reports: the device's game service hears them only while the player is
// signed in and the game runs outside the editor, with the highest progress kept in the
// data table; ReportIfReached reports whenever the caller's test passes the identifier's
// threshold and answers false, quietly, for an identifier the table does not hold.

#include "tests/game/GameTestPlayer.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Platform/GameCenter.h"
#include "bindings/engine/EngineBindings.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/parts/PartNames.h"
#include "game/levels/LevelFlowNames.h"
#include "game/levels/LevelNames.h"
#include "game/savedata/DebugUtil.h"
#include "game/screens/LevelResultNames.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Social.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/game/services/ScriptedGameCenter.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace AchievementTests
{
// Each test drives an AchievementManager and judges it by two outcomes: the reports a scripted
// game kit recorded and the records left in the data table. SetUp builds receiver, manager, empty
// table and kit; a test then signs in, fills in records and reports. The manager and the sign-in
// call back into the receiver through managed delegates, and the receiver exchanges its inputs and
// answers with the tests through the three values below, which SetUp resets because they outlive a
// test. The last test replaces the empty table with the shipped one and checks only its
// thresholds.
int32_t s_Count = 0;
std::vector<int32_t> s_Thresholds;
bool s_SignedIn = false;

// A managed class, because the delegates handed to the manager are bound to an object and a method
// looked up by name.
class AchievementReceiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AchievementReceiver, ZozezEngine::MonoBehaviour);

public:
    // The achievement is reached when the threshold is below the count.
    bool Below(int32_t threshold)
    {
        // Recorded before the comparison, so a refused threshold is listed too and an empty list
        // proves that the test was never asked.
        s_Thresholds.push_back(threshold);
        // Strictly below: a threshold of 2 refuses a count of 2 and passes a count of 3.
        return threshold < s_Count;
    }
    ZZ_METHOD(Below);
    void OnSignIn(bool success) { s_SignedIn = success; }
    ZZ_METHOD(OnSignIn);
};
} // namespace AchievementTests

// The class has to be registered in the image before SetUp can add the receiver as a component or
// SignIn and Test can look up its methods.
void RegisterAchievementTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<AchievementTests::AchievementReceiver>(image);
}
void StartServicesTestPlayer();

namespace AchievementTests
{
using namespace ZozezEngine;
using ZozezEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

System::String* Str(const char* text)
{
    return Managed::NewString(text);
}

class AchievementTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartServicesTestPlayer();
        // Game Center state is process-wide. The reset also installs a null kit, so it must come
        // before the scripted one is installed further down.
        ResetGameCenter();
        s_Count = 0;
        s_Thresholds.clear();
        s_SignedIn = false;
        m_Receiver = Make("receiver")->AddComponent<AchievementReceiver>();
        m_Manager = Make("achievements")->AddComponent<AchievementManager>();
        m_Table = Make("data table")->AddComponent<DataTable>();
        LogCapture quiet; // the table has no asset: it starts empty
        m_Table->Load();
        // Ownership is shared with the installation, so the fixture can still read the recorded
        // reports whichever side lets go first.
        m_Service = std::make_shared<GameKit::ScriptedGameKit>();
        GameKit::InstallScriptedGameKit(m_Service);
    }

    // Game Center is reset while the fixture's objects still exist, and the next test does not
    // inherit this one's kit or signed-in player.
    void TearDown() override
    {
        ResetGameCenter();
        GameTest::TearDown();
    }

    static void ResetGameCenter() { ScriptedGameCenter::Reset(); }

    void SignIn()
    {
        // The 1 is the parameter count used in the lookup, matching OnSignIn(bool). The helper
        // runs the queued callbacks itself, so the answer is in s_SignedIn when it returns.
        ScriptedGameCenter::SignIn(*m_Service, m_Receiver,
                                   Managed::FindMethod(Managed::ClassOf<AchievementReceiver>(), "OnSignIn", 1, 0));
        ASSERT_TRUE(s_SignedIn);
    }

    // Makes a new delegate on each call, bound to this fixture's receiver; what it answers depends
    // on s_Count at the moment the manager asks.
    ThresholdTest* Test()
    {
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<AchievementReceiver>(), "Below", 1, 0);
        return static_cast<ThresholdTest*>(
            Managed::CreateDelegate(Managed::ClassOf<ThresholdTest>(), m_Receiver, method));
    }

    // Runs one frame, then lists everything the kit has recorded since SetUp. The list is not
    // cleared, so a later call repeats the earlier entries. Percentages are cut to whole numbers:
    // 99.9 would read as "99".
    std::vector<std::string> Reported()
    {
        RunGameFrame();
        std::vector<std::string> reported;
        for (const GameKit::Achievement& achievement : m_Service->reportedAchievements)
            reported.push_back(achievement.identifier + " " +
                               std::to_string(static_cast<int>(achievement.percentComplete)));
        return reported;
    }

    // Progress lives under the prefix plus the identifier, apart from the record under the plain
    // identifier, which holds the threshold and the completion flag. An identifier with no
    // progress kept reads as value 0.
    DataRecord Kept(const char* id)
    {
        return m_Table->TryGetRecord(Str((std::string(GameCenterAchievements::kProgressKeyPrefix) + id).c_str()));
    }

    AchievementReceiver* m_Receiver = nullptr;
    AchievementManager* m_Manager = nullptr;
    DataTable* m_Table = nullptr;
    std::shared_ptr<GameKit::ScriptedGameKit> m_Service;
};

TEST_F(AchievementTest, TheGameServiceHearsReportsOnlyWhileThePlayerIsSignedIn)
{
    m_Manager->ReportProgress(Str("first"), 100.0);
    EXPECT_TRUE(Reported().empty());
    EXPECT_EQ(0.0, Kept("first").value);

    SignIn();
    m_Manager->ReportProgress(Str("first"), 50.0);
    m_Manager->ReportProgress(Str("first"), 100.0);
    m_Manager->ReportProgress(Str("first"), 20.0);
    // Game Center itself passes on only rises.
    EXPECT_EQ((std::vector<std::string>{"first 50", "first 100"}), Reported());
    const DataRecord kept = Kept("first");
    EXPECT_EQ(100.0, kept.value) << "the highest progress";
    EXPECT_TRUE(kept.flag) << "complete at 100";
    EXPECT_TRUE(m_Table->TryGetRecord(Str("first")).flag) << "callers read completion under the identifier";

    // Inside the editor a signed-in player's report goes nowhere and is not kept.
    {
        // The editor mode lasts to the closing brace, so the frame run by Reported below is again
        // outside the editor.
        InEditor editor;
        m_Manager->ReportProgress(Str("second"), 100.0);
    }
    EXPECT_EQ((std::vector<std::string>{"first 50", "first 100"}), Reported());
    EXPECT_EQ(0.0, Kept("second").value);
    EXPECT_FALSE(m_Table->TryGetRecord(Str("second")).flag);
}

TEST_F(AchievementTest, OnlyACompleteReportFlagsTheIdentifiersRecordAndItsThresholdStays)
{
    SignIn();
    // Two different non-zero numbers, so that completing the achievement would be caught
    // overwriting or swapping either of them.
    DataRecord threshold{};
    threshold.value = 7.5;
    threshold.debugValue = 3.0;
    m_Table->SetRecord(Str("switch"), threshold);

    // Just under the limit: rounding the progress to a whole number would already set the flag
    // here.
    m_Manager->ReportProgress(Str("switch"), 99.9);
    EXPECT_FALSE(m_Table->TryGetRecord(Str("switch")).flag) << "not complete below 100";
    m_Manager->ReportProgress(Str("switch"), 100.0);
    const DataRecord own = m_Table->TryGetRecord(Str("switch"));
    EXPECT_TRUE(own.flag);
    EXPECT_EQ(7.5, own.value);
    EXPECT_EQ(3.0, own.debugValue);
    m_Manager->ReportProgress(Str("switch"), 20.0);
    EXPECT_TRUE(m_Table->TryGetRecord(Str("switch")).flag) << "a lower report does not clear it";
}

TEST_F(AchievementTest, ReportIfReachedReportsEachTimeTheTestPassesAndQuietlyRefusesUnknownIds)
{
    SignIn();
    DataRecord record{};
    // A fraction close to 3, to show that the threshold is cut and not rounded: the test is asked
    // about 2. Both fields hold the same number, so the outcome does not depend on which one is
    // read.
    record.value = 2.9;
    record.debugValue = 2.9;
    m_Table->SetRecord(Str("boom"), record);

    // 2 < 2 fails, so nothing is reported; with the count at 3 below, 2 < 3 passes.
    s_Count = 2;
    EXPECT_FALSE(m_Manager->ReportIfReached(Str("boom"), 100.0, Test()));
    s_Count = 3;
    EXPECT_TRUE(m_Manager->ReportIfReached(Str("boom"), 50.0, Test()));
    EXPECT_TRUE(m_Manager->ReportIfReached(Str("boom"), 100.0, Test())) << "no memory of earlier reports";
    EXPECT_EQ((std::vector<int32_t>{2, 2, 2}), s_Thresholds);

    LogCapture log;
    // RaisedBy gives the text of the exception raised, so the empty string means that none was.
    EXPECT_EQ("", RaisedBy([&] { EXPECT_FALSE(m_Manager->ReportIfReached(Str("unknown"), 100.0, Test())); }));
    EXPECT_EQ(3u, s_Thresholds.size()) << "the test is not asked";
    EXPECT_EQ((std::vector<std::string>{"boom 50", "boom 100"}), Reported());
    // A known identifier gets as far as calling the test, so a null test raises where an unknown
    // identifier just answered false.
    EXPECT_NE(
        std::string::npos,
        RaisedBy([&] { m_Manager->ReportIfReached(Str("boom"), 100.0, nullptr); }).find("NullReferenceException"));
}

// Only an identifier missing from the table is answered quietly: without the table itself, or
// with a manager that has no platform implementation, a report fails with a null reference.
TEST_F(AchievementTest, AReportWithoutTheTableOrThePlatformFailsWithANullReference)
{
    SignIn();
    s_Count = 5;
    // Destroyed at once and not at the end of the frame, so the very next call already finds no
    // table.
    ZozezEngine::Object::DestroyImmediate(m_Table->get_gameObject());
    EXPECT_NE(std::string::npos,
              RaisedBy([&] { m_Manager->ReportIfReached(Str("boom"), 100.0, Test()); }).find("NullReferenceException"));
    EXPECT_TRUE(s_Thresholds.empty()) << "the test is not asked";

    // The table is gone by now and would stop ReportIfReached first, so the platform is checked
    // through ReportProgress directly.
    m_Manager->platform = nullptr;
    EXPECT_NE(std::string::npos,
              RaisedBy([&] { m_Manager->ReportProgress(Str("boom"), 100.0); }).find("NullReferenceException"));
    EXPECT_TRUE(Reported().empty());
}
} // namespace AchievementTests

namespace AchievementTests
{
TEST_F(AchievementTest, ThePlatformViewsOpenOnlyForASignedInPlayerAndSignInIsAnnounced)
{
    // The notification is static and outlives the fixture, so it is emptied here and again at the
    // end; otherwise a listener from another test could be called.
    GameCenterAchievements::AuthenticationChanged = nullptr;
    GameCenterAchievements::add_AuthenticationChanged(HudEvents::Make<BoolHandler>(m_Receiver, "OnSignIn"));
    m_Manager->ShowAchievements();
    m_Manager->ShowLeaderboards();
    RunGameFrame();
    EXPECT_FALSE(m_Manager->QueryPlatform());
    EXPECT_FALSE(m_Manager->IsPlatformViewOpen());
    EXPECT_EQ(0, m_Service->achievementScreens + m_Service->leaderboardScreens);

    // This test signs in through the manager and not the shared helper, so it has to supply the
    // local player's photo itself.
    m_Service->photos[m_Service->playerID] = GameKit::Photo{{}, 76.0F, 76.0F};
    m_Manager->SignIn();
    // Running one callback may queue another, so the count is read again each time; the limit of
    // 20 keeps an endless chain from hanging the test.
    for (int i = 0; i < 20 && GetQueuedGameCenterCallbackCount() > 0; ++i)
        RunNextGameCenterCallback();
    EXPECT_TRUE(s_SignedIn) << "the class-wide notification carries the answer";
    EXPECT_TRUE(m_Manager->QueryPlatform());

    m_Manager->ShowAchievements();
    m_Manager->ShowLeaderboards();
    RunGameFrame();
    EXPECT_EQ(1, m_Service->achievementScreens);
    EXPECT_EQ(1, m_Service->leaderboardScreens);
    EXPECT_TRUE(m_Manager->IsPlatformViewOpen());
    m_Manager->ClosePlatformView();
    EXPECT_FALSE(m_Manager->IsPlatformViewOpen());
    GameCenterAchievements::AuthenticationChanged = nullptr;
}
} // namespace AchievementTests

namespace AchievementTests
{
// The shipped achievement table (data/assets/achievements) holds a threshold for every id the
// game reports through ReportIfNew. A list asked until the first report goes from the highest
// threshold down; the secret tallies, all asked, rise with their counts.
TEST_F(AchievementTest, TheShippedTableHoldsEveryThresholdTheGameAsksForWithTiersInAskingOrder)
{
    // Read in binary so that the table parses the file's exact bytes, with no line-end conversion.
    std::ifstream in(TestSourceDir() + "/data/assets/achievements/AchievementTable.txt", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* asset = static_cast<::TextAsset*>(Produce(::TextAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->Reset();
    asset->SetScriptText(text.c_str());
    m_Table->m_Data = static_cast<ZozezEngine::TextAsset*>(ScriptingWrapperFor(asset));
    // The second Load of this fixture's table: SetUp loaded it without an asset.
    m_Table->Load();
    const auto threshold = [&](const char* id)
    {
        // Stays at -1 when the lookup raises, so a missing identifier also fails the check for 0
        // or more, and two missing neighbours fail the strict comparison as equals.
        int32_t value = -1;
        EXPECT_EQ("", RaisedBy([&] { value = m_Table->GetThreshold(Str(id)); })) << id;
        return value;
    };
    for (const char* id : {LevelFlowNames::kPlayAchievement, LevelNames::kFirstCollectibleAchievement,
                           LevelNames::kCargoReleaseAchievement, LevelNames::kEffectTallyAchievement,
                           LevelResultNames::kCleanRunAchievement})
        EXPECT_GE(threshold(id), 0) << id;
    // Order matters where asking stops at the first report: with thresholds 30, 20, 10 and a count
    // of 25, 30 refuses and 20 is reported. Rising order would stop at 10.
    struct Tiers
    {
        std::vector<const char*> ids;
        bool highestFirst;
    };
    using namespace LevelResultNames;
    const Tiers tiers[] = {
        {{std::begin(PartNames::kExplosionAchievements), std::end(PartNames::kExplosionAchievements)}, true},
        {{std::begin(PartNames::kPoppedPartsAchievements), std::end(PartNames::kPoppedPartsAchievements)}, true},
        {{std::begin(ContraptionNames::kBrokenPartsAchievements), std::end(ContraptionNames::kBrokenPartsAchievements)},
         true},
        {{std::begin(LevelNames::kSecretTallyAchievements), std::end(LevelNames::kSecretTallyAchievements)}, false},
        {{std::begin(kPart32Achievements), std::end(kPart32Achievements)}, true},
        {{std::begin(kDistanceAloneAchievements), std::end(kDistanceAloneAchievements)}, true},
        {{std::begin(kDistanceHeldAchievements), std::end(kDistanceHeldAchievements)}, true},
    };
    for (const Tiers& list : tiers)
        for (size_t i = 1; i < list.ids.size(); ++i)
        {
            // Neighbours are compared strictly, so two equal thresholds fail as well.
            const int32_t before = threshold(list.ids[i - 1]);
            const int32_t after = threshold(list.ids[i]);
            if (list.highestFirst)
                EXPECT_GT(before, after) << list.ids[i - 1] << " before " << list.ids[i];
            else
                EXPECT_LT(before, after) << list.ids[i - 1] << " before " << list.ids[i];
        }
}
} // namespace AchievementTests
