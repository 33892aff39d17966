// Ads from the manager against the ads stand-in: a placement fetched, Ready, shown and
// closed, with its states and its reward (the stand-in's voucher) reaching managed
// delegates through the service's director inside Bml.Cloud.Update. The ad is one of an
// outside network of the test's own, whose ad is ready at once; its size and link reports
// reach the standing callbacks. The frame overloads reach the fetch in pixels of the screen.

#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "Basalt/source/io/File.h"
#include "bindings/native/BindingRuntime.h"
#include "bindings/native/Services.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/Config.h"
#include "tests/support/AdsTestService.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/URLOpener.h"
#include "tests/support/ScriptedAdNetwork.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/TestEnvironment.h"

#include <string>
#include <vector>

namespace BindingTest
{
namespace
{
class AdHeard : public System::Object
{
    ZZ_CLASS(AdHeard, System::Object);

public:
    static void OnState(System::String* placement, int32_t state)
    {
        HeardLines().push_back("state " + Managed::ToUtf8(placement) + " " + std::to_string(state));
    }
    ZZ_METHOD(OnState);
    static void OnReward(System::String* placement, int32_t result, System::String* voucher)
    {
        HeardLines().push_back("reward " + Managed::ToUtf8(placement) + " " + std::to_string(result) + " [" +
                               Managed::ToUtf8(voucher) + "]");
    }
    ZZ_METHOD(OnReward);
    static void OnSize(System::String* placement, int32_t width, int32_t height)
    {
        HeardLines().push_back("size " + Managed::ToUtf8(placement) + " " + std::to_string(width) + "x" +
                               std::to_string(height));
    }
    ZZ_METHOD(OnSize);
    static bool TakeLink(System::String* placement, System::String* link)
    {
        HeardLines().push_back("link " + Managed::ToUtf8(placement) + " " + Managed::ToUtf8(link));
        return Managed::ToUtf8(link) == "mine";
    }
    ZZ_METHOD(TakeLink);
    static bool AlsoLink(System::String* placement, System::String* link)
    {
        HeardLines().push_back("also " + Managed::ToUtf8(placement) + " " + Managed::ToUtf8(link));
        return false;
    }
    ZZ_METHOD(AlsoLink);
    static void OnReplacedState(System::String* placement, int32_t state)
    {
        HeardLines().push_back("replaced " + Managed::ToUtf8(placement) + " " + std::to_string(state));
    }
    ZZ_METHOD(OnReplacedState);
};


class AdsStandIn : public ServiceCloudFixture
{
protected:
    static void SetUpTestSuite()
    {
        ServiceCloudFixture::SetUpTestSuite();
        Managed::RegisterClass<AdHeard>(TestImage());
    }
    void SetUp() override
    {
        ServiceCloudFixture::SetUp();
        savedCache = io::getCachePath();
        io::setCachePath(MakeTestTempDir("ads-binding-cache"));
        stand = std::make_unique<AdsTestService>(*service);
        opener = std::make_shared<ScriptedURLOpener>();
        previousOpener = UIKit::InstallURLOpener(opener);
    }
    void TearDown() override
    {
        // The stand-in goes before the cloud stand-in whose server it answers on.
        stand.reset();
        UIKit::InstallURLOpener(previousOpener);
        ServiceCloudFixture::TearDown();
        lang::event::process(0.0f);
        io::setCachePath(savedCache);
    }

    std::string savedCache;
    ScriptedAdNetwork network{"Scripted"};
    std::unique_ptr<AdsTestService> stand;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
};

TEST_F(AdsStandIn, APlacementIsFetchedShownHiddenAndRewarded)
{
    LogIn();
    stand->SetAnswer("ad", 200, NetworkAd("Scripted", "r", "interstitial", R"(,"rewardable":true)", R"(,"adId":"r1")"));
    stand->SetAnswer("track/video", 200, R"({"voucher":{"id":"gift"}})");

    Bml::ServiceAds* ads = manager->GetAds();
    ads->SetStateChangedCallback(Bind<AdHeard, Bml::ServiceAds_StateChangedCallback>("OnState", 2));
    ads->SetRewardResultCallback(Bind<AdHeard, Bml::ServiceAds_RewardResultCallback>("OnReward", 3));
    ads->AddPlacement(S("r"));
    EXPECT_EQ(ads->GetState(S("r")), Bml::Ads_State::Unavailable) << "nothing arrives inside the call";
    ASSERT_TRUE(Hear(1));
    EXPECT_EQ(Lines()[0], "state r 3");
    ASSERT_EQ(stand->Calls("ad").size(), 1u);
    EXPECT_EQ(stand->Calls("ad")[0].Field("ctx"), "r");

    EXPECT_TRUE(ads->Show(S("r")));
    EXPECT_EQ(ads->GetState(S("r")), Bml::Ads_State::Visible);
    ASSERT_NE(network.For("r"), nullptr);
    network.For("r")->Close(true); // watched to the end
    // The completed video starts the reward (1) as the ad goes; the stand-in's voucher grants it (2).
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(std::vector<std::string>(Lines().begin() + 1, Lines().end()),
              (std::vector<std::string>{"state r 1", "reward r 1 []", "state r 0", "reward r 2 [gift]"}));
    ASSERT_EQ(stand->Calls("track/video").size(), 1u);
    EXPECT_EQ(stand->Calls("track/video")[0].Field("adId"), "r1");
    EXPECT_EQ(stand->Calls("track/video")[0].Field("percentComplete"), "100");
}

TEST_F(AdsStandIn, TheStandingCallbacksHearTheNetworksReports)
{
    LogIn();
    stand->SetAnswer("ad", 200, NetworkAd("Scripted", "top", "banner"));
    Bml::ServiceAds* ads = manager->GetAds();
    // A second state callback replaces the first; link callbacks are asked in the order added
    // until one takes the link.
    ads->SetStateChangedCallback(Bind<AdHeard, Bml::ServiceAds_StateChangedCallback>("OnReplacedState", 2));
    ads->SetStateChangedCallback(Bind<AdHeard, Bml::ServiceAds_StateChangedCallback>("OnState", 2));
    ads->SetSizeChangedCallback(Bind<AdHeard, Bml::ServiceAds_SizeChangedCallback>("OnSize", 3));
    ads->AddOpenLinkCallback(Bind<AdHeard, Bml::ServiceAds_OpenLinkCallback>("TakeLink", 2));
    ads->AddOpenLinkCallback(Bind<AdHeard, Bml::ServiceAds_OpenLinkCallback>("AlsoLink", 2));
    ads->AddPlacement(S("top"));
    ASSERT_TRUE(Hear(1));
    ASSERT_TRUE(ads->Show(S("top")));
    ScriptedAdNetwork::Spot* spot = network.For("top");
    ASSERT_NE(spot, nullptr);
    spot->Resize(320, 50);
    spot->Open("talmor://other");     // not the game's: nothing more (no web address to open)
    spot->Open("talmor://mine;https://example.com/x"); // the game's: the ad is hidden
    ASSERT_TRUE(Hear(7));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"state top 3", "state top 1", "size top 320x50", "link top other",
                                                 "also top other", "link top mine", "state top 0"}));
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_FALSE(spot->shown);
}

// The session start checks nothing, so an error an earlier call left pending waits for the next
// member that tests; a member taking a placement name takes it and throws it.
TEST_F(AdsStandIn, TheSessionStartLeavesAnEarlierErrorPending)
{
    LogIn();
    Bml::ServiceAds* ads = manager->GetAds();
    Swig::SetPendingException(Swig::ExceptionCode::Application, "left over");
    EXPECT_EQ(Raised([&] { ads->Start(); }), nullptr);
    EXPECT_TRUE(Bml::SWIGPendingException::get_Pending());
    EXPECT_EQ(Describe(Raised([&] { ads->GetState(S("none")); })), "System.ApplicationException: left over");
    EXPECT_FALSE(Bml::SWIGPendingException::get_Pending());
}

TEST_F(AdsStandIn, FramesReachTheFetchInPixelsOfTheScreen)
{
    // 320 x 568 points at scale 2: 640 x 1136 pixels.
    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless};
    options.screenWidth = 320.0f;
    options.screenHeight = 568.0f;
    options.screenScale = 2.0f;
    ASSERT_NE(UIKit::Application::Create(options, nullptr), nullptr);
    LogIn();
    Bml::ServiceAds* ads = manager->GetAds();
    ads->AddPlacement(S("banner"), 0.25f, 0.0f, 0.5f, 0.1f);
    ads->AddPlacement(S("corner"), 0.5f, 0.25f);
    ads->AddPlacement(S("pixels"), 10, 20, 320, 50);
    ads->AddPlacement(S("point"), 7, 9);
    ASSERT_TRUE(UpdateUntil([&] { return stand->Calls("ad").size() == 4; }));
    UIKit::Application::Destroy();
    std::map<std::string, std::string> sizes;
    for (const AdsCall& call : stand->Calls("ad"))
        sizes[call.Field("ctx")] = call.Has("vw") ? call.Field("vw") + "x" + call.Field("vh") : "-";
    EXPECT_EQ(sizes, (std::map<std::string, std::string>{
                         {"banner", "320x114"}, {"corner", "-"}, {"pixels", "320x50"}, {"point", "-"}}));
}

} // namespace
} // namespace BindingTest
