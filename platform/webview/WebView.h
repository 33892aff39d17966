#pragma once
// A view that shows web pages through the installed page engine. By default there is
// none: a request never loads and fails on the next pass of the main run loop, as an
// offline device reports it, HTML given as text is kept as the view's content, and no
// script runs. Main thread only.

#include "platform/uikit/Control.h"
#include "platform/uikit/View.h"

#include <functional>
#include <memory>

#include <string>

namespace UIKit
{

// The domain of the errors of URL loading (the failures this layer and page engines report
// for requests); a page engine may report others under its own domain.
constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

struct WebError
{
    int code = 0;
    std::string localizedDescription;
    std::string domain = kURLErrorDomain;
};

// The error code of a load stopped by a newer one (in the URL-loading domain).
constexpr int kWebErrorCancelled = -999;
// The page engine's own domain; its code 102 is a frame load cut short by a new page.
constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";
constexpr int kWebKitErrorFrameLoadInterrupted = 102;

enum class NavigationType : int
{
    kLinkClicked = 0,
    kFormSubmitted = 1,
    kBackForward = 2,
    kReload = 3,
    kFormResubmitted = 4,
    kOther = 5,
};

// A load the page asks for: its URL, the URL of the document asking, and why.
struct WebRequest
{
    std::string url;
    std::string documentURL;
    NavigationType navigationType = NavigationType::kOther;
};

class WebView;

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidStartLoad(WebView& view) = 0;
    virtual void WebViewDidFinishLoad(WebView& view) = 0;
    virtual void WebViewDidFailLoadWithError(WebView& view, const WebError& error) = 0;
    // False keeps the page from loading the request.
    virtual bool WebViewShouldStartLoad(WebView&, const WebRequest&) { return true; }
};

// One web view's page in a page engine. Loads report through the view's Report* calls.
class WebPage
{
public:
    virtual ~WebPage() = default;
    virtual void Load(const std::string& url) = 0;
    virtual void LoadHTML(const std::string& html, const std::string& baseURL) = 0;
    virtual void Reload() = 0;
    virtual void StopLoading() = 0;
    // Runs the script in the page at once; its result as text ("" without one).
    virtual std::string EvaluateJavaScript(const std::string& script) = 0;
};

class PageEngine
{
public:
    virtual ~PageEngine() = default;
    virtual std::unique_ptr<WebPage> MakePage(WebView& view) = 0;
};

// Installs the engine web views made from now on use (null: none, the default).
std::shared_ptr<PageEngine> InstallPageEngine(std::shared_ptr<PageEngine> engine);
std::shared_ptr<PageEngine> GetPageEngine();

class WebView : public View
{
public:
    explicit WebView(Rect frame);
    ~WebView() override;
    void SetDelegate(WebViewDelegate* delegate) { m_Delegate = delegate; }
    void SetScalesPageToFit(bool scales) { m_ScalesPageToFit = scales; }
    bool ScalesPageToFit() const { return m_ScalesPageToFit; }
    // Whether the page scrolls under a drag (the engine's scroll view); on by default.
    void SetScrollEnabled(bool enabled) { m_ScrollEnabled = enabled; }
    bool IsScrollEnabled() const { return m_ScrollEnabled; }
    // Media settings for the page engine: whether video plays inside the page rather than
    // full screen (off by default), and whether media waits for a tap (on by default).
    void SetAllowsInlineMediaPlayback(bool allows) { m_AllowsInlineMediaPlayback = allows; }
    bool AllowsInlineMediaPlayback() const { return m_AllowsInlineMediaPlayback; }
    void SetMediaPlaybackRequiresUserAction(bool needsTap) { m_MediaPlaybackRequiresUserAction = needsTap; }
    bool MediaPlaybackRequiresUserAction() const { return m_MediaPlaybackRequiresUserAction; }
    // Whether the page engine turns phone numbers in the page into links (off by default).
    void SetDetectsPhoneNumbers(bool detects) { m_DetectsPhoneNumbers = detects; }
    bool DetectsPhoneNumbers() const { return m_DetectsPhoneNumbers; }
    // Starts loading the URL; the outcome reaches the delegate later.
    void LoadRequest(const std::string& url);
    // Shows the HTML text (at once without a page engine, where no base URL is used).
    void LoadHTMLString(const std::string& html, const std::string& baseURL = std::string());
    void Reload();
    void StopLoading();
    // The script's result; "" without a page engine.
    std::string EvaluateJavaScript(const std::string& script);
    const std::string& GetRequestedURL() const { return m_URL; }
    const std::string& GetHTML() const { return m_HTML; }
    WebPage* GetPage() const { return m_Page.get(); }

    // For page engines: a request of the page (asks the delegate; true when it may load),
    // and the stages of a load.
    bool PageRequests(const WebRequest& request);
    void ReportStartLoad();
    void ReportFinishLoad();
    void ReportFailLoad(const WebError& error);

private:
    WebViewDelegate* m_Delegate = nullptr;
    bool m_ScalesPageToFit = false;
    bool m_ScrollEnabled = true;
    bool m_AllowsInlineMediaPlayback = false;
    bool m_MediaPlaybackRequiresUserAction = true;
    bool m_DetectsPhoneNumbers = false;
    std::string m_URL;
    std::string m_HTML;
    std::unique_ptr<WebPage> m_Page;
    // Shared with queued reports so that a view gone meanwhile hears nothing.
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// A view that calls its action when a finger lifts inside it (a plain one, apart from the
// window layer's control buttons).
class WebButton : public View
{
public:
    WebButton(Rect frame, std::string title) : View(frame), m_Title(std::move(title)) {}
    const std::string& GetTitle() const { return m_Title; }
    void SetTitleFontSize(float points) { m_TitleFontSize = points; }
    float GetTitleFontSize() const { return m_TitleFontSize; }
    // Image paths for the normal and the highlighted (pressed) state; "" for none.
    void SetImage(std::string path, bool highlighted) { (highlighted ? m_HighlightedImage : m_Image) = std::move(path); }
    const std::string& GetImage(bool highlighted) const { return highlighted ? m_HighlightedImage : m_Image; }
    // Where the image sits inside the button's frame.
    EdgeInsets imageInsets;
    void SetAction(std::function<void()> action) { m_Action = std::move(action); }
    void TouchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    // What a lifted finger does.
    void SendAction();

private:
    std::string m_Title;
    float m_TitleFontSize = 15.0F;
    std::string m_Image;
    std::string m_HighlightedImage;
    std::function<void()> m_Action;
};

} // namespace UIKit
