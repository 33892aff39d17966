// The event system: dispatch to enabled handlers, the selection and its refusals, the order
// of raycast hits, and the pointer state machine of the input modules (press, release,
// click counting, drag threshold, drop, enter and exit), the repeat of moves while an axis
// is held, and the debugging texts.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/EventDispatch.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/InputModules.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/KeyNames.h"
#include "platform/runtime/ManagedException.h"
#include "tests/support/LogCapture.h"

#include <string>
#include <vector>

namespace EventSystemTests
{
// Drives the dispatch functions, an event system and a standalone input module, and compares what
// the handlers received, as text and in order. The handler components append to one shared list
// that the tests clear between phases, so an expected vector states which events came and in which
// sequence. The pointer tests put a chosen object into the pointer's raycast result and call the
// module's press, drag and move functions directly, reusing one pointer because the press, click
// and hover state travels in it. The module tests instead call UpdateModules and run frames, where
// the first frame just makes the module current and later ones process input.
ZZ_MANAGED_NAMESPACE("EventSystemTests");
using namespace ZozezEngine::EventSystems;
using ZozezEngine::GameObject;

namespace
{
// One list for all handler components, so that the order of events between different objects can
// be checked. It outlives a test, which is why SetUp clears it.
std::vector<std::string> s_Events;
// When set, Recorder::OnSelect asks the current event system to select this object while another
// selection is still in progress.
GameObject* s_SelectFromHandler = nullptr;
} // namespace

// Records every pointer and selection event as "<game object>:<event>".
class Recorder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Recorder, ZozezEngine::MonoBehaviour);

public:
    // Recorder implements no drag, drop or move interface, so a search for a drag handler passes
    // over an object that has just a Recorder.
    ZZ_IMPLEMENTS(IPointerDownHandler);
    ZZ_IMPLEMENTS(IPointerUpHandler);
    ZZ_IMPLEMENTS(IPointerClickHandler);
    ZZ_IMPLEMENTS(IPointerEnterHandler);
    ZZ_IMPLEMENTS(IPointerExitHandler);
    ZZ_IMPLEMENTS(ISelectHandler);
    ZZ_IMPLEMENTS(IDeselectHandler);
    // Makes OnPointerClick raise after it has noted the click, so a failing handler still leaves
    // its entry in the list.
    ZZ_FIELD(bool, m_Throw);
    // Copied from the pointer data during the click, since the pointer's own count changes with
    // later presses.
    ZZ_FIELD(int32_t, m_LastClickCount);

    // Two recorders on one object write identical text, for example "Target:click" twice, so the
    // number of entries tells how many of them ran.
    void Note(const char* what) { s_Events.push_back(Managed::ToUtf8(get_gameObject()->get_name()) + ":" + what); }
    void OnPointerDown(PointerEventData*) { Note("down"); }
    ZZ_METHOD(OnPointerDown);
    void OnPointerUp(PointerEventData*) { Note("up"); }
    ZZ_METHOD(OnPointerUp);
    void OnPointerClick(PointerEventData* data)
    {
        Note("click");
        m_LastClickCount = data->clickCount;
        if (m_Throw)
            Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "handler failed");
    }
    ZZ_METHOD(OnPointerClick);
    void OnPointerEnter(PointerEventData*) { Note("enter"); }
    ZZ_METHOD(OnPointerEnter);
    void OnPointerExit(PointerEventData*) { Note("exit"); }
    ZZ_METHOD(OnPointerExit);
    void OnSelect(BaseEventData*)
    {
        Note("select");
        // The nested request comes after the note, so "select" is listed even when the request is
        // refused.
        if (s_SelectFromHandler != nullptr)
            EventSystem::get_current()->SetSelectedGameObject(s_SelectFromHandler);
    }
    ZZ_METHOD(OnSelect);
    void OnDeselect(BaseEventData*) { Note("deselect"); }
    ZZ_METHOD(OnDeselect);
};

// Records the moves it gets while selected.
class Mover : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Mover, ZozezEngine::MonoBehaviour);

public:
    ZZ_IMPLEMENTS(IMoveHandler);
    void OnMove(AxisEventData* data)
    {
        // Both numbers are cut to integers: a move to the right at full deflection (x = 1.0)
        // becomes "move 2 10". The y part of the vector is not recorded.
        s_Events.push_back("move " + std::to_string(int(data->moveDir)) + " " +
                           std::to_string(int(data->moveVector.x * 10.0F)));
    }
    ZZ_METHOD(OnMove);
};

// Handles drags and drops only.
class Dragger : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Dragger, ZozezEngine::MonoBehaviour);

public:
    // With no pointer-down, click or enter interface here, a press or hover that reaches a Dragger
    // adds nothing but drag and drop entries to the list.
    ZZ_IMPLEMENTS(IDragCandidateHandler);
    ZZ_IMPLEMENTS(IBeginDragHandler);
    ZZ_IMPLEMENTS(IDragHandler);
    ZZ_IMPLEMENTS(IEndDragHandler);
    ZZ_IMPLEMENTS(IDropHandler);

    void Note(const char* what) { s_Events.push_back(Managed::ToUtf8(get_gameObject()->get_name()) + ":" + what); }
    void OnDragCandidate(PointerEventData*) { Note("candidate"); }
    ZZ_METHOD(OnDragCandidate);
    void OnBeginDrag(PointerEventData*) { Note("begindrag"); }
    ZZ_METHOD(OnBeginDrag);
    void OnDrag(PointerEventData*) { Note("drag"); }
    ZZ_METHOD(OnDrag);
    void OnEndDrag(PointerEventData*) { Note("enddrag"); }
    ZZ_METHOD(OnEndDrag);
    void OnDrop(PointerEventData*) { Note("drop"); }
    ZZ_METHOD(OnDrop);
};

// Gives each test its own event system and input module on one object, already installed as the
// current system.
class EventSystemTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        // SetUp runs before each test, but the initializer of a static local runs once, so the
        // image is created and its classes are registered a single time per process.
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("EventSystemTests.dll");
            Managed::RegisterClass<Recorder>(created);
            Managed::RegisterClass<Dragger>(created);
            Managed::RegisterClass<Mover>(created);
            return created;
        }();
        (void)image;
        s_Events.clear();
        s_SelectFromHandler = nullptr;
        m_SystemObject = Make("EventSystem");
        m_System = m_SystemObject->AddComponent<EventSystem>();
        m_Module = m_SystemObject->AddComponent<StandaloneInputModule>();
        // Recorder::OnSelect reaches the system through get_current, so the slot must hold this
        // test's system and not one left from before.
        EventSystem::set_current(m_System);
    }

    // Parenting matters because hierarchy dispatch, drag lookup and hover walk up the chain of
    // transform parents.
    GameObject* Child(const char* name, GameObject* parent)
    {
        GameObject* go = Make(name);
        go->get_transform()->SetParent(parent->get_transform());
        return go;
    }

    // Stands in for a raycast: just the hit object is filled in. Tests change that field to move
    // the pointer and must keep the same data object, or the press and hover state would be lost.
    PointerEventData* Pointer(GameObject* over)
    {
        PointerEventData* data = PointerEventData::New(m_System);
        data->pointerCurrentRaycast.m_GameObject = over;
        return data;
    }

    GameObject* m_SystemObject = nullptr;
    // Both components sit on m_SystemObject and are assigned anew in SetUp.
    EventSystem* m_System = nullptr;
    StandaloneInputModule* m_Module = nullptr;
};

// Two recorders share the target and the first one raises. Dispatch must log the exception, go on
// to the second recorder and still report success.
TEST_F(EventSystemTest, DispatchReachesEnabledHandlersInOrderDespiteExceptions)
{
    GameObject* target = Make("Target");
    auto* first = target->AddComponent<Recorder>();
    target->AddComponent<Recorder>();
    first->m_Throw = true;
    PointerEventData* data = Pointer(target);
    // Created before the dispatch so that it sees the message logged during the call.
    LogCapture log;
    EXPECT_TRUE(EventDispatch::Execute(target, data, EventSlot::PointerClick));
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Target:click", "Target:click"}));
    EXPECT_EQ(1, log.Count("handler failed"));

    // A disabled handler is skipped; an inactive object receives nothing.
    s_Events.clear();
    // With the first recorder off, one entry remains, and the result stays true because one
    // enabled handler is enough.
    first->set_enabled(false);
    EXPECT_TRUE(EventDispatch::Execute(target, data, EventSlot::PointerClick));
    EXPECT_EQ(s_Events.size(), 1u);
    // The second recorder is still enabled, yet the inactive object makes dispatch return false:
    // no handler was called.
    target->SetActive(false);
    EXPECT_FALSE(EventDispatch::Execute(target, data, EventSlot::PointerClick));
    // Active again, so that the argument error below comes from the event data and not from a
    // skipped object.
    target->SetActive(true);

    // Wrong event data for a pointer slot is an argument error.
    EXPECT_EQ(
        "System.ArgumentException",
        RaisedBy([&] { EventDispatch::Execute(target, m_System->GetBaseEventDataCache(), EventSlot::PointerClick); })
            .substr(0, 24));
}

// Just the topmost object has a handler, two levels above the start, so both lookup and dispatch
// have to climb past Child.
TEST_F(EventSystemTest, HierarchyDispatchFindsTheNearestHandlingAncestor)
{
    GameObject* parent = Make("Parent");
    parent->AddComponent<Recorder>();
    GameObject* child = Child("Child", parent);
    GameObject* grandChild = Child("GrandChild", child);
    PointerEventData* data = Pointer(grandChild);
    EXPECT_TRUE(
        ZozezEngine::Object::op_Equality(EventDispatch::GetEventHandler(grandChild, EventSlot::PointerDown), parent));
    EXPECT_TRUE(s_Events.empty()); // looking up calls nothing
    // Returns the object that handled the event, which is the ancestor and not the object where
    // the search began.
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(
        EventDispatch::ExecuteHierarchy(grandChild, data, EventSlot::PointerDown), parent));
    EXPECT_EQ(s_Events, std::vector<std::string>{"Parent:down"});
    // Parent handles pointer events but not drags, so the climb ends at the root without a match
    // and gives null.
    EXPECT_EQ(EventDispatch::GetEventHandler(grandChild, EventSlot::Drag), nullptr);
}

// Three calls give two events: selecting A again is no change, and selecting null deselects A
// without selecting anything.
TEST_F(EventSystemTest, SelectionSendsDeselectAndSelectOnlyOnChanges)
{
    GameObject* a = Make("A");
    a->AddComponent<Recorder>();
    GameObject* b = Make("B");
    b->AddComponent<Recorder>();
    m_System->SetSelectedGameObject(a);
    m_System->SetSelectedGameObject(a);
    m_System->SetSelectedGameObject(nullptr);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"A:select", "A:deselect"}));

    // A change asked for from inside a selection's events is refused with an error.
    s_Events.clear();
    // A's OnSelect now asks for B while the system is still busy selecting A.
    s_SelectFromHandler = b;
    LogCapture log;
    m_System->SetSelectedGameObject(a);
    EXPECT_EQ(1, log.Count("Attempting to select B while already selecting an object."));
    // The refusal affects just the inner request: the outer selection finishes with A selected,
    // and the busy flag is down again afterwards.
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(m_System->get_currentSelectedGameObject(), a));
    EXPECT_FALSE(m_System->get_alreadySelecting());
    EXPECT_EQ(m_System->get_lastSelectedGameObject(), nullptr);
}

// A negative result puts the left hit first. The keys are tried in turn and the first one that
// differs decides.
TEST_F(EventSystemTest, RaycastHitsOrderByLayerOrderDepthDistanceThenIndex)
{
    struct Case
    {
        const char* what;
        RaycastResult lhs;
        RaycastResult rhs;
        // Compared as an exact value, so the comparer has to return -1, 0 or 1 and not just the
        // right sign.
        int expected;
    };
    // The keys that rank above distance default to zero, so a case that leaves them out is decided
    // by distance or index.
    auto hit = [](float distance, float index, int32_t layer = 0, int32_t order = 0, int32_t depth = 0)
    {
        RaycastResult r{};
        r.distance = distance;
        r.index = index;
        r.sortingLayer = layer;
        r.sortingOrder = order;
        r.depth = depth;
        return r;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the layer, order and depth cases the left hit is farther away (9 against 1) and must
    // still win, which would fail if distance were compared too early. At equal distance 2, index
    // 1 against 0 gives 1, so the right hit comes first.
    const Case cases[] = {
        {"nearer first", hit(2, 1), hit(3, 0), -1},
        {"earlier first at equal distance", hit(2, 1), hit(2, 0), 1},
        {"higher layer first", hit(9, 0, 1), hit(1, 0, 0), -1},
        {"higher order first", hit(9, 0, 0, 2), hit(1, 0, 0, 1), -1},
        {"higher depth first", hit(9, 0, 0, 0, 3), hit(1, 0, 0, 0, 1), -1},
        {"NaN distance is below every number", hit(nan, 0), hit(1, 1), -1},
        // Two NaN distances differ, so the distance step answers and finds them equal.
        {"NaN distances end the comparison as equal", hit(nan, 0), hit(nan, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventSystem::RaycastComparer(c.lhs, c.rhs), c.expected) << c.what;
}

// The list keeps its reference to an object after that object is destroyed, so the search has to
// test each hit for a live object and not just for a non-null pointer.
TEST_F(EventSystemTest, TheFirstRaycastSkipsDestroyedHitsAndWithoutOneIsAllZero)
{
    GameObject* gone = Make("Gone");
    GameObject* kept = Make("Kept");
    auto* candidates = BaseRaycaster::ResultList::New();
    RaycastResult hit{};
    hit.m_GameObject = gone;
    candidates->Add(hit);
    hit.m_GameObject = kept;
    hit.distance = 4.0F;
    candidates->Add(hit);
    // Takes effect at once and not at the end of the frame, so the search below already meets a
    // destroyed object.
    ZozezEngine::Object::DestroyImmediate(gone);
    RaycastResult first = BaseInputModule::FindFirstRaycast(candidates);
    EXPECT_TRUE(first.m_GameObject == kept);
    EXPECT_EQ(first.distance, 4.0F);

    // No live hit: every value zero, the normal included (a cleared record points up).
    candidates->RemoveAt(1);
    // The list still holds the destroyed hit, so this checks a list without a live hit and not an
    // empty one.
    first = BaseInputModule::FindFirstRaycast(candidates);
    EXPECT_EQ(first.m_GameObject, nullptr);
    EXPECT_EQ(first.worldNormal.y, 0.0F);
}

// The first two flags of ProcessPress mean pressed and released; with both set, one call performs
// a whole click.
TEST_F(EventSystemTest, PressAndReleaseSendDownUpClickAndCountDoubleClicks)
{
    GameObject* button = Make("Button");
    auto* recorder = button->AddComponent<Recorder>();
    GameObject* other = Make("Other");
    other->AddComponent<Recorder>();
    PointerEventData* data = Pointer(button);

    // A mouse release over an object the pointer had not entered yet also enters it.
    m_Module->ProcessPress(data, true, true, false);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Button:down", "Button:up", "Button:click", "Button:enter"}));
    EXPECT_EQ(recorder->m_LastClickCount, 1);

    struct Step
    {
        // Seconds to let pass before the press. The expected count depends on the time since the
        // previous press, which was the previous step.
        double wait;
        GameObject* over;
        int32_t clickCount;
    };
    // On the same object 0.25 s later the count rises to 2, and after 0.35 s it starts again at 1,
    // so the limit lies between the two. A quick press on Other starts at 1 because the object
    // changed, and so does the quick return to Button, since the last press was on Other.
    const Step steps[] = {{0.25, button, 2}, {0.35, button, 1}, {0.1, other, 1}, {0.1, button, 1}};
    for (const Step& step : steps)
    {
        // Moves the clock forward; the press functions are called between frames and take the time
        // from it.
        RunApiFrame(step.wait);
        data->pointerCurrentRaycast.m_GameObject = step.over;
        m_Module->ProcessPress(data, true, true, false);
        EXPECT_EQ(data->clickCount, step.clickCount) << step.wait;
    }
}

// Item handles pointer events and its parent List handles drags, so one press involves two
// objects: Item gets the down and List becomes the drag candidate.
TEST_F(EventSystemTest, DragPastTheThresholdMovesThePressToTheDragHandlerAndDrops)
{
    GameObject* list = Make("List");
    list->AddComponent<Dragger>();
    GameObject* item = Child("Item", list);
    item->AddComponent<Recorder>();
    GameObject* bin = Make("Bin");
    bin->AddComponent<Dragger>();
    PointerEventData* data = Pointer(item);
    // Set before the press, because the drag distance is measured from the position at the press.
    data->position = ZozezEngine::Vector2(100, 100);
    m_Module->ProcessPress(data, true, false, false);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Item:down", "List:candidate"}));

    s_Events.clear();
    data->delta = ZozezEngine::Vector2(4, 0);
    data->position = ZozezEngine::Vector2(104, 100);
    m_Module->ProcessDrag(data);
    EXPECT_TRUE(s_Events.empty()); // below the 5-pixel threshold
    data->delta = ZozezEngine::Vector2(1, 0);
    // The distance from the press is now exactly 5, which is enough to start, so the threshold
    // itself counts. The last step was just 1 pixel, which shows that the steps add up.
    data->position = ZozezEngine::Vector2(105, 100);
    m_Module->ProcessDrag(data);
    // The drag begins first, then Item loses its press with an "up", and the first drag event
    // follows in the same call.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"List:begindrag", "Item:up", "List:drag"}));

    s_Events.clear();
    // Moves the pointer over Bin before the release. The drop goes there, while the end of the
    // drag goes to List, which was being dragged.
    data->pointerCurrentRaycast.m_GameObject = bin;
    m_Module->ProcessPress(data, false, true, false);
    // No click: the press went to the drag handler; the drop goes to the object under the pointer.
    EXPECT_EQ(s_Events, (std::vector<std::string>{"Bin:drop", "List:enddrag"}));
}

// Root has the children A and B, and A1 lies under A. Entering A1 from nowhere notifies the whole
// chain from the leaf up to Root.
TEST_F(EventSystemTest, HoverSendsExitsUpToTheCommonRootThenEnters)
{
    GameObject* root = Make("Root");
    root->AddComponent<Recorder>();
    GameObject* a = Child("A", root);
    a->AddComponent<Recorder>();
    GameObject* a1 = Child("A1", a);
    a1->AddComponent<Recorder>();
    GameObject* b = Child("B", root);
    b->AddComponent<Recorder>();
    PointerEventData* data = Pointer(a1);
    m_Module->ProcessMove(data);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"A1:enter", "A:enter", "Root:enter"}));
    s_Events.clear();
    // Root is above both A1 and B, so it gets neither an exit nor an enter: A1 and A are left from
    // the inside out, then B is entered.
    data->pointerCurrentRaycast.m_GameObject = b;
    m_Module->ProcessMove(data);
    EXPECT_EQ(s_Events, (std::vector<std::string>{"A1:exit", "A:exit", "B:enter"}));
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(data->pointerEnter, b));
}

TEST_F(EventSystemTest, OnlyTheCurrentSystemRunsModulesAndTouchOnlyIsSupportedHere)
{
    // On this platform the standalone module needs the mobile switch; the touch module is supported.
    EXPECT_FALSE(m_Module->IsModuleSupported());
    m_Module->m_AllowActivationOnMobileDevice = true;
    EXPECT_TRUE(m_Module->IsModuleSupported());
    m_System->UpdateModules();
    // Module selection happens during a frame, so the current module can be checked once one has
    // run.
    RunApiFrame();
    // No module asked to activate: the first supported one became current without processing.
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(m_System->get_currentInputModule(), m_Module));
    EXPECT_FALSE(m_System->IsPointerOverGameObject());

    // The slot is emptied first, so the last check shows that enabling a system fills an empty
    // slot. Disabling also makes the system drop its current module.
    EventSystem::set_current(nullptr);
    m_System->set_enabled(false);
    EXPECT_EQ(m_System->get_currentInputModule(), nullptr);
    m_System->set_enabled(true);
    EXPECT_TRUE(ZozezEngine::Object::op_Equality(EventSystem::get_current(), m_System));
}
TEST_F(EventSystemTest, HeldAxisRepeatsMovesAtTheActionRateAndAFreshPressMovesAtOnce)
{
    GameObject* mover = Make("Mover");
    mover->AddComponent<Mover>();
    m_Module->m_AllowActivationOnMobileDevice = true;
    m_System->UpdateModules();
    m_System->SetSelectedGameObject(mover);
    // This frame is spent on the module change, so the counted frames below start with a module
    // that already processes input.
    RunApiFrame(0.03); // the module becomes current
    s_Events.clear();

    InputManager& input = GetInputManager();
    const int32_t right = StringToKey("right");
    // Frames of 0.03 s with the right arrow held: a move at the press, then one each time
    // more than 0.1 s of unscaled time has passed since the last one.
    input.SetKeyState(right, true);
    std::vector<int> movedAt;
    // After the move in frame 0, frames 1 to 3 lie 0.03, 0.06 and 0.09 s later and frame 4 lies
    // 0.12 s later, the first above 0.1 s. The same gap gives 8 and 12, so 13 frames are needed to
    // see the last one.
    for (int frame = 0; frame < 13; ++frame)
    {
        const size_t before = s_Events.size();
        RunApiFrame(0.03);
        if (s_Events.size() > before)
            movedAt.push_back(frame);
    }
    EXPECT_EQ(movedAt, (std::vector<int>{0, 4, 8, 12}));
    EXPECT_EQ(s_Events.front(), "move 2 10"); // right, full deflection

    // Released and pressed again right away: the press moves at once.
    input.SetKeyState(right, false);
    // The module needs a frame with the axis at rest, or the next press would look like the same
    // hold.
    RunApiFrame(0.03);
    s_Events.clear();
    input.SetKeyState(right, true);
    RunApiFrame(0.03);
    // The last repeat came in frame 12, just 0.06 s before this press. That is below the repeat
    // interval, so the move can come from the fresh press alone.
    EXPECT_EQ(s_Events.size(), 1u);

    // Without navigation events nothing moves.
    input.SetKeyState(right, false);
    RunApiFrame(0.03);
    m_System->set_sendNavigationEvents(false);
    s_Events.clear();
    input.SetKeyState(right, true);
    // Five frames cover both the press and the time of the first repeat (0.12 s), so neither may
    // send a move.
    for (int frame = 0; frame < 5; ++frame)
        RunApiFrame(0.03);
    EXPECT_TRUE(s_Events.empty());
    input.SetKeyState(right, false);
    RunApiFrame(0.03);
}
TEST_F(EventSystemTest, DebugTextsListTheSelectionTheModuleAndEachPointer)
{
    using Managed::ToUtf8;
    GameObject* button = Make("Button");
    // Object and vector texts are taken from their own ToString, so the test fixes the layout of
    // the debugging text and not the format of its parts.
    const std::string buttonText = ToUtf8(button->ToString());
    m_System->SetSelectedGameObject(button);
    EXPECT_EQ(ToUtf8(m_System->ToString()), "Selected: " + buttonText + "\n\n\nNo input module active\n");

    PointerEventData* data = Pointer(button);
    data->position = ZozezEngine::Vector2(1.0F, 2.0F);
    data->eligibleForClick = true;
    data->set_pointerPress(button);
    // Shows the False spelling next to the True of the click flag.
    data->useDragThreshold = false;
    const std::string vectorText = ToUtf8(data->position.ToString());
    const std::string zeroText = ToUtf8(ZozezEngine::Vector2(0.0F, 0.0F).ToString());
    // A null object leaves its label with nothing after it, as in the "Pointer enter" and "Last
    // press" lines.
    EXPECT_EQ(ToUtf8(data->ToString()), "Position: " + vectorText + "\nDelta: " + zeroText +
                                            "\nEligible for click: True\nPointer enter: \nPointer press: " +
                                            buttonText + "\nLast press: \nPointer drag: \nUse drag threshold: False\n");

    // A hit without a raycaster lists empty camera and priorities instead of failing.
    RaycastResult hit{};
    hit.m_GameObject = button;
    hit.distance = 2.5F;
    hit.sortingOrder = -3;
    const std::string hitText = ToUtf8(hit.ToString());
    // Each line is searched for on its own, so their order and the lines between them are not
    // fixed here.
    for (const char* line : {"Name: Button\n", "Event camera: \n", "Distance: 2.5\n", "Module sort order priority: \n",
                             "Sorting order: -3\n"})
        EXPECT_NE(hitText.find(line), std::string::npos) << line << " in " << hitText;

    // Once the module runs it lists the mouse's three pointers, and the system its text.
    m_Module->m_AllowActivationOnMobileDevice = true;
    m_System->UpdateModules();
    RunApiFrame();
    // The first frame makes the module current without processing; the second lets it process the
    // mouse and create its pointers.
    RunApiFrame();
    const std::string moduleText = ToUtf8(m_Module->ToString());
    // rfind with start position 0 can match at the very beginning alone, so this is a starts-with
    // test.
    EXPECT_EQ(moduleText.rfind("Input module: ZozezEngine.EventSystems.StandaloneInputModule\nPointer: -1\nPosition: ", 0),
              0u)
        << moduleText;
    EXPECT_NE(moduleText.find("Pointer: -3\n"), std::string::npos) << moduleText;
    // The module's whole text now stands where "No input module active" was.
    EXPECT_EQ(ToUtf8(m_System->ToString()), "Selected: " + buttonText + "\n\n\n" + moduleText + "\n");
}
} // namespace EventSystemTests
