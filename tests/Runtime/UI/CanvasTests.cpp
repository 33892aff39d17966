// Canvases and the canvas manager: root order, nesting and its changes, the root's scale
// settings, the fitting of screen-space roots to the screen and the overlay viewport.
#include "tests/Runtime/UI/UITestSupport.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

#include <gtest/gtest.h>

#include <memory>

using UI::Canvas;
using Zozez::GameObject;

namespace
{
// A screen manager with a size fixed by the test, so the expected placement does not depend on a
// real display.
class FixedScreen : public ScreenManager
{
public:
    FixedScreen(int32_t width, int32_t height)
    {
        m_Width = width;
        m_Height = height;
    }
};

// Adds a canvas with its mode and sorting order. The callback captures both parameters by
// reference, which is fine only because it runs before this function returns.
Canvas* AddCanvas(UIScene& scene, GameObject* go, int32_t mode, int16_t order = 0)
{
    return scene.Add<Canvas>(go,
                             [&](Canvas& c)
                             {
                                 c.SetRenderMode(mode);
                                 c.SetSortingOrder(order);
                             });
}

// Returns the list by value, so a result that is held on to does not follow later changes.
std::vector<Canvas*> Roots()
{
    return UI::GetCanvasManager().GetRootCanvases();
}
} // namespace

TEST(CanvasManager, OverlayRootsAreInsertedBySortingOrderKeepingEqualOnesInOrder)
{
    UIScene scene;
    Canvas* first = AddCanvas(scene, scene.Make("First"), UI::kRenderModeScreenSpaceOverlay, 5);
    Canvas* second = AddCanvas(scene, scene.Make("Second"), UI::kRenderModeScreenSpaceOverlay, 5);
    Canvas* front = AddCanvas(scene, scene.Make("Front"), UI::kRenderModeScreenSpaceOverlay, 3);
    Canvas* world = AddCanvas(scene, scene.Make("World"), UI::kRenderModeWorldSpace, -100);
    // Second has the same order as First and goes after it, and Front with 3 goes before both.
    // World comes last in spite of its -100, so its order does not place it among the overlays.
    EXPECT_EQ(Roots(), (std::vector<Canvas*>{front, first, second, world}));
    // For a root the render order is its index in that list, here 2.
    EXPECT_EQ(UI::GetCanvasManager().GetCanvasRenderOrder(second), 2);
}

// Nesting follows the nearest enabled canvas above, so switching a canvas on or off changes the
// parents of those below it.
TEST(CanvasManager, NestedCanvasesFollowTheirEnabledAncestor)
{
    UIScene scene;
    GameObject* rootGo = scene.Make("Root");
    GameObject* middleGo = scene.Make("Middle", rootGo);
    GameObject* leafGo = scene.Make("Leaf", middleGo);
    Canvas* root = AddCanvas(scene, rootGo, UI::kRenderModeScreenSpaceOverlay);
    Canvas* middle = AddCanvas(scene, middleGo, UI::kRenderModeWorldSpace);
    Canvas* leaf = AddCanvas(scene, leafGo, UI::kRenderModeWorldSpace);
    EXPECT_EQ(middle->GetParentCanvas(), root);
    EXPECT_EQ(leaf->GetParentCanvas(), middle);
    EXPECT_EQ(Roots(), std::vector<Canvas*>{root});
    // A nested canvas's order is the number of roots; its mode is its root's.
    EXPECT_EQ(UI::GetCanvasManager().GetCanvasRenderOrder(leaf), 1);
    // The leaf was given world space, but while it is nested the mode of its root counts.
    EXPECT_EQ(leaf->GetRenderMode(), UI::kRenderModeScreenSpaceOverlay);

    // Scale settings land on the root.
    leaf->SetScaleFactor(0.0F);
    // The 0 set on the leaf is raised to the smallest allowed factor, 0.0001, and kept by the
    // root, while the leaf goes on reporting 1.
    EXPECT_FLOAT_EQ(root->GetScaleFactor(), 0.0001F);
    EXPECT_FLOAT_EQ(leaf->GetScaleFactor(), 1.0F);

    // Disabling the middle canvas hands the leaf to the root.
    middle->SetEnabled(false);
    EXPECT_EQ(leaf->GetParentCanvas(), root);
    EXPECT_EQ(root->GetNestedCanvases(), std::vector<Canvas*>{leaf});
    // Disabling the root too makes the leaf a root of its own.
    root->SetEnabled(false);
    EXPECT_EQ(leaf->GetParentCanvas(), nullptr);
    EXPECT_EQ(Roots(), std::vector<Canvas*>{leaf});
    middle->SetEnabled(true);
    root->SetEnabled(true);
}

TEST(CanvasManager, ScaleFactorBroadcastsOnlyOnRealChanges)
{
    UIScene scene;
    GameObject* rootGo = scene.Make("Root");
    scene.Make("Child", rootGo);
    Canvas* root = AddCanvas(scene, rootGo, UI::kRenderModeWorldSpace);
    // Drops the messages from building the scene, so the counts below come from the scale calls
    // alone.
    UIMessageRecorder::Log().clear();
    root->SetScaleFactor(2.0F);
    const size_t afterFirst = UIMessageRecorder::Log().size();
    EXPECT_EQ(afterFirst, 2u); // Root and Child
    root->SetScaleFactor(2.0F);
    // NaN compares unequal to everything, itself included, so a plain test for a difference would
    // take it for a change. It must be neither stored nor broadcast.
    root->SetScaleFactor(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(UIMessageRecorder::Log().size(), afterFirst);
    EXPECT_FLOAT_EQ(root->GetScaleFactor(), 2.0F);
}

TEST(CanvasPlacement, OverlayRootCoversTheScreen)
{
    UIScene scene;
    // Installed before the canvas is made and placed, so the fitting works with 1024 x 768.
    SetScreenManager(new FixedScreen(1024, 768));
    Canvas* canvas = AddCanvas(scene, scene.Make("Overlay"), UI::kRenderModeScreenSpaceOverlay);
    canvas->SetScaleFactor(2.0F);
    UI::GetCanvasManager().UpdateRootRectTransforms();
    UI::RectTransform* rect = canvas->GetRectTransform();
    // The size is the screen divided by the scale factor: 1024 / 2 = 512 and 768 / 2 = 384.
    EXPECT_EQ(rect->GetSizeDelta(), Vector2f(512, 384));
    EXPECT_EQ(rect->GetLocalScale(), Vector3f(2, 2, 2));
    // The same numbers for another reason: this is the middle of the screen, half of 1024 and half
    // of 768, and does not depend on the scale.
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2f(512, 384));
    // The rectangle covers the screen in world units: 512 x 384 at scale 2.
    EXPECT_EQ(rect->GetPosition(), Vector3f(512, 384, 0));
    ReleaseScreenManager();
}

TEST(CanvasPlacement, CameraCanvasWithoutCameraCountsAsOverlay)
{
    UIScene scene;
    Canvas* canvas = AddCanvas(scene, scene.Make("Cam"), UI::kRenderModeScreenSpaceCamera);
    // The stored mode is kept as set; only GetRenderMode falls back to overlay while no camera is
    // assigned.
    EXPECT_EQ(canvas->GetRenderModeField(), UI::kRenderModeScreenSpaceCamera);
    EXPECT_EQ(canvas->GetRenderMode(), UI::kRenderModeScreenSpaceOverlay);
}

TEST(CanvasPlacement, OverlaysDrawInTheWindowWithYInTheDevicesDirection)
{
    // A device addressed top-down: the screen's y runs the other way.
    class TopDownDevice : public RecordingGfxDevice
    {
    public:
        TopDownDevice() { m_UsesOpenGLClipSpace = false; }
    };
    UIScene scene;
    RenderManager& render = GetRenderManager();
    // The render manager is shared between tests, so its window is saved here and put back at the
    // end.
    const Rectf previousWindow = render.GetWindowRect();
    render.SetWindowRect(Rectf(0, 10, 100, 40));
    struct Case
    {
        bool topDown;
        const char* viewport;
    };
    for (const Case& c : {Case{false, "SetViewport 0 10 100 40"}, Case{true, "SetViewport 0 0 100 30"}})
    {
        // Declared outside the condition, so the device outlives its time as the current one.
        std::unique_ptr<TopDownDevice> topDown;
        GfxDevice* previous = GetGfxDevicePtr();
        if (c.topDown)
        {
            topDown = std::make_unique<TopDownDevice>();
            SetGfxDevice(topDown.get());
        }
        RecordingGfxDevice& device = c.topDown ? *topDown : scene.Device();
        // Forgets earlier calls, so the first one recorded is the first made by
        // DrawScreenOverlays.
        device.ClearCalls();
        UI::GetCanvasManager().DrawScreenOverlays();
        // Comes before the assertions: a failed ASSERT leaves the test at once, and the global
        // pointer would then still name a device that has been destroyed.
        SetGfxDevice(previous);
        // Needed before front(), which must not be called on an empty list.
        ASSERT_FALSE(device.Calls().empty());
        EXPECT_EQ(device.Calls().front(), c.viewport);
    }
    render.SetWindowRect(previousWindow);
}
