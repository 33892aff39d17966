#pragma once
// The channel's owner of the SDK's ads module: forwards the channel view's placement
// requests and reports the close of a placement's ad. Without an identity it is inert.

#include "Basalt/source/lang/Object.h"
#include "source/talmor/ads/AdView.h"

#include <map>
#include <memory>
#include <string>

namespace bml
{
class Ads;
class Identity;
} // namespace bml

namespace channel
{

class ChannelAdsManagerListener
{
public:
    virtual ~ChannelAdsManagerListener() = default;
    virtual void onAdClosed(const std::string& placement) = 0;
};

class ChannelAdsManager : public lang::Object
{
public:
    using Parameters = std::map<std::string, std::string>;

    ChannelAdsManager(bml::Identity* identity, ChannelAdsManagerListener* listener);
    ~ChannelAdsManager() override;

    virtual void createAd(const std::string& placement);
    // 1 when the ad was put on screen.
    virtual int showAd(const std::string& placement);
    // Kept per placement name by the ads module; an empty map removes them.
    virtual void setTargetingParams(const std::string& placement, const Parameters& parameters);
    // Replaces the parameters sent with the placement's ad requests.
    virtual void setPlacementParams(const std::string& placement, const Parameters& parameters);
    virtual void refreshAd(const std::string& placement);

    // State 0 (hidden after being shown) tells the listener.
    void onAdStateChanged(const std::string& placement, bml::ads::AdState state);

private:
    std::unique_ptr<bml::Ads> m_Ads;
    ChannelAdsManagerListener* m_Listener;
};

} // namespace channel
