/*
 * Downloads a banner's content through a cache owned by the view and passes the bytes to the
 * renderer callback. load() records the URL and starts the download; the cache's downloadFinished
 * event leads to onContentLoaded(), which works out the MIME type, takes the data and calls the
 * renderer. m_ContentUrl ties the two steps together.
 */
#include "source/talmor/ads/RendererView.h"

#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/core/ContentCache.h"

#include <algorithm>
#include <cctype>

namespace bml
{
namespace ads
{

namespace
{
// The MIME type of a file by its extension, when that lies within the last five characters.
std::string mimeTypeOf(const std::string& path)
{
    const size_t dot = path.rfind('.');
    std::string extension;
    // The dot counts among the five: "a.jpeg" has size 6 and its dot at 1, so 5 passes. A longer
    // ending leaves the extension empty and falls through to application/octet-stream.
    if (dot != std::string::npos && path.size() - dot <= 5)
        extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png")
        return "image/png";
    if (extension == "jpg" || extension == "jpeg")
        return "image/jpg";
    if (extension == "json")
        return "application/json";
    return "application/octet-stream";
}
} // namespace

RendererView::RendererView(ViewListener* listener, const Renderer& renderer, const std::string& placement)
    : View(listener), m_Renderer(renderer), m_Placement(placement)
{
    m_AdPredicate = &RendererView::canShow;
    m_Cache = lang::Ptr<ContentCache>(new ContentCache(placement, kCacheBytes));
    m_Cache->setHeaders({AdRequester::getUserAgentHeader()});
    m_Link = lang::event::listen(m_Cache->downloadFinished,
                                 [this](const std::string& url, bool success) { onContentLoaded(url, success); });
}

RendererView::~RendererView()
{
    // The link goes before the cache because its handler captures this.
    m_Link = nullptr;
    m_Cache = nullptr;
}

bool RendererView::canShow(const AdMap& ad)
{
    auto value = [&ad](const char* key) {
        auto found = ad.find(key);
        return found != ad.end() ? found->second : std::string();
    };
    const std::string content = value("contentType");
    return value("type") == "ad" && value("adType") == "banner" && (content == "image" || content == "rich-media");
}

void RendererView::load(const AdMap& ad)
{
    auto content = ad.find("content");
    if (content == ad.end())
        return;
    m_ContentUrl = content->second;
    m_Ready = false;
    m_Loading = true;
    m_Cache->download(m_ContentUrl);
}

void RendererView::onContentLoaded(const std::string& url, bool success)
{
    // A later load() replaces m_ContentUrl, so the finish of an earlier download ends here without
    // touching the state.
    if (url != m_ContentUrl)
        return;
    const std::string path = m_Cache->getCachedPath(url);
    const std::string mime = mimeTypeOf(path);
    const std::vector<unsigned char> data = m_Cache->takeData(url);
    m_Loading = false;
    if (success && !data.empty())
    {
        // The renderer is tested first because calling an empty std::function throws.
        m_Ready = m_Renderer && m_Renderer(m_Placement, mime, data);
        if (m_Ready)
            m_Listener->onStateChanged(this, Ready);
        return;
    }
    m_Ready = false;
    m_Listener->onStateChanged(this, Unavailable);
}

} // namespace ads
} // namespace bml
