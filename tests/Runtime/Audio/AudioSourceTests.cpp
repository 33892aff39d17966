// Audio sources in game time: play, the end at the clip's length, volume, pitch, delay,
// pause (own and the listener's), clip changes, one-shots, warnings, and the level load.

#include "tests/Runtime/Audio/AudioTestSupport.h"

#include "Runtime/Player/LevelLoading.h"
#include "platform/soundkit/SoundSystem.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoundClips.h"

#include <cmath>

namespace
{
constexpr double kRate = 44100.0;

// RMS of the left channel over output frames [begin, end).
double LeftRms(const std::vector<int16_t>& samples, size_t begin, size_t end)
{
    std::vector<int16_t> left;
    // The bounds count frames, so the left sample of frame f sits at index 2 * f; the second
    // condition cuts a range that runs past the recorded output.
    for (size_t f = begin; f < end && 2 * f < samples.size(); ++f)
        left.push_back(samples[2 * f]);
    return SoundClips::Rms(left.data(), 0, left.size(), 1.0 / 32767.0);
}

class AudioSourceTest : public AudioTest
{
};

TEST_F(AudioSourceTest, PlaysInGameTimeAndEndsAtTheClipsLength)
{
    // 22050 frames at 44100 Hz last 0.5 seconds, so the clip ends exactly where the second mix
    // stops.
    AudioSource* source = MakeSource("music", MakeSineClip(22050));
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    MixUntil(0.25);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->GetTime(), 0.25f, 1e-4f);
    MixUntil(0.5);
    EXPECT_FALSE(source->IsPlaying());
    MixUntil(1.0);
    const std::vector<int16_t> samples = OutputSamples();
    ASSERT_EQ(samples.size(), size_t(kRate) * 2);
    // A sine of peak 1 has an RMS of 1 / sqrt(2), about 0.707, which volume 0.5 halves to about
    // 0.354.
    EXPECT_NEAR(LeftRms(samples, 0, 22050), 0.5 / std::sqrt(2.0), 0.005);
    EXPECT_EQ(LeftRms(samples, 22050, 44100), 0.0);
}

TEST_F(AudioSourceTest, PitchDelayAndLoopChangeWhenItEnds)
{
    struct Case
    {
        const char* name;
        float pitch;
        // Handed to Play: 0.0 starts at once, while -1.0 waits one second, which moves the end of
        // the half-second clip to 1.5.
        double startTime;
        bool loop;
        double playingAt;
        // A negative value means the case expects no end, and the loop below skips that check.
        double stoppedAt;
    } cases[] = {
        {"double pitch", 2.0f, 0.0, false, 0.24, 0.26},
        {"half pitch", 0.5f, 0.0, false, 0.99, 1.01},
        {"one second delay", 1.0f, -1.0, false, 1.49, 1.51},
        {"loop", 1.0f, 0.0, true, 5.0, -1.0},
    };
    for (const Case& c : cases)
    {
        // Pitch scales the half-second length: 2.0 ends it at 0.25 and 0.5 at 1.0, and the two
        // checks sit 0.01 seconds on either side.
        AudioSource* source = MakeSource(c.name, MakeSineClip(22050));
        // The cases share one sound system whose clock runs on, so each case counts its times from
        // the frames mixed so far.
        const double start = Manager().GetSoundSystem()->GetMixedFrames() / kRate;
        source->SetPitch(c.pitch);
        source->SetLoop(c.loop);
        source->Play(c.startTime);
        MixUntil(start + c.playingAt);
        EXPECT_TRUE(source->IsPlaying()) << c.name;
        if (c.stoppedAt > 0.0)
        {
            MixUntil(start + c.stoppedAt);
            EXPECT_FALSE(source->IsPlaying()) << c.name;
        }
        source->Stop(true);
    }
}

// A part's impact sound plays again and again in a run: once its first play has ended, the
// next one is started and mixed without a block from the heap.
TEST_F(AudioSourceTest, ReplayingAClipTakesNothingFromTheHeapOnceItsFirstPlayEnded)
{
    AudioSource* source = MakeSource("impact", MakeSineClip(2205));
    source->Play();
    MixUntil(0.1);
    ASSERT_FALSE(source->IsPlaying());
    // The count starts only after the first play is over, so blocks which that play may take are
    // left out.
    const long long before = CountedAllocations();
    source->Play(0.1);
    MixUntil(0.11);
    EXPECT_TRUE(source->IsPlaying());
    MixUntil(0.2);
    // The difference is taken before OutputSamples, whose vectors take heap blocks of their own.
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_FALSE(source->IsPlaying());
    const std::vector<int16_t> samples = OutputSamples();
    EXPECT_NEAR(LeftRms(samples, size_t(0.1 * kRate), size_t(0.15 * kRate)), 1.0 / std::sqrt(2.0), 0.01);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySourceAndResumes)
{
    AudioSource* first = MakeSource("first", MakeSineClip(44100));
    AudioSource* second = MakeSource("second", MakeSineClip(44100));
    first->Play();
    second->Play();
    MixUntil(0.1);
    Manager().SetPause(true);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(second->IsPlaying());
    MixUntil(0.6);
    EXPECT_NEAR(first->GetTime(), 0.1f, 1e-4f);
    Manager().SetPause(false);
    EXPECT_TRUE(first->IsPlaying());
    MixUntil(0.7);
    // 0.1 seconds played before the pause and 0.1 after it, although game time has reached 0.7.
    EXPECT_NEAR(second->GetTime(), 0.2f, 1e-4f);
    // A source's own pause survives the listener's resume.
    first->Pause();
    Manager().SetPause(true);
    Manager().SetPause(false);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    const std::vector<int16_t> samples = OutputSamples();
    // The window keeps 0.05 seconds away from both ends of the pause, which ran from 0.1 to 0.6.
    EXPECT_EQ(LeftRms(samples, size_t(0.15 * kRate), size_t(0.55 * kRate)), 0.0);
}

TEST_F(AudioSourceTest, ClipChangesStopOnlyForAnotherClip)
{
    AudioClip* clip = MakeSineClip(44100);
    AudioSource* source = MakeSource("source", clip);
    source->Play();
    source->PlayOneShot(*MakeSineClip(44100), 0.5f);
    MixUntil(0.1);
    source->SetAudioClip(clip);
    EXPECT_TRUE(source->IsPlaying());
    source->SetAudioClip(MakeSineClip(100));
    EXPECT_FALSE(source->IsPlaying());
    // Taken right after the change; half of it is the first frame mixed afterwards, since two
    // samples make one frame.
    const size_t before = OutputSamples().size();
    MixUntil(0.2);
    // The one-shot stopped with the source: silence after the change.
    const std::vector<int16_t> samples = OutputSamples();
    EXPECT_EQ(LeftRms(samples, before / 2, samples.size() / 2), 0.0);
}

TEST_F(AudioSourceTest, RefusalsWarnAndChangeNothing)
{
    AudioSource* silent = MakeSource("silent object");
    AudioSource* hidden = MakeSource("hidden", MakeSineClip(100));
    hidden->GetGameObject().SetActive(false);
    AudioSource* pitched = MakeSource("pitched", MakeSineClip(100));
    LogCapture log;
    silent->Play();
    hidden->Play();
    pitched->SetPitch(1.5f);
    pitched->SetPitch(std::nanf(""));
    pitched->SetPitch(INFINITY);
    EXPECT_TRUE(log.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                             "audiosource (silent object)."));
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    EXPECT_EQ(log.Count("Attempt to set pitch to NaN value ignored!"), 1);
    EXPECT_EQ(log.Count("Attempt to set pitch to infinite value ignored!"), 1);
    EXPECT_FALSE(silent->IsPlaying());
    EXPECT_FALSE(hidden->IsPlaying());
    EXPECT_EQ(pitched->GetPitch(), 1.5f);
    // Volume is clamped to 0..1 rather than refused: -2 becomes 0 and 3 becomes 1.
    pitched->SetVolume(-2.0f);
    EXPECT_EQ(pitched->GetVolume(), 0.0f);
    pitched->SetVolume(3.0f);
    EXPECT_EQ(pitched->GetVolume(), 1.0f);
}

TEST_F(AudioSourceTest, TimeWithoutChannelUsesTheStoredPositionAndAClipWithoutRateGivesZero)
{
    // 44100 frames at 22050 Hz last two seconds, so 0.5 seconds is frame 11025, not 22050.
    AudioSource* source = MakeSource("source", MakeSineClip(44100, 22050));
    source->SetTime(0.5f);
    EXPECT_NEAR(source->GetTime(), 0.5f, 1e-6f);
    source->Play();
    // Mixing up to 0.0 moves game time by nothing, so the source must report the stored position
    // it started from.
    MixUntil(0.0);
    EXPECT_NEAR(source->GetTime(), 0.5f, 1e-4f);

    // No SetData call is made, so the clip has neither samples nor a rate to turn seconds into a
    // position.
    AudioClip* broken = m_Objects.Make<AudioClip>();
    {
        LogCapture log;
        broken->AwakeFromLoad(kAwakeCreatedFromCode);
        EXPECT_TRUE(log.Contains("Could not load audio clip"));
    }
    AudioSource* other = MakeSource("other", broken);
    other->SetTime(2.0f);
    EXPECT_EQ(other->GetTime(), 0.0f);
    EXPECT_EQ(broken->GetLength(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndALevelLoadStopsOnlyTheOldScene)
{
    AudioSource* awake = MakeSource("awake", MakeSineClip(44100));
    // Disabled first, so that setting play-on-awake cannot start it and enabling is what does.
    awake->SetEnabled(false);
    awake->SetPlayOnAwake(true);
    EXPECT_FALSE(awake->IsPlaying());
    awake->SetEnabled(true);
    EXPECT_TRUE(awake->IsPlaying());

    AudioSource* kept = MakeSource("kept", MakeSineClip(44100));
    kept->Play();
    // This flag is what separates the two sources: both are playing, and StopSceneSources passes
    // over the flagged object.
    kept->GetGameObject().SetHideFlags(kKeepOnLoadHideFlag);
    Manager().StopSceneSources();
    EXPECT_FALSE(awake->IsPlaying());
    EXPECT_TRUE(kept->IsPlaying());
    awake->SetEnabled(false);
    EXPECT_FALSE(awake->IsPlaying());
}
} // namespace
