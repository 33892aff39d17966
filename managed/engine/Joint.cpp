#include "managed/engine/Joint.h"

#include "Runtime/Physics/JointValues.h"

#include <cstddef>

namespace ZozezEngine
{
// The engine copies these structures as raw bytes.
static_assert(sizeof(JointMotor) == sizeof(::JointMotor) &&
              offsetof(JointMotor, force) == offsetof(::JointMotor, force) &&
              offsetof(JointMotor, freeSpin) == offsetof(::JointMotor, freeSpin));
static_assert(sizeof(JointSpring) == sizeof(::JointSpring) &&
              offsetof(JointSpring, targetPosition) == offsetof(::JointSpring, targetPosition));
static_assert(sizeof(JointLimits) == sizeof(::JointLimits) &&
              offsetof(JointLimits, max) == offsetof(::JointLimits, max) &&
              offsetof(JointLimits, maxHardness) == offsetof(::JointLimits, maxHardness));
static_assert(sizeof(SoftJointLimit) == sizeof(::SoftJointLimit) &&
              offsetof(SoftJointLimit, damper) == offsetof(::SoftJointLimit, damper));
static_assert(sizeof(JointDrive) == sizeof(::JointDrive) &&
              offsetof(JointDrive, maximumForce) == offsetof(::JointDrive, maximumForce));

// ---- Joint -------------------------------------------------------------------------------

Rigidbody* Joint::get_connectedBody()
{
    using Fn = Rigidbody* (*)(Joint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::get_connectedBody()")(this);
}

void Joint::set_connectedBody(Rigidbody* value)
{
    using Fn = void (*)(Joint*, Rigidbody*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::set_connectedBody(ZozezEngine.Rigidbody)")(this, value);
}

Vector3 Joint::get_axis()
{
    Vector3 value{};
    INTERNAL_get_axis(value);
    return value;
}

void Joint::INTERNAL_get_axis(Vector3& value)
{
    using Fn = void (*)(Joint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::INTERNAL_get_axis(ZozezEngine.Vector3&)")(this, &value);
}

void Joint::set_axis(Vector3 value)
{
    INTERNAL_set_axis(value);
}

void Joint::INTERNAL_set_axis(Vector3& value)
{
    using Fn = void (*)(Joint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::INTERNAL_set_axis(ZozezEngine.Vector3&)")(this, &value);
}

Vector3 Joint::get_anchor()
{
    Vector3 value{};
    INTERNAL_get_anchor(value);
    return value;
}

void Joint::INTERNAL_get_anchor(Vector3& value)
{
    using Fn = void (*)(Joint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::INTERNAL_get_anchor(ZozezEngine.Vector3&)")(this, &value);
}

void Joint::set_anchor(Vector3 value)
{
    INTERNAL_set_anchor(value);
}

void Joint::INTERNAL_set_anchor(Vector3& value)
{
    using Fn = void (*)(Joint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::INTERNAL_set_anchor(ZozezEngine.Vector3&)")(this, &value);
}

Vector3 Joint::get_connectedAnchor()
{
    Vector3 value{};
    INTERNAL_get_connectedAnchor(value);
    return value;
}

void Joint::INTERNAL_get_connectedAnchor(Vector3& value)
{
    using Fn = void (*)(Joint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::INTERNAL_get_connectedAnchor(ZozezEngine.Vector3&)")(this, &value);
}

void Joint::set_connectedAnchor(Vector3 value)
{
    INTERNAL_set_connectedAnchor(value);
}

void Joint::INTERNAL_set_connectedAnchor(Vector3& value)
{
    using Fn = void (*)(Joint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::INTERNAL_set_connectedAnchor(ZozezEngine.Vector3&)")(this, &value);
}

bool Joint::get_autoConfigureConnectedAnchor()
{
    using Fn = bool (*)(Joint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::get_autoConfigureConnectedAnchor()")(this);
}

void Joint::set_autoConfigureConnectedAnchor(bool value)
{
    using Fn = void (*)(Joint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::set_autoConfigureConnectedAnchor(System.Boolean)")(this, value ? 1 : 0);
}

float Joint::get_breakForce()
{
    using Fn = float (*)(Joint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::get_breakForce()")(this);
}

void Joint::set_breakForce(float value)
{
    using Fn = void (*)(Joint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::set_breakForce(System.Single)")(this, value);
}

float Joint::get_breakTorque()
{
    using Fn = float (*)(Joint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::get_breakTorque()")(this);
}

void Joint::set_breakTorque(float value)
{
    using Fn = void (*)(Joint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::set_breakTorque(System.Single)")(this, value);
}

bool Joint::get_enableCollision()
{
    using Fn = bool (*)(Joint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::get_enableCollision()")(this);
}

void Joint::set_enableCollision(bool value)
{
    using Fn = void (*)(Joint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Joint::set_enableCollision(System.Boolean)")(this, value ? 1 : 0);
}

// ---- HingeJoint --------------------------------------------------------------------------

JointMotor HingeJoint::get_motor()
{
    JointMotor value{};
    INTERNAL_get_motor(value);
    return value;
}

void HingeJoint::INTERNAL_get_motor(JointMotor& value)
{
    using Fn = void (*)(HingeJoint*, JointMotor*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::INTERNAL_get_motor(ZozezEngine.JointMotor&)")(this, &value);
}

void HingeJoint::set_motor(JointMotor value)
{
    INTERNAL_set_motor(value);
}

void HingeJoint::INTERNAL_set_motor(JointMotor& value)
{
    using Fn = void (*)(HingeJoint*, JointMotor*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::INTERNAL_set_motor(ZozezEngine.JointMotor&)")(this, &value);
}

JointLimits HingeJoint::get_limits()
{
    JointLimits value{};
    INTERNAL_get_limits(value);
    return value;
}

void HingeJoint::INTERNAL_get_limits(JointLimits& value)
{
    using Fn = void (*)(HingeJoint*, JointLimits*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::INTERNAL_get_limits(ZozezEngine.JointLimits&)")(this, &value);
}

void HingeJoint::set_limits(JointLimits value)
{
    INTERNAL_set_limits(value);
}

void HingeJoint::INTERNAL_set_limits(JointLimits& value)
{
    using Fn = void (*)(HingeJoint*, JointLimits*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::INTERNAL_set_limits(ZozezEngine.JointLimits&)")(this, &value);
}

JointSpring HingeJoint::get_spring()
{
    JointSpring value{};
    INTERNAL_get_spring(value);
    return value;
}

void HingeJoint::INTERNAL_get_spring(JointSpring& value)
{
    using Fn = void (*)(HingeJoint*, JointSpring*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::INTERNAL_get_spring(ZozezEngine.JointSpring&)")(this, &value);
}

void HingeJoint::set_spring(JointSpring value)
{
    INTERNAL_set_spring(value);
}

void HingeJoint::INTERNAL_set_spring(JointSpring& value)
{
    using Fn = void (*)(HingeJoint*, JointSpring*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::INTERNAL_set_spring(ZozezEngine.JointSpring&)")(this, &value);
}

bool HingeJoint::get_useMotor()
{
    using Fn = bool (*)(HingeJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::get_useMotor()")(this);
}

void HingeJoint::set_useMotor(bool value)
{
    using Fn = void (*)(HingeJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::set_useMotor(System.Boolean)")(this, value ? 1 : 0);
}

bool HingeJoint::get_useLimits()
{
    using Fn = bool (*)(HingeJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::get_useLimits()")(this);
}

void HingeJoint::set_useLimits(bool value)
{
    using Fn = void (*)(HingeJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::set_useLimits(System.Boolean)")(this, value ? 1 : 0);
}

bool HingeJoint::get_useSpring()
{
    using Fn = bool (*)(HingeJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::get_useSpring()")(this);
}

void HingeJoint::set_useSpring(bool value)
{
    using Fn = void (*)(HingeJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::set_useSpring(System.Boolean)")(this, value ? 1 : 0);
}

float HingeJoint::get_angle()
{
    using Fn = float (*)(HingeJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.HingeJoint::get_angle()")(this);
}

// ---- SpringJoint -------------------------------------------------------------------------

void SpringJoint::set_spring(float value)
{
    using Fn = void (*)(SpringJoint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::set_spring(System.Single)")(this, value);
}

float SpringJoint::get_damper()
{
    using Fn = float (*)(SpringJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::get_damper()")(this);
}

void SpringJoint::set_damper(float value)
{
    using Fn = void (*)(SpringJoint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::set_damper(System.Single)")(this, value);
}

float SpringJoint::get_minDistance()
{
    using Fn = float (*)(SpringJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::get_minDistance()")(this);
}

void SpringJoint::set_minDistance(float value)
{
    using Fn = void (*)(SpringJoint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::set_minDistance(System.Single)")(this, value);
}

float SpringJoint::get_maxDistance()
{
    using Fn = float (*)(SpringJoint*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::get_maxDistance()")(this);
}

void SpringJoint::set_maxDistance(float value)
{
    using Fn = void (*)(SpringJoint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SpringJoint::set_maxDistance(System.Single)")(this, value);
}

// ---- ConfigurableJoint -------------------------------------------------------------------

void ConfigurableJoint::set_xMotion(ConfigurableJointMotion value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_xMotion(ZozezEngine.ConfigurableJointMotion)")
    (this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_yMotion(ConfigurableJointMotion value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_yMotion(ZozezEngine.ConfigurableJointMotion)")
    (this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_zMotion(ConfigurableJointMotion value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_zMotion(ZozezEngine.ConfigurableJointMotion)")
    (this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_angularXMotion(ConfigurableJointMotion value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_angularXMotion(ZozezEngine.ConfigurableJointMotion)")
    (this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_angularYMotion(ConfigurableJointMotion value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_angularYMotion(ZozezEngine.ConfigurableJointMotion)")
    (this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_angularZMotion(ConfigurableJointMotion value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_angularZMotion(ZozezEngine.ConfigurableJointMotion)")
    (this, static_cast<int32_t>(value));
}

SoftJointLimit ConfigurableJoint::get_linearLimit()
{
    SoftJointLimit value{};
    INTERNAL_get_linearLimit(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_linearLimit(SoftJointLimit& value)
{
    using Fn = void (*)(ConfigurableJoint*, SoftJointLimit*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_get_linearLimit(ZozezEngine.SoftJointLimit&)")
    (this, &value);
}

void ConfigurableJoint::set_linearLimit(SoftJointLimit value)
{
    INTERNAL_set_linearLimit(value);
}

void ConfigurableJoint::INTERNAL_set_linearLimit(SoftJointLimit& value)
{
    using Fn = void (*)(ConfigurableJoint*, SoftJointLimit*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_set_linearLimit(ZozezEngine.SoftJointLimit&)")
    (this, &value);
}

SoftJointLimit ConfigurableJoint::get_angularZLimit()
{
    SoftJointLimit value{};
    INTERNAL_get_angularZLimit(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_angularZLimit(SoftJointLimit& value)
{
    using Fn = void (*)(ConfigurableJoint*, SoftJointLimit*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_get_angularZLimit(ZozezEngine.SoftJointLimit&)")
    (this, &value);
}

void ConfigurableJoint::set_angularZLimit(SoftJointLimit value)
{
    INTERNAL_set_angularZLimit(value);
}

void ConfigurableJoint::INTERNAL_set_angularZLimit(SoftJointLimit& value)
{
    using Fn = void (*)(ConfigurableJoint*, SoftJointLimit*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_set_angularZLimit(ZozezEngine.SoftJointLimit&)")
    (this, &value);
}

void ConfigurableJoint::set_targetPosition(Vector3 value)
{
    INTERNAL_set_targetPosition(value);
}

void ConfigurableJoint::INTERNAL_set_targetPosition(Vector3& value)
{
    using Fn = void (*)(ConfigurableJoint*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_set_targetPosition(ZozezEngine.Vector3&)")
    (this, &value);
}

JointDrive ConfigurableJoint::get_xDrive()
{
    JointDrive value{};
    INTERNAL_get_xDrive(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_xDrive(JointDrive& value)
{
    using Fn = void (*)(ConfigurableJoint*, JointDrive*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_get_xDrive(ZozezEngine.JointDrive&)")(this, &value);
}

void ConfigurableJoint::set_xDrive(JointDrive value)
{
    INTERNAL_set_xDrive(value);
}

void ConfigurableJoint::INTERNAL_set_xDrive(JointDrive& value)
{
    using Fn = void (*)(ConfigurableJoint*, JointDrive*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_set_xDrive(ZozezEngine.JointDrive&)")(this, &value);
}

JointDrive ConfigurableJoint::get_yDrive()
{
    JointDrive value{};
    INTERNAL_get_yDrive(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_yDrive(JointDrive& value)
{
    using Fn = void (*)(ConfigurableJoint*, JointDrive*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_get_yDrive(ZozezEngine.JointDrive&)")(this, &value);
}

void ConfigurableJoint::set_yDrive(JointDrive value)
{
    INTERNAL_set_yDrive(value);
}

void ConfigurableJoint::INTERNAL_set_yDrive(JointDrive& value)
{
    using Fn = void (*)(ConfigurableJoint*, JointDrive*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::INTERNAL_set_yDrive(ZozezEngine.JointDrive&)")(this, &value);
}

void ConfigurableJoint::set_projectionMode(JointProjectionMode value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_projectionMode(ZozezEngine.JointProjectionMode)")
    (this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_projectionDistance(float value)
{
    using Fn = void (*)(ConfigurableJoint*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_projectionDistance(System.Single)")(this, value);
}

void ConfigurableJoint::set_configuredInWorldSpace(bool value)
{
    using Fn = void (*)(ConfigurableJoint*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ConfigurableJoint::set_configuredInWorldSpace(System.Boolean)")
    (this, value ? 1 : 0);
}

} // namespace ZozezEngine
