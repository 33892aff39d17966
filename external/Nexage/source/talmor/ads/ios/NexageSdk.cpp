/*
 * Connects Nexage banners and interstitials to the ads layer through one process-wide
 * NexageGlobalDelegate. An adapter's load() starts the client if needed, registers the adapter
 * under its position and fetches the ad object that the global delegate keeps for that position.
 * Banner reports come back through the global delegate's map of adapters, interstitial reports
 * through the InterstitialDelegate of the position. Those maps hold bare adapter pointers, so
 * adapters unregister themselves when their delegate is set to null, which their destructors do.
 */
#include "external/Nexage/source/talmor/ads/ios/NexageSdk.h"

#include "source/talmor/ads/AdsText.h"

#include "source/talmor/ads/AdsUtils.h"

#include "platform/objc/ObjectRuntime.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Screen.h"
#include "platform/uikit/ViewController.h"

#include <vector>

namespace bml
{
namespace ads
{

namespace
{
// The mediation server of the stand-in network; the client reaches the network itself.
constexpr const char* kMediationServer = "https://mediation.nexage.invalid";
// The banner slides over this long into its place and out of it.
constexpr double kBannerSlideSeconds = 0.7;

// Holds the single global delegate; it stays empty until startWithDcn() fills it.
std::unique_ptr<NexageGlobalDelegate>& nexageGlobal()
{
    static std::unique_ptr<NexageGlobalDelegate> delegate;
    return delegate;
}

// A missing key and an empty value both return an empty string; pass present to tell them apart.
std::string nexageSetting(const std::map<std::string, std::string>& settings, const char* key, bool* present = nullptr)
{
    auto found = settings.find(key);
    if (present != nullptr)
        *present = found != settings.end();
    return found != settings.end() ? found->second : std::string();
}
} // namespace

std::unique_ptr<AdsSdkInterface> NexageSdk::createSdk(bool banner)
{
    if (banner)
        return std::make_unique<NexageSdkBanner>();
    return std::make_unique<NexageSdkInterstitial>();
}

// InterstitialDelegate

void InterstitialDelegate::removeDelegate(NexageSdkInterstitial* adapter)
{
    // The current pointer must go along with the set entry, or the next begin or close report
    // would reach a destroyed adapter.
    m_Delegates.erase(adapter);
    if (m_Current == adapter)
        m_Current = nullptr;
}

void InterstitialDelegate::interstitialReady()
{
    // An adapter's report can make its owner destroy adapters, which changes m_Delegates during
    // the walk. The loop therefore runs over a copy and checks the live set before each call: if
    // the report to the first adapter removes the second, the second is skipped.
    const auto snapshot = m_Delegates;
    for (NexageSdkInterstitial* adapter : snapshot)
        if (m_Delegates.count(adapter) != 0)
            adapter->interstitialReady();
}

void InterstitialDelegate::interstitialFailedToReceive()
{
    const auto snapshot = m_Delegates;
    for (NexageSdkInterstitial* adapter : snapshot)
        if (m_Delegates.count(adapter) != 0)
            adapter->interstitialFailedToReceive();
}

void InterstitialDelegate::interstitialWillBegin()
{
    // Only the adapter that called present() hears of the showing; others sharing the position do
    // not.
    if (m_Current != nullptr)
        m_Current->interstitialWillBegin();
}

void InterstitialDelegate::interstitialDidClose()
{
    if (m_Current != nullptr)
        m_Current->interstitialDidClose();
    // The shown ad is used up for everyone sharing the position, so the other adapters are told
    // they are no longer ready. m_Current is cleared only afterwards, because the walk needs it to
    // leave out the adapter that has just had its hidden report.
    invalidateAllButCurrent();
    m_Current = nullptr;
}

void InterstitialDelegate::interstitialDisplayError()
{
    if (m_Current != nullptr)
        m_Current->interstitialDisplayError();
    // A failed showing ends like a closed one: the others lose their ready state, and no adapter
    // stays current.
    invalidateAllButCurrent();
    m_Current = nullptr;
}

void InterstitialDelegate::invalidateAllButCurrent()
{
    // Uses a copy and a live check for the same reason as interstitialReady().
    const auto snapshot = m_Delegates;
    for (NexageSdkInterstitial* adapter : snapshot)
        if (adapter != m_Current && m_Delegates.count(adapter) != 0)
            adapter->interstitialFailedToReceive();
}

// NexageGlobalDelegate

void NexageGlobalDelegate::startWithDcn(const std::string& channel, bool coppaEnabled)
{
    // The channel and the COPPA choice of the first call hold for the rest of the process;
    // arguments of later calls are ignored.
    if (nexageGlobal())
        return;
    // The object is stored before Start() because the manager is given a pointer to it, and
    // sharedInstance() must already work if a report arrives during the start.
    nexageGlobal() = std::make_unique<NexageGlobalDelegate>();
    std::vector<std::string> features = {AdNetworks::kNexageFeatureNoSms, AdNetworks::kNexageFeatureNoTel,
                                         AdNetworks::kNexageFeatureNoCalendar, AdNetworks::kNexageFeatureAutoRedirect};
    if (coppaEnabled)
        features.push_back(AdNetworks::kNexageFeatureCoppa);
    AdNetworks::NexageManager::SharedInstance().Start(nexageGlobal().get(), kMediationServer, channel, features);
}

NexageGlobalDelegate* NexageGlobalDelegate::sharedInstance()
{
    return nexageGlobal().get();
}

std::shared_ptr<AdNetworks::NexageBannerView> NexageGlobalDelegate::bannerForPosition(const std::string& position)
{
    // Indexing creates an empty slot for a new position, which is filled just below. Later
    // adapters for the same position get the same view back.
    std::shared_ptr<AdNetworks::NexageBannerView>& banner = m_Banners[position];
    if (!banner)
        banner = AdNetworks::NexageBannerView::Make(position, 36000);
    return banner;
}

std::shared_ptr<AdNetworks::NexageInterstitial>
NexageGlobalDelegate::interstitialForPosition(const std::string& position, NexageSdkInterstitial* adapter)
{
    std::shared_ptr<AdNetworks::NexageInterstitial>& interstitial = m_Interstitials[position];
    if (!interstitial)
        interstitial = AdNetworks::NexageInterstitial::Make(position);
    std::unique_ptr<InterstitialDelegate>& delegate = m_InterstitialDelegates[position];
    // The interstitial is wired to its InterstitialDelegate once, when that is first made. Each
    // further adapter just joins the set, where adding the same one twice has no effect.
    if (!delegate)
    {
        delegate = std::make_unique<InterstitialDelegate>();
        interstitial->SetDelegate(delegate.get());
    }
    delegate->addDelegate(adapter);
    return interstitial;
}

void NexageGlobalDelegate::setCurrentInterstitialDelegate(NexageSdkInterstitial* adapter)
{
    // Positions the adapter is not registered with are reset to null, so an earlier presenter
    // there gets no further showing reports.
    for (auto& [position, delegate] : m_InterstitialDelegates)
        delegate->setCurrentDelegate(delegate->containsDelegate(adapter) ? adapter : nullptr);
}

void NexageGlobalDelegate::removeInterstitialDelegate(NexageSdkInterstitial* adapter)
{
    // The adapter may have loaded more than one position, so every one is visited; removal where
    // it is not registered does nothing.
    for (auto& [position, delegate] : m_InterstitialDelegates)
        delegate->removeDelegate(adapter);
}

void NexageGlobalDelegate::adReceived(AdNetworks::NexageBannerView& view, const std::string& position)
{
    // Uses find() rather than indexing, which would insert a null adapter for an unknown position.
    // Reports for a position without an adapter are dropped.
    auto found = m_Delegates.find(position);
    if (found != m_Delegates.end())
        found->second->adReceived(view, position);
}

void NexageGlobalDelegate::adFailedToReceive(const std::string& position)
{
    auto found = m_Delegates.find(position);
    if (found != m_Delegates.end())
        found->second->adFailedToReceive(position);
}

void NexageGlobalDelegate::fillMillennialDictionary(std::map<std::string, std::string>& dictionary)
{
    static const char* const kNames[] = {
        "MillennialMediaAdWasTapped",       "MillennialMediaAdModalWillAppear",
        "MillennialMediaAdModalDidAppear",  "MillennialMediaAdModalWillDismiss",
        "MillennialMediaAdModalDidDismiss", "MillennialMediaKeyboardWillObscureAd",
        "MillennialMediaKeyboardWillHide",  "MillennialMediaAdWillTerminateApplication",
        "MillennialMediaAdObjectKey",       "MillennialMediaAdTypeKey",
        "MillennialMediaAdTypeBanner",      "MillennialMediaAdTypeInterstitial"};
    // Each name is entered as its own value.
    for (const char* name : kNames)
        dictionary[name] = name;
}

void NexageGlobalDelegate::fillChartboostLocation(std::map<std::string, std::string>& dictionary)
{
    dictionary["ChartboostLocationiOS"] = "Game Screen";
}

// Banner

NexageSdkBanner::~NexageSdkBanner()
{
    // The slide out of dismiss() ends in a callback that captures this, so the animation is
    // cancelled before anything else is torn down.
    m_Slide.Cancel();
    setDelegate(nullptr);
}

void NexageSdkBanner::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    // m_Position is empty until load() has accepted a zone, and the global delegate does not exist
    // before the first start; in both cases there is nothing to unregister. A non-null delegate is
    // only stored, as registration is left to load().
    if (delegate == nullptr && !m_Position.empty())
        if (NexageGlobalDelegate* global = NexageGlobalDelegate::sharedInstance())
            global->removeDelegate(m_Position);
}

void NexageSdkBanner::load(const std::map<std::string, std::string>& settings)
{
    // The zone is a list whose first piece is the position. A second piece of exactly "HD" selects
    // the 728 by 90 size; anything else, or no second piece, gives 320 by 50.
    const std::vector<std::string> pieces = splitList(nexageSetting(settings, "zoneId"));
    if (pieces.empty())
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    m_Position = pieces.front();
    const bool hd = pieces.size() > 1 && pieces[1] == "HD";
    // This has to come before sharedInstance(), which returns null until the client was started.
    // COPPA is on only for the exact text "true".
    NexageGlobalDelegate::startWithDcn(nexageSetting(settings, "appId"),
                                       nexageSetting(settings, "coppaEnabled") == "true");
    NexageGlobalDelegate* global = NexageGlobalDelegate::sharedInstance();
    // Registered before RollOver() so that the first report already finds this adapter.
    global->addDelegate(this, m_Position);
    m_Banner = global->bannerForPosition(m_Position);
    m_Banner->SetFrameSize(hd ? 728 : 320, hd ? 90 : 50);
    m_Banner->RollOver();
}

void NexageSdkBanner::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void NexageSdkBanner::sendSizeChanged()
{
    UIKit::Application* application = UIKit::Application::Shared();
    // The size is reported multiplied by the screen's scale: a 320 by 50 banner at scale 2 is
    // reported as 640 by 100. Without an application the scale is 1. The caller must have checked
    // m_Banner.
    const float scale = application != nullptr ? application->GetMainScreen().GetScale() : 1.0f;
    if (m_Delegate != nullptr)
        m_Delegate->onAdSizeChanged(static_cast<int>(static_cast<float>(m_Banner->Width()) * scale),
                                    static_cast<int>(static_cast<float>(m_Banner->Height()) * scale));
}

void NexageSdkBanner::present()
{
    // A superview means the banner is already on screen, so a second call neither reports nor
    // animates again.
    if (!m_Banner || m_Banner->GetSuperview() != nullptr)
        return;
    sendSizeChanged();
    if (m_Delegate != nullptr)
        m_Delegate->onAdShown();
    UIKit::ViewController* root = AdsUtils::getRootViewController();
    AdNetworks::NexageManager::SharedInstance().SetCurrentViewController(root);
    UIKit::View* view = root != nullptr ? root->GetView() : nullptr;
    if (view != nullptr)
        view->AddSubview(m_Banner.get());
    // Just above the view, right-aligned; then down into place.
    const float viewWidth = view != nullptr ? view->GetBounds().size.width : 0.0f;
    // In a view 1024 wide, a 728 by 90 banner starts at x 296 and y -90, then slides down to y 0.
    UIKit::Rect placed = m_Banner->GetFrame();
    placed.origin = UIKit::Point{viewWidth - placed.size.width, -placed.size.height};
    m_Banner->SetFrame(placed);
    UIKit::Rect shown = placed;
    shown.origin.y = 0.0f;
    m_Slide.Run(*m_Banner, kBannerSlideSeconds, shown, m_Banner->GetAlpha());
}

void NexageSdkBanner::dismiss()
{
    if (!m_Banner || m_Banner->GetSuperview() == nullptr)
        return;
    // Only the vertical position changes: a banner 50 high slides to y -50, fully above the top
    // edge.
    UIKit::Rect above = m_Banner->GetFrame();
    above.origin.y = -above.size.height;
    m_Slide.Run(*m_Banner, kBannerSlideSeconds, above, m_Banner->GetAlpha(),
                [this]
                {
                    // The hidden report waits for the end of the slide and comes last, once the
                    // view is detached and its frame is back at y 0. A delegate that reacts at
                    // once finds the banner ready to be presented again.
                    m_Banner->RemoveFromSuperview();
                    UIKit::Rect frame = m_Banner->GetFrame();
                    frame.origin.y = 0.0f;
                    m_Banner->SetFrame(frame);
                    if (m_Delegate != nullptr)
                        m_Delegate->onAdHidden(true);
                });
}

void NexageSdkBanner::adReceived(AdNetworks::NexageBannerView&, const std::string&)
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void NexageSdkBanner::adFailedToReceive(const std::string&)
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

// Interstitial

NexageSdkInterstitial::~NexageSdkInterstitial()
{
    // Takes this adapter out of the sets of the InterstitialDelegates, which would otherwise keep
    // a dangling pointer.
    setDelegate(nullptr);
}

void NexageSdkInterstitial::setDelegate(AdsSdkInterfaceDelegate* delegate)
{
    m_Delegate = delegate;
    if (delegate == nullptr)
        if (NexageGlobalDelegate* global = NexageGlobalDelegate::sharedInstance())
            global->removeInterstitialDelegate(this);
}

void NexageSdkInterstitial::load(const std::map<std::string, std::string>& settings)
{
    bool hasZone = false;
    m_Position = nexageSetting(settings, "zoneId", &hasZone);
    // Only a missing zoneId fails here; unlike the banner's zone, the value is not split and is
    // used whole as the position.
    if (!hasZone)
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(false);
        return;
    }
    NexageGlobalDelegate::startWithDcn(nexageSetting(settings, "appId"),
                                       nexageSetting(settings, "coppaEnabled") == "true");
    AdNetworks::NexageManager::SharedInstance().SetCurrentViewController(AdsUtils::getRootViewController());
    // Registers this adapter as well as fetching the ad, so it must precede GetAd() for the
    // outcome to be heard.
    m_Interstitial = NexageGlobalDelegate::sharedInstance()->interstitialForPosition(m_Position, this);
    // The ad is shared by position, so another adapter may already have loaded it; then no new
    // request is made.
    if (m_Interstitial->IsAdLoaded())
    {
        if (m_Delegate != nullptr)
            m_Delegate->onAdReady(true);
        return;
    }
    m_Interstitial->GetAd();
}

void NexageSdkInterstitial::poke()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(m_Interstitial && m_Interstitial->IsAdLoaded());
}

void NexageSdkInterstitial::present()
{
    if (!m_Interstitial)
        return;
    AdNetworks::NexageManager::SharedInstance().SetCurrentViewController(AdsUtils::getRootViewController());
    // Must precede Show(), as the begin, close and error reports go to the current adapter alone.
    NexageGlobalDelegate::sharedInstance()->setCurrentInterstitialDelegate(this);
    m_Interstitial->Show();
}

void NexageSdkInterstitial::interstitialReady()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(true);
}

void NexageSdkInterstitial::interstitialFailedToReceive()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdReady(false);
}

void NexageSdkInterstitial::interstitialWillBegin()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdShown();
}

void NexageSdkInterstitial::interstitialDidClose()
{
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(true);
}

void NexageSdkInterstitial::interstitialDisplayError()
{
    // False marks an ad that could not be displayed; a normal close reports true.
    if (m_Delegate != nullptr)
        m_Delegate->onAdHidden(false);
}

void RegisterNexageSdk()
{
    // NexageSdk objects carry no state of their own, so it does not matter how many the registry
    // makes.
    ObjC::RegisterClass("NexageSdk", [] { return std::make_shared<NexageSdk>(); });
}

void UnregisterNexageSdk()
{
    ObjC::UnregisterClass("NexageSdk");
}

} // namespace ads
} // namespace bml
