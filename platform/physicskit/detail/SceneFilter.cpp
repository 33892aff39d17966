/*
 * Decides which pairs of objects and compound children Bullet may test, and sets friction and
 * restitution on each contact point that reaches its contact-added hook. Bullet's objects and
 * shapes lead back to the kit's through their user pointers, with the user index telling which
 * kind of object it is. The pair decisions are left to the Scene. The callbacks installed here are
 * process-wide and carry no scene, so they find it through the shape's actor.
 */
#include "platform/physicskit/detail/SceneFilter.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include "platform/physicskit/Actor.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"

namespace PhysicsKit::detail
{
namespace
{

float FilterCombine(float a, float b, CombineMode mode)
{
    switch (mode)
    {
    case CombineMode::Min: return a < b ? a : b;
    case CombineMode::Multiply: return a * b;
    case CombineMode::Max: return a > b ? a : b;
    case CombineMode::Average:
    default: return (a + b) * 0.5f;
    }
}

// The two materials may ask for different modes; the one with the larger enum value wins, so the
// result doesn't depend on the order of the pair. Reordering CombineMode would change how mixed
// pairs behave.
CombineMode FilterMode(CombineMode a, CombineMode b)
{
    return static_cast<uint32_t>(a) > static_cast<uint32_t>(b) ? a : b;
}

} // namespace

void SceneFilter::InstallCallbacks()
{
    gContactAddedCallback = &SceneFilter::ContactAdded;
    gCompoundChildShapePairCallback = &SceneFilter::ChildPair;
    gCompoundCompoundChildShapePairCallback = &SceneFilter::ChildPair;
}

Actor* SceneFilter::ActorOf(const btCollisionObject* object)
{
    const int tag = object->getUserIndex();
    // The tag must be checked before the cast: a cloth's object also has a user pointer, but to a
    // Cloth.
    if (tag != kRootObjectTag && tag != kAuxObjectTag)
        return nullptr;
    return static_cast<Actor*>(object->getUserPointer());
}

uint32_t SceneFilter::ActorIdOf(const btCollisionObject* object)
{
    const Actor* actor = object != nullptr ? ActorOf(object) : nullptr;
    return actor != nullptr ? actor->m_Id : 0u;
}

Cloth* SceneFilter::ClothOf(const btCollisionObject* object)
{
    return object->getUserIndex() == kClothObjectTag ? static_cast<Cloth*>(object->getUserPointer()) : nullptr;
}

Shape* SceneFilter::ShapeOf(const btCollisionShape* shape)
{
    return static_cast<Shape*>(shape->getUserPointer());
}

// A contact may be reported on a nested child, such as a part of a compound, that has no kit shape
// of its own. Walking up the parents finds the nearest enclosing one, or null when there is none.
Shape* SceneFilter::FindShape(const btCollisionObjectWrapper* wrapper)
{
    for (; wrapper; wrapper = wrapper->m_parent)
        if (Shape* shape = ShapeOf(wrapper->getCollisionShape()))
            return shape;
    return nullptr;
}

bool SceneFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    return m_Scene.ObjectsMayCollide(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                                     static_cast<const btCollisionObject*>(proxy1->m_clientObject));
}

bool SceneFilter::ChildPair(const btCollisionShape* a, const btCollisionShape* b)
{
    const Shape* sa = ShapeOf(a);
    const Shape* sb = ShapeOf(b);
    // A child without a kit shape can't be judged by the shape rules, so the pair is let through.
    if (!sa || !sb)
        return true;
    return sa->m_Actor->GetScene().ShapesMayCollide(*sa, *sb);
}

bool SceneFilter::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper* w1, int, int)
{
    const Shape* s0 = FindShape(w0);
    const Shape* s1 = FindShape(w1);
    // The part ids carry the shapes' slots in their actors to the contact reports.
    cp.m_partId0 = s0 ? static_cast<int>(s0->Slot()) : -1;
    cp.m_partId1 = s1 ? static_cast<int>(s1->Slot()) : -1;
    if (!s0 || !s1)
        return false;
    const Scene& scene = s0->m_Actor->GetScene();
    const MaterialDesc& m0 = scene.MaterialFor(s0->m_Material);
    const MaterialDesc& m1 = scene.MaterialFor(s1->m_Material);

    const CombineMode frictionMode = FilterMode(m0.frictionCombineMode, m1.frictionCombineMode);
    float friction = 0.0f;
    // One material with the flag is enough to make the contact frictionless.
    if (((m0.flags | m1.flags) & kMaterialDisableFriction) == 0)
    {
        const float dynamicFriction = FilterCombine(m0.dynamicFriction, m1.dynamicFriction, frictionMode);
        const float staticFriction = FilterCombine(m0.staticFriction, m1.staticFriction, frictionMode);
        friction = dynamicFriction;
        if (staticFriction != dynamicFriction)
        {
            // Sticking contacts hold with static friction; sliding ones use dynamic friction.
            btVector3 relative(0, 0, 0);
            // Velocity of A's surface at the contact minus that of B's. The offset is taken from
            // the centre of mass because getVelocityInLocalPoint expects a relative position; an
            // object that is no rigid body adds nothing.
            if (const btRigidBody* b0 = btRigidBody::upcast(w0->getCollisionObject()))
                relative += b0->getVelocityInLocalPoint(cp.getPositionWorldOnA() - b0->getCenterOfMassPosition());
            if (const btRigidBody* b1 = btRigidBody::upcast(w1->getCollisionObject()))
                relative -= b1->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b1->getCenterOfMassPosition());
            // Removing the part along the normal leaves the sliding speed, compared squared to
            // spare a root. At 0.01 m/s the contact gets static friction, at 0.05 m/s dynamic.
            const btVector3 tangential = relative - cp.m_normalWorldOnB * relative.dot(cp.m_normalWorldOnB);
            if (tangential.length2() < kStaticFrictionSpeed * kStaticFrictionSpeed)
                friction = staticFriction;
        }
    }
    cp.m_combinedFriction = friction;
    const CombineMode bounceMode = FilterMode(m0.restitutionCombineMode, m1.restitutionCombineMode);
    cp.m_combinedRestitution = FilterCombine(m0.restitution, m1.restitution, bounceMode);
    return false;
}

} // namespace PhysicsKit::detail
