// The managed engine API against the engine called directly, in the same run: a Transform
// position read and written through its internal calls (structure getter and setter, cached
// name cell, checked native lookup) against Transform::GetPosition / SetPosition; and
// GetComponent by type on game objects with 10 components (the searched one last) against
// the object model's walk over the same components comparing script classes.

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace BenchManagedApi
{
// Times two managed calls against the engine doing the same work natively, with both sides in one
// benchmark loop. Each benchmark calls Start first, because its objects need the running engine
// and the script classes registered there. It then builds its objects, runs an API pass and a
// native pass in every iteration, and sums the two wall times separately. The counters divide
// those sums by the operations done, and `ratio` is API time over native time, so a larger value
// means a dearer managed layer. Setup and destruction stay outside the timed spans.
ZZ_MANAGED_NAMESPACE("BenchApi");

// Has no behaviour of its own; it fills component slots that a search must step over before it
// reaches Wanted.
class Filler : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Filler, ZozezEngine::MonoBehaviour);
};
class Wanted : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Wanted, ZozezEngine::MonoBehaviour);
};
} // namespace BenchManagedApi

namespace
{
using namespace BenchManagedApi;
using Clock = std::chrono::steady_clock;
constexpr int kObjects = 256;
// Counts the Transform that a new game object already has: 1 Transform + 8 Filler + 1 Wanted = 10.
// The loop that adds fillers subtracts 2 for this reason.
constexpr int kComponents = 10;

void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage("ManagedApiBench.dll");
    Managed::RegisterClass<Filler>(image);
    Managed::RegisterClass<Wanted>(image);
    MonoManager& manager = GetMonoManager();
    // The second name repeats the image name given to CreateImage above, which holds Filler and
    // Wanted. The list is set before AwakeFromLoad runs.
    manager.SetAssemblyNames({kEngineAssemblyFileName, "ManagedApiBench.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
}

void Start()
{
    static std::once_flag once;
    // The library may enter a benchmark function several times while it settles the iteration
    // count, and both benchmarks come through here, so the engine start must run a single time per
    // process.
    std::call_once(once, &StartOnce);
}

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void BM_TransformPositionRoundTrip(benchmark::State& state)
{
    Start();
    ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New("Moved");
    ZozezEngine::Transform* managed = gameObject->get_transform();
    // Takes the native object behind the managed wrapper, so both loops move the same transform.
    // The casts are unchecked and hold only because the wrapper is a Transform.
    Transform* native = static_cast<Transform*>(static_cast<Object*>(managed->m_CachedPtr));
    // One pair of clock reads covers 1,000 round trips, which spreads the cost of reading the
    // clock thinly over them.
    constexpr int kRounds = 1000;
    double apiSeconds = 0.0;
    double nativeSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (int i = 0; i < kRounds; ++i)
        {
            ZozezEngine::Vector3 position = managed->get_position();
            position.x += 1.0F;
            managed->set_position(position);
        }
        apiSeconds += Seconds(begin);
        begin = Clock::now();
        for (int i = 0; i < kRounds; ++i)
        {
            Vector3f position = native->GetPosition();
            position.x += 1.0F;
            native->SetPosition(position);
        }
        nativeSeconds += Seconds(begin);
        benchmark::DoNotOptimize(native->GetLocalPosition());
    }
    // With 50 iterations this is 50,000 round trips, so 0.005 s of API time is reported as 100 ns
    // each.
    const double rounds = static_cast<double>(state.iterations()) * kRounds;
    state.counters["api_ns_per_round_trip"] = apiSeconds * 1e9 / rounds;
    state.counters["native_ns_per_round_trip"] = nativeSeconds * 1e9 / rounds;
    state.counters["ratio"] = apiSeconds / nativeSeconds;
    DestroyObjectHighLevel(static_cast<Object*>(native->GetGameObjectPtr()), true);
}
BENCHMARK(BM_TransformPositionRoundTrip);

// The object model's own walk: the first script component whose class is the one searched.
Zozez::Component* FindScriptDirectly(Zozez::GameObject& gameObject, Managed::Class* klass)
{
    // Compares class pointers for identity, so a script of a class derived from the searched one
    // doesn't match. The class ID is tested before the cast, since the cast itself checks nothing;
    // the Transform is skipped there. Returns null when no script matches.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAt(i) != kClassIDMonoBehaviour)
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAt(i));
        if (behaviour->GetClass() == klass)
            return behaviour;
    }
    return nullptr;
}

void BM_GetComponentByType(benchmark::State& state)
{
    Start();
    std::vector<ZozezEngine::GameObject*> managed;
    std::vector<Zozez::GameObject*> native;
    System::Type* wantedType = ZozezEngine::TypeOf<Wanted>();
    Managed::Class* wantedClass = Managed::ClassOf<Wanted>();
    // Held in a managed array so the collector sees them.
    auto* keep = Managed::Array<ZozezEngine::GameObject*>::New(kObjects);
    for (int i = 0; i < kObjects; ++i)
    {
        ZozezEngine::GameObject* gameObject = ZozezEngine::GameObject::New("Host");
        (*keep)[i] = gameObject;
        for (int c = 0; c < kComponents - 2; ++c)
            gameObject->AddComponent<Filler>();
        // Added last, so the direct walk passes the other nine components before it finds this
        // one.
        gameObject->AddComponent<Wanted>();
        managed.push_back(gameObject);
        native.push_back(static_cast<Zozez::GameObject*>(static_cast<Object*>(gameObject->m_CachedPtr)));
    }
    double apiSeconds = 0.0;
    double nativeSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (ZozezEngine::GameObject* gameObject : managed)
            benchmark::DoNotOptimize(gameObject->GetComponent(wantedType));
        apiSeconds += Seconds(begin);
        begin = Clock::now();
        for (Zozez::GameObject* gameObject : native)
            benchmark::DoNotOptimize(FindScriptDirectly(*gameObject, wantedClass));
        nativeSeconds += Seconds(begin);
    }
    // One iteration looks up one component on each of the 256 objects.
    const double lookups = static_cast<double>(state.iterations()) * kObjects;
    state.counters["components"] = kComponents;
    state.counters["api_ns_per_lookup"] = apiSeconds * 1e9 / lookups;
    state.counters["native_ns_per_lookup"] = nativeSeconds * 1e9 / lookups;
    state.counters["ratio"] = apiSeconds / nativeSeconds;
    for (Zozez::GameObject* gameObject : native)
        DestroyObjectHighLevel(gameObject, true);
    // Using the array after the loops keeps it alive through them; otherwise the compiler could
    // drop the pointer early and the collector would lose sight of the objects.
    benchmark::DoNotOptimize(keep);
}
BENCHMARK(BM_GetComponentByType);
} // namespace
