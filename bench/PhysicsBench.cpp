// Engine physics step (PhysicsManager::Simulate: kit step, pose write-back into transforms,
// report dispatch) against Bullet driven directly, on the same stacks and piles of boxes at
// a 0.02 s step in the same run (Bullet given the world the engine builds, so that both end
// with every box in the same place: counter `same_state`), and on a jointed contraption of
// parts held by breakable joints dropped on a mesh ground. Counter `ratio` = engine time /
// Bullet time.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/ConfigurableJoint.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Physics/Rigidbody.h"
#include "tests/Runtime/Physics/PhysicsTestMesh.h"
#include "bench/RawBulletBoxWorld.h"
#include "tests/platform/physicskit/KitFixture.h"
#include "tests/support/ClassStartup.h"

namespace
{
// Two benchmarks pair an engine world with a Bullet world built from the same positions, run each
// for the same number of steps and compare the clock totals. Within an iteration the Bullet world
// is built, stepped and torn down first, and the engine world follows in its own scope, so the two
// do not exist at once. The engine side goes through one shared PhysicsManager, which
// StartEngineOnce must set up before a world is made and which each engine world leaves with a
// recreated scene. Building, teardown and reading back positions stay outside the timed spans.
// Boxes are also compared by final position, while the jointed contraption is compared by time
// alone.
constexpr float kBenchStep = 0.02F;
// 60 steps of 0.02 s cover 1.2 s of simulated time.
constexpr int kBenchSteps = 60;
// This count is handed to the Bullet side alone. The engine worlds set no count of their own, so
// the two sides match only while this equals the manager's default.
constexpr int kBenchIterations = 6; // the manager's default solver iteration count

// Kind 0 gives stacks and any other value gives a pile. The benchmark registers 0 and 1 under the
// argument name "pile", so the argument reads as a yes or no.
std::vector<KitTest::Vec3> BenchScene(int kind, int count)
{
    return kind == 0 ? KitTest::StackPositions(count, 10) : KitTest::PilePositions(count);
}

// The engine started once for the process: object model, physics classes, the manager.
void StartEngineOnce()
{
    // Both benchmarks call this, and the benchmark library may call each of them several times
    // while it settles on an iteration count. The flag turns repeated calls into no-ops, so
    // classes are not registered twice and no second manager replaces the first.
    static bool started = false;
    if (started)
        return;
    started = true;
    StartBaseClasses();
    RegisterPhysicsClasses();
    RegisterTestMeshClass();
    StartRegisteredClasses();
    InstallTestMeshHooks();
    // The manager is produced by class ID, so this comes after the classes are registered and
    // started.
    Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kPhysicsManager, manager);
    manager->Reset();
    manager->AwakeFromLoad(kAwakeCreatedFromCode);
}

// The same scene as game objects: a ground box and one body with a box collider per box.
class EngineWorld
{
public:
    // The ground is made first and so takes slot 0 of m_Objects, which BoxPositions relies on. The
    // boxes follow in the order of the given positions, so box k sits in slot k + 1.
    explicit EngineWorld(const std::vector<KitTest::Vec3>& positions)
    {
        Zozez::GameObject* ground = Make(Vector3f(0.0F, -0.5F, 0.0F));
        // The ground has a collider but no Rigidbody. It is 1 m thick and centred at y = -0.5,
        // which puts its top face at y = 0.
        static_cast<BoxCollider*>(AddComponent(*ground, kClassIDBoxCollider, nullptr, nullptr))
            ->SetSize(Vector3f(100.0F, 1.0F, 100.0F));
        for (const KitTest::Vec3& p : positions)
        {
            Zozez::GameObject* box = Make(Vector3f(p.x, p.y, p.z));
            AddComponent(*box, kClassIDRigidbody, nullptr, nullptr);
            AddComponent(*box, kClassIDBoxCollider, nullptr, nullptr);
        }
    }
    ~EngineWorld()
    {
        // The manager outlives this world, so the objects are destroyed here and the scene is then
        // recreated; otherwise the next iteration would start with what this one left behind.
        for (Zozez::GameObject* object : m_Objects)
            DestroyObjectHighLevel(object, true);
        GetPhysicsManager().RecreateScene();
    }
    // The destructor destroys the objects behind the raw pointers, so a copy would destroy them a
    // second time.
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

    // The boxes' positions, in the order they were made (the ground left out).
    std::vector<Vector3f> BoxPositions() const
    {
        std::vector<Vector3f> positions;
        // Slot 0 is the ground. Skipping it keeps the result parallel to the positions given to
        // the constructor, as the box by box comparison with Bullet needs.
        for (size_t i = 1; i < m_Objects.size(); ++i)
            positions.push_back(static_cast<Transform*>(m_Objects[i]->GetTransform())->GetPosition());
        return positions;
    }

private:
    Zozez::GameObject* Make(const Vector3f& position)
    {
        Zozez::GameObject* object = CreateGameObject("box", "Transform", nullptr);
        // The object is put in place before the caller adds a body or collider, so these are added
        // where the simulation is to start.
        static_cast<Transform*>(object->GetTransform())->SetPosition(position);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Zozez::GameObject*> m_Objects;
};


// The contraption: parts of 1 x 0.5 x 1 m on a square lattice, each held to its left and
// rear neighbours by a joint with every motion locked that breaks past kPartBreakForce,
// dropped from 2 m onto a ground of 20 x 20 quads.
constexpr float kPartBreakForce = 400.0F;
// Parts are 1 m wide, so neighbours start 0.05 m apart and do not touch.
constexpr float kPartSpacing = 1.05F;
// This is the height of a part's centre. Its underside is 0.25 m lower, so it falls 1.75 m to a
// ground at y = 0, which takes about 0.6 s at 9.81 m/s², or some 30 of the 60 steps. The rest
// cover the landing.
constexpr float kPartHeight = 2.0F;
constexpr float kGroundHalfSize = 40.0F;
constexpr int kGroundCells = 20;

// Smallest side whose square holds count parts: 25 gives 5 and 26 gives 6, with the last row left
// partly empty. The result is at least 1, even for a count of 0, so callers can divide by it.
int LatticeSide(int count)
{
    int side = 1;
    while (side * side < count)
        ++side;
    return side;
}

// Index runs along x first and then along z. With side 5, index 7 is column 2 of row 1, at (2.1,
// 2, 1.05). Both contraptions take their positions from here, which keeps their starting layouts
// equal.
Vector3f PartPosition(int index, int side)
{
    return Vector3f(static_cast<float>(index % side) * kPartSpacing, kPartHeight,
                    static_cast<float>(index / side) * kPartSpacing);
}

// Engine side of the jointed benchmark: the constructor builds a mesh ground and the joined
// lattice in the manager's scene, and the destructor removes them. It owns the mesh as well as the
// game objects.
class EngineContraption
{
public:
    explicit EngineContraption(int count)
    {
        m_Mesh = static_cast<TestMesh*>(Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
        m_Mesh->MakeGrid(kGroundHalfSize, kGroundCells);
        Zozez::GameObject* ground = Make(Vector3f::zero);
        MeshReference mesh;
        mesh.SetInstanceID(m_Mesh->GetInstanceID());
        static_cast<MeshCollider*>(AddComponent(*ground, kClassIDMeshCollider, nullptr, nullptr))->SetSharedMesh(mesh);
        const int side = LatticeSide(count);
        // Kept apart from m_Objects, whose slot 0 is the ground, so that a part's lattice index is
        // also its index here.
        std::vector<Zozez::GameObject*> parts;
        for (int i = 0; i < count; ++i)
        {
            Zozez::GameObject* part = Make(PartPosition(i, side));
            AddComponent(*part, kClassIDRigidbody, nullptr, nullptr);
            static_cast<BoxCollider*>(AddComponent(*part, kClassIDBoxCollider, nullptr, nullptr))
                ->SetSize(Vector3f(1.0F, 0.5F, 1.0F));
            // Parts in column 0 have no left neighbour. With side 5, part 7 is joined to part 6
            // here and to part 2 below, while part 5 is joined to part 0 alone. Both neighbours
            // have lower indices, so they already exist. The anchor, 0.525 m from the part's
            // centre, lies halfway between the two centres.
            if (i % side != 0)
                Join(*part, *parts[static_cast<size_t>(i - 1)], Vector3f(-0.5F * kPartSpacing, 0.0F, 0.0F));
            if (i >= side)
                Join(*part, *parts[static_cast<size_t>(i - side)], Vector3f(0.0F, 0.0F, -0.5F * kPartSpacing));
            parts.push_back(part);
        }
    }
    ~EngineContraption()
    {
        for (Zozez::GameObject* object : m_Objects)
            DestroyObjectHighLevel(object, true);
        // The ground's collider refers to the mesh, so the mesh goes after the objects.
        DestroyObjectHighLevel(m_Mesh, true);
        GetPhysicsManager().RecreateScene();
    }
    EngineContraption(const EngineContraption&) = delete;
    EngineContraption& operator=(const EngineContraption&) = delete;

private:
    Zozez::GameObject* Make(const Vector3f& position)
    {
        Zozez::GameObject* object = CreateGameObject("part", "Transform", nullptr);
        static_cast<Transform*>(object->GetTransform())->SetPosition(position);
        m_Objects.push_back(object);
        return object;
    }
    // The joint lives on the part, and the anchor is given relative to it. The other object must
    // already have its Rigidbody, which holds because a part gets its body before it is added to
    // the list.
    static void Join(Zozez::GameObject& part, Zozez::GameObject& other, const Vector3f& anchor)
    {
        auto* joint = static_cast<Zozez::ConfigurableJoint*>(AddComponent(part, kClassIDConfigurableJoint, nullptr, nullptr));
        joint->SetXMotion(Zozez::kJointMotionLocked);
        joint->SetYMotion(Zozez::kJointMotionLocked);
        joint->SetZMotion(Zozez::kJointMotionLocked);
        joint->SetAngularXMotion(Zozez::kJointMotionLocked);
        joint->SetAngularYMotion(Zozez::kJointMotionLocked);
        joint->SetAngularZMotion(Zozez::kJointMotionLocked);
        joint->SetBreakForce(kPartBreakForce);
        // The same number serves as limit for force and for torque, as in RawContraption::Step.
        joint->SetBreakTorque(kPartBreakForce);
        joint->SetAnchor(anchor);
        joint->SetConnectedBody(other.QueryComponent<Rigidbody>());
    }

    TestMesh* m_Mesh;
    std::vector<Zozez::GameObject*> m_Objects;
};

// The same contraption in Bullet's own objects: six-degree spring constraints with every
// motion locked, broken after a step when the force or torque they carried exceeds the limit.
struct RawContraption
{
    // The initialisers rely on the members' declaration order: the world takes pointers to the
    // configuration, dispatcher, broadphase and solver, so these are declared before it. The box
    // takes half extents, which match the engine's size of 1 x 0.5 x 1.
    explicit RawContraption(int count)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), box(btVector3(0.5F, 0.25F, 0.5F))
    {
        world.setGravity(btVector3(0, -9.81F, 0));
        world.getSolverInfo().m_numIterations = kBenchIterations;
        const int row = kGroundCells + 1;
        // 80 m over 20 cells gives cells of 4 m, with 21 vertices to a row.
        const float cell = 2.0F * kGroundHalfSize / static_cast<float>(kGroundCells);
        for (int z = 0; z <= kGroundCells; ++z)
            for (int x = 0; x <= kGroundCells; ++x)
                groundVertices.push_back(btVector3(-kGroundHalfSize + cell * static_cast<float>(x), 0.0F,
                                                   -kGroundHalfSize + cell * static_cast<float>(z)));
        for (int z = 0; z < kGroundCells; ++z)
            for (int x = 0; x < kGroundCells; ++x)
            {
                // Vertex a is the cell's corner with the lowest x and z. For x = 2, z = 1 it is 1
                // * 21 + 2 = 23, giving triangles 23, 44, 24 and 24, 44, 45. Both are wound so
                // that their normals point up.
                const int a = z * row + x;
                groundIndices.insert(groundIndices.end(), {a, a + row, a + 1, a + 1, a + row, a + row + 1});
            }
        // The array keeps pointers into the two vectors instead of copying them, so neither may
        // grow or be freed while the shape is in use. It describes 800 triangles over 441
        // vertices.
        groundArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(groundIndices.size() / 3), groundIndices.data(), 3 * static_cast<int>(sizeof(int)),
            static_cast<int>(groundVertices.size()), &groundVertices[0][0], static_cast<int>(sizeof(btVector3)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(groundArray.get(), true, true);
        // Zero mass makes the ground a static body in Bullet.
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0F, nullptr, groundShape.get());
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());

        btVector3 inertia;
        box.calculateLocalInertia(1.0F, inertia);
        const int side = LatticeSide(count);
        std::vector<btRigidBody*> parts;
        for (int i = 0; i < count; ++i)
        {
            const Vector3f p = PartPosition(i, side);
            btRigidBody::btRigidBodyConstructionInfo info(1.0F, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            // Bullet scales angular velocity by (1 - damping) to the power of the time step. This
            // value turns that into exp(-0.05 * dt), a decay rate of 0.05 per second, or a factor
            // of about 0.999 per step.
            info.m_angularDamping = 1.0F - std::exp(-0.05F);
            info.m_linearSleepingThreshold = 0.15F;
            info.m_angularSleepingThreshold = 0.14F;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
            // Borrowed pointers; the bodies vector owns the parts and has the ground in slot 0.
            // They stay valid as that vector grows, because each body is allocated on its own.
            parts.push_back(bodies.back().get());
            if (i % side != 0)
                Join(*parts[static_cast<size_t>(i)], *parts[static_cast<size_t>(i - 1)], btVector3(-0.5F * kPartSpacing, 0, 0));
            if (i >= side)
                Join(*parts[static_cast<size_t>(i)], *parts[static_cast<size_t>(i - side)], btVector3(0, 0, -0.5F * kPartSpacing));
        }
    }
    ~RawContraption()
    {
        // The world holds raw pointers and is declared before links and bodies, so it is destroyed
        // after them. Constraints are taken out first, since they refer to the bodies, and then
        // the bodies. Links that broke during the run are already null and are skipped.
        for (Link& link : links)
            if (link.constraint)
                world.removeConstraint(link.constraint.get());
        for (auto& body : bodies)
            world.removeRigidBody(body.get());
    }
    void Join(btRigidBody& a, btRigidBody& b, const btVector3& anchor)
    {
        btTransform frameA;
        frameA.setIdentity();
        frameA.setOrigin(anchor);
        // Expresses the anchor in b's frame by way of world space, so both frames coincide at the
        // start and the joint has no initial error to correct. For parts 1 and 0, x = -0.525 in
        // part 1 is 0.525 in the world and +0.525 in part 0. Both bodies must already be in place.
        btTransform frameB = b.getCenterOfMassTransform().inverse() * a.getCenterOfMassTransform() * frameA;
        Link link;
        link.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, frameA, frameB, RO_XYZ);
        // Equal lower and upper limits lock an axis. Axes 0 to 2 are linear and 3 to 5 angular.
        for (int axis = 0; axis < 6; ++axis)
            link.constraint->setLimit(axis, 0.0F, 0.0F);
        link.feedback = std::make_unique<btJointFeedback>();
        link.constraint->setJointFeedback(link.feedback.get());
        // The solver iterations the engine's joints get (the scene keeps the kit's default), so
        // that the ratio measures the layer rather than a setting.
        link.constraint->setOverrideNumSolverIterations(static_cast<int>(
            PhysicsKit::JointSolverIterations(PhysicsKit::kDefaultJointSolverIterations, kBenchIterations)));
        // The second argument turns off collisions between the two joined bodies.
        world.addConstraint(link.constraint.get(), true);
        links.push_back(std::move(link));
    }
    void Step()
    {
        // With zero substeps allowed, Bullet advances by exactly the given time in one step,
        // without splitting it or carrying a remainder over.
        world.stepSimulation(kBenchStep, 0, kBenchStep);
        for (Link& link : links)
        {
            if (!link.constraint)
                continue;
            const float force = link.feedback->m_appliedForceBodyA.length();
            const float torque = link.feedback->m_appliedTorqueBodyA.length();
            // Either limit is enough to break the joint, and a load equal to the limit still
            // holds. The constraint leaves the world before it is freed, and the null pointer that
            // remains marks the link as broken for later steps and for the destructor. This check
            // is part of the timed Bullet cost.
            if (force > kPartBreakForce || torque > kPartBreakForce)
            {
                world.removeConstraint(link.constraint.get());
                link.constraint.reset();
            }
        }
    }

    // Both objects sit on the heap because Bullet keeps raw pointers to them, which must survive
    // the links vector growing.
    struct Link
    {
        std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
        std::unique_ptr<btJointFeedback> feedback;
    };
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btBoxShape box;
    std::vector<btVector3> groundVertices;
    std::vector<int> groundIndices;
    std::unique_ptr<btTriangleIndexVertexArray> groundArray;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<Link> links;
};

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: scene kind (0 stack, 1 pile), box count. Each iteration builds both worlds
// afresh and times the same number of steps on each.
void BM_EngineStepAgainstBullet(benchmark::State& state)
{
    StartEngineOnce();
    const std::vector<KitTest::Vec3> positions =
        BenchScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PhysicsManager& manager = GetPhysicsManager();
    double engineTime = 0.0;
    double rawTime = 0.0;
    double farthest = 0.0;
    for (auto _ : state)
    {
        // Declared outside the Bullet scope so that the end positions outlive that world and can
        // be compared with the engine's.
        std::vector<btVector3> rawEnd;
        {
            RawBulletBoxWorld raw(positions, kBenchIterations, RawBulletBoxWorld::kEngineScene);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBenchSteps; ++i)
                raw.world.stepSimulation(kBenchStep, 0, kBenchStep);
            rawTime += SecondsSince(start);
            rawEnd = raw.BoxPositions();
        }
        double iteration = 0.0;
        {
            EngineWorld engine(positions);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBenchSteps; ++i)
                manager.Simulate(kBenchStep);
            iteration = SecondsSince(start);
            engineTime += iteration;
            // Both worlds must end where the other did, box by box.
            std::vector<btVector3> engineEnd;
            for (const Vector3f& p : engine.BoxPositions())
                engineEnd.push_back(btVector3(p.x, p.y, p.z));
            // The maximum runs over all iterations, so a single one that drifts is enough to turn
            // same_state to 0.
            farthest = std::max(farthest, FarthestApart(engineEnd, rawEnd));
        }
        // The benchmark uses manual time, so the reported figure is the engine's stepping alone,
        // without Bullet's share or the building of worlds.
        state.SetIterationTime(iteration);
    }
    const double steps = static_cast<double>(state.iterations()) * kBenchSteps;
    state.counters["engine_ms_per_step"] = engineTime / steps * 1e3;
    state.counters["bullet_ms_per_step"] = rawTime / steps * 1e3;
    state.counters["ratio"] = rawTime > 0.0 ? engineTime / rawTime : 0.0;
    // 1 when every box ends within a micrometre of its Bullet twin.
    state.counters["farthest_apart_m"] = farthest;
    state.counters["same_state"] = farthest <= 1e-6 ? 1.0 : 0.0;
}

// Two scene kinds times three box counts give six runs.
BENCHMARK(BM_EngineStepAgainstBullet)
    ->ArgNames({"pile", "boxes"})
    ->ArgsProduct({{0, 1}, {100, 400, 1000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// Argument: part count. Each iteration builds both contraptions afresh and times the same
// number of steps on each, from the drop through the landing.
void BM_JointedContraptionAgainstBullet(benchmark::State& state)
{
    StartEngineOnce();
    const int count = static_cast<int>(state.range(0));
    PhysicsManager& manager = GetPhysicsManager();
    double engineTime = 0.0;
    double rawTime = 0.0;
    for (auto _ : state)
    {
        {
            // The scope destroys the Bullet contraption before the engine's is built, and its
            // teardown falls after the clock has been read.
            RawContraption raw(count);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBenchSteps; ++i)
                raw.Step();
            rawTime += SecondsSince(start);
        }
        double iteration = 0.0;
        {
            EngineContraption engine(count);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBenchSteps; ++i)
                manager.Simulate(kBenchStep);
            iteration = SecondsSince(start);
            engineTime += iteration;
        }
        state.SetIterationTime(iteration);
    }
    const double steps = static_cast<double>(state.iterations()) * kBenchSteps;
    state.counters["engine_ms_per_step"] = engineTime / steps * 1e3;
    state.counters["bullet_ms_per_step"] = rawTime / steps * 1e3;
    state.counters["ratio"] = rawTime > 0.0 ? engineTime / rawTime : 0.0;
}

// The counts are perfect squares, so each lattice is full. They give 40, 180 and 760 joints, from
// 2 * side * (side - 1).
BENCHMARK(BM_JointedContraptionAgainstBullet)
    ->ArgName("parts")
    ->Arg(25)
    ->Arg(100)
    ->Arg(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
