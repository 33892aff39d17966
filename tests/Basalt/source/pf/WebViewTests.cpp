// The web view and its bridge over the stand-in page engine: injected scripts, page
// messages, the page's show and hide calls, link decisions, the origin rule, load results
// and local pages.

#include "Basalt/source/pf/WebView.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/pf/linux/ZMWebViewController.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/ScriptedWebPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace
{
// Drives a web view against a scripted page engine and checks what reaches the page, the listener
// and the screen. The fixture fills the engine's table of sites, installs the engine and a URL
// opener, puts up a window, and only then makes the web view. A test starts a load, pumps the
// application so that it finishes, and reads the outcome from the recording listener. Page() gives
// the engine's side, where scripts, clicks and bridge calls are played, while Shown() gives the
// view on screen, whose alpha and frame are read. Fades and animated resizes move only as
// Advance() moves the host's clock.
const char* const kFront = "https://channel.example.com/front";

// What a loaded page of the bridge's origin runs: the bridge, the page interface, then the title.
std::vector<std::string> BridgeThenTitle()
{
    // The list is compared whole, so order and count matter. The bridge function and the page
    // interface are joined into one string and so must arrive as a single evaluation, which makes
    // three per load.
    return {pf::bridge::kNativeFunction,
            std::string(pf::bridge::kWebViewFunction) +
                pf::buildPageInterfaceScript("Talmor.Platform.WebView", {"show", "hide"}, 1),
            "document.title"};
}

// Keeps what the web view reports, in order of arrival, so tests can compare whole sequences. It
// gives the same answer to every link question until a test changes the decision.
class RecordingWebListener : public pf::WebViewListener
{
public:
    void onPageLoaded(bool success, const std::string& title) override
    {
        // Result and title share one string: a loaded page titled Front becomes "ok Front", and a
        // failure with an empty title becomes "failed " with its trailing space, which the failure
        // tests compare exactly.
        loads.push_back((success ? "ok " : "failed ") + title);
    }
    int32_t onLinkClicked(const std::string& url) override
    {
        links.push_back(url);
        return decision;
    }
    void onPageMessage(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> loads, links, messages;
    // Starts as load, so a test that merely follows a link need not choose a decision first.
    int32_t decision = LINK_LOAD;
};

class WebViewTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        // The base fixture must be up first, because the screen bounds below are read from m_App.
        HeadlessAppTest::SetUp();
        // Three scripted sites, each with its title: two share a host and the third is on another,
        // which gives the link and origin tests a page on either side of the boundary.
        m_Engine->sites[kFront] = {"Front"};
        m_Engine->sites["https://channel.example.com/second"] = {"Second"};
        m_Engine->sites["https://elsewhere.example.net/"] = {"Elsewhere"};
        UIKit::InstallPageEngine(m_Engine);
        UIKit::InstallURLOpener(m_Opener);
        m_Opener->schemes = {"https"};
        // The game's window: the web view goes over its root view.
        const UIKit::Rect screen = m_App->GetMainScreen().GetBounds();
        m_RootView = std::make_unique<UIKit::View>(screen);
        m_Root.SetView(m_RootView.get());
        m_Window = std::make_unique<UIKit::Window>(screen);
        m_Window->SetRootViewController(&m_Root);
        m_Window->MakeKeyAndVisible();
        // The size is in pixels: 640 by 960 here is 320 points wide on this screen, as the first
        // test checks. The last argument asks for a transparent background.
        m_View = new pf::WebView(0, 0, 640, 960, true);
        m_View->setListener(&m_Listener);
    }
    void TearDown() override
    {
        // The web view is let go while the window and the root view it was placed on still exist.
        // The engine and opener are uninstalled afterwards, so no later test inherits them; the
        // last test in this file depends on there being no engine.
        m_View = nullptr;
        m_Window.reset();
        m_RootView.reset();
        UIKit::InstallPageEngine(nullptr);
        UIKit::InstallURLOpener(nullptr);
        HeadlessAppTest::TearDown();
    }
    // Takes the last page in the engine's list. In a test that loads through a controller of its
    // own, this is the controller's page and not that of m_View.
    ScriptedWebPage& Page() { return *m_Engine->pages.back(); }
    // The page view the web view put over the root view.
    UIKit::WebView& Shown()
    {
        // Returns the first page view among the root's children. The fixture's view was added
        // first, so it stays the result even when a test puts a second web view over it.
        for (UIKit::View* view : m_RootView->GetSubviews())
            if (auto* page = dynamic_cast<UIKit::WebView*>(view))
                return *page;
        // The method returns a reference and has no null to give back, so a missing view ends the
        // test with an exception.
        throw std::runtime_error("no web view on screen");
    }
    void LoadFront()
    {
        m_View->loadUrl(kFront);
        Pump();
        // The whole list is compared, so this helper has to be the first load a test makes. A
        // failed ASSERT leaves only this helper, and the calling test carries on.
        ASSERT_EQ(m_Listener.loads, std::vector<std::string>{"ok Front"});
    }
    void Advance(double seconds)
    {
        m_Host->AdvanceTime(seconds);
        Pump(2);
    }
    // A shown view fades in from alpha 0 over half a second.
    void FadeIn()
    {
        // Call this straight after a show, before the clock moves. The steps add up to 0.55
        // seconds, just past the fade's end, and the strict bounds at 0.25 tell a running fade
        // from a jump.
        EXPECT_EQ(Shown().GetAlpha(), 0.0F);
        Advance(0.25);
        EXPECT_GT(Shown().GetAlpha(), 0.0F);
        EXPECT_LT(Shown().GetAlpha(), 1.0F);
        Advance(0.3);
        EXPECT_EQ(Shown().GetAlpha(), 1.0F);
    }
    std::string AsyncVisibility(const char* value)
    {
        // Fills two templates, one inside the other: the value goes into the visibility event, and
        // that text goes into the wrapper that defers it with setTimeout. The hide test spells out
        // the full result for "false".
        return pf::bridge::fillTemplate(pf::bridge::kAsyncWrapper,
                                        pf::bridge::fillTemplate(pf::bridge::kVisibilityEvent, value));
    }

    // The test keeps its own share of the engine, so it can add sites and inspect pages while the
    // engine is installed.
    std::shared_ptr<ScriptedPageEngine> m_Engine = std::make_shared<ScriptedPageEngine>();
    std::shared_ptr<ScriptedURLOpener> m_Opener = std::make_shared<ScriptedURLOpener>();
    UIKit::ViewController m_Root;
    std::unique_ptr<UIKit::View> m_RootView;
    std::unique_ptr<UIKit::Window> m_Window;
    lang::Ptr<pf::WebView> m_View;
    // Members are destroyed in reverse order, so this listener would go before m_View. TearDown
    // clears m_View earlier, which keeps the listener alive for as long as the web view may call
    // it.
    RecordingWebListener m_Listener;
};

TEST_F(WebViewTest, EveryLoadInjectsTheBridgeAndReportsTheTitle)
{
    EXPECT_EQ(Shown().GetAlpha(), 0.0F) << "created hidden";
    EXPECT_EQ(Shown().GetFrame().size.width, 320.0F) << "pixels become points";
    // Made with a transparent background: the game shows through.
    EXPECT_FALSE(Shown().IsOpaque());
    EXPECT_EQ(Shown().GetBackgroundColor(), UIKit::Color::Clear());
    {
        // The inner scope ends this second web view before the load below, so the checks that
        // follow concern the fixture's view alone.
        lang::Ptr<pf::WebView> plain(new pf::WebView(0, 0, 100, 100, false));
        // A new web view is added on top, so the last child is the one just made. The ASSERT_NE
        // confirms it is not the fixture's view.
        UIKit::View* page = m_RootView->GetSubviews().back();
        ASSERT_NE(page, &Shown());
        EXPECT_TRUE(page->IsOpaque()) << "without the option the page covers what is behind it";
    }
    LoadFront();
    EXPECT_EQ(Page().Evaluated(), BridgeThenTitle());

    // ClickLink returns whether the page was allowed to follow the link. It is true here because
    // the listener's decision is still to load.
    ASSERT_TRUE(Page().ClickLink("https://channel.example.com/second"));
    Pump();
    EXPECT_EQ(m_Listener.loads.back(), "ok Second");
    // One set of scripts is expected, not two: the page's record of evaluated scripts covers the
    // current load only.
    EXPECT_EQ(Page().Evaluated(), BridgeThenTitle()) << "the second page gets the bridge again";
}

// The controller's view is its web view, made from the frame it was given when the view is
// first asked for.
TEST_F(WebViewTest, TheControllersViewIsItsWebViewMadeOnFirstUse)
{
    pf::ZMWebViewController controller(UIKit::Rect{{10.0F, 20.0F}, {100.0F, 50.0F}}, false);
    // GetView() only reports the view and is null until view() has made it.
    EXPECT_EQ(controller.GetView(), nullptr);
    UIKit::View* view = controller.view();
    ASSERT_NE(view, nullptr);
    // The cast brings both pointers to the same base type, so that the comparison is about the
    // object itself.
    EXPECT_EQ(view, static_cast<UIKit::View*>(&controller.webView()));
    EXPECT_EQ(view, controller.GetView());
    // The controller takes its frame in points and keeps it unchanged, unlike the pf::WebView
    // constructor, which converts pixels.
    EXPECT_EQ(view->GetFrame().origin.y, 20.0F);
    EXPECT_EQ(view->GetFrame().size.width, 100.0F);
    EXPECT_EQ(view->GetAlpha(), 0.0F);
    EXPECT_EQ(controller.view(), view) << "made once";
}

TEST_F(WebViewTest, TheNamespaceScriptDefinesTheObjectsVersionAndFunctions)
{
    // Every prefix of the dotted name gets its own guard, outermost first, because an object must
    // exist before a member can be set on it. The typeof test keeps an object the page has already
    // defined. Each function passes its full dotted name to callWebViewFunction, which is how the
    // native side tells show from hide.
    EXPECT_EQ(pf::buildPageInterfaceScript("Talmor.Platform.WebView", {"show", "hide"}, 1),
              "if (typeof(Talmor) == 'undefined') { Talmor = {}; };\n"
              "if (typeof(Talmor.Platform) == 'undefined') { Talmor.Platform = {}; };\n"
              "if (typeof(Talmor.Platform.WebView) == 'undefined') { Talmor.Platform.WebView = {}; };\n"
              "Talmor.Platform.WebView.version = 1;\n"
              "Talmor.Platform.WebView.show = function() { callWebViewFunction('Talmor.Platform.WebView.show');};\n"
              "Talmor.Platform.WebView.hide = function() { callWebViewFunction('Talmor.Platform.WebView.hide');};\n");
}

TEST_F(WebViewTest, PageMessagesArriveDecodedAndTheirRequestsAreCancelled)
{
    LoadFront();
    // A bridge call travels as a page request, and false means that request was cancelled. The
    // second message has a two-byte character and a literal percent sign, so both the encoding and
    // the decoding of escapes are exercised.
    EXPECT_FALSE(Page().CallNativeFunction("play video 7"));
    EXPECT_FALSE(Page().CallNativeFunction("caf\xC3\xA9 100%"));
    EXPECT_EQ(m_Listener.messages, (std::vector<std::string>{"play video 7", "caf\xC3\xA9 100%"}));
    // Decoding %FF would give the byte 0xFF, which cannot occur in UTF-8, so the whole message is
    // handed over undecoded.
    EXPECT_EQ(pf::bridge::decodeMessage("bad%FFbyte"), "bad%FFbyte") << "not UTF-8: passed as sent";
    // Still the single load from LoadFront(): the two messages did not navigate the page.
    EXPECT_EQ(Page().loads, 1);
}

TEST_F(WebViewTest, ThePagesHideCallHidesTheViewAndRaisesTheVisibilityEvent)
{
    LoadFront();
    m_View->show();
    // The event is read before the clock moves, so it has to be raised by show() itself.
    EXPECT_EQ(Page().Evaluated().back(), AsyncVisibility("true")) << "told at once, not after the fade";
    FadeIn();
    EXPECT_FALSE(Page().CallWebViewFunction("Talmor.Platform.WebView.hide"));
    // Hiding has no fade: alpha is 0 with no time advanced.
    EXPECT_EQ(Shown().GetAlpha(), 0.0F);
    EXPECT_EQ(
        Page().Evaluated().back(),
        "function webViewAsyncExecute() {if (typeof Talmor.Platform.WebView.onVisibilityChanged === "
        "'function') {Talmor.Platform.WebView.onVisibilityChanged(false);}}; setTimeout(webViewAsyncExecute, 0);");
    // The count is taken first so that an unknown function name can be shown to evaluate nothing.
    // Its request is cancelled all the same.
    const size_t evaluated = Page().Evaluated().size();
    EXPECT_FALSE(Page().CallWebViewFunction("Talmor.Platform.WebView.reload"));
    EXPECT_EQ(Page().Evaluated().size(), evaluated) << "other names are ignored";
    // The page's own show call goes through the same fade as show() called from native code.
    EXPECT_FALSE(Page().CallWebViewFunction("Talmor.Platform.WebView.show"));
    FadeIn();

    // Scripts from the game go into the same deferring wrapper as the visibility event, with their
    // text unchanged.
    m_View->executeJavaScript("refresh();");
    EXPECT_EQ(Page().Evaluated().back(),
              "function webViewAsyncExecute() {refresh();}; setTimeout(webViewAsyncExecute, 0);");
}

TEST_F(WebViewTest, HidingStopsTheFadeAndResizingAnimatesOnlyForADuration)
{
    LoadFront();
    m_View->show();
    Advance(0.25);
    m_View->hide();
    // Half a second is enough for the interrupted fade to have finished, so a fade still running
    // would show up as an alpha above 0.
    Advance(0.5);
    EXPECT_EQ(Shown().GetAlpha(), 0.0F) << "a hide during the fade stays hidden";

    pf::ZMWebViewController controller(UIKit::Rect{{0, 0}, {100, 100}}, false);
    const UIKit::Rect target{{0, 0}, {200, 300}};
    // The width goes from 100 to 200 over 0.5 seconds. At 0.25 it must lie strictly between them,
    // and at 0.55 the frame has reached its target.
    controller.resizeWithFrame(target, 0.5);
    Advance(0.25);
    EXPECT_GT(controller.webView().GetFrame().size.width, 100.0F);
    EXPECT_LT(controller.webView().GetFrame().size.width, 200.0F);
    Advance(0.3);
    EXPECT_EQ(controller.webView().GetFrame().size.height, 300.0F);
    controller.resizeWithFrame(UIKit::Rect{{5, 5}, {50, 60}}, 0.0);
    EXPECT_EQ(controller.webView().GetFrame().origin.x, 5.0F) << "no duration: at once";
    EXPECT_EQ(controller.webView().GetFrame().size.height, 60.0F);

    // Moving keeps the size, resizing keeps the place.
    controller.relocateWithPoint(UIKit::Point{30.0F, 40.0F});
    EXPECT_EQ(controller.webView().GetFrame(), (UIKit::Rect{{30.0F, 40.0F}, {50.0F, 60.0F}}));
    controller.resize(UIKit::Size{70.0F, 80.0F});
    EXPECT_EQ(controller.webView().GetFrame(), (UIKit::Rect{{30.0F, 40.0F}, {70.0F, 80.0F}}));
}

TEST_F(WebViewTest, AReloadLoadsThePageAgainWithTheBridge)
{
    pf::ZMWebViewController controller(UIKit::Rect{{0.0F, 0.0F}, {100.0F, 100.0F}}, false);
    // The fixture's listener serves the controller here. m_View loads nothing in this test, so
    // both recorded loads belong to the controller.
    controller.setWebViewObserver(&m_Listener);
    controller.loadUrl(kFront);
    Pump();
    controller.reload();
    Pump();
    EXPECT_EQ(m_Listener.loads, (std::vector<std::string>{"ok Front", "ok Front"}));
    // What the page ran since the reload: the bridge again, then the title.
    EXPECT_EQ(Page().Evaluated(), BridgeThenTitle());
}

TEST_F(WebViewTest, LinkDecisionsBlockLoadOrOpenOutside)
{
    LoadFront();
    const struct
    {
        int32_t decision;
        bool loads;
        bool opened;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {5, true, false}};
    // Decision 0 cancels the click, 1 loads it in the view, and 2 cancels it there but hands the
    // URL to the opener. The value 5 stands for an answer outside those three and loads like 1.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.decision);
        m_Listener.decision = c.decision;
        // Cleared for each case, so the count below belongs to this decision alone.
        m_Opener->opened.clear();
        EXPECT_EQ(Page().ClickLink("https://elsewhere.example.net/"), c.loads);
        EXPECT_EQ(m_Opener->opened.size(), c.opened ? 1u : 0u);
        // Finishes the load that decisions 1 and 5 begin before the next click is played.
        Pump();
    }
    // The listener was asked all four times, including after decision 1 had moved the page to the
    // other host.
    EXPECT_EQ(m_Listener.links.size(), 4u);
    m_Listener.links.clear();
    EXPECT_TRUE(Page().SubmitForm("https://channel.example.com/second"));
    EXPECT_TRUE(m_Listener.links.empty()) << "forms load without asking";

    // Without a listener a link simply loads, while a bridge message is still cancelled as a
    // request although nobody receives it.
    m_View->setListener(nullptr);
    EXPECT_TRUE(Page().ClickLink("https://elsewhere.example.net/"));
    EXPECT_FALSE(Page().CallNativeFunction("dropped"));
}

TEST_F(WebViewTest, OnlyPagesOfTheLoadedOriginUseTheBridge)
{
    LogRecords log;
    lang::log::addListener(&log);
    LoadFront();
    // Following a link does not move the bridge's origin: it stays that of the URL given to
    // loadUrl, so the page reached here is foreign to it.
    ASSERT_TRUE(Page().ClickLink("https://elsewhere.example.net/"));
    Pump();
    EXPECT_FALSE(Page().CallNativeFunction("steal"));
    m_View->show();
    // Runs past the half-second fade, so alpha is 1 and an obeyed hide call would be visible as 0.
    Advance(0.6);
    EXPECT_FALSE(Page().CallWebViewFunction("Talmor.Platform.WebView.hide"));
    EXPECT_TRUE(m_Listener.messages.empty());
    EXPECT_EQ(Shown().GetAlpha(), 1.0F);
    EXPECT_TRUE(log.contains("another origin"));
    // The log is a local object, so it must be unregistered before the test ends and destroys it.
    lang::log::removeListener(&log);
}

TEST_F(WebViewTest, FailedLoadsReportNoTitleAndCancelledOnesSucceed)
{
    LoadFront();
    // The second field marks the site as one that fails to load.
    m_Engine->sites["https://down.example.com/"] = {"", false};
    m_View->loadUrl("https://down.example.com/");
    Pump();
    EXPECT_EQ(m_Listener.loads.back(), "failed ");
    // The error is reported straight to the page view, so the listener hears of it without a pump.
    // The title given is Front's again, although the last URL asked for was the one that failed.
    Shown().ReportFailLoad(UIKit::WebError{UIKit::kWebErrorCancelled, "cancelled"});
    EXPECT_EQ(m_Listener.loads.back(), "ok Front");
    // Only a cancelled URL load counts as loaded: the same code from the page engine's own
    // domain is a failure.
    Shown().ReportFailLoad(UIKit::WebError{UIKit::kWebErrorCancelled, "interrupted", "WebKitErrorDomain"});
    EXPECT_EQ(m_Listener.loads.back(), "failed ");
}

TEST_F(WebViewTest, LocalPagesSplitTheirPathIntoFolderNameAndType)
{
    namespace fs = std::filesystem;
    // The process id in the folder name keeps test processes running at the same time out of each
    // other's files.
    const fs::path root = fs::temp_directory_path() / ("zz-webview-" + std::to_string(::getpid()));
    fs::create_directories(root / "web" / "pages");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before a page is loaded.
    std::ofstream(root / "web" / "pages" / "index.html") << "<html><title>Local</title></html>";
    std::ofstream(root / "top.html") << "<title>Top</title>";
    // In UTF-8 the byte E9 opens a three-byte sequence. Here a "<" follows it, so the file is not
    // valid text.
    std::ofstream(root / "web" / "latin1.html") << "<title>Caf\xE9</title>";
    // The resource path is shared by the whole process, so the old value is kept and put back at
    // the end.
    const std::string previous = io::getResourcePath();
    io::setResourcePath(root.string());

    // The web view's controller, on its own: the facade loads no local pages.
    pf::ZMWebViewController local(UIKit::Rect{{0.0F, 0.0F}, {320.0F, 480.0F}}, false);
    local.setWebViewObserver(&m_Listener);
    local.loadLocalUrl("web/pages/index.html");
    Pump();
    EXPECT_EQ(m_Listener.loads.back(), "ok Local");
    EXPECT_EQ(Page().URL(), "file://" + (root / "web" / "pages" / "index.html").string());
    // The call returns false like any bridge request, yet the message arrives: a page loaded
    // through loadLocalUrl passes the origin rule.
    EXPECT_FALSE(Page().CallNativeFunction("from a local page"));
    EXPECT_EQ(m_Listener.messages, std::vector<std::string>{"from a local page"});

    // A path with no slash has no folder part and is looked up directly under the resource root.
    local.loadLocalUrl("top.html");
    Pump();
    EXPECT_EQ(m_Listener.loads.back(), "ok Top");
    const size_t loads = m_Listener.loads.size();
    local.loadLocalUrl("web/missing.html");
    Pump();
    EXPECT_EQ(m_Listener.loads.size(), loads) << "a missing page loads and reports nothing";
    local.loadLocalUrl("web/latin1.html");
    Pump();
    EXPECT_EQ(m_Listener.loads.size(), loads) << "a page that is not UTF-8 text loads and reports nothing";
    io::setResourcePath(previous);
    fs::remove_all(root);
}

// Uses the base fixture directly, so nothing installs a page engine.
TEST_F(HeadlessAppTest, WithoutAPageEngineLoadsFailAsOffline)
{
    // Declared before the view, so the listener is destroyed after it.
    RecordingWebListener listener;
    lang::Ptr<pf::WebView> view(new pf::WebView(0, 0, 100, 100, false));
    view->setListener(&listener);
    // setListener also writes the view into the listener, giving it a way back to its web view.
    EXPECT_EQ(listener.webView, view.get());
    view->loadUrl(kFront);
    // Running a script with no engine behind the view adds no report: the failed load stays the
    // single entry.
    view->executeJavaScript("nothing();");
    Pump();
    EXPECT_EQ(listener.loads, std::vector<std::string>{"failed "});
}
} // namespace
