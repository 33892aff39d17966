#include "managed/engine/AudioSource.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"

namespace ZozezEngine
{
float AudioSource::get_volume()
{
    using Fn = float (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_volume()")(this);
}

void AudioSource::set_volume(float value)
{
    using Fn = void (*)(AudioSource*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_volume(System.Single)")(this, value);
}

float AudioSource::get_pitch()
{
    using Fn = float (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_pitch()")(this);
}

void AudioSource::set_pitch(float value)
{
    using Fn = void (*)(AudioSource*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_pitch(System.Single)")(this, value);
}

float AudioSource::get_time()
{
    using Fn = float (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_time()")(this);
}

void AudioSource::set_time(float value)
{
    using Fn = void (*)(AudioSource*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_time(System.Single)")(this, value);
}

AudioClip* AudioSource::get_clip()
{
    using Fn = AudioClip* (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_clip()")(this);
}

void AudioSource::set_clip(AudioClip* value)
{
    using Fn = void (*)(AudioSource*, AudioClip*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_clip(ZozezEngine.AudioClip)")(this, value);
}

bool AudioSource::get_loop()
{
    using Fn = bool (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_loop()")(this);
}

void AudioSource::set_loop(bool value)
{
    using Fn = void (*)(AudioSource*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_loop(System.Boolean)")(this, value ? 1 : 0);
}

void AudioSource::set_playOnAwake(bool value)
{
    using Fn = void (*)(AudioSource*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_playOnAwake(System.Boolean)")(this, value ? 1 : 0);
}

bool AudioSource::get_mute()
{
    using Fn = bool (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_mute()")(this);
}

void AudioSource::set_mute(bool value)
{
    using Fn = void (*)(AudioSource*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::set_mute(System.Boolean)")(this, value ? 1 : 0);
}

bool AudioSource::get_isPlaying()
{
    using Fn = bool (*)(AudioSource*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::get_isPlaying()")(this);
}

void AudioSource::Play(uint64_t delay)
{
    using Fn = void (*)(AudioSource*, uint64_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::Play(System.UInt64)")(this, delay);
}

void AudioSource::Stop()
{
    using Fn = void (*)(AudioSource*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::Stop()")(this);
}

void AudioSource::INTERNAL_CALL_Pause(AudioSource* self)
{
    using Fn = void (*)(AudioSource*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::INTERNAL_CALL_Pause(ZozezEngine.AudioSource)")(self);
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale)
{
    using Fn = void (*)(AudioSource*, AudioClip*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AudioSource::PlayOneShot(ZozezEngine.AudioClip,System.Single)")
    (this, clip, volumeScale);
}

void AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume)
{
    // Checked first, so a null clip leaves no silent object behind.
    if (clip == nullptr)
        Managed::RaiseNullReference();
    GameObject* gameObject = GameObject::New(kOneShotObjectName);
    gameObject->get_transform()->set_position(position);
    AudioSource* source = Managed::Cast<AudioSource>(
        gameObject->AddComponent(static_cast<System::Type*>(Managed::GetTypeObject(Managed::ClassOf<AudioSource>()))));
    source->set_clip(clip);
    source->set_volume(volume);
    source->Play();
    Object::Destroy(gameObject, clip->get_length() * Time::get_timeScale());
}
} // namespace ZozezEngine
