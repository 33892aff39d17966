/*
 * Forwards each property and playback control of a source to the engine call of the same name, so
 * no playback state is kept here. The one method with logic of its own is PlayClipAtPoint, which
 * builds a temporary game object, plays the clip through the ordinary members and schedules the
 * object's destruction.
 */
#include "managed/engine/AudioSource.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/calls/AudioCalls.h"

namespace ZozezEngine
{
float AudioSource::get_volume()
{
    return Calls::AudioSource_get_volume(this);
}

void AudioSource::set_volume(float value)
{
    Calls::AudioSource_set_volume(this, value);
}

float AudioSource::get_pitch()
{
    return Calls::AudioSource_get_pitch(this);
}

void AudioSource::set_pitch(float value)
{
    Calls::AudioSource_set_pitch(this, value);
}

float AudioSource::get_time()
{
    return Calls::AudioSource_get_time(this);
}

void AudioSource::set_time(float value)
{
    Calls::AudioSource_set_time(this, value);
}

AudioClip* AudioSource::get_clip()
{
    return Calls::AudioSource_get_clip(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    Calls::AudioSource_set_clip(this, value);
}

bool AudioSource::get_loop()
{
    return Calls::AudioSource_get_loop(this);
}

void AudioSource::set_loop(bool value)
{
    // The internal call takes the flag as a number, so the bool goes over as exactly 1 or 0.
    Calls::AudioSource_set_loop(this, value ? 1 : 0);
}

void AudioSource::set_playOnAwake(bool value)
{
    Calls::AudioSource_set_playOnAwake(this, value ? 1 : 0);
}

bool AudioSource::get_mute()
{
    return Calls::AudioSource_get_mute(this);
}

void AudioSource::set_mute(bool value)
{
    Calls::AudioSource_set_mute(this, value ? 1 : 0);
}

bool AudioSource::get_isPlaying()
{
    return Calls::AudioSource_get_isPlaying(this);
}

void AudioSource::Play(uint64_t delay)
{
    Calls::AudioSource_Play(this, delay);
}

void AudioSource::Stop()
{
    Calls::AudioSource_Stop(this);
}

void AudioSource::INTERNAL_CALL_Pause(AudioSource* self)
{
    Calls::AudioSource_INTERNAL_CALL_Pause(self);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    Calls::AudioSource_PlayOneShot(this, clip, volumeScale);
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume)
{
    GameObject* gameObject = GameObject::New(kOneShotObjectName);
    gameObject->get_transform()->set_position(position);
    // AddComponent is typed for components in general, so the result is cast back to AudioSource
    // before its members are used.
    AudioSource* source = Managed::Cast<AudioSource>(
        gameObject->AddComponent(static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<AudioSource>()))));
    // Clip and volume are set before Play so that the source starts with both in place.
    source->set_clip(clip);
    source->set_volume(volume);
    source->Play();
    // A null clip raises only here, after the source has started; its object stays behind.
    if (clip == nullptr)
        Managed::RaiseNullReference();
    // The delay is the clip length times the time scale: a 4 second clip at time scale 0.5 gives
    // 2.
    Object::Destroy(gameObject, clip->get_length() * Time::get_timeScale());
}
} // namespace ZozezEngine
