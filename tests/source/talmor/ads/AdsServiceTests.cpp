// The ads service against the stand-in with views of the test's own: loading, Ready and
// the state callback, replacement by counters and timers, retries, sessions and expiry,
// display priority and timers, banner rotation, tracking calls, rewards and links.

#include "tests/source/talmor/ads/AdsFixture.h"
#include "tests/source/talmor/ads/RecordingViewListener.h"

#include "source/talmor/ads/AdsSdk.h"
#include "source/talmor/ads/BrowserController.h"
#include "source/talmor/ads/EmbeddedBrowser.h"
#include "source/talmor/ads/AdsSdkView.h"
#include "source/talmor/ads/RendererView.h"
#include "source/talmor/ads/RichMediaView.h"
#include "source/talmor/ads/VideoView.h"
#include "source/talmor/ads/ViewFactory.h"
#include "source/talmor/core/Cloud.h"

#include "platform/uikit/Application.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace
{

using bml::ads::AdMap;

// A view that loads at once (on the next event pass) and shows or hides as it is told.
struct FakeView : bml::ads::View
{
    explicit FakeView(bml::ads::ViewListener* listener) : View(listener)
    {
        m_AdPredicate = [this](const AdMap&) { return reuse; };
    }
    void load(const AdMap& ad) override
    {
        loads.push_back(ad);
        loading = true;
        if (!autoReady)
            return;
        lang::Ptr<FakeView> self(this);
        lang::event::post(lang::event::getRunEvent(), std::function<void()>([self] { self->Finish(true); }));
    }
    bool show() override
    {
        ++showCalls;
        if (!ready || shown)
            return false;
        shown = true;
        m_Listener->onStateChanged(this, bml::ads::Visible);
        return true;
    }
    bool hide() override
    {
        ++hideCalls;
        if (!hideAllowed)
            return false;
        if (shown)
        {
            shown = false;
            m_Listener->onStateChanged(this, bml::ads::Hidden);
        }
        return true;
    }
    bool isShown() override { return shown; }
    void unload() override
    {
        ready = false;
        ++unloads;
    }
    bool isLoading() override { return loading; }
    void Finish(bool ok)
    {
        loading = false;
        ready = ok;
        m_Listener->onStateChanged(this, ok ? bml::ads::Ready : bml::ads::Unavailable);
    }
    bml::ads::ViewListener* Listener() { return m_Listener; }

    bool autoReady = true;
    bool reuse = false;
    bool hideAllowed = true;
    bool loading = false;
    bool ready = false;
    bool shown = false;
    int showCalls = 0;
    int hideCalls = 0;
    int unloads = 0;
    std::vector<AdMap> loads;
};

class AdsServiceTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        impl->makeView = [this](const std::string& placement, bml::ads::Ad&) -> lang::Ptr<bml::ads::View>
        {
            if (!makeViews)
                return nullptr;
            lang::Ptr<FakeView> view(new FakeView(impl));
            view->autoReady = autoReady;
            views[placement] = view;
            return view;
        };
    }
    void TearDown() override
    {
        // Loads the views posted still report to the service that is about to go.
        lang::event::process(0.0f);
        views.clear();
        AdsServiceFixture::TearDown();
    }
    // Loads the placement and waits until its ad arrived (and, by default, is Ready).
    void LoadAndWait(const std::string& placement, bml::Ads::State until = bml::ads::Ready)
    {
        ads->load(placement);
        ASSERT_TRUE(Pump([&] { return ads->getState(placement) == until && !Loading(placement); })) << placement;
    }
    bool Loading(const std::string& placement)
    {
        bml::ads::Ad* ad = impl->find(placement);
        return ad == nullptr || ad->requester->getState() == bml::ads::AdRequester::Loading ||
               ad->requester->getState() == bml::ads::AdRequester::Idle;
    }
    FakeView& View(const std::string& placement) { return *views.at(placement); }
    // Lets the worker and the posted results run for a short while.
    void Settle()
    {
        Pump([] { return false; }, 150);
    }

    bool makeViews = true;
    bool autoReady = true;
    std::map<std::string, lang::Ptr<FakeView>> views;
};

const char* const kBanner = R"({"type":"ad","adId":"a1","linkId":"l1","adType":"banner","contentType":"image",)"
                            R"("content":"https://x/img.png"})";

TEST_F(AdsServiceTest, LoadShowHideAndTheStateCallback)
{
    stand->SetAnswer("ad", 200, kBanner);
    ads->load("top", 10, 20, 320, 50);
    ads->load("top", 0, 0, 640, 100); // a second load of the placement does nothing
    EXPECT_EQ(ads->getState("top"), bml::ads::Unavailable);
    ASSERT_TRUE(Pump([&] { return ads->getState("top") == bml::ads::Ready; }));
    Settle();
    ASSERT_EQ(Calls("ad"), 1u);
    EXPECT_EQ(stand->Calls("ad")[0].Field("vw"), "320");
    EXPECT_EQ(stand->Calls("ad")[0].Field("ctx"), "top");
    EXPECT_EQ(View("top").loads.at(0).at("adId"), "a1");

    EXPECT_EQ(ads->show("top"), 1);
    EXPECT_EQ(ads->getState("top"), bml::ads::Visible);
    EXPECT_EQ(ads->show("top"), 0); // already on screen
    ads->hide("top");
    EXPECT_EQ(ads->getState("top"), bml::ads::Hidden);
    EXPECT_EQ(states, std::vector<std::string>({"top:3", "top:1", "top:0"}));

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
        lang::Ptr<bml::ads::View> view(
            bml::ads::ViewFactory::createView("p7", &listener, record, impl->config, impl->getContentCache()));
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

TEST_F(AdsServiceTest, FractionsOfTheScreenBecomePixels)
{
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr); // 1024 x 768
    {
        bml::Ads onScreen(identity.get());
        onScreen.load("frac", 0.5f, 0.25f);
        onScreen.load("sized", 0.25f, 0.5f, 0.5f, 0.125f);
        const bml::ads::Ad* frac = onScreen.getImpl()->find("frac");
        const bml::ads::Ad* sized = onScreen.getImpl()->find("sized");
        EXPECT_EQ(std::vector<int>({frac->x, frac->y, frac->width, frac->height}), std::vector<int>({512, 192, 0, 0}));
        EXPECT_EQ(std::vector<int>({sized->x, sized->y, sized->width, sized->height}),
                  std::vector<int>({256, 384, 512, 96}));
        ASSERT_TRUE(Pump([&] { return CallsFor("ad", "frac") == 1 && CallsFor("ad", "sized") == 1; }));
    }
    UIKit::Application::Destroy();
    for (const AdsCall& call : stand->Calls("ad"))
        EXPECT_EQ(call.Has("vw"), call.Field("ctx") == "sized") << call.Field("ctx");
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
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string placement = "p" + std::to_string(index++);
        stand->SetAdFor(placement, c.status, c.answer);
        ads->load(placement);
        ASSERT_TRUE(
            Pump([&] { return impl->find(placement)->requester->getState() == bml::ads::AdRequester::Failed; }));
        Settle();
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
}

TEST_F(AdsServiceTest, AConfigCounterReplacesTheAdWithAPassbackFetchAfterItsLastShow)
{
    stand->SetAnswer("ad", 200,
                     R"({"type":"ad","adId":"a1","adType":"interstitial","contentType":"image","content":"u",)"
                     R"("configCounter":3,"passback":"pb-7"})");
    LoadAndWait("inter");
    for (int show = 1; show <= 3; ++show)
    {
        ASSERT_EQ(ads->show("inter"), 1) << show;
        ads->hide("inter");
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

TEST_F(AdsServiceTest, APlacementWithoutAViewOrAfterAFailedViewWaitsForARefreshOrItsDelay)
{
    // No view suits the ad: Unavailable, and nothing is fetched until a refresh.
    stand->SetAdFor("noview", 200, R"({"type":"ad","adType":"banner","contentType":"hologram"})");
    makeViews = false;
    LoadAndWait("noview", bml::ads::Unavailable);
    Advance(120);
    Settle();
    EXPECT_EQ(CallsFor("ad", "noview"), 1u);
    ads->refresh("noview");
    EXPECT_TRUE(Pump([&] { return CallsFor("ad", "noview") == 2; }));

    // A view that cannot load its ad, without "passback": only the ad's own delay fetches
    // again, and without one nothing does.
    makeViews = true;
    autoReady = false;
    const struct
    {
        const char* placement;
        const char* answer;
        size_t callsAfterTwoMinutes;
    } cases[] = {
        {"broken", kBanner, 1},
        {"delayed", R"({"type":"ad","adType":"banner","contentType":"image","content":"https://x/img.png",)"
                    R"("nextAvailableSeconds":30})",
         2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        stand->SetAdFor(c.placement, 200, c.answer);
        ads->load(c.placement);
        ASSERT_TRUE(Pump([&] { return views.count(c.placement) == 1 && !View(c.placement).loads.empty(); }));
        Settle();
        View(c.placement).Finish(false);
        EXPECT_EQ(ads->getState(c.placement), bml::ads::Unavailable);
        Settle();
        EXPECT_EQ(CallsFor("ad", c.placement), 1u);
        Advance(120);
        Pump([&] { return CallsFor("ad", c.placement) == c.callsAfterTwoMinutes; }, 2000);
        Settle();
        EXPECT_EQ(CallsFor("ad", c.placement), c.callsAfterTwoMinutes);
    }
}

TEST_F(AdsServiceTest, RefreshWaitsForTheShownAdAndSessionsRefreshOldAds)
{
    stand->SetAnswer("ad", 200, kBanner);
    LoadAndWait("top");
    ASSERT_EQ(ads->show("top"), 1);
    ads->refresh("top");
    Settle();
    EXPECT_EQ(Calls("ad"), 1u); // on screen: waits for the hide
    ads->hide("top");
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 2; }));
    ASSERT_TRUE(Pump([&] { return ads->getState("top") == bml::ads::Ready && !Loading("top"); }));
    Settle();

    // A session start refreshes ads older than an hour only.
    ads->startSession();
    Settle();
    EXPECT_EQ(Calls("ad"), 2u);
    nowMillis += 3600001;
    ads->startSession();
    EXPECT_TRUE(Pump([&] { return Calls("ad") == 3; }));
    ASSERT_TRUE(Pump([&] { return !Loading("top"); }));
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

TEST_F(AdsServiceTest, PriorityDecidesWhichAdHasTheScreen)
{
    auto ad = [](int priority)
    {
        return std::string(R"({"type":"ad","adType":"interstitial","contentType":"image","content":"u","priority":)") +
               std::to_string(priority) + "}";
    };
    stand->SetAdFor("low", 200, ad(1));
    stand->SetAdFor("high", 200, ad(5));
    stand->SetAdFor("same", 200, ad(5));
    LoadAndWait("low");
    LoadAndWait("high");
    LoadAndWait("same");

    ASSERT_EQ(ads->show("low"), 1);
    EXPECT_EQ(ads->show("high"), 1); // outranks the one on screen
    EXPECT_FALSE(View("low").shown);
    EXPECT_EQ(ads->show("low"), 0);  // lower: refused
    EXPECT_EQ(ads->show("same"), 0); // equal: the one on screen stays
    EXPECT_TRUE(View("high").shown);

    // A winner whose view cannot show yet still takes the screen from the lower ad.
    ads->hide("high");
    ASSERT_EQ(ads->show("low"), 1);
    View("high").ready = false;
    EXPECT_EQ(ads->show("high"), 0);
    EXPECT_FALSE(View("low").shown);
    EXPECT_FALSE(View("high").shown);
}

TEST_F(AdsServiceTest, DisplayTimersHideAdsAndRotateBanners)
{
    stand->SetAdFor(
        "inter", 200,
        R"({"type":"ad","adType":"interstitial","contentType":"image","content":"u","adDisplaySeconds":5})");
    stand->SetAdFor(
        "rich", 200,
        R"({"type":"ad","adType":"interstitial","contentType":"rich-media","content":"u","adDisplaySeconds":5})");
    stand->SetAdFor("rot", 200,
                    R"({"type":"ad","adType":"banner","contentType":"image","content":"u","adDisplaySeconds":30,)"
                    R"("adDisplayIntervalSeconds":60})");
    LoadAndWait("inter");
    LoadAndWait("rich");
    LoadAndWait("rot");

    ASSERT_EQ(ads->show("inter"), 1);
    Advance(4);
    EXPECT_TRUE(View("inter").shown);
    Advance(1);
    EXPECT_FALSE(View("inter").shown);
    Advance(60);
    EXPECT_FALSE(View("inter").shown); // not a banner: no comeback

    // An expanded ad stays past its display time.
    ASSERT_EQ(ads->show("rich"), 1);
    View("rich").Listener()->onStateChanged(&View("rich"), bml::ads::Expanded);
    Advance(10);
    EXPECT_TRUE(View("rich").shown);
    ads->hide("rich");

    // The banner waits for the rest of its interval after the last hidden ad, then
    // alternates 30 s on and 60 s off.
    nowMillis = impl->lastHiddenAt + 20000;
    EXPECT_EQ(ads->show("rot"), 0);
    Advance(39);
    EXPECT_FALSE(View("rot").shown);
    Advance(1);
    EXPECT_TRUE(View("rot").shown);
    Advance(30);
    EXPECT_FALSE(View("rot").shown);
    Advance(59);
    EXPECT_FALSE(View("rot").shown);
    Advance(1);
    EXPECT_TRUE(View("rot").shown);
    ads->hide("rot");
    Advance(200);
    EXPECT_FALSE(View("rot").shown);
}

TEST_F(AdsServiceTest, ClicksAndImpressionsReachTheServiceAndTheOutsideTrackers)
{
    stand->SetAdFor("top", 200,
                    R"({"type":"ad","adId":"a1","linkId":"l1","adType":"banner","contentType":"image","content":"u",)"
                    R"("trackingLinks":{"impression":["https://t/i1","https://t/i2"],"click":["https://t/c"]}})");
    stand->SetAdFor("vid", 200,
                    R"({"type":"ad","adId":"v1","adType":"interstitial","contentType":"video","content":"u",)"
                    R"("trackingLinks":{"impression":["https://t/vi"],"click":["https://t/vc"]}})");
    stand->SetAdFor("bad", 200,
                    R"({"type":"ad","adId":"b1","adType":"banner","contentType":"image","content":"u",)"
                    R"("trackingLinks":{"impression":["https://t/ok",3]}})");
    LoadAndWait("top");
    LoadAndWait("vid");
    AdsLog log;
    LoadAndWait("bad");
    EXPECT_EQ(log.Count("Error parsing tracking links"), 1u);

    bml::ads::ViewListener* listener = impl;
    listener->onLinkClicked(&View("top"), "");
    listener->onImpression(&View("top"), "");
    listener->onImpression(&View("vid"), "");
    listener->onLinkClicked(&View("vid"), "own");
    listener->onImpression(&View("bad"), "");
    EXPECT_EQ(sender->sent, std::vector<std::string>({"https://t/c", "https://t/i1", "https://t/i2", "https://t/ok"}));
    ASSERT_TRUE(Pump([&] { return Calls("track/link") == 2 && Calls("track/image") == 3; }));
    EXPECT_EQ(stand->Calls("track/link")[0].Field("linkId"), "l1");
    EXPECT_EQ(stand->Calls("track/link")[1].Field("linkId"), "own");
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "a1");

    // The game's own placements: renderer required.
    EXPECT_EQ(log.Count("handleClick() called for a placement w/o a renderer"), 0u);
    ads->handleClick("top");
    ads->trackEvent("top", 0);
    ads->trackEvent("nowhere", 1);
    EXPECT_EQ(log.Count("handleClick() called for a placement w/o a renderer"), 1u);
    EXPECT_EQ(log.Count("trackEvent() called for a placement w/o a renderer"), 1u);
    EXPECT_EQ(log.Count("trackEvent() called for an unknown placement"), 1u);
}

TEST_F(AdsServiceTest, RenderedPlacementsReportClicksAndImpressionsThemselves)
{
    stand->SetAdFor("drawn", 200,
                    R"({"type":"ad","adId":"a9","linkId":"l9","adType":"banner","contentType":"image","content":"u",)"
                    R"("link":"https://example.com/land","nextAvailableSeconds":30})");
    ads->load("drawn", [](const std::string&, const std::string&, const std::vector<unsigned char>&) { return true; });
    ASSERT_TRUE(Pump([&] { return ads->getState("drawn") == bml::ads::Ready; }));
    Settle();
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
        int percent;
        int status;
        const char* answer;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"", 95, 200, "OK", {"0"}},         {"", 96, 200, R"({"voucher":{"id":"voucher-1"}})", {"1", "2:voucher-1"}},
        {"", 100, 500, "nope", {"1", "3"}}, {R"(,"videoCompletePercentage":50)", 50, 200, "OK", {"1", "2"}},
        {"", -1, 200, "OK", {"1", "2"}}, // an unknown progress counts as watched
    };
    int index = 0;
    for (const Case& c : cases)
    {
        const std::string placement = "v" + std::to_string(index++);
        rewards.clear();
        stand->SetAnswer("track/video", c.status, c.answer);
        stand->SetAdFor(placement, 200,
                        std::string(R"({"type":"ad","adId":"v1","adType":"interstitial","contentType":"video",)") +
                            R"("content":"u","rewardable":true)" + c.extra + "}");
        LoadAndWait(placement);
        const size_t before = Calls("track/video");
        static_cast<bml::ads::ViewListener*>(impl)->onVideoProgress(&View(placement), c.percent, "");
        ASSERT_TRUE(Pump([&] { return Calls("track/video") == before + 1 && rewards.size() >= c.expected.size(); }));
        Settle();
        std::vector<std::string> expected;
        for (const std::string& result : c.expected)
            expected.push_back(placement + ":" + result + (result.find(':') == std::string::npos ? ":" : ""));
        EXPECT_EQ(rewards, expected) << c.percent;
        EXPECT_EQ(stand->Calls("track/video").back().Field("percentComplete"),
                  c.percent < 0 ? std::string() : std::to_string(c.percent));
    }
}

TEST_F(AdsServiceTest, ARewardableImpressionIsSentWhenTheAdIsHidden)
{
    stand->SetAnswer("track/image", 200, R"({"voucher":{"id":"gift"}})");
    stand->SetAnswer("ad", 200,
                     R"({"type":"ad","adId":"r1","adType":"interstitial","contentType":"image","content":"u",)"
                     R"("rewardable":true})");
    LoadAndWait("r");
    ASSERT_EQ(ads->show("r"), 1);
    bml::ads::ViewListener* listener = impl;
    listener->onImpression(&View("r"), "");
    listener->onImpression(&View("r"), ""); // replaces the kept-back one
    Settle();
    EXPECT_EQ(Calls("track/image"), 0u);
    EXPECT_TRUE(rewards.empty());
    ads->hide("r");
    ASSERT_TRUE(Pump([&] { return rewards.size() == 2; }));
    Settle();
    EXPECT_EQ(Calls("track/image"), 1u);
    EXPECT_EQ(rewards, std::vector<std::string>({"r:1:", "r:2:gift"}));
}

TEST_F(AdsServiceTest, LinksGoToTheGameTheBrowserOrTheSystem)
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
    stand->SetAnswer("ad", 200, kBanner);
    LoadAndWait("top");
    ASSERT_EQ(ads->show("top"), 1);
    bml::ads::ViewListener* listener = impl;
    AdsLog log;

    listener->onOpenUrl(&View("top"), "talmor://reward;https://example.com/a", false);
    EXPECT_FALSE(View("top").shown); // taken by the game: the ad is hidden
    EXPECT_TRUE(opener->opened.empty());

    const struct
    {
        const char* url;
        const char* opened; // "" when nothing may open
    } cases[] = {
        {"talmor://other;https://example.com/b", "https://example.com/b"},
        {"talmor://other", ""},
        {"talmor://other;myapp://buy", ""},
        {"tel:123", ""},
        {"file:///etc/passwd", ""},
        {"HTTPS://example.com/d", "HTTPS://example.com/d"},
    };
    for (const auto& c : cases)
    {
        opener->opened.clear();
        listener->onOpenUrl(&View("top"), c.url, false);
        EXPECT_EQ(opener->opened, c.opened[0] ? std::vector<std::string>({c.opened}) : std::vector<std::string>())
            << c.url;
    }
    EXPECT_EQ(asked.size(), 4u);
    // The service catches no exception of a handler: it reaches the caller and nothing opens.
    opener->opened.clear();
    EXPECT_THROW(listener->onOpenUrl(&View("top"), "talmor://boom;https://example.com/c", false), std::runtime_error);
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_EQ(log.Count("Callback failed"), 0u);

    // Embeddable web links open in the browser, which the service drops once it is gone.
    opener->opened.clear();
    listener->onOpenUrl(&View("top"), "https://example.com/e", true);
    ASSERT_TRUE(impl->browser);
    EXPECT_TRUE(opener->opened.empty());
    impl->browser->getController().closeTapped();
    EXPECT_FALSE(impl->browser);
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
