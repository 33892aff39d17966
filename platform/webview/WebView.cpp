/*
 * Forwards a web view's calls to its page and the page's reports to the delegate. The page is made
 * once, in the constructor, so an engine installed later does not affect existing views. Without a
 * page, LoadRequest queues a failure report, while reloading, stopping and scripts do nothing.
 */
#include "platform/webview/WebView.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

namespace UIKit
{

namespace
{
std::shared_ptr<PageEngine>& InstalledEngine()
{
    // Created on first use, so it is ready even for callers that run during static initialization.
    static std::shared_ptr<PageEngine> engine;
    return engine;
}
} // namespace

std::shared_ptr<PageEngine> InstallPageEngine(std::shared_ptr<PageEngine> engine)
{
    std::shared_ptr<PageEngine> previous = std::move(InstalledEngine());
    InstalledEngine() = std::move(engine);
    return previous;
}

std::shared_ptr<PageEngine> GetPageEngine()
{
    return InstalledEngine();
}

WebView::WebView(Rect frame) : View(frame)
{
    if (std::shared_ptr<PageEngine> engine = GetPageEngine())
        m_Page = engine->MakePage(*this);
}

WebView::~WebView()
{
    *m_Alive = false;
    // The page was made with a reference to this view, so it is destroyed while the view's members
    // still exist.
    m_Page.reset();
}

bool WebView::PageRequests(const WebRequest& request)
{
    // Without a delegate every request is allowed.
    return m_Delegate == nullptr || m_Delegate->WebViewShouldStartLoad(*this, request);
}

void WebView::ReportStartLoad()
{
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidStartLoad(*this);
}

void WebView::ReportFinishLoad()
{
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFinishLoad(*this);
}

void WebView::ReportFailLoad(const WebError& error)
{
    if (m_Delegate != nullptr)
        m_Delegate->WebViewDidFailLoadWithError(*this, error);
}

void WebView::Reload()
{
    if (m_Page)
        m_Page->Reload();
}

void WebView::StopLoading()
{
    if (m_Page)
        m_Page->StopLoading();
}

std::string WebView::EvaluateJavaScript(const std::string& script)
{
    return m_Page ? m_Page->EvaluateJavaScript(script) : std::string();
}

void WebView::LoadRequest(const std::string& url)
{
    m_URL = url;
    if (m_Page)
    {
        m_Page->Load(url);
        return;
    }
    Application* app = Application::Shared();
    if (app == nullptr)
        return;
    // Queued rather than called directly, so the delegate hears nothing until LoadRequest has
    // returned.
    app->GetMainRunLoop().DispatchAsync([this, alive = m_Alive] {
        if (!*alive || m_Delegate == nullptr)
            return;
        m_Delegate->WebViewDidStartLoad(*this);
        // The start report may have deleted the view or cleared its delegate, so both are checked
        // again. The flag comes first because m_Delegate cannot be read once the view is gone.
        if (*alive && m_Delegate != nullptr)
            m_Delegate->WebViewDidFailLoadWithError(*this, WebError{-1009, "The Internet connection appears to be offline."});
    });
}

void WebView::LoadHTMLString(const std::string& html, const std::string& baseURL)
{
    m_HTML = html;
    if (m_Page)
        m_Page->LoadHTML(html, baseURL);
}

void WebButton::TouchesEnded(const TouchSet&, const TouchEvent&)
{
    SendAction();
}

void WebButton::SendAction()
{
    // A copy: the action may delete this button.
    std::function<void()> action = m_Action;
    if (action)
        action();
}

} // namespace UIKit
