#include "Basalt/source/pf/GameCenter.h"

#include "platform/gamekit/GameCenterScreens.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

namespace pf
{
GameCenterDelegate::GameCenterDelegate(GameCenterListener* listener) : m_listener(listener) {}

GameCenterDelegate::~GameCenterDelegate()
{
    if (!m_shown)
        return;
    if (auto* leaderboard = dynamic_cast<GameKit::LeaderboardViewController*>(m_shown.get()))
        leaderboard->SetLeaderboardDelegate(nullptr);
    if (auto* achievements = dynamic_cast<GameKit::AchievementViewController*>(m_shown.get()))
        achievements->SetAchievementDelegate(nullptr);
    m_shown->DismissViewController(false);
}

void GameCenterDelegate::showLeaderboard()
{
    std::shared_ptr<GameKit::GameKitService> service = GameKit::LoadGameKit();
    std::shared_ptr<GameKit::LeaderboardViewController> screen =
        service ? service->MakeLeaderboardViewController() : nullptr;
    if (!screen)
        return;
    if (m_listener != nullptr)
        m_listener->onGameCenterViewWillShow();
    screen->SetCategory(m_category);
    screen->SetTimeScope(m_timeScope);
    screen->SetLeaderboardDelegate(this);
    m_shown = screen;
    presentGameCenterViewController(screen.get());
}

void GameCenterDelegate::showAchievements()
{
    std::shared_ptr<GameKit::GameKitService> service = GameKit::LoadGameKit();
    std::shared_ptr<GameKit::AchievementViewController> screen =
        service ? service->MakeAchievementViewController() : nullptr;
    if (!screen)
        return;
    if (m_listener != nullptr)
        m_listener->onGameCenterViewWillShow();
    screen->SetAchievementDelegate(this);
    m_shown = screen;
    presentGameCenterViewController(screen.get());
}

void GameCenterDelegate::leaderboardViewControllerDidFinish(GameKit::LeaderboardViewController* screen)
{
    dismissGameCenterViewController(screen);
    m_category = screen->GetCategory();
    m_timeScope = screen->GetTimeScope();
    if (m_listener != nullptr)
        m_listener->onGameCenterViewClosed();
}

void GameCenterDelegate::achievementViewControllerDidFinish(GameKit::AchievementViewController* screen)
{
    dismissGameCenterViewController(screen);
    if (m_listener != nullptr)
        m_listener->onGameCenterViewClosed();
}

void GameCenterDelegate::presentGameCenterViewController(UIKit::ViewController* screen)
{
    if (UIKit::ViewController* app = appViewController())
        app->PresentViewController(screen, true);
}

void GameCenterDelegate::dismissGameCenterViewController(UIKit::ViewController*)
{
    if (UIKit::ViewController* app = appViewController())
        app->DismissViewController(true);
}

UIKit::ViewController* GameCenterDelegate::appViewController() const
{
    UIKit::Application* app = UIKit::Application::Shared();
    UIKit::Window* window = app != nullptr ? app->GetKeyWindow() : nullptr;
    return window != nullptr ? window->GetRootViewController() : nullptr;
}

namespace
{
// Set from the start; nothing changes it. Whether a screen can open is the service's
// answer at the time it is asked for.
bool g_GameCenterAvailable = true;
} // namespace

bool isGameCenterAvailable()
{
    return g_GameCenterAvailable;
}
} // namespace pf
