// Scripting bridge hot paths against their raw baselines, measured in the same run: a
// script message taken from the class record's method table and invoked with the
// exception caught into the out value, against a direct C++ call; and an internal call
// that turns its managed "this" into the native object (cached call-site cell, checked
// lookup), against calling the native operation directly. The runtime's own paths
// (plain invocation, allocation and collection) are in runtime_bench.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/RegisterMonoClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/ZozezEngineAssembly.h"

#include <benchmark/benchmark.h>

#include <chrono>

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
    const char* argv[] = {""};
    StartScriptingRuntime("Data/Managed", "Data/Managed", 1, argv);
    scripting_add_internal_call("Bench.TextProbe::get_length", &TextProbe_Get_Length);
    RegisterZozezEngineAssembly();
    Managed::Image* image = Managed::CreateImage("Bench.dll");
    Managed::RegisterClass<Spinner>(image);
    Managed::RegisterClass<TextProbe>(image);
    auto* manager = static_cast<MonoManager*>(Produce(kClassIDMonoManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInContext(ManagerContext::kMonoManager, manager);
    manager->SetAssemblyNames({"ZozezEngine.dll", "Bench.dll"});
    manager->AwakeFromLoad(kAwakeLoadedFromDisk);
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
} // namespace BenchMono
