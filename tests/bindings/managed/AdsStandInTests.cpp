// Ads from the manager against the ads stand-in: a placement fetched, Ready, shown and
// hidden, with its states and its reward (the stand-in's voucher) reaching managed
// delegates through the service's director inside Bml.Cloud.Update. Views are the test's
// own: they load at once and report their impression when shown.

#include "tests/bindings/managed/ServiceCloudFixture.h"

#include "Basalt/source/io/File.h"
#include "bindings/native/Services.h"
#include "source/talmor/ads/AdView.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/ads/Config.h"
#include "source/talmor/ads/InstallTracker.h"
#include "source/talmor/ads/detail/ConfigShared.h"
#include "source/talmor/ads/detail/AdsImpl.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/InstantAdView.h"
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
        bml::ads::platform::Sources sources;
        sources.bundleIdentifier = [] { return std::string("com.example.game"); };
        sources.networkType = [] { return std::string("wifi"); };
        sources.userAgent = [] { return std::string("TestAgent/1.0"); };
        bml::ads::platform::setSources(sources);
        bml::ads::detail::resetSharedState();
        bml::ads::ConversionTracker::reset();
        stand = std::make_unique<AdsTestService>(*service);
    }
    void TearDown() override
    {
        // The stand-in goes before the cloud stand-in whose server it answers on.
        stand.reset();
        ServiceCloudFixture::TearDown();
        lang::event::process(0.0f);
        bml::ads::detail::resetSharedState();
        bml::ads::ConversionTracker::reset();
        bml::ads::platform::setSources({});
        io::setCachePath(savedCache);
    }

    std::string savedCache;
    std::unique_ptr<AdsTestService> stand;
};

TEST_F(AdsStandIn, APlacementIsFetchedShownHiddenAndRewarded)
{
    LogIn();
    stand->SetAnswer("ad", 200,
                     R"({"type":"ad","adId":"r1","adType":"interstitial","contentType":"image","content":"u",)"
                     R"("rewardable":true})");
    stand->SetAnswer("track/image", 200, R"({"voucher":{"id":"gift"}})");

    Bml::ServiceAds* ads = manager->GetAds();
    auto* native = static_cast<bml::ServiceAds*>(Bml::ServiceAds::getCPtr(ads));
    bml::Ads::Impl* impl = native->getImpl();
    impl->makeView = [impl](const std::string&, bml::ads::Ad&)
    { return lang::Ptr<bml::ads::View>(new InstantAdView(impl)); };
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
    ads->Hide(S("r"));
    // The impression starts the reward (1) as the ad shows; tracked on hiding, the stand-in's voucher grants it (2).
    ASSERT_TRUE(Hear(5));
    EXPECT_EQ(std::vector<std::string>(Lines().begin() + 1, Lines().end()),
              (std::vector<std::string>{"state r 1", "reward r 1 []", "state r 0", "reward r 2 [gift]"}));
    EXPECT_EQ(stand->Calls("track/image").size(), 1u);
}

} // namespace
} // namespace BindingTest
