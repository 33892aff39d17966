// The decoders of the channel front end's calls (the scripts sent to it are in
// ChannelWebViewPageTests).

#include "external/Reels/source/channel/ChannelWebView.h"

#include <gtest/gtest.h>

namespace
{
using channel::ChannelWebView;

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
