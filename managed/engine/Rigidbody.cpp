/*
 * Implements the body's members as single calls into the physics engine, with no state kept on the
 * managed side. Vector properties take two steps: the public accessor works by value and hands its
 * local to an INTERNAL_ method, which passes the address to the engine. Scalars go directly, bools
 * as 1 or 0 and enums as int32_t. The static INTERNAL_CALL_ functions take the body as an explicit
 * self and serve the inline methods of the header.
 */
#include "managed/engine/Rigidbody.h"

#include "managed/engine/calls/PhysicsCalls.h"

namespace ZozezEngine
{
// The engine writes the result through the reference into the local, which is then returned by
// value.
Vector3 Rigidbody::get_velocity()
{
    // Value-initialised, so the variable has a defined content before the engine fills it.
    Vector3 value{};
    INTERNAL_get_velocity(value);
    return value;
}

// The by-value parameter is a named local, so it can bind to the non-const reference; the caller's
// vector is never touched.
void Rigidbody::set_velocity(Vector3 value)
{
    INTERNAL_set_velocity(value);
}

void Rigidbody::INTERNAL_get_velocity(Vector3& value)
{
    Calls::Rigidbody_INTERNAL_get_velocity(this, &value);
}

void Rigidbody::INTERNAL_set_velocity(Vector3& value)
{
    Calls::Rigidbody_INTERNAL_set_velocity(this, &value);
}

float Rigidbody::get_drag()
{
    return Calls::Rigidbody_get_drag(this);
}

void Rigidbody::set_drag(float value)
{
    Calls::Rigidbody_set_drag(this, value);
}

void Rigidbody::set_angularDrag(float value)
{
    Calls::Rigidbody_set_angularDrag(this, value);
}

float Rigidbody::get_mass()
{
    return Calls::Rigidbody_get_mass(this);
}

void Rigidbody::set_mass(float value)
{
    Calls::Rigidbody_set_mass(this, value);
}

// Sends exactly 1 or 0, whatever integer type the engine call expects.
void Rigidbody::set_useGravity(bool value)
{
    Calls::Rigidbody_set_useGravity(this, value ? 1 : 0);
}

bool Rigidbody::get_isKinematic()
{
    return Calls::Rigidbody_get_isKinematic(this);
}

void Rigidbody::set_isKinematic(bool value)
{
    Calls::Rigidbody_set_isKinematic(this, value ? 1 : 0);
}

// The engine returns the constraints as a number; the cast does no range check, and
// set_constraints makes the opposite conversion.
RigidbodyConstraints Rigidbody::get_constraints()
{
    return static_cast<RigidbodyConstraints>(Calls::Rigidbody_get_constraints(this));
}

void Rigidbody::set_constraints(RigidbodyConstraints value)
{
    Calls::Rigidbody_set_constraints(this, static_cast<int32_t>(value));
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode value)
{
    Calls::Rigidbody_set_collisionDetectionMode(this, static_cast<int32_t>(value));
}

// Same out-parameter route as get_velocity; each read asks the engine again.
Vector3 Rigidbody::get_position()
{
    Vector3 value{};
    INTERNAL_get_position(value);
    return value;
}

void Rigidbody::set_position(Vector3 value)
{
    INTERNAL_set_position(value);
}

void Rigidbody::INTERNAL_get_position(Vector3& value)
{
    Calls::Rigidbody_INTERNAL_get_position(this, &value);
}

void Rigidbody::INTERNAL_set_position(Vector3& value)
{
    Calls::Rigidbody_INTERNAL_set_position(this, &value);
}

void Rigidbody::set_interpolation(RigidbodyInterpolation value)
{
    Calls::Rigidbody_set_interpolation(this, static_cast<int32_t>(value));
}

void Rigidbody::set_detectCollisions(bool value)
{
    Calls::Rigidbody_set_detectCollisions(this, value ? 1 : 0);
}

int32_t Rigidbody::get_solverIterationCount()
{
    return Calls::Rigidbody_get_solverIterationCount(this);
}

void Rigidbody::set_solverIterationCount(int32_t value)
{
    Calls::Rigidbody_set_solverIterationCount(this, value);
}

// Here self is passed on without a check, so a null body reaches the engine call, which is where
// the exception is raised.
void Rigidbody::INTERNAL_CALL_AddForce(Rigidbody* self, Vector3& force, ForceMode mode)
{
    Calls::Rigidbody_INTERNAL_CALL_AddForce(self, &force, static_cast<int32_t>(mode));
}

void Rigidbody::INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3& torque, ForceMode mode)
{
    Calls::Rigidbody_INTERNAL_CALL_AddTorque(self, &torque, static_cast<int32_t>(mode));
}

// Force and position are both Vector3 references, so swapping them would still compile; force
// comes first.
void Rigidbody::INTERNAL_CALL_AddForceAtPosition(Rigidbody* self, Vector3& force, Vector3& position, ForceMode mode)
{
    Calls::Rigidbody_INTERNAL_CALL_AddForceAtPosition(self, &force, &position, static_cast<int32_t>(mode));
}

// Unlike the velocity and position getters, this engine call returns the vector itself and needs
// no out-parameter.
Vector3 Rigidbody::INTERNAL_CALL_GetPointVelocity(Rigidbody* self, Vector3& worldPoint)
{
    return Calls::Rigidbody_INTERNAL_CALL_GetPointVelocity(self, &worldPoint);
}

void Rigidbody::INTERNAL_CALL_Sleep(Rigidbody* self)
{
    Calls::Rigidbody_INTERNAL_CALL_Sleep(self);
}

void Rigidbody::INTERNAL_CALL_WakeUp(Rigidbody* self)
{
    Calls::Rigidbody_INTERNAL_CALL_WakeUp(self);
}
} // namespace ZozezEngine
