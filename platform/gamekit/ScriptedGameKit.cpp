/*
 * Answers Game Center requests from fields the test sets. A load or sign-in wraps its handler in a
 * closure and hands it to Complete, which runs it on the spot or queues it for RunPending. The
 * script is read inside the closure, so a change made while it waits shows in the answer, whereas
 * reports and leaderboard queries are recorded at the call itself. The service's own loads capture
 * a raw this, so it must stay alive while RunPending runs them.
 */
#include "platform/gamekit/ScriptedGameKit.h"

namespace GameKit
{
namespace
{
// GameKitFactory is a plain function pointer and cannot carry a capture, so the installed service
// is kept here for the factory to return.
std::shared_ptr<ScriptedGameKit> s_Installed;

class ScriptedLeaderboard final : public Leaderboard
{
public:
    explicit ScriptedLeaderboard(std::shared_ptr<ScriptedGameKit> service) : m_Service(std::move(service)) {}

    void Load(const LeaderboardQuery& query,
              std::function<void(const LeaderboardResult&, const Error*)> handler) override
    {
        m_Service->leaderboardQueries.push_back(query);
        *m_Loading = true;
        // The closure holds the service and the flag instead of this, so the leaderboard may be
        // destroyed while its load waits.
        auto service = m_Service;
        m_Service->Complete([service, handler, loading = m_Loading] {
            *loading = false;
            // A copy, so the handler's error pointer stays valid even if the handler changes
            // failLoads; it is gone once the closure returns.
            const std::optional<Error> error = service->failLoads;
            handler(error ? LeaderboardResult{} : service->leaderboardResult, error ? &*error : nullptr);
        });
    }
    bool IsLoading() const override { return *m_Loading; }

private:
    std::shared_ptr<ScriptedGameKit> m_Service;
    // Shared with the pending completion, which may outlive the leaderboard.
    std::shared_ptr<bool> m_Loading = std::make_shared<bool>(false);
};
} // namespace

void InstallScriptedGameKit(std::shared_ptr<ScriptedGameKit> service)
{
    s_Installed = std::move(service);
    // Tests s_Installed because service has just been moved from. The unary plus turns the
    // captureless lambda into a function pointer.
    SetGameKitFactory(s_Installed ? +[]() -> std::shared_ptr<GameKitService> { return s_Installed; } : nullptr);
}

void ScriptedGameKit::Complete(std::function<void()> completion)
{
    // Run at once, the completion finishes before the request method returns. No lock is held, so
    // its handler may make further requests.
    if (!deferCompletions)
    {
        completion();
        return;
    }
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Pending.push_back(std::move(completion));
}

std::shared_ptr<LeaderboardViewController> ScriptedGameKit::MakeLeaderboardViewController()
{
    leaderboardViews.push_back(std::make_shared<LeaderboardViewController>());
    return leaderboardViews.back();
}

std::shared_ptr<AchievementViewController> ScriptedGameKit::MakeAchievementViewController()
{
    achievementViews.push_back(std::make_shared<AchievementViewController>());
    return achievementViews.back();
}

namespace
{
// Searches from the newest screen back and takes the first that has a presenting controller. With
// A, B and C made in that order and only A and B presented, it gives B. The vector still owns the
// result.
template <class Screen> Screen* NewestShown(const std::vector<std::shared_ptr<Screen>>& screens)
{
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if ((*it)->GetPresentingViewController() != nullptr)
            return it->get();
    return nullptr;
}
} // namespace

bool ScriptedGameKit::CloseLeaderboard(const std::string& category, int32_t timeScope)
{
    LeaderboardViewController* screen = NewestShown(leaderboardViews);
    if (screen == nullptr)
        return false;
    // Set before Finish, so that a delegate reading the screen during the callback sees the
    // player's last choice.
    screen->SetCategory(category);
    screen->SetTimeScope(timeScope);
    screen->Finish();
    return true;
}

bool ScriptedGameKit::CloseAchievements()
{
    AchievementViewController* screen = NewestShown(achievementViews);
    if (screen == nullptr)
        return false;
    screen->Finish();
    return true;
}

size_t ScriptedGameKit::RunPending()
{
    size_t ran = 0;
    for (;;)
    {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> guard(m_Lock);
            // Taking the whole queue and running it outside the lock lets a completion call
            // Complete without deadlocking on m_Lock. What it queues forms the next batch: two
            // waiting completions, one of which queues a third, run as batches of 2 and 1, and the
            // result is 3. A completion that requeues itself every time would keep this loop
            // going.
            batch.swap(m_Pending);
        }
        if (batch.empty())
            return ran;
        for (auto& completion : batch)
            completion();
        ran += batch.size();
    }
}

// Completions already taken into a running batch are no longer counted.
size_t ScriptedGameKit::PendingCount() const
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_Pending.size();
}

void ScriptedGameKit::Authenticate(std::function<void(bool, const Error*)> handler)
{
    Complete([this, handler] {
        // The sign-in screen wins over refuseSignIn and leaves authenticated unchanged. Without
        // it, a player already signed in stays so even when refuseSignIn is set, and the handler
        // gets no error.
        if (signInScreen && !authenticated)
        {
            handler(true, nullptr);
            return;
        }
        if (!refuseSignIn)
            authenticated = true;
        const Error cancelled{2, "The requested operation has been cancelled."};
        handler(false, authenticated ? nullptr : &cancelled);
    });
}

void ScriptedGameKit::LoadPhoto(const std::string& id, PhotoHandler handler)
{
    Complete([this, id, handler] {
        // The handler receives a pointer to the map's own entry, so it must copy a photo it wants
        // to keep.
        auto found = photos.find(id);
        const Error missing{4, "No photo"};
        if (found == photos.end() || failLoads)
            handler(nullptr, &missing);
        else
            handler(&found->second, nullptr);
    });
}

void ScriptedGameKit::LoadFriends(std::function<void(const std::vector<std::string>&, const Error*)> handler)
{
    // On failure the handler gets an empty list and the scripted error. The list is a temporary
    // that lasts only for the call.
    Complete([this, handler] { handler(failLoads ? std::vector<std::string>{} : friendIDs, failLoads ? &*failLoads : nullptr); });
}

void ScriptedGameKit::LoadPlayers(const std::vector<std::string>& ids,
                                  std::function<void(const std::vector<Player>&, const Error*)> handler)
{
    Complete([this, ids, handler] {
        std::vector<Player> found;
        // Answers follow the order of the request; unknown IDs are dropped without an error and
        // repeated ones repeat. Asking for a, x, a when only a is known gives a twice.
        for (const std::string& id : ids)
            if (auto it = players.find(id); it != players.end())
                found.push_back(it->second);
        handler(failLoads ? std::vector<Player>{} : found, failLoads ? &*failLoads : nullptr);
    });
}

void ScriptedGameKit::LoadAchievementDescriptions(
    std::function<void(const std::vector<AchievementDescription>&, const Error*)> handler)
{
    Complete([this, handler] {
        handler(failLoads ? std::vector<AchievementDescription>{} : descriptions, failLoads ? &*failLoads : nullptr);
    });
}

void ScriptedGameKit::LoadAchievementImage(const std::string& identifier, PhotoHandler handler)
{
    Complete([this, identifier, handler] {
        auto found = achievementImages.find(identifier);
        const Error missing{4, "No image"};
        if (found == achievementImages.end())
            handler(nullptr, &missing);
        else
            handler(&found->second, nullptr);
    });
}

void ScriptedGameKit::LoadAchievements(std::function<void(const std::vector<Achievement>&, const Error*)> handler)
{
    Complete([this, handler] {
        handler(failLoads ? std::vector<Achievement>{} : achievements, failLoads ? &*failLoads : nullptr);
    });
}

void ScriptedGameKit::ReportAchievement(const Achievement& achievement, ErrorHandler handler)
{
    // Only recorded: the achievements that LoadAchievements returns do not change, and the handler
    // is told of success even when failLoads is set.
    reportedAchievements.push_back(achievement);
    Complete([handler] { handler(nullptr); });
}

void ScriptedGameKit::ResetAchievements(ErrorHandler handler)
{
    ++resets;
    Complete([handler] { handler(nullptr); });
}

void ScriptedGameKit::ReportScore(const Score& score, ErrorHandler handler)
{
    reportedScores.push_back(score);
    Complete([handler] { handler(nullptr); });
}

std::unique_ptr<Leaderboard> ScriptedGameKit::MakeLeaderboard()
{
    // shared_from_this needs a service already owned by a shared_ptr; on any other it throws
    // std::bad_weak_ptr.
    return std::make_unique<ScriptedLeaderboard>(shared_from_this());
}

} // namespace GameKit
