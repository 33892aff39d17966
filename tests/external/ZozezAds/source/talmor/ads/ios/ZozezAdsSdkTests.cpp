// The Zozez Ads adapter against the stand-in network: one client per process, fetch
// results to every adapter, the showing's reports to the one that showed, completion by
// whether the video was skipped.

#include "external/ZozezAds/source/talmor/ads/ios/ZozezAdsSdk.h"
#include "tests/source/talmor/ads/AdsFixture.h"

#include "platform/adnetworks/NetworkAd.h"
#include "platform/adnetworks/ZozezAds.h"

#include <gtest/gtest.h>

namespace
{

struct Recorder : bml::ads::AdsSdkInterfaceDelegate
{
    void onAdReady(bool ready) override { events.push_back(ready ? "ready" : "not-ready"); }
    void onAdShown() override { events.push_back("shown"); }
    void onAdHidden(bool completed) override { events.push_back(completed ? "hidden:done" : "hidden:skipped"); }
    void onClick() override {}
    void onAdSizeChanged(int, int) override {}
    void onCachingRequest(const std::string&, const std::string&) override {}
    void onUrlOpenRequest(const std::string&) override {}
    std::vector<std::string> events;
};

class ZozezAdsTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        // The client and its shared delegate live for the process: one case per process.
        ASSERT_EQ(bml::ads::SdkDelegate::shared(), nullptr) << "run each case in a process of its own (as CTest does)";
        AdNetworks::SetServer(stand->NetworkBase());
    }
    void TearDown() override
    {
        AdNetworks::SetServer("");
        AdsServiceFixture::TearDown();
    }
};

TEST_F(ZozezAdsTest, TheShowingReportsToItsAdapterAndFetchesToAll)
{
    stand->SetNetworkAd("ZozezAds", "", R"({"available":true})");
    stand->SetNetworkAd("ZozezAds", "zone-a", R"({"available":true})");
    stand->SetNetworkAd("ZozezAds", "zone-b", R"({"available":true})");
    bml::ads::ZozezAdsSdk factory;
    Recorder first;
    Recorder second;
    auto one = factory.createSdk(false);
    auto two = factory.createSdk(false);
    one->setDelegate(&first);
    two->setDelegate(&second);
    one->load({{"appId", "game-1"}, {"zoneId", "zone-a"}});
    two->load({{"appId", "game-2"}, {"zoneId", "zone-b"}});
    ASSERT_TRUE(Pump([&] { return !first.events.empty() && !second.events.empty(); }));
    EXPECT_EQ(first.events, std::vector<std::string>({"ready"}));
    EXPECT_EQ(second.events, std::vector<std::string>({"ready"}));

    one->present();
    ASSERT_EQ(AdNetworks::NetworkAd::Presented().size(), 1u);
    AdNetworks::NetworkAd::Presented().front()->UserClosed(false); // skipped
    EXPECT_EQ(first.events, std::vector<std::string>({"ready", "shown", "hidden:skipped"}));
    // No further ad yet: the others hear so; the next fetch reaches everyone.
    EXPECT_EQ(second.events, std::vector<std::string>({"ready", "not-ready"}));
    ASSERT_TRUE(Pump([&] { return first.events.size() == 4 && second.events.size() == 3; }));
    EXPECT_EQ(first.events.back(), "ready");

    two->present();
    AdNetworks::NetworkAd::Presented().front()->UserClosed(true);
    EXPECT_EQ(second.events, std::vector<std::string>({"ready", "not-ready", "ready", "shown", "hidden:done"}));

    Recorder missing;
    auto three = factory.createSdk(false);
    three->setDelegate(&missing);
    three->load({{"appId", "game-1"}});
    EXPECT_EQ(missing.events, std::vector<std::string>({"not-ready"}));
    // A load that took no client leaves the adapter without one, even while the client has
    // an ad: nothing is available to it and nothing shows.
    ASSERT_TRUE(Pump([] { return AdNetworks::ZozezAds::SharedInstance().CanShowAds(); }));
    three->poke();
    three->present();
    three->dismiss();
    EXPECT_EQ(missing.events, std::vector<std::string>({"not-ready", "not-ready"}));
    EXPECT_TRUE(AdNetworks::NetworkAd::Presented().empty());
}

} // namespace
