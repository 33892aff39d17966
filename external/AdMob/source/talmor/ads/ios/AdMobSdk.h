#pragma once
// The AdMob adapters of the outside-network bridge, over the AdMob client of
// platform/adnetworks: "AdMobSdk" makes a banner or an interstitial adapter. Main thread
// only.

#include "source/talmor/ads/AdsSdk.h"

#include "platform/uikit/ViewAnimation.h"

#include <memory>
#include <string>
#include <vector>

namespace AdNetworks
{
class AdMobBannerView;
class NetworkAd;
}

namespace bml
{
namespace ads
{

class AdMobSdk : public AdsSdkFactory
{
public:
    std::unique_ptr<AdsSdkInterface> createSdk(bool banner) override;

    struct Request
    {
        bool childDirected = false;
        std::vector<std::string> testDevices;
    };
    // A request for the zone; the demo zones make it a test request for this device.
    static Request createRequest(const std::string& zone, bool coppa);
    // The advertising identifier's MD5 as 32 lower-case hexadecimal digits.
    static std::string md5HashedAdId();
    // The client's identifier of a simulator.
    static constexpr const char* kSimulatorId = "Simulator";
};

class AdMobSdkBanner : public AdsSdkInterface
{
public:
    ~AdMobSdkBanner() override;
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override;

private:
    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::shared_ptr<AdNetworks::AdMobBannerView> m_Banner;
    // The banner's slides in and out of the top edge.
    UIKit::ViewAnimation m_Slide;
};

class AdMobSdkInterstitial : public AdsSdkInterface
{
public:
    ~AdMobSdkInterstitial() override;
    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override {}

private:
    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::shared_ptr<AdNetworks::NetworkAd> m_Interstitial;
};

// Registers "AdMobSdk" with the platform-object registry, and removes it.
void RegisterAdMobSdk();
void UnregisterAdMobSdk();

} // namespace ads
} // namespace bml
