/*
 * A banner view that owns its current network ad and passes the ad's outcome and the viewer's taps
 * on to the callbacks set on the view. The ad unit id is read when a request starts, so it has to
 * be set before LoadRequest.
 */
#include "platform/adnetworks/AdMob.h"

namespace AdNetworks
{

AdMobBannerView::AdMobBannerView(UIKit::Size size) : UIKit::View(UIKit::Rect{{0, 0}, size}) {}

// The ad is shared and may outlive the view, while its loaded callback captures this.
AdMobBannerView::~AdMobBannerView()
{
    if (m_Ad)
        m_Ad->ClearCallbacks();
}

void AdMobBannerView::LoadRequest(const std::string& zone,
                                  const std::vector<std::pair<std::string, std::string>>& parameters)
{
    if (m_Ad)
        m_Ad->ClearCallbacks();
    m_Ad = NetworkAd::Make("AdMob", AdKind::kBanner, m_AdUnitId, zone);
    for (const auto& [name, value] : parameters)
        m_Ad->SetParameter(name, value);
    // Fractions are cut off: a frame of 320.5 by 50 is sent as "320x50".
    const UIKit::Size size = GetFrame().size;
    m_Ad->SetParameter("size", std::to_string(static_cast<int>(size.width)) + "x" +
                                   std::to_string(static_cast<int>(size.height)));
    NetworkAd::Callbacks callbacks;
    callbacks.loaded = [this](bool available, const std::string& error)
    {
        // Copied before the call, so the handler can replace or clear the view's callbacks while
        // it runs. Being read only now, it may also have been set after the request.
        const auto loaded = m_Callbacks.loaded;
        if (loaded)
            loaded(available, error);
    };
    m_Ad->SetCallbacks(callbacks);
    m_Ad->Load();
}

void AdMobBannerView::UserClicked()
{
    if (GetSuperview() == nullptr || !m_Ad || !m_Ad->IsReady())
        return;
    const auto clicked = m_Callbacks.clicked;
    if (clicked)
        clicked();
}

} // namespace AdNetworks
