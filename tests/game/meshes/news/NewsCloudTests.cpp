// The news panel end to end with the cloud services pointed at the cloud stand-in: the
// persistent screen adds the panel once the services are ready, the ads stand-in delivers the
// news document as the placement's content, the panel loads its resources from the stand-in,
// reports the impression, opens on a tap of its tab, and a tap on an item reports the click
// with the item's click id and hands the link opener's double the store page's address. The
// video channel screen pauses the game while the stand-in's channel view is open; the channel's
// placement shows its ad where allowed and its link opens the channel screen. The ad
// overlay takes the overlay placement's picture, reports its impression once the screen allows
// it and a tap as the ad's click. The developer scene starts the SDK on its own and its tapped
// buttons drive a panel. The connection panel is offline while the stand-in refuses the login
// and connects on a retry once it answers.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/cloud/CloudGlueRun.h"
#include "tests/game/cloud/CloudGlueStandIn.h"

#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/IMGUI/GUIDispatcher.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/Argv.h"
#include "external/Reels/source/channel/ChannelSettings.h"
#include "game/cloud/CloudServices.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/meshes/news/CloudTestScene.h"
#include "managed/engine/Application.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRules.h"
#include "game/savedata/XmlDataStore.h"
#include "game/levels/LevelManager.h"
#include "game/screens/AdOverlayController.h"
#include "game/screens/ChannelPlacement.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/PersistentScreen.h"
#include "game/screens/SceneSignal.h"
#include "game/screens/VideoChannelScreen.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Time.h"
#include "platform/foundation/URLSettings.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/URLOpener.h"
#include "source/talmor/ads/AdView.h"
#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "tests/game/cloud/ForgetCloudStartUp.h"
#include "tests/game/meshes/news/NewsFixtures.h"
#include "tests/game/screens/ConnectPanelFixture.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/AdsTestService.h"
#include "tests/support/ChannelFrontPage.h"
#include "tests/support/ChannelTestService.h"
#include "tests/support/ScriptedAdNetwork.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using namespace NewsFixtures;

bool InputLockHeld()
{
    return InputLock::get_IsLocked();
}

System::String* S(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

using StandIn = CloudGlueStandIn;

const bool kProgramEndInstalled = CloudGlueRun::InstallProgramEnd();

class NewsCloudTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer([](Managed::Image*) {});
        RegisterWWWConnection();
        static bool shaderMade = false;
        if (!shaderMade)
        {
            shaderMade = true;
            auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            shader->Reset();
            shader->SetScript("Shader \"Sprites/Default\" { SubShader { Pass { Color (1,1,1,1) } } }\n");
            GetScriptMapper()->AddShader("Sprites/Default", shader->GetInstanceID());
        }
        s_Caches = MakeTestTempDir("news-cloud-app-caches");
        fs::remove_all(s_Caches + "/news");
        ApplicationFolderQueries queries;
        queries.cachesPath = [] { return s_Caches; };
        RegisterApplicationFolderQueries(queries);
        m_StandIn.Start();
        m_Ads = std::make_unique<AdsTestService>(*m_StandIn.service);
        ForgetCloudStartUp();
        CloudServices::s_Settings = CloudGlueRun::SameClients(StandIn::kClientId, StandIn::kSecret);
        m_CommandLine.Set({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
        NewsRules::ResetSettings();
        m_Opener = std::make_shared<ScriptedURLOpener>();
        m_Opener->schemes = {"https"};
        m_PreviousOpener = UIKit::InstallURLOpener(m_Opener);
    }

    // A channel screen opened over the stand-in's channel once the cloud services are ready,
    // the game's clock running; null when the services never came up.
    VideoChannelScreen* OpenChannelScreen()
    {
        GameTime::set_IsPaused(false);
        Make("cloud services")->AddComponent<CloudServices>();
        if (!RunUntil([] { return CloudServices::get_IsReady(); }))
            return nullptr;
        ZozezEngine::GameObject* object = Make("channel screen");
        object->SetActive(false);
        auto* screen = object->AddComponent<VideoChannelScreen>();
        screen->Open(true, S("title"));
        return screen;
    }
    void TearDown() override
    {
        CloudServices::quitting = true;
        GameTest::TearDown();
        DropNewsDevice();
        PersistentScreen::instance = nullptr;
        ForgetCloudStartUp();
        SetupArgv(0, nullptr);
        m_Ads.reset();
        m_StandIn.Stop();
        Foundation::GetURLSettings().extraCAFile.clear();
        UIKit::InstallURLOpener(m_PreviousOpener);
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
    }

    // The services and the persistent screen, whose panel is shown on the start scene and
    // settles closed with its placement's document.
    void ShowPanelOnTheStartScene(PersistentScreen*& screen, NewsPanel*& panel)
    {
        Make("cloud services")->AddComponent<CloudServices>();
        screen = Make("persistent")->AddComponent<PersistentScreen>();
        PersistentScreen* made = screen;
        ASSERT_TRUE(RunUntil([made] { return ZozezEngine::IsAlive(made->panel); }));
        panel = screen->panel;
        DrawnPanels().push_back(panel);
        screen->ForwardState(1);
        NewsPanel* shown = panel;
        ASSERT_TRUE(RunUntil([shown] { return shown->state == NewsPanel::kClosed || shown->get_HasFailed(); }));
        ASSERT_FALSE(panel->get_HasFailed());
    }

    static inline std::string s_Caches;
    StandIn m_StandIn;
    std::unique_ptr<AdsTestService> m_Ads;
    CloudGlueRun::CommandLine m_CommandLine;
    std::shared_ptr<ScriptedURLOpener> m_Opener;
    std::shared_ptr<UIKit::URLOpener> m_PreviousOpener;
};

TEST_F(NewsCloudTest, ThePlacementsDocumentShowsThePanelAndATapReportsTheClickAndOpensTheStorePage)
{
    AdsTestService& ads = *m_Ads;
    ServeNewsPlacement(ads, "n1", 1);

    PersistentScreen* screen = nullptr;
    NewsPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPanelOnTheStartScene(screen, panel));
    ASSERT_TRUE(RunUntil([&ads] { return !ads.Calls("track/image").empty(); }));
    EXPECT_EQ(ads.Calls("track/image")[0].Field("adId"), "n1");

    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    EXPECT_TRUE(InputLockHeld());
    Tap(panel, 60.0F, 26.0F);
    EXPECT_EQ(m_Opener->opened, (std::vector<std::string>{"https://apps.apple.com/app/id100000003"}));
    ASSERT_TRUE(RunUntil([&ads] { return !ads.Calls("track/link").empty(); }));
    EXPECT_EQ(ads.Calls("track/link")[0].Field("linkId"), "click-appA");

    // Leaving the start scene forbids the panel and gives the input lock back.
    screen->ForwardState(0);
    EXPECT_FALSE(InputLockHeld());
    // Back on the start scene the tab slides in again, without a second impression.
    RunNewsFrame();
    screen->ForwardState(1);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kSlidingIn; }));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(ads.Calls("track/image").size(), 1U) << "the panel's impression is reported once";
}

// An item whose app is installed with its variant opens the app, and its click reaches the
// ads service under the app's scheme, not the store click identifier.
TEST_F(NewsCloudTest, ATapOnAnInstalledAppReportsTheClickUnderItsScheme)
{
    AdsTestService& ads = *m_Ads;
    ServeNewsPlacement(ads, "n2", 1);
    m_Opener->schemes.insert("zozezpuzzle");
    m_Opener->schemes.insert("zozezpuzzle-v2");

    PersistentScreen* screen = nullptr;
    NewsPanel* panel = nullptr;
    ASSERT_NO_FATAL_FAILURE(ShowPanelOnTheStartScene(screen, panel));
    ASSERT_EQ(2, panel->items->Get(0)->installState);
    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    Tap(panel, 60.0F, 26.0F);
    EXPECT_EQ(m_Opener->opened, (std::vector<std::string>{"zozezpuzzle://open"}));
    ASSERT_TRUE(RunUntil([&ads] { return !ads.Calls("track/link").empty(); }));
    EXPECT_EQ(ads.Calls("track/link")[0].Field("linkId"), "zozezpuzzle");
    screen->ForwardState(0);
}
} // namespace

namespace
{
// The stand-in's channel with an empty video list under the maker's domain suffix, and its
// front page; the suffix is cleared again at the end.
struct StandInChannel
{
    static ChannelTestService& Prepared(ChannelTestService& service)
    {
        service.SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[],"categories":[]})");
        channel::settings::setMakerDomainSuffix(".maker.example/");
        return service;
    }
    explicit StandInChannel(CloudTestService& cloud) : service(cloud), front(Prepared(service).FrontUrl()) {}
    ~StandInChannel() { channel::settings::setMakerDomainSuffix(""); }
    ChannelTestService service;
    ChannelFrontPage front;
};

TEST_F(NewsCloudTest, TheChannelScreenPausesTheGameWhileTheStandInsViewIsOpen)
{
    StandInChannel stand(*m_StandIn.service);
    ChannelFrontPage& front = stand.front;

    VideoChannelScreen* screen = OpenChannelScreen();
    ASSERT_NE(screen, nullptr);
    ZozezEngine::GameObject* object = screen->get_gameObject();
    ASSERT_TRUE(RunUntil([&front] { return front.Loaded(); }));
    ASSERT_TRUE(front.Ready());
    ASSERT_TRUE(RunUntil([screen] { return screen->viewOpen; }));
    EXPECT_TRUE(GameTime::get_IsPaused());
    screen->OnBackKey(27);
    EXPECT_TRUE(object->get_activeSelf()) << "the open view keeps the screen";

    ASSERT_TRUE(front.Close());
    ASSERT_TRUE(RunUntil([object] { return !object->get_activeSelf(); }));
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_FALSE(screen->viewOpen);
}

// Back while the stand-in's view is still loading (it has not reported open): the screen
// closes and takes the channel's view down with it; the cancelled load changes nothing more.
TEST_F(NewsCloudTest, BackBeforeTheViewReportsClosesTheScreenAndTheChannelsView)
{
    StandInChannel stand(*m_StandIn.service);
    ChannelFrontPage& front = stand.front;

    VideoChannelScreen* screen = OpenChannelScreen();
    ASSERT_NE(screen, nullptr);
    ZozezEngine::GameObject* object = screen->get_gameObject();
    Bml::Channel* channel = CloudServices::get_VideoChannel();
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(RunUntil([&front] { return front.Loaded(); }));
    ASSERT_TRUE(channel->IsChannelViewOpen());
    ASSERT_FALSE(screen->viewOpen) << "the view has not reported yet";

    screen->OnBackKey(27);
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_FALSE(channel->IsChannelViewOpen()) << "closing the screen closes the view";
    RunUntil([] { return false; }, 1);
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_FALSE(GameTime::get_IsPaused());
}

TEST_F(NewsCloudTest, TheOverlayReportsThePicturesImpressionWhenTheScreenAllowsItAndATapAsTheClick)
{
    AdsTestService& ads = *m_Ads;
    const std::vector<uint8_t> png = Picture(64, 32);
    ads.ServeMedia("overlay.png", "image/png", std::string(png.begin(), png.end()));
    ads.SetAdFor("overlay", 200,
                 "{\"type\":\"ad\",\"adId\":\"o1\",\"linkId\":\"l2\",\"adType\":\"banner\","
                 "\"contentType\":\"image\",\"content\":\"" +
                     ads.MediaUrl("overlay.png") + "\",\"link\":\"" + ads.MediaUrl("landing") + "\"}");
    // The loading screen's state allows no overlay.
    auto* flow = Make("flow")->AddComponent<GameFlow>();
    GameFlow::instance = flow;
    flow->state = 0;

    Make("cloud services")->AddComponent<CloudServices>();
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_IsReady(); }));
    ZozezEngine::GameObject* object = Make("overlay");
    auto* overlay = object->AddComponent<AdOverlayController>();
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_Ads()->GetState(S("overlay")) == Bml::Ads_State::Ready; }));
    EXPECT_TRUE(ads.MediaRequests().size() == 1 && ads.MediaRequests()[0] == "overlay.png");
    EXPECT_TRUE(overlay->impressionWaits);
    RunUntil([] { return false; }, 1);
    EXPECT_TRUE(ads.Calls("track/image").empty()) << "no impression while the screen allows no overlay";
    // A second picture while one waits replaces it: still one impression to report.
    Bml::ByteList* again = Bml::ByteList::New();
    for (uint8_t byte : png)
        again->Add(byte);
    EXPECT_TRUE(overlay->OnAdContent(S("overlay"), S("image/png"), again));

    // The group selection allows it: the next scene signal reports the impression, once.
    flow->state = 2;
    Make("signal")->AddComponent<SceneSignal>();
    ASSERT_TRUE(RunUntil([&ads] { return !ads.Calls("track/image").empty(); }));
    EXPECT_EQ(ads.Calls("track/image")[0].Field("adId"), "o1");
    EXPECT_FALSE(overlay->impressionWaits);
    Make("signal")->AddComponent<SceneSignal>();
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(ads.Calls("track/image").size(), 1U) << "one picture shown, one impression";

    // A tap within half a second of showing is ignored; a later one is the ad's click.
    overlay->ShowOverlay();
    overlay->OnTap();
    EXPECT_TRUE(object->get_activeSelf());
    overlay->shownAt = ZozezEngine::Time::get_time() - 0.6F;
    overlay->OnTap();
    EXPECT_FALSE(object->get_activeSelf());
    ASSERT_TRUE(RunUntil([&ads] { return !ads.Calls("track/link").empty(); }));
    EXPECT_EQ(ads.Calls("track/link")[0].Field("linkId"), "l2");
    EXPECT_EQ(m_Opener->opened, (std::vector<std::string>{ads.MediaUrl("landing")}));
    EXPECT_EQ(ads.Calls("track/image").size(), 1U);
    GameFlow::instance = nullptr;
}

// The developer scene starts the SDK on its own against the stand-in; its three buttons,
// tapped, add one panel given the scene's ads service, then forbid and allow it.
TEST_F(NewsCloudTest, TheCloudTestScenesButtonsAddOnePanelAndSwitchItsPermission)
{
    // The player's GUI: touches reach OnGUI as mouse events.
    PlayerServices& services = GetPlayerServices();
    if (services.processGUIEvents == nullptr)
    {
        RegisterIMGUIPlayerServices(services);
        services.createGUIManager();
    }
    const int32_t frameRate = ZozezEngine::Application::get_targetFrameRate();
    ZozezEngine::Application::set_targetFrameRate(30);
    auto* scene = Make("cloud test")->AddComponent<CloudTestScene>();
    RunGameFrame();
    EXPECT_EQ(60, ZozezEngine::Application::get_targetFrameRate()) << "its start asks for 60 frames a second";
    ZozezEngine::Application::set_targetFrameRate(frameRate);
    ASSERT_NE(scene->serviceManager, nullptr);
    ASSERT_NE(scene->adsService, nullptr);
    const auto tap = [](float y)
    {
        InjectGameTouch(0, 1, 75.0F, y);
        RunGameFrame();
        InjectGameTouch(3, 1, 75.0F, y);
        RunGameFrame();
    };
    EXPECT_EQ(scene->newsPanel, nullptr);
    tap(50.0F);
    NewsPanel* panel = scene->newsPanel;
    ASSERT_TRUE(ZozezEngine::IsAlive(panel));
    EXPECT_EQ(panel->get_gameObject(), scene->get_gameObject());
    EXPECT_EQ(panel->get_AdsService(), scene->adsService);
    EXPECT_TRUE(panel->get_AutoFlag());
    EXPECT_NE(panel->StateChanged, nullptr);
    tap(50.0F);
    EXPECT_EQ(scene->newsPanel, panel);
    EXPECT_EQ(1, scene->get_gameObject()->GetComponents(ZozezEngine::TypeOf<NewsPanel>())->Length()) << "one panel only";

    panel->set_ShowAllowed(true);
    tap(175.0F);
    EXPECT_FALSE(panel->get_ShowAllowed());
    tap(300.0F);
    EXPECT_TRUE(panel->get_ShowAllowed());

    // The application's pause and return reach the SDK as its suspend and resume events.
    std::vector<std::string> heard;
    auto paused = lang::event::listen(bml::Cloud::backgroundEvent, [&] { heard.push_back("suspend"); });
    auto resumed = lang::event::listen(bml::Cloud::foregroundEvent, [&] { heard.push_back("resume"); });
    scene->OnApplicationPause(true);
    EXPECT_EQ(std::vector<std::string>{"suspend"}, heard);
    scene->OnApplicationPause(false);
    EXPECT_EQ((std::vector<std::string>{"suspend", "resume"}), heard);

    // Its frame is the SDK's pump: a deferred SDK call waits for the next frame.
    const lang::event::Event<void()> deferred;
    bool delivered = false;
    auto heardDeferred = lang::event::listen(deferred, [&] { delivered = true; });
    lang::event::post(deferred);
    EXPECT_FALSE(delivered);
    RunGameFrame();
    EXPECT_TRUE(delivered);
}

TEST_F(NewsCloudTest, TheConnectionPanelIsOfflineWhileTheStandInRefusesTheLoginAndConnectsOnRetryOnceItAnswers)
{
    // The online check's host is the stand-in's; its earlier result and singleton go.
    ConnectPanelFixture::ForgetOnlineCheck();
    const std::string login = std::string("/session/1/apps/") + StandIn::kClientId + "/sessions";
    m_StandIn.service->SetSwitch(login, CloudEndpointSwitch{503});
    Make("cloud services")->AddComponent<CloudServices>();
    // Offline may come from the login's patience before the refused request is counted.
    ASSERT_TRUE(RunUntil(
        [&]
        { return CloudServices::get_State() == CloudServices::kStateOffline && m_StandIn.service->Count(login) > 0; }));
    const size_t startLogins = m_StandIn.service->Count(login);

    ServiceConnectPanel* panel = ConnectPanelFixture::MakeStartedPanel([this](const char* name) { return Make(name); });
    ASSERT_NE(panel->check, nullptr);
    EXPECT_TRUE(panel->checking);
    ASSERT_TRUE(RunUntil([panel] { return !panel->checking; }));
    EXPECT_FALSE(panel->connected) << "the host answers its ping, the service refuses the login";
    EXPECT_TRUE(panel->offlineObject->get_activeSelf());
    EXPECT_FALSE(panel->contentObject->get_activeSelf());
    EXPECT_GT(m_StandIn.service->Count(login), startLogins) << "the check asked for a login";
    // Offline, the button shows the background panel again instead of checking.
    panel->backgroundPanel->get_gameObject()->SetActive(false);
    panel->OnButton();
    EXPECT_TRUE(panel->backgroundPanel->get_gameObject()->get_activeSelf());

    // The stand-in answers again: a retry checks, logs in and connects.
    m_StandIn.service->SetSwitch(login, CloudEndpointSwitch{});
    panel->Retry();
    EXPECT_TRUE(panel->checking);
    EXPECT_TRUE(panel->dotsText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->offlineObject->get_activeSelf());
    ASSERT_TRUE(RunUntil([panel] { return panel->connected; }));
    EXPECT_EQ(CloudServices::get_State(), CloudServices::kStateOnline);
    EXPECT_TRUE(panel->statusText->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Managed::ToUtf8(panel->primaryButton->get_MethodName()), "OnButton")
        << "connected, the button is the panel's";
    // The dots see the check ended on their next step and hide.
    AdvanceGameClock(0.7);
    RunGameFrame(0.02);
    EXPECT_FALSE(panel->dotsText->get_gameObject()->get_activeSelf());
    // Logged in, a retry is connected at once without asking the service.
    const size_t logins = m_StandIn.service->Count(login);
    panel->Retry();
    EXPECT_TRUE(panel->connected);
    EXPECT_FALSE(panel->checking);
    EXPECT_EQ(m_StandIn.service->Count(login), logins);
    ConnectPanelFixture::ForgetOnlineCheck();
}
// The channel's placement against the stand-in's ads service, added by the cloud start-up as
// the shipped game adds it: while a level is played neither its start nor a placement's ready report shows the ad; in
// a paused run a ready report does. The ad's "openChannel" link reaches the placement,
// which opens the channel screen without resuming on close; while that screen is open a
// ready report does not show the ad; when the channel view closes the
// placement shows its next ad, and it hides the ad when it goes.
TEST_F(NewsCloudTest, TheChannelPlacementShowsItsAdWhereAllowedAndItsLinkOpensTheChannelScreen)
{
    ScriptedAdNetwork network("Scripted");
    System::String* name = S(CloudScreenNames::kChannelPlacement);
    m_Ads->SetAdFor(CloudScreenNames::kChannelPlacement, 200,
                    NetworkAd("Scripted", CloudScreenNames::kChannelPlacement, "banner", "", R"(,"adId":"c1")"));
    // The content placements' state handler keeps their states in the progress.
    const std::string folder = MakeTestTempDir("channel-placement");
    fs::remove_all(folder + "/progress.xml");
    GameProgress::store =
        XmlDataStore::New(S(folder + "/progress.xml"), false, S("channel placement"));
    struct StoreReset
    {
        ~StoreReset() { GameProgress::store = nullptr; }
    } storeReset;
    auto* settings = Make("settings")->AddComponent<GameSettings>();
    settings->settings->flagA = true;
    // Switched off: the level itself does not start.
    auto* level = Make("level manager")->AddComponent<LevelManager>();
    level->set_enabled(false);
    level->gameState = 4;
    Make("cloud services")->AddComponent<CloudServices>();
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_IsReady(); }));
    Bml::ServiceAds* ads = CloudServices::get_Ads();
    const auto state = [ads, name] { return ads->GetState(name); };

    ZozezEngine::GameObject* channelObject = Make("channel screen");
    channelObject->SetActive(false);
    auto* channel = channelObject->AddComponent<VideoChannelScreen>();
    channel->resumeOnClose = true;
    ASSERT_TRUE(RunUntil([&] { return state() == Bml::Ads_State::Ready; })) << "the start-up added the placement";
    ZozezEngine::GameObject* object = Make("placement");
    object->SetActive(false);
    object->AddComponent<ChannelPlacement>()->channelScreen = channelObject;
    object->SetActive(true);
    RunGameFrame(0.02);
    CloudServices::OnAdStateChanged(S("another placement"), 3);
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Bml::Ads_State::Ready, state()) << "a level being played: not shown";

    level->gameState = 9;
    CloudServices::OnAdStateChanged(S("another placement"), 3);
    ASSERT_TRUE(RunUntil([&] { return state() == Bml::Ads_State::Visible; })) << "a paused run: shown";

    ScriptedAdNetwork::Spot* spot = network.For(CloudScreenNames::kChannelPlacement);
    ASSERT_NE(spot, nullptr);
    spot->Open(std::string("talmor://") + CloudScreenNames::kChannelAction);
    EXPECT_TRUE(channelObject->get_activeSelf()) << "the link opened the channel screen";
    EXPECT_FALSE(channel->resumeOnClose);
    ASSERT_TRUE(RunUntil([&] { return state() == Bml::Ads_State::Hidden; }));

    spot->Ready(true);
    CloudServices::OnAdStateChanged(S("another placement"), 3);
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Bml::Ads_State::Ready, state()) << "the channel screen is open: a ready report does not show it";
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewClosed);
    EXPECT_FALSE(channelObject->get_activeSelf());
    ASSERT_TRUE(RunUntil([&] { return state() == Bml::Ads_State::Visible; })) << "shown again once the view closed";

    // The ads service has one action listener: a placement enabled later takes it, and any
    // placement's disabling clears it, so the link then opens nothing.
    ZozezEngine::GameObject* otherChannel = Make("other channel screen");
    otherChannel->SetActive(false);
    otherChannel->AddComponent<VideoChannelScreen>();
    ZozezEngine::GameObject* other = Make("other placement");
    other->SetActive(false);
    other->AddComponent<ChannelPlacement>()->channelScreen = otherChannel;
    other->SetActive(true);
    spot->Open(std::string("talmor://") + CloudScreenNames::kChannelAction);
    EXPECT_TRUE(otherChannel->get_activeSelf()) << "the placement enabled last takes the link";
    EXPECT_FALSE(channelObject->get_activeSelf());
    otherChannel->GetComponent<VideoChannelScreen>()->Close();
    other->SetActive(false);
    spot->Open(std::string("talmor://") + CloudScreenNames::kChannelAction);
    EXPECT_FALSE(otherChannel->get_activeSelf());
    EXPECT_FALSE(channelObject->get_activeSelf()) << "disabling a placement cleared the listener";

    ZozezEngine::Object::DestroyImmediate(object, false);
    EXPECT_TRUE(RunUntil([&] { return state() == Bml::Ads_State::Hidden; })) << "hidden when the placement goes";
}
} // namespace
