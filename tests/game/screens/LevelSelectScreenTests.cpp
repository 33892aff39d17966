// The level selection screen: the level labels, the grid's measures by screen size, the page
// count and the stored page, the swipe that snaps back or turns the page, the swipe
// notification's gates, the notices taken at the start, the buttons' looks from the progress,
// the side buttons and the scenes they and the back button lead to, the page indicators, the
// row banner and the front panel, opening a level (the intro first), the block purchase, and
// the bonus marker beside the grid.

#include "game/services/Services.h"
#include "tests/game/FieldOf.h"
#include "game/flow/LoadingScreen.h"
#include "Runtime/Player/InputManager.h"
#include "game/cloud/DataCatalog.h"
#include "game/levels/LevelAnalytics.h"
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/flow/FlowNames.h"
#include "game/flow/ProgressKeys.h"
#include "game/flow/GameProgress.h"
#include "game/hud/DialogWidget.h"
#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/widgets/ItemGrid.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/BonusLevelMarker.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/PressEffect.h"
#include "game/screens/ScreenUtil.h"
#include "game/screens/TwoStateToggle.h"
#include "game/savedata/SettingsStore.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Application.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Renderer.h"
#include "game/services/AnalyticsLogger.h"
#include "tests/support/LogCapture.h"

#include <fstream>
#include <functional>

#include <string>
#include <utility>
#include <vector>

namespace ScreenTests
{
namespace LevelSelection
{
using namespace ZozezEngine;

constexpr int32_t kLocal = ProgressTarget::Local;

// Where the screen keeps its page: the scene's name + the page suffix, in the settings.
System::String* PageKey()
{
    return Managed::ConcatStrings(Application::get_loadedLevelName(), Str(FlowNames::kLevelPageSuffix));
}

class LevelSelectScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        m_NormalPrefab = MakeButtonPrefab("normal");
        m_SpecialPrefab = MakeButtonPrefab("special");
        GameObject* progress = Make(LevelSelectScreen::kProgressChild);
        progress->AddComponent<TextMesh>();
        progress->get_transform()->set_parent(m_SpecialPrefab->get_transform());
        m_Indicator = Make("indicator");
        m_Indicator->SetActive(false);
        for (const char* name : {TwoStateToggle::kFirstName, TwoStateToggle::kSecondName})
            Make(name)->get_transform()->set_parent(m_Indicator->get_transform());
        m_Indicator->AddComponent<TwoStateToggle>();
        m_Indicator->SetActive(true);
        m_UnlockEffect = Make("unlock burst");
        auto* burst = m_UnlockEffect->AddComponent<ZozezEngine::ParticleSystem>();
        burst->Stop();
    }

    // A level button: a widget with a collider, a label, a lock and the six star marks.
    GameObject* MakeButtonPrefab(const char* name)
    {
        GameObject* button = Make(name);
        button->AddComponent<BoxCollider>();
        button->AddComponent<WidgetState>();
        GameObject* label = Make(LevelSelectScreen::kLabelChild);
        label->AddComponent<TextMesh>();
        label->get_transform()->set_parent(button->get_transform());
        Make(LevelSelectScreen::kLockChild)->get_transform()->set_parent(button->get_transform());
        GameObject* stars = Make(LevelSelectScreen::kStarsChild);
        stars->get_transform()->set_parent(button->get_transform());
        for (int k = 0; k < 3; ++k)
            for (const char* prefix : {LevelSelectScreen::kStarPrefix, LevelSelectScreen::kPaidStarPrefix})
                Make((prefix + std::to_string(k)).c_str())->get_transform()->set_parent(stars->get_transform());
        button->get_transform()->set_position(Vector3(0.0F, -500.0F, 0.0F));
        return button;
    }

    // The screen of a group with that many levels, started (configure runs before the start).
    LevelSelectScreen* Open(int32_t levels, const std::function<void(LevelSelectScreen*)>& configure = {})
    {
        if (m_Data->groups->get_Count() == 0)
            AddGroup(levels);
        GameObject* object = Make(LevelSelectScreen::kObjectName);
        object->SetActive(false);
        GameObject* container = Make("container");
        container->get_transform()->set_parent(object->get_transform());
        auto* grid = container->AddComponent<ItemGrid>();
        grid->columns = 5;
        auto* screen = object->AddComponent<LevelSelectScreen>();
        screen->groupIndex = 0;
        screen->pageContainer = grid;
        screen->normalLevelPrefab = m_NormalPrefab;
        screen->specialLevelPrefab = m_SpecialPrefab;
        screen->indicatorPrefab = m_Indicator;
        screen->unlockEffectPrefab = m_UnlockEffect;
        if (configure)
            configure(screen);
        object->SetActive(true);
        RunGameFrame();
        return screen;
    }

    // Frames until the container rests on its page.
    static void Settle()
    {
        for (int i = 0; i < 30; ++i)
            RunGameFrame(0.1);
    }

    // A screen of 30 levels with the two arrows, settled.
    LevelSelectScreen* OpenWithArrows(GameObject* left, GameObject* right)
    {
        LevelSelectScreen* screen = Open(30,
                                         [&](LevelSelectScreen* s)
                                         {
                                             s->leftArrow = left;
                                             s->rightArrow = right;
                                         });
        Settle();
        return screen;
    }

    // A horizontal drag across the middle of the screen, dx view points, in steps.
    static void Drag(float fromX, float dx) { DragAcross(fromX, dx); }

    // The world width of one screen: the camera shows 20 units of height on 1024 x 768.
    static float PageWidth() { return 20.0F * 1024.0F / 768.0F; }

    static std::string Bound(GameObject* button)
    {
        MethodBinding* binding = ScreenUtil::BindingOf(button);
        std::string text = Utf8(binding->get_MethodName());
        if (binding->get_Target() != nullptr && binding->GetParameters()->get_Count() > 0)
            text += " " + Utf8(binding->GetArgument<System::String*>(0));
        return text;
    }

    static bool ChildShown(GameObject* button, const char* path)
    {
        Transform* child = button->get_transform()->Find(Str(path));
        return IsAlive(child) && child->get_gameObject()->get_activeSelf();
    }

    GameObject* m_NormalPrefab = nullptr;
    GameObject* m_SpecialPrefab = nullptr;
    GameObject* m_Indicator = nullptr;
    GameObject* m_UnlockEffect = nullptr;
};

TEST_F(LevelSelectScreenTest, LabelsCountRegularLevelsAndNameEveryFifth)
{
    const std::pair<int32_t, const char*> cases[] = {{0, "1"},  {3, "4"},  {4, "S1"},  {5, "5"}, {8, "8"},
                                                     {9, "S2"}, {44, "S9"}, {48, "40"}, {49, "S"}};
    for (const auto& [index, label] : cases)
        EXPECT_EQ(label, Utf8(LevelSelectScreen::FormatLevelLabel(index))) << index;
}

// The grid's measures by screen size: the cell is a seventh of the width held between 80 of
// 1024 width pixels and 160 of 768 height pixels (the height's bound wins when they cross),
// and the side offset is 4 units on screens of aspect 1.45 and wider and shrinks with the
// aspect below. On the camera's 1024 x 768 the grid's left edge lies two cells left of the
// centre, less that offset, and its band lies strictly between a tenth and eight tenths of
// the height.
TEST_F(LevelSelectScreenTest, TheGridsCellSideOffsetAndLeftEdgeFollowTheScreenSize)
{
    const struct
    {
        int32_t width, height;
        float cell, offset;
    } cases[] = {
        {1024, 768, 146.2857F, 3.67816F}, // a seventh of the width; 4 x 1.333 / 1.45
        {2048, 768, 160.0F, 4.0F},        // the height's bound
        {1024, 480, 100.0F, 4.0F},
        {1600, 400, 83.3333F, 4.0F},      // the bounds cross: the height's
        {640, 960, 91.4286F, 1.83908F},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const ScopedScreenSize size(c.width, c.height);
        EXPECT_NEAR(c.cell, LevelSelectScreen::GetCellSize(), 1e-3F);
        EXPECT_NEAR(c.offset, LevelSelectScreen::GetSideOffset(), 1e-4F);
    }

    const ScopedScreenSize size(1024, 768);
    LevelSelectScreen* screen = Open(15);
    EXPECT_NEAR(-11.29721F, screen->GetGridLeftX(), 1e-3F) << "(219.43 - 512) x 20 / 768 - 3.678";
    const std::pair<float, bool> band[] = {{76.0F, false}, {77.0F, true}, {614.0F, true}, {615.0F, false}};
    for (const auto& [y, inside] : band)
        EXPECT_EQ(inside, LevelSelectScreen::IsInGridBand(y)) << y;
}

TEST_F(LevelSelectScreenTest, PagesAreLevelsOverTheLevelsPerPageRoundedUp)
{
    const std::pair<int32_t, int32_t> cases[] = {{5, 1}, {15, 1}, {16, 2}, {60, 4}};
    for (const auto& [levels, pages] : cases)
    {
        const int32_t group = AddGroup(levels, 8, "P" + std::to_string(levels))->index;
        LevelSelectScreen* shown = Open(levels, [group](LevelSelectScreen* s) { s->groupIndex = group; });
        EXPECT_EQ(pages, shown->pageCount) << levels;
        EXPECT_EQ(pages, shown->pageIndicators->get_Count()) << levels;
        ZozezEngine::Object::DestroyImmediate(shown->get_gameObject());
    }

    // The page count follows the screen's levels per page.
    const int32_t tens = AddGroup(30, 8, "T")->index;
    LevelSelectScreen* byTens = Open(30, [tens](LevelSelectScreen* s) {
        s->groupIndex = tens;
        s->levelsPerPage = 10;
    });
    EXPECT_EQ(3, byTens->pageCount);
    ZozezEngine::Object::DestroyImmediate(byTens->get_gameObject());

    const int32_t group = AddGroup(17)->index;
    LevelSelectScreen* screen = Open(17, [group](LevelSelectScreen* s) { s->groupIndex = group; });
    EXPECT_EQ(2, screen->pageCount);
    EXPECT_EQ(2, screen->pageIndicators->get_Count());
    EXPECT_EQ(17, screen->pageContainer->get_Items()->get_Count());
    EXPECT_EQ(1, m_Flow->get_LevelKind()) << "the screen selects its group";
    EXPECT_EQ(17, m_Flow->get_LevelCount());
}

// The flow keeps what the screen's side buttons lead to and how many bonus rows it has: the
// next, extra and map handlers load those scenes, and the level after a bonus row is not next.
TEST_F(LevelSelectScreenTest, TheFlowRegistersTheScreensTargetsAndBonusRows)
{
    auto sideButton = [this](const char* scene) {
        GameObject* button = Make(scene);
        button->AddComponent<WidgetState>();
        ScreenUtil::BindingOf(button)->Set(m_Flow, Str("LoadLevelByName"), Str(scene));
        return button;
    };
    LevelSelectScreen* screen = Open(35, [&](LevelSelectScreen* s) {
        s->nextButton = sideButton("NextScene");
        s->extraButton = sideButton("ExtraScene");
        s->mapButton = sideButton("MapScene");
        s->hasBonusRow = true;
        s->hasSecondBonusRow = true;
    });
    EXPECT_EQ("NextScene", Utf8(m_Flow->get_CutsceneSceneA()));
    EXPECT_EQ("ExtraScene", Utf8(m_Flow->get_CutsceneSceneB()));
    EXPECT_EQ("MapScene", Utf8(m_Flow->get_CutsceneSceneC()));
    EXPECT_EQ(2, m_Flow->interludeCount);
    EXPECT_EQ(35, m_Flow->get_LevelCount());
    EXPECT_EQ(screen->groupIndex, m_Flow->get_CurrentGroupIndex());

    Open(35, [&](LevelSelectScreen* s) { s->hasBonusRow = true; });
    EXPECT_EQ(1, m_Flow->interludeCount);
    EXPECT_EQ(nullptr, m_Flow->get_CutsceneSceneA()) << "no next button, no next target";
}

// A bonus row's marker goes under the first button after it (the 16th, the 31st), 4 units
// before it; a row the episode lacks, or one past its last level, leaves its marker alone.
TEST_F(LevelSelectScreenTest, EachBonusRowsMarkerStandsFourUnitsBeforeTheButtonThatFollowsIt)
{
    struct Case
    {
        const char* what;
        int32_t levels;
        bool first, second;
        int32_t underA, underB; // the button each marker ends under, -1 for none
    };
    const Case cases[] = {
        {"both rows", 35, true, true, 15, 30},
        {"the first row only", 35, true, false, 15, -1},
        {"no rows", 35, false, false, -1, -1},
        {"too few levels for the second", 30, true, true, 15, -1},
        {"too few levels for either", 15, true, true, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Data->groups->Clear();
        const Vector3 away(50.0F, 60.0F, 0.0F);
        GameObject* markerA = Make(LevelSelectScreen::kBonusMarkerA);
        GameObject* markerB = Make(LevelSelectScreen::kBonusMarkerB);
        for (GameObject* marker : {markerA, markerB})
            marker->get_transform()->set_position(away);
        LevelSelectScreen* screen = Open(c.levels,
                                         [&](LevelSelectScreen* s)
                                         {
                                             s->hasBonusRow = c.first;
                                             s->hasSecondBonusRow = c.second;
                                         });
        ItemGrid::ItemList* items = screen->pageContainer->get_Items();
        for (const auto& [marker, under] : {std::pair{markerA, c.underA}, std::pair{markerB, c.underB}})
        {
            Transform* t = marker->get_transform();
            if (under < 0)
            {
                EXPECT_EQ(nullptr, t->get_parent());
                EXPECT_EQ(away, t->get_position());
                continue;
            }
            ASSERT_EQ(items->get_Item(under)->get_transform(), t->get_parent());
            const Vector3 local = t->get_localPosition();
            EXPECT_NEAR(-4.0F, local.x, 1e-4F);
            EXPECT_NEAR(0.0F, local.y, 1e-4F);
            EXPECT_NEAR(0.0F, local.z, 1e-4F);
        }
        ZozezEngine::Object::DestroyImmediate(markerA);
        ZozezEngine::Object::DestroyImmediate(markerB);
        ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());
    }
}

// The side buttons' handlers load the scenes the flow registered, each in loading mode 5 (the
// next one marks the episode's intro seen, the extra one passes its page on); the back button
// loads the fixed back scene in mode 10.
TEST_F(LevelSelectScreenTest, TheSideHandlersLoadTheirScenesAndTheBackButtonTheBackScene)
{
    auto sideButton = [this](const char* scene)
    {
        GameObject* button = Make(scene);
        button->AddComponent<WidgetState>();
        ScreenUtil::BindingOf(button)->Set(m_Flow, Str("LoadLevelByName"), Str(scene));
        return button;
    };
    LevelSelectScreen* screen = Open(15,
                                     [&](LevelSelectScreen* s)
                                     {
                                         s->nextButton = sideButton("NextScene");
                                         s->extraButton = sideButton("ExtraScene");
                                         s->mapButton = sideButton("MapScene");
                                         s->introScene = Managed::New<IntroScene>();
                                         s->introScene->hasIntro = true;
                                         s->introScene->scene = Str("Intro");
                                         s->introScene->seenKey = Str("side_intro_seen");
                                     });
    const auto loaded = [this]
    {
        const bool loading = m_Loading->get_IsLoading();
        const std::string scene = loading ? Utf8(FieldOf<System::String*>(m_Loading, "sceneName")) : "";
        const int32_t mode = loading ? m_Loading->targetState : -1;
        m_Loading->StopAllCoroutines();
        m_Loading->loading = false;
        return std::make_pair(scene, mode);
    };
    ASSERT_EQ(-1, loaded().second);

    screen->OnOpenNext();
    EXPECT_EQ(std::make_pair(std::string("NextScene"), 5), loaded());
    EXPECT_TRUE(GameProgress::GetBool(Str("side_intro_seen"), false, kLocal, nullptr)) << "the intro counts as seen";
    screen->OnOpenExtra(2);
    EXPECT_EQ(std::make_pair(std::string("ExtraScene"), 5), loaded());
    EXPECT_EQ(2, m_Flow->get_CutsceneArgument());
    screen->OnOpenMap();
    EXPECT_EQ(std::make_pair(std::string("MapScene"), 5), loaded());
    screen->OnBack();
    EXPECT_EQ(std::make_pair(std::string(FlowNames::kSceneG), 10), loaded());
}

TEST_F(LevelSelectScreenTest, AShortSwipeSnapsBackAndALongOneTurnsAndStoresThePage)
{
    LevelSelectScreen* screen = Open(30);
    Settle();
    System::String* key = PageKey();
    EXPECT_EQ(0, SettingsStore::GetInt(key, -1)) << "the settled first page is stored";

    Drag(600.0F, -40.0F); // under 1024 / 16
    EXPECT_EQ(0, screen->page);
    EXPECT_FALSE(screen->dragging);
    Settle();
    EXPECT_NEAR(0.0F, screen->pageContainer->get_transform()->get_localPosition().x, 1.0F);

    Drag(600.0F, -300.0F);
    EXPECT_EQ(1, screen->page);
    Settle();
    EXPECT_NEAR(-PageWidth(), screen->pageContainer->get_transform()->get_localPosition().x, 1.0F);
    EXPECT_EQ(1, screen->GetPageFromPosition());
    EXPECT_EQ(1, SettingsStore::GetInt(key, -1));

    Drag(300.0F, -300.0F);
    EXPECT_EQ(1, screen->page) << "the last page does not move on";
    Drag(300.0F, 300.0F);
    EXPECT_EQ(0, screen->page);
}

// A swipe turns the page towards an arrow that shows, and not while swipes are locked, which
// the shared close code 1 ends; on a group of one page a drag only snaps back.
TEST_F(LevelSelectScreenTest, SwipesFollowTheShownArrowsAndTheLockAndOnePageOnlySnapsBack)
{
    GameObject* left = Make("left arrow");
    GameObject* right = Make("right arrow");
    LevelSelectScreen* screen = OpenWithArrows(left, right);
    left->SetActive(false);
    right->SetActive(true);
    SwipeNotification::Raise(40.0F);
    EXPECT_EQ(0, screen->page) << "back without a left arrow";
    SwipeNotification::Raise(-40.0F);
    EXPECT_EQ(1, screen->page);
    SwipeNotification::Raise(-40.0F);
    EXPECT_EQ(1, screen->page) << "the last page";
    left->SetActive(true);
    screen->swipeLocked = true;
    SwipeNotification::Raise(40.0F);
    EXPECT_EQ(1, screen->page) << "locked";
    SharedEvents::RaiseFirst(2);
    EXPECT_TRUE(screen->swipeLocked);
    SharedEvents::RaiseFirst(1);
    EXPECT_FALSE(screen->swipeLocked);
    SwipeNotification::Raise(40.0F);
    EXPECT_EQ(0, screen->page);
    ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());

    const int32_t group = AddGroup(10, 8, "One")->index;
    LevelSelectScreen* single = Open(10, [group](LevelSelectScreen* s) { s->groupIndex = group; });
    Settle();
    Drag(600.0F, -300.0F);
    EXPECT_EQ(0, single->page);
    Settle();
    EXPECT_NEAR(0.0F, single->pageContainer->get_transform()->get_localPosition().x, 1.0F);
}

// The keys reach the screen through the hub's screen event as the player presses them: an
// arrow key turns the page while its arrow shows (the screen hides both on a device), the
// back key leaves for the group selection.
TEST_F(LevelSelectScreenTest, TheArrowKeysTurnThePageWhileTheirArrowShowsAndTheBackKeyLeaves)
{
    Make("hub")->AddComponent<EventManager>();
    GameObject* left = Make("left arrow");
    GameObject* right = Make("right arrow");
    LevelSelectScreen* screen = OpenWithArrows(left, right);
    auto* loading = Make("loading screen")->AddComponent<LoadingScreen>();
    FieldOf<int32_t>(loading, "targetState") = -1;
    const auto press = [&](int32_t key, bool arrowsShown)
    {
        left->SetActive(arrowsShown);
        right->SetActive(arrowsShown);
        GetInputManager().SetKeyState(key, true);
        RunGameFrame();
        GetInputManager().SetKeyState(key, false);
        loading->StopAllCoroutines();
        return screen->page;
    };
    EXPECT_EQ(0, press(275, false)) << "hidden arrows";
    EXPECT_EQ(1, press(275, true));
    EXPECT_EQ(1, press(275, true)) << "the last page";
    EXPECT_EQ(0, press(276, true));
    EXPECT_EQ(-1, FieldOf<int32_t>(loading, "targetState"));
    press(27, false);
    EXPECT_EQ(2, FieldOf<int32_t>(loading, "targetState")) << "the group selection";
}

// How far a held touch is from its press is a distance in the world: a drag straight up
// cancels the buttons' pending presses like a sideways one, and turns no page.
TEST_F(LevelSelectScreenTest, ATouchDraggedUpwardsCancelsThePendingPressesAndTurnsNoPage)
{
    LevelSelectScreen* screen = Open(30);
    Settle();
    // Up or down, a move of more than 1 unit cancels; a shorter one does not.
    for (const auto& [dy, cancels] : {std::pair{-30.0F, false}, std::pair{-100.0F, true}, std::pair{100.0F, true}})
    {
        EXPECT_EQ(cancels, DragUpCancelsPresses(dy)) << dy << " pixels up the screen";
        Settle();
        EXPECT_EQ(0, screen->page) << dy;
    }
}

TEST_F(LevelSelectScreenTest, AnInterfaceCameraGoneAfterTheStartGivesWayToTheOneTaggedNow)
{
    // The camera found at the start leaves with its scene; the screen goes on with the next.
    LevelSelectScreen* screen = Open(30);
    GameObject* next = Make("next interface camera");
    auto* camera = next->AddComponent<ZozezEngine::Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(10.0F);
    next->get_transform()->set_position(Vector3(0.0F, 0.0F, -100.0F));
    ZozezEngine::Object::DestroyImmediate(m_Camera->get_gameObject());
    next->set_tag(Str(GameTags::kInterfaceCamera));
    LogCapture log;
    Settle();
    Drag(600.0F, -300.0F);
    EXPECT_EQ(1, screen->page);
    Settle();
    EXPECT_NEAR(-PageWidth(), screen->pageContainer->get_transform()->get_localPosition().x, 1.0F);
    EXPECT_FALSE(log.Contains("no interface camera")) << log.Text();
}

TEST_F(LevelSelectScreenTest, TheStoredPageIsShownAgainAndLimitedToTheLastPage)
{
    SettingsStore::SetInt(PageKey(), 1);
    LevelSelectScreen* screen = Open(30);
    EXPECT_EQ(1, screen->page);
    EXPECT_NEAR(-PageWidth(), screen->pageContainer->get_transform()->get_localPosition().x, 0.01F);
    ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());

    SettingsStore::SetInt(PageKey(), 7);
    screen = Open(30);
    EXPECT_EQ(1, screen->page) << "an episode that shrank shows its last page";
}

// A notice left by a purchase elsewhere is taken at the start: it opens the unlock offer (the
// registry's entry 0) at once, or with flag H only from the first page and after the flagged
// event 31 (off) of the next frame. A pending episode notice raises the flagged event 0 (on).
TEST_F(LevelSelectScreenTest, TheStartTakesThePendingUnlockNoticeAndAnnouncesAPendingEpisode)
{
    Listen();
    System::String* notice = Str(LevelSelectScreen::kPendingUnlockNoticeKey);
    const struct
    {
        bool flagH;
        int32_t savedPage;
        std::vector<std::string> heard;
    } cases[] = {{false, 1, {"event 31"}}, {true, 0, {"event 31", "flagged 31 off"}}, {true, 1, {}}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.flagH) + " " + std::to_string(c.savedPage));
        m_Settings->settings->flagH = c.flagH;
        SettingsStore::SetInt(PageKey(), c.savedPage);
        GameProgress::SetBool(notice, true, kLocal);
        Heard().clear();
        LevelSelectScreen* screen = Open(30);
        RunGameFrame();
        EXPECT_EQ(c.heard, Heard());
        EXPECT_FALSE(GameProgress::HasKey(notice, kLocal, nullptr)) << "the notice is taken";
        ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());
    }

    Heard().clear();
    LevelSelectScreen* quiet = Open(30);
    RunGameFrame();
    EXPECT_TRUE(Heard().empty()) << "no notice, nothing raised";
    ZozezEngine::Object::DestroyImmediate(quiet->get_gameObject());
    GameProgress::SetInt(Str(LevelSelectScreen::kEpisodeNoticeKey), 1, kLocal);
    Open(30);
    EXPECT_EQ(std::vector<std::string>{"flagged 0 on"}, Heard());
}

// The first button leads to the next scene until that scene is reached, the sixteenth to the
// extra scene likewise; the side buttons stand one side offset beside the grid: next and extra
// before their first buttons, map after the last.
TEST_F(LevelSelectScreenTest, UnreachedScenesTakeTheirFirstButtonsAndTheSideButtonsFlankTheGrid)
{
    GameProgress::SetBool(Str(FlowNames::kLevelsOpenFlagA), true, kLocal); // every level open
    auto sideButton = [this](const char* scene)
    {
        GameObject* button = Make(scene);
        button->AddComponent<WidgetState>();
        ScreenUtil::BindingOf(button)->Set(m_Flow, Str("LoadLevelByName"), Str(scene));
        return button;
    };
    auto method = [](GameObject* button) { return Utf8(ScreenUtil::BindingOf(button)->get_MethodName()); };
    for (const int32_t reached : {0, 1})
    {
        SCOPED_TRACE(reached);
        for (const char* scene : {"NextScene", "ExtraScene"})
            GameProgress::SetInt(Str((std::string(scene) + LevelSelectScreen::kReachedSuffix).c_str()), reached,
                                 kLocal);
        GameObject* next = sideButton("NextScene");
        GameObject* extra = sideButton("ExtraScene");
        GameObject* map = sideButton("MapScene");
        LevelSelectScreen* screen = Open(30, [&](LevelSelectScreen* s) {
            s->nextButton = next;
            s->extraButton = extra;
            s->mapButton = map;
            s->extraButtonPage = 1;
        });
        ItemGrid::ItemList* buttons = screen->pageContainer->get_Items();
        EXPECT_EQ(reached != 0 ? "OnLevelPressed" : LevelSelectScreen::kNextHandler, method(buttons->get_Item(0)));
        EXPECT_EQ(reached != 0 ? "OnLevelPressed" : LevelSelectScreen::kExtraHandler, method(buttons->get_Item(15)));
        EXPECT_EQ("OnLevelPressed", method(buttons->get_Item(5)));

        Settle();
        const float offset = LevelSelectScreen::GetSideOffset();
        const auto x = [](GameObject* object) { return object->get_transform()->get_position().x; };
        EXPECT_NEAR(x(buttons->get_Item(0)) - offset, x(next), 1e-4F);
        EXPECT_NEAR(x(buttons->get_Item(15)) - offset, x(extra), 1e-4F);
        EXPECT_NEAR(x(buttons->get_Item(29)) + offset, x(map), 1e-4F);
        for (GameObject* object : {screen->get_gameObject(), next, extra, map})
            ZozezEngine::Object::DestroyImmediate(object);
    }
}

// Past the first group, the first row of the first page stands 10 units further back while
// the levels are gated; the other rows, and every row once all levels are open, stand at 20.
TEST_F(LevelSelectScreenTest, ALaterGroupsFirstRowStandsBackWhileTheLevelsAreGated)
{
    m_Settings->settings->flagH = true;
    AddGroup(15);
    const int32_t later = AddGroup(15, 8, "G1")->index;
    const float cameraZ = m_Camera->get_transform()->get_position().z;
    for (const bool allOpen : {false, true})
    {
        SCOPED_TRACE(allOpen);
        GameProgress::SetBool(Str(FlowNames::kOpenAllLevelsKey), allOpen, kLocal);
        for (const int32_t group : {0, later})
        {
            LevelSelectScreen* screen = Open(15, [group](LevelSelectScreen* s) { s->groupIndex = group; });
            ItemGrid::ItemList* buttons = screen->pageContainer->get_Items();
            const float back = group > 0 && !allOpen ? 10.0F : 0.0F;
            for (const int32_t i : {0, 4, 5, 14})
                EXPECT_NEAR(cameraZ + 20.0F - (i <= 4 ? back : 0.0F),
                            buttons->get_Item(i)->get_transform()->get_position().z, 1e-4F)
                    << "group " << group << " button " << i;
            ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());
        }
    }
}

TEST_F(LevelSelectScreenTest, ButtonsShowTheirLevelsStateFromTheProgress)
{
    m_Settings->settings->flagH = true; // levels past 14 of the first group stay locked
    AddGroup(20, 6);
    for (int32_t level = 0; level < 4; ++level)
    {
        const std::string name = "G0-" + std::to_string(level);
        GameProgress::MarkNameB(Str(name));
        GameProgress::SetInt(Str(name + ProgressKeys::kCountSuffix), level == 0 ? 3 : 1, kLocal);
    }
    GameProgress::SetIndexedEntryState(Str("G0-0"), 0, true, true);
    m_NormalPrefab->AddComponent<PressEffect>();
    LevelSelectScreen* screen = Open(20);
    ItemGrid::ItemList* buttons = screen->pageContainer->get_Items();

    GameObject* first = buttons->get_Item(0);
    EXPECT_EQ("1", Utf8(ScreenUtil::ChildComponent<TextMesh>(first, LevelSelectScreen::kLabelChild)->get_text()));
    EXPECT_EQ("OnLevelPressed 0", Bound(first));
    EXPECT_FALSE(ChildShown(first, LevelSelectScreen::kLockChild));
    EXPECT_TRUE(ChildShown(first, "Stars/StarPaid0")) << "its one paid star";
    EXPECT_TRUE(ChildShown(first, "Stars/Star1"));
    EXPECT_TRUE(ChildShown(first, "Stars/Star2"));
    EXPECT_FALSE(ChildShown(first, "Stars/StarPaid1"));
    GameObject* unpaid = buttons->get_Item(1);
    EXPECT_TRUE(ChildShown(unpaid, "Stars/Star0")) << "a star whose reward is not paid";
    EXPECT_FALSE(ChildShown(unpaid, "Stars/StarPaid0"));
    EXPECT_FALSE(ChildShown(unpaid, "Stars/Star1")) << "no mark beyond the level's stars";

    EXPECT_EQ("OnLevelPressed 5", Bound(buttons->get_Item(5))) << "the level after the special one is open";
    GameObject* special = buttons->get_Item(4);
    EXPECT_EQ("OnSpecialLevelPressed 4", Bound(special)) << "3 + 1 + 1 + 1 stars reach 6";
    GameObject* closedSpecial = buttons->get_Item(9);
    EXPECT_EQ("0/6", Utf8(ScreenUtil::ChildComponent<TextMesh>(closedSpecial, LevelSelectScreen::kProgressChild)
                              ->get_text()));
    EXPECT_FALSE(ChildShown(closedSpecial, LevelSelectScreen::kLabelChild));

    GameObject* locked = buttons->get_Item(15);
    EXPECT_FALSE(ChildShown(locked, LevelSelectScreen::kLabelChild));
    EXPECT_EQ(std::string::npos, Bound(locked).find("On")) << "a locked level is not pressable";

    // The press feedback of a locked button stays with the locked ones.
    EXPECT_FALSE(first->GetComponent<PressEffect>()->get_IsListening()) << "a playable level stops it";
    auto* lockedEffect = locked->GetComponent<PressEffect>();
    EXPECT_TRUE(lockedEffect->get_IsListening());
    GameObject* sound = Make("sound");
    sound->AddComponent<SoundManager>();
    lockedEffect->sound = MakeSilentClip("locked", 0.1);
    auto played = [sound] { return sound->GetComponents(ZozezEngine::TypeOf<ZozezEngine::AudioSource>())->Length(); };
    locked->GetComponent<WidgetState>()->OnInputEvent(InputEventKind::kPressed, Vector3::get_zero());
    EXPECT_EQ(1, played()) << "a press on a locked level plays its feedback";
    first->GetComponent<PressEffect>()->sound = lockedEffect->sound;
    first->GetComponent<WidgetState>()->OnInputEvent(InputEventKind::kPressed, Vector3::get_zero());
    EXPECT_EQ(1, played()) << "a playable level's press gives none";

    // Without a currency no reward is ever paid: every earned star shows the paid mark.
    screen->get_gameObject()->SetActive(false);
    m_Settings->settings->textOptionA = Str(GameSettings::kTextOptionAValue);
    GameObject* again = Open(20)->pageContainer->get_Items()->get_Item(1);
    m_Settings->settings->textOptionA = Str("");
    EXPECT_TRUE(ChildShown(again, "Stars/StarPaid0"));
    EXPECT_FALSE(ChildShown(again, "Stars/Star0"));
    EXPECT_FALSE(ChildShown(again, "Stars/StarPaid1")) << "still no mark beyond the level's stars";
}

TEST_F(LevelSelectScreenTest, ABlockIsBoughtOnlyWithEnoughCurrencyAndOnlyOnce)
{
    AddGroup(15);
    LevelSelectScreen* screen = Open(15);
    GameObject* sound = Make("sound");
    sound->AddComponent<SoundManager>();
    m_Data->purchaseClip = nullptr;
    auto played = [sound] { return sound->GetComponents(ZozezEngine::TypeOf<ZozezEngine::AudioSource>())->Length(); };
    const int32_t price = 30; // 5 x block + 20 without a price in the remote data

    GameProgress::SetCurrency(price - 1);
    screen->OnPurchaseBlock(Str("2"));
    EXPECT_EQ(price - 1, GameProgress::GetCurrency());
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("G0-10")));
    EXPECT_EQ(0, played()) << "no purchase, no sound";

    GameProgress::SetCurrency(price);
    screen->OnPurchaseBlock(Str("2"));
    m_Loading->StopAllCoroutines();
    EXPECT_EQ(1, played()) << "the purchase sound plays through the manager even without a clip";
    EXPECT_EQ(0, GameProgress::GetCurrency()) << "exactly the price leaves nothing";
    for (int32_t level = 10; level < 15; ++level)
        EXPECT_TRUE(GameProgress::IsNameMarked(Str("G0-" + std::to_string(level)))) << level;
    EXPECT_TRUE(GameProgress::GetPairFlag(0, 2)) << "the block shows its unlock effect next time";

    GameProgress::SetCurrency(100);
    screen->OnPurchaseBlock(Str("2"));
    m_Loading->StopAllCoroutines();
    EXPECT_EQ(100, GameProgress::GetCurrency()) << "a bought block is not paid twice";

    // The remote data's price of a block wins over the rule.
    auto* catalog = Make("catalog")->AddComponent<DataCatalog>();
    ASSERT_TRUE(catalog->Parse(
        Str(R"({"entries": [{"key": "BlockPrice1", "text": "Block", "value": "45", "kind": "Offer", "details": {}}]})")));
    GameProgress::SetCurrency(44);
    screen->OnPurchaseBlock(Str("1"));
    EXPECT_FALSE(GameProgress::IsNameMarked(Str("G0-5"))) << "25 by the rule, 45 by the remote data";
    GameProgress::SetCurrency(45);
    screen->OnPurchaseBlock(Str("1"));
    m_Loading->StopAllCoroutines();
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("G0-5")));
    EXPECT_EQ(0, GameProgress::GetCurrency());
    ZozezEngine::Object::DestroyImmediate(catalog->get_gameObject());
}

// A block bought (or unlocked) since the screen last started bursts once, in front of the grid,
// with the unlock sound a frame later; the next start has nothing to show.
TEST_F(LevelSelectScreenTest, ANewlyUnlockedBlockBurstsOnceAtTheNextStart)
{
    AddGroup(15);
    GameObject* sound = Make("sound");
    sound->AddComponent<SoundManager>();
    m_Data->unlockClip = MakeSilentClip("unlock clip", 1.0);
    auto unlockPlaying = [sound, this] {
        for (ZozezEngine::Component* c : *sound->GetComponents(ZozezEngine::TypeOf<ZozezEngine::AudioSource>()))
            if (auto* source = Managed::As<ZozezEngine::AudioSource>(c);
                source->get_clip() == m_Data->unlockClip && source->get_isPlaying())
                return true;
        return false;
    };
    GameProgress::SetPairFlag(0, 1, true);
    auto bursts = [] {
        std::vector<GameObject*> found;
        for (ZozezEngine::Object* object : *ZozezEngine::Object::FindObjectsOfType(ZozezEngine::TypeOf<ZozezEngine::ParticleSystem>()))
            if (auto* system = Managed::As<ZozezEngine::ParticleSystem>(object); IsAlive(system) &&
                Utf8(system->get_gameObject()->get_name()) == "unlock burst(Clone)")
                found.push_back(system->get_gameObject());
        return found;
    };
    LevelSelectScreen* screen = Open(15);
    std::vector<GameObject*> shown = bursts();
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(Vector3(0.0F, 0.0F, -90.0F) == shown[0]->get_transform()->get_position());
    EXPECT_TRUE(shown[0]->GetComponent<ZozezEngine::ParticleSystem>()->get_isPlaying());
    EXPECT_FALSE(GameProgress::GetPairFlag(0, 1)) << "shown once";
    EXPECT_FALSE(unlockPlaying()) << "the sound waits a frame";
    RunGameFrame();
    EXPECT_TRUE(unlockPlaying());

    ZozezEngine::Object::DestroyImmediate(screen->get_gameObject());
    Open(15);
    EXPECT_EQ(1u, bursts().size()) << "no second burst";
    for (GameObject* burst : bursts())
        ZozezEngine::Object::DestroyImmediate(burst);
}

// One indicator a page in a row under the grid, named by its page; the current page's shows
// its first state, the others their second, and they follow the page.
TEST_F(LevelSelectScreenTest, ThePageIndicatorsStandInARowUnderTheGridAndFollowThePage)
{
    LevelSelectScreen* screen = Open(45);
    ASSERT_EQ(3, screen->pageCount);
    Transform* holder = screen->get_transform()->Find(Str(LevelSelectScreen::kIndicatorHolder));
    ASSERT_TRUE(IsAlive(holder));
    EXPECT_EQ(Vector3(0.0F, -10.0F / 1.25F, 0.0F), holder->get_localPosition()) << "an orthographic size of 10";
    ASSERT_EQ(3, holder->get_childCount());
    const auto shown = [screen]
    {
        std::string states;
        for (TwoStateToggle* toggle : *screen->pageIndicators)
            states += toggle->first->get_activeSelf() && !toggle->second->get_activeSelf() ? 'A' : 'B';
        return states;
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        Transform* indicator = holder->GetChild(i);
        EXPECT_EQ(LevelSelectScreen::kIndicatorPrefix + std::to_string(i), Utf8(indicator->get_gameObject()->get_name()));
        EXPECT_EQ(screen->pageIndicators->get_Item(i)->get_transform(), indicator);
        const Vector3 p = indicator->get_localPosition();
        EXPECT_NEAR(-0.5F * 3.0F * 1.2F + 1.2F * float(i), p.x, 1e-5F) << i;
        EXPECT_FLOAT_EQ(0.0F, p.y);
        EXPECT_FLOAT_EQ(-95.0F, p.z);
    }
    EXPECT_EQ("ABB", shown());
    screen->MovePage(1);
    EXPECT_EQ("BAB", shown());
    screen->MovePage(5);
    EXPECT_EQ("BBA", shown()) << "clamped to the last page";
}

// The first button of a block the player cannot reach yet gets the row banner, and a block's
// purchase widget lies over its row the same way: two cells to the right of the first button,
// stretched over the row's width.
TEST_F(LevelSelectScreenTest, AnUnreachableBlocksFirstButtonCarriesABannerOverItsRow)
{
    GameObject* banner = Make("row banner");
    m_Data->rowBannerPrefab = banner;
    GameObject* widget = Make("block purchase");
    widget->get_transform()->set_localScale(Vector3(2.0F, 1.0F, 1.0F));
    m_Data->blockPurchasePrefab = widget;
    LevelSelectScreen* screen = Open(15);
    ItemGrid::ItemList* buttons = screen->pageContainer->get_Items();
    // One cell in world units (20 units of height on 768 pixels); the buttons' colliders are 1 wide.
    const float w = LevelSelectScreen::GetCellSize() * 20.0F / 768.0F;
    const float stretch = (1.0F + 4.0F * w) / (1.0F + 16.666666F);
    const auto fitted = [&](Transform* made, float prefabScale)
    {
        ASSERT_TRUE(IsAlive(made));
        const Vector3 p = made->get_localPosition();
        EXPECT_NEAR(2.0F * w, p.x, 1e-4F);
        EXPECT_NEAR(0.0F, p.y, 1e-4F);
        EXPECT_NEAR(1.0F, p.z, 1e-4F);
        EXPECT_NEAR(prefabScale * stretch, made->get_localScale().x, 1e-4F);
        EXPECT_FLOAT_EQ(1.0F, made->get_localScale().y);
    };
    // Nothing is completed: the second block is reached through the first level, the third is not.
    for (int32_t first : {0, 5})
        EXPECT_FALSE(IsAlive(buttons->get_Item(first)->get_transform()->Find(Str("row banner(Clone)")))) << first;
    {
        SCOPED_TRACE("banner");
        fitted(buttons->get_Item(10)->get_transform()->Find(Str("row banner(Clone)")), 1.0F);
    }
    GameObject* fifth = buttons->get_Item(5);
    screen->AddPurchaseButton(fifth, 1);
    SCOPED_TRACE("purchase widget");
    fitted(fifth->get_transform()->Find(Str("block purchase(Clone)")), 2.0F);
}

// Under flag D the front panel button opens the panel, and the grid takes no drag meanwhile.
TEST_F(LevelSelectScreenTest, TheFrontPanelOpensOnlyUnderFlagDAndHoldsTheGrid)
{
    LevelSelectScreen* screen = Open(30);
    Settle();
    m_Settings->settings->flagD = false;
    screen->OnShowFrontPanel();
    EXPECT_FALSE(screen->dialogOpen);
    m_Settings->settings->flagD = true;
    screen->OnShowFrontPanel();
    EXPECT_TRUE(screen->dialogOpen);
    Drag(600.0F, -300.0F);
    EXPECT_EQ(0, screen->page) << "no page turns under the panel";
    EXPECT_FALSE(screen->dragging);
}

TEST_F(LevelSelectScreenTest, TheBlockPurchaseWidgetPaysOrUnlocksAndItsDialogHoldsTheScreen)
{
    // The widget: a pressable price tag with a free-unlock button and a purchase dialog inside.
    GameObject* widget = Make("block purchase");
    widget->AddComponent<BoxCollider>();
    widget->AddComponent<WidgetState>();
    GameObject* price = Make(LevelSelectScreen::kPriceChild);
    price->AddComponent<TextMesh>();
    price->get_transform()->set_parent(widget->get_transform());
    Make(LevelSelectScreen::kAffordableChild)->get_transform()->set_parent(widget->get_transform());
    GameObject* free = Make(LevelSelectScreen::kFreeUnlockChild);
    free->AddComponent<BoxCollider>();
    free->AddComponent<WidgetState>();
    free->get_transform()->set_parent(widget->get_transform());
    GameObject* dialogObject = Make(LevelSelectScreen::kPurchaseDialogChild);
    dialogObject->get_transform()->set_parent(widget->get_transform());
    dialogObject->AddComponent<DialogWidget>();
    dialogObject->SetActive(false);
    m_Data->blockPurchasePrefab = widget;

    LevelSelectScreen* screen = Open(15);
    GameProgress::SetCurrency(29);
    GameObject* first = screen->pageContainer->get_Items()->get_Item(10);
    screen->AddPurchaseButton(first, 2);
    Transform* made = first->get_transform()->Find(Str("block purchase(Clone)"));
    ASSERT_TRUE(IsAlive(made));
    EXPECT_EQ("30", Utf8(ScreenUtil::ChildComponent<TextMesh>(made->get_gameObject(), LevelSelectScreen::kPriceChild)
                            ->get_text()));
    EXPECT_FALSE(ChildShown(made->get_gameObject(), LevelSelectScreen::kAffordableChild)) << "29 coins for 30";
    EXPECT_EQ("OnPurchaseBlock 2", Bound(made->get_gameObject()));
    EXPECT_EQ("OnUnlockBlock 2", Bound(made->Find(Str(LevelSelectScreen::kFreeUnlockChild))->get_gameObject()));

    auto* dialog = made->Find(Str(LevelSelectScreen::kPurchaseDialogChild))->get_gameObject()->GetComponent<DialogWidget>();
    ASSERT_TRUE(IsAlive(dialog));
    dialog->Show();
    EXPECT_TRUE(screen->overlayOpen) << "input waits while the dialog is open";
    dialog->Hide();
    EXPECT_FALSE(screen->overlayOpen);

    screen->OnUnlockBlock(Str("2"));
    m_Loading->StopAllCoroutines();
    EXPECT_EQ(29, GameProgress::GetCurrency()) << "the free unlock spends nothing";
    EXPECT_TRUE(GameProgress::IsNameMarked(Str("G0-10")));
}

TEST_F(LevelSelectScreenTest, OpeningAndBuyingAreLoggedWhileAnalyticsAreOn)
{
    auto* logger = Make("analytics")->AddComponent<AnalyticsLogger>();
    const std::string path = DocumentsFolder() + "/events.jsonl";
    logger->logPath = Str(path);
    auto logged = [&path]
    {
        std::ifstream in(path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    };
    AddGroup(15);
    LevelSelectScreen* screen = Open(15);
    GameProgress::SetCurrency(100);
    screen->OnScreenOpened();
    screen->OnPurchaseBlock(Str("1"));
    m_Loading->StopAllCoroutines();
    EXPECT_TRUE(logged().empty()) << "nothing while analytics are off";

    m_Settings->settings->analyticsEnabled = true;
    screen->OnScreenOpened();
    screen->OnPurchaseBlock(Str("2"));
    m_Loading->StopAllCoroutines();
    screen->OnSpecialLevelPressed(Str("4"));
    m_Loading->StopAllCoroutines();
    const std::vector<std::string> lines = logged();
    ASSERT_EQ(3u, lines.size()) << "shown, the purchase, the level";
    EXPECT_NE(std::string::npos, lines[0].find(LevelSelectScreen::kScreenOpenedEvent));
    EXPECT_NE(std::string::npos, lines[1].find(LevelAnalytics::kPurchaseEvent));
    EXPECT_NE(std::string::npos, lines[1].find(LevelSelectScreen::kPurchaseKind));
    EXPECT_NE(std::string::npos, lines[1].find("\"30\"")) << "the price";
    EXPECT_NE(std::string::npos, lines[1].find(std::string("\"") + ScreenUtil::kPurchaseBlockKey + "\":\"2\""))
        << "the block and the group in texts of their own: " << lines[1];
    EXPECT_NE(std::string::npos, lines[1].find(std::string("\"") + ScreenUtil::kPurchaseGroupKey + "\":\"0\""));
    EXPECT_NE(std::string::npos, lines[2].find(LevelSelectScreen::kLevelEvent));
    EXPECT_NE(std::string::npos, lines[2].find("\"4\""));
}

// An unseen intro plays before the first level opened and is marked seen; a normal level
// opens only on the first press, a special one on every press.
TEST_F(LevelSelectScreenTest, TheIntroPlaysOnceAndOnlyTheFirstNormalPressOpensALevel)
{
    LevelSelectScreen* screen = Open(15,
                                     [](LevelSelectScreen* s)
                                     {
                                         s->introScene = Managed::New<IntroScene>();
                                         s->introScene->hasIntro = true;
                                         s->introScene->scene = Str("Intro");
                                         s->introScene->seenKey = Str("intro_seen");
                                     });
    const auto loaded = [this]
    {
        const bool loading = m_Loading->get_IsLoading();
        const std::string scene = loading ? Utf8(FieldOf<System::String*>(m_Loading, "sceneName")) : "";
        const int32_t mode = m_Loading->targetState;
        m_Loading->StopAllCoroutines();
        m_Loading->loading = false;
        return std::make_pair(scene, loading ? mode : -1);
    };
    screen->OnLevelPressed(Str("0"));
    EXPECT_EQ(std::make_pair(std::string("Intro"), 5), loaded());
    EXPECT_TRUE(GameProgress::GetBool(Str("intro_seen"), false, kLocal, nullptr));
    screen->OnLevelPressed(Str("1"));
    EXPECT_EQ(-1, loaded().second) << "every press after the first is ignored";

    for (int press = 0; press < 2; ++press)
    {
        SCOPED_TRACE(press);
        screen->OnSpecialLevelPressed(Str("4"));
        const auto [scene, mode] = loaded();
        EXPECT_NE(-1, mode) << "the special level opens on every press";
        EXPECT_NE("Intro", scene) << "the intro was seen";
    }
}

TEST_F(LevelSelectScreenTest, TheBonusMarkerLinesUpWithTheGridAndOffersTheUnlockOnceTheLevelIsDone)
{
    LevelSelectScreen* screen = Open(20);
    GameObject* markerObject = Make("marker");
    markerObject->get_transform()->set_localPosition(Vector3(100.0F, 3.0F, 7.0F));
    auto* marker = markerObject->AddComponent<BonusLevelMarker>();
    marker->levelNumber = 2;
    RunGameFrame();
    const Vector3 p = markerObject->get_transform()->get_localPosition();
    EXPECT_FLOAT_EQ(screen->GetGridLeftX(), p.x);
    EXPECT_FLOAT_EQ(3.0F, p.y);
    EXPECT_FLOAT_EQ(7.0F, p.z);

    Listen();
    marker->OnPressed();
    EXPECT_TRUE(Heard().empty()) << "level 1 is not completed";
    GameProgress::MarkNameB(Str("G0-1"));
    marker->OnPressed();
    EXPECT_EQ(std::vector<std::string>{"flagged 31 on"}, Heard());
    marker->levelNumber = 0;
    marker->OnPressed();
    EXPECT_EQ(1u, Heard().size());
}

TEST_F(LevelSelectScreenTest, WithoutAScreenTheMarkerKeepsItsPlace)
{
    GameObject* markerObject = Make("marker");
    markerObject->get_transform()->set_localPosition(Vector3(100.0F, 3.0F, 7.0F));
    markerObject->AddComponent<BonusLevelMarker>();
    RunGameFrame();
    EXPECT_FLOAT_EQ(100.0F, markerObject->get_transform()->get_localPosition().x);
}
} // namespace LevelSelection
} // namespace ScreenTests
