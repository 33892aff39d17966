#pragma once
// The value shapes of particle modules: a number that is a constant, a curve, or random
// between two constants or two curves (MinMaxCurve); a colour that is a constant, a
// gradient, or random between two (MinMaxGradient); and the per-system random source
// (ParticleRandom, xorshift128, the same sequence for the same seed on every machine).
// Evaluating a curve writes its segment cache: one system's values are evaluated by one
// thread at a time (its update job, or the main thread after SyncJobs).

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"

#include <cstdint>

class ParticleRandom
{
public:
    explicit ParticleRandom(uint32_t seed = 0) { SetSeed(seed); }
    void SetSeed(uint32_t seed);
    uint32_t Get();
    // Uniform in [0, 1).
    float GetFloat() { return float(Get() >> 8) * (1.0F / 16777216.0F); }
    // Uniform in [-1, 1).
    float GetSignedFloat() { return GetFloat() * 2.0F - 1.0F; }

private:
    uint32_t m_State[4];
};

// A random value in [0, 1) fixed for one particle and one use (seed and salt).
float ParticleHashFloat(uint32_t seed, uint32_t salt);

enum class MinMaxState : int32_t
{
    kScalar = 0,
    kCurve = 1,
    kTwoCurves = 2,
    kTwoScalars = 3,
};

struct MinMaxCurve
{
    MinMaxCurve() = default;
    explicit MinMaxCurve(float value) : scalar(value) {}

    // The value at normalised time t (0..1) with the particle's random r (0..1). Curves are
    // scaled by the scalar.
    float Evaluate(float t, float r) const;
    void SetConstant(float value)
    {
        state = MinMaxState::kScalar;
        scalar = value;
    }

    static const char* GetTypeString() { return "MinMaxCurve"; }
    // "m_State", "m_Scalar", "m_MinScalar", "m_MaxCurve", "m_MinCurve".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxState state = MinMaxState::kScalar;
    float scalar = 0.0F;
    float minScalar = 0.0F;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;
};

struct MinMaxGradient
{
    MinMaxGradient() = default;
    explicit MinMaxGradient(const ColorRGBA32& color) : maxColor(color) {}

    // Call after changing a gradient directly (reading does it).
    void Compile();
    // The colour at normalised time t with the particle's random r.
    ColorRGBA32 Evaluate(float t, float r) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    // "m_State", "m_MaxColor", "m_MinColor", "m_MaxGradient", "m_MinGradient".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    MinMaxState state = MinMaxState::kScalar;
    ColorRGBA32 maxColor = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 minColor = ColorRGBA32(255, 255, 255, 255);
    Gradient maxGradient;
    Gradient minGradient;
    OptimizedGradient maxTable{};
    OptimizedGradient minTable{};
};

// Samples a compiled gradient at t in [0, 1] (clamped).
ColorRGBA32 SampleOptimizedGradient(const OptimizedGradient& gradient, float t);
ColorRGBA32 LerpColor(const ColorRGBA32& a, const ColorRGBA32& b, float t);
ColorRGBA32 MultiplyColor(const ColorRGBA32& a, const ColorRGBA32& b);
