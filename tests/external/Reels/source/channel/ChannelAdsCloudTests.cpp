// The ads manager over a real ads module against the stand-in: the placements it is asked
// for reach the module, and the close of a shown ad reaches the manager's listener.

#include "external/Reels/source/channel/ChannelAdsManager.h"

#include "tests/source/talmor/ads/AdsFixture.h"
#include "tests/support/ScriptedAdNetwork.h"

#include <gtest/gtest.h>

namespace
{

constexpr const char* kNetwork = "Scripted";

class ClosedAds : public channel::ChannelAdsManagerListener
{
public:
    void onAdClosed(const std::string& placement) override { closed.push_back(placement); }
    std::vector<std::string> closed;
};

using ChannelAdsCloudTest = AdsServiceFixture;

TEST_F(ChannelAdsCloudTest, TheModuleShowsTheAdAndItsCloseReachesTheListener)
{
    ScriptedAdNetwork network{kNetwork};
    stand->SetAnswer("ad", 200, NetworkAd(kNetwork, "ChannelMidroll", "interstitial", R"(,"adId":"a1")"));
    ClosedAds listener;
    lang::Ptr<channel::ChannelAdsManager> manager(new channel::ChannelAdsManager(identity.get(), &listener));
    EXPECT_EQ(0, manager->showAd("ChannelMidroll")) << "not asked for yet";
    manager->createAd("ChannelMidroll");
    // showAd is itself the condition being polled: it answers 0 until the ad is ready, and the
    // call that answers 1 is the one that shows it.
    ASSERT_TRUE(Pump([&] { return manager->showAd("ChannelMidroll") == 1; }));
    ASSERT_NE(nullptr, network.For("ChannelMidroll"));
    EXPECT_TRUE(network.For("ChannelMidroll")->shown);
    EXPECT_TRUE(listener.closed.empty()) << "shown is not closed";
    network.For("ChannelMidroll")->Close(false);
    ASSERT_TRUE(Pump([&] { return !listener.closed.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"ChannelMidroll"}), listener.closed);
    // Polling showAd and closing the ad have caused no further request up to here; createAd
    // accounts for the only one.
    EXPECT_EQ(1u, Calls("ad"));
}

// The parameters the view gives a shown pre-roll ad go with that ad's tracking calls.
TEST_F(ChannelAdsCloudTest, PlacementParametersGoWithTheTrackingOfTheShownAd)
{
    ScriptedAdNetwork network{kNetwork};
    stand->SetAnswer("ad", 200, NetworkAd(kNetwork, "ChannelInterstitial", "interstitial", R"(,"adId":"a1")"));
    lang::Ptr<channel::ChannelAdsManager> manager(new channel::ChannelAdsManager(identity.get(), nullptr));
    manager->createAd("ChannelInterstitial");
    // Waiting for the network's ad means the ad request is already answered, so the parameters set
    // next can reach only later calls.
    ASSERT_TRUE(Pump([&] { return network.For("ChannelInterstitial") != nullptr; }));
    manager->setPlacementParams("ChannelInterstitial", {{"videoId", "v7"}, {"videoName", "Intro"}});
    ASSERT_TRUE(Pump([&] { return manager->showAd("ChannelInterstitial") == 1; }));
    ASSERT_TRUE(Pump([&] { return Calls("track/image") >= 1; }));
    const std::string context = stand->Calls("track/image")[0].Field("cs");
    EXPECT_NE(std::string::npos, context.find(R"("videoId":"v7")")) << context;
    EXPECT_NE(std::string::npos, context.find(R"("videoName":"Intro")")) << context;
}

TEST_F(ChannelAdsCloudTest, TargetingGoesWithTheAdRequestsUntilAnEmptyMapRemovesIt)
{
    ScriptedAdNetwork network{kNetwork};
    stand->SetAnswer("ad", 200, NetworkAd(kNetwork, "ChannelGamingPreroll", "interstitial", R"(,"adId":"a1")"));
    lang::Ptr<channel::ChannelAdsManager> manager(new channel::ChannelAdsManager(identity.get(), nullptr));
    manager->setTargetingParams("ChannelGamingPreroll", {{"group", "g7"}, {"channel", "c3"}});
    manager->createAd("ChannelGamingPreroll");
    // The targeting was set before createAd, so the very first request has to carry it.
    ASSERT_TRUE(Pump([&] { return network.For("ChannelGamingPreroll") != nullptr; }));
    ASSERT_EQ(1u, Calls("ad"));
    const std::string first = stand->Calls("ad")[0].Field("cs");
    EXPECT_NE(std::string::npos, first.find(R"("channel":"c3")")) << first;
    EXPECT_NE(std::string::npos, first.find(R"("group":"g7")")) << first;

    // The empty map changes nothing on the wire by itself; refreshAd makes the second request, in
    // which the old group must be missing.
    manager->setTargetingParams("ChannelGamingPreroll", {});
    manager->refreshAd("ChannelGamingPreroll");
    ASSERT_TRUE(Pump([&] { return Calls("ad") == 2; }));
    const std::string second = stand->Calls("ad")[1].Field("cs");
    EXPECT_EQ(std::string::npos, second.find("g7")) << second;
}

} // namespace
