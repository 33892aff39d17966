/*
 * Bridges the native channel code and the front end's page in both directions. Outgoing calls are
 * built as script texts by the helpers in the unnamed namespaces, and every one of them leaves
 * through run(). Incoming notices pass from the platform web view through this object to the
 * listener, which gets a page call as raw text. The static parse functions then cut the argument
 * out of such a text; they hold no state, so they work without a web view.
 */
#include "external/Reels/source/channel/ChannelWebView.h"

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelUtils.h"
#include "external/Reels/source/channel/ContentJson.h"

#include "Basalt/source/lang/Format.h"
#include "Basalt/source/util/JSON.h"

#include <exception>

namespace channel
{
namespace
{
const std::string kApi = "Talmor.Front.Channel.API.";

// Serialising through JSON adds the quotes and escapes the content, so a text such as a"b arrives
// as one script string and cannot end the literal early.
std::string jsonText(const std::string& text)
{
    util::JSON value;
    value = text;
    return value.toString(false);
}

// Builds the opening mark from the call prefix, the method name and the start of its argument
// list. For parsePlaySound the mark ends in playSound(" and the closing character is the quote,
// which leaves the bare text. Calls with an object argument pass "(" and ")" instead, so that the
// JSON between them stays whole for parsing.
std::string argument(const std::string& call, const char* name, const char* after, char closing)
{
    return extractBetween(call, std::string(ChannelWebView::kCallPrefix) + name + after, closing);
}
} // namespace

// The listener is borrowed and may be null. Registration waits for the constructor body, when both
// members are set, so a notice finds m_Listener already valid.
ChannelWebView::ChannelWebView(int x, int y, int width, int height, ChannelWebViewListener* listener)
    : m_WebView(new pf::WebView(x, y, width, height, false)), m_Listener(listener)
{
    m_WebView->setListener(this);
}

// Dropping the web view takes its page off the screen and detaches this listener.
ChannelWebView::~ChannelWebView() = default;

void ChannelWebView::loadUrl(const std::string& url) { m_WebView->loadUrl(url); }
void ChannelWebView::showWebView() { m_WebView->show(); }
void ChannelWebView::hideWebView() { m_WebView->hide(); }
// Hands the script over asynchronously: the callers get no result back from the page.
void ChannelWebView::run(const std::string& script) { m_WebView->asyncExecuteJavaScript(script); }

void ChannelWebView::onPageLoaded(bool success, const std::string& title)
{
    if (m_Listener)
        m_Listener->onPageLoaded(success, title);
}

// Reached from onLinkClicked. Without a listener the answer is 0, so no page is loaded.
int ChannelWebView::getNavigationPolicy(const std::string& url)
{
    return m_Listener ? m_Listener->getNavigationPolicy(url) : 0;
}

void ChannelWebView::onJavaScriptCall(const std::string& call)
{
    if (m_Listener)
        m_Listener->onJavaScriptCall(call);
}

// The script texts of the page calls.
namespace
{
std::string initializedScript(const ChannelConfig& config, const ChannelModel& model,
                              const std::string& lastOpenedTimestamp, const std::string& accessToken,
                              const std::string& clientId, const std::string& groupId)
{
    try
    {
        util::JSON start;
        start["accessToken"] = accessToken;
        start["clientId"] = clientId;
        start["groupId"] = groupId;
        start["lastOpenedTimestamp"] = lastOpenedTimestamp;
        // The "opening" member is left out when there is no referrer, rather than sent as an empty
        // text.
        const std::string referrer = config.getParams().referrer;
        if (!referrer.empty())
            start["opening"] = referrer;
        start["platformVersion"] = text::kPlatformVersion;
        start["url"] = config.getBaseUrl();
        util::JSON watched;
        // Assigning an empty member list first makes this an object even when the group has no
        // watched videos.
        watched = util::JSON::Members();
        // Only the video ids matter here: each is sent with the constant 1, and the model's entry
        // for it is not passed on.
        for (const auto& [videoId, entry] : model.getWatchedVideos(groupId))
            watched[videoId] = 1;
        start["watchedVideos"] = watched;
        return kApi + "v2.onInitialized(" + start.toString(false) + ")";
    }
    catch (const std::exception&)
    {
        // If building the argument throws, the page is still told that the platform is ready, with
        // no start data.
        return kApi + "v2.onInitialized()";
    }
}

std::string videoWatchedScript(const std::string& videoId, unsigned value)
{
    // Only the number goes through Format; the id is joined on outside it, so braces in an id are
    // not taken for placeholders.
    return kApi + "onVideoWatched(" + jsonText(videoId) + ", " +
           lang::Format("{0}", static_cast<double>(value)).format() + ")";
}

std::string videoPlayerErrorScript(unsigned code)
{
    // Here the API prefix is part of the format text, which works because it contains no braces of
    // its own.
    return lang::Format(kApi + "onVideoPlayerError({0})", static_cast<double>(code)).format();
}

std::string accessTokenScript(const std::string& accessToken)
{
    return kApi + "onAccessTokenUpdated(" + jsonText(accessToken) + ")";
}

std::string activatedScript(bool active)
{
    return kApi + "onActivated(" + (active ? "true" : "false") + ")";
}

std::string openChannelScript(const std::string& channelId, const std::string& groupId)
{
    util::JSON object;
    object["channelId"] = channelId;
    object["groupId"] = groupId;
    return kApi + "openChannel(" + object.toString(false) + ")";
}

std::string openDefaultViewScript(const std::string& groupId)
{
    util::JSON object;
    object["groupId"] = groupId;
    return kApi + "v2.openDefaultView(" + object.toString(false) + ")";
}
} // namespace

void ChannelWebView::onInitialized(const ChannelConfig& config, const ChannelModel& model,
                                   const std::string& lastOpenedTimestamp, const std::string& accessToken,
                                   const std::string& clientId, const std::string& groupId)
{
    run(initializedScript(config, model, lastOpenedTimestamp, accessToken, clientId, groupId));
}

void ChannelWebView::onVideoWatched(const std::string& videoId, unsigned value) { run(videoWatchedScript(videoId, value)); }
void ChannelWebView::onVideoPlayerError(unsigned code) { run(videoPlayerErrorScript(code)); }
void ChannelWebView::onAccessTokenUpdated(const std::string& token) { run(accessTokenScript(token)); }
void ChannelWebView::onActivated(bool active) { run(activatedScript(active)); }
void ChannelWebView::openChannel(const std::string& channelId, const std::string& groupId)
{
    run(openChannelScript(channelId, groupId));
}
void ChannelWebView::openDefaultView(const std::string& groupId) { run(openDefaultViewScript(groupId)); }
void ChannelWebView::onBackKeyUp() { run(kApi + "onBackKeyUp()"); }
// Asks the page to show itself by script; showWebView() acts on the native web view instead.
void ChannelWebView::show() { run(kApi + "show()"); }
void ChannelWebView::dim() { run(kApi + "dim()"); }
void ChannelWebView::reloadData() { run(kApi + "reloadData()"); }
void ChannelWebView::showBackButton() { run(kApi + "showBackButton()"); }

std::string ChannelWebView::parsePlaySound(const std::string& call) { return argument(call, "playSound", "(\"", '"'); }
std::string ChannelWebView::parseLogDebug(const std::string& call) { return argument(call, "v2.logDebug", "(\"", '"'); }

std::string ChannelWebView::parseLaunchUrl(const std::string& call)
{
    const std::string url = argument(call, "v2.launchURL", "(\"", '"');
    const bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    return web ? url : std::string();
}

std::string ChannelWebView::parseCurrentChannel(const std::string& call)
{
    return lastPathSegment(argument(call, "v2.setCurrentChannel", "(\"", '"'));
}

// The outputs are not cleared first, so the caller should pass empty ones. After an exception they
// keep whatever was set before it, and the caller gets no error.
void ChannelWebView::parseLogEvent(const std::string& call, std::string& name, std::map<std::string, std::string>& params)
{
    try
    {
        util::JSON event;
        event.parse(argument(call, "logEvent", "(", ')'));
        if (event.hasString("name"))
            name = event.getString("name");
        if (event.hasObject("params"))
        {
            for (const auto& [key, value] : event.getObject("params"))
            {
                // Parameters that are not strings, such as numbers or nested objects, are skipped
                // without affecting the others.
                if (value.isString())
                    params[key] = value.getString();
            }
        }
    }
    catch (const std::exception&)
    {
    }
}

// Any exception, from broken JSON or from a field inside it, yields a default VideoInfo, so
// callers have to recognise failure by its empty fields.
VideoInfo ChannelWebView::parseOpenVideo(const std::string& groupId, const std::string& call, bool promotionsEnabled,
                                         int referenceWidth, int referenceHeight)
{
    try
    {
        util::JSON video;
        video.parse(argument(call, "v2.openVideo", "(", ')'));
        return parseVideoInfo(groupId, video, promotionsEnabled, referenceWidth, referenceHeight);
    }
    catch (const std::exception&)
    {
        return VideoInfo();
    }
}

VideoInfo ChannelWebView::parseShare(const std::string& groupId, const std::string& call)
{
    try
    {
        util::JSON video;
        video.parse(argument(call, "v2.share", "(", ')'));
        // With promotions off, parseVideoInfo leaves promotion cue points out of the shared
        // video's list.
        const bool promotions = false;
        return parseVideoInfo(groupId, video, promotions, 2048, 1536);
    }
    catch (const std::exception&)
    {
        return VideoInfo();
    }
}

} // namespace channel
