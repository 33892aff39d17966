#pragma once
// The web view's controller over the web-view layer (platform/webview): creates the view
// hidden, injects the bridge after every load, applies the request policy, and turns
// show and hide into visibility events for the page. Main thread only.

#include "Basalt/source/pf/WebView.h"
#include "platform/uikit/ViewAnimation.h"
#include "platform/uikit/ViewController.h"
#include "platform/webview/WebView.h"

#include <memory>
#include <string>

namespace pf
{
// The texts the bridge runs in pages.
namespace bridge
{
extern const char* const kJsCallScheme;    // "js-call:"
extern const char* const kWvCallScheme;    // "wv-call:"
extern const char* const kNamespace;       // "Talmor.Platform.WebView"
extern const char* const kNativeFunction;  // defines callNativeFunction
extern const char* const kWebViewFunction; // defines callWebViewFunction
extern const char* const kAsyncWrapper;    // "%@" stands for the script
extern const char* const kVisibilityEvent; // "%@" stands for true or false
constexpr int32_t kVersion = 1;
// The "%@" of a template replaced by the text.
std::string fillTemplate(const char* pattern, const std::string& text);
// Percent escapes decoded; the text as given when the bytes are not UTF-8.
std::string decodeMessage(const std::string& escaped);
// "scheme://host[:port]" of a URL; "file://" for file URLs; "" when it has none.
std::string originOf(const std::string& url);
} // namespace bridge

// The controller's view is its web view, made by loadView when the view is first asked for.
class ZMWebViewController : public UIKit::ViewController, public UIKit::WebViewDelegate
{
public:
    // Keeps the frame and the background option for loadView.
    ZMWebViewController(UIKit::Rect frame, bool transparentBackground);
    ~ZMWebViewController() override;

    // The controller's view; loads it first when there is none yet.
    UIKit::View* view();
    // Makes the web view over viewRect, hidden, and makes it the controller's view.
    void loadView();
    UIKit::WebView& webView()
    {
        view();
        return *m_webView;
    }
    UIKit::Rect viewRect() const { return m_viewRect; }
    bool createWithTransparentBackground() const { return m_transparent; }
    WebViewListener* webViewObserver() const { return m_observer; }
    void setWebViewObserver(WebViewListener* observer) { m_observer = observer; }

    void loadUrl(const std::string& url);
    void loadLocalUrl(const std::string& name, const std::string& type, const std::string& directory);
    void loadLocalUrl(const std::string& path);
    void reload();
    void show();
    void hide();
    void relocateWithPoint(UIKit::Point point);
    void resize(UIKit::Size size);
    void resizeWithFrame(UIKit::Rect frame, double animationDuration);
    std::string executeJavaScript(const std::string& script);
    void asyncExecuteJavaScript(const std::string& script);
    void onVisibilityChanged(bool visible);
    void injectJSToLuaInterface();
    void injectJSToNativeInterface();
    void dispatchCallFromJavaScript(const std::string& name);

    void WebViewDidStartLoad(UIKit::WebView&) override {}
    void WebViewDidFinishLoad(UIKit::WebView& view) override;
    void WebViewDidFailLoadWithError(UIKit::WebView& view, const UIKit::WebError& error) override;
    bool WebViewShouldStartLoad(UIKit::WebView& view, const UIKit::WebRequest& request) override;

private:
    bool bridgeAllowed(const std::string& documentURL) const;

    std::unique_ptr<UIKit::WebView> m_webView;
    UIKit::Rect m_viewRect;
    WebViewListener* m_observer = nullptr;
    bool m_transparent;
    // The "show" and "resize" animations of the view; declared after it, so it goes first.
    UIKit::ViewAnimation m_animation;
    // The origin of the page native code loaded: the one whose pages may use the bridge.
    std::string m_loadedOrigin;
};

class WebViewImpl : public lang::Object
{
public:
    WebViewImpl(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent);
    ~WebViewImpl() override;
    ZMWebViewController& controller() { return *m_controller; }

private:
    std::unique_ptr<ZMWebViewController> m_controller;
};
} // namespace pf
