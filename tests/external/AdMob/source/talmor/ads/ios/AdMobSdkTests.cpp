// The AdMob adapters against the stand-in ad network, through the ads service: an
// interstitial placement of an outside network from fetch to close, banners with their
// size and test requests, and the settings they refuse.

#include "external/AdMob/source/talmor/ads/ios/AdMobSdk.h"
#include "tests/source/talmor/ads/AdsFixture.h"

#include "platform/adnetworks/NetworkAd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{

// Runs AdMob adapters against the stand, both through the ads service and directly from their
// factory. Recorder turns an adapter's delegate calls into short strings, so a test can compare a
// whole sequence, order included. The fixture registers the adapter and points the networks at the
// stand; Parameter then reads back what a request carried. Answers arrive while Pump runs, so
// tests load, pump until the expected state or event, and then show or dismiss.
struct Recorder : bml::ads::AdsSdkInterfaceDelegate
{
    void onAdReady(bool ready) override { events.push_back(ready ? "ready" : "not-ready"); }
    void onAdShown() override { events.push_back("shown"); }
    void onAdHidden(bool completed) override { events.push_back(completed ? "hidden:done" : "hidden"); }
    void onClick() override { events.push_back("click"); }
    void onAdSizeChanged(int width, int height) override
    {
        events.push_back("size" + std::to_string(width) + "x" + std::to_string(height));
    }
    void onCachingRequest(const std::string&, const std::string&) override {}
    void onUrlOpenRequest(const std::string&) override {}
    std::vector<std::string> events;
};

class AdMobTest : public AdsServiceFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the stand is used right after it. TearDown undoes
        // the steps in reverse order.
        AdsServiceFixture::SetUp();
        bml::ads::RegisterAdMobSdk();
        AdNetworks::SetServer(stand->NetworkBase());
    }
    void TearDown() override
    {
        AdNetworks::SetServer("");
        bml::ads::UnregisterAdMobSdk();
        AdsServiceFixture::TearDown();
    }
    std::string Parameter(size_t request, const std::string& name)
    {
        const auto requests = stand->NetworkRequests();
        // at() throws when there was no such request, which fails the test instead of reading past
        // the end.
        for (const auto& [key, value] : requests.at(request))
            if (key == name)
                return value;
        // A marker instead of an empty string, so that a parameter that was not sent differs from
        // one sent empty.
        return "<none>";
    }
};

TEST_F(AdMobTest, AnOutsideInterstitialRunsThroughTheAdsService)
{
    stand->SetNetworkAd("AdMob", "lobby", R"({"available":true,"click":"https://adv.example/"})");
    // The service's own answer names the outside network and carries the settings for its adapter;
    // the ad itself then comes from the stand under the zone "lobby".
    stand->SetAnswer(
        "ad", 200,
        R"({"type":"otherSDK","adType":"interstitial","sdkConfig":[{"sdk":"AdMob",)"
        R"("config":{"appId":"unit-1","zoneId":"lobby","coppaEnabled":"true"},"adId":"x1","linkId":"k1"}]})");
    ads->load("break");
    ASSERT_TRUE(Pump([&] { return ads->getState("break") == bml::ads::Ready; }));
    EXPECT_EQ(Parameter(0, "account"), "unit-1");
    EXPECT_EQ(Parameter(0, "kind"), "interstitial");
    // The setting coppaEnabled reaches the network under another name, childDirected.
    EXPECT_EQ(Parameter(0, "childDirected"), "true");

    ASSERT_EQ(ads->show("break"), 1);
    ASSERT_EQ(AdNetworks::NetworkAd::Presented().size(), 1u);
    EXPECT_EQ(ads->getState("break"), bml::ads::Visible);
    AdNetworks::NetworkAd::Presented().front()->UserClicked();
    AdNetworks::NetworkAd::Presented().front()->UserClosed(true);
    EXPECT_EQ(ads->getState("break"), bml::ads::Hidden);
    // The tracking calls arrive later than the click and the close, so both are waited for before
    // their fields are read. The ids are those of the service's answer: x1 for the image, k1 for
    // the link.
    ASSERT_TRUE(Pump([&] { return Calls("track/image") == 1 && Calls("track/link") == 1; }));
    EXPECT_EQ(stand->Calls("track/image")[0].Field("adId"), "x1");
    EXPECT_EQ(stand->Calls("track/link")[0].Field("linkId"), "k1");
}

TEST_F(AdMobTest, BannersAndRefusedSettings)
{
    stand->SetNetworkAd("AdMob", "demo-banners", R"({"available":true,"width":728,"height":90})");
    bml::ads::AdMobSdk factory;
    Recorder recorder;
    std::unique_ptr<bml::ads::AdsSdkInterface> banner = factory.createSdk(true);
    banner->setDelegate(&recorder);
    // Two pieces in the zone setting: "HD" becomes the zone of the request and no ad is set up for
    // it, so the load ends in not-ready although demo-banners has one.
    banner->load({{"appId", "unit-2"}, {"zoneId", "HD, demo-banners"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(Parameter(0, "size"), "728x90");
    // "HD" first: the zone is still the first piece, and the demo zone asks as a test device.
    EXPECT_EQ(Parameter(0, "zone"), "HD");
    banner->dismiss(); // not shown: nothing
    // poke reports the present state again, which gives the second not-ready; the dismiss before
    // it adds nothing.
    banner->poke();
    EXPECT_EQ(recorder.events, std::vector<std::string>({"not-ready", "not-ready"}));

    recorder.events.clear();
    banner->load({{"appId", "unit-2"}, {"zoneId", "demo-banners"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    // Request 1 is the second load; request 0 was the one for "HD".
    EXPECT_EQ(Parameter(1, "testDevice"), bml::ads::AdMobSdk::md5HashedAdId());
    EXPECT_EQ(bml::ads::AdMobSdk::md5HashedAdId(), "d41d8cd98f00b204e9800998ecf8427e"); // no identifier here
    EXPECT_EQ(recorder.events, std::vector<std::string>({"ready"}));

    AdsLog log;
    std::unique_ptr<bml::ads::AdsSdkInterface> interstitial = factory.createSdk(false);
    interstitial->setDelegate(&recorder);
    recorder.events.clear();
    // Without an appId the load is refused at once, so no pumping is needed. present then has
    // nothing to show and reports hidden without a shown before it.
    interstitial->load({{"zoneId", "z"}});
    interstitial->present();
    EXPECT_EQ(recorder.events, std::vector<std::string>({"not-ready", "hidden"}));
    EXPECT_EQ(log.Count("invalid appid"), 1u);

    // A fetch without an ad logs the network's code: the answer's, else no fill (1).
    stand->SetNetworkAd("AdMob", "dry", R"({"available":false,"code":9})");
    stand->SetNetworkAd("AdMob", "empty", R"({"available":false})");
    recorder.events.clear();
    banner->load({{"appId", "unit-2"}, {"zoneId", "dry"}});
    interstitial->load({{"appId", "unit-2"}, {"zoneId", "empty"}});
    // Both adapters report to the same recorder, so the wait is for two events. They are equal,
    // and the order of the two answers does not matter.
    ASSERT_TRUE(Pump([&] { return recorder.events.size() == 2; }));
    EXPECT_EQ(recorder.events, std::vector<std::string>({"not-ready", "not-ready"}));
    EXPECT_EQ(log.Count("failed to receive a banner. code: 9"), 1u);
    EXPECT_EQ(log.Count("failed to receive an interstitial. code: 1"), 1u);
}

// On a device the demo zone's test device is the advertising identifier's MD5, in lower-case
// hexadecimal digits.
TEST_F(AdMobTest, ADemoZonesTestDeviceIsTheDigestOfTheAdvertisingIdentifier)
{
    const std::filesystem::path folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "zozez";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "advertising.json";
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete before the digest is asked for.
    std::ofstream(file) << R"({"advertisingIdentifier":"6d92078a-8246-4ba4-ae5b-76104861e7dc",)"
                        << R"("advertisingTrackingEnabled":true})";
    // The digest of "6D92078A-8246-4BA4-AE5B-76104861E7DC", the identifier as the system gives it.
    const std::string digest = "f2d1311ca5c1ecb214c19a26e9ddbad0";
    EXPECT_EQ(bml::ads::AdMobSdk::md5HashedAdId(), digest);

    stand->SetNetworkAd("AdMob", "demo-interstitials", R"({"available":true})");
    Recorder recorder;
    std::unique_ptr<bml::ads::AdsSdkInterface> interstitial = bml::ads::AdMobSdk().createSdk(false);
    interstitial->setDelegate(&recorder);
    interstitial->load({{"appId", "unit-5"}, {"zoneId", "demo-interstitials"}});
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(Parameter(0, "testDevice"), digest);
    // Taken away again because another test here expects the digest for a device without an
    // identifier.
    std::filesystem::remove(file);
}

TEST_F(AdMobTest, ABannerSlidesIntoTheTopRightCornerAndOutAgain)
{
    AdsGameScreen screen;
    stand->SetNetworkAd("AdMob", "top", R"({"available":true})");
    Recorder recorder;
    // The reports of its showing; the ad's arrival comes in between whenever it comes.
    const auto showing = [&]
    {
        std::vector<std::string> events;
        for (const std::string& event : recorder.events)
            if (event != "ready")
                events.push_back(event);
        return events;
    };
    std::unique_ptr<bml::ads::AdsSdkInterface> banner = bml::ads::AdMobSdk().createSdk(true);
    banner->setDelegate(&recorder);
    banner->load({{"appId", "unit-4"}, {"zoneId", "top"}});
    banner->dismiss(); // not on screen: nothing
    // Shown before its ad came: it is a view like any other.
    banner->present();
    // The second present changes nothing: there is still one subview, and the reports below hold a
    // single "shown".
    banner->present();
    ASSERT_EQ(screen.rootView->GetSubviews().size(), 1u);
    UIKit::View& view = *screen.rootView->GetSubviews()[0];
    // The slide starts just above the screen: y is minus the banner's height of 50. With x at 160
    // and a width of 320 the right edge lies at 480.
    EXPECT_EQ(view.GetFrame().origin, (UIKit::Point{160, -50}));
    // The slide is checked midway and after its end: at 0.35 the banner is between -50 and 0, and
    // at 0.35 + 0.4 = 0.75 it rests at 0.
    screen.Play(0.35);
    EXPECT_GT(view.GetFrame().origin.y, -50.0f);
    EXPECT_LT(view.GetFrame().origin.y, 0.0f);
    screen.Play(0.4);
    EXPECT_EQ(view.GetFrame(), (UIKit::Rect{{160, 0}, {320, 50}}));

    banner->dismiss();
    screen.Play(0.35);
    // Midway through sliding out the view is still on screen and nothing is reported yet; the
    // hidden report comes once the view has been removed.
    EXPECT_EQ(view.GetSuperview(), screen.rootView.get());
    EXPECT_EQ(showing(), std::vector<std::string>({"size320x50", "shown"}));
    screen.Play(0.4);
    EXPECT_TRUE(screen.rootView->GetSubviews().empty());
    // The view is read after it has left the screen, so the adapter must still keep it. Its y is
    // back at 0 rather than at the -50 where the slide ended.
    EXPECT_EQ(view.GetFrame().origin.y, 0.0f);
    EXPECT_EQ(showing(), std::vector<std::string>({"size320x50", "shown", "hidden:done"}));
    // Again after its dismissal.
    banner->present();
    EXPECT_EQ(screen.rootView->GetSubviews().size(), 1u);
    EXPECT_EQ(showing().back(), "shown");
    // Destroying the adapter while its banner is showing removes the view at once, with no slide
    // to play.
    banner.reset();
    EXPECT_TRUE(screen.rootView->GetSubviews().empty());
}

TEST_F(AdMobTest, WithoutANetworkEveryClientHasNoAd)
{
    AdNetworks::SetServer("");
    Recorder recorder;
    std::unique_ptr<bml::ads::AdsSdkInterface> interstitial = bml::ads::AdMobSdk().createSdk(false);
    interstitial->setDelegate(&recorder);
    interstitial->load({{"appId", "unit-3"}, {"zoneId", "z"}});
    // A load still gets its answer when no server is set, so a caller waiting for a report is not
    // left hanging; the stand sees no request.
    ASSERT_TRUE(Pump([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>({"not-ready"}));
    EXPECT_TRUE(stand->NetworkRequests().empty());
}

} // namespace
