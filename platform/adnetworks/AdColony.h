#pragma once
// The AdColony client's face over the stand-in network: configured once per process with
// an application id, its zones and one delegate; a zone's status tells whether a video ad
// is ready; a zone's ad plays with an ad delegate. Main thread only.

#include <string>
#include <vector>

namespace AdNetworks
{

class AdColonyDelegate
{
public:
    virtual ~AdColonyDelegate() = default;
    virtual void onAdColonyAdAvailabilityChange(bool available, const std::string& zone) = 0;
};

class AdColonyAdDelegate
{
public:
    virtual ~AdColonyAdDelegate() = default;
    virtual void onAdColonyAdStartedInZone(const std::string& zone) = 0;
    virtual void onAdColonyAdAttemptFinished(bool shown, const std::string& zone) = 0;
};

class AdColony
{
public:
    enum ZoneStatus : int
    {
        kZoneStatusNoZone = 0,
        kZoneStatusOff = 1,
        kZoneStatusLoading = 2,
        kZoneStatusActive = 3,
    };

    // The first call configures the client; later ones are ignored.
    static void Configure(const std::string& appId, const std::vector<std::string>& zones, AdColonyDelegate* delegate,
                          bool logging);
    static bool IsConfigured();
    static ZoneStatus StatusForZone(const std::string& zone);
    // Plays the zone's ad; a zone without one finishes at once as not shown.
    static void PlayVideoAdForZone(const std::string& zone, AdColonyAdDelegate* delegate);
    static void CancelAd();
    // Forgets the configuration (tests).
    static void Reset();
};

} // namespace AdNetworks
