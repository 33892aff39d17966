#pragma once
// The calling thread's pending managed exception: a failure that native code records
// instead of throwing through its own frames, for the managed caller to raise once the
// native call has returned. The slot is a strong handle, so the collector sees the
// exception while it waits. Any attached thread; each thread sees only its own slot.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
// Stores the exception in the calling thread's slot, replacing what was there.
void SetPendingException(System::Object* exception);
// The pending exception, or null; the slot keeps it.
System::Object* PeekPendingException();
// The pending exception, or null; the slot is empty afterwards.
System::Object* TakePendingException();
// Empties the slot.
void ClearPendingException();
// Raises and clears the pending exception when there is one.
void RaisePendingException();

} // namespace Managed
