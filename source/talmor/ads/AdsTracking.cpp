// The ads service's side of what happens to a loaded ad: impressions, clicks and video
// progress as tracking calls and outside tracking URLs, rewards, and links.

#include "source/talmor/ads/AdsNames.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/EmbeddedBrowser.h"
#include "source/talmor/ads/TrackingEventSender.h"
#include "source/talmor/ads/detail/AdsImpl.h"
#include "source/talmor/core/TaskDispatcher.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/Launcher.h"
#include "Basalt/source/util/JSON.h"

namespace bml
{

namespace
{
constexpr const char* kAdsTrackingSource = "source/talmor/ads/Ads";

// The logged line number is the one inside this helper, so callers pass their own name to show
// where a message came from.
void logManager(const char* function, const char* message)
{
    lang::log::log(ads::names::kTagManager, kAdsTrackingSource, function, __LINE__, lang::log::LEVEL_ERROR, "%s",
                   message);
}

} // namespace

// Fills the ad's link lists from its "trackingLinks" JSON, which sendImpressionLinks and
// sendClickLinks later walk. {"impression": ["a", "b"], "click": ["c"]} gives two impression links
// and one click link. The links are appended, so a second call on the same ad would add them
// again. A JSON error is logged and goes no further.
void Ads::Impl::parse3rdPartyTrackingLinks(ads::Ad& ad)
{
    if (ad.get("contentType") == "video" || !ad.has("trackingLinks"))
        return;
    try
    {
        util::JSON links;
        links.parse(ad.get("trackingLinks"));
        if (links.hasKey("impression"))
            for (const util::JSON& link : links.get("impression").getArray())
                ad.impressionLinks.push_back(link.getString());
        if (links.hasKey("click"))
            for (const util::JSON& link : links.get("click").getArray())
                ad.clickLinks.push_back(link.getString());
    }
    catch (const util::JSON::JSONException& e)
    {
        lang::log::log(ads::names::kTagManager, kAdsTrackingSource, "parse3rdPartyTrackingLinks", __LINE__,
                       lang::log::LEVEL_ERROR, "Error parsing tracking links: %s", e.what());
    }
}

void Ads::Impl::sendImpressionLinks(ads::Ad& ad)
{
    for (const std::string& link : ad.impressionLinks)
        trackingSender->track3rdParty(link);
}

void Ads::Impl::sendClickLinks(ads::Ad& ad)
{
    for (const std::string& link : ad.clickLinks)
        trackingSender->track3rdParty(link);
}

// Without a callback the result is dropped. onVideoProgress reports Pending or NotEarned through
// here, onTrackingDone the final Granted or Denied.
void Ads::Impl::reward(const std::string& placement, RewardResult result, const std::string& voucherId)
{
    if (rewardCallback)
        rewardCallback(placement, result, voucherId);
}

void Ads::Impl::onLinkClicked(ads::View* view, const std::string& linkId)
{
    ads::Ad* ad = findByView(view, nullptr);
    if (ad == nullptr || !ad->requester)
        return;
    const std::string id = linkId.empty() ? ad->get("linkId") : linkId;
    lang::Ptr<ads::AdRequester> requester = ad->requester;
    // The job captures the requester and the id by value rather than the ad, so it does not depend
    // on the ad still being there when it runs. The other tracking jobs here do the same.
    dispatcher->enqueue([requester, id] { requester->trackLink(id); });
    sendClickLinks(*ad);
}

void Ads::Impl::onVideoLinkClicked(ads::View* view, int percentComplete, const std::string& linkId)
{
    ads::Ad* ad = findByView(view, nullptr);
    if (ad == nullptr || !ad->requester)
        return;
    const std::string id = linkId.empty() ? ad->get("linkId") : linkId;
    lang::Ptr<ads::AdRequester> requester = ad->requester;
    dispatcher->enqueue([requester, id, percentComplete] { requester->trackLink(id, percentComplete); });
}

void Ads::Impl::onImpression(ads::View* view, const std::string& adId)
{
    ads::Ad* ad = findByView(view, nullptr);
    if (ad == nullptr || !ad->requester)
        return;
    const std::string id = adId.empty() ? ad->get("adId") : adId;
    sendImpressionLinks(*ad);
    lang::Ptr<ads::AdRequester> requester = ad->requester;
    std::function<void()> job = [requester, id] { requester->trackImage(id); };
    // A rewardable ad keeps its tracking job in pendingImpression instead of queueing it here, and
    // a further impression replaces the job kept. The outside impression links have gone out by
    // now in both cases.
    if (ad->get("rewardable") == "true")
        ad->pendingImpression = job;
    else
        dispatcher->enqueue(job);
}

// Queues the progress for tracking and, for a rewardable ad, gives the first part of the reward's
// answer: Pending when enough was watched, otherwise NotEarned. After Pending, onTrackingDone
// gives the rest.
void Ads::Impl::onVideoProgress(ads::View* view, int percentComplete, const std::string& adId)
{
    std::string placement;
    ads::Ad* ad = findByView(view, &placement);
    if (ad == nullptr || !ad->requester)
        return;
    const std::string id = adId.empty() ? ad->get("adId") : adId;
    lang::Ptr<ads::AdRequester> requester = ad->requester;
    dispatcher->enqueue([requester, id, percentComplete] { requester->trackVideo(id, percentComplete); });
    if (ad->get("rewardable") != "true")
        return;
    const std::string percentage = ad->get("videoCompletePercentage");
    // With "80" as the ad's percentage, a progress of 80 is Pending and 79 is NotEarned. An ad
    // without a percentage needs 96.
    const int threshold = percentage.empty() ? 96 : ads::toInt(percentage);
    // A negative progress is an unknown one: the service's answer to the tracking call decides.
    const bool earned = percentComplete >= threshold || percentComplete < 0;
    // Every report overwrites the flag, so a lower progress after an earned one ends the wait. It
    // is set before the callback runs, and the ad is not touched after that.
    ad->awaitingReward = earned;
    reward(placement, earned ? Pending : NotEarned, std::string());
}

void Ads::Impl::onTrackingLink(ads::View*, const std::string& url)
{
    trackingSender->track3rdParty(url);
}

void Ads::Impl::onOpenUrl(ads::View* view, const std::string& url, bool embeddable)
{
    // The lookup's result is not checked, because a URL can be opened without an ad: handleUrl
    // skips the handlers when the placement is empty.
    std::string placement;
    findByView(view, &placement);
    handleUrl(placement, url, embeddable);
}

void Ads::Impl::onTrackingDone(const std::string& placement, const std::string& path, bool success,
                               const std::string& voucherId)
{
    ads::Ad* ad = find(placement);
    // Answers to link tracking say nothing about a reward, so they leave the wait as it is.
    if (ad == nullptr || path == ads::names::kPathTrackLink || !ad->awaitingReward)
        return;
    // Cleared before the callback, so a second answer for the same ad does not report the reward
    // twice.
    ad->awaitingReward = false;
    reward(placement, success ? Granted : Denied, voucherId);
}

void Ads::Impl::handleClick(const std::string& placement)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return logManager("handleClick", "handleClick() called for an unknown placement");
    if (!ad->renderer)
        return logManager("handleClick", "handleClick() called for a placement w/o a renderer");
    const std::string link = ad->get("link");
    if (link.empty())
        return;
    handleUrl(placement, link, ad->get("linkEmbeddable") == "true");
    // A handler may have run inside handleUrl, so the ad pointer from above is not used again;
    // trackEvent looks the placement up afresh and just logs if it is gone.
    trackEvent(placement, 1, std::string());
}

// Type 1 is a click and type 0 an impression; other types do nothing. An empty id stands for the
// ad's own "linkId" or "adId".
void Ads::Impl::trackEvent(const std::string& placement, int type, const std::string& id)
{
    ads::Ad* ad = find(placement);
    if (ad == nullptr)
        return logManager("trackEvent", "trackEvent() called for an unknown placement");
    if (!ad->renderer)
        return logManager("trackEvent", "trackEvent() called for a placement w/o a renderer");
    lang::Ptr<ads::AdRequester> requester = ad->requester;
    if (type == 1)
    {
        const std::string linkId = id.empty() ? ad->get("linkId") : id;
        dispatcher->enqueue([requester, linkId] { requester->trackLink(linkId); });
        sendClickLinks(*ad);
    }
    else if (type == 0)
    {
        const std::string adId = id.empty() ? ad->get("adId") : id;
        dispatcher->enqueue([requester, adId] { requester->trackImage(adId); });
        sendImpressionLinks(*ad);
        // The first impression marks the ad consumed and restarts the timer. Later ones are still
        // tracked but leave the timer alone.
        if (!ad->consumed)
        {
            ad->consumed = true;
            restartNextAvailableTimer(*ad);
        }
    }
}

// A URL without the scheme prefix goes straight to openUrl. After the prefix comes
// "command;target": "shop;page" offers "shop" to the handlers and keeps "page" as the fallback to
// open. With "shop" alone the target is empty, so openUrl does nothing when no handler takes the
// command.
void Ads::Impl::handleUrl(const std::string& placement, const std::string& url, bool embedded)
{
    const std::string prefix = ads::names::kTalmorScheme;
    if (!ads::startsWith(url, prefix))
        return openUrl(url, embedded);
    const std::string rest = url.substr(prefix.size());
    const size_t separator = rest.find(';');
    const std::string command = rest.substr(0, separator);
    const std::string target = separator == std::string::npos ? std::string() : rest.substr(separator + 1);
    if (!command.empty() && !placement.empty())
    {
        bool handled = false;
        // Copied: a handler may add handlers.
        const std::vector<UrlHandler> handlers = urlHandlers;
        // The first handler that returns true ends the search. The placement is then hidden and
        // the target is not opened.
        for (const UrlHandler& handler : handlers)
        {
            handled = handler && handler(placement, command);
            if (handled)
                break;
        }
        if (handled)
            return hide(placement);
    }
    openUrl(target, embedded);
}

void Ads::Impl::openUrl(const std::string& url, bool embedded)
{
    if (url.empty())
        return;
    // Anything but an embedded web page goes to the system, which decides what it opens.
    if (embedded && ads::startsWith(url, "http"))
    {
        if (!browser)
        {
            // The browser's callback may come after this object is gone, so it goes through the
            // shared cell and does nothing once that holds null.
            std::shared_ptr<Impl*> alive = m_Alive;
            browser = lang::Ptr<ads::EmbeddedBrowser>(new ads::EmbeddedBrowser(
                [alive]
                {
                    if (*alive != nullptr)
                        (*alive)->browser = nullptr;
                }));
        }
        // A hold of its own, since the callback above can clear the member while the browser is
        // loading or presenting.
        lang::Ptr<ads::EmbeddedBrowser> current = browser;
        current->load(url);
        current->present();
        return;
    }
    lang::Ptr<pf::Launcher> launcher(new pf::Launcher());
    launcher->openURL(url);
}

} // namespace bml
