// Mouse messages to scripts: a press, hold and release over a collider seen through a
// camera, leaving it, and a frame in which the GUI used the mouse.

#include "tests/managed/engine/PhysicsApiTestSupport.h"

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Rendering/RenderManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/SendMouseEvents.h"

namespace MouseEventsApiTests
{
using namespace ZozezEngine;
using PhysicsApiScripts::Events;

class MouseEventsApiTest : public PhysicsApiTest
{
protected:
    // The pointer starts off every collider, up: earlier cases' touches may have left it over
    // the middle of the window, where the player's own frames would already report it.
    void SetUp() override
    {
        PhysicsApiTest::SetUp();
        InputManager& input = GetInputManager();
        input.ClearFrameInput();
        input.SetMousePosition(-100.0F, -100.0F);
        input.SetKeyState(kMouseButtonKeyBase, false);
    }

    void Frame(bool buttonDown, float x, float y, int32_t guiUsedMouse = 0)
    {
        InputManager& input = GetInputManager();
        input.ClearFrameInput();
        input.SetMousePosition(x, y);
        input.SetKeyState(kMouseButtonKeyBase, buttonDown);
        Events().clear();
        SendMouseEvents::DoSendMouseEvents(guiUsedMouse, 1);
    }
};

TEST_F(MouseEventsApiTest, PressHoldReleaseAndLeaveReachTheColliderInOrder)
{
    GetRenderManager().SetWindowRect(Rectf(0.0F, 0.0F, 100.0F, 100.0F));
    GameObject* eye = Make("Eye", Vector3(0.0F, 0.0F, -10.0F));
    auto* camera = Managed::Cast<ZozezEngine::Camera>(eye->AddComponent(Managed::NewString("Camera")));
    ASSERT_NE(nullptr, camera);
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);
    MakeBox("Target", Vector3(0.0F, 0.0F, 0.0F), Vector3(2.0F, 2.0F, 2.0F))
        ->get_gameObject()
        ->AddComponent<PhysicsApiScripts::MouseWatcher>();
    RunPhysicsFrame();

    using Lines = std::vector<std::string>;
    Frame(true, 50.0F, 50.0F);
    EXPECT_EQ((Lines{"OnMouseDown Target", "OnMouseEnter Target", "OnMouseOver Target"}), Events());
    Frame(true, 50.0F, 50.0F);
    EXPECT_EQ((Lines{"OnMouseDrag Target", "OnMouseOver Target"}), Events());
    Frame(false, 50.0F, 50.0F);
    EXPECT_EQ((Lines{"OnMouseUpAsButton Target", "OnMouseUp Target", "OnMouseOver Target"}), Events());
    Frame(false, 5.0F, 5.0F);
    EXPECT_EQ((Lines{"OnMouseExit Target"}), Events());

    Frame(true, 50.0F, 50.0F);
    Frame(true, 50.0F, 50.0F, 1);
    EXPECT_EQ((Lines{"OnMouseDrag Target", "OnMouseExit Target"}), Events())
        << "the GUI took the mouse: the held press goes on, nothing is under the pointer";
    Frame(false, 5.0F, 5.0F);
    EXPECT_EQ((Lines{"OnMouseUp Target"}), Events()) << "released elsewhere: no click";
}
} // namespace MouseEventsApiTests
