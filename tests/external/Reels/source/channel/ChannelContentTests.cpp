// Video records, the shared text helpers and the content JSON readers.

#include "external/Reels/source/channel/ChannelSettings.h"
#include "external/Reels/source/channel/ChannelUtils.h"
#include "external/Reels/source/channel/ContentJson.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace
{
using channel::VideoInfo;

// What value.parse reports about the text is not looked at here, so the literals handed in have to
// be well-formed for the expectations to mean anything.
util::JSON parse(const std::string& text)
{
    util::JSON value;
    value.parse(text);
    return value;
}

// The size 1024 by 768 differs from the 2048 by 1536 a promotion record starts with, so a test can
// tell a size that was passed through from a default. A util::JSON::BadType from the reader goes
// straight on to the caller.
VideoInfo parseVideo(const std::string& text, bool promotions = true, const std::string& group = "g1")
{
    return channel::parseVideoInfo(group, parse(text), promotions, 1024, 768);
}

TEST(ChannelRecordsTest, CopiesAreIndependentAndDefaultsHold)
{
    VideoInfo fresh;
    EXPECT_TRUE(fresh.id.empty());
    // A bare record is not shareable, whereas one read from JSON without that key is: the reader
    // sets its own default of true.
    EXPECT_FALSE(fresh.started || fresh.noAds || fresh.shareable);
    EXPECT_EQ(0, fresh.length);
    channel::PromoViewParams promo;
    EXPECT_EQ(2048, promo.referenceWidth);
    EXPECT_EQ(1536, promo.referenceHeight);
    EXPECT_EQ(0.0f, promo.durationInSeconds);
    // -1 marks a size that was never given, which keeps it distinct from a real 0.
    for (float size : {promo.normalWidth, promo.normalHeight, promo.pressedWidth, promo.pressedHeight})
        EXPECT_EQ(-1.0f, size);
    EXPECT_EQ(10.0f, promo.permanentElementDelayInSeconds);
    EXPECT_EQ(0, promo.x);
    EXPECT_EQ(0, promo.y);

    // The changes go into elements inside the vector and the map, so a copy that shared either
    // container would show "b" or 5 in the first record.
    VideoInfo first;
    first.cuePoints.push_back({"a", "midroll", 1.0f});
    first.promotions["p"].name = "p";
    VideoInfo copy = first;
    copy.cuePoints[0].name = "b";
    copy.promotions["p"].x = 5;
    EXPECT_EQ("a", first.cuePoints[0].name);
    EXPECT_EQ(0, first.promotions["p"].x);
}

TEST(ChannelRecordsTest, ProgressCuePointsFollowTheLength)
{
    // With a length of 0 there is nothing to take shares of, so no cue points are added rather
    // than three at time 0.
    VideoInfo empty;
    channel::addProgressCuePoints(empty);
    EXPECT_TRUE(empty.cuePoints.empty());

    VideoInfo video;
    // The length is in milliseconds and cue point times are in seconds: a quarter of 60000 is
    // 15000, which is stored as 15. The video's own cue point must survive, with the three new
    // ones following it.
    video.length = 60000;
    video.cuePoints.push_back({"own", "midroll", 3.0f});
    channel::addProgressCuePoints(video);
    ASSERT_EQ(4u, video.cuePoints.size());
    EXPECT_EQ("own", video.cuePoints[0].name);
    EXPECT_EQ("Q25", video.cuePoints[1].name);
    EXPECT_FLOAT_EQ(15.0f, video.cuePoints[1].time);
    EXPECT_EQ("Q50", video.cuePoints[2].name);
    EXPECT_FLOAT_EQ(30.0f, video.cuePoints[2].time);
    EXPECT_EQ("Q75", video.cuePoints[3].name);
    // Starts at 1 because index 0 is the video's own midroll, which keeps its type.
    for (size_t i = 1; i < video.cuePoints.size(); ++i)
        EXPECT_EQ("quartile", video.cuePoints[i].type) << i;
    EXPECT_FLOAT_EQ(45.0f, video.cuePoints[3].time);

    // A short length shows the rounding: the time is the float nearest the exact share.
    VideoInfo shortVideo;
    shortVideo.length = 5;
    channel::addProgressCuePoints(shortVideo);
    ASSERT_EQ(3u, shortVideo.cuePoints.size());
    // Exact comparison, because EXPECT_FLOAT_EQ would let a result a few units in the last place
    // off go through. A quarter of 5 ms is 1.25 ms, or 0.00125 s.
    EXPECT_EQ(0.00125f, shortVideo.cuePoints[0].time);
    EXPECT_EQ(0.0025f, shortVideo.cuePoints[1].time);
    EXPECT_EQ(0.00375f, shortVideo.cuePoints[2].time);
}

TEST(ChannelUtilsTest, TextHelpers)
{
    std::string text = "a%2Fb%2Fc";
    channel::replaceAll(text, "%2F", "/");
    EXPECT_EQ("a/b/c", text);
    std::string grow = "aa";
    // Each of the two letters becomes "aa", giving four. Searching the inserted text again would
    // find a new "a" every time and never finish.
    channel::replaceAll(grow, "a", "aa"); // continues after each replacement
    EXPECT_EQ("aaaa", grow);
    // An empty search text matches at every position, so it has to be turned away and the text
    // left as it is.
    channel::replaceAll(grow, "", "x");
    EXPECT_EQ("aaaa", grow);

    EXPECT_EQ("abc", channel::extractBetween("play(\"abc\")", "play(\"", '"'));
    // Without the end character the result is empty, not the rest of the text.
    EXPECT_EQ("", channel::extractBetween("play(\"abc", "play(\"", ')'));
    // The only quote stands before the marker. An end found there must give an empty result, not a
    // negative length.
    EXPECT_EQ("", channel::extractBetween("x\"play(", "play(", '"'));
    // Up to the end character's last occurrence, not its first after the marker.
    EXPECT_EQ("a(b)", channel::extractBetween("fn(a(b))", "fn(", ')'));
    // With two quoted arguments the last quote is the one after b, so the result spans both
    // arguments and the quotes between them.
    EXPECT_EQ("a\", \"b", channel::extractBetween("fn(\"a\", \"b\")", "fn(\"", '"'));

    EXPECT_EQ("c", channel::lastPathSegment("a/b/c"));
    // A trailing slash leaves an empty last segment; the reader does not fall back to "b". Text
    // without a slash is returned whole.
    EXPECT_EQ("", channel::lastPathSegment("a/b/"));
    EXPECT_EQ("abc", channel::lastPathSegment("abc"));
    // Leading blanks are skipped and reading stops at the first character that is not a digit.
    // Text without digits gives 0, so a caller cannot tell it from a real 0.
    EXPECT_EQ(-12, channel::parseInt("  -12x"));
    EXPECT_EQ(0, channel::parseLong("x"));
    EXPECT_EQ("1350747588", channel::formatLong(1350747588L));
}

TEST(ChannelUtilsTest, LocalDaysFollowTheDevicesZone)
{
    const char* saved = std::getenv("TZ");
    // The value is copied because a later setenv may invalidate the pointer from getenv. After the
    // loop, saved is only compared with null.
    const std::string previous = saved != nullptr ? saved : "";
    const std::time_t lateOn20th = 1350775800; // 2012-10-20 23:30 UTC
    const std::time_t earlyOn21st = lateOn20th + 3600;
    const std::time_t yearLater = lateOn20th + 365 * 24 * 3600 - 3600; // 2013-10-20 22:30 UTC
    // In these zone strings a positive number means west of UTC. XST5 turns 23:30 and 00:30 UTC
    // into 18:30 and 19:30 on the 20th; YST-2 turns them into 01:30 and 02:30 on the 21st. The
    // last row goes back 82800 seconds, which is 23 hours, to 00:30 on the same UTC day.
    const struct
    {
        const char* zone;
        std::time_t a, b;
        bool same;
    } cases[] = {
        {"UTC0", lateOn20th, earlyOn21st, false},
        {"XST5", lateOn20th, earlyOn21st, true},   // five hours behind: both on the 20th
        {"YST-2", lateOn20th, earlyOn21st, true},  // two hours ahead: both on the 21st
        {"UTC0", lateOn20th, yearLater, false},    // same day and month, another year
        {"UTC0", lateOn20th, lateOn20th - 82800, true},
    };
    for (const auto& c : cases)
    {
        setenv("TZ", c.zone, 1);
        // Changing the variable alone is not enough: the C library may keep using the zone it read
        // earlier until tzset runs.
        tzset();
        EXPECT_EQ(c.same, channel::isSameLocalDay(c.a, c.b)) << c.zone << " " << c.a << " " << c.b;
    }
    // The zone belongs to the whole process, so later tests would inherit the last row's. A
    // variable that was unset is removed again, since an empty TZ is not the same as none. The
    // loop uses EXPECT, so a failed row still gets here.
    if (saved != nullptr)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(ChannelUtilsTest, TheDefaultSharingAddressNamesTheVideoAndItsGroup)
{
    const std::string savedBase = channel::getSharingBase();
    channel::setSharingBase("https://share.example/s/");
    VideoInfo video;
    video.id = "v1";
    // The record carries another group on purpose: the address must use the group passed as the
    // argument.
    video.groupId = "other";
    EXPECT_EQ("https://share.example/s/reelstv/video/v1/group/g1", channel::makeDefaultSharingUrl("g1", video));
    channel::setSharingBase(savedBase);
}

TEST(ChannelUtilsTest, QueriesAndContentUrls)
{
    std::map<std::string, std::string> query;
    channel::parseQueryString("http://h/p?a=1&flag&b=x=y&a=2&e=", query);
    // "flag" has no equals sign and "b=x=y" has two, so both are dropped. The second "a" replaces
    // the first, and "e=" is kept with an empty value.
    EXPECT_EQ((std::map<std::string, std::string>{{"a", "2"}, {"e", ""}}), query);
    std::map<std::string, std::string> none;
    // A second question mark makes the whole address unreadable as a query, so not even a=1 is
    // stored.
    channel::parseQueryString("http://h/p?a=1?b=2", none);
    EXPECT_TRUE(none.empty());

    VideoInfo video;
    video.contentUrl = "http://v/1.mp4";
    // The first addition is joined with a question mark, the second with an ampersand because the
    // address already has a query.
    channel::appendContentUrlQuery(video, "x=1");
    channel::appendContentUrlQuery(video, "y=2");
    EXPECT_EQ("http://v/1.mp4?x=1&y=2", video.contentUrl);
}

TEST(ChannelContentTest, VideoWithOnlyAnIdTakesDefaults)
{
    // The reader builds the default sharing address from the base in force at that moment, so the
    // base is set before the record is read.
    channel::setSharingBase("https://share/");
    // Flags of the wrong type do not fail the record: the text "no" leaves shareable at true and
    // the number 1 leaves noAds at false. A length of the wrong type throws instead.
    VideoInfo video = parseVideo(R"({"id":"v1","shareable":"no","noAds":1})");
    EXPECT_EQ("v1", video.id);
    EXPECT_EQ("g1", video.groupId);
    EXPECT_TRUE(video.shareable);
    EXPECT_FALSE(video.noAds);
    EXPECT_EQ(0, video.length);
    EXPECT_EQ("https://share/reelstv/video/v1/group/g1", video.sharingUrl);

    VideoInfo full = parseVideo(R"({"id":"v2","length":30000,"shareable":false,"noAds":true,
        "sharingUrl":"s","contentUrl":"c","ageRating":"FI_7","title":"t","playbackEndUrl":"e",
        "marketingName":"m","thumbnailUrl":"th","sharingDescription":"sd","playbackProgressUrl":"pp",
        "playbackStartUrl":"ps"})");
    EXPECT_EQ(30000, full.length);
    EXPECT_FALSE(full.shareable);
    EXPECT_TRUE(full.noAds);
    // A sharing address in the JSON wins over the one built from the base.
    EXPECT_EQ("s", full.sharingUrl);
    EXPECT_EQ("c", full.contentUrl);
    EXPECT_EQ("FI_7", full.ageRating);
    EXPECT_EQ("e", full.playbackEndUrl);
    EXPECT_EQ("v2", full.id);
    EXPECT_EQ("t", full.title);
    EXPECT_EQ("m", full.marketingName);
    EXPECT_EQ("th", full.thumbnailUrl);
    EXPECT_EQ("sd", full.sharingDescription);
    EXPECT_EQ("pp", full.playbackProgressUrl);
    EXPECT_EQ("ps", full.playbackStartUrl);
}

TEST(ChannelContentTest, CategoryChoice)
{
    // The array wins over the single category whenever it is present, even when empty. Its last
    // entry is taken whole ("c/d"), while a single category is cut to its last segment ("x/y/z"
    // gives "z").
    const std::pair<const char*, const char*> cases[] = {
        {R"({"categories":["a/b","c/d"],"category":"x/y"})", "c/d"},
        {R"({"category":"x/y/z"})", "z"},
        {R"({"category":"plain"})", "plain"},
        {R"({"category":"x/"})", ""},
        {R"({"categories":[],"category":"x/y"})", ""},
    };
    for (const auto& [json, expected] : cases)
        EXPECT_EQ(expected, parseVideo(json).category) << json;
}

TEST(ChannelContentTest, TypeErrorsThatAbortTheRecord)
{
    // Unlike the two flags, these values are read strictly at every depth, down to an image's url
    // inside a cue point's metadata. One bad value costs the caller the whole record.
    const char* bad[] = {
        R"({"length":"30"})",
        R"({"categories":[1]})",
        R"({"cuePoints":[1]})",
        R"({"cuePoints":[{"name":5}]})",
        R"({"cuePoints":[{"metadata":{"images":[{"id":"low-res","url":3}]}}]})",
        R"({"cuePoints":[{"metadata":{"durationMillis":"x"}}]})",
    };
    for (const char* json : bad)
        EXPECT_THROW(parseVideo(json), util::JSON::BadType) << json;
}

TEST(ChannelContentTest, CuePointsAndPromotions)
{
    const std::string json = R"({"id":"v","length":30000,"cuePoints":[
        {"name":"p1","type":"promotion","milliseconds":20000,
         "metadata":{"name":"banner","durationMillis":9500,"timerShowPermanentElementMillis":2000,
           "scaleFactor":{"normal":{"width":0.5,"height":0}},
           "position":{"x":"left","y":"top"},
           "images":[{"id":"low-res","url":"L"},{"id":"high-res","name":"n","url":"H"},{"id":"other","url":"O"},
             {"id":"medium-res","url":"M"}],
           "actions":[{"id":"redirect","url":"R"},{"id":"appstore","url":"A"},{"id":"google-play","url":"G"}],
           "animation":{"type":"slide","direction":"right"}}},
        {"name":"short","type":"promotion","milliseconds":20000,"metadata":{"name":"keep","durationMillis":8000,
         "scaleFactor":{"pressed":{"width":0.75,"height":0.5}}}},
        {"name":"noTime","type":"midroll"}]})";
    VideoInfo video = parseVideo(json);
    // Only two of the three entries become cue points: "noTime" gives no milliseconds, so it has
    // no place on the timeline.
    ASSERT_EQ(2u, video.cuePoints.size());
    EXPECT_EQ("p1", video.cuePoints[0].name);
    EXPECT_EQ("promotion", video.cuePoints[0].type);
    EXPECT_FLOAT_EQ(20.0f, video.cuePoints[0].time);

    const auto& banner = video.promotions.at("banner");
    EXPECT_EQ(-1.0f, banner.durationInSeconds); // 30 - 9 - 20 = 1
    EXPECT_FLOAT_EQ(2.0f, banner.permanentElementDelayInSeconds);
    // The JSON gives a height of 0 beside a width of 0.5, and that 0 is not kept. The pressed
    // sizes, which are absent altogether, stay at -1.
    EXPECT_FLOAT_EQ(0.25f, banner.normalHeight);
    EXPECT_EQ(-1.0f, banner.pressedWidth);
    EXPECT_EQ(-1.0f, banner.pressedHeight);
    EXPECT_EQ("L", banner.imageUrlLowRes);
    // The high-res entry also carries a name, and its url is not taken; the low-res and medium-res
    // entries have only an id and a url, and theirs are. The id "other" has no field to go to.
    EXPECT_EQ("", banner.imageUrlHighRes);
    EXPECT_EQ("M", banner.imageUrlMediumRes);
    EXPECT_EQ("R", banner.actionUrlRedirect);
    EXPECT_EQ("A", banner.actionUrlAppStore);
    EXPECT_EQ("G", banner.actionUrlGooglePlay);
    EXPECT_EQ("left", banner.positionX);
    EXPECT_EQ("top", banner.positionY);
    EXPECT_EQ("slide", banner.animationType);
    EXPECT_EQ("right", banner.animationFromDirection);
    EXPECT_EQ(1024, banner.referenceWidth);
    EXPECT_FLOAT_EQ(8.0f, video.promotions.at("keep").durationInSeconds); // 30 - 8 - 20 = 2
    EXPECT_FLOAT_EQ(0.75f, video.promotions.at("keep").pressedWidth);
    EXPECT_FLOAT_EQ(0.5f, video.promotions.at("keep").pressedHeight);
    EXPECT_TRUE(video.promotions.count("")); // the metadata-less cue point's default element

    VideoInfo off = parseVideo(json, false);
    // Two entries are of type promotion and the third has no time, so with promotions off nothing
    // is left.
    EXPECT_TRUE(off.cuePoints.empty());

    // A dropped promotion cue point removes the elements stored before it.
    VideoInfo dropped = parseVideo(R"({"cuePoints":[{"milliseconds":1000,"metadata":{"name":"a"}},
        {"type":"promotion","milliseconds":2000}]})", false);
    // The first entry has no type, so switching promotions off does not drop it. Its cue point
    // stays although its element "a" is gone.
    ASSERT_EQ(1u, dropped.cuePoints.size());
    EXPECT_EQ(0u, dropped.promotions.count("a"));

    // A duration of -1 stays -1 (shown to the end), not -1 milliseconds.
    VideoInfo open = parseVideo(R"({"cuePoints":[{"metadata":{"name":"forever","durationMillis":-1}}]})");
    // Converted like any other duration, -1 would become -0.001 seconds and no longer match the
    // marker.
    EXPECT_EQ(-1.0f, open.promotions.at("forever").durationInSeconds);
}

// An element that ends within a second of the video's end, in whole seconds truncated, lasts
// to the end; one that would end after it keeps its own duration.
TEST(ChannelContentTest, ElementsEndingAtTheVideosEndStayToTheEnd)
{
    const struct
    {
        int milliseconds;
        int durationMillis;
        // The expected durationInSeconds, where -1 means the element stays until the video ends.
        float duration;
    } cases[] = {
        {20000, 10000, -1.0f}, // 30 - 10 - 20 = 0
        {20000, 9500, -1.0f},  // 30 - 9 - 20 = 1
        {20000, 8000, 8.0f},   // 2
        {25500, 3000, 3.0f},   // 30 - 3 - 25 = 2: the cue point's time is truncated too
        {20000, 15000, 15.0f}, // -5, far above 1 as an unsigned number
    };
    for (const auto& c : cases)
    {
        const VideoInfo video = parseVideo(R"({"length":30000,"cuePoints":[{"name":"p","milliseconds":)" +
                                           std::to_string(c.milliseconds) + R"(,"metadata":{"name":"e","durationMillis":)" +
                                           std::to_string(c.durationMillis) + "}}]}");
        EXPECT_FLOAT_EQ(c.duration, video.promotions.at("e").durationInSeconds)
            << c.milliseconds << " " << c.durationMillis;
    }
}

TEST(ChannelContentTest, SameElementNameKeepsTheLater)
{
    // Elements are keyed by the metadata's name, so the second "a" replaces the first instead of
    // adding to it. The type here is the metadata's own, not the cue point's.
    VideoInfo video = parseVideo(R"({"cuePoints":[
        {"milliseconds":1000,"metadata":{"name":"a","type":"first"}},
        {"milliseconds":2000,"metadata":{"name":"a","type":"second"}}]})");
    EXPECT_EQ("second", video.promotions.at("a").type);
}

TEST(ChannelContentTest, Categories)
{
    auto category =
        channel::parseCategoryInfo(parse(R"({"id":"c","title":"T","marketingName":"M","content":["a","b"]})"));
    EXPECT_EQ("c", category.id);
    EXPECT_EQ("T", category.title);
    EXPECT_EQ("M", category.marketingName);
    // The group is not read from the category's JSON. Whoever knows it fills it in, as the deep
    // link handler does from the link.
    EXPECT_EQ("", category.groupId);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), category.videoIds);
    // Without an id the content list is not taken over, even though it is well-formed.
    EXPECT_TRUE(channel::parseCategoryInfo(parse(R"({"title":"T","content":["a"]})")).videoIds.empty());
    // A root that is not an object gives an empty record, while a wrong type inside the content
    // list throws.
    EXPECT_TRUE(channel::parseCategoryInfo(parse("[1]")).id.empty());
    EXPECT_THROW(channel::parseCategoryInfo(parse(R"({"id":"c","content":[1]})")), util::JSON::BadType);
}

} // namespace
