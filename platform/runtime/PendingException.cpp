/*
 * Keeps one exception per thread behind a garbage collector handle, with 0 for an empty slot.
 */
#include "platform/runtime/PendingException.h"

#include "platform/runtime/GCHandle.h"
#include "platform/runtime/ManagedException.h"

namespace Managed
{
namespace
{
// thread_local memory is not scanned: the handle table keeps the exception alive.
thread_local GCHandle t_PendingHandle = 0;
} // namespace

void SetPendingException(System::Object* exception)
{
    const GCHandle previous = t_PendingHandle;
    // The new handle is stored before the old one is freed, so the slot never holds a freed
    // handle.
    t_PendingHandle = NewGCHandle(exception);
    FreeGCHandle(previous);
}

System::Object* PeekPendingException()
{
    return t_PendingHandle != 0 ? GetGCHandleTarget(t_PendingHandle) : nullptr;
}

System::Object* TakePendingException()
{
    if (t_PendingHandle == 0)
        return nullptr;
    // The target is read first, because the freed handle no longer leads to it.
    System::Object* exception = GetGCHandleTarget(t_PendingHandle);
    FreeGCHandle(t_PendingHandle);
    t_PendingHandle = 0;
    return exception;
}

void ClearPendingException()
{
    FreeGCHandle(t_PendingHandle);
    t_PendingHandle = 0;
}

void RaisePendingException()
{
    // Taking empties the slot before control leaves through Raise.
    if (System::Object* exception = TakePendingException())
        Raise(exception);
}

} // namespace Managed
