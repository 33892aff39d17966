/*
 * Drives a web view that stays invisible until shown and carries messages between its page and
 * native code. WebView forwards to the controller inside WebViewImpl, which owns the UIKit view
 * and acts as its delegate. When a load finishes, the controller injects script functions; a page
 * that calls one starts an iframe request with a js-call: or wv-call: address.
 * WebViewShouldStartLoad catches that request, compares the page's origin with the one native code
 * last loaded, and turns it into a listener message or a show or hide.
 */
#include "Basalt/source/pf/linux/ZMWebViewController.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Format.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/String.h"
#include "Basalt/source/pf/Launcher.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace pf
{
namespace
{
// The view fades in over half a second when shown.
constexpr double kShowSeconds = 0.5;
const char kWebViewSource[] = "Basalt/source/pf/linux/ZMWebViewController";
} // namespace

namespace bridge
{
// Both prefixes are eight characters long, and WebViewShouldStartLoad cuts them off with
// substr(8), so a prefix of another length needs that number changed too.
const char* const kJsCallScheme = "js-call:";
const char* const kWvCallScheme = "wv-call:";
const char* const kNamespace = "Talmor.Platform.WebView";
// Appending the iframe makes the web view ask its delegate about the js-call: address, and that
// question is the message. The iframe can be removed straight away because the delegate refuses
// the load and nothing has to arrive in it.
const char* const kNativeFunction =
    "function callNativeFunction(message) {  var iframe = document.createElement('IFRAME');  "
    "iframe.setAttribute('src', 'js-call:' + message);  document.documentElement.appendChild(iframe);  "
    "iframe.parentNode.removeChild(iframe);  iframe = null;};";
const char* const kWebViewFunction =
    "function callWebViewFunction(functionName) {  var iframe = document.createElement('IFRAME');  "
    "iframe.setAttribute('src', 'wv-call:' + functionName);  document.documentElement.appendChild(iframe);  "
    "iframe.parentNode.removeChild(iframe);  iframe = null;};";
// The zero time-out puts the script in a later turn of the page's event loop, so the native call
// returns before the script has run and cannot receive its result.
const char* const kAsyncWrapper = "function webViewAsyncExecute() {%@}; setTimeout(webViewAsyncExecute, 0);";
// The typeof test lets pages that define no onVisibilityChanged handler ignore the event instead
// of raising a script error.
const char* const kVisibilityEvent = "if (typeof Talmor.Platform.WebView.onVisibilityChanged === 'function') "
                                     "{Talmor.Platform.WebView.onVisibilityChanged(%@);}";

// Replaces the first marker only and does not scan the inserted text, so a script that itself
// contains "%@" goes in unchanged. A pattern without a marker comes back as it is.
std::string fillTemplate(const char* pattern, const std::string& text)
{
    std::string out = pattern;
    const size_t at = out.find("%@");
    if (at != std::string::npos)
        out.replace(at, 2, text);
    return out;
}

namespace
{
// Returns 0 to 15, or -1 for a character that is not a hex digit, which decodeMessage uses to
// leave a malformed escape alone.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Walks the text one character at a time: the lead byte gives the number of continuation bytes,
// each of which must have the form 10xxxxxx. For example, 0xC3 0xA9 passes with one continuation
// byte, while 0xC3 at the end of the text fails. Empty text passes.
bool isUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The length test comes before the loop below, so text[i + k] stays inside the string. For
        // ASCII, more is 0 and the test reduces to i being in range.
        if (more < 0 || c == 0xC0 || c == 0xC1 || c > 0xF4 || i + static_cast<size_t>(more) >= text.size())
            return false;
        for (int k = 1; k <= more; ++k)
        {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += static_cast<size_t>(more) + 1;
    }
    return true;
}
} // namespace

// "a%20b" becomes "a b", while "100%" and "%zz" keep their percent sign because no two hex digits
// follow. A plus sign is not turned into a space.
std::string decodeMessage(const std::string& escaped)
{
    std::string bytes;
    for (size_t i = 0; i < escaped.size(); ++i)
    {
        if (escaped[i] == '%' && i + 2 < escaped.size())
        {
            const int high = hexValue(escaped[i + 1]);
            const int low = hexValue(escaped[i + 2]);
            if (high >= 0 && low >= 0)
            {
                bytes += static_cast<char>(high * 16 + low);
                // Together with the loop's own increment this steps over all three characters of
                // the escape, so decoded output is never decoded again: "%2541" gives "%41", not
                // "A".
                i += 2;
                continue;
            }
        }
        bytes += escaped[i];
    }
    return isUtf8(bytes) ? bytes : escaped;
}

// Scheme and host are lowercased so that two spellings of one origin compare equal in
// bridgeAllowed. A port stays part of the result, so "Host:8080" gives "host:8080" and differs
// from plain "host".
std::string originOf(const std::string& url)
{
    const size_t colon = url.find("://");
    if (colon == std::string::npos || colon == 0)
        return std::string();
    const std::string scheme = lang::toLower(url.substr(0, colon));
    // File URLs drop their path, so local pages share one origin, the same text that loadLocalUrl
    // stores.
    if (scheme == "file")
        return "file://";
    const size_t hostStart = colon + 3;
    // The host ends at the first slash, question mark or hash. Searching for a slash alone would
    // take a query that directly follows the host as part of it.
    size_t hostEnd = url.find_first_of("/?#", hostStart);
    if (hostEnd == std::string::npos)
        hostEnd = url.size();
    std::string host = lang::toLower(url.substr(hostStart, hostEnd - hostStart));
    // Credentials are not part of the origin.
    if (const size_t at = host.rfind('@'); at != std::string::npos)
        host = host.substr(at + 1);
    if (host.empty())
        return std::string();
    return scheme + "://" + host;
}
} // namespace bridge

// Builds script that creates the namespace objects and fills in one function per name. For the
// namespace "A.B" with the function "show" it tests and creates A, then A.B, sets A.B.version, and
// defines A.B.show to call callWebViewFunction('A.B.show'). That helper must be defined in the
// page before such a function is called.
std::string buildPageInterfaceScript(const std::string& ns, const std::vector<std::string>& functions, int32_t version)
{
    std::string script;
    const std::vector<std::string> parts = lang::split(ns, ".");
    std::string prefix;
    for (size_t k = 0; k < parts.size(); ++k)
    {
        prefix += (k == 0 ? "" : ".") + parts[k];
        // Outer objects must exist before inner ones can be assigned to them, hence the growing
        // prefix. The undefined test keeps an object the page already made, along with its
        // members.
        script += lang::Format("if (typeof({0}) == 'undefined') ", prefix).format();
        script += "{ " + prefix + " = {}; };";
        script += "\n";
    }
    script += lang::Format("{0}.version = {1};", ns, version).format();
    script += "\n";
    for (const std::string& function : functions)
    {
        script += lang::Format("{0}.{1} = function()", ns, function).format();
        script += " { ";
        script += lang::Format("callWebViewFunction('{0}.{1}');", ns, function).format();
        script += "};";
        script += "\n";
    }
    return script;
}

ZMWebViewController::ZMWebViewController(UIKit::Rect frame, bool transparentBackground)
    : m_viewRect(frame), m_transparent(transparentBackground)
{
}

// The web view is destroyed with the members, before the base class, so the base's view pointer is
// cleared here first. Testing m_webView directly avoids webView(), which would create a view just
// to tear it down.
ZMWebViewController::~ZMWebViewController()
{
    if (m_webView)
    {
        m_webView->StopLoading();
        m_webView->SetDelegate(nullptr);
        m_webView->RemoveFromSuperview();
    }
    SetView(nullptr);
}

UIKit::View* ZMWebViewController::view()
{
    if (!m_webView)
        loadView();
    return GetView();
}

// The view starts at zero opacity and becomes visible only through show(). m_webView has to be set
// here, since webView() dereferences it right after view() returns.
void ZMWebViewController::loadView()
{
    m_webView = std::make_unique<UIKit::WebView>(m_viewRect);
    SetView(m_webView.get());
    m_webView->SetAlpha(0.0F);
    // A transparent page shows the game behind it.
    if (m_transparent)
    {
        m_webView->SetOpaque(false);
        m_webView->SetBackgroundColor(UIKit::Color::Clear());
    }
    m_webView->SetDelegate(this);
}

void ZMWebViewController::loadUrl(const std::string& url)
{
    // Stored before the request starts, so bridge calls from the new page are compared with its
    // own origin. Navigation started by a page does not change this value.
    m_loadedOrigin = bridge::originOf(url);
    webView().LoadRequest(url);
}

// A file that cannot be opened or is not valid UTF-8 leaves the current page and its stored origin
// as they were, with no report to the listener.
void ZMWebViewController::loadLocalUrl(const std::string& name, const std::string& type, const std::string& directory)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::path(io::getResourcePath()) / directory / (name + "." + type);
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return;
    std::stringstream text;
    text << in.rdbuf();
    const std::string html = text.str();
    if (!bridge::isUtf8(html))
        return;
    m_loadedOrigin = "file://";
    // The file's absolute path serves as the base URL, so relative links in the page resolve
    // beside it.
    webView().LoadHTMLString(html, "file://" + fs::absolute(file).lexically_normal().string());
}

// Splits a path into the three parts the other overload takes. "html/help.html" has 14 characters;
// taking off 4 for the extension, 4 for the name and 2 for the slash and the dot leaves 4, so the
// directory is "html". A path without a dot is ignored.
void ZMWebViewController::loadLocalUrl(const std::string& path)
{
    const size_t dot = path.find('.');
    if (dot == std::string::npos)
        return;
    const size_t nextDot = path.find('.', dot + 1);
    const std::string extension =
        path.substr(dot + 1, nextDot == std::string::npos ? std::string::npos : nextDot - dot - 1);
    const std::string stem = path.substr(0, dot);
    const size_t slash = stem.rfind('/');
    const std::string name = slash == std::string::npos ? stem : stem.substr(slash + 1);
    // A bare name has no directory: it is looked up at the resources' root.
    const long directoryLength =
        static_cast<long>(path.size()) - static_cast<long>(extension.size()) - static_cast<long>(name.size()) - 2;
    const std::string directory = slash == std::string::npos || directoryLength <= 0
                                      ? std::string()
                                      : path.substr(0, static_cast<size_t>(directoryLength));
    loadLocalUrl(name, extension, directory);
}

void ZMWebViewController::reload()
{
    webView().Reload();
}

void ZMWebViewController::show()
{
    if (UIKit::View* parent = webView().GetSuperview())
        parent->BringSubviewToFront(&webView());
    // An animation under way ends where it was going before this one starts.
    m_animation.Finish();
    // The frame is read after Finish, so a resize that was still running contributes its final
    // frame. Only the opacity changes during this animation.
    m_animation.Run(webView(), kShowSeconds, webView().GetFrame(), 1.0F);
    onVisibilityChanged(true);
}

void ZMWebViewController::hide()
{
    // Hidden at once: a show still fading in stops where it is.
    m_animation.Cancel();
    webView().SetAlpha(0.0F);
    onVisibilityChanged(false);
}

// Settling the animation first means the size kept here is the final one, and no later animation
// step overwrites the new position.
void ZMWebViewController::relocateWithPoint(UIKit::Point point)
{
    m_animation.Finish();
    webView().SetFrame(UIKit::Rect{point, webView().GetFrame().size});
}

void ZMWebViewController::resize(UIKit::Size size)
{
    m_animation.Finish();
    webView().SetFrame(UIKit::Rect{webView().GetFrame().origin, size});
}

void ZMWebViewController::resizeWithFrame(UIKit::Rect frame, double animationDuration)
{
    m_animation.Finish();
    // The opacity is read after Finish, so a resize during a fade-in keeps the full opacity that
    // fade was heading for. A zero or negative duration sets the frame at once.
    if (animationDuration > 0)
        m_animation.Run(webView(), animationDuration, frame, webView().GetAlpha());
    else
        webView().SetFrame(frame);
}

std::string ZMWebViewController::executeJavaScript(const std::string& script)
{
    return webView().EvaluateJavaScript(script);
}

// Returns nothing from the script; callers that need its value use executeJavaScript.
void ZMWebViewController::asyncExecuteJavaScript(const std::string& script)
{
    webView().EvaluateJavaScript(bridge::fillTemplate(bridge::kAsyncWrapper, script));
}

// The event text is wrapped a second time by asyncExecuteJavaScript, so the page's handler runs
// after show() or hide() has returned.
void ZMWebViewController::onVisibilityChanged(bool visible)
{
    asyncExecuteJavaScript(bridge::fillTemplate(bridge::kVisibilityEvent, visible ? "true" : "false"));
}

void ZMWebViewController::injectJSToLuaInterface()
{
    webView().EvaluateJavaScript(bridge::kNativeFunction);
}

void ZMWebViewController::injectJSToNativeInterface()
{
    // The helper function goes first in the same script as the interface whose functions call it.
    webView().EvaluateJavaScript(std::string(bridge::kWebViewFunction) +
                                  buildPageInterfaceScript(bridge::kNamespace, {"show", "hide"}, bridge::kVersion));
}

// Names must match exactly, and others are ignored. A function added to the list in
// injectJSToNativeInterface needs a branch here to have an effect.
void ZMWebViewController::dispatchCallFromJavaScript(const std::string& name)
{
    const std::string ns = bridge::kNamespace;
    if (name == ns + ".show")
        show();
    else if (name == ns + ".hide")
        hide();
}

void ZMWebViewController::WebViewDidFinishLoad(UIKit::WebView&)
{
    // A new document starts without the functions injected into the previous one, so this repeats
    // for each load. It precedes onPageLoaded so that scripts the listener runs there find the
    // bridge in place.
    injectJSToLuaInterface();
    injectJSToNativeInterface();
    if (m_observer != nullptr)
        m_observer->onPageLoaded(true, executeJavaScript("document.title"));
}

void ZMWebViewController::WebViewDidFailLoadWithError(UIKit::WebView&, const UIKit::WebError& error)
{
    if (m_observer == nullptr)
        return;
    // A cancelled load is reported as loaded, with the title of the document now in the view;
    // other errors report false and an empty title.
    if (error.domain == UIKit::kURLErrorDomain && error.code == UIKit::kWebErrorCancelled)
        m_observer->onPageLoaded(true, executeJavaScript("document.title"));
    else
        m_observer->onPageLoaded(false, std::string());
}

// An address without an origin is refused even when nothing has been loaded yet and m_loadedOrigin
// is still empty.
bool ZMWebViewController::bridgeAllowed(const std::string& documentURL) const
{
    const std::string origin = bridge::originOf(documentURL);
    return !origin.empty() && origin == m_loadedOrigin;
}

// Bridge addresses return false whether or not the call was accepted, since they are messages and
// there is no page behind them to load. Other requests proceed unless the listener blocks a
// clicked link or sends it outside.
bool ZMWebViewController::WebViewShouldStartLoad(UIKit::WebView&, const UIKit::WebRequest& request)
{
    const std::string& url = request.url;
    if (url.rfind(bridge::kJsCallScheme, 0) == 0)
    {
        if (!bridgeAllowed(request.documentURL))
        {
            lang::log::log("WebView", kWebViewSource, __func__, __LINE__, lang::log::LEVEL_WARNING,
                           "Bridge request from a page of another origin ignored");
            return false;
        }
        if (m_observer != nullptr)
            m_observer->onPageMessage(bridge::decodeMessage(url.substr(8)));
        return false;
    }
    if (url.rfind(bridge::kWvCallScheme, 0) == 0)
    {
        if (bridgeAllowed(request.documentURL))
            dispatchCallFromJavaScript(url.substr(8));
        else
            lang::log::log("WebView", kWebViewSource, __func__, __LINE__, lang::log::LEVEL_WARNING,
                           "Bridge request from a page of another origin ignored");
        return false;
    }
    if (request.navigationType == UIKit::NavigationType::kLinkClicked && m_observer != nullptr)
    {
        switch (m_observer->onLinkClicked(url))
        {
        case WebViewListener::LINK_BLOCK:
            return false;
        case WebViewListener::LINK_OPEN_OUTSIDE:
        {
            Launcher launcher;
            launcher.openURL(url);
            return false;
        }
        default:
            return true;
        }
    }
    return true;
}

// Incoming numbers are divided by the screen scale: at scale 2, x 200 and width 640 become 100 and
// 320. Without an application the scale is 1, and without a root view the web view exists but is
// attached to nothing.
WebViewImpl::WebViewImpl(int32_t x, int32_t y, int32_t width, int32_t height, bool transparent)
{
    UIKit::Application* app = UIKit::Application::Shared();
    const float scale = app != nullptr ? app->GetMainScreen().GetScale() : 1.0F;
    const UIKit::Rect frame{{static_cast<float>(x) / scale, static_cast<float>(y) / scale},
                            {static_cast<float>(width) / scale, static_cast<float>(height) / scale}};
    m_controller = std::make_unique<ZMWebViewController>(frame, transparent);
    // Asking for the controller's view makes the web view, hidden.
    UIKit::View* view = m_controller->view();
    UIKit::Window* window = app != nullptr ? app->GetKeyWindow() : nullptr;
    UIKit::ViewController* root = window != nullptr ? window->GetRootViewController() : nullptr;
    if (root != nullptr && root->GetView() != nullptr)
        root->GetView()->AddSubview(view);
}

// The listener is detached before the controller goes, so nothing that happens while the view is
// torn down reaches it.
WebViewImpl::~WebViewImpl()
{
    m_controller->view()->RemoveFromSuperview();
    m_controller->setWebViewObserver(nullptr);
    m_controller.reset();
}

WebView::WebView(int32_t x, int32_t y, int32_t width, int32_t height, bool transparentBackground)
    : impl(new WebViewImpl(x, y, width, height, transparentBackground))
{
}

WebView::~WebView() = default;

void WebView::loadUrl(const std::string& url)
{
    impl->controller().loadUrl(url);
}

void WebView::show()
{
    impl->controller().show();
}

void WebView::hide()
{
    impl->controller().hide();
}

// The constructor has already created the web view, so there is nothing left to do here.
void WebView::prepare() {}

// The back pointer is set before the listener is registered, so it is valid in the first callback.
// Null unregisters the present listener. The controller keeps a bare pointer, so a listener must
// be unregistered before it is destroyed.
void WebView::setListener(WebViewListener* listener)
{
    if (listener != nullptr)
        listener->webView = this;
    impl->controller().setWebViewObserver(listener);
}

void WebView::executeJavaScript(const std::string& script)
{
    impl->controller().asyncExecuteJavaScript(script);
}
} // namespace pf
