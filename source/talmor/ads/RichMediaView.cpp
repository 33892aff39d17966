/*
 * Shows page, markup and image ads in a web view that is created on the first load() and kept
 * until unload(). load() picks the way the content reaches the web view, onWebViewPageLoaded()
 * then settles whether show() may present it, and onWebViewHidden() closes the cycle. m_Loading,
 * m_Loaded and m_Shown carry the state between these steps, and the display count decides when the
 * content is dropped. The listener hears of each stage through calls that may reenter the view.
 */
#include "source/talmor/ads/RichMediaView.h"

#include "platform/webview/HtmlText.h"

#include "source/talmor/ads/AdsText.h"

namespace bml
{
namespace ads
{

namespace
{
std::string richMember(const AdMap& ad, const char* key)
{
    auto found = ad.find(key);
    return found != ad.end() ? found->second : std::string();
}

// The page of an image ad: the image as a link. Both URLs are escaped for HTML.
std::string imageMarkup(const std::string& link, const std::string& imageUrl)
{
    // The URLs come from the ad server; escaped, they cannot leave their attributes.
    return "<a href=\"" + UIKit::EscapeHTML(link) + "\" target=\"_blank\"><img src=\"" + UIKit::EscapeHTML(imageUrl) + "\"/></a>";
}

// The wrapping mode of inline markup for the standard: markup that loads the MRAID script
// through its own script tag is never centred.
int inlineMode(const std::string& markup, const std::string& standard, bool interstitial)
{
    // The HTML mode follows the ad type: 1 for an interstitial, 0 for a banner or expandable. A
    // standard other than "html" and "mraid" gets 0.
    const int htmlMode = interstitial ? 1 : 0;
    if (standard == "html")
        return htmlMode;
    if (standard != "mraid")
        return 0;
    const size_t p = markup.find("mraid.js");
    if (p == std::string::npos)
        return htmlMode;
    const size_t l = markup.rfind('<', p);
    if (l == std::string::npos || markup.compare(l + 1, 6, "script") != 0)
        return htmlMode;
    // Accepts only a src attribute that lies inside the tag and before the script name. In <script
    // src="mraid.js"> l is 0, src is 8 and p is 13, so 8 < 9 holds, and the closing bracket at 22
    // lies beyond p: the result is 0. The test p < 4 keeps the unsigned p - 4 from wrapping round.
    const size_t src = markup.find("src", l + 8);
    if (src == std::string::npos || p < 4 || src >= p - 4)
        return htmlMode;
    const size_t close = markup.find('>', l);
    if (close == std::string::npos || close <= p)
        return htmlMode;
    return 0;
}
} // namespace

RichMediaView::RichMediaView(ViewListener* listener, int x, int y, int width, int height, float scale)
    : View(listener), m_X(x), m_Y(y), m_Width(width), m_Height(height), m_Scale(scale)
{
    m_AdPredicate = &RichMediaView::canShow;
}

RichMediaView::~RichMediaView() = default;

bool RichMediaView::canShow(const AdMap& ad)
{
    const std::string adType = richMember(ad, "adType");
    const std::string contentType = richMember(ad, "contentType");
    return richMember(ad, "type") == "ad" &&
           (adType == "banner" || adType == "expandable" || adType == "interstitial") &&
           (contentType == "rich-media" || contentType == "image" || contentType == "inline-rich-media");
}

std::string RichMediaView::wrapHtml(const std::string& markup, int mode)
{
    const bool fill = mode == 1;
    std::string page = "<html><head><meta name=\"viewport\" content=\"initial-scale=1, user-scalable=no\" />"
                       "<style type=\"text/css\">";
    page += "html{";
    if (fill)
        page += "height:100%;width:100%;";
    page += "margin:0;padding:0;border:0;}body{";
    if (fill)
        page += "height:100%;width:100%;";
    page += "margin:0;padding:0;border:0;-webkit-user-select:none;-webkit-touch-callout:none;"
            "-webkit-tap-highlight-color: rgba(0,0,0,0);}</style></head><body>";
    if (fill)
        page += "<table style='height:100%;width:100%;margin:0;padding:0;border:0'><tr>"
                "<td style='vertical-align:midle;text-align:center'>";
    page += markup;
    if (fill)
        page += "</td></tr></table>";
    page += "</body></html>";
    return page;
}

void RichMediaView::load(const AdMap& ad)
{
    // Without a content type or content the call returns before any member changes, so an ad
    // loaded earlier stays as it was.
    const std::string contentType = richMember(ad, "contentType");
    if (contentType.empty())
        return;
    const std::string text = richMember(ad, "content");
    if (text.empty())
        return;
    m_Interstitial = richMember(ad, "adType") == "interstitial";
    if (!m_WebView)
    {
        m_WebView = lang::Ptr<WebView>(new WebView());
        m_WebView->setListener(this);
        if (!m_Interstitial)
        {
            m_WebView->setFrame(m_X, m_Y, m_Width, m_Height);
            if (m_Scale != 1.0f)
                m_WebView->setScale(m_Scale);
        }
    }
    if (ad.count("uiProperties") != 0)
        m_WebView->setUIProperties(richMember(ad, "uiProperties"));
    // These flags are set before the web view starts loading, because onWebViewPageLoaded()
    // ignores a report that finds m_Loading false.
    m_Loaded = false;
    m_Loading = true;
    m_Track = richMember(ad, "track") == "true";
    m_LinkEmbeddable = richMember(ad, "linkEmbeddable") == "true";
    m_DisplayCount = 0;
    // A limit of 0 means that the ad may be shown any number of times.
    m_DisplayLimit = ad.count("adDisplayTimes") != 0 ? toInt(richMember(ad, "adDisplayTimes")) : 0;
    const std::string standard = ad.count("richMediaStandard") != 0 ? richMember(ad, "richMediaStandard") : "html";
    m_WebView->setRichMediaStandard(standard);
    m_ContentType = contentType;
    if (contentType == "image")
    {
        m_Content = text;
        m_WebView->loadHTML(wrapHtml(imageMarkup(richMember(ad, "link"), text), m_Interstitial ? 1 : 0));
    }
    else if (contentType == "inline-rich-media")
    {
        m_Content = wrapHtml(text, inlineMode(text, standard, m_Interstitial));
        m_WebView->loadHTML(m_Content);
    }
    else
    {
        m_Content = text;
        m_WebView->load(text);
    }
}

bool RichMediaView::show()
{
    // The page must have loaded and must not be on screen already. With a limit of 2, shows pass
    // at counts 0 and 1 and are refused at 2.
    if (!m_WebView || !m_Loaded || m_Shown || (m_DisplayLimit != 0 && m_DisplayCount >= m_DisplayLimit))
        return false;
    m_Shown = true;
    // Keeps the view alive until the method ends, even if a listener call drops the last outside
    // reference to it. The web view is held the same way below, since unload() clears the member.
    lang::Ptr<View> self(this);
    if (!m_Interstitial)
        m_Listener->onResize(this, m_Width, m_Height);
    lang::Ptr<WebView> webView = m_WebView;
    webView->present();
    m_Listener->onStateChanged(this, Visible);
    ++m_DisplayCount;
    if (m_Track)
        m_Listener->onImpression(this, std::string());
    return true;
}

bool RichMediaView::hide()
{
    // An interstitial page or markup ad can't be hidden from here; an interstitial image can.
    if (m_ContentType != "image" && m_Interstitial)
        return false;
    // m_Shown stays set here; onWebViewHidden() clears it once the web view reports that it is
    // gone.
    if (m_WebView && m_Shown)
    {
        lang::Ptr<View> self(this);
        lang::Ptr<WebView> webView = m_WebView;
        webView->dismiss(true);
    }
    return true;
}

void RichMediaView::unload()
{
    m_Content.clear();
    m_ContentType.clear();
    m_WebView = nullptr;
    m_Loaded = false;
    m_Loading = false;
    m_DisplayCount = 0;
}

void RichMediaView::onWebViewPageLoaded(WebView*, bool success)
{
    // One load() yields at most one state report. Later page reports, or one that arrives after
    // unload(), find m_Loading false and are dropped.
    if (!m_Loading)
        return;
    m_Loaded = success;
    m_Loading = false;
    if (success)
    {
        if (!m_Shown)
            m_Listener->onStateChanged(this, Ready);
    }
    else
        m_Listener->onStateChanged(this, Unavailable);
}

void RichMediaView::onWebViewLinkClicked(WebView*, const std::string& url)
{
    if (url.empty())
        return;
    lang::Ptr<View> self(this);
    // A click reported this way has no id, so an empty one is passed; onTalmorTrackEvent() passes
    // on the id the page gave and doesn't depend on m_Track.
    if (m_Track)
        m_Listener->onLinkClicked(this, std::string());
    // An interstitial is dismissed before the listener is asked to open the URL, while a banner
    // stays in place.
    if (m_Interstitial && m_WebView)
    {
        lang::Ptr<WebView> webView = m_WebView;
        webView->dismiss(false);
    }
    m_Listener->onOpenUrl(this, url, m_LinkEmbeddable);
}

void RichMediaView::onTalmorTrackEvent(WebView*, const std::string& type, const std::string& id)
{
    if (type == "impression")
        m_Listener->onImpression(this, id);
    else if (type == "click")
        m_Listener->onLinkClicked(this, id);
}

void RichMediaView::onWebViewExpanded(WebView*)
{
    if (m_Shown)
        m_Listener->onStateChanged(this, Expanded);
}

void RichMediaView::onWebViewCollapsed(WebView*)
{
    hide();
}

void RichMediaView::onWebViewHidden(WebView*)
{
    lang::Ptr<View> self(this);
    // The web view must outlive its own report.
    lang::Ptr<WebView> webView = m_WebView;
    // The last permitted display releases the page. With a limit of 2, the first hide leaves the
    // count at 1 and the page loaded; the second finds 2 and unloads, after which show() fails
    // until another load() succeeds.
    if (m_DisplayLimit > 0 && m_DisplayCount == m_DisplayLimit)
        unload();
    // Cleared before the listener is told, so that a show() called from onStateChanged() isn't
    // refused as already shown.
    m_Shown = false;
    m_Listener->onStateChanged(this, Hidden);
    // Gives back the space that show() claimed with the banner's size.
    if (!m_Interstitial)
        m_Listener->onResize(this, 0, 0);
}

} // namespace ads
} // namespace bml
