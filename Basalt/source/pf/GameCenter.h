#pragma once
// Game Center's leaderboard and achievement screens over the game: the listener hears
// just before a screen shows and after it closed, and the leaderboard reopens on the
// category and time scope the player last left it on. Main thread only; the listener is
// not owned.

#include <cstdint>
#include <memory>
#include <string>

namespace pf
{
class GameCenterListener
{
public:
    virtual ~GameCenterListener() = default;
    virtual void onGameCenterViewWillShow() = 0;
    virtual void onGameCenterViewClosed() = 0;
};

class GameCenterDelegate
{
public:
    enum TimeScope : int32_t
    {
        TIME_SCOPE_TODAY = 0,
        TIME_SCOPE_WEEK = 1,
        TIME_SCOPE_ALL_TIME = 2,
    };

    explicit GameCenterDelegate(GameCenterListener* listener);
    ~GameCenterDelegate();

    void showLeaderboard();
    void showAchievements();
    void leaderboardViewControllerDidFinish(const std::string& category, int32_t timeScope);
    void achievementViewControllerDidFinish();

    const std::string& category() const { return m_category; }
    void setCategory(const std::string& category) { m_category = category; }
    int32_t timeScope() const { return m_timeScope; }
    void setTimeScope(int32_t timeScope) { m_timeScope = timeScope; }

private:
    GameCenterListener* m_listener;
    std::string m_category;
    int32_t m_timeScope = TIME_SCOPE_ALL_TIME;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The process-wide availability flag: true from the start, never changed. Screens open only
// where the service can make them.
bool isGameCenterAvailable();
} // namespace pf
