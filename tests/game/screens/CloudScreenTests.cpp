// The cloud-fed screens without a cloud: the persistent screen's hold on the input lock, the
// news panel's permission and settled state, the video channel screen's reactions to the channel's states,
// and the ad overlay's fit and close button, tap delay, content routing and the service's
// show and end words.

#include "tests/game/FieldOf.h"
#include "tests/game/cloud/ForgetCloudStartUp.h"
#include "tests/game/screens/ScreenSize.h"
#include "tests/game/screens/ScreenTestScripts.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/LevelLoading.h"
#include "game/cloud/CloudServices.h"
#include "game/core/GameTags.h"
#include "game/core/LevelCodes.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/levels/LevelManager.h"
#include "game/levels/OnlineCheck.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/sprites/TextureCellQuad.h"
#include "game/meshes/widgets/ModalPanel.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/AdOverlayController.h"
#include "game/screens/ChannelPlacement.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/MainMenu.h"
#include "game/screens/PersistentScreen.h"
#include "game/screens/SceneSignal.h"
#include "game/screens/VideoChannelScreen.h"
#include "game/services/AnalyticsLogger.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Material.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Time.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Image.h"
#include "tests/game/screens/ConnectPanelFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace ScreenTests
{
class ClosedCounter : public System::Object
{
    ZZ_CLASS(ClosedCounter, System::Object);

public:
    static inline int s_Count = 0;
    static void OnClosed() { ++s_Count; }
    ZZ_METHOD(OnClosed);
};

class SettledRecorder : public System::Object
{
    ZZ_CLASS(SettledRecorder, System::Object);

public:
    static inline std::vector<bool> s_Early;
    static inline int s_LateCount = 0;
    static void OnEarly(bool settled) { s_Early.push_back(settled); }
    ZZ_METHOD(OnEarly);
    static void OnLate(bool) { ++s_LateCount; }
    ZZ_METHOD(OnLate);
    static PanelStateHandler* Handler(const char* method)
    {
        return static_cast<PanelStateHandler*>(Managed::CreateDelegate(
            Managed::ClassOf<PanelStateHandler>(), nullptr,
            Managed::FindMethod(Managed::ClassOf<SettledRecorder>(), method, 1, 0)));
    }
};

class CloudScreenTest : public ScreenTest
{
protected:
    struct OverlayParts
    {
        ZozezEngine::GameObject* object;
        AdOverlayController* overlay;
        ZozezEngine::GameObject* picture;
        ZozezEngine::MeshRenderer* pictureRenderer;
    };

    // An ad overlay on its modal panel, its picture a texture cell quad of a plain material.
    OverlayParts MakeOverlay()
    {
        ZozezEngine::GameObject* object = Make("overlay");
        object->AddComponent<ModalPanel>();
        auto* overlay = object->AddComponent<AdOverlayController>();
        ZozezEngine::GameObject* picture = Make("picture");
        picture->AddComponent<ZozezEngine::MeshFilter>();
        auto* pictureRenderer = picture->AddComponent<ZozezEngine::MeshRenderer>();
        pictureRenderer->set_sharedMaterial(MakePlainMaterial("picture"));
        overlay->imageQuad = picture->AddComponent<TextureCellQuad>();
        return {object, overlay, picture, pictureRenderer};
    }

    void SetUp() override
    {
        ScreenTest::SetUp();
        ForgetCloudStartUp();
        GameTime::set_IsPaused(false);
    }
    void TearDown() override
    {
        GameTime::set_IsPaused(false);
        ScreenTest::TearDown();
        PersistentScreen::instance = nullptr;
        PersistentScreen::PanelStateChanged = nullptr;
        ForgetCloudStartUp();
    }

    PersistentScreen* MakePersistent()
    {
        PersistentScreen* screen = Make("persistent")->AddComponent<PersistentScreen>();
        CloudServices::Initialized = nullptr;
        screen->OnCloudStateChanged(true);
        RunGameFrame(0.02);
        return screen;
    }
};

TEST_F(CloudScreenTest, ThePersistentScreenHoldsTheInputLockOnceAndGivesItBack)
{
    PersistentScreen* screen = MakePersistent();
    ASSERT_NE(screen->panel, nullptr);
    EXPECT_FALSE(screen->get_IsStarting());
    EXPECT_FALSE(screen->get_PanelAllowed());
    const int32_t before = InputLock::holdCount;

    screen->ForwardState(1);
    EXPECT_TRUE(screen->get_PanelAllowed());
    screen->OnPanelState(NewsPanel::kOpen);
    screen->OnPanelState(NewsPanel::kOpen);
    EXPECT_EQ(InputLock::holdCount, before + 1);
    screen->OnPanelState(NewsPanel::kClosed);
    screen->OnPanelState(NewsPanel::kClosed);
    EXPECT_EQ(InputLock::holdCount, before);

    // Permission withdrawn while open, then the panel's late close: one release only.
    InputLock::Acquire(nullptr);
    screen->OnPanelState(NewsPanel::kOpen);
    screen->ForwardState(0);
    EXPECT_FALSE(screen->get_PanelAllowed());
    EXPECT_EQ(InputLock::holdCount, before + 1);
    screen->OnPanelState(NewsPanel::kClosed);
    EXPECT_EQ(InputLock::holdCount, before + 1) << "another owner's hold stays";
    InputLock::Release(nullptr);

    // A scene load sets the permission: the start scene leaves an open panel open and holding
    // the lock, any other scene forbids it and so gives the hold back.
    const int32_t loaded = GetLoadedLevel();
    ASSERT_GE(loaded, 0);
    BuildSettings& build = GetBuildSettings();
    const std::vector<std::string> levels = build.levels;
    struct Load
    {
        const char* scene;
        bool allowed;
    };
    for (const Load& load : {Load{"scenes/StartScene.json", true}, Load{"scenes/EpisodeSelection.json", false}})
    {
        SCOPED_TRACE(load.scene);
        build.levels.assign(static_cast<size_t>(loaded) + 1, std::string());
        build.levels[static_cast<size_t>(loaded)] = load.scene;
        screen->ForwardState(1);
        screen->OnPanelState(NewsPanel::kOpen);
        screen->OnLevelWasLoaded(loaded);
        EXPECT_EQ(load.allowed, screen->get_PanelAllowed());
        EXPECT_EQ(InputLock::holdCount, before + (load.allowed ? 1 : 0));
        screen->OnPanelState(NewsPanel::kClosed);
        EXPECT_EQ(InputLock::holdCount, before);
    }
    build.levels = levels;
}

// The panel is set up when the cloud services report ready (not on a not-ready report), the
// settled state goes out once per set-up, and the input lock's mode follows the panel.
TEST_F(CloudScreenTest, ThePanelIsSetUpOnReadinessAndTheInputModeFollowsIt)
{
    SettledRecorder::s_Early.clear();
    SettledRecorder::s_LateCount = 0;
    PersistentScreen::add_PanelStateChanged(SettledRecorder::Handler("OnEarly"));
    CloudServices::Initialized = nullptr;
    PersistentScreen* screen = Make("persistent")->AddComponent<PersistentScreen>();
    RunGameFrame(0.02);
    ASSERT_NE(CloudServices::Initialized, nullptr) << "not ready: the screen waits for the start-up";
    EXPECT_EQ(screen->panel, nullptr);
    EXPECT_TRUE(screen->get_IsStarting());

    for (bool ready : {false, true})
    {
        void* args[] = {&ready};
        Managed::InvokeDelegate(CloudServices::Initialized, args);
        EXPECT_EQ(ready, ZozezEngine::IsAlive(screen->panel));
        EXPECT_EQ(!ready, screen->get_IsStarting());
    }
    ASSERT_EQ(SettledRecorder::s_Early.size(), 1U);
    EXPECT_EQ(SettledRecorder::s_Early[0], screen->IsPanelSettled());
    EXPECT_FALSE(screen->get_PanelAllowed());
    EXPECT_FALSE(screen->panel->get_AutoFlag());

    PersistentScreen::add_PanelStateChanged(SettledRecorder::Handler("OnLate"));
    InputLock* lock = InputLock::get_Instance();
    ASSERT_TRUE(ZozezEngine::IsAlive(lock));
    screen->ForwardState(1);
    screen->OnPanelState(NewsPanel::kOpen);
    EXPECT_EQ(lock->get_Mode(), 0);
    screen->OnPanelState(NewsPanel::kClosed);
    EXPECT_EQ(lock->get_Mode(), 1);
    RunGameFrame(0.02);
    EXPECT_EQ(SettledRecorder::s_LateCount, 0) << "raised once per set-up";
    EXPECT_EQ(SettledRecorder::s_Early.size(), 1U);
}

// Services already ready when the screen starts: the panel is set up in that start, with no
// wait on the start-up's event, and the settled state goes out once.
TEST_F(CloudScreenTest, ServicesReadyAtStartSetThePanelUpAtOnceWithoutWaiting)
{
    ZozezEngine::GameObject* services = Make("cloud services");
    services->SetActive(false);
    CloudServices::instance = services->AddComponent<CloudServices>();
    CloudServices::ready = true;
    CloudServices::Initialized = nullptr;
    SettledRecorder::s_Early.clear();
    PersistentScreen::add_PanelStateChanged(SettledRecorder::Handler("OnEarly"));

    PersistentScreen* screen = Make("persistent")->AddComponent<PersistentScreen>();
    EXPECT_TRUE(screen->get_IsStarting()) << "until its start";
    RunGameFrame(0.02);
    EXPECT_TRUE(ZozezEngine::IsAlive(screen->panel));
    EXPECT_EQ(screen->get_gameObject(), screen->panel->get_gameObject());
    EXPECT_FALSE(screen->get_IsStarting());
    EXPECT_FALSE(screen->get_PanelAllowed());
    EXPECT_EQ(CloudServices::Initialized, nullptr) << "nothing waits for the start-up";
    ASSERT_EQ(SettledRecorder::s_Early.size(), 1U);
    EXPECT_EQ(SettledRecorder::s_Early[0], screen->IsPanelSettled());
    CloudServices::instance = nullptr;
}

TEST_F(CloudScreenTest, ASecondPersistentScreenDestroysItselfAndLeavesTheFirst)
{
    PersistentScreen* first = MakePersistent();
    const auto kept = [](ZozezEngine::GameObject* object)
    {
        const std::vector<int32_t>& ids = GetLevelRecord().keptObjects;
        return std::find(ids.begin(), ids.end(), object->GetInstanceID()) != ids.end();
    };
    EXPECT_TRUE(kept(first->get_gameObject())) << "the first copy survives scene loads";
    EXPECT_EQ(first->get_gameObject(), first->panel->get_gameObject()) << "its panel lives on its object";
    ZozezEngine::GameObject* second = Make("second persistent");
    PersistentScreen* copy = second->AddComponent<PersistentScreen>();
    EXPECT_TRUE(copy->isDuplicate);
    EXPECT_FALSE(kept(second));
    RunGameFrame(0.02);
    EXPECT_FALSE(ZozezEngine::IsAlive(second));
    EXPECT_EQ(PersistentScreen::get_Instance(), first);
    EXPECT_TRUE(ZozezEngine::IsAlive(first->panel));
    // Without a panel a fresh screen answers as none.
    PersistentScreen::instance = nullptr;
    PersistentScreen* bare = Make("bare")->AddComponent<PersistentScreen>();
    EXPECT_FALSE(bare->IsPanelSettled());
    EXPECT_FALSE(bare->get_PanelAllowed());
    EXPECT_TRUE(bare->get_IsStarting());
}

// The panel counts as settled when idle, and while busy only once its load has failed.
TEST_F(CloudScreenTest, ThePanelIsSettledUnlessItIsBusyWithALoadThatHasNotFailed)
{
    PersistentScreen* screen = MakePersistent();
    NewsPanel* panel = screen->panel;
    ASSERT_TRUE(ZozezEngine::IsAlive(panel));
    const struct
    {
        const char* what;
        bool pending, loading, dataFailed, downloadFailed, settled;
    } cases[] = {
        {"idle", false, false, false, false, true},
        {"content pending", true, false, false, false, false},
        {"loading", false, true, false, false, false},
        {"loading, refused data", false, true, true, false, true},
        {"pending, failed download", true, false, false, true, true},
        {"idle after a failure", false, false, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        panel->contentPending = c.pending;
        panel->loading = c.loading;
        panel->dataFailed = c.dataFailed;
        panel->downloadFailed = c.downloadFailed;
        EXPECT_EQ(c.settled, screen->IsPanelSettled());
    }
}

// The screen's end leaves the cloud start-up's event and takes its panel along; a duplicate's
// end touches neither the first copy's subscription nor its panel.
TEST_F(CloudScreenTest, TheScreensEndLeavesTheCloudEventAndTakesItsPanelAlong)
{
    CloudServices::Initialized = nullptr;
    PersistentScreen* waiting = Make("waiting persistent")->AddComponent<PersistentScreen>();
    RunGameFrame(0.02);
    ASSERT_NE(CloudServices::Initialized, nullptr) << "not ready: subscribed";
    ZozezEngine::GameObject* second = Make("second persistent");
    second->AddComponent<PersistentScreen>();
    ZozezEngine::Object::DestroyImmediate(second);
    EXPECT_NE(CloudServices::Initialized, nullptr) << "the duplicate's end keeps the first's handler";
    ZozezEngine::Object::DestroyImmediate(waiting->get_gameObject());
    EXPECT_EQ(CloudServices::Initialized, nullptr);

    PersistentScreen* screen = MakePersistent();
    NewsPanel* panel = screen->panel;
    ASSERT_TRUE(ZozezEngine::IsAlive(panel));
    ASSERT_NE(panel->StateChanged, nullptr);
    ZozezEngine::Object::DestroyImmediate(screen);
    EXPECT_EQ(panel->StateChanged, nullptr) << "its handler is off the panel";
    RunGameFrame(0.02);
    EXPECT_FALSE(ZozezEngine::IsAlive(panel));
    EXPECT_EQ(PersistentScreen::get_Instance(), nullptr);
}

TEST_F(CloudScreenTest, TheChannelScreenPausesWhileTheViewIsOpenAndClosesWhenItEnds)
{
    PersistentScreen* persistent = MakePersistent();
    persistent->ForwardState(1);
    ZozezEngine::GameObject* object = Make("channel screen");
    object->SetActive(false);
    auto* screen = object->AddComponent<VideoChannelScreen>();
    screen->waitingObject = Make("waiting");
    screen->readyObject = Make("ready");
    screen->button = Make("channel button")->AddComponent<WidgetState>();
    // The close notification has its own delegate type, found under the screen's name.
    Managed::Class* closedType = Managed::FindClassInAnyImage("", "VideoChannelScreen/ClosedHandler");
    ASSERT_NE(nullptr, closedType);
    EXPECT_NE(Managed::ClassOf<PanelCallback>(), closedType);
    screen->add_Closed(static_cast<VideoChannelScreen::ClosedHandler*>(Managed::CreateDelegate(
        closedType, nullptr, Managed::FindMethod(Managed::ClassOf<ClosedCounter>(), "OnClosed", 0, 0))));
    ClosedCounter::s_Count = 0;
    const int32_t before = InputLock::holdCount;

    screen->Open(true, Str("title"));
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_EQ(screen->persistentState, 1);
    EXPECT_FALSE(persistent->get_PanelAllowed());
    EXPECT_EQ(InputLock::holdCount, before + 1);
    EXPECT_TRUE(screen->waitingObject->get_activeSelf());
    EXPECT_FALSE(screen->readyObject->get_activeSelf());
    // The states between open, ready and closed change nothing.
    for (const int32_t state : {1, 2, 5})
        CloudServices::OnChannelLoaded(state);
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_FALSE(screen->viewOpen);
    EXPECT_TRUE(screen->waitingObject->get_activeSelf());
    EXPECT_FALSE(screen->readyObject->get_activeSelf());
    EXPECT_TRUE(object->get_activeSelf());

    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewOpen);
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_TRUE(screen->viewOpen);
    EXPECT_TRUE(screen->button->activationSuppressed) << "the open view takes the button";
    screen->Close();
    screen->OnBackKey(27);
    EXPECT_TRUE(object->get_activeSelf()) << "the open view keeps the screen";
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewReady);
    EXPECT_FALSE(screen->waitingObject->get_activeSelf());
    EXPECT_TRUE(screen->readyObject->get_activeSelf());
    EXPECT_FALSE(screen->button->activationSuppressed) << "the ready view gives it back";

    screen->button->set_Flag(true);
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewClosed);
    EXPECT_FALSE(screen->button->activationSuppressed) << "and so does the view's end";
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_TRUE(persistent->get_PanelAllowed());
    EXPECT_EQ(ClosedCounter::s_Count, 1);
    EXPECT_EQ(InputLock::holdCount, before);

    // Not resuming on close leaves the game paused; back while paused by another does not close.
    screen->Open(false, Str(""));
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewOpen);
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewClosed);
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_FALSE(object->get_activeSelf());
    screen->Open(false, Str(""));
    screen->OnBackKey(27);
    EXPECT_TRUE(object->get_activeSelf());
    GameTime::set_IsPaused(false);
    screen->OnBackKey(13);
    EXPECT_TRUE(object->get_activeSelf()) << "only the back key closes";
    screen->OnBackKey(27);
    EXPECT_FALSE(object->get_activeSelf());
    // A closed screen hears no more channel states.
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewOpen);
    EXPECT_FALSE(GameTime::get_IsPaused());

    // Switched off while its view was open, the screen opens again with no view open yet.
    screen->Open(false, Str(""));
    CloudServices::OnChannelLoaded(VideoChannelScreen::kViewOpen);
    ASSERT_TRUE(screen->viewOpen);
    object->SetActive(false);
    screen->Open(false, Str(""));
    EXPECT_FALSE(screen->viewOpen);
    GameTime::set_IsPaused(false);
    screen->OnBackKey(27);
    EXPECT_FALSE(object->get_activeSelf());
}

// The channel's placement hears the services only while enabled with the services ready; its
// own placement and action (and no other pair) open the channel screen without resuming on
// close. At start its label shows the current scene's key.
TEST_F(CloudScreenTest, TheChannelPlacementOpensTheChannelScreenForItsOwnActionWhileEnabledAndReady)
{
    ZozezEngine::GameObject* services = Make("cloud services");
    services->SetActive(false);
    CloudServices::instance = services->AddComponent<CloudServices>();
    ZozezEngine::GameObject* channelObject = Make("channel screen");
    channelObject->SetActive(false);
    auto* channel = channelObject->AddComponent<VideoChannelScreen>();
    channel->resumeOnClose = true;
    ZozezEngine::GameObject* object = Make("placement");
    object->SetActive(false);
    ZozezEngine::GameObject* label = Make(CloudScreenNames::kChannelSceneLabel);
    label->get_transform()->set_parent(object->get_transform());
    auto* text = label->AddComponent<ZozezEngine::TextMesh>();
    auto* placement = object->AddComponent<ChannelPlacement>();
    placement->channelScreen = channelObject;
    const auto action = [placement](const char* name, const char* what)
    { return placement->OnAdAction(Str(name), Str(what)); };

    m_Flow->levelKind = 3;
    m_Flow->specialLevelName = Str("bonus-2");
    CloudServices::ready = false;
    object->SetActive(true);
    RunGameFrame(0.02);
    EXPECT_EQ(text, placement->sceneLabel);
    EXPECT_EQ("bonus-2", Utf8(text->get_text())) << "the current scene's key";
    EXPECT_EQ(nullptr, CloudServices::StateChanged) << "not ready: nothing is heard";

    object->SetActive(false);
    CloudServices::ready = true;
    object->SetActive(true);
    EXPECT_NE(nullptr, CloudServices::StateChanged);
    for (const auto& [name, what] : {std::pair{"other", CloudScreenNames::kChannelAction},
                                     std::pair{CloudScreenNames::kChannelPlacement, "other"}})
    {
        EXPECT_FALSE(action(name, what)) << name << " " << what;
        EXPECT_FALSE(channelObject->get_activeSelf());
    }
    EXPECT_TRUE(action(CloudScreenNames::kChannelPlacement, CloudScreenNames::kChannelAction));
    EXPECT_TRUE(channelObject->get_activeSelf());
    EXPECT_FALSE(channel->resumeOnClose);
    EXPECT_EQ("", Utf8(channel->placement));
    channel->Close();

    object->SetActive(false);
    EXPECT_EQ(nullptr, CloudServices::StateChanged) << "disabled: its handler left the event";
    EXPECT_NE(nullptr, CloudServices::ChannelLoaded) << "the channel's states are heard from start to end";
    ZozezEngine::Object::DestroyImmediate(object);
    EXPECT_EQ(nullptr, CloudServices::ChannelLoaded) << "destroyed: its channel handler left too";
    CloudServices::instance = nullptr;
}

// The placement shows only with flag A on, over a menu scene (no level) or a level paused in
// its run or while building; any other level state keeps it away.
TEST_F(CloudScreenTest, ThePlacementIsAllowedOverMenusAndPausedLevelsWithFlagAOnly)
{
    m_Settings->settings->flagA = false;
    EXPECT_FALSE(ChannelPlacement::ScreenAllowsPlacement()) << "flag A off";
    m_Settings->settings->flagA = true;
    EXPECT_TRUE(ChannelPlacement::ScreenAllowsPlacement()) << "a menu scene";

    auto* level = Make("level")->AddComponent<LevelManager>();
    const struct
    {
        int32_t state;
        bool allowed;
    } cases[] = {{LevelState::Building, false},   {LevelState::BuildOverview, false}, {LevelState::Running, false},
                 {LevelState::Completed, false},  {LevelState::RunPaused, true},      {LevelState::BuildPaused, true},
                 {LevelState::Demonstration, false}};
    for (const auto& c : cases)
    {
        level->gameState = c.state;
        EXPECT_EQ(c.allowed, ChannelPlacement::ScreenAllowsPlacement()) << "level state " << c.state;
    }
    level->gameState = LevelState::RunPaused;
    m_Settings->settings->flagA = false;
    EXPECT_FALSE(ChannelPlacement::ScreenAllowsPlacement()) << "a paused level with flag A off";
}

// The placement's analytics give the event one parameter, the value under the scene key,
// only while analytics are on; a replay logs the current scene's key and plays the last
// recording.
TEST_F(CloudScreenTest, ThePlacementLogsItsEventsWhileAnalyticsAreOnAndAReplayPlaysTheLastRecording)
{
    auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
    const auto previous = Recorder::InstallRecorder(recorder);
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string log = MakeTestTempDir("channel-placement-events") + "/events.jsonl";
    logger->logPath = Str(log.c_str());
    const auto lines = [&]
    {
        std::vector<std::string> read;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            read.push_back(line);
        return read;
    };
    m_Flow->levelKind = 3;
    m_Flow->specialLevelName = Str("bonus-2");

    m_Settings->settings->analyticsEnabled = false;
    ChannelPlacement::LogEventWithValue(Str("quiet_event"), Str("x"));
    EXPECT_TRUE(lines().empty());

    m_Settings->settings->analyticsEnabled = true;
    ChannelPlacement::LogEventWithValue(Str("some_event"), Str("value 1"));
    ChannelPlacement::OnReplay();
    const std::vector<std::string> logged = lines();
    ASSERT_EQ(2u, logged.size());
    EXPECT_NE(std::string::npos, logged[0].find("\"event\":\"some_event\"")) << logged[0];
    EXPECT_NE(std::string::npos,
              logged[0].find(std::string("\"") + CloudScreenNames::kChannelValueKey + "\":\"value 1\""))
        << logged[0];
    EXPECT_NE(std::string::npos, logged[1].find(std::string("\"event\":\"") + CloudScreenNames::kReplayEvent + "\""))
        << logged[1];
    EXPECT_NE(std::string::npos,
              logged[1].find(std::string("\"") + CloudScreenNames::kChannelValueKey + "\":\"bonus-2\""))
        << logged[1];
    EXPECT_EQ(std::vector<std::string>{"play last"}, recorder->calls);
    m_Settings->settings->analyticsEnabled = false;
    Recorder::InstallRecorder(previous);
}

TEST_F(CloudScreenTest, TheAdOverlayFitsItsPictureAndIgnoresEarlyTaps)
{
    const OverlayParts made = MakeOverlay();
    auto [object, overlay, picture, pictureRenderer] = made;
    // The picture's scale: shrunk to fit a smaller screen, then to the 768-pixel reference height.
    auto* camera = Make("overlay camera")->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    struct Case
    {
        int32_t w, h, sw, sh;
        float f;
    } cases[] = {
        {2048, 1536, 1024, 768, 0.5F},
        {512, 384, 1024, 768, 1.0F},
        {512, 384, 2048, 1536, 0.5F},
        {4096, 768, 1024, 768, 0.25F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " on " << c.sw << "x" << c.sh);
        const ScopedScreenSize screenSize(c.sw, c.sh);
        ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(c.w, c.h);
        pictureRenderer->get_sharedMaterial()->set_mainTexture(texture);
        overlay->FitImage(camera);
        const ZozezEngine::Vector3 scale = picture->get_transform()->get_localScale();
        EXPECT_FLOAT_EQ(c.f, scale.x);
        EXPECT_FLOAT_EQ(c.f, scale.y);
        ZozezEngine::Object::DestroyImmediate(texture);
    }
    RunGameFrame(0.02);
    EXPECT_EQ(AdOverlayController::s_Active, overlay);
    overlay->shownAt = ZozezEngine::Time::get_time();
    AdvanceGameClock(0.3);
    RunGameFrame(0.0);
    overlay->OnTap();
    EXPECT_TRUE(object->get_activeSelf());
    overlay->shownAt = ZozezEngine::Time::get_time() - 0.6F;
    overlay->OnTap();
    EXPECT_FALSE(object->get_activeSelf());

    // Content for another placement or of another type is refused; a destroyed controller
    // receives nothing.
    EXPECT_FALSE(overlay->OnAdContent(Str("news"), Str("image/png"), nullptr));
    ZozezEngine::Object::Destroy(object);
    RunGameFrame(0.02);
    EXPECT_EQ(AdOverlayController::s_Active, nullptr);
    EXPECT_FALSE(AdOverlayController::OnPlacementContent(Str("overlay"), Str("image/png"), nullptr));
    // Nor does it hear the scene signals any more.
    LogCapture log;
    Make("signal")->AddComponent<SceneSignal>();
    RunGameFrame(0.02);
    EXPECT_EQ("", log.Text());
}
// The placement's picture goes on the quad; its impression is reported at once where the
// screen allows an overlay and waits for a scene signal elsewhere. Another type or bytes
// that do not decode are refused and change nothing.
TEST_F(CloudScreenTest, TheOverlayTakesItsPlacementsPictureAndDefersTheImpressionOffItsScreens)
{
    static const uint8_t kTwoByTwoPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                           0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06,
                                           0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                           0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x84, 0x19, 0x60,
                                           0x0c, 0x00, 0x47, 0xca, 0x07, 0xf9, 0x67, 0x59, 0x6e, 0xb7, 0x00, 0x00, 0x00,
                                           0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    const auto bytes = [](const uint8_t* data, size_t size)
    {
        Bml::ByteList* list = Bml::ByteList::New();
        for (size_t i = 0; i < size; ++i)
            list->Add(data[i]);
        return list;
    };
    const OverlayParts made = MakeOverlay();
    auto [object, overlay, picture, pictureRenderer] = made;
    RunGameFrame(0.02);
    int32_t& state = FieldOf<int32_t>(m_Flow, "state");
    System::String* placement = Str(CloudScreenNames::kOverlayPlacement);
    Bml::ByteList* png = bytes(kTwoByTwoPng, sizeof(kTwoByTwoPng));

    state = 2;
    ASSERT_TRUE(overlay->OnAdContent(placement, Str("image/png"), png));
    auto* shown = Managed::As<ZozezEngine::Texture2D>(pictureRenderer->get_sharedMaterial()->get_mainTexture());
    ASSERT_TRUE(IsAlive(shown));
    EXPECT_EQ(2, shown->get_width());
    EXPECT_FALSE(overlay->impressionWaits) << "reported at once";

    const uint8_t garbage[] = {1, 2, 3, 4};
    EXPECT_FALSE(overlay->OnAdContent(placement, Str("image/png"), bytes(garbage, sizeof garbage)));
    EXPECT_FALSE(overlay->OnAdContent(placement, Str("text/html"), png));
    EXPECT_FALSE(overlay->OnAdContent(placement, Str("image/png"), nullptr));
    EXPECT_EQ(shown, pictureRenderer->get_sharedMaterial()->get_mainTexture()) << "refused content changes nothing";

    state = 4;
    EXPECT_TRUE(overlay->OnAdContent(placement, Str("image/png"), png));
    EXPECT_TRUE(overlay->impressionWaits) << "a level allows no overlay";
    Make("signal")->AddComponent<SceneSignal>();
    RunGameFrame(0.02);
    EXPECT_TRUE(overlay->impressionWaits) << "still in the level";
    state = 3;
    Make("signal")->AddComponent<SceneSignal>();
    RunGameFrame(0.02);
    EXPECT_FALSE(overlay->impressionWaits) << "reported at the first signal where it may show";
}

// The picture is fitted for the tagged camera at the overlay's first show only.
TEST_F(CloudScreenTest, TheOverlayFitsItsPictureAtItsFirstShowOnly)
{
    const OverlayParts made = MakeOverlay();
    auto [object, overlay, picture, pictureRenderer] = made;
    // The screens' interface camera, or one made for the test.
    ZozezEngine::GameObject* cameraObject =
        ZozezEngine::GameObject::FindGameObjectWithTag(Str(GameTags::kInterfaceCamera));
    if (!IsAlive(cameraObject))
    {
        cameraObject = Make("interface camera");
        cameraObject->set_tag(Str(GameTags::kInterfaceCamera));
        cameraObject->AddComponent<ZozezEngine::Camera>()->set_orthographic(true);
    }
    auto* camera = cameraObject->GetComponent<ZozezEngine::Camera>();
    ASSERT_TRUE(IsAlive(camera));
    const ScopedScreenSize screenSize(1024, 768);
    pictureRenderer->get_sharedMaterial()->set_mainTexture(ZozezEngine::Texture2D::New(2048, 1536));
    RunGameFrame(0.02);
    auto* panel = object->GetComponent<ModalPanel>();
    panel->Show();
    EXPECT_EQ(camera, overlay->overlayCamera);
    EXPECT_FLOAT_EQ(0.5F, picture->get_transform()->get_localScale().x);
    panel->Hide();
    picture->get_transform()->set_localScale(ZozezEngine::Vector3(3.0F, 3.0F, 1.0F));
    panel->Show();
    EXPECT_FLOAT_EQ(3.0F, picture->get_transform()->get_localScale().x) << "not fitted again";
}

// The close button sits at the picture's top-right corner, kept within x 0 to the screen's
// width less 1.4 and y 0 to 8.6 (world units, the camera 10 units high at the origin).
TEST_F(CloudScreenTest, TheOverlaysCloseButtonStaysOnTheScreen)
{
    const OverlayParts made = MakeOverlay();
    auto [object, overlay, picture, pictureRenderer] = made;
    overlay->closeButton = Make("close")->get_transform();
    ZozezEngine::GameObject* cameraObject = Make("overlay camera");
    cameraObject->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = cameraObject->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(10.0F);
    const ScopedScreenSize screenSize(1024, 768);
    const float right = 1024.0F / 768.0F * 10.0F - 1.4F;
    struct Case
    {
        int32_t w, h;
        float x, y;
    } cases[] = {
        {256, 192, 256.0F / 768.0F * 10.0F, 192.0F / 768.0F * 10.0F}, // inside: the corner itself
        {1024, 768, right, 8.6F},                                     // the whole screen
        {8, 8, 8.0F / 768.0F * 10.0F, 8.0F / 768.0F * 10.0F},         // near the centre
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(c.w, c.h);
        pictureRenderer->get_sharedMaterial()->set_mainTexture(texture);
        overlay->FitImage(camera);
        const ZozezEngine::Vector3 at = overlay->closeButton->get_transform()->get_position();
        EXPECT_NEAR(c.x, at.x, 1e-3F);
        EXPECT_NEAR(c.y, at.y, 1e-3F);
        EXPECT_FLOAT_EQ(-80.0F, at.z);
        ZozezEngine::Object::DestroyImmediate(texture);
    }
    // A corner left of or below the camera's centre stops at 0.
    cameraObject->get_transform()->set_position(ZozezEngine::Vector3(30.0F, 20.0F, -10.0F));
    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(64, 64);
    pictureRenderer->get_sharedMaterial()->set_mainTexture(texture);
    overlay->FitImage(camera);
    EXPECT_FLOAT_EQ(right, overlay->closeButton->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(8.6F, overlay->closeButton->get_transform()->get_position().y);
    cameraObject->get_transform()->set_position(ZozezEngine::Vector3(-30.0F, -20.0F, -10.0F));
    overlay->FitImage(camera);
    EXPECT_FLOAT_EQ(0.0F, overlay->closeButton->get_transform()->get_position().x);
    EXPECT_FLOAT_EQ(0.0F, overlay->closeButton->get_transform()->get_position().y);
}

// The screen object the overlay hides is the title's on the title, the group screen's on the
// group selection, and on states 3, 8 and 9 the first found of the three level screens; other
// states hide nothing. Once found, the object is kept, whatever the state later.
TEST_F(CloudScreenTest, TheOverlayHidesTheCurrentScreensOwnObject)
{
    int32_t& state = FieldOf<int32_t>(m_Flow, "state");
    const char* const level[] = {CloudScreenNames::kHiddenOnLevels[0], CloudScreenNames::kHiddenOnLevels[1],
                                 CloudScreenNames::kHiddenOnLevels[2]};
    const struct
    {
        int32_t state;
        std::vector<const char*> present;
        const char* hidden;
    } cases[] = {
        {1, {CloudScreenNames::kHiddenOnTitle, CloudScreenNames::kHiddenOnGroups}, CloudScreenNames::kHiddenOnTitle},
        {2, {CloudScreenNames::kHiddenOnTitle, CloudScreenNames::kHiddenOnGroups}, CloudScreenNames::kHiddenOnGroups},
        {3, {level[1], level[2]}, level[1]},
        {8, {level[2], level[1], level[0]}, level[0]},
        {9, {level[2]}, level[2]},
        {5, {CloudScreenNames::kHiddenOnTitle, CloudScreenNames::kHiddenOnGroups, level[0]}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "state " << c.state);
        std::vector<ZozezEngine::GameObject*> objects;
        for (const char* name : c.present)
            objects.push_back(Make(name));
        const OverlayParts made = MakeOverlay();
        state = c.state;
        made.overlay->HideScreenObject();
        for (ZozezEngine::GameObject* object : objects)
            EXPECT_EQ(c.hidden != nullptr && Utf8(object->get_name()) == c.hidden, !object->get_activeSelf())
                << Utf8(object->get_name());
        if (c.state == 2)
        {
            // Found once: the group screen's object stays the one hidden on the title too.
            objects[1]->SetActive(true);
            state = 1;
            made.overlay->HideScreenObject();
            EXPECT_FALSE(objects[1]->get_activeSelf());
            EXPECT_TRUE(objects[0]->get_activeSelf());
        }
        ZozezEngine::Object::DestroyImmediate(made.object);
        for (ZozezEngine::GameObject* object : objects)
            ZozezEngine::Object::DestroyImmediate(object);
    }
}

// The title tells the news host whether its bare screen shows: a layer over the main panel
// withdraws the permission, the main panel back gives it again.
TEST_F(CloudScreenTest, TheTitlesPanelSwitchesTellTheNewsHostWhetherTheBareTitleShows)
{
    PersistentScreen* screen = MakePersistent();
    ASSERT_NE(screen->panel, nullptr);
    ZozezEngine::GameObject* title = Make("menu");
    title->SetActive(false);
    auto* menu = title->AddComponent<MainMenu>();
    menu->mainPanel = Make("main");
    menu->optionsPanel = Make("options");
    menu->overlayPanel = Make("overlay");
    menu->infoPanel = Make("info");
    menu->quitPanel = Make("quit");
    menu->quitPanel->SetActive(false);
    title->SetActive(true);
    RunGameFrame(0.02);

    const std::pair<void (MainMenu::*)(), bool> steps[] = {
        {&MainMenu::OpenInfo, false},     {&MainMenu::CloseInfo, true},     {&MainMenu::OpenInfo, false},
        {&MainMenu::ShowMainPanel, true}, {&MainMenu::OpenInfo, false},     {&MainMenu::CloseOptions, true},
        {&MainMenu::OpenInfo, false},     {&MainMenu::OnNoticeDismissed, true}};
    for (size_t step = 0; step < std::size(steps); ++step)
    {
        (menu->*steps[step].first)();
        EXPECT_EQ(steps[step].second, screen->get_PanelAllowed()) << "step " << step;
    }

    // The dialog withdraws it only when it opens, which it does with flag D alone.
    m_Settings->settings->flagD = false;
    menu->OpenDialog();
    EXPECT_TRUE(screen->get_PanelAllowed()) << "no dialog without flag D";
    m_Settings->settings->flagD = true;
    menu->OpenDialog();
    EXPECT_FALSE(screen->get_PanelAllowed()) << "the dialog covers the title";
}

// The screens that let the overlay in: the title only while its probe object is in the
// interface camera's view, the selection screens and the level result; no others.
TEST_F(CloudScreenTest, TheOverlayIsAllowedOverTheSelectionScreensAndTheBareTitleOnly)
{
    int32_t& state = FieldOf<int32_t>(m_Flow, "state");
    for (int32_t s = 0; s <= 12; ++s)
    {
        state = s;
        EXPECT_EQ(s == 2 || s == 3 || s == 8 || s == 9, AdOverlayController::CanShowOverlay()) << "state " << s;
    }

    ZozezEngine::GameObject* cameraObject = Make("interface camera");
    cameraObject->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    cameraObject->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, -10.0F));
    cameraObject->AddComponent<ZozezEngine::Camera>();
    Make(MainMenu::kProbeObject)->AddComponent<ZozezEngine::BoxCollider>();
    ZozezEngine::GameObject* title = Make("menu");
    title->SetActive(false);
    auto* menu = title->AddComponent<MainMenu>();
    menu->mainPanel = Make("main");
    menu->optionsPanel = Make("options");
    menu->optionsPanel->SetActive(false);
    menu->overlayPanel = Make("overlay");
    menu->quitPanel = Make("quit");
    menu->quitPanel->SetActive(false);
    title->SetActive(true);
    RunGameFrame(0.02);
    ASSERT_TRUE(menu->mainPanel->get_activeSelf());
    state = 1;
    EXPECT_TRUE(AdOverlayController::CanShowOverlay()) << "the bare title";
    ZozezEngine::GameObject* popup = Make("pop-up");
    popup->get_transform()->set_position(ZozezEngine::Vector3(0.0F, 0.0F, -5.0F));
    popup->AddComponent<ZozezEngine::BoxCollider>()->set_size(ZozezEngine::Vector3(10.0F, 10.0F, 1.0F));
    RunGameFrame(0.02);
    EXPECT_FALSE(AdOverlayController::CanShowOverlay()) << "a pop-up covers the probe";
    ZozezEngine::Object::DestroyImmediate(popup);
    RunGameFrame(0.02);
    ASSERT_TRUE(AdOverlayController::CanShowOverlay());
    menu->mainPanel->SetActive(false);
    EXPECT_FALSE(AdOverlayController::CanShowOverlay()) << "the title's main panel is away";
    ZozezEngine::Object::DestroyImmediate(title);
    EXPECT_FALSE(AdOverlayController::CanShowOverlay()) << "no title menu";
}

// The service's word drives the overlay: 1 shows it where the screen allows one, with the
// screen's own object hidden until the overlay goes, which lets its picture go; a level's
// scene signal hides it; a word about a named placement is not the overlay's; 0 lets the
// news panel back and ends it.
TEST_F(CloudScreenTest, TheServicesWordShowsTheOverlayOverTheScreenAndEndsIt)
{
    PersistentScreen* persistent = MakePersistent();
    ZozezEngine::GameObject* groups = Make(CloudScreenNames::kHiddenOnGroups);
    ZozezEngine::GameObject* object = Make("overlay");
    auto* panel = object->AddComponent<ModalPanel>();
    object->AddComponent<AdOverlayController>();
    ZozezEngine::GameObject* image = Make(CloudScreenNames::kOverlayImageChild);
    image->get_transform()->set_parent(object->get_transform());
    auto* imageRenderer = image->AddComponent<ZozezEngine::MeshRenderer>();
    imageRenderer->set_sharedMaterial(MakePlainMaterial("overlay picture"));
    ZozezEngine::Texture2D* picture = ZozezEngine::Texture2D::New(8, 8);
    imageRenderer->get_sharedMaterial()->set_mainTexture(picture);
    RunGameFrame(0.02);
    object->SetActive(false);
    int32_t& state = FieldOf<int32_t>(m_Flow, "state");
    const auto word = [](const char* name, int32_t value)
    { CloudServices::OnAdStateChanged(Managed::NewString(name), value); };

    state = 4; // a level: no overlay
    word("", 1);
    EXPECT_FALSE(object->get_activeSelf());
    state = 2;
    word(CloudScreenNames::kOverlayPlacement, 1);
    EXPECT_FALSE(object->get_activeSelf()) << "only the word without a name";
    word("", 1);
    EXPECT_TRUE(object->get_activeSelf());
    EXPECT_FALSE(groups->get_activeSelf()) << "the group screen's object is hidden";
    EXPECT_FALSE(persistent->get_PanelAllowed()) << "the news panel stays away";

    panel->Hide();
    EXPECT_TRUE(groups->get_activeSelf()) << "back with the overlay gone";
    EXPECT_FALSE(IsAlive(picture)) << "the picture is let go";
    word("", 1);
    EXPECT_FALSE(groups->get_activeSelf());
    state = 4;
    Make("signal")->AddComponent<SceneSignal>();
    RunGameFrame(0.02);
    EXPECT_FALSE(object->get_activeSelf()) << "a level's scene signal hides it";
    EXPECT_TRUE(groups->get_activeSelf());

    word("", 0);
    EXPECT_TRUE(persistent->get_PanelAllowed());
    RunGameFrame(0.02);
    EXPECT_FALSE(IsAlive(object));
    EXPECT_EQ(nullptr, AdOverlayController::s_Active);
}

using ConnectPanelFixture::ForgetOnlineCheck;

// Without a main camera to stand in front of, the start raises at its end: the check runs,
// but no background panel is made or shown.
TEST_F(CloudScreenTest, AConnectionPanelWithoutAMainCameraMakesNoBackgroundPanel)
{
    ForgetOnlineCheck();
    CloudServices::serverAddress = nullptr;
    LogCapture log;
    ServiceConnectPanel* panel =
        ConnectPanelFixture::MakeStartedPanel([this](const char* name) { return Make(name); }, false);
    EXPECT_NE(panel->check, nullptr);
    EXPECT_FALSE(ZozezEngine::IsAlive(panel->backgroundPanel));
    EXPECT_TRUE(log.Contains("NullReferenceException"));
}

TEST_F(CloudScreenTest, TheConnectionPanelWithoutACloudAddressIsOfflineAlsoAfterARetry)
{
    // Without a cloud address the check answers offline at once.
    ForgetOnlineCheck();
    CloudServices::serverAddress = nullptr;

    ServiceConnectPanel* panel = ConnectPanelFixture::MakeStartedPanel([this](const char* name) { return Make(name); });
    ASSERT_NE(panel->check, nullptr);
    ASSERT_TRUE(ZozezEngine::IsAlive(panel->backgroundPanel));
    const ZozezEngine::Vector3 at = panel->backgroundPanel->get_transform()->get_position();
    EXPECT_EQ((std::array<float, 3>{at.x, at.y, at.z}), (std::array<float, 3>{2.0F, 3.0F, -9.0F}))
        << "a unit in front of the main camera";
    auto until = [](const std::function<bool()>& done)
    {
        for (int i = 0; i < 2000 && !done(); ++i)
        {
            RunGameFrame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    };
    ASSERT_TRUE(until([panel] { return !panel->checking; }));
    EXPECT_FALSE(panel->connected);
    EXPECT_TRUE(panel->offlineObject->get_activeSelf());
    EXPECT_FALSE(panel->contentObject->get_activeSelf());
    EXPECT_EQ(Utf8(panel->secondaryButton->get_MethodName()), "OnButton");
    // The button offline shows the background panel again instead of checking.
    panel->backgroundPanel->get_gameObject()->SetActive(false);
    panel->OnButton();
    EXPECT_TRUE(panel->backgroundPanel->get_gameObject()->get_activeSelf());

    // Without services a retry checks again (answered at once) and stays offline.
    panel->offlineObject->SetActive(false);
    panel->Retry();
    EXPECT_FALSE(panel->checking);
    EXPECT_FALSE(panel->connected);
    EXPECT_TRUE(panel->offlineObject->get_activeSelf());
    CloudServices::serverAddress = nullptr;
    ForgetOnlineCheck();
}
// While checking the dots count up in 0.6 s steps; the finished check reports false to the
// done callback; closing the panel cancels the check once, after which the dots hide; a
// destroyed panel leaves the check without its callbacks.
TEST_F(CloudScreenTest, TheConnectionPanelsDotsCountWhileCheckingAndClosingCancelsTheCheckOnce)
{
    ForgetOnlineCheck();
    CloudServices::serverAddress = nullptr;
    ServiceConnectPanel* panel = ConnectPanelFixture::MakeStartedPanel([this](const char* name) { return Make(name); });
    for (int i = 0; i < 2000 && panel->checking; ++i)
    {
        RunGameFrame(0.02);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_FALSE(panel->checking);

    auto* listener = Make("listener")->AddComponent<EventListener>();
    panel->doneCallback = static_cast<BoolHandler*>(Managed::CreateDelegate(
        Managed::ClassOf<BoolHandler>(), listener, Managed::FindMethod(Managed::ClassOf<EventListener>(), "OnDone", 1, 0)));
    Heard().clear();
    panel->Retry(); // the last answer is reused: offline at once
    EXPECT_EQ(std::vector<std::string>{"done false"}, Heard());

    // Connected, the button asks the online check again (its answer ends the check) and leaves
    // the background panel alone.
    panel->ShowConnected();
    EXPECT_TRUE(panel->connected);
    EXPECT_TRUE(panel->contentObject->get_activeSelf());
    EXPECT_TRUE(panel->statusText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->dotsText->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(panel->offlineObject->get_activeSelf());
    EXPECT_EQ(Utf8(panel->primaryButton->get_MethodName()), "OnButton");
    panel->backgroundPanel->get_gameObject()->SetActive(false);
    Heard().clear();
    panel->OnButton();
    for (int i = 0; i < 200 && Heard().empty(); ++i)
        RunGameFrame(0.02);
    EXPECT_EQ(std::vector<std::string>{"done false"}, Heard());
    EXPECT_FALSE(panel->backgroundPanel->get_gameObject()->get_activeSelf());

    // Checking again, neither button does anything until the check answers.
    panel->secondaryButton->Set(panel, Managed::NewString("OnButton"));
    panel->ShowChecking();
    EXPECT_FALSE(panel->primaryButton->IsValid());
    EXPECT_FALSE(panel->secondaryButton->IsValid());
    EXPECT_FALSE(panel->statusText->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(panel->contentObject->get_activeSelf());
    const auto dots = [panel] { return Utf8(panel->dotsText->get_text()); };
    // Frames of 0.31 s: each text stands for two frames (0.6 s), then the next.
    std::vector<std::string> shown{dots()};
    for (int frame = 0; frame < 8; ++frame)
    {
        RunGameFrame(0.31);
        shown.push_back(dots());
    }
    EXPECT_EQ((std::vector<std::string>{"", "", ".", ".", "..", "..", "...", "...", "."}), shown);

    panel->OnPanelClosed();
    EXPECT_FALSE(panel->checking);
    RunGameFrame(0.31);
    EXPECT_TRUE(panel->dotsText->get_gameObject()->get_activeSelf()) << "hidden at the next step";
    RunGameFrame(0.31);
    EXPECT_FALSE(panel->dotsText->get_gameObject()->get_activeSelf());
    panel->checking = true;
    panel->Cancel();
    EXPECT_TRUE(panel->checking) << "the cancelled check calls the reset once";
    panel->checking = false;

    // Dots switched off while checking end where they are, without hiding: shown again, they
    // keep their last text once the check has ended.
    panel->ShowChecking();
    RunGameFrame(0.31);
    RunGameFrame(0.31);
    ASSERT_EQ(".", dots());
    panel->dotsText->get_gameObject()->SetActive(false);
    RunGameFrame(0.31);
    RunGameFrame(0.31);
    panel->dotsText->get_gameObject()->SetActive(true);
    panel->checking = false;
    for (int frame = 0; frame < 3; ++frame)
        RunGameFrame(0.31);
    EXPECT_EQ(".", dots()) << "no text written while switched off";
    EXPECT_TRUE(panel->dotsText->get_gameObject()->get_activeSelf()) << "the ended dots hide nothing";

    ConnectivityCheck* check = panel->check;
    ZozezEngine::Object::DestroyImmediate(panel->get_gameObject());
    EXPECT_EQ(nullptr, check->onChecking);
    EXPECT_EQ(nullptr, check->onDone);
    CloudServices::serverAddress = nullptr;
    ForgetOnlineCheck();
}
} // namespace ScreenTests

void StartScreensTestPlayer()
{
    StartGameTestPlayer(
        [](Managed::Image* image)
        {
            Managed::RegisterClass<ScreenTests::ClosedCounter>(image);
            Managed::RegisterClass<ScreenTests::SettledRecorder>(image);
            ScreenTests::RegisterScreenTestScripts(image);
        });
}
