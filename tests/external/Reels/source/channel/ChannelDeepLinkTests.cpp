// Deep links: video, channel, app and group links, and the pending link.

#include "external/Reels/source/channel/ChannelDeepLinkHandler.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelSettings.h"

#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Social.h"

#include <gtest/gtest.h>

namespace
{
using channel::ChannelDeepLinkHandler;

// A social service that takes every address (with the link type set) or none.
class AppLinkSocial : public bml::Social
{
public:
    bool onOpenUrl(const std::string& url, AppLinkData* data, const std::string&) override
    {
        // Noted before the decision, so a declined address shows up too. When declining, the data
        // is left untouched.
        seen.push_back(url);
        if (!takes)
            return false;
        data->sharingType = sharingType;
        data->targetUrl = target;
        return true;
    }
    bool takes = true;
    // 1 is the type the handler accepts as a video link; the tests use 0 for an address that is
    // taken but leads nowhere.
    int sharingType = 1;
    std::string target;
    std::vector<std::string> seen;
};

TEST(ChannelDeepLinkTest, VideoLinkForms)
{
    // The two https hosts are recognised only because they are configured here; the same path on
    // another host matches nothing.
    channel::settings::setWebSite("https://reels.example", "reels.example");
    const std::string savedCloudHost = channel::settings::cloudHost();
    channel::settings::setCloudHost("https://cloud.example");
    struct Case
    {
        const char* url;
        const char* video;
        const char* group;
    };
    // A group counts only when it follows the video, with other segments allowed between and
    // after; one placed before the video is ignored. The web forms take the last path segment as
    // the video, however many segments precede it.
    const Case cases[] = {
        {"reels://reelstv/video/v1", "v1", ""},
        {"reels://reelstv/video/v1/group/g1", "v1", "g1"},
        {"reels://reelstv/video/v1/x/group/g1/more", "v1", "g1"},
        {"reels://group/g1/reelstv/video/v1", "v1", ""},
        {"reels://reelstv/channels/v9", "v9", ""},
        // The video prefix is tried first, wherever the channel prefix stands.
        {"reels://reelstv/channels/c9/reelstv/video/v2/group/g2", "v2", "g2"},
        {"https://reels.example/channels/a/b/v7", "v7", ""},
        {"https://cloud.example/channel/v8", "v8", ""},
        {"https://cloud.example/channel/1.2/x/v6", "v6", ""},
        {"https://elsewhere/x", "keep", "keep"},
    };
    for (const auto& c : cases)
    {
        // Starting from "keep" instead of empty text separates two outcomes: an address that does
        // not match leaves both values alone, while a match without a group clears the group.
        std::string video = "keep";
        std::string group = "keep";
        ChannelDeepLinkHandler::parseVideoLink(c.url, video, group);
        EXPECT_EQ(c.video, video) << c.url;
        EXPECT_EQ(c.group, group) << c.url;
    }
    channel::settings::setCloudHost(savedCloudHost);
}

TEST(ChannelDeepLinkTest, ResolvesAgainstTheCachedContent)
{
    channel::ChannelModel model("");
    model.setGroupContent("g1", R"({"content":[{"id":"v1","contentUrl":"u","title":"T"}]})", "1");
    ChannelDeepLinkHandler handler(&model);
    const bool promotions = false;

    // The video is cached, but the link names no group to look in, so the result is empty even
    // though the id could be read from the link.
    EXPECT_TRUE(handler.resolveVideoLink("reels://reelstv/video/v1", promotions, 2048, 1536).id.empty());
    auto cached = handler.resolveVideoLink("reels://reelstv/video/v1/group/g1", promotions, 2048, 1536);
    EXPECT_EQ("T", cached.title);
    EXPECT_EQ("u", cached.contentUrl);
    // A video that is not cached still comes back with its id and group. The empty contentUrl
    // tells the caller that the rest is yet to be fetched.
    auto missing = handler.resolveVideoLink("reels://reelstv/video/v2/group/g1", promotions, 2048, 1536);
    EXPECT_EQ("v2", missing.id);
    EXPECT_EQ("g1", missing.groupId);
    EXPECT_TRUE(missing.contentUrl.empty());
    // A malformed cached video reaches the caller; the same text as a pending answer does not.
    model.setGroupContent("g2", R"({"content":[{"id":"v4","contentUrl":"u","cuePoints":[{"name":5}]}]})", "1");
    EXPECT_THROW(handler.resolveVideoLink("reels://reelstv/video/v4/group/g2", promotions, 2048, 1536),
                 util::JSON::BadType);
    // Here the type error is caught inside and turned into an empty record, so an empty id is the
    // only sign of failure.
    EXPECT_TRUE(handler.parsePendingVideo("g2", R"({"id":"v4","cuePoints":[{"name":5}]})", promotions, 2048, 1536)
                    .id.empty());

    EXPECT_EQ("v3", handler.parsePendingVideo("g1", R"({"id":"v3"})", promotions, 2048, 1536).id);
    EXPECT_TRUE(handler.parsePendingVideo("g1", "oops", promotions, 2048, 1536).id.empty());
    // The valid id does not rescue the record: the bad length discards all of it.
    EXPECT_TRUE(handler.parsePendingVideo("g1", R"({"length":"x","id":"v"})", promotions, 2048, 1536).id.empty());
}

TEST(ChannelDeepLinkTest, TheSocialServiceIsAskedFirstAndTheAddressReadOnlyWhenItDeclines)
{
    // The model holds no content, so whatever id and group come back were read from the target or
    // the address, not from a cached video.
    channel::ChannelModel model("");
    AppLinkSocial social;
    // Once %2F is decoded the target ends in v5/mid/g5: v5 is taken as the video, g5 as the group,
    // and the segment between them is skipped.
    social.target = "https://x/v5%2Fmid%2Fg5";
    bml::setSocialInstance(&social);
    ChannelDeepLinkHandler handler(&model);
    const bool promotions = false;
    const char* const channelLink = "reels://reelstv/video/v1/group/g1";
    // Being taken is final: with type 0 the address is not read, though it is a valid video link.
    // Only a refusal makes the handler parse it.
    const struct
    {
        bool takes;
        int sharingType;
        const char* url;
        const char* video;
        const char* group;
    } cases[] = {
        {true, 1, "https://applink/abc", "v5", "g5"},
        {true, 1, channelLink, "v5", "g5"},  // the service's answer wins over the address
        {true, 0, channelLink, "", ""},      // taken with another type: nothing
        {false, 1, channelLink, "v1", "g1"}, // declined: the channel's own form
        {false, 1, "https://applink/abc", "", ""},
    };
    for (const auto& c : cases)
    {
        social.takes = c.takes;
        social.sharingType = c.sharingType;
        // Cleared for each row so that the check below proves the service was asked exactly once,
        // with the address unchanged.
        social.seen.clear();
        auto video = handler.resolveVideoLink(c.url, promotions, 2048, 1536);
        EXPECT_EQ(c.video, video.id) << c.url << " " << c.takes << c.sharingType;
        EXPECT_EQ(c.group, video.groupId) << c.url << " " << c.takes << c.sharingType;
        EXPECT_EQ(std::vector<std::string>{c.url}, social.seen);
    }
    // A target of fewer than three segments names no video: nothing resolves.
    social.takes = true;
    social.sharingType = 1;
    social.target = "v5%2Fg5";
    const auto shortTarget = handler.resolveVideoLink("https://applink/abc", promotions, 2048, 1536);
    EXPECT_TRUE(shortTarget.id.empty());
    EXPECT_TRUE(shortTarget.groupId.empty());
    // The service is a local of this test, so the global registration must end before it does. The
    // checks above are EXPECTs, so a failure cannot skip this line.
    bml::setSocialInstance(nullptr);
}

TEST(ChannelDeepLinkTest, GroupLinks)
{
    channel::ChannelModel model("");
    // Category c2 has a number in its content list. Storing the group raises no error; the bad
    // entry matters only when that category is resolved.
    model.setGroupContent(
        "g1", R"({"content":[],"categories":[{"id":"c1","title":"Cats","content":["a"]},{"id":"c2","content":[7]}]})",
        "1");
    ChannelDeepLinkHandler handler(&model);
    // Extra segments around the channel part are skipped, and encoded slashes are understood in
    // both upper and lower case.
    for (const char* url : {"reels://reelstv/group/g1/x/channel/c1/y", "reels://reelstv/group/g1%2Fchannel%2Fc1",
                            "reels://reelstv/group/g1%2fchannel%2fc1"})
    {
        auto category = handler.resolveCategoryLink(url);
        EXPECT_EQ("c1", category.id) << url;
        // The cached JSON names no group, so this value comes from the link.
        EXPECT_EQ("g1", category.groupId) << url;
        EXPECT_EQ("Cats", category.title) << url;
    }
    auto unknown = handler.resolveCategoryLink("reels://reelstv/group/g1/channel/c9");
    EXPECT_EQ("c9", unknown.id);
    EXPECT_EQ("g1", unknown.groupId);
    EXPECT_TRUE(unknown.title.empty());
    // A cached category that does not read is no failure: it counts as not cached.
    channel::CategoryInfo unreadable;
    // This differs from a cached video that does not read, whose error reaches the caller. Here
    // the handler falls back to the id and group from the link.
    EXPECT_NO_THROW(unreadable = handler.resolveCategoryLink("reels://reelstv/group/g1/channel/c2"));
    EXPECT_EQ("c2", unreadable.id);
    EXPECT_EQ("g1", unreadable.groupId);
    EXPECT_TRUE(unreadable.videoIds.empty());
    // A group without a channel names no category, so not even the group is returned.
    EXPECT_TRUE(handler.resolveCategoryLink("reels://reelstv/group/g1").id.empty());
}

TEST(ChannelDeepLinkTest, PendingLink)
{
    // Keeping a pending link does not involve the model, so none is given.
    ChannelDeepLinkHandler handler(nullptr);
    EXPECT_FALSE(handler.hasPendingDeepLink());
    handler.setPendingDeepLink({"reels://x", 10, 20});
    EXPECT_TRUE(handler.hasPendingDeepLink());
    EXPECT_EQ(20, handler.getPendingDeepLink().height);
    handler.clearPendingDeepLink();
    EXPECT_FALSE(handler.hasPendingDeepLink());
    // After clearing, the getter returns an empty link instead of the last one, whose width was
    // 10.
    EXPECT_EQ(0, handler.getPendingDeepLink().width);
}

} // namespace
