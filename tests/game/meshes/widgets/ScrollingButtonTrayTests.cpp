// The scrolling button tray on the 1024 x 768 test screen (visible width 80/3): when the
// arrows show, rows and columns of the layout, a sideways fling that coasts and decays,
// an upward drag that leaves the tray still (and where sideways begins), paging either way and
// onto either end, adopted, removed, selected, deselected and cleared buttons, forwarded button notifications, the
// margin, the view measured between the arrows, and the required item template.

#include "tests/game/meshes/widgets/WidgetTestScripts.h"

#include "game/hud/InputLock.h"
#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/widgets/ScrollingButtonTray.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/support/LogCapture.h"

#include <cmath>

namespace ScrollingButtonTrayTests
{
using namespace ZozezEngine;
using WidgetTests::TakeLog;
using WidgetTests::WireBox;
using Log = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;
constexpr float kTrayY = -5.0F;
// A view point over the tray's collider.
constexpr float kTouchX = 512.0F, kTouchY = 600.0F;

class ScrollingButtonTrayTest : public GameTest
{
protected:
    void SetUp() override
    {
        WidgetTests::StartWidgetPlayer();
        WidgetTests::MakeInterfaceCamera(*this, Make("interface camera"));
        Make("input")->AddComponent<InputLock>();
        TakeLog();
    }

    void TearDown() override
    {
        InjectGameTouch(kEnded, 1, kTouchX, kTouchY);
        RunGameFrame(kFrame);
        GameTest::TearDown();
    }

    // An object with a sprite quad of that size in reference pixels (not drawn).
    GameObject* MakeSized(const char* name, int32_t pixels, Transform* parent)
    {
        GameObject* object = Make(name);
        if (parent != nullptr)
            object->get_transform()->set_parent(parent);
        auto* quad = object->AddComponent<MeshlessSpriteQuad>();
        quad->pixelWidth = pixels;
        quad->pixelHeight = pixels;
        quad->set_enabled(false);
        return object;
    }

    GameObject* MakeArrow(const char* name, Transform* tray)
    {
        GameObject* arrow = Make(name);
        arrow->get_transform()->set_parent(tray);
        GameObject* hitBox = MakeSized(ScrollingButtonTray::kHitBoxName, 96, arrow->get_transform()); // 2.5 units
        hitBox->AddComponent<BoxCollider>();
        return arrow;
    }

    // A started tray of `count` drag buttons tagged 0, 1, ... with items 5 units wide.
    ScrollingButtonTray* MakeTray(int count, Vector2 spacing, int32_t rowsWanted = 1, bool withArrows = true)
    {
        GameObject* object = Make("tray");
        object->get_transform()->set_position(Vector3(0.0F, kTrayY, 0.0F));
        WidgetTests::MakeTouchable(object);
        object->GetComponent<BoxCollider>()->set_size(Vector3(30.0F, 8.0F, 1.0F));
        object->SetActive(false);
        auto* tray = object->AddComponent<ScrollingButtonTray>();
        if (withArrows)
        {
            tray->leftArrow = MakeArrow("left", object->get_transform());
            tray->rightArrow = MakeArrow("right", object->get_transform());
        }
        tray->content = Make("content");
        tray->content->get_transform()->set_parent(object->get_transform());
        GameObject* itemTemplate = MakeSized("template", 192, nullptr);
        itemTemplate->SetActive(false);
        tray->itemTemplate = itemTemplate;
        tray->spacing = spacing;
        tray->margin = m_Margin;
        tray->set_RowsWanted(rowsWanted);
        tray->set_Listener(Make("listener")->AddComponent<DragLog>());
        for (int i = 0; i < count; ++i)
        {
            GameObject* item = Make(("item " + std::to_string(i)).c_str());
            item->get_transform()->set_parent(tray->content->get_transform());
            auto* button = item->AddComponent<DragButton>();
            button->set_Tag(i);
            tray->AddButton(button);
        }
        object->SetActive(true);
        RunGameFrame(kFrame);
        return tray;
    }

    // Two items 10 apart: not scrollable, scroll 0, centred on the tray, and a drag does nothing.
    void ExpectCentredAndStill(ScrollingButtonTray* tray)
    {
        EXPECT_FALSE(tray->scrollable);
        EXPECT_EQ(0.0F, tray->scroll);
        EXPECT_FLOAT_EQ(-5.0F, ItemAt(tray, 0).x) << "centred on the tray";
        EXPECT_FLOAT_EQ(5.0F, ItemAt(tray, 1).x);

        Touch(kBegan, kTouchX, kTouchY);
        Touch(kMoved, kTouchX - 200.0F, kTouchY);
        Touch(kMoved, kTouchX - 300.0F, kTouchY);
        EXPECT_EQ(0.0F, tray->scroll) << "dragging does nothing";
        EXPECT_FLOAT_EQ(-5.0F, ItemAt(tray, 0).x);
    }

    static Vector3 ItemAt(ScrollingButtonTray* tray, int index)
    {
        return tray->items->get_Item(index)->get_transform()->get_position();
    }

    static void Touch(int phase, float x, float y)
    {
        InjectGameTouch(phase, 1, x, y);
        RunGameFrame(kFrame);
    }

    float m_Margin = 0.0F;
};

TEST_F(ScrollingButtonTrayTest, ATrayThatFitsHidesBothArrowsAndDoesNotScroll)
{
    ScrollingButtonTray* tray = MakeTray(2, Vector2(10.0F, 10.0F));
    EXPECT_FALSE(tray->leftArrow->get_activeSelf());
    EXPECT_FALSE(tray->rightArrow->get_activeSelf());
    ExpectCentredAndStill(tray);
}

// Without arrows nothing else tells the tray that everything fits: it must not clamp its
// scroll between bounds that cross (start above end) and push the items off centre.
TEST_F(ScrollingButtonTrayTest, ATrayWithoutArrowsThatFitsIsCentredAndDoesNotScroll)
{
    ExpectCentredAndStill(MakeTray(2, Vector2(10.0F, 10.0F), 1, false));
}

TEST_F(ScrollingButtonTrayTest, ATrayWithoutArrowsThatOutgrowsTheViewStartsAtItsLeftEdgeAndScrolls)
{
    ScrollingButtonTray* tray = MakeTray(2, Vector2(10.0F, 10.0F), 1, false);
    ASSERT_FALSE(tray->scrollable);
    for (int i = 2; i < 4; ++i)
    {
        GameObject* item = Make(("item " + std::to_string(i)).c_str());
        item->get_transform()->set_parent(tray->content->get_transform());
        tray->AddButton(item->AddComponent<DragButton>());
    }
    RunGameFrame(kFrame);
    EXPECT_TRUE(tray->scrollable);
    // Visible width 80/3 centred on the tray; no arrow takes room at the left.
    EXPECT_NEAR(-40.0F / 3.0F + 5.0F, ItemAt(tray, 0).x, 0.02F) << "the first slot starts at the view's left edge";
    Touch(kBegan, kTouchX, kTouchY);
    Touch(kMoved, kTouchX - 200.0F, kTouchY);
    Touch(kMoved, kTouchX - 300.0F, kTouchY);
    EXPECT_GT(tray->scroll, tray->get_StartBound() + 1.0F) << "a sideways drag scrolls";
}

TEST_F(ScrollingButtonTrayTest, SevenItemsOverTwoWantedRowsMakeTwoRowsOfFour)
{
    ScrollingButtonTray* tray = MakeTray(7, Vector2(6.0F, 6.0F), 2);
    EXPECT_EQ(2, tray->get_Rows());
    EXPECT_EQ(4, tray->columns);
    const float top = kTrayY - 2.5F + 6.0F; // half the item height down, one row up
    const float expected[7][2] = {{-9, top}, {-3, top}, {3, top}, {9, top}, {-9, top - 6}, {-3, top - 6}, {3, top - 6}};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expected[i][0], ItemAt(tray, i).x);
        EXPECT_FLOAT_EQ(expected[i][1], ItemAt(tray, i).y);
    }
    EXPECT_FLOAT_EQ(3.0F, tray->content->get_transform()->get_localPosition().y);
}

TEST_F(ScrollingButtonTrayTest, AFlingCoastsAndSlowsByNineTenthsPerSixtiethOfASecond)
{
    ScrollingButtonTray* tray = MakeTray(10, Vector2(10.0F, 10.0F));
    ASSERT_TRUE(tray->scrollable);
    EXPECT_TRUE(tray->leftArrow->get_activeSelf());
    const float start = tray->get_StartBound();
    EXPECT_FLOAT_EQ(start, tray->scroll) << "starts at the first item";
    EXPECT_TRUE(tray->atStart);
    EXPECT_FALSE(tray->leftArrowShown);
    EXPECT_TRUE(tray->rightArrowShown);

    Touch(kBegan, kTouchX, kTouchY);
    float x = kTouchX;
    for (int i = 0; i < 4; ++i)
    {
        x -= 30.0F;
        Touch(kMoved, x, kTouchY);
    }
    EXPECT_GT(tray->scroll, start) << "a leftward drag shows items further right";
    EXPECT_NEAR(start + (kTouchX - x) * 20.0F / 768.0F, tray->scroll, 1e-3F) << "follows the finger";
    Touch(kEnded, x, kTouchY);
    const float v1 = tray->velocity;
    EXPECT_GT(v1, 1.0F);
    const float s1 = tray->scroll;
    RunGameFrame(kFrame);
    EXPECT_NEAR(0.9F, tray->velocity / v1, 1e-3F);
    EXPECT_NEAR(s1 + v1 / 60.0F, tray->scroll, 1e-3F);
    for (int i = 0; i < 200; ++i)
        RunGameFrame(kFrame);
    EXPECT_LE(std::fabs(tray->velocity), 0.01F);
    EXPECT_GT(std::fabs(tray->velocity), 0.009F) << "coasting stops once the speed is at most 0.01";
    const float settled = tray->scroll;
    RunGameFrame(kFrame);
    EXPECT_EQ(settled, tray->scroll);
    EXPECT_TRUE(tray->leftArrowShown) << "away from the start";
}

TEST_F(ScrollingButtonTrayTest, AnUpwardDragLeavesTheTrayStill)
{
    ScrollingButtonTray* tray = MakeTray(10, Vector2(10.0F, 10.0F));
    const float start = tray->scroll;
    Touch(kBegan, kTouchX, kTouchY);
    Touch(kMoved, kTouchX + 10.0F, kTouchY - 60.0F);
    EXPECT_FALSE(tray->touching);
    Touch(kMoved, kTouchX - 200.0F, kTouchY - 60.0F);
    Touch(kEnded, kTouchX - 200.0F, kTouchY - 60.0F);
    RunGameFrame(kFrame);
    EXPECT_EQ(start, tray->scroll);
    EXPECT_EQ(0.0F, tray->velocity);
}

// A move counts as upward, and is left to the button, while its sideways part stays below 2.5
// times its rise; a downward move is sideways however steep.
TEST_F(ScrollingButtonTrayTest, AMoveIsLeftToTheButtonWhileItsSidewaysPartIsBelowTwoAndAHalfTimesItsRise)
{
    struct Case
    {
        float right, up;
        bool leftToButton;
    };
    const Case cases[] = {{40.0F, 20.0F, true}, {-40.0F, 20.0F, true}, {60.0F, 20.0F, false}, {0.0F, -40.0F, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "right " << c.right << ", up " << c.up);
        ScrollingButtonTray* tray = MakeTray(10, Vector2(10.0F, 10.0F));
        Touch(kBegan, kTouchX, kTouchY);
        ASSERT_TRUE(tray->touching);
        Touch(kMoved, kTouchX + c.right, kTouchY - c.up);
        EXPECT_TRUE(tray->dragStarted);
        EXPECT_EQ(!c.leftToButton, tray->touching);
        EXPECT_EQ(!c.leftToButton, tray->horizontalDrag);
        Touch(kEnded, kTouchX + c.right, kTouchY - c.up);
        ZozezEngine::Object::DestroyImmediate(tray->get_gameObject());
    }
}

TEST_F(ScrollingButtonTrayTest, APageThatLandsJustShortOfTheEndSnapsToIt)
{
    ScrollingButtonTray* tray = MakeTray(10, Vector2(10.0F, 10.0F));
    const float end = tray->get_EndBound();
    tray->scroll = end - 2.0F - tray->pageWidth / 2.0F;
    tray->PageRight();
    for (int i = 0; i < 30; ++i)
        RunGameFrame(kFrame);
    EXPECT_FALSE(tray->animating);
    EXPECT_EQ(end, tray->scroll);
    EXPECT_TRUE(tray->atEnd);
    EXPECT_FALSE(tray->rightArrowShown);
    EXPECT_FALSE(tray->rightArrow->get_transform()
                     ->Find(Managed::NewString(ScrollingButtonTray::kHitBoxName))
                     ->get_gameObject()
                     ->GetComponent<BoxCollider>()
                     ->get_enabled())
        << "a hidden arrow's hit box no longer takes touches";
}

// Half a page either way in 0.25 s; a page that lands within 3 units of an end, or beyond
// it, ends exactly on that end with its arrow hidden.
TEST_F(ScrollingButtonTrayTest, PagesMoveHalfAPageAndSnapToTheEndTheyNear)
{
    enum From
    {
        kMiddle,
        kStart,
        kEnd
    };
    struct Case
    {
        const char* what;
        bool right;
        From from;
        float offset, halfPages; // start scroll = the anchor + offset + halfPages * half a page
        bool endsAtStart, endsAtEnd;
    };
    const Case cases[] = {
        {"left from the middle", false, kMiddle, 0.0F, 0.0F, false, false},
        {"right from the middle", true, kMiddle, 0.0F, 0.0F, false, false},
        {"left landing 2 after the start", false, kStart, 2.0F, 1.0F, true, false},
        {"left from 1 after the start", false, kStart, 1.0F, 0.0F, true, false},
        {"right from 1 before the end", true, kEnd, -1.0F, 0.0F, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScrollingButtonTray* tray = MakeTray(10, Vector2(10.0F, 10.0F));
        const float start = tray->get_StartBound();
        const float end = tray->get_EndBound();
        const float half = tray->pageWidth / 2.0F;
        ASSERT_GT(end - start, 4.0F * half) << "room for a page from the middle";
        const float anchor = c.from == kStart ? start : c.from == kEnd ? end : (start + end) / 2.0F;
        const float from = anchor + c.offset + c.halfPages * half;
        tray->scroll = from;
        tray->atStart = tray->atEnd = false;
        RunGameFrame(kFrame);
        ASSERT_TRUE(tray->leftArrowShown);
        ASSERT_TRUE(tray->rightArrowShown);
        c.right ? tray->PageRight() : tray->PageLeft();
        for (int i = 0; i < 14; ++i)
            RunGameFrame(kFrame);
        if (c.from == kMiddle)
        {
            EXPECT_TRUE(tray->animating) << "half a page takes a quarter of a second";
        }
        for (int i = 0; i < 30; ++i)
            RunGameFrame(kFrame);
        EXPECT_FALSE(tray->animating);
        const float expected = c.endsAtStart ? start : c.endsAtEnd ? end : from + (c.right ? half : -half);
        EXPECT_NEAR(expected, tray->scroll, 1e-4F);
        EXPECT_EQ(c.endsAtStart, tray->atStart);
        EXPECT_EQ(c.endsAtEnd, tray->atEnd);
        EXPECT_EQ(!c.endsAtStart, tray->leftArrowShown);
        EXPECT_EQ(!c.endsAtEnd, tray->rightArrowShown);
        tray->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollingButtonTrayTest, APressedButtonIsSelectedAndItsNotificationsGoOn)
{
    ScrollingButtonTray* tray = MakeTray(3, Vector2(10.0F, 10.0F));
    auto* first = tray->items->get_Item(0)->GetComponent<DragButton>();
    auto* second = tray->items->get_Item(1)->GetComponent<DragButton>();
    first->dragging = true;
    tray->OnButtonPressed(second, 1);
    EXPECT_EQ((Log{"cancelled 0", "pressed 1"}), TakeLog()) << "the others are deselected first";
    EXPECT_EQ(tray->items->get_Item(2), tray->FindButtonObject(2));
    EXPECT_EQ(nullptr, tray->FindButtonObject(9));
    tray->OnDropped(second, Vector3(1.0F, 2.0F, 3.0F), 1);
    EXPECT_EQ((Log{"dropped 1"}), TakeLog());
}

// Deselecting all shows every button's normal look, which cancels each running drag; a drag
// start goes on to the listener, nothing goes on without one; clearing destroys every item.
TEST_F(ScrollingButtonTrayTest, DeselectingCancelsEveryDragAndClearingDestroysEveryItem)
{
    ScrollingButtonTray* tray = MakeTray(3, Vector2(10.0F, 10.0F));
    std::vector<DragButton*> buttons;
    for (int32_t i = 0; i < 3; ++i)
        buttons.push_back(tray->items->get_Item(i)->GetComponent<DragButton>());
    tray->OnDragStarted(buttons[1], 1);
    EXPECT_EQ((Log{"started 1"}), TakeLog());
    for (DragButton* button : buttons)
        button->dragging = true;
    tray->DeselectAll();
    EXPECT_EQ((Log{"cancelled 0", "cancelled 1", "cancelled 2"}), TakeLog());

    tray->set_Listener(nullptr);
    tray->OnDragStarted(buttons[0], 0);
    tray->OnButtonPressed(buttons[0], 0);
    tray->OnDropped(buttons[0], Vector3(0.0F, 0.0F, 0.0F), 0);
    EXPECT_EQ(Log{}, TakeLog()) << "no listener, nothing forwarded";

    std::vector<GameObject*> objects;
    for (DragButton* button : buttons)
        objects.push_back(button->get_gameObject());
    tray->Clear();
    EXPECT_EQ(0, tray->items->get_Count());
    RunGameFrame(kFrame);
    for (GameObject* object : objects)
        EXPECT_FALSE(IsAlive(object));
}

// Adopted buttons take the item scale and the tray as their listener; a removed one loses
// both its listener and its object, listed or not, and the rest close up; selecting by tag
// presses each button of that tag.
TEST_F(ScrollingButtonTrayTest, ButtonsAreAdoptedRemovedAndSelectedByTag)
{
    ScrollingButtonTray* tray = MakeTray(2, Vector2(10.0F, 10.0F));
    tray->SetItemScale(0.5F);
    EXPECT_EQ(Vector2(5.0F, 5.0F), tray->spacing);
    GameObject* added = Make("added");
    added->get_transform()->set_parent(tray->content->get_transform());
    added->get_transform()->set_localScale(Vector3(2.0F, 2.0F, 2.0F));
    auto* third = added->AddComponent<DragButton>();
    third->set_Tag(1);
    tray->AddButton(third);
    EXPECT_EQ(Vector3(1.0F, 1.0F, 1.0F), added->get_transform()->get_localScale());
    ASSERT_EQ(3, tray->items->get_Count());
    EXPECT_FLOAT_EQ(-5.0F, ItemAt(tray, 0).x) << "three slots 5 apart around the tray";

    TakeLog();
    tray->SelectByTag(1);
    EXPECT_EQ((Log{"pressed 1", "pressed 1"}), TakeLog()) << "each button of the tag";

    auto* first = tray->items->get_Item(0)->GetComponent<DragButton>();
    tray->RemoveButton(first);
    EXPECT_EQ(2, tray->items->get_Count());
    first->dragging = true;
    first->CancelDrag();
    EXPECT_EQ(Log{}, TakeLog()) << "the removed button no longer reports to the tray";
    EXPECT_FLOAT_EQ(-2.5F, ItemAt(tray, 0).x) << "the rest close up";
    GameObject* stranger = Make("stranger");
    tray->RemoveButton(stranger->AddComponent<DragButton>());
    EXPECT_EQ(2, tray->items->get_Count());
    RunGameFrame(kFrame);
    EXPECT_FALSE(IsAlive(first));
    EXPECT_FALSE(IsAlive(stranger)) << "destroyed though never listed";
}

// The margin comes off the left of the view: a tray too long for the rest moves right by
// half of it, its content too, and the arrows sit at the edges of what is left.
TEST_F(ScrollingButtonTrayTest, AMarginNarrowsTheViewAndMovesALongTrayRightByHalfOfIt)
{
    m_Margin = 4.0F;
    ScrollingButtonTray* tray = MakeTray(10, Vector2(6.0F, 6.0F));
    const float visible = 80.0F / 3.0F - 4.0F;
    EXPECT_NEAR(visible, tray->get_VisibleWidth(), 0.02F);
    EXPECT_FLOAT_EQ(2.0F, tray->get_transform()->get_localPosition().x);
    EXPECT_FLOAT_EQ(2.0F, tray->content->get_transform()->get_localPosition().x);
    EXPECT_NEAR(1.25F - visible / 2.0F, tray->leftArrow->get_transform()->get_localPosition().x, 0.02F);
    EXPECT_NEAR(visible / 2.0F - 1.25F, tray->rightArrow->get_transform()->get_localPosition().x, 0.02F);

    m_Margin = 4.0F;
    ScrollingButtonTray* fitting = MakeTray(2, Vector2(6.0F, 6.0F));
    EXPECT_FLOAT_EQ(0.0F, fitting->get_transform()->get_localPosition().x) << "a tray that fits stays put";
}

// Not fitted to the screen, the view spans the arrows' hit boxes, measured once; resetting
// the arrows measures again and hides them until the refresh shows those not at an end.
TEST_F(ScrollingButtonTrayTest, AnUnfittedTrayMeasuresItsViewBetweenTheArrowsOnceUntilTheArrowsAreReset)
{
    ScrollingButtonTray* tray = MakeTray(10, Vector2(6.0F, 6.0F));
    tray->fitToScreen = false;
    tray->cachedVisibleWidth = -1.0F;
    const auto place = [&](float left, float right)
    {
        tray->leftArrow->get_transform()->set_localPosition(Vector3(left, 0.0F, 0.0F));
        tray->rightArrow->get_transform()->set_localPosition(Vector3(right, 0.0F, 0.0F));
    };
    const auto hitBox = [](GameObject* arrow)
    {
        return arrow->get_transform()->Find(Managed::NewString(ScrollingButtonTray::kHitBoxName))->GetComponent<BoxCollider>()->get_bounds();
    };
    place(-9.0F, 9.0F);
    const float measured = std::fabs(hitBox(tray->leftArrow).get_min().x - hitBox(tray->rightArrow).get_max().x);
    ASSERT_GT(measured, 18.0F);
    EXPECT_FLOAT_EQ(measured, tray->get_VisibleWidth());
    place(-5.0F, 5.0F);
    EXPECT_FLOAT_EQ(measured, tray->get_VisibleWidth()) << "kept once measured";

    tray->scroll = 0.0F; // between the ends
    tray->atStart = tray->atEnd = false;
    const float remeasured = std::fabs(hitBox(tray->leftArrow).get_min().x - hitBox(tray->rightArrow).get_max().x);
    tray->ResetArrows();
    EXPECT_FLOAT_EQ(remeasured, tray->cachedVisibleWidth);
    EXPECT_TRUE(tray->leftArrowShown);
    EXPECT_TRUE(tray->rightArrowShown);

    tray->atStart = true;
    tray->ResetArrows();
    EXPECT_FALSE(tray->leftArrowShown) << "at the start the left arrow stays hidden";
    EXPECT_FALSE(tray->leftArrow->get_transform()
                     ->Find(Managed::NewString(ScrollingButtonTray::kHitBoxName))
                     ->GetComponent<BoxCollider>()
                     ->get_enabled())
        << "its collider off";
    EXPECT_TRUE(tray->rightArrowShown);
}

// The editor preview draws previewCount cells over the layout's rows and columns and parks
// the cells beyond them at x = 100000; outside play it also marks the view of a 4:3 screen,
// from the margin to the right edge, as high as the left arrow's hit box.
TEST_F(ScrollingButtonTrayTest, ThePreviewParksCellsBeyondTheRowsAndOutsidePlayMarksTheView)
{
    ScrollingButtonTray* tray = MakeTray(10, Vector2(6.0F, 6.0F), 2);
    ASSERT_EQ(2, tray->get_Rows());
    ASSERT_EQ(5, tray->columns);
    tray->margin = 2.0F;
    const Vector3 own = tray->get_transform()->get_position();
    const float x0 = own.x - (tray->scroll + 6.0F * 4.0F * 0.5F);
    WidgetTests::WireBoxCapture capture;
    tray->OnDrawGizmos();
    ASSERT_EQ(20U, capture.Boxes().size()) << "playing: the cells only";
    for (size_t i = 0; i < 20; ++i)
    {
        SCOPED_TRACE(i);
        const Vector3 expected = i < 10 ? Vector3(x0 + 6.0F * float(i % 5), own.y - 2.5F + 6.0F - 6.0F * float(i / 5), own.z)
                                        : Vector3(ScrollingButtonTray::kParkedX, 0.0F, 0.0F);
        EXPECT_NEAR(expected.x, capture.Boxes()[i].centre.x, 1e-4F);
        EXPECT_NEAR(expected.y, capture.Boxes()[i].centre.y, 1e-4F);
        EXPECT_EQ(expected.z, capture.Boxes()[i].centre.z);
        EXPECT_EQ(Vector3(5.0F, 5.0F, 0.0F), capture.Boxes()[i].size);
    }

    capture.Boxes().clear();
    {
        EditMode edit;
        tray->OnDrawGizmos();
    }
    ASSERT_EQ(21U, capture.Boxes().size());
    const float height = tray->leftArrow->get_transform()
                             ->Find(Managed::NewString(ScrollingButtonTray::kHitBoxName))
                             ->GetComponent<BoxCollider>()
                             ->get_bounds()
                             .get_size()
                             .y;
    ASSERT_GT(height, 0.0F);
    const WireBox view = capture.Boxes().back();
    EXPECT_NEAR(1.0F, view.centre.x, 1e-4F) << "from 2 - 40/3 to 40/3";
    EXPECT_EQ(own.y, view.centre.y);
    EXPECT_EQ(own.z, view.centre.z);
    EXPECT_NEAR(80.0F / 3.0F - 2.0F, view.size.x, 1e-4F);
    EXPECT_FLOAT_EQ(height, view.size.y);
}

// The arrow width is the x extent of the left hit box's sprite size turned by the hit box's
// rotation, and the page is the view less two and a half of it.
TEST_F(ScrollingButtonTrayTest, TheArrowWidthFollowsTheHitBoxRotation)
{
    struct Case
    {
        float degrees, width;
    };
    const Case cases[] = {{0.0F, 2.5F}, {90.0F, 5.0F}, {180.0F, 2.5F}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        ScrollingButtonTray* tray = MakeTray(10, Vector2(10.0F, 10.0F));
        Transform* hitBox = tray->leftArrow->get_transform()->Find(Managed::NewString(ScrollingButtonTray::kHitBoxName));
        auto* quad = hitBox->GetComponent<SpriteQuad>();
        quad->pixelWidth = 96; // 2.5 units across, 5 up
        quad->pixelHeight = 192;
        hitBox->set_localRotation(Quaternion::Euler(0.0F, 0.0F, c.degrees));
        tray->Start();
        EXPECT_NEAR(c.width, tray->arrowWidth, 1e-4F);
        EXPECT_NEAR(80.0F / 3.0F - 2.5F * c.width, tray->pageWidth, 1e-3F);
        ZozezEngine::Object::DestroyImmediate(tray->get_gameObject());
    }
}

TEST_F(ScrollingButtonTrayTest, ATrayWithoutAnItemTemplateFailsAtStartWithAClearError)
{
    LogCapture log;
    GameObject* object = Make("bare tray");
    object->AddComponent<ScrollingButtonTray>();
    RunGameFrame(kFrame);
    EXPECT_TRUE(log.Contains("ScrollingButtonTray: itemTemplate is not set"));
}
} // namespace ScrollingButtonTrayTests
