#pragma once
// The AdMob client's banner view: a view of the view layer, of the size it was made with,
// whose ad comes from the stand-in ad network. It is on screen while it sits in a view;
// the viewer's taps come from the host (tests drive them). Main thread only.

#include "platform/adnetworks/NetworkAd.h"
#include "platform/uikit/View.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace UIKit
{
class ViewController;
}

namespace AdNetworks
{

class AdMobBannerView : public UIKit::View
{
public:
    explicit AdMobBannerView(UIKit::Size size);
    ~AdMobBannerView() override;

    void SetAdUnitId(const std::string& adUnitId) { m_AdUnitId = adUnitId; }
    // Its delegate: loaded (ad received, or failed with the network's text) and clicked (the
    // viewer leaves the application for the ad).
    void SetCallbacks(const NetworkAd::Callbacks& callbacks) { m_Callbacks = callbacks; }
    void ClearCallbacks() { m_Callbacks = NetworkAd::Callbacks(); }
    void SetRootViewController(UIKit::ViewController* controller) { m_RootViewController = controller; }
    UIKit::ViewController* GetRootViewController() const { return m_RootViewController; }
    // Fetches an ad for the zone with the request's parameters (test devices, child-directed
    // treatment); the outcome arrives through loaded.
    void LoadRequest(const std::string& zone, const std::vector<std::pair<std::string, std::string>>& parameters);

    // The network's code of the last failed fetch (NetworkAd::ErrorCode).
    int ErrorCode() const { return m_Ad ? m_Ad->ErrorCode() : 0; }

    // The viewer's side: a tap on the banner while it is on screen with an ad.
    void UserClicked();

private:
    std::string m_AdUnitId;
    NetworkAd::Callbacks m_Callbacks;
    UIKit::ViewController* m_RootViewController = nullptr;
    std::shared_ptr<NetworkAd> m_Ad;
};

} // namespace AdNetworks
