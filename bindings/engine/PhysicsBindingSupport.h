#pragma once
// What the physics internal calls share: object references made from managed objects,
// the script classes of hits and colliders, and the conversion of native hit lists and
// collider lists into managed arrays. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>
#include <vector>

class Collider;
struct RaycastHit;

// A reference to the engine object a managed object stands for; null for null (no exception).
template <class T> PPtr<T> ScriptingObjectToPPtr(ScriptingObjectPtr object)
{
    PPtr<T> reference;
    reference.SetInstanceID(GetInstanceIDFromScriptingWrapper(object));
    return reference;
}

// A common class of the script manager by its table member (raises ZozezException when the
// script manager or the class is missing, so no call writes into a wrong array).
ScriptingClassPtr RequireRaycastHitClass();
ScriptingClassPtr RequireRaycastHit2DClass();
// The script class registered for the native collider class (class ID 56).
ScriptingClassPtr RequireColliderScriptClass();

// A new RaycastHit array of the records in order, each collider word replaced by its
// collider's managed object (null stays null).
ScriptingArrayPtr ConvertRaycastHitsToScripting(const std::vector<RaycastHit>& hits);
// A new Collider array of the colliders' managed objects in order.
ScriptingArrayPtr ConvertCollidersToScripting(const std::vector<Collider*>& colliders);
