// The audio script API through the internal-call registry on the headless player: exact
// warnings, destroyed sources, clip changes, the end of playback in game time, the
// one-shot at a point, and "OnAudioFilterRead" on the mixer thread changing the output.

#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Time.h"
#include "tests/managed/engine/RaisedBy.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/runtime/Heap.h"
#include "platform/soundkit/Output.h"
#include "platform/soundkit/SoundSystem.h"
#include "platform/soundkit/WavFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundClips.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace AudioApiScripts
{
// Plays sound without an audio device and checks what scripts see and hear against a clock that
// the tests advance by hand. Each frame moves the clock and runs the player loop, so positions,
// delays and destruction follow game time and not real time. The mixed sound goes to a WAV file,
// which is read back where a test needs the samples themselves. The filter reports through atomics
// because the mixer calls it on another thread, while the clip callbacks append to a plain vector.
// The engine starts once for the process; the sound system and its file are renewed for each test.
ZZ_MANAGED_NAMESPACE("AudioApiScripts");

// Tests compare this count before and after a step to see whether the filter ran. SetUp resets it,
// while the variables below keep what the last call stored.
std::atomic<int> g_FilterCalls{0};
std::atomic<int> g_FilterChannels{0};
std::atomic<int> g_FilterBlockSize{0};
std::atomic<bool> g_FilterOnMainThread{false};
std::atomic<bool> g_FilterAttached{false};
// Not atomic: it is written once at startup, before the first frame runs, and only read after
// that.
std::thread::id g_MainThread;

// Halves what it hears and notes where it ran.
class Halver : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(Halver, ZozezEngine::MonoBehaviour);

public:
    void OnAudioFilterRead(Managed::Array<float>* data, int32_t channels)
    {
        ++g_FilterCalls;
        g_FilterChannels = channels;
        // Length counts the samples of all channels and not the frames, so with two channels it
        // must be even.
        g_FilterBlockSize = data->Length();
        g_FilterOnMainThread = std::this_thread::get_id() == g_MainThread;
        g_FilterAttached = Managed::IsCurrentThreadAttached();
        // The array is input and output at once, so halving it in place halves the sound: a peak
        // of 0.5 becomes 0.25.
        for (float& sample : *data)
            sample *= 0.5F;
    }
    ZZ_METHOD(OnAudioFilterRead);
};
// Clip callbacks that note what they were handed, in order.
std::vector<std::string>& ClipCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

class ClipListener : public System::Object
{
    ZZ_CLASS(ClipListener, System::Object);

public:
    static void ReadFirst(Managed::Array<float>* data)
    {
        // The length is noted first; the write after it lets ReadSecond prove that it got the same
        // array, and got it later.
        ClipCalls().push_back("first " + std::to_string(data->Length()));
        (*data)[0] = 0.25F;
    }
    ZZ_METHOD(ReadFirst);
    static void ReadSecond(Managed::Array<float>* data)
    {
        // to_string gives "0.250000" for 0.25F, and the first four characters, "0.25", are enough
        // to compare.
        ClipCalls().push_back("second " + std::to_string((*data)[0]).substr(0, 4));
    }
    ZZ_METHOD(ReadSecond);
    static void Seek(int32_t position) { ClipCalls().push_back("seek " + std::to_string(position)); }
    ZZ_METHOD(Seek);
};
} // namespace AudioApiScripts

namespace
{
using namespace ZozezEngine;

// Seconds on the process clock; it moves only in RunAudioFrame, so no game time passes between
// frames.
double s_Clock = 9000.0;
std::string s_WavPath;

double AudioManualClock()
{
    return s_Clock;
}

void RunAudioFrame(double seconds = 0.1)
{
    // Moved before the loop runs, so that the frame already sees the new time; at the default step
    // ten frames make one second.
    s_Clock += seconds;
    PlayerLoop(true, false, nullptr);
}

void StartAudioOnce()
{
    StartDataBuilderEngineWithScripting();
    Managed::Image* image = Managed::CreateImage("AudioApiTests.dll");
    // Both script classes go into the image before the script manager is given its file name and
    // awakes.
    Managed::RegisterClass<AudioApiScripts::Halver>(image);
    Managed::RegisterClass<AudioApiScripts::ClipListener>(image);
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName, "AudioApiTests.dll"});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
    TimeManager::SetProcessClock(&AudioManualClock);
    // Reset after the clock has been exchanged; otherwise the next frame would measure a step from
    // the old clock to the new one.
    GetTimeManager().ResetTime();
    AudioApiScripts::g_MainThread = std::this_thread::get_id();
    // The process id keeps test processes running side by side from writing to the same file.
    s_WavPath =
        (std::filesystem::temp_directory_path() / ("zz_audio_api_" + std::to_string(getpid()) + ".wav")).string();
    for (int i = 0; i < 2; ++i)
        RunAudioFrame();
}

// Reads the whole file anew on each call and returns its samples with the channels interleaved, so
// in stereo the frame count is half the size. A file that cannot be parsed gives an empty vector.
std::vector<int16_t> WavSamples()
{
    std::ifstream in(s_WavPath, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SoundKit::WavData wav;
    std::string error;
    if (!SoundKit::ParseWav(bytes.data(), bytes.size(), wav, error))
        return {};
    const auto* begin = reinterpret_cast<const int16_t*>(wav.samples);
    // The size is in bytes, two for each sample, so 8 bytes give 4 samples. The returned vector is
    // a copy that does not depend on the local buffer.
    return std::vector<int16_t>(begin, begin + wav.size / 2);
}

class AudioApiTest : public testing::Test
{
protected:
    void SetUp() override
    {
        static std::once_flag once;
        std::call_once(once, &StartAudioOnce);
        AudioManager* manager = GetAudioManagerPtr();
        ASSERT_NE(manager, nullptr);
        // A fresh WAV output for each test; no audio device.
        manager->ShutdownSoundSystem();
        SoundKit::OutputSettings output;
        output.wavPath = s_WavPath;
        output.allowDevice = false;
        manager->InitSoundSystem(&output);
        // The tests read their results from the file, so any other output would leave them with
        // nothing to check.
        ASSERT_STREQ(manager->GetSoundSystem()->GetOutputName(), "wav");
        manager->SetPause(false);
        GetTimeManager().ResetTime();
        RunAudioFrame();
        // Comes after the first frame, so a test counts only calls made during its own steps.
        AudioApiScripts::g_FilterCalls = 0;
    }

    void TearDown() override
    {
        // Ids are kept instead of pointers, so an object that is already gone resolves to null and
        // is skipped.
        for (int32_t id : m_Made)
            if (::Object* object = ::Object::IDToPointer(id))
                DestroyObjectHighLevel(object, true);
        m_Made.clear();
        RunAudioFrame();
        // The output is closed before the file it writes to is removed.
        GetAudioManager().ShutdownSoundSystem();
        std::filesystem::remove(s_WavPath);
    }

    // A sine clip of that length at 44,100 Hz, peak 1.
    ZozezEngine::AudioClip* MakeClip(double seconds)
    {
        auto* clip = static_cast<::AudioClip*>(Produce(kClassIDAudioClip, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        m_Made.push_back(clip->GetInstanceID());
        // Rounded and not cut off, because a product such as 0.45 * 44100 can land just below
        // 19845 in floating point.
        const uint32_t frames = uint32_t(std::lround(seconds * 44100.0));
        // At 441 Hz and 44,100 samples a second one period is exactly 100 samples, which the RMS
        // measurement further down relies on.
        clip->SetData(::AudioClip::kFormatPcm16, ::AudioClip::kDecompressOnLoad,
                      SoundClips::Bytes(SoundClips::Sine(frames, 1, 44100, 441.0, 1.0)), 44100, 1);
        clip->AwakeFromLoad(kAwakeCreatedFromCode);
        return static_cast<ZozezEngine::AudioClip*>(ScriptingWrapperFor(clip));
    }

    ZozezEngine::AudioSource* MakeSource(const char* name, ZozezEngine::AudioClip* clip)
    {
        GameObject* gameObject = GameObject::New(name);
        // Only the game object is noted for cleanup; its components go with it.
        m_Made.push_back(gameObject->GetInstanceID());
        auto* source = gameObject->AddComponent<ZozezEngine::AudioSource>();
        // Leaves an explicit Play as the one thing that starts the source.
        source->set_playOnAwake(false);
        source->set_clip(clip);
        return source;
    }

    std::vector<int32_t> m_Made;
};

TEST_F(AudioApiTest, PlaybackEndsAtTheClipsLengthInGameTime)
{
    // 0.45 falls between two frames of 0.1 s: the source still plays at 0.4 and has ended at 0.5,
    // so no frame lands on the boundary.
    ZozezEngine::AudioClip* clip = MakeClip(0.45);
    EXPECT_FLOAT_EQ(clip->get_length(), 0.45F);
    ZozezEngine::AudioSource* source = MakeSource("music", clip);
    source->set_volume(0.5F);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.5F);
    source->set_loop(true);
    EXPECT_TRUE(source->get_loop());
    // Has to be off again before Play, or the end this test waits for would not come.
    source->set_loop(false);
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    // Each frame the script's view follows the game time the mixer was handed.
    const float start = Time::get_time();
    int playingFrames = 0;
    int endedFrames = 0;
    // Normally six frames, four playing and two ended; the limit of 40 stops the loop if playback
    // never ends.
    for (int i = 0; i < 40 && endedFrames < 2; ++i)
    {
        RunAudioFrame();
        const float elapsed = Time::get_time() - start;
        if (elapsed < 0.45F - 1e-4F)
        {
            EXPECT_TRUE(source->get_isPlaying()) << elapsed;
            EXPECT_NEAR(source->get_time(), elapsed, 1e-3F);
            ++playingFrames;
        }
        else
        {
            EXPECT_FALSE(source->get_isPlaying()) << elapsed;
            ++endedFrames;
        }
    }
    EXPECT_GT(playingFrames, 0);
    EXPECT_EQ(endedFrames, 2);
    // Reaching the end stops the source but leaves its clip assigned.
    EXPECT_EQ(source->get_clip(), clip);
}

TEST_F(AudioApiTest, ClipCallbacksInvokeTheirDelegatesInOrderAndNothingWhenUnset)
{
    using AudioApiScripts::ClipCalls;
    using AudioApiScripts::ClipListener;
    ZozezEngine::AudioClip* clip = MakeClip(0.1);
    ClipCalls().clear();
    auto* samples = Managed::Array<float>::New(4);
    clip->InvokePCMReaderCallback_Internal(samples);
    clip->InvokePCMSetPositionCallback_Internal(7);
    EXPECT_TRUE(ClipCalls().empty());

    const auto make = [](Managed::Class* delegateClass, const char* method, int arguments)
    {
        return Managed::CreateDelegate(delegateClass, nullptr,
                                       Managed::FindMethod(Managed::ClassOf<ClipListener>(), method, arguments, 0));
    };
    // A combined delegate calls its parts in the order they were combined, so ReadFirst has
    // written 0.25 before ReadSecond reads it.
    clip->m_PCMReaderCallback = Managed::Cast<PCMReaderCallback>(
        Managed::CombineDelegates(make(Managed::ClassOf<PCMReaderCallback>(), "ReadFirst", 1),
                                  make(Managed::ClassOf<PCMReaderCallback>(), "ReadSecond", 1)));
    clip->m_PCMSetPositionCallback =
        Managed::Cast<PCMSetPositionCallback>(make(Managed::ClassOf<PCMSetPositionCallback>(), "Seek", 1));
    clip->InvokePCMReaderCallback_Internal(samples);
    clip->InvokePCMSetPositionCallback_Internal(7);
    EXPECT_EQ(ClipCalls(), (std::vector<std::string>{"first 4", "second 0.25", "seek 7"}));
}

TEST_F(AudioApiTest, WarningsHaveTheirExactTexts)
{
    ZozezEngine::AudioSource* source = MakeSource("warned", MakeClip(2.0));
    LogCapture log;
    source->set_pitch(std::nanf(""));
    source->set_pitch(-INFINITY);
    // Neither value is stored, so the pitch is still the 1 it started with.
    EXPECT_EQ(source->get_pitch(), 1.0F);
    // The cast picks the overload whose argument is a delay in samples: 0 starts at once without a
    // warning, and 44100 at 44,100 Hz is one second.
    source->Play(uint64_t(0));
    EXPECT_FALSE(log.Contains("deprecated"));
    source->Play(uint64_t(44100));
    EXPECT_EQ(log.Count("Attempt to set pitch to NaN value from script ignored!"), 1);
    EXPECT_EQ(log.Count("Attempt to set pitch to infinite value from script ignored!"), 1);
    EXPECT_EQ(log.Count("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"),
              1);
    // The delayed start waits one second of game time.
    const float start = Time::get_time();
    while (Time::get_time() - start < 0.9F)
    {
        RunAudioFrame();
        // A source waiting for its delayed start already counts as playing, while its position
        // stays at 0.
        EXPECT_TRUE(source->get_isPlaying());
        EXPECT_EQ(source->get_time(), 0.0F);
    }
    while (Time::get_time() - start < 1.2F)
        RunAudioFrame();
    // The position counts from the delayed start: about 1.2 s after the call it is about 0.2 s.
    EXPECT_NEAR(source->get_time(), Time::get_time() - start - 1.0F, 1e-3F);
}

TEST_F(AudioApiTest, DestroyedSourcesRaiseAndNullClipsChangeNothing)
{
    ZozezEngine::AudioClip* clip = MakeClip(1.0);
    ZozezEngine::AudioSource* source = MakeSource("gone", clip);
    ZozezEngine::AudioSource* live = MakeSource("live", clip);
    live->Play();
    // The same clip again keeps the source playing; a null one-shot does nothing.
    live->set_clip(clip);
    live->PlayOneShot(nullptr);
    EXPECT_TRUE(live->get_isPlaying());
    // The play-on-awake flag is only written.
    live->set_playOnAwake(true);
    EXPECT_TRUE(live->get_isPlaying());

    // Only the component goes away; the script object stays reachable through the pointer, so each
    // call below has to notice the loss itself.
    ZozezEngine::Object::DestroyImmediate(source);
    const std::string nullReference = "System.NullReferenceException: ";
    struct Case
    {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"get_volume", [&] { source->get_volume(); }},
        {"set_pitch", [&] { source->set_pitch(2.0F); }},
        {"Play", [&] { source->Play(); }},
        {"Stop", [&] { source->Stop(); }},
        {"Pause", [&] { source->Pause(); }},
        {"get_isPlaying", [&] { source->get_isPlaying(); }},
        {"set_clip", [&] { source->set_clip(clip); }},
        {"PlayOneShot", [&] { source->PlayOneShot(clip); }},
    };
    // The text is compared as a whole, so the exception must also carry no message of its own.
    for (const Case& c : cases)
        EXPECT_EQ(RaisedBy(c.call), nullReference) << c.name;
    // The null clip is dealt with before the source is looked at, so even a destroyed source
    // raises nothing here.
    EXPECT_EQ(RaisedBy([&] { source->PlayOneShot(nullptr, 1.0F); }), "");
}

TEST_F(AudioApiTest, ListenerPausesEverySourceAndSetsTheVolume)
{
    ZozezEngine::AudioSource* first = MakeSource("first", MakeClip(2.0));
    ZozezEngine::AudioSource* second = MakeSource("second", MakeClip(2.0));
    first->Play();
    second->Play();
    RunAudioFrame();
    AudioListener::set_pause(true);
    // The pause shows at once, without a frame in between.
    EXPECT_FALSE(first->get_isPlaying());
    EXPECT_FALSE(second->get_isPlaying());
    RunAudioFrame();
    AudioListener::set_pause(false);
    EXPECT_TRUE(first->get_isPlaying());
    AudioListener::set_volume(0.25F);
    EXPECT_FLOAT_EQ(GetAudioManager().GetVolume(), 0.25F);
    // Put back because the volume belongs to the audio manager, which outlives this test.
    AudioListener::set_volume(1.0F);
}

TEST_F(AudioApiTest, OneShotAtAPointLivesForTheClipsLengthScaledByTime)
{
    ZozezEngine::AudioClip* clip = MakeClip(0.2);
    // Counts by name, because the test holds no handle to the object that PlayClipAtPoint creates.
    const auto oneShotObjects = []
    {
        int count = 0;
        std::vector<::Object*> gameObjects;
        ::Object::FindAllDerivedObjects(kClassIDGameObject, &gameObjects, false);
        for (::Object* object : gameObjects)
            count += std::string(object->GetName()) == ZozezEngine::AudioSource::kOneShotObjectName ? 1 : 0;
        return count;
    };
    // rfind limited to position 0 matches only at the start, so this checks the exception's type
    // and ignores the message.
    EXPECT_EQ(RaisedBy(
                  [] {
                      ZozezEngine::AudioSource::PlayClipAtPoint(nullptr, Vector3{1, 2, 3});
                  })
                  .rfind("System.NullReferenceException: ", 0),
              0u);
    // The null clip is found only when the delay is computed: its object is never destroyed.
    EXPECT_EQ(oneShotObjects(), 1);
    // At scale 2 a clock step of 0.02 s is 0.04 s of game time, so a life of 0.4 s of game time
    // takes ten frames.
    Time::set_timeScale(2.0F);
    ZozezEngine::AudioSource::PlayClipAtPoint(clip, Vector3{1, 2, 3}, 0.5F);
    // One object left over from the null clip plus the new one.
    EXPECT_EQ(oneShotObjects(), 2);
    // Destroyed after 0.2 * 2 seconds of game time.
    const float start = Time::get_time();
    // The last pass starts below 0.35 and ends below 0.39, still short of the 0.4 at which the
    // object goes.
    while (Time::get_time() - start < 0.35F)
    {
        RunAudioFrame(0.02);
        EXPECT_EQ(oneShotObjects(), 2) << Time::get_time() - start;
    }
    while (Time::get_time() - start < 0.5F)
        RunAudioFrame(0.02);
    // Back to the single object that the null clip left behind.
    EXPECT_EQ(oneShotObjects(), 1);
    // Put back because the time scale would otherwise speed up the tests that follow.
    Time::set_timeScale(1.0F);
}

TEST_F(AudioApiTest, FilterReadRunsOnTheMixerThreadAndChangesTheOutput)
{
    ZozezEngine::AudioSource* plain = MakeSource("plain", MakeClip(0.5));
    plain->set_volume(0.5F);
    plain->Play();
    // Six frames are 0.6 s, longer than the 0.5 s clip, so the plain sound is over before the
    // filtered one starts.
    for (int i = 0; i < 6; ++i)
        RunAudioFrame();
    ZozezEngine::AudioSource* filtered = MakeSource("filtered", MakeClip(0.5));
    filtered->set_volume(0.5F);
    auto* halver = filtered->get_gameObject()->AddComponent<AudioApiScripts::Halver>();
    ASSERT_NE(halver, nullptr);
    // Stereo frames written so far, which is the border in the file between the plain sound and
    // the filtered one.
    const size_t start = WavSamples().size() / 2;
    filtered->Play();
    for (int i = 0; i < 6; ++i)
        RunAudioFrame();
    EXPECT_GT(AudioApiScripts::g_FilterCalls.load(), 0);
    EXPECT_EQ(AudioApiScripts::g_FilterChannels.load(), 2);
    EXPECT_EQ(AudioApiScripts::g_FilterBlockSize.load() % 2, 0);
    EXPECT_FALSE(AudioApiScripts::g_FilterOnMainThread.load());
    EXPECT_TRUE(AudioApiScripts::g_FilterAttached.load());
    const std::vector<int16_t> samples = WavSamples();
    // Each sound's half second from its first sounding frame: the plain one before the
    // filtered one was started, the filtered one after.
    const auto rmsFrom = [&](size_t from, size_t to)
    {
        // Counted in frames; 2 * onset is the left sample of that frame. Leading silence is
        // skipped, since the sound need not begin exactly at the border.
        size_t onset = from;
        while (onset < to && 2 * onset < samples.size() && samples[2 * onset] == 0)
            ++onset;
        std::vector<int16_t> left;
        // 22000 frames are 220 whole periods of the sine, so no partial period distorts the RMS.
        // The clip has 22050 frames, which leaves room for an onset found slightly late.
        for (size_t f = onset; f < onset + 22000 && 2 * f < samples.size(); ++f)
            left.push_back(samples[2 * f]);
        EXPECT_EQ(left.size(), 22000u) << "from " << from << " onset " << onset << " of " << samples.size() / 2;
        return SoundClips::Rms(left.data(), 0, left.size(), 1.0 / 32767.0);
    };
    const double plainRms = rmsFrom(0, start);
    const double filteredRms = rmsFrom(start, samples.size() / 2);
    // A sine with peak 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; the filter brings it to about
    // 0.177.
    EXPECT_NEAR(plainRms, 0.5 / std::sqrt(2.0), 0.005);
    EXPECT_NEAR(filteredRms, plainRms / 2.0, 0.005);

    // Disabling the behaviour switches its filter off.
    const int calls = AudioApiScripts::g_FilterCalls.load();
    halver->set_enabled(false);
    // Started again because the clip has run out; without it, an unchanged count would only show
    // that nothing was playing.
    filtered->Play();
    RunAudioFrame();
    EXPECT_EQ(AudioApiScripts::g_FilterCalls.load(), calls);
}

TEST_F(AudioApiTest, ASourceWithOnlyAFilterPlaysTheFilter)
{
    ZozezEngine::AudioSource* source = MakeSource("generator", nullptr);
    // Added before Play, since without a clip the filter is all this source has to play.
    source->get_gameObject()->AddComponent<AudioApiScripts::Halver>();
    LogCapture log;
    source->Play();
    EXPECT_FALSE(log.Contains("Only custom filters can be played"));
    EXPECT_TRUE(source->get_isPlaying());
    RunAudioFrame();
    const int calls = AudioApiScripts::g_FilterCalls.load();
    EXPECT_GT(calls, 0);
    source->Stop();
    EXPECT_FALSE(source->get_isPlaying());
    RunAudioFrame();
    // The count was taken before Stop, so one more filter call in the frame after it would show
    // here.
    EXPECT_EQ(AudioApiScripts::g_FilterCalls.load(), calls);
}

TEST_F(AudioApiTest, DestroyingAFilterWhileTheMixerRunsIsSafe)
{
    // How the two threads overlap differs from round to round, so repeating gives the destruction
    // a chance to fall at different points of the mixing.
    for (int round = 0; round < 20; ++round)
    {
        ZozezEngine::AudioSource* source = MakeSource("churn", MakeClip(0.5));
        auto* halver = source->get_gameObject()->AddComponent<AudioApiScripts::Halver>();
        source->Play();
        // The mixer thread works through the frame's samples while this thread destroys.
        std::thread frame([] { GetAudioManager().UpdateAtGameTime(GetTimeManager().GetCurTime() + 0.05); });
        // Runs before the join on purpose, so that it can meet the mixer in the middle of its
        // work.
        ZozezEngine::Object::DestroyImmediate(halver);
        // Joined before the next frame, because the player loop drives the audio from this thread.
        frame.join();
        RunAudioFrame(0.02);
        // The destroyed filter is never called again, and the source plays on without it.
        const int calls = AudioApiScripts::g_FilterCalls.load();
        // The source is still playing in this frame, so a filter that was still linked in would be
        // called and raise the count.
        RunAudioFrame(0.02);
        EXPECT_EQ(AudioApiScripts::g_FilterCalls.load(), calls) << "round " << round;
        // A round covers far less than the clip's 0.5 s, so a stopped source could not be
        // explained by the clip running out.
        EXPECT_TRUE(source->get_isPlaying()) << "round " << round;
    }
    const std::vector<int16_t> samples = WavSamples();
    ASSERT_FALSE(samples.empty());
    EXPECT_NE(*std::max_element(samples.begin(), samples.end()), 0) << "the sources were heard";
}
} // namespace
