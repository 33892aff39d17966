#pragma once
// Calling managed methods from native code. Engine-side invocation never lets a
// managed exception through: it is caught into the out value.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
// Calls method on target (null for static methods; a boxed object for value-type methods)
// with one pointer per parameter: the object itself for reference parameters, the value's
// address for value parameters and the slot's address for by-reference parameters.
// Returns the result (boxed for value types, null for void). A thrown managed exception
// (or a native std::exception, converted) is stored in *exception and null is returned;
// with exception null the exception goes to the unhandled-exception event instead.
System::Object* Invoke(const Method* method, System::Object* target, void** args, System::Object** exception);
// As Invoke with boxed arguments converted to the parameter types: same class unboxes,
// primitives convert numerically, references must be instances of the parameter class.
// A mismatch stores ArgumentException. args is updated in place: a null value argument
// becomes a boxed default value, and by-reference reference parameters write back.
System::Object* InvokeBoxed(const Method* method, System::Object* target, System::Object** args, int count,
                            System::Object** exception);
// As Invoke, but a managed exception propagates as ManagedException (for managed callers).
System::Object* InvokeThrowing(const Method* method, System::Object* target, void** args);

} // namespace Managed
