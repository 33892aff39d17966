// Pool allocator against libc's malloc/free for small fixed-size objects, in the same run
// (the program's operator new is the engine's labelled allocator, not libc's). Each
// iteration allocates a batch, frees it in a scattered order and allocates it again, once
// through a pool and once through malloc/free; the counter "ratio" is pool time over
// malloc/free time (below 1 means the pool is faster).
#include "Runtime/Utilities/PoolAllocator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
struct SmallNode
{
    void* userData;
    SmallNode* next;
    int kind;
};

void ScatterOrder(std::vector<size_t>& order, size_t count)
{
    order.resize(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = (i * 7919) % count; // 7919 is prime: a fixed permutation
}

void BM_PoolVersusMalloc(benchmark::State& state)
{
    const size_t count = static_cast<size_t>(state.range(0));
    std::vector<SmallNode*> nodes(count);
    std::vector<size_t> order;
    ScatterOrder(order, count);
    PoolAllocator pool("bench", sizeof(SmallNode), 16384, kMemPoolAlloc);

    using Clock = std::chrono::steady_clock;
    Clock::duration poolTime{}, mallocTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        for (int round = 0; round < 2; ++round)
        {
            for (size_t i = 0; i < count; ++i)
                nodes[i] = new (pool.Allocate()) SmallNode{nullptr, nullptr, static_cast<int>(i)};
            benchmark::DoNotOptimize(nodes.data());
            for (size_t i : order)
                pool.Deallocate(nodes[i]);
        }
        const Clock::time_point t1 = Clock::now();
        for (int round = 0; round < 2; ++round)
        {
            for (size_t i = 0; i < count; ++i)
                nodes[i] = new (std::malloc(sizeof(SmallNode))) SmallNode{nullptr, nullptr, static_cast<int>(i)};
            benchmark::DoNotOptimize(nodes.data());
            for (size_t i : order)
                std::free(nodes[i]);
        }
        const Clock::time_point t2 = Clock::now();
        poolTime += t1 - t0;
        mallocTime += t2 - t1;
    }
    const double operations = static_cast<double>(state.iterations()) * 2.0 * static_cast<double>(count);
    const double poolNs = std::chrono::duration<double, std::nano>(poolTime).count();
    const double mallocNs = std::chrono::duration<double, std::nano>(mallocTime).count();
    state.counters["pool_ns_per_op"] = poolNs / operations;
    state.counters["malloc_ns_per_op"] = mallocNs / operations;
    state.counters["ratio"] = mallocNs > 0.0 ? poolNs / mallocNs : 0.0;
}
BENCHMARK(BM_PoolVersusMalloc)->Arg(1000)->Arg(100000);
} // namespace
