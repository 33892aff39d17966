// Display rules of the ads service: showing, priority between placements, display time
// and banner rotation.

#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/detail/AdsImpl.h"

namespace bml
{

// Returns 1 only when the view comes up during this call. Without a view the request is kept in
// showRequested, and checkPriority() may by then have hidden another placement.
int Ads::Impl::show(const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr || !checkPriority(*ad))
        return 0;
    if (ad->view)
        return showAd(*ad) ? 1 : 0;
    ad->showRequested = true;
    return 0;
}

void Ads::Impl::hide(const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return;
    if (ad->view)
    {
        lang::Ptr<ads::View> view = ad->view;
        view->hide();
    }
    ad->displayTimer.stop();
    ad->rotating = false;
    ad->showRequested = false;
}

// The first active placement in the map decides. Against one with a view, an equal priority loses:
// 5 against 5 fails, 6 against 5 goes on to hide it. A placement that has no view gives way
// without a comparison.
bool Ads::Impl::checkPriority(ads::Ad& ad)
{
    const int mine = ads::toInt(ad.get("priority"));
    for (auto& [name, other] : ads)
    {
        if (!((other.view && other.view->isShown()) || other.rotating || other.showRequested))
            continue;
        const std::string winner = name;
        if (other.view)
        {
            if (mine <= ads::toInt(other.get("priority")))
                return false;
            lang::Ptr<ads::View> view = other.view;
            // Called directly for its result, since hide(winner) returns none. A view that refuses
            // to hide keeps its place.
            if (!view->hide())
                return false;
        }
        hide(winner);
        return true;
    }
    return true;
}

bool Ads::Impl::showAd(ads::Ad& ad)
{
    if (scheduleDisplayTimer(ad))
        return false;
    bool shown = false;
    if (!(ad.showRequested && !ad.rotating) && ad.view)
    {
        lang::Ptr<ads::View> view = ad.view;
        shown = view->show();
    }
    ad.showRequested = ad.rotating;
    // scheduleDisplayTimer() has already started the timer, so it must be stopped when a
    // non-rotating ad did not come up. A rotating one keeps it, so that rotate() can try again.
    if (!ad.rotating && !shown)
        ad.displayTimer.stop();
    return shown;
}

int64_t Ads::Impl::displayWait(const ads::Ad&, int interval) const
{
    if (interval <= 0 || lastHiddenAt == -1)
        return 0;
    // Whole seconds left of the pause: with interval 30 and the last hiding 12,500 ms ago, 30 - 12
    // = 18. Zero or less means no wait.
    return interval - (now() - lastHiddenAt) / 1000;
}

bool Ads::Impl::scheduleDisplayTimer(ads::Ad& ad)
{
    if (ad.get("contentType") == "video")
        return false;
    if (!ad.has("adDisplaySeconds"))
        return false;
    const int displaySeconds = ads::toInt(ad.get("adDisplaySeconds"));
    if (displaySeconds <= 0)
        return false;
    int interval = 0;
    if (ad.get("adType") == "banner")
    {
        interval = ads::toInt(ad.get("adDisplayIntervalSeconds"));
        ad.rotating = interval > 0;
    }
    // The callback keeps this address, so the record must stay in place while the timer can fire.
    ads::Ad* record = &ad;
    ad.displayTimer.setCallback([this, record, interval, displaySeconds]
                                { rotate(*record, interval, displaySeconds); });
    const int64_t wait = displayWait(ad, interval);
    // One timer serves both phases: a wait of 18 starts it for 18 seconds and defers the show to
    // rotate(); otherwise it measures the display time.
    ad.displayTimer.start(wait > 0 ? static_cast<int>(wait) : displaySeconds);
    return wait > 0;
}

// Each call flips the view and starts the timer for the phase that follows. With interval 0 the ad
// is hidden once and the timer is not started again.
void Ads::Impl::rotate(ads::Ad& ad, int interval, int displaySeconds)
{
    if (!ad.view)
        return;
    lang::Ptr<ads::View> view = ad.view;
    if (view->isShown())
    {
        view->hide();
        if (interval > 0)
            ad.displayTimer.start(interval);
        return;
    }
    if (view->show())
        ad.displayTimer.start(displaySeconds);
}

} // namespace bml
