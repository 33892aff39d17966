/*
 * Starts the engine classes once for the whole test program and gives each audio test its own
 * audio manager, which mixes into a WAV file. A global test environment does the class startup and
 * cleanup, around all fixtures. SetUp puts the manager in the context and opens its output; a test
 * then mixes up to a game time and reads the file back to check what was heard. TearDown destroys
 * the test's objects while the manager still exists, then the manager, then the file.
 */
#include "tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Audio/RegisterAudioClasses.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Time/RegisterTimeClasses.h"
#include "Runtime/Utilities/RuntimeInitialize.h"
#include "platform/soundkit/Output.h"
#include "platform/soundkit/SoundSystem.h"
#include "platform/soundkit/WavFile.h"
#include "tests/support/ClassStartup.h"
#include "tests/support/SoundClips.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace
{
class AudioEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        StartBaseClasses();
        RegisterTimeClasses();
        RegisterAudioClasses();
        // Comes last, since it starts what the calls above registered.
        StartRegisteredClasses();
    }

    void TearDown() override
    {
        RunClassCleanupCallbacks();
        CleanupMessageIdentifierList();
        CleanupBaseClassesRuntime();
        ExecuteCleanup();
    }
};

// This initializer runs before main, in time for the test run; GoogleTest takes ownership of the
// environment and deletes it.
testing::Environment* const s_AudioEnvironment = testing::AddGlobalTestEnvironment(new AudioEnvironment);
} // namespace

void AudioTest::SetUp()
{
    // Test name and process ID keep parallel runs from writing the same file.
    m_WavPath = (std::filesystem::temp_directory_path() /
                 (std::string("zz_audio_") + testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                  std::to_string(getpid()) + ".wav"))
                    .string();
    Object* manager = Produce(kClassIDAudioManager, 0, kMemManager, kCreateObjectDefault);
    SetManagerInContext(ManagerContext::kAudioManager, manager);
    manager->Reset();
    SoundKit::OutputSettings output;
    output.wavPath = m_WavPath;
    output.allowDevice = false;
    static_cast<AudioManager*>(manager)->InitSoundSystem(&output);
    ASSERT_STREQ(static_cast<AudioManager*>(manager)->GetSoundSystem()->GetOutputName(), "wav");
}

void AudioTest::TearDown()
{
    m_Objects.DestroyAll();
    if (Object* manager = GetManagerFromContext(ManagerContext::kAudioManager))
    {
        // The context lets go of the manager before it is unregistered, so a lookup cannot return
        // one that is gone.
        SetManagerInContext(ManagerContext::kAudioManager, nullptr);
        Object::UnregisterObject(manager);
    }
    std::filesystem::remove(m_WavPath);
}

AudioClip* AudioTest::MakeSineClip(uint32_t frames, uint32_t rate, double peak)
{
    AudioClip* clip = m_Objects.Make<AudioClip>();
    clip->SetData(AudioClip::kFormatPcm16, AudioClip::kDecompressOnLoad,
                  SoundClips::Bytes(SoundClips::Sine(frames, 1, rate, 441.0, peak)), int32_t(rate), 1);
    clip->AwakeFromLoad(kAwakeCreatedFromCode);
    return clip;
}

AudioSource* AudioTest::MakeSource(const char* name, AudioClip* clip)
{
    Zozez::GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.Keep(gameObject);
    std::string error;
    auto* source = static_cast<AudioSource*>(AddComponent(*gameObject, kClassIDAudioSource, nullptr, &error));
    EXPECT_NE(source, nullptr) << error;
    source->SetPlayOnAwake(false);
    source->SetAudioClip(clip);
    return source;
}

std::vector<int16_t> AudioTest::OutputSamples() const
{
    std::ifstream in(m_WavPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SoundKit::WavData wav;
    std::string error;
    // 44 bytes is a WAV header without samples, the state before anything is mixed, so a parse
    // failure is accepted then.
    EXPECT_TRUE(SoundKit::ParseWav(bytes.data(), bytes.size(), wav, error) || bytes.size() == 44) << error;
    const auto* begin = reinterpret_cast<const int16_t*>(wav.samples);
    // The size counts bytes: one mixed second is 176400 bytes, or 88200 samples.
    return std::vector<int16_t>(begin, begin + wav.size / 2);
}
