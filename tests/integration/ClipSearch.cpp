/*
 * Renders a clip from its recipe and looks for it in a recorded mix by sliding one loudness table
 * along another. RenderDataClip walks the JSON sources, takes the first recipe FindRecipe yields,
 * and has ReadRecipe turn it into the synthesiser's form. FindClip brings the mix down to mono at
 * the clip's rate, passes both signals through Loudness and scores each offset. The two tables
 * must share rate, frame and hop, or their rows would not line up. The mix's table is kept in
 * static variables behind a mutex between calls.
 */
#include "tests/integration/ClipSearch.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/FilesBelow.h"
#include "tools/DataBuilder/JsonValue.h"
#include "tools/SoundSynth/SoundSynthesis.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>

namespace fs = std::filesystem;

namespace
{
constexpr size_t kFrame = 512;
// Half a frame, so neighbouring frames overlap. It is also the step of the search: start times
// come out as multiples of 256 samples.
constexpr size_t kHop = 256;
constexpr int kBins = 36; // A4 (440 Hz) and the three octaves above

// Searches depth first, the value itself before its array elements and then its members. An object
// with the id but no m_AudioData does not end the search. The result points into the given
// document, so it is valid only as long as that document.
const JsonValue* FindRecipe(const JsonValue& value, const std::string& id)
{
    const JsonValue* ownId = value.Find("id");
    const JsonValue* fields = value.Find("fields");
    const JsonValue* audio = fields != nullptr ? fields->Find("m_AudioData") : nullptr;
    if (ownId != nullptr && ownId->IsString() && ownId->GetText() == id && audio != nullptr)
        return audio->Find("synth");
    for (const JsonValue& element : value.GetElements())
        if (const JsonValue* found = FindRecipe(element, id))
            return found;
    for (const auto& member : value.GetMembers())
        if (const JsonValue* found = FindRecipe(member.second, id))
            return found;
    return nullptr;
}

// Keys not listed here are ignored, and absent ones, like an unknown kind, leave the recipe's
// default in place.
SoundSynthesis::Recipe ReadRecipe(const JsonValue& json)
{
    using Kind = SoundSynthesis::Recipe::Kind;
    SoundSynthesis::Recipe recipe;
    for (const auto& [key, value] : json.GetMembers())
    {
        if (key == "kind")
        {
            const std::pair<const char*, Kind> kinds[] = {{"tone", Kind::Tone},   {"sweep", Kind::Sweep},
                                                          {"burst", Kind::Burst}, {"hum", Kind::Hum},
                                                          {"chime", Kind::Chime}, {"notes", Kind::Notes}};
            for (const auto& kind : kinds)
                if (value.GetText() == kind.first)
                    recipe.kind = kind.second;
        }
        else if (key == "notes")
            for (const JsonValue& note : value.GetElements())
                recipe.notes.push_back(note.GetDouble());
        else if (key == "seconds")
            recipe.seconds = value.GetDouble();
        else if (key == "frequency")
            recipe.frequency = value.GetDouble();
        else if (key == "to")
            recipe.to = value.GetDouble();
        else if (key == "peak")
            recipe.peak = value.GetDouble();
        else if (key == "rate")
            recipe.rate = uint32_t(value.GetDouble());
        else if (key == "seed")
            recipe.seed = uint32_t(value.GetDouble());
        else if (key == "attack")
            recipe.attack = value.GetDouble();
        else if (key == "decay")
            recipe.decay = value.GetDouble();
        else if (key == "step")
            recipe.step = value.GetDouble();
    }
    return recipe;
}

// Per frame of kFrame samples every kHop, the Hann-windowed loudness of each semitone.
std::vector<float> Loudness(const std::vector<float>& mono, uint32_t rate)
{
    // The size test keeps the unsigned subtraction from wrapping on short input. 1024 samples give
    // (1024 - 512) / 256 + 1 = 3 frames; a tail shorter than a hop is dropped.
    const size_t frames = mono.size() >= kFrame ? (mono.size() - kFrame) / kHop + 1 : 0;
    std::vector<float> out(frames * kBins);
    std::vector<float> window(kFrame);
    for (size_t i = 0; i < kFrame; ++i)
        window[i] = float(0.5 - 0.5 * std::cos(6.283185307179586 * double(i) / double(kFrame - 1)));
    for (int b = 0; b < kBins; ++b)
    {
        const double frequency = 440.0 * std::pow(2.0, b / 12.0);
        // Goertzel's recurrence: one coefficient per semitone yields that frequency's magnitude
        // without a full Fourier transform.
        const double coefficient = 2.0 * std::cos(6.283185307179586 * frequency / rate);
        for (size_t f = 0; f < frames; ++f)
        {
            double s1 = 0.0, s2 = 0.0;
            const float* x = mono.data() + f * kHop;
            for (size_t i = 0; i < kFrame; ++i)
            {
                const double s0 = x[i] * window[i] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            // Rounding can push the power slightly below zero, hence the clamp before the root.
            // All bins of a frame lie side by side, so FindClip can compare successive frames as
            // one contiguous run.
            out[f * kBins + size_t(b)] = float(std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - coefficient * s1 * s2)));
        }
    }
    return out;
}
} // namespace

// Files that do not parse are skipped. The rate is written only when a recipe is found, so callers
// should test the result for emptiness before using it.
std::vector<int16_t> RenderDataClip(const std::string& clipId, uint32_t& rate)
{
    for (const std::string& file : FilesBelow(TestSourceDir() + "/data", ".json"))
    {
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        JsonValue document;
        std::string error;
        if (!ParseJson(text, document, error))
            continue;
        if (const JsonValue* recipe = FindRecipe(document, clipId))
        {
            SoundSynthesis::Recipe read = ReadRecipe(*recipe);
            // FindClip takes the clip as mono, whatever channel count the recipe would default to.
            read.channels = 1;
            rate = read.rate;
            return SoundSynthesis::Render(read);
        }
    }
    return {};
}

std::vector<double> FindClip(const int16_t* stereo, size_t frames, uint32_t mixRate, const std::vector<int16_t>& clip,
                             uint32_t clipRate, double threshold)
{
    // An unsupported rate gives the same empty result as a clip that does not sound.
    if (clip.empty() || (mixRate != clipRate && mixRate != 2 * clipRate))
        return {};
    const size_t ratio = mixRate / clipRate;
    std::vector<float> mono(frames / ratio);
    for (size_t i = 0; i < mono.size(); ++i)
    {
        float sum = 0.0F;
        for (size_t k = 0; k < ratio; ++k)
            sum += float(stereo[2 * (i * ratio + k)]) + float(stereo[2 * (i * ratio + k) + 1]);
        // Averages both channels over ratio frames. With ratio 2, mono[3] is the mean of
        // stereo[12] to stereo[15].
        mono[i] = sum / float(2 * ratio);
    }
    // Several clips are searched in one mix: its loudness is worked out once.
    static std::mutex cacheMutex;
    static std::vector<float> cachedMono;
    static uint32_t cachedRate = 0;
    static std::vector<float> cachedMix;
    std::vector<float> mix;
    {
        const std::lock_guard<std::mutex> lock(cacheMutex);
        // Compares the samples themselves, not the buffer's address, so a reused buffer with new
        // contents is worked out again.
        if (cachedRate != clipRate || cachedMono != mono)
        {
            cachedMix = Loudness(mono, clipRate);
            cachedMono = mono;
            cachedRate = clipRate;
        }
        // Copied under the lock, so the search below can run without it while another thread
        // replaces the cache.
        mix = cachedMix;
    }
    const std::vector<float> pattern = Loudness(std::vector<float>(clip.begin(), clip.end()), clipRate);
    const size_t length = pattern.size() / kBins;
    const size_t total = mix.size() / kBins;
    double patternNorm = 0.0;
    for (float v : pattern)
        patternNorm += double(v) * v;
    std::vector<double> found;
    // A clip shorter than one frame has no pattern. A silent one would make the score 0/0, and
    // since NaN is not below the threshold, such offsets would count as hits.
    if (length == 0 || total < length || patternNorm <= 0.0)
        return found;
    size_t lastAt = 0;
    double lastScore = 0.0;
    for (size_t at = 0; at + length <= total; ++at)
    {
        double dot = 0.0, norm = 0.0;
        for (size_t i = 0; i < length * kBins; ++i)
        {
            const double v = mix[at * kBins + i];
            dot += v * pattern[i];
            norm += v * v;
        }
        // Dividing by both norms makes the score independent of volume: a clip mixed at twice the
        // level still scores 1. Silent stretches score 0.
        const double score = norm > 0.0 ? dot / std::sqrt(norm * patternNorm) : 0.0;
        if (score < threshold)
            continue;
        // The best line-up of each sounding, one clip's length apart.
        if (!found.empty() && at < lastAt + length)
        {
            // With a length of 10 frames, scores of 0.86 at 40, 0.93 at 42 and 0.90 at 44 leave
            // one entry, for 42; the next sounding can then start at 52 at the earliest.
            if (score > lastScore)
            {
                found.back() = double(at * kHop) / clipRate;
                lastAt = at;
                lastScore = score;
            }
            continue;
        }
        found.push_back(double(at * kHop) / clipRate);
        lastAt = at;
        lastScore = score;
    }
    return found;
}
