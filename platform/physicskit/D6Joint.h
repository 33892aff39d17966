#pragma once
// The configurable six-degree joint over Bullet's generic spring constraint: each
// linear and angular motion locked, limited or free, with drives and projection. A limited
// linear motion whose limit has a spring is soft: the axis is free in the constraint and,
// past the limit (checked before every sub-step; a limit of 0 is always passed), the axis
// spring pulls it back to the limit point.

#include "platform/physicskit/Joint.h"

class btGeneric6DofSpring2Constraint;

namespace PhysicsKit
{

class D6Joint final : public Joint
{
public:
    // False, with an error reported and the joint unchanged, for an invalid description.
    bool LoadFromDesc(const D6JointDesc& desc);
    void SaveToDesc(D6JointDesc& desc) const { desc = m_Desc; }

    void SetDrivePosition(const Vec3& position);
    void SetDriveOrientation(const Quat& orientation);
    void SetDriveLinearVelocity(const Vec3& velocity);
    void SetDriveAngularVelocity(const Vec3& velocity);

private:
    friend class Scene;
    explicit D6Joint(Scene& scene) : Joint(scene, JointType::D6) {}
    bool Validate(const D6JointDesc& desc) const;
    btTypedConstraint* CreateConstraint() override;
    void ApplyDrives(btGeneric6DofSpring2Constraint& c) const;
    bool IsSoftLinear(int axis) const;
    void BeforeSubstep() override;
    void Project() override;

    D6JointDesc m_Desc;
    // Per linear axis of a soft limit: -1 or +1 while past the low or high limit, else 0.
    int m_SoftSide[3] = {0, 0, 0};
};

} // namespace PhysicsKit
