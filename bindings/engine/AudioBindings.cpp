// Internal calls of ZozezEngine.AudioClip, ZozezEngine.AudioListener and
// ZozezEngine.AudioSource. The listener calls act on the audio manager; warnings name the
// source when its managed object is still alive. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Logging/LogAssert.h"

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

float AudioClip_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<AudioClip>(self).GetLength();
}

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

float AudioSource_Get_Custom_PropVolume(ScriptingObjectPtr self)
{
    return AudioSourceSelf(self).GetVolume();
}

void AudioSource_Set_Custom_PropVolume(ScriptingObjectPtr self, float value)
{
    AudioSourceSelf(self).SetVolume(value);
}

float AudioSource_Get_Custom_PropPitch(ScriptingObjectPtr self)
{
    return AudioSourceSelf(self).GetPitch();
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

float AudioSource_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    return AudioSourceSelf(self).GetTime();
}

void AudioSource_Set_Custom_PropTime(ScriptingObjectPtr self, float value)
{
    AudioSourceSelf(self).SetTime(value);
}

ScriptingObjectPtr AudioSource_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(AudioSourceSelf(self).GetAudioClip().Get());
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

void AudioSource_CUSTOM_Stop(ScriptingObjectPtr self)
{
    AudioSourceSelf(self).Stop(true);
}

void AudioSource_CUSTOM_INTERNAL_CALL_Pause(ScriptingObjectPtr self)
{
    AudioSourceSelf(self).Pause();
}

bool AudioSource_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return AudioSourceSelf(self).IsPlaying();
}

void AudioSource_CUSTOM_PlayOneShot(ScriptingObjectPtr self, ScriptingObjectPtr clip, float volumeScale)
{
    if (ScriptingObjectToNative<AudioClip>(clip) == nullptr)
        return;
    AudioSource& source = AudioSourceSelf(self);
    source.PlayOneShot(ScriptingObjectToNativeChecked<AudioClip>(clip), volumeScale);
}

bool AudioSource_Get_Custom_PropLoop(ScriptingObjectPtr self)
{
    return AudioSourceSelf(self).GetLoop();
}

void AudioSource_Set_Custom_PropLoop(ScriptingObjectPtr self, int32_t value)
{
    AudioSourceSelf(self).SetLoop(value != 0);
}

void AudioSource_Set_Custom_PropPlayOnAwake(ScriptingObjectPtr self, int32_t value)
{
    AudioSourceSelf(self).SetPlayOnAwake(value != 0);
}

bool AudioSource_Get_Custom_PropMute(ScriptingObjectPtr self)
{
    return AudioSourceSelf(self).GetMute();
}

void AudioSource_Set_Custom_PropMute(ScriptingObjectPtr self, int32_t value)
{
    AudioSourceSelf(self).SetMute(value != 0);
}
} // namespace

#define ZZ_AUDIO_INTERNAL_CALLS(X)                                                                                     \
    X("ZozezEngine.AudioClip::get_length", AudioClip_Get_Custom_PropLength)                                            \
    X("ZozezEngine.AudioListener::set_volume", AudioListener_Set_Custom_PropVolume)                                    \
    X("ZozezEngine.AudioListener::set_pause", AudioListener_Set_Custom_PropPause)                                      \
    X("ZozezEngine.AudioSource::get_volume", AudioSource_Get_Custom_PropVolume)                                        \
    X("ZozezEngine.AudioSource::set_volume", AudioSource_Set_Custom_PropVolume)                                        \
    X("ZozezEngine.AudioSource::get_pitch", AudioSource_Get_Custom_PropPitch)                                          \
    X("ZozezEngine.AudioSource::set_pitch", AudioSource_Set_Custom_PropPitch)                                          \
    X("ZozezEngine.AudioSource::get_time", AudioSource_Get_Custom_PropTime)                                            \
    X("ZozezEngine.AudioSource::set_time", AudioSource_Set_Custom_PropTime)                                            \
    X("ZozezEngine.AudioSource::get_clip", AudioSource_Get_Custom_PropClip)                                            \
    X("ZozezEngine.AudioSource::set_clip", AudioSource_Set_Custom_PropClip)                                            \
    X("ZozezEngine.AudioSource::Play", AudioSource_CUSTOM_Play)                                                        \
    X("ZozezEngine.AudioSource::Stop", AudioSource_CUSTOM_Stop)                                                        \
    X("ZozezEngine.AudioSource::INTERNAL_CALL_Pause", AudioSource_CUSTOM_INTERNAL_CALL_Pause)                          \
    X("ZozezEngine.AudioSource::get_isPlaying", AudioSource_Get_Custom_PropIsPlaying)                                  \
    X("ZozezEngine.AudioSource::PlayOneShot", AudioSource_CUSTOM_PlayOneShot)                                          \
    X("ZozezEngine.AudioSource::get_loop", AudioSource_Get_Custom_PropLoop)                                            \
    X("ZozezEngine.AudioSource::set_loop", AudioSource_Set_Custom_PropLoop)                                            \
    X("ZozezEngine.AudioSource::set_playOnAwake", AudioSource_Set_Custom_PropPlayOnAwake)                              \
    X("ZozezEngine.AudioSource::get_mute", AudioSource_Get_Custom_PropMute)                                            \
    X("ZozezEngine.AudioSource::set_mute", AudioSource_Set_Custom_PropMute)
ZZ_INTERNAL_CALL_AREA(Audio, ZZ_AUDIO_INTERNAL_CALLS)
