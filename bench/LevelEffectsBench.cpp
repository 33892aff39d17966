// The level creature's and the parallax's hot paths against their raw baselines in the same
// run: one frame's aim search of the slingshot creature (SlingshotAim::FindAim, up to 13
// whole shots) against a single simulated shot; ParallaxScroller.Update over 500 tagged
// objects after a camera move against 500 bare transform position writes.

#include "bench/GameBenchSupport.h"

#include "game/levels/LevelNames.h"
#include "game/levels/ParallaxScroller.h"
#include "game/levels/SlingshotAim.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using GameBench::Clock;
using GameBench::Seconds;
using ZozezEngine::Vector3;

// Both benchmarks time two alternatives within one loop iteration, add up the seconds of each
// side, and report averages in microseconds with their ratio. The aim benchmark works on fixed
// inputs without starting the engine, while the parallax benchmark starts it, builds its objects
// and starts the scroller before the loop. The library's own time covers both sides together, so
// the comparison is in the counters.
void BM_AimSearchAgainstOneShot(benchmark::State& state)
{
    SlingshotAim::Shot shot;
    shot.drag = 0.05F;
    const Vector3 target(14.0F, -2.0F, 0.2F);
    const Vector3 velocity(-3.0F, 0.0F, 0.0F);
    double searchSeconds = 0.0;
    double shotSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        const Vector3 best = SlingshotAim::FindAim(shot, target, velocity, Vector3());
        // The result is not used otherwise, and without this the compiler could drop the search.
        benchmark::DoNotOptimize(best);
        searchSeconds += Seconds(begin);

        begin = Clock::now();
        const float closest =
            SlingshotAim::SimulateShot(shot, SlingshotAim::Candidate(3.3F), target, velocity, Vector3());
        benchmark::DoNotOptimize(closest);
        shotSeconds += Seconds(begin);
    }
    // kAvgIterations divides the total by the iteration count: 0.002 s over 100 iterations is
    // 2,000 us / 100 = 20.
    state.counters["search_us"] = benchmark::Counter(searchSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["shot_us"] = benchmark::Counter(shotSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = searchSeconds / shotSeconds;
}
BENCHMARK(BM_AimSearchAgainstOneShot)->Unit(benchmark::kMicrosecond);

void BM_ParallaxAgainstTransformWrites(benchmark::State& state)
{
    GameBench::Start();
    constexpr int kObjects = 500;
    ZozezEngine::GameObject* root = ZozezEngine::GameObject::New("parallax objects");
    std::vector<ZozezEngine::Transform*> bare;
    for (int i = 0; i < kObjects; ++i)
    {
        ZozezEngine::GameObject* layer = ZozezEngine::GameObject::New("layer");
        // The six tags are handed out in turn: of 500 objects the first two tags get 84 each and
        // the other four 83.
        layer->set_tag(Managed::NewString(LevelNames::kParallaxTags[i % 6]));
        layer->get_transform()->set_parent(root->get_transform());
        layer->get_transform()->set_position(Vector3(float(i), float(i % 7), 5.0F));
        ZozezEngine::GameObject* plain = ZozezEngine::GameObject::New("plain");
        plain->get_transform()->set_parent(root->get_transform());
        bare.push_back(plain->get_transform());
    }
    ZozezEngine::GameObject* cameraObject = ZozezEngine::GameObject::New("moving camera");
    auto* scroller = cameraObject->AddComponent<ParallaxScroller>();
    // Called by hand, after the tagged objects exist and before the camera first moves.
    scroller->Start();
    double parallaxSeconds = 0.0;
    double writeSeconds = 0.0;
    float x = 0.0F;
    for (auto _ : state)
    {
        // The camera moves on in each iteration, outside the timed part, so that Update has a new
        // shift to work from.
        x += 0.1F;
        cameraObject->get_transform()->set_position(Vector3(x, 0.0F, 0.0F));
        Clock::time_point begin = Clock::now();
        scroller->Update();
        parallaxSeconds += Seconds(begin);

        begin = Clock::now();
        for (int i = 0; i < kObjects; ++i)
            bare[size_t(i)]->set_position(Vector3(float(i) + 0.7F * x, 1.0F, 5.0F));
        writeSeconds += Seconds(begin);
    }
    ZozezEngine::Object::DestroyImmediate(cameraObject);
    // The tagged and the plain objects are all children of this root and go with it.
    ZozezEngine::Object::DestroyImmediate(root);
    state.counters["parallax_us"] = benchmark::Counter(parallaxSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["writes_us"] = benchmark::Counter(writeSeconds * 1e6, benchmark::Counter::kAvgIterations);
    // Both totals cover the same number of iterations, so their quotient needs no averaging.
    state.counters["ratio"] = parallaxSeconds / writeSeconds;
}
BENCHMARK(BM_ParallaxAgainstTransformWrites)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
