#pragma once
// Virtual operations of the level-object bases: a subclass overrides one by declaring a
// method of the same managed name and parameter count; the base's C++ entry runs the
// nearest override through the metadata, else its own body. Main thread.

#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Registration.h"

#include <type_traits>

namespace LevelOverrides
{
// The override of base's method of that name on the object's class; null when inherited.
const Managed::Method* Find(System::Object* object, Managed::Class* base, const char* name, int argumentCount);

template <class A> void* Argument(A& value)
{
    if constexpr (std::is_pointer_v<A>)
        return value;
    else
        return &value;
}

// Runs the override when there is one (true), else leaves the call to the base (false).
template <class R, class... A>
bool Run(System::Object* object, Managed::Class* base, const char* name, R* result, A... args)
{
    const Managed::Method* method = Find(object, base, name, sizeof...(A));
    if (method == nullptr)
        return false;
    void* argv[] = {Argument(args)..., nullptr};
    System::Object* boxed = Managed::InvokeThrowing(method, object, argv);
    if constexpr (!std::is_void_v<R>)
    {
        if constexpr (std::is_pointer_v<R>)
            *result = static_cast<R>(static_cast<void*>(boxed));
        else
            *result = *static_cast<R*>(Managed::Unbox(boxed, Managed::ClassOf<R>()));
    }
    return true;
}
} // namespace LevelOverrides
