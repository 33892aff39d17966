/*
 * Passes script queries about touches, mouse, keys, axes and text input to the engine through the
 * functions in Calls, keeping no state of its own. Scalars and strings come back as the call's
 * result, while vectors travel through a pointer to a local or a parameter. Only the touch array
 * is put together here, from the count and one call per touch.
 */
#include "managed/engine/Input.h"

#include "managed/engine/calls/InputCalls.h"

#include <cstddef>

namespace ZozezEngine
{
// The phase comes last: 4 bytes of finger id, three 8-byte vectors, 4 of time and 4 of tap count
// put it at 36, and its own 4 bytes end the record at 40.
static_assert(sizeof(Touch) == 40 && offsetof(Touch, m_Phase) == 36, "the engine copies touches as 40-byte records");

int32_t Input::get_touchCount()
{
    return Calls::Input_get_touchCount();
}

Touch Input::GetTouch(int32_t index)
{
    return Calls::Input_GetTouch(index);
}

Managed::Array<Touch>* Input::get_touches()
{
    const int32_t count = get_touchCount();
    // A negative count gives an empty array, and the loop below then runs zero times, so callers
    // can iterate the result without a null test.
    Managed::Array<Touch>* touches = Managed::Array<Touch>::New(count < 0 ? 0 : count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

bool Input::GetMouseButton(int32_t button)
{
    return Calls::Input_GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    return Calls::Input_GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    return Calls::Input_GetMouseButtonUp(button);
}

Vector3 Input::get_mousePosition()
{
    Vector3 value{};
    Calls::Input_INTERNAL_get_mousePosition(&value);
    return value;
}

Vector3 Input::get_mouseScrollDelta()
{
    Vector3 value{};
    Calls::Input_INTERNAL_get_mouseScrollDelta(&value);
    return value;
}

bool Input::GetKeyInt(int32_t key)
{
    return Calls::Input_GetKeyInt(key);
}

bool Input::GetKeyDownInt(int32_t key)
{
    return Calls::Input_GetKeyDownInt(key);
}

bool Input::GetKeyUpInt(int32_t key)
{
    return Calls::Input_GetKeyUpInt(key);
}

bool Input::GetKeyUpString(System::String* name)
{
    return Calls::Input_GetKeyUpString(name);
}

float Input::GetAxis(System::String* axisName)
{
    return Calls::Input_GetAxis(axisName);
}

float Input::GetAxisRaw(System::String* axisName)
{
    return Calls::Input_GetAxisRaw(axisName);
}

bool Input::GetButtonDown(System::String* buttonName)
{
    return Calls::Input_GetButtonDown(buttonName);
}

System::String* Input::get_compositionString()
{
    return Calls::Input_get_compositionString();
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    Calls::Input_set_imeCompositionMode(static_cast<int32_t>(value));
}

void Input::set_compositionCursorPos(Vector2 value)
{
    // The pointer refers to this function's own parameter, so it is valid only until the call
    // returns.
    Calls::Input_INTERNAL_set_compositionCursorPos(&value);
}

iPhoneGeneration iPhone::get_generation()
{
    return static_cast<iPhoneGeneration>(Calls::iPhone_get_generation());
}
} // namespace ZozezEngine
