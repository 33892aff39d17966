#include "managed/engine/Rigidbody.h"

namespace ZozezEngine
{
Vector3 Rigidbody::get_velocity()
{
    Vector3 value{};
    INTERNAL_get_velocity(value);
    return value;
}

void Rigidbody::set_velocity(Vector3 value)
{
    INTERNAL_set_velocity(value);
}

void Rigidbody::INTERNAL_get_velocity(Vector3& value)
{
    using Fn = void (*)(Rigidbody*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_get_velocity(ZozezEngine.Vector3&)")(this, &value);
}

void Rigidbody::INTERNAL_set_velocity(Vector3& value)
{
    using Fn = void (*)(Rigidbody*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_set_velocity(ZozezEngine.Vector3&)")(this, &value);
}

float Rigidbody::get_drag()
{
    using Fn = float (*)(Rigidbody*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::get_drag()")(this);
}

void Rigidbody::set_drag(float value)
{
    using Fn = void (*)(Rigidbody*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_drag(System.Single)")(this, value);
}

void Rigidbody::set_angularDrag(float value)
{
    using Fn = void (*)(Rigidbody*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_angularDrag(System.Single)")(this, value);
}

float Rigidbody::get_mass()
{
    using Fn = float (*)(Rigidbody*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::get_mass()")(this);
}

void Rigidbody::set_mass(float value)
{
    using Fn = void (*)(Rigidbody*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_mass(System.Single)")(this, value);
}

void Rigidbody::set_useGravity(bool value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_useGravity(System.Boolean)")(this, value ? 1 : 0);
}

bool Rigidbody::get_isKinematic()
{
    using Fn = bool (*)(Rigidbody*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::get_isKinematic()")(this);
}

void Rigidbody::set_isKinematic(bool value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_isKinematic(System.Boolean)")(this, value ? 1 : 0);
}

RigidbodyConstraints Rigidbody::get_constraints()
{
    using Fn = int32_t (*)(Rigidbody*);
    return static_cast<RigidbodyConstraints>(ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::get_constraints()")(this));
}

void Rigidbody::set_constraints(RigidbodyConstraints value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_constraints(ZozezEngine.RigidbodyConstraints)")
    (this, static_cast<int32_t>(value));
}

void Rigidbody::set_collisionDetectionMode(CollisionDetectionMode value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_collisionDetectionMode(ZozezEngine.CollisionDetectionMode)")
    (this, static_cast<int32_t>(value));
}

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
    using Fn = void (*)(Rigidbody*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_get_position(ZozezEngine.Vector3&)")(this, &value);
}

void Rigidbody::INTERNAL_set_position(Vector3& value)
{
    using Fn = void (*)(Rigidbody*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_set_position(ZozezEngine.Vector3&)")(this, &value);
}

void Rigidbody::set_interpolation(RigidbodyInterpolation value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_interpolation(ZozezEngine.RigidbodyInterpolation)")
    (this, static_cast<int32_t>(value));
}

void Rigidbody::set_detectCollisions(bool value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_detectCollisions(System.Boolean)")(this, value ? 1 : 0);
}

int32_t Rigidbody::get_solverIterationCount()
{
    using Fn = int32_t (*)(Rigidbody*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::get_solverIterationCount()")(this);
}

void Rigidbody::set_solverIterationCount(int32_t value)
{
    using Fn = void (*)(Rigidbody*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::set_solverIterationCount(System.Int32)")(this, value);
}

void Rigidbody::INTERNAL_CALL_AddForce(Rigidbody* self, Vector3& force, ForceMode mode)
{
    using Fn = void (*)(Rigidbody*, Vector3*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_CALL_AddForce(ZozezEngine.Rigidbody,ZozezEngine.Vector3&,"
                       "ZozezEngine.ForceMode)")
    (self, &force, static_cast<int32_t>(mode));
}

void Rigidbody::INTERNAL_CALL_AddTorque(Rigidbody* self, Vector3& torque, ForceMode mode)
{
    using Fn = void (*)(Rigidbody*, Vector3*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_CALL_AddTorque(ZozezEngine.Rigidbody,ZozezEngine.Vector3&,"
                       "ZozezEngine.ForceMode)")
    (self, &torque, static_cast<int32_t>(mode));
}

void Rigidbody::INTERNAL_CALL_AddForceAtPosition(Rigidbody* self, Vector3& force, Vector3& position, ForceMode mode)
{
    using Fn = void (*)(Rigidbody*, Vector3*, Vector3*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_CALL_AddForceAtPosition(ZozezEngine.Rigidbody,"
                       "ZozezEngine.Vector3&,ZozezEngine.Vector3&,ZozezEngine.ForceMode)")
    (self, &force, &position, static_cast<int32_t>(mode));
}

Vector3 Rigidbody::INTERNAL_CALL_GetPointVelocity(Rigidbody* self, Vector3& worldPoint)
{
    using Fn = Vector3 (*)(Rigidbody*, Vector3*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_CALL_GetPointVelocity(ZozezEngine.Rigidbody,"
                              "ZozezEngine.Vector3&)")(self, &worldPoint);
}

void Rigidbody::INTERNAL_CALL_Sleep(Rigidbody* self)
{
    using Fn = void (*)(Rigidbody*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_CALL_Sleep(ZozezEngine.Rigidbody)")(self);
}

void Rigidbody::INTERNAL_CALL_WakeUp(Rigidbody* self)
{
    using Fn = void (*)(Rigidbody*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Rigidbody::INTERNAL_CALL_WakeUp(ZozezEngine.Rigidbody)")(self);
}
} // namespace ZozezEngine
