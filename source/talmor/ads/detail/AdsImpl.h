/*
 * Holds the state and operations behind the ads service, keyed by placement name. Callers name a
 * placement, while the views report through the ViewListener overrides with only their own
 * pointer, so findByView leads from a view back to its record and placement. The loading, display
 * and tracking helpers work on the ads::Ad record of a placement, and the callback members carry
 * what the application is told.
 */
#pragma once
// The ads service's implementation; included by the service's sources.

#include "source/talmor/ads/Ad.h"
#include "source/talmor/ads/Ads.h"
#include "source/talmor/ads/Config.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

// Named here only for the pointer members and the return type below; a source that calls into
// these classes has to include their headers itself.
class ContentCache;
class TaskDispatcher;

namespace ads
{
class EmbeddedBrowser;
class TrackingEventSender;
class ViewFactory;
} // namespace ads

// Public inheritance lets this object itself be handed to the views as their listener.
class Ads::Impl : public ads::ViewListener
{
public:
    explicit Impl(Identity* identity);
    ~Impl();

    // Public operations.
    void load(const std::string& placement, const std::function<void(ads::Ad&)>& setUp);
    void startSession();
    int show(const std::string& placement);
    void hide(const std::string& placement);
    void refresh(const std::string& placement);
    State getState(const std::string& placement);
    void handleClick(const std::string& placement);
    void trackEvent(const std::string& placement, int type, const std::string& id);

    // The listener operations the views call.
    void onStateChanged(ads::View* view, ads::AdState state) override;
    void onResize(ads::View* view, int width, int height) override;
    void onLinkClicked(ads::View* view, const std::string& linkId) override;
    void onVideoLinkClicked(ads::View* view, int percentComplete, const std::string& linkId) override;
    void onImpression(ads::View* view, const std::string& adId) override;
    void onVideoProgress(ads::View* view, int percentComplete, const std::string& adId) override;
    void onTrackingLink(ads::View* view, const std::string& url) override;
    void onOpenUrl(ads::View* view, const std::string& url, bool embeddable) override;

    ads::Ad* find(const std::string& placement);
    // The record showing the view and its placement; null and "" when none does.
    ads::Ad* findByView(ads::View* view, std::string* placement);

    ads::Config config;
    // One record per placement name. A std::map keeps its nodes in place, so a reference or
    // pointer to a record stays valid while other placements are added, and ends only when that
    // record is erased.
    std::map<std::string, ads::Ad> ads;
    lang::Ptr<TaskDispatcher> dispatcher;
    StateCallback stateCallback;
    ResizeCallback resizeCallback;
    // A list, so several handlers can be kept in order, whereas the state, resize and reward
    // callbacks have one slot each.
    std::vector<UrlHandler> urlHandlers;
    RewardCallback rewardCallback;
    lang::Ptr<ads::EmbeddedBrowser> browser;
    // Both times start at -1, so a clock reading of 0 stays distinct from the initial value.
    int64_t lastHiddenAt = -1;
    int64_t pausedAt = -1;
    lang::Ptr<lang::event::Link> pauseLink;
    lang::Ptr<lang::event::Link> resumeLink;
    lang::Ptr<ContentCache> contentCache;
    lang::Ptr<ads::TrackingEventSender> trackingSender;

    // 600000 ms is ten minutes; the ad lifetime below, 3600000 ms, is one hour.
    static constexpr int64_t kSessionPauseMillis = 600000;
    static constexpr int64_t kAdLifetimeMillis = 3600000;
    static constexpr int kDefaultRetrySeconds = 60;
    // 10 * 1024 * 1024 bytes, that is 10 MiB.
    static constexpr int kCacheBytes = 10485760;

    // Loading and replacement.
    ads::Ad& createAd(const std::string& placement);
    void requestAd(const std::string& placement, ads::Ad& ad);
    // Gets the placement name and not the record, so the record has to be looked up again by name.
    void onRequesterStateChanged(const std::string& placement, ads::AdRequester::State state, const ads::AdMap& ad);
    void applyConfigCounter(ads::Ad& ad);
    void restartNextAvailableTimer(ads::Ad& ad);
    void reload(const std::string& placement);
    void runRefresh(const std::string& placement);
    void setState(const std::string& placement, ads::Ad& ad, State state);
    ContentCache* getContentCache();
    // Milliseconds of the monotonic clock.
    int64_t now() const;

    // Display rules.
    bool checkPriority(ads::Ad& ad);
    bool showAd(ads::Ad& ad);
    bool scheduleDisplayTimer(ads::Ad& ad);
    int64_t displayWait(const ads::Ad& ad, int interval) const;
    void rotate(ads::Ad& ad, int interval, int displaySeconds);

    // Tracking, rewards and links.
    void parse3rdPartyTrackingLinks(ads::Ad& ad);
    void sendImpressionLinks(ads::Ad& ad);
    void sendClickLinks(ads::Ad& ad);
    void onTrackingDone(const std::string& placement, const std::string& path, bool success,
                        const std::string& voucherId);
    void handleUrl(const std::string& placement, const std::string& url, bool embedded);
    void openUrl(const std::string& url, bool embedded);
    void reward(const std::string& placement, RewardResult result, const std::string& voucherId);

private:
    void construct();
    std::shared_ptr<Impl*> m_Alive;
};

} // namespace bml
