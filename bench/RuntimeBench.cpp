// Managed runtime hot paths against their raw baselines, measured in the same run:
// invoking an instance method through the metadata vs a direct C++ call, an internal
// call through its cached call-site cell vs a direct call (and uncached resolution),
// and allocating 10^6 small managed objects with a collection vs malloc/free.

#include "platform/runtime/Managed.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace BenchRuntime
{
ZZ_MANAGED_NAMESPACE("Bench");

// A small managed object for all the cases: m_Total is the work of a call, and m_Next lets the
// allocation case build a chain for the collector.
class Counter : public System::Object
{
    ZZ_CLASS(Counter, System::Object);

public:
    ZZ_FIELD(int32_t, m_Total);
    ZZ_FIELD(Counter*, m_Next);
    // Without noinline the baseline loop could shrink to a bare addition, and the ratio would no
    // longer compare two calls.
    __attribute__((noinline)) void Tick(int32_t step) { m_Total += step; }
    ZZ_METHOD(Tick);
    void TickThroughInternalCall(int32_t step);
};

// Does the same addition as Tick, so what differs between the cases is the way the call is
// reached. It is both the registered target and the direct baseline.
__attribute__((noinline)) void NativeAdd(Counter* counter, int32_t step)
{
    counter->m_Total += step;
}

void Counter::TickThroughInternalCall(int32_t step)
{
    using Fn = void (*)(Counter*, int32_t);
    // The name carries the parameter list while the registration gives the bare name, and
    // BM_InternalCallResolveEveryTime repeats the full form, so a rename must touch all three. Fn
    // must match NativeAdd's signature: the link is a string, which the compiler cannot check.
    ZZ_INTERNAL_CALL(Fn, "Bench.Counter::INTERNAL_CALL_Add(Bench.Counter,System.Int32)")(this, step);
}

void EnsureRuntime()
{
    // The runtime outlives the single benchmark, as each case and each repeated run calls this
    // function. The flag makes later calls return at once.
    static bool ready = false;
    if (ready)
        return;
    Managed::Initialize("AOT Root Domain");
    Managed::RegisterInternalCall("Bench.Counter::INTERNAL_CALL_Add", &NativeAdd);
    Managed::RegisterClass<Counter>(Managed::CreateImage("Bench.dll"));
    ready = true;
}

void BM_InvokeInstanceMethod(benchmark::State& state)
{
    EnsureRuntime();
    Counter* counter = Managed::New<Counter>();
    const Managed::Method* tick = Managed::FindMethod(Managed::ClassOf<Counter>(), "Tick", 1, 0);
    int32_t step = 1;
    // Holds the address of step, not its value, so step must live as long as the loop. Building
    // the array once keeps it out of the timing.
    void* args[] = {&step};
    System::Object* exception = nullptr;
    // The loop is timed by hand because ReportBaselineRatio needs its total seconds, to set
    // against the baseline it gets as a function of n passes.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Managed::Invoke(tick, counter, args, &exception));
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        counter->Tick(step);
                        // Makes the compiler assume memory is read here, so the store to m_Total
                        // has to happen in each pass.
                        benchmark::ClobberMemory();
                    }
                });
}
BENCHMARK(BM_InvokeInstanceMethod);

void BM_InternalCallCached(benchmark::State& state)
{
    EnsureRuntime();
    Counter* counter = Managed::New<Counter>();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // All passes go through the one call site inside TickThroughInternalCall, so its cell is
        // shared, and a lookup can weigh only on the first use.
        counter->TickThroughInternalCall(1);
        benchmark::ClobberMemory();
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        NativeAdd(counter, 1);
                        benchmark::ClobberMemory();
                    }
                });
}
BENCHMARK(BM_InternalCallCached);

// The baseline here is the cached call, not a direct one: the ratio tells how much a lookup by
// name costs against a call that has already been resolved.
void BM_InternalCallResolveEveryTime(benchmark::State& state)
{
    EnsureRuntime();
    const char* name = "Bench.Counter::INTERNAL_CALL_Add(Bench.Counter,System.Int32)";
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(Managed::ResolveInternalCall(name));
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Created after the engine time is read, so the allocation is not counted in it.
    Counter* counter = Managed::New<Counter>();
    ReportBaselineRatio(state, engine,
                [&](int64_t n)
                {
                    for (int64_t i = 0; i < n; ++i)
                    {
                        counter->TickThroughInternalCall(1);
                        benchmark::ClobberMemory();
                    }
                });
}
BENCHMARK(BM_InternalCallResolveEveryTime);

constexpr int kAllocationCount = 1000000;

void BM_AllocateMillionObjectsAndCollect(benchmark::State& state)
{
    EnsureRuntime();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        // Each iteration starts a new chain. The objects with i = 0, 10, ... 999,990 are linked,
        // newest first, which makes 100,000 linked and 900,000 dropped at once.
        Counter* previous = nullptr;
        for (int i = 0; i < kAllocationCount; ++i)
        {
            Counter* counter = Managed::New<Counter>();
            // Every tenth object stays linked so the collection has a live graph to trace.
            if (i % 10 == 0)
            {
                counter->m_Next = previous;
                previous = counter;
            }
        }
        benchmark::DoNotOptimize(previous);
        // Collected inside the timed loop, so the result is the price of allocating and
        // reclaiming, as the baseline's is with free.
        Managed::Collect();
    }
    const double engine = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportBaselineRatio(state, engine,
                [](int64_t n)
                {
                    for (int64_t k = 0; k < n; ++k)
                    {
                        for (int i = 0; i < kAllocationCount; ++i)
                        {
                            void* block = std::malloc(sizeof(Counter));
                            // Lets the pointer escape; otherwise the compiler may remove the
                            // malloc and free pair altogether. At most one block is alive at a
                            // time in this baseline.
                            benchmark::DoNotOptimize(block);
                            std::free(block);
                        }
                    }
                });
    state.SetItemsProcessed(state.iterations() * kAllocationCount);
}
BENCHMARK(BM_AllocateMillionObjectsAndCollect)->Unit(benchmark::kMillisecond);
} // namespace BenchRuntime
