#pragma once
// Collision filtering and per-contact materials of the kit's scenes, hooked into
// Bullet's broadphase filter and its process-wide contact and compound callbacks.
// Kit-internal.

#include <btBulletDynamicsCommon.h>

namespace PhysicsKit
{
class Actor;
class Cloth;
class Scene;
class Shape;
}

namespace PhysicsKit::detail
{

// userIndex of the kit's collision objects: an actor's body, or the own object of a
// trigger or non-colliding shape.
constexpr int kRootObjectTag = 0x5A4B0001;
constexpr int kAuxObjectTag = 0x5A4B0002;
// userIndex of a cloth's soft body; its user pointer is the Cloth.
constexpr int kClothObjectTag = 0x5A4B0003;
// Tangential speed below which a contact uses static friction, m/s.
constexpr float kStaticFrictionSpeed = 0.02f;

struct SceneFilter final : btOverlapFilterCallback
{
    explicit SceneFilter(const Scene& scene) : m_Scene(scene) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

    // Installs the process-wide Bullet hooks; idempotent.
    static void InstallCallbacks();
    static Actor* ActorOf(const btCollisionObject* object);
    // The scene's creation number of the actor an object belongs to; 0 for a cloth or a
    // foreign object.
    static uint32_t ActorIdOf(const btCollisionObject* object);
    static bool IsAux(const btCollisionObject* object) { return object->getUserIndex() == kAuxObjectTag; }
    static Cloth* ClothOf(const btCollisionObject* object);
    static Shape* ShapeOf(const btCollisionShape* shape);
    // The kit shape a (possibly nested) collision wrapper belongs to.
    static Shape* FindShape(const btCollisionObjectWrapper* wrapper);
    static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                             const btCollisionObjectWrapper* w1, int partId1, int index1);
    static bool ChildPair(const btCollisionShape* a, const btCollisionShape* b);

    const Scene& m_Scene;
};

} // namespace PhysicsKit::detail
