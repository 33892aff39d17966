/*
 * Gives scripts a base joint and four kinds built on it, none of which declares a field: the
 * settings live in the engine. Vector and record properties come in two layers, a by-value pair
 * for callers and an INTERNAL_ form that takes a reference and makes the engine call. The kinds
 * inherit the connected body, axis, anchors, break limits and collision flag, and add only what is
 * special to them. Some settings can be written but not read back.
 */
#pragma once
// ZozezEngine.Joint and its kinds (hinge, spring, fixed, configurable): the connection of a
// rigid body to another body or to the world, with break force and torque (+infinity, the
// default, is unbreakable). Every member forwards to its internal call; a null or destroyed
// joint raises NullReferenceException from the engine. Structure getters return copies:
// changing one changes nothing until it is assigned back. Main thread.

#include "managed/engine/Component.h"
#include "managed/engine/JointValues.h"

namespace ZozezEngine
{
// Joint's signatures use only pointers to this class, so the declaration is enough here; the full
// type follows from the include at the end, once the joint classes are complete.
class Rigidbody;

// Settings common to all kinds. None of the classes below redeclares them, so a Joint pointer is
// enough to use them whatever the kind.
class Joint : public Component
{
    ZZ_CLASS(Joint, Component);

public:
    // Null connects to the world.
    Rigidbody* get_connectedBody();
    // A name declared once in its class needs only the plain macro; overloads such as
    // Input::GetKeyUp use ZZ_METHOD_SIG with the signature to tell them apart.
    ZZ_METHOD(get_connectedBody);
    void set_connectedBody(Rigidbody* value);
    ZZ_METHOD(set_connectedBody);
    Vector3 get_axis();
    ZZ_METHOD(get_axis);
    void set_axis(Vector3 value);
    ZZ_METHOD(set_axis);
    // Fills value instead of returning it, matching the pointer the engine call expects; get_axis
    // wraps it for callers who want a result.
    void INTERNAL_get_axis(Vector3& value);
    ZZ_METHOD(INTERNAL_get_axis);
    void INTERNAL_set_axis(Vector3& value);
    ZZ_METHOD(INTERNAL_set_axis);
    Vector3 get_anchor();
    ZZ_METHOD(get_anchor);
    void set_anchor(Vector3 value);
    ZZ_METHOD(set_anchor);
    void INTERNAL_get_anchor(Vector3& value);
    ZZ_METHOD(INTERNAL_get_anchor);
    void INTERNAL_set_anchor(Vector3& value);
    ZZ_METHOD(INTERNAL_set_anchor);
    Vector3 get_connectedAnchor();
    ZZ_METHOD(get_connectedAnchor);
    void set_connectedAnchor(Vector3 value);
    ZZ_METHOD(set_connectedAnchor);
    void INTERNAL_get_connectedAnchor(Vector3& value);
    ZZ_METHOD(INTERNAL_get_connectedAnchor);
    void INTERNAL_set_connectedAnchor(Vector3& value);
    ZZ_METHOD(INTERNAL_set_connectedAnchor);
    bool get_autoConfigureConnectedAnchor();
    ZZ_METHOD(get_autoConfigureConnectedAnchor);
    void set_autoConfigureConnectedAnchor(bool value);
    ZZ_METHOD(set_autoConfigureConnectedAnchor);
    float get_breakForce();
    ZZ_METHOD(get_breakForce);
    // A finite force lets the joint break, and +infinity takes that away again. Torque has its own
    // threshold, so making a joint unbreakable means setting both.
    void set_breakForce(float value);
    ZZ_METHOD(set_breakForce);
    float get_breakTorque();
    ZZ_METHOD(get_breakTorque);
    void set_breakTorque(float value);
    ZZ_METHOD(set_breakTorque);
    bool get_enableCollision();
    ZZ_METHOD(get_enableCollision);
    void set_enableCollision(bool value);
    ZZ_METHOD(set_enableCollision);
};

// Motor, limits and spring each consist of a record and a use flag, set through separate calls.
class HingeJoint : public Joint
{
    ZZ_CLASS(HingeJoint, Joint);

public:
    JointMotor get_motor();
    ZZ_METHOD(get_motor);
    // Takes the whole motor. To change only the force, call set_force on the copy from get_motor
    // and pass that copy back; editing the copy alone does not affect the hinge.
    void set_motor(JointMotor value);
    ZZ_METHOD(set_motor);
    void INTERNAL_get_motor(JointMotor& value);
    ZZ_METHOD(INTERNAL_get_motor);
    void INTERNAL_set_motor(JointMotor& value);
    ZZ_METHOD(INTERNAL_set_motor);
    JointLimits get_limits();
    ZZ_METHOD(get_limits);
    void set_limits(JointLimits value);
    ZZ_METHOD(set_limits);
    void INTERNAL_get_limits(JointLimits& value);
    ZZ_METHOD(INTERNAL_get_limits);
    void INTERNAL_set_limits(JointLimits& value);
    ZZ_METHOD(INTERNAL_set_limits);
    JointSpring get_spring();
    ZZ_METHOD(get_spring);
    void set_spring(JointSpring value);
    ZZ_METHOD(set_spring);
    void INTERNAL_get_spring(JointSpring& value);
    ZZ_METHOD(INTERNAL_get_spring);
    void INTERNAL_set_spring(JointSpring& value);
    ZZ_METHOD(INTERNAL_set_spring);
    bool get_useMotor();
    ZZ_METHOD(get_useMotor);
    void set_useMotor(bool value);
    ZZ_METHOD(set_useMotor);
    bool get_useLimits();
    ZZ_METHOD(get_useLimits);
    void set_useLimits(bool value);
    ZZ_METHOD(set_useLimits);
    bool get_useSpring();
    ZZ_METHOD(get_useSpring);
    void set_useSpring(bool value);
    ZZ_METHOD(set_useSpring);
    // Degrees; 0 while the joint has no physics joint (inactive game object).
    float get_angle();
    ZZ_METHOD(get_angle);
};

// The spring strength can be set but not read here, whereas the damper and both distances have
// getters as well.
class SpringJoint : public Joint
{
    ZZ_CLASS(SpringJoint, Joint);

public:
    void set_spring(float value);
    ZZ_METHOD(set_spring);
    float get_damper();
    ZZ_METHOD(get_damper);
    void set_damper(float value);
    ZZ_METHOD(set_damper);
    float get_minDistance();
    ZZ_METHOD(get_minDistance);
    void set_minDistance(float value);
    ZZ_METHOD(set_minDistance);
    float get_maxDistance();
    ZZ_METHOD(get_maxDistance);
    void set_maxDistance(float value);
    ZZ_METHOD(set_maxDistance);
};

// Holds two bodies together rigidly; everything it has is Joint's.
class FixedJoint : public Joint
{
    ZZ_CLASS(FixedJoint, Joint);
};

// Movement is set per axis, three linear and three angular, each by its own motion setter. Those
// six have no getters here, while the limits and drives can be read, edited and written back.
class ConfigurableJoint : public Joint
{
    ZZ_CLASS(ConfigurableJoint, Joint);

public:
    void set_xMotion(ConfigurableJointMotion value);
    ZZ_METHOD(set_xMotion);
    void set_yMotion(ConfigurableJointMotion value);
    ZZ_METHOD(set_yMotion);
    void set_zMotion(ConfigurableJointMotion value);
    ZZ_METHOD(set_zMotion);
    void set_angularXMotion(ConfigurableJointMotion value);
    ZZ_METHOD(set_angularXMotion);
    void set_angularYMotion(ConfigurableJointMotion value);
    ZZ_METHOD(set_angularYMotion);
    void set_angularZMotion(ConfigurableJointMotion value);
    ZZ_METHOD(set_angularZMotion);
    SoftJointLimit get_linearLimit();
    ZZ_METHOD(get_linearLimit);
    void set_linearLimit(SoftJointLimit value);
    ZZ_METHOD(set_linearLimit);
    void INTERNAL_get_linearLimit(SoftJointLimit& value);
    ZZ_METHOD(INTERNAL_get_linearLimit);
    void INTERNAL_set_linearLimit(SoftJointLimit& value);
    ZZ_METHOD(INTERNAL_set_linearLimit);
    // Of the angular axes only Z has a limit in this class; X and Y offer just their motion
    // setting.
    SoftJointLimit get_angularZLimit();
    ZZ_METHOD(get_angularZLimit);
    void set_angularZLimit(SoftJointLimit value);
    ZZ_METHOD(set_angularZLimit);
    void INTERNAL_get_angularZLimit(SoftJointLimit& value);
    ZZ_METHOD(INTERNAL_get_angularZLimit);
    void INTERNAL_set_angularZLimit(SoftJointLimit& value);
    ZZ_METHOD(INTERNAL_set_angularZLimit);
    // There is no matching getter, so a script that moves the target step by step has to remember
    // the last position itself.
    void set_targetPosition(Vector3 value);
    ZZ_METHOD(set_targetPosition);
    void INTERNAL_set_targetPosition(Vector3& value);
    ZZ_METHOD(INTERNAL_set_targetPosition);
    JointDrive get_xDrive();
    ZZ_METHOD(get_xDrive);
    void set_xDrive(JointDrive value);
    ZZ_METHOD(set_xDrive);
    void INTERNAL_get_xDrive(JointDrive& value);
    ZZ_METHOD(INTERNAL_get_xDrive);
    void INTERNAL_set_xDrive(JointDrive& value);
    ZZ_METHOD(INTERNAL_set_xDrive);
    // Same record type as the x drive but a separate setting, so giving both axes equal drives
    // takes two set calls.
    JointDrive get_yDrive();
    ZZ_METHOD(get_yDrive);
    void set_yDrive(JointDrive value);
    ZZ_METHOD(set_yDrive);
    void INTERNAL_get_yDrive(JointDrive& value);
    ZZ_METHOD(INTERNAL_get_yDrive);
    void INTERNAL_set_yDrive(JointDrive& value);
    ZZ_METHOD(INTERNAL_set_yDrive);
    void set_projectionMode(JointProjectionMode value);
    ZZ_METHOD(set_projectionMode);
    void set_projectionDistance(float value);
    ZZ_METHOD(set_projectionDistance);
    // Re-creates the physics joint on every call.
    void set_configuredInWorldSpace(bool value);
    ZZ_METHOD(set_configuredInWorldSpace);
};
} // namespace ZozezEngine

#include "managed/engine/Rigidbody.h"
