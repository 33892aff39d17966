/*
 * Runs a hook by looking its name up at run time, so a call through the base type reaches the
 * subclass's method.
 */
#include "game/services/HookBehaviour.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Objects.h"

namespace
{
void RunHook(HookBehaviour* self, const char* name)
{
    const Managed::Method* declared = Managed::FindMethod(Managed::ClassOf<HookBehaviour>(), name, 0, 0);
    // Resolved against the object's own class; when that finds nothing, the base method runs.
    const Managed::Method* actual = Managed::GetVirtualMethod(Managed::GetObjectClass(self), declared);
    Managed::InvokeThrowing(actual != nullptr ? actual : declared, self, nullptr);
}
} // namespace

void HookBehaviour::Regenerate()
{
    RunHook(this, "Regenerate");
}

void HookBehaviour::Clear()
{
    RunHook(this, "Clear");
}
