// GUI windows: declaration, modal refusals and their messages, routing of clicks to the
// window under the mouse and to a modal window, forgetting undeclared windows, and
// MoveWindow taking precedence over the script's rectangle.

#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"

#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
// Runs the window functions on the one GUI state that GetGUIState returns, set up before each test
// and cleaned up after it. A test declares windows through Declare, shapes the current event with
// SetMouse or LayoutFrame, and then reads the window state to see what changed. BeginWindows
// handles the mouse event, so windows must be declared and the event filled in before it runs.
// Forgetting needs a whole layout pass, from BeginWindows through the declarations to EndWindows.
class GUIWindowsTest : public testing::Test
{
protected:
    void SetUp() override { InitGUIState(); }
    void TearDown() override { CleanupGUIState(); }
    GUIState& State() { return GetGUIState(); }

    // Returns the rectangle DoWindow settles on, which differs from the one passed in when a move
    // is pending.
    Rectf Declare(int32_t id, const Rectf& rect, bool modal = false)
    {
        return DoWindow(State(), id, rect, nullptr, GUIContent(), nullptr, nullptr, false, modal);
    }
    // A layout event in which exactly the given windows are declared.
    void LayoutFrame(std::initializer_list<int32_t> declared)
    {
        State().currentEvent->type = kGUILayout;
        BeginWindows(State(), true, State().windowState->modalWindow == nullptr);
        // Spaces the windows by id so they don't overlap: window 1 spans x 100 to 150, window 2
        // spans 200 to 250.
        for (int32_t id : declared)
            Declare(id, Rectf(float(id) * 100.0F, 0, 50, 50));
        State().clipState.BeginOnGUI(*State().currentEvent);
        EndWindows(State(), false);
        State().clipState.EndOnGUI(*State().currentEvent);
    }
    void SetMouse(int32_t type, float x, float y)
    {
        InputEvent& event = *State().currentEvent;
        event.type = type;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
    }
};

TEST_F(GUIWindowsTest, ASecondModalWindowIsRefusedOrShownAsOrdinary)
{
    LogCapture log;
    Declare(1, Rectf(0, 0, 10, 10));
    Declare(2, Rectf(0, 0, 10, 10), true);
    ASSERT_NE(nullptr, State().windowState->modalWindow);
    EXPECT_EQ(2, State().windowState->modalWindow->id);

    // A new id refused as a second modal window gets its own rectangle back and leaves no window
    // behind.
    const Rectf asked(5, 5, 20, 20);
    EXPECT_EQ(asked, Declare(3, asked, true));
    EXPECT_TRUE(log.Contains("You cannot show two modal windows at once"));
    EXPECT_EQ(nullptr, State().windowState->FindWindow(3));

    // Window 1 already exists as an ordinary window, so it stays one. The list still has one entry
    // because the modal window is kept outside it.
    Declare(1, Rectf(0, 0, 10, 10), true);
    EXPECT_TRUE(log.Contains("Attempting to show modal windows at once; the newer windows will not be modal"));
    EXPECT_EQ(2, State().windowState->modalWindow->id);
    EXPECT_EQ(1u, State().windowState->windows.size());
}

TEST_F(GUIWindowsTest, AClickBringsTheWindowUnderTheMouseToTheFrontAndFocusesIt)
{
    Declare(1, Rectf(0, 0, 100, 100));
    Declare(2, Rectf(50, 50, 100, 100));
    // Window 2 spans 50 to 150 on both axes and window 1 ends at 100, so only window 2 contains
    // this point. Index 0 is the front of the list.
    SetMouse(kGUIMouseDown, 120, 120);
    BeginWindows(State(), true, true);
    EXPECT_EQ(2, State().windowState->focusedWindow);
    EXPECT_EQ(2, State().windowState->windows[0]->id);

    SetMouse(kGUIMouseDown, 10, 10);
    BeginWindows(State(), true, true);
    EXPECT_EQ(1, State().windowState->windows[0]->id);

    SetMouse(kGUIMouseDown, 500, 500);
    BeginWindows(State(), true, true);
    EXPECT_EQ(-1, State().windowState->focusedWindow) << "a click outside every window";
    EXPECT_EQ(kGUIMouseDown, State().currentEvent->type) << "without a modal window the event goes on";
}

TEST_F(GUIWindowsTest, AModalWindowWithholdsClicksFromTheRest)
{
    Declare(1, Rectf(0, 0, 100, 100));
    Declare(2, Rectf(200, 200, 50, 50), true);
    // The point lies inside ordinary window 1 and outside the modal window, yet focus goes to the
    // modal one.
    SetMouse(kGUIMouseDown, 10, 10);
    BeginWindows(State(), true, false);
    EXPECT_EQ(kGUIIgnore, State().currentEvent->type);
    EXPECT_EQ(2, State().windowState->focusedWindow) << "the modal window takes the click";

    SetMouse(kGUIMouseUp, 10, 10);
    State().eternalState->hotControl = 42;
    BeginWindows(State(), true, false);
    EXPECT_EQ(kGUIMouseUp, State().currentEvent->type) << "a hot control keeps its mouse up";
    State().eternalState->hotControl = 0;
}

TEST_F(GUIWindowsTest, WindowsNotDeclaredInALayoutPassAreForgottenWithTheirFocus)
{
    Declare(1, Rectf(0, 0, 10, 10));
    Declare(2, Rectf(0, 0, 10, 10));
    State().windowState->focusedWindow = 2;
    LayoutFrame({1});
    EXPECT_EQ(nullptr, State().windowState->FindWindow(2));
    EXPECT_NE(nullptr, State().windowState->FindWindow(1));
    EXPECT_EQ(-1, State().windowState->focusedWindow);
}

TEST_F(GUIWindowsTest, AMovedWindowKeepsItsNewRectangleAtTheNextDeclaration)
{
    Declare(4, Rectf(0, 0, 10, 10));
    // The new rectangle is visible at once through GetWindowRect, overrides the next declaration,
    // and is then used up.
    MoveWindow(State(), 4, Rectf(30, 40, 10, 10));
    EXPECT_EQ(Rectf(30, 40, 10, 10), GetWindowRect(State(), 4));
    EXPECT_EQ(Rectf(30, 40, 10, 10), Declare(4, Rectf(0, 0, 10, 10)));
    EXPECT_EQ(Rectf(0, 0, 10, 10), Declare(4, Rectf(0, 0, 10, 10))) << "only the next one";
    // An unknown id yields a default rectangle.
    EXPECT_EQ(Rectf(), GetWindowRect(State(), 99));
}
} // namespace
