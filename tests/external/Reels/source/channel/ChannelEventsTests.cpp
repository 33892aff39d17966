// Analytics events of the channel and the state file across a restart.

#include "external/Reels/source/channel/ChannelAnalyticsLogger.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelStateFile.h"

#include "Basalt/source/io/File.h"
#include "Basalt/source/lang/Log.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/AnalyticsRecords.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace
{
using Parameters = std::map<std::string, std::string>;

TEST(ChannelAnalyticsTest, EventsAndTheirValues)
{
    // Stands before the logging calls because it has to be listening while they run.
    ListeningAnalytics recorder;
    lang::Ptr<channel::ChannelAnalyticsLogger> logger(new channel::ChannelAnalyticsLogger);
    // An event without a name is dropped, parameters and all. That is why the eight calls here
    // leave seven records and "pageEvent" comes first.
    logger->logEvent("", {{"a", "b"}});
    logger->logEvent("pageEvent", {});
    logger->logVideoViewed("Title", 1234567, 0.5f, "g");
    logger->logVideoViewed("Title", 60, 1.0f, "g");
    logger->logSharingStarted("videoplayer", {"Facebook", "Twitter"}, "c", "v", "Title", "g", 0, false);
    logger->logSharingComplete("videoplayer", {"Facebook"}, "c", "v", "Title", "g", 12, true);
    logger->logPlayingVideoFromDeepLinking("v", "Title", false, "g");
    logger->logPageVisited("deeplink", "g");

    // ASSERT, because the checks below index up to 6 and would read past the end of a shorter
    // list.
    ASSERT_EQ(7u, recorder.Records().size());
    EXPECT_EQ("pageEvent", recorder.Records()[0].name);
    EXPECT_TRUE(recorder.Records()[0].parameters.empty());

    // Numbers are written with six significant digits, as a stream does by default: 1234567 turns
    // into 1.23457e+06, so long watch times lose their last digits. A share of 1.0 is written as
    // "1", without decimals.
    EXPECT_EQ("Reel_video_viewed", recorder.Records()[1].name);
    EXPECT_EQ((Parameters{{"video_name", "Title"},
                          {"watched_length_sec", "1.23457e+06"},
                          {"watched_length_%", "0.5"},
                          {"group_Id", "g"}}),
              recorder.Records()[1].parameters);
    EXPECT_EQ("1", recorder.Records()[2].parameters.at("watched_length_%"));

    // Each network becomes a key of its own with the value "true". The call passed a text length
    // of 0 and false for custom text, and neither text_length nor custom_text appears; the
    // completed sharing below, with 12 and true, has both.
    EXPECT_EQ((Parameters{{"entry_point", "videoplayer"},
                          {"Facebook", "true"},
                          {"Twitter", "true"},
                          {"channel_id", "c"},
                          {"video_id", "v"},
                          {"video_name", "Title"},
                          {"group_Id", "g"}}),
              recorder.Records()[3].parameters);
    EXPECT_EQ("Reel_sharing_complete", recorder.Records()[4].name);
    EXPECT_EQ("12", recorder.Records()[4].parameters.at("text_length"));
    EXPECT_EQ("true", recorder.Records()[4].parameters.at("custom_text"));
    // Booleans go out as the words true and false, not as 1 and 0.
    EXPECT_EQ("false", recorder.Records()[5].parameters.at("is_channel_view_opened"));
    EXPECT_EQ((Parameters{{"entry_point", "deeplink"}, {"group_Id", "g"}}), recorder.Records()[6].parameters);
}

// Each event's name with its whole parameter map: a misspelt name or key shows here.
TEST(ChannelAnalyticsTest, EveryEventWithItsKeys)
{
    using Logger = channel::ChannelAnalyticsLogger;
    const struct
    {
        // Wrapping the call in a function of one argument lets methods with different parameter
        // lists share a table.
        std::function<void(Logger&)> log;
        const char* name;
        // Compared as a whole, so an extra key fails as surely as a missing one. Empty values
        // count too: a target channel change with an empty channel still has to send channel_id.
        Parameters parameters;
    } cases[] = {
        {[](Logger& l) { l.logPageCancel("g"); }, "Reel_page_cancel", {{"group_Id", "g"}}},
        {[](Logger& l) { l.logVideoFirstTimeStarted("T", "g"); },
         "Reel_video_first_time_started",
         {{"video_name", "T"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logVideoFirstTimeCompleted("T", "g"); },
         "Reel_video_first_time_completed",
         {{"video_name", "T"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logVideoViewedDaily("T", "g"); },
         "Reel_video_viewed_daily",
         {{"video_name", "T"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logAllEpisodesViewed("g"); }, "Reel_all_episodes_viewed", {{"group_Id", "g"}}},
        {[](Logger& l) { l.logAllVideosViewed("g"); }, "Reel_all_videos_viewed", {{"group_Id", "g"}}},
        {[](Logger& l) { l.logVideoAdSkipped("g", "c", "T", "FirstTimeUse"); },
         "Reel_video_ad_skipped",
         {{"group_Id", "g"}, {"channel_id", "c"}, {"video_name", "T"}, {"reason", "FirstTimeUse"}}},
        {[](Logger& l) { l.logSharingViewOpened("videoplayer", "c", "v", "T", "g"); },
         "Reel_sharing_view_opened",
         {{"entry_point", "videoplayer"}, {"channel_id", "c"}, {"video_id", "v"}, {"video_name", "T"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logSharingViewCancelled("videoplayer", "c", "v", "T", "g"); },
         "Reel_sharing_view_cancelled",
         {{"entry_point", "videoplayer"}, {"channel_id", "c"}, {"video_id", "v"}, {"video_name", "T"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logSharingError("videoplayer", {"Weibo"}, "c", "v", "T", "g"); },
         "Reel_sharing_error",
         {{"entry_point", "videoplayer"},
          {"Weibo", "true"},
          {"channel_id", "c"},
          {"video_id", "v"},
          {"video_name", "T"},
          {"group_Id", "g"}}},
        {[](Logger& l) { l.logPlayingVideoFromDeepLinking("v", "T", true, "g"); },
         "Reel_playing_video_from_deep_linking",
         {{"video_id", "v"}, {"video_name", "T"}, {"is_channel_view_opened", "true"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logChannelLoadingTime("3", "c", "g"); },
         "Reel_channel_loading_time",
         {{"loading time", "3"}, {"channel_id", "c"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logVideoPlayStartTime("2", "v", "T", "g"); },
         "Reel_video_play_start_time",
         {{"start time", "2"}, {"video_id", "v"}, {"video_name", "T"}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logTargetChannelChange("", "g"); },
         "Reel_target_channel_change",
         {{"channel_id", ""}, {"group_Id", "g"}}},
        {[](Logger& l) { l.logPlayingVideoPromo("button", "http://a/b", "v", "T", "g"); },
         "Reel_playing_video_promo",
         {{"event_type", "Promotion"},
          {"event_name", "button"},
          {"action", "http://a/b"},
          {"video_id", "v"},
          {"video_name", "T"},
          {"group_Id", "g"}}},
        {[](Logger& l) { l.logEvent("pageEvent", {{"k", "v"}}); }, "pageEvent", {{"k", "v"}}},
    };
    lang::Ptr<channel::ChannelAnalyticsLogger> logger(new channel::ChannelAnalyticsLogger);
    for (const auto& c : cases)
    {
        // A new recorder for each row starts with no records, so index 0 is always this row's
        // event, while the one logger serves all rows.
        ListeningAnalytics recorder;
        c.log(*logger);
        // Guards the index below and also shows that a call sends exactly one event, not a second
        // one on the side.
        ASSERT_EQ(1u, recorder.Records().size()) << c.name;
        EXPECT_EQ(c.name, recorder.Records()[0].name);
        EXPECT_EQ(c.parameters, recorder.Records()[0].parameters) << c.name;
    }
}

class ChannelStateFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The data path is shared by the whole process, so the old one is remembered before it is
        // replaced. The state file then goes to a temporary folder, away from any real one.
        saved = io::getAppDataPath();
        folder = MakeTestTempDir("channel-state");
        io::setAppDataPath(folder);
    }
    // Runs even when a test fails, so later tests get the original path back.
    void TearDown() override { io::setAppDataPath(saved); }
    std::string saved;
    std::string folder;
};

TEST_F(ChannelStateFileTest, WatchStateKeptAcrossARestart)
{
    // A state file that does not exist reads as empty text, which the model accepts as a fresh
    // start.
    EXPECT_EQ("", channel::loadChannelState()); // first launch
    {
        lang::Ptr<channel::ChannelModel> model(new channel::ChannelModel(channel::loadChannelState()));
        // An output argument the call requires; its result plays no part in this test.
        bool first = false;
        model->markVideoWatched("reelstv", "v1", first);
        // The caller does the saving: the model only turns itself into text, and marking a video
        // is followed by an explicit write here.
        channel::saveChannelState(model->toString());
    }
    // The first pointer went out of scope with the block above, so the watched mark can only have
    // come through the file.
    lang::Ptr<channel::ChannelModel> restarted(new channel::ChannelModel(channel::loadChannelState()));
    channel::VideoInfo video;
    // Only the id is filled in, which shows that the channel name and the video's id are enough to
    // find the mark.
    video.id = "v1";
    EXPECT_TRUE(restarted->isVideoWatched("reelstv", video));
    EXPECT_EQ(0, restarted->getVideosUntilAd());
}

TEST_F(ChannelStateFileTest, UnreadableFileReadsAsAFirstLaunch)
{
    {
        // Written directly, past saveChannelState, so that the file holds text that was never
        // enciphered. The inner block closes the stream, so the bytes are on disk before the file
        // is read.
        std::ofstream out(folder + "/" + channel::kStateFileName, std::ios::binary);
        out << "not an enciphered text at all";
    }
    // Text that cannot be deciphered gives the same empty result as no file at all, so the start
    // goes on without the old state.
    EXPECT_EQ("", channel::loadChannelState());
    // Saving replaces the unreadable content, so one bad file does not stop later states from
    // being kept.
    channel::saveChannelState(R"({"x":{}})");
    EXPECT_EQ(R"({"x":{}})", channel::loadChannelState());
}

} // namespace
