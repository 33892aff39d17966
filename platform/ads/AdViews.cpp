/*
 * Connects banner and interstitial views to the installed ad back end. Each view registers in its
 * constructor and is forgotten in its destructor, both through GetAdBackend, which makes a null
 * back end when none is set. That one answers a request by queueing a failure report on the main
 * run loop.
 */
#include "platform/ads/AdViews.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <algorithm>
#include <set>

namespace iAd
{
namespace
{
// No ad service: each request fails on the next pass, unless its view went away first.
class NullAdBackend final : public AdBackend
{
public:
    void RequestBanner(BannerView& banner) override
    {
        m_Live->banners.insert(&banner);
        // The pointer is looked up before it is used, so a view forgotten here in the meantime
        // gets no report. The delegate is read only when the report runs, which lets one set after
        // construction hear the failure.
        Later([live = m_Live, view = &banner] {
            if (live->banners.count(view) != 0 && view->GetDelegate() != nullptr)
                view->GetDelegate()->BannerViewDidFailToReceiveAd(*view, Unavailable());
        });
    }
    void ForgetBanner(BannerView& banner) override { m_Live->banners.erase(&banner); }
    void RequestInterstitial(InterstitialAd& ad) override
    {
        m_Live->interstitials.insert(&ad);
        Later([live = m_Live, view = &ad] {
            if (live->interstitials.count(view) != 0 && view->GetDelegate() != nullptr)
                view->GetDelegate()->InterstitialAdDidFail(*view, Unavailable());
        });
    }
    void ForgetInterstitial(InterstitialAd& ad) override { m_Live->interstitials.erase(&ad); }
    void PresentInterstitial(InterstitialAd&, UIKit::ViewController*) override {}

private:
    // The views still waiting for their failure; shared with the queued reports.
    struct LiveViews
    {
        std::set<BannerView*> banners;
        std::set<InterstitialAd*> interstitials;
    };
    static AdError Unavailable() { return AdError{kAdErrorInventoryUnavailable, "Ad inventory unavailable"}; }
    static void Later(std::function<void()> work)
    {
        // Without an application there is no run loop, and the report is dropped.
        if (UIKit::Application* app = UIKit::Application::Shared())
            app->GetMainRunLoop().DispatchAsync(std::move(work));
    }
    std::shared_ptr<LiveViews> m_Live = std::make_shared<LiveViews>();
};

std::shared_ptr<AdBackend> s_AdBackend;
} // namespace

// Gives back the former back end for a later restore; it is null if none was installed or used
// yet.
std::shared_ptr<AdBackend> InstallAdBackend(std::shared_ptr<AdBackend> backend)
{
    std::shared_ptr<AdBackend> previous = std::move(s_AdBackend);
    s_AdBackend = std::move(backend);
    return previous;
}

std::shared_ptr<AdBackend> GetAdBackend()
{
    if (!s_AdBackend)
        s_AdBackend = std::make_shared<NullAdBackend>();
    return s_AdBackend;
}

BannerView::BannerView(int adType) : m_AdType(adType)
{
    // The delegate is still null here, so a back end cannot report to it during the request.
    GetAdBackend()->RequestBanner(*this);
}

BannerView::~BannerView()
{
    GetAdBackend()->ForgetBanner(*this);
}

UIKit::Size BannerView::SizeThatFits(UIKit::Size parent) const
{
    if (m_AdType == kAdTypeMediumRectangle)
        return UIKit::Size{300.0F, 250.0F};
    // A 480 × 320 parent gives 480 × 66 and a 320 × 480 one gives 320 × 50; a square parent gets
    // the 50.
    return UIKit::Size{parent.width, parent.width > parent.height ? 66.0F : 50.0F};
}

InterstitialAd::InterstitialAd()
{
    GetAdBackend()->RequestInterstitial(*this);
}

InterstitialAd::~InterstitialAd()
{
    GetAdBackend()->ForgetInterstitial(*this);
}

void InterstitialAd::PresentFromViewController(UIKit::ViewController* controller)
{
    GetAdBackend()->PresentInterstitial(*this, controller);
}


} // namespace iAd
