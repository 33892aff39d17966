// The GUI dispatcher with stand-in handlers: a layout pass before each event, used events
// leave the queue, mouse moves are not dispatched, clicks outside every control clear the
// keyboard focus, Tab cycles focus, handlers without the layout pass stop at the first that
// uses an event, and a dispatch without handlers keeps the windows; the dispatcher's own list
// of OnGUI behaviours.

#include "Runtime/IMGUI/GUIDispatcher.h"

#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindows.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/support/ClassStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A handler that records the events it sees and draws one keyboard control and a button.
struct FakeBehaviour
{
    // Starts the handler's log entries: "a:8:1" is handler a, event type 8 (layout), layout mode
    // 1. In the expected lists 0 is mouse down, 4 key down and 7 repaint.
    std::string name;
    // FakeSource hands this to the dispatcher. When false, the handler gets no layout pass and is
    // invoked with layout mode 0.
    bool takesLayout = true;
    bool useEverything = false;
    // Has to outlive the single pass: the event pass finds the identifiers of the layout pass
    // here, and Tab focus reads the list through FakeList.
    ControlIDList list;
    // Not owned. InvokeFake uses it without a null check, so a test must set it before
    // dispatching.
    std::vector<std::string>* log = nullptr;
    int clicks = 0;
    int entered = -1; // when 0 or 1, what the layout pass leaves as the entered mark
};

// The handlers FakeSource offers, in dispatch order. The pointers are not owned; tests replace the
// list to add or remove handlers.
std::vector<FakeBehaviour*> s_Behaviours;

// Runs one GUI pass for the current event and returns whether the event ended up used, which is
// what makes the dispatcher stop offering it to later handlers.
bool InvokeFake(void* object, int layoutMode)
{
    auto* fake = static_cast<FakeBehaviour*>(object);
    GUIState& state = GetGUIState();
    state.clipState.BeginOnGUI(*state.currentEvent);
    state.BeginOnGUI(&fake->list);
    // Logged before the controls run, so the entry shows the type as it arrived and not kGUIUsed.
    fake->log->push_back(fake->name + ":" + std::to_string(state.currentEvent->type) + ":" + std::to_string(layoutMode));
    // Comes before the button so that the keyboard control is list.ids[0], which the focus tests
    // rely on.
    state.GetControlID(5, kGUIFocusKeyboard);
    if (DoButton(state, Rectf(0, 0, 10, 10), GUIContent(), GUIStyle()))
        ++fake->clicks;
    // Layout and repaint are exempt because they are meant for all handlers, not for the first one
    // that takes them.
    if (fake->useEverything && state.currentEvent->type != kGUILayout && state.currentEvent->type != kGUIRepaint)
        state.currentEvent->type = kGUIUsed;
    state.EndOnGUI();
    // Written after EndOnGUI so that the pass itself cannot overwrite the mark by which the
    // dispatcher sorts the handlers.
    if (fake->entered >= 0)
        state.onGUIState.onGUIEntered = fake->entered;
    state.clipState.EndOnGUI(*state.currentEvent);
    return state.currentEvent->type == kGUIUsed;
}

ControlIDList* FakeList(void* object)
{
    return &static_cast<FakeBehaviour*>(object)->list;
}

void FakeSource(std::vector<GUIDispatchHandler>& out)
{
    for (FakeBehaviour* fake : s_Behaviours)
    {
        GUIDispatchHandler handler;
        handler.object = fake;
        handler.takesLayoutPass = fake->takesLayout;
        handler.invoke = &InvokeFake;
        handler.getIDList = &FakeList;
        out.push_back(handler);
    }
}

class GUIDispatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: the calls below use the dispatcher and the GUI state.
        InitGUIDispatcher();
        GetGUIDispatcher()->SetHandlerSource(&FakeSource);
        GetGUIEventQueue().Clear();
        GetGUIState().eternalState->hotControl = 0;
        m_A.name = "a";
        m_B.name = "b";
        m_A.log = m_B.log = &m_Log;
        s_Behaviours = {&m_A, &m_B};
    }
    void TearDown() override
    {
        s_Behaviours.clear();
        GetGUIEventQueue().Clear();
        CleanupGUIDispatcher();
    }
    // The default position 5, 5 lies inside the 10 by 10 button that both fake handlers draw, so
    // by default a mouse event hits both.
    static void Queue(int32_t type, float x = 5, float y = 5, uint16_t character = 0, int32_t modifiers = 0)
    {
        InputEvent event;
        event.type = type;
        event.mousePosition[0] = x;
        event.mousePosition[1] = y;
        event.character = character;
        event.modifiers = modifiers;
        GetGUIEventQueue().QueueEvent(event);
    }
    int32_t KeyboardControl() { return GetGUIDispatcher()->GetKeyboardState().keyboardControl; }

    FakeBehaviour m_A;
    FakeBehaviour m_B;
    std::vector<std::string> m_Log;
};

TEST_F(GUIDispatcherTest, EachEventFollowsALayoutPassAndUsedEventsLeaveTheQueue)
{
    // The press gives a layout pass for a and b, then a's button uses it, so b never sees type 0.
    // The key gives another layout pass and then reaches both, since neither uses it. The move
    // leaves no log entry.
    Queue(kGUIMouseMove);
    Queue(kGUIMouseDown);
    Queue(kGUIKeyDown, 0, 0, 'x');
    GetGUIDispatcher()->ProcessInput();
    const std::vector<std::string> expected = {"a:8:1", "b:8:1", "a:0:1", "a:8:1", "b:8:1", "a:4:1", "b:4:1"};
    EXPECT_EQ(expected, m_Log) << "mouse moves are not dispatched; a used event reaches no later handler";
    ASSERT_EQ(2, GetGUIEventQueue().GetCount());
    EXPECT_EQ(kGUIMouseMove, GetGUIEventQueue().GetEvent(0).type);
    EXPECT_EQ(kGUIKeyDown, GetGUIEventQueue().GetEvent(1).type) << "the key nobody used stays";

    m_Log.clear();
    GetGUIDispatcher()->Repaint();
    // Layout runs forwards but painting runs backwards, so the first handler is painted last and
    // ends up on top. It is also the first to be offered input.
    const std::vector<std::string> repaint = {"a:8:1", "b:8:1", "b:7:1", "a:7:1"};
    EXPECT_EQ(repaint, m_Log);
}

// A repaint takes back the input manager's reset request; its quit request stays.
TEST_F(GUIDispatcherTest, ARepaintClearsTheInputManagersResetRequest)
{
    // The base classes have to exist before InputManager is registered, and registration has to be
    // finished before Produce can create one.
    StartBaseClasses();
    RegisterClassCallbacks(InputManager::kClassID, &InputManager::RegisterClass);
    StartRegisteredClasses();
    Object* input = Produce(InputManager::kClassID, 0, kMemManager, kCreateObjectDefault);
    ASSERT_NE(nullptr, input);
    // GetInputManager finds the object through this slot, so it is filled before the requests are
    // made.
    SetManagerInContext(ManagerContext::kInputManager, input);
    // Both requests are set, so the test can tell clearing the reset alone from wiping the whole
    // state.
    GetInputManager().RequestReset();
    GetInputManager().SetQuitRequested(true);

    GetGUIDispatcher()->Repaint();
    EXPECT_FALSE(GetInputManager().IsResetRequested());
    EXPECT_TRUE(GetInputManager().IsQuitRequested());
    EXPECT_FALSE(m_Log.empty()) << "the repaint still ran";

    // The slot is emptied before the object goes away, so the context never points at a dead
    // manager. The class system is taken down only after that.
    SetManagerInContext(ManagerContext::kInputManager, nullptr);
    Object::UnregisterObject(input);
    RunClassCleanupCallbacks();
    CleanupMessageIdentifierList();
    CleanupBaseClassesRuntime();
    ExecuteCleanup();
}

TEST_F(GUIDispatcherTest, AClickReportsOnceAndAClickOutsideClearsTheKeyboardFocus)
{
    // Both events are handled by one ProcessInput call. The buttons of a and b overlap at 5, 5; a
    // comes first and uses both press and release, so b counts no click.
    Queue(kGUIMouseDown);
    Queue(kGUIMouseUp);
    GetGUIDispatcher()->ProcessInput();
    EXPECT_EQ(1, m_A.clicks);
    EXPECT_EQ(0, m_B.clicks);
    EXPECT_TRUE(GetGUIDispatcher()->GetMouseUsed());

    // Focus is placed directly on a's keyboard control. The press at 500, 500 then hits neither
    // button, and an unused press drops the focus.
    GetGUIDispatcher()->GetKeyboardState().keyboardControl = m_A.list.ids[0].id;
    Queue(kGUIMouseDown, 500, 500);
    GetGUIDispatcher()->ProcessInput();
    EXPECT_EQ(0, KeyboardControl());
}

TEST_F(GUIDispatcherTest, TabAndShiftTabCycleTheKeyboardFocus)
{
    // Unused events stay queued until the frame ends; each press is its own frame here.
    auto press = [](int32_t modifiers)
    {
        // Character 9 is Tab, and modifier 1 is shift.
        Queue(kGUIKeyDown, 0, 0, 9, modifiers);
        GetGUIDispatcher()->ProcessInput();
        GetGUIEventQueue().Clear();
    };
    press(0);
    // The identifier lists are filled by the passes of the first press, so they can be read only
    // after it.
    const int32_t first = m_A.list.ids[0].id;
    const int32_t second = m_B.list.ids[0].id;
    EXPECT_EQ(first, KeyboardControl());
    press(0);
    EXPECT_EQ(second, KeyboardControl());
    press(0);
    EXPECT_EQ(first, KeyboardControl()) << "wraps to the first list";
    press(1);
    EXPECT_EQ(second, KeyboardControl()) << "shift goes backwards";

    // With no lists to search there is no next control, and the focus must stay where it was and
    // not fall back to 0.
    s_Behaviours.clear();
    press(0);
    EXPECT_EQ(second, KeyboardControl()) << "no behaviours, nothing moves";
}

TEST_F(GUIDispatcherTest, HandlersWithoutTheLayoutPassStopAtTheFirstThatUsesTheEvent)
{
    FakeBehaviour c;
    c.name = "c";
    c.log = &m_Log;
    m_A.takesLayout = false;
    m_A.useEverything = true;
    m_B.takesLayout = false;
    s_Behaviours = {&m_A, &m_B, &c};
    Queue(kGUIKeyDown, 0, 0, 'x');
    GetGUIDispatcher()->ProcessInput();
    // Handlers without the layout pass come first: a uses the key, so b is never called. The
    // layout pass still runs for c, but the used key does not reach it.
    const std::vector<std::string> expected = {"a:4:0", "c:8:1"};
    EXPECT_EQ(expected, m_Log);
    EXPECT_EQ(0, GetGUIEventQueue().GetCount());
}

// Handlers are ordered by the mark their layout pass leaves, ties in their own order: the
// repaint walks them from the last, a click from the first; the same again on the next frame.
TEST_F(GUIDispatcherTest, HandlersAreOrderedByTheirLayoutMarkKeepingTiesInOrder)
{
    FakeBehaviour c, d;
    c.name = "c";
    d.name = "d";
    c.log = d.log = &m_Log;
    // Marks of 0 sort before marks of 1, which gives b, d, a, c. The repaint walks this from the
    // end: c, a, d, b.
    m_A.entered = 1;
    m_B.entered = 0;
    c.entered = 1;
    d.entered = 0;
    s_Behaviours = {&m_A, &m_B, &c, &d};
    // The second frame shows that sorting starts from the source's order again and not from the
    // previous result, which could shuffle the ties.
    for (int frame = 0; frame < 2; ++frame)
    {
        m_Log.clear();
        GetGUIDispatcher()->Repaint();
        const std::vector<std::string> repaint = {"a:8:1", "b:8:1", "c:8:1", "d:8:1",
                                                  "c:7:1", "a:7:1", "d:7:1", "b:7:1"};
        EXPECT_EQ(repaint, m_Log) << frame;
    }
    // b is first in the sorted order, so it takes the key and the other three see only the layout
    // pass.
    m_B.useEverything = true;
    m_Log.clear();
    Queue(kGUIKeyDown, 0, 0, 'x');
    GetGUIDispatcher()->ProcessInput();
    const std::vector<std::string> key = {"a:8:1", "b:8:1", "c:8:1", "d:8:1", "b:4:1"};
    EXPECT_EQ(key, m_Log);
}

TEST_F(GUIDispatcherTest, ADispatchWithoutHandlersKeepsTheWindows)
{
    GUIState& state = GetGUIState();
    DoWindow(state, 3, Rectf(0, 0, 10, 10), nullptr, GUIContent(), nullptr, nullptr, false, false);
    // Hands the window set from the GUI state over to the dispatcher, as happens at the end of a
    // dispatch.
    GetGUIDispatcher()->GetKeyboardState().SaveFromGUIState(state);
    s_Behaviours.clear();
    // Even with nothing to call, the windows must come back to the keyboard state. Window 3 would
    // be lost if they were loaded and not saved again.
    GetGUIDispatcher()->Repaint();
    GUIWindowSet* windows = GetGUIDispatcher()->GetKeyboardState().windowState;
    ASSERT_NE(nullptr, windows);
    EXPECT_NE(nullptr, windows->FindWindow(3));
    EXPECT_EQ(nullptr, state.windowState) << "owned by one place only";
}

TEST(GUIDispatcherBehaviours, BehavioursJoinAtTheEndAndLeaveWithTheDispatcher)
{
    InitGUIDispatcher();
    BehaviourListNode first, second;
    GUIDispatcher& dispatcher = *GetGUIDispatcher();
    dispatcher.AddBehaviour(first);
    dispatcher.AddBehaviour(second);
    dispatcher.AddBehaviour(first); // registered again: moved to the end
    BehaviourList& list = dispatcher.GetBehaviours();
    // Adding first again moves its node and does not insert it twice, so the list is second,
    // first, end.
    ASSERT_EQ(&second, list.First());
    EXPECT_EQ(&first, second.next);
    EXPECT_EQ(list.End(), first.next);

    // A new dispatcher starts without them, and they point at no freed list.
    InitGUIDispatcher();
    EXPECT_TRUE(GetGUIDispatcher()->GetBehaviours().IsEmpty());
    EXPECT_FALSE(first.IsInList());
    EXPECT_FALSE(second.IsInList());
    CleanupGUIDispatcher();
}

TEST(GUIEventQueueTest, QueueKeepsArrivalOrderAndDropsIgnoredEvents)
{
    GUIEventQueue queue;
    InputEvent event;
    // A default event has type 11, the ignored type, and is not queued.
    queue.QueueEvent(event);
    EXPECT_EQ(0, queue.GetCount()) << "type 11 is dropped";
    for (int i = 0; i < 100; ++i)
    {
        event.type = kGUIKeyDown;
        event.character = uint16_t(i);
        queue.QueueEvent(event);
    }
    // Removes the odd positions from the top down. An event that leaves shifts only those behind
    // it, so the positions still to be removed stay valid and 0, 2, 4 up to 98 remain.
    for (int i = 99; i >= 0; i -= 2)
        queue.RemoveEvent(i);
    ASSERT_EQ(50, queue.GetCount());
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(2 * i, queue.GetEvent(i).character);

    InputEvent out;
    // A marker value: PopEvent on an empty queue must return false without writing to its
    // argument.
    out.character = 77;
    queue.Clear();
    EXPECT_FALSE(queue.PopEvent(out));
    EXPECT_EQ(77, out.character) << "untouched";
}
} // namespace
