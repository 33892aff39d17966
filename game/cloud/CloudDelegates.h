#pragma once
// The two delegate chores of the cloud glue in one place: a delegate of type D bound to a
// method of T by name and argument count (a null target for static methods), and raising an
// event whose subscribers' exceptions are logged instead of reaching the SDK's pump or the
// caller. Main thread.

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Managed.h"

namespace CloudDelegates
{
template <class D, class T> D* Bind(T* target, const char* method, int arguments)
{
    return static_cast<D*>(Managed::CreateDelegate(Managed::ClassOf<D>(), target,
                                                   Managed::FindMethod(Managed::ClassOf<T>(), method, arguments, 0)));
}

// The last subscriber's result (null without subscribers or after an exception).
System::Object* Raise(System::Delegate* event, void** args);
} // namespace CloudDelegates
