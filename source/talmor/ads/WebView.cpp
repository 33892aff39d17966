/*
 * Joins the public view to its controller and passes calls both ways. Calls on the view go through
 * Impl straight to the WebViewController, while the controller's reports come back through
 * callbacks to an AdsWebViewDelegate, which adds the view as first argument and calls the
 * listener. The listener pointer lives in the delegate, so reports made before setListener are
 * dropped.
 */
#include "source/talmor/ads/WebView.h"

#include "source/talmor/ads/WebViewController.h"

namespace bml
{
namespace ads
{

// The delegate and the controller, both owned. The controller forgets its delegate
// before either goes.
class WebView::Impl : public lang::Object
{
public:
    explicit Impl(WebView* iface) : delegate(std::make_unique<AdsWebViewDelegate>(iface))
    {
        controller = std::make_unique<WebViewController>();
        // The callbacks hold this raw pointer and no ownership. It stays good because the delegate
        // is made before the controller and freed after it.
        AdsWebViewDelegate* target = delegate.get();
        WebViewController::Delegate calls;
        calls.onWebViewPageLoaded = [target](bool success) { target->onWebViewPageLoaded(success); };
        calls.onWebViewLinkClicked = [target](const std::string& url) { target->onWebViewLinkClicked(url); };
        calls.onTalmorTrackEvent = [target](const std::string& type, const std::string& id)
        { target->onTalmorTrackEvent(type, id); };
        calls.onWebViewExpanded = [target] { target->onWebViewExpanded(); };
        calls.onWebViewCollapsed = [target] { target->onWebViewCollapsed(); };
        calls.onWebViewHidden = [target] { target->onWebViewHidden(); };
        controller->setDelegate(calls);
    }

    ~Impl() override
    {
        // Empty callbacks come first because tearing the controller down can still dismiss views
        // and run reports. With the callbacks gone, the listener hears nothing from a view that is
        // being destroyed.
        controller->setDelegate({});
        controller.reset();
        delegate.reset();
    }

    std::unique_ptr<AdsWebViewDelegate> delegate;
    std::unique_ptr<WebViewController> controller;
};

void AdsWebViewDelegate::onWebViewHidden()
{
    if (m_Listener != nullptr)
        m_Listener->onWebViewHidden(m_Iface);
}

void AdsWebViewDelegate::onWebViewExpanded()
{
    if (m_Listener != nullptr)
        m_Listener->onWebViewExpanded(m_Iface);
}

void AdsWebViewDelegate::onWebViewCollapsed()
{
    if (m_Listener != nullptr)
        m_Listener->onWebViewCollapsed(m_Iface);
}

void AdsWebViewDelegate::onWebViewLinkClicked(const std::string& url)
{
    if (m_Listener != nullptr)
        m_Listener->onWebViewLinkClicked(m_Iface, url);
}

void AdsWebViewDelegate::onTalmorTrackEvent(const std::string& type, const std::string& eventId)
{
    if (m_Listener != nullptr)
        m_Listener->onTalmorTrackEvent(m_Iface, type, eventId);
}

void AdsWebViewDelegate::onWebViewPageLoaded(bool success)
{
    if (m_Listener != nullptr)
        m_Listener->onWebViewPageLoaded(m_Iface, success);
}

WebView::WebView() : m_Impl(new Impl(this)) {}

WebView::~WebView() = default;

void WebView::setListener(Listener* listener)
{
    // Null returns before the delegate is touched, so a listener set earlier stays in place.
    // Passing null is therefore no way to detach one.
    if (listener == nullptr)
        return;
    m_Impl->delegate->setListener(listener);
}

void WebView::setFrame(int x, int y, int width, int height)
{
    m_Impl->controller->setFrame(x, y, width, height);
}

void WebView::setScale(float scale)
{
    m_Impl->controller->setScale(scale);
}

void WebView::setUIProperties(const std::string& json)
{
    m_Impl->controller->setUIProperties(json);
}

void WebView::setRichMediaStandard(const std::string& name)
{
    m_Impl->controller->setRichMediaStandard(name);
}

void WebView::load(const std::string& url)
{
    m_Impl->controller->load(url);
}

void WebView::loadHTML(const std::string& html)
{
    m_Impl->controller->loadHTML(html);
}

void WebView::present()
{
    m_Impl->controller->present();
}

void WebView::dismiss(bool animated)
{
    m_Impl->controller->dismiss(animated);
}

} // namespace ads
} // namespace bml
