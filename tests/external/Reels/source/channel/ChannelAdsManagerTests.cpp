// The ads manager without an ads module, and which placement states reach its listener.

#include "external/Reels/source/channel/ChannelAdsManager.h"

#include <gtest/gtest.h>

namespace
{

// Checks the ads manager with a null identity, so that no ads module stands behind it and its own
// handling of calls and states shows. The listener keeps each reported placement in order, which
// lets a test count closes as well as name them.
class ClosedAds : public channel::ChannelAdsManagerListener
{
public:
    void onAdClosed(const std::string& placement) override { closed.push_back(placement); }
    std::vector<std::string> closed;
};

TEST(ChannelAdsManagerTest, WithoutAnIdentityItIsInert)
{
    ClosedAds listener;
    // No ads module: nothing is forwarded and showAd answers 0.
    lang::Ptr<channel::ChannelAdsManager> manager(new channel::ChannelAdsManager(nullptr, &listener));
    manager->createAd("ChannelGamingPreroll");
    manager->setTargetingParams("ChannelGamingPreroll", {{"group", "g"}});
    manager->setPlacementParams("ChannelGamingPreroll", {{"videoId", "v"}});
    manager->refreshAd("ChannelGamingPreroll");
    EXPECT_EQ(0, manager->showAd("ChannelGamingPreroll"));
    EXPECT_TRUE(listener.closed.empty());
}

TEST(ChannelAdsManagerTest, OnlyTheHiddenStateReportsAClose)
{
    ClosedAds listener;
    lang::Ptr<channel::ChannelAdsManager> manager(new channel::ChannelAdsManager(nullptr, &listener));
    // States 1 to 4 add nothing, and 0 sent twice gives two entries, so repeated closes are not
    // merged.
    for (int state : {1, 2, 3, 4, 0, 0})
        manager->onAdStateChanged("ChannelMidroll", static_cast<bml::ads::AdState>(state));
    EXPECT_EQ((std::vector<std::string>{"ChannelMidroll", "ChannelMidroll"}), listener.closed);

    // A manager may have no listener; a close then has nowhere to go and must not throw.
    lang::Ptr<channel::ChannelAdsManager> silent(new channel::ChannelAdsManager(nullptr, nullptr));
    EXPECT_NO_THROW(silent->onAdStateChanged("ChannelMidroll", bml::ads::Hidden));
}

} // namespace
