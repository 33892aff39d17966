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

Rigidbody& Body(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Rigidbody>(self);
}

void Rigidbody_CUSTOM_INTERNAL_get_velocity(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Body(self).GetVelocity();
}

void Rigidbody_CUSTOM_INTERNAL_set_velocity(ScriptingObjectPtr self, const Vector3f* value)
{
    Body(self).SetVelocity(*value);
}

float Rigidbody_Get_Custom_PropDrag(ScriptingObjectPtr self)
{
    return Body(self).GetDrag();
}

void Rigidbody_Set_Custom_PropDrag(ScriptingObjectPtr self, float value)
{
    Body(self).SetDrag(value);
}

void Rigidbody_Set_Custom_PropAngularDrag(ScriptingObjectPtr self, float value)
{
    Body(self).SetAngularDrag(value);
}

float Rigidbody_Get_Custom_PropMass(ScriptingObjectPtr self)
{
    return Body(self).GetMass();
}

void Rigidbody_Set_Custom_PropMass(ScriptingObjectPtr self, float value)
{
    Body(self).SetMass(value);
}

void Rigidbody_Set_Custom_PropUseGravity(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetUseGravity(value != 0);
}

bool Rigidbody_Get_Custom_PropIsKinematic(ScriptingObjectPtr self)
{
    return Body(self).GetIsKinematic();
}

void Rigidbody_Set_Custom_PropIsKinematic(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetIsKinematic(value != 0);
}

int32_t Rigidbody_Get_Custom_PropConstraints(ScriptingObjectPtr self)
{
    return Body(self).GetConstraints();
}

void Rigidbody_Set_Custom_PropConstraints(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetConstraints(value);
}

void Rigidbody_Set_Custom_PropCollisionDetectionMode(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetCollisionDetectionMode(value);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_AddForce(ScriptingObjectPtr self, const Vector3f* force, int32_t mode)
{
    Body(self).AddForce(*force, mode);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque(ScriptingObjectPtr self, const Vector3f* torque, int32_t mode)
{
    Body(self).AddTorque(*torque, mode);
}

void Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition(ScriptingObjectPtr self, const Vector3f* force,
                                                       const Vector3f* position, int32_t mode)
{
    Body(self).AddForceAtPosition(*force, *position, mode);
}

Vector3f Rigidbody_CUSTOM_INTERNAL_CALL_GetPointVelocity(ScriptingObjectPtr self, const Vector3f* worldPoint)
{
    return Body(self).GetPointVelocity(*worldPoint);
}

void Rigidbody_Set_Custom_PropDetectCollisions(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetDetectCollisions(value != 0);
}

void Rigidbody_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Body(self).GetPosition();
}

void Rigidbody_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    Body(self).SetPosition(*value);
}

void Rigidbody_Set_Custom_PropInterpolation(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetInterpolation(static_cast<RigidbodyInterpolation>(value));
}

void Rigidbody_CUSTOM_INTERNAL_CALL_Sleep(ScriptingObjectPtr self)
{
    Body(self).Sleep();
}

void Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp(ScriptingObjectPtr self)
{
    Body(self).WakeUp();
}

int32_t Rigidbody_Get_Custom_PropSolverIterationCount(ScriptingObjectPtr self)
{
    return Body(self).GetSolverIterationCount();
}

void Rigidbody_Set_Custom_PropSolverIterationCount(ScriptingObjectPtr self, int32_t value)
{
    Body(self).SetSolverIterationCount(value);
}
} // namespace

#define ZZ_PHYSICS_INTERNAL_CALLS(X)                                                                                   \
    X("ZozezEngine.Physics::INTERNAL_CALL_Internal_Raycast", Physics_CUSTOM_INTERNAL_CALL_Internal_Raycast)            \
    X("ZozezEngine.Physics::INTERNAL_CALL_Internal_CapsuleCast", Physics_CUSTOM_INTERNAL_CALL_Internal_CapsuleCast)    \
    X("ZozezEngine.Physics::INTERNAL_CALL_RaycastAll", Physics_CUSTOM_INTERNAL_CALL_RaycastAll)                        \
    X("ZozezEngine.Physics::INTERNAL_CALL_OverlapSphere", Physics_CUSTOM_INTERNAL_CALL_OverlapSphere)                  \
    X("ZozezEngine.Physics::INTERNAL_CALL_CheckSphere", Physics_CUSTOM_INTERNAL_CALL_CheckSphere)                      \
    X("ZozezEngine.Physics::IgnoreCollision", Physics_CUSTOM_IgnoreCollision)                                          \
    X("ZozezEngine.Rigidbody::INTERNAL_get_velocity", Rigidbody_CUSTOM_INTERNAL_get_velocity)                          \
    X("ZozezEngine.Rigidbody::INTERNAL_set_velocity", Rigidbody_CUSTOM_INTERNAL_set_velocity)                          \
    X("ZozezEngine.Rigidbody::get_drag", Rigidbody_Get_Custom_PropDrag)                                                \
    X("ZozezEngine.Rigidbody::set_drag", Rigidbody_Set_Custom_PropDrag)                                                \
    X("ZozezEngine.Rigidbody::set_angularDrag", Rigidbody_Set_Custom_PropAngularDrag)                                  \
    X("ZozezEngine.Rigidbody::get_mass", Rigidbody_Get_Custom_PropMass)                                                \
    X("ZozezEngine.Rigidbody::set_mass", Rigidbody_Set_Custom_PropMass)                                                \
    X("ZozezEngine.Rigidbody::set_useGravity", Rigidbody_Set_Custom_PropUseGravity)                                    \
    X("ZozezEngine.Rigidbody::get_isKinematic", Rigidbody_Get_Custom_PropIsKinematic)                                  \
    X("ZozezEngine.Rigidbody::set_isKinematic", Rigidbody_Set_Custom_PropIsKinematic)                                  \
    X("ZozezEngine.Rigidbody::get_constraints", Rigidbody_Get_Custom_PropConstraints)                                  \
    X("ZozezEngine.Rigidbody::set_constraints", Rigidbody_Set_Custom_PropConstraints)                                  \
    X("ZozezEngine.Rigidbody::set_collisionDetectionMode", Rigidbody_Set_Custom_PropCollisionDetectionMode)            \
    X("ZozezEngine.Rigidbody::INTERNAL_CALL_AddForce", Rigidbody_CUSTOM_INTERNAL_CALL_AddForce)                        \
    X("ZozezEngine.Rigidbody::INTERNAL_CALL_AddTorque", Rigidbody_CUSTOM_INTERNAL_CALL_AddTorque)                      \
    X("ZozezEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition", Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition)    \
    X("ZozezEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity", Rigidbody_CUSTOM_INTERNAL_CALL_GetPointVelocity)        \
    X("ZozezEngine.Rigidbody::set_detectCollisions", Rigidbody_Set_Custom_PropDetectCollisions)                        \
    X("ZozezEngine.Rigidbody::INTERNAL_get_position", Rigidbody_CUSTOM_INTERNAL_get_position)                          \
    X("ZozezEngine.Rigidbody::INTERNAL_set_position", Rigidbody_CUSTOM_INTERNAL_set_position)                          \
    X("ZozezEngine.Rigidbody::set_interpolation", Rigidbody_Set_Custom_PropInterpolation)                              \
    X("ZozezEngine.Rigidbody::INTERNAL_CALL_Sleep", Rigidbody_CUSTOM_INTERNAL_CALL_Sleep)                              \
    X("ZozezEngine.Rigidbody::INTERNAL_CALL_WakeUp", Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp)                            \
    X("ZozezEngine.Rigidbody::get_solverIterationCount", Rigidbody_Get_Custom_PropSolverIterationCount)                \
    X("ZozezEngine.Rigidbody::set_solverIterationCount", Rigidbody_Set_Custom_PropSolverIterationCount)
ZZ_INTERNAL_CALL_AREA(Physics, ZZ_PHYSICS_INTERNAL_CALLS)
