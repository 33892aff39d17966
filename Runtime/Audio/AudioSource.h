#pragma once
// AudioSource (class 82): plays its clip on one channel of the sound system, and clips
// given to PlayOneShot on extra channels, all routed through the source's own channel
// group so custom filters on its game object hear them. A play-on-awake source starts
// when it becomes active and enabled while the world plays. Main thread.

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "platform/soundkit/SoundKitTypes.h"

#include <cstdint>
#include <vector>

class AudioClip;

class AudioSource : public AudioBehaviour
{
    ZZ_OBJECT_CLASS(AudioSource, AudioBehaviour)
public:
    explicit AudioSource(MemoryLabel label);
    // Stops its channels and frees its channel group.
    ~AudioSource() override;

    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_audioClip", "m_PlayOnAwake", "m_Volume", "m_Pitch", "m_Loop", "m_Mute".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Joins the audio manager and starts a play-on-awake source.
    void AddToManager() override;
    // Stops the source and leaves the manager.
    void RemoveFromManager() override;

    // startTime: 0, or the negated delay in seconds. Nothing while audio is disabled; a
    // warning on an inactive game object or without clip and custom filter.
    void Play(double startTime = 0.0);
    void Pause();
    void Stop(bool stopOneShots);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    // A channel playing and not paused (a queued start counts as playing).
    bool IsPlaying() const;
    // Seconds: from the channel, else the stored sample position over the clip's rate, else 0.
    float GetTime() const;
    void SetTime(float seconds);

    // A different clip stops the source (with its one-shots) and is stored.
    void SetAudioClip(AudioClip* clip);
    PPtr<AudioClip> GetAudioClip() const { return m_AudioClip; }
    float GetVolume() const { return m_Volume; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    // Infinite and NaN values are refused with a warning.
    void SetPitch(float pitch);
    bool GetLoop() const { return m_Loop != 0; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute != 0; }
    void SetMute(bool mute);
    bool GetPlayOnAwake() const { return m_PlayOnAwake != 0; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play ? 1 : 0; }

    // --- Audio manager ---
    // The queued start: the delay applied and the channel let go (paused while the
    // manager is paused).
    void StartScheduled(double startTime, bool managerPaused);
    // Pauses or resumes the channels for the manager's pause, keeping the source's own pause.
    void ApplyManagerPause(bool paused);
    // The channel group custom filters of this game object attach to (made on demand).
    SoundKit::GroupHandle GetChannelGroup();
    bool HasCustomFilter() const;

private:
    void ApplyChannelSettings(SoundKit::ChannelHandle channel, float volumeScale, bool loop, float baseFrequency);
    void PruneOneShots();

    PPtr<AudioClip> m_AudioClip;
    uint8_t m_PlayOnAwake = 1;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    uint8_t m_Loop = 0;
    uint8_t m_Mute = 0;

    SoundKit::ChannelHandle m_Channel;
    float m_ChannelFrequency = 0.0f;
    SoundKit::GroupHandle m_Group;
    struct OneShot
    {
        SoundKit::ChannelHandle channel;
        float volumeScale;
        float baseFrequency;
    };
    std::vector<OneShot> m_OneShots;
    bool m_Paused = false;
    bool m_Scheduled = false;
    bool m_FilterOnly = false;
    uint64_t m_SamplePosition = 0;
    bool m_InManager = false;
};
