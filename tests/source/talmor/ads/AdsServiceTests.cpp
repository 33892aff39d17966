// The ads service against the stand-in with views of the test's own: loading, Ready and
// the state callback, replacement by counters and timers, retries, sessions and expiry,
// display priority and timers, banner rotation, tracking calls, rewards and links.

#include "tests/source/talmor/ads/AdsFixture.h"
#include "tests/source/talmor/ads/RecordingViewListener.h"
#include "tests/support/ScriptedAdNetwork.h"
#include "tests/support/ScriptedWebPage.h"

#include "source/talmor/ads/Ad.h"
#include "source/talmor/ads/AdsSdk.h"
#include "source/talmor/ads/BrowserController.h"
#include "source/talmor/ads/EmbeddedBrowser.h"
#include "source/talmor/ads/AdsSdkView.h"
#include "source/talmor/ads/RendererView.h"
#include "source/talmor/ads/RichMediaView.h"
#include "source/talmor/ads/VideoView.h"
#include "source/talmor/ads/ViewFactory.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/ContentCache.h"

#include "platform/uikit/Application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>

namespace
{

constexpr const char* kNetwork = "Scripted";

class AdsServiceTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        ads->setStateCallback(
            [this](const std::string& placement, bml::Ads::State state)
            {
                states.push_back(placement + ":" + std::to_string(state));
                if (state == bml::ads::Hidden)
                    lastHiddenMillis = nowMillis;
            });
    }
    void TearDown() override
    {
        // Reports the network posted still reach the service that is about to go.
        lang::event::process(0.0f);
        AdsServiceFixture::TearDown();
    }
    // An ad of the scripted network for the placement (its zone).
    static std::string Ad(const std::string& placement, const std::string& adType, const std::string& members = "",
                          const std::string& entry = "")
    {
        return NetworkAd(kNetwork, placement, adType, members, entry);
    }
    // Loads the placement and waits until its ad arrived and the state is reached.
    void LoadAndWait(const std::string& placement, bml::Ads::State until = bml::ads::Ready)
    {
        const size_t before = CallsFor("ad", placement);
        ads->load(placement);
        ASSERT_TRUE(Pump([&] { return CallsFor("ad", placement) > before && ads->getState(placement) == until; }))
            << placement;
        // A new placement is unavailable before its answer, too.
        if (until == bml::ads::Unavailable)
            AwaitHandledFetches();
        Settle();
    }
    // Returns once the main thread has handled the answer of every fetch the stand-in has
    // counted so far. The service fetches on one worker, in order: when a fetch queued after
    // them reaches the stand-in, their results are posted, and one pass of the events handles
    // them (a failure starts its retry timer there, on the service's clock).
    void AwaitHandledFetches()
    {
        const std::string fence = "fence" + std::to_string(++fences);
        stand->SetAdFor(fence, 500, "fence"); // fails: its state stays as it starts, unheard
        ads->load(fence);
        ASSERT_TRUE(Pump([&] { return CallsFor("ad", fence) == 1; })) << fence;
        lang::event::process(0.0f);
    }
    // The network's adapter for the placement's current ad.
    ScriptedAdNetwork::Spot& Spot(const std::string& placement)
    {
        ScriptedAdNetwork::Spot* spot = network.For(placement);
        if (spot == nullptr)
        {
            ADD_FAILURE() << "no adapter for " << placement;
            static ScriptedAdNetwork::Spot none;
            return none;
        }
        return *spot;
    }
    // Lets the worker and the posted results run for a short while.
    void Settle()
    {
        Pump([] { return false; }, 150);
    }

    ScriptedAdNetwork network{kNetwork};
    int64_t lastHiddenMillis = -1;
    int fences = 0;
};

std::string Banner(const std::string& placement)
{
    return NetworkAd(kNetwork, placement, "banner", R"(,"adId":"a1","linkId":"l1")");
}

TEST_F(AdsServiceTest, LoadShowHideAndTheStateCallback)
{
    stand->SetAnswer("ad", 200, Banner("top"));
    ads->load("top", 10, 20, 320, 50);
    ads->load("top", 0, 0, 640, 100); // a second load of the placement does nothing
    EXPECT_EQ(ads->getState("top"), bml::ads::Unavailable);
    ASSERT_TRUE(Pump([&] { return ads->getState("top") == bml::ads::Ready; }));
    Settle();
    ASSERT_EQ(Calls("ad"), 1u);
    EXPECT_EQ(stand->Calls("ad")[0].Field("vw"), "320");
    EXPECT_EQ(stand->Calls("ad")[0].Field("ctx"), "top");
    ASSERT_EQ(network.Spots().size(), 1u);
    EXPECT_TRUE(Spot("top").banner);
    EXPECT_EQ(Spot("top").settings, (std::map<std::string, std::string>{{"zone", "top"}}));

    // A view's size change reaches the game under the view's placement.
    std::vector<std::string> sizes;
    ads->setResizeCallback(
        [&](const std::string& placement, int width, int height)
        { sizes.push_back(placement + " " + std::to_string(width) + "x" + std::to_string(height)); });
    Spot("top").Resize(300, 250);
    EXPECT_EQ(sizes, std::vector<std::string>({"top 300x250"}));

    EXPECT_EQ(ads->show("top"), 1);
    EXPECT_EQ(ads->getState("top"), bml::ads::Visible);
    EXPECT_TRUE(Spot("top").shown);
    EXPECT_EQ(ads->show("top"), 0); // already on screen
    EXPECT_EQ(Spot("top").presents, 1);
    ads->hide("top");
    EXPECT_EQ(ads->getState("top"), bml::ads::Hidden);
    EXPECT_FALSE(Spot("top").shown);
    EXPECT_EQ(states, std::vector<std::string>({"top:3", "top:1", "top:0"}));
    // The view's impression went out for the ad's own id.
    ASSERT_TRUE(Pump([&] { return Calls("track/image") == 1; }));
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "a1");

    AdsLog log;
    EXPECT_EQ(ads->getState("nowhere"), bml::ads::Unavailable);
    EXPECT_EQ(ads->show("nowhere"), 0);
    EXPECT_EQ(log.Count("getState() called for an unknown placement"), 1u);
}

TEST_F(AdsServiceTest, TheFactoryPicksTheFirstViewKindThatTakesTheAd)
{
    RecordingViewListener listener;
    const bml::ads::AdMap image = {{"type", "ad"}, {"adType", "banner"}, {"contentType", "image"},
                                   {"width", "320"}, {"height", "50"}};
    bml::ads::Config config(identity.get());
    lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("factoryTestCache", 1048576));
    enum Kind { kNone, kRenderer, kRichMedia, kVideo, kSdk };
    struct Case
    {
        bml::ads::AdMap ad;
        bool renderer;
        Kind kind;
    };
    const Case cases[] = {
        {image, true, kRenderer},
        {image, false, kRichMedia}, // both tests take it: without a renderer, rich media
        {{{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "video"}}, false, kVideo},
        {{{"type", "otherSDK"}, {"adType", "interstitial"}, {"sdkConfig", "[]"}}, false, kSdk},
        {{{"type", "ad"}, {"adType", "expandable"}, {"contentType", "video"}}, false, kNone},
        // A banner without a size on a placement without one; an interstitial is made anyway.
        {{{"type", "ad"}, {"adType", "banner"}, {"contentType", "rich-media"}}, false, kNone},
        {{{"type", "ad"}, {"adType", "interstitial"}, {"contentType", "rich-media"}}, false, kRichMedia},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ad.at("adType") + " " + (c.ad.count("contentType") ? c.ad.at("contentType") : "-"));
        AdsLog log;
        lang::log::addListener(&log);
        bml::ads::Ad record;
        record.ad = c.ad;
        if (c.renderer)
            record.renderer = [](const std::string&, const std::string&, const std::vector<unsigned char>&) { return true; };
        lang::Ptr<bml::ads::View> view(bml::ads::ViewFactory::createView("p7", &listener, record, config, cache.get()));
        lang::log::removeListener(&log);
        const Kind kind = !view                                                   ? kNone
                          : dynamic_cast<bml::ads::RendererView*>(view.get())   ? kRenderer
                          : dynamic_cast<bml::ads::RichMediaView*>(view.get())  ? kRichMedia
                          : dynamic_cast<bml::ads::VideoView*>(view.get())      ? kVideo
                          : dynamic_cast<bml::ads::AdsSdkView*>(view.get())     ? kSdk
                                                                                 : kNone;
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(log.Count("Ads/ViewFactory: Failed to create view for p7"), c.kind == kNone ? 1u : 0u);
    }
}

TEST_F(AdsServiceTest, TheFactoryPlacesRichMediaBannersByThePlacementAndTheAd)
{
    // The factory works in pixels; the page's frame is in points (pixels / screen scale),
    // its zoom the factory's scale over the screen's.
    struct Case
    {
        int x, y, w, h;
        UIKit::Rect frame;
        float zoom;
    };
    struct Screen
    {
        float width, height, scale;
        const char* adWidth;
        std::vector<Case> cases;
    };
    const Screen screens[] = {
        // 1024 x 768 at scale 1: a density of 160, a display scale of 1.
        {1024.0f,
         768.0f,
         1.0f,
         "320",
         {
             {0, 0, 0, 0, {{704, 0}, {320, 50}}, 1.0f},       // no rectangle: the top right corner
             {400, 300, 0, 0, {{240, 275}, {320, 50}}, 1.0f}, // a point: the banner's centre
             {0, 0, 640, 200, {{0, 0}, {640, 200}}, 2.0f},    // a size: the smaller of 640/320 and 200/50
         }},
        // 1136 pixels wide at scale 2: a density of 320, the ad's size doubled.
        {568.0f,
         320.0f,
         2.0f,
         "320",
         {
             {0, 0, 0, 0, {{248, 0}, {320, 50}}, 1.0f},       // pixels 496, 0, 640 x 100
             {400, 300, 0, 0, {{40, 125}, {320, 50}}, 1.0f},  // pixels 80, 250, 640 x 100
             {0, 0, 640, 200, {{0, 0}, {320, 100}}, 1.0f},    // scale 2 at a screen scale of 2
         }},
        // 1536 pixels wide at scale 1.5: 321 x 50 becomes 482 x 75 (481.5 rounds up), and the
        // centre's half height 37 rounds toward zero; points hold the pixels (origin down,
        // far edges up).
        {1024.0f,
         768.0f,
         1.5f,
         "321",
         {
             {0, 0, 0, 0, {{702, 0}, {322, 50}}, 1.0f},       // pixels 1054, 0, 482 x 75
             {400, 300, 0, 0, {{106, 175}, {322, 51}}, 1.0f}, // pixels 159, 263, 482 x 75
         }},
    };
    for (const Screen& screen : screens)
    {
        SCOPED_TRACE(screen.scale);
        const bml::ads::AdMap banner = {{"type", "ad"},
                                        {"adType", "banner"},
                                        {"contentType", "rich-media"},
                                        {"content", "https://ads.example/rich"},
                                        {"width", screen.adWidth},
                                        {"height", "50"}};
        UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless,
                                   .screenWidth = screen.width,
                                   .screenHeight = screen.height,
                                   .screenScale = screen.scale};
        ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr);
        auto engine = std::make_shared<ScriptedPageEngine>();
        engine->sites["https://ads.example/rich"] = {"Rich", true};
        const auto previousEngine = UIKit::InstallPageEngine(engine);
        {
            RecordingViewListener listener;
            bml::ads::Config config(identity.get());
            lang::Ptr<bml::ContentCache> cache(new bml::ContentCache("factoryFrameCache", 1048576));
            for (const Case& c : screen.cases)
            {
                bml::ads::Ad record;
                record.ad = banner;
                record.x = c.x;
                record.y = c.y;
                record.width = c.w;
                record.height = c.h;
                lang::Ptr<bml::ads::View> view(
                    bml::ads::ViewFactory::createView("p8", &listener, record, config, cache.get()));
                ASSERT_NE(dynamic_cast<bml::ads::RichMediaView*>(view.get()), nullptr);
                view->load(banner);
                ASSERT_FALSE(engine->pages.empty());
                const UIKit::WebView& page = engine->pages.back()->View();
                EXPECT_EQ(page.GetSuperview()->GetFrame(), c.frame) << c.x << "," << c.y << " " << c.w << "x" << c.h;
                EXPECT_EQ(page.GetTransformScale(), (UIKit::Point{c.zoom, c.zoom}));
            }
        }
        UIKit::InstallPageEngine(previousEngine);
        UIKit::Application::Destroy();
    }
}

TEST_F(AdsServiceTest, FractionsOfTheScreenBecomePixelsOnTheWire)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr); // 1024 x 768
    {
        bml::Ads onScreen(identity.get());
        onScreen.load("frac", 0.5f, 0.25f);
        onScreen.load("sized", 0.25f, 0.5f, 0.5f, 0.125f);
        // 2.5 pixels wide: a half rounds up.
        onScreen.load("half", 0.0f, 0.0f, 2.5f / 1024.0f, 0.5f);
        ASSERT_TRUE(Pump(
            [&]
            { return CallsFor("ad", "frac") == 1 && CallsFor("ad", "sized") == 1 && CallsFor("ad", "half") == 1; }));
    }
    UIKit::Application::Destroy();
    for (const AdsCall& call : stand->Calls("ad"))
    {
        EXPECT_EQ(call.Has("vw"), call.Field("ctx") != "frac") << call.Field("ctx");
        if (call.Field("ctx") == "sized")
        {
            EXPECT_EQ(call.Field("vw") + "x" + call.Field("vh"), "512x96");
        }
        if (call.Field("ctx") == "half")
        {
            EXPECT_EQ(call.Field("vw") + "x" + call.Field("vh"), "3x384");
        }
    }
}

// An empty name makes no placement, and a name already in use keeps its placement as it was
// made: no second fetch, and its first frame in every later one.
TEST_F(AdsServiceTest, AnEmptyOrUsedNameMakesNoPlacement)
{
    ads->load("sized", 0, 0, 320, 50);
    ASSERT_TRUE(Pump([&] { return CallsFor("ad", "sized") == 1; }));
    ads->load("sized", 0, 0, 100, 10);
    ads->load("sized");
    ads->load("");
    Settle();
    ASSERT_EQ(stand->Calls("ad").size(), 1u);
    ads->refresh("sized");
    ASSERT_TRUE(Pump([&] { return CallsFor("ad", "sized") == 2; }));
    for (const AdsCall& call : stand->Calls("ad"))
        EXPECT_EQ(call.Field("vw") + "x" + call.Field("vh"), "320x50");
    EXPECT_EQ(stand->Calls("ad").size(), 2u);
}

TEST_F(AdsServiceTest, FailedFetchesRetryByNextAvailableSeconds)
{
    struct Case
    {
        const char* answer;
        int status;
        int waitSeconds;
        bool retries;
    };
    const Case cases[] = {
        {"not json", 200, 60, true},
        {R"({"nextAvailableSeconds":15})", 200, 15, true},
        {R"({"nextAvailableSeconds":"0"})", 200, 3600, false},
        {"server error", 500, 60, true},
        // Not a whole number: no delay, so no retry either.
        {R"({"nextAvailableSeconds":"2.5"})", 200, 3600, false},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string placement = "p" + std::to_string(index++);
        stand->SetAdFor(placement, c.status, c.answer);
        ads->load(placement);
        ASSERT_TRUE(Pump([&] { return CallsFor("ad", placement) == 1; }));
        AwaitHandledFetches();
        Advance(c.waitSeconds - 1);
        Settle();
        EXPECT_EQ(CallsFor("ad", placement), 1u) << c.answer;
        Advance(1);
        if (c.retries)
            EXPECT_TRUE(Pump([&] { return CallsFor("ad", placement) == 2; })) << c.answer;
        else
        {
            Settle();
            EXPECT_EQ(CallsFor("ad", placement), 1u) << c.answer;
        }
        EXPECT_EQ(ads->getState(placement), bml::ads::Unavailable);
    }
    // A session start fetches a failed placement again at once, also one whose answer set no
    // retry.
    const size_t before = CallsFor("ad", "p2");
    ads->startSession();
    EXPECT_TRUE(Pump([&] { return CallsFor("ad", "p2") == before + 1; }));
}

TEST_F(AdsServiceTest, AConfigCounterReplacesTheAdWithAPassbackFetchAfterItsLastShow)
{
    // The network has its next ad ready each time the user closed one.
    network.SetReadyAgainAfterHidden(true);
    stand->SetAnswer("ad", 200, Ad("inter", "interstitial", R"(,"adId":"a1","configCounter":3,"passback":"pb-7")"));
    LoadAndWait("inter");
    for (int show = 1; show <= 3; ++show)
    {
        ASSERT_TRUE(Pump([&] { return ads->getState("inter") == bml::ads::Ready; })) << show;
        ASSERT_EQ(ads->show("inter"), 1) << show;
        Spot("inter").Close(false);
        EXPECT_EQ(ads->getState("inter"), show < 3 ? bml::ads::Hidden : bml::ads::Unavailable) << show;
        if (show < 3)
        {
            Settle();
            EXPECT_EQ(Calls("ad"), 1u) << show;
        }
    }
    ASSERT_TRUE(Pump([&] { return Calls("ad") == 2; }));
    const AdsCall passback = stand->Calls("ad")[1];
    EXPECT_EQ(passback.Field("pi"), "pb-7");
    EXPECT_EQ(passback.Field("ps"), "true");
}

// A view that can take the next ad keeps it, and with it the shows left of the counter:
// after one of three shows and a refresh, the pass-back fetch follows two more.
TEST_F(AdsServiceTest, AViewThatTakesTheNextAdKeepsTheShowsLeft)
{
    network.SetReadyAgainAfterHidden(true);
    stand->SetAnswer("ad", 200, Ad("inter", "interstitial", R"(,"configCounter":3)"));
    LoadAndWait("inter");
    ASSERT_EQ(ads->show("inter"), 1);
    Spot("inter").Close(false);
    Settle();
    ads->refresh("inter");
    ASSERT_TRUE(Pump([&] { return Calls("ad") == 2 && ads->getState("inter") == bml::ads::Ready; }));
    Settle();
    for (int show = 1; show <= 2; ++show)
    {
        ASSERT_TRUE(Pump([&] { return ads->getState("inter") == bml::ads::Ready; })) << show;
        ASSERT_EQ(ads->show("inter"), 1) << show;
        Spot("inter").Close(false);
        if (show < 2)
        {
            Settle();
            EXPECT_EQ(Calls("ad"), 2u);
        }
    }
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 3; }));
}

TEST_F(AdsServiceTest, APlacementWithoutAViewOrAfterAFailedViewWaitsForARefreshOrItsDelay)
{
    // No view suits the ad: Unavailable, and nothing is fetched until a refresh.
    stand->SetAdFor("noview", 200, R"({"type":"ad","adType":"banner","contentType":"hologram"})");
    LoadAndWait("noview", bml::ads::Unavailable);
    Advance(120);
    Settle();
    EXPECT_EQ(CallsFor("ad", "noview"), 1u);
    ads->refresh("noview");
    EXPECT_TRUE(Pump([&] { return CallsFor("ad", "noview") == 2; }));

    // A network that has no ad for the placement, without "passback": only the ad's own
    // delay fetches again, and without one nothing does.
    network.SetAutoReady(false);
    const struct
    {
        const char* placement;
        std::string answer;
        size_t callsAfterTwoMinutes;
    } cases[] = {
        {"broken", Banner("broken"), 1},
        {"delayed", Ad("delayed", "banner", R"(,"nextAvailableSeconds":30)"), 2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        stand->SetAdFor(c.placement, 200, c.answer);
        ads->load(c.placement);
        ASSERT_TRUE(Pump([&] { return network.For(c.placement) != nullptr; }));
        Settle();
        Spot(c.placement).Ready(false);
        EXPECT_EQ(ads->getState(c.placement), bml::ads::Unavailable);
        Settle();
        EXPECT_EQ(CallsFor("ad", c.placement), 1u);
        Advance(120);
        Pump([&] { return CallsFor("ad", c.placement) == c.callsAfterTwoMinutes; }, 2000);
        Settle();
        EXPECT_EQ(CallsFor("ad", c.placement), c.callsAfterTwoMinutes);
    }

    // With "passback" the network's refusal fetches again at once, passing the value on; the
    // ad was not shown.
    stand->SetAdFor("passback", 200, Ad("passback", "banner", R"(,"passback":"pb-1")"));
    ads->load("passback");
    ASSERT_TRUE(Pump([&] { return network.For("passback") != nullptr; }));
    Settle();
    Spot("passback").Ready(false);
    ASSERT_TRUE(Pump([&] { return CallsFor("ad", "passback") == 2; }));
    const AdsCall again = stand->Calls("ad").back();
    EXPECT_EQ(again.Field("ctx"), "passback");
    EXPECT_EQ(again.Field("pi"), "pb-1");
    EXPECT_EQ(again.Field("ps"), "false");
}

TEST_F(AdsServiceTest, RefreshWaitsForTheShownAdAndSessionsRefreshOldAds)
{
    stand->SetAnswer("ad", 200, Banner("top"));
    LoadAndWait("top");
    ASSERT_EQ(ads->show("top"), 1);
    ads->refresh("top");
    Settle();
    EXPECT_EQ(Calls("ad"), 1u); // on screen: waits for the hide
    ads->hide("top");
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 2; }));
    ASSERT_TRUE(Pump([&] { return ads->getState("top") == bml::ads::Ready; }));
    Settle();

    // A session start refreshes ads older than an hour only.
    ads->startSession();
    Settle();
    EXPECT_EQ(Calls("ad"), 2u);
    nowMillis += 3600001;
    ads->startSession();
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 3; }));
    ASSERT_TRUE(Pump([&] { return ads->getState("top") == bml::ads::Ready; }));
    Settle();

    // A pause of more than ten minutes starts a session again.
    lang::event::call(bml::Cloud::backgroundEvent);
    nowMillis += 600000;
    lang::event::call(bml::Cloud::foregroundEvent);
    nowMillis += 3600001;
    Settle();
    EXPECT_EQ(Calls("ad"), 3u);
    lang::event::call(bml::Cloud::backgroundEvent);
    nowMillis += 600001;
    lang::event::call(bml::Cloud::foregroundEvent);
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 4; }));
}

// A refresh while the placement's fetch is on its way, or while its view still loads the
// ad, is dropped: the ad that arrives stays, and no second fetch follows it.
TEST_F(AdsServiceTest, ARefreshWhileTheAdIsStillLoadingIsDropped)
{
    stand->SetAnswer("ad", 200, Banner("top"));
    stand->SetDelay("ad", 1000);
    network.SetAutoReady(false);
    ads->load("top");
    ASSERT_TRUE(Pump([&] { return stand->Arrivals("ad") == 1; })); // the fetch is under way
    ads->refresh("top");
    ASSERT_TRUE(Pump([&] { return network.For("top") != nullptr; }));
    stand->SetDelay("ad", 0);
    ads->refresh("top"); // the view waits for the network's ad
    Settle();
    // Fetches run one at a time in order: a second one of the placement would come first.
    AwaitHandledFetches();
    EXPECT_EQ(CallsFor("ad", "top"), 1u);
    Spot("top").Ready(true);
    EXPECT_EQ(ads->getState("top"), bml::ads::Ready);
    AwaitHandledFetches();
    EXPECT_EQ(CallsFor("ad", "top"), 1u);
}

TEST_F(AdsServiceTest, PriorityDecidesWhichAdHasTheScreen)
{
    auto ad = [](const std::string& placement, int priority)
    { return Ad(placement, "banner", R"(,"priority":)" + std::to_string(priority)); };
    stand->SetAdFor("low", 200, ad("low", 1));
    stand->SetAdFor("high", 200, ad("high", 5));
    stand->SetAdFor("same", 200, ad("same", 5));
    LoadAndWait("low");
    LoadAndWait("high");
    LoadAndWait("same");

    ASSERT_EQ(ads->show("low"), 1);
    EXPECT_EQ(ads->show("high"), 1); // outranks the one on screen
    EXPECT_FALSE(Spot("low").shown);
    EXPECT_EQ(ads->show("low"), 0);  // lower: refused
    EXPECT_EQ(ads->show("same"), 0); // equal: the one on screen stays
    EXPECT_TRUE(Spot("high").shown);
    EXPECT_EQ(Spot("same").presents, 0);

    // A winner whose view cannot show (its ad was spent when hidden) still takes the
    // screen from the lower ad.
    ads->hide("high");
    Spot("low").Ready(true); // the network has another ad for the low placement
    ASSERT_EQ(ads->show("low"), 1);
    EXPECT_EQ(ads->show("high"), 0);
    EXPECT_FALSE(Spot("low").shown);
    EXPECT_FALSE(Spot("high").shown);
    EXPECT_EQ(Spot("high").presents, 1);
}

// An outranked ad whose view cannot be hidden (an outside network's interstitial) keeps the
// screen.
TEST_F(AdsServiceTest, AnAdThatCannotBeHiddenKeepsTheScreenFromAHigherOne)
{
    stand->SetAdFor("full", 200, Ad("full", "interstitial", R"(,"priority":1)"));
    stand->SetAdFor("high", 200, Ad("high", "banner", R"(,"priority":5)"));
    LoadAndWait("full");
    LoadAndWait("high");
    ASSERT_EQ(ads->show("full"), 1);
    EXPECT_EQ(ads->show("high"), 0);
    EXPECT_TRUE(Spot("full").shown);
    EXPECT_EQ(ads->getState("full"), bml::ads::Visible);
    EXPECT_EQ(Spot("high").presents, 0);
}

// A show waiting for a view holds no screen: the next show drops it, whatever its priority.
TEST_F(AdsServiceTest, AShowWaitingWithoutAViewGivesWayToTheNextShow)
{
    stand->SetAdFor("noview", 200, R"({"type":"ad","adType":"banner","contentType":"hologram","priority":9})");
    LoadAndWait("noview", bml::ads::Unavailable);
    stand->SetAdFor("low", 200, Ad("low", "banner", R"(,"priority":1)"));
    LoadAndWait("low");
    EXPECT_EQ(ads->show("noview"), 0);
    EXPECT_EQ(ads->show("low"), 1);
    EXPECT_TRUE(Spot("low").shown);
    EXPECT_EQ(ads->getState("low"), bml::ads::Visible);
}

TEST_F(AdsServiceTest, DisplayTimersHideAdsAndRotateBanners)
{
    // The network has its ad ready again whenever one was hidden, so only the rules decide
    // what comes back.
    network.SetReadyAgainAfterHidden(true);
    stand->SetAdFor("timed", 200, Ad("timed", "banner", R"(,"adDisplaySeconds":5)"));
    stand->SetAdFor("rot", 200, Ad("rot", "banner", R"(,"adDisplaySeconds":30,"adDisplayIntervalSeconds":60)"));
    LoadAndWait("timed");
    LoadAndWait("rot");

    ASSERT_EQ(ads->show("timed"), 1);
    Advance(4);
    EXPECT_TRUE(Spot("timed").shown);
    Advance(1);
    EXPECT_FALSE(Spot("timed").shown);
    ASSERT_NE(lastHiddenMillis, -1);
    Advance(60);
    EXPECT_FALSE(Spot("timed").shown); // no interval: no comeback
    EXPECT_EQ(Spot("timed").presents, 1);
    EXPECT_EQ(ads->getState("timed"), bml::ads::Ready);

    // The banner waits for the rest of its interval after the last hidden ad, then
    // alternates 30 s on and 60 s off.
    nowMillis = lastHiddenMillis + 20000;
    EXPECT_EQ(ads->show("rot"), 0);
    Advance(39);
    EXPECT_FALSE(Spot("rot").shown);
    Advance(1);
    EXPECT_TRUE(Spot("rot").shown);
    Advance(30);
    EXPECT_FALSE(Spot("rot").shown);
    Advance(59);
    EXPECT_FALSE(Spot("rot").shown);
    Advance(1);
    EXPECT_TRUE(Spot("rot").shown);
    ads->hide("rot");
    Advance(200);
    EXPECT_FALSE(Spot("rot").shown);
    EXPECT_EQ(Spot("rot").presents, 2);
}

// Without a whole positive display time, or for a video, no display timer runs: the ad stays
// on screen until the game hides it.
TEST_F(AdsServiceTest, AnAdWithoutADisplayTimeOrAVideoStaysUntilHidden)
{
    network.SetReadyAgainAfterHidden(true);
    const struct
    {
        const char* placement;
        const char* members;
    } cases[] = {
        {"absent", ""},
        {"zero", R"(,"adDisplaySeconds":0)"},
        {"negative", R"(,"adDisplaySeconds":-5)"},
        {"text", R"(,"adDisplaySeconds":"soon")"},
        {"video", R"(,"adDisplaySeconds":5,"contentType":"video")"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        stand->SetAdFor(c.placement, 200, Ad(c.placement, "banner", c.members));
        LoadAndWait(c.placement);
        ASSERT_EQ(ads->show(c.placement), 1);
        Advance(120);
        EXPECT_TRUE(Spot(c.placement).shown);
        EXPECT_EQ(ads->getState(c.placement), bml::ads::Visible);
        ads->hide(c.placement);
        EXPECT_FALSE(Spot(c.placement).shown);
        Advance(120);
        EXPECT_FALSE(Spot(c.placement).shown);
        EXPECT_EQ(Spot(c.placement).presents, 1);
    }
}

TEST_F(AdsServiceTest, AShowBeforeTheAdIsReadyWaitsOnlyForARotatingBanner)
{
    network.SetAutoReady(false);
    stand->SetAdFor("rot", 200, Ad("rot", "banner", R"(,"adDisplaySeconds":30,"adDisplayIntervalSeconds":60)"));
    stand->SetAdFor("full", 200, Ad("full", "interstitial", R"(,"adDisplaySeconds":5)"));
    for (const std::string placement : {"rot", "full"})
    {
        ads->load(placement);
        ASSERT_TRUE(Pump([&] { return network.For(placement) != nullptr; })) << placement;
    }
    Settle();
    // The interstitial asks first: the banner's pending show would otherwise hold the screen.
    EXPECT_EQ(ads->show("full"), 0);
    EXPECT_EQ(ads->show("rot"), 0);
    Spot("full").Ready(true);
    EXPECT_FALSE(Spot("full").shown) << "the interstitial's show lapsed";
    EXPECT_EQ(ads->getState("full"), bml::ads::Ready);
    Spot("rot").Ready(true);
    EXPECT_TRUE(Spot("rot").shown) << "the rotating banner goes on screen when it is ready";
    EXPECT_EQ(ads->getState("rot"), bml::ads::Visible);
    Advance(30);
    EXPECT_FALSE(Spot("rot").shown);
    EXPECT_EQ(Spot("full").presents, 0);
}

// A rotating banner whose replacement fetch fails loses its view but not its pending show:
// the ad a later fetch brings goes on screen by itself when it is ready.
TEST_F(AdsServiceTest, ARotatingBannerWhoseReplacementFailsComesBackWithTheNextAd)
{
    network.SetReadyAgainAfterHidden(true);
    const std::string rotating =
        Ad("rot", "banner", R"(,"adDisplaySeconds":30,"adDisplayIntervalSeconds":60,"nextAvailableSeconds":10)");
    stand->SetAdFor("rot", 200, rotating);
    LoadAndWait("rot");
    ASSERT_EQ(ads->show("rot"), 1);
    Advance(30); // off for its interval; the ad is used up and replaced 10 s later
    EXPECT_FALSE(Spot("rot").shown);
    stand->SetAdFor("rot", 500, "down");
    Advance(10);
    ASSERT_TRUE(Pump([&] { return CallsFor("ad", "rot") == 2; }));
    AwaitHandledFetches();
    EXPECT_EQ(ads->getState("rot"), bml::ads::Unavailable);

    // The failure retries after 60 s and brings a new ad, shown without a call of the game.
    stand->SetAdFor("rot", 200, rotating);
    Advance(60);
    ASSERT_TRUE(Pump([&] { return CallsFor("ad", "rot") == 3 && ads->getState("rot") == bml::ads::Visible; }));
    EXPECT_TRUE(Spot("rot").shown);
    EXPECT_EQ(states.back(), "rot:1");
}

TEST_F(AdsServiceTest, ClicksAndImpressionsReachTheServiceAndTheOutsideTrackers)
{
    const std::string links = R"(,"trackingLinks":{"impression":[")" + TrackingUrl("i1") + R"(",")" +
                              TrackingUrl("i2") + R"("],"click":[")" + TrackingUrl("c") + R"("]})";
    stand->SetAdFor("top", 200, Ad("top", "banner", R"(,"adId":"a1","linkId":"l1")" + links));
    stand->SetAdFor("vid", 200,
                    Ad("vid", "interstitial",
                       R"(,"adId":"v1","contentType":"video","trackingLinks":{"impression":[")" + TrackingUrl("vi") +
                           R"("],"click":[")" + TrackingUrl("vc") + R"("]})",
                       R"(,"linkId":"own")"));
    stand->SetAdFor("bad", 200,
                    Ad("bad", "banner", R"(,"adId":"b1","trackingLinks":{"impression":[")" + TrackingUrl("ok") + R"(",3]})"));
    LoadAndWait("top");
    LoadAndWait("vid");
    AdsLog log;
    LoadAndWait("bad");
    EXPECT_EQ(log.Count("Error parsing tracking links"), 1u);

    // The user follows the banner, sees it, then the video (whose own trackers its view
    // calls), then the third banner.
    Spot("top").Click();
    ASSERT_EQ(ads->show("top"), 1);
    ads->hide("top");
    ASSERT_EQ(ads->show("vid"), 1);
    Spot("vid").Click();
    Spot("vid").Close(false);
    ASSERT_EQ(ads->show("bad"), 1);
    ASSERT_TRUE(Pump([&] { return Tracked().size() == 4 && Calls("track/link") == 2 && Calls("track/image") == 3; }));
    EXPECT_EQ(Tracked(), std::vector<std::string>({"c", "i1", "i2", "ok"}));
    EXPECT_EQ(stand->Calls("track/link")[0].Field("linkId"), "l1");
    EXPECT_EQ(stand->Calls("track/link")[1].Field("linkId"), "own");
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "a1");

    // The game's own placements: renderer required.
    EXPECT_EQ(log.Count("handleClick() called for a placement w/o a renderer"), 0u);
    ads->handleClick("top");
    ads->trackEvent("top", 0);
    ads->trackEvent("nowhere", 1);
    ads->handleClick("nowhere");
    EXPECT_EQ(log.Count("handleClick() called for a placement w/o a renderer"), 1u);
    EXPECT_EQ(log.Count("trackEvent() called for a placement w/o a renderer"), 1u);
    EXPECT_EQ(log.Count("trackEvent() called for an unknown placement"), 1u);
    EXPECT_EQ(log.Count("handleClick() called for an unknown placement"), 1u);
    Settle();
    EXPECT_EQ(Calls("track/link"), 2u) << "refused clicks and events track nothing";
    EXPECT_EQ(Calls("track/image"), 3u);
}

// Placement parameters go with the tracking calls of a placement the service knows; those
// given before it knows the placement are dropped.
TEST_F(AdsServiceTest, PlacementParamsGoWithTheTrackingCallsOfAKnownPlacement)
{
    stand->SetAdFor("top", 200, Ad("top", "banner", R"(,"adId":"a1")"));
    ads->setPlacementParams("top", {{"early", "e"}});
    LoadAndWait("top");
    ads->setPlacementParams("top", {{"videoId", "v7"}});
    ASSERT_EQ(ads->show("top"), 1);
    ASSERT_TRUE(Pump([&] { return Calls("track/image") == 1; }));
    const std::string context = stand->Calls("track/image")[0].Field("cs");
    EXPECT_NE(context.find(R"("videoId":"v7")"), std::string::npos) << context;
    EXPECT_EQ(context.find("early"), std::string::npos) << context;
}

TEST_F(AdsServiceTest, RenderedPlacementsReportClicksAndImpressionsThemselves)
{
    stand->ServeMedia("img.png", "image/png", "png bytes");
    stand->SetAdFor("drawn", 200,
                    R"({"type":"ad","adId":"a9","linkId":"l9","adType":"banner","contentType":"image","content":")" +
                        stand->MediaUrl("img.png") +
                        R"(","link":"https://example.com/land","nextAvailableSeconds":30})");
    // The service keeps the renderer and may call it again for the next ad after this body ends,
    // so what it writes to must live as long as the renderer.
    const auto drawn = std::make_shared<std::vector<std::string>>();
    ads->load("drawn",
              [drawn](const std::string& placement, const std::string& mime, const std::vector<unsigned char>& bytes)
              {
                  drawn->push_back(placement + " " + mime + " " + std::string(bytes.begin(), bytes.end()));
                  return true;
              });
    ASSERT_TRUE(Pump([&] { return ads->getState("drawn") == bml::ads::Ready; }));
    Settle();
    EXPECT_EQ(*drawn, std::vector<std::string>({"drawn image/png png bytes"}));
    ads->handleClick("drawn");
    EXPECT_EQ(opener->opened, std::vector<std::string>({"https://example.com/land"}));
    ads->trackEvent("drawn", 2); // ignored
    ads->trackEvent("drawn", 0, "custom");
    ASSERT_TRUE(Pump([&] { return Calls("track/link") == 1 && Calls("track/image") == 1; }));
    EXPECT_EQ(stand->Calls("track/link")[0].Field("linkId"), "l9");
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "custom");
    // The impression used the ad up: the next fetch follows "nextAvailableSeconds".
    Advance(30);
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 2; }));
}

TEST_F(AdsServiceTest, RewardsFollowTheThresholdAndTheTrackingAnswer)
{
    struct Case
    {
        const char* extra;
        bool completed; // the network reports 100 or 0 percent
        int status;
        const char* answer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", false, 200, "OK", {"0"}},
        {"", true, 200, R"({"voucher":{"id":"voucher-1"}})", {"1", "2:voucher-1"}},
        {"", true, 500, "nope", {"1", "3"}},
        {R"(,"videoCompletePercentage":100)", true, 200, "OK", {"1", "2"}},
        {R"(,"videoCompletePercentage":101)", true, 200, "OK", {"0"}},
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string placement = "v" + std::to_string(index++);
        SCOPED_TRACE(placement);
        rewards.clear();
        stand->SetAnswer("track/video", c.status, c.answer);
        stand->SetAdFor(placement, 200, Ad(placement, "interstitial", std::string(R"(,"rewardable":true)") + c.extra,
                                           R"(,"adId":"v1")"));
        LoadAndWait(placement);
        const size_t before = Calls("track/video");
        ASSERT_EQ(ads->show(placement), 1);
        EXPECT_EQ(Spot(placement).settings.at("rewardable"), "true");
        Spot(placement).Close(c.completed);
        ASSERT_TRUE(Pump([&] { return Calls("track/video") == before + 1 && rewards.size() >= c.expected.size(); }));
        Settle();
        std::vector<std::string> expected;
        for (const std::string& result : c.expected)
            expected.push_back(placement + ":" + result + (result.find(':') == std::string::npos ? ":" : ""));
        EXPECT_EQ(rewards, expected);
        EXPECT_EQ(stand->Calls("track/video").back().Field("percentComplete"), c.completed ? "100" : "0");
        EXPECT_EQ(stand->Calls("track/video").back().Field("adId"), "v1");
    }
    EXPECT_EQ(Calls("track/image"), 0u); // a rewarded ad reports no impression of its own

    // A click's tracking answer, arriving while the reward waits, does not settle it.
    rewards.clear();
    stand->SetAnswer("track/link", 500, "nope");
    stand->SetAnswer("track/video", 200, R"({"voucher":{"id":"voucher-2"}})");
    stand->SetAdFor("clicked", 200, Ad("clicked", "interstitial", R"(,"rewardable":true,"linkId":"l2")", R"(,"adId":"v2")"));
    LoadAndWait("clicked");
    const size_t links = Calls("track/link");
    const size_t videos = Calls("track/video");
    ASSERT_EQ(ads->show("clicked"), 1);
    Spot("clicked").Click();
    Spot("clicked").Close(true);
    ASSERT_TRUE(Pump([&]
                     { return Calls("track/link") == links + 1 && Calls("track/video") == videos + 1 && rewards.size() >= 2; }));
    Settle();
    EXPECT_EQ(rewards, std::vector<std::string>({"clicked:1:", "clicked:2:voucher-2"}));
}

// Handlers are asked in the order they were added; the first that takes the command ends the
// asking, and one that declines passes it on.
TEST_F(AdsServiceTest, LinkHandlersAreAskedInOrderUntilOneTakesTheCommand)
{
    std::vector<std::string> asked;
    for (const char* name : {"first", "second", "third"})
        ads->addUrlHandler(
            [&asked, name](const std::string&, const std::string& command)
            {
                asked.push_back(std::string(name) + ":" + command);
                return (command == "a" && std::string(name) == "first") ||
                       (command == "b" && std::string(name) == "second");
            });
    stand->SetAnswer("ad", 200, Banner("top"));
    LoadAndWait("top");
    const struct
    {
        const char* url;
        std::vector<std::string> asked;
    } cases[] = {
        {"talmor://a;https://example.com/a", {"first:a"}},
        {"talmor://b;https://example.com/b", {"first:b", "second:b"}},
        {"talmor://c;https://example.com/c", {"first:c", "second:c", "third:c"}},
    };
    ASSERT_EQ(ads->show("top"), 1);
    for (const auto& c : cases)
    {
        asked.clear();
        Spot("top").Open(c.url);
        EXPECT_EQ(asked, c.asked) << c.url;
    }
}

TEST_F(AdsServiceTest, LinksGoToTheGameOrTheSystem)
{
    std::vector<std::string> asked;
    ads->addUrlHandler(
        [&](const std::string& placement, const std::string& command)
        {
            asked.push_back(placement + ":" + command);
            if (command == "boom")
                throw std::runtime_error("handler failed");
            return command == "reward";
        });
    stand->SetAnswer("ad", 200, Banner("top"));
    LoadAndWait("top");
    ASSERT_EQ(ads->show("top"), 1);
    AdsLog log;

    Spot("top").Open("talmor://reward;https://example.com/a");
    EXPECT_FALSE(Spot("top").shown); // taken by the game: the ad is hidden
    EXPECT_TRUE(opener->opened.empty());

    // Every URL but the game's commands goes to the system as it is; the system decides.
    const struct
    {
        const char* url;
        const char* handed; // "" when nothing goes to the system
    } cases[] = {
        {"talmor://other;https://example.com/b", "https://example.com/b"},
        {"talmor://other", ""},
        {"talmor://other;myapp://buy", "myapp://buy"},
        {"tel:123", "tel:123"},
        {"HTTPS://example.com/d", "HTTPS://example.com/d"},
    };
    for (const auto& c : cases)
    {
        opener->asked.clear();
        Spot("top").Open(c.url);
        EXPECT_EQ(opener->asked, c.handed[0] ? std::vector<std::string>({c.handed}) : std::vector<std::string>())
            << c.url;
    }
    EXPECT_EQ(asked.size(), 4u);
    // The service catches no exception of a handler: it reaches the caller and nothing opens.
    opener->opened.clear();
    EXPECT_THROW(Spot("top").Open("talmor://boom;https://example.com/c"), std::runtime_error);
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(log.Count("Callback failed"), 0u);
}

} // namespace

namespace
{

// An adapter that asks the host for a file before it is ready.
struct CachingAdapter : bml::ads::AdsSdkInterface
{
    void setDelegate(bml::ads::AdsSdkInterfaceDelegate* value) override { delegate = value; }
    void load(const std::map<std::string, std::string>& settings) override
    {
        delegate->onCachingRequest(settings.at("file"), "bin");
    }
    void poke() override {}
    void present() override { delegate->onAdShown(); }
    void dismiss() override {}
    bool respondsToCachingResult() const override { return true; }
    void setCachingResult(const std::string& path, bool success) override
    {
        results.push_back(success ? path : "failed");
        delegate->onAdReady(success);
    }
    bml::ads::AdsSdkInterfaceDelegate* delegate = nullptr;
    std::vector<std::string> results;
    static CachingAdapter* last;
};
CachingAdapter* CachingAdapter::last = nullptr;

struct CachingFactory : bml::ads::AdsSdkFactory
{
    std::unique_ptr<bml::ads::AdsSdkInterface> createSdk(bool) override
    {
        auto adapter = std::make_unique<CachingAdapter>();
        CachingAdapter::last = adapter.get();
        return adapter;
    }
};

TEST_F(AdsServiceFixture, AnOutsideNetworkGetsTheFilesItAsksFor)
{
    ObjC::RegisterClass("CacheNetSdk", [] { return std::make_shared<CachingFactory>(); });
    stand->ServeMedia("creative.bin", "application/octet-stream", "creative bytes");
    auto ad = [&](const std::string& file)
    {
        return R"({"type":"otherSDK","adType":"interstitial","sdkConfig":[{"sdk":"CacheNet","config":{"file":")" +
               stand->MediaUrl(file) + R"("}}]})";
    };
    stand->SetAdFor("net", 200, ad("creative.bin"));
    stand->SetAdFor("gone", 200, ad("absent.bin"));
    ads->load("net");
    ASSERT_TRUE(Pump([&] { return ads->getState("net") == bml::ads::Ready; }));
    ASSERT_EQ(CachingAdapter::last->results.size(), 1u);
    const std::string path = CachingAdapter::last->results[0];
    std::ifstream file(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), "creative bytes");
    EXPECT_EQ(ads->show("net"), 1);
    EXPECT_EQ(ads->getState("net"), bml::ads::Visible);

    CachingAdapter::last = nullptr;
    ads->load("gone");
    ASSERT_TRUE(Pump([&] { return CachingAdapter::last != nullptr && CachingAdapter::last->results.size() == 1; }));
    EXPECT_EQ(CachingAdapter::last->results[0], "failed");
    EXPECT_EQ(ads->getState("gone"), bml::ads::Unavailable);
    ObjC::UnregisterClass("CacheNetSdk");
}

} // namespace
