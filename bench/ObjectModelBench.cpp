// Object model II hot paths, each against a raw baseline in the same round: one update
// pass over 10^4 behaviours (against a vector of direct virtual calls), one delayed-call
// pass over 10^4 due repeating calls (against a plain sorted vector of callbacks), and
// world matrices of a 40-deep chain and a 10^4-wide hierarchy, cold (after an
// invalidation) and cached (against products of local matrices walked up the chain).
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/MatrixKernels.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// Times engine passes and hand-written baselines alternately within one iteration, reads the clock
// around each half and reports the quotient of the two sums as "ratio". The time the library
// prints per iteration covers both halves, so the counter is the figure to compare.
// StartObjectModel has to run before any object is made. Objects are unregistered by hand at the
// end of each benchmark, because the class and object registries outlive it.
double Seconds(Clock::time_point begin, Clock::time_point end)
{
    return std::chrono::duration<double>(end - begin).count();
}

// The id must not clash with a class that RegisterBaseClasses registers.
constexpr int32_t kBenchBehaviourClass = 310;
// Engine and baseline passes both add to this sum, which gives the otherwise empty callbacks an
// effect that must be kept.
int64_t s_Work = 0;

// A behaviour whose update does next to nothing, so the pass measures the cost of dispatch. The
// list node is a member and points back to its owner, so the manager can link the behaviour
// without a separate allocation here.
class BenchBehaviour : public Behaviour
{
    ZZ_OBJECT_CLASS_WITH_ID("BenchBehaviour", kBenchBehaviourClass, Behaviour)
public:
    explicit BenchBehaviour(MemoryLabel label) : Behaviour(label), node(this) {}
    void Update() override { s_Work += 1; }
    void AddToManager() override { GetBehaviourManager().AddBehaviour(node, order); }
    void RemoveFromManager() override { BaseBehaviourManager::RemoveBehaviour(node); }
    BehaviourListNode node;
    // Read when the behaviour is added to its manager, so it has to be set before that happens.
    int32_t order = 0;
};
ZZ_IMPLEMENT_OBJECT_CLASS(BenchBehaviour, false)

void StartObjectModel()
{
    static bool started = false;
    if (started)
        return;
    // The flag is static because each benchmark calls this function, possibly many times, while
    // registration must happen once per process.
    started = true;
    InitializeBaseClassesRuntime();
    SetObjectModelMainThread();
    RegisterBaseClasses();
    // The extra class is registered after the base classes it derives from and before the
    // registered classes are started.
    RegisterClassCallbacks(kBenchBehaviourClass, &BenchBehaviour::RegisterClass);
    StartRegisteredClasses();
}

template <class T>
T* Make(int32_t classID)
{
    // The cast is unchecked, so the class id and T must name the same class.
    return static_cast<T*>(Produce(classID, 0, kMemBaseObject, kCreateObjectDefault));
}

Zozez::GameObject* MakeGameObject()
{
    Zozez::GameObject* go = Make<Zozez::GameObject>(kClassIDGameObject);
    go->Reset();
    Transform* transform = Make<Transform>(kClassIDTransform);
    transform->Reset();
    go->AttachComponentEntry(*transform);
    // Activation comes after the transform is attached. Components added later therefore join an
    // object that is already active.
    go->Activate();
    return go;
}

void DestroyGameObjects(std::vector<Zozez::GameObject*>& objects)
{
    // Children before parents: each game object is listed after its parent.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    {
        Zozez::GameObject* go = *it;
        while (go->GetComponentCount() > 0)
        {
            // The pointer is fetched before the detach, which removes the entry. Taking index 0
            // each time empties the list whatever its length, and the game object itself goes
            // last.
            Zozez::Component* component = go->GetComponentAt(0);
            go->DetachComponentAt(0);
            Object::UnregisterObject(component);
        }
        Object::UnregisterObject(go);
    }
    objects.clear();
}

void BM_BehaviourUpdatePass(benchmark::State& state)
{
    StartObjectModel();
    const int count = static_cast<int>(state.range(0));
    Zozez::GameObject* holder = MakeGameObject();
    std::vector<Behaviour*> raw;
    std::mt19937 random(1);
    for (int i = 0; i < count; ++i)
    {
        BenchBehaviour* behaviour = Make<BenchBehaviour>(kBenchBehaviourClass);
        // Gives orders from -4 to 3, for example 5 - 4 = 1, so the behaviours spread over eight
        // order values. It is set before the attach so that the manager can see it.
        behaviour->order = static_cast<int32_t>(random() % 8) - 4;
        holder->AttachComponentEntry(*behaviour);
        raw.push_back(behaviour);
    }
    // An untimed pass first, so that one-time work left over from adding the behaviours stays out
    // of the measurement.
    GetBehaviourManager().Update();
    double engineTime = 0;
    double baselineTime = 0;
    for (auto _ : state)
    {
        auto t0 = Clock::now();
        GetBehaviourManager().Update();
        auto t1 = Clock::now();
        // The baseline walks the behaviours in creation order and ignores their order values, so
        // it shows the bare price of the virtual calls.
        for (Behaviour* behaviour : raw)
            behaviour->Update();
        auto t2 = Clock::now();
        engineTime += Seconds(t0, t1);
        baselineTime += Seconds(t1, t2);
    }
    benchmark::DoNotOptimize(s_Work);
    state.counters["ratio"] = baselineTime > 0 ? engineTime / baselineTime : 0;
    std::vector<Zozez::GameObject*> objects = {holder};
    DestroyGameObjects(objects);
}
BENCHMARK(BM_BehaviourUpdatePass)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A clock moved by hand: the loop adds 1.0 per pass, so the number of due calls does not depend on
// real time.
double s_BenchTime = 0.0;
double BenchClockTime()
{
    return s_BenchTime;
}
int32_t BenchClockFrame()
{
    // The whole part of the time serves as the frame number, so each pass is a new frame.
    return static_cast<int32_t>(s_BenchTime);
}

// The user data is not an address but the amount to add, stored in the pointer itself.
void CountCall(Object*, void* userData)
{
    s_Work += reinterpret_cast<intptr_t>(userData);
}

void BM_DelayedCallPass(benchmark::State& state)
{
    StartObjectModel();
    const int count = static_cast<int>(state.range(0));
    DelayedCallClock clock;
    clock.currentTime = &BenchClockTime;
    clock.frameCount = &BenchClockFrame;
    SetDelayedCallClock(clock);
    s_BenchTime = 0.0;
    DelayedCallManager* manager = Make<DelayedCallManager>(kClassIDDelayedCallManager);
    Object* target = Make<Object>(kClassIDEditorExtension);
    std::mt19937 random(2);
    // Baseline: the same calls kept in a vector sorted by due time, run and re-sorted.
    struct RawCall
    {
        double time;
        float repeat;
        void* userData;
    };
    std::vector<RawCall> raw;
    for (int i = 0; i < count; ++i)
    {
        const float delay = static_cast<float>(random() % 1000) / 1000.0F;
        // The repeat interval equals the clock step, so each call falls due once per pass. A delay
        // of 0.25 is due at 0.25 and runs at 1.0, then is due at 1.25 and runs at 2.0. The final 2
        // is the same value that Update is given below.
        manager->CallDelayed(&CountCall, target, delay, reinterpret_cast<void*>(intptr_t(1)), 1.0F, nullptr, 2);
        raw.push_back({static_cast<double>(delay), 1.0F, reinterpret_cast<void*>(intptr_t(1))});
    }
    std::sort(raw.begin(), raw.end(), [](const RawCall& a, const RawCall& b) { return a.time < b.time; });
    double engineTime = 0;
    double baselineTime = 0;
    for (auto _ : state)
    {
        s_BenchTime += 1.0;
        auto t0 = Clock::now();
        manager->Update(2);
        auto t1 = Clock::now();
        for (RawCall& call : raw)
        {
            // The vector is sorted by due time, so the first call that is not yet due ends the
            // pass.
            if (call.time > s_BenchTime)
                break;
            CountCall(target, call.userData);
            call.time += call.repeat;
        }
        // All calls have moved by the same 1.0, so the order is already right and this measures a
        // sort of sorted input.
        std::stable_sort(raw.begin(), raw.end(), [](const RawCall& a, const RawCall& b) { return a.time < b.time; });
        auto t2 = Clock::now();
        engineTime += Seconds(t0, t1);
        baselineTime += Seconds(t1, t2);
    }
    benchmark::DoNotOptimize(s_Work);
    state.counters["ratio"] = baselineTime > 0 ? engineTime / baselineTime : 0;
    Object::UnregisterObject(manager);
    Object::UnregisterObject(target);
    // Puts back a default clock, so that later users of delayed calls do not run on the bench
    // time.
    SetDelayedCallClock(DelayedCallClock());
}
BENCHMARK(BM_DelayedCallPass)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Baseline: the world matrix as a product of local matrices walked up the parent chain.
Matrix4x4f WalkedWorldMatrix(const Transform& t)
{
    Matrix4x4f world;
    t.CalculateLocalMatrix(world);
    for (const Transform* a = t.GetParent(); a != nullptr; a = a->GetParent())
    {
        Matrix4x4f local;
        a->CalculateLocalMatrix(local);
        // The parent is the left factor, so the product grows upwards: grandparent * (parent *
        // local). The result overwrites the right operand, so the kernel has to allow that
        // overlap.
        MultiplyMatrices4x4(&local, &world, &world);
    }
    return world;
}

void SetRandomTRS(Transform& t, std::mt19937& random)
{
    std::uniform_real_distribution<float> d(-1.0F, 1.0F);
    // The x scale stays between 0.9 and 1.1, so even a 40-deep chain can stretch by no more than
    // 1.1^40, about 45, and its values remain moderate.
    t.SetLocalTRS(Vector3f(d(random), d(random), d(random)),
                  NormalizeTransformRotation(Quaternionf(d(random), d(random), d(random), d(random))),
                  Vector3f(1.0F + 0.1F * d(random), 1.0F, 1.0F));
}

// Arg 0: 40-deep chain (the deepest transform is queried); 1: a root with 10^4 children
// (every child is queried). Arg 1: 0 cold (the root is invalidated first), 1 cached.
void BM_WorldMatrices(benchmark::State& state)
{
    StartObjectModel();
    const bool wide = state.range(0) == 1;
    const bool cached = state.range(1) == 1;
    std::mt19937 random(3);
    std::vector<Zozez::GameObject*> objects = {MakeGameObject()};
    Transform* root = static_cast<Transform*>(objects[0]->GetTransform());
    SetRandomTRS(*root, random);
    std::vector<Transform*> queried;
    // The root already exists, so 39 more transforms make the chain 40 deep.
    for (int i = 0; i < (wide ? 10000 : 39); ++i)
    {
        Zozez::GameObject* go = MakeGameObject();
        Transform* t = static_cast<Transform*>(go->GetTransform());
        Transform* parent = wide ? root : static_cast<Transform*>(objects.back()->GetTransform());
        t->SetParent(parent, kLocalPositionStays);
        SetRandomTRS(*t, random);
        // Appending after the parent keeps parents ahead of children, which DestroyGameObjects
        // relies on when it walks the list backwards. In a chain, the last entry is also the next
        // parent.
        objects.push_back(go);
        if (wide)
            queried.push_back(t);
    }
    if (!wide)
        queried.push_back(static_cast<Transform*>(objects.back()->GetTransform()));

    double engineTime = 0;
    double baselineTime = 0;
    Matrix4x4f sink;
    for (auto _ : state)
    {
        // The invalidation happens before the first clock reading, so its cost is not counted. In
        // cached mode nothing is queried before the loop, so the first iteration may still have to
        // fill the caches.
        if (!cached)
            root->InvalidateTransformCache();
        auto t0 = Clock::now();
        for (Transform* t : queried)
        {
            t->CalculateTransformMatrix(sink);
            benchmark::DoNotOptimize(sink);
        }
        auto t1 = Clock::now();
        for (Transform* t : queried)
        {
            // The baseline rebuilds each matrix from local values, so it costs the same whether
            // the caches are cold or filled.
            sink = WalkedWorldMatrix(*t);
            benchmark::DoNotOptimize(sink);
        }
        auto t2 = Clock::now();
        engineTime += Seconds(t0, t1);
        baselineTime += Seconds(t1, t2);
    }
    state.counters["ratio"] = baselineTime > 0 ? engineTime / baselineTime : 0;
    DestroyGameObjects(objects);
}
BENCHMARK(BM_WorldMatrices)
    ->ArgNames({"wide", "cached"})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMicrosecond);
} // namespace
