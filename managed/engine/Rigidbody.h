/*
 * Declares the managed face of a physics body, pairing each member with a macro that describes it
 * to the managed side. Property accessors are defined in the source file, while the action methods
 * are inline and pass this to a static INTERNAL_CALL_ function. That function takes vectors by
 * reference and makes the engine call. A change to a signature must therefore be carried through
 * the method, its macro, the static function and the engine call.
 */
#pragma once
// ZozezEngine.Rigidbody: a body simulated by the physics engine. Every member forwards to
// its internal call; a null or destroyed body raises NullReferenceException from the
// engine. Forces given to a kinematic body are dropped. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Component.h"
#include "managed/engine/PhysicsEnums.h"

namespace ZozezEngine
{
class Rigidbody : public Component
{
    ZZ_CLASS(Rigidbody, Component);

public:
    Vector3 get_velocity();
    ZZ_METHOD(get_velocity);
    void set_velocity(Vector3 value);
    ZZ_METHOD(set_velocity);
    // Filled by the engine through the reference; get_velocity wraps it to return by value.
    void INTERNAL_get_velocity(Vector3& value);
    ZZ_METHOD(INTERNAL_get_velocity);
    void INTERNAL_set_velocity(Vector3& value);
    ZZ_METHOD(INTERNAL_set_velocity);
    float get_drag();
    ZZ_METHOD(get_drag);
    void set_drag(float value);
    ZZ_METHOD(set_drag);
    // Write-only here: no getter is declared for angular drag, nor for gravity use, collision
    // detection mode, interpolation or collision detection.
    void set_angularDrag(float value);
    ZZ_METHOD(set_angularDrag);
    float get_mass();
    ZZ_METHOD(get_mass);
    void set_mass(float value);
    ZZ_METHOD(set_mass);
    void set_useGravity(bool value);
    ZZ_METHOD(set_useGravity);
    bool get_isKinematic();
    ZZ_METHOD(get_isKinematic);
    void set_isKinematic(bool value);
    ZZ_METHOD(set_isKinematic);
    RigidbodyConstraints get_constraints();
    ZZ_METHOD(get_constraints);
    void set_constraints(RigidbodyConstraints value);
    ZZ_METHOD(set_constraints);
    void set_collisionDetectionMode(CollisionDetectionMode value);
    ZZ_METHOD(set_collisionDetectionMode);
    Vector3 get_position();
    ZZ_METHOD(get_position);
    void set_position(Vector3 value);
    ZZ_METHOD(set_position);
    void INTERNAL_get_position(Vector3& value);
    ZZ_METHOD(INTERNAL_get_position);
    void INTERNAL_set_position(Vector3& value);
    ZZ_METHOD(INTERNAL_set_position);
    void set_interpolation(RigidbodyInterpolation value);
    ZZ_METHOD(set_interpolation);
    void set_detectCollisions(bool value);
    ZZ_METHOD(set_detectCollisions);
    int32_t get_solverIterationCount();
    ZZ_METHOD(get_solverIterationCount);
    void set_solverIterationCount(int32_t value);
    ZZ_METHOD(set_solverIterationCount);

    // The vector is taken by value, which gives the static function an lvalue to bind its
    // reference to.
    void AddForce(Vector3 force, ForceMode mode) { INTERNAL_CALL_AddForce(this, force, mode); }
    // AddForce is overloaded, so its name alone does not identify one function; the signature form
    // picks the overload.
    ZZ_METHOD_SIG(AddForce, void(Vector3, ForceMode));
    // Index 1 counts from 0: in (Vector3, ForceMode) it is the mode. The text should agree with
    // the mode that the one-argument overload passes.
    ZZ_DEFAULT_VALUE(1, "ForceMode.Force");
    // C++ callers get the default mode through this overload, since the two-argument form has no
    // C++ default argument.
    void AddForce(Vector3 force) { INTERNAL_CALL_AddForce(this, force, ForceMode::Force); }
    ZZ_METHOD_SIG(AddForce, void(Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    // Static, with the body as an ordinary first argument, so the engine call receives it
    // explicitly.
    static void INTERNAL_CALL_AddForce(Rigidbody* self, Vector3& force, ForceMode mode);
    ZZ_METHOD(INTERNAL_CALL_AddForce);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void AddTorque(Vector3 torque, ForceMode mode) { INTERNAL_CALL_AddTorque(this, torque, mode); }
    ZZ_METHOD_SIG(AddTorque, void(Vector3, ForceMode));
    ZZ_DEFAULT_VALUE(1, "ForceMode.Force");
    // Follows the AddForce pattern: same default mode, same route through the static function.
    void AddTorque(Vector3 torque) { INTERNAL_CALL_AddTorque(this, torque, ForceMode::Force); }
    ZZ_METHOD_SIG(AddTorque, void(Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    static void INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3& torque, ForceMode mode);
    ZZ_METHOD(INTERNAL_CALL_AddTorque);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    // There is no shorter overload, so callers must name a mode and the plain ZZ_METHOD is enough.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode)
    {
        INTERNAL_CALL_AddForceAtPosition(this, force, position, mode);
    }
    ZZ_METHOD(AddForceAtPosition);
    static void INTERNAL_CALL_AddForceAtPosition(Rigidbody* self, Vector3& force, Vector3& position, ForceMode mode);
    ZZ_METHOD(INTERNAL_CALL_AddForceAtPosition);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    // The static function only reads the point through its reference to this method's copy, and
    // the result comes back by value.
    Vector3 GetPointVelocity(Vector3 worldPoint) { return INTERNAL_CALL_GetPointVelocity(this, worldPoint); }
    ZZ_METHOD(GetPointVelocity);
    static Vector3 INTERNAL_CALL_GetPointVelocity(Rigidbody* self, Vector3& worldPoint);
    ZZ_METHOD(INTERNAL_CALL_GetPointVelocity);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void Sleep() { INTERNAL_CALL_Sleep(this); }
    ZZ_METHOD(Sleep);
    static void INTERNAL_CALL_Sleep(Rigidbody* self);
    ZZ_METHOD(INTERNAL_CALL_Sleep);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void WakeUp() { INTERNAL_CALL_WakeUp(this); }
    ZZ_METHOD(WakeUp);
    static void INTERNAL_CALL_WakeUp(Rigidbody* self);
    ZZ_METHOD(INTERNAL_CALL_WakeUp);
    ZZ_ATTRIBUTE(WrapperlessIcall);
};
} // namespace ZozezEngine
