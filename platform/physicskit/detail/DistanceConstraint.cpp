#include "platform/physicskit/detail/DistanceConstraint.h"

#include <cmath>

namespace PhysicsKit::detail
{

DistanceConstraint::DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& anchorA, const btVector3& anchorB)
    : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b), m_AnchorA(anchorA), m_AnchorB(anchorB)
{
}

float DistanceConstraint::Measure(btVector3& direction, btVector3& worldA, btVector3& worldB) const
{
    worldA = m_rbA.getCenterOfMassTransform() * m_AnchorA;
    worldB = m_rbB.getCenterOfMassTransform() * m_AnchorB;
    direction = worldB - worldA;
    const float d = direction.length();
    if (d > 1e-6f)
        direction /= d;
    else
        direction.setValue(0, 0, 0);
    return d;
}

void DistanceConstraint::getInfo1(btConstraintInfo1* info)
{
    btVector3 direction;
    btVector3 a;
    btVector3 b;
    const float d = Measure(direction, a, b);
    m_Error = 0.0f;
    if (m_Max >= 0.0f && d > m_Max)
        m_Error = d - m_Max;
    else if (m_Min >= 0.0f && d < m_Min && d > 1e-6f)
        m_Error = d - m_Min;
    const bool idleSpring = m_Soft && m_Stiffness <= 0.0f && m_Damping <= 0.0f;
    info->m_numConstraintRows = (m_Error != 0.0f && !idleSpring) ? 1 : 0;
    info->nub = 0;
}

void DistanceConstraint::getInfo2(btConstraintInfo2* info)
{
    btVector3 n;
    btVector3 worldA;
    btVector3 worldB;
    Measure(n, worldA, worldB);
    const btVector3 ra = worldA - m_rbA.getCenterOfMassPosition();
    const btVector3 rb = worldB - m_rbB.getCenterOfMassPosition();
    const btVector3 angularA = ra.cross(n);
    const btVector3 angularB = rb.cross(n);
    for (int k = 0; k < 3; ++k)
    {
        info->m_J1linearAxis[k] = n[k];
        info->m_J1angularAxis[k] = angularA[k];
        if (info->m_J2linearAxis)
            info->m_J2linearAxis[k] = -n[k];
        info->m_J2angularAxis[k] = -angularB[k];
    }
    float erp = info->erp;
    float soften = 1.0f;
    if (m_Soft)
    {
        // Spring k and damper c over a step h: erp = hk / (hk + c) and mixing 1 / (hk + c)
        // velocity per impulse. Bullet's Gauss-Seidel rows diverge with large mixing, so the
        // row is softened instead by scaling its target and the velocity it corrects by
        // 1 / (1 + mixing x effective mass / h), which has the same fixed point.
        const float h = 1.0f / info->fps;
        const float denom = h * m_Stiffness + m_Damping;
        erp = h * m_Stiffness / denom;
        const float inverseMass = m_rbA.getInvMass() + m_rbB.getInvMass() +
                                  angularA.dot(m_rbA.getInvInertiaTensorWorld() * angularA) +
                                  angularB.dot(m_rbB.getInvInertiaTensorWorld() * angularB);
        const float mixing = inverseMass > 0.0f ? (1.0f / denom) / (inverseMass * h) : 0.0f;
        soften = 1.0f / (1.0f + mixing);
    }
    info->m_constraintError[0] = info->fps * erp * m_Error * soften;
    info->cfm[0] = 0.0f;
    info->m_damping = soften;
    // Beyond the longest distance the row only pulls; below the shortest it only pushes.
    if (m_Error > 0.0f)
    {
        info->m_lowerLimit[0] = 0.0f;
        info->m_upperLimit[0] = SIMD_INFINITY;
    }
    else
    {
        info->m_lowerLimit[0] = -SIMD_INFINITY;
        info->m_upperLimit[0] = 0.0f;
    }
}

} // namespace PhysicsKit::detail
