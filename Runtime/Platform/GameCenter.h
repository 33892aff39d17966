#pragma once
// The engine's Game Center layer under the managed Game Center platform: sign-in, the
// local player, friends and users, achievements and their descriptions, scores and
// leaderboards over platform/gamekit. Results reach the managed side by method name,
// either at once or through the callback queue the player loop drains one entry per
// frame. GameKit completions that arrive on other threads are moved to the main thread
// through the same queue (taken under its lock, run outside it), so every managed call
// runs on the main thread. Entry points: main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameKit
{
struct Photo;
class Leaderboard;
}

struct GcUserProfileData
{
    std::string userName;
    std::string userID;
    int32_t isFriend = 0;
    int32_t image = 0; // texture instance id, 0 none
};

struct GcAchievementDescriptionData
{
    std::string identifier;
    std::string title;
    int32_t image = 0;
    std::string achievedDescription;
    std::string unachievedDescription;
    int32_t hidden = 0;
    int32_t points = 0;
};

struct GcAchievementData
{
    std::string identifier;
    double percentCompleted = 0.0;
    int32_t completed = 0;
    int32_t hidden = 0;
    int32_t lastReportedDate = 0;
};

struct GcScoreData
{
    std::string category;
    int64_t value = 0;
    int32_t date = 0;
    std::string formattedValue;
    std::string playerID;
    int32_t rank = 0;
};

// The managed side as this layer calls it: static methods of the Game Center platform by
// name, methods of one managed leaderboard loader, and textures made from images. The
// scripting layer installs it; without one results are dropped. Main thread.
class GameCenterScriptTarget
{
public:
    virtual ~GameCenterScriptTarget() = default;
    virtual void Invoke(const char* method) = 0;
    virtual void Invoke(const char* method, int32_t value) = 0;
    virtual void InvokeUser(const char* method, const GcUserProfileData& user, int32_t index) = 0;
    virtual void InvokeTexture(const char* method, int32_t texture, int32_t index) = 0;
    virtual void InvokeDescription(const char* method, const GcAchievementDescriptionData& d, int32_t index) = 0;
    virtual void InvokeAchievements(const char* method, const std::vector<GcAchievementData>& achievements) = 0;
    virtual void InvokeScores(const char* method, const std::vector<GcScoreData>& scores) = 0;
    // "SetScores", "SetLocalScore", "SetMaxRange" and "SetTitle" on a loader object.
    virtual void SetLeaderboardScores(void* owner, const std::vector<GcScoreData>& scores) = 0;
    virtual void SetLeaderboardLocalScore(void* owner, const GcScoreData& score) = 0;
    virtual void SetLeaderboardMaxRange(void* owner, uint32_t maxRange) = 0;
    virtual void SetLeaderboardTitle(void* owner, const std::string& title) = 0;
    // A texture of the image's size filled from its PNG bytes; null gives a blank 76 × 76
    // texture. Returns its instance id.
    virtual int32_t MakeTexture(const GameKit::Photo* photo) = 0;
};
void SetGameCenterScriptTarget(GameCenterScriptTarget* target);

// Player side.
void GameCenterAuthenticate();
bool GameCenterIsAuthenticated();
std::string GameCenterUserName();
std::string GameCenterUserID();
bool GameCenterIsUnderage();
int32_t GameCenterUserImage();
void GameCenterLoadFriends();
void GameCenterRequestUsers(const std::vector<std::string>& ids);

// Achievements and scores.
void GameCenterRequestAchievementDescriptions();
void GameCenterRequestAchievements();
void GameCenterReportProgress(const std::string& identifier, double progress);
void GameCenterReportScore(int64_t score, const std::string& category);
void GameCenterLoadScores(const std::string& category);
void GameCenterShowAchievementsUI();
void GameCenterShowLeaderboardUI();
void GameCenterShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope);
void GameCenterResetAllAchievements();
void GameCenterSetShowDefaultBanner(bool show);
bool GameCenterShowsDefaultBanner();

// The native side of one managed leaderboard loader: lives from its load until the
// managed loader disposes it; a completion after disposal reaches nobody.
class GameCenterScoreLoader
{
public:
    // A plain request, or one for the given players only; either forgets the other.
    void Init();
    void InitWithUsers(const std::vector<std::string>& playerIDs);
    void SetOwner(void* loaderOwner) { owner = loaderOwner; }
    // Sets the category, first rank, count and scopes on the request and loads; the owner
    // receives the scores, the local score, the range and the title, then
    // "LeaderboardCallbackWrapper" is queued with 1 (0 on failure).
    void Load(const std::string& category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope);
    bool IsLoading() const;
    // Releases the request.
    void Release();

    void* owner = nullptr;
    std::shared_ptr<GameKit::Leaderboard> leaderboard;
    std::vector<std::string> users;
    bool withUsers = false;
    // Cleared by disposal; a completion still on its way then reaches nobody.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};
GameCenterScoreLoader* GameCenterCreateScoreLoader(void* owner);
void GameCenterScoreLoaderLoad(GameCenterScoreLoader* loader, const std::string& category, int32_t from,
                               int32_t count, int32_t playerScope, int32_t timeScope);
void GameCenterScoreLoaderLoadWithUsers(GameCenterScoreLoader* loader, const std::string& category,
                                        int32_t timeScope, const std::vector<std::string>& ids);
bool GameCenterScoreLoaderLoading(const GameCenterScoreLoader* loader);
void GameCenterScoreLoaderDispose(GameCenterScoreLoader* loader);

// The callback queue: a method without argument queues value kNoArgument.
constexpr int32_t kGameCenterNoArgument = -1000;
void QueueGameCenterCallback(const char* method, int32_t value = kGameCenterNoArgument);
// Once per frame: completions moved from other threads, then at most one queued callback.
void RunNextGameCenterCallback();
size_t GetQueuedGameCenterCallbackCount();

// Back to the start state: no service looked up, empty queue and caches (tests).
void ResetGameCenterForTests();
