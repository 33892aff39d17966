/*
 * Keeps a wheel's suspension and motor settings in range and turns them into a Box2D joint
 * definition. Values come in through the setters, which clamp the structs they store, or through
 * Transfer, which stores them as read and leaves clamping to CheckConsistency. A setter must store
 * before it calls ReCreate, because CreateJoint reads the members; without a present joint the new
 * value just waits there.
 */
#include "Runtime/Physics/2D/WheelJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(WheelJoint2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(WheelJoint2D)

namespace
{
constexpr float kWheelLimit = 1000000.0F;

// ClampPhysics2D turns NaN into the lower bound: a NaN frequency becomes 0, but a NaN angle or
// motor speed becomes -1000000.
void ClampWheelSettings(JointSuspension2D& suspension, JointMotor2D& motor)
{
    suspension.dampingRatio = ClampPhysics2D(suspension.dampingRatio, 0.0F, 1.0F);
    suspension.frequency = ClampPhysics2D(suspension.frequency, 0.0F, kWheelLimit);
    suspension.angle = ClampPhysics2D(suspension.angle, -kWheelLimit, kWheelLimit);
    motor.motorSpeed = ClampPhysics2D(motor.motorSpeed, -kWheelLimit, kWheelLimit);
    motor.maximumMotorForce = ClampPhysics2D(motor.maximumMotorForce, 0.0F, kWheelLimit);
}
} // namespace

WheelJoint2D::WheelJoint2D(MemoryLabel label) : AnchoredJoint2D(label), m_UseMotor(false)
{
}

void WheelJoint2D::Reset()
{
    Super::Reset();
    m_Suspension = JointSuspension2D();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
}

void WheelJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampWheelSettings(m_Suspension, m_Motor);
}

template <class TransferFunction>
void WheelJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Suspension, "m_Suspension");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // Pads the stream after the single bool; moving or dropping it changes the serialized layout.
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
}

void WheelJoint2D::SetSuspension(const JointSuspension2D& suspension)
{
    m_Suspension = suspension;
    ClampWheelSettings(m_Suspension, m_Motor);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void WheelJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void WheelJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampWheelSettings(m_Suspension, m_Motor);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void WheelJoint2D::CreateJoint()
{
    // A wheel needs a connected body.
    if (!CanCreateJoint() || GetConnectedBody() == nullptr)
        return;
    Box2D::JointDef definition;
    definition.type = Box2D::JointType::Wheel;
    // Degrees to radians: 90 / 360 * 2 * pi is about 1.5708, which gives the axis (0, 1); angle 0
    // gives (1, 0).
    const float angle = m_Suspension.angle / 360.0F * 2.0F * 3.1415927F;
    definition.localAxisA = Box2D::Vec2{std::cos(angle), std::sin(angle)};
    definition.enableMotor = m_UseMotor;
    definition.maxMotorTorque = m_Motor.maximumMotorForce;
    // The speed is stored in degrees per second and handed over in radians: 360 becomes about
    // 6.283.
    definition.motorSpeed = m_Motor.motorSpeed * kPhysics2DDeg2Rad;
    definition.frequencyHz = m_Suspension.frequency;
    definition.dampingRatio = m_Suspension.dampingRatio;
    FillAnchors(definition);
    CreateJointInWorld(definition);
}
