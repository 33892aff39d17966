// Allocation and free throughput of the labelled memory manager, per label, on 1 and 8 threads,
// against plain malloc/free timed in the same loop. Counter `ratio` = manager time / malloc time.
// A batch is freed in reverse, or (the ScatteredFree cases) in an order that jumps about it.
#include "foundation/Allocator/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <pthread.h>

namespace
{
// Static initialisation runs on the main thread; the manager's install must happen there.
const pthread_t s_AllocatorBenchMainThread = pthread_self();

constexpr int kAllocatorBenchBatch = 64;
constexpr size_t kAllocatorBenchSizes[] = {16, 48, 128, 256, 24, 512, 80, 1024};

size_t BenchSize(int i) { return kAllocatorBenchSizes[i % 8]; }

// Gives benchmark threads the allocators the engine's threads have.
class BenchThreadScope
{
public:
    BenchThreadScope() : m_Main(pthread_equal(pthread_self(), s_AllocatorBenchMainThread) != 0)
    {
        static bool installed = false;
        if (m_Main && !installed)
        {
            GetMemoryManager().ThreadInitialize(0);
            installed = true;
        }
        if (!m_Main)
            GetMemoryManager().ThreadInitialize(0);
    }
    ~BenchThreadScope()
    {
        if (!m_Main)
            GetMemoryManager().ThreadCleanup();
    }

private:
    bool m_Main;
};

void* BenchAllocate(MemoryLabel label, size_t size)
{
    if (label == kMemNewDelete)
        return ::operator new(size);
    return MallocWithLabel(size, 16, label);
}

void BenchFree(MemoryLabel label, void* ptr)
{
    if (label == kMemNewDelete)
        ::operator delete(ptr);
    else
        FreeWithLabel(ptr, label);
}

// The i-th free of a batch: the last allocation first, or a stride coprime with the batch.
template <bool Scattered> int FreedAt(int i)
{
    static_assert(kAllocatorBenchBatch == 64, "the stride must stay coprime with the batch");
    return Scattered ? (i * 37) % kAllocatorBenchBatch : kAllocatorBenchBatch - 1 - i;
}

template <MemoryLabel Label, bool Scattered = false>
void BM_AllocateFree(benchmark::State& state)
{
    BenchThreadScope scope;
    using Clock = std::chrono::steady_clock;
    void* ptrs[kAllocatorBenchBatch];
    double engineSeconds = 0;
    double mallocSeconds = 0;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        for (int i = 0; i < kAllocatorBenchBatch; ++i)
            ptrs[i] = BenchAllocate(Label, BenchSize(i));
        benchmark::DoNotOptimize(ptrs);
        for (int i = 0; i < kAllocatorBenchBatch; ++i)
            BenchFree(Label, ptrs[FreedAt<Scattered>(i)]);
        const auto t1 = Clock::now();
        for (int i = 0; i < kAllocatorBenchBatch; ++i)
            ptrs[i] = std::malloc(BenchSize(i));
        benchmark::DoNotOptimize(ptrs);
        for (int i = 0; i < kAllocatorBenchBatch; ++i)
            std::free(ptrs[FreedAt<Scattered>(i)]);
        const auto t2 = Clock::now();
        const double engine = std::chrono::duration<double>(t1 - t0).count();
        engineSeconds += engine;
        mallocSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(engine);
    }
    const double ops = static_cast<double>(state.iterations()) * kAllocatorBenchBatch;
    state.SetItemsProcessed(static_cast<int64_t>(ops));
    state.counters["engine_ns"] = benchmark::Counter(engineSeconds * 1e9 / ops, benchmark::Counter::kAvgThreads);
    state.counters["malloc_ns"] = benchmark::Counter(mallocSeconds * 1e9 / ops, benchmark::Counter::kAvgThreads);
    state.counters["ratio"] =
        benchmark::Counter(mallocSeconds > 0 ? engineSeconds / mallocSeconds : 0, benchmark::Counter::kAvgThreads);
}

BENCHMARK_TEMPLATE(BM_AllocateFree, kMemDefault)->Name("Default")->Threads(1)->Threads(8)->UseManualTime();
BENCHMARK_TEMPLATE(BM_AllocateFree, kMemTempAlloc)->Name("TempAlloc")->Threads(1)->Threads(8)->UseManualTime();
BENCHMARK_TEMPLATE(BM_AllocateFree, kMemNewDelete)->Name("NewDelete")->Threads(1)->Threads(8)->UseManualTime();
BENCHMARK_TEMPLATE(BM_AllocateFree, kMemBaseObject)->Name("BaseObject")->Threads(1)->Threads(8)->UseManualTime();
BENCHMARK_TEMPLATE(BM_AllocateFree, kMemDefault, true)
    ->Name("DefaultScatteredFree")
    ->Threads(1)
    ->Threads(8)
    ->UseManualTime();
BENCHMARK_TEMPLATE(BM_AllocateFree, kMemTempAlloc, true)
    ->Name("TempAllocScatteredFree")
    ->Threads(1)
    ->Threads(8)
    ->UseManualTime();
} // namespace
