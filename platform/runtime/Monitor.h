#pragma once
// Object monitors: the lock every managed object carries (C#'s lock statement). Recursive
// per thread; the monitor record is made on first use and hangs off the object header,
// so it lives exactly as long as the object. Any attached thread.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
// Blocks until the calling thread holds the object's monitor. Null raises ArgumentNullException.
void MonitorEnter(System::Object* object);
// Takes the monitor when it is free or already held by the calling thread.
bool MonitorTryEnter(System::Object* object);
// Gives up one level of the calling thread's hold. Raises SynchronizationLockException when
// the calling thread does not hold it, ArgumentNullException for null.
void MonitorExit(System::Object* object);
// Whether the calling thread holds the object's monitor.
bool MonitorIsEntered(const System::Object* object);

// Holds the monitor for the scope's lifetime.
class MonitorScope
{
public:
    explicit MonitorScope(System::Object* object) : m_Object(object) { MonitorEnter(object); }
    ~MonitorScope() { MonitorExit(m_Object); }
    MonitorScope(const MonitorScope&) = delete;
    MonitorScope& operator=(const MonitorScope&) = delete;

private:
    System::Object* m_Object;
};

} // namespace Managed
