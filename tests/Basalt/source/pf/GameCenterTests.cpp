// Game Center screens on the scripted service: what the listener hears, the remembered
// category and time scope, and the availability flag.

#include "Basalt/source/pf/GameCenter.h"

#include "platform/gamekit/ScriptedGameKit.h"

#include <gtest/gtest.h>

namespace
{
class RecordingGameCenterListener : public pf::GameCenterListener
{
public:
    void onGameCenterViewWillShow() override { calls.push_back("will show"); }
    void onGameCenterViewClosed() override { calls.push_back("closed"); }
    std::vector<std::string> calls;
};

class GameCenterTest : public testing::Test
{
protected:
    void SetUp() override { GameKit::InstallScriptedGameKit(m_Service); }
    void TearDown() override { GameKit::InstallScriptedGameKit(nullptr); }
    std::shared_ptr<GameKit::ScriptedGameKit> m_Service = std::make_shared<GameKit::ScriptedGameKit>();
    RecordingGameCenterListener m_Listener;
};

TEST_F(GameCenterTest, TheLeaderboardReopensWhereThePlayerLeftIt)
{
    pf::GameCenterDelegate delegate(&m_Listener);
    delegate.showLeaderboard();
    EXPECT_EQ(m_Service->shownCategory, "");
    EXPECT_EQ(m_Service->shownTimeScope, pf::GameCenterDelegate::TIME_SCOPE_ALL_TIME);
    EXPECT_EQ(m_Listener.calls, std::vector<std::string>{"will show"});
    ASSERT_TRUE(m_Service->CloseLeaderboard("best.distance", pf::GameCenterDelegate::TIME_SCOPE_WEEK));
    EXPECT_EQ(m_Listener.calls, (std::vector<std::string>{"will show", "closed"}));

    delegate.showLeaderboard();
    EXPECT_EQ(m_Service->shownCategory, "best.distance");
    EXPECT_EQ(m_Service->shownTimeScope, pf::GameCenterDelegate::TIME_SCOPE_WEEK);
    ASSERT_TRUE(m_Service->CloseLeaderboard("best.distance", pf::GameCenterDelegate::TIME_SCOPE_WEEK));

    delegate.showAchievements();
    ASSERT_TRUE(m_Service->CloseAchievements());
    EXPECT_EQ(delegate.category(), "best.distance");
    EXPECT_EQ(delegate.timeScope(), pf::GameCenterDelegate::TIME_SCOPE_WEEK);
    EXPECT_EQ(m_Listener.calls.size(), 6u);
}

TEST_F(GameCenterTest, ScreensWorkWithoutAListenerAndNotWithoutGameCenter)
{
    pf::GameCenterDelegate quiet(nullptr);
    quiet.showAchievements();
    EXPECT_TRUE(m_Service->CloseAchievements());

    GameKit::InstallScriptedGameKit(nullptr);
    pf::GameCenterDelegate delegate(&m_Listener);
    delegate.showLeaderboard();
    delegate.showAchievements();
    EXPECT_TRUE(m_Listener.calls.empty()) << "no screen, no call";
}

TEST_F(GameCenterTest, AvailabilityIsTheProcessFlagWhateverTheService)
{
    EXPECT_TRUE(pf::isGameCenterAvailable());
    GameKit::InstallScriptedGameKit(nullptr);
    EXPECT_TRUE(pf::isGameCenterAvailable());
}
} // namespace
