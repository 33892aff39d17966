// Ads on the game's screen against the stand-in: VAST wrapper chains resolved over HTTPS
// (bounded, https only, loops refused; the ad not loading meanwhile), a rewarded video
// placement played on the scripted timeline with its tracking URLs, end card, progress call
// and reward; rich-media banners placed by the load's fractions and kept up while expanded,
// a rewardable impression held until the ad is hidden (a later one taking its place), and an
// embeddable link in the browser; the video view's player properties, its streamed playback
// with rounded progress and limited shows, and the media file a VAST resolution hands back.

#include "tests/source/talmor/ads/AdsFixture.h"
#include "tests/source/talmor/ads/RecordingViewListener.h"

#include "source/talmor/ads/AdRequester.h"
#include "source/talmor/ads/AdsUtils.h"
#include "source/talmor/ads/RichMediaView.h"
#include "source/talmor/ads/VideoOverlay.h"
#include "source/talmor/ads/VideoView.h"
#include "source/talmor/ads/detail/VastWrappers.h"
#include "source/talmor/core/ContentCache.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/GestureRecognizer.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "platform/webview/WebView.h"
#include "platform/video/ScriptedPlayback.h"
#include "tests/support/MainLoopFrames.h"
#include "tests/support/ScriptedWebPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <mutex>
#include <stdexcept>

namespace
{

std::string Wrapper(const std::string& next, const std::string& impression)
{
    return "<VAST version=\"2.0\"><Ad><Wrapper><Impression>" + impression + "</Impression><VASTAdTagURI><![CDATA[" +
           next + "]]></VASTAdTagURI></Wrapper></Ad></VAST>";
}

std::string Inline(const std::string& media, const std::string& impression)
{
    return "<VAST version=\"2.0\"><Ad><InLine><Impression>" + impression +
           "</Impression><Creatives><Creative><Linear><TrackingEvents>"
           "<Tracking event=\"complete\">https://t.example/complete</Tracking></TrackingEvents>"
           "<VideoClicks><ClickThrough>https://shop.example/</ClickThrough></VideoClicks><MediaFiles>"
           "<MediaFile delivery=\"progressive\" type=\"video/mp4\" width=\"640\" height=\"360\">" +
           media + "</MediaFile></MediaFiles></Linear></Creative></Creatives></InLine></Ad></VAST>";
}

// The text as a JSON string literal.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\\\"") : std::string(1, c);
    return out + "\"";
}

std::vector<std::string> Values(const bml::ads::VideoView::VastMap& map, const std::string& name)
{
    std::vector<std::string> values;
    auto [first, last] = map.equal_range(name);
    for (auto it = first; it != last; ++it)
        values.push_back(it->second);
    return values;
}

class VideoAdTest : public AdsServiceFixture
{
};

TEST_F(VideoAdTest, WrapperChainsResolveToTheirMediaFile)
{
    stand->ServeMedia("b.xml", "text/xml", Wrapper(stand->MediaUrl("c.xml"), "https://t.example/b"));
    stand->ServeMedia("c.xml", "text/xml", Inline("https://media.example/c.mp4", "https://t.example/c"));
    const auto result = bml::ads::detail::resolveVast(Wrapper(stand->MediaUrl("b.xml"), "https://t.example/a"));
    EXPECT_EQ(result.media, "https://media.example/c.mp4");
    EXPECT_EQ(result.clickThrough, "https://shop.example/");
    EXPECT_EQ(Values(result.document, "Impression"),
              std::vector<std::string>({"https://t.example/a", "https://t.example/b", "https://t.example/c"}));
    EXPECT_EQ(stand->MediaRequests(), std::vector<std::string>({"b.xml", "c.xml"}));

    // Refused chains.
    stand->ServeMedia("loop.xml", "text/xml", Wrapper(stand->MediaUrl("loop.xml"), "x"));
    std::string deep = Inline("https://media.example/deep.mp4", "x");
    for (int i = 6; i >= 1; --i)
    {
        stand->ServeMedia("d" + std::to_string(i) + ".xml", "text/xml", deep);
        deep = Wrapper(stand->MediaUrl("d" + std::to_string(i) + ".xml"), "x");
    }
    std::string plain = stand->MediaUrl("c.xml");
    plain.replace(0, 5, "http");
    const struct
    {
        std::string document;
        const char* message;
    } refused[] = {
        {Wrapper(stand->MediaUrl("loop.xml"), "x"), "Duplicate URIs found - possible loop detected"},
        {deep, "Too many VAST wrappers"},
        {Wrapper(plain, "x"), "VAST wrapper URI is not https"},
        {Wrapper(stand->MediaUrl("absent.xml"), "x"), "404 Not Found"},
        {"<VAST><Ad><InLine></InLine></Ad></VAST>", "No MediaFile provided"},
    };
    for (const auto& c : refused)
    {
        try
        {
            bml::ads::detail::resolveVast(c.document);
            ADD_FAILURE() << "resolved: " << c.message;
        }
        catch (const std::exception& e)
        {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Five wrappers are fine.
    EXPECT_EQ(bml::ads::detail::resolveVast(Wrapper(stand->MediaUrl("d2.xml"), "x")).media,
              "https://media.example/deep.mp4");

    // A wrapper is fetched with the agent line of the ad requests.
    ads->load("agent");
    ASSERT_FALSE(bml::ads::AdRequester::getUserAgentHeader().empty());
    std::mutex agentLock;
    std::string agent;
    service->Server().Route("/agent/w.xml", [&](const HttpTestRequest& request, HttpTestResponse& response) {
        const std::lock_guard<std::mutex> hold(agentLock);
        agent = request.Header("User-Agent");
        response.SetText(Inline("https://media.example/w.mp4", "x"));
    });
    EXPECT_EQ(bml::ads::detail::resolveVast(Wrapper(service->Server().Url("/agent/w.xml"), "x")).media,
              "https://media.example/w.mp4");
    const std::lock_guard<std::mutex> hold(agentLock);
    EXPECT_FALSE(agent.empty());
    EXPECT_EQ("User-Agent: " + agent, bml::ads::AdRequester::getUserAgentHeader());
}

// The first visible view of that kind under the root, depth first.
template <class V> V* FindShown(UIKit::View& root)
{
    if (root.IsHidden())
        return nullptr;
    if (auto* found = dynamic_cast<V*>(&root))
        return found;
    for (UIKit::View* child : root.GetSubviews())
        if (V* found = FindShown<V>(*child))
            return found;
    return nullptr;
}

UIKit::Point MiddleOnWindow(const UIKit::View& view)
{
    const UIKit::Rect frame = view.ConvertRectToView(view.GetBounds(), nullptr);
    return UIKit::Point{frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2};
}

// A finger down and up on the middle of the view, through the host and the window (for
// views that take touches themselves).
void FingerOn(UIKit::Application& app, UIKit::Window& window, const UIKit::View& view)
{
    const UIKit::Point middle = MiddleOnWindow(view);
    for (UIKit::TouchPhase phase : {UIKit::TouchPhase::kBegan, UIKit::TouchPhase::kEnded})
    {
        app.GetHeadlessHost()->InjectTouch(phase, 1, middle, &window);
        app.GetMainRunLoop().RunOnce(false);
    }
}

class VideoPlacementTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
        app = UIKit::Application::Create(options, nullptr);
        ASSERT_NE(app, nullptr);
        // The game's screen: the players come up over its root controller's view.
        window = std::make_unique<UIKit::Window>();
        root.SetView(&rootView);
        window->SetRootViewController(&root);
        window->MakeKeyAndVisible();
        playback = std::make_shared<AVFoundation::ScriptedPlayback>();
        previousPlayback = AVFoundation::InstallPlaybackBackend(playback);
        engine = std::make_shared<ScriptedPageEngine>();
        engine->sites["https://landing.example/card"] = {"Card", true};
        previousEngine = UIKit::InstallPageEngine(engine);
    }
    void TearDown() override
    {
        ads.reset();
        lang::event::process(0.0f);
        window.reset();
        UIKit::InstallPageEngine(previousEngine);
        AVFoundation::InstallPlaybackBackend(previousPlayback);
        UIKit::Application::Destroy();
        AdsServiceFixture::TearDown();
    }
    // The file the service's cache keeps for the media: the one below the cache folder
    // holding exactly its bytes.
    static std::string CachedFile(const std::string& bytes)
    {
        std::error_code error;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(io::getCachePath(), error))
        {
            if (!entry.is_regular_file() || entry.file_size() != bytes.size())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            if (std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes)
                return entry.path().string();
        }
        return std::string();
    }
    bool Spin(const std::function<bool()>& done)
    {
        return Pump(
            [&]
            {
                app->GetMainRunLoop().RunOnce(false);
                return done();
            });
    }

    UIKit::Application* app = nullptr;
    UIKit::View rootView;
    UIKit::ViewController root;
    std::unique_ptr<UIKit::Window> window;
    std::shared_ptr<AVFoundation::ScriptedPlayback> playback;
    std::shared_ptr<AVFoundation::PlaybackBackend> previousPlayback;
    std::shared_ptr<ScriptedPageEngine> engine;
    std::shared_ptr<UIKit::PageEngine> previousEngine;
};

TEST_F(VideoPlacementTest, ARewardedVideoPlaysOnTheTimelineAndEarnsItsReward)
{
    const std::string bytes(4096, 'v');
    stand->ServeMedia("clip.mp4", "video/mp4", bytes);
    stand->SetAnswer("track/video", 200, R"({"voucher":{"id":"coins-50"}})");
    stand->SetAnswer("ad", 200,
                     std::string(R"({"type":"ad","adId":"v7","adType":"interstitial","contentType":"video",)") +
                         R"("content":")" + stand->MediaUrl("clip.mp4") + R"(","rewardable":"true",)" +
                         R"("landingPage":"https://landing.example/card",)" +
                         R"("trackingLinks":{"start":[")" + TrackingUrl("start") + R"("],)" +
                         R"("firstQuartile":[")" + TrackingUrl("q1") + R"("],"complete":[")" + TrackingUrl("done") +
                         R"("]}})");
    ads->load("video");
    ASSERT_TRUE(Spin([&] { return ads->getState("video") == bml::ads::Ready; }));
    const std::string path = CachedFile(bytes);
    ASSERT_FALSE(path.empty());
    AVFoundation::AssetDescription clip;
    clip.playable = true;
    clip.duration = AVFoundation::MediaTime::Make(30, 1);
    playback->assets["file://" + path] = {clip, {}};

    ASSERT_EQ(ads->show("video"), 1);
    ASSERT_FALSE(playback->players.empty());
    AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
    media.BecomeReady(clip);
    // The update a second later is in the first quartile's band.
    media.currentTime = AVFoundation::MediaTime::Make(8, 1);
    Advance(1);
    media.currentTime = AVFoundation::MediaTime::Make(30, 1);
    media.PlayToEnd(); // then the end card
    EXPECT_EQ(ads->getState("video"), bml::ads::Visible);
    ASSERT_TRUE(Pump([&] { return Tracked().size() == 3; }));
    EXPECT_EQ(Tracked(), std::vector<std::string>({"start", "q1", "done"}));

    // The end card fades in over the player, which is hidden once the card is up; the card's
    // close button ends the showing.
    EXPECT_NE(FindShown<bml::ads::VideoOverlay>(rootView), nullptr) << "the card is still fading in";
    RunMainLoopFrames(app, bml::ads::AdsUtils::kCrossDissolveSeconds);
    EXPECT_EQ(FindShown<bml::ads::VideoOverlay>(rootView), nullptr) << "the player's view is hidden under the card";
    auto* close = FindShown<UIKit::WebButton>(rootView);
    ASSERT_NE(close, nullptr);
    FingerOn(*app, *window, *close);
    EXPECT_EQ(ads->getState("video"), bml::ads::Hidden);
    ASSERT_TRUE(Pump([&] { return rewards.size() == 2; }));
    EXPECT_EQ(rewards, std::vector<std::string>({"video:1:", "video:2:coins-50"}));
    EXPECT_EQ(stand->Calls("track/video").at(0).Field("percentComplete"), "100");
}

} // namespace

namespace
{

TEST_F(VideoPlacementTest, ARewardNeedsNinetySixPercentWatchedByDefaultOrAnUnknownProgress)
{
    const std::string bytes(1024, 'w');
    stand->ServeMedia("reward.mp4", "video/mp4", bytes);
    AVFoundation::AssetDescription clip;
    clip.playable = true;
    clip.duration = AVFoundation::MediaTime::Make(100, 1);
    const struct
    {
        const char* placement;
        int seconds; // of 100 watched when the video ends
        std::vector<std::string> rewards;
    } cases[] = {
        {"short", 95, {"short:0:"}},
        {"enough", 96, {"enough:1:", "enough:2:"}},
        // A player clock a second before the start: the view reports -1, an unknown
        // progress, which counts as watched and goes without a percentage.
        {"unknown", -1, {"unknown:1:", "unknown:2:"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        rewards.clear();
        stand->SetAdFor(c.placement, 200,
                        std::string(R"({"type":"ad","adId":"v8","adType":"interstitial","contentType":"video",)") +
                            R"("content":")" + stand->MediaUrl("reward.mp4") + R"(","rewardable":"true"})");
        const size_t before = Calls("track/video");
        ads->load(c.placement);
        ASSERT_TRUE(Spin([&] { return ads->getState(c.placement) == bml::ads::Ready; }));
        const std::string path = CachedFile(bytes);
        ASSERT_FALSE(path.empty());
        playback->assets["file://" + path] = {clip, {}};
        ASSERT_EQ(ads->show(c.placement), 1);
        AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
        media.BecomeReady(clip);
        media.currentTime = AVFoundation::MediaTime::Make(c.seconds, 1);
        media.PlayToEnd();
        ASSERT_TRUE(Pump([&] { return Calls("track/video") == before + 1 && rewards.size() == c.rewards.size(); }));
        EXPECT_EQ(rewards, c.rewards);
        const AdsCall call = stand->Calls("track/video").back();
        EXPECT_EQ(call.Has("percentComplete"), c.seconds >= 0);
        EXPECT_EQ(call.Field("percentComplete"), c.seconds >= 0 ? std::to_string(c.seconds) : std::string());
    }
}

TEST_F(VideoPlacementTest, AVastPlacementPlaysItsResolvedMediaAndOpensItsClickThrough)
{
    const std::string bytes(2048, 'v');
    stand->ServeMedia("clip.mp4", "video/mp4", bytes);
    stand->ServeMedia("inline.xml", "text/xml", Inline(stand->MediaUrl("clip.mp4"), TrackingUrl("inline-impression")));
    stand->SetAdFor(
        "vast", 200,
        std::string(R"({"type":"ad","adType":"interstitial","contentType":"vast","linkId":"l5",)") +
            R"("trackingLinks":{"click":[")" + TrackingUrl("ad-click") + R"("]},"content":)" +
            Quoted(Wrapper(stand->MediaUrl("inline.xml"), TrackingUrl("wrapper-impression"))) + "}");
    stand->SetAdFor("loop", 200,
                    std::string(R"({"type":"ad","adType":"interstitial","contentType":"vast","content":)") +
                        Quoted(Wrapper(stand->MediaUrl("loop.xml"), "x")) + "}");
    stand->ServeMedia("loop.xml", "text/xml", Wrapper(stand->MediaUrl("loop.xml"), "x"));
    AdsLog log;
    ads->load("loop");
    ads->load("vast");
    ASSERT_TRUE(Spin([&] { return ads->getState("vast") == bml::ads::Ready; }));
    ASSERT_TRUE(Pump([&] { return log.Count("Failed to get video URI: Duplicate URIs found") == 1; }));
    EXPECT_EQ(ads->getState("loop"), bml::ads::Unavailable);

    const std::string path = CachedFile(bytes);
    ASSERT_FALSE(path.empty());
    AVFoundation::AssetDescription clip;
    clip.playable = true;
    clip.duration = AVFoundation::MediaTime::Make(20, 1);
    playback->assets["file://" + path] = {clip, {}};
    ASSERT_EQ(ads->show("vast"), 1);
    AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
    media.BecomeReady(clip);
    ASSERT_TRUE(Pump([&] { return Tracked().size() == 2; }));
    EXPECT_EQ(Tracked(), std::vector<std::string>({"wrapper-impression", "inline-impression"}));

    // The link control: click tracking, the click at its progress, the click-through opened.
    media.currentTime = AVFoundation::MediaTime::Make(5, 1);
    auto* overlay = FindShown<bml::ads::VideoOverlay>(rootView);
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->linkButton.IsHidden());
    EXPECT_EQ(UIKit::Tap(*window, MiddleOnWindow(overlay->linkButton)), &overlay->linkButton);
    EXPECT_EQ(opener->opened, std::vector<std::string>({"https://shop.example/"}));
    // The video cannot be hidden by the program (only while its link is being opened).
    ads->hide("vast");
    EXPECT_EQ(FindShown<bml::ads::VideoOverlay>(rootView), overlay);
    EXPECT_EQ(ads->getState("vast"), bml::ads::Visible);
    ASSERT_TRUE(Pump([&] { return Calls("track/link") == 1; }));
    EXPECT_EQ(stand->Calls("track/link")[0].Field("linkId"), "l5");
    EXPECT_EQ(stand->Calls("track/link")[0].Field("percentComplete"), "25");
    // A video's link control sends the service's click call only, not the ad's click trackers.
    EXPECT_FALSE(Pump([&] { return Tracked().size() > 2; }, 300)) << Tracked().back();
}

// A VAST ad is not loading while its wrappers are fetched: a download of the ad loaded
// before, finishing meanwhile, reports nothing; the resolved media then loads as usual.
TEST_F(VideoPlacementTest, AVastAdIsNotLoadingWhileItsWrappersResolve)
{
    stand->ServeMedia("b.mp4", "video/mp4", std::string(512, 'b'));
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    const std::string inlineDocument = Inline(stand->MediaUrl("b.mp4"), "x");
    service->Server().RoutePrefix("/held/",
                                  [released, inlineDocument](const HttpTestRequest&, HttpTestResponse& response)
                                  {
                                      released.wait();
                                      response.status = 200;
                                      response.reason = "OK";
                                      response.SetText(inlineDocument);
                                  });
    struct Releaser
    {
        std::promise<void>& promise;
        bool done = false;
        void operator()()
        {
            if (!done)
                promise.set_value();
            done = true;
        }
        ~Releaser() { (*this)(); }
    } releaser{release};

    lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("video-view", 1 << 20));
    RecordingViewListener listener;
    lang::Ptr<bml::ads::VideoView> view(new bml::ads::VideoView(&listener, cache.get()));
    const std::string streamed = stand->MediaUrl("a.mp4");
    view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}, {"content", streamed},
                {"cacheable", "false"}});
    EXPECT_EQ(listener.states, std::vector<bml::ads::AdState>({bml::ads::Ready}));

    view->load({{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"},
                {"content", Wrapper(service->Server().Url("/held/b.xml"), "x")}});
    EXPECT_FALSE(view->isLoading());
    lang::event::post(cache->onDownloadFinished, streamed, true);
    lang::event::process(0.0f);
    EXPECT_EQ(listener.states, std::vector<bml::ads::AdState>({bml::ads::Ready}));

    releaser();
    ASSERT_TRUE(Pump([&] { return listener.states.size() == 2; }));
    EXPECT_EQ(listener.states.back(), bml::ads::Ready);
    EXPECT_FALSE(view->isLoading());
}

} // namespace

namespace
{

// Rich-media and rendered placements on the game's screen (1024 x 768 points at scale 1).
class OnScreenAdsTest : public VideoPlacementTest
{
protected:
    void SetUp() override
    {
        VideoPlacementTest::SetUp();
        MakeService(); // on this screen
    }
    // A rich-media image ad of 320 x 50 pixels; further members with a leading comma.
    std::string RichImage(const std::string& adType, const std::string& members = "")
    {
        return R"({"type":"ad","adId":"r1","adType":")" + adType +
               R"(","contentType":"image","width":"320","height":"50","content":"https://img.example/a.png")" +
               members + "}";
    }
    // The place of the ad's page on screen (the view that holds it), in window points; an
    // empty rectangle when none is shown.
    UIKit::Rect ShownAd()
    {
        UIKit::WebView* page = FindShown<UIKit::WebView>(rootView);
        UIKit::View* place = page != nullptr ? page->GetSuperview() : nullptr;
        return place != nullptr ? place->ConvertRectToView(place->GetBounds(), nullptr) : UIKit::Rect{};
    }
    void Play(double seconds) { RunMainLoopFrames(app, seconds); }
};

TEST_F(OnScreenAdsTest, TheLoadsFractionsPlaceTheBanner)
{
    stand->SetAdFor("sized", 200, RichImage("banner"));
    stand->SetAdFor("frac", 200, RichImage("banner"));
    ads->load("sized", 0.25f, 0.5f, 0.5f, 0.125f); // 256, 384, 512 x 96 pixels
    ads->load("frac", 0.5f, 0.25f);                // centred on 512, 192 at the ad's own size
    ASSERT_TRUE(Spin([&] { return ads->getState("sized") == bml::ads::Ready && ads->getState("frac") == bml::ads::Ready; }));

    ASSERT_EQ(ads->show("sized"), 1);
    Play(1.0); // the banner slides into place
    const UIKit::Rect sized = ShownAd();
    EXPECT_EQ(std::vector<float>({sized.origin.x, sized.origin.y, sized.size.width, sized.size.height}),
              std::vector<float>({256.0f, 384.0f, 512.0f, 96.0f}));
    ads->hide("sized");
    Play(1.0);
    ASSERT_EQ(ads->getState("sized"), bml::ads::Hidden);

    ASSERT_EQ(ads->show("frac"), 1);
    Play(1.0); // the banner slides into place
    const UIKit::Rect frac = ShownAd();
    ASSERT_GT(frac.size.width, 0.0f);
    EXPECT_NEAR(frac.origin.x + frac.size.width / 2, 512.0f, 1.0f);
    EXPECT_NEAR(frac.origin.y + frac.size.height / 2, 192.0f, 1.0f);
    EXPECT_NEAR(frac.size.width / frac.size.height, 320.0f / 50.0f, 0.1f);
}

TEST_F(OnScreenAdsTest, AnExpandedBannerOutstaysItsDisplayTime)
{
    // Without the user the display time takes a banner down.
    stand->SetAdFor("plain", 200, RichImage("banner", R"(,"adDisplaySeconds":5)"));
    ads->load("plain", 0, 200, 640, 100);
    ASSERT_TRUE(Spin([&] { return ads->getState("plain") == bml::ads::Ready; }));
    ASSERT_EQ(ads->show("plain"), 1);
    Advance(5);
    Play(1.0);
    EXPECT_EQ(ads->getState("plain"), bml::ads::Hidden);

    // An MRAID banner the user expands stays.
    stand->SetAdFor("rich", 200,
                    R"({"type":"ad","adType":"banner","contentType":"inline-rich-media","richMediaStandard":"mraid",)"
                    R"("content":"<script src=\"mraid.js\"></script><div>creative</div>","adDisplaySeconds":5})");
    ads->load("rich", 0, 0, 640, 100);
    ASSERT_TRUE(Spin([&] { return ads->getState("rich") == bml::ads::Ready; }));
    ASSERT_EQ(ads->show("rich"), 1);
    ASSERT_FALSE(engine->pages.empty());
    EXPECT_FALSE(engine->pages.back()->CallNativeFunction("expand?url=&width=1024&height=768&useCustomClose=false"));
    ASSERT_EQ(ads->getState("rich"), bml::ads::Expanded);
    Advance(10);
    Play(1.0);
    EXPECT_EQ(ads->getState("rich"), bml::ads::Expanded);
    EXPECT_GT(ShownAd().size.width, 0.0f);
}

// Only banners rotate: an interstitial's display time takes it down for good, its interval
// notwithstanding.
TEST_F(OnScreenAdsTest, AnInterstitialIsHiddenAfterItsDisplayTimeAndStaysDown)
{
    stand->SetAdFor("full", 200, RichImage("interstitial", R"(,"adDisplaySeconds":5,"adDisplayIntervalSeconds":10)"));
    ads->load("full");
    ASSERT_TRUE(Spin([&] { return ads->getState("full") == bml::ads::Ready; }));
    ASSERT_EQ(ads->show("full"), 1);
    Advance(4);
    Play(1.0);
    EXPECT_EQ(ads->getState("full"), bml::ads::Visible);
    Advance(1);
    Play(1.0);
    EXPECT_EQ(ads->getState("full"), bml::ads::Hidden);
    for (int i = 0; i < 4; ++i)
    {
        Advance(10);
        Play(1.0);
        EXPECT_NE(ads->getState("full"), bml::ads::Visible) << "after " << 5 + 10 * (i + 1) << " s";
    }
}

TEST_F(OnScreenAdsTest, ARewardableImpressionIsSentWhenTheAdIsHidden)
{
    stand->SetAnswer("track/image", 200, R"({"voucher":{"id":"gift"}})");
    stand->SetAdFor("r", 200, RichImage("interstitial", R"(,"rewardable":true,"track":"true")"));
    ads->load("r");
    ASSERT_TRUE(Spin([&] { return ads->getState("r") == bml::ads::Ready; }));
    ASSERT_EQ(ads->show("r"), 1); // the view reports its impression as it shows
    Spin([] { return false; });
    EXPECT_EQ(Calls("track/image"), 0u);
    EXPECT_TRUE(rewards.empty());
    ads->hide("r");
    Play(1.0);
    ASSERT_EQ(ads->getState("r"), bml::ads::Hidden);
    ASSERT_TRUE(Pump([&] { return rewards.size() == 2; }));
    EXPECT_EQ(Calls("track/image"), 1u);
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "r1");
    EXPECT_EQ(rewards, std::vector<std::string>({"r:1:", "r:2:gift"}));
}

TEST_F(OnScreenAdsTest, ASecondImpressionOfARewardableAdReplacesTheOneHeldBack)
{
    stand->SetAnswer("track/image", 200, R"({"voucher":{"id":"gift"}})");
    // The page speaks the system's own bridge and reports an impression of its own.
    stand->SetAdFor("r", 200,
                    RichImage("interstitial", R"(,"rewardable":true,"track":"true","richMediaStandard":"talmor")"));
    ads->load("r");
    ASSERT_TRUE(Spin([&] { return ads->getState("r") == bml::ads::Ready; }));
    ASSERT_EQ(ads->show("r"), 1); // the view's own impression, held back
    ASSERT_FALSE(engine->pages.empty());
    EXPECT_FALSE(engine->pages.back()->CallNativeFunction("track?type=impression&id=seen-again"));
    ads->hide("r");
    Play(1.0);
    ASSERT_EQ(ads->getState("r"), bml::ads::Hidden);
    ASSERT_TRUE(Pump([&] { return rewards.size() == 2; }));
    ASSERT_EQ(Calls("track/image"), 1u) << "the first impression went";
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "seen-again");
    EXPECT_EQ(rewards, std::vector<std::string>({"r:1:", "r:2:gift"}));
}

TEST_F(OnScreenAdsTest, AnEmbeddableLinkOpensInTheBrowserUntilItIsClosed)
{
    engine->sites["https://example.com/e"] = {"Landing", true};
    stand->ServeMedia("img.png", "image/png", "png bytes");
    stand->SetAdFor("drawn", 200,
                    R"({"type":"ad","adId":"a9","linkId":"l9","adType":"banner","contentType":"image","content":")" +
                        stand->MediaUrl("img.png") + R"(","link":"https://example.com/e","linkEmbeddable":"true"})");
    ads->load("drawn", [](const std::string&, const std::string&, const std::vector<unsigned char>&) { return true; });
    ASSERT_TRUE(Spin([&] { return ads->getState("drawn") == bml::ads::Ready; }));
    ASSERT_EQ(FindShown<UIKit::WebView>(rootView), nullptr);

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ads->handleClick("drawn");
        UIKit::WebView* page = FindShown<UIKit::WebView>(rootView);
        ASSERT_NE(page, nullptr) << "the browser is up";
        EXPECT_EQ(page->GetRequestedURL(), "https://example.com/e");
        EXPECT_TRUE(opener->opened.empty());
        // Its toolbar's first button closes it.
        UIKit::View* browser = page->GetSuperview();
        ASSERT_NE(browser, nullptr);
        auto* close = dynamic_cast<UIKit::WebButton*>(browser->GetSubviews().at(0)->GetSubviews().at(0));
        ASSERT_NE(close, nullptr);
        // Tapped while it still fades in: it comes in fully, then fades out.
        close->SendAction();
        Play(0.7);
        EXPECT_EQ(FindShown<UIKit::WebView>(rootView), nullptr);
    }
}

TEST_F(OnScreenAdsTest, AnEmbeddableLinkThatIsNoWebPageGoesToTheSystem)
{
    stand->ServeMedia("img.png", "image/png", "png bytes");
    stand->SetAdFor("drawn", 200,
                    R"({"type":"ad","adId":"a9","linkId":"l9","adType":"banner","contentType":"image","content":")" +
                        stand->MediaUrl("img.png") + R"(","link":"myapp://buy?item=1","linkEmbeddable":"true"})");
    ads->load("drawn", [](const std::string&, const std::string&, const std::vector<unsigned char>&) { return true; });
    ASSERT_TRUE(Spin([&] { return ads->getState("drawn") == bml::ads::Ready; }));
    ads->handleClick("drawn");
    EXPECT_EQ(FindShown<UIKit::WebView>(rootView), nullptr) << "no browser for a link that is no web page";
    EXPECT_EQ(opener->opened, std::vector<std::string>({"myapp://buy?item=1"}));
}

} // namespace

namespace
{

TEST(VideoViewTest, ThePlayersPropertiesTakeTheLinkRewardAndCompletionSettings)
{
    const struct
    {
        bml::ads::AdMap ad;
        const char* clickUrl;
        const char* properties;
        size_t logged;
    } cases[] = {
        {{{"uiProperties", R"({"autoHideSeconds":3})"}, {"videoCompletePercentage", "80"}},
         "https://shop.example/",
         R"({"autoHideSeconds":3,"linkDisabled":false,"rewardable":false,"videoCompletePercentage":80})",
         0},
        {{{"uiProperties", R"({"a":1})"}, {"rewardable", "true"}},
         "https://shop.example/",
         R"({"a":1,"linkDisabled":false,"rewardable":true,"videoCompletePercentage":-1})",
         0},
        // Nothing to add: the text goes unread.
        {{{"uiProperties", "not json"}}, "https://shop.example/", "not json", 0},
        {{{"uiProperties", "not json"}, {"videoCompletePercentage", "80"}}, "https://shop.example/", "not json", 1},
        // Without properties the settings still reach the player; a document that is no
        // object takes none.
        {{}, "", R"({"linkDisabled":true,"rewardable":false,"videoCompletePercentage":-1})", 0},
        {{{"uiProperties", "[1]"}, {"rewardable", "true"}}, "https://shop.example/", "[1]", 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.properties);
        AdsLog log;
        EXPECT_EQ(bml::ads::VideoView::playerProperties(c.ad, c.clickUrl), c.properties);
        EXPECT_EQ(log.Count("Ads/VideoView: Error parsing uiProperties: "), c.logged);
    }
}

// Everything a video view tells the ads service, one line per call; the link is opened
// with a hide of the view, as the service does for a link that leaves the ad.
struct VideoViewJournal : bml::ads::ViewListener
{
    void onStateChanged(bml::ads::View*, bml::ads::AdState state) override
    {
        lines.push_back("state " + std::to_string(state));
    }
    void onResize(bml::ads::View*, int, int) override {}
    void onLinkClicked(bml::ads::View*, const std::string& id) override { lines.push_back("link " + id); }
    void onVideoLinkClicked(bml::ads::View*, int percent, const std::string&) override
    {
        lines.push_back("video link " + std::to_string(percent));
    }
    void onImpression(bml::ads::View*, const std::string& id) override { lines.push_back("impression " + id); }
    void onVideoProgress(bml::ads::View*, int percent, const std::string&) override
    {
        lines.push_back("progress " + std::to_string(percent));
    }
    void onTrackingLink(bml::ads::View*, const std::string& url) override { lines.push_back("track " + url); }
    void onOpenUrl(bml::ads::View* view, const std::string& url, bool embeddable) override
    {
        lines.push_back("open " + url + (embeddable ? " embeddable" : ""));
        lines.push_back(view->hide() ? "hidden" : "not hidden");
    }
    std::vector<std::string> lines;
};

TEST_F(VideoPlacementTest, AStreamedVideoReportsItsRoundedProgressAndEndsAfterItsShows)
{
    lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("video-view", 1 << 20));
    VideoViewJournal journal;
    lang::Ptr<bml::ads::VideoView> view(new bml::ads::VideoView(&journal, cache.get()));
    bml::ads::VideoPlayer::Listener& player = *view;
    const bml::ads::AdMap ad = {{"type", "ad"},          {"adType", "interstitial"},
                                {"contentType", "video"}, {"content", stand->MediaUrl("stream.mp4")},
                                {"cacheable", "false"},   {"link", "https://shop.example/"},
                                {"linkEmbeddable", "true"}};
    view->load(ad);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 3"})) << "streamed: ready at once";
    EXPECT_FALSE(view->hide()) << "nothing shown";
    ASSERT_TRUE(view->show());
    EXPECT_FALSE(view->show()) << "already shown";
    EXPECT_FALSE(view->hide()) << "the program does not close a playing video";
    player.onCustomControlClicked(nullptr, "link", 24.6f);
    player.onCustomControlClicked(nullptr, "skip", 30.0f);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 3", "state 1", "video link 25",
                                                       "open https://shop.example/ embeddable", "state 0", "hidden"}));

    // Without a limit the video plays again; the progress is rounded half up.
    const struct
    {
        float percent;
        const char* reported;
    } ends[] = {{49.5f, "progress 50"}, {49.4f, "progress 49"}};
    for (const auto& end : ends)
    {
        journal.lines.clear();
        ASSERT_TRUE(view->show());
        player.onVideoEnded(nullptr, false, end.percent);
        EXPECT_EQ(journal.lines, std::vector<std::string>({"state 1", end.reported, "state 0"}));
    }

    // One show allowed: its end unloads the view.
    bml::ads::AdMap once = ad;
    once["adDisplayTimes"] = "1";
    journal.lines.clear();
    view->load(once);
    ASSERT_TRUE(view->show());
    player.onVideoEnded(nullptr, false, 100.0f);
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 3", "state 1", "progress 100", "state 0"}));
    EXPECT_FALSE(view->show());
}

// A downloaded video: its tracking links as far as they read, a fresh download when its
// cached copy has gone, and a download that fails.
TEST_F(VideoPlacementTest, ADownloadedVideoIsFetchedAgainWhenItsCopyIsGoneAndAFailedOneFiresItsErrorUrls)
{
    stand->ServeMedia("kept.mp4", "video/mp4", "kept video bytes");
    lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("video-view", 1 << 20));
    VideoViewJournal journal;
    lang::Ptr<bml::ads::VideoView> view(new bml::ads::VideoView(&journal, cache.get()));
    bml::ads::VideoPlayer::Listener& player = *view;
    AdsLog log;
    const bml::ads::AdMap ad = {
        {"type", "ad"},
        {"adType", "interstitial"},
        {"contentType", "video"},
        {"content", stand->MediaUrl("kept.mp4")},
        {"trackingLinks", R"({"Error":["https://t.example/e1"],"start":["https://t.example/s"],"zz":[3]})"}};
    view->load(ad);
    EXPECT_EQ(log.Count("Ads/VideoView: Error parsing tracking links: "), 1u);
    ASSERT_TRUE(Pump([&] { return !journal.lines.empty(); }));
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 3"}));
    player.onVideoTrackEvent(nullptr, "start");
    EXPECT_EQ(journal.lines.back(), "track https://t.example/s") << "the links read before the bad one stay";

    journal.lines.clear();
    const std::string copy = CachedFile("kept video bytes");
    ASSERT_FALSE(copy.empty());
    std::filesystem::remove(copy);
    EXPECT_FALSE(view->show());
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(Pump([&] { return !journal.lines.empty(); }));
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 3"}));
    EXPECT_EQ(stand->MediaRequests(), std::vector<std::string>({"kept.mp4", "kept.mp4"}));
    EXPECT_TRUE(view->show());

    // Not on the server: Unavailable, then the ad's Error links.
    VideoViewJournal failing;
    lang::Ptr<bml::ads::VideoView> missing(new bml::ads::VideoView(&failing, cache.get()));
    bml::ads::AdMap gone = ad;
    gone["content"] = stand->MediaUrl("gone.mp4");
    gone["trackingLinks"] = R"({"Error":["https://t.example/e2"]})";
    missing->load(gone);
    ASSERT_TRUE(Pump([&] { return failing.lines.size() >= 2; }));
    EXPECT_EQ(failing.lines, std::vector<std::string>({"state 4", "track https://t.example/e2"}));
    EXPECT_FALSE(missing->isLoading());

    // Unloaded, the view gives its copy back to the cache and forgets its tracking links.
    const std::string url = stand->MediaUrl("kept.mp4");
    EXPECT_FALSE(cache->getPath(url).empty());
    view->unload();
    EXPECT_EQ(cache->getPath(url), "");
    journal.lines.clear();
    player.onVideoTrackEvent(nullptr, "start");
    EXPECT_TRUE(journal.lines.empty());
}

// The end card decides readiness with the video: a card that does not load makes the ad
// unavailable, an MRAID card is loaded as its markup wrapped at the top left, and the card's
// links and tracking reach the ads service.
TEST_F(VideoPlacementTest, TheEndCardDecidesReadinessAndReportsItsLinksAndTracking)
{
    lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("video-view", 1 << 20));
    const bml::ads::AdMap streamed = {{"type", "ad"},
                                      {"adType", "interstitial"},
                                      {"contentType", "video"},
                                      {"content", stand->MediaUrl("card.mp4")},
                                      {"cacheable", "false"},
                                      {"linkEmbeddable", "true"}};

    VideoViewJournal failing;
    lang::Ptr<bml::ads::VideoView> broken(new bml::ads::VideoView(&failing, cache.get()));
    bml::ads::AdMap missingCard = streamed;
    missingCard["landingPage"] = "https://landing.example/missing";
    broken->load(missingCard);
    EXPECT_TRUE(failing.lines.empty()) << "the video is ready, the card still loading";
    EXPECT_TRUE(broken->isLoading());
    ASSERT_TRUE(Spin([&] { return !failing.lines.empty(); }));
    EXPECT_EQ(failing.lines, std::vector<std::string>({"state 4"}));
    EXPECT_FALSE(broken->isLoading());
    EXPECT_FALSE(broken->show());

    VideoViewJournal journal;
    lang::Ptr<bml::ads::VideoView> view(new bml::ads::VideoView(&journal, cache.get()));
    bml::ads::AdMap mraidCard = streamed;
    mraidCard["landingPage"] = "<div>card</div>";
    mraidCard["richMediaStandard"] = "mraid";
    const size_t pagesBefore = engine->pages.size();
    view->load(mraidCard);
    ASSERT_TRUE(Spin([&] { return !journal.lines.empty(); }));
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 3"}));
    ASSERT_GT(engine->pages.size(), pagesBefore);
    EXPECT_NE(engine->pages.back()->View().GetHTML().find(bml::ads::RichMediaView::wrapHtml("<div>card</div>", 0)),
              std::string::npos)
        << engine->pages.back()->View().GetHTML();

    journal.lines.clear();
    bml::ads::VideoPlayer::Listener& player = *view;
    player.onEndCardClick(nullptr, "https://shop.example/card");
    player.onEndCardTrackEvent(nullptr, "impression", "i1");
    player.onEndCardTrackEvent(nullptr, "click", "c1");
    player.onEndCardTrackEvent(nullptr, "view", "v1");
    // The card's link opens without letting the program close the video.
    EXPECT_EQ(journal.lines, std::vector<std::string>({"open https://shop.example/card embeddable", "not hidden",
                                                       "impression i1", "link c1"}));
}

// What the VAST resolution hands back decides the download and the failure.
TEST_F(VideoPlacementTest, TheResolvedMediaFileIsStreamedOrRefusedByItsDeliveryAndType)
{
    lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("video-view", 1 << 20));
    VideoViewJournal journal;
    lang::Ptr<bml::ads::VideoView> view(new bml::ads::VideoView(&journal, cache.get()));
    const bml::ads::AdMap ad = {
        {"type", "ad"}, {"adType", "interstitial"}, {"contentType", "vast"}, {"content", "<VAST/>"}};
    AdsLog log;
    view->load(ad);
    ASSERT_TRUE(Pump([&] { return !journal.lines.empty(); }));
    EXPECT_EQ(journal.lines, std::vector<std::string>({"state 4"})) << "no media file, no Error URL";
    EXPECT_EQ(log.Count("Ads/VideoView: Failed to get video URI: No MediaFile provided"), 1u);

    using Vast = bml::ads::VideoView::VastMap;
    const struct
    {
        Vast document;
        std::vector<std::string> heard;
    } cases[] = {
        // The first media type has no file extension: the Error URLs, then Unavailable.
        {{{"MediaFile", stand->MediaUrl("clip.webm")},
          {"type", "video/webm"},
          {"type", "video/mp4"},
          {"Error", "https://t.example/e1"},
          {"Error", "https://t.example/e2"}},
         {"track https://t.example/e1", "track https://t.example/e2", "state 4"}},
        {{{"MediaFile", ""}, {"type", "video/mp4"}, {"Error", "https://t.example/e3"}},
         {"track https://t.example/e3", "state 4"}},
        // A streamed file is not downloaded: ready at once, and played from its address.
        {{{"MediaFile", stand->MediaUrl("never-fetched.mp4")}, {"type", "video/mp4"}, {"delivery", "streaming"}},
         {"state 3"}},
    };
    for (const auto& c : cases)
    {
        journal.lines.clear();
        lang::event::post(view->vastProcessed, ad, c.document, c.document.find("MediaFile")->second,
                          std::string("https://shop.example/"));
        lang::event::process(0.0f);
        EXPECT_EQ(journal.lines, c.heard);
    }
    EXPECT_TRUE(stand->MediaRequests().empty());
    ASSERT_TRUE(view->show());
}

} // namespace
