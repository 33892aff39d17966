#pragma once
// The configurable six-degree joint over Bullet's generic spring constraint: each
// linear and angular motion locked, limited or free, with drives and projection.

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
    void Project() override;

    D6JointDesc m_Desc;
};

} // namespace PhysicsKit
