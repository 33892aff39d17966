#pragma once
// A character controller shaped as an upright capsule; see Controller.

#include "platform/physicskit/Controller.h"

namespace PhysicsKit
{

class CapsuleController final : public Controller
{
public:
    // Each setter ignores non-positive or non-finite values and resizes the actor's shape.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    // Distance between the cap centres; zero makes a sphere.
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetClimbingMode(ClimbingMode mode) { m_Climbing = mode; }
    ClimbingMode GetClimbingMode() const { return m_Climbing; }

private:
    friend class ControllerManager;
    CapsuleController(ControllerManager& manager, Scene& scene, const CapsuleControllerDesc& desc);

    float HalfHeight() const override { return m_Height * 0.5f + m_Radius; }
    btConvexShape* BuildSweepShape() const override;
    bool ClimbsEasily() const override { return m_Climbing == ClimbingMode::Easy; }

    float m_Radius;
    float m_Height;
    ClimbingMode m_Climbing;
};

} // namespace PhysicsKit
