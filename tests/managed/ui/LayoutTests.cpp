// The layout system: the size query's priority rule, rows, columns and grids placing their
// children as the totals and alignment say, fitters sizing their own rect, and a mark reaching
// the canvas update's layout stage through the outermost group.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/CanvasScaler.h"
#include "managed/ui/LayoutElement.h"
#include "managed/ui/LayoutGroup.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/RectTransform.h"

#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/UI/Canvas.h"

#include <cmath>

namespace LayoutTests
{
// Builds small trees of rects whose children report known sizes, runs the layout and compares the
// resulting widths, heights and insets with values worked out by hand. The sizes come from a stub
// component or a layout element; groups and fitters read them through the size query and write the
// rects. Most tests rebuild one root directly, while the nested one marks a leaf and forces a
// canvas update to cover the whole path. The scaler test changes the process-wide screen size and
// has to put it back.
ZZ_MANAGED_NAMESPACE("LayoutTests");
using namespace ZozezEngine;
using namespace ZozezEngine::UI;

// A size provider whose values the test sets.
class SizeStub : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(SizeStub, ZozezEngine::MonoBehaviour);

public:
    ZZ_IMPLEMENTS(ILayoutSizeProvider);
    // The same three values answer for width and for height, so a stub that prefers 60 asks for 60
    // both ways. A negative value means that the stub gives no answer.
    ZZ_FIELD(float, m_Min);
    ZZ_FIELD(float, m_Preferred);
    ZZ_FIELD(float, m_Flexible);
    ZZ_FIELD(int32_t, m_Priority);
    // Both compute steps are empty because the getters read the fields directly. Writing a field
    // marks nothing, so a test that changes one must start the rebuild itself.
    void ComputeHorizontalInput() {}
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput() {}
    ZZ_METHOD(ComputeVerticalInput);
    float get_minimumWidth() { return m_Min; }
    ZZ_METHOD(get_minimumWidth);
    float get_preferredWidth() { return m_Preferred; }
    ZZ_METHOD(get_preferredWidth);
    float get_flexibleWidth() { return m_Flexible; }
    ZZ_METHOD(get_flexibleWidth);
    float get_minimumHeight() { return m_Min; }
    ZZ_METHOD(get_minimumHeight);
    float get_preferredHeight() { return m_Preferred; }
    ZZ_METHOD(get_preferredHeight);
    float get_flexibleHeight() { return m_Flexible; }
    ZZ_METHOD(get_flexibleHeight);
    int32_t get_sizePriority() { return m_Priority; }
    ZZ_METHOD(get_sizePriority);
};

// Adds helpers that make rects and stubs, and that read positions as insets from the parent's
// top-left corner.
class LayoutTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        // Registered once per process through the static's initializer, although SetUp runs before
        // every test.
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("LayoutTests.dll");
            Managed::RegisterClass<SizeStub>(created);
            return created;
        }();
        (void)image;
    }

    // A null parent makes a root rect. With the anchors at one point, as on a new rect, the size
    // delta is the size itself.
    RectTransform* MakeRect(const char* name, RectTransform* parent, float w, float h)
    {
        GameObject* go = Make(name);
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        if (parent != nullptr)
            rect->SetParent(parent->get_transform(), false);
        rect->set_sizeDelta(Vector2(w, h));
        return rect;
    }

    // May be called more than once on the same rect; the providers then compete by priority and
    // value.
    SizeStub* Stub(RectTransform* rect, float min, float preferred, float flexible, int32_t priority = 0)
    {
        auto* stub = rect->get_gameObject()->AddComponent<SizeStub>();
        stub->m_Min = min;
        stub->m_Preferred = preferred;
        stub->m_Flexible = flexible;
        stub->m_Priority = priority;
        return stub;
    }

    // Reads the computed rect rather than the size delta, which would be only a difference from
    // the parent if the anchors were stretched.
    static float Width(RectTransform* r) { return r->get_rect().width; }
    static float Height(RectTransform* r) { return r->get_rect().height; }
    // Insets from the parent's left and top edges.
    static float Left(RectTransform* r) { return r->get_anchoredPosition().x - Width(r) * r->get_pivot().x; }
    // Assumes, like Left, a child anchored at the parent's top-left corner. Anchored y grows
    // upwards, so it is negated before the part above the pivot is taken off: a height of 40, a
    // pivot of 0.5 and y at -20 give 20 - 20 = 0.
    static float Top(RectTransform* r) { return -r->get_anchoredPosition().y - Height(r) * (1 - r->get_pivot().y); }
};

TEST_F(LayoutTest, TheHighestPriorityWinsThenTheLargestValue)
{
    // The a and b values belong to two stubs on the same rect, and the last member is the expected
    // answer. In the third row the preferred 40 lies under the minimum 100, so the query gives
    // 100.
    struct Case
    {
        const char* what;
        float aMin, aPreferred;
        int32_t aPriority;
        float bMin, bPreferred;
        int32_t bPriority;
        float preferred;
    };
    const Case cases[] = {
        {"priority 1 beats a larger value at 0", -1, 50, 1, -1, 120, 0, 50},
        {"equal priorities: the larger", -1, 30, 0, -1, 80, 0, 80},
        {"never below the minimum", 100, 40, 0, -1, -1, 0, 100},
        {"nobody answers: the default", -1, -1, 0, -1, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        RectTransform* rect = MakeRect(c.what, nullptr, 10, 10);
        Stub(rect, c.aMin, c.aPreferred, -1, c.aPriority);
        Stub(rect, c.bMin, c.bPreferred, -1, c.bPriority);
        EXPECT_FLOAT_EQ(LayoutSizeQuery::GetPreferredWidth(rect), c.preferred) << c.what;
    }
    // A null rect gives 0 instead of failing.
    EXPECT_FLOAT_EQ(LayoutSizeQuery::GetPreferredWidth(nullptr), 0.0F);

    // A layout element overrides the graphic-like provider only where it is set.
    RectTransform* rect = MakeRect("Element", nullptr, 10, 10);
    Stub(rect, 5, 120, 2);
    auto* element = rect->get_gameObject()->AddComponent<LayoutElement>();
    element->set_preferredWidth(200);
    EXPECT_FLOAT_EQ(LayoutSizeQuery::GetPreferredWidth(rect), 200.0F);
    // The element leaves its flexible width unset, so the stub's 2 comes through.
    EXPECT_FLOAT_EQ(LayoutSizeQuery::GetFlexibleWidth(rect), 2.0F);
}

// The three children need 150 at least and prefer 300. At 400 each gets its preferred 100, and the
// spare 100 is split by the centring, so the first starts at 50. At 250 the row lies two thirds of
// the way from 150 to 300, so each gets 50 + 50 * 2/3, about 83.33. At 600 with expansion the
// spare 300 is shared equally, giving 200 each.
TEST_F(LayoutTest, RowsShareSpaceByMinimumPreferredAndFlexibleSizes)
{
    RectTransform* row = MakeRect("Row", nullptr, 400, 100);
    auto* group = row->get_gameObject()->AddComponent<HorizontalLayoutGroup>();
    // Expansion is on by default and would stretch the children even though their flexible size is
    // 0.
    group->set_expandChildWidth(false);
    group->set_expandChildHeight(false);
    group->set_childAlignment(1); // top centre
    RectTransform* children[3];
    for (auto*& child : children)
    {
        child = MakeRect("Child", row, 10, 10);
        Stub(child, 50, 100, 0);
    }
    struct Case
    {
        float width;
        bool expand;
        // The expected width of each child, and the left inset of the first one.
        float size, first;
    };
    const Case cases[] = {{400, false, 100, 50}, {250, false, 250.0F / 3.0F, 0}, {600, true, 200, 0}};
    for (const Case& c : cases)
    {
        row->set_sizeDelta(Vector2(c.width, 100));
        group->set_expandChildWidth(c.expand);
        LayoutRebuildEntry::RebuildNow(row);
        for (int i = 0; i < 3; ++i)
        {
            // Compared with a tolerance because 250 / 3 has no exact float value.
            EXPECT_NEAR(Width(children[i]), c.size, 1e-3F) << c.width;
            // There is no spacing, so each child starts where the one before it ends.
            EXPECT_NEAR(Left(children[i]), c.first + c.size * float(i), 1e-3F) << c.width;
        }
    }
    // The totals depend on the children alone, 3 * 100 and 3 * 50, not on the width last given to
    // the row.
    EXPECT_FLOAT_EQ(group->get_preferredWidth(), 300.0F);
    EXPECT_FLOAT_EQ(group->get_minimumWidth(), 150.0F);
}

TEST_F(LayoutTest, ColumnsAlignAcrossWithPadding)
{
    RectTransform* column = MakeRect("Column", nullptr, 300, 100);
    auto* group = column->get_gameObject()->AddComponent<VerticalLayoutGroup>();
    group->set_expandChildWidth(false);
    group->set_expandChildHeight(false);
    // The order is left, right, top, bottom: 10 on either side and nothing above or below.
    group->set_padding(ZozezEngine::RectOffset::New(10, 10, 0, 0));
    RectTransform* child = MakeRect("Child", column, 10, 10);
    auto* element = child->get_gameObject()->AddComponent<LayoutElement>();
    element->set_preferredWidth(50);
    element->set_preferredHeight(40);
    LayoutRebuildEntry::RebuildNow(column);
    // The column is 100 high, but without expansion the child keeps its preferred 40 and sits at
    // the top.
    EXPECT_FLOAT_EQ(Height(child), 40.0F);
    EXPECT_FLOAT_EQ(Top(child), 0.0F);
    EXPECT_FLOAT_EQ(Width(child), 50.0F);
    EXPECT_FLOAT_EQ(Left(child), 10.0F);
    group->set_childAlignment(1);
    LayoutRebuildEntry::RebuildNow(column);
    // Padding leaves 280 of the 300. The child takes 50 and half of the remaining 230 is 115,
    // which with the left padding of 10 makes 125.
    EXPECT_FLOAT_EQ(Left(child), 125.0F);

    // Excluded or inactive children are neither counted nor moved.
    RectTransform* excluded = MakeRect("Excluded", column, 10, 10);
    excluded->get_gameObject()->AddComponent<LayoutElement>()->set_excludeFromLayout(true);
    RectTransform* inactive = MakeRect("Inactive", column, 10, 10);
    inactive->get_gameObject()->SetActive(false);
    // Taken before the rebuild, so the later comparison shows whether the rebuild moved the
    // excluded child.
    const Vector2 before = excluded->get_anchoredPosition();
    LayoutRebuildEntry::RebuildNow(column);
    // Three children hang under the column, but only the first takes part.
    EXPECT_EQ(group->get_layoutChildren()->Count(), 1);
    EXPECT_EQ(excluded->get_anchoredPosition(), before);
}

// Cells keep their default size of 100 x 100 throughout. A width of 250 holds two columns, so five
// children need three rows.
TEST_F(LayoutTest, GridsCountCellsAndStartFromTheirFirstCorner)
{
    RectTransform* gridRect = MakeRect("Grid", nullptr, 250, 300);
    auto* grid = gridRect->get_gameObject()->AddComponent<GridLayoutGroup>();
    RectTransform* cells[5];
    for (auto*& cell : cells)
        cell = MakeRect("Cell", gridRect, 10, 10);
    grid->set_firstCorner(GridCorner::BottomRight);
    LayoutRebuildEntry::RebuildNow(gridRect);
    // 2 columns, 3 rows; the first child in the bottom-right cell.
    EXPECT_FLOAT_EQ(Left(cells[0]), 100.0F);
    // Starting from the bottom right, the first child lands in the last column, 100 from the left,
    // and in the last row, 200 from the top. The second then goes to its left, at 0.
    EXPECT_FLOAT_EQ(Top(cells[0]), 200.0F);
    EXPECT_FLOAT_EQ(Left(cells[1]), 0.0F);
    // The child was made 10 x 10; the grid imposes its own cell size.
    EXPECT_FLOAT_EQ(Width(cells[4]), 100.0F);

    grid->set_constraint(GridConstraint::FixedColumns);
    grid->set_fixedCount(3);
    MakeRect("Sixth", gridRect, 10, 10);
    grid->set_spacing(Vector2(5, 5));
    LayoutRebuildEntry::RebuildNow(gridRect);
    // Three columns of 100 with two gaps of 5 make 310, and two rows with one gap make 205.
    EXPECT_FLOAT_EQ(grid->get_preferredWidth(), 310.0F);
    EXPECT_FLOAT_EQ(grid->get_preferredHeight(), 205.0F) << "6 children in 3 columns: 2 rows";
    // The count is held at 1 or more, so 0 is stored as 1.
    grid->set_fixedCount(0);
    EXPECT_EQ(grid->get_fixedCount(), 1);

    // No children: zero columns preferred, one column minimum.
    RectTransform* empty = MakeRect("Empty", nullptr, 100, 100);
    auto* emptyGrid = empty->get_gameObject()->AddComponent<GridLayoutGroup>();
    emptyGrid->set_spacing(Vector2(4, 4));
    LayoutRebuildEntry::RebuildNow(empty);
    // The width is columns * (cell + spacing) - spacing. Zero columns give 0 - 4 = -4, and the
    // single column of the minimum gives 104 - 4 = 100.
    EXPECT_FLOAT_EQ(emptyGrid->get_preferredWidth(), -4.0F);
    EXPECT_FLOAT_EQ(emptyGrid->get_minimumWidth(), 100.0F);
}

// Covers two kinds of fitter: one takes the size from the group on the same rect during a rebuild,
// the other derives it from a ratio as soon as a setting changes.
TEST_F(LayoutTest, FittersSizeTheirOwnRect)
{
    RectTransform* column = MakeRect("Column", nullptr, 200, 10);
    auto* group = column->get_gameObject()->AddComponent<VerticalLayoutGroup>();
    group->set_spacing(5);
    for (int i = 0; i < 3; ++i)
        Stub(MakeRect("Child", column, 10, 10), 0, 30, 0);
    auto* fitter = column->get_gameObject()->AddComponent<ContentSizeFitter>();
    LayoutRebuildEntry::RebuildNow(column);
    EXPECT_FLOAT_EQ(Height(column), 10.0F) << "both modes off: nothing written";
    fitter->set_verticalMode(SizeFitMode::Preferred);
    LayoutRebuildEntry::RebuildNow(column);
    // Three children of 30 and two gaps of 5 make 100.
    EXPECT_FLOAT_EQ(Height(column), 100.0F);

    RectTransform* parent = MakeRect("Parent", nullptr, 400, 400);
    RectTransform* framed = MakeRect("Framed", parent, 300, 10);
    auto* aspect = framed->get_gameObject()->AddComponent<AspectRatioFitter>();
    aspect->set_aspectRatio(2);
    aspect->set_fitMode(AspectFitMode::HeightFromWidth);
    // The width of 300 divided by the ratio 2 gives 150. No rebuild is called: setting the mode is
    // enough.
    EXPECT_FLOAT_EQ(Height(framed), 150.0F);
    aspect->set_fitMode(AspectFitMode::FitInsideParent);
    // The largest 2:1 rect inside 400 x 400 is 400 x 200. The anchors span the parent here, so the
    // size delta holds the difference from it: 0 across and -200 down.
    EXPECT_EQ(framed->get_sizeDelta(), Vector2(0, -200));
    aspect->set_fitMode(AspectFitMode::CoverParent);
    // Covering needs the full height of 400 and so a width of 800, which is 400 more than the
    // parent.
    EXPECT_EQ(framed->get_sizeDelta(), Vector2(400, 0));
    aspect->set_aspectRatio(0);
    // The rect keeps the result of the last valid fit.
    EXPECT_EQ(framed->get_sizeDelta(), Vector2(400, 0)) << "a zero ratio fits nothing";
}

// Nests a row in a column so that the two can be told apart: the row sets the leaf's width, while
// the column sets the row's height.
TEST_F(LayoutTest, AMarkRebuildsTheOutermostGroupAtTheLayoutStage)
{
    RectTransform* outer = MakeRect("Outer", nullptr, 300, 300);
    auto* outerGroup = outer->get_gameObject()->AddComponent<VerticalLayoutGroup>();
    // Only the height expansion is turned off. The width still expands by default, which is why
    // the inner row becomes 300 wide.
    outerGroup->set_expandChildHeight(false);
    RectTransform* inner = MakeRect("Inner", outer, 10, 10);
    auto* row = inner->get_gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->set_expandChildWidth(false);
    row->set_expandChildHeight(false);
    RectTransform* leaf = MakeRect("Leaf", inner, 10, 10);
    SizeStub* stub = Stub(leaf, 0, 60, 0);
    // Nothing has been marked by hand at this point; building the tree must have queued the
    // rebuild.
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(Width(leaf), 60.0F);
    EXPECT_FLOAT_EQ(Height(inner), 60.0F) << "the inner row's preferred height";
    EXPECT_FLOAT_EQ(Width(inner), 300.0F);

    stub->m_Preferred = 80;
    // Needed because the line above writes the stub's field directly. The mark has to climb from
    // the leaf through the inner row to the outer column.
    LayoutRebuildEntry::MarkForRebuild(leaf);
    Canvas::ForceUpdateCanvases();
    EXPECT_FLOAT_EQ(Width(leaf), 80.0F);
    // The outer column is what writes this height, so 80 here means that the rebuild began there.
    EXPECT_FLOAT_EQ(Height(inner), 80.0F) << "the root, not the leaf, was rebuilt";
}
// The size 1600 x 900 against the default reference of 800 x 600 gives ratios of 2 for width and
// 1.5 for height. The blend runs between their logarithms, so 0.5 gives the square root of 2 *
// 1.5, about 1.732, and not the plain average of 1.75. Blends of -1 and 2 act as 0 and 1.
TEST_F(LayoutTest, TheScalerMatchesTheReferenceResolutionInTheLogDomain)
{
    GameObject* go = Make("Scaled");
    go->AddComponent(TypeOf<RectTransform>());
    auto* canvas = Managed::Cast<Canvas>(go->AddComponent(TypeOf<Canvas>()));
    // The render mode is set on the native canvas behind the wrapper. In this mode the scaler
    // follows its scale mode; the world space mode used further down overrides that.
    static_cast<::UI::Canvas*>(canvas->m_CachedPtr)->SetRenderMode(0);
    auto* scaler = go->AddComponent<CanvasScaler>();
    const struct
    {
        ScreenMatchMode mode;
        float blend;
        float factor;
    } cases[] = {{ScreenMatchMode::BlendWidthHeight, 0, 2},        {ScreenMatchMode::BlendWidthHeight, 1, 1.5F},
                 {ScreenMatchMode::BlendWidthHeight, 0.5F, 1.7320508F}, {ScreenMatchMode::BlendWidthHeight, -1, 2},
                 {ScreenMatchMode::BlendWidthHeight, 2, 1.5F},     {ScreenMatchMode::SmallerRatio, 0, 1.5F},
                 {ScreenMatchMode::LargerRatio, 0, 2}};
    for (const auto& c : cases)
    {
        scaler->set_screenMatchMode(c.mode);
        scaler->set_widthHeightBlend(c.blend);
        EXPECT_NEAR(scaler->ScreenSizeFactor(Vector2(1600, 900)), c.factor, 1e-5F) << int(c.mode) << " " << c.blend;
    }
    // The match mode is still LargerRatio from the last row. The width ratio counts as 1 instead
    // of dividing by zero, so the height's 1.5 is the larger.
    scaler->set_referenceResolution(Vector2(0, 600));
    EXPECT_NEAR(scaler->ScreenSizeFactor(Vector2(1600, 900)), 1.5F, 1e-5F) << "a zero width leaves width unscaled";

    // On the canvas: the screen's size decides, written only when it changed.
    const ScreenState oldScreen = GetScreenState();
    // The screen state is shared by the whole process, hence the saved copy above. The old
    // orientation is passed along so that only the size changes.
    ReportSurfaceSize(1600, 900, oldScreen.currentOrientation);
    scaler->set_referenceResolution(Vector2(800, 600));
    scaler->set_screenMatchMode(ScreenMatchMode::SmallerRatio);
    scaler->set_scaleMode(CanvasScaleMode::ReferenceResolution);
    scaler->Update();
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 1.5F);
    // Changes the canvas behind the scaler's back. The next Update works out 1.5 again, equal to
    // the value it last wrote, so it leaves the 5 in place.
    canvas->set_scaleFactor(5.0F);
    scaler->Update();
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 5.0F) << "an unchanged value is not written again";
    // The screen now equals the reference, so the factor becomes 1. That differs from the last
    // written 1.5, and the 5 is overwritten.
    ReportSurfaceSize(800, 600, oldScreen.currentOrientation);
    scaler->Update();
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 1.0F);

    scaler->set_scaleMode(CanvasScaleMode::PhysicalSize);
    scaler->Update();
    EXPECT_FLOAT_EQ(canvas->get_referencePixelsPerUnit(), 75.0F) << "100 x 72 points per inch / 96 sprite dpi";
    // The scale mode is still PhysicalSize, yet in world space the dynamic pixels per unit decide
    // the factor.
    static_cast<::UI::Canvas*>(canvas->m_CachedPtr)->SetRenderMode(2);
    scaler->set_dynamicPixelsPerUnit(3);
    scaler->Update();
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 3.0F) << "world space: the dynamic pixels per unit";
    // Disabling restores a factor of 1 and 100 reference pixels per unit at once, without another
    // Update.
    scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(canvas->get_scaleFactor(), 1.0F);
    EXPECT_FLOAT_EQ(canvas->get_referencePixelsPerUnit(), 100.0F);
    // Puts the screen back for later tests. The checks since the change are EXPECTs, which do not
    // leave the test, so this line is reached even if one fails.
    ReportSurfaceSize(oldScreen.currentWidth, oldScreen.currentHeight, oldScreen.currentOrientation);

    // A nested canvas is left alone.
    GameObject* nested = Make("Nested");
    nested->AddComponent(TypeOf<RectTransform>())->get_transform()->SetParent(go->get_transform(), false);
    auto* inner = Managed::Cast<Canvas>(nested->AddComponent(TypeOf<Canvas>()));
    // Gives the nested canvas a known factor before its scaler exists; the 4 requested below would
    // replace it if the scaler treated this canvas as a root.
    inner->set_scaleFactor(1.0F);
    auto* innerScaler = nested->AddComponent<CanvasScaler>();
    innerScaler->set_scaleFactor(4);
    innerScaler->Update();
    EXPECT_FALSE(inner->get_isRootCanvas());
    EXPECT_FLOAT_EQ(static_cast<::UI::Canvas*>(inner->m_CachedPtr)->GetScaleFactor(), 1.0F);
}
} // namespace LayoutTests
