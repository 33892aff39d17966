#pragma once
// The box scenes of the physics benchmarks (a ground box and boxes of 1 m) built in Bullet's
// own objects the way the physics kit builds them: each box a body of its own with the box
// margin the kit gives a 1 m box, frictions averaged as the kit's materials combine them,
// the contact manifolds solved in the order of the bodies' creation, angular speeds held to
// the kit's 7 rad/s after each step, the broadphase dropping every pair whose bounds parted
// at each step, the kit's bounce thresholds and its resting time before sleep (Bullet's
// process-wide deactivation time, which a kit sets when it is made: set here too, so a world
// made before any kit sleeps alike). Stepped alike, both end with every box in the same place.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "tests/platform/physicskit/KitFixture.h"

// Bullet's solver handed the manifolds sorted by the creation numbers of their bodies
// (kept in the bodies' user index), then by the shapes of the first point and the point count.
class CreationOrderSolver final : public btSequentialImpulseConstraintSolver
{
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override
    {
        m_Keys.resize(static_cast<size_t>(numManifolds));
        for (int i = 0; i < numManifolds; ++i)
        {
            btPersistentManifold* manifold = manifolds[i];
            const int a = manifold->getBody0()->getUserIndex();
            const int b = manifold->getBody1()->getUserIndex();
            Key key{std::min(a, b), std::max(a, b), -1, -1, manifold->getNumContacts(), manifold};
            if (key.points > 0)
            {
                const btManifoldPoint& point = manifold->getContactPoint(0);
                key.shape0 = a <= b ? point.m_index0 : point.m_index1;
                key.shape1 = a <= b ? point.m_index1 : point.m_index0;
            }
            m_Keys[static_cast<size_t>(i)] = key;
        }
        std::sort(m_Keys.begin(), m_Keys.end(), [](const Key& x, const Key& y) {
            return std::tie(x.low, x.high, x.shape0, x.shape1, x.points) <
                   std::tie(y.low, y.high, y.shape0, y.shape1, y.points);
        });
        m_Sorted.resize(static_cast<size_t>(numManifolds));
        for (int i = 0; i < numManifolds; ++i)
            m_Sorted[static_cast<size_t>(i)] = m_Keys[static_cast<size_t>(i)].manifold;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, m_Sorted.data(), numManifolds,
                                                               constraints, numConstraints, info, debugDrawer,
                                                               dispatcher);
    }

private:
    struct Key
    {
        int low;
        int high;
        int shape0;
        int shape1;
        int points;
        btPersistentManifold* manifold;
    };
    std::vector<Key> m_Keys;
    std::vector<btPersistentManifold*> m_Sorted;
};

struct RawBulletBoxWorld
{
    // What differs between the scenes the benchmarks build.
    struct Scene
    {
        float friction;       // of every material, averaged
        float angularDamping; // Bullet's, of the boxes
        bool groundCompound;  // the ground box in a static compound under the body's origin
    };
    // The engine's: its default material, an angular drag of 0.05, static colliders held in
    // compounds under their body.
    static inline const Scene kEngineScene{0.6F, 1.0F - std::exp(-0.05F), true};
    // The kit test fixture's: the kit's default material, no angular damping, the ground box
    // its body's own shape.
    static inline const Scene kKitScene{0.5F, 0.0F, false};

    static constexpr float kMaxAngularSpeed = 7.0F;
    static constexpr float kBounceThreshold = 2.0F;

    RawBulletBoxWorld(const std::vector<KitTest::Vec3>& positions, int solverIterations, const Scene& scene)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), groundBox(btVector3(50, 0.5F, 50)),
          ground(false, 1), box(btVector3(0.5F, 0.5F, 0.5F)), m_Scene(scene), m_Friction(gCalculateCombinedFrictionCallback),
          m_DeactivationTime(gDeactivationTime)
    {
        gCalculateCombinedFrictionCallback = &AveragedFriction;
        gDeactivationTime = KitTest::kDefaultWakeCounter;
        broadphase.m_cupdates = 100;
        world.setGravity(btVector3(0, -9.81F, 0));
        btContactSolverInfo& info = world.getSolverInfo();
        info.m_numIterations = solverIterations;
        info.m_linearSlop = 0.0F;
        info.m_restitutionVelocityThreshold = kBounceThreshold;
        info.m_restingContactRestitutionThreshold = INT32_MAX;
        world.setInternalTickCallback(&HoldAngularSpeeds, nullptr, false);
        if (scene.groundCompound)
        {
            btTransform under;
            under.setIdentity();
            under.setOrigin(btVector3(0, -0.5F, 0));
            ground.addChildShape(under, &groundBox);
            Add(btRigidBody::btRigidBodyConstructionInfo(0.0F, nullptr, &ground), btVector3(0, 0, 0));
        }
        else
            Add(btRigidBody::btRigidBodyConstructionInfo(0.0F, nullptr, &groundBox), btVector3(0, -0.5F, 0));
        btVector3 inertia;
        box.calculateLocalInertia(1.0F, inertia);
        for (const KitTest::Vec3& p : positions)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0F, nullptr, &box, inertia);
            info.m_angularDamping = scene.angularDamping;
            info.m_linearSleepingThreshold = 0.15F;
            info.m_angularSleepingThreshold = 0.14F;
            Add(info, btVector3(p.x, p.y, p.z));
        }
    }
    ~RawBulletBoxWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
        gCalculateCombinedFrictionCallback = m_Friction;
        gDeactivationTime = m_DeactivationTime;
    }
    RawBulletBoxWorld(const RawBulletBoxWorld&) = delete;
    RawBulletBoxWorld& operator=(const RawBulletBoxWorld&) = delete;

    // The boxes' positions, in the order they were made (the ground left out).
    std::vector<btVector3> BoxPositions() const
    {
        std::vector<btVector3> positions;
        for (size_t i = 1; i < bodies.size(); ++i)
            positions.push_back(bodies[i]->getWorldTransform().getOrigin());
        return positions;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    CreationOrderSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape groundBox;
    btCompoundShape ground;
    btBoxShape box;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

private:
    static btScalar AveragedFriction(const btCollisionObject* a, const btCollisionObject* b)
    {
        return (a->getFriction() + b->getFriction()) * 0.5F;
    }

    static void HoldAngularSpeeds(btDynamicsWorld* world, btScalar)
    {
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i)
        {
            btRigidBody* body = btRigidBody::upcast(objects[i]);
            if (body == nullptr || body->isStaticOrKinematicObject() || !body->isActive())
                continue;
            const btVector3 w = body->getAngularVelocity();
            if (w.length2() > kMaxAngularSpeed * kMaxAngularSpeed)
                body->setAngularVelocity(w * (kMaxAngularSpeed / w.length()));
        }
    }

    void Add(btRigidBody::btRigidBodyConstructionInfo info, const btVector3& origin)
    {
        info.m_startWorldTransform.setOrigin(origin);
        info.m_friction = m_Scene.friction;
        info.m_restitution = 0.0F;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setUserIndex(static_cast<int>(bodies.size()));
        world.addRigidBody(bodies.back().get());
    }

    Scene m_Scene;
    CalculateCombinedCallback m_Friction;
    btScalar m_DeactivationTime;
};

// The largest difference of a coordinate between two lists of positions, box by box
// (infinite when the counts differ).
inline double FarthestApart(const std::vector<btVector3>& a, const std::vector<btVector3>& b)
{
    if (a.size() != b.size())
        return INFINITY;
    double farthest = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            farthest = std::max(farthest, std::fabs(double(a[i][axis]) - double(b[i][axis])));
    return farthest;
}
