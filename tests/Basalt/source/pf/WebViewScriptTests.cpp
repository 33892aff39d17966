// The bridge's page-side texts run in a real script engine (duktape) over a small
// document: the page functions send their requests through frames, the namespace has its
// version and functions, and the asynchronous wrapper and visibility event run on the
// page's next turn.

#include "Basalt/source/pf/WebView.h"
#include "Basalt/source/pf/linux/ZMWebViewController.h"

#include <gtest/gtest.h>

#include <duktape.h>

#include <string>

namespace
{
// Frames record their source in document.requests when attached; setTimeout queues.
const char* const kDocumentShim = R"(
var document = { requests: [], title: 'Shim',
  createElement: function(tag) {
    var frame = { tag: tag, attributes: {},
      setAttribute: function(name, value) { this.attributes[name] = value; } };
    return frame;
  }
};
document.documentElement = {
  appendChild: function(frame) { document.requests.push(frame.attributes.src); frame.parentNode = this; },
  removeChild: function(frame) { frame.parentNode = null; }
};
var timers = [];
function setTimeout(fn, ms) { timers.push(fn); }
function runTimers() { var due = timers; timers = []; for (var i = 0; i < due.length; ++i) due[i](); }
)";

class Script
{
public:
    Script() : m_Context(duk_create_heap_default()) { Run(kDocumentShim); }
    ~Script() { duk_destroy_heap(m_Context); }
    // The result as text; fails the test on a script error.
    std::string Run(const std::string& code)
    {
        if (duk_peval_string(m_Context, code.c_str()) != 0)
        {
            ADD_FAILURE() << "script error: " << duk_safe_to_string(m_Context, -1) << "\nin: " << code;
            duk_pop(m_Context);
            return std::string();
        }
        std::string result = duk_safe_to_string(m_Context, -1);
        duk_pop(m_Context);
        return result;
    }

private:
    duk_context* m_Context;
};

TEST(WebViewBridgeScriptTest, TheInjectedTextsDefineTheNamespaceAndSendRequests)
{
    Script page;
    page.Run(pf::bridge::kNativeFunction);
    page.Run(std::string(pf::bridge::kWebViewFunction) +
             pf::buildPageInterfaceScript(pf::bridge::kNamespace, {"show", "hide"}, pf::bridge::kVersion));
    EXPECT_EQ(page.Run("Talmor.Platform.WebView.version === 1"), "true");
    page.Run("Talmor.Platform.WebView.show(); Talmor.Platform.WebView.hide(); callNativeFunction('hello there');");
    EXPECT_EQ(page.Run("document.requests.join('|')"),
              "wv-call:Talmor.Platform.WebView.show|wv-call:Talmor.Platform.WebView.hide|js-call:hello there");

    // A second injection (after navigating) keeps existing objects and sets the version again.
    page.Run("Talmor.Platform.WebView.version = 7; Talmor.Platform.extra = 'kept';");
    page.Run(std::string(pf::bridge::kWebViewFunction) +
             pf::buildPageInterfaceScript(pf::bridge::kNamespace, {"show", "hide"}, pf::bridge::kVersion));
    EXPECT_EQ(page.Run("Talmor.Platform.WebView.version + ':' + Talmor.Platform.extra"), "1:kept");
}

TEST(WebViewBridgeScriptTest, TheAsynchronousWrapperAndTheVisibilityEventRunOnTheNextTurn)
{
    Script page;
    page.Run(std::string(pf::bridge::kWebViewFunction) +
             pf::buildPageInterfaceScript(pf::bridge::kNamespace, {"show", "hide"}, pf::bridge::kVersion));
    page.Run(pf::bridge::fillTemplate(pf::bridge::kAsyncWrapper, "document.ran = 42; 'dropped'"));
    EXPECT_EQ(page.Run("typeof document.ran"), "undefined");
    page.Run("runTimers()");
    EXPECT_EQ(page.Run("document.ran"), "42");

    const std::string hidden = pf::bridge::fillTemplate(
        pf::bridge::kAsyncWrapper, pf::bridge::fillTemplate(pf::bridge::kVisibilityEvent, "false"));
    page.Run(hidden);
    page.Run("runTimers()"); // without a handler nothing happens
    page.Run("Talmor.Platform.WebView.onVisibilityChanged = function(v) { document.visible = v; };");
    page.Run(hidden);
    page.Run("runTimers()");
    EXPECT_EQ(page.Run("document.visible"), "false");
}
} // namespace
