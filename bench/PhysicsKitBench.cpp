// Physics kit step time against Bullet driven directly, on the same stacks and piles of
// boxes at a 0.02 s step in the same run, Bullet given the world the kit builds so that
// both end with every box in the same place (counter `same_state`). Counter `ratio` = kit
// time / Bullet time.

#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/RawBulletBoxWorld.h"
#include "tests/platform/physicskit/KitFixture.h"

namespace
{

using namespace KitTest;

constexpr float kBenchStep = 0.02f;
constexpr int kBenchSteps = 60;
constexpr uint32_t kBenchIterations = 6; // the engine's solver iteration count

std::vector<Vec3> BenchScene(int kind, int count)
{
    return kind == 0 ? StackPositions(count, 10) : PilePositions(count);
}


std::unique_ptr<KitWorld> BuildKitWorld(const std::vector<Vec3>& positions, std::vector<Actor*>& boxes)
{
    auto world = std::make_unique<KitWorld>(Vec3{0.0f, -9.81f, 0.0f}, 1.0f);
    world->sdk->SetParameter(Parameter::SkinWidth, 0.01f);
    world->AddGround();
    boxes.clear();
    for (const Vec3& p : positions)
    {
        boxes.push_back(world->AddBox(p));
        boxes.back()->SetSolverIterationCount(kBenchIterations);
    }
    return world;
}

double BenchSeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Arguments: scene kind (0 stack, 1 pile), box count. Each iteration builds both worlds
// afresh and times the same number of steps on each, so both see the same motion.
void BM_KitStepAgainstBullet(benchmark::State& state)
{
    const std::vector<Vec3> positions = BenchScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double kitTime = 0.0;
    double rawTime = 0.0;
    double farthest = 0.0;
    std::vector<Actor*> boxes;
    for (auto _ : state)
    {
        std::vector<btVector3> rawEnd;
        double iteration = 0.0;
        {
            RawBulletBoxWorld raw(positions, kBenchIterations, RawBulletBoxWorld::kKitScene);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < kBenchSteps; ++i)
                raw.world.stepSimulation(kBenchStep, 0, kBenchStep);
            rawTime += BenchSeconds(start);
            rawEnd = raw.BoxPositions();
        }
        {
            std::unique_ptr<KitWorld> kit = BuildKitWorld(positions, boxes);
            const auto start = std::chrono::steady_clock::now();
            kit->Step(kBenchStep, kBenchSteps);
            iteration = BenchSeconds(start);
            kitTime += iteration;
            std::vector<btVector3> kitEnd;
            for (Actor* box : boxes)
            {
                const Vec3 p = box->GetGlobalPose().p;
                kitEnd.push_back(btVector3(p.x, p.y, p.z));
            }
            farthest = std::max(farthest, FarthestApart(kitEnd, rawEnd));
        }
        state.SetIterationTime(iteration);
    }
    const double steps = static_cast<double>(state.iterations()) * kBenchSteps;
    state.counters["kit_ms_per_step"] = kitTime / steps * 1e3;
    state.counters["bullet_ms_per_step"] = rawTime / steps * 1e3;
    state.counters["ratio"] = rawTime > 0.0 ? kitTime / rawTime : 0.0;
    // 1 when every box ends within a micrometre of its Bullet twin.
    state.counters["farthest_apart_m"] = farthest;
    state.counters["same_state"] = farthest <= 1e-6 ? 1.0 : 0.0;
}

BENCHMARK(BM_KitStepAgainstBullet)
    ->ArgNames({"pile", "boxes"})
    ->ArgsProduct({{0, 1}, {100, 400, 1000}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
