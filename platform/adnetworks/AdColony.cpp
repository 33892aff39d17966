/*
 * Keeps one ad per zone in a process-wide state and turns the network ad's callbacks into calls on
 * two kinds of delegate. Configure stores the application id and delegate and starts a fetch for
 * each zone; playing a ready zone's ad ends with a fetch of the next one. Reset detaches the ads
 * and returns to the unconfigured state.
 */
#include "platform/adnetworks/AdColony.h"

#include "platform/adnetworks/NetworkAd.h"

#include <map>
#include <memory>

namespace AdNetworks
{

namespace
{
struct AdColonyState
{
    bool configured = false;
    std::string appId;
    // Not owned: it must stay valid until Reset, since loaded callbacks read it whenever an
    // outcome arrives.
    AdColonyDelegate* delegate = nullptr;
    std::map<std::string, std::shared_ptr<NetworkAd>> zones;
    std::shared_ptr<NetworkAd> playing;
};

AdColonyState& adColony()
{
    static AdColonyState state;
    return state;
}

// Replaces the zone's map entry with a new ad. Callbacks and entry are in place before Load, so an
// outcome reported during Load already finds the zone listed.
void loadZone(const std::string& zone)
{
    AdColonyState& state = adColony();
    std::shared_ptr<NetworkAd> ad = NetworkAd::Make("AdColony", AdKind::kVideo, state.appId, zone);
    NetworkAd::Callbacks callbacks;
    callbacks.loaded = [zone](bool available, const std::string&)
    {
        if (adColony().delegate != nullptr)
            adColony().delegate->onAdColonyAdAvailabilityChange(available, zone);
    };
    ad->SetCallbacks(callbacks);
    state.zones[zone] = ad;
    ad->Load();
}
} // namespace

void AdColony::Configure(const std::string& appId, const std::vector<std::string>& zones, AdColonyDelegate* delegate,
                         bool)
{
    AdColonyState& state = adColony();
    if (state.configured)
        return;
    // Set before the zones are loaded, so a delegate that calls Configure again from a callback is
    // turned away.
    state.configured = true;
    state.appId = appId;
    state.delegate = delegate;
    for (const std::string& zone : zones)
        loadZone(zone);
}

bool AdColony::IsConfigured()
{
    return adColony().configured;
}

// An unknown zone gives NoZone, and a known one whose ad is not ready for whatever reason gives
// Loading. Off is not returned.
AdColony::ZoneStatus AdColony::StatusForZone(const std::string& zone)
{
    auto found = adColony().zones.find(zone);
    if (found == adColony().zones.end())
        return kZoneStatusNoZone;
    return found->second->IsReady() ? kZoneStatusActive : kZoneStatusLoading;
}

void AdColony::PlayVideoAdForZone(const std::string& zone, AdColonyAdDelegate* delegate)
{
    auto found = adColony().zones.find(zone);
    if (found == adColony().zones.end() || !found->second->IsReady())
    {
        if (delegate != nullptr)
            delegate->onAdColonyAdAttemptFinished(false, zone);
        return;
    }
    // This copy keeps the ad alive through Present, because the hidden callback drops both the
    // playing reference and the zone's map entry.
    std::shared_ptr<NetworkAd> ad = found->second;
    NetworkAd::Callbacks callbacks;
    callbacks.shown = [delegate, zone]
    {
        if (delegate != nullptr)
            delegate->onAdColonyAdStartedInZone(zone);
    };
    callbacks.hidden = [delegate, zone](bool)
    {
        adColony().playing = nullptr;
        if (delegate != nullptr)
            delegate->onAdColonyAdAttemptFinished(true, zone);
        // The zone fetches its next ad.
        if (adColony().configured)
            loadZone(zone);
    };
    ad->SetCallbacks(callbacks);
    adColony().playing = ad;
    ad->Present();
}

void AdColony::CancelAd()
{
    // The local copy holds the ad while Dismiss runs, even if the hidden callback clears the
    // shared reference meanwhile.
    if (std::shared_ptr<NetworkAd> playing = adColony().playing)
        playing->Dismiss();
}

void AdColony::Reset()
{
    // Detached first, so an ad still held elsewhere cannot call back into the cleared state.
    for (auto& [zone, ad] : adColony().zones)
        ad->ClearCallbacks();
    adColony() = AdColonyState();
}

} // namespace AdNetworks
