// Ad banner and interstitial: the banner's place by layout code and ad type, out of sight
// without an ad; with no ad service every request fails on the next pass; ad actions and
// a shown interstitial pause the player and give back the pause state they found.

#include "Classes/PluginBase/LifeCycleListener.h"
#include "Classes/ZozezAd.h"
#include "Classes/ZozezAppController.h"
#include "Runtime/Player/PlatformEvents.h"
#include "Runtime/Player/PlayerStartup.h"
#include "platform/ads/ScriptedAds.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/RunLoop.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <gtest/gtest.h>

#include <memory>

class AdvertisementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        SetPlayerPause(kPlayerRunning);
        DeliverPlatformEvents();
        m_Ads = std::make_shared<iAd::ScriptedAds>();
        iAd::InstallAdBackend(m_Ads);
    }
    void TearDown() override
    {
        iAd::InstallAdBackend(nullptr);
        DeliverPlatformEvents();
        SetPlayerPause(kPlayerRunning);
    }

    UIKit::View m_Parent{UIKit::MakeRect(0.0F, 0.0F, 320.0F, 480.0F)};
    std::shared_ptr<iAd::ScriptedAds> m_Ads;
};

TEST_F(AdvertisementTest, BannerCentreFollowsLayoutCodeAndAdType)
{
    struct Case
    {
        int32_t adType;
        int32_t layout;
        bool showing;
        float x, y;
    };
    // Parent 320 × 480; banners 320 × 50, medium rectangles 300 × 250; user centre (10, 200).
    const Case cases[] = {
        {iAd::kAdTypeBanner, 1, true, 160.0F, 455.0F},
        {iAd::kAdTypeBanner, 0, true, 160.0F, 25.0F},
        {iAd::kAdTypeBanner, 6, true, 160.0F, 25.0F},
        {iAd::kAdTypeBanner, kADLayoutManual, true, 160.0F, 200.0F},
        {iAd::kAdTypeMediumRectangle, 6, true, 170.0F, 240.0F},
        {iAd::kAdTypeMediumRectangle, 0, true, 150.0F, 125.0F},
        {iAd::kAdTypeMediumRectangle, 15, true, 10.0F, 200.0F},
        {iAd::kAdTypeBanner, 1, false, 160.0F, 530.0F},
        {iAd::kAdTypeMediumRectangle, 6, false, 170.0F, 730.0F},
    };
    for (const Case& c : cases)
    {
        ZozezADBanner banner(&m_Parent, c.layout, c.adType);
        banner.PositionForUserLayout(UIKit::Point{10.0F, 200.0F});
        banner.ShowBanner(c.showing);
        EXPECT_EQ(c.x, banner.GetCenter().x) << c.adType << " " << c.layout << " " << c.showing;
        EXPECT_EQ(c.y, banner.GetCenter().y) << c.adType << " " << c.layout << " " << c.showing;
    }
}

TEST_F(AdvertisementTest, WithoutAdServiceTheBannerFailsOnTheNextPassAndLeavesTheScreen)
{
    iAd::InstallAdBackend(nullptr);
    UIKit::HostOptions options;
    options.kind = UIKit::HostKind::kHeadless;
    ZozezAppController controller;
    UIKit::Application* app = UIKit::Application::Create(options, &controller);
    ASSERT_NE(nullptr, app);
    {
        ZozezADBanner banner(&m_Parent, 0);
        banner.ShowBanner(true);
        EXPECT_EQ(25.0F, banner.GetCenter().y);
        testing::internal::CaptureStdout();
        app->GetMainRunLoop().RunOnce(false);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("ADBannerView error: Ad inventory unavailable\n"));
        EXPECT_FALSE(banner.AdVisible());
        EXPECT_EQ(530.0F, banner.GetCenter().y);
        EXPECT_FALSE(IsPlatformEventRaised(kPlatformEventBannerLoaded));

        // A banner gone before its failure arrives hears nothing.
        auto early = std::make_unique<ZozezADBanner>(&m_Parent, 0);
        early.reset();
        app->GetMainRunLoop().RunOnce(false);
    }
    UIKit::Application::Destroy();
}

TEST_F(AdvertisementTest, BannerActionPausesAndResumesAndRaisesItsEvents)
{
    ZozezADBanner banner(&m_Parent, 1);
    ASSERT_EQ(1u, m_Ads->banners.size());
    iAd::BannerView& view = *m_Ads->banners[0];
    view.GetDelegate()->BannerViewDidLoadAd(view);
    EXPECT_TRUE(IsPlatformEventRaised(kPlatformEventBannerLoaded));

    EXPECT_TRUE(view.GetDelegate()->BannerViewActionShouldBegin(view, false));
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    view.GetDelegate()->BannerViewActionDidFinish(view);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_TRUE(IsPlatformEventRaised(kPlatformEventBannerActionFinished));

    // Leaving the application does not pause.
    SetPlayerPause(kPlayerRunning);
    EXPECT_TRUE(view.GetDelegate()->BannerViewActionShouldBegin(view, true));
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
}

TEST_F(AdvertisementTest, ShownInterstitialPausesOnceUntilTheMainViewReturns)
{
    ZozezInterstitialAd interstitial(nullptr, true);
    ASSERT_EQ(1u, m_Ads->interstitials.size());
    UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
    // Without a show the main view's disappearance is not the ad's.
    center.Post(kZozezMainViewDidDisappear);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());

    interstitial.Show();
    EXPECT_EQ(1u, m_Ads->presented.size());
    EXPECT_EQ(1, GetInterstitialPresentationState());
    center.Post(kZozezMainViewDidDisappear);
    center.Post(kZozezMainViewDidDisappear);
    EXPECT_EQ(kPlayerPausedByPlatform, GetPlayerPause());
    EXPECT_EQ(2, GetInterstitialPresentationState());
    center.Post(kZozezMainViewWillAppear);
    EXPECT_EQ(kPlayerRunning, GetPlayerPause());
    EXPECT_EQ(0, GetInterstitialPresentationState());

    // Finishing with auto reload asks for a new interstitial.
    iAd::InterstitialAd* first = interstitial.GetView();
    first->GetDelegate()->InterstitialAdActionDidFinish(*first);
    ASSERT_EQ(1u, m_Ads->interstitials.size());
    EXPECT_EQ(interstitial.GetView(), m_Ads->interstitials[0]);
}

TEST_F(AdvertisementTest, BannerHidesWhileTheViewTurnsAndLaysOutAgainAfter)
{
    UIKit::NotificationCenter& center = UIKit::NotificationCenter::Default();
    ZozezADBanner shown(&m_Parent, 1);
    shown.ShowBanner(true);
    ZozezADBanner idle(&m_Parent, 1);
    idle.ShowBanner(false);

    center.Post(kZozezViewWillRotate);
    EXPECT_TRUE(shown.GetView().IsHidden());
    EXPECT_TRUE(idle.GetView().IsHidden());

    // The parent turned to landscape: the shown banner comes back at the new bottom edge.
    m_Parent.SetBounds(UIKit::MakeRect(0.0F, 0.0F, 480.0F, 320.0F));
    center.Post(kZozezViewDidRotate);
    EXPECT_FALSE(shown.GetView().IsHidden());
    EXPECT_TRUE(idle.GetView().IsHidden());
    EXPECT_EQ(240.0F, shown.GetCenter().x);
    EXPECT_EQ(320.0F - shown.GetView().GetFrame().size.height * 0.5F, shown.GetCenter().y);
}
