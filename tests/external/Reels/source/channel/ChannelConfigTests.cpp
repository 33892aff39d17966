// The channel's configuration keys, their defaults and the per-group choice.

#include "Basalt/source/pf/DeviceInfo.h"
#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelSettings.h"

#include "source/talmor/core/Configuration.h"

#include "tests/external/Reels/source/channel/MapConfiguration.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <thread>

namespace
{

// Checks how the channel's configuration getters turn text values into settings, using a map in
// place of the real configuration. A test fills the map, asks the getters and often changes the
// map afterwards, since a getter looks its key up again at each call. Which keys are read for a
// group depends on comparing the given id with the configured ids. The thread also matters: the
// one that made the object reads memory only, others load first. Web site, cloud host and device
// model are process-wide, so the tests that replace them put them back.
TEST(ChannelConfigTest, EmptyConfigurationGivesDefaults)
{
    for (bool failing : {false, true})
    {
        MapConfiguration configuration;
        configuration.failing = failing;
        channel::ChannelConfig config(&configuration);
        EXPECT_EQ("reelstv", config.getDefaultGroupId());
        EXPECT_TRUE(config.isEnabled("reelstv"));
        EXPECT_FALSE(config.isEnabled("other"));
        EXPECT_FALSE(config.isEnabled(""));
        EXPECT_FALSE(config.isRedirectEnabled("reelstv"));
        EXPECT_EQ(1, config.getVideoAdsRatio());
        EXPECT_EQ(1, config.getFirstTimeAdSkipVideoAmount());
        EXPECT_TRUE(config.showFacebook() && config.showTwitter() && config.showWeibo() && config.showOther());
        EXPECT_FALSE(config.isPromoEnabledIos());
        EXPECT_FALSE(config.isVideoAgeRatingEnabled());
        EXPECT_EQ(2048, config.getPromoReferenceWidth());
        EXPECT_EQ(1536, config.getPromoReferenceHeight());
        EXPECT_EQ("channel", config.getServiceName());
        EXPECT_EQ("1.2", config.getServiceVersion());
    }
}

// A server that never answers must not stop the core's thread: there a getter takes the
// configuration in memory; only other threads (the jobs) may load it.
TEST(ChannelConfigTest, OnlyOtherThreadsThanTheMakersLoadTheConfiguration)
{
    MapConfiguration configuration;
    configuration.values["channel.videoAdsRatio"] = "4";
    configuration.values["channel.default.groupId"] = "main";
    channel::ChannelConfig config(&configuration);
    EXPECT_EQ(4, config.getVideoAdsRatio());
    EXPECT_EQ("main", config.getDefaultGroupId());
    // The values 4 and "main" were already in memory, so they were found without a single load.
    EXPECT_EQ(0, configuration.fetches.load()) << "the making thread reads memory only";

    int ratio = 0;
    // Joining at once makes it safe to read ratio afterwards, and the one getter call on this
    // thread accounts for exactly one load.
    std::thread([&] { ratio = config.getVideoAdsRatio(); }).join();
    EXPECT_EQ(4, ratio);
    EXPECT_EQ(1, configuration.fetches.load());
    // The static reader has no making thread to compare with and loads even here, which takes the
    // count from 1 to 2.
    EXPECT_EQ("main", channel::ChannelConfig::readDefaultGroupId(&configuration));
    EXPECT_EQ(2, configuration.fetches.load());
    configuration.failing = true;
    EXPECT_EQ("reelstv", channel::ChannelConfig::readDefaultGroupId(&configuration)) << "a failed load: the default";
}

TEST(ChannelConfigTest, FlagsAndNumbersReadStrictly)
{
    MapConfiguration configuration;
    channel::ChannelConfig config(&configuration);
    // Only the exact text "1" switches a flag on; "true" and "01" count as off.
    const std::pair<const char*, bool> flags[] = {{"1", true}, {"true", false}, {"01", false}, {"0", false}};
    for (const auto& [text, expected] : flags)
    {
        configuration.values["channel.videoAgeRating"] = text;
        EXPECT_EQ(expected, config.isVideoAgeRatingEnabled()) << text;
    }
    // Leading digits are used and the rest is ignored, so "3x" gives 3. A text without digits
    // gives 0, not the default of 1, which applies only when the key is missing.
    const std::pair<const char*, int> numbers[] = {{"3x", 3}, {"x", 0}, {"7", 7}};
    for (const auto& [text, expected] : numbers)
    {
        configuration.values["channel.videoAdsRatio"] = text;
        EXPECT_EQ(expected, config.getVideoAdsRatio()) << text;
    }
}

TEST(ChannelConfigTest, GroupsAreMatchedByConfiguredIds)
{
    MapConfiguration configuration;
    // The main group is renamed to "main" and the gaming group to "games", while the third group's
    // id is left at its empty default.
    configuration.values = {{"channel.reelstv.groupId", "main"},
                            {"channel.gvc.groupId", "games"},
                            {"channel.gvc.enabled", "1"},
                            {"channel.gvc.redirect_enabled", "1"},
                            {"channel.gvc.redirect_url", "https://games"},
                            {"channel.sharing_url", "https://share-main/"},
                            {"channel.ruffle.sharing_url", "https://share-other/"}};
    channel::ChannelConfig config(&configuration);
    EXPECT_FALSE(config.isEnabled("reelstv")); // renamed main group
    EXPECT_TRUE(config.isEnabled("main"));
    EXPECT_TRUE(config.isEnabled("games"));
    EXPECT_TRUE(config.isRedirectEnabled("games"));
    EXPECT_FALSE(config.isRedirectEnabled("main"));
    EXPECT_EQ("https://games", config.getRedirectUrl("games"));
    // The gaming group has no sharing address of its own and uses the main group's; an id that
    // matches no group takes the third group's.
    EXPECT_EQ("https://share-main/", config.getSharingUrl("games"));
    EXPECT_EQ("https://share-other/", config.getSharingUrl("else"));
    // The third group's id defaults to empty, so an empty id matches it; isEnabled still refuses it.
    configuration.values["channel.ruffle.redirect_enabled"] = "1";
    // Both the gaming and the third id are unset or different here: "games" does not match the
    // empty id, so the search goes on to the third group and finds its flag.
    EXPECT_TRUE(config.isRedirectEnabled(""));
    EXPECT_FALSE(config.isEnabled(""));
}

// With the default (empty) ids an empty group id is the gaming group before the third one;
// a group that matches nothing takes the web site, not the main group's address.
TEST(ChannelConfigTest, EmptyIdsMatchTheGamingGroupFirstAndStrangersTakeTheWebSite)
{
    MapConfiguration configuration;
    configuration.values = {{"channel.gvc.redirect_enabled", "1"},
                            {"channel.gvc.redirect_url", "https://games"},
                            {"channel.ruffle.redirect_url", "https://third"},
                            {"channel.redirect_url", "https://main-site"}};
    channel::ChannelConfig config(&configuration);
    EXPECT_TRUE(config.isRedirectEnabled(""));
    EXPECT_EQ("https://games", config.getRedirectUrl(""));
    EXPECT_EQ("https://main-site", config.getRedirectUrl("reelstv"));
    // The web site is a process-wide setting. It is saved first and restored right after the one
    // check that needs a known value.
    const std::string savedSite = channel::settings::webSiteUrl();
    const std::string savedHost = channel::settings::webHost();
    channel::settings::setWebSite("https://site.test/", "site.test");
    EXPECT_EQ("https://site.test/", config.getRedirectUrl("else"));
    channel::settings::setWebSite(savedSite, savedHost);
    EXPECT_FALSE(config.isRedirectEnabled("else"));
}

// Each group reads its own keys: every key of the table holds a text that names it, so a
// group that read another's key shows it.
TEST(ChannelConfigTest, EachGroupReadsItsOwnKeys)
{
    MapConfiguration configuration;
    // The main group's switches and addresses carry no group name, as in "channel.enabled", while
    // the other two have theirs in the key, as in "channel.gvc.enabled".
    configuration.values = {{"channel.reelstv.groupId", "main"},
                            {"channel.gvc.groupId", "games"},
                            {"channel.ruffle.groupId", "third"},
                            {"channel.enabled", "0"},
                            {"channel.gvc.enabled", "0"},
                            {"channel.ruffle.enabled", "1"},
                            {"channel.redirect_enabled", "1"},
                            {"channel.gvc.redirect_enabled", "0"},
                            {"channel.ruffle.redirect_enabled", "0"},
                            {"channel.redirect_url", "https://main-site"},
                            {"channel.gvc.redirect_url", "https://games-site"},
                            {"channel.ruffle.redirect_url", "https://third-site"},
                            {"channel.sharing_url", "https://share-main/"},
                            {"channel.ruffle.sharing_url", "https://share-third/"}};
    channel::ChannelConfig config(&configuration);
    // The flags differ between groups in such a way that each row has its own pair: off and on for
    // "main", off and off for "games", on and off for "third".
    const struct
    {
        const char* group;
        bool enabled;
        bool redirect;
        const char* redirectUrl;
        const char* sharingUrl;
    } cases[] = {
        {"main", false, true, "https://main-site", "https://share-main/"},
        {"games", false, false, "https://games-site", "https://share-main/"},
        {"third", true, false, "https://third-site", "https://share-third/"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.enabled, config.isEnabled(c.group)) << c.group;
        EXPECT_EQ(c.redirect, config.isRedirectEnabled(c.group)) << c.group;
        EXPECT_EQ(c.redirectUrl, config.getRedirectUrl(c.group)) << c.group;
        EXPECT_EQ(c.sharingUrl, config.getSharingUrl(c.group)) << c.group;
    }
    EXPECT_EQ("games", config.getGvcGroupId());
    EXPECT_EQ("third", config.getRuffleGroupId());
    EXPECT_FALSE(config.isGvcEnabled());
    // The same object sees the new value at once, both through the direct getter and through the
    // lookup by group id.
    configuration.values["channel.gvc.enabled"] = "1";
    EXPECT_TRUE(config.isGvcEnabled());
    EXPECT_TRUE(config.isEnabled("games"));
    configuration.values["channel.promo.android_enabled"] = "1";
    EXPECT_TRUE(config.isPromoEnabledAndroid());
    EXPECT_FALSE(config.isPromoEnabledIos()) << "one switch per platform";
}

TEST(ChannelConfigTest, AnySocialSwitchShowsSharing)
{
    MapConfiguration configuration;
    channel::ChannelConfig config(&configuration);
    // A missing switch counts as on, so all four must be set to "0" before the combined answer can
    // be false.
    const char* const keys[] = {"social.showFacebook", "social.showTwitter", "social.showWeibo", "social.showOther"};
    for (const char* key : keys)
        configuration.values[key] = "0";
    EXPECT_FALSE(config.isAnySocialShown());
    for (const char* key : keys)
    {
        configuration.values[key] = "1";
        EXPECT_TRUE(config.isAnySocialShown()) << key;
        // Switching the key off again leaves just one switch on in each round, so every key is
        // shown to be enough by itself.
        configuration.values[key] = "0";
    }
}

// Without configured addresses the service, the front end and the sharing address are built on
// the cloud-services host.
TEST(ChannelConfigTest, DefaultAddressesStandOnTheCloudHost)
{
    // The cloud host is shared by the process and is restored at the end of the test.
    const std::string savedHost = channel::settings::cloudHost();
    channel::settings::setCloudHost("https://cloud.test");
    MapConfiguration configuration;
    channel::ChannelConfig config(&configuration);
    EXPECT_EQ("https://cloud.test/channel/1.2/", config.getBaseUrl());
    EXPECT_EQ("https://cloud.test/channelfront/1.2/cinemaPanel", config.getFrontUrl());
    EXPECT_EQ("https://cloud.test/channel/1.2/social/metadata/", config.getSharingUrl("reelstv"));
    EXPECT_EQ("https://cloud.test/channel/1.2/social/metadata/", config.getSharingUrl("else"));
    // Configured addresses are returned as they are, with no service name or version added.
    configuration.values = {{"channel.base_url", "https://svc/"}, {"channel.front_url", "https://front/"}};
    EXPECT_EQ("https://svc/", config.getBaseUrl());
    EXPECT_EQ("https://front/", config.getFrontUrl());
    channel::settings::setCloudHost(savedHost);
}

TEST(ChannelConfigTest, DeviceQueryEncodesTheModelAndEndsWithPlainSizes)
{
    MapConfiguration configuration;
    channel::ChannelConfig config(&configuration);
    channel::ChannelConfig::Params params;
    params.width = 1024;
    params.height = 768;
    config.setParams(params);
    // The model goes out percent-encoded, unreserved characters as they are.
    pf::setModelSource([] { return std::string("iPad3,4 (Wi-Fi)_x.y~"); });
    const std::string query = config.getDeviceQuery();
    pf::setModelSource(nullptr);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The system version that follows depends on the host and is left unchecked.
    EXPECT_EQ(0u, query.rfind("on=iOS&ov=", 0)) << query;
    EXPECT_NE(std::string::npos, query.find("&dm=iPad3%2C4%20%28Wi-Fi%29_x.y~&sw=")) << query;
    const std::string tail = "&sw=1024&sh=768";
    // Without this guard a query shorter than the tail would make the unsigned subtraction below
    // wrap around.
    ASSERT_GE(query.size(), tail.size());
    EXPECT_EQ(tail, query.substr(query.size() - tail.size()));
}

} // namespace
