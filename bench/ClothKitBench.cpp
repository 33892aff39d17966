// A 32 x 32 cloth hanging from two boxes stepped through the physics kit against the
// same sheet as a Bullet soft body stepped directly (same links, iterations and step),
// in the same run. Counter `ratio` = kit time / Bullet time.

#include <unordered_set>

#include <BulletSoftBody/btSoftBody.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/support/BenchSupport.h"
#include "tests/platform/physicskit/ClothFixture.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

// Counts vertices along a side, not cells: the top corners are nodes 0 and kClothSide - 1, and a
// step handles 32 * 32 = 1,024 nodes.
constexpr int kClothSide = 32;
constexpr float kClothStep = 0.02f;

// The raw baseline: a soft-rigid world with the sheet's stretching links and faces, its
// two top corners fixed, and the two boxes they hang from.
struct RawClothWorld
{
    explicit RawClothWorld(const ClothSheet& sheet)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config)
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet's soft bodies take gravity from the world info and not from setGravity, so
        // without this line the sheet would not follow the value set above.
        world.getWorldInfo().m_gravity = btVector3(0, -9.81f, 0);
        const int count = int(sheet.positions.size() / 3);
        std::vector<btVector3> x(static_cast<size_t>(count));
        std::vector<btScalar> m(size_t(count), 1.0f);
        // Positions are flat triples of x, y and z. The third value is not read; the sheet is laid
        // in the plane z = 0.
        for (int i = 0; i < count; ++i)
            x[size_t(i)] = btVector3(sheet.positions[size_t(i) * 3], sheet.positions[size_t(i) * 3 + 1], 0.0f);
        body = new btSoftBody(&world.getWorldInfo(), count, x.data(), m.data());
        std::unordered_set<uint64_t> edges;
        for (size_t t = 0; t + 2 < sheet.indices.size(); t += 3)
        {
            const int v[3] = {sheet.indices[t], sheet.indices[t + 1], sheet.indices[t + 2]};
            body->appendFace(v[0], v[1], v[2]);
            for (int k = 0; k < 3; ++k)
            {
                // Neighbouring triangles share an edge but list its ends in opposite order.
                // Sorting them gives one key: 5-37 and 37-5 both pack 5 in the high half and 37 in
                // the low half, so the second insert fails and no doubled link adds stiffness or
                // solver work.
                const int a = std::min(v[k], v[(k + 1) % 3]);
                const int b = std::max(v[k], v[(k + 1) % 3]);
                if (edges.insert((uint64_t(a) << 32) | uint64_t(b)).second)
                    body->appendLink(a, b);
            }
        }
        body->m_cfg.piterations = 5;
        body->getCollisionShape()->setMargin(0.05f);
        // Spreads a total of 1.0 over all 1,024 nodes before two are pinned. Pinning first would
        // share it among the remaining 1,022, since Bullet counts a fixed node as having no mass.
        body->setTotalMass(1.0f, false);
        // Zero mass fixes a node in Bullet, so the corners hold the sheet without a joint to the
        // boxes.
        body->setMass(0, 0.0f);
        body->setMass(kClothSide - 1, 0.0f);
        world.addSoftBody(body);
        for (float corner : {0.0f, 1.0f})
        {
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &box);
            info.m_startWorldTransform.setOrigin(btVector3(corner, 2.0f, 0.0f));
            holders.push_back(new btRigidBody(info));
            world.addRigidBody(holders.back());
        }
    }
    // The world keeps plain pointers, so each body is removed before it is deleted. This body runs
    // before the members are destroyed, so the world still exists here.
    ~RawClothWorld()
    {
        for (btRigidBody* holder : holders)
        {
            world.removeRigidBody(holder);
            delete holder;
        }
        world.removeSoftBody(body);
        delete body;
    }

    // Declaration order matters: members are constructed from top to bottom and destroyed in
    // reverse, and the world takes the addresses of the four objects above it.
    btSoftBodyRigidBodyCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btSoftRigidDynamicsWorld world;
    btBoxShape box{btVector3(0.01f, 0.01f, 0.01f)};
    std::vector<btRigidBody*> holders;
    btSoftBody* body = nullptr;
};

void BM_ClothStepAgainstBullet(benchmark::State& state)
{
    KitWorld kit({0.0f, -9.81f, 0.0f}, 1.0f);
    ClothSheet sheet(*kit.sdk, kClothSide, 1.0f, 2.0f);
    Cloth* cloth = kit.scene->CreateCloth(sheet.Desc());
    if (cloth == nullptr)
    {
        state.SkipWithError("the kit refused the cloth");
        return;
    }
    for (float x : {0.0f, 1.0f})
    {
        // Boxes at x = 0 and x = 1, height 2, match the corners of the raw world's holders. Here
        // the cloth is attached to each box's shape instead of having nodes pinned.
        Actor* holder = kit.AddStatic(ShapeDesc::MakeBox({0.01f, 0.01f, 0.01f}), {{x, 2.0f, 0.0f}, {}});
        cloth->AttachToShape(*holder->GetShape(0), 0);
    }
    RawClothWorld raw(sheet);
    // With zero substeps allowed, Bullet advances by exactly the time given, once per call,
    // without accumulating or interpolating. That matches the kit's single step of 0.02 s.
    TimeSideBySide(
        state, [&] { kit.Step(kClothStep, 1); }, [&] { raw.world.stepSimulation(kClothStep, 0, kClothStep); });
    state.SetItemsProcessed(int64_t(state.iterations()) * kClothSide * kClothSide);
}
BENCHMARK(BM_ClothStepAgainstBullet)->Unit(benchmark::kMicrosecond);

} // namespace
