#pragma once
// Game Center's leaderboard and achievement screens over the game: the listener hears
// just before a screen shows and after it closed, and the leaderboard reopens on the
// category and time scope the player last left it on. Screens are presented over the key
// window's root view controller. Main thread only; the listener is not owned.

#include "platform/gamekit/GameKit.h"

#include <cstdint>
#include <memory>
#include <string>

namespace UIKit
{
class ViewController;
} // namespace UIKit

namespace pf
{
class GameCenterListener
{
public:
    virtual ~GameCenterListener() = default;
    virtual void onGameCenterViewWillShow() = 0;
    virtual void onGameCenterViewClosed() = 0;
};

class GameCenterDelegate : public GameKit::LeaderboardViewControllerDelegate,
                           public GameKit::AchievementViewControllerDelegate
{
public:
    enum TimeScope : int32_t
    {
        TIME_SCOPE_TODAY = 0,
        TIME_SCOPE_WEEK = 1,
        TIME_SCOPE_ALL_TIME = 2,
    };

    // No category, the all-time scope.
    explicit GameCenterDelegate(GameCenterListener* listener);
    // A screen still shown is taken down and no longer reports here.
    ~GameCenterDelegate() override;
    GameCenterDelegate(const GameCenterDelegate&) = delete;
    GameCenterDelegate& operator=(const GameCenterDelegate&) = delete;

    // Nothing is shown, and the listener hears nothing, when Game Center makes no screen.
    void showLeaderboard();
    void showAchievements();
    // The player is done: the screen goes, and the leaderboard's category and time scope
    // are kept for the next one.
    void leaderboardViewControllerDidFinish(GameKit::LeaderboardViewController* screen) override;
    void achievementViewControllerDidFinish(GameKit::AchievementViewController* screen) override;

    // Modally, animated, over appViewController.
    void presentGameCenterViewController(UIKit::ViewController* screen);
    // Dismisses what appViewController presents, animated.
    void dismissGameCenterViewController(UIKit::ViewController* screen);
    // The key window's root view controller; null without one.
    UIKit::ViewController* appViewController() const;

    const std::string& category() const { return m_category; }
    void setCategory(const std::string& category) { m_category = category; }
    int32_t timeScope() const { return m_timeScope; }
    void setTimeScope(int32_t timeScope) { m_timeScope = timeScope; }

private:
    GameCenterListener* m_listener;
    std::string m_category;
    int32_t m_timeScope = TIME_SCOPE_ALL_TIME;
    // The screen last shown, kept alive until the next one.
    std::shared_ptr<UIKit::ViewController> m_shown;
};

// The process-wide availability flag: true from the start, never changed. Screens open only
// where the service can make them.
bool isGameCenterAvailable();
} // namespace pf
