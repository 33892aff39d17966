// Scripting bridge hot paths against their raw baselines, measured in the same run: a
// script message taken from the class record's method table and invoked with the
// exception caught into the out value, against a direct C++ call; and an internal call
// that turns its managed "this" into the native object (cached call-site cell, checked
// lookup), against calling the native operation directly. The runtime's own paths
// (plain invocation, allocation and collection) are in runtime_bench. Script behaviours:
// one update pass over 10^3 and 10^4 behaviours against a plain virtual-call loop, and one
// frame of 10^4 coroutines that yield every frame against resuming their enumerators directly.
// Script fields: write, read and remap of a 30-field script, cold (command lists built on every
// call) and warm (cached on the class record), against copying the same bytes (write, read)
// or visiting the same references directly (remap).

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
#include "Runtime/Mono/ScriptFieldSerialization.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "managed/engine/Color.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/MonoBehaviour.h"
#include "bindings/engine/EngineBindings.h"
#include "managed/engine/ZozezEngineAssembly.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace BenchMono
{
// Measures script-facing engine paths by timing the engine loop with a steady clock and passing
// the seconds, with a baseline lambda, to ReportBaselineRatio. That lambda takes a repeat count n,
// and one repeat must do the work of one engine iteration for the ratio to mean anything. The
// script classes come first and are registered in an image by EnsureBridge, which every benchmark
// calls before touching a managed class. Benchmarks that need live components build them with
// MakeScriptedObjects and remove them with DestroyObjects once the baseline has run.
ZZ_MANAGED_NAMESPACE("Bench");

class Spinner : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Spinner, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Frames);
    // Kept out of line so that the direct baseline call remains a real call and is not folded into
    // its loop.
    __attribute__((noinline)) void Update() { ++m_Frames; }
    ZZ_METHOD(Update);
};

// Yields every frame, forever.
class Yielder : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Yielder, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Steps);
    // Each resumption adds one to m_Steps and suspends again. The loop has no exit, so an
    // enumerator can be resumed any number of times without running out, which both the engine
    // loop and the baseline rely on.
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

using BenchInts = Managed::Array<int32_t>;

// A representative script: 30 serialized fields of the common kinds.
class Fields30 : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Fields30, ZozezEngine::MonoBehaviour);

public:
    // The 30 fields are 10 integers, 6 floats, 2 booleans, 4 vectors, 2 strings, 2 object
    // references, 2 integer arrays, a color and a quaternion. Adding or removing one changes the
    // stored byte count that the benchmark reports and copies.
    ZZ_FIELD(int32_t, m_I0);
    ZZ_FIELD(int32_t, m_I1);
    ZZ_FIELD(int32_t, m_I2);
    ZZ_FIELD(int32_t, m_I3);
    ZZ_FIELD(int32_t, m_I4);
    ZZ_FIELD(int32_t, m_I5);
    ZZ_FIELD(int32_t, m_I6);
    ZZ_FIELD(int32_t, m_I7);
    ZZ_FIELD(int32_t, m_I8);
    ZZ_FIELD(int32_t, m_I9);
    ZZ_FIELD(float, m_F0);
    ZZ_FIELD(float, m_F1);
    ZZ_FIELD(float, m_F2);
    ZZ_FIELD(float, m_F3);
    ZZ_FIELD(float, m_F4);
    ZZ_FIELD(float, m_F5);
    ZZ_FIELD(bool, m_B0);
    ZZ_FIELD(bool, m_B1);
    ZZ_FIELD(ZozezEngine::Vector3, m_V0);
    ZZ_FIELD(ZozezEngine::Vector3, m_V1);
    ZZ_FIELD(ZozezEngine::Vector3, m_V2);
    ZZ_FIELD(ZozezEngine::Vector3, m_V3);
    ZZ_FIELD(System::String*, m_S0);
    ZZ_FIELD(System::String*, m_S1);
    // These two are the only object references in the class. The remap baseline visits exactly
    // them, so a further reference field would have to be added to its list too.
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, m_R0);
    ZZ_FIELD(ZozezEngine::MonoBehaviour*, m_R1);
    ZZ_FIELD(BenchInts*, m_A0);
    ZZ_FIELD(BenchInts*, m_A1);
    ZZ_FIELD(ZozezEngine::Color, m_Tint);
    ZZ_FIELD(ZozezEngine::Quaternion, m_Turn);
};

class TextProbe : public ZozezEngine::Object
{
    ZZ_CLASS(TextProbe, ZozezEngine::Object);

public:
    int32_t Length()
    {
        using Fn = int32_t (*)(TextProbe*);
        // The name here carries the parameter list, while EnsureBridge registers the bare class
        // and method name. Renaming the class or method means changing both strings, and the
        // pointer type must match the signature of TextProbe_Get_Length.
        return ZZ_INTERNAL_CALL(Fn, "Bench.TextProbe::get_length(Bench.TextProbe)")(this);
    }
};

// Shared by the internal call and its baseline and never inlined, so the two sides differ only in
// how they reach the native object.
__attribute__((noinline)) int32_t NativeLength(const TextAsset& asset)
{
    return static_cast<int32_t>(asset.GetScript().size());
}

// The glue behind TextProbe::Length: it receives the managed object, looks up the TextAsset bound
// to it with a type check, and passes that on. This lookup is part of what the benchmark measures.
int32_t TextProbe_Get_Length(ScriptingObjectPtr self)
{
    return NativeLength(ScriptingObjectToNativeChecked<TextAsset>(self));
}

// Brings up classes, managers and the scripting runtime once per process. The steps build on each
// other, so their order has to be kept; the flag is set only at the end, after everything has
// completed.
void EnsureBridge()
{
    static bool ready = false;
    if (ready)
        return;
    InitializeBaseClassesRuntime();
    SetObjectModelMainThread();
    // Base and script classes are both registered before the callbacks and the message registry
    // run, so that those steps see the full set. Producing a manager by class ID comes later
    // still.
    RegisterBaseClasses();
    RegisterMonoClasses();
    AddEngineMessageIdentifiers();
    RunClassRegisterCallbacks();
    BuildMessageRegistry();
    ManagerContext::InitializeClassIDs();
    RunClassInitializeCallbacks();
    // The coroutine benchmark fetches this manager through GetDelayedCallManager, so it has to be
    // placed in the context here.
    Object* delayed = Produce(kClassIDDelayedCallManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kDelayedCallManager, delayed);
    const char* argv[] = {""};
    StartScriptingRuntime("Data/Managed", "Data/Managed", 1, argv);
    RegisterAllInternalCalls();
    // Must be registered before the first call of TextProbe::Length, which looks the function up
    // by name.
    scripting_add_internal_call("Bench.TextProbe::get_length", &TextProbe_Get_Length);
    RegisterZozezEngineAssembly();
    // The image name has to match the entry given to SetAssemblyNames below. A new script class
    // for these benchmarks also needs its RegisterClass line here.
    Managed::Image* image = Managed::CreateImage("Bench.dll");
    Managed::RegisterClass<Spinner>(image);
    Managed::RegisterClass<TextProbe>(image);
    Managed::RegisterClass<Yielder>(image);
    Managed::RegisterClass<Fields30>(image);
    auto* manager = static_cast<MonoManager*>(Produce(kClassIDMonoManager, 0, kMemManager, kCreateObjectDefault));
    SetManagerInContext(ManagerContext::kMonoManager, manager);
    manager->SetAssemblyNames({"ZozezEngine.dll", "Bench.dll"});
    // Runs after the assembly names are set and the manager is in the context, so that loading
    // works on the complete list.
    manager->AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    ready = true;
}

void BM_InvokeScriptMessage(benchmark::State& state)
{
    EnsureBridge();
    // Built straight from the class, without a component. The acquire below is paired with the
    // release at the end of the function, and the record is used only between the two.
    MonoScriptCache* cache = BuildMonoScriptCache(Managed::ClassOf<Spinner>(), false, 0);
    AcquireScriptCache(cache);
    Spinner* spinner = Managed::New<Spinner>();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // Reset on each pass, so the out value of one invocation never carries over to the next.
        ScriptingExceptionPtr exception = nullptr;
        // Fetched inside the loop on purpose: the table access belongs to the measured path along
        // with the invocation.
        const ScriptingMethod update = cache->GetMethod(kScriptMessageUpdate);
        benchmark::DoNotOptimize(InvokeScriptingMethod(update.monoMethod, spinner, nullptr, 0, &exception, false));
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        spinner->Update();
                        // Makes the compiler treat memory as observed after each call, so the
                        // increments of m_Frames cannot be merged or dropped.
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
    // Twelve characters, so both the scripted and the native call return 12.
    asset->SetScriptText("twelve bytes");
    // Binding ties the new managed object to the asset; without it the checked lookup in
    // TextProbe_Get_Length would have no native object to find.
    auto* probe =
        static_cast<TextProbe*>(BindScriptingWrapper(scripting_object_new(Managed::ClassOf<TextProbe>()), asset));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(probe->Length());
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                        benchmark::DoNotOptimize(NativeLength(*asset));
                });
    // The baseline still reads the asset, so it is unregistered only after the ratio has been
    // reported.
    Object::UnregisterObject(asset);
}
BENCHMARK(BM_InternalCallOnEngineObject);

// The baseline of the update pass: one virtual call per object.
struct PlainBehaviour
{
    // Needed because the objects are deleted through unique_ptr to this base type.
    virtual ~PlainBehaviour() = default;
    virtual void Update() = 0;
};
struct PlainSpinner final : PlainBehaviour
{
    int32_t frames = 0;
    // Does the same single increment as Spinner::Update, so the difference between the sides is
    // the dispatch and not the work.
    __attribute__((noinline)) void Update() override { ++frames; }
};

// Game objects each with one script component of the class.
std::vector<Zozez::GameObject*> MakeScriptedObjects(int count, Managed::Class* klass)
{
    std::vector<Zozez::GameObject*> objects;
    for (int i = 0; i < count; ++i)
    {
        // The transform is created with the object and takes component slot 0. The script added
        // next lands in slot 1, which is why the benchmarks fetch it with GetComponentAt(1).
        Zozez::GameObject* gameObject = CreateGameObject("Scripted", "Transform", nullptr);
        AddComponent(*gameObject, kClassIDMonoBehaviour, klass, nullptr);
        objects.push_back(gameObject);
    }
    return objects;
}

// The caller's vector keeps its pointers after this, so they must not be used again.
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
    // One iteration updates all behaviours, so the time is divided by passes times count. For 1000
    // behaviours, 100 passes in 0.002 seconds come to 20 ns each.
    state.counters["ns_per_behaviour"] = engine * 1e9 / static_cast<double>(state.iterations() * count);

    std::vector<std::unique_ptr<PlainBehaviour>> plain;
    // Each object is allocated on its own and reached through a pointer, so the baseline follows
    // pointers instead of walking one packed array.
    for (int i = 0; i < count; ++i)
        plain.push_back(std::make_unique<PlainSpinner>());
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    // One repeat runs through the whole list, the counterpart of one
                    // manager.Update.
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

// The clock callbacks capture nothing, so time and frame live outside the function. They are not
// reset between runs and only move forward.
double s_BenchTime = 0.0;
int32_t s_BenchFrame = 0;

void BM_CoroutinesYieldingEachFrame(benchmark::State& state)
{
    EnsureBridge();
    // With 10000 coroutines, i % 100 gives each behaviour 100 of them.
    constexpr int kBehaviours = 100;
    const int coroutines = static_cast<int>(state.range(0));
    DelayedCallClock clock;
    clock.currentTime = []() { return s_BenchTime; };
    clock.frameCount = []() { return s_BenchFrame; };
    // Installed before any coroutine starts, so that their scheduling and the later updates read
    // the same clock.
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
        // Frame and time advance before the update, so each pass is a new frame to the manager and
        // the coroutines waiting for the next frame come due.
        ++s_BenchFrame;
        s_BenchTime += 0.016;
        delayed.Update(DelayedCallManager::kRunDynamicFrameRate);
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["ns_per_step"] = engine * 1e9 / static_cast<double>(state.iterations() * coroutines);

    auto* owner = static_cast<Yielder*>(static_cast<MonoBehaviour*>(objects[0]->GetComponentAt(1))->GetInstance());
    // A managed array holds the enumerators, so they stay referenced while the baseline runs. All
    // of them come from one Yielder and therefore count up the same m_Steps.
    auto* enumerators = Managed::Array<Managed::CoroutineEnumerator*>::New(coroutines);
    for (int i = 0; i < coroutines; ++i)
        enumerators->Data()[i] = owner->Loop().Get();
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                        for (Managed::CoroutineEnumerator* enumerator : *enumerators)
                            benchmark::DoNotOptimize(enumerator->MoveNext());
                });
    // Objects go first, then whatever the manager still holds, and last the clock is put back to a
    // default one so that later code does not run on the benchmark's time.
    DestroyObjects(objects);
    delayed.ClearAll();
    SetDelayedCallClock(DelayedCallClock());
}
BENCHMARK(BM_CoroutinesYieldingEachFrame)->Arg(10000);

// Hands back each ID unchanged, so a remap pass leaves the script's references as they were and
// every iteration does the same work.
class IdentityIDFunctor : public GenerateIDFunctor
{
public:
    int32_t VisitReference(int32_t instanceID, uint32_t) override { return instanceID; }
};

// The values are the first numbers in the benchmark's argument list and are cast straight from it,
// so both have to change together.
enum class FieldBenchKind : int64_t
{
    Write = 0,
    Read = 1,
    Remap = 2,
};

// range(0): FieldBenchKind; range(1): 1 warm (cached commands), 0 cold.
void BM_ScriptFields30(benchmark::State& state)
{
    EnsureBridge();
    const auto kind = static_cast<FieldBenchKind>(state.range(0));
    const bool warm = state.range(1) != 0;
    const std::vector<Zozez::GameObject*> objects = MakeScriptedObjects(1, Managed::ClassOf<Fields30>());
    auto* behaviour = static_cast<MonoBehaviour*>(objects[0]->GetComponentAt(1));
    auto* script = static_cast<Fields30*>(behaviour->GetInstance());
    auto* self = static_cast<ZozezEngine::MonoBehaviour*>(behaviour->GetInstance());
    script->m_I3 = 3;
    script->m_F2 = 2.5F;
    script->m_B1 = true;
    script->m_V2 = ZozezEngine::Vector3{1.0F, 2.0F, 3.0F};
    script->m_S0 = Managed::NewString("a representative name");
    script->m_S1 = Managed::NewString("");
    // Both references point at the script's own behaviour, which gives them a real object to name
    // without creating a second one.
    script->m_R0 = self;
    script->m_R1 = self;
    script->m_A0 = BenchInts::New(16);
    script->m_A1 = BenchInts::New(4);
    Managed::Class* klass = Managed::ClassOf<Fields30>();
    // A null record selects the cold case, where the transfer has no cached commands to use. The
    // warm record belongs to the behaviour, so it is valid only until the objects are destroyed.
    MonoScriptCache* record = warm ? behaviour->GetScriptCache() : nullptr;

    // Written once before timing. It is the input of the read case, and its size sets the reserve
    // below and the length of the baseline copy.
    std::vector<uint8_t> stored;
    {
        MemoryCacheWriter sink(stored);
        StreamedBinaryWrite transfer;
        transfer.Init(sink);
        TransferScriptFields(transfer, script, klass, nullptr);
        transfer.GetCachedWriter().Finish();
    }
    IdentityIDFunctor functor;
    std::vector<uint8_t> bytes;
    // Reserved up front, and clear() keeps the capacity, so growing the buffer is not counted in
    // the write case.
    bytes.reserve(stored.size());
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        switch (kind)
        {
        case FieldBenchKind::Write:
        {
            bytes.clear();
            MemoryCacheWriter sink(bytes);
            StreamedBinaryWrite transfer;
            transfer.Init(sink);
            TransferScriptFields(transfer, script, klass, record);
            // Finish ends the buffered write and has to come before the sink goes out of scope.
            transfer.GetCachedWriter().Finish();
            break;
        }
        case FieldBenchKind::Read:
        {
            MemoryCacheReader source(stored);
            StreamedBinaryRead transfer;
            // The range covers the whole stored block. The fields are read back into the same
            // script, so each pass meets the same data.
            transfer.GetCachedReader().InitRead(source, 0, static_cast<uint32_t>(stored.size()));
            TransferScriptFields(transfer, script, klass, record);
            transfer.GetCachedReader().EndRead();
            break;
        }
        case FieldBenchKind::Remap:
        {
            RemapPPtrTransfer transfer(0, true);
            transfer.SetGenerateIDFunctor(&functor);
            TransferScriptFields(transfer, script, klass, record);
            break;
        }
        }
        benchmark::ClobberMemory();
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetBytesProcessed(static_cast<int64_t>(stored.size()) * state.iterations());
    state.counters["bytes"] = static_cast<double>(stored.size());
    std::vector<uint8_t> copy(stored.size());
    // Looked up once outside the baseline, so that it times only the visits and not the conversion
    // from wrapper to ID.
    const int32_t references[] = {GetInstanceIDFromScriptingWrapper(script->m_R0),
                                  GetInstanceIDFromScriptingWrapper(script->m_R1)};
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        // Remap moves no field data, so it is compared with two plain visits;
                        // write and read are compared with copying the stored bytes.
                        if (kind == FieldBenchKind::Remap)
                        {
                            for (int32_t id : references)
                                benchmark::DoNotOptimize(functor.VisitReference(id, 0));
                        }
                        else
                        {
                            std::memcpy(copy.data(), stored.data(), stored.size());
                        }
                        benchmark::ClobberMemory();
                    }
                });
    // Comes after the ratio, since the script and its cached record both hang on this object.
    DestroyObjects(objects);
}
// Runs each of the three kinds cold and warm, six runs in all.
BENCHMARK(BM_ScriptFields30)->ArgNames({"kind", "warm"})->ArgsProduct({{0, 1, 2}, {0, 1}});
} // namespace BenchMono
