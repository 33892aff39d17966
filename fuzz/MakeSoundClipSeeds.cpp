// Writes the sound-clip seed corpus into the folder given: Ogg Vorbis tones and noise
// (mono and stereo, two rates) and a WAVE beep, made by the synthesis tool's generators.

#include "platform/soundkit/VorbisEncoder.h"
#include "platform/soundkit/WavFile.h"
#include "tools/SoundSynth/SoundSynthesis.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Generated 16-bit samples take two routes to disk: WriteOgg encodes them in memory and hands the
// result to WriteBytes, while the beep is streamed to an open file as a header followed by raw
// bytes. Success is gathered in one flag, and main reports a single message for any failure.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, uint32_t channels, uint32_t rate)
{
    std::vector<uint8_t> ogg;
    std::string error;
    // The encoder takes frames, not single samples: 6000 interleaved stereo values make 3000
    // frames. channels must therefore not be zero, and nothing is written when encoding fails.
    return SoundKit::EncodeVorbis(samples.data(), samples.size() / channels, channels, rate, 0.3f, ogg, error) &&
           WriteBytes(path, ogg);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_sound_clip_seeds <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    bool ok = WriteOgg(folder + "/tone-mono.ogg", SoundSynthesis::Sine(4000, 1, 22050, 440.0, 0.8), 1, 22050) &&
              WriteOgg(folder + "/noise-stereo.ogg", SoundSynthesis::Noise(3000, 2, 0.5), 2, 44100);
    const std::vector<uint8_t> pcm = SoundSynthesis::Bytes(SoundSynthesis::Sine(500, 2, 8000, 880.0, 0.5));
    std::FILE* wav = std::fopen((folder + "/beep.wav").c_str(), "wb");
    // The header comes first and already states the data size in bytes, so the samples are
    // converted to bytes before the file is opened. The null test must stay ahead of the calls
    // that use wav.
    ok = ok && wav != nullptr && SoundKit::WriteWavHeader(wav, 8000, 2, uint32_t(pcm.size())) &&
         std::fwrite(pcm.data(), 1, pcm.size(), wav) == pcm.size();
    // The file is closed whatever happened before, and a failed close also clears ok.
    if (wav != nullptr)
        ok = std::fclose(wav) == 0 && ok;
    if (!ok)
    {
        std::fprintf(stderr, "make_sound_clip_seeds: writing the seeds failed\n");
        return 1;
    }
    return 0;
}
