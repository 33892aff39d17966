/*
 * Connects video ads of one zone per adapter to the ads bridge, over an AdColony client that is
 * configured once for the process. Loading joins the adapter to the shared delegate's set, and
 * from then on availability reports fan out to the set and each adapter passes on those matching
 * its zone. Playback events skip that path, because the adapter hands itself to the client when it
 * presents.
 */
#include "external/AdColony/source/talmor/ads/ios/AdColonySdk.h"

#include "source/talmor/ads/AdsText.h"

#include "platform/objc/ObjectRuntime.h"

#include <vector>

namespace bml
{
namespace ads
{

GlobalAdColonyDelegate& GlobalAdColonyDelegate::shared()
{
    static GlobalAdColonyDelegate delegate;
    return delegate;
}

void GlobalAdColonyDelegate::onAdColonyAdAvailabilityChange(bool available, const std::string& zone)
{
    // A snapshot: an adapter may leave while it is told.
    const std::set<AdColonySdk*> snapshot = m_Delegates;
    // The second lookup skips an adapter that an earlier callback removed, whose pointer in the
    // snapshot may already dangle.
    for (AdColonySdk* adapter : snapshot)
        if (m_Delegates.count(adapter) != 0)
            adapter->onAvailabilityChange(available, zone);
}

AdColonySdk::~AdColonySdk()
{
    // The shared set holds raw pointers and outlives the adapter, so the entry must go here.
    GlobalAdColonyDelegate::shared().removeDelegate(this);
}

std::unique_ptr<AdsSdkInterface> AdColonySdk::createSdk(bool)
{
    return std::make_unique<AdColonySdk>();
}

void AdColonySdk::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    // Clearing the delegate also ends availability reports. Setting a new one does not restore
    // them; that takes another load.
    if (delegate == nullptr)
        GlobalAdColonyDelegate::shared().removeDelegate(this);
}

void AdColonySdk::load(const std::map<std::string, std::string>& settings)
{
    auto appId = settings.find("appId");
    auto zoneIds = settings.find("zoneId");
    const std::vector<std::string> zones =
        zoneIds != settings.end() ? splitList(zoneIds->second) : std::vector<std::string>();
    if (appId == settings.end() || zones.empty())
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    // Only the first listed zone is played and matched against reports, though the whole list goes
    // to Configure.
    m_ZoneId = zones.front();
    // Joined before Configure, so a report made during that call already finds this adapter.
    GlobalAdColonyDelegate::shared().addDelegate(this);
    if (!AdNetworks::AdColony::IsConfigured())
    {
        AdNetworks::AdColony::Configure(appId->second, zones, &GlobalAdColonyDelegate::shared(), true);
        return;
    }
    // With the client already configured, a zone that became active earlier may bring no new
    // change report, so readiness is told at once. Otherwise nothing is reported here and the
    // answer comes through onAvailabilityChange.
    if (AdNetworks::AdColony::StatusForZone(m_ZoneId) == AdNetworks::AdColony::kZoneStatusActive &&
        m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void AdColonySdk::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(AdNetworks::AdColony::StatusForZone(m_ZoneId) == AdNetworks::AdColony::kZoneStatusActive);
}

void AdColonySdk::present()
{
    AdNetworks::AdColony::PlayVideoAdForZone(m_ZoneId, this);
}

void AdColonySdk::dismiss()
{
    AdNetworks::AdColony::CancelAd();
}

void AdColonySdk::onAvailabilityChange(bool available, const std::string& zone)
{
    if (zone == m_ZoneId && m_Delegate != nullptr)
        m_Delegate->onAdReady(available);
}

void AdColonySdk::onAdColonyAdStartedInZone(const std::string&)
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdShown();
}

void AdColonySdk::onAdColonyAdAttemptFinished(bool shown, const std::string&)
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(shown);
}

void RegisterAdColonySdk()
{
    ObjC::RegisterClass("AdColonySdk", [] { return std::make_shared<AdColonySdk>(); });
}

void UnregisterAdColonySdk()
{
    ObjC::UnregisterClass("AdColonySdk");
}

} // namespace ads
} // namespace bml
