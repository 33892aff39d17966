/*
 * Evaluates particle curves, gradients and colour blends, and supplies a seeded generator and a
 * stateless hash for random values. In both Evaluate methods state decides which fields count, t
 * is the position along the curve and r the blend from minimum to maximum. MinMaxGradient reads
 * its tables in the two curve states, so Compile must run after a gradient changes and before
 * Evaluate.
 */
#include "Runtime/Particles/ParticleCurves.h"

#include <algorithm>
#include <cmath>

// The + 1 keeps the state from being all zero, which xorshift could not leave: seed 0 gives a
// second word of 1.
void ParticleRandom::SetSeed(uint32_t seed)
{
    m_State[0] = seed;
    m_State[1] = seed * 1812433253U + 1U;
    m_State[2] = m_State[1] * 1812433253U + 1U;
    m_State[3] = m_State[2] * 1812433253U + 1U;
}

uint32_t ParticleRandom::Get()
{
    const uint32_t t = m_State[0] ^ (m_State[0] << 11);
    m_State[0] = m_State[1];
    m_State[1] = m_State[2];
    m_State[2] = m_State[3];
    m_State[3] = (m_State[3] ^ (m_State[3] >> 19)) ^ (t ^ (t >> 8));
    return m_State[3];
}

float ParticleHashFloat(uint32_t seed, uint32_t salt)
{
    uint32_t h = seed ^ (salt * 0x9E3779B9U);
    h ^= h >> 16;
    h *= 0x85EBCA6BU;
    h ^= h >> 13;
    h *= 0xC2B2AE35U;
    h ^= h >> 16;
    // Dropping eight bits leaves 24, which a float holds exactly, so the result stays below 1: h =
    // 0x80000000 gives 0.5.
    return float(h >> 8) * (1.0F / 16777216.0F);
}

float MinMaxCurve::Evaluate(float t, float r) const
{
    switch (state)
    {
    case MinMaxState::kScalar:
        return scalar;
    case MinMaxState::kCurve:
        return scalar * maxCurve.Evaluate(t);
    case MinMaxState::kTwoCurves:
    {
        const float lo = minCurve.Evaluate(t);
        const float hi = maxCurve.Evaluate(t);
        return scalar * (lo + (hi - lo) * r);
    }
    // Here scalar is the upper bound, not a factor: 2 to 6 with r = 0.25 gives 3.
    case MinMaxState::kTwoScalars:
        return minScalar + (scalar - minScalar) * r;
    }
    return scalar;
}

void MinMaxGradient::Compile()
{
    maxGradient.InitializeOptimized(maxTable);
    minGradient.InitializeOptimized(minTable);
}

ColorRGBA32 MinMaxGradient::Evaluate(float t, float r) const
{
    switch (state)
    {
    case MinMaxState::kScalar:
        return maxColor;
    case MinMaxState::kCurve:
        return SampleOptimizedGradient(maxTable, t);
    case MinMaxState::kTwoCurves:
        return LerpColor(SampleOptimizedGradient(minTable, t), SampleOptimizedGradient(maxTable, t), r);
    case MinMaxState::kTwoScalars:
        return LerpColor(minColor, maxColor, r);
    }
    return maxColor;
}

ColorRGBA32 LerpColor(const ColorRGBA32& a, const ColorRGBA32& b, float t)
{
    // Weights run to 256, not 255, so t = 1 returns b exactly: 255 * 256 >> 8 is 255.
    const uint32_t f = uint32_t(std::clamp(t, 0.0F, 1.0F) * 256.0F);
    auto mix = [f](uint8_t x, uint8_t y) { return uint8_t((uint32_t(x) * (256U - f) + uint32_t(y) * f) >> 8); };
    return ColorRGBA32(mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a));
}

ColorRGBA32 MultiplyColor(const ColorRGBA32& a, const ColorRGBA32& b)
{
    // x * y / 255 exactly for the ends: 255 * 255 gives 255, 0 gives 0.
    auto mul = [](uint8_t x, uint8_t y) { return uint8_t((uint32_t(x) * uint32_t(y) + 127U) / 255U); };
    return ColorRGBA32(mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a));
}

ColorRGBA32 SampleOptimizedGradient(const OptimizedGradient& gradient, float t)
{
    const int count = std::clamp(gradient.keyCount, 0, kOptimizedGradientMaxNumKeys);
    if (count == 0)
        return ColorRGBA32(255, 255, 255, 255);
    // clamp passes NaN through, and converting that to an integer is undefined.
    const float clamped = std::isnan(t) ? 0.0F : std::clamp(t, 0.0F, 1.0F);
    const uint32_t time = uint32_t(clamped * 65535.0F + 0.5F);
    if (time <= gradient.times[0])
        return ColorRGBA32::FromUInt32(gradient.colors[0]);
    for (int i = 1; i < count; ++i)
    {
        if (time < gradient.times[i])
        {
            // The shift brings the distance between keys to a scale of 256: with keys 32768 apart
            // and an rcp of 512, a time 16384 past the earlier key gives 128, halfway.
            const uint32_t f = std::min<uint32_t>(((time - gradient.times[i - 1]) * gradient.rcp[i]) >> 16, 256U);
            return LerpColor(ColorRGBA32::FromUInt32(gradient.colors[i - 1]),
                             ColorRGBA32::FromUInt32(gradient.colors[i]), float(f) / 256.0F);
        }
    }
    return ColorRGBA32::FromUInt32(gradient.colors[count - 1]);
}
