// The video player: play lists, listeners and cue points over a recording presenter, and
// the presenter on the scripted media back end (load time-outs, finish reasons, the
// position clock, overlay buttons and layers).

#include "Basalt/source/pf/VideoPlayer.h"

#include "Basalt/source/io/File.h"

#include "Basalt/source/pf/linux/VideoPlayerPresenter.h"
#include "platform/video/ScriptedMedia.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/support/SecretServiceSession.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

#include <unistd.h>

namespace
{
using pf::VideoPlayerListener;
using CuePoint = pf::VideoPlayerListener::CuePoint;

// Every notification as one line of text.
class RecordingVideoListener : public pf::VideoPlayerListener
{
public:
    // Items are recorded by URL, while player pointer, mode and start position are dropped, which
    // keeps expected lines short; ValueListener below keeps those values.
    void onVideoStart(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem& item) override { Add("start " + item.url); }
    void onVideoStarted(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem& item) override
    {
        Add("started " + item.url);
    }
    void onCloseButtonPressed(pf::VideoPlayer*) override { Add("close"); }
    void onVideoPaused(pf::VideoPlayer*, float) override { Add("paused"); }
    void onVideoResumed(pf::VideoPlayer*, float) override { Add("resumed"); }
    // Gives URL and reason, "finished a 0" for FINISHED_ENDED. Position and duration are left out,
    // so the line does not depend on how far the clock got.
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
    // The points of one batch share a line: "cue two late" is a single notice with two points, not
    // two notices.
    void onCuePointsReached(pf::VideoPlayer*, const std::vector<CuePoint>& points) override
    {
        std::string line = "cue";
        for (const CuePoint& p : points)
            line += " " + p.name;
        Add(line);
    }
    // Writes to the listener's own log and, when set, to one shared with a RecordingImpl, which
    // lets a test check the order between notices and presenter calls.
    void Add(const std::string& line)
    {
        events.push_back(line);
        if (shared != nullptr)
            shared->push_back(line);
    }
    std::vector<std::string> events;
    // Not owned, and null means no shared log. The vector must outlive the last notice.
    std::vector<std::string>* shared = nullptr;
};

// A presenter that records what it is asked.
class RecordingImpl : public pf::VideoPlayerImplBase
{
public:
    RecordingImpl() : VideoPlayerImplBase(nullptr) {}
    // The flag prints as 0 or 1 and the start in the stream's default format, so an item b with
    // mode 0 at 0 seconds gives "play b 0 0". It returns true without playing anything, so a test
    // ends the item by calling videoFinished itself.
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
    // The shared log gets "presenter close", because a plain "close" there already means the close
    // button of RecordingVideoListener.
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

// A presenter that also records each finish as "reason position duration".
struct Finishes : RecordingImpl
{
    // Replaces the base method without calling it, so the play list does not advance and listeners
    // hear nothing: the test sees just what a BTVideoPlayerDelegate reports. "2 12.5 100" is
    // reason 2 at 12.5 of 100 seconds.
    void videoFinished(int32_t reason, float position, float duration) override
    {
        std::ostringstream line;
        line << reason << " " << position << " " << duration;
        finishes.push_back(line.str());
    }
    std::vector<std::string> finishes;
};

TEST(VideoPlayerBaseTest, PlayStartsTheFirstItemAndAnEmptyListPlaysNothing)
{
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    EXPECT_FALSE(impl->play());
    // Looping must not change the answer: with no items there is nothing to wrap round to, and
    // playVideo is not reached.
    impl->setLooping(true);
    EXPECT_FALSE(impl->play());
    EXPECT_TRUE(impl->calls.empty());

    impl->setVideo("http://example.com/a.mp4", 12.5f);
    EXPECT_TRUE(impl->play());
    // setVideo gives one item with user control on, which is the 1 before the start time.
    EXPECT_EQ(impl->calls, std::vector<std::string>{"play http://example.com/a.mp4 1 12.5"});
    // Mode 0 reaches playVideo as userControl 0, whereas mode 2 in the next test arrives as 1.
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
    // The second add and the null must leave no trace, or "finished a 0" would stand twice in the
    // log.
    impl->addListener(&listener);
    impl->addListener(nullptr);
    impl->setPlayList({{"a", 2, 0.0f}, {"b", 2, 0.0f}, {"c", 2, 0.0f}});
    impl->play();
    // Each finish moves the list on from within videoFinished, so no further play call is needed;
    // the third one finds the end of the list.
    for (int i = 0; i < 3; ++i)
        impl->videoFinished(VideoPlayerListener::FINISHED_ENDED, 1.0f, 1.0f);
    // The presenter is already closed when the listener hears that the list is finished, not the
    // other way round.
    EXPECT_EQ(all, (std::vector<std::string>{"play a 1 0", "finished a 0", "play b 1 0", "finished b 0", "play c 1 0",
                                             "finished c 0", "presenter close", "list finished 3"}));
    EXPECT_TRUE(impl->isPlayListFinished());

    all.clear();
    // play after a finished list begins at the first item again. With looping on, the third finish
    // wraps to a, so the last line is a play and not a list end.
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
    // Point one falls due by 1.05, two and late together by 2.10. The step back to 1.5 fires
    // nothing, although it lies past the time of one.
    for (float seconds : {0.95f, 1.05f, 2.10f, 1.5f})
        impl->updatePosition(seconds);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"cue one", "cue two late"}));

    // The point at 0 is due at once, though b at 5 seconds stands before it in the list: what is
    // due goes by time and not by place.
    impl->setCuePoints({{"b", "", 5.0f}, {"zero", "", 0.0f}});
    impl->updatePosition(0.0f);
    EXPECT_EQ(listener.events.back(), "cue zero");
    // Reached points leave the list, and that keeps them from firing twice.
    ASSERT_EQ(impl->cuePoints.size(), 1u);
    EXPECT_EQ(impl->cuePoints[0].name, "b");
}

TEST(VideoPlayerBaseTest, ExtraButtonsNeedFreeIdsAndPositionsAndOutliveLayers)
{
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    EXPECT_TRUE(impl->addExtraButton("share", "share.png", 2));
    // A used id at a free position, then a new id at the taken position: either clash alone is
    // enough to refuse.
    EXPECT_FALSE(impl->addExtraButton("share", "other.png", 0));
    EXPECT_FALSE(impl->addExtraButton("like", "like.png", 2));
    // The number after the image is the duration in seconds, the integer is the position code and
    // the last number is the extra value.
    impl->addExtraLayer("logo.png", 3.0f, 4, "text", "extra", 1.5f);
    ASSERT_EQ(impl->extraLayers.size(), 1u);
    const pf::VideoPlayerImplBase::ExtraLayerInfo& layer = impl->extraLayers[0];
    EXPECT_EQ(layer.image, "logo.png");
    EXPECT_EQ(layer.text, "text");
    EXPECT_EQ(layer.extraText, "extra");
    EXPECT_EQ(layer.position, 4);
    EXPECT_EQ(layer.durationSeconds, 3.0f);
    EXPECT_EQ(layer.extraValue, 1.5f);
    impl->setVideo("a", 0.0f);
    impl->play();
    impl->videoFinished(VideoPlayerListener::FINISHED_ENDED, 0.0f, 0.0f);
    // The finish of a video takes its layers along, while the button stays registered for the next
    // one. A close without a finish keeps the layers too, as a later test checks.
    EXPECT_TRUE(impl->extraLayers.empty());
    EXPECT_EQ(impl->extraButtons.size(), 1u);
}

TEST(VideoPlayerBaseTest, ListenersMayLeaveWhileToldAndAListEmptiedUnderAVideoEndsWithAnEmptyItem)
{
    // Leaves on the first notice it gets.
    struct Leaving : RecordingVideoListener
    {
        void onVideoFinished(pf::VideoPlayer* player, const pf::VideoPlayerPlayListItem& item, int32_t reason,
                             float position, float duration) override
        {
            RecordingVideoListener::onVideoFinished(player, item, reason, position, duration);
            // Removes the listener while the base is still passing this very notice round, so that
            // loop must survive a list that shrinks under it.
            impl->removeListener(this);
        }
        pf::VideoPlayerImplBase* impl = nullptr;
    };
    lang::Ptr<RecordingImpl> impl(new RecordingImpl);
    // Three of them, so that a skipped neighbour shows: a loop that steps over the entry after a
    // removed one would leave the second without an event.
    Leaving leaving[3];
    for (Leaving& listener : leaving)
    {
        listener.impl = impl.get();
        impl->addListener(&listener);
    }
    impl->setVideo("a", 0.0f);
    impl->play();
    // Emptied under the running video, so the finish finds no item to report.
    impl->setPlayList({});
    impl->videoFinished(VideoPlayerListener::FINISHED_BY_USER, 1.0f, 2.0f);
    // The empty URL sits between the two spaces: "finished ", nothing, then " 2".
    for (const Leaving& listener : leaving)
        EXPECT_EQ(listener.events, std::vector<std::string>{"finished  2"});
    EXPECT_TRUE(impl->listeners.empty());
    // With no item left to play, the finish closes the presenter even though the last listener has
    // gone.
    EXPECT_EQ(impl->calls.back(), "close");
}

// Every notification with the values it carries.
class ValueListener : public pf::VideoPlayerListener
{
public:
    void onVideoStart(pf::VideoPlayer* p, const pf::VideoPlayerPlayListItem& item) override
    {
        Add(p, "start " + Item(item));
    }
    void onVideoStarted(pf::VideoPlayer* p, const pf::VideoPlayerPlayListItem& item) override
    {
        Add(p, "started " + Item(item));
    }
    void onCloseButtonPressed(pf::VideoPlayer* p) override { Add(p, "close"); }
    void onVideoPaused(pf::VideoPlayer* p, float seconds) override { Add(p, "paused " + Number(seconds)); }
    void onVideoResumed(pf::VideoPlayer* p, float seconds) override { Add(p, "resumed " + Number(seconds)); }
    void onVideoFinished(pf::VideoPlayer* p, const pf::VideoPlayerPlayListItem& item, int32_t reason, float position,
                         float duration) override
    {
        Add(p, "finished " + Item(item) + " " + std::to_string(reason) + " " + Number(position) + " " +
                   Number(duration));
    }
    void onPlayListFinished(pf::VideoPlayer* p, const std::vector<pf::VideoPlayerPlayListItem>& list) override
    {
        std::string line = "list";
        for (const pf::VideoPlayerPlayListItem& item : list)
            line += " " + item.url;
        Add(p, line);
    }
    void onExtraButtonPressed(pf::VideoPlayer* p, const std::string& id) override { Add(p, "button " + id); }
    void onCuePointsReached(pf::VideoPlayer* p, const std::vector<CuePoint>& points) override
    {
        std::string line = "cue";
        for (const CuePoint& point : points)
            line += " " + point.name + "/" + point.type + "@" + Number(point.time);
        Add(p, line);
    }

    // Uses the stream's default format, so 3.25f reads 3.25 and 0.0f reads 0, where std::to_string
    // would give 3.250000 and 0.000000.
    static std::string Number(float value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    // URL, mode and start position: {"a", 2, 1.5f} reads "a 2 1.5".
    static std::string Item(const pf::VideoPlayerPlayListItem& item)
    {
        return item.url + " " + std::to_string(item.mode) + " " + Number(item.startPosition);
    }
    // Checks the player that came with the notice, and on a mismatch the failure carries the line
    // it belongs to. events must point to a log before the first notice.
    void Add(pf::VideoPlayer* player, const std::string& line)
    {
        EXPECT_EQ(expectedOwner, player) << line;
        events->push_back(name + ": " + line);
    }
    std::string name;
    pf::VideoPlayer* expectedOwner = nullptr;
    std::vector<std::string>* events = nullptr;
};

// Each report reaches every listener once, in ascending pointer order, with the facade and
// the values it was given.
TEST(VideoPlayerBaseTest, EachReportReachesEveryListenerWithItsValues)
{
    struct OwnedImpl : RecordingImpl
    {
        explicit OwnedImpl(pf::VideoPlayer* facade) { owner = facade; }
    };
    // Serves as an identity to compare with; the listeners do not dereference it.
    pf::VideoPlayer* const facade = reinterpret_cast<pf::VideoPlayer*>(static_cast<uintptr_t>(0x1000));
    lang::Ptr<OwnedImpl> impl(new OwnedImpl(facade));
    std::vector<std::string> events;
    // Two elements of one array have a defined pointer order, pair[0] below pair[1].
    ValueListener pair[2];
    ValueListener* low = &pair[0];
    ValueListener* high = &pair[1];
    low->name = "low";
    high->name = "high";
    // high is added first, so the expected low-then-high order cannot come from the order of
    // adding.
    for (ValueListener* listener : {high, low})
    {
        listener->expectedOwner = facade;
        listener->events = &events;
        impl->addListener(listener);
    }
    impl->setPlayList({{"a", 2, 1.5f}, {"b", 0, 0.0f}});
    impl->setCuePoints({{"c1", "chapter", 1.0f}});
    impl->play();

    struct Step
    {
        std::function<void()> report;
        std::string line;
    };
    // The steps run in order on one player and build on each other: the network error ends item a,
    // so the last step names b. "finished a 2 1.5 4 4.5 9.75" reads mode 2, start 1.5, reason 4,
    // position 4.5 and duration 9.75.
    const Step steps[] = {
        {[&] { impl->videoStarting(); }, "start a 2 1.5"},
        {[&] { impl->videoStarted(); }, "started a 2 1.5"},
        {[&] { impl->videoPaused(3.25f); }, "paused 3.25"},
        {[&] { impl->videoResumed(3.5f); }, "resumed 3.5"},
        {[&] { impl->updatePosition(1.0f); }, "cue c1/chapter@1"},
        {[&] { impl->closeButtonPressed(); }, "close"},
        {[&] { impl->extraButtonPressed("share"); }, "button share"},
        {[&] { impl->videoFinished(VideoPlayerListener::FINISHED_NETWORK_ERROR, 4.5f, 9.75f); },
         "finished a 2 1.5 4 4.5 9.75"},
        {[&] { impl->videoStarted(); }, "started b 0 0"},
    };
    for (const Step& step : steps)
    {
        events.clear();
        step.report();
        EXPECT_EQ(events, (std::vector<std::string>{"low: " + step.line, "high: " + step.line}));
    }
    events.clear();
    impl->videoFinished(VideoPlayerListener::FINISHED_ENDED, 1.0f, 2.0f);
    // The end of the list is a round of its own: both listeners hear the finish before either
    // hears of the list.
    EXPECT_EQ(events, (std::vector<std::string>{"low: finished b 0 0 0 1 2", "high: finished b 0 0 0 1 2",
                                                "low: list a b", "high: list a b"}));

    // A removed listener hears nothing more; removing one that is not there changes nothing.
    impl->removeListener(low);
    // low is gone already and null was not added; neither call may disturb high.
    impl->removeListener(low);
    impl->removeListener(nullptr);
    events.clear();
    impl->closeButtonPressed();
    EXPECT_EQ(events, (std::vector<std::string>{"high: close"}));
    impl->clearCuePoints();
    EXPECT_TRUE(impl->cuePoints.empty());
}

// Runs a VideoPlayer over ScriptedMedia, whose media map tells for a URL how long it loads, how
// long it lasts or how it fails. Tests move the host's clock with Advance, so a 20-second time-out
// needs no real wait. The view helpers search the view tree anew on each call, because presenters
// and movie players come and go during a test.
class VideoPresenterTest : public HeadlessAppTest
{
protected:
    void SetUp() override
    {
        HeadlessAppTest::SetUp();
        MediaPlayer::InstallMediaBackend(m_Media);
        m_Player->addListener(&m_Listener);
        // The game's screen: the player comes up over its root controller's view.
        m_Window = std::make_unique<UIKit::Window>();
        m_RootView.SetFrame(m_Window->GetBounds());
        m_Root.SetView(&m_RootView);
        m_Window->SetRootViewController(&m_Root);
        m_Window->MakeKeyAndVisible();
    }
    void TearDown() override
    {
        // The player goes first, while the window and the media back end it uses still stand; the
        // application goes last.
        m_Player = nullptr;
        m_Window.reset();
        MediaPlayer::InstallMediaBackend(nullptr);
        HeadlessAppTest::TearDown();
    }
    // False means that the limit of 20000 ran out before the condition held.
    bool RunUntil(const std::function<bool()>& done) { return m_App->GetMainRunLoop().RunUntil(done, 20000); }
    // Searches the whole log, so the same event from an earlier play satisfies it at once. A test
    // that plays one URL twice has to clear the log in between.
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
        // The clock jumps first and the loop runs after it, so a fade started by a due timer
        // begins at the new time. That is why tests advance once to fire a timer and again to look
        // into its fade.
        m_Host->AdvanceTime(seconds);
        Pump(2);
    }
    // The players' backing views on the screen, oldest first.
    std::vector<pf::BTVideoPlayerView*> UnderViews()
    {
        std::vector<pf::BTVideoPlayerView*> found;
        for (UIKit::View* view : m_RootView.GetSubviews())
            if (auto* under = dynamic_cast<pf::BTVideoPlayerView*>(view))
                found.push_back(under);
        return found;
    }
    // The newest backing view when several players are up, or null when none is on screen.
    pf::BTVideoPlayerView* UnderView()
    {
        const auto found = UnderViews();
        return found.empty() ? nullptr : found.back();
    }
    // Looks at direct children and keeps their order in the view tree, which callers rely on when
    // they index buttons and layers.
    template <class V> static std::vector<V*> ChildrenOf(const UIKit::View& parent)
    {
        std::vector<V*> found;
        for (UIKit::View* view : parent.GetSubviews())
            if (auto* kind = dynamic_cast<V*>(view))
                found.push_back(kind);
        return found;
    }
    // The close button on a backing view.
    static UIKit::WebButton& CloseButton(const UIKit::View& under)
    {
        const auto buttons = ChildrenOf<UIKit::WebButton>(under);
        EXPECT_EQ(buttons.size(), 1u);
        // EXPECT_EQ lets the function go on after a wrong count, so at() throws on an empty list
        // instead of reading past it.
        return *buttons.at(0);
    }
    // The view of the newest scripted player. The reference is good as long as that player lives,
    // so it is fetched again after a new play.
    UIKit::View& Movie()
    {
        EXPECT_FALSE(m_Media->players.empty());
        return m_Media->players.back()->GetView();
    }
    // The extra buttons and layers over the playing movie, in the order they were added.
    std::vector<UIKit::WebButton*> ExtraButtons() { return ChildrenOf<UIKit::WebButton>(Movie()); }
    std::vector<UIKit::ImageView*> ExtraLayers() { return ChildrenOf<UIKit::ImageView>(Movie()); }
    // A single tap on the movie, as the user gives it; it counts once no second tap follows.
    void TapAndWait()
    {
        const UIKit::Rect bounds = m_Window->GetBounds();
        const UIKit::Point middle{bounds.size.width / 2.0F, bounds.size.height / 2.0F};
        // Both phases go out with the clock standing still, each in a loop pass of its own: a
        // quick tap.
        for (UIKit::TouchPhase phase : {UIKit::TouchPhase::kBegan, UIKit::TouchPhase::kEnded})
        {
            m_Host->InjectTouch(phase, 1, middle, m_Window.get());
            m_App->GetMainRunLoop().RunOnce(false);
        }
        // No second touch within 0.4 seconds makes it a single tap. The toggle runs inside this
        // step, so its animation is only beginning when this returns.
        Advance(0.4);
    }
    // The same, and the buttons' 0.3-second animation runs to its end.
    void Tap()
    {
        TapAndWait();
        Advance(0.3);
    }

    // TearDown resets it before m_Root and m_RootView are destroyed. It refers to them and, being
    // declared ahead of them, would otherwise outlive them.
    std::unique_ptr<UIKit::Window> m_Window;
    UIKit::ViewController m_Root;
    UIKit::View m_RootView;

    // A 100 s video with the share button and the cue points given, started on screen: its one
    // extra button, or null (with a failure) when it did not start or carries another count.
    UIKit::WebButton* PlayWithShareButton(const std::vector<pf::VideoPlayerListener::CuePoint>& cues)
    {
        m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
        EXPECT_TRUE(m_Player->addExtraButton("share", "share.png", 2));
        if (!cues.empty())
            m_Player->setCuePoints(cues);
        m_Player->setVideo("http://v/a.mp4");
        m_Player->play();
        // Comes after play on purpose: called first, it would bring up a presenter without the
        // share button, since the overlay goes to the presenter that play makes.
        m_Player->show();
        if (!RunUntilEvent("started http://v/a.mp4"))
        {
            ADD_FAILURE() << "the video did not start";
            return nullptr;
        }
        const std::vector<UIKit::WebButton*> buttons = ExtraButtons();
        EXPECT_EQ(buttons.size(), 1u);
        return buttons.size() == 1 ? buttons[0] : nullptr;
    }

    // players holds the movie players alive at the moment, while opened keeps the URLs opened so
    // far, retries included.
    std::shared_ptr<MediaPlayer::ScriptedMedia> m_Media = std::make_shared<MediaPlayer::ScriptedMedia>();
    // Made with the flag, which changes nothing; the default-made player is the themed one below.
    lang::Ptr<pf::VideoPlayer> m_Player{new pf::VideoPlayer(true)};
    RecordingVideoListener m_Listener;
};

TEST_F(VideoPresenterTest, AVideoWithCuePointsAndButtonsPlaysToItsEnd)
{
    // One second long, so the points at 0.3 and 0.8 both fall inside the movie.
    m_Media->media["http://v/a.mp4"] = {.duration = 1.0, .loadSeconds = 0.2};
    m_Player->setVideo("http://v/a.mp4");
    m_Player->setCuePoints({{"early", "chapter", 0.3f}, {"late", "chapter", 0.8f}});
    ASSERT_TRUE(m_Player->addExtraButton("share", "share.png", 2));
    ASSERT_TRUE(m_Player->play());
    m_Player->show(); // the player made by the play, with its buttons, comes on screen
    ASSERT_NE(UnderView(), nullptr);
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(ExtraButtons().size(), 1u);
    EXPECT_EQ(ExtraButtons()[0]->GetAlpha(), 1.0F);
    ASSERT_TRUE(RunUntilEvent("list finished 1"));
    // The first start counts as a resume too, so "resumed" follows "started" with no pause before
    // it.
    EXPECT_EQ(m_Listener.events, (std::vector<std::string>{"start http://v/a.mp4", "started http://v/a.mp4", "resumed",
                                                           "cue early", "cue late", "finished http://v/a.mp4 0",
                                                           "list finished 1"}));
    EXPECT_EQ(UnderView(), nullptr) << "the end of the list closes the presenter";
    EXPECT_TRUE(m_Media->players.empty());
}

TEST_F(VideoPresenterTest, AVideoThatNeverLoadsIsRetriedOnceThenFailsAsNetworkError)
{
    // A negative loadSeconds keeps the media from loading by itself; a test then sets the load
    // state by hand or lets the time-outs run.
    m_Media->media["http://v/slow.mp4"] = {.loadSeconds = -1.0};
    m_Player->setVideo("http://v/slow.mp4");
    ASSERT_TRUE(m_Player->play());
    // The steps bracket both limits. After 19.9 seconds there is one attempt and after 20.1 a
    // second; at 59.9 nothing has been reported yet and at 60.1 the failure is there.
    Advance(19.9);
    EXPECT_EQ(m_Media->opened.size(), 1u);
    Advance(0.2);
    EXPECT_EQ(m_Media->opened, (std::vector<std::string>{"http://v/slow.mp4", "http://v/slow.mp4"}))
        << "a fresh attempt after 20 seconds";
    // The first attempt's player has been released, so one is left and not two.
    ASSERT_EQ(m_Media->players.size(), 1u);
    Advance(39.8);
    EXPECT_EQ(m_Listener.events, std::vector<std::string>{"start http://v/slow.mp4"});
    Advance(0.2);
    // Both attempts belong to one item, hence a single start. Reason 4 is the network error.
    EXPECT_EQ(m_Listener.events,
              (std::vector<std::string>{"start http://v/slow.mp4", "finished http://v/slow.mp4 4", "list finished 1"}));
}

TEST_F(VideoPresenterTest, AVideoPlayableDuringTheRetryStartsOnce)
{
    // 25 seconds lies beyond the first attempt's limit of 20 but within the 40 of the retry.
    m_Media->media["http://v/late.mp4"] = {.duration = 100.0, .loadSeconds = 25.0};
    m_Player->setVideo("http://v/late.mp4");
    ASSERT_TRUE(m_Player->play());
    ASSERT_TRUE(RunUntilEvent("started http://v/late.mp4"));
    EXPECT_EQ(m_Media->opened.size(), 2u) << "started by the retry";
    ASSERT_EQ(m_Media->players.size(), 1u) << "the first attempt's player is gone";
    // A further load report for a movie already under way must not announce it again.
    m_Media->players.back()->SetLoadState(3);
    Pump(3);
    EXPECT_EQ(std::count(m_Listener.events.begin(), m_Listener.events.end(), "started http://v/late.mp4"), 1);
}

TEST_F(VideoPresenterTest, ALoadStateChangeAfterAUserPauseDoesNotRestartPlayback)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    m_Player->setVideo("http://v/a.mp4", 30.0f);
    m_Player->play();
    ASSERT_EQ(m_Media->players.size(), 1u);
    // A player that drops the seek made before it loaded starts at 0: the first playable
    // state seeks to the start position.
    m_Media->players.back()->currentTime = 0.0;
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(m_Media->players.size(), 1u);
    // At least 30 and not exactly 30, because the movie may have moved on since the seek.
    EXPECT_GE(m_Media->players.back()->GetCurrentPlaybackTime(), 30.0);
    m_Player->pause();
    Pump();
    // A load report starts playback when the movie first becomes playable. This one comes after
    // the viewer's pause, and the pause has to win.
    m_Media->players.back()->SetLoadState(3);
    Pump(2);
    EXPECT_TRUE(m_Player->isPaused());
    EXPECT_EQ(m_Listener.events.back(), "paused");
}

// The indicator runs while the movie loads, stops once it plays through and runs again when
// it stalls; the movie's view then fills the backing view. Coming back to the foreground asks
// the same player to prepare again.
TEST_F(VideoPresenterTest, TheIndicatorFollowsTheLoadAndAReturnToTheForegroundPreparesAgain)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = -1.0};
    m_Player->setVideo("http://v/a.mp4");
    m_Player->play();
    m_Player->show();
    ASSERT_NE(UnderView(), nullptr);
    UIKit::View& under = *UnderView();
    const auto indicators = ChildrenOf<UIKit::ActivityIndicatorView>(under);
    ASSERT_EQ(indicators.size(), 1u);
    const UIKit::ActivityIndicatorView& indicator = *indicators[0];
    EXPECT_TRUE(indicator.IsAnimating());
    ASSERT_EQ(m_Media->players.size(), 1u);
    MediaPlayer::ScriptedMoviePlayer& player = *m_Media->players.back();
    EXPECT_EQ(Movie().GetSuperview(), nullptr) << "not before it can play through";

    // Takes effect within the call, so the indicator and the movie's view are checked without a
    // Pump.
    player.SetLoadState(MediaPlayer::kLoadStatePlayable | MediaPlayer::kLoadStatePlaythroughOK);
    EXPECT_FALSE(indicator.IsAnimating());
    EXPECT_EQ(Movie().GetSuperview(), &under);
    EXPECT_EQ(Movie().GetFrame(), under.GetBounds());
    player.SetLoadState(MediaPlayer::kLoadStateStalled);
    EXPECT_TRUE(indicator.IsAnimating());

    // Cleared by hand, so the check after the notification proves a new prepare and not the one
    // made by play.
    player.prepared = false;
    UIKit::NotificationCenter::Default().Post(UIKit::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(player.prepared);
    EXPECT_EQ(m_Media->opened.size(), 1u);
}

// closeVideo ends the movie as the viewer would: reason 2 with where it stood, the player
// released and no load time-out left to retry it.
TEST_F(VideoPresenterTest, ClosingTheVideoReportsAViewerEndAndReleasesThePlayer)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = -1.0};
    lang::Ptr<Finishes> observer(new Finishes);
    // Made directly instead of through VideoPlayer, so the finish can be watched without a play
    // list reacting to it.
    pf::BTVideoPlayerDelegate presenter(observer.get());
    presenter.playMovieAtURL("http://v/a.mp4", observer.get(), false, 12.5f);
    ASSERT_EQ(m_Media->players.size(), 1u);
    presenter.closeVideo();
    // The movie did not load, so the position is still the start position of 12.5 handed to
    // playMovieAtURL.
    EXPECT_EQ(observer->finishes, std::vector<std::string>{"2 12.5 100"});
    EXPECT_TRUE(m_Media->players.empty());
    // 70 seconds cover both load limits, 20 and then 40 more, so a time-out left behind would show
    // as a second finish or a second opening.
    Advance(70.0);
    EXPECT_EQ(observer->finishes.size(), 1u);
    EXPECT_EQ(m_Media->opened.size(), 1u) << "no retry after the close";
}

// Each movie gets a player of its own, set up from what is played: the player's own controls
// only with user control, full screen, and the start position as current and initial time.
TEST_F(VideoPresenterTest, EachMovieGetsAFreshPlayerSetUpFromItsItem)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = -1.0};
    lang::Ptr<Finishes> observer(new Finishes);
    pf::BTVideoPlayerDelegate presenter(observer.get());
    for (const bool userControl : {true, false})
    {
        SCOPED_TRACE(userControl);
        presenter.playMovieAtURL("http://v/a.mp4", observer.get(), userControl, 12.5f);
        ASSERT_EQ(m_Media->players.size(), 1u) << "the previous player is released first";
        const MediaPlayer::ScriptedMoviePlayer& player = *m_Media->players.back();
        EXPECT_EQ(player.controlStyle, userControl ? 2 : 0);
        EXPECT_TRUE(player.fullscreen);
        EXPECT_EQ(player.currentTime, 12.5);
        EXPECT_EQ(player.initialTime, 12.5);
        EXPECT_TRUE(player.prepared);
    }
    // The URL is the same in both rounds and is still opened twice: a player is not reused even
    // then.
    EXPECT_EQ(m_Media->opened.size(), 2u);
}

// The position clock runs only while the movie plays, and never twice: every playing state
// replaces the clock it finds.
TEST_F(VideoPresenterTest, PlayingPausedPlayingLeavesOnePositionClock)
{
    struct Positions : RecordingImpl
    {
        // Counts the clock's ticks instead of looking for cue points.
        void updatePosition(float) override { ++updates; }
        int updates = 0;
    };
    m_Media->media["http://v/a.mp4"] = {.duration = 1000.0, .loadSeconds = 0.1};
    lang::Ptr<Positions> observer(new Positions);
    pf::BTVideoPlayerDelegate presenter(observer.get());
    presenter.playMovieAtURL("http://v/a.mp4", observer.get(), false, 0.0f);
    // Past the 0.1-second load, so the movie is playing.
    Advance(0.2);
    ASSERT_EQ(m_Media->players.size(), 1u);
    MediaPlayer::ScriptedMoviePlayer& player = *m_Media->players.back();
    ASSERT_EQ(player.playbackState, MediaPlayer::kPlaybackPlaying);
    // Position updates over the next second, counted between the clock's ticks.
    const auto updatesOverASecond = [&]
    {
        // Moves half a tick away from the clock, so each of the ten steps below crosses one tick
        // and rounding at the edge cannot turn 10 into 9 or 11. Two clocks would count 20.
        Advance(0.05);
        observer->updates = 0;
        for (int step = 0; step < 10; ++step)
            Advance(0.1);
        return observer->updates;
    };
    EXPECT_EQ(updatesOverASecond(), 10);
    presenter.pause();
    Pump(2);
    EXPECT_EQ(updatesOverASecond(), 0) << "no clock while paused";
    presenter.resume();
    Pump(2);
    EXPECT_EQ(updatesOverASecond(), 10);
    // Announces a playing state for a movie that plays already. A handler that added a clock
    // without stopping the old one would be caught by the next count.
    UIKit::NotificationCenter::Default().Post(MediaPlayer::kMoviePlayerPlaybackStateDidChangeNotification, &player);
    EXPECT_EQ(updatesOverASecond(), 10) << "a second playing state keeps one clock";
}

// A file video the resources lack ends at once with reason 6 and leaves no load time-out
// behind that would try it again.
TEST_F(VideoPresenterTest, AMissingFileVideoFailsAtOnceAndIsNotRetried)
{
    lang::Ptr<Finishes> observer(new Finishes);
    pf::BTVideoPlayerDelegate presenter(observer.get());
    presenter.playMovieAtURL("file:missing.mp4", observer.get(), false, 0.0f);
    // Reported before playMovieAtURL returns. Position and duration are 0, as no movie was opened.
    EXPECT_EQ(observer->finishes, std::vector<std::string>{"6 0 0"});
    Advance(70.0);
    EXPECT_EQ(observer->finishes.size(), 1u);
    EXPECT_TRUE(m_Media->opened.empty());
}

TEST_F(VideoPresenterTest, FinishReasonsMapToThePlayersReasons)
{
    // The domain is the same for both entries, so the code decides: -1009 ends as the network
    // error, reason 4, and -11800 as reason 6.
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
    // The log is kept across the cases, but each case has its own URL, so a wait cannot be met by
    // an event of an earlier one.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.url);
        m_Player->setVideo(c.url);
        // play answers true even for a missing file; the failure arrives as an event.
        ASSERT_TRUE(m_Player->play());
        ASSERT_TRUE(RunUntilEvent(c.event));
    }
    m_Player->setVideo("http://v/long.mp4");
    m_Player->play();
    ASSERT_TRUE(RunUntilEvent("started http://v/long.mp4"));
    ASSERT_EQ(m_Media->players.size(), 1u);
    // Works within the call, so the log can be read straight away: the item finishes with reason
    // 2, then the list ends.
    m_Media->players.back()->UserExit();
    EXPECT_EQ(m_Listener.events.back(), "list finished 1");
    EXPECT_EQ(m_Listener.events[m_Listener.events.size() - 2], "finished http://v/long.mp4 2");
}

TEST_F(VideoPresenterTest, AFileVideoIsAResourceAndNamesOutsideTheResourcesAreNotOpened)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zozez-video-resources-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "res");
    std::ofstream(root / "res" / "intro.mp4") << "movie";
    // Lies beside the resource directory and does exist, so a refusal cannot be blamed on a
    // missing file.
    std::ofstream(root / "outside.mp4") << "movie";
    const std::string savedResources = io::getResourcePath();
    io::setResourcePath((root / "res").string());
    // The script knows just this address, so playing to the end proves that intro.mp4 was turned
    // into the resource's file URL.
    m_Media->media["file://" + (root / "res" / "intro.mp4").string()] = {.duration = 1.0};

    m_Player->setVideo("file:intro.mp4");
    ASSERT_TRUE(m_Player->play());
    EXPECT_TRUE(RunUntilEvent("finished file:intro.mp4 0"));
    // Two ways out of the resources, a relative name through .. and an absolute path. Both finish
    // with reason 6, and neither turns up in opened.
    for (const std::string& url : {std::string("file:../outside.mp4"), "file:" + (root / "outside.mp4").string()})
    {
        SCOPED_TRACE(url);
        m_Player->setVideo(url);
        ASSERT_TRUE(m_Player->play());
        EXPECT_TRUE(RunUntilEvent("finished " + url + " 6"));
    }
    EXPECT_EQ(m_Media->opened, std::vector<std::string>{"file://" + (root / "res" / "intro.mp4").string()});

    // The resource path is global, so it is put back for the tests that follow.
    io::setResourcePath(savedResources);
    std::filesystem::remove_all(root);
}

// Buttons and layers over the movie take their places by position code, sized to their image.
TEST_F(VideoPresenterTest, OverlayElementsArePlacedByTheirPositionCodes)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("zozez-video-overlay-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    {
        // A PNG's signature and header are all the layer reads: 100 x 40 pixels.
        const unsigned char head[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                        'I',  'H', 'D', 'R', 0,    0,    0,    100,  0, 0, 0, 40};
        std::ofstream(root / "tile.png", std::ios::binary).write(reinterpret_cast<const char*>(head), sizeof head);
    }
    const std::string savedResources = io::getResourcePath();
    io::setResourcePath(root.string());
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    // 0 left, 1 centre, 2 and any other code right; all in the middle row.
    const int buttonCodes[] = {0, 1, 2, 7};
    for (int code : buttonCodes)
        ASSERT_TRUE(m_Player->addExtraButton("b" + std::to_string(code), "tile.png", code));
    // Columns left, centre, right by code % 3; rows middle, 68 from the top, bottom by code / 3;
    // codes outside 0-8 at the right in the middle.
    const int layerCodes[] = {0, 1, 3, 4, 8, 9};
    for (int code : layerCodes)
        m_Player->addExtraLayer("tile.png", 30.0f, code, "", "", 0.0f);
    // A missing image leaves an element of size zero at the place its code gives.
    ASSERT_TRUE(m_Player->addExtraButton("absent", "absent.png", 5));
    m_Player->addExtraLayer("absent.png", 30.0f, 6, "", "", 0.0f);
    m_Player->setVideo("http://v/a.mp4");
    ASSERT_TRUE(m_Player->play());
    m_Player->show();
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_NE(UnderView(), nullptr);
    // The expected frames rest on this size and on images of 100 x 40. Left is 10, centre (320 -
    // 100) / 2 = 110, right 320 - 100 - 10 = 210; the middle row is (480 - 40) / 2 = 220 and the
    // bottom row 480 - 40 = 440.
    ASSERT_EQ(UnderView()->GetBounds().size, (UIKit::Size{320.0F, 480.0F}));

    const std::vector<UIKit::WebButton*> buttons = ExtraButtons();
    const std::vector<UIKit::ImageView*> layers = ExtraLayers();
    ASSERT_EQ(buttons.size(), 5u);
    ASSERT_EQ(layers.size(), 7u);
    // The same sums with a size of zero: button code 5 goes to the right at 320 - 10 = 310 and to
    // the middle at 240. Layer code 6 has column 0 and row 2, so it sits at 10, 480.
    EXPECT_EQ(buttons[4]->GetFrame(), (UIKit::Rect{{310, 240}, {0, 0}}));
    EXPECT_EQ(layers[6]->GetFrame(), (UIKit::Rect{{10, 480}, {0, 0}}));
    const UIKit::Point buttonAt[] = {{10, 220}, {110, 220}, {210, 220}, {210, 220}};
    for (size_t i = 0; i < std::size(buttonCodes); ++i)
        EXPECT_EQ(buttons[i]->GetFrame(), (UIKit::Rect{buttonAt[i], {100, 40}})) << "button " << buttonCodes[i];
    // Code 3 has 3 % 3 = 0 and 3 / 3 = 1, so it is at the left, 68 from the top. Code 8 has column
    // 2 and row 2, right and bottom, and 9 is past the grid.
    const UIKit::Point layerAt[] = {{10, 220}, {110, 220}, {10, 68}, {110, 68}, {210, 440}, {210, 220}};
    for (size_t i = 0; i < std::size(layerCodes); ++i)
        EXPECT_EQ(layers[i]->GetFrame(), (UIKit::Rect{layerAt[i], {100, 40}})) << "layer " << layerCodes[i];

    io::setResourcePath(savedResources);
    std::filesystem::remove_all(root);
}

TEST_F(VideoPresenterTest, PausingKeepsOneClockAndHoldsTheButtonsResumingRestartsTheirTimers)
{
    UIKit::WebButton* shown = PlayWithShareButton({{"mid", "chapter", 3.0f}});
    ASSERT_NE(shown, nullptr);
    UIKit::WebButton& button = *shown;
    m_Player->pause();
    Pump();
    EXPECT_TRUE(m_Player->isPaused());
    // Thirty seconds reach far past the button's timer and the 3-second cue point, so anything
    // still counting during the pause would show.
    m_Host->AdvanceTime(30.0);
    Pump(2);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "a paused video keeps its buttons";
    EXPECT_EQ(m_Listener.events.back(), "paused") << "no cue point is checked while paused";
    m_Player->resume();
    Pump();
    // The resume starts a 5-second timer: 4.8 is still inside it, 5.2 is past it, and 0.25 more
    // lands halfway through the fade.
    Advance(4.8);
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    Advance(0.4);
    Advance(0.25);
    EXPECT_LT(button.GetAlpha(), 1.0F) << "after the first timer, buttons hide after 5 seconds";
    EXPECT_GT(button.GetAlpha(), 0.0F) << "with a half-second fade";
    Advance(0.5);
    EXPECT_EQ(button.GetAlpha(), 0.0F);
    EXPECT_EQ(m_Listener.events, (std::vector<std::string>{"start http://v/a.mp4", "started http://v/a.mp4", "resumed",
                                                           "paused", "resumed", "cue mid"}))
        << "the cue points are checked again after the resume";
    // The button is hidden, so the tap shows it, and as the movie is playing it gets a timer
    // again.
    Tap();
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    button.SendAction();
    EXPECT_EQ(m_Listener.events.back(), "button share");
    Advance(5.0); // the tap started the 5-second timer again
    Advance(0.5); // and the fade
    EXPECT_EQ(button.GetAlpha(), 0.0F);
}

TEST_F(VideoPresenterTest, AButtonHidesAfterEightSecondsTheFirstTimeThenAfterFive)
{
    pf::ExtraButton button(UIKit::Rect{});
    button.setButtonId("share");
    // The flag asks for a hide timer, and the first one runs for 8 seconds: at 7.9 the button is
    // fully shown, at 8.1 the fade begins, and 0.25 more is halfway.
    button.setVisibility(1, true);
    Advance(7.9);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F);
    Advance(0.2);
    Advance(0.25);
    EXPECT_GT(button.view().GetAlpha(), 0.0F) << "the time-out fades the button over half a second";
    EXPECT_LT(button.view().GetAlpha(), 1.0F);
    // 0 means no timer. It is cleared when the timer fires, while the fade is still running.
    EXPECT_EQ(button.disappearTimer(), 0u);
    Advance(0.5);
    EXPECT_EQ(button.view().GetAlpha(), 0.0F);
    // Turns the hidden button to shown, with a timer because the flag is true. This one runs for 5
    // seconds, so 4.9 and 5.1 bracket it.
    button.switchVisibilityWithTimer(true);
    Advance(4.9);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F);
    Advance(0.2);
    Advance(0.25);
    EXPECT_LT(button.view().GetAlpha(), 1.0F);
    // A toggle during the fade reads the opacity the fade goes to: the button comes back.
    button.switchVisibilityWithTimer(false);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F);
    EXPECT_EQ(button.disappearTimer(), 0u);
    // Twice the length of the fade: had the old fade gone on, the button would be at 0 by now.
    Advance(1.0);
    EXPECT_EQ(button.view().GetAlpha(), 1.0F) << "the fade ended with the toggle";
    button.switchVisibilityWithTimer(true);
    EXPECT_EQ(button.view().GetAlpha(), 0.0F);
    EXPECT_EQ(button.disappearTimer(), 0u) << "a hidden button has no timer";
}

// A double tap toggles nothing; single taps while playing hide the buttons and show them
// again with a fresh 5-second timer; only the presenter's own buttons report presses.
TEST_F(VideoPresenterTest, TapsWhilePlayingToggleTheButtonsAndADoubleTapDoesNot)
{
    UIKit::WebButton* shown = PlayWithShareButton({});
    ASSERT_NE(shown, nullptr);
    UIKit::WebButton& button = *shown;
    ASSERT_EQ(button.GetAlpha(), 1.0F);

    const UIKit::Rect bounds = m_Window->GetBounds();
    const UIKit::Point middle{bounds.size.width / 2.0F, bounds.size.height / 2.0F};
    // Two full taps without moving the clock, so the second follows well within the wait that a
    // single tap needs.
    for (int tap = 0; tap < 2; ++tap)
        for (UIKit::TouchPhase phase : {UIKit::TouchPhase::kBegan, UIKit::TouchPhase::kEnded})
        {
            m_Host->InjectTouch(phase, 1, middle, m_Window.get());
            m_App->GetMainRunLoop().RunOnce(false);
        }
    // The same waits as in Tap, so a toggle set off by mistake would have finished and would show.
    Advance(0.4);
    Advance(0.3);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "a double tap is not a tap";

    Tap();
    EXPECT_EQ(button.GetAlpha(), 0.0F) << "the first tap hides";
    Tap();
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "the second shows again";
    // The timer started with the toggle, so the last 0.3 seconds of Tap count: 0.3 + 4.6 = 4.9 is
    // still shown, and 5.1 starts the fade.
    Advance(4.6);
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    Advance(0.2);
    Advance(0.25);
    EXPECT_LT(button.GetAlpha(), 1.0F) << "shown by a tap while playing: hidden after 5 seconds";
    Advance(0.5);
    EXPECT_EQ(button.GetAlpha(), 0.0F);

    lang::Ptr<RecordingImpl> other(new RecordingImpl);
    RecordingVideoListener heard;
    other->addListener(&heard);
    pf::BTVideoPlayerDelegate presenter(other.get());
    // Gives the presenter a button of its own, so the press below is dropped for being foreign and
    // not for want of buttons.
    presenter.addExtraButtonWithIdentifier("mine", "", 2);
    pf::ExtraButton stranger(UIKit::Rect{});
    stranger.setButtonId("stranger");
    presenter.onButtonPressed(&stranger);
    EXPECT_TRUE(heard.events.empty()) << "a button of no presenter is ignored";
}

TEST_F(VideoPresenterTest, LayersShowWhenTheVideoPlaysAndHideAfterTheirDuration)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    ASSERT_TRUE(m_Player->addExtraButton("share", "share.png", 0));
    m_Player->addExtraLayer("logo.png", 3.0f, 4, "", "", 0.0f);
    m_Player->addExtraLayer("flash.png", 0.0f, 5, "", "", 0.0f);
    m_Player->setVideo("http://v/a.mp4");
    m_Player->play();
    m_Player->show();
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(ExtraButtons().size(), 1u);
    const std::vector<UIKit::ImageView*> layers = ExtraLayers();
    ASSERT_EQ(layers.size(), 2u) << "both layers over the movie";
    UIKit::WebButton& button = *ExtraButtons()[0];
    UIKit::ImageView& logo = *layers[0];
    UIKit::ImageView& flash = *layers[1];
    // Lets the zero duration of the flash layer run out before the clock moves, so the next 0.25
    // seconds fall inside its fade.
    Pump();
    Advance(0.25);
    EXPECT_LT(flash.GetAlpha(), 1.0F) << "a layer of duration 0 starts its fade at once";
    // 0.25 + 2.7 = 2.95 seconds since the start, just short of the logo's 3. The step of 0.4 takes
    // it past that, and 0.25 more catches the logo in its fade.
    Advance(2.7);
    EXPECT_EQ(flash.GetAlpha(), 0.0F);
    EXPECT_EQ(logo.GetAlpha(), 1.0F);
    Advance(0.4);
    Advance(0.25);
    EXPECT_GT(logo.GetAlpha(), 0.0F);
    EXPECT_LT(logo.GetAlpha(), 1.0F);
    Advance(0.5);
    EXPECT_EQ(logo.GetAlpha(), 0.0F);

    // About 4.1 of the button's first 8 seconds have gone, so it is still shown when the pause
    // stops its timer. Another 10 seconds on a running timer would have hidden it.
    m_Player->pause();
    Pump();
    Advance(10.0);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "pausing held the button";
    Tap();
    EXPECT_EQ(button.GetAlpha(), 0.0F);
    EXPECT_EQ(logo.GetAlpha(), 0.0F) << "taps toggle buttons only";
    // Used in place of Tap to stop before the animation ends; 0.15 of its 0.3 seconds is halfway.
    TapAndWait();
    Advance(0.15);
    EXPECT_GT(button.GetAlpha(), 0.0F) << "a tap animates the buttons over 0.3 seconds";
    EXPECT_LT(button.GetAlpha(), 1.0F);
    Advance(0.2);
    EXPECT_EQ(button.GetAlpha(), 1.0F);
    Advance(10.0);
    EXPECT_EQ(button.GetAlpha(), 1.0F) << "shown by a tap while paused: no timer";
}

// The overlay goes to the presenter that a play makes: a presenter brought up by show before
// the play has none; once closed, the next play makes a presenter with the registered button
// and layer.
TEST_F(VideoPresenterTest, TheOverlayComesWithThePresenterThatThePlayMakes)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    ASSERT_TRUE(m_Player->addExtraButton("share", "share.png", 2));
    m_Player->addExtraLayer("logo.png", 30.0f, 4, "", "", 0.0f);
    m_Player->setVideo("http://v/a.mp4");
    // Brings the presenter up before the play, which then uses it as it is.
    m_Player->show();
    ASSERT_NE(UnderView(), nullptr);
    ASSERT_TRUE(m_Player->play());
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    EXPECT_TRUE(ExtraButtons().empty()) << "the presenter shown first carries no buttons";
    EXPECT_TRUE(ExtraLayers().empty()) << "nor layers";

    m_Player->close();
    Pump();
    ASSERT_EQ(UnderView(), nullptr);
    // Without this, the wait below would be met by the "started" of the first play.
    m_Listener.events.clear();
    ASSERT_TRUE(m_Player->play());
    m_Player->show();
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    ASSERT_EQ(ExtraButtons().size(), 1u) << "the button stayed registered";
    EXPECT_EQ(ExtraButtons()[0]->GetAlpha(), 1.0F);
    ASSERT_EQ(ExtraLayers().size(), 1u) << "closing finished no video: the layer stayed too";
    EXPECT_EQ(ExtraLayers()[0]->GetAlpha(), 1.0F);
}

// The status bar over a movie: light content and hidden from the start of each movie, shown
// once it plays; showing the player hides it unless a movie plays; every end hides it.
TEST_F(VideoPresenterTest, TheStatusBarHidesWhileAMovieLoadsShowsWhileItPlaysAndHidesAtItsEnd)
{
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    // Made visible first, so the hidden state checked below is the play's doing.
    m_App->SetStatusBarHidden(false);
    m_Player->setVideo("http://v/a.mp4");
    ASSERT_TRUE(m_Player->play());
    EXPECT_EQ(m_App->GetStatusBarStyle(), 1);
    EXPECT_TRUE(m_App->IsStatusBarHidden()) << "while the movie loads";
    m_App->SetStatusBarHidden(false);
    m_Player->show();
    EXPECT_TRUE(m_App->IsStatusBarHidden()) << "shown before anything plays";
    ASSERT_TRUE(RunUntilEvent("started http://v/a.mp4"));
    EXPECT_FALSE(m_App->IsStatusBarHidden()) << "the movie plays";
    m_App->SetStatusBarHidden(true);
    m_Player->show();
    EXPECT_FALSE(m_App->IsStatusBarHidden()) << "shown over the playing movie";
    m_Player->pause();
    m_Player->show();
    EXPECT_TRUE(m_App->IsStatusBarHidden()) << "shown over the paused movie";
    m_Player->resume();
    m_App->SetStatusBarHidden(false);
    m_Player->close();
    EXPECT_TRUE(m_App->IsStatusBarHidden()) << "closed";

    // Each way a playing movie ends, with an observer that keeps the presenter.
    lang::Ptr<Finishes> observer(new Finishes);
    // Finishes records an end without closing anything, which is why this one presenter can play
    // again for the next case.
    pf::BTVideoPlayerDelegate presenter(observer.get());
    const std::pair<const char*, std::function<void()>> ends[] = {
        {"the viewer leaves", [this] { m_Media->players.back()->UserExit(); }},
        {"the close button", [&presenter] { presenter.closeButtonClicked(); }},
        {"the player closes", [&presenter] { presenter.closePlayer(); }},
    };
    for (const auto& [name, end] : ends)
    {
        // Back to 0, or the 1 left by the round before would satisfy the check that follows.
        m_App->SetStatusBarStyle(0);
        presenter.playMovieAtURL("http://v/a.mp4", observer.get(), false, 0.0f);
        EXPECT_EQ(m_App->GetStatusBarStyle(), 1) << name;
        Advance(0.2);
        ASSERT_FALSE(m_Media->players.empty()) << name;
        EXPECT_FALSE(m_App->IsStatusBarHidden()) << name << ": the movie plays";
        end();
        EXPECT_TRUE(m_App->IsStatusBarHidden()) << name;
    }
}

TEST_F(VideoPresenterTest, TheCloseButtonReadsXAndReportsThePress)
{
    EXPECT_FALSE(m_Root.WantsFullScreenLayout());
    m_Player->show();
    ASSERT_NE(UnderView(), nullptr);
    UIKit::View& under = *UnderView();
    // Joining the root controller's view, the player has that controller lay out full screen.
    EXPECT_TRUE(m_Root.WantsFullScreenLayout());
    EXPECT_EQ(CloseButton(under).GetTitle(), "x");
    EXPECT_EQ(CloseButton(under).GetTitleFontSize(), 32.0F);
    EXPECT_EQ(under.GetAlpha(), 1.0F);
    EXPECT_EQ(under.GetBackgroundColor(), (UIKit::Color{0.0F, 0.1F, 0.0F, 1.0F}));
    // The backing view covers the root view and follows its size; the button sits in its
    // top right corner, above the indicator.
    const UIKit::Rect root = m_RootView.GetBounds();
    EXPECT_EQ(under.GetFrame(), root);
    // 18 is 2 + 16, UIKit's flexible width and flexible height.
    EXPECT_EQ(under.GetAutoresizingMask(), 18u);
    EXPECT_TRUE(under.IsUserInteractionEnabled());
    // 74 is the button's width of 64 plus a margin of 10 to the right edge.
    EXPECT_EQ(CloseButton(under).GetFrame(), (UIKit::Rect{{root.size.width - 74.0F, 10.0F}, {64.0F, 64.0F}}));
    ASSERT_EQ(under.GetSubviews().size(), 2u);
    EXPECT_NE(dynamic_cast<UIKit::ActivityIndicatorView*>(under.GetSubviews()[0]), nullptr);
    EXPECT_EQ(under.GetSubviews()[1], &CloseButton(under));
    // Kept from before the press, because the animation changes the frame and has to end with this
    // one again.
    const UIKit::Rect full = under.GetFrame();
    // Reports the press and starts the hiding. The view itself is not destroyed, so it can still
    // be read through under afterwards.
    CloseButton(under).SendAction();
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

    // A second player with a backing view of its own; UnderView now returns that one, while under
    // still names the first.
    lang::Ptr<pf::VideoPlayer> themed(new pf::VideoPlayer);
    themed->setCloseButtonImages("images/close.png", "images/close_press.png");
    themed->show();
    ASSERT_NE(UnderView(), nullptr);
    ASSERT_NE(UnderView(), &under);
    UIKit::WebButton& themedClose = CloseButton(*UnderView());
    EXPECT_EQ(themedClose.GetTitle(), "");
    // Looked up among the application's resources.
    EXPECT_EQ(themedClose.GetImage(false), io::getResourcePath() + "/images/close.png");
    EXPECT_EQ(themedClose.GetImage(true), io::getResourcePath() + "/images/close_press.png");
    // The images belong to the player they were set on: the first player's button has none.
    EXPECT_EQ(CloseButton(under).GetImage(false), "");
}

// Music players of a session bus: one connection that owns the given MPRIS names and
// counts the Pause calls that reach its player object, served on a thread of its own.
class SessionMusicPlayers
{
public:
    // Returns once Serve has finished its set-up, whether it worked or not, so the names are
    // settled before a test plays anything. m_Serving may be a plain bool because it is last
    // written before the atomic m_Ready, which this loop waits for.
    SessionMusicPlayers(const std::string& address, std::vector<std::string> names) : m_Names(std::move(names))
    {
        m_Thread = std::thread([this, address] { Serve(address); });
        while (!m_Ready.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Serve leaves its loop on m_Stop and closes its bus connection before the join returns, which
    // gives the names back to the bus.
    ~SessionMusicPlayers()
    {
        m_Stop = true;
        m_Thread.join();
    }
    bool Serving() const { return m_Serving; }
    int Pauses() const { return m_Pauses.load(); }
    // Polls up to 500 times at 10 ms, about 5 seconds, and stops early once the count is reached.
    // The last read decides, so more calls than asked for also give true.
    bool WaitForPauses(int count)
    {
        for (int i = 0; i < 500 && m_Pauses.load() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return m_Pauses.load() >= count;
    }

private:
    // Runs on the serving thread while the test reads the count from its own, hence the atomic.
    // The empty reply goes out whatever the method, so a caller is not left waiting for its
    // time-out.
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant*,
                       GDBusMethodInvocation* invocation, gpointer self)
    {
        if (std::string(method) == "Pause")
            ++static_cast<SessionMusicPlayers*>(self)->m_Pauses;
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    void Serve(const std::string& address)
    {
        GMainContext* context = g_main_context_new();
        // GDBus delivers an object's calls to the context that was the thread default when the
        // object was registered. Without this push they would go to the main context and not to
        // the loop below.
        g_main_context_push_thread_default(context);
        // A connection of its own and not GIO's shared one, so closing it at the end cuts nobody
        // else off. The message-bus flag makes it register with the bus, which it must do before
        // it can ask for names.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.mpris.MediaPlayer2.Player'><method name='Pause'/></interface></node>",
            nullptr);
        static const GDBusInterfaceVTable kTable = {OnCall, nullptr, nullptr, {}};
        // Registering returns 0 on failure. The object is in place before the names are requested,
        // so whoever finds a name can already reach Pause.
        if (connection != nullptr && node != nullptr &&
            g_dbus_connection_register_object(connection, "/org/mpris/MediaPlayer2", node->interfaces[0], &kTable,
                                              this, nullptr, nullptr) != 0)
        {
            m_Serving = true;
            for (const std::string& name : m_Names)
            {
                GVariant* owned = g_dbus_connection_call_sync(
                    connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "RequestName", g_variant_new("(su)", name.c_str(), 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000,
                    nullptr, nullptr);
                // A request without a reply, for instance after the limit of 2000 ms, turns the
                // result false, and later names cannot make it true again.
                m_Serving = m_Serving && owned != nullptr;
                if (owned != nullptr)
                    g_variant_unref(owned);
            }
        }
        // Set after a failure as well, or the constructor would wait for ever.
        m_Ready = true;
        while (!m_Stop.load())
        {
            // FALSE keeps the iteration from blocking, so m_Stop is looked at between calls. The
            // short sleep keeps an idle loop from spinning.
            if (!g_main_context_iteration(context, FALSE))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (connection != nullptr)
        {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (node != nullptr)
            g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::vector<std::string> m_Names;
    std::thread m_Thread;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Pauses{0};
    bool m_Serving = false;
};

TEST_F(VideoPresenterTest, PlayingAVideoPausesEveryMusicPlayerOfTheSession)
{
    SecretServiceSession& session = SecretServiceSession::Shared();
    ASSERT_TRUE(session.IsRunning()) << session.Error();
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(address, nullptr);
    // Two names carry the MPRIS prefix and one does not, all on the same connection, so two pauses
    // are due and not three.
    SessionMusicPlayers players(address, {"org.mpris.MediaPlayer2.first", "org.mpris.MediaPlayer2.second",
                                          "org.example.NotAPlayer"});
    ASSERT_TRUE(players.Serving());
    m_Media->media["http://v/a.mp4"] = {.duration = 100.0, .loadSeconds = 0.1};
    m_Player->setVideo("http://v/a.mp4");
    EXPECT_EQ(players.Pauses(), 0);
    ASSERT_TRUE(m_Player->play());
    EXPECT_TRUE(players.WaitForPauses(2)) << players.Pauses();
    // Gives a call too many the time to arrive; read at once, the count could be 2 with a third
    // still on its way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(players.Pauses(), 2) << "one Pause for each MPRIS name, none for other names";
}

TEST_F(VideoPresenterTest, WithoutADecoderEveryVideoFailsOnTheNextPass)
{
    MediaPlayer::InstallMediaBackend(nullptr);
    m_Player->setVideo("http://v/a.mp4");
    ASSERT_TRUE(m_Player->play());
    // play has taken the item and returned, and nothing but the start is known yet. The failure
    // comes out of the loop passes below.
    EXPECT_EQ(m_Listener.events, std::vector<std::string>{"start http://v/a.mp4"});
    Pump(3);
    EXPECT_EQ(m_Listener.events,
              (std::vector<std::string>{"start http://v/a.mp4", "finished http://v/a.mp4 6", "list finished 1"}));
}
} // namespace
