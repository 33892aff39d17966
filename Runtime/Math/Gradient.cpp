/*
 * Turns a gradient's separate colour and alpha keys into one ascending table of packed colours.
 * InitializeOptimized merges the key times, then evaluates both ramps at each merged time through
 * the helpers: clamp the time, find its segment, compute the blend factor. Blending is integer
 * arithmetic with factors from 0 to 256. RepairKeyCounts prepares a gradient with too few keys,
 * since a ramp needs two keys to have a segment.
 */
#include "Runtime/Math/Gradient.h"

#include <algorithm>

namespace
{
// The first segment i whose right key time is not before t, or -1.
int GradientFindSegment(const uint16_t* times, int count, uint32_t t)
{
    // A time on a key falls in the segment that ends there. With ascending times and a clamped t,
    // t is not before times[i], which the unsigned subtraction in the factor relies on.
    for (int i = 0; i + 1 < count; ++i)
    {
        if (t <= times[i + 1])
            return i;
    }
    return -1;
}

uint32_t GradientClampTime(uint32_t t, uint32_t first, uint32_t last)
{
    if (t < first)
        return first;
    if (t > last)
        return last;
    return t;
}

// Blend factor 0..256 of t inside the segment; equal key times divide by 1.
uint32_t GradientSegmentFactor(const uint16_t* times, int i, uint32_t t)
{
    const uint32_t span = std::max<uint32_t>(uint32_t(times[i + 1]) - uint32_t(times[i]), 1U);
    // The product peaks at 65535 * 65536, which fits 32 bits. With keys at 0 and 65535, t = 32768
    // gives 128, and the right key's time gives exactly 256.
    return (((t - times[i]) * 65536U) / span) >> 8;
}
} // namespace

Gradient::Gradient()
{
    for (int i = 0; i < kGradientMaxNumKeys; ++i)
    {
        m_Keys[i] = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32();
        m_ColorTimes[i] = 0;
        m_AlphaTimes[i] = 0;
    }
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
}

void Gradient::RepairKeyCounts()
{
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        // Copies R, G and B alone, because the A byte of slot 1 belongs to alpha key 1.
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = 65535;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = 65535;
    }
}

void Gradient::InitializeOptimized(OptimizedGradient& out) const
{
    // Counts come from data; never read past the eight slots.
    const int colorCount = std::min<int>(m_NumColorKeys, kGradientMaxNumKeys);
    const int alphaCount = std::min<int>(m_NumAlphaKeys, kGradientMaxNumKeys);

    uint32_t times[kOptimizedGradientMaxNumKeys];
    int count = 0;
    for (int i = 0; i < colorCount; ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < alphaCount; ++i)
        times[count++] = m_AlphaTimes[i];

    // Drop duplicates: a later equal entry is replaced by the last one and rechecked.
    for (int i = 0; i < count; ++i)
    {
        // Times 0, 65535, 0, 65535 shrink to 0, 65535. Moving the last entry forward can disturb
        // the order, so sorting comes afterwards.
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (times[j] < times[i])
                std::swap(times[i], times[j]);

    for (int k = 0; k < count; ++k)
    {
        // Round-trip through the normalised float time the samplers use.
        float t = float(times[k]) / 65535.0F;
        if (t < 0.0F)
            t = 0.0F;
        const uint32_t time = t > 1.0F ? 65535U : uint32_t(t * 65535.0F + 0.5F);

        // Opaque white stands in where a ramp has no segment.
        uint32_t color = 0xFFFFFFU;
        uint32_t alpha = 255U;
        if (colorCount >= 2)
        {
            const uint32_t tc = GradientClampTime(time, m_ColorTimes[0], m_ColorTimes[colorCount - 1]);
            const int i = GradientFindSegment(m_ColorTimes, colorCount, tc);
            if (i >= 0)
            {
                // Two bytes at a time: R and B in one word, G and A in another.
                const uint32_t f = GradientSegmentFactor(m_ColorTimes, i, tc);
                const uint32_t c0 = m_Keys[i].GetUInt32();
                const uint32_t c1 = m_Keys[i + 1].GetUInt32();
                const uint32_t rb0 = c0 & 0x00FF00FFU;
                const uint32_t rb1 = c1 & 0x00FF00FFU;
                const uint32_t ga1 = ((c1 >> 8) & 0x00FF00FFU);
                const uint32_t m = c0 & 0xFF00FF00U;
                // A negative difference wraps modulo 2^32 and the mask removes the borrow: R from
                // 255 to 0 at f = 128 gives 127.
                const uint32_t rb = (rb0 + ((f * (rb1 - rb0)) >> 8)) & 0x00FF00FFU;
                // Multiplying by f already lifts G and A into their own bytes, so no shift is
                // needed; f = 256 gives c1 exactly.
                const uint32_t ga = m + f * (ga1 - (m >> 8));
                color = rb | (ga & 0xFF00U);
                alpha = ga >> 24;
            }
        }
        // With two or more alpha keys, their blend replaces the A value interpolated along the
        // colour times.
        if (alphaCount >= 2)
        {
            const uint32_t ta = GradientClampTime(time, m_AlphaTimes[0], m_AlphaTimes[alphaCount - 1]);
            const int i = GradientFindSegment(m_AlphaTimes, alphaCount, ta);
            if (i >= 0)
            {
                const uint32_t f = GradientSegmentFactor(m_AlphaTimes, i, ta);
                const uint32_t a0 = m_Keys[i].a;
                const uint32_t a1 = m_Keys[i + 1].a;
                alpha = (a0 + ((f * (a1 - a0)) >> 8)) & 0xFFU;
            }
        }
        out.colors[k] = color | (alpha << 24);
        out.times[k] = times[k];
    }

    out.keyCount = count;
    // The added 1 makes span * rcp exceed 0x1000000 despite the truncating division: span 65535
    // gives 256 + 1 = 257. Entry 0 has no span before it and is not written.
    for (int i = 1; i < count; ++i)
        out.rcp[i] = 0x1000000U / std::max<uint32_t>(out.times[i] - out.times[i - 1], 1U) + 1U;
}
