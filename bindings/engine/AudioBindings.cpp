// Internal calls of ZozezEngine.AudioClip, ZozezEngine.AudioListener and
// ZozezEngine.AudioSource. The listener calls act on the audio manager; warnings name the
// source when its managed object is still alive. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "foundation/Logging/LogAssert.h"

#include <cmath>

namespace
{
AudioSource& AudioSourceSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<AudioSource>(self);
}

// The source's instance identifier for a warning, 0 when the source is gone.
int32_t AudioSourceLogContext(ScriptingObjectPtr self)
{
    AudioSource* source = ScriptingObjectToNative<AudioSource>(self);
    return source != nullptr ? source->GetInstanceID() : 0;
}

// One frame of the output clock, in seconds: the delay argument counts output samples.
constexpr double kDelaySampleSeconds = -1.0 / 44100.0;

void AudioListener_Set_Custom_PropVolume(float value)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetVolume(value);
}

void AudioListener_Set_Custom_PropPause(int32_t value)
{
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetPause(value != 0);
}

void AudioSource_Set_Custom_PropPitch(ScriptingObjectPtr self, float value)
{
    if (std::isinf(value))
    {
        ZZ_LOG_WARNING_OBJECT(AudioSourceLogContext(self),
                              "Attempt to set pitch to infinite value from script ignored!");
        return;
    }
    if (std::isnan(value))
    {
        ZZ_LOG_WARNING_OBJECT(AudioSourceLogContext(self), "Attempt to set pitch to NaN value from script ignored!");
        return;
    }
    AudioSourceSelf(self).SetPitch(value);
}

void AudioSource_Set_Custom_PropClip(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    AudioClip* clip = ScriptingObjectToNative<AudioClip>(value);
    AudioSourceSelf(self).SetAudioClip(clip);
}

void AudioSource_CUSTOM_Play(ScriptingObjectPtr self, uint64_t delay)
{
    if (delay != 0)
        ZZ_LOG_WARNING_OBJECT(
            AudioSourceLogContext(self),
            "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!");
    AudioSourceSelf(self).Play(double(delay) * kDelaySampleSeconds);
}

void AudioSource_CUSTOM_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    if (ScriptingObjectToNative<AudioClip>(clip) == nullptr)
        return;
    AudioSource& source = AudioSourceSelf(self);
    source.PlayOneShot(ScriptingObjectToNativeChecked<AudioClip>(clip), volumeScale);
}
} // namespace

#include "bindings/engine/AudioCalls.inc"
