#include "Basalt/source/pf/GameCenter.h"

#include "platform/gamekit/GameKit.h"

namespace pf
{
GameCenterDelegate::GameCenterDelegate(GameCenterListener* listener) : m_listener(listener) {}

GameCenterDelegate::~GameCenterDelegate()
{
    *m_alive = false;
}

void GameCenterDelegate::showLeaderboard()
{
    std::shared_ptr<GameKit::GameKitService> service = GameKit::LoadGameKit();
    if (!service || !service->MakesScreens())
        return;
    if (m_listener != nullptr)
        m_listener->onGameCenterViewWillShow();
    std::shared_ptr<bool> alive = m_alive;
    service->PresentLeaderboardScreen(m_category, m_timeScope,
                                      [this, alive](const std::string& category, int32_t timeScope)
                                      {
                                          if (*alive)
                                              leaderboardViewControllerDidFinish(category, timeScope);
                                      });
}

void GameCenterDelegate::showAchievements()
{
    std::shared_ptr<GameKit::GameKitService> service = GameKit::LoadGameKit();
    if (!service || !service->MakesScreens())
        return;
    if (m_listener != nullptr)
        m_listener->onGameCenterViewWillShow();
    std::shared_ptr<bool> alive = m_alive;
    service->PresentAchievementsScreen(
        [this, alive]
        {
            if (*alive)
                achievementViewControllerDidFinish();
        });
}

void GameCenterDelegate::leaderboardViewControllerDidFinish(const std::string& category, int32_t timeScope)
{
    m_category = category;
    m_timeScope = timeScope;
    if (m_listener != nullptr)
        m_listener->onGameCenterViewClosed();
}

void GameCenterDelegate::achievementViewControllerDidFinish()
{
    if (m_listener != nullptr)
        m_listener->onGameCenterViewClosed();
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
