// The managed physics API against the physics kit in the same run: Physics.Raycast,
// Physics.RaycastAll and Physics.OverlapSphere as a script calls them (cached internal-call
// cell, direction normalisation, the engine's query, hit records with managed colliders,
// new managed arrays) against the same queries asked of the kit scene directly, over a
// 10 x 10 x 10 lattice of 1,000 static box and sphere colliders.

#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
using namespace ZozezEngine;
constexpr int kSide = 10;
constexpr float kSpacing = 2.0F;
constexpr int kQueries = 100;

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The lattice, built once: boxes and spheres alternating, one game object each.
void BuildLattice()
{
    // The engine has to be running before GetMonoManager is used, and the assembly names are set
    // before AwakeFromLoad so that they are in place when it runs. The game objects come last
    // because they are created through the managed API.
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    for (int x = 0; x < kSide; ++x)
        for (int y = 0; y < kSide; ++y)
            for (int z = 0; z < kSide; ++z)
            {
                GameObject* gameObject = GameObject::New("Cell");
                gameObject->get_transform()->set_position(Vector3(x * kSpacing, y * kSpacing, z * kSpacing));
                // Parity alternates the shapes along every axis: (0, 0, 0) is a box and (0, 0, 1)
                // a sphere. That makes 500 of each, with centres from 0 to 18 on each axis.
                if ((x + y + z) % 2 == 0)
                    gameObject->AddComponent<BoxCollider>();
                else
                    gameObject->AddComponent<SphereCollider>()->set_radius(0.5F);
            }
}

// Every benchmark calls this first, and Google Benchmark may enter each one repeatedly. A second
// lattice would double the colliders at every point, so the build runs once per process and its
// objects are kept.
void Start()
{
    static std::once_flag once;
    std::call_once(once, &BuildLattice);
}

// Rays along the z rows (every ray crosses 10 colliders) and sphere centres between cells.
struct Workload
{
    std::vector<Vector3> origins;
    std::vector<Vector3> centres;
    Workload()
    {
        for (int i = 0; i < kQueries; ++i)
        {
            // The 100 rays cover each of the 100 rows once. For i = 37, x = 7 and y = 3, so the
            // ray starts at (14, 6, -5), in front of the first layer at z = 0.
            const int x = i % kSide;
            const int y = (i / kSide) % kSide;
            origins.emplace_back(x * kSpacing, y * kSpacing, -5.0F);
            // Interior points between eight cells.
            const int cx = i % (kSide - 1);
            // There are nine gaps per axis, and adding 1 (half the spacing) lands in the middle of
            // one. For i = 37 the gap indices are 1, 4 and 3, giving the centre (3, 9, 7). From i
            // = 81 on, the centres repeat those from i = 0.
            const int cy = (i / (kSide - 1)) % (kSide - 1);
            const int cz = (i / 3) % (kSide - 1);
            centres.emplace_back(cx * kSpacing + 1.0F, cy * kSpacing + 1.0F, cz * kSpacing + 1.0F);
        }
    }
};

const Vector3 kDirection(0.0F, 0.0F, 1.0F);
// A query centre is about 1.73 from its eight surrounding cell centres, so a sphere collider of
// radius 0.5 begins about 1.23 away. A radius of 1.5 reaches those but not the next cells, whose
// centres are about 3.3 away.
constexpr float kSphereRadius = 1.5F;

// Call this after the timing loop, when the iteration count is final. With 1,000 iterations there
// are 100,000 queries, so 2 s of API time reads as 20,000 ns per query.
void Report(benchmark::State& state, double apiSeconds, double kitSeconds)
{
    const double queries = static_cast<double>(state.iterations()) * kQueries;
    state.counters["api_ns_per_query"] = apiSeconds * 1e9 / queries;
    state.counters["kit_ns_per_query"] = kitSeconds * 1e9 / queries;
    state.counters["ratio"] = apiSeconds / kitSeconds;
}

// The direction matches kDirection and already has length 1. The conversion runs inside the timed
// kit loops, so its cost belongs to the kit side.
KitRay ToKitRay(const Vector3& origin)
{
    return KitRay{ToKit(Vector3f(origin.x, origin.y, origin.z)), ToKit(Vector3f(0.0F, 0.0F, 1.0F))};
}

void BM_Raycast(benchmark::State& state)
{
    Start();
    const Workload work;
    KitScene* scene = PhysicsManager::GetMainScene();
    double apiSeconds = 0.0;
    double kitSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (const Vector3& origin : work.origins)
        {
            ZozezEngine::RaycastHit hit{};
            benchmark::DoNotOptimize(Physics::Raycast(origin, kDirection, hit));
            // Fetching the collider is part of the measured API cost. The kit loop reads the raw
            // shape pointer as its counterpart.
            benchmark::DoNotOptimize(hit.get_collider());
        }
        apiSeconds += Seconds(begin);
        begin = Clock::now();
        for (const Vector3& origin : work.origins)
        {
            KitRaycastHit hit;
            benchmark::DoNotOptimize(scene->RaycastClosestShape(ToKitRay(origin), KitShapesType::All, hit));
            benchmark::DoNotOptimize(hit.shape);
        }
        kitSeconds += Seconds(begin);
    }
    Report(state, apiSeconds, kitSeconds);
}
BENCHMARK(BM_Raycast);

void BM_RaycastAll(benchmark::State& state)
{
    Start();
    const Workload work;
    KitScene* scene = PhysicsManager::GetMainScene();
    // Declared outside the loop so that one vector serves all kit queries, while the API side
    // returns a new array for each call.
    std::vector<KitRaycastHit> kitHits;
    double apiSeconds = 0.0;
    double kitSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (const Vector3& origin : work.origins)
            benchmark::DoNotOptimize(Physics::RaycastAll(origin, kDirection, Physics::kInfinity, -1));
        apiSeconds += Seconds(begin);
        begin = Clock::now();
        for (const Vector3& origin : work.origins)
            benchmark::DoNotOptimize(scene->RaycastAllShapes(ToKitRay(origin), KitShapesType::All, kitHits));
        kitSeconds += Seconds(begin);
    }
    Report(state, apiSeconds, kitSeconds);
    // This is the size left by the last ray alone. It can stand for the others because each ray
    // runs along a full row of ten colliders.
    state.counters["hits_per_query"] = static_cast<double>(kitHits.size());
}
BENCHMARK(BM_RaycastAll);

void BM_OverlapSphere(benchmark::State& state)
{
    Start();
    const Workload work;
    KitScene* scene = PhysicsManager::GetMainScene();
    std::vector<KitShape*> kitShapes;
    uint32_t hits = 0;
    double apiSeconds = 0.0;
    double kitSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (const Vector3& centre : work.centres)
            benchmark::DoNotOptimize(Physics::OverlapSphere(centre, kSphereRadius));
        apiSeconds += Seconds(begin);
        begin = Clock::now();
        // Reset in each iteration, so the total covers one pass over the 100 centres. Dividing by
        // kQueries then gives the mean: 800 hits would read as 8 per query.
        hits = 0;
        for (const Vector3& centre : work.centres)
        {
            const KitSphere sphere{ToKit(Vector3f(centre.x, centre.y, centre.z)), kSphereRadius};
            hits += scene->OverlapSphereShapes(sphere, KitShapesType::All, kitShapes);
        }
        kitSeconds += Seconds(begin);
    }
    Report(state, apiSeconds, kitSeconds);
    state.counters["hits_per_query"] = static_cast<double>(hits) / kQueries;
}
BENCHMARK(BM_OverlapSphere);
} // namespace
