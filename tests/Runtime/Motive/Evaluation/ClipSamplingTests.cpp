// Streamed, dense and constant clip sampling, whole and by curve, and the clip time rule.
#include "Runtime/Motive/Evaluation/ClipSampling.h"
#include "tests/Runtime/Motive/Evaluation/ClipFixture.h"
#include "tests/Runtime/Motive/Evaluation/EvaluationTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace motive;
using namespace motive::testing;

namespace
{
// Time of a closing frame that no sampled time reaches.
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Five streamed curves: curve k is k + t until 1 s, then 10 + k - t^2 (from its key at 1 s)
// for curves 0-3, while curve 4 keeps its first key; a last frame at +infinity.
std::vector<StreamFrame> FiveCurveStream()
{
    std::vector<StreamFrame> frames;
    StreamFrame first{0.0F, {}};
    // Coefficients 0, 0, 1, k give k + t, as this frame is at time 0.
    for (uint32_t k = 0; k < 5; ++k)
        first.keys.push_back({k, 0, 0, 1, float(k)});
    frames.push_back(first);
    StreamFrame second{1.0F, {}};
    // Stops before curve 4, which therefore keeps its first key for good.
    for (uint32_t k = 0; k < 4; ++k)
        second.keys.push_back({k, 0, -1, 0, 10.0F + float(k)});
    frames.push_back(second);
    frames.push_back({kInfinity, {}});
    return frames;
}

// Time counts from the key in force, and 1 s itself already belongs to the second key: curve 2 is
// 12 at 1 s and 12 - 0.25 = 11.75 at 1.5 s.
float Expected(uint32_t k, float t)
{
    if (t < 1.0F || k == 4)
        return float(k) + t;
    const float x = t - 1.0F;
    return 10.0F + float(k) - x * x;
}
} // namespace

TEST(ClipSampling, StreamedCurvesFollowTheirKeysForwardAndBackward)
{
    ClipBuilder builder;
    builder.Streamed(5, FiveCurveStream());
    CountingAllocator allocator;
    ClipMemory* memory = CreateClipMemory(builder.Curves(), 5, allocator);
    ClipOutput* output = CreateClipOutput(5, allocator);
    // One memory serves all the times. The step from 1.5 back to 0.25 forces a backward seek, and
    // 3.0 then has to pick the second keys up again.
    for (float t : {0.0F, 0.5F, 1.0F, 1.5F, 0.25F, 3.0F})
    {
        EvaluateClip(builder.Curves(), t, *memory, *output);
        for (uint32_t k = 0; k < 5; ++k)
            EXPECT_FLOAT_EQ(Expected(k, t), output->values[k]) << "t " << t << " curve " << k;
    }

    // The same time twice reads nothing more.
    EvaluateClip(builder.Curves(), 1.5F, *memory, *output);
    const uint32_t offset = memory->streamed.readOffset;
    // Also shows that sampling one curve shares its state with sampling the whole clip.
    EXPECT_FLOAT_EQ(Expected(2, 1.5F), EvaluateClipAtIndex(builder.Curves(), 1.5F, *memory, 2));
    EXPECT_EQ(offset, memory->streamed.readOffset);

    // Backward seek: the same values as a fresh memory.
    ClipMemory* fresh = CreateClipMemory(builder.Curves(), 5, allocator);
    EvaluateClip(builder.Curves(), 0.5F, *memory, *output);
    // Compared exactly, not within a tolerance: both must end on the same keys and compute the
    // same way.
    for (uint32_t k = 0; k < 5; ++k)
        EXPECT_EQ(EvaluateClipAtIndex(builder.Curves(), 0.5F, *fresh, k), output->values[k]);

    DestroyClipMemory(fresh, allocator);
    DestroyClipMemory(memory, allocator);
    DestroyClipOutput(output, allocator);
    // Null is accepted, so callers need no test of their own.
    DestroyClipMemory(nullptr, allocator);
    EXPECT_EQ(0u, allocator.Live());
}

TEST(ClipSampling, TruncatedStreamStopsAtTheEndOfItsWords)
{
    ClipBuilder builder;
    std::vector<StreamFrame> frames = FiveCurveStream();
    frames.pop_back();                          // no frame past the sampled times
    frames[1].keys.push_back({99, 1, 1, 1, 1}); // a key for a curve the clip lacks
    builder.Streamed(5, frames);
    CountingAllocator allocator;
    ClipMemory* memory = CreateClipMemory(builder.Curves(), 5, allocator);
    // Curve 1 is 11 - 6 * 6 = -25 here; the key for curve 99 is passed over without disturbing it.
    EXPECT_FLOAT_EQ(Expected(1, 7.0F), EvaluateClipAtIndex(builder.Curves(), 7.0F, *memory, 1));
    // The offset counts bytes, four to a word, and rests exactly at the end.
    EXPECT_EQ(builder.Curves().m_StreamedClip.data.m_Count * 4, memory->streamed.readOffset);
    // A frame claiming more keys than the words hold is not applied.
    builder.Curves().m_StreamedClip.data[1] = 1000;
    ClipMemory* other = CreateClipMemory(builder.Curves(), 5, allocator);
    // Curve 3 would be 3.5 had the frame been applied; the offset also stays in front of it.
    EXPECT_EQ(0.0F, EvaluateClipAtIndex(builder.Curves(), 0.5F, *other, 3));
    EXPECT_EQ(0u, other->streamed.readOffset);
    DestroyClipMemory(memory, allocator);
    DestroyClipMemory(other, allocator);
}

TEST(ClipSampling, DenseRowsInterpolateAndClampAtBothEnds)
{
    ClipBuilder builder;
    // Two curves, 3 frames at 2 fps from 1 s: rows at 1.0, 1.5 and 2.0 s.
    builder.Dense(2, 2.0F, 1.0F, {0, 10, 1, 20, 4, 40});
    CountingAllocator allocator;
    ClipMemory* memory = CreateClipMemory(builder.Curves(), 2, allocator);
    const struct
    {
        // A time becomes a row position: 1.75 is (1.75 - 1) * 2 = 1.5, halfway between rows 1 and
        // 2, hence 2.5 and 30. At 0.9 the position is -0.2 and the first span is extended
        // backward, to -0.2 and 8; at 0.5, a full row early, the first row is held.
        float time, first, second;
    } cases[] = {{1.0F, 0, 10}, {1.25F, 0.5F, 15}, {1.75F, 2.5F, 30}, {2.0F, 4, 40},
                 {9.0F, 4, 40}, {0.5F, 0, 10},     {0.9F, -0.2F, 8},  {-100.0F, 0, 10}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.first, EvaluateClipAtIndex(builder.Curves(), c.time, *memory, 0)) << c.time;
        EXPECT_FLOAT_EQ(c.second, EvaluateClipAtIndex(builder.Curves(), c.time, *memory, 1)) << c.time;
    }

    ClipBuilder single;
    // One row leaves no neighbour to interpolate with, so its value holds at all times.
    single.Dense(1, 30.0F, 0.0F, {7});
    for (float t : {-1.0F, 0.0F, 0.3F, 50.0F})
        EXPECT_EQ(7.0F, EvaluateClipAtIndex(single.Curves(), t, *memory, 0));

    // Fewer samples than frames x curves: nothing is read.
    builder.Curves().m_DenseClip.m_FrameCount = 4;
    // Four frames of two curves need 8 samples and there are 6, so even a row that exists gives 0.
    EXPECT_EQ(0.0F, EvaluateClipAtIndex(builder.Curves(), 1.0F, *memory, 1));
    DestroyClipMemory(memory, allocator);
}

TEST(ClipSampling, WholeClipOrderAndConstantCount)
{
    ClipBuilder builder;
    // Curves are numbered across the parts in this order: streamed 0 to 4, dense 5, constants 6
    // and 7.
    builder.Streamed(5, FiveCurveStream()).Dense(1, 1.0F, 0.0F, {3, 5}).Constants({8, 9});
    EXPECT_EQ(8u, GetClipCurveCount(builder.Constant()));
    CountingAllocator allocator;
    ClipOutput* output = CreateClipOutput(8, allocator);
    // A value no curve yields here, so an entry left unwritten can be told apart.
    for (uint32_t i = 0; i < 8; ++i)
        output->values[i] = -1.0F;

    // Six curves cover the streamed and dense parts alone, so no constants are counted and output
    // 6 keeps its -1.
    ClipMemory* partial = CreateClipMemory(builder.Curves(), 6, allocator);
    EXPECT_EQ(0u, partial->constantCount);
    EvaluateClip(builder.Curves(), 0.5F, *partial, *output);
    EXPECT_FLOAT_EQ(4.5F, output->values[4]);
    // Half a row between 3 and 5.
    EXPECT_FLOAT_EQ(4.0F, output->values[5]);
    EXPECT_EQ(-1.0F, output->values[6]);

    ClipMemory* whole = CreateClipMemory(builder.Curves(), 8, allocator);
    EvaluateClip(builder.Curves(), 0.5F, *whole, *output);
    EXPECT_EQ(8.0F, output->values[6]);
    EXPECT_EQ(9.0F, output->values[7]);
    EXPECT_EQ(9.0F, EvaluateClipAtIndex(builder.Curves(), 0.0F, *whole, 7));
    // One past the last curve gives 0.
    EXPECT_EQ(0.0F, EvaluateClipAtIndex(builder.Curves(), 0.0F, *whole, 8));
    DestroyClipMemory(partial, allocator);
    DestroyClipMemory(whole, allocator);
    DestroyClipOutput(output, allocator);
}

TEST(ClipSampling, ClipTimeFromNormalizedTime)
{
    const struct
    {
        // The clip runs from 0 to 2 s, so time is twice u. Looping adds the offset and keeps the
        // fraction: 0.5 + 0.75 = 1.25 gives u 0.25 and one cycle. Without looping the offset is
        // ignored and u is clamped to 0..1, then flipped if reversed. Negative sums keep their
        // sign: -0.25 + 0.05 gives u -0.2 and time -0.4.
        float n, offset;
        bool loop, reverse;
        float u, time, cycles;
    } cases[] = {
        {1.25F, 0.0F, true, false, 0.25F, 0.5F, 1.0F},    {1.25F, 0.0F, false, false, 1.0F, 2.0F, 1.0F},
        {1.25F, 0.0F, false, true, 0.0F, 0.0F, 1.0F},     {0.5F, 0.3F, false, false, 0.5F, 1.0F, 0.0F},
        {0.5F, 0.75F, true, false, 0.25F, 0.5F, 1.0F},    {-0.25F, 0.05F, true, false, -0.2F, -0.4F, -0.0F},
        {-0.25F, 0.05F, false, false, 0.0F, 0.0F, -0.0F},
    };
    for (const auto& c : cases)
    {
        float u = 0.0F, cycles = 0.0F;
        const float time = ComputeClipTime(c.n, 0.0F, 2.0F, c.offset, c.loop, c.reverse, u, cycles);
        EXPECT_NEAR(c.u, u, 1e-6) << c.n << " " << c.offset;
        EXPECT_NEAR(c.time, time, 1e-6) << c.n << " " << c.offset;
        // Zero and negative zero compare equal, so the sign of a zero count is not checked.
        EXPECT_EQ(c.cycles, cycles);
    }
}
