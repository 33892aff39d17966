#pragma once
// A Bullet constraint that keeps the distance between two anchors within a range, as
// one row along the line between them. With a spring the row is soft: its error
// reduction and mixing follow from the stiffness and damping (implicit, so stiff
// springs stay stable). Kit-internal.

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit::detail
{

class DistanceConstraint final : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA, const btVector3& anchorB);

    // minDistance < 0 or maxDistance < 0 switch that side off; stiffness 0 with damping 0 and
    // soft set means no force.
    void SetRange(float minDistance, float maxDistance) { m_Min = minDistance; m_Max = maxDistance; }
    void SetSpring(bool soft, float stiffness, float damping) { m_Soft = soft; m_Stiffness = stiffness; m_Damping = damping; }

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    // Current distance and unit direction from anchor A to anchor B.
    float Measure(btVector3& direction, btVector3& worldA, btVector3& worldB) const;

    btVector3 m_AnchorA;
    btVector3 m_AnchorB;
    float m_Min = -1.0f;
    float m_Max = -1.0f;
    bool m_Soft = false;
    float m_Stiffness = 0.0f;
    float m_Damping = 0.0f;
    float m_Error = 0.0f; // violation found by getInfo1, signed
};

} // namespace PhysicsKit::detail
