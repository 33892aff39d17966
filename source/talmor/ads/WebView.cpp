#include "source/talmor/ads/WebView.h"

#include "source/talmor/ads/WebViewController.h"

namespace bml
{
namespace ads
{

WebView::WebView() : m_Controller(std::make_unique<WebViewController>()) {}

WebView::~WebView()
{
    m_Controller->setDelegate({});
    m_Controller.reset();
}

void WebView::setListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    WebViewController::Delegate delegate;
    delegate.pageLoaded = [this, listener](bool success) { listener->onWebViewPageLoaded(this, success); };
    delegate.linkClicked = [this, listener](const std::string& url) { listener->onWebViewLinkClicked(this, url); };
    delegate.trackEvent = [this, listener](const std::string& type, const std::string& id)
    { listener->onTalmorTrackEvent(this, type, id); };
    delegate.expanded = [this, listener] { listener->onWebViewExpanded(this); };
    delegate.collapsed = [this, listener] { listener->onWebViewCollapsed(this); };
    delegate.hidden = [this, listener] { listener->onWebViewHidden(this); };
    m_Controller->setDelegate(delegate);
}

void WebView::setFrame(int x, int y, int width, int height)
{
    m_Controller->setFrame(x, y, width, height);
}

void WebView::setScale(float scale)
{
    m_Controller->setScale(scale);
}

void WebView::setUIProperties(const std::string& json)
{
    m_Controller->setUIProperties(json);
}

void WebView::setRichMediaStandard(const std::string& name)
{
    m_Controller->setRichMediaStandard(name);
}

void WebView::load(const std::string& url)
{
    m_Controller->load(url);
}

void WebView::loadHTML(const std::string& html)
{
    m_Controller->loadHTML(html);
}

void WebView::present()
{
    m_Controller->present();
}

void WebView::dismiss(bool animated)
{
    m_Controller->dismiss(animated);
}

} // namespace ads
} // namespace bml
