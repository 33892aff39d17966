#pragma once
// Sounds made in code as interleaved PCM16: sine tones, sweeps, deterministic noise and noise
// bursts, hum loops, struck chimes and runs of them, and clips from a recipe of those; and
// their little-endian bytes. Shared by the synthesis tool, tests, benchmarks and fuzz seeds.
// Header-only; any thread.

#include <algorithm>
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

// A sine gliding from one frequency to another (exponentially), the same in every channel.
inline std::vector<int16_t> Sweep(uint32_t frames, uint32_t channels, uint32_t rate, double from, double to,
                                  double peak)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    const double twoPi = 6.283185307179586;
    double phase = 0.0;
    for (uint32_t f = 0; f < frames; ++f)
    {
        const double t = frames > 1 ? double(f) / double(frames - 1) : 0.0;
        const double frequency = from * std::pow(to / from, t);
        const double value = peak * std::sin(phase) * 32767.0;
        phase += twoPi * frequency / rate;
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = int16_t(std::lround(value));
    }
    return out;
}

// Noise that dies away: the fixed noise under an exponential decay to 1/1000 at the end.
inline std::vector<int16_t> Burst(uint32_t frames, uint32_t channels, double peak, uint32_t seed = 1)
{
    std::vector<int16_t> out = Noise(frames, channels, peak, seed);
    for (uint32_t f = 0; f < frames; ++f)
    {
        const double envelope = std::exp(-6.907755 * double(f) / double(frames > 0 ? frames : 1));
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = int16_t(std::lround(out[size_t(f) * channels + c] * envelope));
    }
    return out;
}

// A loop that joins without a click: a fundamental and its second and third harmonics at
// half and a quarter of the peak, the fundamental rounded to whole cycles over the length.
inline std::vector<int16_t> Hum(uint32_t frames, uint32_t channels, uint32_t rate, double frequency, double peak)
{
    std::vector<int16_t> out(size_t(frames) * channels);
    const double seconds = double(frames) / rate;
    const double cycles = std::fmax(1.0, std::round(frequency * seconds));
    const double step = 6.283185307179586 * cycles / double(frames > 0 ? frames : 1);
    for (uint32_t f = 0; f < frames; ++f)
    {
        const double a = step * f;
        const double value = peak / 1.75 * (std::sin(a) + 0.5 * std::sin(2.0 * a) + 0.25 * std::sin(3.0 * a)) * 32767.0;
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = int16_t(std::lround(value));
    }
    return out;
}

// Short linear fades at both ends (none longer than a quarter of the clip), so one-shot
// sounds start and stop without a click.
inline void FadeEnds(std::vector<int16_t>& samples, uint32_t channels, uint32_t fadeFrames)
{
    const size_t frames = channels > 0 ? samples.size() / channels : 0;
    const size_t fade = std::min<size_t>(fadeFrames, frames / 4);
    for (size_t f = 0; f < fade; ++f)
    {
        const double gain = double(f) / double(fade);
        for (uint32_t c = 0; c < channels; ++c)
        {
            samples[f * channels + c] = int16_t(std::lround(samples[f * channels + c] * gain));
            samples[(frames - 1 - f) * channels + c] = int16_t(std::lround(samples[(frames - 1 - f) * channels + c] * gain));
        }
    }
}

// A struck note added into `out` (mono) from frame `start`: a fundamental with three softer
// partials, rising over `attack` seconds and dying away with the time constant `decay` (the
// higher partials faster, so the note mellows as it rings), cut at the end of `out`.
inline void AddChime(std::vector<double>& out, size_t start, uint32_t rate, double frequency, double peak,
                     double attack, double decay)
{
    constexpr double kTwoPi = 6.283185307179586;
    // Partial ratio, weight and how many times faster it dies away.
    constexpr double kPartials[4][3] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 1.8}, {3.0, 0.15, 2.6}, {4.2, 0.06, 3.5}};
    constexpr double kWeights = 1.0 + 0.35 + 0.15 + 0.06;
    const double attackFrames = std::max(1.0, attack * rate);
    for (size_t f = start; f < out.size(); ++f)
    {
        const double t = double(f - start) / rate;
        const double rise = std::min(1.0, double(f - start) / attackFrames);
        double value = 0.0;
        for (const auto& partial : kPartials)
            value += partial[1] * std::exp(-t * partial[2] / decay) * std::sin(kTwoPi * frequency * partial[0] * t);
        out[f] += peak / kWeights * rise * value;
    }
}

// What a clip is made of: a tone, a sweep (frequency to to), a noise burst, a hum loop, a
// chime (one struck note) or notes (chimes struck `step` seconds apart, one per frequency).
struct Recipe
{
    enum class Kind
    {
        Tone,
        Sweep,
        Burst,
        Hum,
        Chime,
        Notes,
    };
    Kind kind = Kind::Tone;
    double seconds = 0.25;
    double frequency = 440.0;
    double to = 880.0;
    double peak = 0.5;
    uint32_t rate = 22050;
    uint32_t channels = 1;
    uint32_t seed = 1;
    // A chime's rise and its dying away (seconds); notes' frequencies and their spacing.
    double attack = 0.004;
    double decay = 0.25;
    std::vector<double> notes;
    double step = 0.12;

    uint32_t Frames() const { return uint32_t(std::lround(seconds * rate)); }
};

// Chimes of the frequencies struck `step` apart into a clip of `frames`, the same in every
// channel, scaled so the loudest sample reaches the peak.
inline std::vector<int16_t> Chimes(uint32_t frames, uint32_t channels, uint32_t rate, const std::vector<double>& notes,
                                   double step, double peak, double attack, double decay)
{
    std::vector<double> mono(frames, 0.0);
    for (size_t i = 0; i < notes.size(); ++i)
    {
        const size_t start = size_t(std::lround(double(i) * step * rate));
        if (start < mono.size())
            AddChime(mono, start, rate, notes[i], 1.0, attack, decay);
    }
    double loudest = 0.0;
    for (double v : mono)
        loudest = std::max(loudest, std::fabs(v));
    const double gain = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<int16_t> out(size_t(frames) * channels);
    for (uint32_t f = 0; f < frames; ++f)
        for (uint32_t c = 0; c < channels; ++c)
            out[size_t(f) * channels + c] = int16_t(std::lround(mono[f] * gain));
    return out;
}

// The recipe's samples; a hum keeps its ends (it loops), the others fade in and out over 5 ms.
// A chime's own rise is its attack; the fade only keeps the ends at zero.
inline std::vector<int16_t> Render(const Recipe& recipe)
{
    const uint32_t frames = recipe.Frames();
    std::vector<int16_t> out;
    switch (recipe.kind)
    {
    case Recipe::Kind::Tone: out = Sine(frames, recipe.channels, recipe.rate, recipe.frequency, recipe.peak); break;
    case Recipe::Kind::Sweep:
        out = Sweep(frames, recipe.channels, recipe.rate, recipe.frequency, recipe.to, recipe.peak);
        break;
    case Recipe::Kind::Burst: out = Burst(frames, recipe.channels, recipe.peak, recipe.seed); break;
    case Recipe::Kind::Hum: return Hum(frames, recipe.channels, recipe.rate, recipe.frequency, recipe.peak);
    case Recipe::Kind::Chime:
        out = Chimes(frames, recipe.channels, recipe.rate, {recipe.frequency}, recipe.step, recipe.peak, recipe.attack,
                     recipe.decay);
        break;
    case Recipe::Kind::Notes:
        out = Chimes(frames, recipe.channels, recipe.rate, recipe.notes, recipe.step, recipe.peak, recipe.attack,
                     recipe.decay);
        break;
    }
    FadeEnds(out, recipe.channels, recipe.rate / 200);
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
