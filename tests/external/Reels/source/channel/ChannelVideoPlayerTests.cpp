// The channel player: events of the platform player translated for the channel view, the
// share button, the last of the cue points reached together, and the image folder.

#include "external/Reels/source/channel/ChannelVideoPlayer.h"

#include <gtest/gtest.h>

namespace
{

class PlayerRecorder : public channel::ChannelVideoPlayerListener
{
public:
    void onPlayerPlayRequested() override { events.push_back("play"); }
    void onPlayerStarted() override { events.push_back("started"); }
    void onPlayerCloseClicked() override { events.push_back("close"); }
    void onPlayerFinished(int reason, float, float) override { events.push_back("finished " + std::to_string(reason)); }
    void onPlayerPlaylistFinished() override { events.push_back("list"); }
    int onPlayerShareClicked() override
    {
        events.push_back("share");
        return 1;
    }
    void onPlayerCuePoint(const pf::VideoPlayerListener::CuePoint& cue) override { events.push_back("cue " + cue.name); }
    std::vector<std::string> events;
};

TEST(ChannelVideoPlayerTest, EventsReachTheListener)
{
    PlayerRecorder recorder;
    lang::Ptr<channel::ChannelVideoPlayer> player(new channel::ChannelVideoPlayer("reelsdata/images", &recorder, false));
    auto& impl = player->getPlatformPlayer().getImpl();
    EXPECT_EQ("reelsdata/images/close.png", impl.closeImage);
    EXPECT_EQ("reelsdata/images/close_press.png", impl.closePressedImage);

    player->play(); // nothing set: still reported
    player->setCuePoints({{"Q25", "quartile", 1.0f}, {"mid", "midroll", 1.05f}, {"Q50", "quartile", 5.0f}});
    impl.updatePosition(0.5f);
    impl.updatePosition(1.1f);
    impl.extraButtonPressed("like");
    impl.extraButtonPressed("share");
    impl.closeButtonPressed();
    player->clearCuePoints();
    impl.updatePosition(9.0f);
    EXPECT_EQ((std::vector<std::string>{"play", "cue mid", "share", "close"}), recorder.events);

    EXPECT_EQ(1, player->addExtraButton("share", "reelsdata/images/share_vid_player.png", 1));
    EXPECT_EQ(0, player->addExtraButton("share", "x.png", 2));
    player->addExtraLayer("/age_rate_7.png", 3.0f, 3);
    ASSERT_EQ(1u, impl.extraLayers.size());
    EXPECT_EQ("reelsdata/images/age_rate_7.png", impl.extraLayers[0].image);
}

TEST(ChannelVideoPlayerTest, NoListenerDropsEverything)
{
    lang::Ptr<channel::ChannelVideoPlayer> player(new channel::ChannelVideoPlayer("img", nullptr, false));
    auto& impl = player->getPlatformPlayer().getImpl();
    player->setCuePoints({{"a", "quartile", 0.0f}});
    EXPECT_NO_THROW(impl.updatePosition(1.0f));
    EXPECT_NO_THROW(impl.extraButtonPressed("share"));
    EXPECT_NO_THROW(player->play());
    EXPECT_TRUE(impl.cuePoints.empty()); // fired, to nobody
}

} // namespace
