/*
 * Numbers the application's sessions and logs their start and the moves between foreground and
 * background. The constructor resolves the identity, builds the Impl and begins the first session;
 * from then on the two Cloud events drive it. Going to the background stores the number and sets a
 * deadline, and coming back at or after that deadline opens the next session from the stored
 * number.
 */
#include "source/talmor/analytics/Analytics.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/pf/Clock.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/analytics/EventDispatcher.h"
#include "source/talmor/analytics/SessionManager.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/identity/Identity.h"

#include <string>

namespace bml
{
namespace
{
// Registry key of the last session number, and the background stay that ends a session.
constexpr const char* kSessionKey = "Analytics::Impl.session_id";
// A stay of exactly this length already ends the session.
constexpr int64_t kSessionGapMs = 10000;
constexpr const char* kNoIdentity = "Analytics: Identity is null.";
} // namespace

class Analytics::Impl : public analytics::SessionManager
{
public:
    explicit Impl(IdentityBase* identity) : analytics::SessionManager(identity) {}

    void begin()
    {
        // The base class is started and the first session opened before the listeners are
        // attached, so a background report finds a session number to store.
        start();
        startNewSession();
        Analytics::log("App Comes Foreground");
        backgroundLink = lang::event::listen(Cloud::backgroundEvent, [this] { onBackground(); });
        foregroundLink = lang::event::listen(Cloud::foregroundEvent, [this] { onForeground(); });
    }

    void end()
    {
        // The callbacks capture this, so the links are let go before the destructor deletes the
        // Impl.
        foregroundLink = nullptr;
        backgroundLink = nullptr;
    }

    // The stored number plus one; a missing or non-numeric value keeps the current number.
    // Nothing is written here: only a background stay stores the number, so a run that ends
    // without one hands its number out again in the next run.
    void startNewSession()
    {
        util::RegistryAccessor registry;
        util::JSON& root = util::RegistryAccessor::getRoot();
        // With 7 stored, this session is 8; going to the background stores 8, and a long stay then
        // leads to 9. With nothing stored the number stays 0.
        if (root.hasKey(kSessionKey) && root.get(kSessionKey).isNumber())
            sessionId = static_cast<int32_t>(root.get(kSessionKey).getInt64() + 1);
        Analytics::log("session_started", {{"session_id", std::to_string(sessionId)}});
    }

    void persistSessionId()
    {
        util::RegistryAccessor registry;
        util::JSON& root = util::RegistryAccessor::getRoot();
        root[kSessionKey] = static_cast<int64_t>(sessionId);
    }

    void onBackground()
    {
        // Stored before the stop, since the next session number is derived from this value, in
        // this run or a later one.
        persistSessionId();
        Analytics::log("App Goes Background");
        stop();
        // Uses the monotonic clock, so a change of the device's time neither ends nor prolongs a
        // session. Left at 50000, the deadline is 60000: a return at 59999 keeps the session, one
        // at 60000 starts a new one.
        backgroundDeadline = pf::monotonicMillis() + kSessionGapMs;
        backgrounded = true;
    }

    void onForeground()
    {
        // A foreground report with no background stay before it is ignored, as begin has already
        // started the first session.
        if (!backgrounded)
            return;
        start();
        Analytics::log("App Comes Foreground");
        if (pf::monotonicMillis() < backgroundDeadline)
            return;
        backgrounded = false;
        startNewSession();
    }

    int32_t sessionId = 0;
    int64_t backgroundDeadline = 0;
    bool backgrounded = false;
    lang::Ptr<lang::event::Link> backgroundLink;
    lang::Ptr<lang::event::Link> foregroundLink;
};

namespace
{
IdentityBase* analyticsIdentity(Identity* identity)
{
    // Runs while the Impl's argument is evaluated, so a null identity is logged and thrown before
    // any session starts.
    if (identity != nullptr)
        return identity->getIdentityBase();
    lang::log::log("Analytics", "source/talmor/analytics/Analytics", "Analytics", __LINE__, lang::log::LEVEL_ERROR,
                   "%s", kNoIdentity);
    throw Exception(kNoIdentity, -1);
}
} // namespace

Analytics::Analytics(Identity* identity) : m_Impl(new Impl(analyticsIdentity(identity)))
{
    m_Impl->begin();
}

Analytics::~Analytics()
{
    m_Impl->end();
    delete m_Impl;
}

void Analytics::log(const std::string& name, const std::map<std::string, std::string>& parameters)
{
    lang::analytics::log(name, parameters);
}

void Analytics::log(const std::string& name)
{
    lang::analytics::log(name, {});
}

} // namespace bml
