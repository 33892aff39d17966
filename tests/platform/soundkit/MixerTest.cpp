// The mixer: channel life (end, loop, stop, stale handles), volume, mute, pause, delay,
// pitch by resampling, groups with custom filters and the master chain.

#include "platform/soundkit/Mixer.h"
#include "platform/soundkit/Sound.h"
#include "tests/support/SoundClips.h"

#include <gtest/gtest.h>

using namespace SoundKit;

namespace
{
// Plays short synthetic clips through a Mixer and checks the floats it writes, frame by frame. The
// helpers build a Sound from 16-bit samples, start it on a channel and mix a given number of
// frames into a new buffer. The output is interleaved stereo, so frame f lies at 2 * f and 2 * f +
// 1, and a sample value v comes out as v / 32768. State moves on only when the mixer is asked to
// mix or advance, so the order and sizes of those calls decide each expected position.
std::shared_ptr<const Sound> PcmSound(const std::vector<int16_t>& samples, uint32_t channels, uint32_t rate)
{
    const std::vector<uint8_t> bytes = SoundClips::Bytes(samples);
    std::string error;
    SoundDesc desc;
    desc.data = bytes.data();
    desc.size = bytes.size();
    desc.frequency = rate;
    desc.channels = channels;
    auto sound = Sound::Create(desc, error);
    EXPECT_NE(sound, nullptr) << error;
    return sound;
}

// A mono clip of constant value.
std::shared_ptr<const Sound> Constant(uint32_t frames, int16_t value, uint32_t rate = kOutputRate)
{
    // Values are picked for exact results: 8192 gives 0.25 and 16384 gives 0.5.
    return PcmSound(std::vector<int16_t>(frames, value), 1, rate);
}

std::vector<float> MixFrames(Mixer& mixer, uint32_t frames)
{
    // Widened before the multiplication, so a large frame count cannot overflow 32 bits.
    std::vector<float> out(size_t(frames) * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

// Frames of the output that are not silent.
uint32_t SoundingFrames(const std::vector<float>& out)
{
    // A frame counts as soon as one side is not zero. A sample of value 0 looks like silence, so
    // the tests that count use clips of constant non-zero value.
    uint32_t count = 0;
    for (size_t f = 0; f < out.size() / 2; ++f)
        count += out[2 * f] != 0.0f || out[2 * f + 1] != 0.0f ? 1 : 0;
    return count;
}

// A failed start is recorded but the handle is returned all the same. The default group handle
// leaves the channel ungrouped.
ChannelHandle Start(Mixer& mixer, std::shared_ptr<const Sound> sound, GroupHandle group = {})
{
    std::string error;
    const ChannelHandle channel = mixer.Play(std::move(sound), group, false, error);
    EXPECT_TRUE(channel) << error;
    return channel;
}
} // namespace

TEST(MixerTest, ChannelPlaysItsSamplesThenEndsAndItsHandleGoesStale)
{
    Mixer mixer;
    const std::vector<int16_t> stereo = SoundClips::Noise(1500, 2, 0.5);
    const ChannelHandle channel = Start(mixer, PcmSound(stereo, 2, kOutputRate));
    // Asks for 500 frames more than the clip has, so the end falls inside one call and the rest
    // must be filled with zeros.
    const std::vector<float> out = MixFrames(mixer, 2000);
    for (size_t i = 0; i < stereo.size(); ++i)
        ASSERT_FLOAT_EQ(out[i], float(stereo[i]) / 32768.0f) << i;
    for (size_t i = stereo.size(); i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.0f);
    // The handle is stale as soon as the mix has passed the end, and later calls on it report
    // false.
    EXPECT_FALSE(mixer.IsValid(channel));
    EXPECT_FALSE(mixer.IsPlaying(channel));
    EXPECT_FALSE(mixer.SetVolume(channel, 0.5f));
    uint64_t position = 0;
    EXPECT_FALSE(mixer.GetPosition(channel, position));
    // The slot is reused with a new generation: the old handle stays stale.
    const ChannelHandle next = Start(mixer, Constant(10, 1000));
    EXPECT_FALSE(mixer.IsValid(channel));
    EXPECT_TRUE(mixer.IsValid(next));
}

TEST(MixerTest, VolumeMuteMasterAndMonoToBothSides)
{
    Mixer mixer;
    const ChannelHandle a = Start(mixer, Constant(100, 16384));
    const ChannelHandle b = Start(mixer, Constant(100, 8192));
    mixer.SetVolume(a, 0.5f);
    mixer.SetMasterVolume(0.5f);
    std::vector<float> out = MixFrames(mixer, 10);
    // The first channel gives 0.5 * 0.5, the second 0.25, and the master volume halves the sum to
    // 0.25.
    EXPECT_FLOAT_EQ(out[0], (0.25f + 0.25f) * 0.5f);
    EXPECT_FLOAT_EQ(out[1], out[0]);
    mixer.SetMute(b, true);
    out = MixFrames(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], 0.25f * 0.5f);
    // A muted channel is silent but still counts as playing.
    EXPECT_EQ(mixer.GetPlayingCount(), 2u);
}

TEST(MixerTest, LoopWrapsAndPauseHoldsThePosition)
{
    Mixer mixer;
    std::vector<int16_t> ramp(100);
    // Sample i holds i * 100, so an output value tells which sample was read.
    for (int i = 0; i < 100; ++i)
        ramp[size_t(i)] = int16_t(i * 100);
    const ChannelHandle channel = Start(mixer, PcmSound(ramp, 1, kOutputRate));
    mixer.SetLoop(channel, true);
    std::vector<float> out = MixFrames(mixer, 250);
    // Frame 150 is sample 50 of the second pass. After 250 frames the third pass stands at sample
    // 50 as well, which is the position checked below.
    EXPECT_FLOAT_EQ(out[2 * 150], float(5000) / 32768.0f);
    EXPECT_TRUE(mixer.IsPlaying(channel));
    uint64_t position = 0;
    ASSERT_TRUE(mixer.GetPosition(channel, position));
    EXPECT_EQ(position, 50u);

    mixer.SetPaused(channel, true);
    // A paused channel is not playing, yet its handle stays valid.
    EXPECT_FALSE(mixer.IsPlaying(channel));
    EXPECT_TRUE(mixer.IsValid(channel));
    EXPECT_EQ(SoundingFrames(MixFrames(mixer, 100)), 0u);
    mixer.SetPaused(channel, false);
    out = MixFrames(mixer, 1);
    // Sample 50 is heard now, so the 100 frames mixed during the pause did not move the position.
    EXPECT_FLOAT_EQ(out[0], float(5000) / 32768.0f);

    mixer.SetPosition(channel, 10);
    out = MixFrames(mixer, 1);
    EXPECT_FLOAT_EQ(out[0], float(1000) / 32768.0f);
    EXPECT_TRUE(mixer.Stop(channel));
    // The first stop ended the channel, so the second finds a stale handle.
    EXPECT_FALSE(mixer.Stop(channel));
}

TEST(MixerTest, FrequencyResamplesAndDelayWaits)
{
    struct Case
    {
        uint32_t clipRate;
        float pitch;
        // Clip length times output rate over playback rate: 4410 frames at twice the rate last
        // 2205, and a 22050 clip at its own rate lasts 8820.
        uint32_t expectedFrames;
    } cases[] = {
        {kOutputRate, 1.0f, 4410},
        {kOutputRate, 2.0f, 2205},
        {kOutputRate, 0.5f, 8820},
        {22050, 1.0f, 8820},
    };
    for (const Case& c : cases)
    {
        Mixer mixer;
        const ChannelHandle channel = Start(mixer, Constant(4410, 1000, c.clipRate));
        // SetFrequency takes a rate in Hz and not a factor, so the pitch is multiplied by the
        // clip's own rate.
        mixer.SetFrequency(channel, float(c.clipRate) * c.pitch);
        const std::vector<float> out = MixFrames(mixer, 20000);
        // One frame of tolerance allows for rounding at the end of a resampled clip.
        EXPECT_NEAR(double(SoundingFrames(out)), double(c.expectedFrames), 1.0) << c.clipRate << " " << c.pitch;
        EXPECT_FALSE(mixer.IsValid(channel));
    }
    // Linear interpolation halfway between two samples.
    Mixer mixer;
    const ChannelHandle channel = Start(mixer, PcmSound({0, 1000, 2000, 3000}, 1, kOutputRate));
    mixer.SetFrequency(channel, kOutputRate / 2.0f);
    std::vector<float> out = MixFrames(mixer, 3);
    // At half rate the positions are 0, 0.5 and 1. Index 2 is the left side of the second frame,
    // halfway between 0 and 1000.
    EXPECT_FLOAT_EQ(out[2], 500.0f / 32768.0f);
    // Ended early so that its remaining samples do not mix into the delay check.
    mixer.Stop(channel);

    const ChannelHandle delayed = Start(mixer, Constant(10, 1000));
    mixer.SetDelay(delayed, 100);
    // A channel that is still waiting already counts as playing.
    EXPECT_TRUE(mixer.IsPlaying(delayed));
    out = MixFrames(mixer, 200);
    EXPECT_EQ(out[2 * 99], 0.0f);
    EXPECT_NE(out[2 * 100], 0.0f);
    // The delay moves the clip and cuts nothing off: all ten frames are heard, starting at frame
    // 100.
    EXPECT_EQ(SoundingFrames(out), 10u);
}

TEST(MixerTest, FiltersRunPerGroupInOrderAndCanBeBypassed)
{
    Mixer mixer;
    const GroupHandle group = mixer.CreateGroup();
    ASSERT_TRUE(group);
    // The mixes below add up to 1540 frames, so neither clip of 2000 ends before the last check.
    Start(mixer, Constant(2000, 8192), group);
    Start(mixer, Constant(2000, 8192));
    struct Gain
    {
        float factor;
        uint32_t calls = 0;
        // Works in place on interleaved samples. The added 0.125 makes the order visible: doubling
        // first gives 0.4375, halving first would give 0.625. It also makes silence audible when a
        // group generates.
        static void Apply(void* user, float* samples, uint32_t frames, uint32_t channels)
        {
            auto* gain = static_cast<Gain*>(user);
            ++gain->calls;
            for (uint32_t i = 0; i < frames * channels; ++i)
                samples[i] = samples[i] * gain->factor + 0.125f;
        }
    };
    // The mixer is given raw pointers to these, so they must outlive each mix that runs the
    // filters.
    Gain doubler{2.0f}, halver{0.5f};
    const DspHandle first = mixer.AddDsp(group, &Gain::Apply, &doubler);
    mixer.AddDsp(group, &Gain::Apply, &halver);
    // Group: ((0.25 * 2 + 0.125) * 0.5 + 0.125) plus the ungrouped 0.25.
    std::vector<float> out = MixFrames(mixer, 1500);
    EXPECT_FLOAT_EQ(out[0], 0.4375f + 0.25f);
    // One call for 1500 frames reaches the filter twice, so the mixer works through a request in
    // blocks.
    EXPECT_EQ(doubler.calls, 2u);

    mixer.SetDspBypass(first, true);
    out = MixFrames(mixer, 10);
    EXPECT_FLOAT_EQ(out[0], (0.25f * 0.5f + 0.125f) + 0.25f);

    // A generating group runs its filters on silence.
    const GroupHandle empty = mixer.CreateGroup();
    Gain generator{1.0f};
    mixer.AddDsp(empty, &Gain::Apply, &generator);
    MixFrames(mixer, 10);
    // A group without channels is skipped, filters included, until it is marked as generating.
    EXPECT_EQ(generator.calls, 0u);
    mixer.SetGroupGenerating(empty, true);
    MixFrames(mixer, 10);
    EXPECT_EQ(generator.calls, 1u);

    // Releasing the group stops its channels and drops its filters.
    mixer.ReleaseGroup(group);
    out = MixFrames(mixer, 10);
    // The ungrouped 0.25 remains, and 0.125 comes from the second group, which still generates
    // from silence.
    EXPECT_FLOAT_EQ(out[0], 0.25f + 0.125f);
    EXPECT_FALSE(mixer.RemoveDsp(first));
    std::string error;
    EXPECT_FALSE(mixer.Play(Constant(10, 1), group, false, error));
    EXPECT_EQ(error, "stale channel group");
}

// Advancing without samples leaves every channel where mixing leaves it: positions after
// fractional steps, loops, delays, pauses and the frame a channel ends on.
TEST(MixerTest, AdvanceMovesChannelsOnAsMixingDoes)
{
    struct Case
    {
        uint32_t frames;
        float pitch;
        bool loop;
        uint64_t delay;
        bool paused;
    } cases[] = {
        {3000, 1.0f, false, 0, false},   {3000, 1.37f, false, 0, false}, {2500, 0.61f, true, 0, false},
        {700, 2.9f, true, 300, false},   {3000, 1.0f, false, 5000, false}, {3000, 1.0f, false, 0, true},
        {1, 1.0f, true, 0, false},
        // Ending exactly where a step ends.
        {1759, 1.0f, false, 0, false},   {1024, 1.0f, false, 735, false},
    };
    // The first two steps add up to 1759 frames. That is the length of one clip and the delay plus
    // length of another (735 + 1024), so both end exactly on a step.
    const uint32_t steps[] = {735, 1024, 3000, 1, 999, 4096, 2048};
    for (const Case& c : cases)
    {
        std::vector<int16_t> ramp(c.frames);
        for (uint32_t i = 0; i < c.frames; ++i)
            ramp[i] = int16_t(i % 30000);
        Mixer mixed;
        Mixer advanced;
        // Entry 0 belongs to mixed and entry 1 to advanced; a handle is only used with its own
        // mixer.
        ChannelHandle channels[2];
        Mixer* mixers[2] = {&mixed, &advanced};
        for (int m = 0; m < 2; ++m)
        {
            channels[m] = Start(*mixers[m], PcmSound(ramp, 1, kOutputRate));
            mixers[m]->SetFrequency(channels[m], float(kOutputRate) * c.pitch);
            mixers[m]->SetLoop(channels[m], c.loop);
            mixers[m]->SetDelay(channels[m], c.delay);
            mixers[m]->SetPaused(channels[m], c.paused);
        }
        // Mixing goes in blocks of its own; advancing splits each step elsewhere.
        for (size_t i = 0; i < std::size(steps); ++i)
        {
            MixFrames(mixed, steps[i]);
            // A step of 735 becomes 245 and 490. The step of 1 becomes 0 and 1, which covers
            // advancing by nothing.
            advanced.Advance(steps[i] / 3);
            advanced.Advance(steps[i] - steps[i] / 3);
            ASSERT_EQ(mixed.IsValid(channels[0]), advanced.IsValid(channels[1])) << c.frames << " step " << i;
            EXPECT_EQ(mixed.IsPlaying(channels[0]), advanced.IsPlaying(channels[1])) << c.frames << " step " << i;
            // Both start at zero, so they still compare equal when the channels have ended and no
            // position is reported.
            uint64_t mixedAt = 0, advancedAt = 0;
            EXPECT_EQ(mixed.GetPosition(channels[0], mixedAt), advanced.GetPosition(channels[1], advancedAt));
            EXPECT_EQ(mixedAt, advancedAt) << c.frames << " pitch " << c.pitch << " step " << i;
        }
    }
}
