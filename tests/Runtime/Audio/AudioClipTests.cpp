// Audio clips: the stored form round trip, lengths, and clips that cannot be made.

#include "tests/Runtime/Audio/AudioTestSupport.h"

#include "platform/soundkit/VorbisEncoder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"
#include "tests/support/SoundClips.h"

namespace
{
class AudioClipTest : public AudioTest
{
};

// Encodes a stereo sine at 44100 Hz, so 44100 frames last one second. The check is an EXPECT
// because googletest's ASSERT macros can't be used in a function that returns a value.
std::vector<uint8_t> VorbisSine(uint32_t frames)
{
    const std::vector<int16_t> pcm = SoundClips::Sine(frames, 2, 44100, 441.0, 0.5);
    std::vector<uint8_t> ogg;
    std::string error;
    EXPECT_TRUE(SoundKit::EncodeVorbis(pcm.data(), frames, 2, 44100, 0.4f, ogg, error)) << error;
    return ogg;
}

TEST_F(AudioClipTest, StoredFormRoundTripsAndMakesTheSound)
{
    AudioClip* clip = m_Objects.Make<AudioClip>();
    clip->SetName("tone");
    clip->SetData(AudioClip::kFormatVorbis, AudioClip::kCompressedInMemory, VorbisSine(88200));
    const std::vector<uint8_t> bytes = WriteObjectBytes(*clip);
    AudioClip* copy = m_Objects.Make<AudioClip>();
    // The count of bytes read must equal the bytes written, which shows that the reader and the
    // writer agree on the layout to the end.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    // Reading only fills in the stored fields; waking the copy makes the sound. The length then
    // comes to 88200 / 44100 = 2 seconds.
    copy->AwakeFromLoad(kAwakeCreatedFromCode);
    EXPECT_STREQ(copy->GetName(), "tone");
    EXPECT_EQ(copy->GetFormat(), AudioClip::kFormatVorbis);
    EXPECT_EQ(copy->GetLoadType(), AudioClip::kCompressedInMemory);
    EXPECT_EQ(copy->GetAudioData(), clip->GetAudioData());
    EXPECT_FLOAT_EQ(copy->GetLength(), 2.0f);
    EXPECT_EQ(copy->GetFrequency(), 44100u);
    const std::string tree = DescribeTypeTree(*copy);
    for (const char* field : {"m_Format:int", "m_LoadType:int", "m_StreamSource:string", "m_StreamOffset:UInt64"})
        EXPECT_NE(tree.find(field), std::string::npos) << field << "\n" << tree;
}

TEST_F(AudioClipTest, BadClipsLogAnErrorAndStaySilent)
{
    std::vector<uint8_t> truncated = VorbisSine(44100);
    // Multiplying before dividing matters, as 2 / 3 alone is 0 in integers. Two thirds of the data
    // keeps the start of the stream but loses its end.
    truncated.resize(truncated.size() * 2 / 3);
    // A case with a null stream uses its bytes, while the others have no bytes and name a file.
    // The message is a part of the expected log text. Three bytes can't be whole 16-bit samples,
    // and neither stream path stays within the data folder.
    struct Case
    {
        const char* name;
        AudioClip::Format format;
        AudioClip::LoadType loadType;
        std::vector<uint8_t> bytes;
        const char* stream;
        const char* message;
    } cases[] = {
        {"truncated", AudioClip::kFormatVorbis, AudioClip::kDecompressOnLoad, truncated, nullptr,
         "truncated or corrupt"},
        {"odd pcm", AudioClip::kFormatPcm16, AudioClip::kDecompressOnLoad, {1, 2, 3}, nullptr, "layout"},
        {"escaping stream",
         AudioClip::kFormatVorbis,
         AudioClip::kStreamFromDisk,
         {},
         "../secret.ogg",
         "not a file of the data folder"},
        {"absolute stream",
         AudioClip::kFormatVorbis,
         AudioClip::kStreamFromDisk,
         {},
         "/etc/passwd",
         "not a file of the data folder"},
    };
    for (const Case& c : cases)
    {
        AudioClip* clip = m_Objects.Make<AudioClip>();
        clip->SetName(c.name);
        // Raw PCM has no header, so its rate is passed in. Vorbis data carries its own, and 0 is
        // given.
        clip->SetData(c.format, c.loadType, c.bytes, c.format == AudioClip::kFormatPcm16 ? 44100 : 0, 0);
        if (c.stream != nullptr)
            clip->SetStreamSource(c.stream, 0, 100);
        // A capture made anew for each case, just before the load, keeps messages of earlier cases
        // from satisfying these checks.
        LogCapture log;
        clip->AwakeFromLoad(kAwakeCreatedFromCode);
        EXPECT_TRUE(log.Contains(std::string("Could not load audio clip '") + c.name + "'")) << c.name;
        EXPECT_TRUE(log.Contains(c.message)) << c.name << ": " << log.Text();
        // A failed load leaves no sound behind, and the length reads as 0, so callers can still
        // ask for both.
        EXPECT_EQ(clip->GetSound(), nullptr) << c.name;
        EXPECT_EQ(clip->GetLength(), 0.0f) << c.name;
        // Playing it warns like a source without a clip, and nothing plays.
        AudioSource* source = MakeSource(c.name, clip);
        source->Play();
        EXPECT_FALSE(source->IsPlaying()) << c.name;
    }
}
} // namespace
