/*
 * Gathers the form fields of an ad request and caches the advertising parameters for the whole
 * process. The constructor fills a base list with device and application values; later setters
 * change the targeting values under the config's lock, keeping their JSON text in the field "cs".
 * getRequestParameters copies that base list, puts in a placement's own targeting where there is
 * some, and adds the session and sequence values. One tracker of installed applications serves
 * every Config, and its update event refreshes the field "ia" in each.
 */
#include "source/talmor/ads/Config.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/InstallTracker.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/TestDevice.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{
namespace ads
{
namespace
{

// The tracker is set by the first Config and kept until the process exits; only the
// advertising cache has a lock. The state is never destroyed: the service's workers read the
// cache (an ad request merging its parameters) until the process ends, and releasing a
// tracker would join its fetch, which a server that does not answer holds for its request's
// time-outs.
struct SharedState
{
    lang::Ptr<InstallTracker> tracker;
    lang::Mutex advertisingMutex;
    // Empty means not read yet. A finished read stores at least the pixel density, so emptiness
    // alone tells the two cases apart.
    StringMap advertising;
};

SharedState& shared()
{
    static SharedState* state = new SharedState;
    return *state;
}

lang::Ptr<InstallTracker> sharedTracker()
{
    return shared().tracker;
}

std::string compactJson(const StringMap& map)
{
    return util::JSON(map).toString(0);
}

} // namespace

// The lock is held through the platform calls, so threads that arrive during the first read wait
// for it and then get a copy of the same values.
StringMap getAdvertisingParameters()
{
    SharedState& state = shared();
    lang::Mutex::Lock lock(state.advertisingMutex);
    if (!state.advertising.empty())
        return state.advertising;
    const std::string identifier = platform::getAdvertisingIdentifier();
    // Without an identifier both fields stay out, and the cached result keeps it so for the rest
    // of the process.
    if (!identifier.empty())
    {
        state.advertising[names::kAdvertisingId] = identifier;
        state.advertising[names::kAdvertisingTracking] = platform::isAdvertisingTrackingEnabled() ? "true" : "false";
    }
    const std::string bundle = platform::getBundleIdentifier();
    if (!bundle.empty())
        state.advertising[names::kBundleId] = bundle;
    state.advertising[names::kPpi] = std::to_string(platform::getPixelDensity());
    return state.advertising;
}

Config::Config(Identity* identity) : m_Identity(identity)
{
    if (m_Identity == nullptr)
    {
        lang::log::log(names::kTagConfig, "source/talmor/ads/Config", "Config", __LINE__, lang::log::LEVEL_ERROR, "%s",
                       "Identity cannot be null when creating Ads manager");
        throw Exception("Identity cannot be null when creating Ads manager");
    }
    m_ScreenWidth = platform::getScreenWidthPixels();
    m_ScreenHeight = platform::getScreenHeightPixels();
    lang::Ptr<pf::DeviceInfo> info(new pf::DeviceInfo);
    appendNameValue(m_BaseParameters, "did", getDeviceId());
    appendNameValue(m_BaseParameters, "mn", info->getManufacturer());
    appendNameValue(m_BaseParameters, "sw", std::to_string(m_ScreenWidth));
    appendNameValue(m_BaseParameters, "sh", std::to_string(m_ScreenHeight));
    const std::string network = platform::getNetworkType();
    if (!network.empty())
        appendNameValue(m_BaseParameters, "nt", network);
    appendNameValue(m_BaseParameters, "sdk", names::kSdkVersion);
    // Linked before the tracker is made, because making it may start a fetch whose update would
    // otherwise find no listener here.
    m_InstalledAppsLink = lang::event::listen(trackedAppsUpdated,
                                              [this]
                                              {
                                                  lang::Ptr<InstallTracker> tracker = sharedTracker();
                                                  lang::Mutex::Lock lock(m_Mutex);
                                                  setNameValue(m_BaseParameters, "ia",
                                                               tracker ? tracker->getInstalledApps() : std::string());
                                              });
    lang::Ptr<InstallTracker> tracker;
    {
        SharedState& state = shared();
        // Only the first Config creates the tracker, so the tracker works with that Config's
        // identity base; later ones reuse it whatever identity they were given.
        if (!state.tracker)
            state.tracker = lang::Ptr<InstallTracker>(new InstallTracker(m_Identity->getIdentityBase()));
        tracker = state.tracker;
    }
    appendNameValue(m_BaseParameters, "ia", tracker->getInstalledApps());
}

Config::~Config()
{
    // The handler captures this and locks m_Mutex. Members are destroyed in reverse order of
    // declaration, which would take the mutex before the link, so the link is dropped here by
    // hand.
    m_InstalledAppsLink = nullptr;
}

// Takes no lock itself: both callers already hold m_Mutex.
void Config::setContextField(const StringMap& parameters)
{
    setNameValue(m_BaseParameters, "cs", compactJson(parameters));
}

void Config::setContextParameters(const StringMap& parameters)
{
    // An empty map leaves the present values alone; it does not clear them.
    if (parameters.empty())
        return;
    lang::Mutex::Lock lock(m_Mutex);
    // After the merge the set is rebuilt from the advertising cache before the caller's values go
    // in. As insert keeps an existing key, a caller's "bundleId" cannot replace the cached one.
    if (m_AdvertisingMerged)
        m_ContextParameters = getAdvertisingParameters();
    for (const auto& entry : parameters)
        m_ContextParameters.insert(entry);
    setContextField(m_ContextParameters);
}

void Config::setPlacementParameters(const std::string& placement, const StringMap& parameters)
{
    lang::Mutex::Lock lock(m_Mutex);
    // An empty map removes the placement's entry, and its requests go back to the shared "cs"
    // value. Otherwise the whole earlier map is replaced, not merged.
    if (parameters.empty())
        m_PlacementParameters.erase(placement);
    else
        m_PlacementParameters[placement] = parameters;
}

void Config::mergeAdvertisingParameters()
{
    {
        lang::Mutex::Lock lock(m_Mutex);
        if (m_AdvertisingMerged)
            return;
    }
    // Read without the config's lock, so a slow first read of the platform values does not hold up
    // other members.
    StringMap merged = getAdvertisingParameters();
    lang::Mutex::Lock lock(m_Mutex);
    // Another thread may have finished the merge while the lock was free.
    if (m_AdvertisingMerged)
        return;
    // Advertising values win over context values of the same key, since insert does not overwrite.
    for (const auto& entry : m_ContextParameters)
        merged.insert(entry);
    m_ContextParameters = merged;
    setContextField(m_ContextParameters);
    m_AdvertisingMerged = true;
}

NameValueList Config::getRequestParameters(const std::string& placement)
{
    NameValueList parameters;
    int64_t sessionStart = -1;
    int32_t sequence = 1;
    {
        lang::Mutex::Lock lock(m_Mutex);
        parameters = m_BaseParameters;
        sessionStart = m_SessionStart;
        sequence = m_SequenceIndex;
        auto found = m_PlacementParameters.find(placement);
        if (found != m_PlacementParameters.end())
        {
            // Works on a copy, so the stored placement map stays as the caller gave it. Placement
            // values win: {a:1} with context {a:2, b:3} gives {a:1, b:3}.
            StringMap map = found->second;
            for (const auto& entry : m_ContextParameters)
                map.insert(entry);
            setNameValue(parameters, "cs", compactJson(map));
        }
    }
    // -1 marks a session not yet started, and "sd" is then left out.
    if (sessionStart != -1)
    {
        // Whole seconds, rounded down: 2999 ms after the start gives 2.
        const int64_t elapsed = (static_cast<int64_t>(lang::monotonicTimeMillis()) - sessionStart) / 1000;
        appendNameValue(parameters, "sd", std::to_string(static_cast<int32_t>(elapsed)));
    }
    appendNameValue(parameters, "si", std::to_string(sequence));
    return parameters;
}

void Config::startSession()
{
    lang::Mutex::Lock lock(m_Mutex);
    // Each call restarts the count. The clock is monotonic, so changes to the wall clock do not
    // disturb the duration.
    m_SessionStart = static_cast<int64_t>(lang::monotonicTimeMillis());
}

bool Config::isSessionStarted()
{
    lang::Mutex::Lock lock(m_Mutex);
    return m_SessionStart != -1;
}

void Config::incrementSequenceIndex()
{
    // Requests do not advance the index themselves; "si" stays the same, starting at 1, until this
    // is called.
    lang::Mutex::Lock lock(m_Mutex);
    ++m_SequenceIndex;
}

} // namespace ads
} // namespace bml
