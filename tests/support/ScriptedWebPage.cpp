/*
 * Loads run in two steps: Load or LoadHTML settles the outcome at once and queues it on the main
 * run loop, and the queued step then reports to the view through Finish. A shared flag, m_Pending,
 * ties the steps together: whoever clears it (a newer load, StopLoading, the destructor) turns the
 * queued step into a no-op. Requests from the page's side ask the view first and reach Load only
 * when it agrees.
 */
#include "tests/support/ScriptedWebPage.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"

#include <algorithm>
#include <cstdio>

std::string EscapeLikeABrowser(const std::string& text)
{
    std::string out;
    for (unsigned char c : text)
    {
        // The percent sign is escaped too, so decoding gives the text back: "5% a" becomes
        // "5%25%20a". Bytes from 0x7f up are escaped singly, so a two-byte UTF-8 character yields
        // two escapes.
        if (c <= 0x20 || c >= 0x7f || c == '"' || c == '<' || c == '>' || c == '`' || c == '%')
        {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
        else
            out += static_cast<char>(c);
    }
    return out;
}

std::unique_ptr<UIKit::WebPage> ScriptedPageEngine::MakePage(UIKit::WebView& view)
{
    auto page = std::make_unique<ScriptedWebPage>(*this, view);
    // The caller owns the page; this plain pointer stays valid because the page's destructor
    // removes it.
    pages.push_back(page.get());
    return page;
}

ScriptedPageEngine::~ScriptedPageEngine()
{
    for (ScriptedWebPage* page : pages)
        page->ForgetEngine();
}

ScriptedWebPage::~ScriptedWebPage()
{
    *m_Pending = false;
    if (m_Engine != nullptr)
        std::erase(m_Engine->pages, this);
}

void ScriptedWebPage::Finish(const std::string& url, const std::string& title, bool ok)
{
    m_View.ReportStartLoad();
    if (!ok)
    {
        m_View.ReportFailLoad(UIKit::WebError{-1003, "A server with the specified hostname could not be found."});
        return;
    }
    // Set only on success: a failed load keeps the previous page's address, title, scripts and
    // count.
    m_URL = url;
    m_Title = title;
    m_Evaluated.clear();
    ++loads;
    m_View.ReportFinishLoad();
}

void ScriptedWebPage::Load(const std::string& url)
{
    // A newer load cancels the one under way; a started one reports the cancellation.
    *m_Pending = false;
    // A fresh flag rather than a reset one: the older queued step still holds the old flag and
    // must go on seeing false.
    m_Pending = std::make_shared<bool>(true);
    if (m_Hanging)
    {
        m_Hanging = false;
        m_View.ReportFailLoad(UIKit::WebError{UIKit::kWebErrorCancelled, "cancelled"});
    }
    const ScriptedPageEngine::Site* site = nullptr;
    if (m_Engine != nullptr)
    {
        if (auto found = m_Engine->sites.find(url); found != m_Engine->sites.end())
            site = &found->second;
        for (const auto& [prefix, candidate] : m_Engine->sitePrefixes)
            if (!site && url.rfind(prefix, 0) == 0)
                site = &candidate;
    }
    const bool ok = site != nullptr && site->loads;
    const bool hangs = site != nullptr && site->hangs;
    const std::string title = ok ? site->title : std::string();
    UIKit::Application::Shared()->GetMainRunLoop().DispatchAsync(
        [this, pending = m_Pending, url, title, ok, hangs]
        {
            // Tested before any member is used, since the page may be destroyed by now.
            if (!*pending)
                return;
            if (hangs)
            {
                m_Hanging = true;
                m_View.ReportStartLoad();
                return;
            }
            *pending = false;
            Finish(url, title, ok);
        });
}

void ScriptedWebPage::LoadHTML(const std::string& html, const std::string& baseURL)
{
    std::string title;
    const size_t open = html.find("<title>");
    const size_t close = html.find("</title>");
    // 7 is the length of "<title>"; without a well-placed pair of tags the title stays empty.
    if (open != std::string::npos && close != std::string::npos && close > open)
        title = html.substr(open + 7, close - open - 7);
    *m_Pending = false;
    m_Pending = std::make_shared<bool>(true);
    UIKit::Application::Shared()->GetMainRunLoop().DispatchAsync(
        [this, pending = m_Pending, baseURL, title]
        {
            if (*pending)
            {
                *pending = false;
                Finish(baseURL, title, true);
            }
        });
}

std::string ScriptedWebPage::EvaluateJavaScript(const std::string& script)
{
    m_Evaluated.push_back(script);
    return script == "document.title" ? m_Title : std::string();
}

bool ScriptedWebPage::Request(const std::string& url, UIKit::NavigationType type)
{
    if (!m_View.PageRequests(UIKit::WebRequest{url, m_URL, type}))
        return false;
    Load(url);
    return true;
}

bool ScriptedWebPage::CallNativeFunction(const std::string& message)
{
    return Request("js-call:" + EscapeLikeABrowser(message), UIKit::NavigationType::kOther);
}

bool ScriptedWebPage::CallWebViewFunction(const std::string& name)
{
    return Request("wv-call:" + EscapeLikeABrowser(name), UIKit::NavigationType::kOther);
}

bool ScriptedWebPage::ClickLink(const std::string& url)
{
    return Request(url, UIKit::NavigationType::kLinkClicked);
}

bool ScriptedWebPage::SubmitForm(const std::string& url)
{
    return Request(url, UIKit::NavigationType::kFormSubmitted);
}
