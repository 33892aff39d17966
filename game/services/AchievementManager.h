#pragma once
// AchievementManager: reports achievements through its platform implementation, the game
// service of the device (Game Center through the engine's social API). ReportIfReached
// serves achievements that unlock at a count: the data table gives the identifier's
// threshold, the caller's test decides, and only then is the report made; an identifier
// the table does not hold answers false. Neither operation remembers earlier reports.
// Main thread.

#include "game/core/Singleton.h"
#include "game/hud/HudDelegates.h"
#include "managed/engine/GameCenterPlatform.h"

// bool (int threshold)
class ThresholdTest : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ThresholdTest, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The device's game service: reports only outside the editor and while the player is
// signed in, keeping the highest progress per identifier in the data table. Sign-in ends by
// raising the class-wide AuthenticationChanged with whether the player is signed in.
class GameCenterAchievements : public System::Object
{
    ZZ_CLASS(GameCenterAchievements, System::Object);

public:
    ZZ_STATIC_FIELD(BoolHandler*, AuthenticationChanged);

    static void add_AuthenticationChanged(BoolHandler* h) { HudEvents::Add(AuthenticationChanged, h); }
    ZZ_METHOD(add_AuthenticationChanged);
    static void remove_AuthenticationChanged(BoolHandler* h) { HudEvents::Remove(AuthenticationChanged, h); }
    ZZ_METHOD(remove_AuthenticationChanged);
    // The sign-in's completion.
    static void OnAuthenticated(bool signedIn);
    ZZ_METHOD(OnAuthenticated);

    // The data table keeps reported progress under this prefix + the identifier, apart
    // from the identifier's threshold record; a complete report also sets the flag of the
    // identifier's own record (made when the table has none), which callers test.
    static constexpr const char* kProgressKeyPrefix = "reported:";

    void ReportProgress(System::String* id, double progress);
    ZZ_METHOD(ReportProgress);
};

class AchievementManager : public Singleton<AchievementManager>
{
    ZZ_CLASS(AchievementManager, Singleton<AchievementManager>);

public:
    ZZ_FIELD(GameCenterAchievements*, platform);
    // A view of the platform (achievements or leaderboards) was shown and not closed by us.
    ZZ_FIELD_FLAGS(bool, platformViewOpen, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Awake();
    ZZ_METHOD(Awake);

    // Hands the progress (percent, 100 complete) to the platform implementation.
    void ReportProgress(System::String* id, double progress);
    ZZ_METHOD(ReportProgress);
    // Reports when test(threshold of id) answers true; false, without a report, otherwise
    // and for an identifier the data table does not hold.
    bool ReportIfReached(System::String* id, double progress, ThresholdTest* test);
    ZZ_METHOD(ReportIfReached);
    bool ReportIfNew(System::String* id, double progress, ThresholdTest* test)
    {
        return ReportIfReached(id, progress, test);
    }
    ZZ_METHOD(ReportIfNew);

    // The player is signed in to the platform's game service.
    bool QueryPlatform();
    ZZ_METHOD(QueryPlatform);
    // Starts the platform's sign-in; it ends with GameCenterAchievements.AuthenticationChanged.
    void SignIn();
    ZZ_METHOD(SignIn);
    // The platform's achievements or leaderboards view, only while signed in.
    void ShowAchievements();
    ZZ_METHOD(ShowAchievements);
    void ShowLeaderboards();
    ZZ_METHOD(ShowLeaderboards);
    bool IsPlatformViewOpen() const { return platformViewOpen; }
    ZZ_METHOD(IsPlatformViewOpen);
    void ClosePlatformView() { platformViewOpen = false; }
    ZZ_METHOD(ClosePlatformView);
    // The score on that leaderboard; done (may be null) gets whether it was accepted.
    void SubmitScore(int64_t score, System::String* leaderboard, ZozezEngine::SocialPlatforms::BoolCallback* done);
    ZZ_METHOD(SubmitScore);
};
