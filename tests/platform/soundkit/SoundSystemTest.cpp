// The sound system: outputs chosen by priority, exact frame counts to the WAV output and
// the null output, the mixer thread with its enter and exit hooks, filters removed while
// mixing, and the SDL output on SDL's dummy driver.

#include "platform/soundkit/SoundSystem.h"
#include "platform/soundkit/Sound.h"
#include "platform/soundkit/WavFile.h"
#include "tests/support/SoundClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

using namespace SoundKit;

namespace
{
SystemSettings Settings(const std::string& wavPath, bool allowDevice, const std::string& driver = "")
{
    SystemSettings settings;
    settings.output.wavPath = wavPath;
    settings.output.allowDevice = allowDevice;
    settings.output.deviceDriver = driver;
    return settings;
}

std::shared_ptr<const Sound> SineSound(uint32_t frames, double peak)
{
    const std::vector<uint8_t> bytes = SoundClips::Bytes(SoundClips::Sine(frames, 1, kOutputRate, 441.0, peak));
    std::string error;
    SoundDesc desc;
    desc.data = bytes.data();
    desc.size = bytes.size();
    desc.frequency = kOutputRate;
    desc.channels = 1;
    return Sound::Create(desc, error);
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + name)).string();
}

// Plays a 0.5 s sine at volume 0.5 and advances in uneven steps; returns the file.
std::vector<uint8_t> RenderSineToWav(const std::string& path)
{
    RegisterBuiltinOutputs();
    SoundSystem system;
    system.Init(Settings(path, false));
    EXPECT_STREQ(system.GetOutputName(), "wav");
    EXPECT_FALSE(system.IsRealTime());
    ChannelHandle channel;
    {
        auto mixer = system.Lock();
        std::string error;
        channel = mixer->Play(SineSound(22050, 1.0), {}, false, error);
        mixer->SetVolume(channel, 0.5f);
    }
    for (uint64_t step : {735u, 1000u, 20000u, 314u})
        system.Advance(step);
    // One frame before the end it still plays; its last frame ends it.
    EXPECT_TRUE(system.Lock()->IsPlaying(channel));
    system.Advance(1);
    EXPECT_FALSE(system.Lock()->IsValid(channel));
    system.Advance(22050);
    EXPECT_FALSE(system.Lock()->IsValid(channel));
    EXPECT_EQ(system.GetMixedFrames(), 44100u);
    system.Shutdown();
    return ReadFile(path);
}
} // namespace

TEST(SoundSystemTest, WavOutputGetsExactlyTheAdvancedFramesAndRepeatsBitForBit)
{
    const std::string path = TempPath("zz_soundkit_system.wav");
    const std::vector<uint8_t> first = RenderSineToWav(path);
    WavData wav;
    std::string error;
    ASSERT_TRUE(ParseWav(first.data(), first.size(), wav, error)) << error;
    EXPECT_EQ(wav.frequency, kOutputRate);
    EXPECT_EQ(wav.channels, 2u);
    ASSERT_EQ(wav.size, 44100u * 4);
    const auto* samples = reinterpret_cast<const int16_t*>(wav.samples);
    EXPECT_NEAR(SoundClips::Rms(samples, 0, 44100, 1.0 / 32767.0), 0.5 / std::sqrt(2.0), 0.005);
    EXPECT_EQ(SoundClips::Rms(samples, 44100, 88200, 1.0), 0.0);
    EXPECT_EQ(RenderSineToWav(path), first);
    std::filesystem::remove(path);
}

// Nothing takes the null output's samples, yet its channels keep the game's clock: a sound
// ends on the frame it would end on a WAV file, and quiet stretches count their frames.
TEST(SoundSystemTest, NullOutputAdvancesChannelsFrameExactly)
{
    RegisterBuiltinOutputs();
    SoundSystem system;
    system.Init(Settings("", false));
    ASSERT_STREQ(system.GetOutputName(), "null");
    system.Advance(1000);
    ChannelHandle channel;
    {
        auto mixer = system.Lock();
        std::string error;
        channel = mixer->Play(SineSound(22050, 1.0), {}, false, error);
        ASSERT_TRUE(mixer->IsPlaying(channel)) << error;
    }
    for (uint64_t step : {735u, 1000u, 20000u, 314u})
        system.Advance(step);
    uint64_t position = 0;
    EXPECT_TRUE(system.Lock()->GetPosition(channel, position));
    EXPECT_EQ(position, 22049u);
    system.Advance(1);
    EXPECT_FALSE(system.Lock()->IsValid(channel));
    system.Advance(5000);
    EXPECT_EQ(system.GetMixedFrames(), 1000u + 22050u + 5000u);
    system.Shutdown();
}

TEST(SoundSystemTest, OutputsAreTriedByPriorityAndNullNeverFails)
{
    RegisterBuiltinOutputs();
    SoundSystem system;
    system.Init(Settings("/nonexistent-folder/out.wav", false));
    EXPECT_STREQ(system.GetOutputName(), "null");
    system.Shutdown();

    static int s_Created = 0;
    RegisterOutput(
        "test-first",
        [](const OutputSettings&, std::string& reason) -> std::unique_ptr<Output>
        {
            ++s_Created;
            reason = "refused";
            return nullptr;
        },
        100);
    system.Init(Settings("", false));
    EXPECT_EQ(s_Created, 1);
    EXPECT_STREQ(system.GetOutputName(), "null");
    UnregisterOutput("test-first");
}

TEST(SoundSystemTest, MixerThreadRunsHooksAndFiltersAndFiltersGoAwaySafely)
{
    RegisterBuiltinOutputs();
    struct Hooks
    {
        std::atomic<std::thread::id> entered{};
        std::atomic<int> exits{0};
        std::atomic<std::thread::id> filterThread{};
        std::atomic<int> calls{0};
    } hooks;
    SoundSystem system;
    SystemSettings settings = Settings("", false);
    settings.threadEnter = [](void* user) { static_cast<Hooks*>(user)->entered = std::this_thread::get_id(); };
    settings.threadExit = [](void* user) { ++static_cast<Hooks*>(user)->exits; };
    settings.threadUser = &hooks;
    system.Init(settings);
    const DspCallback filter = [](void* user, float*, uint32_t, uint32_t)
    {
        auto* h = static_cast<Hooks*>(user);
        h->filterThread = std::this_thread::get_id();
        ++h->calls;
    };
    DspHandle dsp = system.Lock()->AddDsp({}, filter, &hooks);
    system.Advance(kMixBlockFrames * 3);
    EXPECT_EQ(hooks.calls.load(), 3);
    EXPECT_EQ(hooks.filterThread.load(), hooks.entered.load());
    EXPECT_NE(hooks.entered.load(), std::this_thread::get_id());

    // Filters added and removed from another thread while the mixer runs: once removed
    // under the lock, a filter is never called again.
    std::atomic<bool> done{false};
    std::thread mixing(
        [&]
        {
            while (!done)
                system.Advance(256);
        });
    for (int i = 0; i < 200; ++i)
    {
        auto owned = std::make_unique<Hooks>();
        const DspHandle handle = system.Lock()->AddDsp({}, filter, owned.get());
        std::this_thread::yield();
        system.Lock()->RemoveDsp(handle);
        owned.reset();
    }
    done = true;
    mixing.join();
    system.Lock()->RemoveDsp(dsp);
    system.Shutdown();
    EXPECT_EQ(hooks.exits.load(), 1);
}

TEST(SoundSystemTest, SdlOutputPlaysInRealTimeOnTheDummyDriver)
{
    RegisterBuiltinOutputs();
    SoundSystem system;
    system.Init(Settings("", true, "dummy"));
    ASSERT_STREQ(system.GetOutputName(), "sdl");
    EXPECT_TRUE(system.IsRealTime());
    ChannelHandle channel;
    {
        auto mixer = system.Lock();
        std::string error;
        channel = mixer->Play(SineSound(4410, 0.5), {}, false, error);
    }
    // Advance does nothing here: the device's clock drives the mixer.
    system.Advance(1000000);
    // A tenth of a second of sound; the long limit only guards a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The channel ends inside a block; the block's frames are counted once it is mixed.
    while ((system.Lock()->IsValid(channel) || system.GetMixedFrames() < 4410u) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(system.Lock()->IsValid(channel));
    EXPECT_GE(system.GetMixedFrames(), 4410u);
    system.Shutdown();
}
