#pragma once
// The Zozez Ads client's face over the stand-in network: one shared instance with one
// delegate, started with a game id; it fetches a video ad, tells whether it can show one,
// shows it in the zone set last and fetches the next after each showing. Main thread only.

#include <memory>
#include <string>

namespace UIKit
{
class ViewController;
}

namespace AdNetworks
{

class NetworkAd;

class ZozezAdsDelegate
{
public:
    virtual ~ZozezAdsDelegate() = default;
    virtual void onFetchCompleted() = 0;
    virtual void onFetchFailed() = 0;
    virtual void onVideoCompleted(const std::string& rewardKey, bool skipped) = 0;
    virtual void onWillShow() = 0;
    virtual void onWillHide() = 0;
    virtual void onDidHide() = 0;
};

class ZozezAds
{
public:
    static ZozezAds& SharedInstance();
    void SetDelegate(ZozezAdsDelegate* delegate) { m_Delegate = delegate; }
    ZozezAdsDelegate* GetDelegate() const { return m_Delegate; }
    void Start(const std::string& gameId);
    bool IsStarted() const { return m_Started; }
    bool CanShowAds() const;
    void SetZone(const std::string& zone) { m_Zone = zone; }
    // The controller the ad is shown over (not owned).
    void SetViewController(UIKit::ViewController* controller) { m_ViewController = controller; }
    UIKit::ViewController* GetViewController() const { return m_ViewController; }
    // False when no ad can be shown now.
    bool Show();
    void Hide();
    // Forgets the start and the delegate (tests).
    void Reset();

private:
    void Fetch();

    ZozezAdsDelegate* m_Delegate = nullptr;
    bool m_Started = false;
    std::string m_GameId;
    std::string m_Zone;
    UIKit::ViewController* m_ViewController = nullptr;
    std::shared_ptr<NetworkAd> m_Ad;
};

} // namespace AdNetworks
