#pragma once
// Shared fixture of the audio tests: the object model with the time and audio classes,
// an audio manager whose sound system writes a WAV file, clips made from test tones,
// and game objects with audio sources that the fixture destroys.

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "tests/support/TestObjectScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class AudioTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    AudioManager& Manager() { return GetAudioManager(); }
    // A PCM16 clip of a sine at 441 Hz: frames long, at rate, peak 0..1.
    AudioClip* MakeSineClip(uint32_t frames, uint32_t rate = 44100, double peak = 1.0);
    // An active game object with a transform and an audio source playing nothing yet.
    AudioSource* MakeSource(const char* name, AudioClip* clip = nullptr);
    // Mixes up to that game time (seconds since the test began).
    void MixUntil(double seconds) { Manager().UpdateAtGameTime(seconds); }
    // The WAV file's samples so far (interleaved stereo).
    std::vector<int16_t> OutputSamples() const;

    TestObjectScope m_Objects;
    std::string m_WavPath;
};
