// Math kernels: the SSE build (engine path) against the scalar reference build (baseline),
// timed side by side in each iteration; counter "ratio" = SSE time / scalar time.

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/detail/MathKernels.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace
{
using math_detail::MathKernelSet;

// Compares two sets of math kernels by running the same work through both on the same input.
// EngineKernels picks the engine side: the SSE set where it is built in, otherwise the scalar set,
// in which case both sides run the same code and the ratio should be near 1. Each benchmark
// prepares its arrays before timing and wraps the work in a lambda that takes a kernel set.
// RunSideBySide times that lambda for both sets and turns the seconds into time per item.
const MathKernelSet& EngineKernels()
{
#if ZZ_MATH_HAS_SSE
    return math_detail::GetSSEMathKernels();
#else
    return math_detail::GetScalarMathKernels();
#endif
}

// The seed fixes the input, so runs can be compared; the two matrix arrays use different seeds so
// that they don't hold equal values.
std::vector<float> RandomFloats(size_t count, uint32_t seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> dist(-2.0F, 2.0F);
    std::vector<float> v(count);
    for (float& f : v)
        f = dist(engine);
    return v;
}

// Runs `engine` then `baseline` each iteration; reports both per-item times and engine / baseline.
template <class EngineFn, class BaselineFn>
void RunSideBySide(benchmark::State& state, size_t items, EngineFn engine, BaselineFn baseline)
{
    const SideBySideSeconds seconds = TimeSideBySide(state, engine, baseline);
    // Items over the whole run: 100 iterations of 256 matrices make 25,600.
    const double count = double(state.iterations()) * double(items);
    state.counters["sse_ns"] = seconds.engine * 1e9 / count;
    state.counters["scalar_ns"] = seconds.baseline * 1e9 / count;
    state.SetItemsProcessed(int64_t(count));
}

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    const size_t n = size_t(state.range(0));
    const std::vector<float> a = RandomFloats(n * 16, 1);
    const std::vector<float> b = RandomFloats(n * 16, 2);
    std::vector<float> out(n * 16);
    const MathKernelSet& engine = EngineKernels();
    const MathKernelSet& scalar = math_detail::GetScalarMathKernels();
    // Both sides write to the same output array, so neither gains from a different memory
    // placement.
    auto run = [&](const MathKernelSet& k) {
        for (size_t i = 0; i < n; ++i)
            k.multiplyMatrices(a.data() + i * 16, b.data() + i * 16, out.data() + i * 16);
        benchmark::DoNotOptimize(out.data());
    };
    RunSideBySide(state, n, [&] { run(engine); }, [&] { run(scalar); });
}
BENCHMARK(BM_MultiplyMatrices4x4)->Arg(256);

void BM_TransformPoints3x4(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<float> in = RandomFloats(size_t(n) * 3, 3);
    std::vector<float> out(size_t(n) * 3);
    Matrix4x4f m;
    // The quaternion has unit length (0.01 + 0.04 + 0.09 + 0.86 = 1), so it is a pure rotation and
    // the scale comes from the last argument alone.
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0.1F, 0.2F, 0.3F, 0.9273618F), Vector3f(2, 2, 2));
    const MathKernelSet& engine = EngineKernels();
    const MathKernelSet& scalar = math_detail::GetScalarMathKernels();
    auto run = [&](const MathKernelSet& k) {
        // Both strides are 12 bytes, three packed floats per point, matching arrays of n * 3
        // floats.
        k.transformPoints3x4(m.m_Data, in.data(), 12, out.data(), 12, n);
        benchmark::DoNotOptimize(out.data());
    };
    RunSideBySide(state, size_t(n), [&] { run(engine); }, [&] { run(scalar); });
}
BENCHMARK(BM_TransformPoints3x4)->Arg(1024);
} // namespace
