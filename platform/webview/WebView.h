#pragma once
// A view that shows web pages. This host has no page engine: a request never loads and
// fails on the next pass of the main run loop, as an offline device reports it; HTML given
// as text is kept as the view's content. Main thread only.

#include "platform/uikit/View.h"

#include <functional>
#include <memory>

#include <string>

namespace UIKit
{

struct WebError
{
    int code = 0;
    std::string localizedDescription;
};

class WebView;

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidStartLoad(WebView& view) = 0;
    virtual void WebViewDidFinishLoad(WebView& view) = 0;
    virtual void WebViewDidFailLoadWithError(WebView& view, const WebError& error) = 0;
};

class WebView : public View
{
public:
    explicit WebView(Rect frame);
    ~WebView() override;
    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool ScalesPageToFit() const { return m_ScalesPageToFit; }
    // Starts loading the URL; the outcome reaches the delegate later.
    void LoadRequest(const std::string& url);
    // Shows the HTML text at once (no base URL is used).
    void LoadHTMLString(const std::string& html);
    const std::string& GetRequestedURL() const { return m_URL; }
    const std::string& GetHTML() const { return m_HTML; }

private:
    WebViewDelegate* m_Delegate = nullptr;
    bool m_ScalesPageToFit = false;
    std::string m_URL;
    std::string m_HTML;
    // Shared with queued reports so that a view gone meanwhile hears nothing.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// A view that calls its action when a finger lifts inside it.
class Button : public View
{
public:
    Button(Rect frame, std::string title) : View(frame), m_Title(std::move(title)) {}
    const std::string& GetTitle() const { return m_Title; }
    void SetAction(std::function<void()> action) { m_Action = std::move(action); }
    void TouchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    // What a lifted finger does.
    void SendAction();

private:
    std::string m_Title;
    std::function<void()> m_Action;
};

} // namespace UIKit
