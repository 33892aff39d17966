// Internal calls of ZozezEngine.Physics (scene queries and ignored pairs) and
// ZozezEngine.Rigidbody. Ray and capsule casts normalise their direction here; a direction
// of length 1e-5 or less (or NaN) hits nothing. Hit records are written into the script's
// structure with the engine's layout, the collider word then replaced by the collider's
// managed object. Main thread, between physics steps.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cstring>

namespace
{
constexpr float kMinimumDirectionLength = 0.00001F;

// The unit direction; false for a direction too short (or NaN) to cast.
bool NormalizeCastDirection(const Vector3f& direction, Vector3f& unit)
{
    const float length = Magnitude(direction);
    if (!(length > kMinimumDirectionLength))
        return false;
    unit = direction / length;
    return true;
}

void SetHitCollider(RaycastHit& hit, ScriptingObjectPtr collider)
{
    std::memcpy(static_cast<void*>(&hit.collider), &collider, sizeof(collider));
}

// ---- Physics -------------------------------------------------------------------------

bool Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast(const Vector3f* origin, const Vector3f* direction, RaycastHit* hit,
                                                   float distance, int32_t layerMask)
{
    SetHitCollider(*hit, nullptr);
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !NormalizeCastDirection(*direction, unit))
        return false;
    if (!manager->Raycast(*origin, unit, distance, *hit, static_cast<uint32_t>(layerMask)))
        return false;
    SetHitCollider(*hit, ScriptingWrapperFor(hit->collider));
    return true;
}

bool Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast(const Vector3f* point1, const Vector3f* point2, float radius,
                                                       const Vector3f* direction, RaycastHit* hit, float distance,
                                                       int32_t layerMask)
{
    SetHitCollider(*hit, nullptr);
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !NormalizeCastDirection(*direction, unit))
        return false;
    if (!manager->CapsuleCast(*point1, *point2, radius, unit, distance, *hit, static_cast<uint32_t>(layerMask)))
        return false;
    SetHitCollider(*hit, ScriptingWrapperFor(hit->collider));
    return true;
}

ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_RaycastAll(const Vector3f* origin, const Vector3f* direction,
                                                          float distance, int32_t layerMask)
{
    Vector3f unit;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr || !NormalizeCastDirection(*direction, unit))
        return ConvertRaycastHitsToScripting({});
    // The manager's list is reused by the next query: it is copied into the array here.
    return ConvertRaycastHitsToScripting(
        manager->RaycastAll(*origin, unit, distance, static_cast<uint32_t>(layerMask)));
}

ScriptingArrayPtr Physics_CUSTOM_INTERNAL_CALL_OverlapSphere(const Vector3f* position, float radius, int32_t layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager == nullptr)
        return ConvertCollidersToScripting({});
    return ConvertCollidersToScripting(manager->OverlapSphere(*position, radius, static_cast<uint32_t>(layerMask)));
}

bool Physics_CUSTOM_INTERNAL_CALL_CheckSphere(const Vector3f* position, float radius, int32_t layerMask)
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    return manager != nullptr && manager->CheckSphere(*position, radius, static_cast<uint32_t>(layerMask));
}

void Physics_CUSTOM_IgnoreCollision(ScriptingObjectPtr collider1, ScriptingObjectPtr collider2, int32_t ignore)
{
    Collider& first = ScriptingObjectToNativeChecked<Collider>(collider1);
    Collider& second = ScriptingObjectToNativeChecked<Collider>(collider2);
    if (PhysicsManager* manager = GetPhysicsManagerPtr())
        manager->IgnoreCollision(first, second, ignore != 0);
}

// ---- Rigidbody -----------------------------------------------------------------------

} // namespace

#include "bindings/engine/PhysicsCalls.inc"
