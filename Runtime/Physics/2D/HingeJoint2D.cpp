/*
 * Builds a revolute joint from motor and limit values that are stored in degrees and turned into
 * radians only for the definition. DestroyJoint and CreateJoint share a saved reference angle: the
 * first takes it from the joint it tears down and the second uses it, so ReCreate(false) keeps the
 * angle from which the limits are measured. ReCreate(true) drops it, and the bodies' angles at
 * that moment become the new reference.
 */
#include "Runtime/Physics/2D/HingeJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Joint.h"

#include <utility>

ZZ_IMPLEMENT_OBJECT_CLASS(HingeJoint2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

namespace
{
constexpr float kHingeLimit = 1000000.0F;

void ClampMotor2D(JointMotor2D& motor)
{
    motor.motorSpeed = ClampPhysics2D(motor.motorSpeed, -kHingeLimit, kHingeLimit);
    motor.maximumMotorForce = ClampPhysics2D(motor.maximumMotorForce, 0.0F, kHingeLimit);
}
} // namespace

HingeJoint2D::HingeJoint2D(MemoryLabel label)
    : AnchoredJoint2D(label), m_UseMotor(false), m_UseLimits(false), m_HasSavedReference(false),
      m_SavedReferenceAngle(0.0F)
{
}

// Leaves the saved reference angle alone; after construction only DestroyJoint changes it.
void HingeJoint2D::Reset()
{
    Super::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor2D(m_Motor);
    m_AngleLimits.lowerAngle = ClampPhysics2D(m_AngleLimits.lowerAngle, -kHingeLimit, kHingeLimit);
    m_AngleLimits.upperAngle = ClampPhysics2D(m_AngleLimits.upperAngle, -kHingeLimit, kHingeLimit);
}

template <class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

void HingeJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    // Clamps the stored copy, as the caller's motor is const.
    ClampMotor2D(m_Motor);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void HingeJoint2D::SetLimits(const JointAngleLimit2D& limits)
{
    m_AngleLimits.lowerAngle = ClampPhysics2D(limits.lowerAngle, -kHingeLimit, kHingeLimit);
    m_AngleLimits.upperAngle = ClampPhysics2D(limits.upperAngle, -kHingeLimit, kHingeLimit);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    Box2D::Body* bodyA = nullptr;
    Box2D::Body* bodyB = nullptr;
    // Resolved here because the reference angle below needs both bodies; CreateJointInWorld
    // resolves them again for the definition itself.
    if (!ResolveBodies(bodyA, bodyB))
        return;
    Box2D::JointDef definition;
    definition.type = Box2D::JointType::Revolute;
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.motorSpeed * kPhysics2DDeg2Rad;
    definition.maxMotorTorque = m_Motor.maximumMotorForce;
    definition.enableLimit = m_UseLimits;
    definition.lower = m_AngleLimits.lowerAngle * kPhysics2DDeg2Rad;
    definition.upper = m_AngleLimits.upperAngle * kPhysics2DDeg2Rad;
    // The setters clamp the two limits but do not order them. Limits of 90 and -90 degrees reach
    // Box2D as -pi/2 to pi/2, while the stored values keep their order.
    if (definition.lower > definition.upper)
        std::swap(definition.lower, definition.upper);
    // Bodies at 0.2 and 0.5 radians give a reference of 0.3 at first creation. If body B has
    // turned to 1.0 when the joint is re-created, the saved 0.3 makes the joint angle 0.5; a fresh
    // reference would make it 0 and shift the limits.
    definition.referenceAngle = m_HasSavedReference ? m_SavedReferenceAngle
                                                    : Box2D::BodyGetAngle(bodyB) - Box2D::BodyGetAngle(bodyA);
    FillAnchors(definition);
    CreateJointInWorld(definition);
}

// The angle has to be read before the base call, which destroys the joint and nulls the pointer.
// Called with false and no joint, it keeps the angle saved earlier, so RemoveFromManager followed
// by AddToManager, whose ReCreate destroys once more, does not lose it.
void HingeJoint2D::DestroyJoint(bool forgetReference)
{
    if (forgetReference)
        m_HasSavedReference = false;
    else if (GetJoint() != nullptr)
    {
        m_SavedReferenceAngle = Box2D::JointGetReferenceAngle(GetJoint());
        m_HasSavedReference = true;
    }
    Super::DestroyJoint(forgetReference);
}
