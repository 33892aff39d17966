#pragma once
// Keeps the distance between the two anchors within [minDistance, maxDistance]; with
// the spring on, the limits are soft and pull back with the spring and damper.

#include "platform/physicskit/Joint.h"

namespace PhysicsKit
{

class DistanceJoint final : public Joint
{
public:
    bool LoadFromDesc(const DistanceJointDesc& desc);
    void SaveToDesc(DistanceJointDesc& desc) const { desc = m_Desc; }

private:
    friend class Scene;
    explicit DistanceJoint(Scene& scene) : Joint(scene, JointType::Distance) {}
    bool Validate(const DistanceJointDesc& desc) const;
    btTypedConstraint* CreateConstraint() override;

    DistanceJointDesc m_Desc;
};

} // namespace PhysicsKit
