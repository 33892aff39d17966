// Making sounds: PCM and Ogg Vorbis in every load mode, the checks that refuse
// truncated or corrupt data, and the WAVE reader.

#include "platform/soundkit/PendingSound.h"
#include "platform/soundkit/Sound.h"
#include "platform/soundkit/VorbisEncoder.h"
#include "platform/soundkit/WavFile.h"
#include "platform/soundkit/detail/Decoder.h"
#include "tests/support/SoundClips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace SoundKit;

namespace
{
// Encodes a 440 Hz sine with peak 0.8 at 44.1 kHz. A failed encoding is recorded but does not stop
// the caller, which then works with whatever bytes were written.
std::vector<uint8_t> EncodedSine(uint32_t frames, uint32_t channels = 1)
{
    const std::vector<int16_t> pcm = SoundClips::Sine(frames, channels, 44100, 440.0, 0.8);
    std::vector<uint8_t> ogg;
    std::string error;
    EXPECT_TRUE(EncodeVorbis(pcm.data(), frames, channels, 44100, 0.6f, ogg, error)) << error;
    return ogg;
}

// Opens a fresh decoder on the sound and gathers its interleaved samples until a read brings
// nothing more. A decoding error ends the loop just like the end of the sound does, so callers
// notice it by comparing size or contents.
std::vector<int16_t> DecodeAll(const Sound& sound)
{
    std::string error;
    std::unique_ptr<detail::Decoder> decoder = sound.OpenDecoder(error);
    EXPECT_NE(decoder, nullptr) << error;
    std::vector<int16_t> out;
    // Read counts frames while the vector counts samples, so a stereo block needs 512 * 2 = 1024
    // entries.
    std::vector<int16_t> block(size_t(512) * sound.GetChannels());
    // EXPECT_NE does not return on failure, so this condition keeps a null decoder from being used
    // and yields an empty result.
    while (decoder)
    {
        const int64_t got = decoder->Read(block.data(), 512);
        if (got <= 0)
            break;
        // A short last read fills just the front of the block; copying got * channels samples
        // leaves out what the read before left behind.
        out.insert(out.end(), block.begin(), block.begin() + got * sound.GetChannels());
    }
    return out;
}
} // namespace

// Feeds the same Ogg bytes through each load mode and demands identical samples, so the mode may
// change when decoding happens but not what comes out.
TEST(SoundTest, VorbisDecodesToItsLengthInEveryLoadMode)
{
    const uint32_t frames = 22050;
    const std::vector<uint8_t> ogg = EncodedSine(frames, 2);
    // The process id keeps test runs going on at the same time from writing each other's file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zz_soundkit_stream_" + std::to_string(getpid()) + ".bin")).string();
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Foreign bytes on both sides of the Ogg data: the stream must start at offset 6, the
        // length of this prefix, and stop after regionSize.
        std::fwrite("prefix", 1, 6, file);
        std::fwrite(ogg.data(), 1, ogg.size(), file);
        std::fwrite("suffix", 1, 6, file);
        // Closing flushes the buffered bytes, which must be in the file before the stream mode
        // opens it.
        std::fclose(file);
    }
    std::vector<int16_t> reference;
    for (LoadMode mode : {LoadMode::kDecompressOnLoad, LoadMode::kCompressedInMemory, LoadMode::kStream})
    {
        SoundDesc desc;
        desc.format = SoundFormat::kVorbis;
        desc.mode = mode;
        if (mode == LoadMode::kStream)
        {
            // A stream names a region of a file instead of memory, so data and size are left unset
            // here.
            desc.path = path;
            desc.offset = 6;
            desc.regionSize = ogg.size();
        }
        else
        {
            desc.data = ogg.data();
            desc.size = ogg.size();
        }
        std::string error;
        std::shared_ptr<const Sound> sound = Sound::Create(desc, error);
        ASSERT_NE(sound, nullptr) << error;
        EXPECT_EQ(sound->GetFrames(), frames);
        EXPECT_EQ(sound->GetChannels(), 2u);
        EXPECT_EQ(sound->GetFrequency(), 44100u);
        // 22050 frames at 44100 per second last 0.5 s.
        EXPECT_EQ(sound->GetLengthMs(), 500u);
        const std::vector<int16_t> decoded = DecodeAll(*sound);
        // Vorbis codes in blocks, so an exact count of 22050 * 2 samples shows that padding from
        // the last block is not handed out.
        ASSERT_EQ(decoded.size(), size_t(frames) * 2);
        // The first mode supplies the reference and is compared with itself; the two after it must
        // match it sample for sample.
        if (reference.empty())
            reference = decoded;
        EXPECT_EQ(decoded, reference);
    }
    // Lossy, but a 0.8 sine keeps its RMS closely.
    EXPECT_NEAR(SoundClips::Rms(reference.data(), 0, reference.size(), 1.0 / 32768.0), 0.8 / std::sqrt(2.0), 0.01);
    std::filesystem::remove(path);
}

// Each broken description must give no sound and an error text containing the expected fragment.
TEST(SoundTest, RefusesBadData)
{
    const std::vector<uint8_t> ogg = EncodedSine(8000);
    std::vector<uint8_t> truncated(ogg.begin(), ogg.begin() + ogg.size() / 2);
    std::vector<uint8_t> corrupt = ogg;
    for (size_t i = corrupt.size() / 3; i < corrupt.size() / 3 + 64; ++i)
        corrupt[i] ^= 0x5A;
    // The first page of an Ogg Vorbis stream, with the identification header, is shorter than 200
    // bytes, so what remains has no proper beginning.
    std::vector<uint8_t> headerless(ogg.begin() + 200, ogg.end());
    const std::vector<uint8_t> pcm = SoundClips::Bytes(SoundClips::Sine(100, 2, 44100, 440.0, 0.5));
    // 100 stereo frames are 400 bytes; 398 is no multiple of the 4-byte frame, as the last frame
    // lacks its right sample.
    const std::vector<uint8_t> oddPcm(pcm.begin(), pcm.end() - 2);

    // The description points into the vector passed in, so the vectors above have to live until
    // the loop over the cases is done.
    const auto vorbis = [](const std::vector<uint8_t>& bytes)
    {
        SoundDesc desc;
        desc.format = SoundFormat::kVorbis;
        desc.data = bytes.data();
        desc.size = bytes.size();
        return desc;
    };
    const auto pcm16 = [](const std::vector<uint8_t>& bytes, uint32_t rate, uint32_t channels)
    {
        SoundDesc desc;
        desc.data = bytes.data();
        desc.size = bytes.size();
        desc.frequency = rate;
        desc.channels = channels;
        return desc;
    };
    SoundDesc empty;
    empty.format = SoundFormat::kVorbis;
    SoundDesc missingFile = empty;
    missingFile.mode = LoadMode::kStream;
    missingFile.path = "/nonexistent/x.ogg";
    missingFile.regionSize = 10;
    // Everything but the format is valid here, so the refusal can come from nothing else.
    SoundDesc unknown = pcm16(pcm, 44100, 2);
    unknown.format = SoundFormat(7);

    struct Case
    {
        const char* name;
        SoundDesc desc;
        const char* message;
    } cases[] = {
        {"empty", empty, "no data"},
        {"truncated vorbis", vorbis(truncated), "truncated or corrupt"},
        {"corrupt vorbis", vorbis(corrupt), "truncated or corrupt"},
        {"headerless", vorbis(headerless), ""},
        {"pcm as vorbis", vorbis(pcm), ""},
        {"truncated pcm", pcm16(oddPcm, 44100, 2), "truncated"},
        {"pcm without rate", pcm16(pcm, 0, 2), "layout"},
        {"missing stream file", missingFile, "cannot open"},
        {"unknown format", unknown, "unknown"},
    };
    for (const Case& c : cases)
    {
        // A new string per case, so a message left by an earlier case cannot satisfy the checks.
        std::string error;
        EXPECT_EQ(Sound::Create(c.desc, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }
}

// Queues ten clips, spoils their source bytes, then compares each result with a sound made
// directly from an untouched copy.
TEST(SoundTest, SoundsMadeLaterMatchSoundsMadeAtOnce)
{
    // Clips of different lengths and modes, a corrupt one among them; each description's
    // bytes are overwritten once queued, so a worker reading them late would decode garbage.
    std::vector<std::vector<uint8_t>> clips;
    // Lengths run from 2000 to 10100 frames, and odd indexes are stereo.
    for (uint32_t i = 0; i < 10; ++i)
        clips.push_back(EncodedSine(2000 + 900 * i, 1 + i % 2));
    // Halved before its address and size are taken below, so the description matches the shortened
    // clip.
    clips[4].resize(clips[4].size() / 2);
    std::vector<SoundDesc> descs(clips.size());
    std::vector<std::unique_ptr<PendingSound>> pending;
    for (size_t i = 0; i < clips.size(); ++i)
    {
        descs[i].format = SoundFormat::kVorbis;
        descs[i].mode = i % 3 == 0 ? LoadMode::kCompressedInMemory : LoadMode::kDecompressOnLoad;
        descs[i].data = clips[i].data();
        descs[i].size = clips[i].size();
        pending.push_back(CreateSoundLater(descs[i]));
    }
    // The copy is made after queueing but before the overwrite. The descriptions still point at
    // the spoiled buffers, so the comparison has to use these.
    std::vector<std::vector<uint8_t>> kept = clips;
    for (std::vector<uint8_t>& clip : clips)
        std::fill(clip.begin(), clip.end(), uint8_t(0x5A));
    // One abandoned before it is taken.
    pending[7].reset();
    // Taken last first, so some are still queued and made by the caller.
    for (size_t i = clips.size(); i-- > 0;)
    {
        if (!pending[i])
            continue;
        // Same format, mode and size as the queued description, with just the pointer moved to the
        // intact bytes.
        SoundDesc desc = descs[i];
        desc.data = kept[i].data();
        std::string expectedError;
        std::shared_ptr<const Sound> expected = Sound::Create(desc, expectedError);
        std::string error;
        std::shared_ptr<const Sound> sound = pending[i]->Take(error);
        EXPECT_EQ(error, expectedError) << i;
        // Both must succeed or both must fail; stopping here on a mismatch keeps the block below
        // from using a null sound.
        ASSERT_EQ(sound == nullptr, expected == nullptr) << i;
        if (expected)
        {
            EXPECT_EQ(sound->GetMode(), expected->GetMode()) << i;
            EXPECT_EQ(sound->GetFrames(), expected->GetFrames()) << i;
            EXPECT_EQ(DecodeAll(*sound), DecodeAll(*expected)) << i;
        }
        // Clip 4 alone may fail. Without this check the test would also pass if every clip failed
        // both ways.
        EXPECT_EQ(expected == nullptr, i == 4) << i;
        std::string again;
        // The result is handed out once, so a second Take finds nothing.
        EXPECT_EQ(pending[i]->Take(again), nullptr) << i;
    }
}

TEST(SoundTest, PcmKeepsItsSamples)
{
    const std::vector<int16_t> samples = SoundClips::Noise(300, 2, 0.9);
    const std::vector<uint8_t> bytes = SoundClips::Bytes(samples);
    std::string error;
    SoundDesc desc;
    desc.data = bytes.data();
    desc.size = bytes.size();
    desc.frequency = 22050;
    desc.channels = 2;
    auto sound = Sound::Create(desc, error);
    ASSERT_NE(sound, nullptr) << error;
    EXPECT_EQ(sound->GetFrames(), 300u);
    // 300 frames at 22050 Hz last 13.6 ms, and the length is rounded down.
    EXPECT_EQ(sound->GetLengthMs(), 13u);
    EXPECT_EQ(DecodeAll(*sound), samples);
}

// Builds a WAVE file by hand with a foreign chunk before the samples, then damages it in ways the
// reader must refuse.
TEST(SoundTest, WavReaderFindsDataAndRefusesOtherForms)
{
    const std::vector<uint8_t> pcm = SoundClips::Bytes(SoundClips::Sine(10, 1, 8000, 440.0, 0.5));
    std::vector<uint8_t> file;
    // RIFF numbers are little-endian: 8000 is 0x1F40 and becomes the bytes 40 1F 00 00.
    const auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(v >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v)
    {
        file.push_back(uint8_t(v));
        file.push_back(uint8_t(v >> 8));
    };
    const auto tag = [&](const char* t)
    {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // Counts what follows this field: the WAVE tag, the fmt, LIST and data chunks with their
    // 8-byte headers, and the pad byte. With 20 bytes of samples that is 68.
    put32(uint32_t(4 + 8 + 16 + 8 + 3 + 1 + 8 + pcm.size()));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    // The fields are PCM, one channel, 8000 frames per second, 16000 bytes per second, 2 bytes per
    // frame and 16 bits per sample.
    put16(1);
    put16(1);
    put32(8000);
    put32(16000);
    put16(2);
    put16(16);
    tag("LIST");
    // The size leaves out the pad byte, so a reader that steps by 3 instead of 4 would look for
    // the data tag one byte early.
    put32(3);
    file.insert(file.end(), {'a', 'b', 'c', 0}); // odd chunk, padded
    tag("data");
    put32(uint32_t(pcm.size()));
    file.insert(file.end(), pcm.begin(), pcm.end());

    WavData wav;
    std::string error;
    ASSERT_TRUE(ParseWav(file.data(), file.size(), wav, error)) << error;
    EXPECT_EQ(wav.frequency, 8000u);
    EXPECT_EQ(wav.channels, 1u);
    ASSERT_EQ(wav.size, pcm.size());
    EXPECT_EQ(std::vector<uint8_t>(wav.samples, wav.samples + wav.size), pcm);

    // The data chunk still claims 20 bytes while 16 remain.
    std::vector<uint8_t> cut(file.begin(), file.end() - 4);
    EXPECT_FALSE(ParseWav(cut.data(), cut.size(), wav, error));
    EXPECT_NE(error.find("past the end"), std::string::npos);
    std::vector<uint8_t> eightBit = file;
    // Byte 34 is the low byte of the bits per sample: 12 bytes of RIFF header, 8 of chunk header,
    // then 14 into fmt.
    eightBit[34] = 8;
    EXPECT_FALSE(ParseWav(eightBit.data(), eightBit.size(), wav, error));
    EXPECT_NE(error.find("16-bit"), std::string::npos);
    // Eight bytes end before the WAVE tag.
    EXPECT_FALSE(ParseWav(file.data(), 8, wav, error));
}
