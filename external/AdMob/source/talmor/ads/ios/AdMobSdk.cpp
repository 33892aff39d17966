/*
 * Adapts AdMob banners and interstitials to the ads bridge: a factory picks the adapter by kind,
 * and each adapter turns a settings map into a client ad and forwards the client's callbacks to
 * its delegate. A load has to come first, since it creates the ad that the later calls work on.
 * The banner handles its own view, sliding it in and out of the root view, while the interstitial
 * leaves display to the client. Callbacks capture the adapter as a raw pointer, so both adapters
 * clear them on destruction and when the delegate is removed.
 */
#include "external/AdMob/source/talmor/ads/ios/AdMobSdk.h"

#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"

#include "Basalt/source/lang/Log.h"
#include "platform/adnetworks/AdMob.h"
#include "platform/adnetworks/NetworkAd.h"
#include "platform/crypto/Crypto.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

#include <cstdio>

namespace bml
{
namespace ads
{

namespace
{

std::string admobSetting(const std::map<std::string, std::string>& settings, const char* key)
{
    // A missing key reads as an empty string, so the load methods treat an absent app id and an
    // empty one alike.
    auto found = settings.find(key);
    return found != settings.end() ? found->second : std::string();
}

// Pairs in a vector rather than a map, because "testDevice" repeats once for each device. The
// child flag is sent only when set: a request with the flag and one device gives two pairs, and a
// plain request gives none.
std::vector<std::pair<std::string, std::string>> requestParameters(const AdMobSdk::Request& request)
{
    std::vector<std::pair<std::string, std::string>> parameters;
    if (request.childDirected)
        parameters.emplace_back("childDirected", "true");
    for (const std::string& device : request.testDevices)
        parameters.emplace_back("testDevice", device);
    return parameters;
}

void applyRequest(AdNetworks::NetworkAd& ad, const AdMobSdk::Request& request)
{
    for (const auto& [name, value] : requestParameters(request))
        ad.SetParameter(name, value);
}

// The banner slides over this long into its place and out of it.
constexpr double kBannerSlideSeconds = 0.7;

float admobScreenScale()
{
    // Without an application object the scale falls back to 1, which leaves sizes in points.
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

// Builds the request data shared by both adapters. Only the two demo zones name the current device
// as a test device; for other zone names the list stays empty.
AdMobSdk::Request AdMobSdk::createRequest(const std::string& zone, bool coppa)
{
    Request request;
    request.childDirected = coppa;
    if (zone == "demo-banners" || zone == "demo-interstitials")
        request.testDevices.push_back(AdsUtils::isSimulator() ? std::string(kSimulatorId) : md5HashedAdId());
    return request;
}

// Hashes the advertising identifier's text as it stands and writes the digest as lowercase hex.
// MD5 gives 16 bytes, so the result has 32 characters.
std::string AdMobSdk::md5HashedAdId()
{
    const std::string id = platform::getAdvertisingIdentifier();
    uint8_t digest[Crypto::kMd5Size];
    Crypto::Md5Digest(reinterpret_cast<const uint8_t*>(id.data()), id.size(), digest);
    std::string hex;
    for (uint8_t byte : digest)
    {
        // Two hex digits and the terminating null. The zero padding matters: byte 10 must become
        // "0a", not "a", or the length would vary.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

AdMobSdkBanner::~AdMobSdkBanner()
{
    // The slide works on the banner and its completion captures this adapter, so it is stopped
    // before either goes away.
    m_Slide.Cancel();
    if (m_Banner)
    {
        m_Banner->ClearCallbacks();
        // The view goes with the adapter: it may not stay in its superview.
        m_Banner->RemoveFromSuperview();
    }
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
    // The first piece of the zone list is the zone sent with the request. A piece equal to "HD"
    // anywhere in the list selects the larger banner size.
    const std::string zone = zones.empty() ? std::string() : zones.front();
    bool hd = false;
    for (const std::string& piece : zones)
        hd = hd || piece == "HD";
    // A reload replaces the banner, so a running slide is stopped and the old view detached first.
    // Otherwise the old slide's completion could act on the new banner through m_Banner.
    m_Slide.Cancel();
    if (m_Banner)
    {
        m_Banner->ClearCallbacks();
        m_Banner->RemoveFromSuperview();
    }
    m_Banner = std::make_shared<AdNetworks::AdMobBannerView>(hd ? UIKit::Size{728, 90} : UIKit::Size{320, 50});
    m_Banner->SetAdUnitId(appId);
    AdNetworks::NetworkAd::Callbacks callbacks;
    // Both outcomes arrive here. A failure is logged with the banner's error code, then reported
    // as not ready.
    callbacks.loaded = [this](bool ready, const std::string&)
    {
        if (!ready)
            lang::log::log("Ads/AdMobSdkBanner", "external/AdMob/source/talmor/ads/ios/AdMobSdk", "didFailToReceiveAd",
                           __LINE__, lang::log::LEVEL_ERROR, "failed to receive a banner. code: %d",
                           m_Banner->ErrorCode());
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(ready);
    };
    callbacks.clicked = [this]
    {
        if (m_Delegate != nullptr)
            m_Delegate->onClick();
    };
    // Callbacks are in place before LoadRequest, so an early result is not lost.
    m_Banner->SetCallbacks(callbacks);
    // Only the exact text "true" turns the child-directed flag on; a missing setting leaves it
    // off.
    const AdMobSdk::Request request = AdMobSdk::createRequest(zone, admobSetting(settings, "coppaEnabled") == "true");
    m_Banner->SetRootViewController(AdsUtils::getRootViewController());
    m_Banner->LoadRequest(zone, requestParameters(request));
}

void AdMobSdkBanner::poke()
{
    // A banner is reported ready only by its client.
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void AdMobSdkBanner::present()
{
    // A banner that still has a superview is already on screen or sliding out, so a repeated call
    // neither adds it nor reports it again.
    if (!m_Banner || m_Banner->GetSuperview() != nullptr)
        return;
    const float scale = admobScreenScale();
    const UIKit::Rect frame = m_Banner->GetFrame();
    if (m_Delegate != nullptr)
    {
        // The delegate gets the size in pixels, before it hears that the ad is shown: a 320 by 50
        // banner at scale 2 is reported as 640 by 100.
        m_Delegate->onAdSizeChanged(static_cast<int>(frame.size.width * scale),
                                    static_cast<int>(frame.size.height * scale));
        m_Delegate->onAdShown();
    }
    UIKit::ViewController* root = AdsUtils::getRootViewController();
    // The root controller is looked up again because it may have changed since the load.
    m_Banner->SetRootViewController(root);
    UIKit::View* view = root != nullptr ? root->GetView() : nullptr;
    if (view != nullptr)
        view->AddSubview(m_Banner.get());
    // Just above the view, right-aligned; then down into place.
    const float viewWidth = view != nullptr ? view->GetBounds().size.width : 0.0f;
    UIKit::Rect placed = frame;
    // For a view 768 wide and a 728 by 90 banner, the start is x 40, y -90. The slide then changes
    // only y, ending at 0.
    placed.origin = UIKit::Point{viewWidth - frame.size.width, -frame.size.height};
    m_Banner->SetFrame(placed);
    UIKit::Rect shown = placed;
    shown.origin.y = 0.0f;
    m_Slide.Run(*m_Banner, kBannerSlideSeconds, shown, m_Banner->GetAlpha());
}

void AdMobSdkBanner::dismiss()
{
    if (!m_Banner || m_Banner->GetSuperview() == nullptr)
        return;
    UIKit::Rect above = m_Banner->GetFrame();
    above.origin.y = -above.size.height;
    // The view stays attached while it slides out. Removal and the hidden report wait for the
    // completion, so the delegate is not told before the banner has left.
    m_Slide.Run(*m_Banner, kBannerSlideSeconds, above, m_Banner->GetAlpha(),
                [this]
                {
                    m_Banner->RemoveFromSuperview();
                    UIKit::Rect frame = m_Banner->GetFrame();
                    // Puts the detached banner's frame back at the top edge, undoing the offset
                    // the slide left.
                    frame.origin.y = 0.0f;
                    m_Banner->SetFrame(frame);
                    if (m_Delegate != nullptr)
                        m_Delegate->onAdHidden(true);
                });
}

AdMobSdkInterstitial::~AdMobSdkInterstitial()
{
    // Pending client events would otherwise call into a destroyed adapter.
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
    // Unlike the banner, the interstitial uses the zone setting whole, without splitting it into a
    // list.
    const std::string zone = admobSetting(settings, "zoneId");
    m_Interstitial = AdNetworks::NetworkAd::Make("AdMob", AdNetworks::AdKind::kInterstitial, appId, zone);
    // Parameters and callbacks are both set before Load, so the request carries them and its
    // result has somewhere to go.
    applyRequest(*m_Interstitial, AdMobSdk::createRequest(zone, admobSetting(settings, "coppaEnabled") == "true"));
    AdNetworks::NetworkAd::Callbacks callbacks;
    callbacks.loaded = [this](bool ready, const std::string&)
    {
        if (!ready)
            lang::log::log("Ads/AdMobSdkInterstitial", "external/AdMob/source/talmor/ads/ios/AdMobSdk",
                           "didFailToReceiveAd", __LINE__, lang::log::LEVEL_ERROR,
                           "failed to receive an interstitial. code: %d", m_Interstitial->ErrorCode());
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(ready);
    };
    callbacks.shown = [this]
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdShown();
    };
    // The client's flag is ignored: once an interstitial closes, it is reported as hidden after
    // being shown. A false report comes only from present, when nothing was ready.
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
    // Reports the current state, unlike the banner's poke. Before the first load the null check
    // makes this false.
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(m_Interstitial && m_Interstitial->IsReady());
}

void AdMobSdkInterstitial::present()
{
    if (m_Interstitial && m_Interstitial->IsReady())
    {
        // Nothing is reported here on success, as the shown and hidden callbacks follow from the
        // client. When no ad is ready, the hidden report with false below tells the delegate that
        // the attempt is over.
        m_Interstitial->Present();
        return;
    }
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(false);
}

void RegisterAdMobSdk()
{
    // The registered class is the factory, not an adapter; the adapters come from its createSdk.
    ObjC::RegisterClass("AdMobSdk", [] { return std::make_shared<AdMobSdk>(); });
}

void UnregisterAdMobSdk()
{
    ObjC::UnregisterClass("AdMobSdk");
}

} // namespace ads
} // namespace bml
