// View geometry: coordinate conversion, hit testing, autoresizing and when layout runs.
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include "platform/uikit/Layer.h"
#include "platform/uikit/Window.h"

namespace
{

using UIKit::MakeRect;
using UIKit::Point;

// Builds small view trees under a window and checks the geometry that comes out. Conversion, hit
// testing and frames are read straight after a change, while layout waits for Pump, so the layout
// test compares counts before and after it. The helper classes count callbacks through overrides.
// Views go to AddSubview by plain pointer and stay owned by the test, and each window is declared
// before its views so that it is destroyed last.
class CountingView : public UIKit::View
{
public:
    using UIKit::View::View;
    int layouts = 0;
    // Size seen by the latest layout, which tells a layout at the final size from one at a size in
    // between.
    UIKit::Size sizeAtLayout;
    void LayoutSubviews() override
    {
        ++layouts;
        sizeAtLayout = GetBounds().size;
    }
};

class CountingLayer : public UIKit::Layer
{
public:
    using UIKit::Layer::Layer;
    int changes = 0;
    void GeometryChanged() override { ++changes; }
};

class LayeredView : public UIKit::View
{
public:
    using UIKit::View::View;

protected:
    // A virtual call from the base constructor would not reach this override, so the counting
    // layer can only be made once the view is built.
    std::unique_ptr<UIKit::Layer> MakeLayer() override { return std::make_unique<CountingLayer>(*this); }
};

class ViewTest : public HeadlessAppTest
{
};

TEST_F(ViewTest, PointsConvertThroughFramesAndBoundsOrigins)
{
    UIKit::Window window;
    UIKit::View outer(MakeRect(10, 20, 200, 200));
    UIKit::View inner(MakeRect(5, 5, 50, 50));
    window.AddSubview(&outer);
    outer.AddSubview(&inner);
    EXPECT_EQ(window.GetBounds().size.width, 320.0f);
    EXPECT_EQ(inner.GetWindow(), &window);

    const Point inWindow = inner.ConvertPointToView(Point{1, 2}, nullptr);
    // Each frame origin on the way up is added: 1 + 5 + 10 = 16 and 2 + 5 + 20 = 27.
    EXPECT_EQ(inWindow, (Point{16, 27}));
    EXPECT_EQ(inner.ConvertPointFromView(Point{16, 27}, nullptr), (Point{1, 2}));
    EXPECT_EQ(outer.ConvertPointFromView(Point{1, 2}, &inner), (Point{6, 7}));

    // A scrolled bounds origin moves the content.
    outer.SetBounds(MakeRect(0, 100, 200, 200));
    // The bounds origin is subtracted before the frame origin is added: y is 0 + 5 - 100 + 20 =
    // -75, while x stays 0 + 5 + 10 = 15.
    EXPECT_EQ(inner.ConvertPointToView(Point{0, 0}, nullptr), (Point{15, -75}));
    EXPECT_EQ(inner.ConvertRectToView(MakeRect(0, 0, 3, 4), &outer), MakeRect(5, 5, 3, 4));
}

TEST_F(ViewTest, AScaleTransformActsAboutTheCentre)
{
    UIKit::Window window;
    window.MakeKeyAndVisible();
    UIKit::View outer(MakeRect(100, 100, 100, 50));
    UIKit::View inner(MakeRect(10, 10, 20, 20));
    window.AddSubview(&outer);
    outer.AddSubview(&inner);
    outer.SetTransformScale(2, 2);

    // The frame is the scaled bounds around the same centre; the bounds keep their size.
    EXPECT_EQ(outer.GetFrame(), MakeRect(50, 75, 200, 100));
    EXPECT_EQ(outer.GetBounds(), MakeRect(0, 0, 100, 50));
    // The inner origin (10, 10) doubles to (20, 20) and is added to the scaled frame's corner (50,
    // 75).
    EXPECT_EQ(inner.ConvertPointToView(Point{0, 0}, nullptr), (Point{70, 95}));
    EXPECT_EQ(inner.ConvertPointFromView(Point{70, 95}, nullptr), (Point{0, 0}));
    // Going down, the scale is divided out: (30 / 2, 25 / 2) = (15, 12.5) in the outer view, which
    // lies within the inner frame.
    EXPECT_EQ(window.HitTest(Point{80, 100}), &inner);
    EXPECT_EQ(window.HitTest(Point{60, 80}), &outer); // outside the unscaled frame, inside the scaled one

    // Setting the frame of a scaled view keeps the transform and sizes the bounds to match.
    outer.SetFrame(MakeRect(0, 0, 50, 50));
    EXPECT_EQ(outer.GetFrame(), MakeRect(0, 0, 50, 50));
    EXPECT_EQ(outer.GetBounds().size, (UIKit::Size{25, 25}));
    outer.SetTransformScale(1, 1);
    // The bounds stay 25 by 25 and the centre stays at (25, 25), so the unscaled origin is 25 -
    // 12.5 = 12.5.
    EXPECT_EQ(outer.GetFrame(), MakeRect(12.5f, 12.5f, 25, 25));
}

TEST_F(ViewTest, HitTestFindsTheFrontmostInteractiveView)
{
    UIKit::Window window;
    UIKit::View back(MakeRect(0, 0, 100, 100));
    UIKit::View front(MakeRect(50, 50, 100, 100));
    UIKit::View child(MakeRect(10, 10, 10, 10));
    window.AddSubview(&back);
    window.AddSubview(&front);
    front.AddSubview(&child);
    EXPECT_EQ(window.HitTest(Point{60, 60}), nullptr); // hidden windows take no touches
    window.MakeKeyAndVisible();

    EXPECT_EQ(window.HitTest(Point{55, 55}), &front);
    // This is (15, 15) inside the front view, within the child's 10 to 20 span; (55, 55) above is
    // only (5, 5) and misses it.
    EXPECT_EQ(window.HitTest(Point{65, 65}), &child);
    EXPECT_EQ(window.HitTest(Point{10, 10}), &back);
    EXPECT_EQ(window.HitTest(Point{300, 470}), &window);
    EXPECT_EQ(window.HitTest(Point{-1, 0}), nullptr);

    front.SetHidden(true);
    // The point lies on the child too, so hiding a view takes its whole subtree out of hit
    // testing.
    EXPECT_EQ(window.HitTest(Point{60, 60}), &back);
    front.SetHidden(false);
    front.SetUserInteractionEnabled(false);
    // Turning off interaction also shuts out the child under this point, and the search goes on to
    // the view behind.
    EXPECT_EQ(window.HitTest(Point{65, 65}), &back);
    front.SetUserInteractionEnabled(true);
    window.BringSubviewToFront(&back);
    EXPECT_EQ(window.HitTest(Point{60, 60}), &back);
}

TEST_F(ViewTest, AutoresizingAndLayoutFollowSizeChanges)
{
    UIKit::Window window;
    CountingView content(window.GetBounds());
    content.SetAutoresizingMask(UIKit::kAutoresizingFlexibleWidth | UIKit::kAutoresizingFlexibleHeight);
    UIKit::View pinned(MakeRect(0, 400, 100, 80));
    pinned.SetAutoresizingMask(UIKit::kAutoresizingFlexibleTopMargin);
    window.AddSubview(&content);
    window.AddSubview(&pinned);
    Pump();
    EXPECT_EQ(content.layouts, 1);

    // Layout runs once at the end of the pass, at the final size.
    window.HostResized(UIKit::Size{400, 300});
    window.HostResized(UIKit::Size{480, 320});
    EXPECT_EQ(content.layouts, 1);
    Pump();
    EXPECT_EQ(content.layouts, 2);
    EXPECT_EQ(content.sizeAtLayout, (UIKit::Size{480, 320}));
    EXPECT_EQ(content.GetFrame(), MakeRect(0, 0, 480, 320));
    // Only the top margin gives way: the window went from 480 to 320 high, so y drops by 160 from
    // 400 to 240 and the height stays 80.
    EXPECT_EQ(pinned.GetFrame(), MakeRect(0, 240, 100, 80));

    // The same size again is not a change.
    content.SetFrame(content.GetFrame());
    content.SetBounds(content.GetBounds());
    Pump();
    EXPECT_EQ(content.layouts, 2);
}

TEST_F(ViewTest, LayersHearOfSizeScaleAndWindowChanges)
{
    UIKit::Window window;
    LayeredView view(MakeRect(0, 0, 10, 10));
    // The static cast relies on LayeredView's MakeLayer override having supplied this layer; a
    // second GetLayer call must return the same one.
    auto* layer = static_cast<CountingLayer*>(view.GetLayer());
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(view.GetLayer(), layer);
    window.AddSubview(&view);
    view.SetContentScaleFactor(2.0f);
    view.SetFrame(MakeRect(0, 0, 20, 10));
    view.SetFrame(MakeRect(5, 5, 20, 10)); // moving alone changes nothing the layer draws
    // One change each for joining the window, the new scale and the width going from 10 to 20.
    EXPECT_EQ(layer->changes, 3);
    EXPECT_EQ(layer->GetBounds().size, (UIKit::Size{20, 10}));
    EXPECT_EQ(layer->GetContentsScale(), 2.0f);
}

TEST_F(ViewTest, DestroyedViewsLeaveTheHierarchy)
{
    UIKit::Window window;
    auto parent = std::make_unique<UIKit::View>(MakeRect(0, 0, 10, 10));
    UIKit::View child(MakeRect(0, 0, 5, 5));
    window.AddSubview(parent.get());
    parent->AddSubview(&child);
    // The parent dies while still in the window and still holding a child, so both links must be
    // cut; the child itself lives on.
    parent.reset();
    EXPECT_TRUE(window.GetSubviews().empty());
    EXPECT_EQ(child.GetSuperview(), nullptr);
    EXPECT_EQ(child.GetWindow(), nullptr);
    // A view cannot contain its own ancestor.
    UIKit::View a, b;
    a.AddSubview(&b);
    b.AddSubview(&a);
    EXPECT_EQ(a.GetSuperview(), nullptr);
}

} // namespace
