#pragma once
// A Game Center whose player, friends, achievements and scores a test sets. Completions
// run at once on the calling thread, or, with deferCompletions, wait until the test runs
// them (on its thread or a thread of its own). Records what was reported.

#include "platform/gamekit/GameCenterScreens.h"
#include "platform/gamekit/GameKit.h"

#include <map>
#include <mutex>

namespace GameKit
{

class ScriptedGameKit : public GameKitService, public std::enable_shared_from_this<ScriptedGameKit>
{
public:
    std::string systemVersion = "9.0";
    bool authenticated = false;
    // Authenticate signs the player in unless this is set.
    bool refuseSignIn = false;
    // When set, Authenticate of a player not signed in asks for this screen instead.
    std::shared_ptr<UIKit::ViewController> signInScreen;
    std::string alias = "Player One";
    std::string playerID = "G:1";
    bool underage = false;
    std::map<std::string, Photo> photos; // by player ID; missing photos fail
    std::vector<std::string> friendIDs;
    std::map<std::string, Player> players;
    std::vector<AchievementDescription> descriptions;
    std::map<std::string, Photo> achievementImages;
    std::vector<Achievement> achievements;
    LeaderboardResult leaderboardResult;
    std::optional<Error> failLoads; // every load fails with this error when set
    bool deferCompletions = false;

    std::vector<Achievement> reportedAchievements;
    std::vector<Score> reportedScores;
    std::vector<LeaderboardQuery> leaderboardQueries;
    int resets = 0;
    int achievementScreens = 0;
    int leaderboardScreens = 0;

    // Runs the waiting completions (and those they queue) in order; returns how many ran.
    size_t RunPending();
    size_t PendingCount() const;

    std::string SystemVersion() const override { return systemVersion; }
    bool IsAuthenticated() const override { return authenticated; }
    std::string LocalAlias() const override { return authenticated ? alias : std::string(); }
    std::string LocalPlayerID() const override { return authenticated ? playerID : std::string(); }
    bool IsUnderage() const override { return underage; }
    void Authenticate(std::function<void(bool, const Error*)> handler) override;
    std::shared_ptr<UIKit::ViewController> MakeSignInViewController() override { return signInScreen; }
    void LoadPhoto(const std::string& id, PhotoHandler handler) override;
    void LoadFriends(std::function<void(const std::vector<std::string>&, const Error*)> handler) override;
    void LoadPlayers(const std::vector<std::string>& ids,
                     std::function<void(const std::vector<Player>&, const Error*)> handler) override;
    void LoadAchievementDescriptions(
        std::function<void(const std::vector<AchievementDescription>&, const Error*)> handler) override;
    void LoadAchievementImage(const std::string& identifier, PhotoHandler handler) override;
    void LoadAchievements(std::function<void(const std::vector<Achievement>&, const Error*)> handler) override;
    void ReportAchievement(const Achievement& achievement, ErrorHandler handler) override;
    void ResetAchievements(ErrorHandler handler) override;
    void ReportScore(const Score& score, ErrorHandler handler) override;
    std::unique_ptr<Leaderboard> MakeLeaderboard() override;
    void ShowAchievementsScreen() override { ++achievementScreens; }
    void ShowLeaderboardScreen(const std::string&, int32_t) override { ++leaderboardScreens; }
    std::shared_ptr<LeaderboardViewController> MakeLeaderboardViewController() override;
    std::shared_ptr<AchievementViewController> MakeAchievementViewController() override;
    // The screens made, oldest first; kept alive here as the system keeps its own.
    std::vector<std::shared_ptr<LeaderboardViewController>> leaderboardViews;
    std::vector<std::shared_ptr<AchievementViewController>> achievementViews;
    // The player finishes the newest screen of that kind that is shown, the leaderboard
    // after switching it to this category and scope. False when none is shown.
    bool CloseLeaderboard(const std::string& category, int32_t timeScope);
    bool CloseAchievements();

    // Queues or runs one completion as the settings say.
    void Complete(std::function<void()> completion);

private:
    mutable std::mutex m_Lock;
    std::vector<std::function<void()>> m_Pending;
};

// Makes LoadGameKit hand out this service; null restores "not available".
void InstallScriptedGameKit(std::shared_ptr<ScriptedGameKit> service);

} // namespace GameKit
