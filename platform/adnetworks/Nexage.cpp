/*
 * Maps the client's manager, banner and interstitial calls onto NetworkAd. Start stores the
 * delegate, channel and features that later fetches read, so it has to come before RollOver or
 * GetAd. Each fetch makes a new NetworkAd, adds the mediation settings, sets callbacks and loads;
 * banner outcomes go to the manager's delegate, interstitial ones to the interstitial's own.
 * Callbacks hold weak pointers, so a view or interstitial released during a fetch is skipped.
 */
#include "platform/adnetworks/Nexage.h"

#include "platform/adnetworks/NetworkAd.h"

namespace AdNetworks
{

NexageManager& NexageManager::SharedInstance()
{
    static NexageManager manager;
    return manager;
}

void NexageManager::Start(NexageManagerDelegate* delegate, const std::string& serverUrl, const std::string& channel,
                          const std::vector<std::string>& features)
{
    m_Delegate = delegate;
    m_ServerUrl = serverUrl;
    m_Channel = channel;
    m_Features = features;
}

// Assigns a fresh manager over the shared one, so references taken from SharedInstance stay valid.
void NexageManager::Reset()
{
    *this = NexageManager();
}

void NexageManager::AddMediationSettings(NetworkAd& ad) const
{
    if (m_Delegate == nullptr)
        return;
    std::map<std::string, std::string> millennial;
    m_Delegate->millennialMediaSettings(millennial);
    // The prefix keeps equal keys of the two networks apart: "age" from both becomes
    // "millennial.age" and "chartboost.age".
    for (const auto& [key, value] : millennial)
        ad.SetParameter("millennial." + key, value);
    std::map<std::string, std::string> chartboost;
    m_Delegate->chartboostLocation(chartboost);
    for (const auto& [key, value] : chartboost)
        ad.SetParameter("chartboost." + key, value);
}

std::shared_ptr<NexageBannerView> NexageBannerView::Make(const std::string& position, int refreshSeconds)
{
    return std::shared_ptr<NexageBannerView>(new NexageBannerView(position, refreshSeconds));
}

NexageBannerView::NexageBannerView(std::string position, int refreshSeconds)
    : UIKit::View(UIKit::Rect{{0, 0}, {320, 50}}), m_Position(std::move(position)), m_Refresh(refreshSeconds)
{
}

NexageBannerView::~NexageBannerView()
{
    // The ad may be held elsewhere and outlive the view.
    if (m_Ad)
        m_Ad->ClearCallbacks();
}

void NexageBannerView::SetFrameSize(int width, int height)
{
    UIKit::Rect frame = GetFrame();
    frame.size = UIKit::Size{static_cast<float>(width), static_cast<float>(height)};
    SetFrame(frame);
}

void NexageBannerView::RollOver()
{
    // Silences the ad being replaced, so that its late answer is not taken for the new one's.
    if (m_Ad)
        m_Ad->ClearCallbacks();
    NexageManager& manager = NexageManager::SharedInstance();
    m_Ad = NetworkAd::Make("Nexage", AdKind::kBanner, manager.Channel(), m_Position);
    // Parameters are kept as a list, so the repeated name survives: two features give two
    // "&feature=" parts in the URL.
    for (const std::string& feature : manager.Features())
        m_Ad->SetParameter("feature", feature);
    manager.AddMediationSettings(*m_Ad);
    std::weak_ptr<NexageBannerView> weak = weak_from_this();
    NetworkAd::Callbacks callbacks;
    callbacks.loaded = [weak](bool available, const std::string&)
    {
        std::shared_ptr<NexageBannerView> self = weak.lock();
        // Looked up when the answer arrives, so a Start or Reset made during the fetch takes
        // effect.
        NexageManagerDelegate* delegate = NexageManager::SharedInstance().Delegate();
        if (!self || delegate == nullptr)
            return;
        if (available)
            delegate->adReceived(*self, self->m_Position);
        else
            delegate->adFailedToReceive(self->m_Position);
    };
    m_Ad->SetCallbacks(callbacks);
    m_Ad->Load();
}

std::shared_ptr<NexageInterstitial> NexageInterstitial::Make(const std::string& position)
{
    return std::shared_ptr<NexageInterstitial>(new NexageInterstitial(position));
}

bool NexageInterstitial::IsAdLoaded() const
{
    // False again once the ad is shown or has expired, since both clear the ready state.
    return m_Ad && m_Ad->IsReady();
}

void NexageInterstitial::GetAd()
{
    if (m_Ad)
        m_Ad->ClearCallbacks();
    NexageManager& manager = NexageManager::SharedInstance();
    m_Ad = NetworkAd::Make("Nexage", AdKind::kInterstitial, manager.Channel(), m_Position);
    manager.AddMediationSettings(*m_Ad);
    std::weak_ptr<NexageInterstitial> weak = weak_from_this();
    NetworkAd::Callbacks callbacks;
    callbacks.loaded = [weak](bool available, const std::string&)
    {
        std::shared_ptr<NexageInterstitial> self = weak.lock();
        if (!self || self->m_Delegate == nullptr)
            return;
        if (available)
            self->m_Delegate->interstitialReady();
        else
            self->m_Delegate->interstitialFailedToReceive();
    };
    callbacks.shown = [weak]
    {
        std::shared_ptr<NexageInterstitial> self = weak.lock();
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->interstitialWillBegin();
    };
    callbacks.hidden = [weak](bool)
    {
        std::shared_ptr<NexageInterstitial> self = weak.lock();
        if (self && self->m_Delegate != nullptr)
            self->m_Delegate->interstitialDidClose();
    };
    m_Ad->SetCallbacks(callbacks);
    m_Ad->Load();
}

void NexageInterstitial::Show()
{
    // Present also refuses while the ad is loading, after it has expired and while it is on
    // screen; the delegate hears of each as a display error.
    if (!m_Ad || !m_Ad->Present())
        if (m_Delegate != nullptr)
            m_Delegate->interstitialDisplayError();
}

} // namespace AdNetworks
