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
    // A text whose closing quote is missing decodes to nothing, while a quote inside the text, as
    // in the next case, is kept.
    EXPECT_EQ("", ChannelWebView::parsePlaySound(p + R"(playSound("click)"));
    EXPECT_EQ(R"(a"b)", ChannelWebView::parsePlaySound(p + R"(playSound("a"b"))"));

    // The channel is what follows the slash, or the whole text when there is none; a trailing
    // slash therefore leaves an empty name.
    const std::pair<const char*, const char*> channels[] = {{"channels/abc", "abc"}, {"abc", "abc"}, {"abc/", ""}};
    for (const auto& [arg, expected] : channels)
        EXPECT_EQ(expected, ChannelWebView::parseCurrentChannel(p + "v2.setCurrentChannel(\"" + arg + "\")")) << arg;

    // The http and https addresses come back unchanged; the other two schemes decode to empty
    // text.
    const std::pair<const char*, const char*> urls[] = {{"https://a/b", "https://a/b"},
                                                        {"http://a", "http://a"},
                                                        {"file:///etc/passwd", ""},
                                                        {"javascript:alert(1)", ""}};
    for (const auto& [arg, expected] : urls)
        EXPECT_EQ(expected, ChannelWebView::parseLaunchUrl(p + "v2.launchURL(\"" + arg + "\")")) << arg;

    // Both outputs start filled to show what the decoder does with old values: the name is
    // replaced, "keep" survives beside the new "a", and "n" is left out because its value is a
    // number. The malformed call further down leaves the name at "Tap".
    std::string name = "old";
    std::map<std::string, std::string> params{{"keep", "1"}};
    ChannelWebView::parseLogEvent(p + R"(logEvent({"name":"Tap","params":{"a":"x","n":2}}))", name, params);
    EXPECT_EQ("Tap", name);
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "x"}, {"keep", "1"}}), params);
    ChannelWebView::parseLogEvent(p + "logEvent({bad)", name, params);
    EXPECT_EQ("Tap", name);

    // The js delimiter is needed because the title's )" would end a plain raw string. The title
    // also shows that a parenthesis inside the JSON does not cut the argument short.
    auto video = ChannelWebView::parseOpenVideo("g", p + R"js(v2.openVideo({"id":"v","title":"(T)"}))js", false, 2048,
                                                1536);
    EXPECT_EQ("v", video.id);
    EXPECT_EQ("(T)", video.title);
    EXPECT_TRUE(ChannelWebView::parseShare("g", p + "v2.share({oops)").id.empty());
    EXPECT_EQ("note", ChannelWebView::parseLogDebug(p + R"(v2.logDebug("note"))"));
    // The same call without "v2." is not recognised and gives empty text.
    EXPECT_EQ("", ChannelWebView::parseLogDebug(p + R"(logDebug("note"))"));
}

// Opening a video passes on the promotions switch and the reference size it is given; sharing
// one reads promotions as switched off on a 2048 x 1536 reference.
TEST(ChannelWebViewTest, VideoDecodersPassPromotionsAndTheReferenceSize)
{
    // One promotion cue point named "badge", used for both decoders so that only the switch and
    // the size differ.
    const std::string video = R"({"id":"v","cuePoints":[{"metadata":{"name":"badge"},"milliseconds":5000,)"
                              R"("name":"badge","type":"promotion"}]})";
    const std::string p = ChannelWebView::kCallPrefix;
    const channel::VideoInfo opened = ChannelWebView::parseOpenVideo("g", p + "v2.openVideo(" + video + ")", true, 1024, 768);
    EXPECT_EQ("g", opened.groupId);
    ASSERT_EQ(1u, opened.cuePoints.size());
    // Stops the test here if the entry is missing, since at() below would throw.
    ASSERT_EQ(1u, opened.promotions.count("badge"));
    EXPECT_EQ(1024, opened.promotions.at("badge").referenceWidth);
    EXPECT_EQ(768, opened.promotions.at("badge").referenceHeight);
    EXPECT_TRUE(ChannelWebView::parseOpenVideo("g", p + "v2.openVideo(" + video + ")", false, 1024, 768).cuePoints.empty());

    const channel::VideoInfo shared = ChannelWebView::parseShare("g", p + "v2.share(" + video + ")");
    EXPECT_EQ("v", shared.id);
    EXPECT_TRUE(shared.cuePoints.empty()) << "no promotion cue points in a shared video";
    // The switch removes the cue point but not the promotion entry, which still carries the
    // reference size.
    ASSERT_EQ(1u, shared.promotions.count("badge"));
    EXPECT_EQ(2048, shared.promotions.at("badge").referenceWidth);
    EXPECT_EQ(1536, shared.promotions.at("badge").referenceHeight);
}

} // namespace
