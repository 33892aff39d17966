// zozez-soundsynth: writes a test clip (a sine tone or noise) as Ogg Vorbis (".ogg",
// encoded with libvorbisenc) or 16-bit PCM WAVE (".wav").
//   zozez-soundsynth <file> tone <hz> | noise [-seconds S] [-peak P] [-rate R] [-channels C] [-quality Q]

#include "platform/soundkit/VorbisEncoder.h"
#include "platform/soundkit/WavFile.h"
#include "tools/SoundSynth/SoundSynthesis.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The return value 2 becomes the exit code for bad arguments, while a failure to write the clip
// gives 1.
int Usage()
{
    std::fprintf(stderr, "usage: zozez-soundsynth <file.ogg|file.wav> tone <hz> | noise [-seconds S] [-peak P] "
                         "[-rate R] [-channels C] [-quality Q]\n");
    return 2;
}

bool ReadNumber(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    // No digits leave end at text, and trailing characters such as the "Hz" in "440Hz" leave *end
    // non-zero, so both are refused. NaN fails the range comparisons. The out value is overwritten
    // even when the result is false.
    return end != text && *end == '\0' && out >= low && out <= high;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    const std::string path = argv[1];
    const std::string kind = argv[2];
    double frequency = 0.0;
    int next = 3;
    if (kind == "tone")
    {
        if (argc < 4 || !ReadNumber(argv[3], 1.0, 96000.0, frequency))
            return Usage();
        next = 4;
    }
    else if (kind != "noise")
        return Usage();
    double seconds = 1.0, peak = 0.5, rate = 44100.0, channels = 1.0, quality = 0.5;
    // Options come as name and value pairs, starting after the frequency for a tone and right
    // after the kind for noise. A name repeated later overrides the earlier value.
    for (int i = next; i < argc; i += 2)
    {
        if (i + 1 >= argc)
            return Usage();
        struct Option
        {
            const char* name;
            double* value;
            double low, high;
        } options[] = {{"-seconds", &seconds, 0.001, 600.0},
                       {"-peak", &peak, 0.0, 1.0},
                       {"-rate", &rate, 8000.0, 192000.0},
                       {"-channels", &channels, 1.0, 8.0},
                       {"-quality", &quality, -0.1, 1.0}};
        bool known = false;
        for (const Option& option : options)
            if (std::strcmp(argv[i], option.name) == 0)
            {
                // A value out of range leaves known false, so it ends in the usage text just as an
                // unknown name does.
                known = ReadNumber(argv[i + 1], option.low, option.high, *option.value);
                break;
            }
        if (!known)
            return Usage();
    }
    // Adding 0.5 rounds to the nearest frame: 0.001 seconds at 44100 is 44.1, which gives 44.
    const uint32_t frames = uint32_t(seconds * rate + 0.5);
    const std::vector<int16_t> samples =
        kind == "tone" ? SoundSynthesis::Sine(frames, uint32_t(channels), uint32_t(rate), frequency, peak)
                       : SoundSynthesis::Noise(frames, uint32_t(channels), peak);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        std::fprintf(stderr, "zozez-soundsynth: cannot write %s\n", path.c_str());
        return 1;
    }
    bool written = false;
    // The match is case-sensitive and needs a name before the ending; every other path gets a WAVE
    // file.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0)
    {
        std::vector<uint8_t> ogg;
        std::string error;
        if (!SoundKit::EncodeVorbis(samples.data(), frames, uint32_t(channels), uint32_t(rate), float(quality), ogg,
                                    error))
            std::fprintf(stderr, "zozez-soundsynth: %s\n", error.c_str());
        else
            written = std::fwrite(ogg.data(), 1, ogg.size(), file) == ogg.size();
    }
    else
    {
        const std::vector<uint8_t> bytes = SoundSynthesis::Bytes(samples);
        // The header holds the data size, so the bytes are built first. The largest clip, 600 s *
        // 192000 * 8 channels * 2 bytes = 1843200000, still fits 32 bits.
        written = SoundKit::WriteWavHeader(file, uint32_t(rate), uint32_t(channels), uint32_t(bytes.size())) &&
                  std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    // Closing comes first in the condition so that it happens even after a failed write, and an
    // error while flushing counts as a failure.
    written = std::fclose(file) == 0 && written;
    if (!written)
    {
        std::remove(path.c_str());
        std::fprintf(stderr, "zozez-soundsynth: writing %s failed\n", path.c_str());
        return 1;
    }
    return 0;
}
