// Animator evaluation: whole-clip sampling of C curves stored streamed (cubic keys) or
// dense (30 frames a second), stepped at 60 Hz through a one-second loop so every wrap
// rescans the stream, against evaluating the same curves one by one as legacy Hermite
// curves; and blend tree weights of a two-dimensional free-form node of N children
// against a one-dimensional node of N children. Counter "ratio" = engine time / baseline time.

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Motive/Evaluation/BlendTree.h"
#include "Runtime/Motive/Evaluation/ClipSampling.h"
#include "bench/support/BenchSupport.h"
#include "tests/Runtime/Motive/Evaluation/ClipFixture.h"
#include "tests/Runtime/Motive/Evaluation/ControllerFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace motive;
using namespace motive::testing;

// Compares animation evaluators on generated data, with fixed inputs so that runs are comparable.
// CurveSet makes random curves and encodes them as a streamed or dense clip, then allocates the
// memory and output that EvaluateClip works with. MakeTree builds either kind of blend tree over
// the same number of leaves, so one output and one workspace serve both. Each benchmark passes two
// lambdas to TimeSideBySide, and each lambda sets its own time or parameters before evaluating.
constexpr int kKeys = 16;

// C curves with kKeys keys over one second, as legacy curves and as a clip.
struct CurveSet
{
    std::vector<AnimationCurve> curves;
    ClipBuilder clip;
    // The two raw pointers below are allocated from this and are not freed one by one, so they
    // must not be used beyond its lifetime.
    memory::ChainedAllocator allocator{1 << 16};
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;

    CurveSet(int count, bool streamed)
    {
        // The fixed seed gives the same curves on each run, for the streamed and the dense form
        // alike.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> value(-1.0F, 1.0F);
        curves.resize(size_t(count));
        for (AnimationCurve& curve : curves)
            for (int k = 0; k < kKeys; ++k)
            {
                // Keys are spread evenly from 0 to 1, both ends included, at steps of 1/15 second.
                Keyframe key(float(k) / float(kKeys - 1), value(random));
                // Equal slopes on both sides let the curve pass through the key without a kink.
                key.inSlope = key.outSlope = value(random);
                curve.AddKey(key);
            }
        if (streamed)
        {
            std::vector<StreamFrame> frames;
            for (int k = 0; k < kKeys; ++k)
            {
                StreamFrame frame{float(k) / float(kKeys - 1), {}};
                for (int c = 0; c < count; ++c)
                {
                    const Keyframe& k0 = curves[size_t(c)].GetKey(k);
                    // No segment follows the last key, so its cubic is zero except for the
                    // constant term, which holds the final value.
                    if (k + 1 == kKeys)
                    {
                        frame.keys.push_back({uint32_t(c), 0, 0, 0, k0.value});
                        continue;
                    }
                    const Keyframe& k1 = curves[size_t(c)].GetKey(k + 1);
                    const float dt = k1.time - k0.time;
                    const float dp = k1.value - k0.value;
                    // Rewrites the Hermite segment as a*t^3 + b*t^2 + c*t + d, with t counted from
                    // k0. For dt = 0.5, values 0 to 1 and flat slopes, a = -16 and b = 12; at t =
                    // 0.5 this gives -2 + 3 = 1, the next key's value.
                    const float a = (k0.outSlope + k1.inSlope) / (dt * dt) - 2.0F * dp / (dt * dt * dt);
                    const float b = 3.0F * dp / (dt * dt) - (2.0F * k0.outSlope + k1.inSlope) / dt;
                    frame.keys.push_back({uint32_t(c), a, b, k0.outSlope, k0.value});
                }
                frames.push_back(frame);
            }
            // An empty frame at infinity closes the stream, so a frame later than any finite
            // sample time exists.
            frames.push_back({std::numeric_limits<float>::infinity(), {}});
            clip.Streamed(uint32_t(count), frames);
        }
        else
        {
            std::vector<float> samples;
            // Takes 31 samples, because one second at 30 a second needs both ends. Samples of all
            // curves at one time are stored together, so the frame loop must stay outside.
            for (int f = 0; f <= 30; ++f)
                for (const AnimationCurve& curve : curves)
                    samples.push_back(curve.Evaluate(float(f) / 30.0F));
            clip.Dense(uint32_t(count), 30.0F, 0.0F, samples);
        }
        memory = CreateClipMemory(clip.Curves(), uint32_t(count), allocator);
        output = CreateClipOutput(uint32_t(count), allocator);
    }
};

void BM_ClipSampling(benchmark::State& state)
{
    const bool streamed = state.range(0) == 0;
    const int count = int(state.range(1));
    CurveSet set(count, streamed);
    std::vector<float> legacy(static_cast<size_t>(count));
    // Each side keeps its own time, so both walk through the same steps however their calls are
    // interleaved.
    float engineTime = 0.0F, baselineTime = 0.0F;
    TimeSideBySide(
        state,
        [&]
        {
            // Returns to exactly 0 when the next step would reach 1, rather than carrying over the
            // remainder.
            engineTime = engineTime + 1.0F / 60.0F >= 1.0F ? 0.0F : engineTime + 1.0F / 60.0F;
            EvaluateClip(set.clip.Curves(), engineTime, *set.memory, *set.output);
            benchmark::DoNotOptimize(set.output->values[count - 1]);
        },
        [&]
        {
            baselineTime = baselineTime + 1.0F / 60.0F >= 1.0F ? 0.0F : baselineTime + 1.0F / 60.0F;
            for (int c = 0; c < count; ++c)
                legacy[size_t(c)] = set.curves[size_t(c)].Evaluate(baselineTime);
            benchmark::DoNotOptimize(legacy[size_t(count - 1)]);
        });
    state.SetLabel(streamed ? "streamed" : "dense");
}
BENCHMARK(BM_ClipSampling)->Args({0, 16})->Args({0, 128})->Args({1, 16})->Args({1, 128});

// A root node over n leaves: free-form Cartesian on a circle around a centre child, or
// one-dimensional over evenly spaced thresholds.
BlendTreeConstant* MakeTree(ControllerBuilder& b, bool twoD, int n)
{
    std::vector<uint32_t> children;
    // Slot 0 is kept free for the root, which needs its child list first. Leaves therefore start
    // at node 1: leaf 0 is child 1.
    std::vector<BlendTreeNodeConstant*> nodes(1);
    for (int i = 0; i < n; ++i)
    {
        children.push_back(uint32_t(i + 1));
        nodes.push_back(b.Leaf(uint32_t(i)));
    }
    if (twoD)
    {
        std::vector<Vector2f> positions = {{0, 0}};
        // Starts at 1 because child 0 is the centre. The other n - 1 children share a full turn:
        // with n = 16 they are 24 degrees apart.
        for (int i = 1; i < n; ++i)
        {
            const float angle = 6.2831853F * float(i) / float(n - 1);
            positions.push_back({std::cos(angle), std::sin(angle)});
        }
        nodes[0] = b.Node2D(kBlendFreeformCartesian2D, 1, 2, positions, children);
    }
    else
    {
        std::vector<float> thresholds;
        // Thresholds run from 0 to 1 inclusive, so n has to be at least 2 to keep the divisor
        // above zero.
        for (int i = 0; i < n; ++i)
            thresholds.push_back(float(i) / float(n - 1));
        nodes[0] = b.Node1D(1, thresholds, children);
    }
    return b.Tree(nodes);
}

void BM_BlendTreeWeights(benchmark::State& state)
{
    const int n = int(state.range(0));
    ControllerBuilder b;
    BlendTreeConstant* plane = MakeTree(b, true, n);
    BlendTreeConstant* line = MakeTree(b, false, n);
    // IDs 1 and 2 are the ones MakeTree gives its root nodes; the line tree uses only ID 1.
    ValueArrayConstant* constant = b.Parameters({{1, kFloatType}, {2, kFloatType}});
    memory::ChainedAllocator allocator(1 << 16);
    ValueArray* parameters = CreateValueArray(*constant, allocator);
    BlendTreeInput input{constant, parameters};
    BlendTreeOutput* output = CreateBlendTreeOutput(uint32_t(n), allocator);
    // One more than the leaf count, for the root.
    BlendTreeWorkspace* workspace = CreateBlendTreeWorkspace(uint32_t(n + 1), allocator);
    float angle = 0.0F;
    TimeSideBySide(
        state,
        [&]
        {
            angle += 0.01F;
            // The point circles at radius 0.7, between the centre child and the ring at radius 1.
            parameters->m_FloatValues[0] = 0.7F * std::cos(angle);
            parameters->m_FloatValues[1] = 0.7F * std::sin(angle);
            EvaluateBlendTree(*plane, input, *output, *workspace, ClipTable{}, 0);
            benchmark::DoNotOptimize(output->leaves[0].weight);
        },
        [&]
        {
            // Overwrites the value the other lambda left and keeps it within 0 to 1, the span of
            // the thresholds. The angle itself is advanced only by the engine side.
            parameters->m_FloatValues[0] = 0.5F + 0.5F * std::cos(angle);
            EvaluateBlendTree(*line, input, *output, *workspace, ClipTable{}, 0);
            benchmark::DoNotOptimize(output->leaves[0].weight);
        });
}
BENCHMARK(BM_BlendTreeWeights)->Arg(8)->Arg(16);
} // namespace
