#pragma once
// Multicast delegates: an ordered list of (target, method) calls. Any attached thread.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
// A delegate of delegateClass (a subclass of System.MulticastDelegate) calling method on
// target (null for static methods). Null when the class is not a delegate class or the
// method is missing. An instance method without target is open: the class's Invoke must take
// its instance first (one parameter more, of the method's class), else ArgumentException. A
// static method with a target that takes one parameter more than Invoke is closed over it.
System::Delegate* CreateDelegate(Class* delegateClass, System::Object* target, const Method* method);
// a's calls followed by b's; null when both are null.
System::Delegate* CombineDelegates(System::Delegate* a, System::Delegate* b);
// source without the last occurrence of value's call list; null when nothing is left.
System::Delegate* RemoveDelegate(System::Delegate* source, System::Delegate* value);
// Number of calls in the list (0 for null).
int GetDelegateCallCount(const System::Delegate* d);
// Calls every entry in order with the same argument pointers; returns the last result. A
// closed static call receives its target ahead of them, an open one runs on the first.
// A managed exception stops the list and propagates as ManagedException.
System::Object* InvokeDelegate(System::Delegate* d, void** args);
// The single-call delegate at index of the call list; null when out of range.
System::Delegate* GetDelegateCallAt(System::Delegate* d, int index);
// Same target and method list.
bool DelegatesEqual(const System::Delegate* a, const System::Delegate* b);

} // namespace Managed
