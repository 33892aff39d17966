// The game core's hot paths against their raw forms in the same run: the base behaviour's
// cached effect-pool getter against the type search it saves (among 256 other behaviours),
// and an event sent to 17 receivers through its channel against 17 direct calls of the
// receivers' method.

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "game/core/EffectPool.h"
#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "managed/engine/GameObject.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <mutex>

namespace BenchGameCore
{
class Receiver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Receiver, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(int32_t, m_Sum);
    void OnLevelState(GameStateChanged e) { m_Sum += e.newState; }
    ZZ_METHOD(OnLevelState);
};
} // namespace BenchGameCore

namespace
{
using namespace BenchGameCore;
using Clock = std::chrono::steady_clock;
constexpr int kReceivers = 17;
constexpr int kRounds = 1000;

void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage("GameCoreBench.dll");
    Managed::RegisterClass<Receiver>(image);
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "Assembly-CSharp.dll", "GameCoreBench.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
}

void Start()
{
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void BM_CachedGetterAgainstTypeSearch(benchmark::State& state)
{
    Start();
    auto* keep = Managed::Array<ZozezEngine::GameObject*>::New(257);
    for (int i = 0; i < 256; ++i)
    {
        (*keep)[i] = ZozezEngine::GameObject::New("Other");
        (*keep)[i]->AddComponent<Receiver>();
    }
    (*keep)[256] = ZozezEngine::GameObject::New("Pool");
    (*keep)[256]->AddComponent<EffectPool>();
    System::Type* type = ZozezEngine::TypeOf<EffectPool>();
    double cachedSeconds = 0.0;
    double searchSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            benchmark::DoNotOptimize(GameBehaviour::get_EffectPool());
        cachedSeconds += Seconds(begin);
        begin = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            benchmark::DoNotOptimize(ZozezEngine::Object::FindObjectsOfType(type));
        searchSeconds += Seconds(begin);
    }
    const double calls = static_cast<double>(state.iterations()) * kRounds;
    state.counters["cached_ns"] = cachedSeconds * 1e9 / calls;
    state.counters["search_ns"] = searchSeconds * 1e9 / calls;
    state.counters["ratio"] = cachedSeconds / searchSeconds;
    for (int i = 0; i < keep->Length(); ++i)
        ZozezEngine::Object::DestroyImmediate((*keep)[i]);
}
BENCHMARK(BM_CachedGetterAgainstTypeSearch);

void BM_SendToSeventeenAgainstDirectCalls(benchmark::State& state)
{
    Start();
    using Channel = EventDispatcher<GameStateChanged>;
    Channel::handler = nullptr;
    auto* receivers = Managed::Array<Receiver*>::New(kReceivers);
    for (int i = 0; i < kReceivers; ++i)
    {
        (*receivers)[i] = ZozezEngine::GameObject::New("Receiver")->AddComponent<Receiver>();
        Channel::Subscribe(Channel::MakeHandler((*receivers)[i], "OnLevelState"));
    }
    double sendSeconds = 0.0;
    double directSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (int i = 0; i < kRounds; ++i)
            Channel::Send(GameStateChanged(i & 15, 1));
        sendSeconds += Seconds(begin);
        begin = Clock::now();
        for (int i = 0; i < kRounds; ++i)
        {
            for (int r = 0; r < kReceivers; ++r)
                (*receivers)[r]->OnLevelState(GameStateChanged(i & 15, 1));
        }
        directSeconds += Seconds(begin);
        benchmark::DoNotOptimize((*receivers)[0]->m_Sum);
    }
    const double sends = static_cast<double>(state.iterations()) * kRounds;
    state.counters["send_ns"] = sendSeconds * 1e9 / sends;
    state.counters["direct_ns"] = directSeconds * 1e9 / sends;
    state.counters["ratio"] = sendSeconds / directSeconds;
    Channel::handler = nullptr;
    for (int i = 0; i < kReceivers; ++i)
        ZozezEngine::Object::DestroyImmediate((*receivers)[i]->get_gameObject());
}
BENCHMARK(BM_SendToSeventeenAgainstDirectCalls);
} // namespace
