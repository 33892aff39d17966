// The AdColony adapter against the stand-in network: one configuration per process, zone
// availability reaching only the adapter of that zone, and a played video ad.

#include "external/AdColony/source/talmor/ads/ios/AdColonySdk.h"
#include "tests/source/talmor/ads/AdsFixture.h"

#include "platform/adnetworks/NetworkAd.h"

#include <gtest/gtest.h>

namespace
{

struct Recorder : bml::ads::AdsSdkInterfaceDelegate
{
    void onAdReady(bool ready) override { events.push_back(ready ? "ready" : "not-ready"); }
    void onAdShown() override { events.push_back("shown"); }
    void onAdHidden(bool completed) override { events.push_back(completed ? "hidden:shown" : "hidden"); }
    void onClick() override {}
    void onAdSizeChanged(int, int) override {}
    void onCachingRequest(const std::string&, const std::string&) override {}
    void onUrlOpenRequest(const std::string&) override {}
    std::vector<std::string> events;
};

class AdColonyTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        AdsServiceFixture::SetUp();
        AdNetworks::AdColony::Reset();
        AdNetworks::SetServer(stand->NetworkBase());
    }
    void TearDown() override
    {
        AdNetworks::SetServer("");
        AdNetworks::AdColony::Reset();
        AdsServiceFixture::TearDown();
    }
};

TEST_F(AdColonyTest, ZonesReportToTheirOwnAdapters)
{
    stand->SetNetworkAd("AdColony", "z1", R"({"available":true})");
    bml::ads::AdColonySdk factory;
    Recorder first;
    Recorder second;
    auto one = factory.createSdk(false);
    auto two = factory.createSdk(true);
    one->setDelegate(&first);
    two->setDelegate(&second);
    one->load({{"appId", "app"}, {"zoneId", "z1, z2"}});
    two->load({{"appId", "other-app"}, {"zoneId", "z2"}});
    ASSERT_TRUE(Pump([&] { return !first.events.empty() && !second.events.empty(); }));
    EXPECT_EQ(first.events, std::vector<std::string>({"ready"}));
    EXPECT_EQ(second.events, std::vector<std::string>({"not-ready"}));
    // One configuration per process: the second application id was never used.
    for (const auto& request : stand->NetworkRequests())
    {
        for (const auto& [name, value] : request)
        {
            if (name == "account")
            {
                EXPECT_EQ(value, "app");
            }
        }
    }

    one->present();
    ASSERT_EQ(AdNetworks::NetworkAd::Presented().size(), 1u);
    AdNetworks::NetworkAd::Presented().front()->UserClosed(true);
    EXPECT_EQ(first.events, std::vector<std::string>({"ready", "shown", "hidden:shown"}));
    two->present(); // nothing ready in z2
    EXPECT_EQ(second.events, std::vector<std::string>({"not-ready", "hidden"}));

    // Detached adapters hear nothing more; the zone's next ad reaches the first only.
    two->setDelegate(nullptr);
    ASSERT_TRUE(Pump([&] { return first.events.size() == 4; }));
    EXPECT_EQ(first.events.back(), "ready");
    // A later adapter of a zone that has an ad hears so at once.
    Recorder later;
    auto four = factory.createSdk(false);
    four->setDelegate(&later);
    four->load({{"appId", "app"}, {"zoneId", "z1"}});
    EXPECT_EQ(later.events, std::vector<std::string>({"ready"}));
    Recorder missing;
    auto three = factory.createSdk(false);
    three->setDelegate(&missing);
    three->load({{"appId", "app"}, {"zoneId", " , "}});
    EXPECT_EQ(missing.events, std::vector<std::string>({"not-ready"}));
}

} // namespace
