#pragma once
// Game Center's leaderboard and achievement screens as view controllers, each with a view
// of its own. The leaderboard opens on a category and a time scope (0 today, 1 this week,
// 2 all time) which the player may change while it is shown. When the player is done, the
// screen tells its delegate, which dismisses it. Main thread only.

#include "platform/gamekit/GameKit.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

#include <cstdint>
#include <string>

namespace GameKit
{

class LeaderboardViewController : public UIKit::ViewController
{
public:
    LeaderboardViewController();
    ~LeaderboardViewController() override;

    const std::string& GetCategory() const { return m_Category; }
    void SetCategory(const std::string& category) { m_Category = category; }
    int32_t GetTimeScope() const { return m_TimeScope; }
    void SetTimeScope(int32_t timeScope) { m_TimeScope = timeScope; }
    // Not owned; null: nobody hears the player finish.
    void SetLeaderboardDelegate(LeaderboardViewControllerDelegate* delegate) { m_Delegate = delegate; }
    LeaderboardViewControllerDelegate* GetLeaderboardDelegate() const { return m_Delegate; }

    // The player is done with the screen.
    void Finish();

private:
    UIKit::View m_OwnView;
    std::string m_Category;
    int32_t m_TimeScope = 2;
    LeaderboardViewControllerDelegate* m_Delegate = nullptr;
};

class AchievementViewController : public UIKit::ViewController
{
public:
    AchievementViewController();
    ~AchievementViewController() override;

    // Not owned; null: nobody hears the player finish.
    void SetAchievementDelegate(AchievementViewControllerDelegate* delegate) { m_Delegate = delegate; }
    AchievementViewControllerDelegate* GetAchievementDelegate() const { return m_Delegate; }

    // The player is done with the screen.
    void Finish();

private:
    UIKit::View m_OwnView;
    AchievementViewControllerDelegate* m_Delegate = nullptr;
};

} // namespace GameKit
