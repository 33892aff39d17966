/*
 * Sums rows of random samples, each finer than the last, into one noise curve. OctaveNoise::New
 * only sizes the rows; Regenerate must fill them before Evaluate gives noise, and calling it again
 * gives a new curve of the same shape settings.
 */
#include "game/meshes/ground/OctaveNoise.h"

#include "managed/engine/Debug.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Mathf;

namespace
{
void Diagnose(const char* text)
{
    ZozezEngine::Debug::Log(Managed::NewString(text));
}
} // namespace

NoiseOctave* NoiseOctave::New(float amplitude, int32_t sampleCount)
{
    auto* octave = Managed::New<NoiseOctave>();
    octave->amplitude = amplitude;
    octave->sampleCount = sampleCount;
    octave->samples = Managed::Array<float>::New(sampleCount);
    return octave;
}

void NoiseOctave::Regenerate()
{
    for (float& sample : *samples)
        sample = amplitude * ZozezEngine::Random::get_value();
}

float NoiseOctave::Evaluate(float t)
{
    // With 5 samples, t 0.3 gives x 1.2: samples 1 and 2, with weight about 0.095 on the latter.
    // At t 1 floor and ceiling agree, so the last sample is read and nothing past it; t must stay
    // within 0 .. 1.
    const float x = t * static_cast<float>(sampleCount - 1);
    const float floor = std::floor(x);
    const int32_t i0 = static_cast<int32_t>(floor);
    const int32_t i1 = static_cast<int32_t>(std::ceil(x));
    const float w = (1.0F - Mathf::Cos((x - floor) * Mathf::PI)) * 0.5F;
    return (*samples)[i1] * w + (*samples)[i0] * (1.0F - w);
}

OctaveNoise* OctaveNoise::New(int32_t octaveCount, float amplitude, int32_t samples, float persistence)
{
    if (samples <= 1)
    {
        Diagnose("OctaveNoise: fewer than two samples, using two");
        samples = 2;
    }
    if (amplitude <= 0.0F)
    {
        Diagnose("OctaveNoise: amplitude not above zero, using 0.1");
        amplitude = 0.1F;
    }
    if (octaveCount <= 0)
    {
        Diagnose("OctaveNoise: no octaves, using one");
        octaveCount = 1;
    }
    auto* noise = Managed::New<OctaveNoise>();
    noise->octaveCount = octaveCount;
    noise->octaves = Managed::Array<NoiseOctave*>::New(octaveCount);
    // 11 samples and persistence 0.5 give octave 2 an amplitude of 0.25 and 44 samples. The cap of
    // 24 keeps the shifted power of two within 32 bits.
    for (int32_t i = 0; i < octaveCount; ++i)
        (*noise->octaves)[i] = NoiseOctave::New(amplitude * Mathf::Pow(persistence, static_cast<float>(i)),
                                                samples * (int32_t{1} << std::min(i, 24)));
    return noise;
}

void OctaveNoise::Regenerate()
{
    for (NoiseOctave* octave : *octaves)
        octave->Regenerate();
}

// The sum is not scaled back: amplitudes 1, 0.5 and 0.25 can reach 1.75, so callers wanting 0 .. 1
// normalise.
float OctaveNoise::Evaluate(float t)
{
    float sum = 0.0F;
    for (NoiseOctave* octave : *octaves)
        sum += octave->Evaluate(t);
    return sum;
}

float OctaveNoise::Cosine(float a, float b, float t)
{
    const float w = (1.0F - Mathf::Cos(t * Mathf::PI)) * 0.5F;
    return a * (1.0F - w) + b * w;
}

// Passes through y1 at t 0 and y2 at t 1; y0 and y3 only bend the curve between them.
float OctaveNoise::Cubic(float y0, float y1, float y2, float y3, float t)
{
    const float p = (y3 - y2) - (y0 - y1);
    return y1 + t * (y2 - y0) + t * t * (y0 - y1 - p) + t * t * t * p;
}
