#pragma once
// AudioManager (class 11, manager-context slot 3): the global volume and pause, the sound
// system with its output, and the live audio sources. Sources queue their starts here
// and the per-frame update starts them; with a non-real-time output the update then
// hands the mixer exactly the frame's game time in samples. Main thread, except that the
// sound system's lock is also taken by the mixer thread.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioSource;
namespace SoundKit
{
class Sound;
class SoundSystem;
struct OutputSettings;
} // namespace SoundKit

class AudioManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(AudioManager, GlobalGameManager)
public:
    explicit AudioManager(MemoryLabel label);
    // Stops the mixer thread and frees the sound system.
    ~AudioManager() override;

    // Class callbacks: the audio module into its slot and the player's audio steps.
    static void InitializeClass();
    static void CleanupClass();

    // Starts the sound system (once) unless audio is disabled.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Volume", "m_DisableAudio".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // The sound system, or null while audio is disabled or not started.
    SoundKit::SoundSystem* GetSoundSystem() const { return m_System.get(); }
    bool IsAudioDisabled() const { return m_DisableAudio; }
    void SetAudioDisabled(bool disabled) { m_DisableAudio = disabled; }
    // Starts the sound system now; nothing when disabled or running. The output follows
    // the command line ("audiowav") and the device permission below unless settings are
    // given (tests).
    void InitSoundSystem(const SoundKit::OutputSettings* output = nullptr);
    void ShutdownSoundSystem();
    // Whether an audio device may be opened; off until the player allows it (tools and
    // tests never open one), and the player keeps it off in batch mode.
    static void SetOutputDeviceAllowed(bool allowed);
    // The WAV file of the mix, as the player resolved "audiowav" (from the directory it was
    // started in, before start-up changes it); empty: the command line's value as given.
    static void SetWavOutputPath(const std::string& path);

    // When the state changes: stores it and pauses (or resumes) every playing source.
    void SetPause(bool paused);
    bool GetPause() const { return m_IsPaused; }
    // When the sound system exists: the master volume; stored.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }

    // Starts the queued sources, then mixes up to the time manager's game time.
    void Update();
    // Starts the queued sources, then hands a non-real-time output the game time since time
    // started (in samples, rounded on the total so it never drifts).
    void UpdateAtGameTime(double now);
    void FixedUpdate() {}
    void PostFrameUpdate() {}
    // Stops every source; with closeOutput the sound system ends too (quit).
    void StopSources(bool closeOutput);
    // Stops the sources whose game objects do not survive the level load.
    void StopSceneSources();
    // Stops every channel playing the sound (before the sound goes).
    void StopSound(const SoundKit::Sound* sound);

    // Live sources (enabled on active game objects).
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    const std::vector<AudioSource*>& GetSources() const { return m_Sources; }
    // A source's start after startTime (0, or the negated delay in seconds), at the next update.
    void ScheduleSource(AudioSource& source, double startTime);
    void UnscheduleSource(AudioSource& source);

private:
    void StartScheduled();

    float m_Volume = 1.0f;
    bool m_DisableAudio = false;
    bool m_IsPaused = false;
    std::unique_ptr<SoundKit::SoundSystem> m_System;
    std::vector<AudioSource*> m_Sources;
    struct Scheduled
    {
        AudioSource* source;
        double startTime;
    };
    std::vector<Scheduled> m_Scheduled;
    // The room of the list last started, for the next frame's schedule.
    std::vector<Scheduled> m_SpareScheduled;
    // Game time the mixer clock starts at (0, or where time was reset), and the frames
    // handed since.
    double m_MixStartTime = 0.0;
    uint64_t m_FramesHanded = 0;
};

// The manager in context slot 3, or null.
AudioManager* GetAudioManagerPtr();
AudioManager& GetAudioManager();
