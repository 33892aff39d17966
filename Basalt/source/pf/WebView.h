#pragma once
// Web pages in a rectangle over the game, and the bridge between page and native code:
// pages send "js-call:" messages and "wv-call:" function calls, native code runs scripts in
// the page. Requests of the bridge are taken only from pages of the origin native code
// loaded. Main thread only; the listener is not owned and must outlive its attachment.

#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pf
{
class WebView;

class WebViewListener
{
public:
    enum LinkDecision : int32_t
    {
        LINK_BLOCK = 0,
        LINK_LOAD = 1,
        LINK_OPEN_OUTSIDE = 2,
    };
    virtual ~WebViewListener() = default;
    virtual void onPageLoaded(bool success, const std::string& title) = 0;
    // The user follows a link to the absolute URL: what to do with it.
    virtual int32_t onLinkClicked(const std::string& url) = 0;
    virtual void onPageMessage(const std::string& message) = 0;

    WebView* webView = nullptr;
};

class WebViewImpl;

class WebView : public lang::Object
{
public:
    // The rectangle in pixels.
    WebView(int32_t x, int32_t y, int32_t width, int32_t height, bool transparentBackground);
    ~WebView() override;

    void loadUrl(const std::string& url);
    void show();
    void hide();
    void prepare();
    // Null detaches the listener.
    void setListener(WebViewListener* listener);
    // Runs the script in the page on its next turn; the result is dropped.
    void executeJavaScript(const std::string& script);
    void asyncExecuteJavaScript(const std::string& script) { executeJavaScript(script); }

private:
    int32_t m_unused0 = -1;
    int32_t m_unused1 = -1;
    lang::Ptr<WebViewImpl> impl;
};

// The namespace script: objects of the dotted namespace where missing, its version, and
// one function per name calling callWebViewFunction with its full dotted name.
std::string buildPageInterfaceScript(const std::string& ns, const std::vector<std::string>& functions, int32_t version);
} // namespace pf
