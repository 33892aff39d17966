/*
 * Holds the table of scripting slots and decides from it whether two script wrappers are equal:
 * both sides are first classed as alive or dead, and identities are compared only when both are
 * alive.
 */
#include "Runtime/BaseClasses/ScriptingHooks.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"

ScriptingHooks& GetScriptingHooks()
{
    static ScriptingHooks hooks;
    return hooks;
}

namespace
{
bool IsWrapperAlive(void* wrapper)
{
    const ScriptingHooks& hooks = GetScriptingHooks();
    if (wrapper == nullptr)
        return false;
    if (hooks.getCachedPtrFromWrapper && hooks.getCachedPtrFromWrapper(wrapper) != nullptr)
        return true;
    // Without this slot, a wrapper that gave no cached pointer counts as dead.
    if (hooks.getInstanceIDFromWrapper == nullptr)
        return false;
    Object* object = PPtrToObject(hooks.getInstanceIDFromWrapper(wrapper));
    // A script component whose native side went away stays dead even if its identifier resolves.
    return object != nullptr && !IsDerivedFrom(object->GetClassID(), kClassIDMonoBehaviour);
}
} // namespace

bool CompareBaseObjects(void* lhs, void* rhs)
{
    const bool lhsAlive = IsWrapperAlive(lhs);
    const bool rhsAlive = IsWrapperAlive(rhs);
    if (!lhsAlive || !rhsAlive)
        return lhsAlive == rhsAlive;
    const ScriptingHooks& hooks = GetScriptingHooks();
    // Both sides got here through their cached pointers alone, so the wrapper's own address is the
    // identity left to compare.
    if (hooks.getInstanceIDFromWrapper == nullptr)
        return lhs == rhs;
    return hooks.getInstanceIDFromWrapper(lhs) == hooks.getInstanceIDFromWrapper(rhs);
}
