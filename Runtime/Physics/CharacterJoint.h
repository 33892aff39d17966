#pragma once
// Zozez::CharacterJoint (class 144): a ball-and-socket joint with a twist limit about the
// joint axis and two swing limits, over the kit's six-degree joint (linear motions
// locked, angular ones limited), with a rotation drive that can hold the body at the
// orientation it had when the joint was built. Configured by scene data only. Main thread.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/JointValues.h"

namespace Zozez
{
class CharacterJoint : public Joint
{
    ZZ_OBJECT_CLASS(CharacterJoint, Zozez::Joint)
public:
    explicit CharacterJoint(MemoryLabel label);

    void Reset() override;
    // Twist limits into [-180, 180], swing limits into [0, 180].
    void CheckConsistency() override;
    void Create() override;
    void ApplyFrame(int flags) override;
    void SetEnableCollision(bool value) override;
    // Axis, swing axis and axis x swing axis; also records the frame's rotation.
    void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    virtual void SetSwingAxis(const Vector3f& axis);

    // With a kit joint: stores the normalised rotation and sends the drive orientation.
    void SetTargetRotation(const Quaternionf& rotation);

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetLowTwistLimit(const SoftJointLimit& limit) { m_LowTwistLimit = limit; }
    void SetHighTwistLimit(const SoftJointLimit& limit) { m_HighTwistLimit = limit; }
    void SetSwing1Limit(const SoftJointLimit& limit) { m_Swing1Limit = limit; }
    void SetSwing2Limit(const SoftJointLimit& limit) { m_Swing2Limit = limit; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Head, "m_SwingAxis", the four limits, tail.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void ApplyTargetRotation();

    bool m_RotationDriveOn;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_FrameRotation;
    Vector3f m_SwingAxis;
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};
} // namespace Zozez
