#include "external/AdMob/source/talmor/ads/ios/AdMobSdk.h"

#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"

#include "Basalt/source/lang/Log.h"
#include "platform/adnetworks/NetworkAd.h"
#include "platform/crypto/Crypto.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"

#include <cstdio>

namespace bml
{
namespace ads
{

namespace
{

// The stand-in client reports a failure without an error code of its own.
constexpr int kFailureCode = 1;
std::string admobSetting(const std::map<std::string, std::string>& settings, const char* key)
{
    auto found = settings.find(key);
    return found != settings.end() ? found->second : std::string();
}

void applyRequest(AdNetworks::NetworkAd& ad, const AdMobSdk::Request& request)
{
    if (request.childDirected)
        ad.SetParameter("childDirected", "true");
    for (const std::string& device : request.testDevices)
        ad.SetParameter("testDevice", device);
}

float admobScreenScale()
{
    UIKit::Application* application = UIKit::Application::Shared();
    return application != nullptr ? application->GetMainScreen().GetScale() : 1.0f;
}
} // namespace

std::unique_ptr<AdsSdkInterface> AdMobSdk::createSdk(bool banner)
{
    if (banner)
        return std::make_unique<AdMobSdkBanner>();
    return std::make_unique<AdMobSdkInterstitial>();
}

AdMobSdk::Request AdMobSdk::createRequest(const std::string& zone, bool coppa)
{
    Request request;
    request.childDirected = coppa;
    if (zone == "demo-banners" || zone == "demo-interstitials")
        request.testDevices.push_back(AdsUtils::isSimulator() ? std::string(kSimulatorId) : md5HashedAdId());
    return request;
}

std::string AdMobSdk::md5HashedAdId()
{
    const std::string id = platform::getAdvertisingIdentifier();
    uint8_t digest[Crypto::kMd5Size];
    Crypto::Md5Digest(reinterpret_cast<const uint8_t*>(id.data()), id.size(), digest);
    std::string hex;
    for (uint8_t byte : digest)
    {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

AdMobSdkBanner::~AdMobSdkBanner()
{
    if (m_Banner)
        m_Banner->ClearCallbacks();
}

void AdMobSdkBanner::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    if (delegate == nullptr && m_Banner)
        m_Banner->ClearCallbacks();
}

void AdMobSdkBanner::load(const std::map<std::string, std::string>& settings)
{
    const std::string appId = admobSetting(settings, "appId");
    if (appId.empty())
    {
        lang::log::log("Ads/AdMobSdkBanner", "external/AdMob/source/talmor/ads/ios/AdMobSdk", "load", __LINE__,
                       lang::log::LEVEL_ERROR, "%s", "invalid appId");
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    const std::vector<std::string> zones = splitList(admobSetting(settings, "zoneId"));
    const std::string zone = zones.empty() ? std::string() : zones.front();
    bool hd = false;
    for (const std::string& piece : zones)
        hd = hd || piece == "HD";
    m_Width = hd ? 728 : 320;
    m_Height = hd ? 90 : 50;
    m_Banner = AdNetworks::NetworkAd::Make("AdMob", AdNetworks::AdKind::kBanner, appId, zone);
    applyRequest(*m_Banner, AdMobSdk::createRequest(zone, admobSetting(settings, "coppaEnabled") == "true"));
    m_Banner->SetParameter("size", std::to_string(m_Width) + "x" + std::to_string(m_Height));
    AdNetworks::NetworkAd::Callbacks callbacks;
    callbacks.loaded = [this](bool ready, const std::string&)
    {
        if (!ready)
            lang::log::log("Ads/AdMobSdkBanner", "external/AdMob/source/talmor/ads/ios/AdMobSdk", "didFailToReceiveAd",
                           __LINE__, lang::log::LEVEL_ERROR, "failed to receive a banner. code: %d", kFailureCode);
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(ready);
    };
    callbacks.clicked = [this]
    {
        if (m_Delegate != nullptr)
            m_Delegate->onClick();
    };
    callbacks.hidden = [this](bool)
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdHidden(true);
    };
    m_Banner->SetCallbacks(callbacks);
    m_Banner->Load();
}

void AdMobSdkBanner::poke()
{
    // A banner is reported ready only by its client.
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void AdMobSdkBanner::present()
{
    if (!m_Banner || m_Banner->IsShown())
        return;
    const float scale = admobScreenScale();
    if (m_Delegate != nullptr)
    {
        m_Delegate->onAdSizeChanged(static_cast<int>(static_cast<float>(m_Width) * scale),
                                    static_cast<int>(static_cast<float>(m_Height) * scale));
        m_Delegate->onAdShown();
    }
    m_Banner->Present();
}

void AdMobSdkBanner::dismiss()
{
    if (!m_Banner || !m_Banner->IsShown())
        return;
    m_Banner->Dismiss();
}

AdMobSdkInterstitial::~AdMobSdkInterstitial()
{
    if (m_Interstitial)
        m_Interstitial->ClearCallbacks();
}

void AdMobSdkInterstitial::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    if (delegate == nullptr && m_Interstitial)
        m_Interstitial->ClearCallbacks();
}

void AdMobSdkInterstitial::load(const std::map<std::string, std::string>& settings)
{
    const std::string appId = admobSetting(settings, "appId");
    if (appId.empty())
    {
        lang::log::log("Ads/AdMobSdkInterstitial", "external/AdMob/source/talmor/ads/ios/AdMobSdk", "load", __LINE__,
                       lang::log::LEVEL_ERROR, "%s", "invalid appid");
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    const std::string zone = admobSetting(settings, "zoneId");
    m_Interstitial = AdNetworks::NetworkAd::Make("AdMob", AdNetworks::AdKind::kInterstitial, appId, zone);
    applyRequest(*m_Interstitial, AdMobSdk::createRequest(zone, admobSetting(settings, "coppaEnabled") == "true"));
    AdNetworks::NetworkAd::Callbacks callbacks;
    callbacks.loaded = [this](bool ready, const std::string&)
    {
        if (!ready)
            lang::log::log("Ads/AdMobSdkInterstitial", "external/AdMob/source/talmor/ads/ios/AdMobSdk",
                           "didFailToReceiveAd", __LINE__, lang::log::LEVEL_ERROR,
                           "failed to receive an interstitial. code: %d", kFailureCode);
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(ready);
    };
    callbacks.shown = [this]
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdShown();
    };
    callbacks.hidden = [this](bool)
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdHidden(true);
    };
    callbacks.clicked = [this]
    {
        if (m_Delegate != nullptr)
            m_Delegate->onClick();
    };
    m_Interstitial->SetCallbacks(callbacks);
    m_Interstitial->Load();
}

void AdMobSdkInterstitial::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(m_Interstitial && m_Interstitial->IsReady());
}

void AdMobSdkInterstitial::present()
{
    if (m_Interstitial && m_Interstitial->IsReady())
    {
        m_Interstitial->Present();
        return;
    }
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(false);
}

void RegisterAdMobSdk()
{
    ObjC::RegisterClass("AdMobSdk", [] { return std::make_shared<AdMobSdk>(); });
}

void UnregisterAdMobSdk()
{
    ObjC::UnregisterClass("AdMobSdk");
}

} // namespace ads
} // namespace bml
