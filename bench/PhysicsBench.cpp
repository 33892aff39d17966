// Engine physics step (PhysicsManager::Simulate: kit step, pose write-back into transforms,
// report dispatch) against Bullet driven directly, on the same stacks and piles of boxes at
// a 0.02 s step in the same run. Counter `ratio` = engine time / Bullet time.

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RegisterPhysicsClasses.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{
constexpr float kBenchStep = 0.02F;
constexpr int kBenchSteps = 60;
constexpr int kBenchIterations = 6; // the manager's default solver iteration count

std::vector<KitTest::Vec3> BenchScene(int kind, int count)
{
    return kind == 0 ? KitTest::StackPositions(count, 10) : KitTest::PilePositions(count);
}

// The engine started once for the process: object model, physics classes, the manager.
void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    RegisterRenamedFieldRegistry();
    ExecuteInitializations();
    InitializeBaseClassesRuntime();
    SetObjectModelMainThread();
    RegisterBaseClasses();
    RegisterPhysicsClasses();
    AddEngineMessageIdentifiers();
    RunClassRegisterCallbacks();
    BuildMessageRegistry();
    ManagerContext::InitializeClassIDs();
    RunClassInitializeCallbacks();
    RunClassPostInitializeCallbacks();
    FinishMessageRegistry();
    Object* manager = Produce(kClassIDPhysicsManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kPhysicsManager, manager);
    manager->Reset();
    manager->AwakeFromLoad(kAwakeCreatedFromCode);
}

// The same scene as game objects: a ground box and one body with a box collider per box.
class EngineWorld
{
public:
    explicit EngineWorld(const std::vector<KitTest::Vec3>& positions)
    {
        Zozez::GameObject* ground = Make(Vector3f(0.0F, -0.5F, 0.0F));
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
        for (Zozez::GameObject* object : m_Objects)
            DestroyObjectHighLevel(object, true);
        GetPhysicsManager().RecreateScene();
    }
    EngineWorld(const EngineWorld&) = delete;
    EngineWorld& operator=(const EngineWorld&) = delete;

private:
    Zozez::GameObject* Make(const Vector3f& position)
    {
        Zozez::GameObject* object = CreateGameObject("box", "Transform", nullptr);
        static_cast<Transform*>(object->GetTransform())->SetPosition(position);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Zozez::GameObject*> m_Objects;
};

// The same world in Bullet's own objects with the settings the kit gives its bodies.
struct RawWorld
{
    explicit RawWorld(const std::vector<KitTest::Vec3>& positions)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config), ground(btVector3(50, 0.5F, 50)),
          box(btVector3(0.5F, 0.5F, 0.5F))
    {
        world.setGravity(btVector3(0, -9.81F, 0));
        world.getSolverInfo().m_numIterations = kBenchIterations;
        btRigidBody::btRigidBodyConstructionInfo groundInfo(0.0F, nullptr, &ground);
        groundInfo.m_startWorldTransform.setOrigin(btVector3(0, -0.5F, 0));
        bodies.push_back(std::make_unique<btRigidBody>(groundInfo));
        world.addRigidBody(bodies.back().get());
        btVector3 inertia;
        box.calculateLocalInertia(1.0F, inertia);
        for (const KitTest::Vec3& p : positions)
        {
            btRigidBody::btRigidBodyConstructionInfo info(1.0F, nullptr, &box, inertia);
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            info.m_angularDamping = 1.0F - std::exp(-0.05F);
            info.m_linearSleepingThreshold = 0.15F;
            info.m_angularSleepingThreshold = 0.14F;
            bodies.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(bodies.back().get());
        }
    }
    ~RawWorld()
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
    for (auto _ : state)
    {
        {
            RawWorld raw(positions);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBenchSteps; ++i)
                raw.world.stepSimulation(kBenchStep, 0, kBenchStep);
            rawTime += SecondsSince(start);
        }
        double iteration = 0.0;
        {
            EngineWorld engine(positions);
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

BENCHMARK(BM_EngineStepAgainstBullet)
    ->ArgNames({"pile", "boxes"})
    ->ArgsProduct({{0, 1}, {100, 400, 1000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
} // namespace
