#include "Runtime/Physics/ConfigurableJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/detail/JointDescOps.h"
#include "Runtime/Physics/detail/JointTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <utility>

namespace
{
Kit::JointLimitSoftDesc KitSoftLimit(const SoftJointLimit& limit, float valueScale)
{
    return {limit.limit * valueScale, limit.bounciness, limit.spring, limit.damper};
}

Kit::JointDriveDesc KitDrive(const JointDrive& drive)
{
    return {static_cast<uint32_t>(drive.mode), drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

Kit::D6Motion KitMotion(int32_t motion)
{
    return static_cast<Kit::D6Motion>(static_cast<uint32_t>(motion));
}
} // namespace

void SwapJointFrames(Kit::JointDesc& description)
{
    std::swap(description.localNormal[0], description.localNormal[1]);
    std::swap(description.localAxis[0], description.localAxis[1]);
    std::swap(description.localAnchor[0], description.localAnchor[1]);
}

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(ConfigurableJoint, false)

template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    TransferMathField(transfer, m_SecondaryAxis, "m_SecondaryAxis", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_XMotion, "m_XMotion");
    transfer.Transfer(m_YMotion, "m_YMotion");
    transfer.Transfer(m_ZMotion, "m_ZMotion");
    transfer.Transfer(m_AngularXMotion, "m_AngularXMotion");
    transfer.Transfer(m_AngularYMotion, "m_AngularYMotion");
    transfer.Transfer(m_AngularZMotion, "m_AngularZMotion");
    transfer.Transfer(m_LinearLimit, "m_LinearLimit");
    transfer.Transfer(m_LowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(m_HighAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(m_AngularYLimit, "m_AngularYLimit");
    transfer.Transfer(m_AngularZLimit, "m_AngularZLimit");
    TransferMathField(transfer, m_TargetPosition, "m_TargetPosition", 0, kMetaFlagCompactValue);
    TransferMathField(transfer, m_TargetVelocity, "m_TargetVelocity", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_XDrive, "m_XDrive");
    transfer.Transfer(m_YDrive, "m_YDrive");
    transfer.Transfer(m_ZDrive, "m_ZDrive");
    TransferMathField(transfer, m_TargetRotation, "m_TargetRotation", 0, kMetaFlagCompactValue);
    TransferMathField(transfer, m_TargetAngularVelocity, "m_TargetAngularVelocity", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_RotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(m_AngularXDrive, "m_AngularXDrive");
    transfer.Transfer(m_AngularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(m_SlerpDrive, "m_SlerpDrive");
    transfer.Transfer(m_ProjectionMode, "m_ProjectionMode");
    transfer.Transfer(m_ProjectionDistance, "m_ProjectionDistance");
    transfer.Transfer(m_ProjectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    transfer.Align();
    TransferTail(transfer);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

ConfigurableJoint::ConfigurableJoint(MemoryLabel label)
    : Joint(label), m_XMotion(kJointMotionFree), m_YMotion(kJointMotionFree), m_ZMotion(kJointMotionFree),
      m_AngularXMotion(kJointMotionFree), m_AngularYMotion(kJointMotionFree), m_AngularZMotion(kJointMotionFree),
      m_ProjectionMode(0), m_ProjectionDistance(0.1F), m_ProjectionAngle(5.0F), m_RotationDriveMode(0),
      m_ConfiguredInWorldSpace(false), m_SwapBodies(false), m_TargetPosition(Vector3f::zero),
      m_TargetRotation(Quaternionf::identity()), m_TargetVelocity(Vector3f::zero),
      m_TargetAngularVelocity(Vector3f::zero), m_SecondaryAxis(Vector3f::zero)
{
}

void ConfigurableJoint::Reset()
{
    Super::Reset();
    m_XMotion = m_YMotion = m_ZMotion = kJointMotionFree;
    m_AngularXMotion = m_AngularYMotion = m_AngularZMotion = kJointMotionFree;
    m_LinearLimit = m_LowAngularXLimit = m_HighAngularXLimit = m_AngularYLimit = m_AngularZLimit = SoftJointLimit();
    m_XDrive = m_YDrive = m_ZDrive = m_AngularYZDrive = m_AngularXDrive = m_SlerpDrive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1F;
    m_ProjectionAngle = 5.0F;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = Vector3f::zero;
    m_TargetRotation = Quaternionf::identity();
    m_TargetVelocity = Vector3f::zero;
    m_TargetAngularVelocity = Vector3f::zero;
    m_SecondaryAxis = Vector3f(0.0F, 1.0F, 0.0F);
}

void ConfigurableJoint::FillDescription(Kit::D6JointDesc& description) const
{
    description.xMotion = KitMotion(m_XMotion);
    description.yMotion = KitMotion(m_YMotion);
    description.zMotion = KitMotion(m_ZMotion);
    description.swing1Motion = KitMotion(m_AngularYMotion);
    description.swing2Motion = KitMotion(m_AngularZMotion);
    description.twistMotion = KitMotion(m_AngularXMotion);

    description.linearLimit = KitSoftLimit(m_LinearLimit, 1.0F);
    description.swing1Limit = KitSoftLimit(m_AngularYLimit, kJointDegToRad);
    description.swing2Limit = KitSoftLimit(m_AngularZLimit, kJointDegToRad);
    description.twistLimit.low = KitSoftLimit(m_LowAngularXLimit, kJointDegToRad);
    description.twistLimit.high = KitSoftLimit(m_HighAngularXLimit, kJointDegToRad);
    if (description.twistLimit.low.value > description.twistLimit.high.value)
        std::swap(description.twistLimit.low, description.twistLimit.high);

    description.xDrive = KitDrive(m_XDrive);
    description.yDrive = KitDrive(m_YDrive);
    description.zDrive = KitDrive(m_ZDrive);
    description.swingDrive = KitDrive(m_AngularYZDrive);
    description.twistDrive = KitDrive(m_AngularXDrive);
    description.slerpDrive = KitDrive(m_SlerpDrive);

    description.projectionMode = static_cast<Kit::ProjectionMode>(static_cast<uint32_t>(m_ProjectionMode));
    description.projectionDistance = m_ProjectionDistance;
    description.projectionAngle = m_ProjectionAngle * kJointDegToRad;
    description.flags = m_RotationDriveMode != 0 ? Kit::kD6SlerpDrive : 0u;

    description.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    description.driveOrientation = ToKit(m_TargetRotation);
    description.driveLinearVelocity = ToKit(m_TargetVelocity);
    description.drivePosition = ToKit(m_TargetPosition);
}

void ConfigurableJoint::ApplyDescription()
{
    if (m_Joint == nullptr || m_Joint->GetState() == Kit::JointState::Broken)
        return;
    Kit::D6JointDesc description;
    joint_detail::ReadBack(*m_Joint, description);
    FillDescription(description);
    joint_detail::Load(*m_Joint, description);
}

void ConfigurableJoint::Create()
{
    Kit::D6JointDesc description;
    ReadBackIfSimulating(description);
    FillDescription(description);
    const int ownIndex = m_SwapBodies ? 1 : 0;
    // A read-back frame of a swapped joint is in the kit's order; bring it to own-first
    // so that a kept frame is not exchanged a second time below.
    if (m_SwapBodies)
        SwapJointFrames(description);
    if (!FinishDescription(description, ownIndex))
        return;
    if (m_SwapBodies)
        SwapJointFrames(description);

    if (m_Joint)
    {
        joint_detail::Load(*m_Joint, description);
        if (m_Joint->GetState() != Kit::JointState::Broken)
            return;
        Release();
    }
    KitScene* scene = PhysicsManager::GetMainScene();
    m_Joint = scene ? scene->CreateJoint(description) : nullptr;
}

void ConfigurableJoint::ApplyFrame(int flags)
{
    if (m_Joint == nullptr || !IsActiveInHierarchy())
        return;
    Kit::D6JointDesc description;
    joint_detail::ReadBack(*m_Joint, description);
    if (m_SwapBodies)
        SwapJointFrames(description);
    SetupFrame(description, flags);
    if (m_SwapBodies)
        SwapJointFrames(description);
    joint_detail::Load(*m_Joint, description);
}

void ConfigurableJoint::SetEnableCollision(bool value)
{
    SetEnableCollisionWith(Kit::D6JointDesc(), value);
}

void ConfigurableJoint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5F ? Vector3f(1.0F, 0.0F, 0.0F) : m_Axis;
    Vector3f n = m_SecondaryAxis;
    OrthonormalizeJointFrame(a, n);
    Transform* transform = GetOwnTransform();
    anchor = transform ? transform->TransformPoint(m_Anchor) : m_Anchor;
    if (m_ConfiguredInWorldSpace || transform == nullptr)
    {
        axis = a;
        normal = n;
        return;
    }
    axis = transform->TransformDirection(a);
    normal = transform->TransformDirection(n);
}

#define ZZ_CONFIGURABLE_SETTER(Name, Type, Field)                                                                      \
    void ConfigurableJoint::Set##Name(Type value)                                                                      \
    {                                                                                                                  \
        Field = value;                                                                                                 \
        ApplyDescription();                                                                                            \
    }

ZZ_CONFIGURABLE_SETTER(XMotion, int32_t, m_XMotion)
ZZ_CONFIGURABLE_SETTER(YMotion, int32_t, m_YMotion)
ZZ_CONFIGURABLE_SETTER(ZMotion, int32_t, m_ZMotion)
ZZ_CONFIGURABLE_SETTER(AngularXMotion, int32_t, m_AngularXMotion)
ZZ_CONFIGURABLE_SETTER(AngularYMotion, int32_t, m_AngularYMotion)
ZZ_CONFIGURABLE_SETTER(AngularZMotion, int32_t, m_AngularZMotion)
ZZ_CONFIGURABLE_SETTER(LinearLimit, const SoftJointLimit&, m_LinearLimit)
ZZ_CONFIGURABLE_SETTER(LowAngularXLimit, const SoftJointLimit&, m_LowAngularXLimit)
ZZ_CONFIGURABLE_SETTER(HighAngularXLimit, const SoftJointLimit&, m_HighAngularXLimit)
ZZ_CONFIGURABLE_SETTER(AngularYLimit, const SoftJointLimit&, m_AngularYLimit)
ZZ_CONFIGURABLE_SETTER(AngularZLimit, const SoftJointLimit&, m_AngularZLimit)
ZZ_CONFIGURABLE_SETTER(XDrive, const JointDrive&, m_XDrive)
ZZ_CONFIGURABLE_SETTER(YDrive, const JointDrive&, m_YDrive)
ZZ_CONFIGURABLE_SETTER(ZDrive, const JointDrive&, m_ZDrive)
ZZ_CONFIGURABLE_SETTER(AngularXDrive, const JointDrive&, m_AngularXDrive)
ZZ_CONFIGURABLE_SETTER(AngularYZDrive, const JointDrive&, m_AngularYZDrive)
ZZ_CONFIGURABLE_SETTER(SlerpDrive, const JointDrive&, m_SlerpDrive)
ZZ_CONFIGURABLE_SETTER(RotationDriveMode, int32_t, m_RotationDriveMode)
ZZ_CONFIGURABLE_SETTER(ProjectionMode, int32_t, m_ProjectionMode)
ZZ_CONFIGURABLE_SETTER(ProjectionDistance, float, m_ProjectionDistance)
ZZ_CONFIGURABLE_SETTER(ProjectionAngle, float, m_ProjectionAngle)
ZZ_CONFIGURABLE_SETTER(TargetRotation, const Quaternionf&, m_TargetRotation)
ZZ_CONFIGURABLE_SETTER(TargetVelocity, const Vector3f&, m_TargetVelocity)
ZZ_CONFIGURABLE_SETTER(TargetAngularVelocity, const Vector3f&, m_TargetAngularVelocity)
#undef ZZ_CONFIGURABLE_SETTER

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ApplyFrame(kFrameAxes);
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool value)
{
    m_ConfiguredInWorldSpace = value;
    Release();
    // An inactive game object's body must stay out of the main scene; it is built on activation.
    if (IsActiveInHierarchy())
        Create();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    if (m_Joint)
        if (KitD6Joint* d6 = m_Joint->IsD6Joint())
            d6->SetDrivePosition(ToKit(position));
}
} // namespace Zozez
