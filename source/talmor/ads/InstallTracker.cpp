/*
 * Keeps the names of tracked applications this device can open, and reports the installation to
 * the ads service. Both jobs send their request from a worker thread and keep their outcome in the
 * registry's ads object, which later runs consult before asking the server again. The tracker
 * announces new names through trackedAppsUpdated, while the conversion report hands its result to
 * the run event. Failures on the workers are logged and never leave the thread as exceptions.
 */
#include "source/talmor/ads/InstallTracker.h"
#include "source/talmor/core/TestDevice.h"

#include "Basalt/source/lang/Format.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/Launcher.h"
#include "Basalt/source/util/RegistryAccessor.h"
#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsRequest.h"
#include "source/talmor/ads/Config.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/identity/Identity.h"

#include <ctime>

namespace bml
{
namespace ads
{

const lang::event::Event<void()> trackedAppsUpdated;

namespace
{

// The format must hold exactly one %s, as the text is its only argument.
void logInstall(int level, const char* function, const char* format, const std::string& text)
{
    lang::log::log(names::kTagInstall, "source/talmor/ads/InstallTracker", function, 0, level, format, text.c_str());
}

void logConversion(int level, const char* function, const char* format, const std::string& text)
{
    lang::log::log(names::kTagConversion, "source/talmor/ads/ConversionTracker", function, 0, level, format,
                   text.c_str());
}

// The reference points into the registry's own tree. Each caller here creates a RegistryAccessor
// first and keeps it alive while using the reference.
util::JSON& adsObject()
{
    util::JSON& root = util::RegistryAccessor::getRoot();
    return root[names::kRegistryAds];
}

} // namespace

bool InstallTracker::isFresh(int64_t storedSeconds, int64_t ttlHours, int64_t nowSeconds)
{
    // The end is exclusive: stored at 1000 with a ttl of 2 hours, the list is fresh at 8199 and
    // stale at 8200. A ttl of 0 is stale at once.
    return nowSeconds < storedSeconds + ttlHours * 3600;
}

// m_Identity holds the identity for as long as the tracker lives, which keeps the raw pointer
// given to the worker valid.
InstallTracker::InstallTracker(IdentityBase* identity) : m_Identity(identity)
{
    try
    {
        util::RegistryAccessor registry;
        util::JSON& stored = adsObject()[names::kInstallTracker];
        if (stored.isObject() && stored.hasKey("ts"))
        {
            // Done before the freshness test, so that even a stale list supplies names until the
            // fetch brings new ones.
            updateInstalledApps(stored);
            const int64_t ts = stored.getInt64("ts");
            const int64_t ttl = stored.getInt64("ttl");
            if (isFresh(ts, ttl, static_cast<int64_t>(std::time(nullptr))))
                return;
        }
    }
    catch (const std::exception& e)
    {
        logInstall(lang::log::LEVEL_WARNING, __func__, "Failed to read tracked apps: %s", e.what());
    }
    // Linked before the thread starts, so the update of a quick fetch finds its listener. A failed
    // fetch posts nothing, and its thread object then stays until the destructor.
    m_FetchLink = lang::event::listen(trackedAppsUpdated, [this] { m_FetchThread = nullptr; });
    try
    {
        m_FetchThread = lang::Ptr<lang::Thread>(
            new lang::Thread(lang::Functor([this, identity] { fetchTrackedApps(identity); }), true));
    }
    catch (const std::exception& e)
    {
        logInstall(lang::log::LEVEL_WARNING, __func__, "Failed to spawn a thread: %s", e.what());
    }
}

InstallTracker::~InstallTracker()
{
    // The link goes first, so its handler cannot touch m_FetchThread while that is being released.
    // Releasing the thread here, and not in member order, ends the worker while m_Identity is
    // still held.
    m_FetchLink = nullptr;
    m_FetchThread = nullptr;
}

std::string InstallTracker::getInstalledApps()
{
    lang::Mutex::Lock lock(m_Mutex);
    return m_InstalledApps;
}

// Builds the names in a local string and takes the lock only to store them. A JSON error therefore
// changes nothing, and getInstalledApps does not wait while schemes are tried.
void InstallTracker::updateInstalledApps(const util::JSON& gameList)
{
    lang::Ptr<pf::Launcher> launcher(new pf::Launcher);
    std::string result;
    const int32_t count = gameList.getInt("gameCount");
    for (int32_t i = 0; i < count; ++i)
    {
        // Entries are numbered from zero: a gameCount of 3 reads game_0, game_1 and game_2.
        const util::JSON& game = gameList.get(lang::Format("game_{0}", i).format());
        const std::string name = game.getString("name");
        const std::string scheme = game.getString("scheme");
        if (!launcher->canOpenProgram(scheme, ""))
            continue;
        // Tests the result and not the index, since entries may be skipped: with A and C openable
        // but not B, the text is "A,C".
        if (!result.empty())
            result += ",";
        result += name;
    }
    lang::Mutex::Lock lock(m_Mutex);
    m_InstalledApps = result;
}

void InstallTracker::fetchTrackedApps(IdentityBase* identity)
{
    try
    {
        AdsRequest request(names::kPathGameList);
        NameValueList form;
        appendNameValue(form, "did", getDeviceId());
        request.setBody(FormDataBody(form));
        const net::HttpResponse response = HttpCloudClient().post(identity, request, IdentityBase::Level1Fallback);
        util::JSON answer;
        answer.parse(response.body);
        // Stamped with this device's clock, the same one the constructor compares it with; the ttl
        // is read from the stored answer.
        answer["ts"] = static_cast<int64_t>(std::time(nullptr));
        util::RegistryAccessor registry;
        adsObject()[names::kInstallTracker] = answer;
        updateInstalledApps(answer);
        // Posted only after the names are rebuilt, so a listener that calls getInstalledApps gets
        // the new ones.
        lang::event::post(trackedAppsUpdated);
    }
    catch (const std::exception& e)
    {
        logInstall(lang::log::LEVEL_WARNING, __func__, "Failed to fetch tracked apps: %s", e.what());
    }
}

namespace
{

// The state is 0 when no report is running or done, 1 while one runs and 2 once the installation
// is reported. The worker does not change it directly.
struct ConversionState
{
    int state = 0;
    lang::Ptr<lang::Thread> thread;
};

ConversionState& conversion()
{
    static ConversionState* state = new ConversionState;
    return *state;
}

void sendConversionEvent(lang::Ptr<IdentityBase> identity)
{
    // Stays 0 on any failure, which lets a later track call try again.
    int result = 0;
    try
    {
        AdsRequest request(names::kPathTrackDownload);
        NameValueList form;
        appendNameValue(form, "did", getDeviceId());
        const std::map<std::string, std::string> advertising = getAdvertisingParameters();
        if (!advertising.empty())
            appendNameValue(form, "cs", util::JSON(advertising).toString(0));
        request.setBody(FormDataBody(form));
        HttpCloudClient().post(identity.get(), request, IdentityBase::Level1Fallback);
        util::RegistryAccessor registry;
        // Written only after the post returned without throwing, so a failed report leaves no mark
        // in the registry.
        adsObject()[names::kConversionTracked] = true;
        result = 2;
    }
    catch (const std::exception& e)
    {
        logConversion(lang::log::LEVEL_WARNING, __func__, "Failed: %s", e.what());
    }
    // The thread object is dropped from the run event and not by the worker, which would otherwise
    // release its own thread while still running on it.
    lang::event::post(lang::event::getRunEvent(), std::function<void()>(
                                                      [result]
                                                      {
                                                          conversion().thread = nullptr;
                                                          conversion().state = result;
                                                      }));
}

} // namespace

void ConversionTracker::track(Identity* identity)
{
    // Checked before the identity is looked at, so a null identity is accepted quietly while a
    // report is running or done.
    if (conversion().state != 0)
        return;
    track(identity != nullptr ? identity->getIdentityBase() : nullptr);
}

void ConversionTracker::track(IdentityBase* identity)
{
    ConversionState& state = conversion();
    if (state.state != 0)
        return;
    if (identity == nullptr)
    {
        logConversion(lang::log::LEVEL_ERROR, __func__, "%s", "Identity parameter cannot be null");
        throw Exception("Identity parameter cannot be null");
    }
    try
    {
        util::RegistryAccessor registry;
        // Only the key's presence counts. If the registry cannot be read, the report is sent
        // anyway.
        if (adsObject().hasKey(names::kConversionTracked))
        {
            state.state = 2;
            return;
        }
    }
    catch (const std::exception& e)
    {
        logConversion(lang::log::LEVEL_WARNING, __func__, "Failed to read registry: %s", e.what());
    }
    // Set before the thread starts, so another track call returns early; a failed start puts it
    // back to 0.
    state.state = 1;
    try
    {
        // The counted pointer travels with the functor and keeps the identity alive until the
        // worker has finished with it.
        lang::Ptr<IdentityBase> held(identity);
        state.thread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor(&sendConversionEvent, held), true));
    }
    catch (const std::exception& e)
    {
        state.state = 0;
        logConversion(lang::log::LEVEL_WARNING, __func__, "Failed to spawn a thread: %s", e.what());
    }
}

} // namespace ads
} // namespace bml
