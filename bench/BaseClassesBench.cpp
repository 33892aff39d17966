// The object model's hot paths: the instance-identifier map under insert, lookup,
// churn and delete, against std::unordered_map; and SendMessageAny over game objects
// with 5 to 20 components, against a plain loop that calls the handlers directly.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point begin, Clock::time_point end)
{
    // Converts the clock's ticks to fractional seconds, so 250 ms becomes 0.25.
    return std::chrono::duration<double>(end - begin).count();
}

Object* FakeObject(int32_t id)
{
    // Makes an address that is only compared with null and must never be dereferenced. Identifiers
    // have to be negative: -12 becomes 192, a distinct multiple of 16, while 0 would give null and
    // look like a failed lookup.
    return reinterpret_cast<Object*>(static_cast<intptr_t>(-id) * 16);
}

// One round: insert n, look all up, replace half (remove then insert), look up, delete all.
template <typename Map, typename Insert, typename Find, typename Erase>
int64_t MapRound(Map& map, const std::vector<int32_t>& ids, const std::vector<int32_t>& churnOut,
                 const std::vector<int32_t>& churnIn, Insert insert, Find find, Erase erase)
{
    // Counts successful lookups so that their results are used. With n = 1000 a correct map gives
    // 1000 + 500 = 1500.
    int64_t hits = 0;
    for (int32_t id : ids)
        insert(map, id);
    for (int32_t id : ids)
        hits += find(map, id) != nullptr;
    // Both churn lists must have the same length, since one index serves both. Each step removes
    // one entry and adds one, so the map stays at n entries.
    for (size_t i = 0; i < churnOut.size(); ++i)
    {
        erase(map, churnOut[i]);
        insert(map, churnIn[i]);
    }
    for (int32_t id : churnIn)
        hits += find(map, id) != nullptr;
    // The identifiers in churnOut are already gone, so half of these calls erase an absent key,
    // which the map has to accept.
    for (int32_t id : ids)
        erase(map, id);
    // Removes the replacements, the only entries left, so the round ends with an empty map.
    for (int32_t id : churnIn)
        erase(map, id);
    return hits;
}

void BM_InstanceIDMapChurn(benchmark::State& state)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    std::vector<int32_t> ids;
    // Even negative numbers going down: for n = 1000 they run from -12 to -2010.
    for (int32_t i = 0; i < n; ++i)
        ids.push_back(-12 - 2 * i);
    // The fixed seed makes every run churn the same identifiers in the same order.
    std::mt19937 random(7);
    std::vector<int32_t> shuffled = ids;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    // The first half of a shuffled copy gives random identifiers without duplicates, while ids
    // itself keeps its descending order for the inserts and lookups.
    std::vector<int32_t> churnOut(shuffled.begin(), shuffled.begin() + n / 2);
    std::vector<int32_t> churnIn;
    // Continues the sequence where ids stops, so no new identifier collides with an old one: for n
    // = 1000 these are -2012 to -3010.
    for (int32_t i = 0; i < n / 2; ++i)
        churnIn.push_back(-12 - 2 * (n + i));

    double engineTime = 0;
    double baselineTime = 0;
    for (auto _ : state)
    {
        // New maps in each iteration make growth from empty part of the measurement. Their
        // construction falls before t0 and their destruction after t2, so neither is timed.
        InstanceIDMap map;
        std::unordered_map<int32_t, Object*> baseline;
        auto t0 = Clock::now();
        int64_t engineHits = MapRound(
            map, ids, churnOut, churnIn, [](InstanceIDMap& m, int32_t id) { m.Insert(id, FakeObject(id)); },
            [](InstanceIDMap& m, int32_t id) { return m.Find(id); }, [](InstanceIDMap& m, int32_t id) { m.Erase(id); });
        auto t1 = Clock::now();
        int64_t baselineHits = MapRound(
            baseline, ids, churnOut, churnIn,
            [](std::unordered_map<int32_t, Object*>& m, int32_t id) { m.emplace(id, FakeObject(id)); },
            [](std::unordered_map<int32_t, Object*>& m, int32_t id) {
                // Uses find because operator[] would insert missing keys; a miss becomes null,
                // which is what MapRound tests for.
                auto it = m.find(id);
                return it != m.end() ? it->second : nullptr;
            },
            [](std::unordered_map<int32_t, Object*>& m, int32_t id) { m.erase(id); });
        auto t2 = Clock::now();
        benchmark::DoNotOptimize(engineHits + baselineHits);
        engineTime += Seconds(t0, t1);
        baselineTime += Seconds(t1, t2);
    }
    state.counters["ratio"] = baselineTime > 0 ? engineTime / baselineTime : 0;
    // For even n this is 5n. With n = 1000: 1000 inserts, 1000 lookups, 1000 churn steps, 500
    // lookups and 1500 erases make 5000.
    state.counters["ops_per_round"] = static_cast<double>(4 * n + n / 2 * 2);
}
BENCHMARK(BM_InstanceIDMapChurn)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// --- Message delivery ---

int64_t s_Handled = 0;

void CountHandler(Object*, int32_t, MessageData& data)
{
    // The benchmark sends a payload of 1, so this sum equals the number of handler calls.
    s_Handled += data.data;
}

// Class declaration, handler registration and Produce all refer to the classes by these numbers,
// so they must stay unique among the registered classes.
constexpr int32_t kBenchHandlerClass = 300;
constexpr int32_t kBenchSilentClass = 301;

// Differs from BenchSilent only in having a message handler registered for its class, so a mix of
// the two shows the cost of passing over components that do not listen.
class BenchHandler : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("BenchHandler", kBenchHandlerClass, Zozez::Component)
public:
    explicit BenchHandler(MemoryLabel label) : Zozez::Component(label) {}
};
ZZ_IMPLEMENT_OBJECT_CLASS(BenchHandler, false)

class BenchSilent : public Zozez::Component
{
    ZZ_OBJECT_CLASS_WITH_ID("BenchSilent", kBenchSilentClass, Zozez::Component)
public:
    explicit BenchSilent(MemoryLabel label) : Zozez::Component(label) {}
};
ZZ_IMPLEMENT_OBJECT_CLASS(BenchSilent, false)

void InitializeBenchHandler()
{
    // Attaches the handler to the class identifier, not to single components. It is passed as a
    // callback when BenchHandler is registered; BenchSilent gets no such callback.
    RegisterMessageHandler(kBenchHandlerClass, kOnTransformChanged, &CountHandler, 0);
}

void StartObjectModel()
{
    // The benchmark function runs again for each argument, so repeated calls must skip the
    // registration.
    static bool started = false;
    if (started)
        return;
    started = true;
    InitializeBaseClassesRuntime();
    SetObjectModelMainThread();
    RegisterBaseClasses();
    RegisterClassCallbacks(kBenchHandlerClass, &BenchHandler::RegisterClass, &InitializeBenchHandler);
    RegisterClassCallbacks(kBenchSilentClass, &BenchSilent::RegisterClass);
    // Comes after both bench classes are registered, and before any of them is produced.
    StartRegisteredClasses();
}

void BM_SendMessageAny(benchmark::State& state)
{
    StartObjectModel();
    const int components = static_cast<int>(state.range(0));
    constexpr int kGameObjects = 256;
    std::vector<Zozez::GameObject*> objects;
    // The raw baseline: the same components with their handler pointers, no bit test.
    struct RawEntry
    {
        MessageHandler handler;
        // The same component that the game object holds; the entry does not own it.
        Object* component;
    };
    std::vector<std::vector<RawEntry>> raw(kGameObjects);
    for (int g = 0; g < kGameObjects; ++g)
    {
        auto* go = static_cast<Zozez::GameObject*>(Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
        for (int c = 0; c < components; ++c)
        {
            // Even positions get a handler, so 5, 10 and 20 components give 3, 5 and 10 handlers.
            const bool handles = (c % 2) == 0;
            auto* component = static_cast<Zozez::Component*>(
                Produce(handles ? kBenchHandlerClass : kBenchSilentClass, 0, kMemBaseObject, kCreateObjectDefault));
            go->AppendComponentEntry(*component);
            // A null handler marks a silent component, which the baseline loop skips with a simple
            // pointer test.
            raw[g].push_back({handles ? &CountHandler : nullptr, component});
        }
        objects.push_back(go);
    }

    MessageData data;
    data.SetInt(1);
    double engineTime = 0;
    double baselineTime = 0;
    for (auto _ : state)
    {
        auto t0 = Clock::now();
        for (Zozez::GameObject* go : objects)
            go->SendMessageAny(kOnTransformChanged, data);
        auto t1 = Clock::now();
        // Visits the components in the order they were added, with the same message and data. With
        // 5 components that is 256 * 3 = 768 handler calls per iteration.
        for (const std::vector<RawEntry>& entries : raw)
            for (const RawEntry& entry : entries)
                if (entry.handler)
                    entry.handler(entry.component, kOnTransformChanged.messageID, data);
        auto t2 = Clock::now();
        engineTime += Seconds(t0, t1);
        baselineTime += Seconds(t1, t2);
    }
    benchmark::DoNotOptimize(s_Handled);
    state.counters["ratio"] = baselineTime > 0 ? engineTime / baselineTime : 0;

    for (Zozez::GameObject* go : objects)
    {
        // Always takes the entry at index 0 and relies on each detach lowering the count. The
        // pointer is fetched first, because after the detach the game object no longer leads to
        // it.
        while (go->GetComponentCount() > 0)
        {
            Zozez::Component* component = go->GetComponentAt(0);
            go->DetachComponentAt(0);
            Object::UnregisterObject(component);
        }
        // Comes last, when the game object has no components left.
        Object::UnregisterObject(go);
    }
}
BENCHMARK(BM_SendMessageAny)->Arg(5)->Arg(10)->Arg(20);
} // namespace
