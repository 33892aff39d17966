// The touch path in the headless host: injected touches reach the game view, the touch
// queue, the frame's snapshot and the input manager's mouse emulation.

#include "Classes/UI/PlayerGameView.h"
#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TouchInput.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/HeadlessHost.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Window.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"

#include <gtest/gtest.h>

#include <cfloat>


// Drives touches from a headless application through a PlayerGameView and checks what the player
// code sees of them. A test calls Inject, which turns the run loop once so that the touch is
// delivered, and then Frame, which publishes what is waiting; results are read through GetTouch,
// the input manager and the GUI event queue before the next Frame replaces them. Several
// injections before one Frame stand for events that arrive within a single frame. The fixture owns
// the window and the view, while the application is made and destroyed through static calls.
class TouchPathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        UIKit::HostOptions options;
        options.kind = UIKit::HostKind::kHeadless;
        options.screenWidth = 1024.0F;
        options.screenHeight = 768.0F;
        m_App = UIKit::Application::Create(options, &m_Delegate);
        ASSERT_NE(nullptr, m_App);
        m_Window = std::make_unique<UIKit::Window>();
        m_View = std::make_unique<PlayerGameView>(UIKit::MakeRect(0, 0, 1024, 768));
        m_Window->AddSubview(m_View.get());
        m_Window->MakeKeyAndVisible();
        m_View->LayoutSubviews(); // reports the surface: the screen is 1024 x 768 pixels
        // This state is reached through free functions and not owned by the fixture, so it is
        // reset here to keep one test's input out of the next.
        InitTouchInput();
        GetInputManager().ResetInputAxes();
        GetGUIEventQueue().Clear();
    }

    void TearDown() override
    {
        ResetPlatformInput();
        // The view and window go before the application; left to the fixture's destructor, they
        // would be destroyed after it.
        m_View.reset();
        m_Window.reset();
        UIKit::Application::Destroy();
    }

    void Inject(UIKit::TouchPhase phase, uint64_t finger, float x, float y)
    {
        m_App->GetHeadlessHost()->InjectTouch(phase, finger, UIKit::Point{x, y});
        m_App->GetMainRunLoop().RunOnce(false);
    }

    // The frame step's input part, then the end of the frame.
    void Frame()
    {
        // Both clears come before the advance, because the advance produces the mouse state and
        // GUI events the tests read; clearing afterwards would wipe them.
        GetInputManager().ClearFrameInput();
        GetGUIEventQueue().Clear();
        AdvanceTouchFrame();
    }

    // Handed to the application by address, so it has to outlive it; as a member it lasts past
    // TearDown.
    UIKit::ApplicationDelegate m_Delegate;
    UIKit::Application* m_App = nullptr;
    std::unique_ptr<UIKit::Window> m_Window;
    std::unique_ptr<PlayerGameView> m_View;
};


TEST_F(TouchPathTest, OneFingerBecomesTouchAndMouseButtonZero)
{
    const InputManager& input = GetInputManager();
    Inject(UIKit::TouchPhase::kBegan, 7, 256.0F, 192.0F);
    Frame();
    ASSERT_EQ(1u, GetTouchCount());
    Touch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    // The host's finger 7 is published as id 0, so ids here do not follow the host's numbers.
    EXPECT_EQ(0, touch.fingerId);
    EXPECT_EQ(kTouchBegan, touch.phase);
    // Screen pixels with the origin at the bottom-left.
    EXPECT_FLOAT_EQ(256.0F, touch.position[0]);
    // The y axis is flipped against the screen height: 768 - 192 = 576. rawPosition keeps the 192.
    EXPECT_FLOAT_EQ(576.0F, touch.position[1]);
    EXPECT_FLOAT_EQ(192.0F, touch.rawPosition[1]);
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(256.0F, input.GetMousePosition()[0]);
    EXPECT_FLOAT_EQ(576.0F, input.GetMousePosition()[1]);
    const auto& down = GetGUIEventQueue().GetEvents();
    ASSERT_FALSE(down.empty());
    EXPECT_EQ(InputEvent::kMouseDown, down.back().type);
    EXPECT_FLOAT_EQ(192.0F, down.back().mousePosition[1]); // GUI events: top-left origin

    Inject(UIKit::TouchPhase::kMoved, 7, 300.0F, 192.0F);
    Frame();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchMoved, touch.phase);
    // 300 - 256 = 44, and the emulated mouse moves by the same amount.
    EXPECT_FLOAT_EQ(44.0F, touch.positionDelta[0]);
    EXPECT_FLOAT_EQ(44.0F, input.GetMouseDelta()[0]);
    EXPECT_TRUE(input.GetMouseButton(0));
    ASSERT_EQ(1u, GetGUIEventQueue().GetEvents().size());
    EXPECT_EQ(InputEvent::kMouseDrag, GetGUIEventQueue().GetEvents()[0].type);

    Frame(); // no event: the held touch is stationary
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchStationary, touch.phase);
    EXPECT_FLOAT_EQ(0.0F, touch.positionDelta[0]);

    Inject(UIKit::TouchPhase::kEnded, 7, 300.0F, 192.0F);
    Frame();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchEnded, touch.phase);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    const auto& up = GetGUIEventQueue().GetEvents();
    ASSERT_EQ(2u, up.size());
    EXPECT_EQ(InputEvent::kMouseUp, up[0].type);
    EXPECT_EQ(InputEvent::kMouseUp, up[1].type);
    // The second release lies at FLT_MAX, a position beyond any screen.
    EXPECT_EQ(FLT_MAX, up[1].mousePosition[0]);

    // An ended touch is visible for one frame and then leaves the list.
    Frame();
    EXPECT_EQ(0u, GetTouchCount());
}

TEST_F(TouchPathTest, TwoFingersHoldTwoButtonsAtTheirAveragePosition)
{
    const InputManager& input = GetInputManager();
    Inject(UIKit::TouchPhase::kBegan, 1, 100.0F, 100.0F);
    Frame();
    Inject(UIKit::TouchPhase::kBegan, 2, 300.0F, 100.0F);
    Frame();
    ASSERT_EQ(2u, GetTouchCount());
    Touch second;
    ASSERT_TRUE(GetTouch(1, second));
    // The first finger is still down and holds id 0, so the second gets 1.
    EXPECT_EQ(1, second.fingerId);
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButton(1));
    EXPECT_FALSE(input.GetMouseButton(2));
    // The second finger moves the mouse by half the distance in one frame.
    EXPECT_FLOAT_EQ(200.0F, input.GetMousePosition()[0]);
    // The mouse was at 100 with one finger down; the average is now (100 + 300) / 2 = 200, a step
    // of 100.
    EXPECT_FLOAT_EQ(100.0F, input.GetMouseDelta()[0]);
}

TEST_F(TouchPathTest, TapBetweenFramesIsPublishedAsBeganThenEnded)
{
    Inject(UIKit::TouchPhase::kBegan, 3, 10.0F, 10.0F);
    // No Frame separates the two injections. If a snapshot kept just the latest phase, the Began
    // would be lost and the tap would never be seen to start.
    Inject(UIKit::TouchPhase::kEnded, 3, 10.0F, 10.0F);
    Frame();
    Touch touch;
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchBegan, touch.phase);
    Frame();
    ASSERT_TRUE(GetTouch(0, touch));
    EXPECT_EQ(kTouchEnded, touch.phase);
    EXPECT_FLOAT_EQ(0.0F, touch.positionDelta[0]);
    Frame();
    EXPECT_EQ(0u, GetTouchCount());
}
