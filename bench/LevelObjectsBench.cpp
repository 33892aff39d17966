// The level triggers' distance fall-back (a part of the touching part's group within 2.5
// units of the part sought) over a running 400-part contraption, with the part sought out
// of reach so every part is visited, against a bare distance loop over the same positions.

#include "bench/GameBenchSupport.h"

#include "game/core/contraption/Contraption.h"
#include "game/levels/LevelTriggerBase.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using ZozezEngine::Vector3;

// Each iteration asks LevelTriggerBase::GroupPartNear once about the running clone, then repeats
// the test as a plain loop over positions and group indices copied beforehand, timing the two
// separately. Both sides add their hits to one tally that has to stay at zero, since a hit would
// mean the sought part was not out of reach as the comparison assumes.
void BM_TriggerFallbackAgainstDistanceLoop(benchmark::State& state)
{
    GameBench::Start();
    Contraption* built = GameBench::BuildFrames(400);
    Contraption* running = built->Clone();
    built->SetHierarchyActive(false);
    running->CreateDataset();
    ContraptionPart* touching = running->get_Parts()->Get(0);

    ZozezEngine::GameObject* farObject = ZozezEngine::GameObject::New("far part");
    farObject->get_transform()->set_position(Vector3(1000.0F, 0.0F, 0.0F));
    // This part is made on its own and not added to the clone, so the plain loop never compares it
    // with itself.
    auto* far = farObject->AddComponent<ContraptionPart>();

    std::vector<Vector3> positions;
    std::vector<int32_t> groups;
    // One copy is enough because the timed loop runs no physics step that would move the parts.
    for (ContraptionPart* part : *running->get_Parts())
    {
        positions.push_back(part->get_transform()->get_position());
        groups.push_back(part->get_GroupIndex());
    }

    double triggerSeconds = 0.0;
    double loopSeconds = 0.0;
    int64_t found = 0;
    for (auto _ : state)
    {
        GameBench::Clock::time_point begin = GameBench::Clock::now();
        found += LevelTriggerBase::GroupPartNear(running, touching, far) ? 1 : 0;
        triggerSeconds += GameBench::Seconds(begin);

        begin = GameBench::Clock::now();
        const Vector3 at = far->get_transform()->get_position();
        // The loop does not stop at a hit, so it goes through each position whatever it finds.
        bool near = false;
        for (size_t i = 0; i < positions.size(); ++i)
            if (groups[i] == touching->get_GroupIndex() && (positions[i] - at).get_magnitude() <= 2.5F)
                near = true;
        // Makes the compiler keep the loop's result.
        benchmark::DoNotOptimize(near);
        found += near ? 1 : 0;
        loopSeconds += GameBench::Seconds(begin);
    }
    ZozezEngine::Object::DestroyImmediate(farObject);
    ZozezEngine::Object::DestroyImmediate(running->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(built->get_gameObject());
    if (found != 0)
        state.SkipWithError("the part sought was in reach");
    state.counters["trigger_us"] = benchmark::Counter(triggerSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["loop_us"] = benchmark::Counter(loopSeconds * 1e6, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = triggerSeconds / loopSeconds;
}
BENCHMARK(BM_TriggerFallbackAgainstDistanceLoop)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
