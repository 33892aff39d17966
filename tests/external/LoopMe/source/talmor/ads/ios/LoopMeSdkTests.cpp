// The LoopMe adapter against the stand-in network: the demo key, a video watched to its
// end or cut short, taps, an ad that expires before it is shown, load failures and refused
// settings.

#include "external/LoopMe/source/talmor/ads/ios/LoopMeSdk.h"
#include "tests/source/talmor/ads/AdsFixture.h"

#include "platform/adnetworks/NetworkAd.h"

#include <gtest/gtest.h>

namespace
{

// Takes LoopMe interstitial adapters straight from their factory and checks the reports they make.
// Recorder stores each report it tracks as a string, so a test compares whole sequences. The
// fixture points the networks at the stand, each test sets the ad to be served, and Pump runs
// until the load has answered. Advance moves time on to bring about an expiry, and
// NetworkAd::Presented gives the ads on screen, through which taps and closes are played.
struct Recorder : bml::ads::AdsSdkInterfaceDelegate
{
    void onAdReady(bool ready) override { events.push_back(ready ? "ready" : "not-ready"); }
    void onAdShown() override { events.push_back("shown"); }
    void onAdHidden(bool completed) override { events.push_back(completed ? "hidden:end" : "hidden"); }
    void onClick() override { events.push_back("click"); }
    void onAdSizeChanged(int, int) override {}
    void onCachingRequest(const std::string&, const std::string&) override {}
    void onUrlOpenRequest(const std::string&) override {}
    std::vector<std::string> events;
};

class LoopMeTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        // Needs the stand, so it follows the base set-up; TearDown clears the server before the
        // base is taken down.
        AdNetworks::SetServer(stand->NetworkBase());
    }
    void TearDown() override
    {
        AdNetworks::SetServer("");
        AdsServiceFixture::TearDown();
    }
};

TEST_F(LoopMeTest, InterstitialsReportTheirVideoEnd)
{
    stand->SetNetworkAd("LoopMe", "", R"({"available":true})");
    bml::ads::LoopMeSdk factory;
    // Declared before the adapter and so destroyed after it: the adapter is given a plain pointer
    // to the recorder.
    Recorder recorder;
    auto adapter = factory.createSdk(false);
    adapter->setDelegate(&recorder);
    adapter->load({{"appId", "key-1"}, {"zoneId", "demo-interstitials"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    const auto request = stand->NetworkRequests().at(0);
    // The load passed "key-1", but for the demo zone the request's account is the test key
    // instead.
    EXPECT_NE(std::find(request.begin(), request.end(),
                        std::make_pair(std::string("account"), std::string(bml::ads::LoopMeSdk::kTestAppKey))),
              request.end());
    // Taken from the client's keeping, video allowed without Wi-Fi.
    EXPECT_FALSE(AdNetworks::LoopMeInterstitial::IsKept(bml::ads::LoopMeSdk::kTestAppKey));
    EXPECT_NE(
        std::find(request.begin(), request.end(), std::make_pair(std::string("videoWithoutWifi"), std::string("true"))),
        request.end());

    adapter->present();
    AdNetworks::NetworkAd::Presented().front()->UserClicked();
    // The true passed here says the video was watched to its end; it comes out as "hidden:end"
    // rather than "hidden".
    AdNetworks::NetworkAd::Presented().front()->UserClosed(true);
    EXPECT_EQ(recorder.events, std::vector<std::string>({"ready", "shown", "click", "hidden:end"}));

    recorder.events.clear();
    // One load gives one showing. A further present reports hidden with no shown before it, so the
    // caller still learns that the showing is over.
    adapter->present(); // nothing ready
    EXPECT_EQ(recorder.events, std::vector<std::string>({"hidden"}));
}

// A loaded ad that the network withdraws before it is shown is no longer ready; one shown
// before its time is up stays on screen.
TEST_F(LoopMeTest, AnExpiredAdIsReportedNotReady)
{
    stand->SetNetworkAd("LoopMe", "", R"({"available":true,"expiresSeconds":30})");
    bml::ads::LoopMeSdk factory;
    Recorder recorder;
    auto adapter = factory.createSdk(false);
    adapter->setDelegate(&recorder);
    adapter->load({{"appId", "key-3"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    Advance(29);
    // At 29 of 30 seconds the ad is still good, and poke repeats "ready".
    adapter->poke();
    EXPECT_EQ(recorder.events, std::vector<std::string>({"ready", "ready"}));
    // 29 + 2 = 31 seconds passes the limit of 30. The not-ready comes by itself, without another
    // poke.
    Advance(2);
    EXPECT_EQ(recorder.events, std::vector<std::string>({"ready", "ready", "not-ready"}));
    adapter->present();
    EXPECT_EQ(recorder.events.back(), "hidden");
    EXPECT_TRUE(AdNetworks::NetworkAd::Presented().empty());

    stand->SetNetworkAd("LoopMe", "", R"({"available":true,"expiresSeconds":10})");
    recorder.events.clear();
    // A new adapter, so the expired ad of the first has no part in what follows.
    auto next = factory.createSdk(false);
    next->setDelegate(&recorder);
    next->load({{"appId", "key-4"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    next->present();
    // 11 seconds is past the limit of 10, yet no not-ready follows and the ad is still among those
    // presented.
    Advance(11); // shown before it expired: nothing is withdrawn
    EXPECT_EQ(recorder.events, std::vector<std::string>({"ready", "shown"}));
    ASSERT_EQ(AdNetworks::NetworkAd::Presented().size(), 1u);
}

TEST_F(LoopMeTest, FailuresAndMissingKeys)
{
    AdsLog log;
    bml::ads::LoopMeSdk factory;
    Recorder recorder;
    auto adapter = factory.createSdk(false);
    adapter->setDelegate(&recorder);
    // A zone alone is not enough: without an appId the load is refused, logged and reported as
    // not-ready.
    adapter->load({{"zoneId", "z"}});
    EXPECT_EQ(log.Count("invalid appid"), 1u);
    adapter->load({{"appId", "key-2"}});
    // The first of the two events is the refusal above. The second is this load's answer: the test
    // sets up no ad, so the network has no fill.
    ASSERT_TRUE(Pump([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events, std::vector<std::string>({"not-ready", "not-ready"}));
    EXPECT_EQ(log.Count("failed to load LoopMe interstitial. No fill"), 1u);
}

} // namespace
