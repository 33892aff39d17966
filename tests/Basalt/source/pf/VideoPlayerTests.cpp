// The video player: play lists, listeners and cue points over a recording presenter, and
// the presenter on the scripted media back end (load time-outs, finish reasons, the
// position clock, overlay buttons and layers).

#include "Basalt/source/pf/VideoPlayer.h"

#include "Basalt/source/pf/linux/VideoPlayerPresenter.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/video/ScriptedMedia.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

namespace
{
using pf::VideoPlayerListener;
using CuePoint = pf::VideoPlayerListener::CuePoint;

// Every notification as one line of text.
class RecordingVideoListener : public pf::VideoPlayerListener
{
public:
    void onVideoStart(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem& item) override { Add("start " + item.url); }
    void onVideoStarted(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem& item) override
    {
        Add("started " + item.url);
    }
    void onCloseButtonPressed(pf::VideoPlayer*) override { Add("close"); }
    void onVideoPaused(pf::VideoPlayer*, float) override { Add("paused"); }
    void onVideoResumed(pf::VideoPlayer*, float) override { Add("resumed"); }
    void onVideoFinished(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem& item, int32_t reason, float,
                         float) override
    {
        Add("finished " + item.url + " " + std::to_string(reason));
    }
    void onPlayListFinished(pf::VideoPlayer*, const std::vector<pf::VideoPlayerPlayListItem>& list) override
    {
        Add("list finished " + std::to_string(list.size()));
    }
    void onExtraButtonPressed(pf::VideoPlayer*, const std::string& id) override { Add("button " + id); }
    void onCuePointsReached(pf::VideoPlayer*, const std::vector<CuePoint>& points) override
    {
        std::string line = "cue";
        for (const CuePoint& p : points)
            line += " " + p.name;
        Add(line);
    }
    void Add(const std::string& line)
    {
        events.push_back(line);
        if (shared != nullptr)
            shared->push_back(line);
    }
    std::vector<std::string> events;
    std::vector<std::string>* shared = nullptr;
};

// A presenter that records what it is asked.
class RecordingImpl : public pf::VideoPlayerImplBase
{
public:
    RecordingImpl() : VideoPlayerImplBase(nullptr) {}
    bool playVideo(const std::string& url, bool userControl, float start) override
    {
        std::ostringstream line;
        line << "play " << url << " " << userControl << " " << start;
        calls.push_back(line.str());
        if (shared != nullptr)
            shared->push_back(line.str());
        return true;
    }
    void show() override { calls.push_back("show"); }
    void hide() override { calls.push_back("hide"); }
    void close() override
    {
        calls.push_back("close");
        if (shared != nullptr)
            shared->push_back("presenter close");
    }
    void pause() override { calls.push_back("pause"); }
    void resume() override { calls.push_back("resume"); }
    std::vector<std::string> calls;
    std::vector<std::string>* shared = nullptr;
};

TEST(VideoPlayerBaseTest, PlayStartsTheFirstItemAndAnEmptyListPlaysNothing)
{
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    EXPECT_FALSE(impl->play());
    impl->setLooping(true);
    EXPECT_FALSE(impl->play());
    EXPECT_TRUE(impl->calls.empty());

    impl->setVideo("http://example.com/a.mp4", 12.5f);
    EXPECT_TRUE(impl->play());
    EXPECT_EQ(impl->calls, std::vector<std::string>{"play http://example.com/a.mp4 1 12.5"});
    impl->setPlayList({{"b", 0, 0.0f}});
    EXPECT_TRUE(impl->play());
    EXPECT_EQ(impl->calls.back(), "play b 0 0");
}

TEST(VideoPlayerBaseTest, APlayListPlaysInOrderAndFinishesAfterClosingThePresenter)
{
    std::vector<std::string> all;
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    RecordingVideoListener listener;
    impl->shared = &all;
    listener.shared = &all;
    impl->addListener(&listener);
    impl->addListener(&listener);
    impl->addListener(nullptr);
    impl->setPlayList({{"a", 2, 0.0f}, {"b", 2, 0.0f}, {"c", 2, 0.0f}});
    impl->play();
    for (int i = 0; i < 3; ++i)
        impl->videoFinished(VideoPlayerListener::FINISHED_ENDED, 1.0f, 1.0f);
    EXPECT_EQ(all, (std::vector<std::string>{"play a 1 0", "finished a 0", "play b 1 0", "finished b 0", "play c 1 0",
                                             "finished c 0", "presenter close", "list finished 3"}));
    EXPECT_TRUE(impl->isPlayListFinished());

    all.clear();
    impl->setLooping(true);
    impl->play();
    for (int i = 0; i < 3; ++i)
        impl->videoFinished(VideoPlayerListener::FINISHED_ENDED, 1.0f, 1.0f);
    EXPECT_EQ(all.back(), "play a 1 0") << "a looping list starts over and never finishes";
}

TEST(VideoPlayerBaseTest, CuePointsFireOnceInBatchesOfThoseDue)
{
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    RecordingVideoListener listener;
    impl->addListener(&listener);
    impl->setCuePoints({{"one", "t", 1.0f}, {"two", "t", 2.0f}, {"late", "t", 2.05f}});
    for (float seconds : {0.95f, 1.05f, 2.10f, 1.5f})
        impl->updatePosition(seconds);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"cue one", "cue two late"}));

    impl->setCuePoints({{"b", "", 5.0f}, {"zero", "", 0.0f}});
    impl->updatePosition(0.0f);
    EXPECT_EQ(listener.events.back(), "cue zero");
    ASSERT_EQ(impl->cuePoints.size(), 1u);
    EXPECT_EQ(impl->cuePoints[0].name, "b");
}

TEST(VideoPlayerBaseTest, ExtraButtonsNeedFreeIdsAndPositionsAndOutliveLayers)
{
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    EXPECT_TRUE(impl->addExtraButton("share", "share.png", 2));
    EXPECT_FALSE(impl->addExtraButton("share", "other.png", 0));
    EXPECT_FALSE(impl->addExtraButton("like", "like.png", 2));
    impl->addExtraLayer("logo.png", 3.0f, 4, "text", "extra", 1.0f);
    impl->setVideo("a", 0.0f);
    impl->play();
    impl->videoFinished(VideoPlayerListener::FINISHED_ENDED, 0.0f, 0.0f);
    EXPECT_TRUE(impl->extraLayers.empty());
    EXPECT_EQ(impl->extraButtons.size(), 1u);
}

TEST(VideoOverlayTest, ElementsArePlacedByTheirPositionCodes)
{
    const UIKit::Size area{320.0F, 480.0F};
    const UIKit::Size image{100.0F, 40.0F};
    const struct
    {
        int32_t position;
        UIKit::Rect layer;
        UIKit::Rect button;
    } cases[] = {
        {0, {{10, 220}, {100, 40}}, {{10, 220}, {100, 40}}},   {1, {{110, 220}, {100, 40}}, {{110, 220}, {100, 40}}},
        {3, {{10, 68}, {100, 40}}, {{210, 220}, {100, 40}}},   {4, {{110, 68}, {100, 40}}, {{210, 220}, {100, 40}}},
        {8, {{210, 440}, {100, 40}}, {{210, 220}, {100, 40}}}, {9, {{210, 220}, {100, 40}}, {{210, 220}, {100, 40}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        const UIKit::Rect layer = pf::extraLayerFrame(c.position, area, image);
        const UIKit::Rect button = pf::extraButtonFrame(c.position, area, image);
        EXPECT_EQ(layer.origin.x, c.layer.origin.x);
        EXPECT_EQ(layer.origin.y, c.layer.origin.y);
        EXPECT_EQ(layer.size.width, 100.0F);
        EXPECT_EQ(button.origin.x, c.button.origin.x);
        EXPECT_EQ(button.origin.y, c.button.origin.y);
    }
}

class VideoPresenterTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        // The game's window: the players show over its root view.
        const UIKit::Rect screen = m_App->GetMainScreen().GetBounds();
        m_RootView = std::make_unique<UIKit::View>(screen);
        m_Root.SetView(m_RootView.get());
        m_Window = std::make_unique<UIKit::Window>(screen);
        m_Window->SetRootViewController(&m_Root);
        m_Window->MakeKeyAndVisible();
        MediaPlayer::InstallMediaBackend(m_Media);
        m_Player->addListener(&m_Listener);
    }
    void TearDown() override
    {
        m_Player = nullptr;
        m_Window.reset();
        m_RootView.reset();
        MediaPlayer::InstallMediaBackend(nullptr);
        HeadlessAppTest::TearDown();
    }
    bool RunUntil(const std::function<bool()>& done) { return m_App->GetMainRunLoop().RunUntil(done, 20000); }
    bool RunUntilEvent(const std::string& event)
    {
        return RunUntil(
            [&] {
                return std::find(m_Listener.events.begin(), m_Listener.events.end(), event) != m_Listener.events.end();
            });
    }
    // Moves the clock on and runs what became due.
    void Advance(double seconds)
    {
        m_Host->AdvanceTime(seconds);
        Pump(2);
    }
    // What the players show over the root view, in the order they came: each one's backing
    // view, which holds its close button and, while a video plays, the movie's view.
    std::vector<pf::BTVideoPlayerView*> Backings() const
    {
        std::vector<pf::BTVideoPlayerView*> found;
        for (UIKit::View* view : m_RootView->GetSubviews())
            if (auto* backing = dynamic_cast<pf::BTVideoPlayerView*>(view))
                found.push_back(backing);
        return found;
    }
    pf::BTVideoPlayerView* Backing(size_t index = 0) const
    {
        const auto backings = Backings();
        return index < backings.size() ? backings[index] : nullptr;
    }
    UIKit::WebButton& CloseButton(size_t index = 0) const
    {
        for (UIKit::View* view : Backing(index)->GetSubviews())
            if (auto* button = dynamic_cast<UIKit::WebButton*>(view))
                return *button;
        throw std::runtime_error("no close button");
    }
    // The player the presenter opened last (the scripted back end's record).
    MediaPlayer::ScriptedMoviePlayer& Movie() const { return *m_Media->players.back(); }
    // Over the movie: the image layers, then the tap area, then the buttons.
    std::vector<UIKit::WebButton*> Buttons() const
    {
        std::vector<UIKit::WebButton*> found;
        for (UIKit::View* view : Movie().GetView().GetSubviews())
            if (auto* button = dynamic_cast<UIKit::WebButton*>(view))
                found.push_back(button);
        return found;
    }
    std::vector<UIKit::View*> Layers() const
    {
        std::vector<UIKit::View*> found;
        for (UIKit::View* view : Movie().GetView().GetSubviews())
            if (dynamic_cast<UIKit::WebButton*>(view) == nullptr)
                found.push_back(view);
        if (!found.empty())
            found.pop_back(); // the tap area
        return found;
    }
    // One finger down and up low on the movie, away from the buttons; the tap counts once no
    // second one can follow.
    void Tap()
    {
        const UIKit::Rect bounds = Backing()->GetBounds();
        const UIKit::Point at{bounds.size.width / 2.0F, bounds.size.height * 0.9F};
        m_Host->InjectTouch(UIKit::TouchPhase::kBegan, 1, at);
        m_Host->InjectTouch(UIKit::TouchPhase::kEnded, 1, at);
        Pump();
        Advance(0.4);
    }

    UIKit::ViewController m_Root;
    std::unique_ptr<UIKit::View> m_RootView;
    std::unique_ptr<UIKit::Window> m_Window;
    std::shared_ptr<MediaPlayer::ScriptedMedia> m_Media = std::make_shared<MediaPlayer::ScriptedMedia>();
    lang::Ptr<pf::VideoPlayer> m_Player{new pf::VideoPlayer};
    RecordingVideoListener m_Listener;
};

TEST_F(VideoPresenterTest, APlayListWithCuePointsAndButtonsPlaysToItsEnd)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 1.0, .loadSeconds = 0.2};
    m_Media->media["http://v/b.mp4"] = {.duration = 0.5, .loadSeconds = 0.2};
    m_Player->setPlayList({{"http://v/a.mp4", 2, 0.0f}, {"http://v/b.mp4", 0, 0.0f}});
    m_Player->setCuePoints({{"early", "chapter", 0.3f}, {"late", "chapter", 0.8f}});
    ASSERT_TRUE(m_Player->addExtraButton("share", "share.png", 2));
    ASSERT_TRUE(m_Player->play());
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(Buttons().size(), 1u);
    EXPECT_EQ(Buttons()[0]->GetAlpha(), 1.0F);
    ASSERT_TRUE(RunUntilEvent("list finished 2"));
    EXPECT_EQ(m_Listener.events, (std::vector<std::string>{"start http://v/a.mp4", "started http://v/a.mp4", "resumed",
                                                           "cue early", "cue late", "finished http://v/a.mp4 0",
                                                           "start http://v/b.mp4", "started http://v/b.mp4", "resumed",
                                                           "finished http://v/b.mp4 0", "list finished 2"}));
    EXPECT_TRUE(m_Media->players.empty()) << "the end of the list closes the presenter and its player";
}

TEST_F(VideoPresenterTest, AVideoThatNeverLoadsIsRetriedOnceThenFailsAsNetworkError)
{
    m_Media->media["http://v/slow.mp4"] = {.loadSeconds = -1.0};
    m_Player->setVideo("http://v/slow.mp4");
    ASSERT_TRUE(m_Player->play());
    Advance(19.9);
    EXPECT_EQ(m_Media->opened.size(), 1u);
    Advance(0.2);
    EXPECT_EQ(m_Media->opened, std::vector<std::string>(2, "http://v/slow.mp4")) << "a fresh attempt after 20 seconds";
    ASSERT_EQ(m_Media->players.size(), 1u);
    Advance(39.8);
    EXPECT_EQ(m_Listener.events, std::vector<std::string>{"start http://v/slow.mp4"});
    Advance(0.2);
    EXPECT_EQ(m_Listener.events,
              (std::vector<std::string>{"start http://v/slow.mp4", "finished http://v/slow.mp4 4", "list finished 1"}));
}

TEST_F(VideoPresenterTest, AVideoPlayableDuringTheRetryStartsOnce)
{
    m_Media->media["http://v/late.mp4"] = {.duration = 100.0, .loadSeconds = 25.0};
    m_Player->setVideo("http://v/late.mp4");
    ASSERT_TRUE(m_Player->play());
    ASSERT_TRUE(RunUntilEvent("started http://v/late.mp4"));
    EXPECT_EQ(m_Media->opened.size(), 2u) << "started on the second attempt";
    Movie().SetLoadState(3);
    Pump(3);
    EXPECT_EQ(std::count(m_Listener.events.begin(), m_Listener.events.end(), "started http://v/late.mp4"), 1);
}

TEST_F(VideoPresenterTest, ALoadStateChangeAfterAUserPauseDoesNotRestartPlayback)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    m_Player->setVideo("http://v/a.mp4", 30.0f);
    m_Player->play();
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    EXPECT_GE(Movie().GetCurrentPlaybackTime(), 30.0);
    m_Player->pause();
    Pump();
    Movie().SetLoadState(3);
    Pump(2);
    EXPECT_TRUE(m_Player->isPaused());
    EXPECT_EQ(m_Listener.events.back(), "paused");
}

TEST_F(VideoPresenterTest, FinishReasonsMapToThePlayersReasons)
{
    m_Media->media["http://v/offline.mp4"] = {.errorDomain = "MediaPlayerErrorDomain", .errorCode = -1009};
    m_Media->media["http://v/broken.mp4"] = {.errorDomain = "MediaPlayerErrorDomain", .errorCode = -11800};
    m_Media->media["http://v/long.mp4"] = {.duration = 100.0};
    const struct
    {
        std::string url;
        std::string event;
    } cases[] = {
        {"http://v/offline.mp4", "finished http://v/offline.mp4 4"},
        {"http://v/broken.mp4", "finished http://v/broken.mp4 6"},
        {"file:missing.mp4", "finished file:missing.mp4 6"},
        {"http://v/not-openable.mp4", "finished http://v/not-openable.mp4 6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        m_Player->setVideo(c.url);
        ASSERT_TRUE(m_Player->play());
        ASSERT_TRUE(RunUntilEvent(c.event));
    }
    m_Player->setVideo("http://v/long.mp4");
    m_Player->play();
    ASSERT_TRUE(RunUntilEvent("started http://v/long.mp4"));
    Movie().UserExit();
    EXPECT_EQ(m_Listener.events.back(), "list finished 1");
    EXPECT_EQ(m_Listener.events[m_Listener.events.size() - 2], "finished http://v/long.mp4 2");
}

TEST_F(VideoPresenterTest, PausingKeepsOneClockAndHoldsTheButtonsResumingRestartsTheirTimers)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    ASSERT_TRUE(m_Player->addExtraButton("share", "share.png", 2));
    m_Player->setVideo("http://v/a.mp4");
    m_Player->play();
    m_Player->show(); // on screen, where taps reach it
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(Buttons().size(), 1u);
    UIKit::WebButton& button = *Buttons()[0];
    m_Player->pause();
    Pump();
    EXPECT_TRUE(m_Player->isPaused());
    m_Host->AdvanceTime(30.0);
    Pump(2);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "a paused video keeps its buttons";
    m_Player->resume();
    Pump();
    Advance(4.8);
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    Advance(0.4);
    EXPECT_EQ(button.GetAlpha(), 0.0F) << "after the first timer, buttons hide after 5 seconds";
    EXPECT_EQ(m_Listener.events, (std::vector<std::string>{"start http://v/a.mp4", "started http://v/a.mp4", "resumed",
                                                           "paused", "resumed"}));
    Tap();
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    button.SendAction();
    EXPECT_EQ(m_Listener.events.back(), "button share");
    Advance(4.8);
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    Advance(0.4);
    EXPECT_EQ(button.GetAlpha(), 0.0F) << "shown by a tap while playing: hidden again after 5 seconds";
}

TEST_F(VideoPresenterTest, AButtonHidesAfterEightSecondsTheFirstTimeThenAfterFive)
{
    pf::ExtraButton button("share", UIKit::Rect{}, "share.png");
    button.setVisibility(1, true);
    Advance(7.9);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F);
    Advance(0.2);
    EXPECT_EQ(button.view().GetAlpha(), 0.0F);
    EXPECT_FALSE(button.hasTimer());
    button.switchVisibilityWithTimer(true);
    Advance(4.9);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F);
    Advance(0.2);
    EXPECT_EQ(button.view().GetAlpha(), 0.0F);
    button.switchVisibilityWithTimer(false);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F);
    EXPECT_FALSE(button.hasTimer());
    button.switchVisibilityWithTimer(true);
    EXPECT_EQ(button.view().GetAlpha(), 0.0F);
    EXPECT_FALSE(button.hasTimer()) << "a hidden button has no timer";
}

TEST_F(VideoPresenterTest, LayersShowWhenTheVideoPlaysAndHideAfterTheirDuration)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    ASSERT_TRUE(m_Player->addExtraButton("share", "share.png", 0));
    m_Player->addExtraLayer("logo.png", 3.0f, 4, "", "", 0.0f);
    m_Player->addExtraLayer("flash.png", 0.0f, 5, "", "", 0.0f);
    m_Player->setVideo("http://v/a.mp4");
    m_Player->play();
    m_Player->show(); // on screen, where taps reach it
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(Buttons().size(), 1u);
    ASSERT_EQ(Layers().size(), 2u) << "both layers over the movie";
    UIKit::WebButton& button = *Buttons()[0];
    UIKit::View& logo = *Layers()[0];
    UIKit::View& flash = *Layers()[1];
    Pump();
    EXPECT_EQ(flash.GetAlpha(), 0.0F) << "a layer of duration 0 fades at once";
    Advance(2.7);
    EXPECT_EQ(logo.GetAlpha(), 1.0F);
    Advance(0.4);
    EXPECT_EQ(logo.GetAlpha(), 0.0F);

    m_Player->pause();
    Pump();
    Advance(10.0);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "pausing held the button";
    Tap();
    EXPECT_EQ(button.GetAlpha(), 0.0F);
    Tap();
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    Advance(10.0);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "shown by a tap while paused: no timer";
}

TEST_F(VideoPresenterTest, TheCloseButtonReadsXAndReportsThePress)
{
    m_Player->show();
    ASSERT_EQ(Backings().size(), 1u);
    UIKit::WebButton& plain = CloseButton();
    EXPECT_EQ(plain.GetTitle(), "x");
    UIKit::View& under = *Backing();
    EXPECT_EQ(under.GetAlpha(), 1.0F);
    EXPECT_EQ(under.GetBackgroundColor(), (UIKit::Color{0.0F, 0.1F, 0.0F, 1.0F}));
    const UIKit::Rect full = under.GetFrame();
    plain.SendAction();
    EXPECT_EQ(m_Listener.events, std::vector<std::string>{"close"});
    // The backing view shrinks to its centre and fades over 0.3 s, then gets its own size back.
    Advance(0.15);
    EXPECT_GT(under.GetAlpha(), 0.0F);
    EXPECT_LT(under.GetAlpha(), 1.0F);
    EXPECT_LT(under.GetFrame().size.width, full.size.width);
    EXPECT_GT(under.GetFrame().size.width, 1.0F);
    Advance(0.2);
    EXPECT_EQ(under.GetAlpha(), 0.0F);
    EXPECT_EQ(under.GetFrame(), full);

    lang::Ptr<pf::VideoPlayer> themed(new pf::VideoPlayer);
    themed->setCloseButtonImages("images/close.png", "images/close_press.png");
    const size_t shown = Backings().size();
    themed->show();
    ASSERT_EQ(Backings().size(), shown + 1);
    UIKit::WebButton& imaged = CloseButton(shown);
    EXPECT_EQ(imaged.GetTitle(), "");
    EXPECT_EQ(imaged.GetImage(false), pf::BTVideoPlayerDelegate::resourcePath("images/close.png"));
    EXPECT_EQ(imaged.GetImage(true), pf::BTVideoPlayerDelegate::resourcePath("images/close_press.png"));
    EXPECT_EQ(plain.GetImage(false), "");
}

TEST_F(VideoPresenterTest, WithoutADecoderEveryVideoFailsOnTheNextPass)
{
    MediaPlayer::InstallMediaBackend(nullptr);
    m_Player->setPlayList({{"http://v/a.mp4", 2, 0.0f}, {"http://v/b.mp4", 2, 0.0f}});
    ASSERT_TRUE(m_Player->play());
    EXPECT_EQ(m_Listener.events, std::vector<std::string>{"start http://v/a.mp4"});
    Pump(3);
    EXPECT_EQ(m_Listener.events,
              (std::vector<std::string>{"start http://v/a.mp4", "finished http://v/a.mp4 6", "start http://v/b.mp4",
                                        "finished http://v/b.mp4 6", "list finished 2"}));
}
} // namespace
