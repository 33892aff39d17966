#pragma once
// The LoopMe adapter of the outside-network bridge: interstitials with video over the
// LoopMe client of platform/adnetworks. The hidden report tells whether the video reached
// its end. Main thread only.

#include "source/talmor/ads/AdsSdk.h"

#include "platform/adnetworks/LoopMe.h"

#include <memory>
#include <string>

namespace bml
{
namespace ads
{

class LoopMeSdk : public AdsSdkFactory, public AdsSdkInterface, public AdNetworks::LoopMeInterstitialDelegate
{
public:
    // The key of the demo placement.
    static constexpr const char* kTestAppKey = "test_interstitial_l";

    ~LoopMeSdk() override;
    std::unique_ptr<AdsSdkInterface> createSdk(bool banner) override;

    void setDelegate(AdsSdkInterfaceDelegate* delegate) override;
    void load(const std::map<std::string, std::string>& settings) override;
    void poke() override;
    void present() override;
    void dismiss() override;


private:
    void loopMeDidLoadAd() override;
    void loopMeDidFailToLoadAd(const std::string& description) override;
    void loopMeVideoDidReachEnd() override { m_VideoDidReachEnd = true; }
    void loopMeDidExpire() override;
    void loopMeWillAppear() override {}
    void loopMeDidAppear() override;
    void loopMeWillDisappear() override {}
    void loopMeDidDisappear() override;
    void loopMeDidReceiveTap() override;
    void loopMeWillLeaveApplication() override {}

    AdsSdkInterfaceDelegate* m_Delegate = nullptr;
    std::shared_ptr<AdNetworks::LoopMeInterstitial> m_Interstitial;
    bool m_VideoDidReachEnd = false;
};

void RegisterLoopMeSdk();
void UnregisterLoopMeSdk();

} // namespace ads
} // namespace bml
