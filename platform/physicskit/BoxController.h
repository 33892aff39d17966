#pragma once
// A character controller shaped as a box that stays aligned with the world axes; see
// Controller. Its edges never climb higher than the step offset.

#include "platform/physicskit/Controller.h"

namespace PhysicsKit
{

class BoxController final : public Controller
{
public:
    // Ignores extents that are not positive and finite; resizes the actor's shape.
    void SetExtents(const Vec3& extents);
    Vec3 GetExtents() const { return m_Extents; }

private:
    friend class ControllerManager;
    BoxController(ControllerManager& manager, Scene& scene, const BoxControllerDesc& desc);

    float HalfHeight() const override;
    btConvexShape* BuildSweepShape() const override;

    Vec3 m_Extents;
};

} // namespace PhysicsKit
