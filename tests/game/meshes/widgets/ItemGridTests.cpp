// The item grid's rows and the fitted row's three ways of fitting the screen: full gaps,
// quarter gaps, then a squeeze, counting only icons whose renderer is on.

#include "tests/game/meshes/widgets/WidgetTestScripts.h"

#include "game/meshes/sprites/SpriteAtlas.h"
#include "game/meshes/sprites/SpriteQuad.h"
#include "game/meshes/widgets/FittedRow.h"
#include "game/meshes/widgets/ItemGrid.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"
#include "tests/game/screens/ScreenSize.h"

#include <vector>

namespace ItemGridTests
{
using namespace ZozezEngine;

// Places items and icons with the grid and the fitted row and compares their world positions with
// values worked out by hand. The fixture just starts the player, so each test builds its own
// objects, then calls the layout directly or runs frames until the row arranges itself. The sums
// rest on a 1024 x 768 view 20 units high, where 192 pixels make 5 units. The grid's spacing of 10
// and, where a test leaves it alone, its five columns are defaults, so changing either breaks the
// expected numbers.
class LayoutTest : public GameTest
{
protected:
    void SetUp() override { WidgetTests::StartWidgetPlayer(); }
};

TEST_F(LayoutTest, SevenItemsInFiveColumnsWrapIntoASecondRowFromTheStart)
{
    GameObject* itemTemplate = Make("template");
    itemTemplate->SetActive(false);
    auto* quad = itemTemplate->AddComponent<MeshlessSpriteQuad>();
    quad->pixelWidth = 192;
    quad->pixelHeight = 192; // 5 units
    auto* grid = Make("grid")->AddComponent<ItemGrid>();
    grid->itemTemplate = itemTemplate;
    for (int i = 0; i < 7; ++i)
        grid->AddItem(Make("item")->get_transform());
    grid->Layout(false);
    // Five columns 10 apart start at -(5 - 1) * 10 / 2 = -20, and a row's centre lies half an
    // item, 2.5, below the grid. Items 5 and 6 start again at -20 instead of being centred as a
    // short row, one spacing lower at -12.5.
    const float expected[7][2] = {{-20, -2.5F}, {-10, -2.5F},  {0, -2.5F},   {10, -2.5F},
                                  {20, -2.5F},  {-20, -12.5F}, {-10, -12.5F}};
    for (int i = 0; i < 7; ++i)
    {
        SCOPED_TRACE(i);
        const Vector3 p = grid->get_Items()->get_Item(i)->get_transform()->get_position();
        EXPECT_FLOAT_EQ(expected[i][0], p.x);
        EXPECT_FLOAT_EQ(expected[i][1], p.y);
    }
    // The grid hangs from its own position, at its depth.
    grid->get_transform()->set_position(Vector3(3.0F, 7.0F, 2.0F));
    grid->Layout(false);
    // The same offsets moved by the grid's position: -20 + 3 = -17 and -2.5 + 7 = 4.5 for item 0,
    // -10 + 3 = -7 and -12.5 + 7 = -5.5 for item 6.
    EXPECT_EQ(Vector3(-17.0F, 4.5F, 2.0F), grid->get_Items()->get_Item(0)->get_transform()->get_position());
    EXPECT_EQ(Vector3(-7.0F, -5.5F, 2.0F), grid->get_Items()->get_Item(6)->get_transform()->get_position());
    // Taken before Clear empties the list, because the list can no longer supply it afterwards.
    GameObject* first = grid->get_Items()->get_Item(0);
    grid->Clear();
    EXPECT_EQ(0, grid->get_Items()->get_Count());
    RunGameFrame();
    EXPECT_TRUE(IsNull(first)) << "cleared items are destroyed";
}

// The editor preview draws previewCount cells of the template's size where the layout puts
// items, wrapping at the column count; without a template it draws nothing.
TEST_F(LayoutTest, TheGridPreviewDrawsItsCellsWhereTheLayoutPutsItems)
{
    GameObject* itemTemplate = Make("template");
    itemTemplate->SetActive(false);
    auto* quad = itemTemplate->AddComponent<MeshlessSpriteQuad>();
    quad->pixelWidth = 192; // 5 units
    quad->pixelHeight = 96;
    auto* grid = Make("grid")->AddComponent<ItemGrid>();
    grid->columns = 3;
    grid->previewCount = 4;
    WidgetTests::WireBoxCapture capture;
    // The capture keeps adding to one list, so the count of 4 below also relies on this call
    // having drawn nothing.
    grid->OnDrawGizmos();
    EXPECT_TRUE(capture.Boxes().empty()) << "no template, no preview";
    grid->itemTemplate = itemTemplate;
    grid->OnDrawGizmos();
    // Three columns start at -(3 - 1) * 10 / 2 = -10. A cell 2.5 high is centred 1.25 below the
    // grid, and the fourth wraps to -1.25 - 10 = -11.25.
    const Vector3 centres[] = {{-10.0F, -1.25F, 0.0F}, {0.0F, -1.25F, 0.0F}, {10.0F, -1.25F, 0.0F},
                               {-10.0F, -11.25F, 0.0F}};
    ASSERT_EQ(4U, capture.Boxes().size());
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(centres[i], capture.Boxes()[i].centre);
        EXPECT_EQ(Vector3(5.0F, 2.5F, 0.0F), capture.Boxes()[i].size);
    }
}

TEST_F(LayoutTest, AFittedRowClosesItsGapsThenSqueezesToTheScreen)
{
    // Half the view's width in units: half its height is 10, so 1024 * 10 / 768 = 13.33.
    const float half = 1024.0F * 10.0F / 768.0F;
    struct Case
    {
        const char* name;
        int count;
        int hidden; // index of an icon with its renderer off, or -1
        float scale;
        float step; // world distance between placed icons
    };
    // Six icons at the quarter-gap step of 5.25 put the outer centre 5 * 5.25 / 2 = 13.125 out. It
    // may reach no further than 13.33 - 2.625 = 10.71, so the scale is 10.71 / 13.125, about
    // 0.816. Both parts of the fraction are negative here.
    const float squeeze = (5.25F * 0.5F - half) / (-5.0F * 5.25F * 0.5F);
    // Five icons at the full step of 6 would reach 2 * 6 + 3 = 15, past 13.33, but at 5.25 they
    // reach 13.125 and fit. The single 30-unit icon is wider than the 26.67 view, yet with no
    // neighbour there is no span to squeeze.
    const Case cases[] = {
        {"fits with the full gap", 3, -1, 1.0F, 6.0F},
        {"fits with a quarter gap", 5, -1, 1.0F, 5.25F},
        {"squeezed", 6, -1, squeeze, 5.25F * squeeze},
        {"a hidden icon takes no slot", 4, 1, 1.0F, 6.0F},
        {"one icon wider than the screen stays whole", 1, -1, 1.0F, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* row = Make("row")->AddComponent<FittedRow>();
        row->itemSize = Vector2(c.count == 1 ? 30.0F : 5.0F, 5.0F);
        std::vector<GameObject*> icons;
        for (int i = 0; i < c.count; ++i)
        {
            GameObject* icon = Make("icon");
            icon->AddComponent<ZozezEngine::MeshRenderer>();
            // Far from every expected slot, so an icon still at 99 was skipped by the arrange.
            icon->get_transform()->set_position(Vector3(99.0F, 0.0F, 0.0F));
            if (i == c.hidden)
                static_cast<ZozezEngine::Renderer*>(icon->get_renderer())->set_enabled(false);
            row->get_Items()->Add(icon);
            icons.push_back(icon);
        }
        row->Arrange(1024.0F, 768.0F);
        EXPECT_FLOAT_EQ(c.scale, row->get_transform()->get_localScale().x);
        EXPECT_EQ(1.0F, row->get_transform()->get_localScale().y);
        const int placed = c.count - (c.hidden >= 0 ? 1 : 0);
        // Placed icons are centred about the row, so three at step 6 start at -6. The value
        // advances past visible icons only: with icon 1 hidden, icons 0, 2 and 3 belong at -6, 0
        // and 6.
        float expectedX = -float(placed - 1) * c.step * 0.5F;
        for (int i = 0; i < c.count; ++i)
        {
            const float x = icons[i]->get_transform()->get_position().x;
            if (i == c.hidden)
            {
                EXPECT_EQ(99.0F, x) << "a hidden icon keeps its place";
                continue;
            }
            EXPECT_NEAR(expectedX, x, 1e-4F) << i;
            expectedX += c.step;
        }
        if (c.scale < 1.0F)
        {
            EXPECT_NEAR(-(half - 5.25F * 0.5F), icons[0]->get_transform()->get_position().x, 1e-4F)
                << "the outer icon's centre sits half a step inside the edge";
        }
    }
}

// Arranged on its first frame without a call, and again about the row's own position whenever
// the R key goes down.
TEST_F(LayoutTest, AFittedRowArrangesOnItsFirstFrameAndOnTheRKey)
{
    auto* row = Make("row")->AddComponent<FittedRow>();
    row->itemSize = Vector2(4.0F, 4.0F);
    GameObject* icon = Make("icon");
    icon->AddComponent<ZozezEngine::MeshRenderer>();
    icon->get_transform()->set_position(Vector3(50.0F, 0.0F, 0.0F));
    row->get_Items()->Add(icon);
    RunGameFrame();
    EXPECT_EQ(0.0F, icon->get_transform()->get_position().x);
    EXPECT_EQ(1024.0F, row->lastScreenWidth);

    // Put out of place again, so that an unwanted arrange on the next frame would show by bringing
    // the icon back to 0.
    icon->get_transform()->set_position(Vector3(50.0F, 0.0F, 0.0F));
    RunGameFrame();
    EXPECT_EQ(50.0F, icon->get_transform()->get_position().x) << "the same screen: left alone";
    // With the row at 2 and the icon still at 50, an x of 2 can come only from a fresh arrange
    // about the new position.
    row->get_transform()->set_position(Vector3(2.0F, 0.0F, 0.0F));
    InjectGameKey("r", true);
    RunGameFrame();
    InjectGameKey("r", false);
    RunGameFrame();
    EXPECT_EQ(2.0F, icon->get_transform()->get_position().x) << "the R key arranges again, about the row";
}
// Measured once from its first icon for the reference screen, sorted by name, and arranged
// again by itself when the screen's size changes.
TEST_F(LayoutTest, AFittedRowMeasuresOnceSortsByNameAndFollowsTheScreen)
{
    ScopedScreenSize reference(1024, 768);
    GameObject* rowObject = Make("row");
    // Kept inactive while the icons are added, because the row measures its first icon as it
    // becomes active.
    rowObject->SetActive(false);
    auto* row = rowObject->AddComponent<FittedRow>();
    row->measurePending = true;
    std::vector<GameObject*> icons;
    for (const char* name : {"c", "a", "B"})
    {
        GameObject* icon = Make(name);
        icon->AddComponent<ZozezEngine::MeshRenderer>();
        auto* quad = icon->AddComponent<MeshlessSpriteQuad>();
        quad->pixelWidth = 192; // 5 units
        quad->pixelHeight = 96;
        row->get_Items()->Add(icon);
        icons.push_back(icon);
    }
    // Reads positions in list order, not creation order, so the same three values are expected
    // before and after sorting.
    auto xs = [row]
    {
        std::vector<float> placed;
        for (int32_t i = 0; i < row->get_Items()->get_Count(); ++i)
            placed.push_back(row->get_Items()->get_Item(i)->get_transform()->get_position().x);
        return placed;
    };
    rowObject->SetActive(true);
    // No frame has run yet, so the activation itself did both the measuring and the arranging.
    EXPECT_FALSE(row->measurePending);
    EXPECT_EQ(Vector2(5.0F, 2.5F), row->itemSize);
    EXPECT_EQ((std::vector<float>{-6.0F, 0.0F, 6.0F}), xs()) << "the full gap on the reference screen";

    row->SortItems(Managed::New<NameComparer>());
    std::vector<std::string> names;
    for (int32_t i = 0; i < row->get_Items()->get_Count(); ++i)
        names.push_back(Managed::ToUtf8(row->get_Items()->get_Item(i)->get_name()));
    // Comparing plain character codes would put B before a.
    EXPECT_EQ((std::vector<std::string>{"a", "B", "c"}), names) << "letters before case";
    EXPECT_EQ((std::vector<float>{-6.0F, 0.0F, 6.0F}), xs()) << "arranged in the new order";
    // The vector keeps creation order, so its first entry is still the icon named c.
    EXPECT_EQ(6.0F, icons[0]->get_transform()->get_position().x) << "c went last";
    NameComparer* comparer = Managed::New<NameComparer>();
    EXPECT_LT(comparer->Compare(Make("a"), Make("A")), 0) << "lower case first among equal letters";
    EXPECT_EQ(0, comparer->Compare(Make("same"), Make("same")));

    // Runs a frame at the reference size first, so that the narrow screen below arrives as a
    // change of size.
    RunGameFrame();
    {
        // 400 x 768: half width 5.21, too narrow even for quarter gaps.
        ScopedScreenSize narrow(400, 768);
        RunGameFrame();
        const float half = 400.0F * 10.0F / 768.0F;
        // Three icons at 5.25 put the outer centre 5.25 out, but it may reach only 5.21 - 2.625 =
        // 2.58, a scale of about 0.49.
        EXPECT_NEAR((5.25F * 0.5F - half) / -5.25F, row->get_transform()->get_localScale().x, 1e-5F);
    }
    RunGameFrame();
    // Exactly 1 shows that the scale is set afresh and not multiplied onto the earlier 0.49.
    EXPECT_EQ(1.0F, row->get_transform()->get_localScale().x) << "back on the wide screen";
}
} // namespace ItemGridTests
