/*
 * Sends achievement progress and scores to the engine's social API and mirrors achievement
 * progress in the data table. AchievementManager is the entry point and passes reports to the
 * GameCenterAchievements object made in Awake, so Awake has to run before a report.
 * ReportIfReached puts a threshold lookup and the caller's test in front of that same path.
 */
#include "game/services/AchievementManager.h"

#include "game/services/DataTable.h"
#include "managed/engine/Application.h"
#include "managed/engine/GameCenterPlatform.h"
#include "managed/engine/Social.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

void GameCenterAchievements::ReportProgress(System::String* id, double progress)
{
    if (ZozezEngine::Application::get_isEditor())
        return;
    if (!ZozezEngine::Social::get_localUser()->get_authenticated())
        return;
    DataTable* table = DataTable::get_Instance();
    if (ZozezEngine::IsAlive(table))
    {
        System::String* key = Managed::ConcatStrings(Managed::NewString(kProgressKeyPrefix), id);
        DataRecord record = table->TryGetRecord(key);
        // Only a strictly higher value is stored. With 40 on record, a report of 30 leaves the
        // table at 40, yet 30 is still sent to the platform below.
        if (progress > record.value)
        {
            record.value = progress;
            record.flag = progress >= 100.0;
            table->SetRecord(key, record);
        }
        // The identifier's own record, which callers test for completion, takes the flag;
        // its threshold values stay as they are.
        DataRecord own = table->TryGetRecord(id);
        // Tested apart from the progress record, so a complete report sets a missing flag even
        // when 100 was already stored and the branch above is skipped.
        if (progress >= 100.0 && !own.flag)
        {
            own.flag = true;
            table->SetRecord(id, own);
        }
    }
    // Outside the table block, so the platform gets the report even when no data table is alive.
    // No completion callback is passed, and a refusal goes unnoticed here.
    ZozezEngine::Social::ReportProgress(id, progress, nullptr);
}

void AchievementManager::Awake()
{
    Singleton<AchievementManager>::Awake();
    platform = Managed::New<GameCenterAchievements>();
}

void AchievementManager::ReportProgress(System::String* id, double progress)
{
    if (platform == nullptr)
        Managed::RaiseNullReference();
    platform->ReportProgress(id, progress);
}

// True means the test accepted the threshold, not that the platform took the report: in the editor
// or signed out, ReportProgress returns silently and the answer is still true. For example, with a
// threshold of 10 and a test for a count of at least 10, a count of 9 gives false and 10 gives
// true.
bool AchievementManager::ReportIfReached(System::String* id, double progress, ThresholdTest* test)
{
    DataTable* table = DataTable::get_Instance();
    if (ZozezEngine::IsNull(table))
        Managed::RaiseNullReference();
    int32_t threshold = 0;
    try
    {
        threshold = table->GetThreshold(id);
    }
    catch (const Managed::ManagedException& error)
    {
        // Only the table's own error means an unknown identifier; other managed errors travel on
        // to the caller.
        if (!Managed::IsInstance<DataTableException>(error.Object()))
            throw;
        return false;
    }
    if (test == nullptr)
        Managed::RaiseNullReference();
    // The delegate call takes an array of pointers to its arguments, so threshold has to outlive
    // the call.
    void* args[] = {&threshold};
    if (!Managed::UnboxValue<bool>(Managed::InvokeDelegate(test, args)))
        return false;
    ReportProgress(id, progress);
    return true;
}

void GameCenterAchievements::OnAuthenticated(bool signedIn)
{
    HudEvents::Raise(AuthenticationChanged, signedIn);
}

bool AchievementManager::QueryPlatform()
{
    return ZozezEngine::Social::get_localUser()->get_authenticated();
}

void AchievementManager::SignIn()
{
    const Managed::Method* done =
        Managed::FindMethod(Managed::ClassOf<GameCenterAchievements>(), "OnAuthenticated", 1, 0);
    // The target is null because OnAuthenticated is static.
    auto* callback = static_cast<ZozezEngine::SocialPlatforms::BoolCallback*>(
        Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::SocialPlatforms::BoolCallback>(), nullptr, done));
    ZozezEngine::Social::get_localUser()->Authenticate(callback);
}

void AchievementManager::ShowAchievements()
{
    if (!QueryPlatform())
        return;
    // Stays set until ClosePlatformView is called; nothing here learns that the player dismissed
    // the view.
    platformViewOpen = true;
    ZozezEngine::Social::ShowAchievementsUI();
}

void AchievementManager::ShowLeaderboards()
{
    if (!QueryPlatform())
        return;
    platformViewOpen = true;
    ZozezEngine::Social::ShowLeaderboardUI();
}

void AchievementManager::SubmitScore(int64_t score, System::String* leaderboard,
                                     ZozezEngine::SocialPlatforms::BoolCallback* done)
{
    ZozezEngine::Social::ReportScore(score, leaderboard, done);
}
