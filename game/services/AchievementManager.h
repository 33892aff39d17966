#pragma once
// AchievementManager: reports achievements through its platform implementation, the game
// service of the device (Game Center through the engine's social API). ReportIfReached
// serves achievements that unlock at a count: the data table gives the identifier's
// threshold, the caller's test decides, and only then is the report made; an identifier
// the table does not hold answers false. Neither operation remembers earlier reports.
// Main thread.

#include "game/core/Singleton.h"

// bool (int threshold)
class ThresholdTest : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ThresholdTest, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The device's game service: reports only outside the editor and while the player is
// signed in, keeping the highest progress per identifier in the data table.
class GameCenterAchievements : public System::Object
{
    ZZ_CLASS(GameCenterAchievements, System::Object);

public:
    // The data table keeps reported progress under this prefix + the identifier, apart
    // from the identifier's threshold record.
    static constexpr const char* kProgressKeyPrefix = "reported:";

    void ReportProgress(System::String* id, double progress);
    ZZ_METHOD(ReportProgress);
};

class AchievementManager : public Singleton<AchievementManager>
{
    ZZ_CLASS(AchievementManager, Singleton<AchievementManager>);

public:
    ZZ_FIELD(GameCenterAchievements*, platform);

    void Awake();
    ZZ_METHOD(Awake);

    // Hands the progress (percent, 100 complete) to the platform implementation.
    void ReportProgress(System::String* id, double progress);
    ZZ_METHOD(ReportProgress);
    // Reports when test(threshold of id) answers true; false, without a report, otherwise
    // and for an identifier the data table does not hold.
    bool ReportIfReached(System::String* id, double progress, ThresholdTest* test);
    ZZ_METHOD(ReportIfReached);
};
