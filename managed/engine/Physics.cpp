/*
 * Last step of the physics queries before the engine: the functions turn the references they get
 * into pointers for the matching entry in Calls and hand the answer back unchanged. Directions,
 * distances and masks are not checked here.
 */
#include "managed/engine/Physics.h"

#include "managed/engine/Collider.h"
#include "managed/engine/calls/PhysicsCalls.h"

namespace ZozezEngine
{
bool Physics::INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance,
                                             int32_t layerMask)
{
    // hitInfo is still the struct the caller passed in, so the engine's pointer leads straight to
    // it; when called through Internal_Raycast, origin and direction are that function's copies.
    return Calls::Physics_INTERNAL_CALL_Internal_Raycast(&origin, &direction, &hitInfo, distance, layerMask);
}

bool Physics::INTERNAL_CALL_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius, Vector3& direction,
                                                 RaycastHit& hitInfo, float distance, int32_t layerMask)
{
    return Calls::Physics_INTERNAL_CALL_Internal_CapsuleCast(&point1, &point2, radius, &direction, &hitInfo, distance,
                                                             layerMask);
}

Managed::Array<RaycastHit>* Physics::INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance,
                                                              int32_t layerMask)
{
    return Calls::Physics_INTERNAL_CALL_RaycastAll(&origin, &direction, distance, layerMask);
}

Managed::Array<Collider*>* Physics::INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask)
{
    return Calls::Physics_INTERNAL_CALL_OverlapSphere(&position, radius, layerMask);
}

bool Physics::INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask)
{
    return Calls::Physics_INTERNAL_CALL_CheckSphere(&position, radius, layerMask);
}

void Physics::IgnoreCollision(Collider* collider1, Collider* collider2, bool ignore)
{
    // The flag goes over as 1 or 0; both collider pointers pass untested.
    Calls::Physics_IgnoreCollision(collider1, collider2, ignore ? 1 : 0);
}
} // namespace ZozezEngine
