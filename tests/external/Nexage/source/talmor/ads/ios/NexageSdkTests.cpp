// The Nexage adapters against the stand-in network: one start per process, banner sizes by
// position and "HD", an interstitial position shared by two adapters, and the settings of
// the mediated networks sent with every fetch.

#include "external/Nexage/source/talmor/ads/ios/NexageSdk.h"
#include "tests/source/talmor/ads/AdsFixture.h"

#include "platform/adnetworks/NetworkAd.h"

#include <gtest/gtest.h>

namespace
{

struct Recorder : bml::ads::AdsSdkInterfaceDelegate
{
    void onAdReady(bool ready) override { events.push_back(ready ? "ready" : "not-ready"); }
    void onAdShown() override { events.push_back("shown"); }
    void onAdHidden(bool completed) override { events.push_back(completed ? "hidden:done" : "hidden"); }
    void onClick() override {}
    void onAdSizeChanged(int width, int height) override
    {
        events.push_back("size" + std::to_string(width) + "x" + std::to_string(height));
    }
    void onCachingRequest(const std::string&, const std::string&) override {}
    void onUrlOpenRequest(const std::string&) override {}
    std::vector<std::string> events;
};

class NexageTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        // The manager and its shared delegate live for the process: one case per process.
        ASSERT_EQ(bml::ads::NexageGlobalDelegate::sharedInstance(), nullptr)
            << "run each case in a process of its own (as CTest does)";
        AdNetworks::SetServer(stand->NetworkBase());
    }
    void TearDown() override
    {
        AdNetworks::SetServer("");
        AdsServiceFixture::TearDown();
    }
};

TEST_F(NexageTest, BannersByPosition)
{
    AdsGameScreen screen;
    stand->SetNetworkAd("Nexage", "top", R"({"available":true})");
    bml::ads::NexageSdk factory;
    const struct
    {
        const char* zone;
        const char* size;
    } cases[] = {{"top, HD", "size728x90"}, {"top", "size320x50"}};
    for (const auto& c : cases)
    {
        Recorder recorder;
        auto banner = factory.createSdk(true);
        banner->setDelegate(&recorder);
        banner->load({{"appId", "channel-1"}, {"zoneId", c.zone}, {"coppaEnabled", "true"}});
        ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
        banner->present();
        banner->present();
        // In the top right corner once it has slid down, gone once it has slid up.
        ASSERT_EQ(screen.rootView->GetSubviews().size(), 1u) << c.zone;
        UIKit::View& view = *screen.rootView->GetSubviews()[0];
        screen.Play(0.75);
        EXPECT_EQ(view.GetFrame().origin, (UIKit::Point{480 - view.GetFrame().size.width, 0})) << c.zone;
        banner->dismiss();
        screen.Play(0.35);
        EXPECT_EQ(recorder.events, std::vector<std::string>({"ready", c.size, "shown"})) << c.zone;
        screen.Play(0.4);
        EXPECT_TRUE(screen.rootView->GetSubviews().empty()) << c.zone;
        EXPECT_EQ(recorder.events, std::vector<std::string>({"ready", c.size, "shown", "hidden:done"})) << c.zone;
    }
    // "HD" first is the position itself: a plain banner at an empty position.
    Recorder recorder;
    auto banner = factory.createSdk(true);
    banner->setDelegate(&recorder);
    banner->load({{"appId", "channel-2"}, {"zoneId", "HD top"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>({"not-ready"}));
    // The first start holds: its channel and the COPPA feature.
    EXPECT_EQ(AdNetworks::NexageManager::SharedInstance().Channel(), "channel-1");
    EXPECT_EQ(AdNetworks::NexageManager::SharedInstance().Features().back(), AdNetworks::kNexageFeatureCoppa);
}

TEST_F(NexageTest, ASharedInterstitialInvalidatesTheOthersWhenItCloses)
{
    stand->SetNetworkAd("Nexage", "break", R"({"available":true})");
    bml::ads::NexageSdk factory;
    Recorder first;
    Recorder second;
    auto one = factory.createSdk(false);
    auto two = factory.createSdk(false);
    one->setDelegate(&first);
    two->setDelegate(&second);
    one->load({{"appId", "c"}, {"zoneId", "break"}});
    two->load({{"appId", "c"}, {"zoneId", "break"}});
    ASSERT_TRUE(Pump([&] { return first.events.size() == 1 && second.events.size() == 1; }));
    EXPECT_EQ(first.events, std::vector<std::string>({"ready"}));
    EXPECT_EQ(second.events, std::vector<std::string>({"ready"}));

    two->present();
    AdNetworks::NetworkAd::Presented().front()->UserClosed(true);
    EXPECT_EQ(second.events, std::vector<std::string>({"ready", "shown", "hidden:done"}));
    EXPECT_EQ(first.events, std::vector<std::string>({"ready", "not-ready"}));

    std::map<std::string, std::string> chartboost;
    bml::ads::NexageGlobalDelegate::fillChartboostLocation(chartboost);
    EXPECT_EQ(chartboost.begin()->second, "Game Screen");

    // Every fetch carries what the shared delegate gives the mediated networks: the twelve
    // Millennial Media names under their own texts and the Chartboost location.
    for (const auto& request : stand->NetworkRequests())
    {
        size_t millennial = 0;
        std::string location;
        for (const auto& [name, value] : request)
        {
            if (name.rfind("millennial.", 0) == 0)
                millennial += name.substr(11) == value ? 1 : 0;
            if (name == "chartboost.ChartboostLocationiOS")
                location = value;
        }
        EXPECT_EQ(millennial, 12u);
        EXPECT_EQ(location, "Game Screen");
    }
    EXPECT_FALSE(stand->NetworkRequests().empty());
}

} // namespace
