#pragma once
// Zozez::ConfigurableJoint (class 153): the general joint over the kit's six-degree joint.
// Each linear and angular motion is locked, limited or free, with soft limits, drives
// towards target position, rotation and velocities, and projection. The contraption's
// parts are joined by it. Angles are degrees here and radians in the kit. Main thread.

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/JointValues.h"

namespace Zozez
{
// 0 locked, 1 limited, 2 free: the kit's numbering.
enum ConfigurableJointMotion : int32_t
{
    kJointMotionLocked = 0,
    kJointMotionLimited = 1,
    kJointMotionFree = 2,
};

class ConfigurableJoint : public Joint
{
    ZZ_OBJECT_CLASS(ConfigurableJoint, Zozez::Joint)
public:
    explicit ConfigurableJoint(MemoryLabel label);

    void Reset() override;
    void Create() override;
    void ApplyFrame(int flags) override;
    void SetEnableCollision(bool value) override;
    // Axis and secondary axis; in world space when configured so.
    void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;

    // Writes every setting into a description (not the actors, frame or thresholds).
    void FillDescription(Kit::D6JointDesc& description) const;
    // Reloads a simulating (or unbound) kit joint with the settings; nothing for a broken one.
    void ApplyDescription();

    // Setters that store and then ApplyDescription.
    void SetXMotion(int32_t motion);
    void SetYMotion(int32_t motion);
    void SetZMotion(int32_t motion);
    void SetAngularXMotion(int32_t motion);
    void SetAngularYMotion(int32_t motion);
    void SetAngularZMotion(int32_t motion);
    void SetLinearLimit(const SoftJointLimit& limit);
    void SetLowAngularXLimit(const SoftJointLimit& limit);
    void SetHighAngularXLimit(const SoftJointLimit& limit);
    void SetAngularYLimit(const SoftJointLimit& limit);
    void SetAngularZLimit(const SoftJointLimit& limit);
    void SetXDrive(const JointDrive& drive);
    void SetYDrive(const JointDrive& drive);
    void SetZDrive(const JointDrive& drive);
    void SetAngularXDrive(const JointDrive& drive);
    void SetAngularYZDrive(const JointDrive& drive);
    void SetSlerpDrive(const JointDrive& drive);
    void SetRotationDriveMode(int32_t mode);
    void SetProjectionMode(int32_t mode);
    void SetProjectionDistance(float distance);
    void SetProjectionAngle(float degrees);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    void SetSecondaryAxis(const Vector3f& axis);
    // Always rebuilds the kit joint.
    void SetConfiguredInWorldSpace(bool value);
    // Takes effect at the next Create.
    void SetSwapBodies(bool value) { m_SwapBodies = value; }
    // Goes to the kit joint's drive position without a reload.
    void SetTargetPosition(const Vector3f& position);

    int32_t GetXMotion() const { return m_XMotion; }
    int32_t GetYMotion() const { return m_YMotion; }
    int32_t GetZMotion() const { return m_ZMotion; }
    int32_t GetAngularXMotion() const { return m_AngularXMotion; }
    int32_t GetAngularYMotion() const { return m_AngularYMotion; }
    int32_t GetAngularZMotion() const { return m_AngularZMotion; }
    const SoftJointLimit& GetLinearLimit() const { return m_LinearLimit; }
    const SoftJointLimit& GetAngularZLimit() const { return m_AngularZLimit; }
    const JointDrive& GetXDrive() const { return m_XDrive; }
    const JointDrive& GetYDrive() const { return m_YDrive; }
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    bool GetSwapBodies() const { return m_SwapBodies; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    int32_t m_XMotion;
    int32_t m_YMotion;
    int32_t m_ZMotion;
    int32_t m_AngularXMotion;
    int32_t m_AngularYMotion;
    int32_t m_AngularZMotion;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit;
    SoftJointLimit m_HighAngularXLimit;
    SoftJointLimit m_AngularYLimit;
    SoftJointLimit m_AngularZLimit;
    JointDrive m_XDrive;
    JointDrive m_YDrive;
    JointDrive m_ZDrive;
    JointDrive m_AngularYZDrive;
    JointDrive m_AngularXDrive;
    JointDrive m_SlerpDrive;
    int32_t m_ProjectionMode;
    float m_ProjectionDistance;
    float m_ProjectionAngle;
    int32_t m_RotationDriveMode;
    bool m_ConfiguredInWorldSpace;
    bool m_SwapBodies;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};
} // namespace Zozez

// Exchanges the frames (normal, axis, anchor) of the two actor slots.
void SwapJointFrames(Kit::JointDesc& description);
