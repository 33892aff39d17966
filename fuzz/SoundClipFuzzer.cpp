// Fuzz target: arbitrary bytes as a clip, the way the engine reads clips from data and the
// data builder reads audio files: the WAVE reader, then the bytes as Ogg Vorbis in each
// memory load mode and as PCM16 of a layout taken from the first bytes; every sound that is
// made is played through a mixer to its end.

#include "foundation/Logging/LogAssert.h"
#include "platform/soundkit/Mixer.h"
#include "platform/soundkit/Sound.h"
#include "platform/soundkit/WavFile.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace
{
// Reports of hostile data are expected by the thousand; they are not printed.
int SwallowSoundConsole(int, const char*, va_list)
{
    return 0;
}

void PlayToEnd(std::shared_ptr<const SoundKit::Sound> sound)
{
    if (!sound)
        return;
    SoundKit::Mixer mixer;
    std::string error;
    const SoundKit::ChannelHandle channel = mixer.Play(sound, {}, false, error);
    mixer.SetFrequency(channel, float(sound->GetFrequency()) * 1.5f);
    std::vector<float> block(size_t(SoundKit::kMixBlockFrames) * SoundKit::kOutputChannels);
    // Bounded: a long clip is mixed for at most a few seconds.
    for (int i = 0; i < 256 && mixer.IsValid(channel); ++i)
        mixer.Mix(block.data(), SoundKit::kMixBlockFrames);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::once_flag once;
    std::call_once(once, [] { SetConsolePrintHook(&SwallowSoundConsole); });
    std::string error;
    SoundKit::WavData wav;
    if (SoundKit::ParseWav(data, size, wav, error))
    {
        SoundKit::SoundDesc desc;
        desc.data = wav.samples;
        desc.size = wav.size;
        desc.frequency = wav.frequency;
        desc.channels = wav.channels;
        PlayToEnd(SoundKit::Sound::Create(desc, error));
    }
    for (SoundKit::LoadMode mode : {SoundKit::LoadMode::kDecompressOnLoad, SoundKit::LoadMode::kCompressedInMemory})
    {
        SoundKit::SoundDesc desc;
        desc.format = SoundKit::SoundFormat::kVorbis;
        desc.mode = mode;
        desc.data = data;
        desc.size = size;
        PlayToEnd(SoundKit::Sound::Create(desc, error));
    }
    if (size > 2)
    {
        SoundKit::SoundDesc desc;
        desc.channels = data[0] % 10;
        desc.frequency = uint32_t(data[1]) * 1000;
        desc.data = data + 2;
        desc.size = size - 2;
        PlayToEnd(SoundKit::Sound::Create(desc, error));
    }
    return 0;
}
