/*
 * Looks up the script classes that physics results need and turns native hit and collider lists
 * into managed arrays. Each conversion obtains its class first, which raises if it is missing,
 * then allocates an array of the list's length and fills it in order, so an empty list gives an
 * empty array. Hits are structures copied byte for byte with their collider word exchanged, while
 * colliders are stored as plain object references.
 */
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"

#include <cstring>

namespace
{
// The member pointer selects the entry of the common class table, so one lookup serves both hit
// classes. The name argument is used as the complete exception message.
ScriptingClassPtr RequireClass(ScriptingClassPtr CommonScriptingClasses::*member, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    if (klass == nullptr)
        RaiseZozezException(name);
    return klass;
}
} // namespace

ScriptingClassPtr RequireRaycastHitClass()
{
    return RequireClass(&CommonScriptingClasses::raycastHit, "Class ZozezEngine.RaycastHit is missing");
}

ScriptingClassPtr RequireRaycastHit2DClass()
{
    return RequireClass(&CommonScriptingClasses::raycastHit2D, "Class ZozezEngine.RaycastHit2D is missing");
}

ScriptingClassPtr RequireColliderScriptClass()
{
    MonoManager* manager = GetMonoManagerPtr();
    // This class is found by native class ID, not in the common class table, so RequireClass
    // cannot be used for it.
    ScriptingClassPtr klass = manager != nullptr ? manager->GetScriptingClassForClassID(kClassIDCollider) : nullptr;
    if (klass == nullptr)
        RaiseZozezException("Class ZozezEngine.Collider is missing");
    return klass;
}

ScriptingArrayPtr ConvertRaycastHitsToScripting(const std::vector<RaycastHit>& hits)
{
    ScriptingClassPtr hitClass = RequireRaycastHitClass();
    const int32_t count = static_cast<int32_t>(hits.size());
    ScriptingArrayPtr array = scripting_array_new(hitClass, count);
    // The byte copy below is right only if the managed structure is exactly as large as the native
    // one.
    ZZ_ASSERT(scripting_class_array_element_size(hitClass) == sizeof(RaycastHit));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* element = static_cast<RaycastHit*>(scripting_array_element_ptr(array, i, sizeof(RaycastHit)));
        std::memcpy(static_cast<void*>(element), &hits[static_cast<size_t>(i)], sizeof(RaycastHit));
        // The collider is read from the native list, which still holds the native pointer, and its
        // wrapper then overwrites the copied word in the element.
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(hits[static_cast<size_t>(i)].collider);
        std::memcpy(static_cast<void*>(&element->collider), &wrapper, sizeof(wrapper));
    }
    return array;
}

ScriptingArrayPtr ConvertCollidersToScripting(const std::vector<Collider*>& colliders)
{
    const int32_t count = static_cast<int32_t>(colliders.size());
    ScriptingArrayPtr array = scripting_array_new(RequireColliderScriptClass(), count);
    // The elements are object references, so they are stored through the runtime's setter and not
    // by copying bytes.
    for (int32_t i = 0; i < count; ++i)
        scripting_array_set_ref(array, i, ScriptingWrapperFor(colliders[static_cast<size_t>(i)]));
    return array;
}
