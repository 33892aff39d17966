#pragma once
// Handles that keep managed objects alive (strong) or observe them (weak) from memory
// the collector does not scan (engine objects, C++ exceptions). Thread-safe. A freed
// or stale handle reads as null.

#include "platform/runtime/ManagedTypes.h"

namespace Managed
{
enum class GCHandleKind : uint8_t
{
    Weak = 1,
    Strong = 2, // also the pinned kind: the collector never moves objects
};

// 0 for a null object.
GCHandle NewGCHandle(System::Object* object, GCHandleKind kind = GCHandleKind::Strong);
// The object, or null when the handle is 0, freed, or weak and its object was collected.
System::Object* GetGCHandleTarget(GCHandle handle);
// Releases the handle; 0 and already freed handles are ignored.
void FreeGCHandle(GCHandle handle);
// Handles in use (for leak checks in tests and diagnostics).
int GetGCHandleCount();

} // namespace Managed
