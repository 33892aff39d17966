#pragma once
// Calls of the overridable operations of interface components (modules, raycasters) through
// the runtime's method lookup, so classes of scripts take part like the built-in ones. A
// managed exception propagates to the managed caller.

#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Managed.h"

namespace ZozezEngine::EventSystems::detail
{
// The most derived method of that name and parameter count, or null.
inline const Managed::Method* FindVirtual(System::Object* target, const char* name, int count)
{
    return Managed::FindMethod(Managed::GetObjectClass(target), name, count, 0);
}

template <class R> R CallVirtual(System::Object* target, const char* name, void** args = nullptr, int count = 0)
{
    const Managed::Method* method = FindVirtual(target, name, count);
    if (method == nullptr)
        Managed::RaiseStandard(Managed::StandardException::MissingMethod, name);
    System::Object* result = Managed::InvokeThrowing(method, target, args);
    if constexpr (std::is_void_v<R>)
        return;
    else if constexpr (std::is_pointer_v<R>)
        return static_cast<R>(result);
    else
        return Managed::UnboxValue<R>(result);
}
} // namespace ZozezEngine::EventSystems::detail
