#pragma once
// bml::ads::WebView: the ad web view's platform-neutral face. It shows an ad page as a
// banner at a rectangle or full screen, bridges the page to native code ("js-call:"
// requests; the talmor binding or MRAID 2.0 by rich-media standard), and reports loads,
// links, tracking events, expand, collapse and hiding to its listener. Main thread only.

#include "Basalt/source/lang/Object.h"

#include <memory>
#include <string>

namespace bml
{
namespace ads
{

class WebView : public lang::Object
{
public:
    class Listener
    {
    public:
        virtual void onWebViewPageLoaded(WebView* view, bool success) = 0;
        virtual void onWebViewLinkClicked(WebView* view, const std::string& url) = 0;
        virtual void onTalmorTrackEvent(WebView* view, const std::string& type, const std::string& id) = 0;
        virtual void onWebViewExpanded(WebView* view) = 0;
        virtual void onWebViewCollapsed(WebView* view) = 0;
        virtual void onWebViewHidden(WebView* view) = 0;

    protected:
        ~Listener() = default;
    };

    // Full screen and closable until setFrame makes it a banner.
    WebView();
    ~WebView() override;

    // Not owned; must outlive the view. A null listener is ignored.
    void setListener(Listener* listener);
    // A banner at that place, in pixels.
    void setFrame(int x, int y, int width, int height);
    void setScale(float scale);
    void setUIProperties(const std::string& json);
    // "mraid", "talmor" or anything else (no bridge).
    void setRichMediaStandard(const std::string& name);
    void load(const std::string& url);
    void loadHTML(const std::string& html);
    void present();
    void dismiss(bool animated);

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

// Turns the controller's reports into calls on the view's listener, the view first;
// without a listener it does nothing.
class AdsWebViewDelegate
{
public:
    explicit AdsWebViewDelegate(WebView* iface) : m_Iface(iface) {}
    void setListener(WebView::Listener* listener) { m_Listener = listener; }
    void onWebViewHidden();
    void onWebViewExpanded();
    void onWebViewCollapsed();
    void onWebViewLinkClicked(const std::string& url);
    void onTalmorTrackEvent(const std::string& type, const std::string& eventId);
    void onWebViewPageLoaded(bool success);

private:
    WebView* m_Iface;
    WebView::Listener* m_Listener = nullptr;
};

} // namespace ads
} // namespace bml
