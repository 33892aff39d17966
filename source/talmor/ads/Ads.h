#pragma once
// bml::Ads: the ads service. The game names placements and loads, shows, hides, refreshes
// and tracks the ad of each; the service fetches ads from the cloud service "ads", picks a
// view for each, decides when and how long it is on screen, and reports state, size
// changes and rewards through the callbacks. Every operation, callback and view report
// runs on the thread that calls the SDK and pumps lang::event; only the network jobs run
// on the service's own worker.

#include "source/talmor/ads/AdView.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class Identity;
class IdentityBase;

class Ads
{
public:
    using State = ads::AdState;

    enum RewardResult : int
    {
        NotEarned = 0,
        Pending = 1,
        Granted = 2,
        Denied = 3,
    };

    using StateCallback = std::function<void(const std::string& placement, State state)>;
    using ResizeCallback = std::function<void(const std::string& placement, int width, int height)>;
    // True when the handler took the "talmor://" command.
    using UrlHandler = std::function<bool(const std::string& placement, const std::string& command)>;
    using RewardCallback =
        std::function<void(const std::string& placement, RewardResult result, const std::string& voucherId)>;
    using Renderer = std::function<bool(const std::string& placement, const std::string& mimeType,
                                        const std::vector<unsigned char>& data)>;

    // Throws bml::Exception for a null identity. The identity is not owned.
    explicit Ads(Identity* identity);
    ~Ads();
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    void load(const std::string& placement);
    void load(const std::string& placement, const Renderer& renderer);
    void load(const std::string& placement, int x, int y, int width, int height);
    void load(const std::string& placement, int x, int y);
    // Fractions of the screen.
    void load(const std::string& placement, float x, float y, float width, float height);
    void load(const std::string& placement, float x, float y);
    void startSession();
    // 1 when the ad was put on screen by this call.
    int show(const std::string& placement);
    void hide(const std::string& placement);
    void refresh(const std::string& placement);
    State getState(const std::string& placement);
    void handleClick(const std::string& placement);
    // Type 0 impression, 1 click; other types are ignored.
    void trackEvent(const std::string& placement, int type);
    void trackEvent(const std::string& placement, int type, const std::string& id);
    void setStateCallback(const StateCallback& callback);
    void setResizeCallback(const ResizeCallback& callback);
    void addUrlHandler(const UrlHandler& handler);
    void setRewardCallback(const RewardCallback& callback);
    void setContextParameters(const std::map<std::string, std::string>& parameters);
    void setPlacementParameters(const std::string& placement, const std::map<std::string, std::string>& parameters);
    void setTrackingParameters(const std::string& placement, const std::map<std::string, std::string>& parameters);

    // The names the binding layer's share gives the operations above.
    void addPlacement(const std::string& placement) { load(placement); }
    void addPlacement(const std::string& placement, const Renderer& renderer) { load(placement, renderer); }
    void addPlacement(const std::string& placement, int x, int y, int width, int height)
    {
        load(placement, x, y, width, height);
    }
    void addPlacement(const std::string& placement, int x, int y) { load(placement, x, y); }
    void addPlacement(const std::string& placement, float x, float y, float width, float height)
    {
        load(placement, x, y, width, height);
    }
    void addPlacement(const std::string& placement, float x, float y) { load(placement, x, y); }
    void setCustomParameters(const std::map<std::string, std::string>& parameters) { setContextParameters(parameters); }
    void setPlacementRequestParameters(const std::string& placement, const std::map<std::string, std::string>& parameters)
    {
        setTrackingParameters(placement, parameters);
    }
    void setSizeChangedCallback(const ResizeCallback& callback) { setResizeCallback(callback); }
    void addLinkHandler(const UrlHandler& handler) { addUrlHandler(handler); }

    // The names the video channel and the binding layer use for four of the above.
    void createAd(const std::string& placement) { load(placement); }
    void setStateChangedCallback(const StateCallback& callback) { setStateCallback(callback); }
    void setTargetingParams(const std::string& key, const std::map<std::string, std::string>& parameters)
    {
        setPlacementParameters(key, parameters);
    }
    void setPlacementParams(const std::string& placement, const std::map<std::string, std::string>& parameters)
    {
        setTrackingParameters(placement, parameters);
    }

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml
