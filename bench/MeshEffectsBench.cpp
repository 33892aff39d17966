// The area effects and the height profiles against their raw forms in the same run: 30
// effects drawn as one combined skinned mesh, followed each frame (the effects move, the
// visuals move their bones), against 30 separate mesh renderers moved by script; and 8,192
// heights made by each of the four profile methods against filling the same array from the
// engine generator alone.

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/GameScriptsStart.h"
#include "game/Startup/GameStartupAssembly.h"
#include "game/meshes/effects/AreaConeMesh.h"
#include "game/meshes/effects/MeshEffect.h"
#include "game/meshes/effects/MeshEffectVisuals.h"
#include "game/meshes/ground/GeneratorPresets.h"
#include "game/meshes/ground/HeightProfiles.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Random.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <mutex>

namespace
{
using ZozezEngine::GameObject;
using ZozezEngine::Vector3;

// Runs two comparisons from the game's mesh code, each with its baseline in the same round through
// TimeSideBySide. The first moves a set of effects and updates the one visuals object that follows
// them, against moving as many separate renderers. The second calls the four height profile
// methods on one array, against filling that array with plain random values. Both need the engine
// and game scripts started first, and both build their objects and settings before timing.
constexpr int kEffects = 30;
constexpr int32_t kHeights = 8192;

void Start()
{
    StartEngineWithGameScripts();
}

// Makes an object with a mesh filter and nothing else; callers add the renderer or the shape
// component that they need.
GameObject* Template(const char* name)
{
    GameObject* object = GameObject::New(name);
    object->AddComponent<ZozezEngine::MeshFilter>();
    return object;
}

void BM_CombinedEffectsAgainstSeparateRenderers(benchmark::State& state)
{
    Start();
    auto* effects = Managed::Array<MeshEffect*>::New(kEffects);
    auto* separate = Managed::Array<ZozezEngine::Transform*>::New(kEffects);
    for (int i = 0; i < kEffects; ++i)
    {
        GameObject* object = GameObject::New("Effect");
        object->get_transform()->set_position(Vector3(float(i), 0, 0));
        MeshEffect* effect = object->AddComponent<MeshEffect>();
        // Every third effect is a cone, so 30 effects give 10 cones and 20 discs and both kinds
        // are exercised.
        effect->effectKind = i % 3 == 0 ? MeshEffect::kKindCone : MeshEffect::kKindDisc;
        (*effects)[i] = effect;
        GameObject* plain = Template("Separate");
        plain->AddComponent<ZozezEngine::MeshRenderer>();
        (*separate)[i] = plain->get_transform();
    }
    GameObject* disc = Template("Disc Template");
    disc->AddComponent<AreaDiscMesh>();
    GameObject* cone = Template("Cone Template");
    cone->AddComponent<AreaConeMesh>();
    MeshEffectVisuals* visuals = GameObject::New("Visuals")->AddComponent<MeshEffectVisuals>();
    visuals->discPrefab = disc;
    visuals->conePrefab = cone;
    visuals->outlinePrefab = Template("Outline Template");
    // Called by hand once the effects exist and the three templates are assigned; moving it above
    // those assignments would run it with templates unset.
    visuals->Rebuild();

    // Shared by both lambdas. Only the effects' side advances it, and the other side then moves by
    // the same amount in that round. The moves add up: after three rounds the offsets 0.01, 0.02
    // and 0.03 have raised an object by 0.06.
    float step = 0.0F;
    TimeSideBySide(
        state,
        [&]()
        {
            step += 0.01F;
            for (MeshEffect* effect : *effects)
                effect->get_transform()->Translate(Vector3(0.0F, step, 0.0F), ZozezEngine::Space::World);
            // The lambda calls Update itself, directly after the moves, so the cost of following
            // them falls into the same timed span.
            visuals->Update();
        },
        [&]()
        {
            for (ZozezEngine::Transform* transform : *separate)
                transform->Translate(Vector3(0.0F, step, 0.0F), ZozezEngine::Space::World);
            for (ZozezEngine::Transform* transform : *separate)
            {
                // Reads each position back and writes it again with z at zero. Translate changed
                // only y, so this adds one read and one write per object to the baseline.
                const Vector3 p = transform->get_position();
                transform->set_position(Vector3(p.x, p.y, 0.0F));
            }
        });
    // Read before the objects are destroyed below, while the visuals still hold their shapes.
    state.counters["shapes"] = visuals->shapes->get_Count();
    for (MeshEffect* effect : *effects)
        ZozezEngine::Object::DestroyImmediate(effect->get_gameObject());
    for (ZozezEngine::Transform* transform : *separate)
        ZozezEngine::Object::DestroyImmediate(transform->get_gameObject());
    ZozezEngine::Object::DestroyImmediate(visuals->get_gameObject());
}
BENCHMARK(BM_CombinedEffectsAgainstSeparateRenderers)->Unit(benchmark::kMicrosecond);

void BM_HeightMethodsAgainstGenerator(benchmark::State& state)
{
    Start();
    // Spans x from -2048 to 2048 and y from -50 to 50. 8,192 heights over 4,096 units put them
    // about half a unit apart.
    const ZozezEngine::Rect rect(-2048.0F, -50.0F, 4096.0F, 100.0F);
    auto* values = Managed::Array<float>::New(kHeights);
    NoiseSettings* noise = NoiseSettings::New(nullptr, 3, 0.02F, 0.3F);
    MidpointSettings* midpoint = MidpointSettings::New(nullptr, 0.025F, 0.082F, false);
    PeakSettings* peaks = PeakSettings::New(nullptr, 1, 0.025F, 0.755F, 0.21F, false);
    WalkSettings* walk = WalkSettings::New(nullptr, 56.0F, 0.5F, 0.855F);
    // Seeded once and not again per round, so the sequence starts the same in every call of the
    // benchmark but runs on from one round to the next.
    ZozezEngine::Random::set_seed(1);
    TimeSideBySide(
        state,
        [&]()
        {
            // The four methods share one array and are timed as a sum. The ratio thus sets four
            // passes over 8,192 heights against a single fill, and a value of 4 would mean that a
            // method costs about as much as the generator alone.
            HeightProfiles::Noise(noise, values, rect);
            HeightProfiles::Midpoint(midpoint, values, rect, nullptr);
            HeightProfiles::Peaks(peaks, values, rect, nullptr);
            HeightProfiles::Walk(walk, values, rect);
            benchmark::DoNotOptimize(values->Data());
        },
        [&]()
        {
            for (float& v : *values)
                v = ZozezEngine::Random::get_value();
            benchmark::DoNotOptimize(values->Data());
        });
    state.counters["heights"] = kHeights;
}
BENCHMARK(BM_HeightMethodsAgainstGenerator)->Unit(benchmark::kMillisecond);
} // namespace
