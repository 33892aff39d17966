// The broken-parts count against the real progress store and achievement manager: each
// break adds one to the stored count in a level, every tier whose threshold the count has
// reached (at least) is reported to the signed-in game service, and nothing is counted
// without the achievement manager or outside a level.

#include "tests/game/core/contraption/ContraptionTestSupport.h"

#include "Runtime/Platform/GameCenter.h"
#include "bindings/engine/EngineBindings.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Social.h"
#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace BrokenPartsAchievementTests
{
using ZozezEngine::Vector3;
using ZozezEngine::SocialPlatforms::GameCenter::GameCenterPlatform;

System::String* Str(const char* text)
{
    return Managed::NewString(text);
}

class BrokenPartsTest : public ContraptionTest
{
protected:
    void SetUp() override
    {
        ContraptionTest::SetUp();
        ResetGameCenter();
        m_Flow->state = GameFlow::kStateLevel;
        const std::string folder = MakeTestTempDir("broken-parts");
        std::filesystem::remove_all(folder + "/progress.xml");
        GameProgress::store = XmlDataStore::New(Str((folder + "/progress.xml").c_str()), false, Str("broken parts"));
        m_Manager = Make("achievements")->AddComponent<AchievementManager>();
        m_Table = Make("data table")->AddComponent<DataTable>();
        {
            LogCapture quiet; // the table has no asset: it starts empty
            m_Table->Load();
        }
        // Thresholds 1, 3 and 3: the last two tiers are reached by the same break.
        const double thresholds[] = {1.0, 3.0, 3.0};
        for (size_t i = 0; i < 3; ++i)
        {
            DataRecord record{};
            record.value = thresholds[i];
            record.debugValue = thresholds[i];
            m_Table->SetRecord(Str(ContraptionNames::kBrokenPartsAchievements[i]), record);
        }
        m_Service = std::make_shared<GameKit::ScriptedGameKit>();
        GameKit::InstallScriptedGameKit(m_Service);
        SignIn();
    }

    void TearDown() override
    {
        ResetGameCenter();
        ContraptionTest::TearDown();
        GameProgress::store = nullptr;
    }

    static void ResetGameCenter()
    {
        ResetGameCenterForTests();
        InstallGameCenterScriptTarget();
        GameKit::InstallScriptedGameKit(nullptr);
        GameCenterPlatform::ResetForTests();
    }

    void SignIn()
    {
        SignInReceiver::signedIn = false;
        m_Service->photos[m_Service->playerID] = GameKit::Photo{{}, 76.0F, 76.0F};
        auto* receiver = Make("receiver")->AddComponent<SignInReceiver>();
        const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<SignInReceiver>(), "OnSignIn", 1, 0);
        ZozezEngine::Social::get_localUser()->Authenticate(static_cast<ZozezEngine::SocialPlatforms::BoolCallback*>(
            Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::SocialPlatforms::BoolCallback>(), receiver, method)));
        for (int i = 0; i < 20 && GetQueuedGameCenterCallbackCount() > 0; ++i)
            RunNextGameCenterCallback();
        ASSERT_TRUE(SignInReceiver::signedIn);
    }

    // The identifiers the game service heard since the last call.
    std::vector<std::string> Reported()
    {
        RunGameFrame();
        std::vector<std::string> reported;
        for (const GameKit::Achievement& achievement : m_Service->reportedAchievements)
            reported.push_back(achievement.identifier + " " +
                               std::to_string(static_cast<int>(achievement.percentComplete)));
        m_Service->reportedAchievements.clear();
        return reported;
    }

    static int32_t StoredCount()
    {
        return GameProgress::get_Store()->GetInt(Str(ContraptionNames::kBrokenPartsKey), -1);
    }

    AchievementManager* m_Manager = nullptr;
    DataTable* m_Table = nullptr;
    std::shared_ptr<GameKit::ScriptedGameKit> m_Service;
};

TEST_F(BrokenPartsTest, EachBreakCountsAndReportsEveryTierItsCountHasReached)
{
    const std::string first = ContraptionNames::kBrokenPartsAchievements[0];
    const std::string second = ContraptionNames::kBrokenPartsAchievements[1];
    const std::string third = ContraptionNames::kBrokenPartsAchievements[2];

    // A real break: the part's break-off effects count it.
    ContraptionPart* part = Part(5);
    part->BreakOffEffects(Vector3(), false);
    EXPECT_EQ(1, StoredCount());
    EXPECT_EQ((std::vector<std::string>{first + " 100"}), Reported()) << "a count equal to the threshold reaches it";

    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(2, StoredCount());
    EXPECT_TRUE(Reported().empty()) << "the first tier again is no rise for the game service";

    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(3, StoredCount());
    EXPECT_EQ((std::vector<std::string>{second + " 100", third + " 100"}), Reported())
        << "a tier reached does not stop the next";
}

TEST_F(BrokenPartsTest, NothingIsCountedWithoutTheAchievementManagerOrOutsideALevel)
{
    m_Flow->state = GameFlow::kStateLevel - 1;
    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(-1, StoredCount());

    m_Flow->state = GameFlow::kStateLevel;
    ZozezEngine::Object::DestroyImmediate(m_Manager->get_gameObject());
    ContraptionPart::CountBrokenPart();
    EXPECT_EQ(-1, StoredCount());
    EXPECT_TRUE(Reported().empty());
}
} // namespace BrokenPartsAchievementTests
