#pragma once
// bml::ads::RichMediaView: ads whose content is a web page, HTML markup (plain or MRAID) or
// a single image, shown in the ad web view as a banner at a rectangle, an expandable
// banner or a full-screen interstitial. Turns the web view's reports into the ads
// service's listener calls. Main thread only.

#include "source/talmor/ads/AdView.h"
#include "source/talmor/ads/WebView.h"

#include <string>

namespace bml
{
namespace ads
{

class RichMediaView : public View, public WebView::Listener
{
public:
    RichMediaView(ViewListener* listener, int x, int y, int width, int height, float scale);
    ~RichMediaView() override;

    static bool canShow(const AdMap& ad);
    // The page around markup: mode 1 fills the screen and centres it, mode 0 leaves it at
    // the top left.
    static std::string wrapHtml(const std::string& markup, int mode);

    void load(const AdMap& ad) override;
    bool show() override;
    bool hide() override;
    bool isShown() override { return m_Shown; }
    void unload() override;
    bool isLoading() override { return m_Loading; }

private:
    void onWebViewPageLoaded(WebView* view, bool success) override;
    void onWebViewLinkClicked(WebView* view, const std::string& url) override;
    void onTalmorTrackEvent(WebView* view, const std::string& type, const std::string& id) override;
    void onWebViewExpanded(WebView* view) override;
    void onWebViewCollapsed(WebView* view) override;
    void onWebViewHidden(WebView* view) override;

    lang::Ptr<WebView> m_WebView;
    std::string m_Content;
    std::string m_ContentType;
    bool m_Loaded = false;
    bool m_Shown = false;
    bool m_Loading = false;
    bool m_Track = false;
    bool m_LinkEmbeddable = false;
    bool m_Interstitial = false;
    int m_DisplayCount = 0;
    int m_DisplayLimit = 0;
    int m_X;
    int m_Y;
    int m_Width;
    int m_Height;
    float m_Scale;
};

} // namespace ads
} // namespace bml
