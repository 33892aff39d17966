#pragma once
// ZozezEngine.AudioSource: plays clips. Every member but the one-shot at a point forwards
// to its internal call; a null or destroyed source raises NullReferenceException from the
// engine (PlayOneShot with a null clip does nothing). Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Behaviour.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
class AudioSource : public Behaviour
{
    ZZ_CLASS_EX(AudioSource, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // The name of the game object a one-shot at a point plays on.
    static constexpr const char* kOneShotObjectName = "One shot audio";

    float get_volume();
    ZZ_METHOD(get_volume);
    void set_volume(float value);
    ZZ_METHOD(set_volume);
    float get_pitch();
    ZZ_METHOD(get_pitch);
    void set_pitch(float value);
    ZZ_METHOD(set_pitch);
    float get_time();
    ZZ_METHOD(get_time);
    void set_time(float value);
    ZZ_METHOD(set_time);
    AudioClip* get_clip();
    ZZ_METHOD(get_clip);
    void set_clip(AudioClip* value);
    ZZ_METHOD(set_clip);
    bool get_loop();
    ZZ_METHOD(get_loop);
    void set_loop(bool value);
    ZZ_METHOD(set_loop);
    void set_playOnAwake(bool value);
    ZZ_METHOD(set_playOnAwake);
    bool get_mute();
    ZZ_METHOD(get_mute);
    void set_mute(bool value);
    ZZ_METHOD(set_mute);
    bool get_isPlaying();
    ZZ_METHOD(get_isPlaying);

    // Delay in output samples (deprecated form; a warning when not 0).
    void Play(uint64_t delay);
    ZZ_METHOD_SIG(Play, void(uint64_t));
    ZZ_DEFAULT_VALUE(0, "0");
    void Play() { Play(uint64_t(0)); }
    ZZ_METHOD_SIG(Play, void());
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void Stop();
    ZZ_METHOD(Stop);
    void Pause() { INTERNAL_CALL_Pause(this); }
    ZZ_METHOD(Pause);
    static void INTERNAL_CALL_Pause(AudioSource* self);
    ZZ_METHOD(INTERNAL_CALL_Pause);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void PlayOneShot(AudioClip* clip, float volumeScale);
    ZZ_METHOD_SIG(PlayOneShot, void(AudioClip*, float));
    ZZ_DEFAULT_VALUE(1, "1.0F");
    void PlayOneShot(AudioClip* clip) { PlayOneShot(clip, 1.0F); }
    ZZ_METHOD_SIG(PlayOneShot, void(AudioClip*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);

    // A new game object at the position plays the clip once and is destroyed after the
    // clip's length (scaled by the time scale); a null clip raises after the start.
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume);
    ZZ_METHOD_SIG(PlayClipAtPoint, void(AudioClip*, Vector3, float));
    ZZ_DEFAULT_VALUE(2, "1.0F");
    static void PlayClipAtPoint(AudioClip* clip, Vector3 position) { PlayClipAtPoint(clip, position, 1.0F); }
    ZZ_METHOD_SIG(PlayClipAtPoint, void(AudioClip*, Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
};
} // namespace ZozezEngine
