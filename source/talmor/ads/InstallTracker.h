#pragma once
// bml::ads::InstallTracker: the ads service's list of tracked applications (name and URL
// scheme), kept in the registry for its time-to-live, and the names of those this device
// can open, joined by ",". A stale or missing list is fetched once on a worker thread; a
// successful fetch posts trackedAppsUpdated. Only schemes the launcher itself opens ever
// answer true, so a server-chosen scheme reveals nothing about the device.
// bml::ads::ConversionTracker reports the installation once ("track/download").

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/util/JSON.h"

#include <cstdint>
#include <string>

namespace bml
{

class Identity;
class IdentityBase;

namespace ads
{

extern const lang::event::Event<void()> trackedAppsUpdated;

class InstallTracker : public lang::Object
{
public:
    // Reads the stored list; starts a fetch when it is missing, unreadable or stale.
    explicit InstallTracker(IdentityBase* identity);
    ~InstallTracker() override;

    std::string getInstalledApps();
    // Rebuilds the installed names from a game-list object; JSON errors pass to the caller
    // and leave the names as they were.
    void updateInstalledApps(const util::JSON& gameList);
    void fetchTrackedApps(IdentityBase* identity);

    // The list is fresh while now < ts + ttl hours (64-bit throughout).
    static bool isFresh(int64_t storedSeconds, int64_t ttlHours, int64_t nowSeconds);

private:
    std::string m_InstalledApps;
    lang::Mutex m_Mutex;
    lang::Ptr<lang::Thread> m_FetchThread;
    lang::Ptr<lang::event::Link> m_FetchLink;
    lang::Ptr<IdentityBase> m_Identity;
};

class ConversionTracker
{
public:
    // Starts the ping unless it is done or running; bml::Exception for a null identity.
    static void track(Identity* identity);

private:
    static void track(IdentityBase* identity);
};

} // namespace ads
} // namespace bml
