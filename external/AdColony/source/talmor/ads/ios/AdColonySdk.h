#pragma once
// The AdColony adapter of the outside-network bridge: video ads of one zone, over the
// AdColony client of platform/adnetworks. The client takes one delegate per process;
// GlobalAdColonyDelegate passes its availability reports to every adapter, and each keeps
// those of its own zone. Main thread only.

#include "source/talmor/ads/AdsSdk.h"

#include "platform/adnetworks/AdColony.h"

#include <memory>
#include <set>
#include <string>

namespace bml
{
namespace ads
{

class AdColonySdk;

class GlobalAdColonyDelegate : public AdNetworks::AdColonyDelegate
{
public:
    static GlobalAdColonyDelegate& shared();
    void addDelegate(AdColonySdk* adapter) { m_Delegates.insert(adapter); }
    void removeDelegate(AdColonySdk* adapter) { m_Delegates.erase(adapter); }
    void onAdColonyAdAvailabilityChange(bool available, const std::string& zone) override;

private:
    std::set<AdColonySdk*> m_Delegates;
};

class AdColonySdk : public AdsSdkFactory, public AdsSdkInterface, public AdNetworks::AdColonyAdDelegate
{
public:
    ~AdColonySdk() override;
    std::unique_ptr<AdsSdkInterface> createSdk(bool banner) override;

    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override;

    void onAvailabilityChange(bool available, const std::string& zone);
    void onAdColonyAdStartedInZone(const std::string& zone) override;
    void onAdColonyAdAttemptFinished(bool shown, const std::string& zone) override;


private:
    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::string m_ZoneId;
};

void RegisterAdColonySdk();
void UnregisterAdColonySdk();

} // namespace ads
} // namespace bml
