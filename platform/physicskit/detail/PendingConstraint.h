#pragma once
// Holds a new joint's place in the world's joint list, and its bodies' references, until the
// joint's real constraint is made (before the next step or use of the constraint). It adds
// no rows to the solver. Kit-internal.

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit::detail
{

class PendingConstraint final : public btTypedConstraint
{
public:
    PendingConstraint(btRigidBody& a, btRigidBody& b) : btTypedConstraint(MAX_CONSTRAINT_TYPE, a, b) {}

    void getInfo1(btConstraintInfo1* info) override
    {
        info->m_numConstraintRows = 0;
        info->nub = 0;
    }
    void getInfo2(btConstraintInfo2*) override {}
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }
};

} // namespace PhysicsKit::detail
