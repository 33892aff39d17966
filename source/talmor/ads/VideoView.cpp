/*
 * Takes a video ad from its field map to a shown, tracked video. load() either uses the ad's own
 * URL or sends its VAST text to the worker, and both routes meet in loadVideo(), which starts the
 * end card and the download. Their callbacks may come in either order; reportLoadResult() joins
 * them and tells the listener Ready or Unavailable. After that show() hands the file to the
 * player, whose notices come back through the on... methods and go on to the listener, with
 * tracking links looked up by event name in m_VastEvents.
 */
#include "source/talmor/ads/VideoView.h"

#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/RichMediaView.h"
#include "source/talmor/ads/detail/VastWrappers.h"
#include "source/talmor/core/ContentCache.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/net/HttpRequest.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"

#include <cmath>
#include <mutex>

namespace bml
{
namespace ads
{

namespace
{
constexpr const char* kVideoTag = "Ads/VideoView";
constexpr const char* kVideoSource = "source/talmor/ads/VideoView";

// A missing field reads as an empty string, so code that must tell missing from empty asks
// ad.count() as well.
std::string videoMember(const AdMap& ad, const char* key)
{
    auto found = ad.find(key);
    return found != ad.end() ? found->second : std::string();
}

std::string firstOf(const VideoView::VastMap& map, const char* key)
{
    auto found = map.find(key);
    return found != map.end() ? found->second : std::string();
}

const std::map<std::string, std::string>& mimeTypeExtensions()
{
    static const std::map<std::string, std::string> extensions = {
        {"video/mp4", "mp4"}, {"video/m4v", "m4v"}, {"video/quicktime", "mov"}, {"video/3gpp", "3gp"}};
    return extensions;
}

// Rounds halves up: 95.5 gives 96 and 95.4 gives 95.
int roundPercent(float percent)
{
    return static_cast<int>(std::floor(percent + 0.5f));
}
} // namespace

VideoView::VideoView(ViewListener* listener, ContentCache* cache) : View(listener), m_Cache(cache)
{
    m_AdPredicate = &VideoView::canShow;
    m_Dispatcher = lang::Ptr<TaskDispatcher>(new TaskDispatcher(true, false));
    // The cache is used here without a check, so it must not be null. It is shared between views,
    // so this handler also hears about downloads that other views asked for.
    m_DownloadLink = lang::event::listen(m_Cache->onDownloadFinished, [this](const std::string& url, bool success)
                                         { onVideoDownloaded(url, success); });
    m_VastLink = lang::event::listen(vastProcessed,
                                     [this](const AdMap& ad, const VastMap& document, const std::string& media,
                                            const std::string& click) { onVastProcessed(ad, document, media, click); });
}

VideoView::~VideoView()
{
    // A VAST job still running finishes before the fields go; its result reaches no one.
    m_Dispatcher = nullptr;
    // Both links hold callbacks on this view, so they go before the player and the cache that
    // those callbacks use.
    m_VastLink = nullptr;
    m_DownloadLink = nullptr;
    m_Player = nullptr;
    m_Cache = nullptr;
}

bool VideoView::canShow(const AdMap& ad)
{
    const std::string contentType = videoMember(ad, "contentType");
    return videoMember(ad, "type") == "ad" && videoMember(ad, "adType") == "interstitial" &&
           (contentType == "video" || contentType == "vast");
}

// Follows the wrapper chain one document at a time and merges each into a single multimap, so
// tracking links from the wrappers and from the last document are all kept. Any failure leaves by
// exception, which processVast() turns into an empty result. It blocks on the network and
// therefore belongs on the worker.
detail::VastResult detail::resolveVast(const std::string& xml)
{
    VastResult result;
    result.document = VideoPlayer::parseVast(xml);
    std::string uri = firstOf(result.document, "VASTAdTagURI");
    int depth = 0;
    while (!uri.empty())
    {
        // Wrappers are outside input: a bounded chain of https documents only.
        if (++depth > kMaxWrapperDepth)
            throw Exception("Too many VAST wrappers");
        // Checked for each link of the chain, since every next URI comes out of a document just
        // downloaded.
        if (urlScheme(uri) != "https")
            throw Exception("VAST wrapper URI is not https");
        lang::Ptr<net::HttpRequest> request(new net::HttpRequest);
        request->setTimeout(kWrapperTimeoutMillis);
        const std::string agent = AdRequester::getUserAgentHeader();
        if (!agent.empty())
            request->setHeader(agent);
        const net::HttpResponse response = request->get(uri);
        if (response.code < 200 || response.code > 299)
            throw Exception(net::httpStatusText(response.code), response.code);
        // The answer may come from another URL than the one requested, so its scheme is checked
        // too before the body is parsed.
        if (!response.url.empty() && urlScheme(response.url) != "https")
            throw Exception("VAST wrapper URI is not https");
        const VideoView::VastMap next = VideoPlayer::parseVast(response.body);
        const std::string nextUri = firstOf(next, "VASTAdTagURI");
        // The merged document still holds the URIs already met, so a repeat means a loop: if A
        // leads to B and B names A again, A is found here. The test must come before the merge
        // below, or the new URI would match itself.
        if (!nextUri.empty())
        {
            auto range = result.document.equal_range("VASTAdTagURI");
            for (auto it = range.first; it != range.second; ++it)
                if (it->second == nextUri)
                    throw Exception("Duplicate URIs found - possible loop detected");
        }
        for (const auto& entry : next)
            result.document.insert(entry);
        uri = nextUri;
    }
    if (result.document.count("MediaFile") == 0)
        throw Exception("No MediaFile provided");
    result.media = firstOf(result.document, "MediaFile");
    result.clickThrough = firstOf(result.document, "ClickThrough");
    return result;
}

void VideoView::load(const AdMap& ad)
{
    // The player is made on the first load and reused by later ones.
    if (!m_Player)
    {
        m_Player = lang::Ptr<VideoPlayer>(new VideoPlayer());
        m_Player->setListener(this);
    }
    if (!VideoPlayer::isSupported() || ad.count("content") == 0)
        return;
    m_IsVast = videoMember(ad, "contentType") == "vast";
    m_LinkEmbeddable = videoMember(ad, "linkEmbeddable") == "true";
    m_DisplayCount = 0;
    // A limit of 0, also used when the field is missing, means the ad may be shown any number of
    // times.
    m_DisplayLimit = ad.count("adDisplayTimes") != 0 ? toInt(videoMember(ad, "adDisplayTimes")) : 0;
    // For a VAST ad "content" is the XML text, otherwise the video's URL. The job gets its own
    // copies of the ad and the text, because the reference passed in need not last until the
    // worker runs.
    if (m_IsVast)
    {
        // The destructor waits for the job, so the view outlives it.
        m_Dispatcher->enqueue([this, copy = AdMap(ad), xml = videoMember(ad, "content")] { processVast(copy, xml); });
        return;
    }
    m_VideoUrl = videoMember(ad, "content");
    m_ClickUrl = videoMember(ad, "link");
    m_Cacheable = ad.count("cacheable") == 0 || videoMember(ad, "cacheable") == "true";
    if (ad.count("trackingLinks") != 0)
    {
        // The field is an object of URL arrays: {"Error": ["a", "b"]} becomes two entries under
        // "Error". Bad JSON is logged and costs only the links not yet read; the video still
        // loads.
        try
        {
            util::JSON links;
            links.parse(videoMember(ad, "trackingLinks"));
            for (const auto& [name, urls] : links.getObject())
                for (const util::JSON& url : urls.getArray())
                    m_VastEvents.emplace(name, url.getString());
        }
        catch (const std::exception& e)
        {
            lang::log::log(kVideoTag, kVideoSource, "load", __LINE__, lang::log::LEVEL_ERROR,
                           "Error parsing tracking links: %s", e.what());
        }
    }
    loadVideo(ad, std::string());
}

void VideoView::processVast(const AdMap& ad, const std::string& xml)
{
    try
    {
        const detail::VastResult result = detail::resolveVast(xml);
        // The result is posted rather than stored here, because the view's fields belong to the
        // main thread.
        lang::event::post(vastProcessed, ad, result.document, result.media, result.clickThrough);
    }
    catch (const std::exception& e)
    {
        lang::log::log(kVideoTag, kVideoSource, "processVast", __LINE__, lang::log::LEVEL_ERROR,
                       "Failed to get video URI: %s", e.what());
        // The empty media URL leads onVastProcessed() to report the ad Unavailable.
        lang::event::post(vastProcessed, ad, VastMap(), std::string(), std::string());
    }
}

void VideoView::onVastProcessed(const AdMap& ad, const VastMap& document, const std::string& media,
                                const std::string& clickThrough)
{
    // The whole document is kept, as fireEvents() finds the tracking links in it by event name.
    m_VastEvents = document;
    m_VideoUrl = media;
    m_ClickUrl = clickThrough;
    // Without a "delivery" entry m_Cacheable keeps its present value; any value other than
    // "progressive" means streaming.
    if (document.count("delivery") != 0)
        m_Cacheable = firstOf(document, "delivery") == "progressive";
    std::string extension;
    if (document.count("type") != 0)
    {
        auto found = mimeTypeExtensions().find(firstOf(document, "type"));
        if (found != mimeTypeExtensions().end())
            extension = found->second;
    }
    // A missing or unlisted MIME type leaves the extension empty, and the ad is then refused even
    // if it has a media URL.
    if (!m_VideoUrl.empty() && !extension.empty())
    {
        loadVideo(ad, extension);
        return;
    }
    // Holds a reference during the calls below, since the listener may let go of the view while
    // handling them.
    lang::Ptr<View> self(this);
    fireEvents("Error");
    m_Listener->onStateChanged(this, Unavailable);
}

std::string VideoView::playerProperties(const AdMap& ad, const std::string& clickUrl)
{
    std::string properties = videoMember(ad, "uiProperties");
    const bool rewardable = videoMember(ad, "rewardable") == "true";
    const int percent =
        ad.count("videoCompletePercentage") != 0 ? toInt(videoMember(ad, "videoCompletePercentage")) : -1;
    // If one of the three settings applies, all three are written, with -1 standing for no
    // percentage. An ad with a click URL, no reward and no percentage gets its uiProperties back
    // untouched.
    if (clickUrl.empty() || percent >= 0 || rewardable)
    {
        try
        {
            util::JSON values;
            // An ad without properties starts from an empty object.
            values.parse(properties.empty() ? std::string("{}") : properties);
            values.getObject();
            values["linkDisabled"] = clickUrl.empty();
            values["rewardable"] = rewardable;
            values["videoCompletePercentage"] = percent;
            // Assigned last, so an exception above leaves the ad's original properties as the
            // result.
            properties = values.toString(0);
        }
        catch (const std::exception& e)
        {
            lang::log::log(kVideoTag, kVideoSource, "loadVideo", __LINE__, lang::log::LEVEL_ERROR,
                           "Error parsing uiProperties: %s", e.what());
        }
    }
    return properties;
}

void VideoView::loadVideo(const AdMap& ad, const std::string& extension)
{
    m_Player->setMode(2, playerProperties(ad, m_ClickUrl));
    m_LandingPage = videoMember(ad, "landingPage");
    // An ad without a landing page has no end card to wait for. The flag is set before
    // loadEndCard(), so an answer given during that call is not overwritten.
    m_EndCardReady = m_LandingPage.empty();
    if (!m_LandingPage.empty())
    {
        const std::string standard = videoMember(ad, "richMediaStandard");
        if (standard == "mraid")
            m_LandingPage = RichMediaView::wrapHtml(m_LandingPage, 0);
        m_Player->loadEndCard(m_LandingPage, standard);
    }
    // Must be set before the fetch or the report below, since both outcomes are ignored while
    // m_Loading is false.
    m_Loading = true;
    if (m_Cacheable)
        m_Cache->fetch(m_VideoUrl, extension);
    else
    {
        m_VideoReady = true;
        reportLoadResult(false);
    }
}

// Reports one outcome per load. With the video ready and the end card pending it does nothing; the
// end card's own call then reports Ready. A failure of either ends the load at once, and clearing
// m_Loading first makes later calls return early.
void VideoView::reportLoadResult(bool failed)
{
    if (!m_Loading)
        return;
    if (failed)
    {
        m_Loading = false;
        m_Listener->onStateChanged(this, Unavailable);
        return;
    }
    if (!m_VideoReady || !m_EndCardReady)
        return;
    m_Loading = false;
    m_Listener->onStateChanged(this, Ready);
}

void VideoView::onVideoDownloaded(const std::string& url, bool success)
{
    if (!m_Loading || url != m_VideoUrl)
        return;
    lang::Ptr<View> self(this);
    m_VideoReady = success;
    reportLoadResult(!success);
    if (!success)
        fireEvents("Error");
}

void VideoView::fireEvents(const std::string& name)
{
    // Works on a copy, because the listener may call unload(), which clears m_VastEvents and would
    // invalidate the iterators.
    const VastMap events = m_VastEvents;
    auto range = events.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        m_Listener->onTrackingLink(this, it->second);
}

bool VideoView::show()
{
    // With a limit of 2 the third call returns false; a limit of 0 skips the count.
    if (!m_Player || !m_VideoReady || !m_EndCardReady || m_Shown ||
        (m_DisplayLimit != 0 && m_DisplayCount >= m_DisplayLimit))
        return false;
    const std::string path = m_Cacheable ? m_Cache->getPath(m_VideoUrl) : m_VideoUrl;
    // The cache no longer has the file, so it is fetched again and this call fails. The listener
    // gets a new Ready when the download succeeds.
    if (path.empty())
    {
        m_VideoReady = false;
        m_Loading = true;
        m_Cache->fetch(m_VideoUrl, std::string());
        return false;
    }
    m_Shown = true;
    lang::Ptr<View> self(this);
    m_Player->load(path);
    m_Player->present();
    m_Listener->onStateChanged(this, Visible);
    ++m_DisplayCount;
    return true;
}

// Works only while onCustomControlClicked() is inside its onOpenUrl call; at other times a shown
// video stays up and the result is false.
bool VideoView::hide()
{
    if (!m_CloseAllowed || !m_Player || !m_Shown)
        return false;
    m_Shown = false;
    m_Player->dismiss();
    m_Listener->onStateChanged(this, Hidden);
    return true;
}

void VideoView::unload()
{
    // Only a finished, cached download is released. Clearing m_VideoReady below keeps a second
    // unload() from releasing it again.
    if (m_VideoReady && m_Cacheable && !m_VideoUrl.empty())
        m_Cache->release(m_VideoUrl);
    m_VideoReady = false;
    m_Loading = false;
    m_VastEvents.clear();
}

void VideoView::onVideoEnded(VideoPlayer*, bool, float percentCompleted)
{
    lang::Ptr<View> self(this);
    m_Listener->onVideoProgress(this, roundPercent(percentCompleted), std::string());
    // Already false if hide() closed the video, so Hidden is not reported twice.
    if (m_Shown)
    {
        m_Shown = false;
        m_Listener->onStateChanged(this, Hidden);
    }
    // With a limit of 3 the third ending unloads the video. With no limit the count is at least 1
    // after a show and does not match 0, so the video stays loaded.
    if (m_DisplayCount == m_DisplayLimit)
        unload();
}

void VideoView::onVideoTrackEvent(VideoPlayer*, const std::string& event)
{
    fireEvents(event);
}

void VideoView::onCustomControlClicked(VideoPlayer*, const std::string& control, float percentCompleted)
{
    if (control != "link")
        return;
    lang::Ptr<View> self(this);
    fireEvents("ClickTracking");
    m_Listener->onVideoLinkClicked(this, roundPercent(percentCompleted), std::string());
    // Lets the listener call hide() while it opens the link; the permission ends when the call
    // returns.
    m_CloseAllowed = true;
    m_Listener->onOpenUrl(this, m_ClickUrl, m_LinkEmbeddable);
    m_CloseAllowed = false;
}

void VideoView::onEndCardReady(VideoPlayer*, bool loaded)
{
    m_EndCardReady = loaded;
    // A failed end card fails the whole load, even if the video itself is ready.
    reportLoadResult(!loaded);
}

void VideoView::onEndCardClick(VideoPlayer*, const std::string& url)
{
    m_Listener->onOpenUrl(this, url, m_LinkEmbeddable);
}

// Types other than these two are dropped.
void VideoView::onEndCardTrackEvent(VideoPlayer*, const std::string& type, const std::string& id)
{
    if (type == "impression")
        m_Listener->onImpression(this, id);
    else if (type == "click")
        m_Listener->onLinkClicked(this, id);
}

} // namespace ads
} // namespace bml
