#pragma once
// An ad back end that keeps the requested banners and interstitials for the test to load,
// fail, act on and unload.

#include "platform/ads/AdViews.h"

#include <vector>

namespace iAd
{

class ScriptedAds : public AdBackend
{
public:
    std::vector<BannerView*> banners;
    std::vector<InterstitialAd*> interstitials;
    std::vector<InterstitialAd*> presented;

    void RequestBanner(BannerView& banner) override { banners.push_back(&banner); }
    void ForgetBanner(BannerView& banner) override;
    void RequestInterstitial(InterstitialAd& ad) override { interstitials.push_back(&ad); }
    void ForgetInterstitial(InterstitialAd& ad) override;
    void PresentInterstitial(InterstitialAd& ad, UIKit::ViewController*) override { presented.push_back(&ad); }
};

} // namespace iAd
