#pragma once
// The LoopMe client's face over the stand-in network: interstitials (with video) kept by
// the client per application key until removed. Main thread only.

#include <memory>
#include <string>

namespace UIKit
{
class ViewController;
}

namespace AdNetworks
{

class NetworkAd;

class LoopMeInterstitialDelegate
{
public:
    virtual ~LoopMeInterstitialDelegate() = default;
    virtual void loopMeDidLoadAd() = 0;
    virtual void loopMeDidFailToLoadAd(const std::string& description) = 0;
    virtual void loopMeVideoDidReachEnd() = 0;
    virtual void loopMeDidExpire() = 0;
    virtual void loopMeWillAppear() = 0;
    virtual void loopMeDidAppear() = 0;
    virtual void loopMeWillDisappear() = 0;
    virtual void loopMeDidDisappear() = 0;
    virtual void loopMeDidReceiveTap() = 0;
    virtual void loopMeWillLeaveApplication() = 0;
};

class LoopMeInterstitial : public std::enable_shared_from_this<LoopMeInterstitial>
{
public:
    // The client's interstitial for the key (kept until removed); null for an empty key.
    static std::shared_ptr<LoopMeInterstitial> InterstitialWithAppKey(const std::string& appKey,
                                                                      LoopMeInterstitialDelegate* delegate);
    static void RemoveSharedInterstitial(const std::string& appKey);
    static bool IsKept(const std::string& appKey);

    void SetDelegate(LoopMeInterstitialDelegate* delegate) { m_Delegate = delegate; }
    void SetDoNotLoadVideoWithoutWifi(bool value) { m_WifiOnly = value; }
    bool DoNotLoadVideoWithoutWifi() const { return m_WifiOnly; }
    bool IsReady() const;
    void LoadAd();
    // Shown over the controller (not owned); the stand-in has no animation to run.
    void Show(UIKit::ViewController* controller, bool animated);
    void Dismiss(bool animated);
    UIKit::ViewController* PresentingController() const { return m_Presenting; }
    const std::string& AppKey() const { return m_AppKey; }

private:
    explicit LoopMeInterstitial(std::string appKey) : m_AppKey(std::move(appKey)) {}

    std::string m_AppKey;
    LoopMeInterstitialDelegate* m_Delegate = nullptr;
    UIKit::ViewController* m_Presenting = nullptr;
    bool m_WifiOnly = true;
    std::shared_ptr<NetworkAd> m_Ad;
};

} // namespace AdNetworks
