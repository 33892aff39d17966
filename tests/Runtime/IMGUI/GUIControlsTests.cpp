// Label and button: a button clicks once, only when pressed and released inside, on space
// with keyboard focus, and never while the GUI is disabled.

#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

#include <gtest/gtest.h>

namespace
{
// Sends single mouse and key events to one button and checks the returned click, the type the
// event is left with and the hot control. A call to Button is one complete GUI pass, so a press
// and its release are two passes. What links them is the hot control in the eternal state,
// together with m_List, which gives the button the same identifier again. The hot control is
// zeroed before and after a test so that an unfinished press cannot reach the next one.
class GUIButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitGUIState();
        GetGUIState().eternalState->hotControl = 0;
    }
    void TearDown() override
    {
        GetGUIState().eternalState->hotControl = 0;
        CleanupGUIState();
    }

    // One button pass for an event; returns the click and leaves the event's type in *type.
    bool Button(int32_t eventType, float x, float y, int32_t* type = nullptr, uint16_t character = 0)
    {
        GUIState& state = GetGUIState();
        InputEvent event;
        event.type = eventType;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
        event.character = character;
        state.SetEvent(event);
        // The clip stack opens before the state's pass and closes after it, so the button is
        // hit-tested against mouse coordinates the stack has set up.
        state.clipState.BeginOnGUI(*state.currentEvent);
        state.BeginOnGUI(&m_List);
        state.onGUIState.enabled = m_Enabled;
        const bool clicked = DoButton(state, Rectf(10, 10, 50, 20), GUIContent(), m_Style);
        // The button is the only control in the list, so its identifier comes first. The list is
        // still empty if no pass has recorded a control.
        m_Id = m_List.ids.empty() ? 0 : m_List.ids[0].id;
        if (type != nullptr)
            *type = state.currentEvent->type;
        state.EndOnGUI();
        state.clipState.EndOnGUI(*state.currentEvent);
        return clicked;
    }

    ControlIDList m_List;
    GUIStyle m_Style;
    int32_t m_Enabled = 1;
    int32_t m_Id = 0;
};

TEST_F(GUIButtonTest, ClicksOnceWhenPressedAndReleasedInside)
{
    int32_t type = 0;
    EXPECT_FALSE(Button(kGUIMouseDown, 20, 20, &type));
    EXPECT_EQ(kGUIUsed, type);
    EXPECT_EQ(m_Id, GetGUIState().eternalState->hotControl);
    EXPECT_TRUE(Button(kGUIMouseUp, 20, 20, &type));
    EXPECT_EQ(kGUIUsed, type);
    // The first release cleared the hot control, so this one finds no press to complete.
    EXPECT_FALSE(Button(kGUIMouseUp, 20, 20)) << "only once";
}

TEST_F(GUIButtonTest, ReleasingOutsideOrPressingOutsideDoesNotClick)
{
    int32_t type = 0;
    Button(kGUIMouseDown, 20, 20);
    // The button covers x from 10 to 60 and y from 10 to 30. It is still hot from the press, so it
    // consumes the release at 200, 200 without counting a click.
    EXPECT_FALSE(Button(kGUIMouseUp, 200, 200, &type));
    EXPECT_EQ(kGUIUsed, type);
    EXPECT_EQ(0, GetGUIState().eternalState->hotControl) << "the hot control is released";

    EXPECT_FALSE(Button(kGUIMouseDown, 200, 200, &type));
    EXPECT_EQ(kGUIMouseDown, type);
    EXPECT_FALSE(Button(kGUIMouseUp, 20, 20, &type));
    EXPECT_EQ(kGUIMouseUp, type) << "a release nobody pressed stays unused";
}

TEST_F(GUIButtonTest, SpaceClicksTheFocusedButtonAndADisabledGUIIgnoresTheMouse)
{
    // Keyboard focus is set by identifier, and the button has none until a pass has run. This
    // layout pass fills m_Id.
    Button(kGUILayout, 0, 0);
    GetGUIState().keyboardControl = m_Id;
    // Character 32 is the space.
    EXPECT_TRUE(Button(kGUIKeyDown, 0, 0, nullptr, 32));
    EXPECT_FALSE(Button(kGUIKeyDown, 0, 0, nullptr, 'a'));
    GetGUIState().keyboardControl = 0;
    EXPECT_FALSE(Button(kGUIKeyDown, 0, 0, nullptr, 32));

    m_Enabled = 0;
    int32_t type = 0;
    EXPECT_FALSE(Button(kGUIMouseDown, 20, 20, &type));
    // A disabled button must leave the event unused as well as not click, and it must not become
    // hot.
    EXPECT_EQ(kGUIMouseDown, type);
    EXPECT_EQ(0, GetGUIState().eternalState->hotControl);
}
} // namespace
