#pragma once
// A Bullet world whose joint list keeps Bullet's own order (joints appended; a removed joint's
// place taken by the last one) while each joint's place in it is kept in the joint's user
// type, so that removing a joint needs no search of the whole list. A joint whose place
// does not hold it (one never added here) is left to Bullet's search, and so is every joint
// once one was added twice (Bullet then removes the first copy). Kit-internal.

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit::detail
{

template <class World> class JointSlotWorld : public World
{
public:
    using World::World;

    void addConstraint(btTypedConstraint* constraint, bool disableCollisionsBetweenLinkedBodies = false) override
    {
        if (HoldsAt(constraint, constraint->getUserConstraintType()))
            m_Copies = true;
        constraint->setUserConstraintType(this->m_constraints.size());
        World::addConstraint(constraint, disableCollisionsBetweenLinkedBodies);
    }

    void removeConstraint(btTypedConstraint* constraint) override
    {
        const int index = constraint->getUserConstraintType();
        if (m_Copies || !HoldsAt(constraint, index))
        {
            World::removeConstraint(constraint);
            return;
        }
        btAlignedObjectArray<btTypedConstraint*>& list = this->m_constraints;
        const int last = list.size() - 1;
        btTypedConstraint* moved = list[last];
        list.swap(index, last);
        list.pop_back();
        moved->setUserConstraintType(index);
        constraint->setUserConstraintType(-1);
        constraint->getRigidBodyA().removeConstraintRef(constraint);
        constraint->getRigidBodyB().removeConstraintRef(constraint);
    }

    // Puts a new constraint in the place of one in the list, as removing the old one and
    // adding the new one would leave their bodies' references. False when the list does not
    // keep the old one's place.
    bool replaceConstraint(btTypedConstraint* old, btTypedConstraint* fresh, bool disableCollisionsBetweenLinkedBodies)
    {
        const int index = old->getUserConstraintType();
        if (m_Copies || !HoldsAt(old, index))
            return false;
        this->m_constraints[index] = fresh;
        fresh->setUserConstraintType(index);
        old->setUserConstraintType(-1);
        old->getRigidBodyA().removeConstraintRef(old);
        old->getRigidBodyB().removeConstraintRef(old);
        if (disableCollisionsBetweenLinkedBodies)
        {
            fresh->getRigidBodyA().addConstraintRef(fresh);
            fresh->getRigidBodyB().addConstraintRef(fresh);
        }
        return true;
    }

    bool keepsPlaces() const { return !m_Copies; }

private:
    bool HoldsAt(const btTypedConstraint* constraint, int index) const
    {
        return index >= 0 && index < this->m_constraints.size() && this->m_constraints[index] == constraint;
    }

    bool m_Copies = false;
};

} // namespace PhysicsKit::detail
