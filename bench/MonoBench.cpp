// Scripting bridge hot paths against their raw baselines, measured in the same run: a
// script message taken from the class record's method table and invoked with the
// exception caught into the out value, against a direct C++ call; and an internal call
// that turns its managed "this" into the native object (cached call-site cell, checked
// lookup), against calling the native operation directly. The runtime's own paths
// (plain invocation, allocation and collection) are in runtime_bench. Script behaviours:
// one update pass over 10^3 and 10^4 behaviours against a plain virtual-call loop, and one
// frame of 10^4 coroutines that yield every frame against resuming their enumerators directly.

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/RegisterMonoClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ZozezEngineAssembly.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace BenchMono
{
ZZ_MANAGED_NAMESPACE("Bench");

class Spinner : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Spinner, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Frames);
    __attribute__((noinline)) void Update() { ++m_Frames; }
    ZZ_METHOD(Update);
};

// Yields every frame, forever.
class Yielder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Yielder, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Steps);
    Managed::Enumerator Loop()
    {
        for (;;)
        {
            ++m_Steps;
            co_yield nullptr;
        }
    }
    ZZ_METHOD(Loop);
};

class TextProbe : public ZozezEngine::Object
{
    ZZ_CLASS(TextProbe, ZozezEngine::Object);

public:
    int32_t Length()
    {
        using Fn = int32_t (*)(TextProbe*);
        return ZZ_INTERNAL_CALL(Fn, "Bench.TextProbe::get_length(Bench.TextProbe)")(this);
    }
};

__attribute__((noinline)) int32_t NativeLength(const TextAsset& asset)
{
    return static_cast<int32_t>(asset.GetScript().size());
}

int32_t TextProbe_Get_Length(ScriptingObjectPtr self)
{
    return NativeLength(ScriptingObjectToNativeChecked<TextAsset>(self));
}

void EnsureBridge()
{
    static bool ready = false;
    if (ready)
        return;
    InitializeBaseClassesRuntime();
    SetObjectModelMainThread();
    RegisterBaseClasses();
    RegisterMonoClasses();
    AddEngineMessageIdentifiers();
    RunClassRegisterCallbacks();
    BuildMessageRegistry();
    ManagerContext::InitializeClassIDs();
    RunClassInitializeCallbacks();
    Object* delayed = Produce(kClassIDDelayedCallManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kDelayedCallManager, delayed);
    const char* argv[] = {""};
    StartScriptingRuntime("Data/Managed", "Data/Managed", 1, argv);
    scripting_add_internal_call("Bench.TextProbe::get_length", &TextProbe_Get_Length);
    RegisterZozezEngineAssembly();
    Managed::Image* image = Managed::CreateImage("Bench.dll");
    Managed::RegisterClass<Spinner>(image);
    Managed::RegisterClass<TextProbe>(image);
    Managed::RegisterClass<Yielder>(image);
    auto* manager = static_cast<MonoManager*>(Produce(kClassIDMonoManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInContext(ManagerContext::kMonoManager, manager);
    manager->SetAssemblyNames({"ZozezEngine.dll", "Bench.dll"});
    manager->AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    ready = true;
}

template <class Baseline> void ReportRatio(benchmark::State& state, double engineSeconds, Baseline&& baseline)
{
    const int64_t iterations = state.iterations();
    const auto start = std::chrono::steady_clock::now();
    baseline(iterations);
    const double baselineSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["baseline_ns"] = baselineSeconds * 1e9 / static_cast<double>(iterations);
    state.counters["ratio"] = baselineSeconds > 0 ? engineSeconds / baselineSeconds : 0.0;
}

void BM_InvokeScriptMessage(benchmark::State& state)
{
    EnsureBridge();
    MonoScriptCache* cache = BuildMonoScriptCache(Managed::ClassOf<Spinner>(), false, 0);
    AcquireScriptCache(cache);
    Spinner* spinner = Managed::New<Spinner>();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        ScriptingExceptionPtr exception = nullptr;
        const ScriptingMethod update = cache->GetMethod(kScriptMessageUpdate);
        benchmark::DoNotOptimize(InvokeScriptingMethod(update.monoMethod, spinner, nullptr, 0, &exception, false));
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        spinner->Update();
                        benchmark::ClobberMemory();
                    }
                });
    ReleaseScriptCache(cache);
}
BENCHMARK(BM_InvokeScriptMessage);

void BM_InternalCallOnEngineObject(benchmark::State& state)
{
    EnsureBridge();
    auto* asset = static_cast<TextAsset*>(Produce(kClassIDTextAsset, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetScriptText("twelve bytes");
    auto* probe =
        static_cast<TextProbe*>(BindScriptingWrapper(scripting_object_new(Managed::ClassOf<TextProbe>()), asset));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(probe->Length());
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                        benchmark::DoNotOptimize(NativeLength(*asset));
                });
    Object::UnregisterObject(asset);
}
BENCHMARK(BM_InternalCallOnEngineObject);

// The baseline of the update pass: one virtual call per object.
struct PlainBehaviour
{
    virtual ~PlainBehaviour() = default;
    virtual void Update() = 0;
};
struct PlainSpinner final : PlainBehaviour
{
    int32_t frames = 0;
    __attribute__((noinline)) void Update() override { ++frames; }
};

// Game objects each with one script component of the class.
std::vector<Zozez::GameObject*> MakeScriptedObjects(int count, Managed::Class* klass)
{
    std::vector<Zozez::GameObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        Zozez::GameObject* gameObject = CreateGameObject("Scripted", "Transform", nullptr);
        AddComponent(*gameObject, kClassIDMonoBehaviour, klass, nullptr);
        objects.push_back(gameObject);
    }
    return objects;
}

void DestroyObjects(const std::vector<Zozez::GameObject*>& objects)
{
    for (Zozez::GameObject* gameObject : objects)
        DestroyObjectHighLevel(gameObject, true);
}

void BM_UpdateDispatchPerBehaviour(benchmark::State& state)
{
    EnsureBridge();
    const int count = static_cast<int>(state.range(0));
    const std::vector<Zozez::GameObject*> objects = MakeScriptedObjects(count, Managed::ClassOf<Spinner>());
    BehaviourManager& manager = GetBehaviourManager();
    manager.Update(); // Start and the late-added lists out of the way
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        manager.Update();
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_behaviour"] = engine * 1e9 / static_cast<double>(state.iterations() * count);

    std::vector<std::unique_ptr<PlainBehaviour>> plain;
    for (int i = 0; i < count; ++i)
        plain.push_back(std::make_unique<PlainSpinner>());
    ReportRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        for (auto& behaviour : plain)
                            behaviour->Update();
                        benchmark::ClobberMemory();
                    }
                });
    DestroyObjects(objects);
}
BENCHMARK(BM_UpdateDispatchPerBehaviour)->Arg(1000)->Arg(10000);

double s_BenchTime = 0.0;
int32_t s_BenchFrame = 0;

void BM_CoroutinesYieldingEachFrame(benchmark::State& state)
{
    EnsureBridge();
    constexpr int kBehaviours = 100;
    const int coroutines = static_cast<int>(state.range(0));
    DelayedCallClock clock;
    clock.currentTime = []() { return s_BenchTime; };
    clock.frameCount = []() { return s_BenchFrame; };
    SetDelayedCallClock(clock);

    const std::vector<Zozez::GameObject*> objects = MakeScriptedObjects(kBehaviours, Managed::ClassOf<Yielder>());
    // The enumerators stay reachable through their coroutine records' handles; the baseline
    // resumes the same number of fresh ones.
    for (int i = 0; i < coroutines; ++i)
    {
        auto* behaviour = static_cast<MonoBehaviour*>(objects[static_cast<size_t>(i % kBehaviours)]->GetComponentAt(1));
        StartCoroutineByName(*behaviour, "Loop", nullptr);
    }
    DelayedCallManager& delayed = GetDelayedCallManager();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        ++s_BenchFrame;
        s_BenchTime += 0.016;
        delayed.Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_step"] = engine * 1e9 / static_cast<double>(state.iterations() * coroutines);

    auto* owner = static_cast<Yielder*>(static_cast<MonoBehaviour*>(objects[0]->GetComponentAt(1))->GetInstance());
    auto* enumerators = Managed::Array<Managed::CoroutineEnumerator*>::New(coroutines);
    for (int i = 0; i < coroutines; ++i)
        enumerators->Data()[i] = owner->Loop().Get();
    ReportRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                        for (Managed::CoroutineEnumerator* enumerator : *enumerators)
                            benchmark::DoNotOptimize(enumerator->MoveNext());
                });
    DestroyObjects(objects);
    delayed.ClearAll();
    SetDelayedCallClock(DelayedCallClock());
}
BENCHMARK(BM_CoroutinesYieldingEachFrame)->Arg(10000);
} // namespace BenchMono
