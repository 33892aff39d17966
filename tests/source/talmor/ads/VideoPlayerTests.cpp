// The ad video player over the scripted playback back end: tracking events in order with
// a quartile sent only inside its band, completion against the threshold, skipping, the load time-out,
// the end card, and the overlay's control rules.

#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/ads/VideoOverlay.h"
#include "source/talmor/ads/VideoPlayer.h"
#include "source/talmor/ads/VideoPlayerController.h"
#include "source/talmor/ads/WebViewController.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/video/ScriptedPlayback.h"
#include "tests/support/MainLoopFrames.h"
#include "tests/support/ScriptedWebPage.h"
#include "tests/support/ShownScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using bml::ads::VideoPlayerController;

struct PlayerLog : lang::log::Listener
{
    void onLog(const lang::log::Record& record) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(record.message);
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

// A show request is refused with this record exactly while nothing is loading or loaded.
int ShowsWithoutLoad(PlayerLog& log)
{
    std::lock_guard<std::mutex> lock(log.mutex);
    return static_cast<int>(std::count(log.lines.begin(), log.lines.end(), std::string("Show without load")));
}

// A back end whose assets never finish loading.
struct SilentPlayback : AVFoundation::PlaybackBackend
{
    void LoadAsset(const std::string&,
                   std::function<void(const AVFoundation::AssetDescription*, const std::string&)>) override
    {
    }
    std::unique_ptr<AVFoundation::MediaPlayer> MakePlayer(const std::string&) override { return nullptr; }
    std::unique_ptr<AVFoundation::AssetReader> MakeReader(const std::string&, std::string*) override { return nullptr; }
};

class VideoPlayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        app = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(app, nullptr);
        playback = std::make_shared<AVFoundation::ScriptedPlayback>();
        AVFoundation::AssetDescription clip;
        clip.playable = true;
        clip.hasVideoTrack = true;
        clip.duration = AVFoundation::MediaTime::Make(60, 1);
        playback->assets["https://media.example/clip.mp4"] = {clip, {}};
        previousPlayback = AVFoundation::InstallPlaybackBackend(playback);
        engine = std::make_shared<ScriptedPageEngine>();
        engine->sites["https://media.example/endcard"] = {"End card", true};
        previousEngine = UIKit::InstallPageEngine(engine);
        player = std::make_shared<VideoPlayerController>();
        VideoPlayerController::Delegate delegate;
        delegate.trackEvent = [this](const std::string& name) { events.push_back(name); };
        delegate.videoEnded = [this](bool error, float percent) {
            events.push_back(std::string("ended:") + (error ? "error:" : "ok:") +
                             std::to_string(static_cast<int>(percent)));
        };
        delegate.endCardReady = [this](bool loaded) { events.push_back(loaded ? "endcard:ready" : "endcard:failed"); };
        delegate.customControlClicked = [this](const std::string& control, float percent)
        { events.push_back("control:" + control + ":" + std::to_string(static_cast<int>(percent))); };
        delegate.endCardClick = [this](const std::string& url) { events.push_back("click:" + url); };
        delegate.endCardTrackEvent = [this](const std::string& type, const std::string& id)
        { events.push_back("track:" + type + ":" + id); };
        player->setDelegate(delegate);
    }
    void TearDown() override
    {
        player.reset();
        lang::event::process(0.0f);
        UIKit::InstallPageEngine(previousEngine);
        AVFoundation::InstallPlaybackBackend(previousPlayback);
        UIKit::Application::Destroy();
    }
    // Loads and presents the clip, ready to play.
    AVFoundation::ScriptedMediaPlayer& Start(const std::string& properties = "{}")
    {
        player->setMode(2, properties);
        EXPECT_TRUE(player->load("https://media.example/clip.mp4"));
        EXPECT_FALSE(player->load("https://media.example/clip.mp4")); // already loading
        AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
        player->present();
        AVFoundation::AssetDescription clip = playback->assets.begin()->second.description;
        media.BecomeReady(clip);
        return media;
    }
    void At(AVFoundation::ScriptedMediaPlayer& media, int seconds)
    {
        media.currentTime = AVFoundation::MediaTime::Make(seconds, 1);
        lang::event::process(1.0f);
    }
    // The main loop's frames over that span of its clock.
    void Play(double seconds)
    {
        RunMainLoopFrames(app, seconds);
    }
    // The overlay on the player's view.
    bml::ads::VideoOverlay& Overlay()
    {
        for (UIKit::View* view : player->view().GetSubviews())
            if (auto* overlay = dynamic_cast<bml::ads::VideoOverlay*>(view))
                return *overlay;
        ADD_FAILURE() << "no overlay on the player";
        static bml::ads::VideoOverlay none;
        return none;
    }
    void Spin()
    {
        for (int i = 0; i < 10; ++i)
        {
            app->GetMainRunLoop().RunOnce(false);
            lang::event::process(0.0f);
        }
    }

    UIKit::Application* app = nullptr;
    std::shared_ptr<AVFoundation::ScriptedPlayback> playback;
    std::shared_ptr<AVFoundation::PlaybackBackend> previousPlayback;
    std::shared_ptr<ScriptedPageEngine> engine;
    std::shared_ptr<UIKit::PageEngine> previousEngine;
    std::shared_ptr<VideoPlayerController> player;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(VideoPlayerTest, AVideoWatchedToTheEndSendsEveryEventInOrder)
{
    AVFoundation::ScriptedMediaPlayer& media = Start();
    for (int second : {10, 20, 31, 44, 50})
        At(media, second);
    media.currentTime = AVFoundation::MediaTime::Make(60, 1);
    media.PlayToEnd();
    // The end is reported once the player has gone.
    EXPECT_EQ(events, Events({"Impression", "start", "firstQuartile", "midpoint", "thirdQuartile", "complete",
                              "ended:ok:100"}));
}

TEST_F(VideoPlayerTest, PlaybackPausesWhileTheApplicationIsInactive)
{
    AVFoundation::ScriptedMediaPlayer& media = Start();
    EXPECT_EQ(media.rate, 1.0f);
    UIKit::NotificationCenter::Default().Post(UIKit::kApplicationWillResignActiveNotification);
    EXPECT_EQ(media.rate, 0.0f);
    lang::event::process(2.0f);
    UIKit::NotificationCenter::Default().Post(UIKit::kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(media.rate, 1.0f);
    // Progress goes on after a pause that outlasted an update.
    At(media, 20);
    EXPECT_EQ(events, Events({"Impression", "start", "firstQuartile"}));
    // A stall offers the skip control at once.
    player->setMode(2, R"({"userClosable":false})");
    media.ChangeRate(0.0f);
    EXPECT_FALSE(Overlay().skipButton.IsHidden());
}

TEST_F(VideoPlayerTest, TheSpinnerRunsUntilReadyAndATapOnThePlayerSlidesTheProgressBar)
{
    player->setMode(2, "{}");
    ASSERT_TRUE(player->load("https://media.example/clip.mp4"));
    player->present();
    UIKit::ActivityIndicatorView* spinner = nullptr;
    for (UIKit::View* view : player->view().GetSubviews())
        if (auto* found = dynamic_cast<UIKit::ActivityIndicatorView*>(view))
            spinner = found;
    ASSERT_NE(spinner, nullptr) << "the player's view carries its busy indicator";
    EXPECT_EQ(player->view().GetBackgroundColor(), UIKit::Color::Black()) << "nothing shows through the player";
    EXPECT_EQ(spinner->GetStyle(), 0) << "large, white";
    EXPECT_TRUE(spinner->IsAnimating());
    EXPECT_FALSE(spinner->IsHidden());
    playback->players.back()->BecomeReady(playback->assets.begin()->second.description);
    EXPECT_FALSE(spinner->IsAnimating());
    EXPECT_TRUE(spinner->IsHidden()) << "hidden when stopped";

    // The overlay set before the view was first used is on it; the layout centres the
    // indicator on whole points.
    bml::ads::VideoOverlay& overlay = Overlay();
    player->view().SetFrame(UIKit::MakeRect(0, 0, 480, 320));
    player->view().LayoutIfNeeded();
    EXPECT_EQ(spinner->GetFrame(), UIKit::MakeRect(221, 141, 38, 38));
    overlay.setFrame(player->view().GetBounds());
    ASSERT_TRUE(overlay.progressView.IsHidden());
    EXPECT_EQ(overlay.progressView.GetFrame().origin.y, 320.0f);

    // The bar slides in over half a second, and out again before it hides.
    UIKit::Tap(player->view(), UIKit::Point{200.0f, 150.0f});
    EXPECT_FALSE(overlay.progressView.IsHidden());
    EXPECT_EQ(overlay.progressView.GetFrame().origin.y, 320.0f);
    Play(0.25);
    const float halfway = overlay.progressView.GetFrame().origin.y;
    EXPECT_GT(halfway, 279.0f);
    EXPECT_LT(halfway, 320.0f);
    Play(0.3);
    EXPECT_EQ(overlay.progressView.GetFrame().origin.y, 279.0f);
    UIKit::Tap(player->view(), UIKit::Point{200.0f, 150.0f});
    Play(0.25);
    EXPECT_FALSE(overlay.progressView.IsHidden());
    Play(0.3);
    EXPECT_TRUE(overlay.progressView.IsHidden());
    EXPECT_EQ(overlay.progressView.GetFrame().origin.y, 320.0f);

    // A tap on the overlay's skip button is the button's, not the player's.
    overlay.skipButton.SetHidden(false);
    UIKit::Tap(player->view(), UIKit::Point{460.0f, 10.0f});
    EXPECT_FALSE(overlay.shouldShowProgress);
    // Paused, the tap leaves the bar where it is.
    UIKit::NotificationCenter::Default().Post(UIKit::kApplicationWillResignActiveNotification);
    UIKit::Tap(player->view(), UIKit::Point{200.0f, 150.0f});
    EXPECT_FALSE(overlay.shouldShowProgress);
}

TEST_F(VideoPlayerTest, AQuartileBandPassedOverIsNeverSentNorAreTheLaterOnes)
{
    // 10 % to 51 % in one update jumps the first band: no quartile follows, not even in
    // the bands reached later.
    AVFoundation::ScriptedMediaPlayer& media = Start();
    for (int second : {6, 31, 50, 59})
        At(media, second);
    EXPECT_EQ(events, Events({"Impression", "start"}));

    // A 2-second video updated once a second goes 0, 50, 100 %: no quartile at all.
    events.clear();
    player->dismiss();
    AVFoundation::AssetDescription brief = playback->assets.begin()->second.description;
    brief.duration = AVFoundation::MediaTime::Make(2, 1);
    playback->assets["https://media.example/brief.mp4"] = {brief, {}};
    ASSERT_TRUE(player->load("https://media.example/brief.mp4"));
    AVFoundation::ScriptedMediaPlayer& second = *playback->players.back();
    player->present();
    second.BecomeReady(brief);
    At(second, 1);
    second.currentTime = AVFoundation::MediaTime::Make(2, 1);
    second.PlayToEnd();
    EXPECT_EQ(events, Events({"Impression", "start", "complete", "ended:ok:100"}));
}

TEST_F(VideoPlayerTest, SkippingAndFailingEndTheShowing)
{
    AVFoundation::ScriptedMediaPlayer& media = Start();
    At(media, 24);
    EXPECT_FALSE(Overlay().skipButton.IsHidden());
    media.currentTime = AVFoundation::MediaTime::Make(24, 1);
    Overlay().skipTapped();
    EXPECT_EQ(events, Events({"Impression", "start", "firstQuartile", "skip", "ended:ok:40"}));

    // A failure with a threshold of 50 at 60 % sends "Error" and shows the loaded end card,
    // which closes itself after its 2 seconds; the player is back and ends the showing.
    events.clear();
    player->setMode(2, R"({"videoCompletePercentage":50,"autoHideSeconds":2})");
    player->loadEndCard("https://media.example/endcard", "");
    Spin();
    EXPECT_EQ(events, Events({"endcard:ready"}));
    ASSERT_TRUE(player->load("https://media.example/clip.mp4"));
    AVFoundation::ScriptedMediaPlayer& second = *playback->players.back();
    player->present();
    second.BecomeReady(playback->assets.begin()->second.description);
    second.currentTime = AVFoundation::MediaTime::Make(36, 1);
    second.FailToEnd("decoder gone");
    // The player stays in sight while the end card fades in over it, and goes once it is up.
    EXPECT_FALSE(player->view().IsHidden()) << "the end card has not appeared yet";
    Play(bml::ads::AdsUtils::kCrossDissolveSeconds / 2);
    EXPECT_FALSE(player->view().IsHidden()) << "the end card is still fading in";
    Play(bml::ads::AdsUtils::kCrossDissolveSeconds);
    EXPECT_TRUE(player->view().IsHidden()) << "the end card is over the player";
    // Straight from 0 to 60 %: the quartile bands in between are passed over.
    EXPECT_EQ(events, Events({"endcard:ready", "Impression", "start", "Error"}));
    lang::event::process(1.0f);
    lang::event::process(1.5f);
    EXPECT_EQ(events, Events({"endcard:ready", "Impression", "start", "Error", "ended:ok:100"}));
}

// A loaded end card follows only an unskipped end at or above the threshold; a player that
// fails while shown and still loading ends the showing with an error at 0 %.
TEST_F(VideoPlayerTest, TheEndCardFollowsOnlyAnUnskippedEndAtTheThreshold)
{
    const struct
    {
        const char* properties;
        int at;
        bool skip;
        Events expected;
    } cases[] = {
        {"{}", 36, false, {"Error", "ended:error:60"}},
        {R"({"videoCompletePercentage":30})", 24, true, {"firstQuartile", "skip", "complete", "ended:ok:40"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.properties);
        player->setMode(2, c.properties);
        player->loadEndCard("https://media.example/endcard", "");
        Spin();
        ASSERT_TRUE(player->load("https://media.example/clip.mp4"));
        AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
        player->present();
        media.BecomeReady(playback->assets.begin()->second.description);
        events.clear();
        if (c.skip)
        {
            At(media, c.at);
            Overlay().skipTapped();
        }
        else
        {
            media.currentTime = AVFoundation::MediaTime::Make(c.at, 1);
            media.FailToEnd("decoder gone");
        }
        EXPECT_FALSE(player->view().IsHidden()) << "no end card over the player";
        EXPECT_EQ(events, c.expected);
    }

    // Shown while loading, then the item never tells its status.
    events.clear();
    player->setMode(0, "");
    ASSERT_TRUE(player->load("https://media.example/clip.mp4"));
    player->present();
    for (UIKit::View* view : player->view().GetSubviews())
        EXPECT_EQ(dynamic_cast<bml::ads::VideoOverlay*>(view), nullptr) << "mode 0 has no overlay";
    lang::event::process(9.0f);
    EXPECT_EQ(events, Events());
    lang::event::process(1.0f);
    EXPECT_EQ(events, Events({"Error", "ended:error:0"}));
}

// The link button reports the share watched and playback goes on; the end card's links
// arrive decoded and its track requests as they came.
TEST_F(VideoPlayerTest, TheLinkAndTheEndCardsReportsReachTheDelegate)
{
    AVFoundation::ScriptedMediaPlayer& media = Start();
    for (int second : {20, 30})
        At(media, second);
    Overlay().linkTapped();
    EXPECT_EQ(events, Events({"Impression", "start", "firstQuartile", "midpoint", "control:link:50"}));
    EXPECT_EQ(media.rate, 1.0f) << "still playing";

    events.clear();
    player->loadEndCard("https://media.example/endcard", "talmor");
    Spin();
    ASSERT_FALSE(engine->pages.empty());
    ScriptedWebPage& page = *engine->pages.back();
    EXPECT_FALSE(page.ClickLink("https://shop.example/a%20b"));
    EXPECT_FALSE(page.CallNativeFunction("track?type=click&id=x y"));
    EXPECT_EQ(events, Events({"endcard:ready", "click:https://shop.example/a b", "track:click:x y"}));
}

TEST_F(VideoPlayerTest, LoadingFailuresAndTheTimeOut)
{
    PlayerLog log;
    player->present();
    EXPECT_EQ(log.lines, std::vector<std::string>({"Show without load"}));
    EXPECT_EQ(ShowsWithoutLoad(log), 1);
    EXPECT_FALSE(player->load("relative/clip.mp4"));
    EXPECT_EQ(log.lines.back(), "Failed to create an NSURL for the given resource");
    player->present();
    EXPECT_EQ(ShowsWithoutLoad(log), 2) << "still nothing loaded";

    // The time-out starts once the asset has loaded: an item that tells nothing within 10 s
    // has failed; an asset still loading is waited for.
    ASSERT_TRUE(player->load("https://media.example/clip.mp4"));
    lang::event::process(9.0f);
    EXPECT_FALSE(player->load("https://media.example/clip.mp4")) << "still loading";
    lang::event::process(1.0f);
    player->present();
    EXPECT_EQ(ShowsWithoutLoad(log), 3) << "failed";

    // An unknown asset fails at once.
    ASSERT_TRUE(player->load("https://media.example/missing.mp4"));
    player->present();
    EXPECT_EQ(ShowsWithoutLoad(log), 4) << "failed at once";

    auto silent = std::make_shared<SilentPlayback>();
    AVFoundation::InstallPlaybackBackend(silent);
    ASSERT_TRUE(player->load("https://media.example/slow.mp4"));
    lang::event::process(11.0f);
    EXPECT_FALSE(player->load("https://media.example/slow.mp4")) << "still loading";
    AVFoundation::InstallPlaybackBackend(playback);
    EXPECT_EQ(events, Events()) << "a player never shown reports no failure";
}

// Records what the player's face reports, with the player it came from.
struct FaceListener : bml::ads::VideoPlayer::Listener
{
    void onVideoEnded(bml::ads::VideoPlayer* from, bool error, float percent) override
    {
        Heard(from, std::string("ended:") + (error ? "error:" : "ok:") + std::to_string(static_cast<int>(percent)));
    }
    void onVideoTrackEvent(bml::ads::VideoPlayer* from, const std::string& event) override { Heard(from, event); }
    void onCustomControlClicked(bml::ads::VideoPlayer* from, const std::string& control, float percent) override
    {
        Heard(from, "control:" + control + ":" + std::to_string(static_cast<int>(percent)));
    }
    void onEndCardReady(bml::ads::VideoPlayer* from, bool loaded) override
    {
        Heard(from, loaded ? "endcard:ready" : "endcard:failed");
    }
    void onEndCardClick(bml::ads::VideoPlayer* from, const std::string& url) override { Heard(from, "click:" + url); }
    void onEndCardTrackEvent(bml::ads::VideoPlayer* from, const std::string& type, const std::string& id) override
    {
        Heard(from, "track:" + type + ":" + id);
    }
    void Heard(bml::ads::VideoPlayer* from, const std::string& line) { heard.push_back(from == player ? line : "?" + line); }
    bml::ads::VideoPlayer* player = nullptr;
    std::vector<std::string> heard;
};

template <class T> T* FindView(UIKit::View& view)
{
    for (UIKit::View* child : view.GetSubviews())
    {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* below = FindView<T>(*child))
            return below;
    }
    return nullptr;
}

// The face hands every report of its player to its listener operation of the same name, itself
// first; without a listener they are dropped.
TEST_F(VideoPlayerTest, TheFaceReportsEachCallbackToItsListener)
{
    ShownScreen screen;

    lang::Ptr<bml::ads::VideoPlayer> face(new bml::ads::VideoPlayer());
    FaceListener listener;
    listener.player = face.get();
    face->setListener(&listener);
    face->setMode(2, "{}");
    face->loadEndCard("https://media.example/endcard", "talmor");
    Spin();
    ASSERT_TRUE(face->load("https://media.example/clip.mp4"));
    face->present();
    AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
    media.BecomeReady(playback->assets.begin()->second.description);
    At(media, 20);
    bml::ads::VideoOverlay* overlay = FindView<bml::ads::VideoOverlay>(screen.rootView);
    ASSERT_NE(overlay, nullptr) << "the player is shown over the current controller";
    overlay->linkTapped();
    ASSERT_FALSE(engine->pages.empty());
    ScriptedWebPage& page = *engine->pages.back();
    page.ClickLink("https://shop.example/a%20b");
    page.CallNativeFunction("track?type=click&id=c1");
    EXPECT_EQ(listener.heard, Events({"endcard:ready", "Impression", "start", "firstQuartile", "control:link:33",
                                      "click:https://shop.example/a b", "track:click:c1"}));

    listener.heard.clear();
    face->setListener(nullptr);
    overlay->linkTapped();
    page.CallNativeFunction("track?type=click&id=c2");
    overlay->skipTapped();
    EXPECT_EQ(listener.heard, Events());

    // Skipped with a listener again: the end reaches it once the player has gone.
    ASSERT_TRUE(face->load("https://media.example/clip.mp4"));
    face->setListener(&listener);
    face->present();
    AVFoundation::ScriptedMediaPlayer& second = *playback->players.back();
    second.BecomeReady(playback->assets.begin()->second.description);
    At(second, 30);
    ASSERT_NE(FindView<bml::ads::VideoOverlay>(screen.rootView), nullptr);
    FindView<bml::ads::VideoOverlay>(screen.rootView)->skipTapped();
    EXPECT_EQ(listener.heard, Events({"Impression", "start", "skip", "ended:ok:50"}));
    EXPECT_EQ(FindView<bml::ads::VideoOverlay>(screen.rootView), nullptr) << "the player has left the screen";
}

struct MaskController : UIKit::ViewController
{
    uint32_t SupportedInterfaceOrientations() const override { return mask; }
    uint32_t mask = UIKit::kOrientationMaskAll;
};

TEST_F(VideoPlayerTest, OrientationAnswersFollowTheRootController)
{
    EXPECT_EQ(VideoPlayerController::supportedInterfaceOrientations(), UIKit::kOrientationMaskAll) << "no window";
    EXPECT_TRUE(VideoPlayerController::shouldAutorotate());
    EXPECT_TRUE(VideoPlayerController::prefersStatusBarHidden());
    UIKit::View rootView;
    MaskController root;
    root.SetView(&rootView);
    UIKit::Window window;
    window.SetRootViewController(&root);
    window.MakeKeyAndVisible();
    const uint32_t portrait = UIKit::OrientationMask(UIKit::kOrientationPortrait);
    const uint32_t left = UIKit::OrientationMask(UIKit::kOrientationLandscapeLeft);
    const uint32_t right = UIKit::OrientationMask(UIKit::kOrientationLandscapeRight);
    const struct
    {
        uint32_t root;
        uint32_t answer;
        bool portraitAllowed;
        bool rightAllowed;
    } cases[] = {
        {left | right, left | right, false, true},
        {portrait | left, portrait | left, true, false},
        // A portrait-only game: the player may turn to either landscape orientation.
        {portrait, UIKit::kOrientationMaskAll, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.root);
        root.mask = c.root;
        EXPECT_EQ(VideoPlayerController::supportedInterfaceOrientations(), c.answer);
        EXPECT_EQ(VideoPlayerController::shouldAutorotateToInterfaceOrientation(UIKit::kOrientationPortrait),
                  c.portraitAllowed);
        EXPECT_EQ(VideoPlayerController::shouldAutorotateToInterfaceOrientation(UIKit::kOrientationLandscapeRight),
                  c.rightAllowed);
    }
}

TEST(VideoOverlayTest, ControlRules)
{
    bml::ads::VideoOverlay overlay;
    overlay.setProperties(R"({"minViewTimeSeconds":30,"showAdsLabel":false,"rewardable":true})");
    EXPECT_TRUE(overlay.skipButton.IsHidden());
    EXPECT_EQ(overlay.skipLabel.GetText(), "30");
    EXPECT_FALSE(overlay.adsLabel.IsHidden()); // present at all turns it on
    EXPECT_TRUE(overlay.skipIsClose);
    overlay.onStart(10.0);
    overlay.onUpdate(3.0, 10.0);
    EXPECT_EQ(overlay.skipLabel.GetText(), "7");
    EXPECT_EQ(overlay.progressView.label.GetText(), "0:07");
    EXPECT_FLOAT_EQ(overlay.progressView.bar.getProgress(), 0.3f);
    overlay.onUpdate(10.0, 10.0);
    EXPECT_FALSE(overlay.skipButton.IsHidden());
    EXPECT_TRUE(overlay.skipLabel.IsHidden());

    overlay.setProperties(R"({"userClosable":false,"linkDisabled":true})");
    EXPECT_TRUE(overlay.skipButton.IsHidden());
    EXPECT_TRUE(overlay.skipLabel.IsHidden());
    EXPECT_TRUE(overlay.linkButton.IsHidden());
    overlay.enableSkipButton(); // a stall
    EXPECT_FALSE(overlay.skipButton.IsHidden());

    // Back from a tapped link the viewer may skip; the end of the showing forgets the tap.
    overlay.setProperties(R"({"userClosable":false})");
    overlay.onHidden();
    EXPECT_TRUE(overlay.skipButton.IsHidden()) << "no link tapped";
    overlay.linkTapped();
    overlay.onHidden();
    EXPECT_FALSE(overlay.skipButton.IsHidden());
    overlay.onEnd();
    overlay.setProperties(R"({"userClosable":false})");
    overlay.onHidden();
    EXPECT_TRUE(overlay.skipButton.IsHidden()) << "the tap belonged to the last showing";

    overlay.progressView.setElapsedTime(3725);
    EXPECT_EQ(overlay.progressView.label.GetText(), "2:05");
    overlay.progressView.setElapsedTime(-3);
    EXPECT_EQ(overlay.progressView.label.GetText(), "0:00");
}

// Properties that do not parse, or hold a value of another type, keep what was read before;
// the keys are read in a fixed order, whatever their order in the text.
TEST(VideoOverlayTest, ABadPropertyEndsTheReadingAndKeepsWhatCameBefore)
{
    const struct
    {
        const char* properties;
        bool skipShown;
        const char* countdown; // "" when the countdown is hidden
        bool linkShown;
        bool close;
    } cases[] = {
        {R"({"minViewTimeSeconds":5,"linkDisabled":"yes","rewardable":true})", false, "5", true, false},
        // userClosable is read first; the link switch comes after the bad countdown.
        {R"({"linkDisabled":true,"minViewTimeSeconds":"5","userClosable":false})", false, "", true, false},
        {R"({"minViewTimeSeconds":5,"rewardable":true)", true, "", true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.properties);
        bml::ads::VideoOverlay overlay;
        overlay.setProperties(c.properties);
        EXPECT_EQ(overlay.skipButton.IsHidden(), !c.skipShown);
        EXPECT_EQ(overlay.skipLabel.IsHidden(), *c.countdown == '\0');
        if (*c.countdown != '\0')
        {
            EXPECT_EQ(overlay.skipLabel.GetText(), c.countdown);
        }
        EXPECT_EQ(overlay.linkButton.IsHidden(), !c.linkShown);
        EXPECT_EQ(overlay.skipIsClose, c.close);
    }
}

// The player's own two values read the same way: the threshold stays until a number comes.
TEST_F(VideoPlayerTest, ABadModePropertyKeepsWhatCameBefore)
{
    player->setMode(2, R"({"videoCompletePercentage":"50"})");
    EXPECT_FLOAT_EQ(player->videoCompletionThreshold(), 96.0f);
    player->setMode(2, R"({"videoCompletePercentage":50,"autoHideSeconds":"5"})");
    EXPECT_FLOAT_EQ(player->videoCompletionThreshold(), 50.0f);
    player->setMode(2, "not json");
    EXPECT_FLOAT_EQ(player->videoCompletionThreshold(), 50.0f);
}

TEST(VideoOverlayTest, SkipImagesFollowTheRewardFlag)
{
    using bml::ads::AdsUtils;
    bml::ads::VideoOverlay overlay;
    EXPECT_EQ(overlay.skipButton.GetImage(UIKit::kControlStateNormal), AdsUtils::pathToImage("ads_skip"));
    overlay.setProperties(R"({"rewardable":true})");
    EXPECT_EQ(overlay.skipButton.GetImage(UIKit::kControlStateNormal), AdsUtils::pathToImage("ads_close"));
    EXPECT_EQ(overlay.skipButton.GetImage(UIKit::kControlStateHighlighted), AdsUtils::pathToImage("ads_close_down"));
    overlay.setProperties("{}");
    EXPECT_EQ(overlay.skipButton.GetImage(UIKit::kControlStateNormal), AdsUtils::pathToImage("ads_skip"));
    EXPECT_EQ(overlay.skipButton.GetImage(UIKit::kControlStateHighlighted), AdsUtils::pathToImage("ads_skip_down"));
    EXPECT_EQ(overlay.adsLabel.GetText(), "ADVERTISEMENT");
}

TEST(VideoOverlayTest, LayoutOnPhoneAndTablet)
{
    struct Case
    {
        bool ipad;
        bool linkDisabled;
        UIKit::Rect skip, countdown, link, label, progress, bar;
    } cases[] = {
        {false, false, UIKit::MakeRect(445, 0, 35, 39), UIKit::MakeRect(445, 15, 20, 20),
         UIKit::MakeRect(410, 270, 65, 50), UIKit::MakeRect(0, 302, 480, 20), UIKit::MakeRect(15, 320, 375, 41),
         UIKit::MakeRect(55, 11, 320, 2)},
        {false, true, UIKit::MakeRect(445, 0, 35, 39), UIKit::MakeRect(445, 15, 20, 20),
         UIKit::MakeRect(410, 270, 65, 50), UIKit::MakeRect(0, 302, 480, 20), UIKit::MakeRect(15, 320, 450, 41),
         UIKit::MakeRect(55, 11, 395, 2)},
        {true, false, UIKit::MakeRect(427, 0, 53, 59), UIKit::MakeRect(427, 23, 30, 30),
         UIKit::MakeRect(375, 245, 98, 75), UIKit::MakeRect(0, 294, 480, 26), UIKit::MakeRect(23, 320, 322, 62),
         UIKit::MakeRect(83, 17, 239, 2)},
    };
    for (const Case& c : cases)
    {
        bml::ads::VideoOverlay overlay(c.ipad);
        overlay.setProperties(c.linkDisabled ? R"({"linkDisabled":true})" : "");
        overlay.setFrame(UIKit::MakeRect(0, 0, 480, 320));
        EXPECT_EQ(overlay.skipButton.GetFrame(), c.skip) << c.ipad << c.linkDisabled;
        EXPECT_EQ(overlay.skipLabel.GetFrame(), c.countdown) << c.ipad;
        EXPECT_EQ(overlay.linkButton.GetFrame(), c.link) << c.ipad;
        EXPECT_EQ(overlay.adsLabel.GetFrame(), c.label) << c.ipad;
        EXPECT_EQ(overlay.progressView.GetFrame(), c.progress) << c.ipad << c.linkDisabled;
        EXPECT_EQ(overlay.progressView.bar.GetFrame(), c.bar) << c.ipad << c.linkDisabled;
    }

    // A tap while playing slides the bar in from below the bottom edge; the end moves it out again.
    bml::ads::VideoOverlay overlay(false);
    overlay.setProperties("");
    overlay.setFrame(UIKit::MakeRect(0, 0, 480, 320));
    overlay.onTap(false);
    EXPECT_TRUE(overlay.progressView.IsHidden());
    overlay.onTap(true); // no main loop: the slide ends at once
    EXPECT_FALSE(overlay.progressView.IsHidden());
    EXPECT_EQ(overlay.progressView.GetFrame().origin.y, 279.0f);
    overlay.onEnd();
    EXPECT_TRUE(overlay.progressView.IsHidden());
    EXPECT_EQ(overlay.progressView.GetFrame().origin.y, 320.0f);
}

} // namespace
