// The input lock's touch dispatcher: which receivers get which event kinds as touches go
// down, move and lift over widgets (a lift also exits), ancestors first; the lock's holder filter; cancelled
// touches; and a touch that became a drag.

#include "tests/game/hud/HudTestScripts.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "game/core/GameTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <vector>

namespace InputDispatchTests
{
using namespace ZozezEngine;
using HudTests::Heard;
using Log = std::vector<std::string>;

// Touch phases passed to InjectGameTouch, not the event kinds in the logs: a cancelled touch is
// phase 4, yet its receiver logs kind 3.
constexpr int kBegan = 0;
constexpr int kMoved = 1;
constexpr int kEnded = 3;
constexpr int kCancelled = 4;

// View points: over the button, over the other widget, over nothing.
constexpr float kButtonX = 256.0F, kButtonY = 192.0F;
constexpr float kOtherX = 700.0F, kOtherY = 500.0F;
constexpr float kEmptyX = 500.0F, kEmptyY = 100.0F;

struct Step
{
    int phase;
    float x;
    float y;
};

class InputDispatchTest : public GameTest
{
protected:
    // The camera must exist before MakeWidget runs, because widgets are placed along its rays. The
    // panel has a receiver but no collider, so what it hears comes through its descendant button.
    void SetUp() override
    {
        HudTests::StartHudPlayer();
        GameObject* cameraObject = Make("interface camera");
        m_Camera = cameraObject->AddComponent<Camera>();
        m_Camera->set_orthographic(true);
        m_Camera->set_orthographicSize(5.0F);
        cameraObject->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
        cameraObject->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
        Make("input")->AddComponent<InputLock>();

        m_Panel = Make("panel");
        m_Panel->AddComponent<RecordingReceiver>();
        // A plain object between the panel and its button: ancestors are found past it.
        GameObject* holder = Make("holder");
        holder->get_transform()->set_parent(m_Panel->get_transform());
        m_Button = MakeWidget("button", kButtonX, kButtonY);
        m_Button->get_transform()->set_parent(holder->get_transform());
        m_Other = MakeWidget("other", kOtherX, kOtherY);
        // Run before the clear, so anything logged during start-up stays out of the first test's
        // results.
        RunGameFrame();
        Heard().clear();
    }

    void TearDown() override
    {
        // Holds nest and a test may end with one still in place, so they are dropped one by one
        // until the lock is free.
        while (InputLock::get_IsLocked())
            InputLock::Release(nullptr);
        GameTest::TearDown();
    }

    GameObject* MakeWidget(const char* name, float viewX, float viewY)
    {
        GameObject* widget = Make(name);
        widget->AddComponent<BoxCollider>();
        widget->AddComponent<RecordingReceiver>();
        widget->set_layer(NameToLayer(GameTags::kInterfaceLayer));
        // View points count y from the top and screen points from the bottom: view y 192 becomes
        // 768 - 192 = 576. The orthographic camera looks straight along z, so the ray origin's x
        // and y also hold at z = 0, where the widget is put.
        const Ray ray = m_Camera->ScreenPointToRay(Vector3(viewX, 768.0F - viewY, 0.0F));
        widget->get_transform()->set_position(Vector3(ray.origin.x, ray.origin.y, 0.0F));
        return widget;
    }

    // Each step in a frame of its own; what the receivers heard, drag events left out
    // unless asked for.
    Log Play(const std::vector<Step>& steps, bool withDrags = false)
    {
        for (const Step& step : steps)
        {
            // The touch id is always 1, so a later Play call can carry on a touch that an earlier
            // one left down.
            InjectGameTouch(step.phase, 1, step.x, step.y);
            RunGameFrame();
        }
        Log heard;
        for (const std::string& line : Heard())
        {
            // Kind 5 is the drag event. Looking at the last character works while kinds have a
            // single digit and no line is empty.
            if (withDrags || line.back() != '5')
                heard.push_back(line);
        }
        // Emptied so the next call returns just its own events. Lines logged between calls would
        // be included, which is why tests that read Heard() directly clear it themselves.
        Heard().clear();
        return heard;
    }

    Camera* m_Camera = nullptr;
    GameObject* m_Panel = nullptr;
    GameObject* m_Button = nullptr;
    GameObject* m_Other = nullptr;
};

TEST_F(InputDispatchTest, TouchesBecomeEventKindsDeliveredToAncestorsFirst)
{
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        Log heard;
    };
    // Kinds as these cases show them: 0 pressed, 1 released over the pressed widget, 2 entered by
    // a touch that began elsewhere, 3 left, 4 returned to the pressed widget. A lift over a widget
    // that was not pressed gives 3 without 1.
    const Case cases[] = {
        {"a tap",
         {{kBegan, kButtonX, kButtonY}, {kEnded, kButtonX, kButtonY}},
         {"panel 0", "button 0", "panel 1", "button 1", "panel 3", "button 3"}},
        {"off and back onto the pressed widget",
         {{kBegan, kButtonX, kButtonY},
          {kMoved, kEmptyX, kEmptyY},
          {kMoved, kButtonX, kButtonY},
          {kEnded, kButtonX, kButtonY}},
         {"panel 0", "button 0", "panel 3", "button 3", "panel 4", "button 4", "panel 1", "button 1", "panel 3",
          "button 3"}},
        {"onto another widget and up there",
         {{kBegan, kButtonX, kButtonY}, {kMoved, kOtherX, kOtherY}, {kEnded, kOtherX, kOtherY}},
         {"panel 0", "button 0", "panel 3", "button 3", "other 2", "other 3"}},
        {"down on nothing, then over a widget",
         {{kBegan, kEmptyX, kEmptyY}, {kMoved, kButtonX, kButtonY}, {kEnded, kButtonX, kButtonY}},
         {"panel 2", "button 2", "panel 3", "button 3"}},
        {"a cancelled touch", {{kBegan, kOtherX, kOtherY}, {kCancelled, kOtherX, kOtherY}}, {"other 0", "other 3"}},
    };
    // The cases share one scene, so each sequence ends or cancels its touch before the next
    // begins.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.heard, Play(c.steps));
    }
}

TEST_F(InputDispatchTest, AHeldTouchThatMovesDragsThePressedWidget)
{
    // Four pixels sideways stays on the button and is enough to log a drag.
    const Log heard = Play({{kBegan, kButtonX, kButtonY}, {kMoved, kButtonX + 4.0F, kButtonY}}, true);
    EXPECT_EQ((Log{"panel 0", "button 0", "panel 5", "button 5"}), heard);
    RunGameFrame();
    EXPECT_TRUE(Heard().empty()) << "a touch that stays put does not drag";
    EXPECT_EQ((Log{"panel 1", "button 1", "panel 3", "button 3"}), Play({{kEnded, kButtonX, kButtonY}}, true));
}

TEST_F(InputDispatchTest, WhileTheLockIsHeldOnlyTheNewestHoldersWidgetsTakeTouches)
{
    // The panel is acquired last and so is the newest holder. The button passes the filter as its
    // descendant, although the plain holder object lies between them.
    InputLock::Acquire(m_Other->GetComponent<RecordingReceiver>());
    InputLock::Acquire(m_Panel->GetComponent<RecordingReceiver>());
    EXPECT_EQ((Log{"panel 0", "button 0", "panel 1", "button 1", "panel 3", "button 3"}),
              Play({{kBegan, kButtonX, kButtonY}, {kEnded, kButtonX, kButtonY}}));
    EXPECT_EQ(Log{}, Play({{kBegan, kOtherX, kOtherY}, {kEnded, kOtherX, kOtherY}})) << "outside the holder";

    InputLock::Release(m_Panel->GetComponent<RecordingReceiver>());
    EXPECT_EQ((Log{"other 0", "other 1", "other 3"}), Play({{kBegan, kOtherX, kOtherY}, {kEnded, kOtherX, kOtherY}}))
        << "the earlier holder is back on top";
    EXPECT_EQ(Log{}, Play({{kBegan, kButtonX, kButtonY}, {kEnded, kButtonX, kButtonY}}));

    InputLock::Release(m_Other->GetComponent<RecordingReceiver>());
    // This hold has no owner to match widgets against, and TearDown removes it.
    InputLock::Acquire(nullptr);
    EXPECT_EQ(Log{}, Play({{kBegan, kButtonX, kButtonY}, {kEnded, kButtonX, kButtonY}}))
        << "a holder without an object lets nothing through";
}

TEST_F(InputDispatchTest, CancelledTouchesExitOnceAndAreIgnoredUntilTheyEnd)
{
    // The result is dropped, but the call also empties the log, so the next check sees just what
    // CancelTouches sent. No frame runs in between: the exits are delivered within the call
    // itself.
    Play({{kBegan, kButtonX, kButtonY}});
    InputLock::CancelTouches();
    EXPECT_EQ((Log{"panel 3", "button 3"}), Heard());
    Heard().clear();
    // The lift is back over the pressed button and still gives no release, since the cancelled
    // touch is ignored to its end.
    EXPECT_EQ(Log{}, Play({{kMoved, kOtherX, kOtherY}, {kEnded, kButtonX, kButtonY}}, true));
    EXPECT_EQ((Log{"other 0", "other 1", "other 3"}), Play({{kBegan, kOtherX, kOtherY}, {kEnded, kOtherX, kOtherY}}))
        << "the next touch is followed again";
}

TEST_F(InputDispatchTest, ATouchThatBecameADragOnlyDragsThePressedWidget)
{
    Play({{kBegan, kButtonX, kButtonY}});
    InputLock::NotifyDrag();
    // The pressed widget gets its exit as soon as the drag is announced, which is why the lift
    // below adds no second one.
    EXPECT_EQ((Log{"panel 3", "button 3"}), Heard());
    Heard().clear();
    // The touch is now over the other widget, yet the drag goes to the button where it began,
    // ancestors first as usual.
    EXPECT_EQ((Log{"panel 5", "button 5"}), Play({{kMoved, kOtherX, kOtherY}}, true))
        << "no enter event for the widget under the drag";
    EXPECT_EQ(Log{}, Play({{kEnded, kButtonX, kButtonY}}, true)) << "and no release";
}
} // namespace InputDispatchTests

namespace InputDispatchTests
{
TEST_F(InputDispatchTest, ToggleFullScreenGoesFullAndBackToTheStoredWindowedSize)
{
    InputLock* input = InputLock::get_Instance();
    ASSERT_TRUE(IsAlive(input));
    ASSERT_FALSE(Screen::get_fullScreen());
    // Taken while windowed, to compare with both the stored width and the width after the second
    // toggle.
    const int32_t width = Screen::get_width();
    input->ToggleFullScreen();
    // A frame runs after each toggle before the screen state is read.
    RunGameFrame();
    EXPECT_TRUE(Screen::get_fullScreen());
    EXPECT_EQ(width, input->windowedWidth);
    input->ToggleFullScreen();
    RunGameFrame();
    EXPECT_FALSE(Screen::get_fullScreen());
    EXPECT_EQ(width, Screen::get_width());
}
} // namespace InputDispatchTests
