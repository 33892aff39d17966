// The GUI state: control identifiers that stay stable across the events of a frame, the
// event type each control sees, pending control names and Tab focus over several lists.

#include "Runtime/IMGUI/GUIState.h"

#include <gtest/gtest.h>

namespace
{
// Exercises the GUI state without drawing a control: identifiers, event filtering, control names
// and keyboard focus. A pass runs from BeginOnGUI with a ControlIDList to EndOnGUI, and the event
// type is set before it because it decides how GetControlID behaves. The list belongs to the test
// and outlives the pass, which is how a later pass finds the same identifiers. Focus cycling then
// works on what key-down passes left in several lists, and GUIFocusState carries focus, names and
// windows from one event to the next.
class GUIStateTest : public testing::Test
{
protected:
    void SetUp() override { InitGUIState(); }
    void TearDown() override { CleanupGUIState(); }
    GUIState& State() { return GetGUIState(); }
    void SetType(int32_t type) { State().currentEvent->type = type; }
};

TEST_F(GUIStateTest, ControlIdentifiersRepeatAcrossPassesAndSkipControlsMissingLater)
{
    // Layout records the hints 10, 99, 20. The repaint asks for 10 and 20, so the search for 20
    // steps over 99. Hint 30 is not found and is appended, which makes four entries.
    ControlIDList list;
    SetType(kGUILayout);
    State().BeginOnGUI(&list);
    const int32_t a = State().GetControlID(10, kGUIFocusPassive);
    const int32_t onlyHere = State().GetControlID(99, kGUIFocusPassive);
    const int32_t b = State().GetControlID(20, kGUIFocusPassive);
    State().EndOnGUI();
    EXPECT_NE(onlyHere, a);

    SetType(kGUIRepaint);
    State().BeginOnGUI(&list);
    EXPECT_EQ(a, State().GetControlID(10, kGUIFocusPassive));
    EXPECT_EQ(b, State().GetControlID(20, kGUIFocusPassive)) << "the missing control is passed over";
    const int32_t added = State().GetControlID(30, kGUIFocusPassive);
    State().EndOnGUI();
    EXPECT_EQ(4u, list.ids.size());

    // The entry for 99 was only passed over, not removed, so a pass that draws this control again
    // gets its old identifier back.
    State().BeginOnGUI(&list);
    EXPECT_EQ(a, State().GetControlID(10, kGUIFocusPassive));
    EXPECT_EQ(onlyHere, State().GetControlID(99, kGUIFocusPassive));
    EXPECT_EQ(b, State().GetControlID(20, kGUIFocusPassive));
    EXPECT_EQ(added, State().GetControlID(30, kGUIFocusPassive));
    State().EndOnGUI();
}

TEST_F(GUIStateTest, UsedEventsGiveNoIdentifierAndOutsideAPassTheCounterNeverRepeats)
{
    ControlIDList list;
    SetType(kGUIUsed);
    State().BeginOnGUI(&list);
    // A used event is of no interest to further controls: they get -1 and leave no entry in the
    // list.
    EXPECT_EQ(-1, State().GetControlID(10, kGUIFocusKeyboard));
    State().EndOnGUI();
    EXPECT_TRUE(list.ids.empty());

    // With no pass open there is no list to match against, so the same hint gets a new number from
    // a counter.
    const int32_t first = State().GetControlID(10, kGUIFocusKeyboard);
    EXPECT_EQ(first + 1, State().GetControlID(10, kGUIFocusKeyboard));
}

TEST_F(GUIStateTest, EventTypesAsControlsSeeThem)
{
    struct Case
    {
        const char* name;
        int32_t enabled;
        int32_t mouseInside;
        // The question is asked for control 7 below, so 7 here means the control itself is hot and
        // 5 that another one is.
        int32_t hot;
        int32_t type;
        int32_t expected;
    };
    // Disabling turns input into kGUIIgnore but lets layout, repaint and used through. Outside the
    // clip a press is ignored while a drag still arrives, and a release arrives only at the hot
    // control, which must learn that its press has ended.
    const Case cases[] = {
        {"disabled mouse down", 0, 1, 0, kGUIMouseDown, kGUIIgnore},
        {"disabled repaint", 0, 1, 0, kGUIRepaint, kGUIRepaint},
        {"disabled layout", 0, 1, 0, kGUILayout, kGUILayout},
        {"disabled used", 0, 1, 0, kGUIUsed, kGUIUsed},
        {"disabled key down", 0, 1, 0, kGUIKeyDown, kGUIIgnore},
        {"mouse down outside the clip", 1, 0, 0, kGUIMouseDown, kGUIIgnore},
        {"mouse drag outside the clip", 1, 0, 0, kGUIMouseDrag, kGUIMouseDrag},
        {"hot control, drag perform while disabled", 0, 1, 5, kGUIDragPerform, kGUIDragPerform},
        {"hot control, mouse up outside for the hot control", 1, 0, 7, kGUIMouseUp, kGUIMouseUp},
        {"hot control, mouse up outside for another control", 1, 0, 5, kGUIMouseUp, kGUIIgnore},
        {"hot control, disabled mouse up", 0, 1, 7, kGUIMouseUp, kGUIIgnore},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        State().onGUIState.enabled = c.enabled;
        State().clipState.mouseInsideClip = c.mouseInside;
        State().eternalState->hotControl = c.hot;
        InputEvent event;
        event.type = c.type;
        EXPECT_EQ(c.expected, State().GetEventTypeForControl(event, 7));
    }
    // The last case leaves 7 here, so it is reset and no control stays hot.
    State().eternalState->hotControl = 0;
}

TEST_F(GUIStateTest, APendingNameGoesToTheFirstNonPassiveControlAndPassesEndClean)
{
    ControlIDList list;
    SetType(kGUIRepaint);
    State().BeginOnGUI(&list);
    State().onGUIState.nameOfNextKeyboardControl = std::make_unique<std::string>("field");
    // Passive controls cannot take the keyboard focus, so the name stays pending, and the map of
    // names is not even created.
    State().GetControlID(1, kGUIFocusPassive);
    ASSERT_EQ(nullptr, State().namedControls);
    const int32_t id = State().GetControlID(2, kGUIFocusKeyboard);
    ASSERT_NE(nullptr, State().namedControls);
    EXPECT_EQ(id, State().namedControls->at("field").id);
    // -1 stands for a control drawn outside any window.
    EXPECT_EQ(-1, State().namedControls->at("field").windowID);

    // Neither of these is picked up by a control. EndOnGUI has to drop them, or the name would go
    // to a control of some later pass.
    State().onGUIState.nameOfNextKeyboardControl = std::make_unique<std::string>("left over");
    State().SetMouseTooltip(UTF16String("tip"));
    State().EndOnGUI();
    EXPECT_EQ(nullptr, State().onGUIState.nameOfNextKeyboardControl);
    EXPECT_EQ(nullptr, State().onGUIState.mouseTooltip);
    EXPECT_EQ(0, State().onGUIDepth);
}

// Records a key-down pass of keyboard controls with the given hints.
void KeyPass(GUIState& state, ControlIDList& list, std::initializer_list<int32_t> keyboardHints)
{
    // The key-down type matters: these passes record the first, last, previous and next keyboard
    // controls that cycling reads.
    state.currentEvent->type = kGUIKeyDown;
    state.BeginOnGUI(&list);
    for (int32_t hint : keyboardHints)
        state.GetControlID(hint, kGUIFocusKeyboard);
    state.EndOnGUI();
}

TEST_F(GUIStateTest, TabCyclesWithinAndAcrossListsAndWraps)
{
    ControlIDList first;
    ControlIDList passive;
    ControlIDList second;
    KeyPass(State(), first, {1, 2});
    KeyPass(State(), passive, {});
    KeyPass(State(), second, {3});
    const int32_t a = first.ids[0].id;
    const int32_t b = first.ids[1].id;
    const int32_t c = second.ids[0].id;
    // A list without keyboard controls marks all four as -1, and cycling has to step over it.
    EXPECT_EQ(-1, passive.firstKeyControl);
    EXPECT_EQ(-1, passive.lastKeyControl);
    EXPECT_EQ(-1, passive.previousKeyControl);
    EXPECT_EQ(-1, passive.nextKeyControl);

    struct Case
    {
        int32_t focused;
        bool forward;
        int32_t expected;
    };
    // Forwards the order is a, b, c and back to a; backwards it is the reverse. A focus of 0 means
    // none, so Tab enters at the first control and shift-Tab at the last.
    const Case cases[] = {{a, true, b}, {b, true, c}, {c, true, a}, {0, true, a},
                          {b, false, a}, {a, false, c}, {c, false, b}, {0, false, c}};
    const std::vector<ControlIDList*> lists = {&first, &passive, &second};
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "focused " << k.focused << (k.forward ? " forward" : " backward"));
        State().keyboardControl = k.focused;
        // The passes are repeated after the focus changes because the previous and next controls
        // are recorded relative to the focused one. Lists from the former case would give its
        // neighbours.
        KeyPass(State(), first, {1, 2});
        KeyPass(State(), passive, {});
        KeyPass(State(), second, {3});
        CycleKeyboardFocus(State(), lists, k.forward);
        EXPECT_EQ(k.expected, State().keyboardControl);
    }
    // 0, meaning no focus, is the answer when none of the lists holds a keyboard control.
    EXPECT_EQ(0, GetNextKeyboardControlID({&passive}, true));
}

TEST_F(GUIStateTest, FocusStateCarriesWindowsAndNamesBetweenEvents)
{
    GUIFocusState focus;
    focus.keyboardControl = 12;
    focus.LoadIntoGUIState(State());
    EXPECT_EQ(12, State().keyboardControl);
    State().AddNamedControl("name", 4, nullptr);
    State().keyboardControl = 13;
    // Saving moves the names over: the focus state now has the map and the GUI state's pointer is
    // null.
    focus.SaveFromGUIState(State());
    EXPECT_EQ(13, focus.keyboardControl);
    ASSERT_NE(nullptr, focus.namedControls);
    EXPECT_EQ(nullptr, State().namedControls);
    focus.LoadIntoGUIState(State());
    EXPECT_EQ(focus.namedControls, State().namedControls);
    // After loading, both sides refer to the same map. Saving again leaves it with the focus state
    // alone before TearDown cleans up the GUI state.
    focus.SaveFromGUIState(State());
}
} // namespace
