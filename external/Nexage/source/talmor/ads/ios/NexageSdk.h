#pragma once
// The Nexage adapters of the outside-network bridge over the Nexage client of
// platform/adnetworks: banners and interstitials per position. The client has one manager
// delegate per process, NexageGlobalDelegate, which keeps one banner adapter per position
// and one InterstitialDelegate per interstitial position that passes the interstitial's
// reports to the adapters sharing it. Main thread only.

#include "source/talmor/ads/AdsSdk.h"

#include "platform/adnetworks/Nexage.h"
#include "platform/uikit/ViewAnimation.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace bml
{
namespace ads
{

class NexageSdkBanner;
class NexageSdkInterstitial;

class NexageSdk : public AdsSdkFactory
{
public:
    std::unique_ptr<AdsSdkInterface> createSdk(bool banner) override;
};

class InterstitialDelegate : public AdNetworks::NexageInterstitialDelegate
{
public:
    void addDelegate(NexageSdkInterstitial* adapter) { m_Delegates.insert(adapter); }
    void removeDelegate(NexageSdkInterstitial* adapter);
    bool containsDelegate(NexageSdkInterstitial* adapter) const { return m_Delegates.count(adapter) != 0; }
    void setCurrentDelegate(NexageSdkInterstitial* adapter) { m_Current = adapter; }

    void interstitialReady() override;
    void interstitialFailedToReceive() override;
    void interstitialWillBegin() override;
    void interstitialDidClose() override;
    void interstitialDisplayError() override;

private:
    void invalidateAllButCurrent();
    std::set<NexageSdkInterstitial*> m_Delegates;
    NexageSdkInterstitial* m_Current = nullptr;
};

class NexageGlobalDelegate : public AdNetworks::NexageManagerDelegate
{
public:
    // The first call starts the client; later ones return at once.
    static void startWithDcn(const std::string& channel, bool coppaEnabled);
    // Null before the first start.
    static NexageGlobalDelegate* sharedInstance();

    void addDelegate(NexageSdkBanner* adapter, const std::string& position) { m_Delegates[position] = adapter; }
    void removeDelegate(const std::string& position) { m_Delegates.erase(position); }
    std::shared_ptr<AdNetworks::NexageBannerView> bannerForPosition(const std::string& position);
    std::shared_ptr<AdNetworks::NexageInterstitial> interstitialForPosition(const std::string& position,
                                                                            NexageSdkInterstitial* adapter);
    void setCurrentInterstitialDelegate(NexageSdkInterstitial* adapter);
    void removeInterstitialDelegate(NexageSdkInterstitial* adapter);

    void adReceived(AdNetworks::NexageBannerView& view, const std::string& position) override;
    void adFailedToReceive(const std::string& position) override;
    void millennialMediaSettings(std::map<std::string, std::string>& settings) override
    {
        fillMillennialDictionary(settings);
    }
    void chartboostLocation(std::map<std::string, std::string>& location) override { fillChartboostLocation(location); }
    // The mediated networks' settings.
    static void fillMillennialDictionary(std::map<std::string, std::string>& dictionary);
    static void fillChartboostLocation(std::map<std::string, std::string>& dictionary);

private:
    std::map<std::string, NexageSdkBanner*> m_Delegates;
    std::map<std::string, std::shared_ptr<AdNetworks::NexageBannerView>> m_Banners;
    std::map<std::string, std::shared_ptr<AdNetworks::NexageInterstitial>> m_Interstitials;
    std::map<std::string, std::unique_ptr<InterstitialDelegate>> m_InterstitialDelegates;
};

class NexageSdkBanner : public AdsSdkInterface, public AdNetworks::NexageManagerDelegate
{
public:
    ~NexageSdkBanner() override;
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override;

    // The manager's reports for this banner's position, passed on by NexageGlobalDelegate.
    void adReceived(AdNetworks::NexageBannerView& view, const std::string& position) override;
    void adFailedToReceive(const std::string& position) override;

private:
    void sendSizeChanged();
    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::shared_ptr<AdNetworks::NexageBannerView> m_Banner;
    std::string m_Position;
    // The banner's slides in and out of the top edge.
    UIKit::ViewAnimation m_Slide;
};

class NexageSdkInterstitial : public AdsSdkInterface, public AdNetworks::NexageInterstitialDelegate
{
public:
    ~NexageSdkInterstitial() override;
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override {}

    // The interstitial's reports, passed on by the position's InterstitialDelegate.
    void interstitialReady() override;
    void interstitialFailedToReceive() override;
    void interstitialWillBegin() override;
    void interstitialDidClose() override;
    void interstitialDisplayError() override;

private:
    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::shared_ptr<AdNetworks::NexageInterstitial> m_Interstitial;
    std::string m_Position;
};

void RegisterNexageSdk();
void UnregisterNexageSdk();

} // namespace ads
} // namespace bml
