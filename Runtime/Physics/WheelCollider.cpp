/*
 * Drives a kit wheel shape from stored wheel settings. Create fills a complete description and
 * attaches it, but only when a rigid body is found; afterwards the setters, ScaleChanged and
 * AwakeFromLoad write single parameters into the living shape and wake its actor. Lengths are
 * stored unscaled and pass through the two GetScaled methods on their way to the kit. With no
 * shape, a setter just stores its value, which the next Create picks up.
 */
#include "Runtime/Physics/WheelCollider.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "platform/physicskit/WheelShape.h"

#include <algorithm>
#include <cmath>

namespace
{
Kit::TireFunctionDesc KitTire(const WheelFrictionCurve& curve)
{
    Kit::TireFunctionDesc tire;
    tire.extremumSlip = curve.extremumSlip;
    tire.extremumValue = curve.extremumValue;
    tire.asymptoteSlip = curve.asymptoteSlip;
    tire.asymptoteValue = curve.asymptoteValue;
    tire.stiffnessFactor = curve.stiffnessFactor;
    return tire;
}

Kit::SpringDesc KitSuspension(const JointSpring& spring)
{
    Kit::SpringDesc suspension;
    suspension.spring = spring.spring;
    suspension.damper = spring.damper;
    suspension.targetValue = spring.targetPosition;
    return suspension;
}

// Exact comparison without tolerance, so the smallest difference counts as a new curve.
bool SameCurve(const WheelFrictionCurve& a, const WheelFrictionCurve& b)
{
    return a.extremumSlip == b.extremumSlip && a.extremumValue == b.extremumValue &&
           a.asymptoteSlip == b.asymptoteSlip && a.asymptoteValue == b.asymptoteValue &&
           a.stiffnessFactor == b.stiffnessFactor;
}

WheelFrictionCurve ResetCurve()
{
    // The values fill the struct in the order its members are declared, so reordering those
    // members would silently change the defaults.
    return {1.0F, 20000.0F, 2.0F, 10000.0F, 1.0F};
}

// Create copies both constants into the description; the in-place updates do not touch them again.
constexpr uint32_t kWheelShapeFlags = 6;
constexpr uint16_t kWheelMaterialIndex = 2;
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(WheelCollider, false)

template <class TransferFunction> void WheelCollider::Transfer(TransferFunction& transfer)
{
    // The wheel writes neither material nor trigger flag.
    Zozez::Component::Transfer(transfer);
    TransferMathField(transfer, m_Center, "m_Center", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlagSettingsField);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kMetaFlagSettingsField);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kMetaFlagSettingsField);
    transfer.Transfer(m_Mass, "m_Mass", kMetaFlagSettingsField);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    // Collider's own transfer is bypassed above, so this inherited flag has to be transferred
    // here. It is a single byte, hence the Align that follows.
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagStored1 | kMetaFlagBooleanUInt8);
    transfer.Align();
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

WheelCollider::WheelCollider(MemoryLabel label)
    : Collider(label), m_Center(Vector3f::zero), m_Radius(1.0F), m_SuspensionDistance(0.1F), m_Mass(1.0F)
{
}

void WheelCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f::zero;
    m_SuspensionSpring = JointSpring{1.0F, 0.0F, 0.0F};
    m_ForwardFriction = ResetCurve();
    m_SidewaysFriction = ResetCurve();
    m_Radius = 1.0F;
    m_SuspensionDistance = 0.1F;
    m_Mass = 1.0F;
}

// Reset runs first, so without bounds its defaults remain. Only the vertical half-size sets the
// wheel's size: an extent of 0.4 in y gives radius 0.4 and suspension distance 0.04.
void WheelCollider::ResetFromContext()
{
    AABB bounds;
    Reset();
    if (!GetGameObjectLocalBounds(bounds))
        return;
    m_Center = bounds.m_Center;
    m_Radius = bounds.m_Extent.y;
    m_SuspensionDistance = 0.1F * bounds.m_Extent.y;
}

// Only the y axis of the lossy scale counts, unlike the sphere's largest axis. Radius 0.5 under a
// y scale of -2 gives 1; a zero scale gives the floor of 1e-5.
float WheelCollider::GetScaledRadius() const
{
    Transform* transform = GetTransformPtr();
    const float sy = transform ? transform->GetLossyScale().y : 1.0F;
    return std::max(1e-5F, std::fabs(m_Radius * sy));
}

// Scaled and floored like the radius, so a stored distance of 0 reaches the kit as 1e-5.
float WheelCollider::GetScaledSuspensionDistance() const
{
    Transform* transform = GetTransformPtr();
    const float sy = transform ? transform->GetLossyScale().y : 1.0F;
    return std::max(1e-5F, std::fabs(m_SuspensionDistance * sy));
}

// Null means either that there is no shape or that the shape is not a wheel; callers use this one
// test for both cases.
Kit::WheelShape* WheelCollider::GetWheelShape() const
{
    return m_Shape ? m_Shape->IsWheel() : nullptr;
}

// Called after parameter writes so that a sleeping body reacts to the new values.
void WheelCollider::WakeBody()
{
    if (m_Shape)
        m_Shape->GetActor().WakeUp(0.4F);
}

void WheelCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    if (m_Shape)
    {
        // Re-send everything; the setters skip unchanged values, so write straight through.
        TransformChanged(kPositionRotationChanged);
        if (Kit::WheelShape* wheel = GetWheelShape())
        {
            // The TransformChanged call above does not name kScaleChanged, so radius and travel
            // are sent here.
            wheel->SetRadius(GetScaledRadius());
            wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
            wheel->SetSuspension(KitSuspension(m_SuspensionSpring));
            wheel->SetLongitudalTireForceFunction(KitTire(m_ForwardFriction));
            wheel->SetLateralTireForceFunction(KitTire(m_SidewaysFriction));
            // Loaded data does not pass through SetMass, so the mass is floored again before the
            // division; a loaded mass of 0 gives about 1e5.
            wheel->SetInverseWheelMass(1.0F / std::max(1e-5F, m_Mass));
        }
        WakeBody();
    }
    Super::AwakeFromLoad(mode);
}

// The old shape is removed before the body is looked up, so a failed lookup leaves the wheel with
// no shape at all. The same ignoredBody goes to the lookup and to AttachShape, which keeps both
// working from the same exclusion.
void WheelCollider::Create(Rigidbody* ignoredBody)
{
    if (m_Shape)
        Cleanup();
    KitShapeDesc description = KitShapeDesc::MakeWheel(GetScaledRadius(), GetScaledSuspensionDistance());
    description.suspension = KitSuspension(m_SuspensionSpring);
    // The kit takes the inverse: mass 20 becomes 0.05, and anything below 1e-5 is capped at 1e5,
    // which also avoids dividing by zero.
    description.inverseWheelMass = m_Mass < 1e-5F ? 1e5F : 1.0F / m_Mass;
    description.wheelFlags = kWheelShapeFlags;
    description.materialIndex = kWheelMaterialIndex;
    description.longitudalTireForceFunction = KitTire(m_ForwardFriction);
    description.lateralTireForceFunction = KitTire(m_SidewaysFriction);
    // Clears the inherited trigger flag on every creation, even when no body is found below.
    m_IsTrigger = 0;
    if (FindAttachedRigidbody(ignoredBody) == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "WheelCollider requires an attached Rigidbody to function.");
        return;
    }
    AttachShape(description, false, ignoredBody);
}

void WheelCollider::ScaleChanged()
{
    Kit::WheelShape* wheel = GetWheelShape();
    if (wheel == nullptr)
        return;
    wheel->SetRadius(GetScaledRadius());
    wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
    WakeBody();
}

bool WheelCollider::ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out)
{
    return ComputeShapePoseWithCenter(colliderTransform, bodyTransform, m_Center, out);
}

void WheelCollider::UpdateStaticPose()
{
    SetStaticPoseWithCenter(m_Center);
}

void WheelCollider::TransformChanged(uint32_t mask)
{
    // A wheel stays on its body until the next Create, so no re-parenting check here, and
    // its shape does not shape the body's mass.
    if (m_Shape == nullptr)
        return;
    // The pose is applied whatever the mask says, since a new centre also arrives here through
    // SetCenter; radius and travel follow only for a scale change.
    ApplyShapePose();
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    WakeBody();
}

// An unchanged centre returns early and so does not wake the body.
void WheelCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    TransformChanged(kPositionRotationChanged);
}

// Has no early return: setting the same radius again still writes to the shape and wakes the body.
void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (Kit::WheelShape* wheel = GetWheelShape())
    {
        wheel->SetRadius(GetScaledRadius());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (Kit::WheelShape* wheel = GetWheelShape())
    {
        wheel->SetSuspensionTravel(GetScaledSuspensionDistance());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (Kit::WheelShape* wheel = GetWheelShape())
    {
        // The spring values go over unscaled; only the travel distance depends on the transform.
        wheel->SetSuspension(KitSuspension(spring));
        WakeBody();
    }
}

// The comparison guards just the stored copy. The shape receives the curve and the body wakes even
// when nothing differs.
void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (!SameCurve(curve, m_ForwardFriction))
        m_ForwardFriction = curve;
    if (Kit::WheelShape* wheel = GetWheelShape())
    {
        wheel->SetLongitudalTireForceFunction(KitTire(m_ForwardFriction));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (!SameCurve(curve, m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (Kit::WheelShape* wheel = GetWheelShape())
    {
        wheel->SetLateralTireForceFunction(KitTire(m_SidewaysFriction));
        WakeBody();
    }
}

// A changed value is clamped before it is stored, so GetMass may return more than was passed in:
// setting 0 on a wheel of mass 1 stores 1e-5 and sends an inverse mass of about 1e5.
void WheelCollider::SetMass(float mass)
{
    if (mass != m_Mass)
        m_Mass = std::max(1e-5F, mass);
    if (Kit::WheelShape* wheel = GetWheelShape())
    {
        wheel->SetInverseWheelMass(1.0F / m_Mass);
        WakeBody();
    }
}
