/*
 * Shows a web page over the game and resumes the player when it is closed. The constructor builds
 * and wires both views, but they join the key window in Load. The close button leads to Action,
 * which takes them off again, so the same object can load another page later.
 */
#include "Classes/WebViewController.h"

#include "platform/webview/HtmlText.h"

#include "Runtime/Player/PlayerStartup.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Window.h"

// The page takes y 16 to 448 (16 + 432) and the button the 32 points below it, up to 480.
WebViewController::WebViewController()
    : m_WebView(std::make_unique<UIKit::WebView>(UIKit::MakeRect(0.0F, 16.0F, 320.0F, 432.0F))),
      m_CloseButton(std::make_unique<UIKit::WebButton>(UIKit::MakeRect(0.0F, 448.0F, 320.0F, 32.0F), "Close"))
{
    m_WebView->SetScalesPageToFit(true);
    m_WebView->SetDelegate(this);
    m_CloseButton->SetAction([this] { Action(); });
}

// The delegate is cleared first, so the web view cannot call back into an object being destroyed.
WebViewController::~WebViewController()
{
    m_WebView->SetDelegate(nullptr);
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
}

// Without a key window the page still loads but is not attached anywhere.
void WebViewController::Load(const std::string& url)
{
    UIKit::Application* app = UIKit::Application::Shared();
    if (UIKit::Window* window = app != nullptr ? app->GetKeyWindow() : nullptr)
    {
        window->AddSubview(m_WebView.get());
        window->AddSubview(m_CloseButton.get());
    }
    if (app != nullptr)
        app->SetStatusBarHidden(false);
    m_WebView->LoadRequest(url);
}

void WebViewController::Action()
{
    m_WebView->RemoveFromSuperview();
    m_CloseButton->RemoveFromSuperview();
    if (UIKit::Application* app = UIKit::Application::Shared())
        app->SetStatusBarHidden(true);
    // Whoever opened the page paused the player; closing it runs the player again.
    SetPlayerPause(kPlayerRunning);
}

void WebViewController::WebViewDidFailLoadWithError(UIKit::WebView& view, const UIKit::WebError& error)
{
    // The description is escaped, so markup characters in it show as text.
    view.LoadHTMLString("<html><center><font size=+5 color='red'>An error occurred:<br>" +
                        UIKit::EscapeHTML(error.localizedDescription) + "</font></center></html>");
}

