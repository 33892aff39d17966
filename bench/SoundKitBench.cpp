// Sound kit hot paths against their raw baselines in the same run: mixing 32 voices per
// 1,024-frame block against a plain loop summing the same PCM, and making a clip decoded on
// load against a bare libvorbisfile decode loop. Counter `ratio` = kit time / baseline time.

#include "platform/soundkit/Mixer.h"
#include "platform/soundkit/Sound.h"
#include "platform/soundkit/VorbisEncoder.h"
#include "tools/SoundSynth/SoundSynthesis.h"

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
// Both benchmarks time the kit first and its baseline second within each iteration, and hand only
// the kit's time to the framework. The baseline reaches the report through counters averaged over
// the iterations. The mixing baseline replays the same clips at the same volume from a cursor of
// its own. The decoding baseline feeds libvorbisfile from memory through the three Bench
// callbacks, which share a MemoryCursor.
constexpr int kVoices = 32;
constexpr uint32_t kBlock = 1024;
// One second at the 44,100 Hz used throughout.
constexpr uint32_t kClipFrames = 44100;

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The descriptor only points into `bytes`, a local buffer, so that pointer is good no longer than
// this call.
std::shared_ptr<const SoundKit::Sound> MakePcmSound(const std::vector<int16_t>& samples)
{
    const std::vector<uint8_t> bytes = SoundSynthesis::Bytes(samples);
    SoundKit::SoundDesc desc;
    desc.data = bytes.data();
    desc.size = bytes.size();
    desc.frequency = 44100;
    desc.channels = 1;
    std::string error;
    return SoundKit::Sound::Create(desc, error);
}

// 32 looping mono voices at their own rate, mixed a block at a time.
void BM_MixVoicesAgainstPlainSum(benchmark::State& state)
{
    std::vector<std::vector<int16_t>> clips;
    SoundKit::Mixer mixer;
    for (int v = 0; v < kVoices; ++v)
    {
        // The fourth argument runs from 110 for voice 0 to 730 for voice 31, so the voices differ.
        // The samples stay in `clips` because the plain sum reads them on every block.
        clips.push_back(SoundSynthesis::Sine(kClipFrames, 1, 44100, 110.0 + 20.0 * v, 0.03));
        std::string error;
        const SoundKit::ChannelHandle channel = mixer.Play(MakePcmSound(clips.back()), {}, false, error);
        mixer.SetLoop(channel, true);
        mixer.SetVolume(channel, 0.8f);
    }
    std::vector<float> out(size_t(kBlock) * 2);
    std::vector<float> plain(size_t(kBlock) * 2);
    // The baseline's place in the clips, one for all voices because they start together and have
    // equal length.
    size_t cursor = 0;
    double kitTime = 0.0;
    double plainTime = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        mixer.Mix(out.data(), kBlock);
        const double iteration = SecondsSince(start);
        kitTime += iteration;
        benchmark::DoNotOptimize(out.data());

        start = std::chrono::steady_clock::now();
        // The voices are added into this buffer, so it must start each block at zero; all-zero
        // bytes are 0.0f.
        std::memset(plain.data(), 0, plain.size() * sizeof(float));
        for (int v = 0; v < kVoices; ++v)
        {
            const int16_t* samples = clips[size_t(v)].data();
            for (uint32_t f = 0; f < kBlock; ++f)
            {
                // Scales a 16-bit sample to the -1 to 1 range at the volume set on the mixer:
                // 16384 becomes 0.8 * 0.5 = 0.4. The modulo loops the clip in mid-block, as
                // SetLoop does for the kit's voices.
                const float value = 0.8f * float(samples[(cursor + f) % kClipFrames]) * (1.0f / 32768.0f);
                plain[2 * f] += value;
                plain[2 * f + 1] += value;
            }
        }
        // Wraps at the clip's length, not at a block boundary: 44032 + 1024 = 45056 becomes 956.
        cursor = (cursor + kBlock) % kClipFrames;
        plainTime += SecondsSince(start);
        benchmark::DoNotOptimize(plain.data());
        state.SetIterationTime(iteration);
    }
    state.counters["kit_us_per_block"] = kitTime / double(state.iterations()) * 1e6;
    state.counters["plain_us_per_block"] = plainTime / double(state.iterations()) * 1e6;
    state.counters["ratio"] = plainTime > 0.0 ? kitTime / plainTime : 0.0;
}
BENCHMARK(BM_MixVoicesAgainstPlainSum)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Read position over a byte vector it does not own. `at` stays between 0 and the vector's size,
// which keeps the subtraction in BenchRead from wrapping.
struct MemoryCursor
{
    const std::vector<uint8_t>* bytes;
    size_t at;
};

// Follows fread: copies what is left when less than the request remains, and returns whole items.
// With 100 bytes left, a request for 8192 items of size 1 returns 100, and the next returns 0, the
// end of the data.
size_t BenchRead(void* destination, size_t size, size_t count, void* user)
{
    auto* cursor = static_cast<MemoryCursor*>(user);
    const size_t wanted = size * count;
    const size_t left = cursor->bytes->size() - cursor->at;
    const size_t taken = wanted < left ? wanted : left;
    std::memcpy(destination, cursor->bytes->data() + cursor->at, taken);
    cursor->at += taken;
    return size == 0 ? 0 : taken / size;
}

// Any `whence` other than SEEK_SET and SEEK_CUR counts from the end. A target outside the data
// returns -1 and leaves the cursor alone; one exactly at the end is allowed.
int BenchSeek(void* user, ogg_int64_t offset, int whence)
{
    auto* cursor = static_cast<MemoryCursor*>(user);
    const int64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? int64_t(cursor->at)
                                              : int64_t(cursor->bytes->size());
    if (base + offset < 0 || base + offset > int64_t(cursor->bytes->size()))
        return -1;
    cursor->at = size_t(base + offset);
    return 0;
}

long BenchTell(void* user)
{
    return long(static_cast<MemoryCursor*>(user)->at);
}

// One second of stereo noise as Ogg Vorbis: made into a decoded-on-load clip, and decoded
// by ov_read into a buffer.
void BM_DecodeClipAgainstBareVorbis(benchmark::State& state)
{
    const std::vector<int16_t> pcm = SoundSynthesis::Noise(kClipFrames, 2, 0.5);
    std::vector<uint8_t> ogg;
    std::string error;
    // Encoded once, outside the timing, so both sides decode the same bytes.
    SoundKit::EncodeVorbis(pcm.data(), kClipFrames, 2, 44100, 0.5f, ogg, error);
    double kitTime = 0.0;
    double bareTime = 0.0;
    for (auto _ : state)
    {
        auto start = std::chrono::steady_clock::now();
        SoundKit::SoundDesc desc;
        desc.format = SoundKit::SoundFormat::kVorbis;
        desc.data = ogg.data();
        desc.size = ogg.size();
        // The clip lives to the end of the iteration, so freeing it falls outside both timings.
        std::shared_ptr<const SoundKit::Sound> sound = SoundKit::Sound::Create(desc, error);
        benchmark::DoNotOptimize(sound.get());
        const double iteration = SecondsSince(start);
        kitTime += iteration;

        start = std::chrono::steady_clock::now();
        MemoryCursor cursor{&ogg, 0};
        OggVorbis_File file;
        // The null entry is the close callback: ov_clear then leaves the data alone, which belongs
        // to `ogg`. Seek and tell make the stream seekable, which ov_pcm_total needs.
        const ov_callbacks callbacks = {&BenchRead, &BenchSeek, nullptr, &BenchTell};
        std::vector<int16_t> decoded;
        if (ov_open_callbacks(&cursor, &file, nullptr, 0, callbacks) == 0)
        {
            // ov_pcm_total counts frames per channel, hence the 2 for stereo: 44,100 frames
            // reserve 88,200 samples, so the inserts need not reallocate.
            decoded.reserve(size_t(ov_pcm_total(&file, -1)) * 2);
            char buffer[8192];
            int section = 0;
            long got = 0;
            // ov_read returns bytes, 0 at the end and a negative value on an error; either of the
            // last two ends the loop. 4096 bytes are 2048 samples, or 1024 stereo frames.
            while ((got = ov_read(&file, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0)
                decoded.insert(decoded.end(), reinterpret_cast<int16_t*>(buffer),
                               reinterpret_cast<int16_t*>(buffer) + got / 2);
            ov_clear(&file);
        }
        benchmark::DoNotOptimize(decoded.data());
        bareTime += SecondsSince(start);
        state.SetIterationTime(iteration);
    }
    state.counters["kit_ms"] = kitTime / double(state.iterations()) * 1e3;
    state.counters["bare_ms"] = bareTime / double(state.iterations()) * 1e3;
    state.counters["ratio"] = bareTime > 0.0 ? kitTime / bareTime : 0.0;
}
BENCHMARK(BM_DecodeClipAgainstBareVorbis)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
