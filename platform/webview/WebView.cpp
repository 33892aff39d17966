#include "platform/webview/WebView.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

namespace UIKit
{

WebView::WebView(Rect frame) : View(frame) {}

WebView::~WebView()
{
    *m_Alive = false;
}

void WebView::LoadRequest(const std::string& url)
{
    m_URL = url;
    Application* app = Application::Shared();
    if (app == nullptr)
        return;
    app->GetMainRunLoop().DispatchAsync([this, alive = m_Alive] {
        if (!*alive || m_Delegate == nullptr)
            return;
        m_Delegate->WebViewDidStartLoad(*this);
        if (*alive && m_Delegate != nullptr)
            m_Delegate->WebViewDidFailLoadWithError(*this, WebError{-1009, "The Internet connection appears to be offline."});
    });
}

void WebView::LoadHTMLString(const std::string& html)
{
    m_HTML = html;
}

void Button::TouchesEnded(const TouchSet&, const TouchEvent&)
{
    SendAction();
}

void Button::SendAction()
{
    if (m_Action)
        m_Action();
}

} // namespace UIKit
