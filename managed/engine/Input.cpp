#include "managed/engine/Input.h"

#include <cstddef>

namespace ZozezEngine
{
static_assert(sizeof(Touch) == 40 && offsetof(Touch, m_Phase) == 36, "the engine copies touches as 40-byte records");

int32_t Input::get_touchCount()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::get_touchCount()")();
}

Touch Input::GetTouch(int32_t index)
{
    using Fn = Touch (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetTouch(System.Int32)")(index);
}

Managed::Array<Touch>* Input::get_touches()
{
    const int32_t count = get_touchCount();
    Managed::Array<Touch>* touches = Managed::Array<Touch>::New(count < 0 ? 0 : count);
    for (int32_t i = 0; i < count; ++i)
        (*touches)[i] = GetTouch(i);
    return touches;
}

bool Input::GetMouseButton(int32_t button)
{
    using Fn = bool (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetMouseButton(System.Int32)")(button);
}

bool Input::GetMouseButtonDown(int32_t button)
{
    using Fn = bool (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetMouseButtonDown(System.Int32)")(button);
}

bool Input::GetMouseButtonUp(int32_t button)
{
    using Fn = bool (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetMouseButtonUp(System.Int32)")(button);
}

Vector3 Input::get_mousePosition()
{
    using Fn = void (*)(Vector3*);
    Vector3 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::INTERNAL_get_mousePosition(ZozezEngine.Vector3&)")(&value);
    return value;
}

Vector3 Input::get_mouseScrollDelta()
{
    using Fn = void (*)(Vector3*);
    Vector3 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::INTERNAL_get_mouseScrollDelta(ZozezEngine.Vector3&)")(&value);
    return value;
}

bool Input::GetKeyInt(int32_t key)
{
    using Fn = bool (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetKeyInt(System.Int32)")(key);
}

bool Input::GetKeyDownInt(int32_t key)
{
    using Fn = bool (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetKeyDownInt(System.Int32)")(key);
}

bool Input::GetKeyUpInt(int32_t key)
{
    using Fn = bool (*)(int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetKeyUpInt(System.Int32)")(key);
}

bool Input::GetKeyUpString(System::String* name)
{
    using Fn = bool (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetKeyUpString(System.String)")(name);
}

float Input::GetAxis(System::String* axisName)
{
    using Fn = float (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetAxis(System.String)")(axisName);
}

float Input::GetAxisRaw(System::String* axisName)
{
    using Fn = float (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetAxisRaw(System.String)")(axisName);
}

bool Input::GetButtonDown(System::String* buttonName)
{
    using Fn = bool (*)(System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::GetButtonDown(System.String)")(buttonName);
}

System::String* Input::get_compositionString()
{
    using Fn = System::String* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::get_compositionString()")();
}

void Input::set_imeCompositionMode(IMECompositionMode value)
{
    using Fn = void (*)(int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::set_imeCompositionMode(ZozezEngine.IMECompositionMode)")(
        static_cast<int32_t>(value));
}

void Input::set_compositionCursorPos(Vector2 value)
{
    using Fn = void (*)(Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Input::INTERNAL_set_compositionCursorPos(ZozezEngine.Vector2&)")(&value);
}

int32_t iPhone::get_generation()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.iPhone::get_generation()")();
}
} // namespace ZozezEngine
