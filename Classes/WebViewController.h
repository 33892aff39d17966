#pragma once
// A self-contained web page over the game: a web view with a close button on the key
// window. Closing removes both views and runs the player again (pause state 0). A page
// that fails shows the error text (escaped) in the view itself. Main thread only.

#include "platform/webview/WebView.h"

#include <memory>
#include <string>

class WebViewController final : public UIKit::WebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;
    WebViewController(const WebViewController&) = delete;
    WebViewController& operator=(const WebViewController&) = delete;

    void Load(const std::string& url);
    // The close button's action.
    void Action();

    void WebViewDidStartLoad(UIKit::WebView&) override {}
    void WebViewDidFinishLoad(UIKit::WebView&) override {}
    void WebViewDidFailLoadWithError(UIKit::WebView& view, const UIKit::WebError& error) override;

    UIKit::WebView& GetWebView() { return *m_WebView; }
    UIKit::WebButton& GetCloseButton() { return *m_CloseButton; }

private:
    std::unique_ptr<UIKit::WebView> m_WebView;
    std::unique_ptr<UIKit::WebButton> m_CloseButton;
};
