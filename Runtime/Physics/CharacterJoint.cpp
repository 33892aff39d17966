/*
 * Builds a joint with locked linear motion and limited twist and swing on top of the kit's
 * six-degree joint. Create fills a whole description from the members and loads it, then aims the
 * rotation drive at the body's current orientation. Later edits in ApplyFrame and
 * SetEnableCollision read the live joint back, change one part and load it again.
 * CalculateWorldFrame leaves m_FrameRotation behind, and ApplyTargetRotation needs it to express a
 * target in the joint's frame.
 */
#include "Runtime/Physics/CharacterJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Physics/detail/JointDescOps.h"
#include "Runtime/Physics/detail/JointTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <utility>

namespace
{
Kit::JointLimitSoftDesc CharacterKitLimit(const SoftJointLimit& limit)
{
    // Just the angle changes unit, from degrees to radians: 40 becomes about 0.698. The other
    // values pass through.
    return {limit.limit * kJointDegToRad, limit.bounciness, limit.spring, limit.damper};
}

// Applied after read-backs too, so that a reloaded description has limited angular motions
// whatever the kit reported.
void SetAngularMotionsLimited(Kit::D6JointDesc& description)
{
    description.swing1Motion = description.swing2Motion = description.twistMotion = Kit::D6Motion::Limited;
}
} // namespace

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(CharacterJoint, false)

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, true);
    // The rotation drive, its switch and its targets are not transferred; they keep the values set
    // in code.
    TransferMathField(transfer, m_SwingAxis, "m_SwingAxis", 0, kMetaFlagCompactValue);
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

CharacterJoint::CharacterJoint(MemoryLabel label)
    : Joint(label), m_RotationDriveOn(false), m_TargetRotation(Quaternionf::identity()),
      m_TargetAngularVelocity(Vector3f::zero), m_FrameRotation(Quaternionf::identity()), m_SwingAxis(0.0F, 1.0F, 0.0F)
{
    m_RotationDrive.positionSpring = 50.0F;
    m_RotationDrive.positionDamper = 5.0F;
    m_RotationDrive.maximumForce = 20.0F;
}

void CharacterJoint::Reset()
{
    Super::Reset();
    m_RotationDrive.positionSpring = 50.0F;
    m_RotationDrive.positionDamper = 5.0F;
    m_RotationDrive.maximumForce = 20.0F;
    // The default twist range is -20 to 70 degrees. The second swing limit keeps SoftJointLimit's
    // own default, and the swing axis is left as it is.
    m_LowTwistLimit = SoftJointLimit();
    m_LowTwistLimit.limit = -20.0F;
    m_HighTwistLimit = SoftJointLimit();
    m_HighTwistLimit.limit = 70.0F;
    m_Swing1Limit = SoftJointLimit();
    m_Swing1Limit.limit = 40.0F;
    m_Swing2Limit = SoftJointLimit();
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // Clamps each limit alone, so low may still exceed high afterwards; Create puts them in order.
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0F, 180.0F);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0F, 180.0F);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0F, 180.0F);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0F, 180.0F);
}

void CharacterJoint::CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    // The test is on the squared length, so an axis shorter than about 0.003 is replaced by X.
    // Working on copies leaves m_Axis and m_SwingAxis as the user set them.
    Vector3f a = SqrMagnitude(m_Axis) < 1e-5F ? Vector3f(1.0F, 0.0F, 0.0F) : m_Axis;
    Vector3f n = m_SwingAxis;
    OrthonormalizeJointFrame(a, n);
    Transform* transform = GetOwnTransform();
    const Quaternionf rotation = transform ? transform->GetRotation() : Quaternionf::identity();
    anchor = transform ? transform->TransformPoint(m_Anchor) : m_Anchor;
    axis = transform ? transform->TransformDirection(a) : a;
    normal = transform ? transform->TransformDirection(n) : n;

    // The frame's rows are axis, normal and their cross product.
    const Vector3f c = Cross(axis, normal);
    Matrix3x3f frame;
    const Vector3f rows[3] = {axis, normal, c};
    for (int row = 0; row < 3; ++row)
    {
        frame.Get(row, 0) = rows[row].x;
        frame.Get(row, 1) = rows[row].y;
        frame.Get(row, 2) = rows[row].z;
    }
    Quaternionf q;
    MatrixToQuaternion(frame, q);
    // Takes the body's present rotation out of the frame, so later targets relate to the
    // orientation the body had when this ran.
    m_FrameRotation = q * Conjugate(rotation);
}

void CharacterJoint::Create()
{
    Kit::D6JointDesc description;
    ReadBackIfSimulating(description);
    description.xMotion = description.yMotion = description.zMotion = Kit::D6Motion::Locked;
    SetAngularMotionsLimited(description);
    description.twistLimit.low = CharacterKitLimit(m_LowTwistLimit);
    description.twistLimit.high = CharacterKitLimit(m_HighTwistLimit);
    // Low 30 and high -10 reach the kit as -10 and 30. The whole limits are swapped, so spring and
    // bounciness travel with their angle, and the members stay unswapped.
    if (description.twistLimit.low.value > description.twistLimit.high.value)
        std::swap(description.twistLimit.low, description.twistLimit.high);
    description.swing1Limit = CharacterKitLimit(m_Swing1Limit);
    description.swing2Limit = CharacterKitLimit(m_Swing2Limit);
    description.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    description.flags = Kit::kD6SlerpDrive;
    const Kit::JointDriveDesc drive{m_RotationDriveOn ? 1u : 0u, m_RotationDrive.positionSpring,
                                    m_RotationDrive.positionDamper, m_RotationDrive.maximumForce};
    description.swingDrive = description.twistDrive = description.slerpDrive = drive;
    if (!FinishDescription(description, 0))
        return;
    ReloadOrCreate(description);
    // Must follow ReloadOrCreate, because SetTargetRotation returns at once without a joint. The
    // drive's goal becomes the current orientation.
    if (Transform* transform = GetOwnTransform())
        SetTargetRotation(transform->GetRotation());
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    if (m_Joint == nullptr)
        return;
    const float length = Magnitude(rotation);
    // A near-zero quaternion has no direction to normalise, so identity stands in and the division
    // is skipped.
    m_TargetRotation = length < 1e-5F ? Quaternionf::identity() : rotation / length;
    ApplyTargetRotation();
}

void CharacterJoint::ApplyTargetRotation()
{
    KitD6Joint* d6 = m_Joint ? m_Joint->IsD6Joint() : nullptr;
    if (d6 == nullptr)
        return;
    // Conjugating by m_FrameRotation carries the inverse target into the joint's frame. An
    // identity target gives an identity drive.
    d6->SetDriveOrientation(ToKit(m_FrameRotation * Conjugate(m_TargetRotation) * Conjugate(m_FrameRotation)));
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ApplyFrame(kFrameAxes);
}

void CharacterJoint::ApplyFrame(int flags)
{
    // Without a joint or an active object nothing is sent; SetSwingAxis has already stored the
    // axis by then.
    if (m_Joint == nullptr || !IsActiveInHierarchy())
        return;
    Kit::D6JointDesc description;
    joint_detail::ReadBack(*m_Joint, description);
    SetAngularMotionsLimited(description);
    SetupFrame(description, flags);
    joint_detail::Load(*m_Joint, description);
}

void CharacterJoint::SetEnableCollision(bool value)
{
    if (m_Joint)
    {
        Kit::D6JointDesc description;
        joint_detail::ReadBack(*m_Joint, description);
        SetAngularMotionsLimited(description);
        if (value)
            description.jointFlags |= Kit::kJointCollisionEnabled;
        else
            description.jointFlags &= ~Kit::kJointCollisionEnabled;
        joint_detail::Load(*m_Joint, description);
    }
    // Stored even without a joint, so the choice is kept in the member.
    m_EnableCollision = value;
}
} // namespace Zozez
