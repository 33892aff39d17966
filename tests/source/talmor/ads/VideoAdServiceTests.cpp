// Video ads against the stand-in: VAST wrapper chains resolved over HTTPS (bounded, https
// only, loops refused), and a rewarded video placement played on the scripted timeline
// with its tracking URLs, end card, progress call and reward.

#include "tests/source/talmor/ads/AdsFixture.h"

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
#include "tests/support/ScriptedWebPage.h"

#include <gtest/gtest.h>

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
    stand->ServeMedia("clip.mp4", "video/mp4", std::string(4096, 'v'));
    stand->SetAnswer("track/video", 200, R"({"voucher":{"id":"coins-50"}})");
    stand->SetAnswer("ad", 200,
                     std::string(R"({"type":"ad","adId":"v7","adType":"interstitial","contentType":"video",)") +
                         R"("content":")" + stand->MediaUrl("clip.mp4") + R"(","rewardable":"true",)" +
                         R"("landingPage":"https://landing.example/card",)" +
                         R"("trackingLinks":{"start":["https://t.example/start"],)" +
                         R"("firstQuartile":["https://t.example/q1"],"complete":["https://t.example/done"]}})");
    ads->load("video");
    ASSERT_TRUE(Spin([&] { return ads->getState("video") == bml::ads::Ready; }));
    const std::string path = impl->getContentCache()->getPath(stand->MediaUrl("clip.mp4"));
    ASSERT_FALSE(path.empty());
    AVFoundation::AssetDescription clip;
    clip.playable = true;
    clip.duration = AVFoundation::MediaTime::Make(30, 1);
    playback->assets["file://" + path] = {clip, {}};

    ASSERT_EQ(ads->show("video"), 1);
    ASSERT_FALSE(playback->players.empty());
    AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
    media.BecomeReady(clip);
    media.currentTime = AVFoundation::MediaTime::Make(30, 1);
    media.PlayToEnd(); // every quartile at once, then the end card
    EXPECT_EQ(ads->getState("video"), bml::ads::Visible);
    EXPECT_EQ(sender->sent,
              std::vector<std::string>({"https://t.example/start", "https://t.example/q1", "https://t.example/done"}));

    // The end card is up over the player; its close button ends the showing.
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

TEST_F(VideoPlacementTest, AVastPlacementPlaysItsResolvedMediaAndOpensItsClickThrough)
{
    stand->ServeMedia("clip.mp4", "video/mp4", std::string(2048, 'v'));
    stand->ServeMedia("inline.xml", "text/xml",
                      Inline(stand->MediaUrl("clip.mp4"), "https://t.example/inline-impression"));
    stand->SetAdFor(
        "vast", 200,
        std::string(R"({"type":"ad","adType":"interstitial","contentType":"vast","linkId":"l5","content":)") +
            Quoted(Wrapper(stand->MediaUrl("inline.xml"), "https://t.example/wrapper-impression")) + "}");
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

    const std::string path = impl->getContentCache()->getPath(stand->MediaUrl("clip.mp4"));
    ASSERT_FALSE(path.empty());
    AVFoundation::AssetDescription clip;
    clip.playable = true;
    clip.duration = AVFoundation::MediaTime::Make(20, 1);
    playback->assets["file://" + path] = {clip, {}};
    ASSERT_EQ(ads->show("vast"), 1);
    AVFoundation::ScriptedMediaPlayer& media = *playback->players.back();
    media.BecomeReady(clip);
    EXPECT_EQ(sender->sent, std::vector<std::string>(
                                {"https://t.example/wrapper-impression", "https://t.example/inline-impression"}));

    // The link control: click tracking, the click at its progress, the click-through opened.
    media.currentTime = AVFoundation::MediaTime::Make(5, 1);
    auto* view = dynamic_cast<bml::ads::VideoView*>(impl->find("vast")->view.get());
    ASSERT_NE(view, nullptr);
    auto* overlay = FindShown<bml::ads::VideoOverlay>(rootView);
    ASSERT_NE(overlay, nullptr);
    ASSERT_FALSE(overlay->linkButton.IsHidden());
    EXPECT_EQ(UIKit::Tap(*window, MiddleOnWindow(overlay->linkButton)), &overlay->linkButton);
    EXPECT_EQ(opener->opened, std::vector<std::string>({"https://shop.example/"}));
    EXPECT_FALSE(view->hide()); // only while the link is being opened
    ASSERT_TRUE(Pump([&] { return Calls("track/link") == 1; }));
    EXPECT_EQ(stand->Calls("track/link")[0].Field("linkId"), "l5");
    EXPECT_EQ(stand->Calls("track/link")[0].Field("percentComplete"), "25");
}

} // namespace
