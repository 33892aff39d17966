/*
 * The stored settings become a Box2D prismatic joint definition in CreateJoint, and a setter
 * applies its change by rebuilding the joint when one is present. DestroyJoint saves the reference
 * angle on the way out and the next CreateJoint uses it, so a rebuild while the bodies are turned
 * does not make their present angle the new rest angle.
 */
#include "Runtime/Physics/2D/SliderJoint2D.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/2D/detail/Joint2DTransfer.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Joint.h"

#include <algorithm>
#include <cmath>
#include <utility>

ZZ_IMPLEMENT_OBJECT_CLASS(SliderJoint2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

namespace
{
constexpr float kSliderLimit = 1000000.0F;

void ClampSliderMotor(JointMotor2D& motor)
{
    motor.motorSpeed = ClampPhysics2D(motor.motorSpeed, -kSliderLimit, kSliderLimit);
    motor.maximumMotorForce = ClampPhysics2D(motor.maximumMotorForce, 0.0F, kSliderLimit);
}

void ClampTranslationLimits(JointTranslationLimits2D& limits)
{
    limits.lowerTranslation = ClampPhysics2D(limits.lowerTranslation, -kSliderLimit, kSliderLimit);
    limits.upperTranslation = ClampPhysics2D(limits.upperTranslation, -kSliderLimit, kSliderLimit);
    // The upper limit is raised to the lower one, not swapped with it: 5 and 2 become 5 and 5.
    limits.upperTranslation = std::max(limits.upperTranslation, limits.lowerTranslation);
}
} // namespace

SliderJoint2D::SliderJoint2D(MemoryLabel label)
    : AnchoredJoint2D(label), m_Angle(0.0F), m_UseMotor(false), m_UseLimits(false), m_HasSavedReference(false),
      m_SavedReferenceAngle(0.0F)
{
}

// The saved reference angle is not a setting and is left as it is.
void SliderJoint2D::Reset()
{
    Super::Reset();
    m_Angle = 0.0F;
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
    m_TranslationLimits = JointTranslationLimits2D();
}

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = ClampPhysics2D(m_Angle, -kSliderLimit, kSliderLimit);
    ClampSliderMotor(m_Motor);
    ClampTranslationLimits(m_TranslationLimits);
}

template <class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Angle, "m_Angle");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // Pads after the single bool so that the motor values start aligned; the same is done after
    // m_UseLimits.
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_TranslationLimits, "m_TranslationLimits");
}

// The axis is fixed when the joint is created, so a new angle needs a new joint. Without one the
// value waits for CreateJoint.
void SliderJoint2D::SetAngle(float degrees)
{
    m_Angle = ClampPhysics2D(degrees, -kSliderLimit, kSliderLimit);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void SliderJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void SliderJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampSliderMotor(m_Motor);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void SliderJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (GetJoint() != nullptr)
        ReCreate(false);
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = limits;
    ClampTranslationLimits(m_TranslationLimits);
    if (GetJoint() != nullptr)
        ReCreate(false);
}

// Returns without a joint when creation is not possible or the bodies cannot be resolved; the
// settings stay stored.
void SliderJoint2D::CreateJoint()
{
    if (!CanCreateJoint())
        return;
    Box2D::Body* bodyA = nullptr;
    Box2D::Body* bodyB = nullptr;
    if (!ResolveBodies(bodyA, bodyB))
        return;
    Box2D::JointDef definition;
    definition.type = Box2D::JointType::Prismatic;
    const float angle = m_Angle * kPhysics2DDeg2Rad;
    // A unit vector in the frame of the first body: 0 degrees gives (1, 0), 90 degrees gives (0,
    // 1) up to rounding.
    definition.localAxisA = Box2D::Vec2{std::cos(angle), std::sin(angle)};
    // On a first creation the present difference becomes the rest angle: bodies at 0.5 and 0.2
    // radians give 0.3.
    definition.referenceAngle = m_HasSavedReference ? m_SavedReferenceAngle
                                                    : Box2D::BodyGetAngle(bodyB) - Box2D::BodyGetAngle(bodyA);
    definition.enableLimit = m_UseLimits;
    definition.lower = m_TranslationLimits.lowerTranslation;
    definition.upper = m_TranslationLimits.upperTranslation;
    // SetLimits and CheckConsistency already order the pair, so this matters only for values that
    // passed through neither.
    if (definition.lower > definition.upper)
        std::swap(definition.lower, definition.upper);
    definition.enableMotor = m_UseMotor;
    definition.maxMotorForce = m_Motor.maximumMotorForce;
    definition.motorSpeed = m_Motor.motorSpeed * kPhysics2DDeg2Rad;
    FillAnchors(definition);
    CreateJointInWorld(definition);
}

void SliderJoint2D::DestroyJoint(bool forgetReference)
{
    // Without a joint and without the flag, an angle saved earlier survives.
    if (forgetReference)
        m_HasSavedReference = false;
    else if (GetJoint() != nullptr)
    {
        // Has to be read before the base class call, which takes the joint away.
        m_SavedReferenceAngle = Box2D::JointGetReferenceAngle(GetJoint());
        m_HasSavedReference = true;
    }
    Super::DestroyJoint(forgetReference);
}
