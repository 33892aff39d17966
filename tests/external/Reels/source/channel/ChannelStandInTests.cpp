// The channel from the facade down against the stand-in: configuration (with the social
// services an opening offers), the scripted front
// end, a video played to its end with cue points and tracking calls, the watch state across
// a restart, a load finished in the background and a cancelled one, the state saved in the
// background and a stale content list fetched on return, a listener that fails to read or
// save the state, new-item counts, an aborted end
// taking the promotion overlay away, deep links (an advertisement's bare link among them),
// single videos (one that cannot be played opens nothing), sharing and promotions, load
// results going to the latest opening's callback,
// and the back button that only a back label gives the page.

#include "external/Reels/source/channel/Channel.h"
#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelCore.h"
#include "external/Reels/source/channel/ChannelDeepLinkHandler.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelPromoView.h"
#include "external/Reels/source/channel/ChannelSettings.h"
#include "external/Reels/source/channel/ChannelStateFile.h"
#include "external/Reels/source/channel/ChannelUtils.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "platform/foundation/URLSettings.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/video/ScriptedMedia.h"
#include "source/talmor/ads/AdsPlatform.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/social/SharingView.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialSharingView.h"
#include "tests/platform/uikit/HeadlessAppFixture.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"
#include "tests/support/ChannelFields.h"
#include "tests/support/ChannelFrontPage.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/ChannelTestService.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/AnalyticsRecords.h"

#include "platform/uikit/Control.h"
#include "platform/uikit/NamedImages.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace
{

std::string Png(int width, int height)
{
    Image image(width, height, RGBA32);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ConvertImageToPNGBuffer(image, bytes));
    return std::string(bytes.begin(), bytes.end());
}

class ChannelStandInTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        UIKit::Application::Destroy();
        app = UIKit::Application::Create(options, &delegate);
        ASSERT_NE(app, nullptr);
        host = app->GetHeadlessHost();
        window = std::make_unique<UIKit::Window>();
        root.SetView(&rootView);
        window->SetRootViewController(&root);
        window->MakeKeyAndVisible();
        UIKit::ScreenPresenter::Default().Reset();
        channelService = std::make_unique<ChannelTestService>(*service);
        adsService = std::make_unique<AdsTestService>(*service);
        front = std::make_unique<ChannelFrontPage>(channelService->FrontUrl());
        opener = std::make_shared<ScriptedURLOpener>();
        opener->schemes = {"http", "https"};
        previousOpener = UIKit::InstallURLOpener(opener);
        MediaPlayer::InstallMediaBackend(media);
        Foundation::GetURLSettings().extraCAFile = CloudTestService::AuthorityFile();
        channel::settings::setMakerDomainSuffix(".maker.example/");
        channelService->SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[],"categories":[]})");
        channelService->SetAnswer("/track/1.0/video/start", 200, "{}");
        channelService->SetAnswer("/track/1.0/video/end", 200, "{}");
        channelService->SetAnswer("/track/1.0/video/progress", 200, "{}");
        channelService->ServeMedia("badge.png", "image/png", Png(8, 4));
        channelService->ServeMedia("main.png", "image/png", Png(16, 16));
    }
    void TearDown() override
    {
        channelObject.reset();
        Run(20);
        MediaPlayer::InstallMediaBackend(nullptr);
        Foundation::GetURLSettings().extraCAFile.clear();
        UIKit::InstallURLOpener(previousOpener);
        channel::settings::setMakerDomainSuffix("");
        front.reset();
        adsService.reset();
        channelService.reset();
        UIKit::ScreenPresenter::Default().Reset();
        window.reset();
        UIKit::Application::Destroy();
        IdentityStandInTest::TearDown();
    }

    // The promotion overlay shown over the top-most controller's view, if any.
    channel::ChannelPromoUIView* ShownOverlay()
    {
        for (UIKit::View* view : rootView.GetSubviews())
            if (auto* overlay = dynamic_cast<channel::ChannelPromoUIView*>(view))
                return overlay;
        return nullptr;
    }
    // Pumps the SDK and the run loop until done, for at most 10 s of real time.
    bool Until(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < end)
            Step();
        Step();
        return done();
    }
    void Run(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
            Step();
    }
    void Step()
    {
        bml::Cloud::update();
        app->GetMainRunLoop().RunOnce(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Moves the run loop's clock (the videos' timelines) on.
    void Advance(double seconds)
    {
        for (double done = 0.0; done < seconds; done += 0.1)
        {
            host->AdvanceTime(0.1);
            Step();
        }
    }

    bml::Channel& Make()
    {
        channelObject = std::make_unique<bml::Channel>(identity.get(), "client-7");
        return *channelObject;
    }
    channel::ChannelCore& Core() { return *ChannelFields::Core(*channelObject); }
    // Opens the channel and answers the front end's ready call; the load results so far.
    std::vector<int> OpenShown(const bml::Channel::Params& params = bml::Channel::Params())
    {
        channelObject->openChannelView(params, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
        EXPECT_TRUE(Until([this] { return front->Loaded(); }));
        EXPECT_TRUE(front->Ready());
        EXPECT_TRUE(Until([this] { return !results.empty(); }));
        return results;
    }
    std::string PlayableUrl(const std::string& contentUrl)
    {
        const std::string url = contentUrl + "?" + Core().getConfig()->getDeviceQuery();
        return url;
    }
    // The ids of a group's content list in the channel's saved state.
    static std::vector<std::string> SavedVideoIds(const std::string& group)
    {
        std::vector<std::string> ids;
        try
        {
            util::JSON state;
            state.parse(channel::loadChannelState());
            if (!state.hasObject(group) || !state.get(group).hasObject("contentVideos"))
                return ids;
            const util::JSON& content = state.get(group).get("contentVideos");
            if (content.hasArray("content"))
                for (const util::JSON& video : content.getArray("content"))
                    ids.push_back(video.hasString("id") ? video.getString("id") : std::string());
        }
        catch (const std::exception&)
        {
        }
        return ids;
    }
    // Whether a movie player is open on that URL.
    bool Playing(const std::string& url) const
    {
        return std::any_of(media->players.begin(), media->players.end(),
                           [&](const MediaPlayer::ScriptedMoviePlayer* p) { return p->url == url && p->playing; });
    }
    // Each tracking call runs on a thread of its own: sorted.
    std::vector<std::string> TrackingPaths()
    {
        std::vector<std::string> paths;
        for (const auto& call : channelService->TrackingCalls())
            paths.push_back(call.path + "?" + call.query);
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    static std::string VideoJson(const std::string& id, const std::string& extra = "", int length = 2000)
    {
        return R"({"id":")" + id + R"(","title":"Title )" + id + R"(","marketingName":"Name )" + id +
               R"(","contentUrl":"https://cdn.example/)" + id + R"(.mp4","length":)" + std::to_string(length) + R"(,"shareable":true,)" +
               R"("thumbnailUrl":"https://cdn.example/)" + id + R"(.jpg","sharingUrl":"https://share.example/)" + id +
               R"(","playbackStartUrl":"https://t.maker.example/track/1.0/video/start?v=)" + id +
               R"(","playbackEndUrl":"https://t.maker.example/track/1.0/video/end?v=)" + id +
               R"(","playbackProgressUrl":"https://t.maker.example/track/1.0/video/progress?v=)" + id + "\"" + extra +
               "}";
    }

    UIKit::HostOptions options{.kind = UIKit::HostKind::kHeadless, .screenWidth = 320.0f, .screenHeight = 480.0f,
                               .screenScale = 2.0f};
    RecordingDelegate delegate;
    UIKit::Application* app = nullptr;
    UIKit::View rootView;
    UIKit::ViewController root;
    std::unique_ptr<UIKit::Window> window;
    UIKit::HeadlessHost* host = nullptr;
    std::unique_ptr<ChannelTestService> channelService;
    std::unique_ptr<AdsTestService> adsService;
    std::unique_ptr<ChannelFrontPage> front;
    std::shared_ptr<ScriptedURLOpener> opener;
    std::shared_ptr<UIKit::URLOpener> previousOpener;
    std::shared_ptr<MediaPlayer::ScriptedMedia> media = std::make_shared<MediaPlayer::ScriptedMedia>();
    std::unique_ptr<bml::Channel> channelObject;
    std::vector<int> results;
};

TEST_F(ChannelStandInTest, AVideoPlaysToItsEndAndTheWatchStateSurvivesARestart)
{
    ListeningAnalytics events;
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    // The identity's own token starts the front end.
    ASSERT_FALSE(identity->getAccessToken().empty());
    EXPECT_TRUE(front->Sent("Talmor.Front.Channel.API.v2.onInitialized({\"accessToken\":\"" +
                            identity->getAccessToken() + "\""));
    EXPECT_TRUE(front->Sent("\"watchedVideos\":{}"));
    EXPECT_TRUE(front->Sent("Talmor.Front.Channel.API.v2.openDefaultView({\"groupId\":\"reelstv\"})"));
    EXPECT_TRUE(front->Sent("Talmor.Front.Channel.API.show()"));
    // The token travels in the start-up object, never in the page's address.
    EXPECT_EQ(std::string::npos, front->Page()->URL().find(identity->getAccessToken()));
    EXPECT_EQ(1u, events.Count("Reel_page_visited"));

    // The page opens a video with a mid-roll cue point; the first one is free of ads.
    const std::string url = PlayableUrl("https://cdn.example/v1.mp4");
    media->media[url] = {.duration = 2.0, .loadSeconds = 0.0};
    ASSERT_TRUE(front->OpenVideoV2(VideoJson("v1", R"(,"cuePoints":[{"name":"m1","type":"midroll","milliseconds":1200}])")));
    ASSERT_TRUE(Until([&] { return Playing(url); }));
    EXPECT_TRUE(Until([this] { return channelService->TrackingCalls().size() >= 1; }));
    const size_t shown = front->Count("Talmor.Front.Channel.API.show()");
    Advance(2.5);
    ASSERT_TRUE(Until([this] { return channelService->TrackingCalls().size() >= 6; }));
    EXPECT_EQ((std::vector<std::string>{"video/end?v=v1", "video/progress?v=v1&event=END",
                                        "video/progress?v=v1&event=Q25", "video/progress?v=v1&event=Q50",
                                        "video/progress?v=v1&event=Q75", "video/start?v=v1"}),
              TrackingPaths());
    EXPECT_TRUE(front->Sent("Talmor.Front.Channel.API.onVideoWatched(\"v1\", 1)"));
    EXPECT_EQ(1u, events.Count("Reel_video_first_time_started"));
    EXPECT_EQ(1u, events.Count("Reel_video_first_time_completed"));
    EXPECT_EQ(1u, events.Count("Reel_video_ad_skipped"));
    // The list ended: the front end is shown again.
    EXPECT_FALSE(Playing(url));
    EXPECT_EQ(shown + 1, front->Count("Talmor.Front.Channel.API.show()"));

    // The ads module asks the ads service for the channel's placements.
    ASSERT_TRUE(Until([this] {
        for (const auto& call : adsService->Calls("ad"))
            if (call.Field("ctx") == "ChannelInterstitial")
                return true;
        return false;
    }));
    // The second video tries its pre-roll ad; with none to show it plays at once.
    media->media[PlayableUrl("https://cdn.example/v2.mp4")] = {.duration = 2.0, .loadSeconds = 0.0};
    ASSERT_TRUE(front->OpenVideoV2(VideoJson("v2")));
    EXPECT_TRUE(Until([&] { return Playing(PlayableUrl("https://cdn.example/v2.mp4")); }));
    Advance(2.5);
    ASSERT_TRUE(Until([this] {
        const auto paths = TrackingPaths();
        return std::find(paths.begin(), paths.end(), "video/progress?v=v2&event=END") != paths.end();
    }));

    // The user closes the channel; a new process starts from the stored watch state.
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return results.size() == 2; }));
    EXPECT_EQ(4, results.back());
    ASSERT_TRUE(Until([this] { return !channelObject->isChannelViewOpen(); }));
    channelObject.reset();
    EXPECT_NE(std::string::npos, channel::loadChannelState().find("v1"));
    results.clear();
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    EXPECT_TRUE(front->Sent("\"watchedVideos\":{\"v1\":1")) << testing::PrintToString(front->Scripts());
}

TEST_F(ChannelStandInTest, DisabledRedirectedAndUnreachable)
{
    channelService->SetConfig({{"channel.enabled", "0"}});
    Make();
    channelObject->openChannelView({}, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return !results.empty(); }));
    EXPECT_EQ(std::vector<int>{3}, results);

    // Switched off with a redirect: the site opens instead (the configuration is fetched once).
    channelObject.reset();
    results.clear();
    channelService->SetConfig({{"channel.enabled", "0"}, {"channel.redirect_enabled", "1"},
                               {"channel.redirect_url", "https://site.example/reels"},
                               {"channel.gvc.groupId", "games"}, {"channel.gvc.redirect_enabled", "1"},
                               {"channel.gvc.redirect_url", "https://site.example/games"}});
    Make();
    int counted = -1;
    channelObject->checkNewContent([&counted](int count) { counted = count; }, "reelstv");
    channelObject->openChannelView({}, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return !results.empty(); }));
    EXPECT_EQ(std::vector<int>{2}, results);
    EXPECT_EQ(0, counted);
    EXPECT_EQ(std::vector<std::string>{"https://site.example/reels"}, opener->opened);

    // A single video of the default group redirects to its page on the site.
    bml::Channel::Params single;
    single.channelId = "c1";
    single.videoId = "v9";
    channelObject->openChannelView(single,
                                   [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return results.size() == 2; }));
    EXPECT_EQ("https://site.example/reels/channels/c1/v9", opener->opened.back());
    // One of another group goes to that group's bare address.
    single.groupId = "games";
    channelObject->openChannelView(single,
                                   [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return results.size() == 3; }));
    EXPECT_EQ("https://site.example/games", opener->opened.back());
    EXPECT_EQ(3u, opener->opened.size());
}

// Every opening hands the social services its configuration shows to the process's social
// instance: Facebook, Twitter, Weibo and Others, in that order, each only when its flag is on.
TEST_F(ChannelStandInTest, AnOpeningOffersTheSocialServicesItsConfigurationShows)
{
    struct RecordingSocial : bml::Social
    {
        void configure(const std::vector<Service>& services) override { lists.push_back(services); }
        std::vector<std::vector<Service>> lists;
    };
    using S = bml::Social;
    const std::pair<std::vector<std::pair<std::string, std::string>>, std::vector<S::Service>> cases[] = {
        {{}, {S::Facebook, S::Twitter, S::Weibo, S::Others}},
        {{{"social.showFacebook", "0"}, {"social.showWeibo", "0"}}, {S::Twitter, S::Others}},
        {{{"social.showTwitter", "0"}, {"social.showOther", "0"}}, {S::Facebook, S::Weibo}},
    };
    for (const auto& [flags, offered] : cases)
    {
        SCOPED_TRACE(testing::PrintToString(offered));
        RecordingSocial social;
        bml::setSocialInstance(&social);
        std::map<std::string, std::string> config(flags.begin(), flags.end());
        config["channel.enabled"] = "0";
        channelService->SetConfig(config);
        results.clear();
        Make();
        channelObject->openChannelView({}, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
        const bool answered = Until([this] { return !results.empty(); });
        channelObject.reset();
        bml::setSocialInstance(nullptr);
        ASSERT_TRUE(answered);
        ASSERT_FALSE(social.lists.empty());
        EXPECT_EQ(offered, social.lists.back());
    }
}

// A width or a height of 0 gives the view the whole screen in pixels for both (320 x 480
// points at scale 2); a size given in full stays.
TEST_F(ChannelStandInTest, AMissingWidthOrHeightTakesTheWholeScreen)
{
    const struct
    {
        int width, height, expectedWidth, expectedHeight;
    } cases[] = {{0, 500, 640, 960}, {500, 0, 640, 960}, {300, 500, 300, 500}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        results.clear();
        Make();
        bml::Channel::Params params;
        params.width = c.width;
        params.height = c.height;
        EXPECT_EQ(std::vector<int>{0}, OpenShown(params));
        EXPECT_EQ(c.expectedWidth, Core().getConfig()->getParams().width);
        EXPECT_EQ(c.expectedHeight, Core().getConfig()->getParams().height);
        ASSERT_TRUE(front->Close());
        ASSERT_TRUE(Until([this] { return !Core().isChannelViewOpen(); }));
        channelObject.reset();
    }
}

// An opening hands the configured ad ratio to the watch state, and takes the sharing base of
// its group from the configuration before an empty group becomes the default one: with a
// gaming group configured, the empty group matches the third group and takes its address.
TEST_F(ChannelStandInTest, AnOpeningAppliesTheAdRatioAndItsGroupsSharingBaseBeforeTheDefaultGroup)
{
    const std::string saved = channel::getSharingBase();
    channelService->SetConfig({{"channel.gvc.groupId", "gaming"},
                               {"channel.videoAdsRatio", "3"},
                               {"channel.sharing_url", "https://share.example/main/"},
                               {"channel.ruffle.sharing_url", "https://share.example/other/"}});
    const std::pair<const char*, const char*> cases[] = {{"", "https://share.example/other/"},
                                                         {"reelstv", "https://share.example/main/"}};
    for (const auto& [group, base] : cases)
    {
        SCOPED_TRACE(group);
        results.clear();
        Make();
        bml::Channel::Params params;
        params.groupId = group;
        EXPECT_EQ(std::vector<int>{0}, OpenShown(params));
        EXPECT_EQ(base, channel::getSharingBase());
        EXPECT_EQ(2, Core().getModel()->getVideosUntilAd()); // a fresh state starts at 1
        EXPECT_TRUE(front->Sent("\"groupId\":\"reelstv\"")) << testing::PrintToString(front->Scripts());
        ASSERT_TRUE(front->Close());
        ASSERT_TRUE(Until([this] { return !Core().isChannelViewOpen(); }));
        channelObject.reset();
    }
    channel::setSharingBase(saved);
}

// Every result goes to the callback of the latest opening, also the result of an earlier one.
// Each new page gets the facade's view parameter as its client id: the one given at
// construction until another is set.
TEST_F(ChannelStandInTest, EachNewPageTakesTheLatestViewParameterAsItsClientId)
{
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    EXPECT_TRUE(front->Sent("\"clientId\":\"client-7\"")) << testing::PrintToString(front->Scripts());
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return !Core().isChannelViewOpen(); }));
    channelObject->setViewParameter("client-8");
    results.clear();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    EXPECT_TRUE(front->Sent("\"clientId\":\"client-8\"")) << testing::PrintToString(front->Scripts());
}

TEST_F(ChannelStandInTest, ResultsGoToTheCallbackOfTheLatestOpening)
{
    channelService->SetConfig({{"channel.enabled", "0"}});
    Make();
    std::vector<int> first;
    channelObject->openChannelView({}, [&first](const bml::Channel::LoadResult& r) { first.push_back(r.code); });
    channelObject->openChannelView({}, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return !results.empty(); }));
    Run(200);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(std::vector<int>(results.size(), 3), results);
}

// Of the two trailing texts of openVideo only a non-empty back label reaches the page, as its
// back button, which it gets again on every return to the foreground; each leaving and return
// is told to the page.
TEST_F(ChannelStandInTest, OnlyABackLabelGivesTheOpenedPageItsBackButton)
{
    Make();
    const std::string link = "https://reels.example//reelstv/group/reelstv/channel/c2";
    const std::string show = "Talmor.Front.Channel.API.show()";
    const std::string back = "Talmor.Front.Channel.API.showBackButton()";
    channelObject->openVideo(link, 0, 0, "en_EN", "", "", false, "ignored", "");
    ASSERT_TRUE(Until([this] { return front->Loaded(); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(Until([&] { return front->Sent(show); }));
    EXPECT_FALSE(front->Sent(back));
    // Leaving and coming back tells the page each time, and gives it no back button.
    const std::string away = "Talmor.Front.Channel.API.onActivated(false)";
    const std::string returned = "Talmor.Front.Channel.API.onActivated(true)";
    Core().activate(false);
    Core().activate(true);
    ASSERT_TRUE(Until([&] { return front->Sent(returned); }));
    EXPECT_EQ(1u, front->Count(away));
    EXPECT_FALSE(front->Sent(back));
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return !channelObject->isChannelViewOpen(); }));

    channelObject->openVideo(link, 0, 0, "en_EN", "", "", false, "", "Back");
    ASSERT_TRUE(Until([&] { return channelObject->isChannelViewOpen() && front->Loaded() && !front->Sent(show); }));
    ASSERT_TRUE(front->Ready());
    ASSERT_TRUE(Until([&] { return front->Sent(show); }));
    EXPECT_EQ(1u, front->Count(back));
    // A page opened from a link gets its back button again on each return.
    Core().activate(false);
    Core().activate(true);
    ASSERT_TRUE(Until([&] { return front->Count(back) == 2u; }));
    EXPECT_TRUE(front->Sent(returned));
}

TEST_F(ChannelStandInTest, AnUnreachableConfigurationIsLoggedAndFetchedAgainOnTheNextOpening)
{
    struct Warnings : lang::log::Listener
    {
        Warnings() { lang::log::addListener(this); }
        ~Warnings() override { lang::log::removeListener(this); }
        void onLog(const lang::log::Record& record) override
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (record.level == lang::log::LEVEL_WARNING && record.tag == std::string("Channel"))
                lines.push_back(record.message);
        }
        std::vector<std::string> Lines()
        {
            std::lock_guard<std::mutex> lock(mutex);
            return lines;
        }
        std::mutex mutex;
        std::vector<std::string> lines;
    } warnings;
    service->SetSwitch("/configuration/1.0/sessions/my", {.status = 500});
    Make();
    const size_t fetches = service->Count("/configuration/1.0/sessions/my");
    channelObject->openChannelView({}, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return !results.empty(); }));
    EXPECT_EQ(std::vector<int>{3}, results);
    EXPECT_EQ(std::vector<std::string>{"ChannelCore::openChannelView failed to load configuration!"}, warnings.Lines());

    // Reachable again: the next opening fetches and shows the channel.
    service->SetSwitch("/configuration/1.0/sessions/my", {});
    results.clear();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    EXPECT_GT(service->Count("/configuration/1.0/sessions/my"), fetches + 1);
}

// A page that gets ready while the application is away is reported as shown, with its
// loading time, only on the return; only a view still loading can be cancelled by the host.
TEST_F(ChannelStandInTest, ALoadInTheBackgroundIsShownOnReturnAndOnlyALoadCanBeCancelled)
{
    Make();
    ListeningAnalytics events;
    bml::Channel::Params params;
    params.channelId = "c1";
    channelObject->openChannelView(params, [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return front->Loaded(); }));
    Core().activate(false);
    ASSERT_TRUE(front->Ready());
    Run(100);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(0u, events.Count("Reel_channel_loading_time"));
    Core().activate(true);
    ASSERT_TRUE(Until([this] { return !results.empty(); }));
    EXPECT_EQ(std::vector<int>{0}, results);
    ASSERT_EQ(1u, events.Count("Reel_channel_loading_time"));
    // The channel id was forgotten when the application left.
    for (const lang::analytics::Record& record : events.Records())
    {
        if (record.name == "Reel_channel_loading_time")
        {
            EXPECT_EQ("", record.parameters.at("channel_id"));
        }
    }
    EXPECT_FALSE(channelObject->closeChannelView()) << "a shown view is closed by the user";
    EXPECT_TRUE(channelObject->isChannelViewOpen());
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return !channelObject->isChannelViewOpen(); }));

    results.clear();
    channelObject->openChannelView(bml::Channel::Params(),
                                   [this](const bml::Channel::LoadResult& r) { results.push_back(r.code); });
    ASSERT_TRUE(Until([this] { return channelObject->isChannelViewOpen(); }));
    // The page's close request while loading is no cancel: only the host cancels a load.
    Core().onChannelViewCloseRequested();
    Run(50);
    EXPECT_TRUE(results.empty());
    ASSERT_TRUE(channelObject->isChannelViewOpen());
    EXPECT_TRUE(channelObject->closeChannelView());
    EXPECT_FALSE(channelObject->isChannelViewOpen());
    ASSERT_TRUE(Until([this] { return !results.empty(); }));
    EXPECT_EQ(std::vector<int>{1}, results);
    EXPECT_EQ(1u, events.Count("Reel_page_cancel"));
    EXPECT_FALSE(channelObject->closeChannelView());
}

TEST_F(ChannelStandInTest, TheBackgroundSavesTheStateAndAReturnAfterADayRefreshesTheContent)
{
    // The stored list is a day old and the fetch at start fails, so the old time stays.
    channel::saveChannelState(
        R"({"reelstv":{"contentVideos":{"content":[],"lastGroupContentUpdatedTimestamp":"1000"}}})");
    channelService->SetAnswer("/channel/1.2/content/videos", 500, "{}");
    const auto contentCalls = [this] {
        const auto calls = channelService->Calls();
        return std::count_if(calls.begin(), calls.end(), [](const ChannelCall& c) { return c.path == "content/videos"; });
    };
    Make();
    ASSERT_TRUE(Until([&] { return contentCalls() == 1; }));
    Run(100);
    channelService->SetAnswer("/channel/1.2/content/videos", 200,
                              R"({"content":[)" + VideoJson("v1") + R"(],"categories":[]})");
    Core().activate(true);
    ASSERT_TRUE(Until([&] { return contentCalls() == 2; }));
    Run(100);
    // Refreshed just now: the next return asks for nothing.
    Core().activate(true);
    Run(100);
    EXPECT_EQ(contentCalls(), 2);
    EXPECT_TRUE(SavedVideoIds("reelstv").empty()) << "nothing saved while in the foreground";
    Core().activate(false);
    EXPECT_EQ(SavedVideoIds("reelstv"), std::vector<std::string>{"v1"});
}

// A listener that fails to read or write the stored state, with anything it may throw:
// the core starts from an empty state and keeps going.
TEST_F(ChannelStandInTest, AListenerFailingToReadOrSaveTheStateStopsNothing)
{
    struct FailingStore : channel::ChannelListener
    {
        void onChannelLoadFailed() override {}
        void onChannelViewShown() override {}
        void onChannelViewNotice() override {}
        void onChannelViewClosed() override {}
        void onChannelLoadCancelled() override {}
        void onChannelRedirected() override {}
        void onNewContentCount(int) override {}
        std::string loadState() override
        {
            ++loads;
            throw 7;
        }
        void saveState(const std::string&) override
        {
            ++saves;
            if (saves % 2 == 1)
                throw "disk full";
            throw std::runtime_error("disk full");
        }
        int loads = 0;
        int saves = 0;
    } store;
    {
        lang::Ptr<channel::ChannelCore> core;
        ASSERT_NO_THROW(core = lang::Ptr<channel::ChannelCore>(new channel::ChannelCore(&store, identity.get(), "c")));
        EXPECT_EQ(store.loads, 1);
        EXPECT_EQ(core->getNewContentCount("reelstv"), 0);
        EXPECT_NO_THROW(core->activate(false));
        EXPECT_NO_THROW(core->saveState());
        EXPECT_EQ(store.saves, 2);
        Run(50);
    }
    EXPECT_EQ(store.saves, 3) << "the core saves once more as it goes";
}

// The referrer goes with one load only; the page's view data keeps a non-empty text time
// stamp of the last opening in the group's stored state.
TEST_F(ChannelStandInTest, TheReferrerLastsOneLoadAndTheViewDataKeepsTheLastOpening)
{
    Make();
    bml::Channel::Params params;
    params.referrer = "menu";
    EXPECT_EQ(std::vector<int>{0}, OpenShown(params));
    EXPECT_TRUE(front->Sent("\"opening\":\"menu\"")) << testing::PrintToString(front->Scripts());
    EXPECT_EQ("", Core().getConfig()->getParams().referrer);

    for (const char* ignored : {R"({"lastOpenedTimestamp":""})", R"({"lastOpenedTimestamp":1400000000})", R"([1])"})
        ASSERT_TRUE(front->SetViewData(ignored)) << ignored;
    Core().activate(false);
    EXPECT_EQ(std::string::npos, channel::loadChannelState().find("lastOpenedTimestamp")) << channel::loadChannelState();
    ASSERT_TRUE(front->SetViewData(R"({"lastOpenedTimestamp":"1400000000"})"));
    Core().activate(false);
    util::JSON state;
    state.parse(channel::loadChannelState());
    EXPECT_EQ("1400000000", state.get("reelstv").get("newVideos").getString("lastOpenedTimestamp"));

    // A failed load is reported and ends the referrer too.
    channel::ChannelConfig::Params withReferrer = Core().getConfig()->getParams();
    withReferrer.referrer = "menu";
    Core().getConfig()->setParams(withReferrer);
    Core().onChannelViewLoaded(false);
    EXPECT_EQ(3, results.back());
    EXPECT_EQ("", Core().getConfig()->getParams().referrer);
}

TEST_F(ChannelStandInTest, NewItemCountsForTheGroupAsked)
{
    // A second group the channel may open.
    channelService->SetConfig({{"channel.ruffle.groupId", "kids"}, {"channel.ruffle.enabled", "1"}});
    Make();
    int counted = -1;
    const auto handler = [&counted](int count) { counted = count; };
    // Never opened: no record, no request.
    EXPECT_FALSE(channelObject->checkNewContent(handler, "reelstv"));
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    EXPECT_TRUE(channelObject->isChannelViewOpen());
    // While the channel is open the page reloads instead.
    EXPECT_FALSE(channelObject->checkNewContent(handler, "reelstv"));
    EXPECT_TRUE(front->Sent("Talmor.Front.Channel.API.reloadData()"));
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return !channelObject->isChannelViewOpen(); }));
    // Checked just now: not again within 12 hours, unless asked at once.
    EXPECT_FALSE(channelObject->checkNewContent(handler, "reelstv"));
    channelService->SetAnswer("/channel/1.2/content/videos/new", 200, R"({"newItems":4})");
    ASSERT_TRUE(Core().updateNewContent("reelstv", 1));
    EXPECT_FALSE(Core().updateNewContent("reelstv", 1)) << "one count request at a time";
    ASSERT_TRUE(Until([&counted] { return counted == 4; }));
    EXPECT_EQ(4, channelObject->getNewContentCount("reelstv"));
    EXPECT_EQ(0, channelObject->getNewContentCount(""));

    // Counts of another group, opened once, are asked and kept for that group.
    bml::Channel::Params kids;
    kids.groupId = "kids";
    results.clear();
    EXPECT_EQ(std::vector<int>{0}, OpenShown(kids));
    ASSERT_TRUE(front->Close());
    ASSERT_TRUE(Until([this] { return !channelObject->isChannelViewOpen(); }));
    channelService->SetAnswer("/channel/1.2/kids/videos/new", 200, R"({"newItems":7})");
    ASSERT_TRUE(Core().updateNewContent("kids", 1));
    ASSERT_TRUE(Until([&counted] { return counted == 7; }));
    EXPECT_EQ(7, channelObject->getNewContentCount("kids"));
    EXPECT_EQ(4, channelObject->getNewContentCount("reelstv"));

    // Failures report nothing twice, then the stored count.
    channelService->SetAnswer("/channel/1.2/kids/videos/new", 500, R"({"newItems":9})");
    counted = -1;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        bool started = false; // once the last request ended, the next one starts
        ASSERT_TRUE(Until([this, &started] { return started = started || Core().updateNewContent("kids", 1); }));
        if (attempt < 2)
        {
            Run(100);
            EXPECT_EQ(-1, counted);
        }
    }
    EXPECT_TRUE(Until([&counted] { return counted == 7; }));

    // A load of the group's page counts its new items as seen, and tells the handler.
    results.clear();
    EXPECT_EQ(std::vector<int>{0}, OpenShown(kids));
    EXPECT_EQ(0, counted);
    EXPECT_EQ(0, channelObject->getNewContentCount("kids"));
    EXPECT_EQ(4, channelObject->getNewContentCount("reelstv"));
}

TEST_F(ChannelStandInTest, DeepLinksAndSingleVideos)
{
    Make();
    std::vector<bml::Channel::DeepLinkHandler> handlers;
    channelObject->addDeepLinkHandler(handlers);
    ASSERT_EQ(1u, handlers.size());
    EXPECT_FALSE(handlers[0]("", "Reels/reelstv/c1/v1"));

    // An advertisement's link plays that video of that group, outside the front end.
    channelService->SetAnswer("/channel/1.2/content/videos/v5", 200, VideoJson("v5"));
    ListeningAnalytics events;
    // Played full screen: the device query carries the screen's pixels.
    const std::string asked = PlayableUrl("https://cdn.example/v5.mp4");
    const std::string v5 = asked.substr(0, asked.find("&sw=")) + "&sw=640&sh=960";
    media->media[v5] = {.duration = 30.0, .loadSeconds = 0.0};
    ASSERT_TRUE(handlers[0]("", "OpenReels/reelstv/c1/v5"));
    ASSERT_TRUE(Until([&] { return Core().isChannelViewOpen() && Playing(v5); }));
    EXPECT_EQ("v5", Core().getView()->getVideo().id);
    EXPECT_EQ(1u, events.Count("Reel_playing_video_from_deep_linking"));
    EXPECT_FALSE(front->Loaded()) << "no front end for a single video";

    // A video link whose video is not cached waits for its request; a failed request lets
    // the next link through.
    channelService->SetAnswer("/channel/1.2/content/videos/v6", 404, "{}");
    channelObject->openVideo("https://reels.example/reelstv/video/v6/group/reelstv", 0, 0);
    // Other requests may come in after it: it is enough that it was asked.
    const auto requested = [this](const char* path)
    {
        const auto calls = channelService->Calls();
        return std::any_of(calls.begin(), calls.end(), [path](const auto& call) { return call.path == path; });
    };
    ASSERT_TRUE(Until([&] { return requested("content/videos/v6"); }));
    // Refused while v6 is awaited; once its failure is in, v7 is asked for.
    channelService->SetAnswer("/channel/1.2/content/videos/v7", 200, VideoJson("v7"));
    ASSERT_TRUE(Until([&] {
        channelObject->openVideo("https://reels.example/reelstv/video/v7/group/reelstv", 0, 0);
        return requested("content/videos/v7");
    }));
    ASSERT_TRUE(Until([this] { return Core().getView()->getVideo().id == "v7"; }));

    // Coming back to the foreground refreshes a stale content list of the group the core
    // shows, and keeps it for that group.
    channelService->SetAnswer("/channel/1.2/kids/videos", 200, R"({"content":[{"id":"k1","contentUrl":"https://cdn.example/k1.mp4"}]})");
    ASSERT_TRUE(handlers[0]("", "OpenReels/kids"));
    bml::Cloud::onForeground();
    // The state saved when the application leaves holds the list under that group only.
    ASSERT_TRUE(Until([this] {
        bml::Cloud::onBackground();
        return SavedVideoIds("kids") == std::vector<std::string>{"k1"};
    }));
    EXPECT_TRUE(SavedVideoIds("reelstv").empty());

    // Handlers of a channel that is gone take nothing.
    channelObject.reset();
    EXPECT_FALSE(handlers[0]("", "OpenReels"));
}

// An advertisement's link whose answer holds no playable video opens no view and reports
// nothing.
TEST_F(ChannelStandInTest, ADeepLinkToAVideoThatCannotBePlayedOpensNothing)
{
    Make();
    std::vector<bml::Channel::DeepLinkHandler> handlers;
    channelObject->addDeepLinkHandler(handlers);
    const std::pair<const char*, std::string> answers[] = {
        {"v8", R"({"id":"v8","title":"No stream"})"},
        {"v9", "not json"},
    };
    for (const auto& [id, answer] : answers)
    {
        SCOPED_TRACE(id);
        ListeningAnalytics events;
        const std::string path = std::string("content/videos/") + id;
        channelService->SetAnswer("/channel/1.2/" + path, 200, answer);
        ASSERT_TRUE(handlers[0]("", std::string("OpenReels/reelstv/c1/") + id));
        // Other requests may follow the video's: any call of its path counts.
        ASSERT_TRUE(Until([&] {
            const auto calls = channelService->Calls();
            return std::any_of(calls.begin(), calls.end(), [&](const auto& call) { return call.path == path; });
        }));
        Run(300);
        EXPECT_FALSE(Core().isChannelViewOpen());
        EXPECT_EQ(0u, events.Count("Reel_playing_video_from_deep_linking"));
        EXPECT_TRUE(media->players.empty());
    }
}

// While one video link waits for its video, a second link that needs a request is dropped
// without one; the first still plays.
TEST_F(ChannelStandInTest, AVideoLinkWhileAnotherAwaitsItsVideoIsDropped)
{
    Make();
    for (const char* id : {"v5", "v6", "v7"})
        channelService->SetAnswer(std::string("/channel/1.2/content/videos/") + id, 200, VideoJson(id));
    const auto link = [](const std::string& id)
    { return "https://reels.example/reelstv/video/" + id + "/group/reelstv"; };
    // The first opening fetches the configuration; later ones run at once.
    channelObject->openVideo(link("v5"), 0, 0);
    ASSERT_TRUE(Until([this] { return Core().getView() != nullptr && Core().getView()->getVideo().id == "v5"; }));

    channelObject->openVideo(link("v6"), 0, 0);
    channelObject->openVideo(link("v7"), 0, 0);
    ASSERT_TRUE(Until([this] { return Core().getView()->getVideo().id == "v6"; }));
    Run(200);
    std::vector<std::string> asked;
    for (const ChannelCall& call : channelService->Calls())
        asked.push_back(call.path);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "content/videos/v6"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "content/videos/v7"), 0);
    EXPECT_EQ("v6", Core().getView()->getVideo().id);
}

// Only the beginning of a link is tested: the bare prefix, or the prefix run on into other
// letters, opens the front end of the configured default group from an advertisement.
TEST_F(ChannelStandInTest, AnAdvertisementsBareLinkOpensTheDefaultGroup)
{
    for (const char* link : {"OpenReels", "OpenReelsNow"})
    {
        SCOPED_TRACE(link);
        ListeningAnalytics events;
        Make();
        std::vector<bml::Channel::DeepLinkHandler> handlers;
        channelObject->addDeepLinkHandler(handlers);
        ASSERT_TRUE(handlers[0]("", link));
        ASSERT_TRUE(Until([this] { return front->Loaded(); }));
        EXPECT_TRUE(front->Ready());
        ASSERT_TRUE(Until([&events] { return events.Count("Reel_page_visited") == 1; }));
        for (const lang::analytics::Record& record : events.Records())
        {
            if (record.name == "Reel_page_visited")
            {
                EXPECT_EQ(record.parameters, (std::map<std::string, std::string>{{"entry_point", "Ads deeplink"},
                                                                                  {"group_Id", "reelstv"}}));
            }
        }
        EXPECT_TRUE(Core().isChannelViewOpen());
        ASSERT_TRUE(front->Close());
        ASSERT_TRUE(Until([this] { return !Core().isChannelViewOpen(); }));
        channelObject.reset();
    }
}

TEST_F(ChannelStandInTest, AGroupLinkOpenedWithoutALocaleTakesTheDevicesLanguage)
{
    const char* saved = std::getenv("LANGUAGE");
    const std::string previous = saved != nullptr ? saved : "";
    setenv("LANGUAGE", "de_DE", 1);
    Make();
    channelObject->openVideo("https://reels.example//reelstv/group/reelstv/channel/c2", 0, 0);
    const bool loaded = Until([this] { return front->Loaded(); });
    if (saved != nullptr)
        setenv("LANGUAGE", previous.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    ASSERT_TRUE(loaded);
    const std::string url = front->Page()->URL();
    EXPECT_NE(std::string::npos, url.find("&locale=de_DE")) << url;
}

TEST_F(ChannelStandInTest, WatchedShareOfAVideoAndItsEndEvent)
{
    Make();
    ListeningAnalytics events;
    channel::VideoInfo video;
    video.id = "q1";
    video.title = "Q";
    video.playbackProgressUrl = "https://t.maker.example/track/1.0/video/progress?v=q1";
    struct Case
    {
        float position;
        float duration;
        const char* share;
        bool end;
    };
    // 57 of 60 is 95 % in single precision; beyond the end, or without a duration, the share
    // is capped at 1.
    const Case cases[] = {{57.0f, 60.0f, "0.95", true}, {56.0f, 60.0f, "0.933333", false},
                          {70.0f, 60.0f, "1", true},    {10.0f, 0.0f, "1", true}};
    for (const Case& c : cases)
    {
        const size_t before = channelService->TrackingCalls().size();
        Core().onVideoEnded(video, false, c.position, c.duration, false);
        ASSERT_FALSE(events.Records().empty());
        EXPECT_EQ(c.share, events.Records().back().parameters.at("watched_length_%")) << c.position;
        // An end is awaited; for the others a while passes in which nothing may arrive.
        if (c.end)
            EXPECT_TRUE(Until([&] { return channelService->TrackingCalls().size() > before; })) << c.position;
        else
            Run(150);
        EXPECT_EQ(c.end ? before + 1 : before, channelService->TrackingCalls().size()) << c.position;
    }
    // The watched seconds round half up from the exact position: just below one half is 0.
    const std::pair<float, const char*> rounded[] = {{59.5f, "60"}, {std::nextafter(0.5f, 0.0f), "0"}};
    for (const auto& [position, seconds] : rounded)
    {
        Core().onVideoEnded(video, false, position, 60.0f, false);
        EXPECT_EQ(seconds, events.Records().back().parameters.at("watched_length_sec")) << position;
    }
    // Only an end that is the first view of the day logs the daily view.
    EXPECT_EQ(0u, events.Count("Reel_video_viewed_daily"));
    Core().onVideoEnded(video, false, 30.0f, 60.0f, true);
    EXPECT_EQ(1u, events.Count("Reel_video_viewed_daily"));
    // An aborted end logs and tracks nothing.
    const size_t logged = events.Records().size();
    Core().onVideoEnded(video, true, 60.0f, 60.0f, true);
    EXPECT_EQ(logged, events.Records().size());
}

// The view's reports become events of the group the channel was opened for; a page event keeps
// its own name and values. The first start and first full view of a video are logged only
// while it is not yet watched in its group, judged when it starts: the view marks it watched
// before it reports the end.
TEST_F(ChannelStandInTest, ViewReportsAreLoggedForTheOpenedGroupAndFirstViewsOnce)
{
    channelService->SetConfig({{"channel.ruffle.groupId", "kids"}, {"channel.ruffle.enabled", "1"}});
    Make();
    bml::Channel::Params params;
    params.groupId = "kids";
    EXPECT_EQ(std::vector<int>{0}, OpenShown(params));
    using Parameters = std::map<std::string, std::string>;
    const struct
    {
        std::function<void()> report;
        const char* name;
        Parameters parameters;
    } cases[] = {
        {[this] { Core().onTargetChannelChanged("c2"); }, "Reel_target_channel_change",
         {{"channel_id", "c2"}, {"group_Id", "kids"}}},
        {[this] { Core().onAllVideosViewed(); }, "Reel_all_videos_viewed", {{"group_Id", "kids"}}},
        {[this] { Core().onAllEpisodesViewed(); }, "Reel_all_episodes_viewed", {{"group_Id", "kids"}}},
        {[this] { Core().onLogEvent("pageEvent", {{"k", "v"}}); }, "pageEvent", {{"k", "v"}}},
    };
    for (const auto& c : cases)
    {
        ListeningAnalytics events;
        c.report();
        const std::vector<lang::analytics::Record> records = events.Records();
        ASSERT_EQ(1u, records.size()) << c.name;
        EXPECT_EQ(c.name, records[0].name);
        EXPECT_EQ(c.parameters, Parameters(records[0].parameters.begin(), records[0].parameters.end())) << c.name;
    }

    channel::VideoInfo video;
    video.id = "w1";
    video.title = "W";
    video.groupId = "kids";
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ListeningAnalytics events;
        Core().onLoadingRestarted(video);
        Core().onVideoStarted(video);
        bool firstToday = false;
        Core().getModel()->markVideoWatched("kids", video.id, firstToday);
        Core().onVideoEnded(video, false, 60.0f, 60.0f, false);
        ASSERT_EQ(1u, events.Count("Reel_video_play_start_time"));
        for (const lang::analytics::Record& record : events.Records())
            if (record.name == "Reel_video_play_start_time")
            {
                EXPECT_EQ("w1", record.parameters.at("video_id"));
                EXPECT_EQ("kids", record.parameters.at("group_Id"));
            }
        const size_t first = round == 0 ? 1u : 0u;
        EXPECT_EQ(first, events.Count("Reel_video_first_time_started"));
        EXPECT_EQ(first, events.Count("Reel_video_first_time_completed"));
    }
}

// The dialog's answers become events by their outcome: cancelled only when no service got
// past Canceled; otherwise started with every service, then complete and error with theirs.
TEST_F(ChannelStandInTest, SharingOutcomesAreLoggedByTheirServices)
{
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    using Response = bml::Social::Response;
    const auto answer = [](bml::Social::Service service, Response::Result result)
    {
        bml::Social::SharingResponse response;
        response.service = service;
        response.result = result;
        return response;
    };
    using Logged = std::vector<std::pair<std::string, std::vector<std::string>>>; // event, its services
    const struct
    {
        std::vector<bml::Social::SharingResponse> responses;
        Logged logged;
    } cases[] = {
        {{}, {{"Reel_sharing_view_cancelled", {}}}},
        {{answer(bml::Social::Facebook, Response::Canceled), answer(bml::Social::Weibo, Response::Canceled)},
         {{"Reel_sharing_view_cancelled", {}}}},
        {{answer(bml::Social::Facebook, Response::Error), answer(bml::Social::Weibo, Response::Canceled)},
         {{"Reel_sharing_started", {"Facebook", "Weibo"}}, {"Reel_sharing_error", {"Facebook"}}}},
        {{answer(bml::Social::KakaoTalk, Response::Success), answer(bml::Social::Platform, Response::Error),
          answer(bml::Social::Twitter, Response::Success)},
         {{"Reel_sharing_started", {"KakaoTalk", "Platform", "Twitter"}},
          {"Reel_sharing_complete", {"KakaoTalk", "Twitter"}},
          {"Reel_sharing_error", {"Platform"}}}},
    };
    for (const auto& c : cases)
    {
        ListeningAnalytics events;
        Core().onSharingFinished(c.responses);
        Logged logged;
        for (const auto& record : events.Records())
        {
            EXPECT_EQ("videoplayer", record.parameters.at("entry_point")) << record.name;
            std::vector<std::string> services;
            for (const auto& [name, value] : record.parameters)
                if (value == "true")
                    services.push_back(name);
            logged.emplace_back(record.name, services);
        }
        EXPECT_EQ(c.logged, logged) << c.responses.size();
    }
}

TEST_F(ChannelStandInTest, AnAbortedEndStillRemovesTheOverlay)
{
    channelService->SetConfig({{"channel.promo.ios_enabled", "1"}});
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    const std::string main = R"({"name":"mainView","type":"promotion","milliseconds":100,"metadata":{"name":"mainView",)"
                             R"("images":[{"id":"medium-res","url":")" + channelService->MediaUrl("main.png") + R"("}]}})";
    const std::string url = PlayableUrl("https://cdn.example/p1.mp4");
    media->media[url] = {.duration = 30.0, .loadSeconds = 0.0};
    const std::string element =
        R"({"name":"badge","type":"promotion","milliseconds":200,"metadata":{"name":"badge","type":"button",)"
        R"("images":[{"id":"medium-res","url":")" + channelService->MediaUrl("badge.png") + R"("}],"durationMillis":-1}})";
    ASSERT_TRUE(front->OpenVideoV2(VideoJson("p1", ",\"cuePoints\":[" + main + "," + element + "]", 30000)));
    Advance(0.6);
    ASSERT_TRUE(Until([this] { return ShownOverlay() != nullptr; }));
    ListeningAnalytics events;
    Core().onVideoEnded(channel::VideoInfo(), true, 10.0f, 30.0f, true);
    EXPECT_TRUE(Until([this] { return ShownOverlay() == nullptr; }));
    EXPECT_EQ(0u, events.Count("Reel_video_viewed"));
}

// No overlay without the main view's parameters; a cue point shows only the element of its
// own name.
TEST_F(ChannelStandInTest, APromotionNeedsItsMainViewAndShowsTheElementItNames)
{
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    channel::PromoViewParams main;
    main.name = "mainView";
    main.imageUrlMediumRes = channelService->MediaUrl("main.png");
    channel::PromoViewParams badge;
    badge.name = "badge";
    badge.type = "button";
    badge.imageUrlMediumRes = channelService->MediaUrl("badge.png");
    channel::VideoInfo video;
    video.id = "p1";
    const channel::CuePointInfo badgeCue{"badge", "promotion", 0.5f};

    Core().onPromotion(badgeCue, {{"badge", badge}}, video, "Name p1", "reelstv");
    Run(100);
    EXPECT_EQ(nullptr, ShownOverlay());

    const std::map<std::string, channel::PromoViewParams> both = {{"mainView", main}, {"badge", badge}};
    Core().onPromotion({"other", "promotion", 1.0f}, both, video, "Name p1", "reelstv");
    ASSERT_TRUE(Until([this] { return ShownOverlay() != nullptr; }));
    Run(300);
    EXPECT_EQ(nullptr, ShownOverlay()->getElement("badge"));
    Core().onPromotion(badgeCue, both, video, "Name p1", "reelstv");
    EXPECT_TRUE(Until([this] { return ShownOverlay()->getElement("badge") != nullptr; }));
}

TEST_F(ChannelStandInTest, SharingAndPromotions)
{
    channelService->SetConfig({{"channel.promo.ios_enabled", "1"}});
    Make();
    EXPECT_EQ(std::vector<int>{0}, OpenShown());
    ListeningAnalytics events;

    // The page shares a video: the dialog opens once; closing it resumes and logs the cancel.
    const auto sharingShown = [] {
        const UIKit::PresentedScreen* screen = UIKit::ScreenPresenter::Default().GetCurrent();
        return screen != nullptr && screen->name == "SharingView";
    };
    const auto sharingOpenings = [] {
        const std::vector<std::string>& names = UIKit::ScreenPresenter::Default().GetShownNames();
        return std::count(names.begin(), names.end(), std::string("SharingView"));
    };
    // The mention for the microblogging service is a setting of the channel.
    bml::SocialServiceClass microblog;
    microblog.serviceName = [] { return std::string("Weibo"); };
    bml::SocialServiceManager::registerServiceClass("SinaWeiboService", microblog);
    channel::ChannelCore::setMicroblogMention("@reels");
    ASSERT_TRUE(front->Share(VideoJson("s1")));
    channel::ChannelCore::setMicroblogMention("");
    bml::SocialServiceManager::registerServiceClass("SinaWeiboService", {});
    ASSERT_TRUE(sharingShown());
    // A video share: the marketing name, the prompt, the thumbnail and the sharing address.
    const bml::SharingView* dialog = nullptr;
    for (UIKit::View* view : UIKit::ScreenPresenter::Default().RootView().GetSubviews())
        if (auto* shown = dynamic_cast<bml::SharingView*>(view))
            dialog = shown;
    ASSERT_NE(nullptr, dialog);
    const bml::SocialSharingRequest& offered = *dialog->sharingRequest();
    EXPECT_EQ(bml::Social::Video, offered.sharingType);
    EXPECT_EQ("Name s1", offered.title.value_or(""));
    EXPECT_EQ("Say something about this...", offered.text.value_or(""));
    EXPECT_EQ("https://cdn.example/s1.jpg", offered.imageURL.value_or(""));
    EXPECT_EQ("https://share.example/s1", offered.url.value_or(""));
    EXPECT_EQ((std::map<std::string, std::string>{{"Weibo", "@reels"}}), offered.serviceMentions);
    ASSERT_TRUE(front->Share(VideoJson("s2")));
    EXPECT_TRUE(sharingShown());
    EXPECT_EQ(1, sharingOpenings());
    EXPECT_EQ(1u, events.Count("Reel_sharing_view_opened"));
    Core().onSharingFinished({});
    EXPECT_TRUE(Until([&] { return !sharingShown(); }));
    EXPECT_EQ(1u, events.Count("Reel_sharing_view_cancelled"));
    bml::Social::SharingResponse posted;
    posted.service = bml::Social::Twitter;
    posted.result = bml::Social::Response::Success;
    ASSERT_TRUE(front->Share(VideoJson("s3")));
    Core().onSharingFinished({posted});
    EXPECT_EQ(1u, events.Count("Reel_sharing_started"));
    EXPECT_EQ(1u, events.Count("Reel_sharing_complete"));

    // A video with a promotion: the overlay comes with the main view, the element appears
    // once its image arrived, and a tap on it opens its address and closes the overlay.
    const std::string element =
        R"({"name":"badge","type":"promotion","milliseconds":500,"metadata":{"name":"badge","type":"button",)"
        R"("position":{"x":"right","y":"bottom"},"scaleFactor":{"normal":{"width":0.25,"height":0.1}},)"
        R"("images":[{"id":"medium-res","url":")" + channelService->MediaUrl("badge.png") +
        R"("}],"actions":[{"id":"redirect","url":"https://shop.example/badge"}],"durationMillis":-1,)"
        R"("timerShowPermanentElementMillis":1000}})";
    const std::string main = R"({"name":"mainView","type":"promotion","milliseconds":100,"metadata":{"name":"mainView",)"
                             R"("images":[{"id":"medium-res","url":")" + channelService->MediaUrl("main.png") + R"("}]}})";
    const std::string url = PlayableUrl("https://cdn.example/p1.mp4");
    media->media[url] = {.duration = 30.0, .loadSeconds = 0.0};
    ASSERT_TRUE(front->OpenVideoV2(VideoJson("p1", ",\"cuePoints\":[" + main + "," + element + "]", 30000)));
    Advance(0.6);
    ASSERT_TRUE(Until([this] { return ShownOverlay() != nullptr; }));
    channel::ChannelPromoUIView* overlay = ShownOverlay();
    // Over the playing video, in the view the player lies in.
    ASSERT_GE(rootView.GetSubviews().size(), 2u);
    EXPECT_EQ(overlay, rootView.GetSubviews().back());
    // The element shows once its image has arrived and is decoded.
    const std::string badgeImage = channelService->MediaUrl("badge.png");
    ASSERT_TRUE(Until([&overlay, &badgeImage] {
        auto* button = dynamic_cast<UIKit::Button*>(overlay->getElement("badge"));
        return button != nullptr && button->GetBackgroundImage(UIKit::kControlStateNormal) == badgeImage;
    }));
    UIKit::View* badge = overlay->getElement("badge");
    // Decoded from the stand-in's 8-pixel PNG at the screen's scale 2.
    EXPECT_FLOAT_EQ(4.0f, UIKit::ImageSizeNamed(badgeImage).width);
    // 640 x 960 pixels at scale 2: a quarter of the width, at the bottom right.
    EXPECT_FLOAT_EQ(80.0f, badge->GetFrame().size.width);
    EXPECT_FLOAT_EQ(0.98f * 640.0f / 2.0f - 80.0f, badge->GetFrame().origin.x);

    // Closed by a tap beside the element while the video plays: shown again a second later.
    overlay->controlClicked(overlay->getBackgroundView());
    Run(50);
    EXPECT_EQ(nullptr, ShownOverlay());
    // Shown once, not clicked: the element comes back.
    ASSERT_TRUE(Until([this] { return ShownOverlay() != nullptr; }));
    overlay = ShownOverlay();
    ASSERT_TRUE(Until([&overlay] { return overlay->getElement("badge") != nullptr; }));
    overlay->controlClicked(overlay->getElement("badge"));
    EXPECT_EQ(std::vector<std::string>{"https://shop.example/badge"}, opener->opened);
    ASSERT_EQ(1u, events.Count("Reel_playing_video_promo"));
    // The tap names the element, its address, and the video and group the overlay belongs to.
    for (const lang::analytics::Record& record : events.Records())
        if (record.name == "Reel_playing_video_promo")
        {
            EXPECT_EQ("badge", record.parameters.at("event_name"));
            EXPECT_EQ("https://shop.example/badge", record.parameters.at("action"));
            EXPECT_EQ("p1", record.parameters.at("video_id"));
            EXPECT_EQ("Name p1", record.parameters.at("video_name"));
            EXPECT_EQ("reelstv", record.parameters.at("group_Id"));
        }
    Run(1500);
    EXPECT_EQ(nullptr, ShownOverlay()); // a clicked element stays away
}

} // namespace
