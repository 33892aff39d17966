#pragma once
// bml::ads::Ad: the ads service's record of one placement: its current ad, the requester
// that fetches it, the view that shows it, the two timers and the display and replacement
// flags. Owned by the ads service; main thread only.

#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/ads/AdView.h"
#include "source/talmor/ads/RendererView.h"
#include "source/talmor/core/Timer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace bml
{
namespace ads
{

struct Ad
{
    AdMap ad;
    lang::Ptr<AdRequester> requester;
    lang::Ptr<View> view;
    lang::Ptr<lang::event::Link> stateLink;
    lang::Ptr<lang::event::Link> trackingLink;
    Timer nextAvailableTimer;
    Timer displayTimer;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    RendererView::Renderer renderer;
    bool consumed = false;
    bool reloadDue = false;
    bool rotating = false;
    bool showRequested = false;
    bool usePassback = false;
    bool previousShown = false;
    int32_t configCounter = 0;
    int32_t remainingShows = 0;
    int64_t loadedAt = 0;
    std::function<void()> pendingImpression;
    bool awaitingReward = false;
    AdState state = Unavailable;
    std::vector<std::string> impressionLinks;
    std::vector<std::string> clickLinks;

    // The member's text; "" when absent.
    std::string get(const char* key) const
    {
        auto found = ad.find(key);
        return found != ad.end() ? found->second : std::string();
    }
    bool has(const char* key) const { return ad.count(key) != 0; }
};

} // namespace ads
} // namespace bml
