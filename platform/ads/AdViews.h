#pragma once
// Advertisement views: a banner view laid over the game and a full-screen interstitial,
// each reporting loads, failures and user actions to its delegate. Where ads come from is
// the installed back end; the null back end (the default) has none to show, so every
// request fails on the next pass of the main run loop, as on a device without ad service.
// Main thread only.

#include "platform/uikit/View.h"

#include <memory>
#include <string>

namespace UIKit
{
class ViewController;
}

namespace iAd
{

struct AdError
{
    int code = 0;
    std::string localizedDescription;
};

// The platform's error for "no ad to show".
constexpr int kAdErrorInventoryUnavailable = 3;

enum AdType : int
{
    kAdTypeBanner = 0,
    kAdTypeMediumRectangle = 1,
};

class BannerView;

class BannerViewDelegate
{
public:
    virtual ~BannerViewDelegate() = default;
    virtual void BannerViewDidLoadAd(BannerView& banner) = 0;
    virtual void BannerViewDidFailToReceiveAd(BannerView& banner, const AdError& error) = 0;
    virtual bool BannerViewActionShouldBegin(BannerView& banner, bool willLeaveApplication) = 0;
    virtual void BannerViewActionDidFinish(BannerView& banner) = 0;
};

class BannerView : public UIKit::View
{
public:
    explicit BannerView(int adType = kAdTypeBanner);
    ~BannerView() override;
    int GetAdType() const { return m_AdType; }
    // Not owned; null stops the reports.
    void SetDelegate(BannerViewDelegate* delegate) { m_Delegate = delegate; }
    BannerViewDelegate* GetDelegate() const { return m_Delegate; }
    // The banner's size in a parent of that size: the full width and 50 points (66 when
    // wider than high) for banners, 300 × 250 for medium rectangles.
    UIKit::Size SizeThatFits(UIKit::Size parent) const;

private:
    int m_AdType;
    BannerViewDelegate* m_Delegate = nullptr;
};

class InterstitialAd;

class InterstitialAdDelegate
{
public:
    virtual ~InterstitialAdDelegate() = default;
    virtual void InterstitialAdDidLoad(InterstitialAd& ad) = 0;
    virtual void InterstitialAdDidFail(InterstitialAd& ad, const AdError& error) = 0;
    virtual bool InterstitialAdActionShouldBegin(InterstitialAd& ad, bool willLeaveApplication) = 0;
    virtual void InterstitialAdDidUnload(InterstitialAd& ad) = 0;
    virtual void InterstitialAdActionDidFinish(InterstitialAd& ad) = 0;
};

class InterstitialAd
{
public:
    InterstitialAd();
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;
    void SetDelegate(InterstitialAdDelegate* delegate) { m_Delegate = delegate; }
    InterstitialAdDelegate* GetDelegate() const { return m_Delegate; }
    // Shows the ad over the controller's view (nothing before it loaded).
    void PresentFromViewController(UIKit::ViewController* controller);

private:
    InterstitialAdDelegate* m_Delegate = nullptr;
};

class AdBackend
{
public:
    virtual ~AdBackend() = default;
    virtual void RequestBanner(BannerView& banner) = 0;
    virtual void ForgetBanner(BannerView& banner) = 0;
    virtual void RequestInterstitial(InterstitialAd& ad) = 0;
    virtual void ForgetInterstitial(InterstitialAd& ad) = 0;
    virtual void PresentInterstitial(InterstitialAd& ad, UIKit::ViewController* controller) = 0;
};

// Installs the back end views made from now on use (null: the null one).
std::shared_ptr<AdBackend> InstallAdBackend(std::shared_ptr<AdBackend> backend);
std::shared_ptr<AdBackend> GetAdBackend();

} // namespace iAd
