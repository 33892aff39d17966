/*
 * Keeps a record for each placement and moves it through fetching, loading into a view, showing
 * and replacement. load() creates the record and queues a fetch on the worker; the requester's
 * events come back on the pumping thread, where the answer is given to a view. The view's own
 * reports then decide whether the ad is shown, counted as used or replaced, and reload() queues
 * the next fetch once the record's flags allow it. The flags are touched only on the pumping
 * thread, so jobs get copies of what they need. The public class forwards to Impl.
 */
#include "source/talmor/ads/Ads.h"

#include "source/talmor/ads/AdsPlatform.h"

#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/EmbeddedBrowser.h"
#include "source/talmor/ads/InstallTracker.h"
#include "source/talmor/ads/TrackingEventSender.h"
#include "source/talmor/ads/ViewFactory.h"
#include "source/talmor/ads/detail/AdsImpl.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/ContentCache.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/identity/Identity.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/Clock.h"
#include "Basalt/source/lang/Thread.h"

#include <cmath>
#include <exception>
#include <memory>

namespace bml
{

namespace
{
constexpr const char* kAdsSource = "source/talmor/ads/Ads";
} // namespace

Ads::Impl::Impl(Identity* identity) : config(identity)
{
    construct();
    ads::ConversionTracker::track(identity);
}

// m_Alive is a shared cell holding this pointer. Posted calls keep the cell, not the service, and
// the destructor nulls it.
void Ads::Impl::construct()
{
    dispatcher = lang::Ptr<TaskDispatcher>(new TaskDispatcher(true, false));
    trackingSender = lang::Ptr<ads::TrackingEventSender>(new ads::DefaultTrackingEventSender());
    m_Alive = std::make_shared<Impl*>(this);
}

// The cell behind m_Alive is nulled first, so a refresh still waiting in the event queue does
// nothing. The callbacks are emptied before the records go; setState() and onResize() test theirs,
// so a late report does not reach the game.
Ads::Impl::~Impl()
{
    *m_Alive = nullptr;
    trackingSender = nullptr;
    contentCache = nullptr;
    resumeLink = nullptr;
    pauseLink = nullptr;
    browser = nullptr;
    stateCallback = nullptr;
    resizeCallback = nullptr;
    urlHandlers.clear();
    rewardCallback = nullptr;
    // Jobs still queued hold their requesters; the dispatcher finishes them before the
    // records and the configuration they use go.
    dispatcher = nullptr;
    ads.clear();
}

// The pointer belongs to the map and is valid only as long as the record.
ads::Ad* Ads::Impl::find(const std::string& placement)
{
    auto found = ads.find(placement);
    return found != ads.end() ? &found->second : nullptr;
}

// Compares view pointers. The null test matters: records without a view hold null as well, and a
// null argument would match the first of them. On a miss the placement name is cleared.
ads::Ad* Ads::Impl::findByView(ads::View* view, std::string* placement)
{
    if (view != nullptr)
    {
        for (auto& [name, ad] : ads)
        {
            if (ad.view.get() == view)
            {
                if (placement != nullptr)
                    *placement = name;
                return &ad;
            }
        }
    }
    if (placement != nullptr)
        placement->clear();
    return nullptr;
}

// Reports changes only. The new state is stored before the callback runs, so getState() called
// from inside it already returns the new value.
void Ads::Impl::setState(const std::string& placement, ads::Ad& ad, State state)
{
    if (ad.state == state)
        return;
    ad.state = state;
    // The callbacks' exceptions reach the caller: the service catches none.
    if (stateCallback)
        stateCallback(placement, state);
}

// Monotonic time, fit for measuring ages and pauses but not as a date.
int64_t Ads::Impl::now() const
{
    return pf::monotonicMillis();
}

// Created on first use. The user agent line is read once, at that moment, and becomes the cache's
// only header.
ContentCache* Ads::Impl::getContentCache()
{
    if (!contentCache)
    {
        contentCache = lang::Ptr<ContentCache>(new ContentCache(ads::names::kContentCacheName, kCacheBytes));
        contentCache->setHeaders({ads::AdRequester::getUserAgentHeader()});
    }
    return contentCache.get();
}

// Loading

void Ads::Impl::load(const std::string& placement, const std::function<void(ads::Ad&)>& setUp)
{
    // A placement that already has a record is left as it is, so loading it again with another
    // position or renderer changes nothing.
    if (placement.empty() || find(placement) != nullptr)
        return;
    ads::Ad& ad = createAd(placement);
    // Must come before requestAd(), which copies the record's width and height into the job.
    if (setUp)
        setUp(ad);
    requestAd(placement, ad);
}

// Both listeners are in place before the caller queues the first fetch, so its Loading event isn't
// missed. The links are kept in the record.
ads::Ad& Ads::Impl::createAd(const std::string& placement)
{
    ads::Ad& ad = ads[placement];
    ad.state = ads::Unavailable;
    ad.requester = lang::Ptr<ads::AdRequester>(new ads::AdRequester(placement, &config));
    ad.stateLink =
        lang::event::listen(ad.requester->stateChanged,
                            [this](const std::string& name, ads::AdRequester::State state, const ads::StringMap& map)
                            { onRequesterStateChanged(name, state, map); });
    ad.trackingLink =
        lang::event::listen(ad.requester->trackingDone,
                            [this](const std::string& name, const std::string& path, bool success,
                                   const std::string& voucher) { onTrackingDone(name, path, success, voucher); });
    // Looks the record up by name when the timer fires. If reload() holds back because the ad is
    // on screen or not yet used, reloadDue stays set and the reload after the next hide picks it
    // up.
    ad.nextAvailableTimer.setCallback(
        [this, placement]
        {
            if (ads::Ad* record = find(placement))
            {
                record->reloadDue = true;
                reload(placement);
            }
        });
    return ad;
}

// The job holds the requester and copies of the values, so the worker never reads the record. A
// job that finds a fetch under way ends without sending.
void Ads::Impl::requestAd(const std::string&, ads::Ad& ad)
{
    lang::Ptr<ads::AdRequester> requester = ad.requester;
    const int width = ad.width;
    const int height = ad.height;
    const bool usePassback = ad.usePassback;
    const bool previousShown = ad.previousShown;
    dispatcher->enqueue([requester, width, height, usePassback, previousShown]
                        { requester->fetch(width, height, usePassback, previousShown); });
}

// Runs for each requester event. Loading comes through here too: its empty map clears the old ad
// and its links, and previousShown is reset, which is harmless because requestAd() has already
// copied it.
void Ads::Impl::onRequesterStateChanged(const std::string& placement, ads::AdRequester::State state,
                                        const ads::AdMap& map)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    ad->ad = map;
    ad->previousShown = false;
    ad->impressionLinks.clear();
    ad->clickLinks.clear();

    if (state == ads::AdRequester::Loaded)
    {
        // A view that can take the new ad is kept, and with it the count of remaining shows.
        // Otherwise a new view starts with a fresh count.
        if (!ad->view || !ad->view->canTake(map))
        {
            ad->configCounter = 0;
            ad->remainingShows = 0;
            // The old view is released.
            ad->view = lang::Ptr<ads::View>(
                ads::ViewFactory::createView(placement, this, *ad, config, getContentCache()));
        }
        if (ad->view)
        {
            // The counter and flags are set before load(), since the view may report from inside
            // it and onStateChanged() changes the same fields. The local pointer keeps the view
            // alive during the call.
            applyConfigCounter(*ad);
            ad->consumed = false;
            ad->reloadDue = false;
            lang::Ptr<ads::View> view = ad->view;
            view->load(map);
        }
        else
        {
            ad->configCounter = 0;
            ad->remainingShows = 0;
            // Nothing further is scheduled: a refresh or a later session fetches again.
            setState(placement, *ad, ads::Unavailable);
        }
        parse3rdPartyTrackingLinks(*ad);
        // startSession() measures the ad's age from here.
        ad->loadedAt = now();
        return;
    }
    if (state == ads::AdRequester::Failed)
    {
        // The answer may name its own retry delay; without one the default applies. A delay of
        // zero or less starts no timer.
        auto seconds = ad->ad.find("nextAvailableSeconds");
        const int delay = seconds == ad->ad.end() ? kDefaultRetrySeconds : ads::toInt(seconds->second);
        if (ad->view)
        {
            // Saved around hide() and put back, so a show requested before the failure still takes
            // effect when a later ad reports Ready.
            const bool showRequested = ad->showRequested;
            hide(placement);
            ad->view = nullptr;
            ad->showRequested = showRequested;
        }
        if (delay > 0)
            ad->nextAvailableTimer.start(delay);
        setState(placement, *ad, ads::Unavailable);
    }
}

// Carries the remaining shows over to the next ad but caps them at its counter. With a counter of
// 3, a remainder of 0 becomes 3 and 2 stays 2; with a counter of 1, 2 becomes 1. A counter of zero
// or less turns the counting off.
void Ads::Impl::applyConfigCounter(ads::Ad& ad)
{
    const int counter = ads::toInt(ad.get("configCounter"));
    if (counter <= 0)
    {
        ad.configCounter = 0;
        ad.remainingShows = 0;
        return;
    }
    ad.configCounter = counter;
    ad.remainingShows = ad.remainingShows > 0 ? std::min(counter, ad.remainingShows) : counter;
}

// Uses the current ad's own delay; unless it is positive, the timer is left as it is.
void Ads::Impl::restartNextAvailableTimer(ads::Ad& ad)
{
    const int seconds = ads::toInt(ad.get("nextAvailableSeconds"));
    if (seconds > 0)
        ad.nextAvailableTimer.start(seconds);
}

// Takes a view's report, passes the state to the game and, once the ad is hidden or unavailable,
// decides on its replacement. Reports from a view that no record holds are ignored.
void Ads::Impl::onStateChanged(ads::View* view, ads::AdState state)
{
    std::string placement;
    ads::Ad* ad = findByView(view, &placement);
    if (ad == nullptr)
        return;
    if (state == ads::Hidden)
    {
        lastHiddenAt = now();
        // An impression held back until the ad was closed is sent now. The game hears Pending, and
        // awaitingReward marks that the outcome is still to come.
        if (ad->pendingImpression)
        {
            dispatcher->enqueue(ad->pendingImpression);
            reward(placement, Pending, std::string());
            ad->pendingImpression = nullptr;
            ad->awaitingReward = true;
        }
    }
    setState(placement, *ad, state);

    switch (state)
    {
    // Stops the running display timer when the ad expands; nothing in this method starts it again.
    case ads::Expanded:
        if (ad->displayTimer.isRunning())
            ad->displayTimer.stop();
        return;
    case ads::Ready:
        // Shows the ad only if a show was asked for earlier. The requester must still be Loaded,
        // because a newer fetch may have begun on the worker.
        if (ad->showRequested && ad->requester->getState() == ads::AdRequester::Loaded)
            showAd(*ad);
        return;
    case ads::Visible:
        return;
    case ads::Hidden:
    case ads::Unavailable:
        break;
    }

    // Outside a rotation the end of an ad also ends the show request. During one, showRequested
    // survives and the next Ready shows the next ad.
    if (!ad->rotating)
    {
        ad->displayTimer.stop();
        ad->rotating = false;
        ad->showRequested = false;
    }
    ad->previousShown = state == ads::Hidden;
    bool passbackNow = false;
    if (state == ads::Unavailable)
    {
        ad->configCounter = 0;
        ad->remainingShows = 0;
        passbackNow = ad->has("passback");
    }
    else
    {
        // The last counted show triggers the passback. With a counter of 3 the remainder is 3, 2
        // and 1 at the three hides, and only the third passes the test. Without a counter the
        // remainder may fall below zero; applyConfigCounter() replaces such a value at the next
        // load.
        passbackNow = ad->configCounter > 0 && ad->remainingShows <= 1;
        --ad->remainingShows;
    }
    // A passback asks for a replacement at once instead of waiting for the timer.
    if (passbackNow)
    {
        ad->consumed = true;
        ad->reloadDue = true;
        ad->usePassback = true;
    }
    else if (!ad->consumed)
    {
        // Only the first hide of an ad starts the timer, so showing and hiding it again does not
        // push the next fetch back.
        ad->consumed = true;
        restartNextAvailableTimer(*ad);
    }
    reload(placement);
    // Cleared after reload(), which needs it set: requestAd() copies the flag into the job.
    ad->usePassback = false;
}

void Ads::Impl::onResize(ads::View* view, int width, int height)
{
    std::string placement;
    if (!resizeCallback || findByView(view, &placement) == nullptr)
        return;
    resizeCallback(placement, width, height);
}

// Fetches a replacement if one is due. An ad that is on screen or not yet used is kept, and
// reloadDue stays set for a later call. Stopping the timer prevents a second fetch for the same
// replacement.
void Ads::Impl::reload(const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr || !ad->reloadDue)
        return;
    if (ad->view)
    {
        if (ad->view->isShown() || !ad->consumed)
            return;
        ad->view->unload();
    }
    ad->nextAvailableTimer.stop();
    setState(placement, *ad, ads::Unavailable);
    requestAd(placement, *ad);
}

// Posted rather than run, so the work happens when events are next pumped and not inside the
// caller, which may be a callback.
void Ads::Impl::refresh(const std::string& placement)
{
    // A service destroyed before the call runs is not touched.
    std::shared_ptr<Impl*> alive = m_Alive;
    lang::event::post(lang::event::getRunEvent(), std::function<void()>(
                                                      [alive, placement]
                                                      {
                                                          if (*alive != nullptr)
                                                              (*alive)->runRefresh(placement);
                                                      }));
}

// Does nothing while a fetch or a view load is under way. Marking the ad as used lets reload()
// replace one that was never shown, while an ad on screen stays until it is hidden.
void Ads::Impl::runRefresh(const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr || ad->requester->getState() == ads::AdRequester::Loading || (ad->view && ad->view->isLoading()))
        return;
    ad->consumed = true;
    ad->reloadDue = true;
    reload(placement);
}

void Ads::Impl::startSession()
{
    // The listeners are set up only when no session has started yet. A return from the background
    // after more than kSessionPauseMillis calls this method again; a pausedAt of -1 means no pause
    // to measure.
    if (!config.isSessionStarted())
    {
        pauseLink = lang::event::listen(Cloud::backgroundEvent, [this] { pausedAt = now(); });
        resumeLink = lang::event::listen(Cloud::foregroundEvent,
                                         [this]
                                         {
                                             if (pausedAt != -1 && now() - pausedAt > kSessionPauseMillis)
                                                 startSession();
                                         });
    }
    config.startSession();
    const int64_t current = now();
    std::vector<std::string> expired;
    for (auto& [name, ad] : ads)
    {
        // Failed placements and ads older than kAdLifetimeMillis are fetched again. Placements
        // that are Idle or Loading are left alone.
        const ads::AdRequester::State state = ad.requester->getState();
        if (state == ads::AdRequester::Failed ||
            (state == ads::AdRequester::Loaded && current - ad.loadedAt > kAdLifetimeMillis))
            expired.push_back(name);
    }
    for (const std::string& name : expired)
        refresh(name);
    ads::ConversionTracker::track(config.getIdentity());
}

// An unknown placement is logged and gives Unavailable, the same value as a known one without an
// ad.
Ads::State Ads::Impl::getState(const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
    {
        lang::log::log(ads::names::kTagManager, kAdsSource, "getState", __LINE__, lang::log::LEVEL_ERROR, "%s",
                       "getState() called for an unknown placement");
        return ads::Unavailable;
    }
    return ad->state;
}

// The public face

Ads::Ads(Identity* identity) : m_Impl(std::make_unique<Impl>(identity)) {}

// Defined here because unique_ptr needs the complete Impl type to destroy it.
Ads::~Ads() = default;

void Ads::load(const std::string& placement)
{
    m_Impl->load(placement, nullptr);
}

void Ads::load(const std::string& placement, const Renderer& renderer)
{
    // Capturing by reference is enough, since Impl::load() runs the function before it returns and
    // does not keep it.
    m_Impl->load(placement, [&renderer](ads::Ad& ad) { ad.renderer = renderer; });
}

void Ads::load(const std::string& placement, int x, int y, int width, int height)
{
    m_Impl->load(placement,
                 [=](ads::Ad& ad)
                 {
                     ad.x = x;
                     ad.y = y;
                     ad.width = width;
                     ad.height = height;
                 });
}

void Ads::load(const std::string& placement, int x, int y)
{
    // A size of 0 by 0 keeps the fetch from sending any size.
    load(placement, x, y, 0, 0);
}

void Ads::load(const std::string& placement, float x, float y, float width, float height)
{
    const float screenWidth = static_cast<float>(m_Impl->config.getScreenWidth());
    const float screenHeight = static_cast<float>(m_Impl->config.getScreenHeight());
    // Rounds to the nearest pixel, halves upwards: 0.25 of a 750 pixel width is 187.5 and gives
    // 188. The int results select the pixel overload of load().
    auto pixels = [](float fraction, float size) { return static_cast<int>(std::floor(fraction * size + 0.5f)); };
    load(placement, pixels(x, screenWidth), pixels(y, screenHeight), pixels(width, screenWidth),
         pixels(height, screenHeight));
}

void Ads::load(const std::string& placement, float x, float y)
{
    load(placement, x, y, 0.0f, 0.0f);
}

void Ads::startSession()
{
    m_Impl->startSession();
}

int Ads::show(const std::string& placement)
{
    return m_Impl->show(placement);
}

void Ads::hide(const std::string& placement)
{
    m_Impl->hide(placement);
}

void Ads::refresh(const std::string& placement)
{
    m_Impl->refresh(placement);
}

Ads::State Ads::getState(const std::string& placement)
{
    return m_Impl->getState(placement);
}

void Ads::handleClick(const std::string& placement)
{
    m_Impl->handleClick(placement);
}

void Ads::trackEvent(const std::string& placement, int type)
{
    m_Impl->trackEvent(placement, type, std::string());
}

void Ads::trackEvent(const std::string& placement, int type, const std::string& id)
{
    m_Impl->trackEvent(placement, type, id);
}

void Ads::setStateCallback(const StateCallback& callback)
{
    m_Impl->stateCallback = callback;
}

void Ads::setResizeCallback(const ResizeCallback& callback)
{
    m_Impl->resizeCallback = callback;
}

// Handlers add up, in the order they were added, whereas the other callback setters replace the
// previous one.
void Ads::addUrlHandler(const UrlHandler& handler)
{
    m_Impl->urlHandlers.push_back(handler);
}

void Ads::setRewardCallback(const RewardCallback& callback)
{
    m_Impl->rewardCallback = callback;
}

void Ads::setContextParameters(const std::map<std::string, std::string>& parameters)
{
    m_Impl->config.setContextParameters(parameters);
}

// Stored in the configuration, so the placement need not be loaded yet; an empty name is ignored.
void Ads::setPlacementParameters(const std::string& placement, const std::map<std::string, std::string>& parameters)
{
    if (!placement.empty())
        m_Impl->config.setPlacementParameters(placement, parameters);
}

// Kept by the placement's requester, so a call made before load() has no effect.
void Ads::setTrackingParameters(const std::string& placement, const std::map<std::string, std::string>& parameters)
{
    if (ads::Ad* ad = m_Impl->find(placement))
        ad->requester->setTrackingParameters(parameters);
}

} // namespace bml
