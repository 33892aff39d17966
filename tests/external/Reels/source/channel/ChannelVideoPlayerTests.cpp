// The channel player over the platform player on the scripted media: its events translated
// for the channel view, the share button, the last of the cue points reached together, and
// the images from the channel's folder, as they appear on the window.

#include "external/Reels/source/channel/ChannelVideoPlayer.h"

#include "Basalt/source/io/File.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/video/ScriptedMedia.h"
#include "platform/webview/WebView.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace
{

class PlayerRecorder : public channel::ChannelVideoPlayerListener
{
public:
    void onPlayerPlayRequested() override { events.push_back("play"); }
    void onPlayerStarted() override { events.push_back("started"); }
    void onPlayerCloseClicked() override { events.push_back("close"); }
    void onPlayerFinished(int reason, float position, float duration) override
    {
        events.push_back("finished " + std::to_string(reason));
        finishedAt = {position, duration};
    }
    void onPlayerPlaylistFinished() override { events.push_back("list"); }
    int onPlayerShareClicked() override
    {
        events.push_back("share");
        return shareResult;
    }
    void onPlayerCuePoint(const pf::VideoPlayerListener::CuePoint& cue) override
    {
        events.push_back("cue " + cue.name);
        lastCue = cue;
    }
    std::vector<std::string> events;
    std::pair<float, float> finishedAt{-1.0f, -1.0f};
    pf::VideoPlayerListener::CuePoint lastCue;
    int shareResult = 1;
};

// Every view of that kind under the root, depth first.
template <class V> void Collect(UIKit::View& root, std::vector<V*>& out)
{
    if (auto* found = dynamic_cast<V*>(&root))
        out.push_back(found);
    for (UIKit::View* child : root.GetSubviews())
        Collect(*child, out);
}

class ChannelVideoPlayerTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        MediaPlayer::InstallMediaBackend(media);
        window = std::make_unique<UIKit::Window>();
        root.SetView(&rootView);
        window->SetRootViewController(&root);
        window->MakeKeyAndVisible();
        // The channel's images among the application's resources (only their headers are read).
        previousResources = io::getResourcePath();
        // A folder of this process: the same test of another build may run at the same time.
        resources = MakeTestTempDir("channel-player-resources");
        std::filesystem::create_directories(resources + "/reelsdata/images");
        for (const char* name : {"age_rate_7.png", "share_vid_player.png", "like.png"})
            std::ofstream(resources + "/reelsdata/images/" + name, std::ios::binary)
                << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x28\0\0\0\x14\0\0\0\0\0", 29);
        io::setResourcePath(resources);
    }
    void TearDown() override
    {
        window.reset();
        MediaPlayer::InstallMediaBackend(nullptr);
        io::setResourcePath(previousResources);
        std::filesystem::remove_all(resources);
        HeadlessAppTest::TearDown();
    }
    bool RunUntil(const std::function<bool()>& done) { return m_App->GetMainRunLoop().RunUntil(done, 20000); }
    void Advance(double seconds)
    {
        m_Host->AdvanceTime(seconds);
        Pump(2);
    }
    // A finger down and up on the middle of the view.
    void Press(const UIKit::View& view)
    {
        const UIKit::Rect frame = view.ConvertRectToView(view.GetBounds(), nullptr);
        const UIKit::Point middle{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
        for (UIKit::TouchPhase phase : {UIKit::TouchPhase::kBegan, UIKit::TouchPhase::kEnded})
        {
            m_Host->InjectTouch(phase, 1, middle, window.get());
            Pump();
        }
    }
    // The buttons on the player, by the end of their image's path.
    UIKit::WebButton* Button(const std::string& image)
    {
        std::vector<UIKit::WebButton*> buttons;
        Collect(rootView, buttons);
        for (UIKit::WebButton* button : buttons)
            if (button->GetImage(false).ends_with(image))
                return button;
        return nullptr;
    }
    std::string Resource(const std::string& name) const { return resources + "/" + name; }

    std::shared_ptr<MediaPlayer::ScriptedMedia> media = std::make_shared<MediaPlayer::ScriptedMedia>();
    UIKit::View rootView;
    UIKit::ViewController root;
    std::unique_ptr<UIKit::Window> window;
    std::string resources;
    std::string previousResources;
};

TEST_F(ChannelVideoPlayerTest, EventsReachTheListener)
{
    PlayerRecorder recorder;
    lang::Ptr<channel::ChannelVideoPlayer> player(new channel::ChannelVideoPlayer("reelsdata/images", &recorder, false));
    player->play(); // nothing set: still reported
    EXPECT_EQ(std::vector<std::string>{"play"}, recorder.events);

    recorder.events.clear();
    media->media["https://cdn.example/v.mp4"] = {.duration = 5.0, .loadSeconds = 0.1};
    player->setVideo("https://cdn.example/v.mp4", 3.0f);
    EXPECT_EQ(1, player->addExtraButton("share", "reelsdata/images/share_vid_player.png", 1));
    EXPECT_EQ(0, player->addExtraButton("share", "x.png", 2));
    EXPECT_EQ(1, player->addExtraButton("like", "reelsdata/images/like.png", 0));
    player->addExtraLayer("/age_rate_7.png", 3.0f, 3);
    // Starting at 3 s passes the first two at once: only the later one is told.
    player->setCuePoints({{"Q25", "quartile", 1.0f}, {"mid", "midroll", 2.0f}, {"Q50", "quartile", 4.0f}});
    player->play();
    player->show();
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() >= 2; }));
    Advance(0.2);
    EXPECT_EQ((std::vector<std::string>{"play", "started", "cue mid"}), recorder.events);
    EXPECT_EQ("midroll", recorder.lastCue.type) << "the channel's cue point keeps its type and time";
    EXPECT_EQ(2.0f, recorder.lastCue.time);
    std::vector<UIKit::ImageView*> layers;
    Collect(rootView, layers);
    ASSERT_EQ(1u, layers.size());
    ASSERT_NE(nullptr, layers[0]->GetImage());
    EXPECT_EQ(Resource("reelsdata/images/age_rate_7.png"), layers[0]->GetImage()->GetPath());

    // Only the share button is the listener's; after clearing, no cue point fires to the end.
    recorder.events.clear();
    ASSERT_NE(nullptr, Button("like.png"));
    Press(*Button("like.png"));
    ASSERT_NE(nullptr, Button("share_vid_player.png"));
    Press(*Button("share_vid_player.png"));
    player->clearCuePoints();
    ASSERT_TRUE(RunUntil([&] { return !recorder.events.empty() && recorder.events.back() == "list"; }));
    EXPECT_EQ((std::vector<std::string>{"share", "finished 0", "list"}), recorder.events);

    // Shown again, the close button has the two images of the channel's folder (a movie
    // would cover it).
    recorder.events.clear();
    player->show();
    UIKit::WebButton* close = Button(Resource("reelsdata/images/close.png"));
    ASSERT_NE(nullptr, close);
    EXPECT_EQ(Resource("reelsdata/images/close_press.png"), close->GetImage(true));
    Press(*close);
    EXPECT_EQ(std::vector<std::string>{"close"}, recorder.events);
}

TEST_F(ChannelVideoPlayerTest, NoListenerDropsEverything)
{
    lang::Ptr<channel::ChannelVideoPlayer> player(new channel::ChannelVideoPlayer("reelsdata/images", nullptr, false));
    media->media["https://cdn.example/v.mp4"] = {.duration = 1.0, .loadSeconds = 0.1};
    player->setVideo("https://cdn.example/v.mp4", 0.0f);
    player->addExtraButton("share", "reelsdata/images/share_vid_player.png", 1);
    player->setCuePoints({{"a", "quartile", 0.0f}});
    player->play();
    player->show();
    ASSERT_TRUE(RunUntil([&] { return Button("share_vid_player.png") != nullptr; }));
    Advance(0.2);
    Press(*Button("share_vid_player.png"));
    // Played to its end, the list finished and the player closed, all to nobody.
    ASSERT_TRUE(RunUntil([&] { return media->players.empty(); }));
}

// The commands the channel view gives a playing video: pause and resume show in isPaused,
// hide takes the player off the window and show puts it back, close releases the movie.
TEST_F(ChannelVideoPlayerTest, CommandsReachThePlayingVideo)
{
    PlayerRecorder recorder;
    lang::Ptr<channel::ChannelVideoPlayer> player(new channel::ChannelVideoPlayer("reelsdata/images", &recorder, false));
    EXPECT_EQ(0, player->isPaused()) << "nothing open";
    media->media["https://cdn.example/v.mp4"] = {.duration = 30.0, .loadSeconds = 0.1};
    player->setVideo("https://cdn.example/v.mp4", 0.0f);
    player->play();
    player->show();
    ASSERT_TRUE(RunUntil([&] { return recorder.events.size() >= 2; }));
    ASSERT_EQ(1u, media->players.size());
    player->pause();
    EXPECT_EQ(1, player->isPaused());
    player->resume();
    EXPECT_EQ(0, player->isPaused());

    const auto onWindow = [&] { return Button(Resource("reelsdata/images/close.png")) != nullptr; };
    ASSERT_TRUE(onWindow());
    player->hide();
    ASSERT_TRUE(RunUntil([&] { return !onWindow(); }));
    player->show();
    EXPECT_TRUE(onWindow());
    EXPECT_EQ(1u, media->players.size()) << "hiding keeps the movie";

    player->close();
    EXPECT_TRUE(media->players.empty());
    EXPECT_EQ(0, player->isPaused());
}

// The channel's own names of the platform events: each reaches its listener operation, the
// share press answers the listener's result and every other press 0, and a reached list
// tells only its last cue point.
TEST_F(ChannelVideoPlayerTest, TheChannelsEventOperationsTranslateForTheListener)
{
    PlayerRecorder recorder;
    recorder.shareResult = 7;
    lang::Ptr<channel::ChannelVideoPlayer> player(new channel::ChannelVideoPlayer("reelsdata/images", &recorder, false));
    const pf::VideoPlayerPlayListItem item{};
    EXPECT_EQ(7, player->onButtonPressed(nullptr, "share"));
    EXPECT_EQ(0, player->onButtonPressed(nullptr, "like"));
    player->onPlaybackStarted(nullptr, item);
    player->onItemFinished(nullptr, item, 4, 1.5f, 9.0f);
    player->onPlaylistFinished(nullptr, {item});
    player->onCuePoints(nullptr, {});
    player->onCuePoints(nullptr, {{"Q25", "quartile", 1.0f}, {"Q50", "quartile", 2.0f}});
    player->onCloseButtonPressed(nullptr);
    EXPECT_EQ((std::vector<std::string>{"share", "started", "finished 4", "list", "cue Q50", "close"}), recorder.events);
    EXPECT_EQ(std::make_pair(1.5f, 9.0f), recorder.finishedAt) << "position and duration as reported";

    lang::Ptr<channel::ChannelVideoPlayer> silent(new channel::ChannelVideoPlayer("reelsdata/images", nullptr, false));
    EXPECT_EQ(0, silent->onButtonPressed(nullptr, "share"));
}

} // namespace
