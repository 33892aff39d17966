/*
 * Reads mouse, touch, axis and button state and dispatches it as events to interface objects.
 * Process is the per-frame entry: it builds one pointer record per mouse button or finger,
 * raycasts to find the object beneath, then runs press, hover and drag handling in that order. The
 * pointer records persist between frames, because clicks, drags and enter/exit events depend on
 * what the previous frames stored. The standalone module also sends update, move, submit and
 * cancel events to the selected object. Event records and the raycast list are cached and reused,
 * so their contents hold only until the next request for them.
 */
#include "managed/ui/InputModules.h"

#include "managed/ui/EventDispatch.h"
#include "managed/ui/EventSystem.h"
#include "managed/ui/UITexts.h"
#include "managed/ui/detail/DebugText.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

#include <cmath>
#include <string>

namespace ZozezEngine::EventSystems
{
namespace
{
// The input settings' default names of the navigation axes and buttons.
constexpr const char* kDefaultHorizontalAxis = "Horizontal";
constexpr const char* kDefaultVerticalAxis = "Vertical";
constexpr const char* kDefaultSubmitButton = "Submit";
constexpr const char* kDefaultCancelButton = "Cancel";
constexpr float kDoubleClickSeconds = 0.3F;
constexpr float kMoveDeadZone = 0.6F;

ZozezEngine::Vector2 MousePosition2D()
{
    const ZozezEngine::Vector3 p = ZozezEngine::Input::get_mousePosition();
    return ZozezEngine::Vector2(p.x, p.y);
}

// Leaves out the square root, so callers must compare the result with a squared limit, or with
// zero to detect any movement at all.
float SqrDistance(ZozezEngine::Vector2 a, ZozezEngine::Vector2 b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Goes through the engine's equality operator instead of comparing addresses, so every "same
// object" decision here follows the engine's notion of equality.
bool Same(ZozezEngine::GameObject* a, ZozezEngine::GameObject* b)
{
    return ZozezEngine::Object::op_Equality(a, b);
}
} // namespace

// ---- BaseInputModule -------------------------------------------------------------------

EventSystem* BaseInputModule::get_eventSystem()
{
    if (m_EventSystem == nullptr)
        m_EventSystem = GetComponent<EventSystem>();
    return m_EventSystem;
}

BaseInputModule::ResultList* BaseInputModule::RaycastCache()
{
    if (m_RaycastResultCache == nullptr)
        m_RaycastResultCache = ResultList::New();
    return m_RaycastResultCache;
}

// Takes the earliest entry whose object is still alive, so the order of the list decides which
// object wins. The result is returned by value, which lets the caller clear the list afterwards.
RaycastResult BaseInputModule::FindFirstRaycast(ResultList* candidates)
{
    for (int32_t i = 0; i < candidates->Count(); ++i)
        if (IsAlive(candidates->get_Item(i).m_GameObject))
            return candidates->get_Item(i);
    // An all-zero record, not the cleared one: its normal is zero too.
    return RaycastResult{};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone)
{
    // Both sides are squared. With a dead zone of 0.6, (0.5, 0.3) gives 0.34 < 0.36 and so None,
    // while (0.5, 0.4) gives 0.41 and goes on to Right. The dead zone must be positive: with 0 a
    // zero vector would pass this test and come out as Down.
    if (x * x + y * y < deadZone * deadZone)
        return MoveDirection::None;
    // The comparison is strict, so a tie goes to the vertical axis: (0.7, 0.7) is Up, not Right.
    if (std::fabs(x) > std::fabs(y))
        return x > 0.0F ? MoveDirection::Right : MoveDirection::Left;
    return y > 0.0F ? MoveDirection::Up : MoveDirection::Down;
}

ZozezEngine::GameObject* BaseInputModule::FindCommonRoot(ZozezEngine::GameObject* g1, ZozezEngine::GameObject* g2)
{
    if (IsNull(g1) || IsNull(g2))
        return nullptr;
    // Climbs from g1 and looks for each ancestor in g2's chain, so the first match is the deepest
    // shared one. An object counts as its own ancestor: for a parent and its child the result is
    // the parent. Objects in separate hierarchies have no match and give null.
    for (ZozezEngine::Transform* t1 = g1->get_transform(); t1 != nullptr; t1 = t1->get_parent())
        for (ZozezEngine::Transform* t2 = g2->get_transform(); t2 != nullptr; t2 = t2->get_parent())
            if (t1 == t2)
                return t1->get_gameObject();
    return nullptr;
}

// Sends exits up the old chain and enters up the new one, both stopping short of the common root.
// Going from A/B/C to A/D exits C and B and enters D, while A gets neither because the pointer
// never left it. A null target has no common root, so the exits run to the top of the hierarchy.
void BaseInputModule::HandlePointerExitAndEnter(PointerEventData* data, ZozezEngine::GameObject* newEnterTarget)
{
    if (Same(data->pointerEnter, newEnterTarget))
        return;
    ZozezEngine::GameObject* root = FindCommonRoot(data->pointerEnter, newEnterTarget);
    ZozezEngine::Transform* rootTransform = IsAlive(root) ? root->get_transform() : nullptr;
    if (IsAlive(data->pointerEnter))
        for (ZozezEngine::Transform* t = data->pointerEnter->get_transform(); t != nullptr && t != rootTransform;
             t = t->get_parent())
            EventDispatch::Execute(t->get_gameObject(), data, EventSlot::PointerExit);
    if (IsAlive(newEnterTarget))
        for (ZozezEngine::Transform* t = newEnterTarget->get_transform(); t != nullptr && t != rootTransform;
             t = t->get_parent())
            EventDispatch::Execute(t->get_gameObject(), data, EventSlot::PointerEnter);
    // Stored last, so handlers of the exit and enter events above still see the previous object in
    // pointerEnter.
    data->pointerEnter = newEnterTarget;
}

AxisEventData* BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone)
{
    if (m_AxisEventDataCache == nullptr)
        m_AxisEventDataCache = AxisEventData::New(get_eventSystem());
    // The same record is handed out on every call, so it must be reset before it is filled, and
    // callers must read its result before asking for it again.
    m_AxisEventDataCache->Reset();
    m_AxisEventDataCache->moveVector = ZozezEngine::Vector2(x, y);
    m_AxisEventDataCache->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
    return m_AxisEventDataCache;
}

// Update, submit, cancel and selection events all share this one record. A caller has to read
// get_used() right after its own dispatch, since the next call resets the record.
BaseEventData* BaseInputModule::GetBaseEventData()
{
    if (m_BaseEventDataCache == nullptr)
        m_BaseEventDataCache = BaseEventData::New(get_eventSystem());
    m_BaseEventDataCache->Reset();
    return m_BaseEventDataCache;
}

void BaseInputModule::OnEnable()
{
    // Looks the component up afresh instead of using the getter, which would keep a pointer cached
    // earlier.
    m_EventSystem = GetComponent<EventSystem>();
    if (IsAlive(m_EventSystem))
        m_EventSystem->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    // The getter fills m_EventSystem when it is still null, which is why the next line can use the
    // field directly.
    if (IsAlive(get_eventSystem()))
        m_EventSystem->UpdateModules();
}

// ---- MouseState --------------------------------------------------------------------------

MouseState* MouseState::New()
{
    MouseState* state = Managed::New<MouseState>();
    state->m_TrackedButtons = StateList::New();
    return state;
}

bool MouseState::AnyPressesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->eventData->PressedThisFrame())
            return true;
    return false;
}

bool MouseState::AnyReleasesThisFrame()
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->eventData->ReleasedThisFrame())
            return true;
    return false;
}

// Never returns null: an unknown button gets a new entry, so the list holds at most one entry per
// button. The state and pointer data of a new entry are not assigned here; SetButtonState does
// that, and has to run before they are read.
MouseButtonState* MouseState::GetButtonState(PointerButton button)
{
    for (int32_t i = 0; i < m_TrackedButtons->Count(); ++i)
        if (m_TrackedButtons->get_Item(i)->button == button)
            return m_TrackedButtons->get_Item(i);
    auto* state = Managed::New<MouseButtonState>();
    state->button = button;
    state->eventData = Managed::New<MouseButtonEventData>();
    m_TrackedButtons->Add(state);
    return state;
}

void MouseState::SetButtonState(PointerButton button, ButtonFrameState state, PointerEventData* data)
{
    MouseButtonState* entry = GetButtonState(button);
    entry->eventData->buttonState = state;
    entry->eventData->buttonData = data;
}

// ---- PointerInputModule ------------------------------------------------------------------

PointerInputModule::PointerMap* PointerInputModule::Pointers()
{
    if (m_PointerData == nullptr)
        m_PointerData = PointerMap::New();
    return m_PointerData;
}

// The return value means "created now", not "found". With create off the result is false either
// way, so the caller has to test data for null. Callers use true to give a new pointer a starting
// position.
bool PointerInputModule::GetPointerData(int32_t id, PointerEventData*& data, bool create)
{
    if (!Pointers()->TryGetValue(id, data) && create)
    {
        data = PointerEventData::New(get_eventSystem());
        data->pointerId = id;
        Pointers()->Add(id, data);
        return true;
    }
    return false;
}

void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    Pointers()->Remove(data->pointerId);
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

// Copies only what the mouse buttons have in common: position, movement, scroll, raycast and
// hovered object. Press, click and drag state stay untouched, so each button keeps its own press
// or drag in progress.
void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    to->position = from->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

ButtonFrameState PointerInputModule::StateForMouseButton(int32_t buttonId)
{
    const bool pressed = ZozezEngine::Input::GetMouseButtonDown(buttonId);
    const bool released = ZozezEngine::Input::GetMouseButtonUp(buttonId);
    // A quick click can go down and up within one frame. The combined state counts as both pressed
    // and released, so ProcessPress runs its two halves in one call and the click is not lost.
    if (pressed && released)
        return ButtonFrameState::PressedAndReleased;
    if (pressed)
        return ButtonFrameState::Pressed;
    if (released)
        return ButtonFrameState::Released;
    return ButtonFrameState::NotChanged;
}

void PointerInputModule::RaycastPointer(PointerEventData* data)
{
    // The list is shared by all pointers of the module. The chosen result is copied out before the
    // list is cleared, and clearing it drops the references to the objects hit.
    ResultList* cache = RaycastCache();
    get_eventSystem()->RaycastAll(data, cache);
    data->pointerCurrentRaycast = FindFirstRaycast(cache);
    cache->Clear();
}

MouseState* PointerInputModule::GetMousePointerEventData(int32_t)
{
    if (m_MouseState == nullptr)
        m_MouseState = MouseState::New();
    PointerEventData* left = nullptr;
    const bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();
    const ZozezEngine::Vector2 mouse = MousePosition2D();
    // A new record has no earlier position, so it starts at the mouse. Without this the first
    // delta would be measured from the record's initial position and look like a jump.
    if (created)
        left->position = mouse;
    // Must come before the position is overwritten: moving from (100, 50) to (108, 50) gives a
    // delta of (8, 0), while the reverse order would always give zero.
    left->delta = ZozezEngine::Vector2(mouse.x - left->position.x, mouse.y - left->position.y);
    left->position = mouse;
    const ZozezEngine::Vector3 scroll = ZozezEngine::Input::get_mouseScrollDelta();
    left->scrollDelta = ZozezEngine::Vector2(scroll.x, scroll.y);
    left->button = PointerButton::Left;
    RaycastPointer(left);

    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    // One raycast serves all three buttons, as they share a single cursor. The copy has to follow
    // RaycastPointer(left), or the other buttons would get the previous object.
    CopyFromTo(left, right);
    right->button = PointerButton::Right;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    CopyFromTo(left, middle);
    middle->button = PointerButton::Middle;

    m_MouseState->SetButtonState(PointerButton::Left, StateForMouseButton(0), left);
    m_MouseState->SetButtonState(PointerButton::Right, StateForMouseButton(1), right);
    m_MouseState->SetButtonState(PointerButton::Middle, StateForMouseButton(2), middle);
    return m_MouseState;
}

PointerEventData* PointerInputModule::GetTouchPointerEventData(const ZozezEngine::Touch& touch, bool& pressed,
                                                               bool& released)
{
    PointerEventData* data = nullptr;
    const bool created = GetPointerData(touch.get_fingerId(), data, true);
    data->Reset();
    // A finger seen for the first time counts as pressed whatever its phase. A touch that began
    // before this module was tracking it still gets a proper press before any drag or release.
    pressed = created || touch.get_phase() == ZozezEngine::TouchPhase::Began;
    released =
        touch.get_phase() == ZozezEngine::TouchPhase::Canceled || touch.get_phase() == ZozezEngine::TouchPhase::Ended;
    const ZozezEngine::Vector2 position = touch.get_position();
    if (created)
        data->position = position;
    // A press has no movement of its own, even if the record still holds the position of an
    // earlier touch.
    data->delta = pressed ? ZozezEngine::Vector2(0.0F, 0.0F)
                          : ZozezEngine::Vector2(position.x - data->position.x, position.y - data->position.y);
    data->position = position;
    data->button = PointerButton::Left;
    RaycastPointer(data);
    return data;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, pointerEvent->pointerCurrentRaycast.m_GameObject);
}

// Distances are compared squared and the limit is inclusive: with a threshold of 10, a move of (6,
// 8) gives 100 >= 100 and starts the drag. With useDragThreshold off, any movement is enough.
bool PointerInputModule::ShouldStartDrag(ZozezEngine::Vector2 pressPos, ZozezEngine::Vector2 currentPos,
                                         float threshold, bool useDragThreshold)
{
    return !useDragThreshold || SqrDistance(pressPos, currentPos) >= threshold * threshold;
}

// Starts a drag once the pointer has gone far enough from where it was pressed, then sends Drag on
// each later call that sees movement. The call that sends BeginDrag sends the first Drag as well.
// A pointer at rest sends nothing, but stays in the dragging state until its release.
void PointerInputModule::ProcessDrag(PointerEventData* data)
{
    if (!data->IsPointerMoving())
        return;
    if (IsAlive(data->pointerDrag) && !data->dragging &&
        ShouldStartDrag(data->pressPosition, data->position, float(get_eventSystem()->get_pixelDragThreshold()),
                        data->useDragThreshold))
    {
        EventDispatch::Execute(data->pointerDrag, data, EventSlot::BeginDrag);
        data->dragging = true;
    }
    if (data->dragging && IsAlive(data->pointerDrag))
    {
        // The pressed object and the dragged one can differ, such as a button inside a scrolling
        // list. The pressed one then gets its PointerUp early and loses the click, so releasing
        // after a scroll does not trigger the button. If they are the same object, the press stays
        // in place.
        if (!Same(data->get_pointerPress(), data->pointerDrag))
        {
            EventDispatch::Execute(data->get_pointerPress(), data, EventSlot::PointerUp);
            data->eligibleForClick = false;
            data->set_pointerPress(nullptr);
            data->rawPointerPress = nullptr;
        }
        EventDispatch::Execute(data->pointerDrag, data, EventSlot::Drag);
    }
}

void PointerInputModule::DeselectIfSelectionChanged(ZozezEngine::GameObject* currentOverGo, BaseEventData* pointerEvent)
{
    // Compares the select handler found from the hovered object, not the object itself, so
    // pressing a child of the selected object keeps the selection.
    ZozezEngine::GameObject* handler = EventDispatch::GetEventHandler(currentOverGo, EventSlot::Select);
    if (!Same(handler, get_eventSystem()->get_currentSelectedGameObject()))
        get_eventSystem()->SetSelectedGameObject(nullptr, pointerEvent);
}

void PointerInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    ProcessPress(data->buttonData, data->PressedThisFrame(), data->ReleasedThisFrame(), false);
}

void PointerInputModule::ProcessTouchPress(PointerEventData* data, bool pressed, bool released)
{
    ProcessPress(data, pressed, released, true);
}

// Runs the press half, the release half, both or neither. The press half records the target, the
// raycast and the drag candidate that ProcessDrag and a later release rely on. The release half
// sends its events first and clears those fields afterwards, so handlers can still read them.
void PointerInputModule::ProcessPress(PointerEventData* data, bool pressed, bool released, bool touch)
{
    ZozezEngine::GameObject* over = data->pointerCurrentRaycast.m_GameObject;
    if (pressed)
    {
        data->eligibleForClick = true;
        data->delta = ZozezEngine::Vector2(0.0F, 0.0F);
        data->dragging = false;
        // Set again on every press, before DragCandidate is sent, so a handler of that event can
        // switch the threshold off for this one drag.
        data->useDragThreshold = true;
        data->pressPosition = data->position;
        data->pointerPressRaycast = data->pointerCurrentRaycast;
        // Must precede PointerDown: a handler that selects its object on the press would otherwise
        // have that selection cleared straight away.
        DeselectIfSelectionChanged(over, data);
        // A touch has no hover before it lands, so the enter events are sent here, ahead of
        // PointerDown. For the mouse, ProcessMove takes care of this.
        if (touch && !Same(data->pointerEnter, over))
        {
            HandlePointerExitAndEnter(data, over);
            data->pointerEnter = over;
        }
        ZozezEngine::GameObject* newPressed = EventDispatch::ExecuteHierarchy(over, data, EventSlot::PointerDown);
        // An object that handles clicks but not PointerDown is still recorded as pressed; without
        // this fallback the release could not match it to its click handler.
        if (newPressed == nullptr)
            newPressed = EventDispatch::GetEventHandler(over, EventSlot::PointerClick);
        const float time = ZozezEngine::Time::get_unscaledTime();
        if (Same(newPressed, data->lastPress))
        {
            // Counts repeated presses of the same object by the time between them. Presses at 1.00
            // s, 1.25 s and 1.60 s give counts of 1, 2 and then 1 again, because the last gap of
            // 0.35 s exceeds the 0.3 s limit.
            data->clickCount = time - data->clickTime < kDoubleClickSeconds ? data->clickCount + 1 : 1;
            data->clickTime = time;
        }
        else
        {
            data->clickCount = 1;
        }
        data->set_pointerPress(newPressed);
        data->rawPointerPress = over;
        data->clickTime = time;
        data->pointerDrag = EventDispatch::GetEventHandler(over, EventSlot::Drag);
        if (IsAlive(data->pointerDrag))
            EventDispatch::Execute(data->pointerDrag, data, EventSlot::DragCandidate);
    }
    if (released)
    {
        EventDispatch::Execute(data->get_pointerPress(), data, EventSlot::PointerUp);
        ZozezEngine::GameObject* clickHandler = EventDispatch::GetEventHandler(over, EventSlot::PointerClick);
        // A click needs the release to find the same handler that was pressed, and no drag to have
        // revoked eligibility. Otherwise, if there is a drag object, the release becomes a Drop on
        // whatever lies under the pointer. Drop goes out before EndDrag, while pointerDrag is
        // still set.
        if (Same(data->get_pointerPress(), clickHandler) && data->eligibleForClick)
            EventDispatch::Execute(data->get_pointerPress(), data, EventSlot::PointerClick);
        else if (IsAlive(data->pointerDrag))
            EventDispatch::ExecuteHierarchy(over, data, EventSlot::Drop);
        data->eligibleForClick = false;
        data->set_pointerPress(nullptr);
        data->rawPointerPress = nullptr;
        if (IsAlive(data->pointerDrag) && data->dragging)
            EventDispatch::Execute(data->pointerDrag, data, EventSlot::EndDrag);
        data->dragging = false;
        data->pointerDrag = nullptr;
        if (touch)
        {
            EventDispatch::ExecuteHierarchy(data->pointerEnter, data, EventSlot::PointerExit);
            // The simulated touch keeps its record after the release, so this must be cleared for
            // the next press on the same object to send its enter events again.
            data->pointerEnter = nullptr;
        }
        else if (!Same(over, data->pointerEnter))
        {
            // Goes through null on purpose of the full chain: the first call leaves no hovered
            // object, so the second finds no common root and enters every ancestor of the new one.
            // Shared ancestors therefore get an exit and an enter here, unlike in a plain hover
            // change.
            HandlePointerExitAndEnter(data, nullptr);
            HandlePointerExitAndEnter(data, over);
        }
    }
}

void PointerInputModule::ClearSelection()
{
    BaseEventData* base = GetBaseEventData();
    PointerMap* pointers = Pointers();
    // Walks the dictionary's slots directly, so slots with hash -1 have to be skipped. Each
    // pointer leaves its hovered object before the map is emptied; otherwise those objects would
    // get an enter without a matching exit.
    for (int32_t i = 0; i < pointers->m_Used; ++i)
        if (pointers->m_Hashes->Data()[i] != -1)
            if (PointerEventData* data = pointers->m_Values->Data()[i])
                HandlePointerExitAndEnter(data, nullptr);
    pointers->Clear();
    get_eventSystem()->SetSelectedGameObject(nullptr, base);
}

bool PointerInputModule::IsPointerOverGameObject(int32_t pointerId)
{
    // The lookup does not create a record, so asking about an unknown pointer id yields false and
    // leaves the map unchanged.
    PointerEventData* data = GetLastPointerEventData(pointerId);
    return data != nullptr && IsAlive(data->pointerEnter);
}

namespace
{
std::string PointerText(int32_t id, PointerEventData* data)
{
    return detail::Line(texts::kPointerLabel, std::to_string(id)) + Managed::ToUtf8(data->ToString());
}
} // namespace

System::String* PointerInputModule::ToString()
{
    std::string text =
        detail::Line(texts::kModuleLabel, Managed::GetClassFullName(Managed::GetObjectClass(this)));
    PointerMap* pointers = Pointers();
    for (int32_t i = 0; i < pointers->m_Used; ++i)
        if (pointers->m_Hashes->Data()[i] != -1)
            if (PointerEventData* data = pointers->m_Values->Data()[i])
                text += PointerText(pointers->m_Keys->Data()[i], data);
    return Managed::NewString(text.c_str());
}

// ---- StandaloneInputModule ---------------------------------------------------------------

void StandaloneInputModule::Ctor()
{
    m_HorizontalAxis = Managed::NewString(kDefaultHorizontalAxis);
    m_VerticalAxis = Managed::NewString(kDefaultVerticalAxis);
    m_SubmitButton = Managed::NewString(kDefaultSubmitButton);
    m_CancelButton = Managed::NewString(kDefaultCancelButton);
    m_InputActionsPerSecond = 10.0F;
}

void StandaloneInputModule::UpdateModule()
{
    // Shifts the current position into the previous one. ShouldActivateModule compares the two, so
    // mouse movement is noticed only if this runs between its checks.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition2D();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_AllowActivationOnMobileDevice || ZozezEngine::Input::get_mousePresent();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    // Any single sign of use is enough: submit or cancel going down, a non-zero axis, mouse
    // movement or a left press. The axes are read raw and no dead zone applies here.
    return ZozezEngine::Input::GetButtonDown(m_SubmitButton) || ZozezEngine::Input::GetButtonDown(m_CancelButton) ||
           !ZozezEngine::Mathf::Approximately(ZozezEngine::Input::GetAxisRaw(m_HorizontalAxis), 0.0F) ||
           !ZozezEngine::Mathf::Approximately(ZozezEngine::Input::GetAxisRaw(m_VerticalAxis), 0.0F) ||
           SqrDistance(m_MousePosition, m_LastMousePosition) > 0.0F || ZozezEngine::Input::GetMouseButtonDown(0);
}

void StandaloneInputModule::ActivateModule()
{
    // Both positions start equal, so movement from before the activation is not counted.
    m_MousePosition = MousePosition2D();
    m_LastMousePosition = m_MousePosition;
    EventSystem* system = get_eventSystem();
    ZozezEngine::GameObject* toSelect = system->get_currentSelectedGameObject();
    // An existing selection is kept; the configured first object is used only when nothing is
    // selected.
    if (IsNull(toSelect))
        toSelect = system->get_firstSelectedGameObject();
    system->SetSelectedGameObject(toSelect, GetBaseEventData());
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    ZozezEngine::GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (IsNull(selected))
        return false;
    BaseEventData* data = GetBaseEventData();
    EventDispatch::Execute(selected, data, EventSlot::UpdateSelected);
    return data->get_used();
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    const float time = ZozezEngine::Time::get_unscaledTime();
    const bool horizontalDown = ZozezEngine::Input::GetButtonDown(m_HorizontalAxis);
    const bool verticalDown = ZozezEngine::Input::GetButtonDown(m_VerticalAxis);
    // A fresh press of an axis button passes at once, while a held axis has to wait until
    // m_NextActionTime has gone by.
    if (!horizontalDown && !verticalDown && !(m_NextActionTime < time))
        return false;
    float x = ZozezEngine::Input::GetAxisRaw(m_HorizontalAxis);
    float y = ZozezEngine::Input::GetAxisRaw(m_VerticalAxis);
    // On the frame of the press the raw value is pushed to full strength, keeping its sign. A raw
    // 0.3 would fall below the 0.6 dead zone and give no direction; as 1.0 it moves right.
    if (horizontalDown)
        x = x < 0.0F ? -1.0F : (x > 0.0F ? 1.0F : x);
    if (verticalDown)
        y = y < 0.0F ? -1.0F : (y > 0.0F ? 1.0F : y);
    AxisEventData* data = GetAxisEventData(x, y, kMoveDeadZone);
    // Tests the vector, not moveDir, so a small deflection inside the dead zone is still sent,
    // with direction None.
    if (!ZozezEngine::Mathf::Approximately(data->moveVector.x, 0.0F) ||
        !ZozezEngine::Mathf::Approximately(data->moveVector.y, 0.0F))
        EventDispatch::Execute(get_eventSystem()->get_currentSelectedGameObject(), data, EventSlot::Move);
    // At 10 actions per second, a held axis repeats after 0.1 s. The rate must be above zero: with
    // 0 the division gives infinity and a held axis would not repeat again.
    m_NextActionTime = time + 1.0F / m_InputActionsPerSecond;
    return data->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    ZozezEngine::GameObject* selected = get_eventSystem()->get_currentSelectedGameObject();
    if (IsNull(selected))
        return false;
    // Submit and cancel share this record, so if both go down in one frame, the result is true
    // when either handler used it.
    BaseEventData* data = GetBaseEventData();
    if (ZozezEngine::Input::GetButtonDown(m_SubmitButton))
        EventDispatch::Execute(selected, data, EventSlot::Submit);
    if (ZozezEngine::Input::GetButtonDown(m_CancelButton))
        EventDispatch::Execute(selected, data, EventSlot::Cancel);
    return data->get_used();
}

void StandaloneInputModule::ProcessMouseEvent()
{
    MouseState* mouse = GetMousePointerEventData(0);
    const bool pressed = mouse->AnyPressesThisFrame();
    const bool released = mouse->AnyReleasesThisFrame();
    MouseButtonEventData* left = mouse->GetButtonState(PointerButton::Left)->eventData;
    PointerEventData* leftData = left->buttonData;
    // With no press, release, movement or scroll the rest is skipped, hover included, so an object
    // that slides under a resting mouse gets no enter event until the mouse does something.
    if (!pressed && !released && !leftData->IsPointerMoving() && !leftData->IsScrolling())
        return;
    // The press comes first because it stores the press position and the drag object that
    // ProcessDrag reads, and zeroes the delta for that frame.
    ProcessMousePress(left);
    ProcessMove(leftData);
    ProcessDrag(leftData);
    // These buttons press and drag but do not call ProcessMove: hover follows the left record
    // alone, which keeps enter and exit events from being sent once per button.
    for (PointerButton button : {PointerButton::Right, PointerButton::Middle})
    {
        MouseButtonEventData* state = mouse->GetButtonState(button)->eventData;
        ProcessMousePress(state);
        ProcessDrag(state->buttonData);
    }
    const ZozezEngine::Vector2 scroll = leftData->scrollDelta;
    if (!ZozezEngine::Mathf::Approximately(scroll.x * scroll.x + scroll.y * scroll.y, 0.0F))
    {
        ZozezEngine::GameObject* handler =
            EventDispatch::GetEventHandler(leftData->pointerCurrentRaycast.m_GameObject, EventSlot::Scroll);
        EventDispatch::ExecuteHierarchy(handler, leftData, EventSlot::Scroll);
    }
}

void StandaloneInputModule::Process()
{
    // The update event goes out even with navigation events off. If its handler uses it, move and
    // submit are skipped for this frame, and a used move likewise skips submit. The mouse is
    // handled regardless.
    bool used = SendUpdateEventToSelectedObject();
    if (get_eventSystem()->get_sendNavigationEvents())
    {
        if (!used)
            used = SendMoveEventToSelectedObject();
        if (!used)
            SendSubmitEventToSelectedObject();
    }
    ProcessMouseEvent();
}

// ---- TouchInputModule --------------------------------------------------------------------

void TouchInputModule::UpdateModule()
{
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition2D();
}

bool TouchInputModule::IsModuleSupported()
{
    return m_AllowActivationOnStandalone || ZozezEngine::Input::get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    // Without touch support the left mouse button stands in for a finger, so a press or any mouse
    // movement activates the module.
    if (UseFakeInput())
        return ZozezEngine::Input::GetMouseButtonDown(0) || SqrDistance(m_MousePosition, m_LastMousePosition) > 0.0F;
    for (int32_t i = 0; i < ZozezEngine::Input::get_touchCount(); ++i)
    {
        const ZozezEngine::TouchPhase phase = ZozezEngine::Input::GetTouch(i).get_phase();
        // Ended and cancelled touches do not count, so a finger that is just lifting cannot
        // activate the module.
        if (phase == ZozezEngine::TouchPhase::Began || phase == ZozezEngine::TouchPhase::Moved ||
            phase == ZozezEngine::TouchPhase::Stationary)
            return true;
    }
    return false;
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
    {
        MouseState* mouse = GetMousePointerEventData(0);
        MouseButtonEventData* left = mouse->GetButtonState(PointerButton::Left)->eventData;
        if (left->PressedThisFrame())
            left->buttonData->delta = ZozezEngine::Vector2(0.0F, 0.0F);
        ProcessTouchPress(left->buttonData, left->PressedThisFrame(), left->ReleasedThisFrame());
        // A finger exists only while it is down, so the simulated one hovers and drags only while
        // the button is held. On the release frame this is skipped, which keeps ProcessMove from
        // re-entering the object just left.
        if (ZozezEngine::Input::GetMouseButton(0))
        {
            ProcessMove(left->buttonData);
            ProcessDrag(left->buttonData);
        }
        return;
    }
    for (int32_t i = 0; i < ZozezEngine::Input::get_touchCount(); ++i)
    {
        const ZozezEngine::Touch touch = ZozezEngine::Input::GetTouch(i);
        bool pressed = false;
        bool released = false;
        PointerEventData* data = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(data, pressed, released);
        if (!released)
        {
            ProcessMove(data);
            ProcessDrag(data);
        }
        else
        {
            // Dropped only after the release events have used it. A later touch with the same
            // finger id then starts with a new record and counts as pressed.
            RemovePointerData(data);
        }
    }
}

System::String* TouchInputModule::ToString()
{
    const bool simulated = UseFakeInput();
    std::string text = std::string(simulated ? texts::kTouchesSimulated : texts::kTouchesReal) + "\n";
    if (simulated)
    {
        // The lookup creates nothing, so before the first mouse event only the heading is printed.
        if (PointerEventData* mouse = GetLastPointerEventData(kMouseLeftId))
            text += PointerText(kMouseLeftId, mouse);
    }
    else
    {
        PointerMap* pointers = Pointers();
        for (int32_t i = 0; i < pointers->m_Used; ++i)
            if (pointers->m_Hashes->Data()[i] != -1)
                if (PointerEventData* data = pointers->m_Values->Data()[i])
                    text += PointerText(pointers->m_Keys->Data()[i], data);
    }
    return Managed::NewString(text.c_str());
}
} // namespace ZozezEngine::EventSystems
