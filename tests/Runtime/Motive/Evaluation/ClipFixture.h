/*
 * Builds a muscle clip piece by piece, so that a test can state its curves as plain vectors. The
 * builder makes an empty clip first; chained calls then fill its streamed, dense and constant
 * parts, in any order. Everything lives in the builder's allocator, so the builder must outlive
 * every reference taken from it.
 */
#pragma once
// Muscle clips built in memory for the evaluation tests: streamed frames of cubic keys,
// dense rows and constants, laid out in one chained allocator.

#include "Runtime/Motive/MotiveAllocator.h"
#include "Runtime/Motive/MuscleClip.h"

#include <cstring>
#include <new>
#include <vector>

namespace motive::testing
{
// A cubic in the time x since the key's frame: ((a * x + b) * x + c) * x + d.
struct StreamKey
{
    uint32_t curve;
    float a, b, c, d;
};

struct StreamFrame
{
    float time;
    std::vector<StreamKey> keys;
};

class ClipBuilder
{
public:
    ClipBuilder()
    {
        m_Allocator.AllocateBlock(1 << 20);
        m_Constant = new (m_Allocator.Allocate(sizeof(ClipMuscleConstant), 16)) ClipMuscleConstant();
        m_Clip = new (m_Allocator.Allocate(sizeof(Clip), 16)) Clip();
        m_Constant->m_Clip.Set(m_Clip);
    }

    ClipBuilder& Streamed(uint32_t curveCount, const std::vector<StreamFrame>& frames)
    {
        std::vector<uint32_t> words;
        auto bits = [](float f)
        {
            uint32_t w;
            std::memcpy(&w, &f, 4);
            return w;
        };
        for (const StreamFrame& frame : frames)
        {
            // A frame is its time, its key count and five words per key, floats stored by their
            // bits: five keys take 2 + 25 = 27 words.
            words.push_back(bits(frame.time));
            words.push_back(uint32_t(frame.keys.size()));
            for (const StreamKey& k : frame.keys)
                for (uint32_t w : {k.curve, bits(k.a), bits(k.b), bits(k.c), bits(k.d)})
                    words.push_back(w);
        }
        Fill(m_Clip->m_StreamedClip.data, words);
        m_Clip->m_StreamedClip.curveCount = curveCount;
        return *this;
    }

    ClipBuilder& Dense(uint32_t curveCount, float sampleRate, float beginTime, const std::vector<float>& samples)
    {
        DenseClip& dense = m_Clip->m_DenseClip;
        dense.m_CurveCount = curveCount;
        // Six samples for two curves make 3 frames; the zero test avoids a division by zero.
        dense.m_FrameCount = curveCount == 0 ? 0 : int32_t(samples.size() / curveCount);
        dense.m_SampleRate = sampleRate;
        dense.m_BeginTime = beginTime;
        Fill(dense.m_SampleArray, samples);
        return *this;
    }

    ClipBuilder& Constants(const std::vector<float>& values)
    {
        Fill(m_Clip->m_ConstantClip.data, values);
        return *this;
    }

    ClipMuscleConstant& Constant() { return *m_Constant; }
    Clip& Curves() { return *m_Clip; }
    memory::ChainedAllocator& Allocator() { return m_Allocator; }

private:
    template <class T> void Fill(BlobArray<T>& array, const std::vector<T>& values)
    {
        // Empty input leaves the array as it was, and does not clear it.
        if (values.empty())
            return;
        T* data = static_cast<T*>(m_Allocator.Allocate(sizeof(T) * values.size(), 16));
        std::copy(values.begin(), values.end(), data);
        array.m_Data.Set(data);
        array.m_Count = uint32_t(values.size());
    }

    memory::ChainedAllocator m_Allocator{1 << 20};
    ClipMuscleConstant* m_Constant = nullptr;
    Clip* m_Clip = nullptr;
};
} // namespace motive::testing
