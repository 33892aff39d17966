#pragma once
// The hinge: rotation about the joint axis only, with optional limits, motor and
// spring. The angle is that of actor[1]'s frame about the axis relative to actor[0]'s.

#include "platform/physicskit/Joint.h"

namespace PhysicsKit
{

class RevoluteJoint final : public Joint
{
public:
    bool LoadFromDesc(const RevoluteJointDesc& desc);
    void SaveToDesc(RevoluteJointDesc& desc) const { desc = m_Desc; }

    void SetLimits(const JointLimitPairDesc& limits);
    bool GetLimits(JointLimitPairDesc& limits) const;
    void SetMotor(const MotorDesc& motor);
    bool GetMotor(MotorDesc& motor) const;
    void SetSpring(const SpringDesc& spring);
    bool GetSpring(SpringDesc& spring) const;
    void SetFlags(uint32_t flags);
    uint32_t GetFlags() const { return m_Desc.flags; }
    void SetProjectionMode(ProjectionMode mode) { m_Desc.projectionMode = mode; }
    // Radians, in (-pi, pi]; 0 without a constraint.
    float GetAngle() const;
    // Relative angular speed about the axis, rad/s.
    float GetVelocity() const;

private:
    friend class Scene;
    explicit RevoluteJoint(Scene& scene) : Joint(scene, JointType::Revolute) {}
    bool Validate(const RevoluteJointDesc& desc) const;
    btTypedConstraint* CreateConstraint() override;
    void ApplySettings() const;
    void Project() override;

    RevoluteJointDesc m_Desc;
};

} // namespace PhysicsKit
