#pragma once
// A stand-in page engine: pages answer loads of the sites the test lists with their
// titles, record every script native code evaluates (answering "document.title"), and act
// as the page's user and scripts: they send "js-call:" and "wv-call:" requests the way the
// bridge's page functions do (the argument percent-escaped as a browser escapes a frame's
// source), click links and submit forms.

#include "platform/webview/WebView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class ScriptedWebPage;

class ScriptedPageEngine : public UIKit::PageEngine
{
public:
    struct Site
    {
        std::string title;
        bool loads = true;
        // Starts loading and never finishes; a newer load cancels it.
        bool hangs = false;
    };
    std::map<std::string, Site> sites;
    // Sites whose address begins with the key (pages with a query), after the exact ones.
    std::map<std::string, Site> sitePrefixes;
    std::vector<ScriptedWebPage*> pages; // live pages, oldest first

    // Pages may outlive the engine (a view the test keeps): they are told it is gone.
    ~ScriptedPageEngine() override;
    std::unique_ptr<UIKit::WebPage> MakePage(UIKit::WebView& view) override;
};

class ScriptedWebPage : public UIKit::WebPage
{
public:
    ScriptedWebPage(ScriptedPageEngine& engine, UIKit::WebView& view) : m_Engine(&engine), m_View(view) {}
    ~ScriptedWebPage() override;

    void Load(const std::string& url) override;
    void LoadHTML(const std::string& html, const std::string& baseURL) override;
    void Reload() override { Load(m_URL); }
    void StopLoading() override { *m_Pending = false; }
    std::string EvaluateJavaScript(const std::string& script) override;

    // The page's side. Each returns whether the view let the request load.
    bool CallNativeFunction(const std::string& message);
    bool CallWebViewFunction(const std::string& name);
    bool ClickLink(const std::string& url);
    bool SubmitForm(const std::string& url);

    const std::string& URL() const { return m_URL; }
    // The view the page is shown in.
    const UIKit::WebView& View() const { return m_View; }
    const std::string& Title() const { return m_Title; }
    // Scripts evaluated since the page last loaded.
    const std::vector<std::string>& Evaluated() const { return m_Evaluated; }
    int loads = 0;
    // From the engine's destructor: loads find no site from then on.
    void ForgetEngine() { m_Engine = nullptr; }

private:
    bool Request(const std::string& url, UIKit::NavigationType type);
    void Finish(const std::string& url, const std::string& title, bool ok);

    ScriptedPageEngine* m_Engine;
    UIKit::WebView& m_View;
    std::string m_URL;
    std::string m_Title;
    std::vector<std::string> m_Evaluated;
    std::shared_ptr<bool> m_Pending = std::make_shared<bool>(false);
    bool m_Hanging = false;
};

// The escaping a browser applies to a frame source's text.
std::string EscapeLikeABrowser(const std::string& text);
