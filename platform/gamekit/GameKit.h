#pragma once
// Game Center as the player reaches it: the local player's sign-in, players and photos,
// achievements with their descriptions, scores and leaderboards. The service is looked up
// at run time (LoadGameKit): without one Game Center is not available, as on a device
// without it. Completion handlers may run on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UIKit
{
class ViewController;
}

namespace GameKit
{

struct Error
{
    int code = 0;
    std::string localizedDescription;
};

// A player photo or achievement image: PNG bytes and the image's size in points.
struct Photo
{
    std::vector<uint8_t> png;
    float width = 0.0F;
    float height = 0.0F;
};

struct Player
{
    std::string alias;
    std::string playerID;
    bool isFriend = false;
    // The name shown to others; empty when the network gives none.
    std::string displayName;
};

struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
};

struct Achievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    double lastReportedDate = 0.0; // seconds since 1970
    bool showsCompletionBanner = false;
};

struct Score
{
    std::string category;
    int64_t value = 0;
    double date = 0.0; // seconds since 1970
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// One leaderboard query: scopes pass through (player 0 everybody, 1 friends; time 0 today,
// 1 week, 2 all time); a player list replaces the scope.
struct LeaderboardQuery
{
    std::string category;
    int32_t timeScope = 2;
    int32_t playerScope = 0;
    int32_t rangeLocation = 1;
    int32_t rangeLength = 10;
    std::vector<std::string> playerIDs;
};

struct LeaderboardResult
{
    std::vector<Score> scores;
    std::optional<Score> localPlayerScore;
    uint32_t maxRange = 0;
    std::string title;
};

using ErrorHandler = std::function<void(const Error* error)>;
using PhotoHandler = std::function<void(const Photo* photo, const Error* error)>;

// One score request; IsLoading is true from Load until its handler has run.
class Leaderboard
{
public:
    virtual ~Leaderboard() = default;
    virtual void Load(const LeaderboardQuery& query,
                      std::function<void(const LeaderboardResult& result, const Error* error)> handler) = 0;
    virtual bool IsLoading() const = 0;
};

class LeaderboardViewController;
class AchievementViewController;

// Told when the player is done with a screen; dismissing it is the delegate's work.
class LeaderboardViewControllerDelegate
{
public:
    virtual ~LeaderboardViewControllerDelegate() = default;
    virtual void leaderboardViewControllerDidFinish(LeaderboardViewController* screen) = 0;
};

class AchievementViewControllerDelegate
{
public:
    virtual ~AchievementViewControllerDelegate() = default;
    virtual void achievementViewControllerDidFinish(AchievementViewController* screen) = 0;
};

class GameKitService
{
public:
    virtual ~GameKitService() = default;
    // "4.1" and later carry everything this layer uses.
    virtual std::string SystemVersion() const = 0;

    virtual bool IsAuthenticated() const = 0;
    virtual std::string LocalAlias() const = 0;
    virtual std::string LocalPlayerID() const = 0;
    virtual bool IsUnderage() const = 0;
    // The handler runs when sign-in ends; needsLogin asks for the login screen to show.
    virtual void Authenticate(std::function<void(bool needsLogin, const Error* error)> handler) = 0;
    // The sign-in screen a needsLogin answer asks the caller to present; null from a service
    // that has none to show (the default).
    virtual std::shared_ptr<UIKit::ViewController> MakeSignInViewController() { return nullptr; }
    virtual void LoadPhoto(const std::string& playerID, PhotoHandler handler) = 0;
    virtual void LoadFriends(std::function<void(const std::vector<std::string>& ids, const Error* error)> handler) = 0;
    virtual void LoadPlayers(const std::vector<std::string>& ids,
                             std::function<void(const std::vector<Player>& players, const Error* error)> handler) = 0;

    virtual void LoadAchievementDescriptions(
        std::function<void(const std::vector<AchievementDescription>& descriptions, const Error* error)> handler) = 0;
    virtual void LoadAchievementImage(const std::string& identifier, PhotoHandler handler) = 0;
    virtual void LoadAchievements(
        std::function<void(const std::vector<Achievement>& achievements, const Error* error)> handler) = 0;
    virtual void ReportAchievement(const Achievement& achievement, ErrorHandler handler) = 0;
    virtual void ResetAchievements(ErrorHandler handler) = 0;
    virtual void ReportScore(const Score& score, ErrorHandler handler) = 0;
    virtual std::unique_ptr<Leaderboard> MakeLeaderboard() = 0;

    // The system's screens; this host has none to show, so they only count.
    virtual void ShowAchievementsScreen() = 0;
    virtual void ShowLeaderboardScreen(const std::string& category, int32_t timeScope) = 0;
    // The screens as view controllers (GameCenterScreens.h) for the caller to present; null
    // from a service that makes none (the default).
    virtual std::shared_ptr<LeaderboardViewController> MakeLeaderboardViewController() { return nullptr; }
    virtual std::shared_ptr<AchievementViewController> MakeAchievementViewController() { return nullptr; }
};

// Where the service comes from: the factory returns null when Game Center is absent (the
// default). Tests install a scripted one.
using GameKitFactory = std::shared_ptr<GameKitService> (*)();
void SetGameKitFactory(GameKitFactory factory);
std::shared_ptr<GameKitService> LoadGameKit();

} // namespace GameKit
