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

// ---- HingeJoint ----------------------------------------------------------------------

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

void HingeJoint_CUSTOM_INTERNAL_set_limits(ScriptingObjectPtr self, const JointLimits* value)
{
    HingeJoint& joint = Self<HingeJoint>(self);
    JointLimits local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetLimits(local);
}

void HingeJoint_CUSTOM_INTERNAL_set_spring(ScriptingObjectPtr self, const JointSpring* value)
{
    HingeJoint& joint = Self<HingeJoint>(self);
    JointSpring local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetSpring(local);
}

// ---- SpringJoint ---------------------------------------------------------------------

// ---- ConfigurableJoint ---------------------------------------------------------------

void ConfigurableJoint_CUSTOM_INTERNAL_set_linearLimit(ScriptingObjectPtr self, const SoftJointLimit* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    SoftJointLimit local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetLinearLimit(local);
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_angularZLimit(ScriptingObjectPtr self, const SoftJointLimit* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    SoftJointLimit local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetAngularZLimit(local);
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_xDrive(ScriptingObjectPtr self, const JointDrive* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    JointDrive local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetXDrive(local);
}

void ConfigurableJoint_CUSTOM_INTERNAL_set_yDrive(ScriptingObjectPtr self, const JointDrive* value)
{
    ConfigurableJoint& joint = Self<ConfigurableJoint>(self);
    JointDrive local;
    std::memcpy(&local, value, sizeof(local));
    joint.SetYDrive(local);
}

void Joint_Set_Custom_PropConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Joint& joint = Self<Joint>(self);
    joint.SetConnectedBody(ScriptingObjectToPPtr<Rigidbody>(value));
}
} // namespace

#include "bindings/engine/JointCalls.inc"
