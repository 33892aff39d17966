#pragma once
// The box scenes of the physics benchmarks built with Bullet's own objects and
// defaults: the raw baseline the kit and the engine are measured against.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "tests/platform/physicskit/KitFixture.h"

// The same world the kit builds, with Bullet's own objects and defaults.
struct RawBulletBoxWorld
{
    RawBulletBoxWorld(const std::vector<KitTest::Vec3>& positions, int solverIterations)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), ground(btVector3(50, 0.5f, 50)),
          box(btVector3(0.5f, 0.5f, 0.5f))
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = solverIterations;
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0f, nullptr, &ground);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5f, 0));
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        box.calculateLocalInertia(1.0f, inertia);
        for (const KitTest::Vec3& p : positions)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_angularDamping = 1.0f - std::exp(-0.05f);
            info.m_linearSleepingThreshold = 0.15f;
            info.m_angularSleepingThreshold = 0.14f;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~RawBulletBoxWorld()
    {
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape ground;
    btBoxShape box;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};
