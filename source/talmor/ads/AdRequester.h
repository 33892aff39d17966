#pragma once
// bml::ads::AdRequester: one placement's client of the ads service: the ad fetch, which
// flattens the answer into an ad map, and the tracking calls for impressions, clicks and
// video progress. Both run on the ads service's worker; their outcomes are posted as
// events for the thread that pumps lang::event. State and tracking parameters may be read
// and set from any thread.

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Object.h"
#include "source/talmor/ads/Config.h"

#include <map>
#include <string>

namespace bml
{

class ServiceRequest;

namespace ads
{

class AdRequester : public lang::Object
{
public:
    enum State : int
    {
        Idle = 0,
        Loading = 1,
        Loaded = 2,
        Failed = 3,
    };

    const lang::event::Event<void(const std::string&, State, const StringMap&)> stateChanged;
    const lang::event::Event<void(const std::string&, const std::string&, bool, const std::string&)> trackingDone;

    // The config is not owned and must outlive the requester.
    AdRequester(const std::string& placement, Config* config);

    void fetch(int width, int height, bool usePassback, bool previousShown);
    void sendTrackingEvent(const std::string& path, const std::string& idName, const std::string& id,
                           int percentComplete);
    void trackImage(const std::string& adId);
    void trackLink(const std::string& linkId);
    void trackVideo(const std::string& adId, int percentComplete);
    void trackLink(const std::string& linkId, int percentComplete);

    State getState();
    void setTrackingParameters(const StringMap& parameters);

    static std::string getUserAgentHeader();
    static void addUserAgentHeader(ServiceRequest& request);

private:
    void setState(State state, const StringMap& ad);
    void failFetch(const char* what);

    std::string m_Placement;
    State m_State = Idle;
    StringMap m_TrackingParameters;
    std::string m_PassbackInUse;
    std::string m_Passback;
    lang::Mutex m_Mutex;
    Config* m_Config;
};

} // namespace ads
} // namespace bml
