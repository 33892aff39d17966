/*
 * Turns hinge settings kept in degrees into a kit revolute joint in radians and keeps the two in
 * step. Create builds a whole description from the fields, and the shared Joint steps add the
 * bodies, break thresholds and frame before the kit joint is made or reloaded. The setters store
 * their value first and then patch a living revolute joint in place; with no kit joint the stored
 * field waits for the next Create.
 */
#include "Runtime/Physics/HingeJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/detail/JointDescOps.h"
#include "Runtime/Physics/detail/JointTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <utility>

namespace
{
float ClampHingeLimit(float value)
{
    // Both bounds are inclusive, so exactly 360 passes without a log, while 400 is logged and
    // returned as 360, and -500 as -360.
    if (value < -360.0F || value > 360.0F)
    {
        ZZ_LOG_ERROR("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
        return value < -360.0F ? -360.0F : 360.0F;
    }
    return value;
}
} // namespace

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(HingeJoint, false)

template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    // The call order is the stream layout, not the order of the members in the class; Align
    // follows each bool so that the record after it starts on an aligned position.
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

HingeJoint::HingeJoint(MemoryLabel label) : Joint(label), m_UseLimits(false), m_UseMotor(false), m_UseSpring(false) {}

Kit::JointLimitPairDesc HingeJoint::ConvertLimits(const JointLimits& limits)
{
    Kit::JointLimitPairDesc pair;
    pair.low = {ClampHingeLimit(limits.min) * kJointDegToRad, limits.minBounce, limits.minHardness};
    pair.high = {ClampHingeLimit(limits.max) * kJointDegToRad, limits.maxBounce, limits.maxHardness};
    // The whole ends are swapped, so bounce and hardness travel with their angle: min 90 and max
    // -45 give low -0.785 with maxBounce and high 1.571 with minBounce.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

Kit::MotorDesc HingeJoint::KitMotor() const
{
    Kit::MotorDesc motor;
    // Only the angular rate is converted: 90 degrees per second becomes about 1.571 radians per
    // second, while the force passes through unchanged.
    motor.velTarget = m_Motor.targetVelocity * kJointDegToRad;
    motor.maxForce = m_Motor.force;
    motor.freeSpin = m_Motor.freeSpin != 0;
    return motor;
}

Kit::SpringDesc HingeJoint::KitSpring() const
{
    Kit::SpringDesc spring;
    spring.spring = m_Spring.spring;
    spring.damper = m_Spring.damper;
    spring.targetValue = m_Spring.targetPosition * kJointDegToRad;
    return spring;
}

void HingeJoint::Create()
{
    Kit::RevoluteJointDesc description;
    // Comes first so that the assignments below overwrite whatever was read back with the current
    // fields.
    ReadBackIfSimulating(description);
    description.motor = KitMotor();
    description.limit = ConvertLimits(m_Limits);
    description.spring = KitSpring();
    description.flags = (m_UseMotor ? Kit::kRevoluteMotorEnabled : 0u) |
                        (m_UseLimits ? Kit::kRevoluteLimitEnabled : 0u) |
                        (m_UseSpring ? Kit::kRevoluteSpringEnabled : 0u);
    // The own body goes into actor slot 0 and the connected one into slot 1. On false the kit
    // joint has already been released, so there is nothing to reload.
    if (!FinishDescription(description, 0))
        return;
    ReloadOrCreate(description);
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (m_Joint)
        if (KitRevoluteJoint* revolute = m_Joint->IsRevoluteJoint())
            revolute->SetMotor(KitMotor());
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (m_Joint)
        if (KitRevoluteJoint* revolute = m_Joint->IsRevoluteJoint())
        {
            revolute->SetLimits(ConvertLimits(m_Limits));
            revolute->SetMotor(KitMotor());
        }
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (m_Joint)
        if (KitRevoluteJoint* revolute = m_Joint->IsRevoluteJoint())
            revolute->SetSpring(KitSpring());
}

void HingeJoint::SetRevoluteFlag(uint32_t flag, bool value)
{
    if (m_Joint == nullptr)
        return;
    KitRevoluteJoint* revolute = m_Joint->IsRevoluteJoint();
    if (revolute == nullptr)
        return;
    // Starts from the kit joint's current flags and changes one bit, so the other two switches
    // keep their state.
    const uint32_t flags = revolute->GetFlags();
    revolute->SetFlags(value ? (flags | flag) : (flags & ~flag));
}

void HingeJoint::SetUseLimits(bool value)
{
    m_UseLimits = value;
    SetRevoluteFlag(Kit::kRevoluteLimitEnabled, value);
}

void HingeJoint::SetUseMotor(bool value)
{
    m_UseMotor = value;
    SetRevoluteFlag(Kit::kRevoluteMotorEnabled, value);
}

void HingeJoint::SetUseSpring(bool value)
{
    m_UseSpring = value;
    SetRevoluteFlag(Kit::kRevoluteSpringEnabled, value);
}

float HingeJoint::GetAngle() const
{
    KitRevoluteJoint* revolute = m_Joint ? m_Joint->IsRevoluteJoint() : nullptr;
    return revolute ? revolute->GetAngle() * kJointRadToDeg : 0.0F;
}

void HingeJoint::ApplyFrame(int flags)
{
    ApplyFrameWith(Kit::RevoluteJointDesc(), flags);
}

void HingeJoint::SetEnableCollision(bool value)
{
    SetEnableCollisionWith(Kit::RevoluteJointDesc(), value);
}
} // namespace Zozez
