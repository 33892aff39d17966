// The stored channel state: time stamps, counts, cached content, watch state, ad spacing.

#include "external/Reels/source/channel/ChannelModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
using channel::ChannelModel;

class ChannelModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC", 1);
        tzset();
    }
};

TEST_F(ChannelModelTest, FreshModelIsEmpty)
{
    for (const char* stored : {"", "not json", "[1,2]", "\"text\""})
    {
        ChannelModel model(stored);
        EXPECT_EQ("1350747588", model.getLastOpenedTimestamp("g")) << stored;
        EXPECT_EQ("1350747588", model.getLastNewVideoUpdatedTimestamp("g"));
        EXPECT_EQ("1350747588", model.getLastGroupContentUpdatedTimestamp("g"));
        EXPECT_EQ(0, model.getNewVideosCount("g"));
        EXPECT_FALSE(model.hasWatchedVideos(""));
        EXPECT_EQ(1, model.getVideosUntilAd());
        // A stored value of the wrong shape is replaced, not thrown on.
        bool first = false;
        EXPECT_NO_THROW(model.markVideoWatched("g", "v", first));
        EXPECT_TRUE(first);
    }
}

// A zone in which it is local noon, give or take half an hour.
void UseZoneAtLocalNoon()
{
    const std::time_t now = std::time(nullptr);
    const std::tm utc = *std::gmtime(&now);
    const int behind = static_cast<int>(std::lround(utc.tm_hour + utc.tm_min / 60.0 - 12.0));
    char zone[16];
    std::snprintf(zone, sizeof zone, "ZZZ%+d", behind);
    setenv("TZ", zone, 1);
    tzset();
}

TEST_F(ChannelModelTest, WatchStateSurvivesTheStoredText)
{
    UseZoneAtLocalNoon();
    ChannelModel model("");
    bool first = false;
    model.markVideoWatched("G", "A", first);
    EXPECT_TRUE(first);
    channel::VideoInfo a;
    a.id = "A";
    EXPECT_TRUE(model.isVideoWatched("G", a));
    EXPECT_FALSE(model.isVideoWatched("H", a));
    EXPECT_EQ(1u, model.getWatchedVideos("H").count("A")); // H has no list of its own

    model.markVideoWatched("H", "B", first);
    EXPECT_FALSE(first); // same local day

    // The last watch stored by a run 13 hours back: before midnight.
    util::JSON stored;
    stored.parse(model.toString());
    stored["lastWatchedVideo"]["ts"] = std::to_string(std::time(nullptr) - 13 * 3600);
    ChannelModel later(stored.toString(0));
    later.markVideoWatched("H", "C", first);
    EXPECT_TRUE(first); // past midnight

    later.setLastOpenedTimestamp("G", "1700000000");
    const std::time_t before = std::time(nullptr);
    later.setNewVideosCount("G", 4, true);

    ChannelModel restored(later.toString());
    auto ids = restored.getWatchedVideoUIds("");
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ("A", ids[0].videoId);
    EXPECT_EQ("G", ids[0].groupId);
    EXPECT_EQ("B", ids[1].videoId);
    EXPECT_EQ("H", ids[1].groupId);
    EXPECT_TRUE(restored.isVideoWatched("G", a));
    EXPECT_EQ("1700000000", restored.getLastOpenedTimestamp("G"));
    EXPECT_EQ(4, restored.getNewVideosCount("G"));
    const long stamp = std::stol(restored.getLastNewVideoUpdatedTimestamp("G"));
    EXPECT_GE(stamp, static_cast<long>(before)); // stamped by the system clock at the call
    EXPECT_TRUE(restored.hasNewVideosInfo("G"));
    EXPECT_EQ(0, restored.getVideosUntilAd()); // watched before: no ad-free start
    const int two = 2;
    EXPECT_TRUE(restored.hasWatchedAtLeast(two, "H"));
    EXPECT_FALSE(restored.hasWatchedAtLeast(two, "G"));
}

// Listing every watched video needs each entry's group; a group's own list does not.
TEST_F(ChannelModelTest, AllWatchedEntriesWithoutAGroupTextAreRefusedWhenListed)
{
    ChannelModel missing(R"({"allWatchedVideos":{"a":{"ts":"1"},"b":{"ts":"1","groupId":"g"}}})");
    EXPECT_THROW(missing.getWatchedVideoUIds(""), util::JSON::KeyNotFound);
    ChannelModel wrongType(R"({"allWatchedVideos":{"b":{"ts":"1","groupId":7}}})");
    EXPECT_THROW(wrongType.getWatchedVideoUIds(""), util::JSON::BadType);
    const auto ids = missing.getWatchedVideoUIds("h"); // no list of its own: all, under h
    ASSERT_EQ(2u, ids.size());
    EXPECT_EQ("a", ids[0].videoId);
    EXPECT_EQ("h", ids[0].groupId);
}

TEST_F(ChannelModelTest, GroupContentIsStoredOnlyWhenItHasContent)
{
    ChannelModel model("");
    model.setGroupContent("G", R"({"content":[{"id":"v1"},{"id":"v1","contentUrl":"u"}],
        "categories":[{"id":"c1"}]})", "111");
    for (const char* bad : {"not json", R"({"categories":[]})", "[1]"})
        model.setGroupContent("G", bad, "222");
    model.setGroupContent("", R"({"content":[]})", "333");
    EXPECT_EQ("111", model.getLastGroupContentUpdatedTimestamp("G"));
    EXPECT_EQ(2u, model.getGroupVideos("G").size());
    EXPECT_EQ("u", model.findVideo("G", "v1").getString("contentUrl")); // skips the one without a url
    EXPECT_TRUE(model.findVideo("G", "v2").isNull());
    EXPECT_TRUE(model.findVideo("", "v1").isNull());
    EXPECT_EQ("c1", model.findCategory("G", "c1").getString("id"));
    EXPECT_TRUE(model.findCategory("G", "c2").isNull());

    // Content under an empty group id is never written, but stored content there is read
    // like any group's.
    ChannelModel stored(R"({"":{"contentVideos":{"content":[{"id":"v"}],"lastGroupContentUpdatedTimestamp":"5"}}})");
    EXPECT_EQ("5", stored.getLastGroupContentUpdatedTimestamp(""));
    EXPECT_EQ(1u, stored.getGroupVideos("").size());
}

// A stored member of the wrong type reads as missing; a write replaces it with an object.
TEST_F(ChannelModelTest, WrongTypedMembersReadAsMissingAndWritesReplaceThem)
{
    ChannelModel model(R"({"G":{"newVideos":{"num":"4","lastOpenedTimestamp":7},
        "contentVideos":[1],"watchedVideos":{"A":"x"}},
        "H":5,"allWatchedVideos":[1],"lastWatchedVideo":"1700000000"})");
    EXPECT_EQ(0, model.getNewVideosCount("G"));
    EXPECT_EQ("1350747588", model.getLastOpenedTimestamp("G"));
    EXPECT_EQ("1350747588", model.getLastGroupContentUpdatedTimestamp("G"));
    EXPECT_TRUE(model.getGroupContent("G").isArray()); // taken as stored, any type
    EXPECT_TRUE(model.getGroupVideos("G").empty());
    channel::VideoInfo a;
    a.id = "A";
    EXPECT_FALSE(model.isVideoWatched("G", a)); // an entry that is not an object
    EXPECT_TRUE(model.getWatchedVideos("H").empty()); // neither H nor the all-list is an object
    EXPECT_FALSE(model.hasNewVideosInfo("H"));
    EXPECT_EQ(1, model.getVideosUntilAd());

    // Writes through a number and an array; empty group ids are left alone.
    model.setLastOpenedTimestamp("H", "9");
    model.setNewVideosCount("H", 3, false);
    model.setNewVideosCount("", 8, true);
    model.setLastOpenedTimestamp("", "8");
    bool first = false;
    model.markVideoWatched("H", "B", first);
    EXPECT_TRUE(first); // the last watch was not an object
    EXPECT_EQ("9", model.getLastOpenedTimestamp("H"));
    EXPECT_EQ(3, model.getNewVideosCount("H"));
    EXPECT_EQ("1350747588", model.getLastNewVideoUpdatedTimestamp("H")); // flag clear: no stamp
    const auto ids = model.getWatchedVideoUIds("");
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ("H", ids[0].groupId);
    util::JSON stored;
    stored.parse(model.toString());
    EXPECT_FALSE(stored.hasKey(""));
    EXPECT_TRUE(stored.getObject().at("lastWatchedVideo").hasString("ts"));
}

TEST_F(ChannelModelTest, AdSpacing)
{
    ChannelModel model("");
    model.setVideoAdsRatio(3);
    int seen[3];
    for (int& s : seen)
    {
        s = model.getVideosUntilAd();
        model.countVideoForAds();
    }
    EXPECT_EQ(2, seen[0]);
    EXPECT_EQ(1, seen[1]);
    EXPECT_EQ(0, seen[2]);
    EXPECT_EQ(2, model.getVideosUntilAd());
    for (int ratio : {0, 1})
    {
        model.setVideoAdsRatio(ratio);
        model.countVideoForAds();
        EXPECT_EQ(0, model.getVideosUntilAd()) << ratio;
    }
}

} // namespace
