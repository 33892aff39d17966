// Rect transform utility: the screen-point test against a rectangle's quad and the snapping
// of points and rectangles to a canvas's pixel grid.
#include "tests/Runtime/UI/UITestSupport.h"

#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransformUtility.h"

#include <gtest/gtest.h>

using UI::Canvas;
using Zozez::GameObject;
namespace Utility = UI::RectTransformUtility;

TEST(RectTransformUtility, ScreenPointWithoutCameraUsesTheQuadInThePlane)
{
    UIScene scene;
    GameObject* go = scene.Make("Quad");
    UI::RectTransform* rect = RectOf(go); // (-50, -50) to (50, 50)
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {
        {{0, 0}, true},    {{49, -49}, true}, {{60, 0}, false},
        {{0, -51}, false}, {{-50, 0}, true}, // on the left edge: distance 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utility::RectangleContainsScreenPoint(rect, c.point, nullptr), c.inside)
            << c.point.x << "," << c.point.y;
    EXPECT_TRUE(Utility::RectangleContainsScreenPoint(nullptr, Vector2f(1e6F, 1e6F), nullptr));
    const Vector3f square[4] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    EXPECT_FLOAT_EQ(Utility::PointToQuadDistance(Vector3f(4, 1, 0), square), 3.0F);
}

TEST(RectTransformUtility, PixelAdjustSnapsToTheCanvasGrid)
{
    UIScene scene;
    GameObject* canvasGo = scene.Make("Canvas");
    Canvas* canvas = scene.Add<Canvas>(canvasGo, [](Canvas& c) { c.SetRenderMode(UI::kRenderModeScreenSpaceCamera); });
    // Canvas rectangle with its origin at 0 (no camera: it counts as an overlay).
    RectOf(canvasGo)->SetPivot(Vector2f(0, 0));
    GameObject* middle = scene.Make("Middle", canvasGo);
    GameObject* element = scene.Make("Element", middle);
    Transform* elementTransform = RectOf(element);

    EXPECT_EQ(Utility::PixelAdjustPoint(Vector2f(10.4F, 3.6F), elementTransform, canvas), Vector2f(10, 4));

    // An ancestor at x 0.5 moves the grid by snap(0.5) - 0.5 = -0.5.
    RectOf(middle)->SetLocalPosition(Vector3f(0.5F, 0, 0));
    const Vector2f shifted = Utility::PixelAdjustPoint(Vector2f(10.4F, 3.6F), elementTransform, canvas);
    EXPECT_FLOAT_EQ(shifted.x, 9.5F);
    EXPECT_FLOAT_EQ(shifted.y, 4.0F);

    RectOf(middle)->SetLocalPosition(Vector3f(0, 0, 0));
    RectOf(element)->SetSizeDelta(Vector2f(10.3F, 20.6F));
    // Centred at (50, 50) of the canvas: edges 44.85, 55.15, 39.7 and 60.3 snap to whole pixels.
    const Rectf r = Utility::PixelAdjustRect(RectOf(element), canvas);
    EXPECT_FLOAT_EQ(r.x, -5.0F);
    EXPECT_FLOAT_EQ(r.y, -10.0F);
    EXPECT_FLOAT_EQ(r.width, 10.0F);
    EXPECT_FLOAT_EQ(r.height, 20.0F);

    // World canvases and missing objects leave values alone.
    canvas->SetRenderMode(UI::kRenderModeWorldSpace);
    EXPECT_EQ(Utility::PixelAdjustPoint(Vector2f(10.4F, 3.6F), elementTransform, canvas), Vector2f(10.4F, 3.6F));
    EXPECT_EQ(Utility::PixelAdjustPoint(Vector2f(10.4F, 3.6F), nullptr, canvas), Vector2f(10.4F, 3.6F));
    EXPECT_FLOAT_EQ(Utility::PixelAdjustRect(RectOf(element), canvas).width, 10.3F);
    EXPECT_EQ(Utility::PixelAdjustRect(nullptr, canvas).width, 0.0F);
}
