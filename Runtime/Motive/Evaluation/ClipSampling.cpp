/*
 * Evaluates curves that are stored in three forms but numbered as one range. Streamed curves are
 * cubic pieces: SeekStreamed brings the cached key of each curve up to the wanted time, and the
 * polynomial is then evaluated from the cache. Dense curves interpolate between two sample rows,
 * and constants are read directly. EvaluateClip and EvaluateClipAtIndex share the stream position
 * in ClipMemory, so the order of sample times decides the cost: a later time reads on, an earlier
 * one rescans from the start. Memory must come from CreateClipMemory, which sets the position that
 * the first seek relies on.
 */
#include "Runtime/Motive/Evaluation/ClipSampling.h"

#include "Runtime/Motive/Evaluation/Float4Math.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace motive
{
namespace
{
using math::vec4;

// A frame is its time and its key count, followed by that many keys; a key is a curve index and
// the four coefficients a, b, c and d.
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

float WordAsFloat(uint32_t word)
{
    float f;
    // Copying the bits avoids reading an integer through a float pointer, which the aliasing rules
    // forbid.
    std::memcpy(&f, &word, 4);
    return f;
}

// Applies the frames at or before time to the cache. The stream is outside data: a frame
// running past the end stops the scan, and keys of curves the clip lacks are skipped.
void SeekStreamed(const StreamedClip& clip, float time, StreamedClipMemory& memory)
{
    if (time == memory.time)
        return;
    // The cache keeps only the latest key of each curve, so going back means replaying the stream
    // from its first word.
    if (time < memory.time)
    {
        memory.time = -std::numeric_limits<float>::infinity();
        memory.readOffset = 0;
    }
    const uint32_t* words = clip.data.begin();
    const uint32_t size = clip.data.m_Count;
    uint32_t word = memory.readOffset / 4;
    while (word + kFrameHeaderWords <= size && WordAsFloat(words[word]) <= time)
    {
        const float frameTime = WordAsFloat(words[word]);
        const uint32_t keys = words[word + 1];
        // Dividing the space left avoids the overflow that multiplying an untested key count could
        // cause. With 14 words left at the frame, (14 - 2) / 5 = 2, so two keys pass and three
        // stop the scan. The loop condition already ensures that the subtraction cannot wrap.
        if (keys > (size - word - kFrameHeaderWords) / kKeyWords)
            break;
        const uint32_t* key = words + word + kFrameHeaderWords;
        // memory.count is 0 when the cache could not be allocated, so this test also keeps the
        // loop from writing through a null cache.
        for (uint32_t k = 0; k < keys; ++k, key += kKeyWords)
            if (key[0] < memory.count)
                memory.cache[key[0]] = {frameTime, WordAsFloat(key[1]), WordAsFloat(key[2]), WordAsFloat(key[3]),
                                        WordAsFloat(key[4])};
        word += kFrameHeaderWords + kKeyWords * keys;
    }
    memory.time = time;
    // The offset is kept in bytes and points at the first frame not applied, which is where the
    // next forward seek resumes.
    memory.readOffset = word * 4;
}

float EvaluateKey(const StreamedCacheEntry& e, float time)
{
    // The cubic runs on the time since the key, not on clip time: with a key at 1, a = b = 0, c =
    // 2 and d = 1, time 1.5 gives 2 * 0.5 + 1 = 2.
    const float x = time - e.time;
    return ((e.a * x + e.b) * x + e.c) * x + e.d;
}

// Row indices and fraction of a dense sampling; false when the clip holds no rows.
bool DenseFrame(const DenseClip& dense, float time, uint32_t& row0, uint32_t& row1, float& fraction)
{
    const int32_t frames = dense.m_FrameCount;
    // The product is taken in 64 bits because a wrapped 32-bit one could pass the test and let the
    // rows run past the samples.
    if (frames <= 0 || dense.m_CurveCount == 0 || uint64_t(frames) * dense.m_CurveCount > dense.m_SampleArray.m_Count)
        return false;
    const float f = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole = std::trunc(f);
    fraction = f - whole;
    // True only for NaN, which would otherwise pass through the clamp and reach the integer
    // conversion.
    if (!(whole == whole))
        whole = 0.0F, fraction = 0.0F;
    const float last = float(frames - 1);
    // Clamping comes before the conversion, since a float outside the integer's range has no
    // defined result. With 10 rows, position 2.25 gives rows 2 and 3 and fraction 0.25, while 9.5
    // gives row 9 twice, so the last sample holds.
    row0 = uint32_t(std::clamp(whole, 0.0F, last));
    row1 = uint32_t(std::clamp(whole + 1.0F, 0.0F, last));
    return true;
}

uint32_t ConstantCount(const Clip& clip)
{
    return clip.m_ConstantClip.data.m_Count;
}
} // namespace

uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + ConstantCount(clip);
}

uint32_t GetClipCurveCount(const ClipMuscleConstant& constant)
{
    return constant.m_Clip.IsNull() ? 0u : GetClipCurveCount(*constant.m_Clip);
}

// Returns null only if the ClipMemory block itself cannot be allocated. If just the cache fails,
// count stays 0 and the streamed curves evaluate to 0.
ClipMemory* CreateClipMemory(const Clip& clip, uint32_t n, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipMemory), 4);
    if (block == nullptr)
        return nullptr;
    ClipMemory* memory = new (block) ClipMemory();
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (streamed != 0)
    {
        memory->streamed.cache =
            static_cast<StreamedCacheEntry*>(allocator.Allocate(sizeof(StreamedCacheEntry) * streamed, 4));
        if (memory->streamed.cache != nullptr)
        {
            std::fill(memory->streamed.cache, memory->streamed.cache + streamed, StreamedCacheEntry{});
            memory->streamed.count = streamed;
        }
    }
    // Minus infinity makes the first seek to any finite time a forward one. With the default of 0,
    // a first sample at time 0 would return early and leave the cache without keys.
    memory->streamed.time = -std::numeric_limits<float>::infinity();
    memory->streamed.readOffset = 0;
    const uint32_t sampled = streamed + clip.m_DenseClip.m_CurveCount;
    // Constants get what n leaves after the sampled curves: with n = 10, 4 streamed, 3 dense and 5
    // constant curves, min(10 - 7, 5) = 3 are copied. The comparison keeps n - sampled from
    // wrapping.
    memory->constantCount = n > sampled ? std::min(n - sampled, ConstantCount(clip)) : 0u;
    return memory;
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    // The cache pointer lives inside the block freed below, so the cache has to go first.
    if (memory->streamed.cache != nullptr)
        allocator.Deallocate(memory->streamed.cache);
    allocator.Deallocate(memory);
}

// The values stay null when n is 0 or their allocation fails, even though the returned output is
// not null. They are not initialised; EvaluateClip fills them.
ClipOutput* CreateClipOutput(uint32_t n, memory::Allocator& allocator)
{
    void* block = allocator.Allocate(sizeof(ClipOutput), 4);
    if (block == nullptr)
        return nullptr;
    ClipOutput* output = new (block) ClipOutput();
    if (n != 0)
        output->values = static_cast<float*>(allocator.Allocate(sizeof(float) * n, 4));
    return output;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->values != nullptr)
        allocator.Deallocate(output->values);
    allocator.Deallocate(output);
}

// The output needs room for all streamed and dense curves plus the constant count held in memory;
// no size is passed to check this.
void EvaluateClip(const Clip& clip, float time, ClipMemory& memory, ClipOutput& output)
{
    float* out = output.values;
    const uint32_t streamed = memory.streamed.count;
    if (streamed != 0)
    {
        SeekStreamed(clip.m_StreamedClip, time, memory.streamed);
        const StreamedCacheEntry* e = memory.streamed.cache;
        uint32_t i = 0;
        const vec4 t = math::Splat(time);
        // Gathers four cache entries into lanes and evaluates the same cubic as EvaluateKey; the
        // loop below takes the one to three curves left over.
        for (; i + 4 <= streamed; i += 4, e += 4)
        {
            const vec4 x = t - vec4{e[0].time, e[1].time, e[2].time, e[3].time};
            const vec4 a{e[0].a, e[1].a, e[2].a, e[3].a}, b{e[0].b, e[1].b, e[2].b, e[3].b};
            const vec4 c{e[0].c, e[1].c, e[2].c, e[3].c}, d{e[0].d, e[1].d, e[2].d, e[3].d};
            const vec4 v = ((a * x + b) * x + c) * x + d;
            // The values are allocated with 4-byte alignment, so the vector is copied rather than
            // stored through a vec4 pointer.
            std::memcpy(out + i, &v, sizeof v);
        }
        for (; i < streamed; ++i, ++e)
            out[i] = EvaluateKey(*e, time);
        out += streamed;
    }
    // A clip whose stream lacks memory still fills its slots.
    for (uint32_t i = streamed; i < clip.m_StreamedClip.curveCount; ++i)
        *out++ = 0.0F;

    const DenseClip& dense = clip.m_DenseClip;
    uint32_t row0 = 0, row1 = 0;
    float r = 0.0F;
    if (DenseFrame(dense, time, row0, row1, r))
    {
        const float* a = dense.m_SampleArray.begin() + size_t(row0) * dense.m_CurveCount;
        const float* b = dense.m_SampleArray.begin() + size_t(row1) * dense.m_CurveCount;
        for (uint32_t i = 0; i < dense.m_CurveCount; ++i)
            out[i] = a[i] + r * (b[i] - a[i]);
    }
    else
        std::fill(out, out + dense.m_CurveCount, 0.0F);
    out += dense.m_CurveCount;

    const uint32_t constants = std::min(memory.constantCount, ConstantCount(clip));
    if (constants != 0)
        std::memcpy(out, clip.m_ConstantClip.data.begin(), sizeof(float) * constants);
}

// The index is reduced range by range: with 4 streamed and 3 dense curves, index 5 is dense column
// 1 and index 8 is constant 1. Constants are bounded by the clip here, not by the count in memory,
// so those left out of whole-clip sampling can still be read.
float EvaluateClipAtIndex(const Clip& clip, float time, ClipMemory& memory, uint32_t index)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (index < streamed)
    {
        if (index >= memory.streamed.count)
            return 0.0F;
        SeekStreamed(clip.m_StreamedClip, time, memory.streamed);
        return EvaluateKey(memory.streamed.cache[index], time);
    }
    index -= streamed;
    const DenseClip& dense = clip.m_DenseClip;
    if (index < dense.m_CurveCount)
    {
        uint32_t row0 = 0, row1 = 0;
        float r = 0.0F;
        if (!DenseFrame(dense, time, row0, row1, r))
            return 0.0F;
        const float a = dense.m_SampleArray[row0 * dense.m_CurveCount + index];
        const float b = dense.m_SampleArray[row1 * dense.m_CurveCount + index];
        return a + r * (b - a);
    }
    index -= dense.m_CurveCount;
    return index < ConstantCount(clip) ? clip.m_ConstantClip.data[index] : 0.0F;
}

float ComputeClipTime(float normalizedTime, float startTime, float stopTime, float cycleOffset, bool loop, bool reverse,
                      float& u, float& cycles)
{
    float whole = 0.0F;
    // A looping clip at normalized time 2.75 with offset 0.5 gives 3.25, so cycles is 3 and u is
    // 0.25. Reversed, u becomes 0.75, and a clip from 1 to 3 is sampled at 1 + 2 * 0.75 = 2.5.
    const float fraction = std::modf(normalizedTime + cycleOffset, &whole);
    cycles = whole;
    // Without looping the cycle offset does not affect u, and times past either end hold the first
    // or last moment; cycles still includes the offset.
    u = loop ? fraction : std::clamp(normalizedTime, 0.0F, 1.0F);
    if (reverse)
        u = 1.0F - u;
    return startTime + (stopTime - startTime) * u;
}
} // namespace motive
