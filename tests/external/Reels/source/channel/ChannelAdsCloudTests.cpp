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
    ASSERT_TRUE(Pump([&] { return manager->showAd("ChannelMidroll") == 1; }));
    ASSERT_NE(nullptr, network.For("ChannelMidroll"));
    EXPECT_TRUE(network.For("ChannelMidroll")->shown);
    EXPECT_TRUE(listener.closed.empty()) << "shown is not closed";
    network.For("ChannelMidroll")->Close(false);
    ASSERT_TRUE(Pump([&] { return !listener.closed.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"ChannelMidroll"}), listener.closed);
    EXPECT_EQ(1u, Calls("ad"));
}

} // namespace
