#pragma once
// IAudio: how the player loop, player start, pause and level loading, and script
// behaviours reach the audio module. The module fills the slot (GetIAudio,
// Runtime/Utilities/ModuleInterfaces.h) when the audio manager's class starts; callers
// test for null. Main thread.

class MonoBehaviour;

class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool paused) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void PostFrameUpdate() = 0;
    // At quit: stops every source and closes the output.
    virtual void StopAll() = 0;
    // At a level load: stops the sources of the scene being unloaded.
    virtual void StopSceneSounds() = 0;
    // The custom filter that runs the behaviour's "OnAudioFilterRead"; null when there is
    // no sound system. Switch: 0 on, 1 off (bypassed).
    virtual void* CreateAudioFilter(MonoBehaviour& behaviour) = 0;
    virtual void SwitchAudioFilter(void* filter, int bypass) = 0;
    virtual void DeleteAudioFilter(void* filter) = 0;
};
