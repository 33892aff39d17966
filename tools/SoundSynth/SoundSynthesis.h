#pragma once
// Test sounds made in code: sine tones and deterministic noise as interleaved PCM16, and
// their little-endian bytes. Shared by the synthesis tool, tests, benchmarks and fuzz seeds.
// Header-only; any thread.

#include <cmath>
#include <cstdint>
#include <vector>

namespace SoundSynthesis
{

// A sine of that frequency and peak (0..1), the same in every channel.
inline std::vector<int16_t> Sine(uint32_t frames, uint32_t channels, uint32_t rate, double frequency, double peak)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    const double twoPi = 6.283185307179586;
    for (uint32_t f = 0; f < frames; ++f)
    {
        const double value = peak * std::sin(twoPi * frequency * f / rate) * 32767.0;
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = int16_t(std::lround(value));
    }
    return out;
}

// White noise of that peak from a fixed linear congruential sequence.
inline std::vector<int16_t> Noise(uint32_t frames, uint32_t channels, double peak, uint32_t seed = 1)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    uint32_t state = seed;
    for (int16_t& sample : out)
    {
        state = state * 1664525u + 1013904223u;
        sample = int16_t(std::lround(peak * (double(state >> 8) / double(1u << 24) * 2.0 - 1.0) * 32767.0));
    }
    return out;
}

inline std::vector<uint8_t> Bytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i)
    {
        out[2 * i] = uint8_t(uint16_t(samples[i]) & 0xFF);
        out[2 * i + 1] = uint8_t(uint16_t(samples[i]) >> 8);
    }
    return out;
}

} // namespace SoundSynthesis
