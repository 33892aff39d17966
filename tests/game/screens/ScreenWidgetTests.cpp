// The screens' small components: the child grid's rows and columns for each arrangement
// and with balanced rows, the slot pulse's swing and look swap, the two-state toggle and
// the ping-pong mover.

#include "game/screens/ChildGrid.h"
#include "game/screens/ObjectiveSlot.h"
#include "game/screens/PingPongMover.h"
#include "game/screens/TwoStateToggle.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/game/GameTestPlayer.h"
#include "tests/game/screens/ScreenTestScripts.h"

#include <cmath>
#include <vector>

namespace ScreenWidgetTests
{
using namespace ZozezEngine;

// These tests build small scene objects, run frames through the test player and read back
// transforms, renderers and active flags. The grid cases go through MakeGrid, which assembles an
// inactive grid, activates it and runs one frame, so that counts and positions can be read as soon
// as it returns. The pulse and the mover depend on time, so their tests step frames of a known
// length and compare against the elapsed time. The fixture starts the test player before each
// test, and the frame calls rely on that.
constexpr double kFrame = 1.0 / 60.0;

class ScreenWidgetTest : public GameTest
{
protected:
    void SetUp() override { StartScreensTestPlayer(); }

    // A grid with `visible` children that have an enabled renderer (the first one on a
    // child of its own), plus one whose renderer is off and one that is inactive.
    ChildGrid* MakeGrid(int visible, int32_t arrangement, bool balanceRows, std::vector<GameObject*>& children)
    {
        // The grid object stays inactive while its fields and children are put in place.
        // Activating it before they are complete would let the component run with its default
        // sizes and without its cells.
        GameObject* object = Make("grid");
        object->SetActive(false);
        auto* grid = object->AddComponent<ChildGrid>();
        grid->arrangement = arrangement;
        grid->cellWidth = 2.0F;
        grid->cellHeight = 3.0F;
        grid->balanceRows = balanceRows;
        // Two more cells are made than are meant to be seen: numbers 1 and 2 are the ones that
        // drop out. With `visible` = 5, seven cells are made and `children` receives 0, 3, 4, 5
        // and 6. `visible` has to be at least 1, or cell 2, the inactive one, is not made.
        for (int i = 0; i < visible + 2; ++i)
        {
            GameObject* child = Make("cell");
            child->get_transform()->set_parent(object->get_transform());
            // The first cell carries no renderer itself, so it counts as visible only if the grid
            // also looks below its direct children. The cell, not the picture, goes into
            // `children`, because the cell is what gets placed.
            GameObject* drawn = child;
            if (i == 0)
            {
                drawn = Make("picture");
                drawn->get_transform()->set_parent(child->get_transform());
            }
            auto* renderer = drawn->AddComponent<MeshRenderer>();
            if (i == 1)
                renderer->set_enabled(false); // takes no cell
            else if (i == 2)
                child->SetActive(false); // nor does an inactive child
            else
                children.push_back(child);
        }
        object->SetActive(true);
        RunGameFrame();
        return grid;
    }
};

TEST_F(ScreenWidgetTest, TheChildGridPlacesOnlyVisibleChildren)
{
    struct Case
    {
        const char* name;
        int visible;
        int32_t arrangement;
        bool balanceRows;
        int32_t columns;
        int32_t rows;
        // The x and y expected for the visible cells, in the order in which MakeGrid made them;
        // the hidden ones have no entry.
        std::vector<std::pair<float, float>> positions;
    };
    // Cells are 2 wide and 3 high. Rightwards, x keeps growing over the row change, so the fifth
    // cell is at 4 x 2 = 8 and one row up at 3. Centred, a row of n starts at -(n - 1) x 2 / 2: -3
    // for four cells, 0 for one; three rows lie at 3, 0 and -3. Balancing takes 3 columns for five
    // cells, since 5 is below 2 x 4 - 2 = 6, while six cells keep 4 columns.
    const Case cases[] = {
        {"rightwards", 5, ChildGrid::kRightwards, false, 4, 2, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 3}}},
        {"leftwards", 2, ChildGrid::kLeftwards, false, 4, 1, {{0, 0}, {-2, 0}}},
        {"centred nine in rows of 4, 4 and 1",
         9,
         ChildGrid::kCentred,
         false,
         4,
         3,
         {{-3, 3}, {-1, 3}, {1, 3}, {3, 3}, {-3, 0}, {-1, 0}, {1, 0}, {3, 0}, {0, -3}}},
        {"balanced five in rows of 3 and 2",
         5,
         ChildGrid::kCentred,
         true,
         3,
         2,
         {{-2, 1.5F}, {0, 1.5F}, {2, 1.5F}, {-1, -1.5F}, {1, -1.5F}}},
        {"six is not below 2 x 4 - 2",
         6,
         ChildGrid::kCentred,
         true,
         4,
         2,
         {{-3, 1.5F}, {-1, 1.5F}, {1, 1.5F}, {3, 1.5F}, {-1, -1.5F}, {1, -1.5F}}},
        {"another arrangement keeps one cell's size as the position", 2, 7, false, 4, 1, {{2, 3}, {2, 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new list for each case, because MakeGrid appends to it and the index below has to
        // match the case's positions.
        std::vector<GameObject*> children;
        ChildGrid* grid = MakeGrid(c.visible, c.arrangement, c.balanceRows, children);
        EXPECT_EQ(c.visible, grid->CountVisible());
        EXPECT_EQ(c.columns, grid->get_Columns());
        EXPECT_EQ(c.rows, grid->get_Rows());
        for (size_t i = 0; i < children.size(); ++i)
        {
            const Vector3 p = children[i]->get_transform()->get_localPosition();
            EXPECT_FLOAT_EQ(c.positions[i].first, p.x) << i;
            EXPECT_FLOAT_EQ(c.positions[i].second, p.y) << i;
        }
        Object::DestroyImmediate(grid->get_gameObject());
    }
}

TEST_F(ScreenWidgetTest, ThePulseGrowsSwapsTheLookAndShrinksBackToOne)
{
    GameObject* object = Make("slot");
    object->AddComponent<MeshRenderer>();
    GameObject* look = Make(ObjectiveSlot::kAlternateLookName);
    look->AddComponent<MeshRenderer>();
    // The look has to hang under the slot's object by its name before the component is added: that
    // object is active, so the component wakes at once and hides the look then.
    look->get_transform()->set_parent(object->get_transform());
    auto* slot = object->AddComponent<ObjectiveSlot>();
    auto lookShown = [&] { return static_cast<Renderer*>(look->get_renderer())->get_enabled(); };
    auto ownShown = [&] { return static_cast<Renderer*>(object->get_renderer())->get_enabled(); };
    EXPECT_FALSE(lookShown()) << "hidden at awake";

    slot->StartPulse();
    float largest = 1.0F;
    // -1 stands for "not swapped yet"; the loop stores just the first frame that shows the look.
    int swapFrame = -1;
    // 40 frames of 1/60 s are about 0.67 s, enough for the whole pulse to end, which the checks
    // after the loop depend on.
    for (int frame = 0; frame < 40; ++frame)
    {
        RunGameFrame(kFrame);
        largest = std::max(largest, object->get_transform()->get_localScale().x);
        if (swapFrame < 0 && lookShown())
            swapFrame = frame;
        EXPECT_GE(object->get_transform()->get_localScale().x, 1.0F);
    }
    // The scale is sampled once per frame and may miss the exact peak, hence the tolerance.
    EXPECT_NEAR(1.2F, largest, 0.02F);
    // 0.2 s x 60 frames per second = 12; one frame either way is allowed for where the count
    // starts.
    EXPECT_NEAR(12, swapFrame, 1) << "the look swaps after 0.2 s";
    EXPECT_FALSE(ownShown());
    EXPECT_FALSE(slot->pulsing);
    EXPECT_FALSE(slot->growing);
    EXPECT_NEAR(1.0F, object->get_transform()->get_localScale().x, 0.02F);
}

TEST_F(ScreenWidgetTest, TheToggleShowsOneChildAndTheMoverPingPongsAlongX)
{
    GameObject* object = Make("toggle");
    // Inactive until both named children are attached, so that the toggle finds them when it
    // wakes.
    object->SetActive(false);
    GameObject* first = Make(TwoStateToggle::kFirstName);
    GameObject* second = Make(TwoStateToggle::kSecondName);
    first->get_transform()->set_parent(object->get_transform());
    second->get_transform()->set_parent(object->get_transform());
    auto* toggle = object->AddComponent<TwoStateToggle>();
    object->SetActive(true);
    toggle->ShowSecond();
    EXPECT_FALSE(first->get_activeSelf());
    EXPECT_TRUE(second->get_activeSelf());
    toggle->ShowFirst();
    EXPECT_TRUE(first->get_activeSelf());
    EXPECT_FALSE(second->get_activeSelf());

    GameObject* mover = Make("mover");
    // The x of 50 lies outside the path from 0 to 14, so the check shows that the mover sets x
    // from the time and not from where it started. The y and z must come through unchanged.
    mover->get_transform()->set_position(Vector3(50.0F, 2.0F, 3.0F));
    mover->AddComponent<PingPongMover>();
    RunGameFrame(kFrame);
    const float t = Time::get_time();
    // A triangle wave of period 28: x rises from 0 to 14 and falls back to 0. At t = 20 it is 14 -
    // |20 - 14| = 8.
    const float expected = 14.0F - std::fabs(std::fmod(t, 28.0F) - 14.0F);
    const Vector3 p = mover->get_transform()->get_position();
    EXPECT_NEAR(expected, p.x, 1e-3F);
    EXPECT_EQ(2.0F, p.y);
    EXPECT_EQ(3.0F, p.z);

    // Past x = 14 it comes back at the same speed.
    for (int frame = 0; frame < 400 && Time::get_time() < 16.0F; ++frame)
        RunGameFrame(0.25);
    // The quarter-second steps stop at the first time that is not below 16, and the cap of 400
    // frames keeps a standing clock from looping for ever. Between 14 and 28 the wave above
    // reduces to 28 - t, which holds only inside the two bounds asserted here.
    const float later = Time::get_time();
    ASSERT_GT(later, 16.0F);
    ASSERT_LT(later, 28.0F);
    EXPECT_NEAR(28.0F - later, mover->get_transform()->get_position().x, 1e-3F) << "on its way back from 14";
}
} // namespace ScreenWidgetTests
