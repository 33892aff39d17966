/*
 * Connects the script side with the platform's GameKit service. Requests go out through Service(),
 * and their completions come back through OnMainThread, where results become records and textures
 * for the script target. Data goes to the target directly, while many closing callbacks wait in
 * s_GameCenterQueue, from which RunNextGameCenterCallback runs one per call. The shared state is
 * created on first use, and that use must be on the main thread because it records the thread's
 * id.
 */
#include "Runtime/Platform/GameCenter.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/gamekit/GameKit.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace
{
struct GameCenterState
{
    std::shared_ptr<GameKit::GameKitService> service;
    // True when GameKit was found and the system version is at least 4.1; Service() returns null
    // otherwise.
    bool supported = false;
    // Instance id of the signed-in player's texture; 0 means none has been made yet.
    int32_t localPlayerImage = 0;
    std::thread::id mainThread;
    // Last known progress by achievement identifier, used to drop reports that would not raise it.
    std::map<std::string, GameKit::Achievement> achievementCache;
    // Set once a list has been loaded, even an empty one, so an empty cache is not mistaken for a
    // missing one.
    bool hasAchievementCache = false;
    bool showDefaultBanner = false;
};

struct GameCenterQueueEntry
{
    std::function<void()> run;
    // A completion moved from another thread; these run before the frame's queued callback.
    bool moved = false;
};

// The callbacks waiting for the main thread, run one queued callback a frame.
using GameCenterCallbackQueue = std::deque<GameCenterQueueEntry>;

std::unique_ptr<GameCenterState> s_GameCenter;
// Guards s_GameCenterQueue, which completion handlers may fill from other threads. It is recursive
// because callbacks run while it is held and may queue more.
std::recursive_mutex s_GameCenterQueueLock;
GameCenterCallbackQueue s_GameCenterQueue;
// Not owned. While it is null, callbacks are dropped and textures come out as 0.
GameCenterScriptTarget* s_GameCenterTarget = nullptr;

// Numeric comparison of dotted versions ("10.2" is above "4.1").
bool VersionAtLeast(const std::string& version, const char* minimum)
{
    const char* a = version.c_str();
    const char* b = minimum;
    for (;;)
    {
        // A part that has run out parses as 0, so "5" against "5.0" compares 5 with 5, then 0 with
        // 0, and counts as equal.
        char* endA = nullptr;
        char* endB = nullptr;
        const long x = std::strtol(a, &endA, 10);
        const long y = std::strtol(b, &endB, 10);
        // The first differing part decides, whatever follows it.
        if (x != y)
            return x > y;
        const bool moreA = *endA == '.';
        const bool moreB = *endB == '.';
        if (!moreA && !moreB)
            return true;
        a = moreA ? endA + 1 : endA;
        b = moreB ? endB + 1 : endB;
    }
}

// The GameKit framework, looked up once with the state; null where it is missing.
std::shared_ptr<GameKit::GameKitService> LoadGameKitClasses()
{
    return GameKit::LoadGameKit();
}

// Whichever thread gets here first is taken for the main thread from then on, and OnMainThread
// compares against it.
GameCenterState& GetGameCenter()
{
    if (!s_GameCenter)
    {
        s_GameCenter = std::make_unique<GameCenterState>();
        s_GameCenter->mainThread = std::this_thread::get_id();
        s_GameCenter->service = LoadGameKitClasses();
        s_GameCenter->supported =
            s_GameCenter->service != nullptr && VersionAtLeast(s_GameCenter->service->SystemVersion(), "4.1");
    }
    return *s_GameCenter;
}

// The gate for requests: null when GameKit is missing or too old. The first call also creates the
// state.
GameKit::GameKitService* Service()
{
    GameCenterState& gc = GetGameCenter();
    return gc.supported ? gc.service.get() : nullptr;
}

bool AtLeastVersion5()
{
    GameKit::GameKitService* service = Service();
    return service != nullptr && VersionAtLeast(service->SystemVersion(), "5.0");
}

// Runs work on the main thread: now when called there, else from the next frame's queue pass.
void OnMainThread(std::function<void()> work)
{
    if (std::this_thread::get_id() == GetGameCenter().mainThread)
    {
        // Runs in place, so a completion delivered on the main thread has taken full effect when
        // this returns.
        work();
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(s_GameCenterQueueLock);
    s_GameCenterQueue.push_back(GameCenterQueueEntry{std::move(work), true});
}

void InvokeGameCenterCallback(const char* method)
{
    if (s_GameCenterTarget != nullptr)
        s_GameCenterTarget->Invoke(method);
}

void InvokeGameCenterCallback(const char* method, int32_t value)
{
    if (s_GameCenterTarget != nullptr)
        s_GameCenterTarget->Invoke(method, value);
}

// Copies of what a completion handler hands over, valid past the handler.
struct PhotoResult
{
    std::optional<GameKit::Photo> photo;
    bool error = false;
};

// Reduces the error to a flag, since the texture choice depends only on whether there was one.
PhotoResult CopyPhoto(const GameKit::Photo* photo, const GameKit::Error* error)
{
    PhotoResult result;
    if (photo != nullptr)
        result.photo = *photo;
    result.error = error != nullptr;
    return result;
}

// A new blank 76 x 76 texture (its instance id; 0 without the managed side).
int32_t BlankPlayerImage()
{
    return s_GameCenterTarget != nullptr ? s_GameCenterTarget->MakeTexture(nullptr) : 0;
}

// A new texture of the image's size filled from its PNG bytes; a null image gives 0 x 0.
int32_t LoadImageIntoTexture(const GameKit::Photo* image)
{
    if (s_GameCenterTarget == nullptr)
        return 0;
    // An empty photo is passed instead of null, because a null argument to MakeTexture asks for
    // the blank player image.
    const GameKit::Photo empty;
    return s_GameCenterTarget->MakeTexture(image != nullptr ? image : &empty);
}

// The texture of a photo; a missing photo gives the blank image after an error, an empty one otherwise.
int32_t TextureOfPhoto(const PhotoResult& result)
{
    if (result.photo)
        return LoadImageIntoTexture(&*result.photo);
    return result.error ? BlankPlayerImage() : LoadImageIntoTexture(nullptr);
}

// Drops the fraction toward zero, so 1.9 becomes 1. Going through 64 bits avoids converting a
// double straight to an int32_t it may not fit.
int32_t Seconds(double secondsSince1970)
{
    return static_cast<int32_t>(static_cast<int64_t>(secondsSince1970));
}

// A date as its description prints it: "YYYY-MM-DD HH:MM:SS +0000", in UTC, whole seconds.
std::string DateText(double secondsSince1970)
{
    // Rounds down rather than toward zero, so half a second before 1970 prints as 23:59:59 of the
    // day before.
    const std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm utc{};
    // Stays empty when the time cannot be broken down.
    char text[64] = "";
    if (gmtime_r(&t, &utc) != nullptr)
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &utc);
    return text;
}

// The values are matched by position, so their order has to follow the fields of GcScoreData.
GcScoreData FillScoreRecord(const GameKit::Score& score)
{
    return GcScoreData{score.category, score.value, Seconds(score.date), score.formattedValue, score.playerID,
                       score.rank};
}

// Keeps the order of the result and logs each score on the way; no scores give an empty list.
std::vector<GcScoreData> ScoreRecords(const GameKit::LeaderboardResult& result)
{
    std::vector<GcScoreData> records;
    int index = 0;
    for (const GameKit::Score& score : result.scores)
    {
        ConsolePrintf("Nr %d: %s - %s - %s\n", index++, score.playerID.c_str(), score.formattedValue.c_str(),
                      DateText(score.date).c_str());
        records.push_back(FillScoreRecord(score));
    }
    return records;
}

// The player side's loading of friends (condition 1) and other users (condition 0).
namespace PlayerWrapper
{
// Queued rather than invoked, so the script side hears of completion in a later queue pass, after
// the records have been set.
void TriggerCallback(int condition)
{
    if (condition == 1)
        QueueGameCenterCallback("TriggerFriendsCallbackWrapper", 1);
    else
        QueueGameCenterCallback("TriggerUsersCallbackWrapper");
}

// Runs in two passes: first the count and the profile records go to the target, then the photos
// are requested. The final callback waits for the last photo, or is queued at once when no photos
// are requested. Must run on the main thread, since it calls the target directly.
void GameCenterLoadUsers(const std::vector<GameKit::Player>& players, int condition)
{
    const auto count = static_cast<int32_t>(players.size());
    InvokeGameCenterCallback(condition == 1 ? "ClearFriends" : "ClearUsers", count);
    // From version 5.0 photos are loaded separately, and the record starts with image 0; below
    // that each player gets a blank texture in the record itself.
    const bool photos = AtLeastVersion5();
    for (int32_t i = 0; i < count; ++i)
    {
        GcUserProfileData profile{players[i].alias, players[i].playerID, players[i].isFriend ? 1 : 0, 0};
        if (!photos)
            profile.image = BlankPlayerImage();
        if (s_GameCenterTarget != nullptr)
            s_GameCenterTarget->InvokeUser(condition == 1 ? "SetFriends" : "SetUser", profile, i);
    }
    if (!photos || count == 0)
    {
        TriggerCallback(condition);
        return;
    }
    // Each load counts its own photos, so overlapping loads cannot trigger each other.
    auto arrived = std::make_shared<int32_t>(0);
    for (int32_t i = 0; i < count; ++i)
    {
        // Photos may arrive in any order; the captured index ties each one to its player.
        Service()->LoadPhoto(players[i].playerID, [arrived, count, condition, i](const GameKit::Photo* photo,
                                                                                  const GameKit::Error* error) {
            // Moving to the main thread makes the texture calls possible there and lets the shared
            // counter be a plain integer.
            OnMainThread([arrived, count, condition, i, result = CopyPhoto(photo, error)] {
                const int32_t texture = TextureOfPhoto(result);
                if (s_GameCenterTarget != nullptr)
                    s_GameCenterTarget->InvokeTexture(condition == 1 ? "SetFriendImage" : "SetUserImage", texture, i);
                // A failed photo counts too, otherwise one error would hold back the callback for
                // good. With three players the third arrival triggers it.
                if (++*arrived == count)
                    TriggerCallback(condition);
            });
        });
    }
}

// An empty list completes without asking the platform. Without the service nothing is requested
// and no callback is queued.
void LoadUsers(const std::vector<std::string>& ids, int condition)
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    if (ids.empty())
    {
        TriggerCallback(condition);
        return;
    }
    service->LoadPlayers(ids, [condition](const std::vector<GameKit::Player>& players, const GameKit::Error* error) {
        OnMainThread([condition, players, failed = error != nullptr] {
            // A failure and an empty answer both go straight to the final callback; the target's
            // clear method is not called, so it is not told to drop its earlier list.
            if (failed || players.empty())
                TriggerCallback(condition);
            else
                GameCenterLoadUsers(players, condition);
        });
    });
}

// Needs a non-null Service(); GameCenterLoadFriends ensures that by checking authentication first.
// The error is not inspected: the identifiers go to LoadUsers, which completes at once if there
// are none.
void LoadFriends()
{
    Service()->LoadFriends([](const std::vector<std::string>& ids, const GameKit::Error*) {
        OnMainThread([ids] { LoadUsers(ids, 1); });
    });
}
} // namespace PlayerWrapper

// The caller must have checked that the service exists. The completion may run on any thread,
// because queueing takes the lock itself.
void ReportAchievement(const GameKit::Achievement& achievement)
{
    Service()->ReportAchievement(achievement, [](const GameKit::Error* error) {
        QueueGameCenterCallback("ProgressCallbackWrapper", error != nullptr ? 0 : 1);
    });
}

namespace AchievementWrapper
{
void ReportProgressWithCache(double progress, const std::string& identifier)
{
    GameCenterState& gc = GetGameCenter();
    auto found = gc.achievementCache.find(identifier);
    if (found != gc.achievementCache.end())
    {
        GameKit::Achievement& cached = found->second;
        // Only a real increase is sent. With 40 cached, 60 is stored and reported, while 40 or 30
        // just queues a 0 result; once the cache holds 100 nothing more goes out.
        if (cached.percentComplete < 100.0 && cached.percentComplete < progress)
        {
            cached.percentComplete = progress;
            ReportAchievement(cached);
        }
        else
            QueueGameCenterCallback("ProgressCallbackWrapper", 0);
        return;
    }
    GameKit::Achievement achievement;
    achievement.identifier = identifier;
    achievement.percentComplete = progress;
    // The banner choice is applied when an achievement is first seen here, and only from version
    // 5.0; cached entries keep the flag they were stored with.
    if (AtLeastVersion5())
        achievement.showsCompletionBanner = gc.showDefaultBanner;
    gc.achievementCache[identifier] = achievement;
    ReportAchievement(achievement);
}

} // namespace AchievementWrapper

// Replaces the whole cache. If an identifier appears twice, the later entry wins.
void FillAchievementCache(const std::vector<GameKit::Achievement>& achievements)
{
    GameCenterState& gc = GetGameCenter();
    gc.achievementCache.clear();
    for (const GameKit::Achievement& achievement : achievements)
        gc.achievementCache[achievement.identifier] = achievement;
    gc.hasAchievementCache = true;
}
} // namespace

// The target must outlive its use here; pass null before destroying it.
void SetGameCenterScriptTarget(GameCenterScriptTarget* target)
{
    s_GameCenterTarget = target;
}

// Answers at once with 0 when there is no service and with 1 when the player is already signed in.
// Otherwise the answer is queued after the platform's reply, and a reply asking for a login queues
// nothing.
void GameCenterAuthenticate()
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
    {
        InvokeGameCenterCallback("AuthenticateCallbackWrapper", 0);
        return;
    }
    if (service->IsAuthenticated())
    {
        InvokeGameCenterCallback("AuthenticateCallbackWrapper", 1);
        return;
    }
    service->Authenticate([](bool needsLogin, const GameKit::Error*) {
        OnMainThread([needsLogin] {
            GameKit::GameKitService* gk = Service();
            // This host has no login screen to present; the player signs in elsewhere.
            if (needsLogin || gk == nullptr)
                return;
            if (!gk->IsAuthenticated())
            {
                QueueGameCenterCallback("AuthenticateCallbackWrapper", 0);
                return;
            }
            // The photo is fetched before success is announced, so localPlayerImage is set by the
            // time the script side reacts. A photo error does not turn success into failure; it
            // only selects the blank image.
            gk->LoadPhoto(gk->LocalPlayerID(), [](const GameKit::Photo* photo, const GameKit::Error* error) {
                OnMainThread([result = CopyPhoto(photo, error)] {
                    GetGameCenter().localPlayerImage = TextureOfPhoto(result);
                    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1);
                });
            });
        });
    });
}

bool GameCenterIsAuthenticated()
{
    GameKit::GameKitService* service = Service();
    return service != nullptr && service->IsAuthenticated();
}

std::string GameCenterUserName()
{
    GameKit::GameKitService* service = Service();
    return service != nullptr ? service->LocalAlias() : std::string();
}

std::string GameCenterUserID()
{
    GameKit::GameKitService* service = Service();
    return service != nullptr ? service->LocalPlayerID() : std::string();
}

bool GameCenterIsUnderage()
{
    GameKit::GameKitService* service = Service();
    return service != nullptr && service->IsUnderage();
}

// The stored image is returned only while the player is signed in and an image exists. In every
// other case a new blank texture is made and takes its place.
int32_t GameCenterUserImage()
{
    GameCenterState& gc = GetGameCenter();
    if (GameCenterIsAuthenticated() && gc.localPlayerImage != 0)
        return gc.localPlayerImage;
    gc.localPlayerImage = BlankPlayerImage();
    return gc.localPlayerImage;
}

void GameCenterLoadFriends()
{
    // Being authenticated implies a non-null service, which LoadFriends dereferences without a
    // check.
    if (!GameCenterIsAuthenticated())
    {
        InvokeGameCenterCallback("FriendsCallbackWrapper", 0);
        return;
    }
    PlayerWrapper::LoadFriends();
}

void GameCenterRequestUsers(const std::vector<std::string>& ids)
{
    PlayerWrapper::LoadUsers(ids, 0);
}

namespace
{
namespace AchievementWrapper
{
// Sends the records with image 0 first and fills in the images as they load. The closing callback
// is queued once after the last image, or right away when the load failed or returned nothing.
void GameCenterLoadAchievementDescriptions()
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    service->LoadAchievementDescriptions(
        [](const std::vector<GameKit::AchievementDescription>& descriptions, const GameKit::Error* error) {
            OnMainThread([descriptions, error = error != nullptr ? error->localizedDescription : std::string(),
                          failed = error != nullptr] {
                if (failed)
                {
                    ConsolePrintf("Failed to load achievement descriptions %s\n", error.c_str());
                    // Both calls are queued, so the clear and the trigger run in this order in
                    // separate queue passes.
                    QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                    QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                    return;
                }
                const auto count = static_cast<int32_t>(descriptions.size());
                // Called directly because the records set below depend on it having run.
                InvokeGameCenterCallback("ClearAchievementDescriptions", count);
                if (count == 0)
                {
                    QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                    return;
                }
                auto arrived = std::make_shared<int32_t>(0);
                for (int32_t i = 0; i < count; ++i)
                {
                    const GameKit::AchievementDescription& d = descriptions[i];
                    const GcAchievementDescriptionData record{d.identifier,
                                                              d.title,
                                                              0,
                                                              d.achievedDescription,
                                                              d.unachievedDescription,
                                                              d.hidden ? 1 : 0,
                                                              d.maximumPoints};
                    if (s_GameCenterTarget != nullptr)
                        s_GameCenterTarget->InvokeDescription("SetAchievementDescription", record, i);
                    Service()->LoadAchievementImage(
                        d.identifier, [arrived, count, i](const GameKit::Photo* photo, const GameKit::Error* e) {
                            OnMainThread([arrived, count, i, result = CopyPhoto(photo, e)] {
                                // After an error the record keeps image 0, but the arrival is
                                // still counted so the callback is not held up.
                                if (!result.error && s_GameCenterTarget != nullptr)
                                    s_GameCenterTarget->InvokeTexture("SetAchievementDescriptionImage",
                                                                      TextureOfPhoto(result), i);
                                if (++*arrived == count)
                                    QueueGameCenterCallback("TriggerAchievementDescriptionCallback");
                            });
                        });
                }
            });
        });
}

// One record per achievement, handed to the platform through "AchievementCallbackWrapper".
void GameCenterAchievementsLoaded(const std::vector<GameKit::Achievement>& achievements)
{
    std::vector<GcAchievementData> records;
    int index = 0;
    for (const GameKit::Achievement& a : achievements)
    {
        ConsolePrintf("Nr %d: %s - %d - %s\n", index++, a.identifier.c_str(), a.completed ? 1 : 0,
                      DateText(a.lastReportedDate).c_str());
        records.push_back(GcAchievementData{a.identifier, a.percentComplete, a.completed ? 1 : 0, a.hidden ? 1 : 0,
                                            Seconds(a.lastReportedDate)});
    }
    if (s_GameCenterTarget != nullptr)
        s_GameCenterTarget->InvokeAchievements("AchievementCallbackWrapper", records);
}

void LoadAchievements()
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    service->LoadAchievements([](const std::vector<GameKit::Achievement>& achievements, const GameKit::Error* error) {
        OnMainThread([achievements, error = error != nullptr ? error->localizedDescription : std::string(),
                      failed = error != nullptr] {
            if (failed)
            {
                ConsolePrintf("Failed to load achievements %s\n", error.c_str());
                // The wrapper is called with an empty list, so a failed load still reaches the
                // script side.
                GameCenterAchievementsLoaded({});
                return;
            }
            // Filled before the target is called, so progress reported from inside that callback
            // already finds the cache.
            FillAchievementCache(achievements);
            GameCenterAchievementsLoaded(achievements);
        });
    });
}

// Progress is compared with the platform's own list before it is sent, so the first report loads
// that list and goes on from the completion. Later reports use the cache directly.
void ReportProgress(double progress, const std::string& identifier)
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    if (GetGameCenter().hasAchievementCache)
    {
        AchievementWrapper::ReportProgressWithCache(progress, identifier);
        return;
    }
    service->LoadAchievements(
        [identifier, progress](const std::vector<GameKit::Achievement>& achievements, const GameKit::Error* error) {
            if (error != nullptr)
                return;
            OnMainThread([identifier, progress, achievements] {
                FillAchievementCache(achievements);
                AchievementWrapper::ReportProgressWithCache(progress, identifier);
            });
        });
}

void ShowAchievementsUI()
{
    if (GameKit::GameKitService* service = Service())
        service->ShowAchievementsScreen();
}
} // namespace AchievementWrapper

namespace LeaderboardWrapper
{
// An empty category shows the default leaderboard.
void ShowLeaderboardUI(const std::string& category, int32_t timeScope)
{
    if (GameKit::GameKitService* service = Service())
        service->ShowLeaderboardScreen(category, timeScope);
}
} // namespace LeaderboardWrapper
} // namespace

void GameCenterRequestAchievementDescriptions()
{
    AchievementWrapper::GameCenterLoadAchievementDescriptions();
}

void GameCenterRequestAchievements()
{
    AchievementWrapper::LoadAchievements();
}

void GameCenterReportProgress(const std::string& identifier, double progress)
{
    AchievementWrapper::ReportProgress(progress, identifier);
}

void GameCenterReportScore(int64_t score, const std::string& category)
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    GameKit::Score report;
    report.category = category;
    report.value = score;
    service->ReportScore(report, [](const GameKit::Error* error) {
        QueueGameCenterCallback("ScoreCallbackWrapper", error != nullptr ? 0 : 1);
    });
}

// Asks for a single score, the one at rank 1, since the range starts at 1 and has length 1.
void GameCenterLoadScores(const std::string& category)
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    std::shared_ptr<GameKit::Leaderboard> leaderboard = service->MakeLeaderboard();
    GameKit::LeaderboardQuery query;
    query.category = category;
    query.timeScope = 2;
    query.rangeLocation = 1;
    query.rangeLength = 1;
    // The request lives until its completion has run.
    leaderboard->Load(query, [leaderboard](const GameKit::LeaderboardResult& result, const GameKit::Error* error) {
        OnMainThread([leaderboard, result, error = error != nullptr ? error->localizedDescription : std::string(),
                      failed = error != nullptr] {
            // Stays empty after a failure, and the callback is still made, so the script side gets
            // an answer either way.
            std::vector<GcScoreData> records;
            if (failed)
                ConsolePrintf("Failed to load scores %s\n", error.c_str());
            else
                records = ScoreRecords(result);
            if (s_GameCenterTarget != nullptr)
                s_GameCenterTarget->InvokeScores("ScoreLoaderCallbackWrapper", records);
        });
    });
}

void GameCenterShowAchievementsUI()
{
    AchievementWrapper::ShowAchievementsUI();
}

void GameCenterShowLeaderboardUI()
{
    LeaderboardWrapper::ShowLeaderboardUI(std::string(), 2);
}

void GameCenterShowSpecificLeaderboardUI(const std::string& category, int32_t timeScope)
{
    LeaderboardWrapper::ShowLeaderboardUI(category, timeScope);
}

void GameCenterResetAllAchievements()
{
    GameKit::GameKitService* service = Service();
    if (service == nullptr)
        return;
    service->ResetAchievements([](const GameKit::Error* error) {
        QueueGameCenterCallback("TriggerResetAchievementCallback", error != nullptr ? 0 : 1);
    });
}

void GameCenterSetShowDefaultBanner(bool show)
{
    GetGameCenter().showDefaultBanner = show;
}

bool GameCenterShowsDefaultBanner()
{
    return GetGameCenter().showDefaultBanner;
}

// The caller owns the loader and ends it with GameCenterScoreLoaderDispose. The owner pointer is
// not used here beyond being handed back to the target with the results.
GameCenterScoreLoader* GameCenterCreateScoreLoader(void* owner)
{
    auto* loader = new GameCenterScoreLoader();
    loader->owner = owner;
    return loader;
}

namespace
{
void LoadForLoader(GameCenterScoreLoader* loader, const GameKit::LeaderboardQuery& query)
{
    GameKit::GameKitService* service = Service();
    if (loader == nullptr || service == nullptr)
        return;
    // Each load gets a fresh leaderboard, which replaces the one IsLoading asks about; an earlier
    // request stays alive through its own completion.
    loader->leaderboard = service->MakeLeaderboard();
    std::shared_ptr<GameKit::Leaderboard> request = loader->leaderboard;
    // The completion holds copies of the alive flag and the owner instead of the loader pointer,
    // so the loader may be deleted while the request is running.
    request->Load(query, [request, alive = loader->alive, owner = loader->owner](
                             const GameKit::LeaderboardResult& result, const GameKit::Error* error) {
        OnMainThread([request, alive, owner, result, error = error != nullptr ? error->localizedDescription : std::string(),
                      failed = error != nullptr] {
            // A loader disposed meanwhile has no managed object left to fill.
            if (!*alive)
                return;
            if (failed)
            {
                ConsolePrintf("Failed to load scores %s\n", error.c_str());
                // Only the result 0 is queued; the owner's scores are not touched.
                QueueGameCenterCallback("LeaderboardCallbackWrapper", 0);
                return;
            }
            const std::vector<GcScoreData> records = ScoreRecords(result);
            if (s_GameCenterTarget != nullptr)
            {
                s_GameCenterTarget->SetLeaderboardScores(owner, records);
                // The local player's score is optional and is left unset when the result has none.
                if (result.localPlayerScore)
                    s_GameCenterTarget->SetLeaderboardLocalScore(owner, FillScoreRecord(*result.localPlayerScore));
                s_GameCenterTarget->SetLeaderboardMaxRange(owner, result.maxRange);
                s_GameCenterTarget->SetLeaderboardTitle(owner, result.title);
            }
            // Queued after the owner has been filled, so the data is in place when the callback
            // runs.
            QueueGameCenterCallback("LeaderboardCallbackWrapper", 1);
        });
    });
}
} // namespace

// Clears the player list of an earlier load, so a reused loader does not stay limited to those
// players.
void GameCenterScoreLoader::Init()
{
    withUsers = false;
    users.clear();
}

void GameCenterScoreLoader::InitWithUsers(const std::vector<std::string>& playerIDs)
{
    withUsers = true;
    users = playerIDs;
}

void GameCenterScoreLoader::Load(const std::string& category, int32_t from, int32_t count, int32_t userScope,
                                 int32_t timeScope)
{
    GameKit::LeaderboardQuery query;
    query.category = category;
    query.timeScope = timeScope;
    query.playerScope = userScope;
    query.rangeLocation = from;
    query.rangeLength = count;
    // Without a player list the query relies on the player scope and the range alone.
    if (withUsers)
        query.playerIDs = users;
    LoadForLoader(this, query);
}

bool GameCenterScoreLoader::IsLoading() const
{
    return leaderboard && leaderboard->IsLoading();
}

// Drops the loader's own reference. A request still running keeps its leaderboard alive through
// its completion.
void GameCenterScoreLoader::Release()
{
    leaderboard.reset();
}

void GameCenterScoreLoaderLoad(GameCenterScoreLoader* loader, const std::string& category, int32_t from,
                               int32_t count, int32_t playerScope, int32_t timeScope)
{
    if (loader == nullptr)
        return;
    loader->Init();
    loader->Load(category, from, count, playerScope, timeScope);
}

void GameCenterScoreLoaderLoadWithUsers(GameCenterScoreLoader* loader, const std::string& category,
                                        int32_t timeScope, const std::vector<std::string>& ids)
{
    if (loader == nullptr)
        return;
    loader->InitWithUsers(ids);
    // With explicit players the range is fixed to ten scores starting at 1, and the player scope
    // is 0.
    loader->Load(category, 1, 10, 0, timeScope);
}

bool GameCenterScoreLoaderLoading(const GameCenterScoreLoader* loader)
{
    return loader != nullptr && loader->IsLoading();
}

// The flag is shared with pending completions, which read it after the loader is gone; that is why
// it is cleared before the delete.
void GameCenterScoreLoaderDispose(GameCenterScoreLoader* loader)
{
    if (loader == nullptr)
        return;
    *loader->alive = false;
    delete loader;
}

// Can be called from any thread. The method name is kept as a pointer, not copied, so it must live
// until the callback runs; string literals do.
void QueueGameCenterCallback(const char* method, int32_t value)
{
    std::lock_guard<std::recursive_mutex> guard(s_GameCenterQueueLock);
    s_GameCenterQueue.push_back(GameCenterQueueEntry{[method, value] {
                                                         // kGameCenterNoArgument selects the call without an
                                                         // argument, so it cannot be passed on as a real
                                                         // value.
                                                         if (value == kGameCenterNoArgument)
                                                             InvokeGameCenterCallback(method);
                                                         else
                                                             InvokeGameCenterCallback(method, value);
                                                     },
                                                     false});
}

// Call once a frame on the main thread. With two moved completions followed by queued callbacks A
// and B, one call runs both completions and A, and leaves B for the next.
void RunNextGameCenterCallback()
{
    // The lock is held while the managed side runs; it is recursive, so the managed side
    // may queue again from here.
    // What the run queues waits for a later frame.
    std::lock_guard<std::recursive_mutex> guard(s_GameCenterQueueLock);
    // The size is taken once, so entries added during the run are not counted. The empty test
    // covers a callback that clears the queue.
    for (size_t waiting = s_GameCenterQueue.size(); waiting > 0 && !s_GameCenterQueue.empty(); --waiting)
    {
        // The entry leaves the queue before it runs, so its callback can add to or clear the queue
        // without touching the entry being run.
        GameCenterQueueEntry entry = std::move(s_GameCenterQueue.front());
        s_GameCenterQueue.pop_front();
        entry.run();
        if (!entry.moved)
            break;
    }
}

size_t GetQueuedGameCenterCallbackCount()
{
    std::lock_guard<std::recursive_mutex> guard(s_GameCenterQueueLock);
    return s_GameCenterQueue.size();
}

// Dropping the state makes the next use look up GameKit again and record the calling thread as the
// main one.
void ResetGameCenterForTests()
{
    {
        std::lock_guard<std::recursive_mutex> guard(s_GameCenterQueueLock);
        s_GameCenterQueue.clear();
    }
    s_GameCenter.reset();
    s_GameCenterTarget = nullptr;
}
