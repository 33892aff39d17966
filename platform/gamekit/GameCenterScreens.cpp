/*
 * Each screen gives its base controller a view it holds by value, and Finish passes the screen
 * itself to the delegate, if one is set, without dismissing or destroying anything.
 */
#include "platform/gamekit/GameCenterScreens.h"

namespace GameKit
{

LeaderboardViewController::LeaderboardViewController()
{
    SetView(&m_OwnView);
}

LeaderboardViewController::~LeaderboardViewController() = default;

void LeaderboardViewController::Finish()
{
    if (m_Delegate != nullptr)
        m_Delegate->leaderboardViewControllerDidFinish(this);
}

AchievementViewController::AchievementViewController()
{
    SetView(&m_OwnView);
}

AchievementViewController::~AchievementViewController() = default;

void AchievementViewController::Finish()
{
    if (m_Delegate != nullptr)
        m_Delegate->achievementViewControllerDidFinish(this);
}

} // namespace GameKit
