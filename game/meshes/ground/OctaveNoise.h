#pragma once
// OctaveNoise: value noise of several octaves, each a row of random samples read back with
// cosine interpolation; octave i has amplitude * persistence^i and samples * 2^i samples.
// Samples come from the engine's global generator. Main thread.

#include "platform/runtime/CoreLibrary.h"

#include <cstdint>

class NoiseOctave : public System::Object
{
    ZZ_CLASS(NoiseOctave, System::Object);

public:
    ZZ_FIELD(float, amplitude);
    ZZ_FIELD(int32_t, sampleCount);
    ZZ_FIELD(Managed::Array<float>*, samples);

    static NoiseOctave* New(float amplitude, int32_t sampleCount);
    // Every sample = amplitude * a random value.
    void Regenerate();
    ZZ_METHOD(Regenerate);
    // t in 0 .. 1 over the samples, cosine-interpolated between the two nearest.
    float Evaluate(float t);
    ZZ_METHOD(Evaluate);
};

class OctaveNoise : public System::Object
{
    ZZ_CLASS(OctaveNoise, System::Object);

public:
    ZZ_FIELD(int32_t, octaveCount);
    ZZ_FIELD(Managed::Array<NoiseOctave*>*, octaves);

    // samples <= 1 becomes 2, amplitude <= 0 becomes 0.1, octaves <= 0 becomes 1, each with a
    // diagnostic line.
    static OctaveNoise* New(int32_t octaveCount, float amplitude, int32_t samples, float persistence);
    void Regenerate();
    ZZ_METHOD(Regenerate);
    // The sum of the octaves at t.
    float Evaluate(float t);
    ZZ_METHOD(Evaluate);

    static float Cosine(float a, float b, float t);
    ZZ_METHOD(Cosine);
    static float Cubic(float y0, float y1, float y2, float y3, float t);
    ZZ_METHOD(Cubic);
};
