// Internal calls of ZozezEngine.Input (keys, mouse, axes, touches, text composition),
// ZozezEngine.Event (the GUI's native input event) and ZozezEngine.iPhone (device
// generation). Input state belongs to the input manager and the touch table, which the
// platform's input step writes before scripts run. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/IMGUI/GUIState.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/GUIEventQueue.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TouchInput.h"
#include "platform/runtime/ObjectLayout.h"
#include "platform/runtime/Strings.h"

#include <cstddef>
#include <new>
#include <string>

namespace
{
static_assert(sizeof(Touch) == 40 && offsetof(Touch, position) == 4 && offsetof(Touch, phase) == 36,
              "scripts read touches as 40-byte records");

// A key, axis or button name as UTF-8, in a buffer kept for the main thread: the scripts
// ask for the same names every frame, and a look-up then builds nothing on the heap.
const std::string& InputName(ScriptingStringPtr name)
{
    static std::string buffer;
    Managed::ToUtf8(name, buffer);
    return buffer;
}

// ---- Input ---------------------------------------------------------------------------------

bool Input_CUSTOM_GetKeyUpString(ScriptingStringPtr name)
{
    return ScriptGetKeyUpString(InputName(name).c_str());
}

float Input_CUSTOM_GetAxis(ScriptingStringPtr axisName)
{
    return GetInputManager().GetAxis(InputName(axisName));
}

float Input_CUSTOM_GetAxisRaw(ScriptingStringPtr axisName)
{
    return GetInputManager().GetAxisRaw(InputName(axisName));
}

bool Input_CUSTOM_GetButtonDown(ScriptingStringPtr buttonName)
{
    return GetInputManager().GetButtonDown(InputName(buttonName));
}

void Input_CUSTOM_INTERNAL_get_mousePosition(Vector3f* value)
{
    const float* position = GetInputManager().GetMousePosition();
    *value = Vector3f(position[0], position[1], 0.0F);
}

void Input_CUSTOM_INTERNAL_get_mouseScrollDelta(Vector3f* value)
{
    const float* delta = GetInputManager().GetMouseDelta();
    *value = Vector3f(delta[2], delta[3], 0.0F);
}

Touch Input_CUSTOM_GetTouch(int32_t index)
{
    Touch touch;
    if (index < 0 || static_cast<uint32_t>(index) >= GetTouchCount())
        RaiseZozezException("Index out of bounds.");
    if (!GetTouch(index, touch))
        RaiseZozezException("Internal error.");
    return touch;
}

// ---- Event ---------------------------------------------------------------------------------

InputEvent*& EventRecordSlot(ScriptingObjectPtr event)
{
    return reinterpret_cast<InputEvent*&>(static_cast<Managed::NativeHandleData*>(event)->m_Ptr);
}

InputEvent& EventRecord(ScriptingObjectPtr event)
{
    if (event == nullptr || EventRecordSlot(event) == nullptr)
        RaiseNullReferenceException("GetRef");
    return *EventRecordSlot(event);
}

InputEvent* NewInputEvent()
{
    return ZZ_NEW(InputEvent, kMemEditorGui)();
}

void Event_CUSTOM_Init(ScriptingObjectPtr self)
{
    EventRecordSlot(ScriptingNullCheck(self)) = NewInputEvent();
}

void Event_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self != nullptr)
        ZZ_DELETE(EventRecordSlot(self), kMemEditorGui);
}

void Event_CUSTOM_InitCopy(ScriptingObjectPtr self, ScriptingObjectPtr other)
{
    const InputEvent& source = EventRecord(other);
    InputEvent* copy = NewInputEvent();
    *copy = source;
    EventRecordSlot(ScriptingNullCheck(self)) = copy;
}

void Event_CUSTOM_InitPtr(ScriptingObjectPtr self, void* pointer)
{
    EventRecordSlot(ScriptingNullCheck(self)) = static_cast<InputEvent*>(pointer);
}

// The type as the GUI state presents it to controls; without a GUI state, the raw type.
int32_t Event_Get_Custom_PropType(ScriptingObjectPtr self)
{
    const InputEvent& event = EventRecord(self);
    const GUIState* state = GetGUIStatePtr();
    return state != nullptr ? state->GetEventType(event) : event.type;
}

int32_t Event_CUSTOM_GetTypeForControl(ScriptingObjectPtr self, int32_t controlID)
{
    const InputEvent& event = EventRecord(self);
    const GUIState* state = GetGUIStatePtr();
    return state != nullptr ? state->GetEventTypeForControl(event, controlID) : event.type;
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(ScriptingObjectPtr self, const Vector2f* value)
{
    InputEvent& event = EventRecord(self);
    event.mousePosition[0] = value->x;
    event.mousePosition[1] = value->y;
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    InputEvent& event = EventRecord(self);
    event.delta[0] = value->x;
    event.delta[1] = value->y;
}

// Command names come from the engine's own events only.
void Event_Set_Custom_PropCommandName(ScriptingObjectPtr self, ScriptingStringPtr /*value*/)
{
    EventRecord(self);
}

bool Event_CUSTOM_PopEvent(ScriptingObjectPtr outEvent)
{
    InputEvent& target = EventRecord(outEvent);
    return GetGUIEventQueue().PopEvent(target);
}

// ---- Device ----------------------------------------------------------------------------------
} // namespace

#include "bindings/engine/InputCalls.inc"
