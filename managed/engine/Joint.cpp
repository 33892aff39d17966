/*
 * Carries joint properties between scripts and the engine's joint, keeping no copy on this side.
 * Floats, flags, enums and the body pointer go straight to a function in Calls together with this.
 * Vectors and joint records take one more step: the public getter has its INTERNAL_ partner fill a
 * local by address and returns the copy, while the public setter hands its by-value parameter to
 * its partner. Nothing here tests this or range-checks a value, so both reach the engine as the
 * caller gave them.
 */
#include "managed/engine/Joint.h"

#include "managed/engine/calls/JointCalls.h"


namespace ZozezEngine
{

// ---- Joint -------------------------------------------------------------------------------

Rigidbody* Joint::get_connectedBody()
{
    return Calls::Joint_get_connectedBody(this);
}

void Joint::set_connectedBody(Rigidbody* value)
{
    // Null goes through untested because it is a meaningful setting, not a missing argument.
    Calls::Joint_set_connectedBody(this, value);
}

Vector3 Joint::get_axis()
{
    // The engine writes into this local, so the caller receives a copy with no tie to the joint;
    // the other vector and record getters work the same way.
    Vector3 value{};
    INTERNAL_get_axis(value);
    return value;
}

void Joint::INTERNAL_get_axis(Vector3& value)
{
    Calls::Joint_INTERNAL_get_axis(this, &value);
}

void Joint::set_axis(Vector3 value)
{
    INTERNAL_set_axis(value);
}

// The reference is not const, so a temporary cannot bind to it. set_axis can pass its parameter
// because that is a named copy, and a write through the pointer would not reach the script's own
// vector.
void Joint::INTERNAL_set_axis(Vector3& value)
{
    Calls::Joint_INTERNAL_set_axis(this, &value);
}

Vector3 Joint::get_anchor()
{
    Vector3 value{};
    INTERNAL_get_anchor(value);
    return value;
}

void Joint::INTERNAL_get_anchor(Vector3& value)
{
    Calls::Joint_INTERNAL_get_anchor(this, &value);
}

void Joint::set_anchor(Vector3 value)
{
    INTERNAL_set_anchor(value);
}

void Joint::INTERNAL_set_anchor(Vector3& value)
{
    Calls::Joint_INTERNAL_set_anchor(this, &value);
}

Vector3 Joint::get_connectedAnchor()
{
    Vector3 value{};
    INTERNAL_get_connectedAnchor(value);
    return value;
}

void Joint::INTERNAL_get_connectedAnchor(Vector3& value)
{
    Calls::Joint_INTERNAL_get_connectedAnchor(this, &value);
}

void Joint::set_connectedAnchor(Vector3 value)
{
    INTERNAL_set_connectedAnchor(value);
}

void Joint::INTERNAL_set_connectedAnchor(Vector3& value)
{
    Calls::Joint_INTERNAL_set_connectedAnchor(this, &value);
}

bool Joint::get_autoConfigureConnectedAnchor()
{
    return Calls::Joint_get_autoConfigureConnectedAnchor(this);
}

void Joint::set_autoConfigureConnectedAnchor(bool value)
{
    // The call takes the flag as a number, so the bool is turned into exactly 1 or 0; the other
    // flag setters do the same.
    Calls::Joint_set_autoConfigureConnectedAnchor(this, value ? 1 : 0);
}

float Joint::get_breakForce()
{
    return Calls::Joint_get_breakForce(this);
}

void Joint::set_breakForce(float value)
{
    // Not limited to finite numbers, since +infinity has to get through to make the joint
    // unbreakable again.
    Calls::Joint_set_breakForce(this, value);
}

float Joint::get_breakTorque()
{
    return Calls::Joint_get_breakTorque(this);
}

void Joint::set_breakTorque(float value)
{
    Calls::Joint_set_breakTorque(this, value);
}

bool Joint::get_enableCollision()
{
    return Calls::Joint_get_enableCollision(this);
}

void Joint::set_enableCollision(bool value)
{
    Calls::Joint_set_enableCollision(this, value ? 1 : 0);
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
    // One call fills velocity, force and free spin together, so the three come from the same read.
    Calls::HingeJoint_INTERNAL_get_motor(this, &value);
}

void HingeJoint::set_motor(JointMotor value)
{
    INTERNAL_set_motor(value);
}

void HingeJoint::INTERNAL_set_motor(JointMotor& value)
{
    Calls::HingeJoint_INTERNAL_set_motor(this, &value);
}

JointLimits HingeJoint::get_limits()
{
    JointLimits value{};
    INTERNAL_get_limits(value);
    return value;
}

void HingeJoint::INTERNAL_get_limits(JointLimits& value)
{
    // The record crosses as raw bytes in declaration order, min at offset 0 and max at offset 12,
    // so reordering the fields of JointLimits would mix up the values even though its size stayed
    // 24.
    Calls::HingeJoint_INTERNAL_get_limits(this, &value);
}

// Replaces all six numbers at once. To move only the upper stop of a hinge limited to -30 and 90,
// read get_limits, call set_max(45) on the copy and pass it here; -30 and the bounce and hardness
// values then go back unchanged. A record built from scratch would overwrite them too.
void HingeJoint::set_limits(JointLimits value)
{
    INTERNAL_set_limits(value);
}

void HingeJoint::INTERNAL_set_limits(JointLimits& value)
{
    Calls::HingeJoint_INTERNAL_set_limits(this, &value);
}

JointSpring HingeJoint::get_spring()
{
    JointSpring value{};
    INTERNAL_get_spring(value);
    return value;
}

void HingeJoint::INTERNAL_get_spring(JointSpring& value)
{
    Calls::HingeJoint_INTERNAL_get_spring(this, &value);
}

// Takes a record of spring, damper and target angle, unlike SpringJoint::set_spring, which takes a
// single float.
void HingeJoint::set_spring(JointSpring value)
{
    INTERNAL_set_spring(value);
}

void HingeJoint::INTERNAL_set_spring(JointSpring& value)
{
    Calls::HingeJoint_INTERNAL_set_spring(this, &value);
}

bool HingeJoint::get_useMotor()
{
    return Calls::HingeJoint_get_useMotor(this);
}

void HingeJoint::set_useMotor(bool value)
{
    // Flag and motor record travel in separate calls, and this layer does not couple them:
    // set_motor sends no flag, and this sends no motor.
    Calls::HingeJoint_set_useMotor(this, value ? 1 : 0);
}

bool HingeJoint::get_useLimits()
{
    return Calls::HingeJoint_get_useLimits(this);
}

void HingeJoint::set_useLimits(bool value)
{
    Calls::HingeJoint_set_useLimits(this, value ? 1 : 0);
}

bool HingeJoint::get_useSpring()
{
    return Calls::HingeJoint_get_useSpring(this);
}

void HingeJoint::set_useSpring(bool value)
{
    Calls::HingeJoint_set_useSpring(this, value ? 1 : 0);
}

float HingeJoint::get_angle()
{
    // Asked of the engine on each call and not cached, so two reads can differ if the body has
    // turned in between.
    return Calls::HingeJoint_get_angle(this);
}

// ---- SpringJoint -------------------------------------------------------------------------

void SpringJoint::set_spring(float value)
{
    Calls::SpringJoint_set_spring(this, value);
}

float SpringJoint::get_damper()
{
    return Calls::SpringJoint_get_damper(this);
}

void SpringJoint::set_damper(float value)
{
    Calls::SpringJoint_set_damper(this, value);
}

float SpringJoint::get_minDistance()
{
    return Calls::SpringJoint_get_minDistance(this);
}

void SpringJoint::set_minDistance(float value)
{
    // Sent alone, without a comparison with maxDistance; keeping the two in order is up to the
    // caller.
    Calls::SpringJoint_set_minDistance(this, value);
}

float SpringJoint::get_maxDistance()
{
    return Calls::SpringJoint_get_maxDistance(this);
}

void SpringJoint::set_maxDistance(float value)
{
    Calls::SpringJoint_set_maxDistance(this, value);
}

// ---- ConfigurableJoint -------------------------------------------------------------------

void ConfigurableJoint::set_xMotion(ConfigurableJointMotion value)
{
    // The enum crosses as its 32-bit number, so the members of ConfigurableJointMotion have to
    // keep the engine's numbering; a renumbered member would still compile but select another
    // motion. The same holds for the five motion setters below.
    Calls::ConfigurableJoint_set_xMotion(this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_yMotion(ConfigurableJointMotion value)
{
    Calls::ConfigurableJoint_set_yMotion(this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_zMotion(ConfigurableJointMotion value)
{
    Calls::ConfigurableJoint_set_zMotion(this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_angularXMotion(ConfigurableJointMotion value)
{
    Calls::ConfigurableJoint_set_angularXMotion(this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_angularYMotion(ConfigurableJointMotion value)
{
    Calls::ConfigurableJoint_set_angularYMotion(this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_angularZMotion(ConfigurableJointMotion value)
{
    Calls::ConfigurableJoint_set_angularZMotion(this, static_cast<int32_t>(value));
}

SoftJointLimit ConfigurableJoint::get_linearLimit()
{
    SoftJointLimit value{};
    INTERNAL_get_linearLimit(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_linearLimit(SoftJointLimit& value)
{
    Calls::ConfigurableJoint_INTERNAL_get_linearLimit(this, &value);
}

// The limit goes in together with its bounciness, spring and damper, 16 bytes in all, so changing
// one of them means starting from get_linearLimit.
void ConfigurableJoint::set_linearLimit(SoftJointLimit value)
{
    INTERNAL_set_linearLimit(value);
}

void ConfigurableJoint::INTERNAL_set_linearLimit(SoftJointLimit& value)
{
    Calls::ConfigurableJoint_INTERNAL_set_linearLimit(this, &value);
}

SoftJointLimit ConfigurableJoint::get_angularZLimit()
{
    SoftJointLimit value{};
    INTERNAL_get_angularZLimit(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_angularZLimit(SoftJointLimit& value)
{
    Calls::ConfigurableJoint_INTERNAL_get_angularZLimit(this, &value);
}

void ConfigurableJoint::set_angularZLimit(SoftJointLimit value)
{
    INTERNAL_set_angularZLimit(value);
}

void ConfigurableJoint::INTERNAL_set_angularZLimit(SoftJointLimit& value)
{
    // Shares its record type with linearLimit, so the compiler would accept either call here; only
    // the function name decides which limit changes.
    Calls::ConfigurableJoint_INTERNAL_set_angularZLimit(this, &value);
}

void ConfigurableJoint::set_targetPosition(Vector3 value)
{
    INTERNAL_set_targetPosition(value);
}

void ConfigurableJoint::INTERNAL_set_targetPosition(Vector3& value)
{
    Calls::ConfigurableJoint_INTERNAL_set_targetPosition(this, &value);
}

JointDrive ConfigurableJoint::get_xDrive()
{
    JointDrive value{};
    INTERNAL_get_xDrive(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_xDrive(JointDrive& value)
{
    // Fills 16 bytes: the 4-byte drive mode first, then position spring, position damper and
    // maximum force.
    Calls::ConfigurableJoint_INTERNAL_get_xDrive(this, &value);
}

void ConfigurableJoint::set_xDrive(JointDrive value)
{
    INTERNAL_set_xDrive(value);
}

void ConfigurableJoint::INTERNAL_set_xDrive(JointDrive& value)
{
    Calls::ConfigurableJoint_INTERNAL_set_xDrive(this, &value);
}

JointDrive ConfigurableJoint::get_yDrive()
{
    JointDrive value{};
    INTERNAL_get_yDrive(value);
    return value;
}

void ConfigurableJoint::INTERNAL_get_yDrive(JointDrive& value)
{
    Calls::ConfigurableJoint_INTERNAL_get_yDrive(this, &value);
}

void ConfigurableJoint::set_yDrive(JointDrive value)
{
    INTERNAL_set_yDrive(value);
}

void ConfigurableJoint::INTERNAL_set_yDrive(JointDrive& value)
{
    Calls::ConfigurableJoint_INTERNAL_set_yDrive(this, &value);
}

void ConfigurableJoint::set_projectionMode(JointProjectionMode value)
{
    Calls::ConfigurableJoint_set_projectionMode(this, static_cast<int32_t>(value));
}

void ConfigurableJoint::set_projectionDistance(float value)
{
    Calls::ConfigurableJoint_set_projectionDistance(this, value);
}

void ConfigurableJoint::set_configuredInWorldSpace(bool value)
{
    // No comparison with the current setting comes first, so even storing the same value again
    // costs a rebuild of the physics joint.
    Calls::ConfigurableJoint_set_configuredInWorldSpace(this, value ? 1 : 0);
}

} // namespace ZozezEngine
