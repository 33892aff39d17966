// Internal calls of ZozezEngine.Input (keys, mouse, axes, touches, text composition),
// ZozezEngine.Event (the GUI's native input event) and ZozezEngine.iPhone (device
// generation). Input state belongs to the input manager and the touch table, which the
// platform's input step writes before scripts run. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/Allocator/MemoryManager.h"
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

bool Input_CUSTOM_GetKeyUpInt(int32_t key)
{
    return ScriptGetKeyUpInt(key);
}

bool Input_CUSTOM_GetKeyInt(int32_t key)
{
    return ScriptGetKeyInt(key);
}

bool Input_CUSTOM_GetKeyDownInt(int32_t key)
{
    return ScriptGetKeyDownInt(key);
}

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

bool Input_CUSTOM_GetMouseButton(int32_t button)
{
    return GetInputManager().GetMouseButton(button);
}

bool Input_CUSTOM_GetMouseButtonDown(int32_t button)
{
    return GetInputManager().GetMouseButtonDown(button);
}

bool Input_CUSTOM_GetMouseButtonUp(int32_t button)
{
    return GetInputManager().GetMouseButtonUp(button);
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

int32_t Input_Get_Custom_PropTouchCount()
{
    return static_cast<int32_t>(GetTouchCount());
}

void Input_Set_Custom_PropImeCompositionMode(int32_t value)
{
    GetInputManager().SetIMECompositionMode(value);
}

ScriptingStringPtr Input_Get_Custom_PropCompositionString()
{
    return scripting_string_new(GetInputManager().GetCompositionString().c_str());
}

void Input_CUSTOM_INTERNAL_set_compositionCursorPos(const Vector2f* value)
{
    GetInputManager().SetCompositionCursorPos(value->x, value->y);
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

int32_t Event_Get_Custom_PropRawType(ScriptingObjectPtr self)
{
    return EventRecord(self).type;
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

void Event_Set_Custom_PropType(ScriptingObjectPtr self, int32_t value)
{
    EventRecord(self).type = value;
}

void Event_CUSTOM_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* value)
{
    const InputEvent& event = EventRecord(self);
    *value = Vector2f(event.mousePosition[0], event.mousePosition[1]);
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition(ScriptingObjectPtr self, const Vector2f* value)
{
    InputEvent& event = EventRecord(self);
    event.mousePosition[0] = value->x;
    event.mousePosition[1] = value->y;
}

void Event_CUSTOM_Internal_GetMouseDelta(ScriptingObjectPtr self, Vector2f* value)
{
    const InputEvent& event = EventRecord(self);
    *value = Vector2f(event.delta[0], event.delta[1]);
}

void Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta(ScriptingObjectPtr self, const Vector2f* value)
{
    InputEvent& event = EventRecord(self);
    event.delta[0] = value->x;
    event.delta[1] = value->y;
}

#define ZZ_EVENT_FIELD_CALLS(Name_, field_, Type_)                                                                     \
    int32_t Event_Get_Custom_Prop##Name_(ScriptingObjectPtr self)                                                      \
    {                                                                                                                  \
        return static_cast<int32_t>(EventRecord(self).field_);                                                         \
    }                                                                                                                  \
    void Event_Set_Custom_Prop##Name_(ScriptingObjectPtr self, int32_t value)                                          \
    {                                                                                                                  \
        EventRecord(self).field_ = static_cast<Type_>(value);                                                          \
    }
ZZ_EVENT_FIELD_CALLS(Button, button, int32_t)
ZZ_EVENT_FIELD_CALLS(Modifiers, modifiers, int32_t)
ZZ_EVENT_FIELD_CALLS(ClickCount, clickCount, int32_t)
ZZ_EVENT_FIELD_CALLS(Character, character, uint16_t)
ZZ_EVENT_FIELD_CALLS(KeyCode, keyCode, uint16_t)
#undef ZZ_EVENT_FIELD_CALLS

float Event_Get_Custom_PropPressure(ScriptingObjectPtr self)
{
    return EventRecord(self).pressure;
}

void Event_Set_Custom_PropPressure(ScriptingObjectPtr self, float value)
{
    EventRecord(self).pressure = value;
}

ScriptingStringPtr Event_Get_Custom_PropCommandName(ScriptingObjectPtr self)
{
    const InputEvent& event = EventRecord(self);
    return scripting_string_new(event.commandName != nullptr ? event.commandName : "");
}

// Command names come from the engine's own events only.
void Event_Set_Custom_PropCommandName(ScriptingObjectPtr self, ScriptingStringPtr /*value*/)
{
    EventRecord(self);
}

void Event_CUSTOM_Use(ScriptingObjectPtr self)
{
    EventRecord(self).type = 12;
}

bool Event_CUSTOM_PopEvent(ScriptingObjectPtr outEvent)
{
    InputEvent& target = EventRecord(outEvent);
    return GetGUIEventQueue().PopEvent(target);
}

int32_t Event_CUSTOM_GetEventCount()
{
    return GetGUIEventQueue().GetCount();
}

// ---- Device ----------------------------------------------------------------------------------

int32_t iPhone_Get_Custom_PropGeneration()
{
    return GetDeviceGeneration();
}
} // namespace

#define ZZ_INPUT_INTERNAL_CALLS(X)                                                                                     \
    X("ZozezEngine.Input::GetKeyUpInt", Input_CUSTOM_GetKeyUpInt)                                                      \
    X("ZozezEngine.Input::GetKeyInt", Input_CUSTOM_GetKeyInt)                                                          \
    X("ZozezEngine.Input::GetKeyDownInt", Input_CUSTOM_GetKeyDownInt)                                                  \
    X("ZozezEngine.Input::GetKeyUpString", Input_CUSTOM_GetKeyUpString)                                                \
    X("ZozezEngine.Input::GetAxis", Input_CUSTOM_GetAxis)                                                              \
    X("ZozezEngine.Input::GetAxisRaw", Input_CUSTOM_GetAxisRaw)                                                        \
    X("ZozezEngine.Input::GetButtonDown", Input_CUSTOM_GetButtonDown)                                                  \
    X("ZozezEngine.Input::GetMouseButton", Input_CUSTOM_GetMouseButton)                                                \
    X("ZozezEngine.Input::GetMouseButtonDown", Input_CUSTOM_GetMouseButtonDown)                                        \
    X("ZozezEngine.Input::GetMouseButtonUp", Input_CUSTOM_GetMouseButtonUp)                                            \
    X("ZozezEngine.Input::INTERNAL_get_mousePosition", Input_CUSTOM_INTERNAL_get_mousePosition)                        \
    X("ZozezEngine.Input::INTERNAL_get_mouseScrollDelta", Input_CUSTOM_INTERNAL_get_mouseScrollDelta)                  \
    X("ZozezEngine.Input::GetTouch", Input_CUSTOM_GetTouch)                                                            \
    X("ZozezEngine.Input::get_touchCount", Input_Get_Custom_PropTouchCount)                                            \
    X("ZozezEngine.Input::set_imeCompositionMode", Input_Set_Custom_PropImeCompositionMode)                            \
    X("ZozezEngine.Input::get_compositionString", Input_Get_Custom_PropCompositionString)                              \
    X("ZozezEngine.Input::INTERNAL_set_compositionCursorPos", Input_CUSTOM_INTERNAL_set_compositionCursorPos)          \
    X("ZozezEngine.Event::Init", Event_CUSTOM_Init)                                                                    \
    X("ZozezEngine.Event::Cleanup", Event_CUSTOM_Cleanup)                                                              \
    X("ZozezEngine.Event::InitCopy", Event_CUSTOM_InitCopy)                                                            \
    X("ZozezEngine.Event::InitPtr", Event_CUSTOM_InitPtr)                                                              \
    X("ZozezEngine.Event::get_rawType", Event_Get_Custom_PropRawType)                                                  \
    X("ZozezEngine.Event::get_type", Event_Get_Custom_PropType)                                                        \
    X("ZozezEngine.Event::set_type", Event_Set_Custom_PropType)                                                        \
    X("ZozezEngine.Event::GetTypeForControl", Event_CUSTOM_GetTypeForControl)                                          \
    X("ZozezEngine.Event::Internal_GetMousePosition", Event_CUSTOM_Internal_GetMousePosition)                          \
    X("ZozezEngine.Event::INTERNAL_CALL_Internal_SetMousePosition", Event_CUSTOM_INTERNAL_CALL_Internal_SetMousePosition) \
    X("ZozezEngine.Event::Internal_GetMouseDelta", Event_CUSTOM_Internal_GetMouseDelta)                                \
    X("ZozezEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta", Event_CUSTOM_INTERNAL_CALL_Internal_SetMouseDelta)    \
    X("ZozezEngine.Event::get_button", Event_Get_Custom_PropButton)                                                    \
    X("ZozezEngine.Event::set_button", Event_Set_Custom_PropButton)                                                    \
    X("ZozezEngine.Event::get_modifiers", Event_Get_Custom_PropModifiers)                                              \
    X("ZozezEngine.Event::set_modifiers", Event_Set_Custom_PropModifiers)                                              \
    X("ZozezEngine.Event::get_pressure", Event_Get_Custom_PropPressure)                                                \
    X("ZozezEngine.Event::set_pressure", Event_Set_Custom_PropPressure)                                                \
    X("ZozezEngine.Event::get_clickCount", Event_Get_Custom_PropClickCount)                                            \
    X("ZozezEngine.Event::set_clickCount", Event_Set_Custom_PropClickCount)                                            \
    X("ZozezEngine.Event::get_character", Event_Get_Custom_PropCharacter)                                              \
    X("ZozezEngine.Event::set_character", Event_Set_Custom_PropCharacter)                                              \
    X("ZozezEngine.Event::get_keyCode", Event_Get_Custom_PropKeyCode)                                                  \
    X("ZozezEngine.Event::set_keyCode", Event_Set_Custom_PropKeyCode)                                                  \
    X("ZozezEngine.Event::get_commandName", Event_Get_Custom_PropCommandName)                                          \
    X("ZozezEngine.Event::set_commandName", Event_Set_Custom_PropCommandName)                                          \
    X("ZozezEngine.Event::Use", Event_CUSTOM_Use)                                                                      \
    X("ZozezEngine.Event::PopEvent", Event_CUSTOM_PopEvent)                                                            \
    X("ZozezEngine.Event::GetEventCount", Event_CUSTOM_GetEventCount)                                                  \
    X("ZozezEngine.iPhone::get_generation", iPhone_Get_Custom_PropGeneration)
ZZ_INTERNAL_CALL_AREA(Input, ZZ_INPUT_INTERNAL_CALLS)
