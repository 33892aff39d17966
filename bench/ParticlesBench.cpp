// Particle systems: the frame update of 10,000 particles (10 systems of 1,000) as jobs on
// the workers and on one thread, against a bare loop over arrays of the same size, with
// the heap allocations of a steady frame; and 100 small systems drawn as one merged run
// against each drawn on its own, on the recording device.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/BatchRenderer.h"
#include "Runtime/Graphics/RegisterGraphicsClasses.h"
#include "Runtime/Meshes/RegisterMeshClasses.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/RegisterParticleClasses.h"
#include "Runtime/Rendering/Loops/RenderLoop.h"
#include "Runtime/Rendering/RegisterRenderTextureClasses.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Shaders/RegisterShaderClasses.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Threads/JobScheduler.h"
#include "bench/support/BenchObjects.h"
#include "bench/support/BenchSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

void RegisterRenderingClasses();

namespace
{
constexpr float kDelta = 1.0F / 60.0F;

void StartEngineOnce()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    StartBaseClasses();
    RegisterClassCallbacks(TextAsset::kClassID, &TextAsset::RegisterClass);
    RegisterTextClasses();
    RegisterGraphicsClasses();
    RegisterMeshClasses();
    RegisterShaderClasses();
    RegisterRenderTextureClasses();
    RegisterRenderingClasses();
    RegisterRenderLoops();
    RegisterParticleClasses();
    StartRegisteredClasses();
    CreateRenderManager();
    CreateRendererScene();
}

// count looping systems that each keep `alive` particles (rate alive per second, lifetime 1 s).
struct Systems
{
    std::vector<Zozez::GameObject*> objects;
    std::vector<ParticleSystemRenderer*> renderers;

    Systems(int count, int alive)
    {
        for (int i = 0; i < count; ++i)
        {
            Zozez::GameObject* go = MakeBenchGameObject(Vector3f(float(i), 0.0F, 5.0F));
            auto* system = MakeBenchObject<ParticleSystem>();
            go->AttachComponentEntry(*system);
            auto* renderer = MakeBenchObject<ParticleSystemRenderer>();
            go->AttachComponentEntry(*renderer);
            system->m_StartLifetime.SetConstant(1.0F);
            system->m_Emission.rate.SetConstant(float(alive));
            system->m_MaxParticles = alive;
            system->m_GravityModifier = 1.0F;
            system->m_Shape.type = ParticleShape::kSphere;
            system->SetRandomSeed(uint32_t(i + 1));
            system->Play();
            objects.push_back(go);
            renderers.push_back(renderer);
        }
        ParticleSystem::SetDeltaTimeOverride(kDelta);
        for (int frame = 0; frame < 90; ++frame)
            Step();
    }
    ~Systems()
    {
        ParticleSystem::SyncJobs();
        for (Zozez::GameObject* go : objects)
            DestroyObjectHighLevel(go);
        ParticleSystem::SetDeltaTimeOverride(-1.0F);
    }
    static void Step()
    {
        ParticleSystem::BeginUpdateAll();
        ParticleSystem::EndUpdateAll();
        ParticleSystem::SyncJobs();
    }
};

// The same work on plain arrays: age, gravity and movement of n particles.
struct BareParticles
{
    std::vector<Vector3f> position, velocity;
    std::vector<float> lifetime;
    explicit BareParticles(size_t n) : position(n, Vector3f::zero), velocity(n, Vector3f(0, 1, 0)), lifetime(n, 1e9F) {}
    void Step()
    {
        const Vector3f gravity(0.0F, -ParticleSystem::kGravity * kDelta, 0.0F);
        for (size_t i = 0; i < position.size(); ++i)
        {
            lifetime[i] -= kDelta;
            velocity[i] = velocity[i] + gravity;
            position[i] = position[i] + velocity[i] * kDelta;
        }
        benchmark::DoNotOptimize(position.data());
    }
};

// Arg: 1 updates on the job workers, 0 on the calling thread.
void BM_TenThousandParticlesPerFrame(benchmark::State& state)
{
    StartEngineOnce();
    const bool workers = state.range(0) != 0;
    if (workers)
        CreateJobScheduler();
    {
        Systems systems(10, 1000);
        BareParticles bare(10000);
        // Heap allocations of 100 steady frames, counted apart from the timing loop.
        const long long before = CountedAllocations();
        for (int frame = 0; frame < 100; ++frame)
            Systems::Step();
        state.counters["allocations_per_frame"] = double(CountedAllocations() - before) / 100.0;
        TimeSideBySide(
            state, [] { Systems::Step(); }, [&bare] { bare.Step(); });
        size_t alive = 0;
        for (ParticleSystemRenderer* renderer : systems.renderers)
            alive += renderer->GetQuadCount();
        state.counters["particles"] = double(alive);
    }
    if (workers)
        DestroyJobScheduler();
}
BENCHMARK(BM_TenThousandParticlesPerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 100 systems of 20 particles: one merged run against each system drawn alone.
void BM_HundredSystemsMergedAgainstUnmerged(benchmark::State& state)
{
    StartEngineOnce();
    ScopedRecordingGfxDevice device;
    Systems systems(100, 20);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, GetCanonicalTargetForChannel(kShaderChannelVertex));
    channels.Bind(kShaderChannelColor, GetCanonicalTargetForChannel(kShaderChannelColor));
    channels.Bind(kShaderChannelTexCoord0, GetCanonicalTargetForChannel(kShaderChannelTexCoord0));
    BatchRenderer batch;
    TimeSideBySide(
        state,
        [&]
        {
            for (ParticleSystemRenderer* renderer : systems.renderers)
                batch.Add(*renderer, 0, &channels, Matrix4x4f::identity, 0);
            batch.Flush();
            device.Device().ClearCalls();
        },
        [&]
        {
            for (ParticleSystemRenderer* renderer : systems.renderers)
                renderer->Render(0, channels);
            device.Device().ClearCalls();
        });
}
BENCHMARK(BM_HundredSystemsMergedAgainstUnmerged)->Unit(benchmark::kMicrosecond);
} // namespace
