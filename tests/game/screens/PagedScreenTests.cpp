// The paged screens: the item layout's rows and pages, the paged item screen's drag and
// stored page, and the page scroller's threshold, clamp, page count and glide.

#include "tests/game/screens/ScreenTestSupport.h"

#include "Runtime/Serialize/ResourceManager.h"
#include "game/flow/FlowNames.h"
#include "game/flow/GameProgress.h"
#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "game/savedata/SettingsStore.h"
#include "game/screens/PageScroller.h"
#include "game/screens/LevelSelectScreen.h"
#include "game/screens/PagedItemScreen.h"
#include "game/screens/TwoStateToggle.h"
#include "managed/engine/Application.h"
#include "managed/engine/Collider.h"
#include "managed/engine/InternalCall.h"
#include "platform/runtime/ManagedException.h"
#include "tests/game/FieldOf.h"
#include "tests/game/screens/ScreenSize.h"
#include "tests/support/EngineModes.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace ScreenTests
{
namespace Paged
{
using namespace ZozezEngine;

// The 1024 x 768 screen of the fixture's camera: 20 units high.
constexpr float kView = 20.0F * 1024.0F / 768.0F;

TEST(PagedLayoutTest, ItemsFormOneRowOrPagesOfEqualWidth)
{
    struct Case
    {
        const char* name;
        float view;
        int32_t count;
        int32_t maxPerPage;
        int32_t perPage;
        int32_t pageCount;
        std::vector<float> x; // the first positions
    };
    const Case cases[] = {
        {"no items", kView, 0, 0, 4, 0, {}},
        {"one item is centred", kView, 1, 0, 1, 1, {0.0F}},
        // s = (26.67 - 3.3) / 6 = 3.89 < 6: pages of k + 1 = trunc((26.67 - 7) / 6) + 1 = 4.
        {"seven items on two pages", kView, 7, 0, 4, 2, {-9, -3, 3, 9, kView - 6, kView, kView + 6}},
        {"forty items on ten pages", kView, 40, 0, 4, 10, {-9, -3, 3, 9, kView - 9}},
        {"ten items in view 20", 20.0F, 10, 0, 3, 4, {-6, 0, 6, 20 - 6}},
        {"at most two a page", 20.0F, 10, 2, 2, 5, {-3, 3, 17, 23}},
        // s = (26.67 - 3.3) / 2 = 11.68 > 6: one row at spacing 6, centred.
        {"three wide items stay centred", kView, 3, 0, 0, 1, {-6, 0, 6}},
    };
    for (const Case& c : cases)
    {
        PagedLayout::Params params;
        params.maxPerPage = c.maxPerPage;
        const PagedLayout layout = PagedLayout::Compute(c.view, c.count, params);
        EXPECT_EQ(c.pageCount, layout.pageCount) << c.name;
        if (c.pageCount > 1)
        {
            EXPECT_EQ(c.perPage, layout.perPage) << c.name;
        }
        ASSERT_EQ(size_t(c.count), layout.x.size()) << c.name;
        for (size_t i = 0; i < c.x.size(); ++i)
            EXPECT_NEAR(c.x[i], layout.x[i], 1e-4) << c.name << " item " << i;
        for (float x : layout.x)
            EXPECT_TRUE(std::isfinite(x)) << c.name;
    }
}

TEST(PagedLayoutTest, BetweenTheLimitsThePagesOfTheLastLayoutStay)
{
    PagedLayout::Params params;
    params.minSpacing = 2.0F;
    params.maxSpacing = 10.0F;
    params.perPage = 3;
    params.pageCount = 2;
    const PagedLayout layout = PagedLayout::Compute(kView, 5, params);
    EXPECT_EQ(2, layout.pageCount);
    EXPECT_EQ(3, layout.perPage);
    EXPECT_EQ(0.65F, layout.sideMargin) << "the margin is widened only when paging";
}

class PagedScreenTest : public ScreenTest
{
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        SettingsStore::DeleteAll();
    }

    // A paged screen of that many items; only a screen told to has the flow add a decoration.
    PagedItemScreen* Open(int32_t count, bool spawnDecoration = false, GameObject* indicator = nullptr)
    {
        GameObject* object = Make("paged");
        object->SetActive(false);
        GameObject* container = Make(PagedItemScreen::kContainerName);
        container->get_transform()->set_parent(object->get_transform());
        auto* screen = object->AddComponent<PagedItemScreen>();
        screen->spawnStoredPrefab = spawnDecoration;
        screen->indicatorPrefab = indicator;
        for (int32_t i = 0; i < count; ++i)
        {
            GameObject* item = Make(("item" + std::to_string(i)).c_str());
            item->get_transform()->set_parent(container->get_transform());
            screen->items->Add(item);
        }
        object->SetActive(true);
        RunGameFrame();
        return screen;
    }

    static void Drag(float fromX, float dx) { DragAcross(fromX, dx); }

    static void Settle()
    {
        for (int i = 0; i < 40; ++i)
            RunGameFrame(0.1);
    }
};

TEST_F(PagedScreenTest, SevenItemsPageAndADragPastTheThresholdTurnsAndStoresThePage)
{
    PagedItemScreen* screen = Open(7);
    EXPECT_EQ(2, screen->pageCount);
    EXPECT_EQ(4, screen->perPage);
    EXPECT_EQ(1, screen->GetPageOfItem(screen->items->get_Item(5)));
    EXPECT_NEAR(-9.0F, screen->items->get_Item(0)->get_transform()->get_position().x, 1e-3);

    Drag(600.0F, -60.0F); // under 1024 / 16 = 64
    Settle();
    EXPECT_EQ(0, screen->page) << "a short drag returns to the same page";
    Drag(600.0F, -200.0F);
    Settle();
    EXPECT_EQ(1, screen->page);
    EXPECT_NEAR(-kView, screen->container->get_transform()->get_localPosition().x, 1.0F);
    EXPECT_EQ(1, SettingsStore::GetInt(PagedItemScreen::PageKey(), -1)) << "the settled page is stored";
    Drag(600.0F, -200.0F);
    Settle();
    EXPECT_EQ(1, screen->page) << "never past the last page";
}

// The arrow keys and swipes turn a page only towards an arrow that is shown (on a device the
// screen hides both; here the test shows them); only the arrow keys count, a disabled swipe
// turns nothing, and a disabled screen hears neither.
TEST_F(PagedScreenTest, KeysAndSwipesTurnOnlyTowardsAShownArrow)
{
    PagedItemScreen* screen = Open(12);
    ASSERT_EQ(3, screen->pageCount);
    screen->prevArrow = Make("prev arrow");
    screen->nextArrow = Make("next arrow");
    screen->prevArrow->SetActive(false);
    SharedEvents::RaiseFirst(276);
    SharedEvents::RaiseThird(40.0F);
    SharedEvents::RaiseFirst(13);
    EXPECT_EQ(0, screen->page);
    SharedEvents::RaiseFirst(275);
    EXPECT_EQ(1, screen->page);

    screen->nextArrow->SetActive(false);
    SharedEvents::RaiseFirst(275);
    SharedEvents::RaiseThird(-40.0F);
    EXPECT_EQ(1, screen->page) << "no next arrow";
    screen->nextArrow->SetActive(true);
    screen->swipeDisabled = true;
    SharedEvents::RaiseThird(-40.0F);
    EXPECT_EQ(1, screen->page) << "swipes are off";
    screen->swipeDisabled = false;
    SharedEvents::RaiseThird(-40.0F);
    EXPECT_EQ(2, screen->page) << "a swipe to the left turns forward";

    screen->prevArrow->SetActive(true);
    SharedEvents::RaiseFirst(276);
    EXPECT_EQ(1, screen->page);
    SharedEvents::RaiseThird(40.0F);
    EXPECT_EQ(0, screen->page) << "a swipe to the right turns back";

    screen->get_gameObject()->SetActive(false);
    SharedEvents::RaiseFirst(275);
    SharedEvents::RaiseThird(-40.0F);
    EXPECT_EQ(0, screen->page) << "a disabled screen hears neither";
}

// At its start the screen has the game flow add the player's saved decoration; a screen
// told not to adds none.
TEST_F(PagedScreenTest, TheScreenHasTheFlowSpawnTheSavedDecoration)
{
    static bool registered = false;
    if (!registered)
    {
        GetResourceManager()->AddResource("prefabs/pagedscreenkite", Make("PagedScreenKite")->GetInstanceID());
        registered = true;
    }
    GameProgress::SetString(Str(FlowNames::kSavedPrefabKey), Str("PagedScreenKite"), ProgressTarget::Local);
    Open(1, true);
    GameObject* clone = GameObject::Find(Str("PagedScreenKite(Clone)"));
    ASSERT_NE(nullptr, clone);
    EXPECT_FLOAT_EQ(10.0F, clone->get_transform()->get_position().z);
    ZozezEngine::Object::DestroyImmediate(clone);

    GameObject* object = Make("quiet");
    object->SetActive(false);
    Make(PagedItemScreen::kContainerName)->get_transform()->set_parent(object->get_transform());
    object->AddComponent<PagedItemScreen>()->spawnStoredPrefab = false;
    object->SetActive(true);
    RunGameFrame();
    EXPECT_EQ(nullptr, GameObject::Find(Str("PagedScreenKite(Clone)")));
}

// How far a held touch is from its press is a distance in the world, not only across: a drag
// straight up cancels the widgets' pending presses like a sideways one, and turns no page.
TEST_F(PagedScreenTest, ATouchDraggedUpwardsCancelsThePendingPressesAndTurnsNoPage)
{
    PagedItemScreen* screen = Open(7);
    Settle();
    // Up or down, a move of more than 1 unit cancels; a shorter one does not.
    for (const auto& [dy, cancels] : {std::pair{-30.0F, false}, std::pair{-100.0F, true}, std::pair{100.0F, true}})
    {
        EXPECT_EQ(cancels, DragUpCancelsPresses(dy)) << dy << " pixels up the screen";
        Settle();
        EXPECT_EQ(0, screen->page) << dy;
    }
}

TEST_F(PagedScreenTest, AStoredPageIsShownAtStartAndAnEmptyListPlacesNothing)
{
    SettingsStore::SetInt(PagedItemScreen::PageKey(), 9);
    PagedItemScreen* screen = Open(40);
    EXPECT_EQ(10, screen->pageCount);
    EXPECT_EQ(9, screen->page);
    EXPECT_NEAR(-9.0F * kView, screen->container->get_transform()->get_position().x, 1e-3);

    PagedItemScreen* empty = Open(0);
    EXPECT_EQ(0, empty->page);
    empty->NextPage();
    EXPECT_EQ(0, empty->page);
}

// The page under the container rounds its offset in screen widths half to even and stays
// within the pages; the touch band lies strictly between a tenth and four fifths of the height.
TEST_F(PagedScreenTest, ThePageUnderTheContainerRoundsHalvesToEvenWithinThePages)
{
    PagedItemScreen* screen = Open(40);
    ASSERT_EQ(10, screen->pageCount);
    // The camera moved so that the screen's right edge is at x 20: one page is 20 units.
    m_Camera->get_transform()->set_position(Vector3(20.0F - kView / 2.0F, 0.0F, -100.0F));
    Transform* moved = screen->container->get_transform();
    const std::pair<float, int32_t> cases[] = {{-30.0F, 2}, {-50.0F, 2}, {-70.0F, 4},
                                               {10.0F, 0},  {30.0F, 0},  {-500.0F, 9}};
    for (const auto& [x, expected] : cases)
    {
        moved->set_localPosition(Vector3(x, 0.0F, 0.0F));
        EXPECT_EQ(expected, screen->GetPageFromPosition()) << x;
    }
    const std::pair<float, bool> band[] = {{76.0F, false}, {77.0F, true}, {614.0F, true}, {615.0F, false}};
    for (const auto& [y, inside] : band)
        EXPECT_EQ(inside, PagedItemScreen::IsInTouchBand(y)) << y;
}

// A resize that fits the items in one row hides the page indicators; resized back to pages,
// the screen shows its indicators again with the current page's lit.
TEST_F(PagedScreenTest, IndicatorsHiddenByAOneRowLayoutComeBackWithThePages)
{
    GameObject* dot = Make("dot");
    dot->SetActive(false);
    Make(TwoStateToggle::kFirstName)->get_transform()->set_parent(dot->get_transform());
    Make(TwoStateToggle::kSecondName)->get_transform()->set_parent(dot->get_transform());
    dot->AddComponent<TwoStateToggle>();
    dot->SetActive(true);
    PagedItemScreen* screen = Open(7, false, dot);
    const auto shownHolder = [] { return GameObject::Find(Str(LevelSelectScreen::kIndicatorHolder)); };
    ASSERT_EQ(2, screen->pageCount);
    ASSERT_NE(nullptr, shownHolder());
    // The holder stands under the screen, below the view's centre by the camera's size over
    // 1.25; its dots are 1.2 apart from half the pages' width left of it, in front at -95,
    // each named by its page.
    {
        Transform* holder = shownHolder()->get_transform();
        EXPECT_EQ(screen->get_transform(), holder->get_parent());
        EXPECT_NEAR(0.0F, holder->get_position().x, 1e-4F);
        EXPECT_NEAR(-8.0F, holder->get_position().y, 1e-4F);
        ASSERT_EQ(2, screen->indicators->get_Count());
        for (int32_t i = 0; i < 2; ++i)
        {
            Transform* indicator = screen->indicators->get_Item(i)->get_transform();
            EXPECT_EQ(holder, indicator->get_parent()) << i;
            const Vector3 at = indicator->get_localPosition();
            EXPECT_NEAR(-1.2F + 1.2F * float(i), at.x, 1e-4F) << i;
            EXPECT_NEAR(0.0F, at.y, 1e-4F) << i;
            EXPECT_NEAR(-95.0F, at.z, 1e-4F) << i;
            EXPECT_EQ(LevelSelectScreen::kIndicatorPrefix + std::to_string(i),
                      Managed::ToUtf8(indicator->get_gameObject()->get_name()))
                << i;
        }
    }
    {
        // 7 items at spacing (53.3 - 3.3) / 6 = 8.3 > 6 fit in one row.
        const ScopedScreenSize wide(2048, 768);
        RunGameFrame();
        EXPECT_EQ(1, screen->pageCount);
        EXPECT_EQ(nullptr, shownHolder()) << "one row: no indicators";
    }
    RunGameFrame();
    ASSERT_EQ(2, screen->pageCount);
    GameObject* holder = shownHolder();
    ASSERT_NE(nullptr, holder) << "the pages are back, so are their indicators";
    ASSERT_EQ(2, holder->get_transform()->get_childCount());
    ASSERT_EQ(2, screen->indicators->get_Count());
    EXPECT_TRUE(screen->indicators->get_Item(0)->first->get_activeSelf()) << "page 0 lit";
    EXPECT_TRUE(screen->indicators->get_Item(1)->second->get_activeSelf());
    EXPECT_EQ(holder->get_transform(), screen->indicators->get_Item(0)->get_transform()->get_parent());
}

// The arrows as the editor shows them: hidden while the strip moves or a touch drags it,
// and once settled shown only towards another page; on a device the layout hides both. A
// press on an arrow starts no drag.
TEST_F(PagedScreenTest, InTheEditorTheArrowsPointOnlyTowardsAnotherPageOnceSettled)
{
    PagedItemScreen* screen = Open(12);
    ASSERT_EQ(3, screen->pageCount);
    GameObject* prev = screen->prevArrow = Make("prev arrow");
    GameObject* next = screen->nextArrow = Make("next arrow");
    screen->Layout();
    EXPECT_FALSE(prev->get_activeSelf()) << "on a device";
    EXPECT_FALSE(next->get_activeSelf()) << "on a device";

    const InEditor editor;
    Settle();
    EXPECT_FALSE(prev->get_activeSelf()) << "page 0";
    EXPECT_TRUE(next->get_activeSelf()) << "page 0";
    SharedEvents::RaiseFirst(275);
    RunGameFrame(0.02);
    EXPECT_EQ(1, screen->page);
    EXPECT_FALSE(next->get_activeSelf()) << "moving";
    Settle();
    EXPECT_TRUE(prev->get_activeSelf()) << "the middle page";
    EXPECT_TRUE(next->get_activeSelf()) << "the middle page";
    SharedEvents::RaiseFirst(275);
    Settle();
    EXPECT_TRUE(prev->get_activeSelf()) << "the last page";
    EXPECT_FALSE(next->get_activeSelf()) << "the last page";

    // 20 pixels are half a unit: past the 0.2 that hides the arrows, short of a page turn.
    InjectGameTouch(0, 1, 600.0F, 384.0F);
    RunGameFrame(0.02);
    InjectGameTouch(1, 1, 620.0F, 384.0F);
    RunGameFrame(0.02);
    ASSERT_TRUE(screen->dragging);
    EXPECT_FALSE(prev->get_activeSelf()) << "dragged";
    InjectGameTouch(3, 1, 620.0F, 384.0F);
    RunGameFrame(0.02);
    Settle();
    EXPECT_EQ(2, screen->page);
    EXPECT_TRUE(prev->get_activeSelf()) << "settled again";

    // A press on an arrow's widget starts no drag.
    prev->AddComponent<BoxCollider>()->set_size(Vector3(2.0F, 2.0F, 1.0F));
    prev->set_layer(LayerMask::NameToLayer(Str(GameTags::kInterfaceLayer)));
    prev->get_transform()->set_position(Vector3(-5.0F, 5.0F, 0.0F));
    const Vector3 at = m_Camera->WorldToScreenPoint(prev->get_transform()->get_position());
    InjectGameTouch(0, 1, at.x, 768.0F - at.y);
    RunGameFrame(0.02);
    EXPECT_FALSE(screen->dragging) << "pressed on the arrow";
    InjectGameTouch(3, 1, at.x, 768.0F - at.y);
    RunGameFrame(0.02);
}

// The saved page is the game flow's current level's: inside a level that is the level's
// name, not the loaded scene's.
TEST_F(PagedScreenTest, TheSavedPageIsKeptUnderTheFlowsCurrentLevelName)
{
    const std::string suffix = FlowNames::kLevelPageSuffix;
    FieldOf<int32_t>(m_Flow, "state") = GameFlow::kStateLevel;
    FieldOf<System::String*>(m_Flow, "currentLevelName") = Str("PagedLevel");
    EXPECT_EQ("PagedLevel" + suffix, Managed::ToUtf8(PagedItemScreen::PageKey()));
    FieldOf<int32_t>(m_Flow, "state") = 0;
    EXPECT_EQ(Managed::ToUtf8(Application::get_loadedLevelName()) + suffix,
              Managed::ToUtf8(PagedItemScreen::PageKey()));
}

class PageScrollerTest : public ScreenTest
{
protected:
    PageScroller* MakeScroller(int32_t pages)
    {
        GameObject* object = Make("scroller");
        object->SetActive(false);
        auto* scroller = object->AddComponent<PageScroller>();
        scroller->content = Make("content")->get_transform();
        object->SetActive(true);
        scroller->set_PageCount(pages);
        auto* listener = Make("listener")->AddComponent<EventListener>();
        scroller->add_PageChanged(PageScroller::MakeHandler(listener, "OnPageChanged"));
        RunGameFrame();
        return scroller;
    }
};

TEST_F(PageScrollerTest, ADragTurnsOnePageAndTheContentGlidesThere)
{
    PageScroller* scroller = MakeScroller(3);
    InjectGameTouch(0, 1, 600.0F, 384.0F);
    RunGameFrame(0.02);
    InjectGameTouch(1, 1, 400.0F, 384.0F);
    RunGameFrame(0.02);
    const float dragged = scroller->content->get_localPosition().x;
    EXPECT_NEAR(-200.0F * 20.0F / 768.0F, dragged, 1e-3) << "the content follows the finger";
    InjectGameTouch(3, 1, 400.0F, 384.0F);
    RunGameFrame(0.02);
    EXPECT_EQ(1, scroller->get_CurrentPage());
    ASSERT_EQ(1u, Heard().size());
    EXPECT_EQ("page 0 1", Heard()[0]);

    const float before = scroller->content->get_localPosition().x;
    RunGameFrame(0.1);
    const float after = scroller->content->get_localPosition().x;
    EXPECT_NEAR(before + (-kView - before) * 0.4F, after, 1e-3) << "the remaining distance x frame time x 4";
    for (int i = 0; i < 200; ++i)
        RunGameFrame(0.1);
    EXPECT_NEAR(-kView, scroller->content->get_localPosition().x, 0.01F);
}

// A held finger that has moved more than one world unit across from where it went down
// becomes a drag for the input lock (its widget no longer gets the release); a shorter move,
// or one up the screen, stays a press. 768 pixels are 20 units: 30 pixels 0.78, 100 pixels 2.6.
TEST_F(PageScrollerTest, AFingerMovedMoreThanAUnitAcrossBecomesADrag)
{
    const auto becomesDrag = [](float dx, float dy)
    {
        InjectGameTouch(0, 1, 600.0F, 384.0F);
        RunGameFrame(0.02);
        InjectGameTouch(1, 1, 600.0F + dx, 384.0F + dy);
        RunGameFrame(0.02);
        bool dragging = false;
        for (int32_t track : *InputLock::touchTracks)
            dragging = dragging || track == 2;
        InjectGameTouch(3, 1, 600.0F + dx, 384.0F + dy);
        RunGameFrame(0.02);
        return dragging;
    };
    PageScroller* scroller = MakeScroller(3);
    scroller->get_gameObject()->SetActive(false);
    EXPECT_FALSE(becomesDrag(-100.0F, 0.0F)) << "without the scroller the move stays a press";
    scroller->get_gameObject()->SetActive(true);
    const struct
    {
        float dx, dy;
        bool drag;
    } cases[] = {{-30.0F, 0.0F, false}, {-100.0F, 0.0F, true}, {100.0F, 0.0F, true}, {0.0F, 100.0F, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.drag, becomesDrag(c.dx, c.dy)) << c.dx << ", " << c.dy;
}

TEST_F(PageScrollerTest, ThePageCountClampsTheCurrentPageAndRefusesZero)
{
    PageScroller* scroller = MakeScroller(5);
    scroller->GoToPage(4);
    EXPECT_NEAR(-4.0F * kView, scroller->content->get_localPosition().x, 1e-3) << "GoToPage rests at once";
    scroller->set_PageCount(2);
    EXPECT_EQ(1, scroller->get_CurrentPage());
    EXPECT_EQ((std::vector<std::string>{"page 0 4", "page 4 1"}), Heard());
    scroller->SelectPage(1);
    scroller->SelectPage(2);
    EXPECT_EQ(2u, Heard().size()) << "the same page or one out of range raises nothing";
    EXPECT_THROW(scroller->set_PageCount(0), Managed::ManagedException);
    EXPECT_EQ(2, scroller->get_PageCount());
}

TEST_F(PageScrollerTest, AReleaseTurnsThePageOnlyPastOneSixteenthOfTheWidth)
{
    struct Case
    {
        int32_t current;
        int32_t count;
        float dx; // release minus touch down, screen pixels of the 1024 wide screen
        int32_t page;
    };
    const Case cases[] = {
        {1, 3, -64.0F, 1}, {1, 3, -65.0F, 2}, {1, 3, 64.0F, 1}, {1, 3, 65.0F, 0},
        {2, 3, -300.0F, 2}, // the last page is not passed
        {0, 3, 300.0F, 0},
    };
    for (const Case& c : cases)
    {
        PageScroller* scroller = MakeScroller(c.count);
        scroller->GoToPage(c.current);
        Heard().clear();
        DragAcross(500.0F, c.dx);
        EXPECT_EQ(c.page, scroller->get_CurrentPage()) << "from " << c.current << " by " << c.dx;
        // Only a page that changed is announced: a clamped swipe raises nothing.
        const std::vector<std::string> announced =
            c.page == c.current ? std::vector<std::string>{}
                                : std::vector<std::string>{"page " + std::to_string(c.current) + " " +
                                                           std::to_string(c.page)};
        EXPECT_EQ(announced, Heard()) << "from " << c.current << " by " << c.dx;
        scroller->get_gameObject()->SetActive(false);
    }
}

// The glide stops once the squared distance left is 0.00001 or less: 0.003 off the page
// (9e-6 squared) rests, 0.0035 (1.2e-5) still moves by its distance x frame time x 4.
TEST_F(PageScrollerTest, TheGlideRestsWithinTheSquaredDistanceOfItsPage)
{
    PageScroller* scroller = MakeScroller(2);
    scroller->GoToPage(1);
    const ZozezEngine::Vector3 rest = scroller->content->get_localPosition();
    for (const float offset : {0.003F, 0.0035F})
    {
        const ZozezEngine::Vector3 placed = rest + ZozezEngine::Vector3(offset, 0.0F, 0.0F);
        scroller->content->set_localPosition(placed);
        RunGameFrame(0.1);
        const float now = scroller->content->get_localPosition().x;
        if (offset < 0.0032F)
            EXPECT_EQ(placed.x, now) << "close enough to rest";
        else
            EXPECT_NEAR(offset * 0.6F, now - rest.x, 1e-5F);
    }
}
} // namespace Paged
} // namespace ScreenTests
