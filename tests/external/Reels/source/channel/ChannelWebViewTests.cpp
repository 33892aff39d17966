// Script texts sent to the channel front end and the decoders of its calls.

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelWebView.h"

#include "source/talmor/core/Configuration.h"

#include <gtest/gtest.h>

namespace
{
using channel::ChannelWebView;

class EmptyConfiguration : public bml::Configuration
{
public:
    EmptyConfiguration() : bml::Configuration(nullptr) {}
    std::string fetch(const std::string& key) override { return get(key); }
    // The core's thread reads what is loaded.
    std::string get(const std::string& key) const override { return key == "channel.base_url" ? "https://svc/" : ""; }
};

TEST(ChannelWebViewTest, ScriptsQuoteTheirTexts)
{
    EXPECT_EQ(R"(Talmor.Front.Channel.API.onVideoWatched("abc", 1))", ChannelWebView::videoWatchedScript("abc", 1));
    EXPECT_EQ(R"(Talmor.Front.Channel.API.onVideoWatched("a\");evil(\"", 0))",
              ChannelWebView::videoWatchedScript("a\");evil(\"", 0));
    EXPECT_EQ(R"(Talmor.Front.Channel.API.onAccessTokenUpdated("t\"x"))", ChannelWebView::accessTokenScript("t\"x"));
    EXPECT_EQ("Talmor.Front.Channel.API.onActivated(false)", ChannelWebView::activatedScript(false));
    EXPECT_EQ("Talmor.Front.Channel.API.onVideoPlayerError(4)", ChannelWebView::videoPlayerErrorScript(4));
    EXPECT_EQ(R"(Talmor.Front.Channel.API.v2.openDefaultView({"groupId":""}))",
              ChannelWebView::openDefaultViewScript(""));
    EXPECT_EQ(R"(Talmor.Front.Channel.API.openChannel({"channelId":"c","groupId":"g"}))",
              ChannelWebView::openChannelScript("c", "g"));
}

TEST(ChannelWebViewTest, StartUpObject)
{
    EmptyConfiguration configuration;
    channel::ChannelConfig config(&configuration);
    channel::ChannelModel model("");
    EXPECT_EQ(R"(Talmor.Front.Channel.API.v2.onInitialized({"accessToken":"tok","clientId":"cid","groupId":"g",)"
              R"("lastOpenedTimestamp":"1350747588","platformVersion":"3.1","url":"https:\/\/svc\/","watchedVideos":{}}))",
              ChannelWebView::initializedScript(config, model, "1350747588", "tok", "cid", "g"));

    bool first = false;
    model.markVideoWatched("g", "v1", first);
    auto params = config.getParams();
    params.referrer = "menu";
    config.setParams(params);
    const std::string script = ChannelWebView::initializedScript(config, model, "1", "t", "c", "g");
    EXPECT_NE(std::string::npos, script.find(R"("opening":"menu")"));
    EXPECT_NE(std::string::npos, script.find(R"("watchedVideos":{"v1":1})"));
}

TEST(ChannelWebViewTest, CallDecoders)
{
    const std::string p = ChannelWebView::kCallPrefix;
    EXPECT_EQ("click", ChannelWebView::parsePlaySound(p + R"(playSound("click"))"));
    EXPECT_EQ("", ChannelWebView::parsePlaySound(p + R"(playSound("click)"));
    EXPECT_EQ(R"(a"b)", ChannelWebView::parsePlaySound(p + R"(playSound("a"b"))"));

    const std::pair<const char*, const char*> channels[] = {{"channels/abc", "abc"}, {"abc", "abc"}, {"abc/", ""}};
    for (const auto& [arg, expected] : channels)
        EXPECT_EQ(expected, ChannelWebView::parseCurrentChannel(p + "v2.setCurrentChannel(\"" + arg + "\")")) << arg;

    const std::pair<const char*, const char*> urls[] = {{"https://a/b", "https://a/b"},
                                                        {"http://a", "http://a"},
                                                        {"file:///etc/passwd", ""},
                                                        {"javascript:alert(1)", ""}};
    for (const auto& [arg, expected] : urls)
        EXPECT_EQ(expected, ChannelWebView::parseLaunchUrl(p + "v2.launchURL(\"" + arg + "\")")) << arg;

    std::string name = "old";
    std::map<std::string, std::string> params{{"keep", "1"}};
    ChannelWebView::parseLogEvent(p + R"(logEvent({"name":"Tap","params":{"a":"x","n":2}}))", name, params);
    EXPECT_EQ("Tap", name);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "x"}, {"keep", "1"}}), params);
    ChannelWebView::parseLogEvent(p + "logEvent({bad)", name, params);
    EXPECT_EQ("Tap", name);

    auto video = ChannelWebView::parseOpenVideo("g", p + R"js(v2.openVideo({"id":"v","title":"(T)"}))js", false, 2048,
                                                1536);
    EXPECT_EQ("v", video.id);
    EXPECT_EQ("(T)", video.title);
    EXPECT_TRUE(ChannelWebView::parseShare("g", p + "v2.share({oops)").id.empty());
}

} // namespace
