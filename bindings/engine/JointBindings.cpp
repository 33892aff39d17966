// Internal calls of ZozezEngine.Joint, HingeJoint, SpringJoint and ConfigurableJoint. Joint
// structures (motor, spring, limits, soft limit, drive) cross as raw bytes in the engine's
// layouts; angles stay in degrees and break thresholds pass unchanged (+infinity included).
// Main thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/HingeJoint.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SpringJoint.h"

#include <cstdint>
#include <cstring>

namespace
{
using Zozez::ConfigurableJoint;
using Zozez::HingeJoint;
using Zozez::Joint;
using Zozez::SpringJoint;

template <class T> T& Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<T>(self);
}

// ---- Joint ---------------------------------------------------------------------------

ScriptingObjectPtr Joint_Get_Custom_PropConnectedBody(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(Self<Joint>(self).GetConnectedBody());
}

void Joint_Set_Custom_PropConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Joint& joint = Self<Joint>(self);
    joint.SetConnectedBody(ScriptingObjectToPPtr<Rigidbody>(value));
}

void Joint_CUSTOM_INTERNAL_get_axis(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<Joint>(self).GetAxis();
}

void Joint_CUSTOM_INTERNAL_set_axis(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<Joint>(self).SetAxis(*value);
}

void Joint_CUSTOM_INTERNAL_get_anchor(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<Joint>(self).GetAnchor();
}

void Joint_CUSTOM_INTERNAL_set_anchor(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<Joint>(self).SetAnchor(*value);
}

void Joint_CUSTOM_INTERNAL_get_connectedAnchor(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<Joint>(self).GetConnectedAnchor();
}

void Joint_CUSTOM_INTERNAL_set_connectedAnchor(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<Joint>(self).SetConnectedAnchor(*value);
}

bool Joint_Get_Custom_PropAutoConfigureConnectedAnchor(ScriptingObjectPtr self)
{
    return Self<Joint>(self).GetAutoConfigureConnectedAnchor();
}

void Joint_Set_Custom_PropAutoConfigureConnectedAnchor(ScriptingObjectPtr self, int32_t value)
{
    Self<Joint>(self).SetAutoConfigureConnectedAnchor(value != 0);
}

float Joint_Get_Custom_PropBreakForce(ScriptingObjectPtr self)
{
    return Self<Joint>(self).GetBreakForce();
}

void Joint_Set_Custom_PropBreakForce(ScriptingObjectPtr self, float value)
{
    Self<Joint>(self).SetBreakForce(value);
}

float Joint_Get_Custom_PropBreakTorque(ScriptingObjectPtr self)
{
    return Self<Joint>(self).GetBreakTorque();
}

void Joint_Set_Custom_PropBreakTorque(ScriptingObjectPtr self, float value)
{
    Self<Joint>(self).SetBreakTorque(value);
}

bool Joint_Get_Custom_PropEnableCollision(ScriptingObjectPtr self)
{
    return Self<Joint>(self).GetEnableCollision();
}

void Joint_Set_Custom_PropEnableCollision(ScriptingObjectPtr self, int32_t value)
{
    Self<Joint>(self).SetEnableCollision(value != 0);
}

// ---- HingeJoint ----------------------------------------------------------------------

void HingeJoint_CUSTOM_INTERNAL_get_motor(ScriptingObjectPtr self, JointMotor* value)
{
    *value = Self<HingeJoint>(self).GetMotor();
}

// The script's free-spin flag is one byte in the first byte of its word; the engine's is
// the whole word, so only that byte decides.
void HingeJoint_CUSTOM_INTERNAL_set_motor(ScriptingObjectPtr self, const JointMotor* value)
{
    HingeJoint& joint = Self<HingeJoint>(self);
    JointMotor local;
    std::memcpy(&local, value, sizeof(local));
    uint8_t freeSpin = 0;
    std::memcpy(&freeSpin, &value->freeSpin, 1);
    local.freeSpin = freeSpin != 0 ? 1 : 0;
    joint.SetMotor(local);
}

void HingeJoint_CUSTOM_INTERNAL_get_limits(ScriptingObjectPtr self, JointLimits* value)
{
    *value = Self<HingeJoint>(self).GetLimits();
}

void HingeJoint_CUSTOM_INTERNAL_set_limits(ScriptingObjectPtr self, const JointLimits* value)
{
    HingeJoint& joint = Self<HingeJoint>(self);
    JointLimits local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetLimits(local);
}

void HingeJoint_CUSTOM_INTERNAL_get_spring(ScriptingObjectPtr self, JointSpring* value)
{
    *value = Self<HingeJoint>(self).GetSpring();
}

void HingeJoint_CUSTOM_INTERNAL_set_spring(ScriptingObjectPtr self, const JointSpring* value)
{
    HingeJoint& joint = Self<HingeJoint>(self);
    JointSpring local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetSpring(local);
}

bool HingeJoint_Get_Custom_PropUseMotor(ScriptingObjectPtr self)
{
    return Self<HingeJoint>(self).GetUseMotor();
}

void HingeJoint_Set_Custom_PropUseMotor(ScriptingObjectPtr self, int32_t value)
{
    Self<HingeJoint>(self).SetUseMotor(value != 0);
}

bool HingeJoint_Get_Custom_PropUseLimits(ScriptingObjectPtr self)
{
    return Self<HingeJoint>(self).GetUseLimits();
}

void HingeJoint_Set_Custom_PropUseLimits(ScriptingObjectPtr self, int32_t value)
{
    Self<HingeJoint>(self).SetUseLimits(value != 0);
}

bool HingeJoint_Get_Custom_PropUseSpring(ScriptingObjectPtr self)
{
    return Self<HingeJoint>(self).GetUseSpring();
}

void HingeJoint_Set_Custom_PropUseSpring(ScriptingObjectPtr self, int32_t value)
{
    Self<HingeJoint>(self).SetUseSpring(value != 0);
}

float HingeJoint_Get_Custom_PropAngle(ScriptingObjectPtr self)
{
    return Self<HingeJoint>(self).GetAngle();
}

// ---- SpringJoint ---------------------------------------------------------------------

void SpringJoint_Set_Custom_PropSpring(ScriptingObjectPtr self, float value)
{
    Self<SpringJoint>(self).SetSpring(value);
}

float SpringJoint_Get_Custom_PropDamper(ScriptingObjectPtr self)
{
    return Self<SpringJoint>(self).GetDamper();
}

void SpringJoint_Set_Custom_PropDamper(ScriptingObjectPtr self, float value)
{
    Self<SpringJoint>(self).SetDamper(value);
}

float SpringJoint_Get_Custom_PropMinDistance(ScriptingObjectPtr self)
{
    return Self<SpringJoint>(self).GetMinDistance();
}

void SpringJoint_Set_Custom_PropMinDistance(ScriptingObjectPtr self, float value)
{
    Self<SpringJoint>(self).SetMinDistance(value);
}

float SpringJoint_Get_Custom_PropMaxDistance(ScriptingObjectPtr self)
{
    return Self<SpringJoint>(self).GetMaxDistance();
}

void SpringJoint_Set_Custom_PropMaxDistance(ScriptingObjectPtr self, float value)
{
    Self<SpringJoint>(self).SetMaxDistance(value);
}

// ---- ConfigurableJoint ---------------------------------------------------------------

void ConfigurableJoint_Set_Custom_PropXMotion(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetXMotion(value);
}

void ConfigurableJoint_Set_Custom_PropYMotion(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetYMotion(value);
}

void ConfigurableJoint_Set_Custom_PropZMotion(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetZMotion(value);
}

void ConfigurableJoint_Set_Custom_PropAngularXMotion(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetAngularXMotion(value);
}

void ConfigurableJoint_Set_Custom_PropAngularYMotion(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetAngularYMotion(value);
}

void ConfigurableJoint_Set_Custom_PropAngularZMotion(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetAngularZMotion(value);
}

void ConfigurableJoint_CUSTOM_INTERNAL_get_linearLimit(ScriptingObjectPtr self, SoftJointLimit* value)
{
    *value = Self<ConfigurableJoint>(self).GetLinearLimit();
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_linearLimit(ScriptingObjectPtr self, const SoftJointLimit* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    SoftJointLimit local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetLinearLimit(local);
}

void ConfigurableJoint_CUSTOM_INTERNAL_get_angularZLimit(ScriptingObjectPtr self, SoftJointLimit* value)
{
    *value = Self<ConfigurableJoint>(self).GetAngularZLimit();
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_angularZLimit(ScriptingObjectPtr self, const SoftJointLimit* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    SoftJointLimit local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetAngularZLimit(local);
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_targetPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<ConfigurableJoint>(self).SetTargetPosition(*value);
}

void ConfigurableJoint_CUSTOM_INTERNAL_get_xDrive(ScriptingObjectPtr self, JointDrive* value)
{
    *value = Self<ConfigurableJoint>(self).GetXDrive();
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_xDrive(ScriptingObjectPtr self, const JointDrive* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    JointDrive local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetXDrive(local);
}

void ConfigurableJoint_CUSTOM_INTERNAL_get_yDrive(ScriptingObjectPtr self, JointDrive* value)
{
    *value = Self<ConfigurableJoint>(self).GetYDrive();
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_yDrive(ScriptingObjectPtr self, const JointDrive* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    JointDrive local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetYDrive(local);
}

void ConfigurableJoint_Set_Custom_PropProjectionMode(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetProjectionMode(value);
}

void ConfigurableJoint_Set_Custom_PropProjectionDistance(ScriptingObjectPtr self, float value)
{
    Self<ConfigurableJoint>(self).SetProjectionDistance(value);
}

void ConfigurableJoint_Set_Custom_PropConfiguredInWorldSpace(ScriptingObjectPtr self, int32_t value)
{
    Self<ConfigurableJoint>(self).SetConfiguredInWorldSpace(value != 0);
}

} // namespace

#define ZZ_JOINT_INTERNAL_CALLS(X)                                                                                     \
    X("ZozezEngine.Joint::get_connectedBody", Joint_Get_Custom_PropConnectedBody)                                      \
    X("ZozezEngine.Joint::set_connectedBody", Joint_Set_Custom_PropConnectedBody)                                      \
    X("ZozezEngine.Joint::INTERNAL_get_axis", Joint_CUSTOM_INTERNAL_get_axis)                                          \
    X("ZozezEngine.Joint::INTERNAL_set_axis", Joint_CUSTOM_INTERNAL_set_axis)                                          \
    X("ZozezEngine.Joint::INTERNAL_get_anchor", Joint_CUSTOM_INTERNAL_get_anchor)                                      \
    X("ZozezEngine.Joint::INTERNAL_set_anchor", Joint_CUSTOM_INTERNAL_set_anchor)                                      \
    X("ZozezEngine.Joint::INTERNAL_get_connectedAnchor", Joint_CUSTOM_INTERNAL_get_connectedAnchor)                    \
    X("ZozezEngine.Joint::INTERNAL_set_connectedAnchor", Joint_CUSTOM_INTERNAL_set_connectedAnchor)                    \
    X("ZozezEngine.Joint::get_autoConfigureConnectedAnchor", Joint_Get_Custom_PropAutoConfigureConnectedAnchor)        \
    X("ZozezEngine.Joint::set_autoConfigureConnectedAnchor", Joint_Set_Custom_PropAutoConfigureConnectedAnchor)        \
    X("ZozezEngine.Joint::get_breakForce", Joint_Get_Custom_PropBreakForce)                                            \
    X("ZozezEngine.Joint::set_breakForce", Joint_Set_Custom_PropBreakForce)                                            \
    X("ZozezEngine.Joint::get_breakTorque", Joint_Get_Custom_PropBreakTorque)                                          \
    X("ZozezEngine.Joint::set_breakTorque", Joint_Set_Custom_PropBreakTorque)                                          \
    X("ZozezEngine.Joint::get_enableCollision", Joint_Get_Custom_PropEnableCollision)                                  \
    X("ZozezEngine.Joint::set_enableCollision", Joint_Set_Custom_PropEnableCollision)                                  \
    X("ZozezEngine.HingeJoint::INTERNAL_get_motor", HingeJoint_CUSTOM_INTERNAL_get_motor)                              \
    X("ZozezEngine.HingeJoint::INTERNAL_set_motor", HingeJoint_CUSTOM_INTERNAL_set_motor)                              \
    X("ZozezEngine.HingeJoint::INTERNAL_get_limits", HingeJoint_CUSTOM_INTERNAL_get_limits)                            \
    X("ZozezEngine.HingeJoint::INTERNAL_set_limits", HingeJoint_CUSTOM_INTERNAL_set_limits)                            \
    X("ZozezEngine.HingeJoint::INTERNAL_get_spring", HingeJoint_CUSTOM_INTERNAL_get_spring)                            \
    X("ZozezEngine.HingeJoint::INTERNAL_set_spring", HingeJoint_CUSTOM_INTERNAL_set_spring)                            \
    X("ZozezEngine.HingeJoint::get_useMotor", HingeJoint_Get_Custom_PropUseMotor)                                      \
    X("ZozezEngine.HingeJoint::set_useMotor", HingeJoint_Set_Custom_PropUseMotor)                                      \
    X("ZozezEngine.HingeJoint::get_useLimits", HingeJoint_Get_Custom_PropUseLimits)                                    \
    X("ZozezEngine.HingeJoint::set_useLimits", HingeJoint_Set_Custom_PropUseLimits)                                    \
    X("ZozezEngine.HingeJoint::get_useSpring", HingeJoint_Get_Custom_PropUseSpring)                                    \
    X("ZozezEngine.HingeJoint::set_useSpring", HingeJoint_Set_Custom_PropUseSpring)                                    \
    X("ZozezEngine.HingeJoint::get_angle", HingeJoint_Get_Custom_PropAngle)                                            \
    X("ZozezEngine.SpringJoint::set_spring", SpringJoint_Set_Custom_PropSpring)                                        \
    X("ZozezEngine.SpringJoint::get_damper", SpringJoint_Get_Custom_PropDamper)                                        \
    X("ZozezEngine.SpringJoint::set_damper", SpringJoint_Set_Custom_PropDamper)                                        \
    X("ZozezEngine.SpringJoint::get_minDistance", SpringJoint_Get_Custom_PropMinDistance)                              \
    X("ZozezEngine.SpringJoint::set_minDistance", SpringJoint_Set_Custom_PropMinDistance)                              \
    X("ZozezEngine.SpringJoint::get_maxDistance", SpringJoint_Get_Custom_PropMaxDistance)                              \
    X("ZozezEngine.SpringJoint::set_maxDistance", SpringJoint_Set_Custom_PropMaxDistance)                              \
    X("ZozezEngine.ConfigurableJoint::set_xMotion", ConfigurableJoint_Set_Custom_PropXMotion)                          \
    X("ZozezEngine.ConfigurableJoint::set_yMotion", ConfigurableJoint_Set_Custom_PropYMotion)                          \
    X("ZozezEngine.ConfigurableJoint::set_zMotion", ConfigurableJoint_Set_Custom_PropZMotion)                          \
    X("ZozezEngine.ConfigurableJoint::set_angularXMotion", ConfigurableJoint_Set_Custom_PropAngularXMotion)            \
    X("ZozezEngine.ConfigurableJoint::set_angularYMotion", ConfigurableJoint_Set_Custom_PropAngularYMotion)            \
    X("ZozezEngine.ConfigurableJoint::set_angularZMotion", ConfigurableJoint_Set_Custom_PropAngularZMotion)            \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_get_linearLimit", ConfigurableJoint_CUSTOM_INTERNAL_get_linearLimit)    \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_set_linearLimit", ConfigurableJoint_CUSTOM_INTERNAL_set_linearLimit)    \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_get_angularZLimit",                                                     \
      ConfigurableJoint_CUSTOM_INTERNAL_get_angularZLimit)                                                             \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_set_angularZLimit",                                                     \
      ConfigurableJoint_CUSTOM_INTERNAL_set_angularZLimit)                                                             \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_set_targetPosition",                                                    \
      ConfigurableJoint_CUSTOM_INTERNAL_set_targetPosition)                                                            \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_get_xDrive", ConfigurableJoint_CUSTOM_INTERNAL_get_xDrive)              \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_set_xDrive", ConfigurableJoint_CUSTOM_INTERNAL_set_xDrive)              \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_get_yDrive", ConfigurableJoint_CUSTOM_INTERNAL_get_yDrive)              \
    X("ZozezEngine.ConfigurableJoint::INTERNAL_set_yDrive", ConfigurableJoint_CUSTOM_INTERNAL_set_yDrive)              \
    X("ZozezEngine.ConfigurableJoint::set_projectionMode", ConfigurableJoint_Set_Custom_PropProjectionMode)            \
    X("ZozezEngine.ConfigurableJoint::set_projectionDistance", ConfigurableJoint_Set_Custom_PropProjectionDistance)    \
    X("ZozezEngine.ConfigurableJoint::set_configuredInWorldSpace",                                                     \
      ConfigurableJoint_Set_Custom_PropConfiguredInWorldSpace)
ZZ_INTERNAL_CALL_AREA(Joint, ZZ_JOINT_INTERNAL_CALLS)
