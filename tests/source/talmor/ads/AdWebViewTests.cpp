// The ad web view, the rich-media view and the embedded browser over the stand-in page
// engine, and the MRAID page script with every text native code sends, run in duktape:
// page markup and escaping, show and hide rules, the close button, MRAID expand, resize,
// close and open, the talmor binding, and the browser's policy, errors and actions.

#include "source/talmor/ads/Ad.h"
#include "source/talmor/ads/AdsText.h"
#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/ads/BrowserController.h"
#include "source/talmor/ads/EmbeddedBrowser.h"
#include "source/talmor/ads/PageScripts.h"
#include "source/talmor/ads/RichMediaView.h"
#include "source/talmor/ads/ViewFactory.h"
#include "source/talmor/ads/WebViewController.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "platform/uikit/AlertView.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Pasteboard.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/URLOpener.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/support/ShownScreen.h"
#include "platform/video/ScriptedPlayback.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/ScriptedWebPage.h"
#include "tests/support/MainLoopFrames.h"

#include <gtest/gtest.h>

#include <duktape.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{

using bml::ads::AdMap;
using bml::ads::WebViewController;

// Frames record their source in document.requests; the page's window is the global object.
const char* const kPageShim = R"(
var window = this;
var document = { requests: [],
  createElement: function(tag) {
    return { tag: tag, attributes: {}, setAttribute: function(name, value) { this.attributes[name] = value; } };
  }
};
document.documentElement = {
  appendChild: function(frame) { document.requests.push(frame.attributes.src); frame.parentNode = this; },
  removeChild: function(frame) { frame.parentNode = null; }
};
var heard = [];
function record(name) { return function() { heard.push(name + '(' + Array.prototype.slice.call(arguments).join(',') + ')'); }; }
)";

class Page
{
public:
    Page() : m_Context(duk_create_heap_default()) { Run(kPageShim); }
    ~Page() { duk_destroy_heap(m_Context); }
    std::string Run(const std::string& code)
    {
        if (duk_peval_string(m_Context, code.c_str()) != 0)
        {
            ADD_FAILURE() << "script error: " << duk_safe_to_string(m_Context, -1) << "\nin: " << code.substr(0, 300);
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

struct RecordingListener : bml::ads::ViewListener
{
    void onStateChanged(bml::ads::View*, bml::ads::AdState state) override
    {
        events.push_back("state" + std::to_string(state));
    }
    void onResize(bml::ads::View*, int width, int height) override
    {
        events.push_back("resize" + std::to_string(width) + "x" + std::to_string(height));
    }
    void onLinkClicked(bml::ads::View*, const std::string& id) override { events.push_back("click:" + id); }
    void onVideoLinkClicked(bml::ads::View*, int, const std::string&) override {}
    void onImpression(bml::ads::View*, const std::string& id) override { events.push_back("impression:" + id); }
    void onVideoProgress(bml::ads::View*, int, const std::string&) override {}
    void onTrackingLink(bml::ads::View*, const std::string&) override {}
    void onOpenUrl(bml::ads::View*, const std::string& url, bool embedded) override
    {
        events.push_back("open:" + url + (embedded ? " embedded" : ""));
    }
    std::vector<std::string> events;
};

// A rich-media banner of the MRAID standard.
AdMap MraidBanner()
{
    return {{"type", "ad"},
            {"adType", "banner"},
            {"contentType", "rich-media"},
            {"content", "https://ads.example/rich"},
            {"richMediaStandard", "mraid"}};
}

class AdWebViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        options.screenWidth = 480.0f;
        options.screenHeight = 320.0f;
        app = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(app, nullptr);
        engine = std::make_shared<ScriptedPageEngine>();
        engine->sites["https://ads.example/rich"] = {"Rich", true};
        engine->sites["https://ads.example/second"] = {"Second", true};
        engine->sites["http://example.com"] = {"Example", true};
        engine->sites["https://example.com/next"] = {"Next", true};
        previousEngine = UIKit::InstallPageEngine(engine);
        opener = std::make_shared<ScriptedURLOpener>();
        opener->schemes = {"http", "https", "myapp"};
        previousOpener = UIKit::InstallURLOpener(opener);
    }
    void TearDown() override
    {
        UIKit::InstallURLOpener(previousOpener);
        UIKit::InstallPageEngine(previousEngine);
        UIKit::Application::Destroy();
    }
    void Spin()
    {
        for (int i = 0; i < 10; ++i)
        {
            app->GetMainRunLoop().RunOnce(false);
            lang::event::process(0.0f);
        }
    }
    // The main loop's frames over that span of its clock.
    void Play(double seconds)
    {
        RunMainLoopFrames(app, seconds);
    }
    // An embedded browser on the address, presented; its owner's callback counts into hidden.
    static lang::Ptr<bml::ads::EmbeddedBrowser> PresentedBrowser(int& hidden,
                                                                 const std::string& url = "http://example.com")
    {
        lang::Ptr<bml::ads::EmbeddedBrowser> browser(new bml::ads::EmbeddedBrowser([&hidden] { ++hidden; }));
        browser->load(url);
        browser->present();
        return browser;
    }
    lang::Ptr<bml::ads::RichMediaView> Load(const AdMap& ad, int x = 0, int y = 0, int w = 0, int h = 0,
                                            float scale = 1.0f)
    {
        lang::Ptr<bml::ads::RichMediaView> view(new bml::ads::RichMediaView(&listener, x, y, w, h, scale));
        view->load(ad);
        Spin();
        return view;
    }
    // The ad web view as the stand-in engine's newest page sits in it: its own view holds
    // the page's web view and, while there is one, the close button.
    struct AdWebView
    {
        ScriptedWebPage* page;
        ScriptedWebPage& Scripted() const { return *page; }
        const UIKit::WebView& PageView() const { return page->View(); }
        UIKit::View& AdView() const { return *page->View().GetSuperview(); }
        UIKit::WebButton* CloseButton() const
        {
            for (UIKit::View* child : AdView().GetSubviews())
                if (auto* button = dynamic_cast<UIKit::WebButton*>(child))
                    return button;
            return nullptr;
        }
    };
    AdWebView NewestAd()
    {
        EXPECT_FALSE(engine->pages.empty());
        return AdWebView{engine->pages.empty() ? nullptr : engine->pages.back()};
    }
    // Runs the texts native code evaluated in the page, in order, in the script engine.
    static void Replay(Page& page, const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            page.Run(text);
    }
    // The MRAID state the page's script holds after all native code told it since it loaded.
    static std::string HeardState(const AdWebView& ad)
    {
        Page page;
        page.Run(bml::ads::mraidPageScript());
        Replay(page, ad.Scripted().Evaluated());
        return page.Run("mraid.getState()");
    }

    UIKit::Application* app = nullptr;
    std::shared_ptr<ScriptedPageEngine> engine;
    std::shared_ptr<UIKit::PageEngine> previousEngine;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
    RecordingListener listener;
};

TEST_F(AdWebViewTest, AnImageInterstitialIsAnEscapedLinkCentredOnThePage)
{
    auto view = Load({{"type", "ad"},
                      {"adType", "interstitial"},
                      {"contentType", "image"},
                      {"content", "https://img.example/a.png\" onerror=\"alert(1)"},
                      {"link", "https://land.example/?a=1&b=\"><script>steal()</script>"}});
    const AdWebView ad = NewestAd();
    const std::string html = ad.PageView().GetHTML();
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("\" onerror"), std::string::npos);
    EXPECT_NE(html.find("<a href=\"https://land.example/?a=1&amp;b=&quot;&gt;&lt;script&gt;steal()&lt;/script&gt;\" "
                        "target=\"_blank\"><img src=\"https://img.example/a.png&quot; onerror=&quot;alert(1)\"/></a>"),
              std::string::npos);
    EXPECT_NE(html.find("<td style='vertical-align:midle;text-align:center'>"), std::string::npos);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3"}));

    ASSERT_TRUE(view->show());
    EXPECT_FALSE(view->show());
    EXPECT_EQ(ad.AdView().GetBackgroundColor(), UIKit::Color::Black());
    EXPECT_NE(ad.CloseButton(), nullptr); // closable, no minimum view time
    // It cross-dissolves in and, hidden, out; it is hidden once the fade has ended.
    EXPECT_FLOAT_EQ(ad.AdView().GetAlpha(), 0.0f);
    Play(0.15);
    EXPECT_GT(ad.AdView().GetAlpha(), 0.0f);
    EXPECT_LT(ad.AdView().GetAlpha(), 1.0f);
    Play(0.2);
    EXPECT_FLOAT_EQ(ad.AdView().GetAlpha(), 1.0f);
    EXPECT_TRUE(view->hide());
    Play(0.15);
    EXPECT_LT(ad.AdView().GetAlpha(), 1.0f);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "state1"}));
    Play(0.2);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "state1", "state0"}));
    EXPECT_FLOAT_EQ(ad.AdView().GetAlpha(), 1.0f);
}

TEST_F(AdWebViewTest, WrappingModesOfInlineMarkup)
{
    const std::string tag = "<script src=\"mraid.js\"></script><div>ad</div>";
    struct Case
    {
        std::string markup;
        const char* standard;
        bool interstitial;
        int mode;
    } cases[] = {
        {tag, "mraid", true, 0},
        {tag, "html", true, 1},
        {tag, "html", false, 0},
        {"<div>mraid.js</div>", "mraid", true, 1},
        // A script tag that names the script without a src attribute, or one whose tag has
        // closed before the name, loads no MRAID script of its own.
        {"<script>load('mraid.js')</script>", "mraid", true, 1},
        {"<script src=\"a.js\">mraid.js</script>", "mraid", true, 1},
        {"<script type=\"text/javascript\" src=\"mraid.js\"></script>", "mraid", true, 0},
        {"<div>x</div>", "mraid", true, 1},
        {"<div>x</div>", "other", true, 0},
    };
    for (const Case& c : cases)
    {
        auto view = Load({{"type", "ad"},
                          {"adType", c.interstitial ? "interstitial" : "banner"},
                          {"contentType", "inline-rich-media"},
                          {"richMediaStandard", c.standard},
                          {"content", c.markup}},
                         0, 0, 320, 50);
        ASSERT_FALSE(engine->pages.empty());
        const std::string page = engine->pages.back()->View().GetHTML();
        EXPECT_EQ(page, bml::ads::RichMediaView::wrapHtml(c.markup, c.mode)) << c.markup << " " << c.standard;
    }
    EXPECT_EQ(bml::ads::RichMediaView::wrapHtml("<b>x</b>", 0).find("height:100%"), std::string::npos);
    EXPECT_NE(bml::ads::RichMediaView::wrapHtml("<b>x</b>", 1).find("</td></tr></table></body></html>"),
              std::string::npos);
}

TEST_F(AdWebViewTest, ARichMediaInterstitialClosesOnlyByTheUserAndHonoursItsDisplayTimes)
{
    auto view = Load({{"type", "ad"},
                      {"adType", "interstitial"},
                      {"contentType", "rich-media"},
                      {"content", "https://ads.example/rich"},
                      {"adDisplayTimes", "2"},
                      {"track", "true"}});
    ASSERT_EQ(listener.events, std::vector<std::string>({"state3"}));
    const AdWebView ad = NewestAd();
    for (int show = 1; show <= 2; ++show)
    {
        ASSERT_TRUE(view->show()) << show;
        EXPECT_FALSE(view->hide());
        ASSERT_NE(ad.CloseButton(), nullptr);
        EXPECT_EQ(ad.CloseButton()->GetImage(false), bml::ads::AdsUtils::pathToImage("ads_close"));
        EXPECT_EQ(ad.CloseButton()->GetImage(true), bml::ads::AdsUtils::pathToImage("ads_close_down"));
        ad.CloseButton()->SendAction();
        Play(0.35);
    }
    // The second hidden report came after the view unloaded itself: its web view and page are gone.
    EXPECT_TRUE(engine->pages.empty());
    EXPECT_FALSE(view->show());
    EXPECT_EQ(listener.events, std::vector<std::string>(
                                   {"state3", "state1", "impression:", "state0", "state1", "impression:", "state0"}));
}

// The web view's reports count only in the view's state: expansion while shown, a page load
// while loading (and then no Ready while shown), links with an address, and a load only of
// an ad with its content type and content.
TEST_F(AdWebViewTest, WebViewReportsCountOnlyInTheirState)
{
    const AdMap banner{{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"},
                       {"content", "https://ads.example/rich"}};
    auto view = Load(banner, 0, 0, 320, 50);
    ASSERT_EQ(listener.events, std::vector<std::string>({"state3"}));
    bml::ads::WebView::Listener& reports = *view;
    reports.onWebViewExpanded(nullptr);
    reports.onWebViewLinkClicked(nullptr, "");
    reports.onTalmorTrackEvent(nullptr, "view", "a1");
    reports.onWebViewPageLoaded(nullptr, false);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3"}));
    EXPECT_FALSE(view->isLoading());

    ASSERT_TRUE(view->show());
    reports.onWebViewExpanded(nullptr);
    reports.onWebViewLinkClicked(nullptr, "https://land.example/");
    reports.onTalmorTrackEvent(nullptr, "click", "l9");
    reports.onTalmorTrackEvent(nullptr, "impression", "a9");
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "resize320x50", "state1", "state2",
                                                         "open:https://land.example/", "click:l9", "impression:a9"}));
    listener.events.clear();
    view->load(banner);
    EXPECT_TRUE(view->isLoading());
    Spin();
    EXPECT_FALSE(view->isLoading());
    EXPECT_TRUE(listener.events.empty());

    // An ad without its content type or its content is not loaded: the view stays as it was.
    for (const char* missing : {"contentType", "content"})
    {
        AdMap partial = banner;
        partial[missing] = "";
        view->load(partial);
        partial.erase(missing);
        view->load(partial);
        EXPECT_FALSE(view->isLoading()) << missing;
    }
    Spin();
    EXPECT_TRUE(view->isShown());
    EXPECT_TRUE(listener.events.empty());
    EXPECT_FALSE(view->show()) << "still shown";
}

// A tracked ad reports a used link as its own click before the link is opened; an
// interstitial goes at once, without its fade-out, while a banner stays.
TEST_F(AdWebViewTest, ATrackedLinkIsReportedAndAnInterstitialLeavesAtOnce)
{
    for (const char* adType : {"interstitial", "banner"})
    {
        SCOPED_TRACE(adType);
        listener.events.clear();
        auto view = Load({{"type", "ad"},
                          {"adType", adType},
                          {"contentType", "rich-media"},
                          {"content", "https://ads.example/rich"},
                          {"track", "true"},
                          {"linkEmbeddable", "true"}},
                         0, 0, 320, 50);
        ASSERT_TRUE(view->show());
        Play(0.35);
        listener.events.clear();
        static_cast<bml::ads::WebView::Listener&>(*view).onWebViewLinkClicked(nullptr, "https://land.example/");
        const bool interstitial = std::string(adType) == "interstitial";
        EXPECT_EQ(listener.events,
                  interstitial ? std::vector<std::string>({"click:", "state0", "open:https://land.example/ embedded"})
                               : std::vector<std::string>({"click:", "open:https://land.example/ embedded"}));
        EXPECT_EQ(view->isShown(), !interstitial);
    }
}

TEST_F(AdWebViewTest, CloseButtonTimersAndAutoHide)
{
    const AdMap ad{{"type", "ad"},
                   {"adType", "interstitial"},
                   {"contentType", "rich-media"},
                   {"content", "https://ads.example/rich"},
                   {"uiProperties", R"({"minViewTimeSeconds":5,"autoHideSeconds":10})"}};
    auto view = Load(ad);
    ASSERT_TRUE(view->show());
    const AdWebView web = NewestAd();
    EXPECT_EQ(web.CloseButton(), nullptr);
    lang::event::process(4.0f);
    EXPECT_EQ(web.CloseButton(), nullptr);
    lang::event::process(1.0f);
    ASSERT_NE(web.CloseButton(), nullptr);
    // The late button fades in over 0.1 s.
    EXPECT_FLOAT_EQ(web.CloseButton()->GetAlpha(), 0.0f);
    Play(0.05);
    EXPECT_GT(web.CloseButton()->GetAlpha(), 0.0f);
    EXPECT_LT(web.CloseButton()->GetAlpha(), 1.0f);
    Play(0.06);
    EXPECT_FLOAT_EQ(web.CloseButton()->GetAlpha(), 1.0f);
    lang::event::process(5.0f);
    Play(0.35);
    EXPECT_FALSE(view->isShown()); // hidden by itself after 10 s

    // A tap on the page stops the auto-hide.
    ASSERT_TRUE(view->show());
    UIKit::Tap(web.AdView(), UIKit::Point{100.0f, 100.0f});
    lang::event::process(20.0f);
    EXPECT_TRUE(view->isShown());

    // The next ad in the same web view: settings read up to a value of the wrong type stay;
    // the rest are back at none, so the showing has its close button at once and no auto-hide.
    ASSERT_NE(web.CloseButton(), nullptr);
    web.CloseButton()->SendAction();
    Play(1.0);
    ASSERT_FALSE(view->isShown());
    const char* const badlyTyped = R"({"animation":"fade-in","minViewTimeSeconds":"soon","autoHideSeconds":3})";
    AdMap next = ad;
    next["uiProperties"] = badlyTyped;
    view->load(next);
    Spin();
    ASSERT_EQ(engine->pages.size(), 1u);
    ASSERT_TRUE(view->show());
    EXPECT_NE(web.CloseButton(), nullptr);
    lang::event::process(4.0f);
    EXPECT_TRUE(view->isShown());
    // The animation came before the bad value: a banner with these settings fades in where it
    // stands (a full-screen view shows no animation).
    UIKit::View parent(UIKit::Rect{{0, 0}, {480, 320}});
    WebViewController banner;
    banner.setFrame(20, 40, 320, 50);
    banner.setUIProperties(badlyTyped);
    banner.presentIn(&parent);
    EXPECT_FLOAT_EQ(banner.view().GetFrame().origin.y, 40.0f);
    EXPECT_FLOAT_EQ(banner.view().GetAlpha(), 0.0f);
    Play(0.35);
    EXPECT_FLOAT_EQ(banner.view().GetAlpha(), 1.0f);
}

TEST_F(AdWebViewTest, AnAutoHideTimerEndsWithTheShowingItBelongsTo)
{
    WebViewController controller;
    int hidden = 0;
    WebViewController::Delegate delegate;
    delegate.onWebViewHidden = [&] { ++hidden; };
    controller.setDelegate(delegate);
    controller.setUIProperties(R"({"autoHideSeconds":10})");
    controller.presentIn(nullptr);
    lang::event::process(4.0f);
    controller.onCloseClicked();
    Play(0.35);
    EXPECT_EQ(hidden, 1);
    // Closed before its time: the timer went with the showing and reports no second hiding.
    lang::event::process(7.0f);
    EXPECT_EQ(hidden, 1);
    controller.presentIn(nullptr);
    lang::event::process(9.5f);
    EXPECT_TRUE(controller.visible());
    lang::event::process(1.0f);
    Play(0.35);
    EXPECT_FALSE(controller.visible());
    EXPECT_EQ(hidden, 2);
}

TEST_F(AdWebViewTest, APresentationsCompletionRunsOnceTheFullScreenViewHasAppeared)
{
    UIKit::View parent(UIKit::Rect{{0, 0}, {480, 320}});
    WebViewController full;
    int completed = 0;
    bool appearedFirst = false;
    WebViewController::Delegate delegate;
    full.setDelegate(delegate);
    full.presentIn(&parent, [&] {
        ++completed;
        appearedFirst = full.view().GetAlpha() == 1.0f;
    });
    EXPECT_EQ(completed, 0) << "called before the view is on screen";
    Play(0.35);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(appearedFirst);
    // Already shown: nothing happens and the block is not called.
    full.presentIn(&parent, [&] { ++completed; });
    Play(0.35);
    EXPECT_EQ(completed, 1);

    // A banner does not use the block.
    WebViewController banner;
    banner.setFrame(0, 0, 320, 50);
    banner.presentIn(&parent, [&] { ++completed; });
    Play(1.0);
    EXPECT_TRUE(banner.visible());
    EXPECT_EQ(completed, 1);
}

TEST_F(AdWebViewTest, AFullScreenViewClosedWhileItFadesInLeavesOnceByItsFadeOut)
{
    WebViewController controller;
    int hidden = 0;
    WebViewController::Delegate delegate;
    delegate.onWebViewHidden = [&] { ++hidden; };
    controller.setDelegate(delegate);
    controller.presentIn(nullptr);
    Play(0.1);
    controller.onCloseClicked();
    controller.onCloseClicked(); // already on its way out
    EXPECT_TRUE(controller.visible());
    EXPECT_EQ(hidden, 0);
    Play(0.35);
    EXPECT_FALSE(controller.visible());
    EXPECT_EQ(hidden, 1);
    EXPECT_FLOAT_EQ(controller.view().GetAlpha(), 1.0f);

    // Not animated, and an end card always, it leaves at once.
    controller.presentIn(nullptr);
    Play(0.35);
    controller.dismiss(false);
    EXPECT_FALSE(controller.visible());
    EXPECT_EQ(hidden, 2);
    WebViewController endCard;
    endCard.setEndCard(true);
    endCard.setDelegate(delegate);
    endCard.presentIn(nullptr);
    Play(0.35);
    endCard.dismiss(true);
    EXPECT_FALSE(endCard.visible());
    EXPECT_EQ(hidden, 3);
}

// A full-screen ad under a browser shown over it is not visible; closed there (by its own
// timer here), it waits and fades out once the browser has left.
TEST_F(AdWebViewTest, AFullScreenAdClosedUnderABrowserLeavesOnceItIsSeenAgain)
{
    ShownScreen screen;
    WebViewController controller;
    int hidden = 0;
    WebViewController::Delegate delegate;
    delegate.onWebViewHidden = [&] { ++hidden; };
    controller.setDelegate(delegate);
    controller.setUIProperties(R"({"autoHideSeconds":2})");
    controller.present();
    Play(0.35);
    ASSERT_EQ(controller.view().GetSuperview(), &screen.rootView);
    ASSERT_TRUE(controller.visible());

    int browserHidden = 0;
    lang::Ptr<bml::ads::EmbeddedBrowser> browser = PresentedBrowser(browserHidden);
    Play(0.35);
    EXPECT_FALSE(controller.visible());
    lang::event::process(2.0f); // the hide timer fires under the browser
    Play(0.35);
    EXPECT_EQ(controller.view().GetSuperview(), &screen.rootView);
    EXPECT_FLOAT_EQ(controller.view().GetAlpha(), 1.0f);
    EXPECT_EQ(hidden, 0);

    UIKit::View& browserView = *screen.rootView.GetSubviews().back();
    dynamic_cast<UIKit::WebButton&>(*browserView.GetSubviews().at(0)->GetSubviews().at(0)).SendAction();
    Play(0.35);
    EXPECT_EQ(browserHidden, 1);
    EXPECT_TRUE(controller.visible());
    EXPECT_LT(controller.view().GetAlpha(), 1.0f) << "fading out now";
    EXPECT_EQ(hidden, 0);
    Play(0.35);
    EXPECT_EQ(controller.view().GetSuperview(), nullptr);
    EXPECT_EQ(hidden, 1);

    // Shown again and covered, but never closed: the browser's leaving takes nothing with it.
    controller.setUIProperties("");
    controller.present();
    Play(0.35);
    browser->present();
    Play(0.35);
    EXPECT_FALSE(controller.visible());
    dynamic_cast<UIKit::WebButton&>(*browserView.GetSubviews().at(0)->GetSubviews().at(0)).SendAction();
    Play(0.7);
    EXPECT_TRUE(controller.visible());
    EXPECT_EQ(controller.view().GetSuperview(), &screen.rootView);
    EXPECT_EQ(hidden, 1);
}

TEST_F(AdWebViewTest, BannersComeAndGoAsTheirAnimationSays)
{
    // Seconds of each course; 0: at once. In a slide y runs from -50; a fade moves alpha.
    struct Case
    {
        const char* properties;
        bool slides;
        double appearSeconds;
        double dismissSeconds;
    } cases[] = {
        {"", true, 0.7, 0.7},
        {R"({"animation":"fade"})", false, 0.3, 0.3},
        {R"({"animation":"fade-in"})", false, 0.3, 0.0},
        {R"({"animation":"none"})", false, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.properties);
        UIKit::View parent(UIKit::Rect{{0, 0}, {480, 320}});
        WebViewController controller;
        int hidden = 0;
        WebViewController::Delegate delegate;
        delegate.onWebViewHidden = [&hidden] { ++hidden; };
        controller.setDelegate(delegate);
        controller.setFrame(20, 40, 320, 50);
        controller.setUIProperties(c.properties);
        UIKit::View& view = controller.view();

        controller.presentIn(&parent);
        EXPECT_EQ(view.GetSuperview(), &parent);
        if (c.appearSeconds > 0)
        {
            EXPECT_FLOAT_EQ(view.GetFrame().origin.y, c.slides ? -50.0f : 40.0f);
            EXPECT_FLOAT_EQ(view.GetAlpha(), c.slides ? 1.0f : 0.0f);
            Play(c.appearSeconds / 2);
            if (c.slides)
            {
                EXPECT_GT(view.GetFrame().origin.y, -50.0f);
                EXPECT_LT(view.GetFrame().origin.y, 40.0f);
            }
            else
            {
                EXPECT_GT(view.GetAlpha(), 0.0f);
                EXPECT_LT(view.GetAlpha(), 1.0f);
            }
            Play(c.appearSeconds / 2 + 0.02);
        }
        EXPECT_FLOAT_EQ(view.GetFrame().origin.y, 40.0f);
        EXPECT_FLOAT_EQ(view.GetAlpha(), 1.0f);
        Play(0.5); // the course has ended: nothing moves any more
        EXPECT_FLOAT_EQ(view.GetFrame().origin.y, 40.0f);
        EXPECT_FLOAT_EQ(view.GetAlpha(), 1.0f);

        controller.dismiss(true);
        if (c.dismissSeconds > 0)
        {
            // Still on the screen on its way out.
            Play(c.dismissSeconds / 2);
            EXPECT_TRUE(controller.visible());
            EXPECT_EQ(view.GetSuperview(), &parent);
            EXPECT_EQ(hidden, 0);
            if (c.slides)
                EXPECT_LT(view.GetFrame().origin.y, 40.0f);
            else
                EXPECT_LT(view.GetAlpha(), 1.0f);
            // A second dismissal while it leaves changes nothing.
            controller.dismiss(true);
            Play(c.dismissSeconds / 2 + 0.02);
        }
        // Afterwards the view is off the screen, where it was and fully opaque.
        EXPECT_FALSE(controller.visible());
        EXPECT_EQ(view.GetSuperview(), nullptr);
        EXPECT_EQ(hidden, 1);
        EXPECT_FLOAT_EQ(view.GetFrame().origin.y, 40.0f);
        EXPECT_FLOAT_EQ(view.GetAlpha(), 1.0f);
    }
    // Not animated, a slid banner leaves at once.
    UIKit::View parent(UIKit::Rect{{0, 0}, {480, 320}});
    WebViewController plain;
    plain.setFrame(0, 0, 320, 50);
    plain.presentIn(&parent);
    Play(0.8);
    plain.dismiss(false);
    EXPECT_EQ(plain.view().GetSuperview(), nullptr);
    EXPECT_FALSE(plain.visible());

    // The page scrolls only when the ad's settings ask for it.
    auto* page = dynamic_cast<UIKit::WebView*>(plain.view().GetSubviews().at(0));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->IsScrollEnabled());
    plain.setUIProperties(R"({"scrollable":true})");
    EXPECT_TRUE(page->IsScrollEnabled());
    plain.setUIProperties(R"({"minViewTimeSeconds":"late","scrollable":false})");
    EXPECT_TRUE(page->IsScrollEnabled()); // reading stopped at the bad value
}

TEST_F(AdWebViewTest, CloseButtonGeometryAndResizeClamping)
{
    struct Case
    {
        const char* position;
        float x;
        float y;
    } cases[] = {{"top-right", 430, 0}, {"top-left", 0, 0},          {"bottom-left", 0, 270},
                 {"center", 215, 135},  {"bottom-center", 215, 270}, {"somewhere", 430, 0}};
    for (const Case& c : cases)
    {
        const UIKit::Rect frame = WebViewController::closeButtonFrame(
            WebViewController::closeGravityFromString(c.position), UIKit::Size{480, 320}, false);
        EXPECT_EQ(frame.origin.x, c.x) << c.position;
        EXPECT_EQ(frame.origin.y, c.y) << c.position;
        EXPECT_EQ(frame.size.width, 50.0f);
    }
    const auto clamped = WebViewController::clampToScreenBounds({-10, 300, 5000, 0}, UIKit::Size{480, 320});
    EXPECT_EQ(clamped.x, 0);
    EXPECT_EQ(clamped.width, 480);
    EXPECT_EQ(clamped.height, 1);
    EXPECT_EQ(clamped.y, 300);
}

// The close image sits inset in its button, by device; on the phone's interstitial too.
TEST_F(AdWebViewTest, TheCloseImageIsInsetInItsButton)
{
    const auto insets = [](const UIKit::EdgeInsets& e)
    { return std::vector<float>{e.top, e.left, e.bottom, e.right}; };
    EXPECT_EQ(insets(WebViewController::closeButtonImageInsets(false)), (std::vector<float>{15, 15, 11, 11}));
    EXPECT_EQ(insets(WebViewController::closeButtonImageInsets(true)), (std::vector<float>{23, 7, 1, 17}));
    auto view = Load({{"type", "ad"},
                      {"adType", "interstitial"},
                      {"contentType", "rich-media"},
                      {"content", "https://ads.example/rich"}});
    ASSERT_TRUE(view->show());
    ASSERT_NE(NewestAd().CloseButton(), nullptr);
    EXPECT_EQ(insets(NewestAd().CloseButton()->imageInsets), (std::vector<float>{15, 15, 11, 11}));
}

// A full-screen ad follows the size of the screen it covers and lays its page and close
// button out again; a banner keeps its place.
TEST_F(AdWebViewTest, AFullScreenAdFollowsTheScreenItCovers)
{
    ShownScreen screen;
    auto interstitial = Load({{"type", "ad"},
                              {"adType", "interstitial"},
                              {"contentType", "rich-media"},
                              {"content", "https://ads.example/rich"}});
    const AdWebView full = NewestAd();
    auto banner = Load({{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"},
                        {"content", "https://ads.example/rich"}},
                       0, 0, 320, 50);
    const AdWebView strip = NewestAd();
    ASSERT_TRUE(interstitial->show());
    ASSERT_TRUE(banner->show());
    Play(0.8);
    ASSERT_EQ(full.AdView().GetSuperview(), &screen.rootView);
    ASSERT_EQ(strip.AdView().GetSuperview(), &screen.rootView);
    const UIKit::Rect before = screen.rootView.GetFrame();
    screen.rootView.SetFrame(UIKit::MakeRect(0, 0, before.size.width + 100, before.size.height));
    Spin();
    EXPECT_EQ(full.AdView().GetFrame().size.width, before.size.width + 100);
    EXPECT_EQ(full.PageView().GetFrame().size.width, before.size.width + 100);
    ASSERT_NE(full.CloseButton(), nullptr);
    EXPECT_EQ(full.CloseButton()->GetFrame().origin.x, before.size.width + 100 - 50);
    EXPECT_EQ(strip.AdView().GetFrame(), UIKit::MakeRect(0, 0, 320, 50));
    screen.rootView.SetFrame(before);
    Spin();
}

// The page is transparent. Only an MRAID page may play its media inline and without a
// tap; another standard takes both back.
TEST_F(AdWebViewTest, ThePageIsTransparentAndOnlyMraidPagesPlayMediaInlineAndUntapped)
{
    WebViewController controller;
    auto* web = dynamic_cast<UIKit::WebView*>(controller.view().GetSubviews().at(0));
    ASSERT_NE(web, nullptr);
    EXPECT_FALSE(web->IsOpaque());
    EXPECT_EQ(web->GetBackgroundColor(), UIKit::Color::Clear());
    const struct
    {
        const char* standard;
        bool inlinePlayback;
        bool needsTap;
    } cases[] = {{"mraid", true, false}, {"talmor", false, true}, {"mraid", true, false}, {"other", false, true}};
    for (const auto& c : cases)
    {
        controller.setRichMediaStandard(c.standard);
        EXPECT_EQ(web->AllowsInlineMediaPlayback(), c.inlinePlayback) << c.standard;
        EXPECT_EQ(web->MediaPlaybackRequiresUserAction(), c.needsTap) << c.standard;
    }
}

TEST_F(AdWebViewTest, AnMraidBannerTalksToThePageScript)
{
    const std::string markup = "<script src=\"mraid.js\"></script><div>creative</div>";
    const AdMap banner{{"type", "ad"},
                       {"adType", "banner"},
                       {"contentType", "inline-rich-media"},
                       {"content", markup},
                       {"richMediaStandard", "mraid"},
                       {"linkEmbeddable", "true"}};
    {
        // The page's scale applies to the web view about its centre (screen scale 1).
        auto scaled = Load(banner, 20, 40, 320, 50, 2.0f);
        EXPECT_EQ(NewestAd().PageView().GetTransformScale(), (UIKit::Point{2, 2}));
        EXPECT_EQ(NewestAd().PageView().GetFrame(), (UIKit::Rect{{-160, -25}, {640, 100}}));
    }
    listener.events.clear();
    auto view = Load(banner, 20, 40, 320, 50);
    const AdWebView web = NewestAd();
    ScriptedWebPage& scripted = web.Scripted();
    EXPECT_EQ(HeardState(web), "default");
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3"}));
    EXPECT_EQ(web.AdView().GetBackgroundColor(), UIKit::Color::Clear());
    EXPECT_EQ(web.PageView().GetTransformScale(), (UIKit::Point{1, 1}));

    // The page: the script, the ad's listeners, then everything native code sent.
    Page page;
    page.Run(bml::ads::mraidPageScript());
    page.Run("mraid.addEventListener('ready', record('ready')); mraid.addEventListener('stateChange', record('state'));"
             "mraid.addEventListener('error', record('error'));");
    Replay(page, scripted.Evaluated());
    EXPECT_EQ(page.Run("mraid.getState() + ' ' + mraid.getPlacementType() + ' ' + mraid.getScreenSize().width"),
              "default inline 480");
    EXPECT_EQ(page.Run("heard.join('|')"), "ready()");
    // The loaded document never saw what was evaluated before its load: it gets the bridge
    // once the load has finished, ahead of the first change.
    Page bare;
    Replay(bare, scripted.Evaluated());
    EXPECT_EQ(bare.Run("typeof window.mraid == 'object' ? mraid.getState() : 'no bridge'"), "default");

    const size_t sent = scripted.Evaluated().size();
    ASSERT_TRUE(view->show());
    // The page asks to expand through its own bridge; the request goes to the view.
    page.Run("mraid.expand();");
    const std::string request = page.Run("document.requests[document.requests.length - 1]");
    EXPECT_EQ(request, "js-call:expand?url=&width=480&height=320&useCustomClose=false");
    EXPECT_FALSE(scripted.CallNativeFunction(request.substr(8)));
    EXPECT_EQ(HeardState(web), "expanded");
    EXPECT_NE(web.CloseButton(), nullptr);
    EXPECT_EQ(web.AdView().GetBackgroundColor(), UIKit::Color::Black().WithAlpha(0.5f));
    Replay(page, std::vector<std::string>(scripted.Evaluated().begin() + static_cast<long>(sent),
                                          scripted.Evaluated().end()));
    EXPECT_EQ(page.Run("mraid.getState() + ' ' + heard.join('|') + ' ' + mraid.isViewable()"),
              "expanded ready()|state(expanded) true");
    EXPECT_EQ(page.Run("var d = mraid.getDefaultPosition(), c = mraid.getCurrentPosition();"
                       "d.x + ',' + d.y + ' ' + d.width + 'x' + d.height + ' ' + c.width + 'x' + c.height"),
              "20,40 320x50 480x320");

    // open reports its URL; an empty one is dropped.
    scripted.CallNativeFunction("open?url=https://land.example/y");
    scripted.CallNativeFunction("open?url=");

    // The close button collapses the expanded banner, which the view then hides.
    web.CloseButton()->SendAction();
    EXPECT_EQ(HeardState(web), "default");
    EXPECT_EQ(web.AdView().GetBackgroundColor(), UIKit::Color::Clear());
    Play(0.75); // the banner slides out of sight first
    EXPECT_EQ(listener.events,
              std::vector<std::string>({"state3", "resize320x50", "state1", "state2",
                                        "open:https://land.example/y embedded", "state0", "resize0x0"}));

    // A new load starts over from "loading", so the page hears "default" and "ready" again.
    view->load({{"type", "ad"},
                {"adType", "banner"},
                {"contentType", "inline-rich-media"},
                {"content", markup},
                {"richMediaStandard", "mraid"}});
    EXPECT_EQ(HeardState(web), "loading");
    Spin();
    Page again;
    again.Run(bml::ads::mraidPageScript());
    again.Run("mraid.addEventListener('ready', record('ready'));");
    Replay(again, web.Scripted().Evaluated());
    EXPECT_EQ(again.Run("mraid.getState() + ' ' + heard.join('|')"), "default ready()");
}

TEST_F(AdWebViewTest, MraidResizeAndCloseOfABanner)
{
    auto view = Load({{"type", "ad"},
                      {"adType", "banner"},
                      {"contentType", "rich-media"},
                      {"content", "https://ads.example/rich"},
                      {"richMediaStandard", "mraid"}},
                     0, 0, 320, 50);
    const AdWebView web = NewestAd();
    ASSERT_TRUE(view->show());
    ScriptedWebPage& scripted = web.Scripted();
    scripted.CallNativeFunction("resize?width=5000&height=100&offsetX=0&offsetY=0&customClosePosition=bottom-left"
                                "&allowOffscreen=false");
    EXPECT_EQ(HeardState(web), "resized");
    EXPECT_EQ(web.AdView().GetFrame().size.width, 480.0f);
    EXPECT_EQ(web.AdView().GetFrame().origin.x, 0.0f);
    ASSERT_NE(web.CloseButton(), nullptr);
    EXPECT_EQ(web.CloseButton()->GetFrame().origin.y, 50.0f);
    // The page draws its own close control; the button only takes the tap.
    EXPECT_EQ(web.CloseButton()->GetImage(false), "");
    EXPECT_EQ(web.CloseButton()->GetImage(true), "");

    // An interstitial never expands; close from "resized" hides the ad.
    scripted.CallNativeFunction("close");
    EXPECT_EQ(HeardState(web), "hidden");
    EXPECT_TRUE(view->isShown()); // on its way out
    Play(0.75);
    EXPECT_FALSE(view->isShown());
    scripted.CallNativeFunction("expand");
    EXPECT_EQ(HeardState(web), "hidden");
}

// A two-part expand opens its URL in a second, full-screen controller that starts out
// "expanded" with its close button; closing it gives the first part back in "default".
// The page's custom-close switch redraws the button of a one-part expand.
TEST_F(AdWebViewTest, MraidExpandsInTwoPartsAndFollowsTheCustomCloseSwitch)
{
    const AdMap banner = MraidBanner();
    auto view = Load(banner, 0, 0, 320, 50);
    const AdWebView first = NewestAd();
    ASSERT_TRUE(view->show());
    listener.events.clear();
    const size_t pages = engine->pages.size();
    first.Scripted().CallNativeFunction("expand?url=https://ads.example/second&useCustomClose=false");
    ASSERT_EQ(engine->pages.size(), pages + 1);
    const AdWebView second = NewestAd();
    EXPECT_EQ(HeardState(first), "expanded");
    // The banner itself stays as it was: the second part covers the screen.
    EXPECT_EQ(first.AdView().GetFrame().size, (UIKit::Size{320, 50}));
    EXPECT_EQ(first.CloseButton(), nullptr);
    Spin();
    EXPECT_EQ(second.Scripted().URL(), "https://ads.example/second");
    EXPECT_EQ(HeardState(second), "expanded");
    ASSERT_NE(second.CloseButton(), nullptr);
    EXPECT_NE(second.CloseButton()->GetImage(false), "");
    EXPECT_EQ(listener.events, std::vector<std::string>({"state2"}));

    // The second part's close button sends it away and collapses the first part, which the
    // rich-media view then hides.
    second.CloseButton()->SendAction();
    Spin();
    EXPECT_EQ(HeardState(first), "default");
    Play(0.75);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state2", "state0", "resize0x0"}));

    // One part: the close button follows the page's custom-close switch while expanded.
    auto again = Load(banner, 0, 0, 320, 50);
    const AdWebView web = NewestAd();
    ASSERT_TRUE(again->show());
    web.Scripted().CallNativeFunction("expand?url=&useCustomClose=false");
    ASSERT_NE(web.CloseButton(), nullptr);
    EXPECT_NE(web.CloseButton()->GetImage(false), "");
    web.Scripted().CallNativeFunction("useCustomClose?useCustomClose=true");
    EXPECT_EQ(web.CloseButton()->GetImage(false), "");
    EXPECT_EQ(web.CloseButton()->GetImage(true), "");
    web.Scripted().CallNativeFunction("useCustomClose?useCustomClose=false");
    EXPECT_NE(web.CloseButton()->GetImage(true), "");
}

// The ad's controller answers for orientation from the root controller: its mask and
// autorotation, and a turn only to the orientation it is in, never upside down on a phone.
TEST_F(AdWebViewTest, OrientationAnswersFollowTheRootController)
{
    struct Root : UIKit::ViewController
    {
        uint32_t SupportedInterfaceOrientations() const override { return mask; }
        bool ShouldAutorotate() const override { return turns; }
        uint32_t mask = UIKit::kOrientationMaskAll;
        bool turns = true;
    };
    EXPECT_TRUE(WebViewController::prefersStatusBarHidden());
    UIKit::View rootView;
    Root root;
    root.SetView(&rootView);
    UIKit::Window window;
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();
    const uint32_t left = UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft);
    const uint32_t right = UIKit::OrientationMask(UIKit::kOrientationLandscapeRight);
    const uint32_t upsideDown = UIKit::OrientationMask(UIKit::kOrientationPortraitUpsideDown);
    const struct
    {
        uint32_t mask;
        bool turns;
        int current;
    } cases[] = {
        {left, false, UIKit::kOrientationLandscapeLeft},
        // Both landscape orientations allowed: only the one the root is in may be taken.
        {left | right, true, UIKit::kOrientationLandscapeRight},
        {upsideDown, true, UIKit::kOrientationPortraitUpsideDown},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mask);
        root.mask = c.mask;
        root.turns = c.turns;
        window.UpdateOrientation();
        ASSERT_EQ(root.GetInterfaceOrientation(), c.current);
        EXPECT_EQ(WebViewController::supportedInterfaceOrientations(), c.mask);
        EXPECT_EQ(WebViewController::shouldAutorotate(), c.turns);
        for (int orientation = UIKit::kOrientationPortrait; orientation <= UIKit::kOrientationLandscapeLeft;
             ++orientation)
            EXPECT_EQ(WebViewController::shouldAutorotateToInterfaceOrientation(orientation),
                      orientation == c.current && orientation != UIKit::kOrientationPortraitUpsideDown)
                << orientation;
    }
}

// MRAID commands outside their state or placement are dropped: no expand or resize on an
// interstitial, no second expand or a resize while expanded, no close while loading.
TEST_F(AdWebViewTest, MraidCommandsOutsideTheirStateOrPlacementAreDropped)
{
    auto interstitial = Load({{"type", "ad"},
                              {"adType", "interstitial"},
                              {"contentType", "rich-media"},
                              {"content", "https://ads.example/rich"},
                              {"richMediaStandard", "mraid"}});
    const AdWebView full = NewestAd();
    ASSERT_TRUE(interstitial->show());
    listener.events.clear();
    full.Scripted().CallNativeFunction("expand?url=");
    full.Scripted().CallNativeFunction("resize?width=100&height=100&offsetX=0&offsetY=0");
    EXPECT_EQ(HeardState(full), "default");
    EXPECT_EQ(listener.events, std::vector<std::string>());

    const AdMap banner = MraidBanner();
    auto view = Load(banner, 0, 0, 320, 50);
    const AdWebView web = NewestAd();
    ASSERT_TRUE(view->show());
    listener.events.clear();
    web.Scripted().CallNativeFunction("expand?url=");
    const UIKit::Rect expanded = web.AdView().GetFrame();
    web.Scripted().CallNativeFunction("expand?url=");
    web.Scripted().CallNativeFunction("resize?width=100&height=100&offsetX=0&offsetY=0");
    EXPECT_EQ(HeardState(web), "expanded");
    EXPECT_EQ(web.AdView().GetFrame(), expanded);
    EXPECT_EQ(listener.events, std::vector<std::string>({"state2"}));

    // A new page is loading: its close waits for nothing and does nothing.
    view->load(banner);
    ASSERT_EQ(HeardState(web), "loading");
    web.Scripted().CallNativeFunction("close");
    EXPECT_EQ(HeardState(web), "loading");
    Spin();
    EXPECT_EQ(HeardState(web), "default");
}

TEST_F(AdWebViewTest, AnMraidPagePlaysAVideoOfItsOwn)
{
    auto playback = std::make_shared<AVFoundation::ScriptedPlayback>();
    AVFoundation::AssetDescription clip;
    clip.playable = true;
    clip.duration = AVFoundation::MediaTime::Make(10, 1);
    playback->assets["https://media.example/own.mp4"] = {clip, {}};
    auto previous = AVFoundation::InstallPlaybackBackend(playback);
    auto view = Load({{"type", "ad"},
                      {"adType", "banner"},
                      {"contentType", "rich-media"},
                      {"content", "https://ads.example/rich"},
                      {"richMediaStandard", "mraid"}},
                     0, 0, 320, 50);
    ASSERT_TRUE(view->show());
    NewestAd().Scripted().CallNativeFunction("playVideo?url=https://media.example/own.mp4");
    ASSERT_EQ(playback->players.size(), 1u);
    playback->players[0]->BecomeReady(clip);
    EXPECT_EQ(playback->players[0]->rate, 1.0f); // playing, full screen, with no listener
    playback->players[0]->currentTime = AVFoundation::MediaTime::Make(10, 1);
    playback->players[0]->PlayToEnd();
    Spin();
    // A video address that makes no URL: the player refuses the load, and its show says so.
    {
        struct Messages : lang::log::Listener
        {
            void onLog(const lang::log::Record& record) override { texts.push_back(record.message); }
            std::vector<std::string> texts;
        } log;
        NewestAd().Scripted().CallNativeFunction("playVideo?url=no%20url");
        EXPECT_EQ(log.texts,
                  std::vector<std::string>({"Failed to create an NSURL for the given resource", "Show without load"}));
    }
    EXPECT_EQ(playback->players.size(), 1u);
    AVFoundation::InstallPlaybackBackend(previous);
    // The page's own video leaves the ad as it was.
    EXPECT_EQ(listener.events, std::vector<std::string>({"state3", "resize320x50", "state1"}));
}

TEST_F(AdWebViewTest, TheControllerReloadsItsPageAndSendsNoAddressThatMakesNoUrl)
{
    WebViewController controller;
    controller.load("https://ads.example/rich");
    Spin();
    ASSERT_FALSE(engine->pages.empty());
    ScriptedWebPage& page = *engine->pages.back();
    EXPECT_EQ(page.loads, 1);
    controller.reload();
    Spin();
    EXPECT_EQ(page.loads, 2);
    EXPECT_EQ(page.URL(), "https://ads.example/rich");
    controller.load("no url");
    EXPECT_EQ(page.View().GetRequestedURL(), "");
}

// A load reports its outcome until it has finished once: every failure as false (and a log
// line), a cancelled load nothing, the first finish true and later finishes nothing.
TEST_F(AdWebViewTest, ALoadReportsEachFailureAndOnlyItsFirstFinish)
{
    engine->sites["https://ads.example/hang"] = {"Hang", true, true};
    std::vector<std::string> reports;
    WebViewController controller;
    WebViewController::Delegate delegate;
    delegate.onWebViewPageLoaded = [&](bool success) { reports.push_back(success ? "loaded" : "failed"); };
    controller.setDelegate(delegate);
    struct Failures : lang::log::Listener
    {
        void onLog(const lang::log::Record& record) override
        {
            if (record.message.rfind("webView didFailLoadWithError: ", 0) == 0)
                messages.push_back(record.message);
        }
        std::vector<std::string> messages;
    } failures;
    lang::log::addListener(&failures);

    controller.load("https://ads.example/hang");
    Spin();
    controller.load("https://ads.example/down");
    Spin();
    controller.reload();
    Spin();
    EXPECT_EQ(reports, (std::vector<std::string>{"failed", "failed"})) << "the cancelled load reports nothing";
    EXPECT_EQ(failures.messages.size(), 2u);
    // The cancel's code counts only in the URL loader's domain.
    auto* web = dynamic_cast<UIKit::WebView*>(controller.view().GetSubviews().at(0));
    ASSERT_NE(web, nullptr);
    web->ReportFailLoad({UIKit::kWebErrorCancelled, "frame", UIKit::kWebKitErrorDomain});
    EXPECT_EQ(reports, (std::vector<std::string>{"failed", "failed", "failed"}));
    EXPECT_EQ(failures.messages.size(), 3u);

    engine->sitePrefixes[""] = {"Any", true};
    controller.reload();
    Spin();
    controller.reload();
    Spin();
    lang::log::removeListener(&failures);
    EXPECT_EQ(reports, (std::vector<std::string>{"failed", "failed", "failed", "loaded"}));
    EXPECT_EQ(failures.messages.size(), 3u);
}

TEST_F(AdWebViewTest, TheTalmorBindingTracksAndClickedLinksOpen)
{
    AdMap ad{{"type", "ad"},
             {"adType", "banner"},
             {"contentType", "rich-media"},
             {"content", "https://ads.example/rich"},
             {"richMediaStandard", "talmor"}};
    auto view = Load(ad, 0, 0, 320, 50);
    ScriptedWebPage& scripted = NewestAd().Scripted();
    ASSERT_TRUE(view->show());
    listener.events.clear();

    // The page's own functions, run in the script engine, make the requests the view gets.
    Page page;
    page.Run(bml::ads::talmorBindingScript());
    page.Run("Talmor.Quillon.Ads.trackClick('a b'); Talmor.Quillon.Ads.trackImpression('i1');");
    EXPECT_EQ(page.Run("document.requests.join('|')"),
              "js-call:track?type=click&id=a b|js-call:track?type=impression&id=i1");
    EXPECT_FALSE(scripted.CallNativeFunction("track?type=click&id=a b"));
    EXPECT_FALSE(scripted.CallNativeFunction("track?type=impression&id=i1"));

    // A clicked link is reported and not loaded; other navigations load.
    EXPECT_FALSE(scripted.ClickLink("https://land.example/2"));
    EXPECT_TRUE(scripted.SubmitForm("https://land.example/form"));
    EXPECT_EQ(listener.events, std::vector<std::string>({"click:a b", "impression:i1", "open:https://land.example/2"}));

    // With no bridge (the next ad in the same web view) the same track request is an
    // ordinary navigation.
    ad["richMediaStandard"] = "html";
    view->load(ad);
    Spin();
    ASSERT_EQ(engine->pages.size(), 1u);
    listener.events.clear();
    EXPECT_TRUE(scripted.CallNativeFunction("track?type=click&id=a b"));
    EXPECT_EQ(listener.events, std::vector<std::string>());
}

// A talmor page hears through its own hook when it comes into view and when it leaves; a
// page without the hook is left alone. An async script waits for the page's next turn.
TEST_F(AdWebViewTest, ATalmorPageHearsItsVisibilityAndAsyncScriptsWaitTheirTurn)
{
    auto view = Load({{"type", "ad"},
                      {"adType", "banner"},
                      {"contentType", "rich-media"},
                      {"content", "https://ads.example/rich"},
                      {"richMediaStandard", "talmor"}},
                     0, 0, 320, 50);
    ScriptedWebPage& scripted = NewestAd().Scripted();
    ASSERT_TRUE(view->show());
    Play(0.75);
    ASSERT_TRUE(view->hide());
    Play(0.75);
    Page hooked;
    hooked.Run(bml::ads::talmorBindingScript());
    hooked.Run("Talmor.Platform.WebView.onVisibilityChanged = record('visible');");
    Replay(hooked, scripted.Evaluated());
    EXPECT_EQ(hooked.Run("heard.join('|')"), "visible(true)|visible(false)");
    Page unhooked;
    Replay(unhooked, scripted.Evaluated());
    EXPECT_EQ(unhooked.Run("heard.length"), "0");

    WebViewController controller;
    controller.load("https://ads.example/rich");
    Spin();
    ASSERT_FALSE(engine->pages.empty());
    controller.executeJavaScript("heard.push('later');", true);
    Page page;
    page.Run("var turns = []; function setTimeout(f, ms) { turns.push(f); }");
    page.Run(engine->pages.back()->Evaluated().back());
    EXPECT_EQ(page.Run("heard.length + ' ' + turns.length"), "0 1");
    page.Run("turns[0]();");
    EXPECT_EQ(page.Run("heard.join('|')"), "later");
}

// The page's requests as the controller takes them: with the talmor bridge a track
// request reports its type as sent and its id percent-decoded, other bridge requests are
// dropped; without a bridge the same text is a navigation, and a clicked link opens.
TEST_F(AdWebViewTest, PageRequestsByBridge)
{
    WebViewController controller;
    std::vector<std::string> heard;
    WebViewController::Delegate calls;
    calls.onTalmorTrackEvent = [&](const std::string& type, const std::string& id) { heard.push_back(type + "|" + id); };
    calls.onWebViewLinkClicked = [&](const std::string& url) { heard.push_back("link " + url); };
    controller.setDelegate(calls);
    auto* web = dynamic_cast<UIKit::WebView*>(controller.view().GetSubviews().at(0));
    ASSERT_NE(web, nullptr);
    const struct
    {
        const char* standard;
        const char* url;
        UIKit::NavigationType navigation;
        bool loads;
        const char* heard;
    } cases[] = {
        {"talmor", "js-call:track?type=click&id=a%20b", UIKit::NavigationType::kOther, false, "click|a b"},
        {"talmor", "js-call:track?type=cl%69ck&id=x", UIKit::NavigationType::kOther, false, "cl%69ck|x"},
        {"talmor", "js-call:visible?id=1", UIKit::NavigationType::kOther, false, ""},
        {"", "js-call:track?type=click&id=a%20b", UIKit::NavigationType::kOther, true, ""},
        {"", "js-call:track?type=click&id=a%20b", UIKit::NavigationType::kLinkClicked, false,
         "link js-call:track?type=click&id=a%20b"},
        {"talmor", "https://land.example/", UIKit::NavigationType::kLinkClicked, false, "link https://land.example/"},
    };
    for (const auto& c : cases)
    {
        controller.setRichMediaStandard(c.standard);
        heard.clear();
        EXPECT_EQ(web->PageRequests({c.url, std::string(), c.navigation}), c.loads) << c.url;
        EXPECT_EQ(heard, *c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>()) << c.url;
    }
}

TEST(MraidPageScriptTest, PropertiesStatesAndListeners)
{
    Page page;
    page.Run(bml::ads::mraidPageScript());
    page.Run("mraid.addEventListener('error', record('error'));"
             "mraid.addEventListener('stateChange', record('state'));");
    struct Case
    {
        const char* script;
        const char* heard;
    } cases[] = {
        {"mraid.setResizeProperties({width: 40, height: 60})",
         "error(Value of property width<40> is not valid type.,setResizeProperties)"},
        {"mraid.resize()", "error(Resize properties are not set,resize)"},
        {"mraid.setExpandProperties({depth: 3})", "error(Invalid property specified - depth.,setExpandProperties)"},
        // Names an object inherits are no rules and no events.
        {"mraid.setExpandProperties({toString: 1})", "error(Invalid property specified - toString.,setExpandProperties)"},
        {"mraid.removeEventListener('constructor', function(){})",
         "error(No listeners currently registered for event,removeEventListener)"},
        {"mraid.addEventListener('tick', function(){})", "error(Unknown event: tick,addEventListener)"},
        {"mraid.removeEventListener('sizeChange', function(){})",
         "error(No listeners currently registered for event,removeEventListener)"},
        {"mraid.open()", "error(URL is required.,open)"},
        {"mraidbridge.fireChangeEvent({state: 'default'})", ""},
        {"mraidbridge.fireChangeEvent({state: 'expanded'})", "state(expanded)"},
        {"mraid.expand('https://x')", "error(Ad is already expanded,expand)"},
        {"mraid.resize()", "error(Ad is in expanded state,resize)"},
        {"mraid.storePicture('u')", "error(storePicture is not supported,storePicture)"},
        {"mraid.createCalendarEvent({})", "error(createCalendarEvent is not supported,createCalendarEvent)"},
        {"mraid.setOrientationProperties({})", "error(setOrientationProperties not supported,setOrientationProperties)"},
        {"mraid.addEventListener('ready')", "error(Both event and listener are required.,addEventListener)"},
        {"mraid.removeEventListener()", "error(Must specify an event.,removeEventListener)"},
        {"mraidbridge.fireChangeEvent({state: 'hidden'})", "state(hidden)"},
        {"mraid.close()", "error(Ad is already hidden,close)"},
    };
    for (const Case& c : cases)
    {
        page.Run("heard = [];");
        page.Run(c.script);
        EXPECT_EQ(page.Run("heard.join('|')"), c.heard) << c.script;
    }
    EXPECT_EQ(page.Run("document.requests.length"), "0");

    // Listeners are keyed by their text: one whose source equals one already added is not
    // added again, and any function of that text removes it.
    page.Run("heard = []; var count = 0;"
             "var make = function () { return function tick() { count++; }; };"
             "var first = make(), second = make(), other = function tock() { count += 10; };"
             "mraid.addEventListener('ready', first); mraid.addEventListener('ready', second);"
             "mraid.addEventListener('ready', other); mraidbridge.fireReadyEvent();");
    EXPECT_EQ(page.Run("count"), "11");
    page.Run("mraid.removeEventListener('ready', make()); mraidbridge.fireReadyEvent();");
    EXPECT_EQ(page.Run("count"), "21");

    // Each member of a change goes to the handler of its name: a member without one ends the
    // change there.
    EXPECT_EQ(page.Run("var outcome; try { mraidbridge.fireChangeEvent({unknown: 1, viewable: true}); outcome = 'done'; }"
                       " catch (e) { outcome = 'stopped'; } outcome + ' ' + mraid.isViewable()"),
              "stopped false");

    // maxSize feeds the expand size until the page sets one.
    page.Run("mraidbridge.fireChangeEvent({maxSize: {width: 800, height: 600}});");
    EXPECT_EQ(page.Run("mraid.getExpandProperties().width"), "800");
    page.Run("mraid.setExpandProperties({width: 300, useCustomClose: true});"
             "mraidbridge.fireChangeEvent({maxSize: {width: 900, height: 700}});");
    EXPECT_EQ(page.Run("mraid.getExpandProperties().width + ' ' + mraid.getExpandProperties().height"), "300 600");
    page.Run(
        "mraidbridge.fireChangeEvent({state: 'default'});"
        "mraid.setResizeProperties({width: 100, height: 50, offsetX: 5, offsetY: 6, customClosePosition: 'center'});"
        "mraid.resize(); mraid.expand('https://a.example/p?q=1');");
    EXPECT_EQ(page.Run("document.requests.join('|')"),
              "js-call:resize?width=100&height=50&offsetX=5&offsetY=6&customClosePosition=center&allowOffscreen=true|"
              "js-call:expand?url=https%3A%2F%2Fa.example%2Fp%3Fq%3D1&width=300&height=600&useCustomClose=true");

    // A listener that throws ends its broadcast, silently; size changes reach their listeners,
    // and custom close and videos go to the bridge.
    Page fresh;
    fresh.Run(bml::ads::mraidPageScript());
    fresh.Run("var calls = 0;"
              "mraid.addEventListener('ready', function first() { calls++; throw new Error('listener'); });"
              "mraid.addEventListener('ready', function second() { calls += 10; });"
              "mraid.addEventListener('error', record('error'));"
              "mraid.addEventListener('sizeChange', record('size'));");
    fresh.Run("mraidbridge.fireReadyEvent();");
    EXPECT_EQ(fresh.Run("calls"), "1");
    fresh.Run("mraidbridge.fireChangeEvent({currentPosition: {x: 1, y: 2, width: 30, height: 40}});"
              "mraid.useCustomClose(true); mraid.playVideo('https://v.example/a b.mp4');");
    EXPECT_EQ(fresh.Run("heard.join('|')"), "size(30,40)");
    EXPECT_EQ(fresh.Run("String(mraid.getExpandProperties().useCustomClose)"), "true");
    EXPECT_EQ(fresh.Run("document.requests.join('|')"),
              "js-call:useCustomClose?useCustomClose=true|js-call:playVideo?url=https%3A%2F%2Fv.example%2Fa%20b.mp4");

    // Open and close go to the bridge; removing an event without naming a listener removes
    // all of its listeners.
    Page bridged;
    bridged.Run(bml::ads::mraidPageScript());
    bridged.Run("mraid.addEventListener('viewableChange', function a(v) { heard.push('a(' + v + ')'); });"
                "mraid.addEventListener('viewableChange', function b(v) { heard.push('b(' + v + ')'); });"
                "mraidbridge.fireChangeEvent({viewable: true});"
                "mraid.removeEventListener('viewableChange');"
                "mraidbridge.fireChangeEvent({viewable: false});"
                "mraid.open('https://l.example/a b?c=1'); mraid.close();");
    EXPECT_EQ(bridged.Run("heard.join('|') + ' ' + mraid.isViewable()"), "a(true)|b(true) false");
    EXPECT_EQ(bridged.Run("document.requests.join('|')"),
              "js-call:open?url=https%3A%2F%2Fl.example%2Fa%20b%3Fc%3D1|js-call:close");
}

// Each property rule, the first broken one reported and nothing taken from a refused set;
// the page's starting values and what a change leaves in the default position.
TEST(MraidPageScriptTest, PropertyRulesAndStartingValues)
{
    Page page;
    page.Run(bml::ads::mraidPageScript());
    EXPECT_EQ(page.Run("var e = mraid.getExpandProperties(), r = mraid.getResizeProperties(),"
                       " o = mraid.getOrientationProperties(), s = mraid.getScreenSize(), m = mraid.getMaxSize();"
                       "[mraid.getVersion(), mraid.getState(), mraid.getPlacementType(), mraid.isViewable(),"
                       " e.width, e.height, e.useCustomClose, e.isModal, r.width, r.height, r.offsetX, r.offsetY,"
                       " r.customClosePosition, r.allowOffscreen, o.allowOrientationChange, o.forceOrientation,"
                       " s.width, s.height, m.width, m.height, mraid.getCurrentPosition().width,"
                       " mraid.getDefaultPosition().width, mraid.supports('sms')].join(' ')"),
              "2.0 loading unknown false -1 -1 false true -1 -1 -1 -1 top-right true false none -1 -1 0 0 0  ");
    page.Run("mraid.addEventListener('error', record('error'));");
    struct Case
    {
        const char* set;
        const char* heard; // empty: accepted
    } cases[] = {
        {"setExpandProperties({width: -1})", "error(Value of property width<-1> is not valid type.,setExpandProperties)"},
        {"setExpandProperties({height: '20'})", "error(Value of property height<20> is not valid type.,setExpandProperties)"},
        {"setExpandProperties({width: NaN})", "error(Value of property width<NaN> is not valid type.,setExpandProperties)"},
        {"setExpandProperties({useCustomClose: 1})",
         "error(Value of property useCustomClose<1> is not valid type.,setExpandProperties)"},
        {"setExpandProperties({isModal: 'true'})",
         "error(Value of property isModal<true> is not valid type.,setExpandProperties)"},
        // The first broken rule is the one reported.
        {"setExpandProperties({width: 10, depth: 1, height: -5})",
         "error(Invalid property specified - depth.,setExpandProperties)"},
        {"setResizeProperties({width: 50, height: 49})",
         "error(Value of property height<49> is not valid type.,setResizeProperties)"},
        {"setResizeProperties({offsetX: NaN})", "error(Value of property offsetX<NaN> is not valid type.,setResizeProperties)"},
        {"setResizeProperties({offsetY: 'x'})", "error(Value of property offsetY<x> is not valid type.,setResizeProperties)"},
        {"setResizeProperties({allowOffscreen: 0})",
         "error(Value of property allowOffscreen<0> is not valid type.,setResizeProperties)"},
        {"setResizeProperties({customClosePosition: 3})",
         "error(Value of property customClosePosition<3> is not valid type.,setResizeProperties)"},
        {"setResizeProperties({isModal: true})", "error(Invalid property specified - isModal.,setResizeProperties)"},
        {"setExpandProperties({width: 0, height: 0, useCustomClose: true, isModal: false})", ""},
        {"setResizeProperties({width: 50, height: 50, offsetX: -10, offsetY: -20, customClosePosition: 'center',"
         " allowOffscreen: false})",
         ""},
    };
    for (const Case& c : cases)
    {
        page.Run("heard = [];");
        page.Run(std::string("mraid.") + c.set);
        EXPECT_EQ(page.Run("heard.join('|')"), c.heard) << c.set;
    }
    // Only the accepted sets were taken, and isModal is never copied.
    EXPECT_EQ(page.Run("var e = mraid.getExpandProperties(), r = mraid.getResizeProperties();"
                       "[e.width, e.height, e.useCustomClose, e.isModal, r.width, r.height, r.offsetX, r.offsetY,"
                       " r.customClosePosition, r.allowOffscreen].join(' ')"),
              "0 0 true true 50 50 -10 -20 center false");

    // The default position is the first one with a width; features are looked up by name.
    page.Run("mraidbridge.fireChangeEvent({currentPosition: {x: 0, y: 0, width: 0, height: 0}});"
             "mraidbridge.fireChangeEvent({currentPosition: {x: 5, y: 6, width: 320, height: 50}});"
             "mraidbridge.fireChangeEvent({currentPosition: {x: 0, y: 0, width: 480, height: 320}});"
             "mraidbridge.fireChangeEvent({support: {sms: false, inlineVideo: true}});");
    EXPECT_EQ(page.Run("var d = mraid.getDefaultPosition();"
                       "[d.x, d.y, d.width, d.height, mraid.supports('sms'), mraid.supports('inlineVideo')].join(' ')"),
              "5 6 320 50 false true");
}

TEST_F(AdWebViewTest, TheBrowserHandsOtherApplicationsTheirLinksAndActsOnTheGivenLink)
{
    // Alerts stay up until the test answers them.
    auto presenter = std::make_shared<UIKit::HeadlessAlertPresenter>();
    presenter->SetResponder([](const UIKit::AlertView&) { return -1; });
    auto previousPresenter = UIKit::InstallAlertPresenter(presenter);
    ShownScreen screen;
    UIKit::View& rootView = screen.rootView;
    int hidden = 0;
    lang::Ptr<bml::ads::EmbeddedBrowser> browser = PresentedBrowser(hidden, "example.com");
    Play(0.35);
    Spin();
    ASSERT_EQ(rootView.GetSubviews().size(), 1u);
    UIKit::View* const browserView = rootView.GetSubviews()[0];
    // The toolbar above the page; it holds close, the spinner, refresh, back, forward and action.
    ASSERT_EQ(browserView->GetSubviews().size(), 2u);
    auto* webView = dynamic_cast<UIKit::WebView*>(browserView->GetSubviews()[1]);
    ASSERT_NE(webView, nullptr);
    EXPECT_EQ(webView->GetRequestedURL(), "http://example.com");
    ScriptedWebPage& page = *static_cast<ScriptedWebPage*>(webView->GetPage());
    EXPECT_EQ(page.URL(), "http://example.com");
    UIKit::View* toolbar = browserView->GetSubviews()[0];
    ASSERT_EQ(toolbar->GetSubviews().size(), 6u);
    auto* spinner = dynamic_cast<UIKit::ActivityIndicatorView*>(toolbar->GetSubviews()[1]);
    ASSERT_NE(spinner, nullptr);
    const auto button = [&](size_t index) -> UIKit::WebButton&
    { return *dynamic_cast<UIKit::WebButton*>(toolbar->GetSubviews().at(index)); };
    for (size_t index : {0u, 2u, 3u, 4u, 5u})
        ASSERT_NE(dynamic_cast<UIKit::WebButton*>(toolbar->GetSubviews()[index]), nullptr) << index;
    UIKit::WebButton& back = button(3);
    UIKit::WebButton& forward = button(4);
    UIKit::WebButton& action = button(5);
    // A black bar that spans the browser's width; a page that fills the rest and finds
    // phone numbers.
    EXPECT_EQ(toolbar->GetBackgroundColor(), UIKit::Color::Black());
    EXPECT_EQ(toolbar->GetAutoresizingMask(),
              uint32_t{UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleRightMargin});
    EXPECT_EQ(webView->GetAutoresizingMask(),
              uint32_t{UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight});
    EXPECT_TRUE(webView->ScalesPageToFit());
    EXPECT_TRUE(webView->DetectsPhoneNumbers());
    EXPECT_EQ(spinner->GetStyle(), 1); // white
    EXPECT_EQ(spinner->GetFrame().origin.x, button(2).GetFrame().origin.x - 40.0f);
    EXPECT_FALSE(spinner->IsAnimating());
    EXPECT_TRUE(spinner->IsHidden());
    EXPECT_FALSE(back.IsUserInteractionEnabled());

    // It shows and runs while a load is pending; a cancelled one ends too.
    engine->sites["https://slow.example/"].hangs = true;
    EXPECT_TRUE(page.ClickLink("https://slow.example/"));
    Spin();
    EXPECT_TRUE(spinner->IsAnimating());
    EXPECT_FALSE(spinner->IsHidden());
    EXPECT_TRUE(page.ClickLink("https://example.com/next"));
    Spin();
    EXPECT_FALSE(spinner->IsAnimating());
    EXPECT_TRUE(spinner->IsHidden());
    EXPECT_EQ(page.URL(), "https://example.com/next");
    EXPECT_TRUE(back.IsUserInteractionEnabled());
    EXPECT_FALSE(forward.IsUserInteractionEnabled());
    EXPECT_TRUE(opener->opened.empty());
    // Back and forward walk the pages seen and follow the toolbar's state.
    back.SendAction();
    Spin();
    EXPECT_EQ(page.URL(), "http://example.com");
    EXPECT_FALSE(back.IsUserInteractionEnabled());
    EXPECT_TRUE(forward.IsUserInteractionEnabled());
    forward.SendAction();
    Spin();
    EXPECT_EQ(page.URL(), "https://example.com/next");
    EXPECT_TRUE(back.IsUserInteractionEnabled());
    // Refresh loads the page on screen again; it is no new step back.
    const int loadsBefore = page.loads;
    button(2).SendAction();
    Spin();
    EXPECT_EQ(page.loads, loadsBefore + 1);
    EXPECT_EQ(page.URL(), "https://example.com/next");
    EXPECT_FALSE(forward.IsUserInteractionEnabled());
    back.SendAction();
    Spin();
    EXPECT_EQ(page.URL(), "http://example.com");
    forward.SendAction();
    Spin();

    // "Copy link" and "Open in Safari" take the link as given, not the page on screen.
    const auto chooseAction = [&](int index)
    {
        const size_t before = presenter->GetWaiting().size();
        action.SendAction();
        Spin();
        ASSERT_EQ(presenter->GetWaiting().size(), before + 1);
        const std::shared_ptr<UIKit::AlertView> sheet = presenter->GetWaiting().back();
        EXPECT_EQ(sheet->GetButtonTitles(), std::vector<std::string>({"Open in Safari", "Copy link", "Cancel"}));
        sheet->DismissWithClickedButtonIndex(index);
    };
    chooseAction(1);
    EXPECT_EQ(UIKit::Pasteboard::General().GetString(), "example.com");
    chooseAction(2); // cancel: nothing
    EXPECT_TRUE(opener->opened.empty());
    chooseAction(0); // the system has nothing to open for a text without a scheme
    EXPECT_EQ(opener->asked, std::vector<std::string>({"example.com"}));
    EXPECT_TRUE(opener->opened.empty());
    browser->load("http://example.com");
    Spin();
    EXPECT_TRUE(page.ClickLink("https://example.com/next"));
    Spin();
    chooseAction(0);
    EXPECT_EQ(opener->opened, std::vector<std::string>({"http://example.com"}));
    EXPECT_EQ(action.GetImage(true), bml::ads::AdsUtils::pathToImage("ads_browser_open_in_browser_down"));

    // Two failures while the first alert is up show one alert; the failed loads are done.
    const auto errorsShown = [&] {
        size_t errors = 0;
        for (const auto& shown : presenter->GetShown())
            errors += shown.title == "Error" ? 1 : 0;
        return errors;
    };
    EXPECT_TRUE(page.ClickLink("https://unknown.example/a"));
    Spin();
    EXPECT_EQ(errorsShown(), 1u);
    EXPECT_TRUE(page.ClickLink("https://unknown.example/b"));
    Spin();
    EXPECT_EQ(errorsShown(), 1u);
    EXPECT_FALSE(spinner->IsAnimating());
    EXPECT_TRUE(spinner->IsHidden());
    // Once the user closes it, the next failure shows another.
    ASSERT_FALSE(presenter->GetWaiting().empty());
    ASSERT_EQ(presenter->GetWaiting().back()->GetTitle(), "Error");
    presenter->GetWaiting().back()->DismissWithClickedButtonIndex(0);
    EXPECT_TRUE(page.ClickLink("https://unknown.example/c"));
    Spin();
    EXPECT_EQ(errorsShown(), 2u);

    // A scheme no application takes goes to the page engine; one that an application
    // takes leaves the browser, and the owner hears of it once the browser has gone.
    EXPECT_TRUE(page.ClickLink("nothing://here"));
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(page.ClickLink("myapp://buy?item=1"));
    EXPECT_EQ(opener->opened.back(), "myapp://buy?item=1");
    EXPECT_EQ(hidden, 0); // still fading out
    Play(0.35);
    EXPECT_EQ(hidden, 1);
    EXPECT_TRUE(rootView.GetSubviews().empty());

    UIKit::InstallAlertPresenter(previousPresenter);
}

TEST_F(AdWebViewTest, TheBrowserCrossDissolvesAndACloseWhileItAppearsWaitsForIt)
{
    ShownScreen screen;
    UIKit::View& rootView = screen.rootView;
    int hidden = 0;
    lang::Ptr<bml::ads::EmbeddedBrowser> browser = PresentedBrowser(hidden);
    ASSERT_EQ(rootView.GetSubviews().size(), 1u);
    UIKit::View& view = *rootView.GetSubviews()[0];
    EXPECT_FLOAT_EQ(view.GetAlpha(), 0.0f);
    Play(0.15);
    EXPECT_GT(view.GetAlpha(), 0.0f);
    EXPECT_LT(view.GetAlpha(), 1.0f);

    // Close tapped halfway in: the browser first finishes coming in, then leaves.
    auto& close = dynamic_cast<UIKit::WebButton&>(*view.GetSubviews().at(0)->GetSubviews().at(0));
    close.SendAction();
    const float halfway = view.GetAlpha();
    Play(0.1);
    EXPECT_GT(view.GetAlpha(), halfway);
    EXPECT_EQ(hidden, 0);
    Play(0.1); // fully in at 0.3 s; the fade out starts there
    Play(0.1);
    EXPECT_LT(view.GetAlpha(), 1.0f);
    EXPECT_EQ(view.GetSuperview(), &rootView);
    EXPECT_EQ(hidden, 0);
    Play(0.25);
    EXPECT_EQ(view.GetSuperview(), nullptr);
    EXPECT_EQ(hidden, 1);
    EXPECT_FLOAT_EQ(view.GetAlpha(), 1.0f);

    // Shown again, it follows a change of the screen's size and lays its bar out anew.
    browser->present();
    Play(0.35);
    EXPECT_FLOAT_EQ(view.GetAlpha(), 1.0f);
    const UIKit::Rect screenFrame = rootView.GetFrame();
    rootView.SetFrame(UIKit::MakeRect(0, 0, screenFrame.size.width + 88, screenFrame.size.height));
    Spin();
    EXPECT_EQ(view.GetFrame().size.width, screenFrame.size.width + 88);
    UIKit::View& bar = *view.GetSubviews().at(0);
    EXPECT_EQ(bar.GetFrame().size.width, screenFrame.size.width + 88);
    EXPECT_EQ(bar.GetSubviews().back()->GetFrame().origin.x, screenFrame.size.width + 88 - 45) << "the action button";
    // The bar over the page; from the right edge the buttons stand 45 points apart, the spinner
    // 40 left of refresh, and close alone at the left.
    const float w = screenFrame.size.width + 88;
    const float h = view.GetBounds().size.height;
    EXPECT_EQ(bar.GetFrame(), UIKit::MakeRect(0, 0, w, 44));
    EXPECT_EQ(view.GetSubviews().at(1)->GetFrame(), UIKit::MakeRect(0, 44, w, h - 44));
    const float left[] = {15, w - 220, w - 180, w - 135, w - 90, w - 45}; // close, spinner, refresh, back, forward, action
    ASSERT_EQ(bar.GetSubviews().size(), std::size(left));
    for (size_t i = 0; i < std::size(left); ++i)
        EXPECT_EQ(bar.GetSubviews()[i]->GetFrame(), UIKit::MakeRect(left[i], 7, 30, 30)) << i;
    rootView.SetFrame(screenFrame);
    Spin();
    // A close once it is in fades it straight out.
    close.SendAction();
    Play(0.35);
    EXPECT_EQ(view.GetSuperview(), nullptr);
    EXPECT_EQ(hidden, 2);
}

// The screen holds a shown browser: an owner that drops it leaves it up, and closing it takes
// it away without a call to the owner that is gone.
TEST_F(AdWebViewTest, ABrowserDroppedWhileShownStaysUpUntilItIsClosed)
{
    ShownScreen screen;
    UIKit::View& rootView = screen.rootView;
    int hidden = 0;
    lang::Ptr<bml::ads::EmbeddedBrowser> browser = PresentedBrowser(hidden);
    Play(0.35);
    ASSERT_EQ(rootView.GetSubviews().size(), 1u);
    UIKit::View& view = *rootView.GetSubviews()[0];
    browser = nullptr;
    Spin();
    ASSERT_EQ(rootView.GetSubviews().size(), 1u);
    EXPECT_EQ(rootView.GetSubviews()[0], &view);
    EXPECT_FLOAT_EQ(view.GetAlpha(), 1.0f);
    // Its own close button still works.
    dynamic_cast<UIKit::WebButton&>(*view.GetSubviews().at(0)->GetSubviews().at(0)).SendAction();
    Play(0.35);
    EXPECT_TRUE(rootView.GetSubviews().empty());
    EXPECT_EQ(hidden, 0);

    // One dropped while shown and never closed goes with the application.
    lang::Ptr<bml::ads::EmbeddedBrowser> second = PresentedBrowser(hidden);
    Play(0.35);
    second = nullptr;
    EXPECT_EQ(rootView.GetSubviews().size(), 1u);
}

// The browser turns only between the two landscape orientations, with the status bar hidden.
TEST(BrowserControllerTest, TheBrowserStaysInLandscape)
{
    using Browser = bml::ads::BrowserController;
    EXPECT_EQ(Browser::supportedInterfaceOrientations(),
              UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft) |
                  UIKit::OrientationMask(UIKit::kOrientationLandscapeRight));
    const std::pair<int, bool> cases[] = {{UIKit::kOrientationPortrait, false},
                                          {UIKit::kOrientationPortraitUpsideDown, false},
                                          {UIKit::kOrientationLandscapeLeft, true},
                                          {UIKit::kOrientationLandscapeRight, true}};
    for (const auto& [orientation, turns] : cases)
        EXPECT_EQ(Browser::shouldAutorotateToInterfaceOrientation(orientation), turns) << orientation;
    EXPECT_TRUE(Browser::shouldAutorotate());
    EXPECT_TRUE(Browser::prefersStatusBarHidden());
}

// A cancelled load and an interrupted frame load stay quiet, each only in its own domain;
// any other failure shows the error alert.
TEST_F(AdWebViewTest, TheBrowserShowsEveryLoadErrorButACancelOrAnInterruptedFrame)
{
    auto presenter = std::make_shared<UIKit::HeadlessAlertPresenter>();
    presenter->SetResponder([](const UIKit::AlertView&) { return -1; });
    auto previousPresenter = UIKit::InstallAlertPresenter(presenter);
    ShownScreen screen;
    lang::Ptr<bml::ads::EmbeddedBrowser> browser(new bml::ads::EmbeddedBrowser({}));
    browser->load("http://example.com");
    browser->present();
    Play(0.35);
    Spin();
    ASSERT_EQ(screen.rootView.GetSubviews().size(), 1u);
    auto* webView = dynamic_cast<UIKit::WebView*>(screen.rootView.GetSubviews()[0]->GetSubviews().at(1));
    ASSERT_NE(webView, nullptr);

    struct Case
    {
        int code;
        const char* domain;
        bool alert;
    };
    const Case cases[] = {
        {UIKit::kWebErrorCancelled, UIKit::kURLErrorDomain, false},
        {UIKit::kWebKitErrorFrameLoadInterrupted, UIKit::kWebKitErrorDomain, false},
        {UIKit::kWebKitErrorFrameLoadInterrupted, UIKit::kURLErrorDomain, true},
        {UIKit::kWebErrorCancelled, UIKit::kWebKitErrorDomain, true},
        {-1003, UIKit::kURLErrorDomain, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.domain);
        const size_t before = presenter->GetWaiting().size();
        webView->ReportFailLoad(UIKit::WebError{c.code, "failed", c.domain});
        Spin();
        ASSERT_EQ(presenter->GetWaiting().size(), before + (c.alert ? 1u : 0u));
        if (c.alert)
        {
            EXPECT_EQ(presenter->GetWaiting().back()->GetTitle(), "Error");
            // The error's own description, with one button.
            EXPECT_EQ(presenter->GetWaiting().back()->GetMessage(), "failed");
            EXPECT_EQ(presenter->GetWaiting().back()->GetButtonTitles(), std::vector<std::string>({"OK"}));
            presenter->GetWaiting().back()->DismissWithClickedButtonIndex(0);
            Spin();
        }
    }
    UIKit::InstallAlertPresenter(previousPresenter);
}

} // namespace
