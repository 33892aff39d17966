// The channel web view over the stand-in page engine: page loads and page calls reach the
// channel view, and native calls reach the page as scripts.

#include "external/Reels/source/channel/ChannelWebView.h"

#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/ScriptedWebPage.h"

#include <gtest/gtest.h>

namespace
{
const char* const kFront = "https://channel.example.com/front";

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
        return 0;
    }
    void onJavaScriptCall(const std::string& call) override { calls.push_back(call); }
    std::vector<std::string> loads, links, calls;
};

class ChannelWebViewPageTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        engine->sites[kFront] = {"Front"};
        UIKit::InstallPageEngine(engine);
    }
    void TearDown() override
    {
        UIKit::InstallPageEngine(nullptr);
        HeadlessAppTest::TearDown();
    }
    std::shared_ptr<ScriptedPageEngine> engine = std::make_shared<ScriptedPageEngine>();
};

TEST_F(ChannelWebViewPageTest, PageAndNativeCallsCrossTheBridge)
{
    FrontListener listener;
    lang::Ptr<channel::ChannelWebView> view(new channel::ChannelWebView(0, 0, 640, 960, &listener));
    view->loadUrl(kFront);
    Pump();
    ASSERT_EQ(std::vector<std::string>{"ok Front"}, listener.loads);
    ScriptedWebPage& page = *engine->pages.back();

    page.CallNativeFunction("Talmor.Platform.Channel.ready()");
    EXPECT_EQ(std::vector<std::string>{"Talmor.Platform.Channel.ready()"}, listener.calls);
    EXPECT_FALSE(page.ClickLink("https://elsewhere.example.net/"));
    EXPECT_EQ(std::vector<std::string>{"https://elsewhere.example.net/"}, listener.links);

    view->show();
    view->onActivated(true);
    Pump(3);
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
    EXPECT_EQ(1u, listener.calls.size());
}

} // namespace
