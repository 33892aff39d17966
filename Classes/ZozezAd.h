#pragma once
// Advertisement banner and interstitial for plug-ins and scripts: the banner is placed
// over a parent view by a layout code or a user centre, hidden during rotations and slid
// below the parent while no ad shows; the interstitial is presented from a view
// controller and pauses the player while it covers the game. Both pause the player for
// the platform while the user acts on an ad, resume it when the ad lets go of the screen,
// and raise the deferred platform events for scripts. Main thread only.

#include "Classes/PluginBase/LifeCycleListener.h"
#include "platform/ads/AdViews.h"

#include <cstdint>
#include <memory>

namespace UIKit
{
class ViewController;
}

// Layout codes: -1 manual; else bits 0-1 vertical (0 top, 1 bottom, 2 centre, 3 manual)
// and bits 2-3 horizontal (0 left, 1 right, 2 centre, 3 manual). Standard banners use only
// bit 0 and are always centred horizontally.
constexpr int32_t kADLayoutManual = -1;

class ZozezADBanner final : public iAd::BannerViewDelegate
{
public:
    ZozezADBanner(UIKit::View* parent, int32_t layout, int32_t adType = iAd::kAdTypeBanner);
    ~ZozezADBanner() override;
    ZozezADBanner(const ZozezADBanner&) = delete;
    ZozezADBanner& operator=(const ZozezADBanner&) = delete;

    void LayoutBanner(int32_t layout);
    void PositionForUserLayout(UIKit::Point center);
    void ShowBanner(bool show);
    iAd::BannerView& GetView() { return *m_View; }
    bool AdVisible() const { return m_ShowingBanner; }
    UIKit::Point GetCenter() const;

    void BannerViewDidLoadAd(iAd::BannerView& banner) override;
    void BannerViewDidFailToReceiveAd(iAd::BannerView& banner, const iAd::AdError& error) override;
    bool BannerViewActionShouldBegin(iAd::BannerView& banner, bool willLeaveApplication) override;
    void BannerViewActionDidFinish(iAd::BannerView& banner) override;

    // Rotation: hidden while the interface turns, shown again (with an ad) once it has.
    void OrientationWillChange(const UIKit::Notification& notification);
    void OrientationDidChange(const UIKit::Notification& notification);

    float LayoutXImpl(float parentWidth, float bannerWidth) const;
    float LayoutYImpl(float parentHeight, float bannerHeight) const;
    void LayoutBannerImpl();
    // Banners lay out the same in every orientation.
    void OrientBannerImpl(int32_t interfaceOrientation) { (void)interfaceOrientation; }

private:
    bool IsMediumRectangle() const { return m_View->GetAdType() == iAd::kAdTypeMediumRectangle; }
    std::unique_ptr<iAd::BannerView> m_View;
    UIKit::Point m_UserLayoutCenter;
    int32_t m_BannerLayout = 0;
    bool m_ShowingBanner = false;
};

class ZozezInterstitialAd final : public iAd::InterstitialAdDelegate, public MainViewControllerListener
{
public:
    ZozezInterstitialAd(UIKit::ViewController* presentController, bool autoReload);
    ~ZozezInterstitialAd() override;
    ZozezInterstitialAd(const ZozezInterstitialAd&) = delete;
    ZozezInterstitialAd& operator=(const ZozezInterstitialAd&) = delete;

    void Show();
    void ReloadAD();
    void UnloadAD();
    iAd::InterstitialAd* GetView() const { return m_View.get(); }

    void InterstitialAdDidLoad(iAd::InterstitialAd& ad) override;
    void InterstitialAdDidFail(iAd::InterstitialAd& ad, const iAd::AdError& error) override;
    bool InterstitialAdActionShouldBegin(iAd::InterstitialAd& ad, bool willLeaveApplication) override;
    void InterstitialAdDidUnload(iAd::InterstitialAd& ad) override;
    void InterstitialAdActionDidFinish(iAd::InterstitialAd& ad) override;

    bool RespondsTo(ListenerMethod method) const override;
    void ViewDidDisappear(const UIKit::Notification& notification) override;
    void ViewWillAppear(const UIKit::Notification& notification) override;

private:
    std::unique_ptr<iAd::InterstitialAd> m_View;
    UIKit::ViewController* m_PresentController;
    bool m_AutoReload;
};

// The interstitial presentation state: 0 idle, 1 presenting, 2 shown.
int32_t GetInterstitialPresentationState();
