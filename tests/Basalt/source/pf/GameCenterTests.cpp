// Game Center screens on the scripted service, presented over the key window's root
// controller: what the listener hears, the remembered category and time scope, a delegate
// gone while its screen is up, and the availability flag.

#include "Basalt/source/pf/GameCenter.h"

#include "platform/gamekit/ScriptedGameKit.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the two notifications in one list, so a test can check their order as well as their
// number.
class RecordingGameCenterListener : public pf::GameCenterListener
{
public:
    void onGameCenterViewWillShow() override { calls.push_back("will show"); }
    void onGameCenterViewClosed() override { calls.push_back("closed"); }
    std::vector<std::string> calls;
};

// Gives each test a key window whose root controller can present a screen, and a scripted service
// that plays the player's part. A test opens a screen through the delegate, closes it through
// m_Service with the choice the player made, and then looks at Shown() and m_Listener.
class GameCenterTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the window below is made within its application.
        HeadlessAppTest::SetUp();
        GameKit::InstallScriptedGameKit(m_Service);
        m_Window = std::make_unique<UIKit::Window>();
        m_Window->MakeKeyAndVisible();
        // The root controller and its view are plain members of the fixture; the window and the
        // controller are only given their addresses.
        m_Root.SetView(&m_RootView);
        m_Window->SetRootViewController(&m_Root);
    }
    void TearDown() override
    {
        // The service is process-wide, so it is taken out before the next test. The window goes
        // before the base fixture ends the application, and before m_Root, which it points to.
        GameKit::InstallScriptedGameKit(nullptr);
        m_Service.reset();
        m_Window.reset();
        HeadlessAppTest::TearDown();
    }
    // Null when no screen is up, which is how the tests see that a screen was closed or never
    // opened.
    UIKit::ViewController* Shown() const { return m_Root.GetPresentedViewController(); }

    std::shared_ptr<GameKit::ScriptedGameKit> m_Service = std::make_shared<GameKit::ScriptedGameKit>();
    UIKit::View m_RootView;
    UIKit::ViewController m_Root;
    std::unique_ptr<UIKit::Window> m_Window;
    RecordingGameCenterListener m_Listener;
};

TEST_F(GameCenterTest, TheLeaderboardReopensWhereThePlayerLeftIt)
{
    pf::GameCenterDelegate delegate(&m_Listener);
    EXPECT_EQ(delegate.appViewController(), &m_Root);
    delegate.showLeaderboard();
    ASSERT_EQ(m_Service->leaderboardViews.size(), 1u);
    // The service keeps the screens it made, so this pointer can be compared with the presented
    // one.
    const GameKit::LeaderboardViewController* first = m_Service->leaderboardViews[0].get();
    EXPECT_EQ(Shown(), first);
    // A new delegate has no remembered category and starts with the all-time scope.
    EXPECT_EQ(first->GetCategory(), "");
    EXPECT_EQ(first->GetTimeScope(), pf::GameCenterDelegate::TIME_SCOPE_ALL_TIME);
    EXPECT_EQ(m_Listener.calls, std::vector<std::string>{"will show"});
    // Closing hands back the category and scope the player ended on; the delegate stores them for
    // the next leaderboard.
    ASSERT_TRUE(m_Service->CloseLeaderboard("best.distance", pf::GameCenterDelegate::TIME_SCOPE_WEEK));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(m_Listener.calls, (std::vector<std::string>{"will show", "closed"}));

    // The same delegate makes a second screen instead of showing the first again, and the new one
    // starts with the stored values.
    delegate.showLeaderboard();
    ASSERT_EQ(m_Service->leaderboardViews.size(), 2u);
    EXPECT_EQ(Shown(), m_Service->leaderboardViews[1].get());
    EXPECT_EQ(m_Service->leaderboardViews[1]->GetCategory(), "best.distance");
    EXPECT_EQ(m_Service->leaderboardViews[1]->GetTimeScope(), pf::GameCenterDelegate::TIME_SCOPE_WEEK);
    ASSERT_TRUE(m_Service->CloseLeaderboard("best.distance", pf::GameCenterDelegate::TIME_SCOPE_WEEK));

    delegate.showAchievements();
    ASSERT_EQ(m_Service->achievementViews.size(), 1u);
    EXPECT_EQ(Shown(), m_Service->achievementViews[0].get());
    ASSERT_TRUE(m_Service->CloseAchievements());
    EXPECT_EQ(Shown(), nullptr);
    // The achievements screen has no category or scope of its own, so closing it must leave the
    // leaderboard's values as they were.
    EXPECT_EQ(delegate.category(), "best.distance");
    EXPECT_EQ(delegate.timeScope(), pf::GameCenterDelegate::TIME_SCOPE_WEEK);
    // Three screens were opened and closed, two leaderboards and one achievements screen, with two
    // calls each.
    EXPECT_EQ(m_Listener.calls.size(), 6u);
}

TEST_F(GameCenterTest, ScreensWorkWithoutAListenerAndNotWithoutGameCenter)
{
    // A null listener is allowed: screens open and close as usual, and the player's choice is
    // still stored.
    pf::GameCenterDelegate quiet(nullptr);
    quiet.showAchievements();
    EXPECT_NE(Shown(), nullptr);
    EXPECT_TRUE(m_Service->CloseAchievements());
    EXPECT_EQ(Shown(), nullptr);
    quiet.showLeaderboard();
    EXPECT_NE(Shown(), nullptr);
    EXPECT_TRUE(m_Service->CloseLeaderboard("best.height", pf::GameCenterDelegate::TIME_SCOPE_TODAY));
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(quiet.category(), "best.height");
    EXPECT_EQ(quiet.timeScope(), pf::GameCenterDelegate::TIME_SCOPE_TODAY);

    // With no service installed there is no screen to present, and "will show" must not be sent
    // for a screen that never comes.
    GameKit::InstallScriptedGameKit(nullptr);
    pf::GameCenterDelegate delegate(&m_Listener);
    delegate.showLeaderboard();
    delegate.showAchievements();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(m_Listener.calls.empty()) << "no screen, no call";
}

TEST_F(GameCenterTest, ADelegateGoneWhileItsScreenIsUpTakesItDown)
{
    {
        // The inner scope destroys the delegate while its leaderboard is still presented.
        pf::GameCenterDelegate delegate(&m_Listener);
        delegate.showLeaderboard();
        ASSERT_NE(Shown(), nullptr);
    }
    // The delegate's destructor dismissed the screen, so no controller is left on the root that
    // would report to a dead object.
    EXPECT_EQ(Shown(), nullptr);
    m_Service->leaderboardViews.back()->Finish(); // reaches nobody
    // "closed" is missing on purpose: neither the destructor nor the late Finish() tells the
    // listener.
    EXPECT_EQ(m_Listener.calls, std::vector<std::string>{"will show"});
}

TEST_F(GameCenterTest, AvailabilityIsTheProcessFlagWhateverTheService)
{
    // The answer is the same with and without a service, so a true here does not mean that a
    // screen can be shown.
    EXPECT_TRUE(pf::isGameCenterAvailable());
    GameKit::InstallScriptedGameKit(nullptr);
    EXPECT_TRUE(pf::isGameCenterAvailable());
}
} // namespace
