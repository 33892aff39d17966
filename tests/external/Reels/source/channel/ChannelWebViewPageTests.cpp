// The channel web view over the stand-in page engine: page loads and page calls reach the
// channel view, and native calls reach the page as scripts, their texts quoted, the
// start-up object built from the configuration and the model.

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelWebView.h"

#include "Basalt/source/pf/linux/ZMWebViewController.h"
#include "source/talmor/core/Configuration.h"

#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/ScriptedWebPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace
{
// SetUp registers this address with the engine and the tests load it, so both must go on using the
// same string.
const char* const kFront = "https://channel.example.com/front";

// Records notices in arrival order, one list per kind, so a test can compare a whole list at once.
// A load that worked with the title "Front" is kept as "ok Front".
class FrontListener : public channel::ChannelWebViewListener
{
public:
    void onPageLoaded(bool succeeded, const std::string& title) override
    {
        loads.push_back((succeeded ? "ok " : "failed ") + title);
    }
    int getNavigationPolicy(const std::string& url) override
    {
        links.push_back(url);
        // Zero refuses the link, which the page sees as a ClickLink that returns false.
        return 0;
    }
    void onJavaScriptCall(const std::string& call) override { calls.push_back(call); }
    std::vector<std::string> loads, links, calls;
};

// Answers one key and gives empty text for the rest. Both lookups go through get, so they cannot
// disagree.
class EmptyConfiguration : public bml::Configuration
{
public:
    EmptyConfiguration() : bml::Configuration(nullptr) {}
    std::string fetch(const std::string& key) override { return get(key); }
    // The core's thread reads what is loaded.
    std::string get(const std::string& key) const override { return key == "channel.base_url" ? "https://svc/" : ""; }
};

class ChannelWebViewPageTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        // The braces hold the page title, which comes back to the listener when the load ends.
        engine->sites[kFront] = {"Front"};
        UIKit::InstallPageEngine(engine);
    }
    void TearDown() override
    {
        // The engine is taken out before the base fixture is torn down, the reverse of SetUp, so
        // this test's engine does not stay installed for the next one.
        UIKit::InstallPageEngine(nullptr);
        HeadlessAppTest::TearDown();
    }
    // A web view with the front end loaded.
    ScriptedWebPage& Front(lang::Ptr<channel::ChannelWebView>& view)
    {
        // The view goes into the caller's pointer so that it outlives this function; the page
        // reference returned below belongs to the engine. Pump has to run before the page is used,
        // since it lets the load finish.
        view = new channel::ChannelWebView(0, 0, 640, 960, &listener);
        view->loadUrl(kFront);
        Pump();
        return *engine->pages.back();
    }
    // The last script the page was given, as native code wrote it (scripts run wrapped for
    // the page's next turn).
    static std::string LastSent(const ScriptedWebPage& page)
    {
        if (page.Evaluated().empty())
            return "(none)";
        const std::string& last = page.Evaluated().back();
        // Filling the template with a marker byte shows where the script sits, so the wrapper's
        // text need not be repeated here. If the filled template were A, marker, BC, then head is
        // "A", tail is "BC", and "Ashow()BC" comes back as "show()".
        const std::string wrapped = pf::bridge::fillTemplate(pf::bridge::kAsyncWrapper, "\x01");
        const size_t hole = wrapped.find('\x01');
        const std::string head = wrapped.substr(0, hole), tail = wrapped.substr(hole + 1);
        // The length test must come first: the sizes are unsigned, so for a short script the
        // subtraction would wrap and compare would throw. It also keeps head and tail from
        // matching overlapping text. A mismatch is returned with its script, so the failed
        // expectation prints it.
        if (last.size() < head.size() + tail.size() || last.compare(0, head.size(), head) != 0 ||
            last.compare(last.size() - tail.size(), tail.size(), tail) != 0)
            return "(not wrapped) " + last;
        return last.substr(head.size(), last.size() - head.size() - tail.size());
    }
    std::shared_ptr<ScriptedPageEngine> engine = std::make_shared<ScriptedPageEngine>();
    FrontListener listener;
};

TEST_F(ChannelWebViewPageTest, ScriptsQuoteTheirTexts)
{
    lang::Ptr<channel::ChannelWebView> view;
    ScriptedWebPage& page = Front(view);
    // Each row pairs a native call with the exact script it must produce. In the second row the
    // text holds quotes that would end the argument early and start another call; both must arrive
    // as \" inside one argument. An empty group still sends its "groupId" key.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { view->onVideoWatched("abc", 1); }, R"(Talmor.Front.Channel.API.onVideoWatched("abc", 1))"},
        {[&] { view->onVideoWatched("a\");evil(\"", 0); }, R"(Talmor.Front.Channel.API.onVideoWatched("a\");evil(\"", 0))"},
        {[&] { view->onAccessTokenUpdated("t\"x"); }, R"(Talmor.Front.Channel.API.onAccessTokenUpdated("t\"x"))"},
        {[&] { view->onActivated(false); }, "Talmor.Front.Channel.API.onActivated(false)"},
        {[&] { view->onVideoPlayerError(4); }, "Talmor.Front.Channel.API.onVideoPlayerError(4)"},
        {[&] { view->openDefaultView(""); }, R"(Talmor.Front.Channel.API.v2.openDefaultView({"groupId":""}))"},
        {[&] { view->openChannel("c", "g"); }, R"(Talmor.Front.Channel.API.openChannel({"channelId":"c","groupId":"g"}))"},
        {[&] { view->onBackKeyUp(); }, "Talmor.Front.Channel.API.onBackKeyUp()"},
        {[&] { view->show(); }, "Talmor.Front.Channel.API.show()"},
        {[&] { view->dim(); }, "Talmor.Front.Channel.API.dim()"},
        {[&] { view->reloadData(); }, "Talmor.Front.Channel.API.reloadData()"},
        {[&] { view->showBackButton(); }, "Talmor.Front.Channel.API.showBackButton()"},
    };
    for (const auto& [send, expected] : cases)
    {
        // Nothing is pumped between the call and the check, so each script must have reached the
        // page by the time the call returns.
        send();
        EXPECT_EQ(expected, LastSent(page));
    }
}

TEST_F(ChannelWebViewPageTest, TheStartUpObject)
{
    lang::Ptr<channel::ChannelWebView> view;
    ScriptedWebPage& page = Front(view);
    // Declared before config, which is given its address, so that it is destroyed after it.
    EmptyConfiguration configuration;
    channel::ChannelConfig config(&configuration);
    channel::ChannelModel model("");
    view->onInitialized(config, model, "1350747588", "tok", "cid", "g");
    EXPECT_EQ(R"(Talmor.Front.Channel.API.v2.onInitialized({"accessToken":"tok","clientId":"cid","groupId":"g",)"
              R"("lastOpenedTimestamp":"1350747588","platformVersion":"3.1","url":"https:\/\/svc\/","watchedVideos":{}}))",
              LastSent(page));

    bool first = false;
    // The mark is made under "g", the same group that is passed to onInitialized below.
    model.markVideoWatched("g", "v1", first);
    // This is a copy, so the new referrer counts only once setParams hands it back. It reaches the
    // page under the key "opening".
    auto params = config.getParams();
    params.referrer = "menu";
    config.setParams(params);
    view->onInitialized(config, model, "1", "t", "c", "g");
    const std::string script = LastSent(page);
    EXPECT_NE(std::string::npos, script.find(R"("opening":"menu")")) << script;
    EXPECT_NE(std::string::npos, script.find(R"("watchedVideos":{"v1":1})")) << script;
}

TEST_F(ChannelWebViewPageTest, PageAndNativeCallsCrossTheBridge)
{
    lang::Ptr<channel::ChannelWebView> view(new channel::ChannelWebView(0, 0, 640, 960, &listener));
    view->loadUrl(kFront);
    Pump();
    // An assertion, because the next line dereferences the newest page and the later steps need it
    // loaded.
    ASSERT_EQ(std::vector<std::string>{"ok Front"}, listener.loads);
    ScriptedWebPage& page = *engine->pages.back();

    page.CallNativeFunction("Talmor.Platform.Channel.ready()");
    EXPECT_EQ(std::vector<std::string>{"Talmor.Platform.Channel.ready()"}, listener.calls);
    EXPECT_FALSE(page.ClickLink("https://elsewhere.example.net/"));
    EXPECT_EQ(std::vector<std::string>{"https://elsewhere.example.net/"}, listener.links);

    view->show();
    view->onActivated(true);
    Pump(3);
    // Two scripts were sent, so the whole history is searched and not just the last entry; a
    // substring match makes stripping the wrapper unnecessary.
    const auto sent = [&](const std::string& script) { // scripts run wrapped for the page's next turn
        for (const auto& evaluated : page.Evaluated())
            if (evaluated.find(script) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(sent("Talmor.Front.Channel.API.show()"));
    EXPECT_TRUE(sent("Talmor.Front.Channel.API.onActivated(true)"));
    EXPECT_FALSE(sent("Talmor.Front.Channel.API.dim()"));

    // Without a listener a link is refused and calls go nowhere.
    lang::Ptr<channel::ChannelWebView> alone(new channel::ChannelWebView(0, 0, 640, 960, nullptr));
    EXPECT_EQ(0, alone->getNavigationPolicy("https://elsewhere.example.net/"));
    alone->onJavaScriptCall("Talmor.Platform.Channel.ready()");
    // Still the one call from the page above: the second view has no link to this listener.
    EXPECT_EQ(1u, listener.calls.size());
}

// The three notices are operations of the channel web view itself: a derived view hears
// the page's links and calls before the listener does.
class DecidingWebView : public channel::ChannelWebView
{
public:
    using ChannelWebView::ChannelWebView;
    // Answers without calling the base method, so the listener never learns of the link and its
    // list stays empty.
    int getNavigationPolicy(const std::string& url) override
    {
        heard.push_back("link " + url);
        return 1;
    }
    void onJavaScriptCall(const std::string& call) override
    {
        heard.push_back("call " + call);
        // The base method is what passes the call on to the listener; without this line the call
        // would stop here.
        ChannelWebView::onJavaScriptCall(call);
    }
    std::vector<std::string> heard;
};

TEST_F(ChannelWebViewPageTest, ADerivedViewHearsLinksAndCalls)
{
    lang::Ptr<DecidingWebView> view(new DecidingWebView(0, 0, 640, 960, &listener));
    view->loadUrl(kFront);
    Pump();
    ScriptedWebPage& page = *engine->pages.back();
    page.CallNativeFunction("Talmor.Platform.Channel.close()");
    EXPECT_TRUE(page.ClickLink("https://elsewhere.example.net/"));
    // One list holds both kinds, so their order is checked too. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{"call Talmor.Platform.Channel.close()", "link https://elsewhere.example.net/"}),
              view->heard);
    EXPECT_EQ(std::vector<std::string>{"Talmor.Platform.Channel.close()"}, listener.calls);
    EXPECT_TRUE(listener.links.empty());
}

} // namespace
