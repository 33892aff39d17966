#pragma once
// Test clips for the sound kit's tests, the audio tests, benchmarks and fuzz seeds: the
// synthesis tool's tones and noise, and the RMS of samples. Header-only.

#include "tools/SoundSynth/SoundSynthesis.h"

#include <cmath>
#include <cstddef>

namespace SoundClips
{
using SoundSynthesis::Bytes;
using SoundSynthesis::Noise;
using SoundSynthesis::Sine;

// RMS of samples [begin, end) scaled to -1..1.
template <class T> double Rms(const T* samples, size_t begin, size_t end, double scale)
{
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(samples[i]) * scale * double(samples[i]) * scale;
    return std::sqrt(sum / double(end - begin));
}

} // namespace SoundClips
