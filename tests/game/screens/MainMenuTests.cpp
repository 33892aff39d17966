// The title screen: the back key closes the topmost layer and asks to quit from the bare
// screen, Return quits only while the quit question shows, the service buttons' badge, the
// first-launch gift given once with its item changes logged, the start-up notice's states and
// texts, the overlay's report, the link row laid out again after the gate opens,
// the elements the settings decide, the drawer's opening and closing and the bound button
// re-targeted to a handler, the buttons of the fixed address, the resource panel and the level
// selection; and the prompt dialogs found again by name.

#include "tests/game/screens/ScreenTestSupport.h"

#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "game/hud/ClosingAnimation.h"
#include "game/hud/ConfirmPanel.h"
#include "game/flow/FlowNames.h"
#include "game/flow/ScreenFade.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SharedEvents.h"
#include "game/screens/AutoLayoutRow.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/GatedContent.h"
#include "game/screens/MainMenu.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/sprites/TiledSpritePanel.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/LevelAnalytics.h"
#include "game/levels/PartBoxes.h"
#include "managed/engine/Collider.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/savedata/Localization.h"
#include "game/savedata/MethodBinding.h"
#include "game/screens/MenuButtons.h"
#include "game/screens/VideoChannelScreen.h"
#include "game/screens/PromptDialog.h"
#include "game/screens/PromptDialogs.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/AchievementManager.h"
#include "game/services/AnalyticsLogger.h"
#include "game/services/StartupFlow.h"
#include "game/services/UrlOpener.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Application.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Renderer.h"
#include "platform/recorder/ScriptedRecorder.h"
#include "platform/runtime/ManagedException.h"
#include "platform/uikit/URLOpener.h"
#include "tests/game/FieldOf.h"
#include "tests/game/screens/TestAnimationClip.h"
#include "tests/game/services/ScriptedGameCenter.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace ScreenTests
{
namespace Title
{
using namespace ZozezEngine;

constexpr int32_t kLocal = ProgressTarget::Local;

class MainMenuTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        GetInputManager().SetQuitRequested(false);
    }

    void TearDown() override
    {
        GetInputManager().SetQuitRequested(false);
        ScreenTest::TearDown();
    }

    GameObject* Panel(const char* name, bool active, GameObject* parent = nullptr)
    {
        GameObject* panel = Make(name);
        if (parent != nullptr)
            panel->get_transform()->set_parent(parent->get_transform());
        panel->SetActive(active);
        return panel;
    }

    // A title with every layer; the menu started.
    MainMenu* Open()
    {
        GameObject* object = Make("menu");
        object->SetActive(false);
        auto* menu = object->AddComponent<MainMenu>();
        menu->mainPanel = Panel("main", true);
        menu->optionsPanel = Panel("options prefab", false);
        menu->infoPanel = Panel("info", true);
        menu->extraPanel = Panel("extra prefab", false);
        GameObject* overlay = Panel("overlay prefab", false);
        overlay->AddComponent<ClosingAnimation>();
        menu->overlayPanel = overlay;
        GameObject* quit = Panel("quit", false);
        quit->AddComponent<ConfirmPanel>();
        menu->quitPanel = quit;
        object->SetActive(true);
        RunGameFrame();
        return menu;
    }

    // Which layers are up: "<main><info><options><quit><overlay><extra>" as 1 and 0.
    static std::string Layers(MainMenu* menu)
    {
        std::string shown;
        for (GameObject* layer : {menu->mainPanel, menu->infoPanel, menu->optionsPanel, menu->quitPanel,
                                  menu->overlayPanel, menu->extraPanel})
            shown += IsAlive(layer) && layer->get_activeSelf() ? "1" : "0";
        return shown;
    }
};

TEST_F(MainMenuTest, TheBackKeyClosesTheTopmostLayerAndAsksToQuitFromTheBareScreen)
{
    MainMenu* menu = Open();
    EXPECT_EQ("100000", Layers(menu)) << "the information panel hides at awake, the copies start hidden";

    menu->OpenOptions();
    menu->OpenInfo();
    menu->overlayPanel->SetActive(true);
    menu->extraPanel->SetActive(true);
    // Overlay, information, options, extra panel, then the quit question and its cancel.
    const std::vector<std::string> steps = {"011001", "001001", "100001", "100000", "100100", "100000"};
    menu->mainPanel->SetActive(false);
    EXPECT_EQ("011011", Layers(menu));
    for (const std::string& expected : steps)
    {
        menu->OnKey(27);
        EXPECT_EQ(expected, Layers(menu)) << "after a back key";
    }
}

// The overlay is the menu's copy of its prefab: the back key plays the copy's closing clip and
// the copy stays up until the clip has ended; the prefab is left as it was.
TEST_F(MainMenuTest, TheBackKeyClosesTheOverlaysCopyThroughItsClosingClip)
{
    GameObject* object = Make("menu");
    object->SetActive(false);
    auto* menu = object->AddComponent<MainMenu>();
    menu->mainPanel = Panel("main", true);
    menu->optionsPanel = Panel("options prefab", false);
    GameObject* prefab = Panel("overlay prefab", false);
    prefab->AddComponent<ClosingAnimation>();
    ZozezEngine::AnimationClip* clip = MakeMoveClip(ClosingAnimation::kClosingClip, m_Made);
    auto* animation = prefab->AddComponent<Animation>();
    animation->AddClip(clip, clip->get_name());
    animation->set_playAutomatically(false);
    menu->overlayPanel = prefab;
    object->SetActive(true);
    RunGameFrame();
    GameObject* overlay = menu->overlayPanel;
    ASSERT_NE(prefab, overlay);
    EXPECT_FALSE(overlay->get_activeSelf());

    menu->OpenOverlay();
    ASSERT_TRUE(overlay->get_activeSelf());
    menu->OnKey(27);
    auto* playing = overlay->GetComponent<Animation>();
    EXPECT_TRUE(playing->IsPlaying(Str(ClosingAnimation::kClosingClip)));
    for (int frame = 0; frame < 5; ++frame)
        RunGameFrame(0.1);
    EXPECT_TRUE(overlay->get_activeSelf()) << "up while the clip plays";
    for (int frame = 0; frame < 20 && overlay->get_activeSelf(); ++frame)
        RunGameFrame(0.1);
    EXPECT_FALSE(overlay->get_activeSelf()) << "gone once the clip has ended";
    EXPECT_FALSE(animation->get_isPlaying()) << "the prefab's own clip never played";
}

// The options and overlay prefabs are the title's own: a menu without one raises where it
// copies it, the overlay's at awake and the options' at start, as a copy of nothing raises.
TEST_F(MainMenuTest, AMenuWithoutItsOverlayOrOptionsPrefabRaisesWhereItCopiesIt)
{
    const struct
    {
        bool overlay;
        bool options;
        bool overlayCopied;
    } cases[] = {{false, true, false}, {true, false, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.overlay ? "no options prefab" : "no overlay prefab");
        GameObject* object = Make("menu");
        object->SetActive(false);
        auto* menu = object->AddComponent<MainMenu>();
        menu->mainPanel = Panel("main", true);
        GameObject* overlay = c.overlay ? Panel("overlay prefab", false) : nullptr;
        menu->overlayPanel = overlay;
        menu->optionsPanel = c.options ? Panel("options prefab", false) : nullptr;
        LogCapture log;
        object->SetActive(true);
        RunGameFrame();
        EXPECT_TRUE(log.Contains("ArgumentException")) << log.Text();
        EXPECT_TRUE(log.Contains("The object you want to instantiate is null.")) << log.Text();
        EXPECT_EQ(c.overlayCopied, IsAlive(menu->overlayPanel) && menu->overlayPanel != overlay);
        object->SetActive(false);
    }
}

TEST_F(MainMenuTest, ReturnQuitsOnlyWhileTheQuitQuestionShows)
{
    MainMenu* menu = Open();
    menu->OnKey(13);
    EXPECT_FALSE(GetInputManager().IsQuitRequested());
    menu->OnKey(27);
    ASSERT_TRUE(menu->quitPanel->get_activeSelf());
    menu->OnKey(13);
    EXPECT_TRUE(GetInputManager().IsQuitRequested());
    menu->OnKey(42);
}

// The quit question is the bare title's back key step: a title without its panel fails there
// and changes no layer.
TEST_F(MainMenuTest, TheBackKeyOnATitleWithoutItsQuitPanelFails)
{
    MainMenu* menu = Open();
    menu->quitPanel = nullptr;
    EXPECT_THROW(menu->OnKey(27), Managed::ManagedException);
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
}

// The drawer and its button play their clips forwards from the start to open and backwards
// from the end to close; a toggle while the drawer still moves is ignored.
TEST_F(MainMenuTest, TheDrawerOpensForwardsClosesBackwardsAndIgnoresTogglesWhileItMoves)
{
    MainMenu* menu = Open();
    auto animated = [this](const char* object, const char* clipName)
    {
        ZozezEngine::AnimationClip* clip = MakeMoveClip(clipName, m_Made);
        auto* animation = Make(object)->AddComponent<Animation>();
        animation->AddClip(clip, clip->get_name());
        animation->set_playAutomatically(false);
        return animation;
    };
    const std::pair<Animation*, const char*> both[] = {
        {animated(MainMenu::kDrawerObject, MainMenu::kDrawerClip), MainMenu::kDrawerClip},
        {animated(MainMenu::kDrawerButtonObject, MainMenu::kDrawerButtonClip), MainMenu::kDrawerButtonClip}};
    auto time = [](const std::pair<Animation*, const char*>& played)
    { return played.first->get_Item(Str(played.second))->get_time(); };

    auto run = [this](int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
            RunGameFrame(0.1);
    };
    menu->ToggleDrawer();
    EXPECT_TRUE(menu->drawerOpen);
    run(5);
    for (const auto& played : both)
    {
        EXPECT_TRUE(played.first->get_isPlaying()) << played.second;
        EXPECT_NEAR(0.5F, time(played), 0.01F) << played.second << ": forwards from the start";
    }
    menu->ToggleDrawer();
    EXPECT_TRUE(menu->drawerOpen) << "ignored while the drawer moves";

    run(20);
    ASSERT_FALSE(both[0].first->get_isPlaying());
    menu->ToggleDrawer();
    EXPECT_FALSE(menu->drawerOpen);
    run(5);
    for (const auto& played : both)
    {
        EXPECT_TRUE(played.first->get_isPlaying()) << played.second;
        const float length = played.first->get_Item(Str(played.second))->get_length();
        EXPECT_NEAR(length - 0.5F, time(played), 0.01F) << played.second << ": backwards from the end";
    }
}

// After the link row is rebuilt the drawer starts closed: its hinge upright, its own and its
// slide's animations stopped and rewound.
TEST_F(MainMenuTest, ResettingTheDrawerClosesItAndRewindsItsAnimations)
{
    MainMenu* menu = Open();
    menu->ResetDrawer();
    EXPECT_FALSE(menu->drawerOpen) << "no drawer: nothing happens";

    menu->drawer = Panel("drawer", true);
    GameObject* slide = Panel(MainMenu::kDrawerChild, true, menu->drawer);
    GameObject* hinge = Panel(MainMenu::kDrawerGrandchild, true, slide);
    hinge->get_transform()->set_localRotation(Quaternion::Euler(0.0F, 0.0F, 40.0F));
    Animation* animations[2] = {};
    GameObject* animated[2] = {menu->drawer, slide};
    for (int i = 0; i < 2; ++i)
    {
        ZozezEngine::AnimationClip* clip = MakeMoveClip(i == 0 ? "drawer move" : "slide move", m_Made);
        animations[i] = animated[i]->AddComponent<Animation>();
        animations[i]->AddClip(clip, clip->get_name());
        animations[i]->set_clip(clip);
        animations[i]->set_playAutomatically(false);
        animations[i]->Play();
    }
    menu->drawerOpen = true;
    for (int frame = 0; frame < 5; ++frame)
        RunGameFrame(0.1);

    menu->ResetDrawer();
    EXPECT_FALSE(menu->drawerOpen);
    EXPECT_NEAR(1.0F, std::abs(Quaternion::Dot(Quaternion::get_identity(), hinge->get_transform()->get_localRotation())),
                1e-6F);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FALSE(animations[i]->get_isPlaying()) << i;
        EXPECT_FLOAT_EQ(0.0F, animations[i]->get_Item(animations[i]->get_clip()->get_name())->get_time()) << i;
    }
}

// The extra panel and the dialog are for flag D only; the dialog also waits while either of
// the two busy animations plays, and otherwise takes the main panel away.
TEST_F(MainMenuTest, TheExtraPanelAndTheDialogOpenOnlyWithFlagDAndTheDialogWaitsForTheBusyAnimations)
{
    MainMenu* menu = Open();
    ZozezEngine::AnimationClip* clip = MakeMoveClip("busy", m_Made);
    auto* busy = Make(MainMenu::kBusyObjectB)->AddComponent<Animation>();
    busy->AddClip(clip, clip->get_name());
    busy->set_clip(clip);
    busy->set_playAutomatically(false);

    m_Settings->settings->flagD = false;
    menu->OpenExtra();
    menu->OpenDialog();
    EXPECT_EQ("100000", Layers(menu)) << "without flag D nothing opens";

    m_Settings->settings->flagD = true;
    busy->Play();
    menu->OpenDialog();
    EXPECT_EQ("100000", Layers(menu)) << "the dialog waits while the busy animation plays";
    busy->Stop();
    menu->OpenDialog();
    EXPECT_EQ("000000", Layers(menu)) << "the dialog takes the main panel away";
    menu->ShowMainPanel();
    menu->OpenExtra();
    EXPECT_EQ("110001", Layers(menu)) << "the extra panel opens with the information panel";
}

TEST_F(MainMenuTest, TheBadgeShowsTheCountWideEnoughAndHidesAtZero)
{
    MainMenu* menu = Open();
    GameObject* button = Panel(MainMenu::kServiceButtonA, true, Panel("row", true, menu->mainPanel));
    GameObject* badge = Panel(MainMenu::kBadgeChild, true, button);
    TextMesh* count = Panel(MainMenu::kBadgeLabel, true, badge)->AddComponent<TextMesh>();
    TextMesh* shadow = Panel(MainMenu::kBadgeShadow, true, badge)->AddComponent<TextMesh>();
    // The background's panel rebuilds with its stored sprite when its columns change.
    GameObject* backgroundObject = Panel(MainMenu::kBadgeBackground, true, badge);
    backgroundObject->AddComponent<MeshlessSpriteQuad>();
    auto* background = backgroundObject->AddComponent<TiledSpritePanel>();
    background->sprite = AtlasSprite::New();
    background->sprite->width = 90;
    background->sprite->height = 60;
    const struct
    {
        int32_t count;
        bool shown;
        int32_t columns;
    } cases[] = {{5, true, 2}, {0, false, 2}, {123, true, 3}, {12345, true, 4}, {99, true, 2}};
    for (const auto& c : cases)
    {
        menu->ShowBadgeCount(c.count);
        EXPECT_EQ(c.shown, badge->get_activeSelf()) << c.count;
        EXPECT_EQ(std::to_string(c.count), Utf8(count->get_text()));
        EXPECT_EQ(std::to_string(c.count), Utf8(shadow->get_text()));
        EXPECT_EQ(c.columns, background->get_Columns()) << c.count;
        EXPECT_EQ(c.columns * 30, background->builtWidth) << c.count;
    }
}

// The settings decide the title's optional elements when it wakes and starts: the news marker
// shows only with flag D while the news are unseen, the gated element exactly with flag D,
// and the distribution badge goes for the first store text, or the second one with flag E.
// Without cloud services the row's two service buttons are hidden.
TEST_F(MainMenuTest, TheSettingsDecideTheTitlesMarkerGatedElementBadgeAndServiceButtons)
{
    const struct
    {
        bool flagD;
        bool newsSeen;
        const char* textA;
        bool flagE;
        bool marker;
        bool gated;
        bool badge;
    } cases[] = {{false, false, "other", false, false, false, true},
                 {true, false, MainMenu::kDistributionTextA, false, true, true, false},
                 {true, true, MainMenu::kDistributionTextB, true, false, true, false},
                 {true, false, MainMenu::kDistributionTextB, false, true, true, true}};
    GameObject* gated = Make(MainMenu::kGatedObject);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.textA);
        m_Settings->settings->flagD = c.flagD;
        m_Settings->settings->flagE = c.flagE;
        m_Settings->settings->textOptionA = Str(c.textA);
        GameProgress::SetNamedFlag(Str(MainMenu::kNewsSeenFlag), c.newsSeen);
        gated->SetActive(true);
        GameObject* badge = Make(MainMenu::kDistributionElement);

        GameObject* object = Make("menu");
        object->SetActive(false);
        auto* menu = object->AddComponent<MainMenu>();
        menu->mainPanel = Panel("main", true);
        GameObject* row = Panel(MainMenu::kButtonRow, true, Panel("buttons", true, menu->mainPanel));
        GameObject* services[] = {Panel(MainMenu::kServiceButtonA, true, row), Panel(MainMenu::kServiceButtonB, true, row)};
        menu->optionsPanel = Panel("options prefab", false);
        menu->overlayPanel = Panel("overlay prefab", false);
        menu->quitPanel = Panel("quit", false);
        menu->newsMarker = Panel("news marker", true);
        object->SetActive(true);
        RunGameFrame();

        EXPECT_EQ(c.marker, menu->newsMarker->get_activeSelf());
        EXPECT_EQ(c.gated, gated->get_activeSelf());
        EXPECT_EQ(c.badge, IsAlive(badge));
        for (GameObject* service : services)
            EXPECT_FALSE(service->get_activeSelf()) << "no cloud services";
        if (IsAlive(badge))
            ZozezEngine::Object::DestroyImmediate(badge, false);
        object->SetActive(false);
    }
}

TEST_F(MainMenuTest, TheFirstLaunchGiftIsGivenOnce)
{
    // The key is the identifier the item's collectible carries, not the prefab's name.
    m_Data->itemPrefabs = GameData::PrefabList::New();
    for (const char* item : {"Magnet", "Fan", "Spare"})
    {
        GameObject* prefab = Make((std::string(item) + " prefab").c_str());
        prefab->AddComponent<LevelCollectible>()->collectibleIdentifier = Str(item);
        m_Data->itemPrefabs->Add(prefab);
    }
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string log = MakeTestTempDir("title-gift") + "/events.jsonl";
    logger->logPath = Str(log.c_str());
    m_Settings->settings->analyticsEnabled = true;
    Open();
    EXPECT_EQ(1, GameProgress::GetItemCount(Str("Magnet")));
    EXPECT_EQ(1, GameProgress::GetItemCount(Str("Fan")));
    EXPECT_EQ(0, GameProgress::GetItemCount(Str("Magnet prefab")));
    EXPECT_EQ(0, GameProgress::GetItemCount(Str("Spare")));
    // Each gift is an item change from the gift's source, followed by the counters.
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(4U, lines.size());
    for (size_t i = 0; i < 2; ++i)
    {
        const std::string& change = lines[2 * i];
        EXPECT_NE(std::string::npos, change.find(LevelAnalytics::kResourceEvent)) << change;
        EXPECT_NE(std::string::npos, change.find(std::string("\"label1\":\"") + (i == 0 ? "Magnet" : "Fan") + "\""))
            << change;
        EXPECT_NE(std::string::npos, change.find(std::string("\"text\":\"") + MainMenu::kGiftSource + "\"")) << change;
        EXPECT_NE(std::string::npos, change.find("\"amount\":\"1\"")) << change;
        EXPECT_NE(std::string::npos, lines[2 * i + 1].find(LevelAnalytics::kCountersEvent));
    }
    m_Settings->settings->analyticsEnabled = false;
    Open();
    EXPECT_EQ(1, GameProgress::GetItemCount(Str("Magnet"))) << "a second start finds the gift given";
}

TEST_F(MainMenuTest, TheChannelButtonsOpenTheHoldersChannelResumingOnClose)
{
    MainMenu* menu = Open();
    menu->OpenVideoChannel();
    menu->videoChannelHolder = Panel("channel holder", false);
    auto* channel = menu->videoChannelHolder->AddComponent<VideoChannelScreen>();
    const struct
    {
        void (MainMenu::*open)();
        const char* placement;
    } cases[] = {{&MainMenu::OpenVideoChannel, ""}, {&MainMenu::OpenVideoChannelPlacement, CloudScreenNames::kChannelPlacement}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        channel->resumeOnClose = false;
        (menu->*c.open)();
        EXPECT_TRUE(menu->videoChannelHolder->get_activeSelf());
        EXPECT_TRUE(channel->resumeOnClose);
        EXPECT_EQ(c.placement, Utf8(channel->placement));
        channel->Close();
        EXPECT_FALSE(menu->videoChannelHolder->get_activeSelf());
    }
}

TEST_F(MainMenuTest, TheStartupNoticeFollowsItsStateAndShowsStateOneOncePerChannel)
{
    GameObject* prefab = Make("prompt prefab");
    prefab->AddComponent<PromptDialog>();
    GetResourceManager()->AddResource("dialogs/promptdialog", prefab->GetInstanceID());
    auto noticeShown = [&]
    {
        GameObject* notice = GameObject::Find(Str(MainMenu::kNoticeDialog));
        const bool shown = IsAlive(notice);
        if (shown)
            m_Made.push_back(notice->GetInstanceID()), notice->set_name(Str("old notice")), notice->SetActive(false);
        return shown;
    };
    const bool online =
        Application::get_internetReachability() != NetworkReachability::NotReachable;
    for (int32_t state : {-1, 0})
    {
        GameProgress::SetInt(StartupFlow::get_NoticeStateKey(), state, kLocal);
        Open();
        EXPECT_FALSE(noticeShown()) << state;
    }
    GameProgress::SetInt(StartupFlow::get_NoticeStateKey(), 1, kLocal);
    Open();
    EXPECT_EQ(online, noticeShown());
    EXPECT_TRUE(GameProgress::HasKey(StartupFlow::NoticeFlagKey(m_Settings->get_TextOptionB()), kLocal, nullptr))
        << "the channel's flag is written with or without a connection";
    Open();
    EXPECT_FALSE(noticeShown()) << "state 1 shows once";
    GameProgress::SetInt(StartupFlow::get_NoticeStateKey(), 2, kLocal);
    Open();
    EXPECT_EQ(online, noticeShown());
    Open();
    EXPECT_EQ(online, noticeShown()) << "the update notices show at every start";
}

// With a connection the notice carries the text of its state: one for 2, one for 3 and a
// third for any other; a reset notice state shows nothing at the next start.
TEST_F(MainMenuTest, TheStartupNoticeSaysWhatItsStateAsksAndAResetStateShowsNone)
{
    ASSERT_NE(NetworkReachability::NotReachable, Application::get_internetReachability())
        << "the notice needs a connection";
    GameObject* prefab = Make("prompt prefab");
    prefab->AddComponent<PromptDialog>();
    Panel(PromptDialog::kTextChild, true, prefab)->AddComponent<TextMesh>();
    GetResourceManager()->AddResource("dialogs/promptdialog", prefab->GetInstanceID());
    // The notice's text, the dialog put aside so that the next start makes a new one.
    auto noticeText = [&]() -> std::string
    {
        GameObject* notice = GameObject::Find(Str(MainMenu::kNoticeDialog));
        if (!IsAlive(notice))
            return "none";
        m_Made.push_back(notice->GetInstanceID());
        notice->set_name(Str("old notice"));
        notice->SetActive(false);
        Transform* label = notice->get_transform()->Find(Str(PromptDialog::kTextChild));
        return IsAlive(label) ? Utf8(label->GetComponent<TextMesh>()->get_text()) : "no label";
    };
    const struct
    {
        int32_t state;
        const char* text;
    } cases[] = {{2, MainMenu::kNoticeUpdate},
                 {3, MainMenu::kNoticeRequired},
                 {4, MainMenu::kNoticeGeneral},
                 {1, MainMenu::kNoticeGeneral}};
    for (const auto& c : cases)
    {
        GameProgress::SetInt(StartupFlow::get_NoticeStateKey(), c.state, kLocal);
        Open();
        EXPECT_EQ(c.text, noticeText()) << c.state;
    }
    GameProgress::SetInt(StartupFlow::get_NoticeStateKey(), 2, kLocal);
    Open()->ResetNotice();
    EXPECT_EQ(MainMenu::kNoticeUpdate, noticeText());
    EXPECT_FALSE(GameProgress::HasKey(StartupFlow::get_NoticeStateKey(), kLocal, nullptr));
    Open();
    EXPECT_EQ("none", noticeText()) << "no state, no notice";
}

// The overlay button reports the settings' text A under its parameter before the overlay shows.
TEST_F(MainMenuTest, TheOverlayButtonReportsTheSettingsTextAndShowsTheOverlay)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string log = MakeTestTempDir("title-overlay") + "/events.jsonl";
    logger->logPath = Str(log.c_str());
    m_Settings->settings->analyticsEnabled = true;
    m_Settings->settings->textOptionA = Str("store-x");
    MainMenu* menu = Open();
    menu->OpenOverlay();
    EXPECT_TRUE(menu->overlayPanel->get_activeSelf());
    std::vector<std::string> overlayLines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(std::string("\"") + MainMenu::kOverlayEvent + "\"") != std::string::npos)
            overlayLines.push_back(line);
    ASSERT_EQ(1U, overlayLines.size());
    EXPECT_NE(std::string::npos,
              overlayLines[0].find(std::string("\"") + MainMenu::kOverlayParameter + "\":\"store-x\""))
        << overlayLines[0];
    m_Settings->settings->analyticsEnabled = false;
}

// Play, the dialog and the replay each report their own event, the dialog also while it
// waits for a busy animation; with analytics off nothing is reported.
TEST_F(MainMenuTest, PlayTheDialogAndTheReplayReportTheirEventsOnlyWithAnalyticsOn)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string log = MakeTestTempDir("title-events") + "/events.jsonl";
    logger->logPath = Str(log.c_str());
    m_Settings->settings->flagD = true;
    ZozezEngine::AnimationClip* clip = MakeMoveClip("busy", m_Made);
    auto* busy = Make(MainMenu::kBusyObjectA)->AddComponent<Animation>();
    busy->AddClip(clip, clip->get_name());
    busy->set_clip(clip);
    busy->set_playAutomatically(false);
    MainMenu* menu = Open();
    const auto reported = [&log](const char* event)
    {
        int lines = 0;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            lines += line.find(std::string("\"") + event + "\"") != std::string::npos ? 1 : 0;
        return lines;
    };
    const auto pressAll = [&]
    {
        menu->OnPlay();
        m_Loading->StopAllCoroutines();
        menu->OnReplay();
        busy->Play();
        menu->OpenDialog();
        busy->Stop();
        menu->OpenDialog();
        menu->ShowMainPanel();
    };

    m_Settings->settings->analyticsEnabled = false;
    pressAll();
    m_Settings->settings->analyticsEnabled = true;
    pressAll();
    m_Settings->settings->analyticsEnabled = false;
    EXPECT_EQ(1, reported(MainMenu::kPlayEvent));
    EXPECT_EQ(1, reported(MainMenu::kReplayEvent));
    EXPECT_EQ(2, reported(MainMenu::kDialogEvent)) << "also while the busy animation plays";
}

// Opening the gate from the title lays its link row out again once the content reloaded, and
// only for that opening.
TEST_F(MainMenuTest, UnlockingTheGateRelaysTheLinkRowOnceAfterTheReload)
{
    MainMenu* menu = Open();
    GameObject* rowObject = Make(MainMenu::kLayoutRowObject);
    auto* row = rowObject->AddComponent<AutoLayoutRow>();
    row->spacing = 2.0F;
    GameObject* first = Panel("first link", true, rowObject);
    GameObject* second = Panel("second link", true, rowObject);
    RunGameFrame();
    ASSERT_FLOAT_EQ(-1.0F, first->get_transform()->get_localPosition().x) << "laid out at start";
    second->SetActive(false);
    menu->UnlockAndReload();
    EXPECT_TRUE(GatedContent::get_IsOpen());
    EXPECT_FLOAT_EQ(0.0F, first->get_transform()->get_localPosition().x) << "the row closed up after the reload";
    second->SetActive(true);
    GatedContent::OpenAndReload();
    EXPECT_FLOAT_EQ(0.0F, first->get_transform()->get_localPosition().x) << "the title stopped listening";
}

TEST_F(MainMenuTest, PromptDialogsAreMadeOnceAndFoundAgainByName)
{
    GameObject* prefab = Make("prompt prefab");
    GameObject* second = Make(PromptDialogs::kSecondButton);
    second->get_transform()->set_parent(prefab->get_transform());
    GameObject* text = Make(PromptDialog::kTextChild);
    text->AddComponent<TextMesh>();
    text->get_transform()->set_parent(prefab->get_transform());
    prefab->AddComponent<PromptDialog>();
    GetResourceManager()->AddResource("dialogs/promptdialog", prefab->GetInstanceID());
    auto* listener = Make("listener")->AddComponent<EventListener>();
    auto action = [listener](const char* method)
    { return ScreenUtil::MethodDelegate<PanelCallback>(listener, method, 0); };
    auto shownText = [](GameObject* dialog)
    { return Utf8(dialog->get_transform()->Find(Str(PromptDialog::kTextChild))->GetComponent<TextMesh>()->get_text()); };

    GameObject* dialog = PromptDialogs::ShowNotice(1, Str("Notice"), Str("TEXT"), action("OnPrimary"), nullptr);
    m_Made.push_back(dialog->GetInstanceID());
    EXPECT_EQ("Notice", Utf8(dialog->get_name()));
    EXPECT_EQ("TEXT", shownText(dialog));
    EXPECT_FLOAT_EQ(-98.5F, dialog->get_transform()->get_position().z) << "1.5 in front of the camera";
    EXPECT_FALSE(dialog->GetComponent<PromptDialog>()->get_UsesSecondLabels()) << "kind 1 sends no message";
    GameObject* again =
        PromptDialogs::ShowNotice(3, Str("Notice"), Str("OTHER"), action("OnPrimary"), action("OnSecondary"));
    EXPECT_EQ(dialog, again) << "one dialog per name";
    EXPECT_TRUE(again->get_activeSelf());
    EXPECT_EQ("TEXT", shownText(again)) << "the text is not sent again";
    EXPECT_TRUE(again->GetComponent<PromptDialog>()->get_UsesSecondLabels());
    EXPECT_FALSE(again->get_transform()->Find(Str(PromptDialogs::kSecondButton))->get_gameObject()->get_activeSelf())
        << "kind 3 hides the second button";
    again->GetComponent<PromptDialog>()->OnPrimary();
    again->GetComponent<PromptDialog>()->OnSecondary();
    EXPECT_EQ((std::vector<std::string>{"action primary"}), Heard()) << "only the first call's actions";

    // Each kind on a new dialog: 2 switches to the second labels, 3 also hides the second
    // button, any other kind does neither.
    const struct
    {
        int32_t kind;
        bool secondLabels;
        bool secondButton;
    } kinds[] = {{0, false, true}, {1, false, true}, {2, true, true}, {3, true, false}, {4, false, true}};
    for (const auto& k : kinds)
    {
        GameObject* made = PromptDialogs::ShowNotice(k.kind, Str(("Kind " + std::to_string(k.kind)).c_str()),
                                                     Str("TEXT"), nullptr, nullptr);
        m_Made.push_back(made->GetInstanceID());
        EXPECT_EQ(k.secondLabels, made->GetComponent<PromptDialog>()->get_UsesSecondLabels()) << k.kind;
        EXPECT_EQ(k.secondButton,
                  made->get_transform()->Find(Str(PromptDialogs::kSecondButton))->get_gameObject()->get_activeSelf())
            << k.kind;
    }
}
TEST_F(MainMenuTest, TheBackKeyClosesAMessagePanelAndItsCloseIsHeardOnceWithTheLockGiven)
{
    GameObject* object = Make("message");
    object->SetActive(false);
    auto* panel = object->AddComponent<MessagePanel>();
    // A listener on the panel itself tells whether the panel was hidden when closed arrived.
    auto* listener = object->AddComponent<EventListener>();
    panel->add_Closed(ScreenUtil::MethodDelegate<PanelCallback>(listener, "OnActiveState", 0));
    const bool lockedBefore = InputLock::get_IsLocked();
    object->SetActive(true);
    EXPECT_TRUE(InputLock::get_IsLocked()) << "the panel holds the lock while shown";
    SharedEvents::RaiseFirst(13);
    EXPECT_TRUE(object->get_activeSelf()) << "only the back key closes it";
    SharedEvents::RaiseFirst(27);
    EXPECT_FALSE(object->get_activeSelf());
    EXPECT_EQ(lockedBefore, InputLock::get_IsLocked());
    EXPECT_EQ((std::vector<std::string>{"active message false"}), Heard()) << "closed comes after the panel hid";
    SharedEvents::RaiseFirst(27);
    EXPECT_EQ(1u, Heard().size()) << "a hidden panel no longer hears the key";
}
// A message panel is made once per name in front of the camera; found again, it keeps its
// text and its first close callback.
TEST_F(MainMenuTest, MessagePanelsAreMadeOnceAndFoundAgainUnchanged)
{
    GameObject* prefab = Make("message prefab");
    GameObject* label = MessageLabel(prefab);
    prefab->AddComponent<MessagePanel>()->label = label;
    GetResourceManager()->AddResource("dialogs/messagepanel", prefab->GetInstanceID());
    auto* listener = Make("listener")->AddComponent<EventListener>();
    auto action = [listener](const char* method)
    { return ScreenUtil::MethodDelegate<PanelCallback>(listener, method, 0); };
    auto shownText = [](GameObject* panel)
    { return Utf8(panel->GetComponent<MessagePanel>()->label->GetComponent<TextMesh>()->get_text()); };

    GameObject* panel = PromptDialogs::ShowMessage(Str("Message"), Str("FIRST"), action("OnPrimary"));
    m_Made.push_back(panel->GetInstanceID());
    EXPECT_EQ("Message", Utf8(panel->get_name()));
    EXPECT_EQ("FIRST", shownText(panel));
    EXPECT_FLOAT_EQ(-98.5F, panel->get_transform()->get_position().z) << "1.5 in front of the camera";
    GameObject* again = PromptDialogs::ShowMessage(Str("Message"), Str("SECOND"), action("OnSecondary"));
    EXPECT_EQ(panel, again);
    EXPECT_EQ("FIRST", shownText(again)) << "a panel found by name is not sent the text";
    again->GetComponent<MessagePanel>()->Close();
    EXPECT_EQ((std::vector<std::string>{"action primary"}), Heard()) << "only the first call's callback";

    // The message is a text key: the label shows its translation.
    Singleton<Localization>::instance->LoadLanguageFrom(
        Localization::ParseDocument(Str("<Localization><Languages><en/></Languages>"
                                        "<Entry><Key>GREETING</Key><en>Hello</en></Entry></Localization>")),
        Str("en"));
    GameObject* greeting = PromptDialogs::ShowMessage(Str("Greeting"), Str("GREETING"), nullptr);
    m_Made.push_back(greeting->GetInstanceID());
    EXPECT_EQ("Hello", shownText(greeting));


    // A label without its text mesh or its localised text, or none, cannot take a text.
    GameObject* plain = Make("plain label");
    plain->AddComponent<TextMesh>();
    MessagePanel* bare = Make("bare panel")->AddComponent<MessagePanel>();
    for (GameObject* broken : {Make("empty label"), plain, static_cast<GameObject*>(nullptr)})
    {
        bare->label = broken;
        EXPECT_EQ(0u, RaisedBy([&] { bare->SetText(Str("THIRD")); }).rfind("System.NullReferenceException", 0))
            << (broken != nullptr ? Utf8(broken->get_name()) : "no label");
    }
}

TEST_F(MainMenuTest, TheSpawnedAchievementsButtonCallsTheTitlesHandlerAndWaitsForTheSignIn)
{
    MainMenu* menu = Open();
    // The title's own object name (the shipped title scene's is checked with the link buttons).
    menu->get_gameObject()->set_name(Str(IntroButtonGroup::kMenuObject));
    GameObject* prefab = Panel("achievements prefab", true);
    prefab->AddComponent<BoxCollider>();
    prefab->AddComponent<MeshRenderer>();
    prefab->AddComponent<WidgetState>();
    GetResourceManager()->AddResource("menubuttons/achievementsbutton", prefab->GetInstanceID());
    GameObject* anchor = Make(MenuButtonSpawner::kAnchor);
    anchor->get_transform()->set_position(Vector3(1.0F, 2.0F, 3.0F));

    Make("spawner")->AddComponent<MenuButtonSpawner>();
    RunGameFrame();
    Transform* spawned = anchor->get_transform()->Find(Str(MainMenu::kAchievementsButton));
    ASSERT_NE(nullptr, spawned);
    m_Made.push_back(spawned->get_gameObject()->GetInstanceID());
    EXPECT_EQ(Vector3(1.0F, 2.0F, 3.5F), spawned->get_position());
    EXPECT_FALSE(spawned->GetComponent<MeshRenderer>()->get_enabled()) << "shown once signed in";
    EXPECT_FALSE(spawned->GetComponent<BoxCollider>()->get_enabled());
    MethodBinding* binding = ScreenUtil::BindingOf(spawned->get_gameObject());
    EXPECT_EQ(menu->get_gameObject(), binding->get_Target());
    EXPECT_TRUE(binding->IsValid()) << "the bound name is a handler of the title";
    EXPECT_EQ(nullptr, anchor->get_transform()->Find(Str(MenuButtonSpawner::kRecordButton)))
        << "no recording button where the kit does not record";

    // Where the kit records, the recording button comes too, under the anchor and unbound.
    Recorder::InstallRecorder(std::make_shared<Recorder::ScriptedRecorder>());
    GameObject* recordPrefab = Panel("record prefab", true);
    recordPrefab->AddComponent<WidgetState>();
    GetResourceManager()->AddResource("menubuttons/recordbutton", recordPrefab->GetInstanceID());
    Make("second spawner")->AddComponent<MenuButtonSpawner>();
    RunGameFrame();
    Recorder::InstallRecorder(nullptr);
    Transform* record = anchor->get_transform()->Find(Str(MenuButtonSpawner::kRecordButton));
    ASSERT_NE(nullptr, record);
    m_Made.push_back(record->get_gameObject()->GetInstanceID());
    EXPECT_EQ(Vector3(1.0F, 2.0F, 3.5F), record->get_position());
    EXPECT_EQ(nullptr, ScreenUtil::BindingOf(record->get_gameObject())->get_Target()) << "no method, no binding";
}
// In the editor the recording button comes whatever the recording kit says.
TEST_F(MainMenuTest, InTheEditorTheSpawnerAddsTheRecordingButtonWithoutAskingTheKit)
{
    GameObject* achievementsPrefab = Panel("achievements prefab", true);
    achievementsPrefab->AddComponent<WidgetState>();
    GetResourceManager()->AddResource("menubuttons/achievementsbutton", achievementsPrefab->GetInstanceID());
    GameObject* recordPrefab = Panel("record prefab", true);
    recordPrefab->AddComponent<WidgetState>();
    GetResourceManager()->AddResource("menubuttons/recordbutton", recordPrefab->GetInstanceID());
    Open()->get_gameObject()->set_name(Str(IntroButtonGroup::kMenuObject));
    GameObject* anchor = Make(MenuButtonSpawner::kAnchor);
    {
        InEditor editor;
        Make("spawner")->AddComponent<MenuButtonSpawner>();
        RunGameFrame();
    }
    for (const char* name : {MainMenu::kAchievementsButton, MenuButtonSpawner::kRecordButton})
    {
        Transform* spawned = anchor->get_transform()->Find(Str(name));
        ASSERT_NE(nullptr, spawned) << name;
        m_Made.push_back(spawned->get_gameObject()->GetInstanceID());
    }
}
// The achievements button follows the sign-in: forced on it shows, else only a signed-in
// player may press it; the highlight plays only when the press state changes and the menu
// asks for it. A sign-in notice of true re-asks the platform rather than forcing the button.
TEST_F(MainMenuTest, TheAchievementsButtonFollowsTheSignInAndHighlightsOnlyAChange)
{
    Make("achievements")->AddComponent<AchievementManager>();
    GameObject* button = Panel(MainMenu::kAchievementsButton, true);
    auto* collider = button->AddComponent<BoxCollider>();
    auto* renderer = button->AddComponent<MeshRenderer>();
    ZozezEngine::AnimationClip* clip = MakeMoveClip("highlight", m_Made);
    auto* highlight = Make(MainMenu::kAchievementsHighlight)->AddComponent<Animation>();
    highlight->AddClip(clip, clip->get_name());
    highlight->set_clip(clip);
    highlight->set_playAutomatically(false);

    MainMenu* menu = Open();
    ASSERT_EQ(button, menu->achievementsButton);
    EXPECT_FALSE(collider->get_enabled()) << "nobody signed in";
    EXPECT_FALSE(renderer->get_enabled());
    EXPECT_FALSE(highlight->get_isPlaying()) << "the menu did not ask for the highlight";

    menu->animateAchievementsChange = true;
    menu->UpdateAchievementsButton(true);
    EXPECT_TRUE(button->get_activeSelf()) << "forced on in build variant 0";
    EXPECT_TRUE(collider->get_enabled());
    EXPECT_TRUE(renderer->get_enabled());
    EXPECT_TRUE(highlight->get_isPlaying()) << "the press state changed";

    highlight->Stop();
    menu->UpdateAchievementsButton(true);
    EXPECT_FALSE(highlight->get_isPlaying()) << "no change, no highlight";

    menu->OnSignInChanged(true);
    EXPECT_FALSE(collider->get_enabled()) << "the platform still reports nobody signed in";
    EXPECT_FALSE(renderer->get_enabled());
    EXPECT_TRUE(button->get_activeSelf()) << "not forced: the object stays as it was";
    EXPECT_TRUE(highlight->get_isPlaying());
}

// The achievements handler asks a player who is not signed in to sign in, and shows the
// signed-in player the platform's achievements view; without the facade it does nothing.
TEST_F(MainMenuTest, TheAchievementsHandlerSignsInFirstAndThenShowsTheAchievements)
{
    struct GameCenterReset
    {
        ~GameCenterReset() { ScriptedGameCenter::Reset(); }
    } reset;
    MainMenu* menu = Open();
    menu->OnAchievements();
    auto* achievements = Make("achievements")->AddComponent<AchievementManager>();
    auto* table = Make("data table")->AddComponent<DataTable>();
    ScriptedGameCenter::Reset();
    std::shared_ptr<GameKit::ScriptedGameKit> gameCenter = ScriptedGameCenter::InstallWithEmptyTable(table);
    gameCenter->photos[gameCenter->playerID] = GameKit::Photo{{}, 76.0F, 76.0F};
    ASSERT_FALSE(achievements->QueryPlatform());

    menu->OnAchievements();
    for (int i = 0; i < 20 && GetQueuedGameCenterCallbackCount() > 0; ++i)
        RunNextGameCenterCallback();
    EXPECT_TRUE(achievements->QueryPlatform()) << "the press asked for the sign-in";
    EXPECT_FALSE(achievements->IsPlatformViewOpen()) << "and showed nothing yet";

    menu->OnAchievements();
    EXPECT_TRUE(achievements->IsPlatformViewOpen()) << "signed in: the achievements view";
    achievements->ClosePlatformView();
}

// The link buttons open their codes through the link table; the store button opens the store
// link and quits.
TEST_F(MainMenuTest, TheLinkButtonsOpenTheirCodesAndTheStoreButtonQuits)
{
    struct Recorder : UIKit::URLOpener
    {
        std::vector<std::string> opened;
        bool OpenURL(const std::string& url) override
        {
            opened.push_back(url);
            return true;
        }
        bool CanOpenURL(const std::string&) const override { return true; }
    };
    auto recorder = std::make_shared<Recorder>();
    UIKit::InstallURLOpener(recorder);
    MainMenu* menu = Open();
    const char* handlers[] = {"OpenLink0", "OpenLink1", "OpenLink2", "OpenLink3", "OpenLink4", "OpenLink5"};
    for (const char* handler : handlers)
        Managed::InvokeThrowing(Managed::FindMethod(Managed::ClassOf<MainMenu>(), handler, 0, 0), menu, nullptr);
    std::vector<std::string> expected;
    for (int32_t code : {1, 3, 4, 0, 5, 2})
        expected.push_back(Managed::ToUtf8(UrlOpener::GetLink(code)));
    EXPECT_EQ(expected, recorder->opened);
    EXPECT_FALSE(GetInputManager().IsQuitRequested());

    recorder->opened.clear();
    menu->OpenStoreAndQuit();
    UIKit::InstallURLOpener(nullptr);
    EXPECT_EQ((std::vector<std::string>{Managed::ToUtf8(UrlOpener::GetLink(16))}), recorder->opened);
    EXPECT_TRUE(GetInputManager().IsQuitRequested());
}

// The title's remaining buttons: the fixed address is opened, the resource panel is copied from
// its resource, and the level-selection button goes through the flow's return to the selection
// (its flag set, the game time running again, the settings' open flag stored, state 2 loaded).
std::vector<std::string> s_OpenedAddresses;

TEST_F(MainMenuTest, TheAddressPanelAndSelectionButtonsReachTheirTargets)
{
    MainMenu* menu = Open();
    s_OpenedAddresses.clear();
    RegisterURLOpenerHook([](const char* url) { s_OpenedAddresses.emplace_back(url); });
    menu->OpenFixedUrl();
    RegisterURLOpenerHook(nullptr);
    EXPECT_EQ((std::vector<std::string>{MainMenu::kFixedUrl}), s_OpenedAddresses);

    GameObject* panel = Panel("resource panel", true);
    GetResourceManager()->AddResource("panels/resourcepanel", panel->GetInstanceID());
    menu->SpawnResourcePanel();
    GameObject* copy = GameObject::Find(Str("resource panel(Clone)"));
    ASSERT_TRUE(IsAlive(copy)) << "the panel is copied from its resource";
    m_Made.push_back(copy->GetInstanceID());

    GameTime::set_IsPaused(true);
    SettingsStore::SetBool(Str(FlowNames::kOpenGroupSelectionKey), false);
    menu->OpenLevelSelection();
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_TRUE(SettingsStore::GetBool(Str(FlowNames::kOpenGroupSelectionKey), false));
    EXPECT_TRUE(FieldOf<bool>(m_Flow, "deferredAction")) << "the flow's return to the selection";
    EXPECT_TRUE(m_Loading->get_IsLoading());
    EXPECT_EQ(2, m_Loading->targetState);
    m_Loading->StopAllCoroutines();
}

// The recording button shows where the kit records; the replay button plays the game's last
// recording when there is one and opens the kit's viewer otherwise.
TEST_F(MainMenuTest, TheReplayButtonPlaysTheLastRecordingOrOpensTheViewer)
{
    auto recorder = std::make_shared<Recorder::ScriptedRecorder>();
    Recorder::InstallRecorder(recorder);
    MainMenu* menu = Open();
    menu->recordingButton = Panel("recording button", false);
    for (bool supported : {true, false})
    {
        recorder->supported = supported;
        menu->UpdateVariantButtons(BuildVariant::get_Current());
        EXPECT_EQ(supported, menu->recordingButton->get_activeSelf());
    }
    recorder->calls.clear();
    m_Flow->set_HasRecording(false);
    menu->OnReplay();
    m_Flow->set_HasRecording(true);
    menu->OnReplay();
    Recorder::InstallRecorder(nullptr);
    EXPECT_EQ((std::vector<std::string>{"viewer", "play last"}), recorder->calls);
}

// The variant button shows with flag G in every build variant but 2.
TEST_F(MainMenuTest, TheVariantButtonShowsWithFlagGOutsideVariantTwo)
{
    MainMenu* menu = Open();
    GameObject* button = Make(MainMenu::kVariantObject);
    const struct
    {
        int32_t variant;
        bool flagG;
        bool shown;
    } cases[] = {{0, true, true}, {0, false, false}, {2, true, false}, {1, true, true}, {2, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "variant " << c.variant << " flag G " << c.flagG);
        button->SetActive(true);
        m_Settings->settings->flagG = c.flagG;
        menu->UpdateVariantButtons(c.variant);
        EXPECT_EQ(c.shown, button->get_activeSelf());
    }
}

// A spawn raises where its prefab, its anchor or the title to bind to is missing.
TEST_F(MainMenuTest, ASpawnWithoutItsPrefabAnchorOrTitleRaises)
{
    GameObject* prefab = Panel("spawned prefab", true);
    prefab->AddComponent<WidgetState>();
    GetResourceManager()->AddResource("menubuttons/spawned", prefab->GetInstanceID());
    const auto spawn = [](const char* name, const char* method)
    { return RaisedBy([&] { MenuButtonSpawner::Spawn(Str(name), Str(method)); }); };

    EXPECT_EQ(0u, spawn("spawned", "").find("System.NullReferenceException")) << "no anchor";
    GameObject* anchor = Make(MenuButtonSpawner::kAnchor);
    EXPECT_EQ(0u, spawn("missing", "").find("System.ArgumentException")) << "no prefab";
    EXPECT_EQ(0u, spawn("spawned", MenuButtonSpawner::kAchievementsMethod).find("System.NullReferenceException"))
        << "no title to bind to";
    EXPECT_EQ("", spawn("spawned", "")) << "nothing to bind";
    EXPECT_NE(nullptr, anchor->get_transform()->Find(Str("spawned")));
}
TEST_F(MainMenuTest, BindButtonRetargetsTheBoundButtonToTheTargetsHandler)
{
    MainMenu* menu = Open();
    GameObject* button = Panel("bound button", true);
    menu->boundButton = button->AddComponent<WidgetState>();
    GameObject* target = menu->get_gameObject();

    menu->BindButton(target);
    MethodBinding* binding = ScreenUtil::BindingOf(button);
    EXPECT_EQ(target, binding->get_Target());
    EXPECT_EQ("MainMenu", Managed::ToUtf8(binding->get_ComponentName())) << "the behaviour with the method";
    EXPECT_EQ(MainMenu::kBoundMethod, Managed::ToUtf8(binding->get_MethodName()));
    EXPECT_TRUE(binding->IsValid()) << "a press reaches the target";

    GameObject* bare = Make("unbound target");
    bare->AddComponent<WidgetState>();
    menu->BindButton(bare);
    EXPECT_EQ(bare, binding->get_Target());
    EXPECT_FALSE(binding->IsValid()) << "no behaviour of the target has the method";
}
// Play starts the load of the next screen; while it loads (the title fading out) no tap
// reaches a control, neither Play again nor the one that sits where the next screen's first
// control will: a double tap presses nothing on the way. A touch that went down meanwhile
// stays dead when it lifts after the load; the next tap is pressed again.
// Opening the gate stores its flag for good and tells the listeners of the reload once each.
TEST_F(MainMenuTest, OpeningTheGateStoresItsFlagAndRaisesReloadedForEachOpening)
{
    auto* listener = Make("listener")->AddComponent<EventListener>();
    PanelCallback* reloaded = HudEvents::MakePlain<PanelCallback>(listener, "OnPrimary");
    GatedContent::add_Reloaded(reloaded);
    EXPECT_FALSE(GatedContent::get_IsOpen());
    Heard().clear();
    GatedContent::OpenAndReload();
    EXPECT_TRUE(GatedContent::get_IsOpen());
    EXPECT_TRUE(GameProgress::GetBool(Managed::NewString(GatedContent::kGateFlagKey), false, kLocal, nullptr));
    EXPECT_EQ(Heard(), std::vector<std::string>{"action primary"});
    GatedContent::remove_Reloaded(reloaded);
    GatedContent::OpenAndReload();
    EXPECT_EQ(Heard(), std::vector<std::string>{"action primary"}) << "a removed listener hears nothing";
    EXPECT_TRUE(GatedContent::get_IsOpen());
}

TEST_F(MainMenuTest, TapsWhileTheNextScreenLoadsPressNothing)
{
    MainMenu* menu = Open();
    m_Loading->get_gameObject()->AddComponent<ScreenFade>();
    const int32_t interfaceLayer = LayerMask::NameToLayer(Str(GameTags::kInterfaceLayer));
    const auto widget = [&](const char* name, float x)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_position(Vector3(x, -4.0F, 0.0F));
        object->AddComponent<BoxCollider>()->set_size(Vector3(2.5F, 2.5F, 1.0F));
        object->set_layer(interfaceLayer);
        object->AddComponent<WidgetState>();
        return object;
    };
    GameObject* play = widget("play", 0.0F);
    ScreenUtil::BindingOf(play)->Set(menu, Str("OnPlay"));
    GameObject* next = widget("next control", 6.0F);
    ScreenUtil::BindingOf(next)->Set(next->AddComponent<EventListener>(), Str("OnButtonPressed"));
    RunGameFrame(0.02);
    const auto requests = [&] { return FieldOf<int32_t>(m_Loading, "loadTicket"); };

    TapOn(m_Camera, play->get_transform());
    ASSERT_TRUE(m_Loading->get_IsLoading());
    const int32_t first = requests();
    TapOn(m_Camera, play->get_transform());
    TapOn(m_Camera, next->get_transform());
    EXPECT_EQ(first, requests()) << "a second Play while the title fades";
    EXPECT_TRUE(Heard().empty()) << "the control under the second tap";
    EXPECT_FALSE(InputLock::GetInput().held);

    // Down while loading, up once the load is over (the scene is not in this build).
    const Vector3 at = m_Camera->WorldToScreenPoint(next->get_transform()->get_position());
    InjectGameTouch(0, 1, at.x, 768.0F - at.y);
    LogCapture log;
    for (int i = 0; i < 60 && m_Loading->get_IsLoading(); ++i)
        RunGameFrame(0.02);
    ASSERT_FALSE(m_Loading->get_IsLoading());
    InjectGameTouch(3, 1, at.x, 768.0F - at.y);
    RunGameFrame(0.02);
    EXPECT_TRUE(Heard().empty()) << "a touch that began while loading";

    TapOn(m_Camera, next->get_transform());
    EXPECT_EQ(std::vector<std::string>{"pressed next control"}, Heard());
}
} // namespace Title
} // namespace ScreenTests
